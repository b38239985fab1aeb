// The match set-up reset, the card choice from the relay, the start of a
// placement turn and the per-frame countdown and pending message.
#include <cmath>
#include <string>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/presentation_steps.h"
#include "platform/core/debug.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/match_effects.h"
#include "game/records/card_catalog.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/turn_backup.h"
#include "match/game_match.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

std::string S(std::string_view text) { return std::string(text); }

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. An empty search text would match at each position and never end,
// hence the early return.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The count as the default number format writes it (whole numbers as digits).
std::string CountText(float count) {
  // A whole count prints as plain digits, 3.0f as "3"; 2.5f goes through the format below and
  // gives "2.5". The 1e7 bound keeps the integer cast in range, and from there on the format
  // switches to an exponent: 1e7f gives "1e+07".
  if (count == std::floor(count) && std::fabs(count) < 1e7f) return std::to_string(static_cast<long long>(count));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(count));
  return buffer;
}

}  // namespace

// Hides the set-up hints in batches between the groups of resets. The batches share the counter
// `hidden`, so each call of hideSome carries on where the last one stopped, and the bounds check
// in its loop lets a batch ask for more hints than are left.
void GameManager::SetupMatchPanels() {
  std::size_t hidden = 0;
  auto hideSome = [&](std::size_t n) {
    for (; n > 0 && hidden < config::kSetupHiddenHints.size(); --n, ++hidden)
      ShowHint(config::kSetupHiddenHints[hidden], false);
  };
  hideSome(5);
  CardRuleState& c = cardRules;
  c.cardStepCounter = 0;
  c.chargedStepCount = 0;
  c.innerSecondBuildCount = 0;
  c.stackSecondBuildCount = 0;
  c.bannedCellX = kNoCell;
  c.bannedCellY = kNoCell;
  c.stackSecondBuildFirstCell = CellPair{};
  c.selectionCellX = kNoCell;
  c.selectionCellY = kNoCell;
  hideSome(5);
  c.forcedPlayer = kNone;
  c.forcedWorker = kNone;
  seats.handOverTarget = kNone;
  seats.savedLocalPlayer = kNone;
  seats.savedCurrentPlayer = kNone;
  turnBackup.cardRules.powerTakenFrom = kNone;
  c.flaggedStepUsed.fill(false);
  c.flaggedStepArmed.fill(false);
  c.oneCellActionHintOff.fill(false);
  c.specialEntryUsed.fill(false);
  c.specialEntryPending.fill(false);
  hideSome(5);
  switches.cardPanelOpen = false;
  // The backup holds its own copy of this flag; clearing the live one alone would leave the old
  // value there.
  turnBackup.turnSwitches.cardPanelOpen = false;
  for (bool* flag : {&c.passPending, &c.handOverSwitch, &c.cardSwapActive, &c.handOverSwappedComputer,
                     &c.secondMoveLevelOnly, &c.pushThroughBlocked, &c.scriptFlag, &c.workerSequenceHandedOverOnce,
                     &c.workerSequenceHandedOverTwice, &c.powerTaken, &c.extraWorkerBonusPending, &c.optionSwitch})
    *flag = false;
  hideSome(5);
  seats.savedPlayerName.clear();
  c.cardText.clear();
  c.extraWorkerPlayers.clear();
  // Asks for the full count but hides just the remainder, so the list may change length without an
  // edit here.
  hideSome(config::kSetupHiddenHints.size());

  // Online: the synchronised toggle (the build prompt's dome toggle, which
  // the build step of every device reads) reports only to the network.
  if (!seats.isOnline) return;
  if (platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle()) {
    // Clearing first keeps a repeated set-up from adding the sender a second time, which would
    // send one change twice.
    toggle->onValueChanged().RemoveAllListeners();
    toggle->onValueChanged().AddListener(this, &GameManager::SendSyncValueToNetwork);
  }
}

// The observer is told first, even when there is no toggle or relay and nothing is sent. The
// command carries the state read from the toggle at that moment, not the `value` passed in.
void GameManager::SendSyncValueToNetwork(bool value) {
  if (const auto& observer = SyncValueObserver()) observer(value);
  // Every device sets the same toggle to this one's state (the relay sets it
  // without calling this again).
  const platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle();
  const platform::Ref<MatchRelay> relay = FindMatchRelay();
  if (toggle == nullptr || relay == nullptr) return;
  relay->CallCmdSetToggleByName(std::string(config::kToggleHint), toggle->isOn());
}

// One observer for the whole process, empty until a caller assigns through the returned reference;
// the sender tests it before the call.
std::function<void(bool)>& GameManager::SyncValueObserver() {
  static std::function<void(bool)> observer;
  return observer;
}

// False means the key was refused and nothing was written. True means the value was stored, even
// if no player was given a card.
bool GameManager::StoreCardChoice(const std::string& key, const std::string& value) {
  // The relay runs this for a peer's message: only the two card keys may be
  // written, so a peer cannot overwrite any other stored value.
  int target = kNone;
  if (key == config::kCardKeyFirst) target = 0;
  else if (key == config::kCardKeySecond) target = 1;
  if (target == kNone) {
    platform::Debug::LogWarning("Card choice refused: \"" + key + "\" is not a card key");
    return false;
  }
  app::ProtectedPrefs::SetString(key, value);
  // The card is taken from what the store gives back, not from `value`. An empty result leaves the
  // player's present card name as it is.
  const std::string stored = app::ProtectedPrefs::GetString(key);
  if (stored.empty()) return true;
  // The choice can be stored while the board has no such player; without this check the index
  // below would run past the list.
  if (static_cast<std::size_t>(target) >= board.players.size()) return true;
  // The text replacement serves the lookup alone; the stored value keeps the text as it was
  // received.
  const std::string card = CardCatalog::FindCardName(ReplaceAll(stored, config::kCardChoiceFrom, config::kCardChoiceTo));
  board.players[static_cast<std::size_t>(target)].cardName = card;
  return true;
}

// Resets the input and clocks first, so these hold even when the method returns early for want of
// a match. The panels follow for human and computer placers alike, and the indicators come last,
// for a human.
void GameManager::PresentationSteps::PresentTurnStart(GameManager& gm) {
  // 1.
  gm.turn.tappedCellX = kNoCell;
  gm.turn.tappedCellY = kNoCell;
  // Going idle also stops the countdown from writing its text into the label again on the next
  // frame.
  gm.timers.settingsStatus = TimersMessages::kSettingsIdle;
  if (gm.presentation.statusLabel != nullptr) gm.presentation.statusLabel->set_text("");
  // 2.
  gm.turn.placementActive = true;
  // The hand-over that the placement or the direction choice marked is
  // presented now: the next placer's taps count again.
  gm.busy[BusyFlag::turnSwitchPending] = false;
  gm.timers.messageShown = false;
  gm.links.turnUntouched = true;
  gm.busy[BusyFlag::presentationBusy] = false;
  gm.turn.placingPlayer = gm.GetPlacementPlayerIndex();
  // 3.
  gm.timers.turnTimeLeftInTurn = gm.timers.turnTimeLimit;
  gm.timers.turnTimeLeftOutOfTurn = gm.timers.turnTimeLimit;
  gm.switches.turnTimer = gm.timers.turnTimeLimit;
  // 4.
  if (gm.links.match == nullptr || gm.links.match->CurrentState() == nullptr) return;
  // The match counts players from 1, the panels from 0: for n = 2 panel 1 slides in and panel 0 is
  // hidden, for n = 1 the reverse.
  const int n = gm.links.match->CurrentState()->GetCurrentPlayer();
  gm.StartCoroutine(MatchEffects::SlideInPlayerCardPanel(n - 1));
  gm.StartCoroutine(MatchEffects::SetPlayerCardPanelText(n - 1, ActionSteps::GetMoveDisplayText(gm)));
  gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(n == 1 ? 1 : 0));
  // 5. Placement indicators for a human placer.
  if (n < 1) return;
  const PlayerState* placer = gm.PlayerAt(n - 1);
  if (placer == nullptr || placer->isComputer) return;
  for (const match::LegalMoveText& legal : gm.links.match->GetLegalMoveTexts()) {
    // A placement is written as one cell, such as "b2"; texts of another length are no placement
    // and get no indicator.
    if (legal.Text.size() != 2) continue;
    const Vector2 cell = NotationToCell(legal.Text);
    const int col = static_cast<int>(cell.x);
    const int row = static_cast<int>(cell.y);
    // `heights` is indexed directly with these two values, so a cell off the board must be dropped
    // before that.
    if (col < 0 || col >= kBoardSize || row < 0 || row >= kBoardSize) continue;
    // The middle cell, column 2 and row 2, lies at the origin. With a cell size of 2, column 0
    // gives x = -4 and column 4 gives x = 4; rows run along z. The 0.2 lifts the indicator above
    // the top of the building.
    const Vector3 at{gm.geometry.cellSize * static_cast<float>(col - 2),
                     gm.GetBuildingHeight(static_cast<float>(gm.board.heights[col][row])) + 0.2f,
                     gm.geometry.cellSize * static_cast<float>(row - 2)};
    gm.StartCoroutine(MatchEffects::SpawnPlacementIndicator(n - 1, false, at));
  }
}

void GameManager::RefreshTurnCountdown() {
  // 1. The pending message waits while input is blocked; a popup already
  // shown drops it.
  if (timers.messagePending && !IsInputBlocked(false)) {
    if (platform::GameObject::Find(config::kMessagePopupName) == nullptr)
      StartCoroutine(MatchEffects::ShowMessagePopup(timers.messageText, 0, timers.messageSwitch, timers.messageDetail));
    // Cleared whether the popup was started or dropped, so one message is handled once and its
    // switch and detail do not leak into the next.
    timers.messagePending = false;
    timers.messageSwitch = false;
    timers.messageDetail.clear();
  }
  // 2.
  switch (timers.settingsStatus) {
    case 0:
      // The status stays 0 here, so the label is rewritten on each call until other code changes
      // the status. Exactly 1 takes the singular suffix; 0 takes the plural.
      if (presentation.statusLabel != nullptr)
        presentation.statusLabel->set_text(
            CountText(timers.settingsCount) +
            S(timers.settingsCount == 1.0f ? config::kCountdownSingular : config::kCountdownPlural));
      break;
    case 1:
      if (presentation.statusLabel != nullptr) presentation.statusLabel->set_text("");
      // A set current player means placement is over and a normal turn starts. Otherwise a
      // placement turn starts: presented directly when offline or when the log is not
      // synchronised, else requested through the relay.
      if (turn.currentPlayer != kNone) {
        RefreshTurnStart();
      } else if (!seats.isOnline || !seats.syncLogToNetwork) {
        PresentationSteps::PresentTurnStart(*this);
      } else {
        busy[BusyFlag::presentationBusy] = false;
        // The device whose own seat is placing sends the request; the other stays quiet, so it
        // goes out once. The test for seats 0 and 1 is needed because two unset seats, both kNone,
        // would compare equal.
        if ((turn.placingPlayer == 0 || turn.placingPlayer == 1) && turn.placingPlayer == seats.localPlayer) {
          if (platform::Ref<MatchRelay> relay = FindMatchRelay()) relay->CallCmdSwitchPlayerPanelB();
        }
      }
      // Makes the end of the countdown a single event: the next call finds the idle status and
      // does nothing.
      timers.settingsStatus = TimersMessages::kSettingsIdle;
      break;
    default:
      break;
  }
}

}  // namespace game
