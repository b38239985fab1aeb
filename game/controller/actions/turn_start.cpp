// Around the turn advance: the start of a match or of a turn (which resumes
// an advance held at the turn gate), the card panel's prompt, the end of one
// worker's turn, the board rebuild before the first turn and the slot the
// next placement fills.
#include <cctype>
#include <algorithm>
#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/controller/presentation_steps.h"
#include "game/controller/undo_and_slots.h"
#include "platform/core/debug.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_hud.h"
#include "game/controller/match_status.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

std::string S(std::string_view v) { return std::string(v); }

// The search goes on after the inserted text, so a replacement that contains the pattern is not
// replaced again and the loop ends. An empty pattern is refused because it would match at every
// position.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The cast to unsigned char is needed because isspace is undefined for negative char values. Text
// of nothing but spaces moves begin up to end and gives an empty string.
std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// Works in three stages, each of which returns before the next. Until the match has begun it looks
// for a placement and refreshes the card panels; with no current player it presents the turn or
// asks the relay to switch panels; otherwise it resumes the held advance, directly or through the
// relay.
void GameManager::RefreshTurnStart() {
  if (!cardRules.matchBegun) {
    turn.turnWaitAnnounced = false;
    timers.settingsStatus = TimersMessages::kSettingsIdle;
    if (presentation.statusLabel != nullptr) presentation.statusLabel->set_text("");
    bool placement = false;
    if (links.match != nullptr) {
      for (const match::LegalMoveText& t : links.match->GetLegalMoveTexts()) {
        // A placement text is exactly two characters long, but so are some direction texts, so
        // those are ruled out by name. A list with directions alone leaves matchBegun false, and
        // the next call comes through this branch again.
        if (t.Text.size() != 2) continue;
        bool direction = false;
        for (std::string_view d : config::kNonPlacementDirections) direction = direction || t.Text == d;
        if (!direction) placement = true;
      }
    }
    if (placement) {
      StartCoroutine(MatchEffects::DestroyHopBurstAndHandOverEffects());
      cardRules.matchBegun = true;
    } else {
      cardRules.matchBegun = false;
      turn.pendingCellFromNetwork = false;
      turn.directionArrowsShown = false;
    }
    // The snapshot counts players from 1 while the panels count from 0, hence r - 1 below. Without
    // a match r is 0, which gives panel -1 and hides panel 0.
    const int r = links.match != nullptr ? links.match->GetSnapshot().CurrentPlayer : 0;
    if (MatchHud* hud = dynamic_cast<MatchHud*>(support.hud.get()); hud != nullptr && r - 1 != hud->activePanelPlayer) {
      platform::Debug::Log(S(config::kDebugPanelMismatch));
      hud->ShowPlayerPanel(true, false);
    }
    StartCoroutine(MatchEffects::SlideInPlayerCardPanel(r - 1));
    StartCoroutine(MatchEffects::SetPlayerCardPanelText(r - 1, ActionSteps::GetMoveDisplayText(*this)));
    StartCoroutine(MatchEffects::HidePlayerCardPanel(r == 1 ? 1 : 0));
    return;
  }
  // Offline the turn start is presented at once. Online, and only with syncLogToNetwork set, the
  // device whose local player is placing sends the request, so the two devices do not both ask.
  if (turn.currentPlayer == kNone) {
    if (!seats.isOnline) {
      busy[BusyFlag::presentationBusy] = false;
      PresentationSteps::PresentTurnStart(*this);
    } else if (seats.syncLogToNetwork) {
      busy[BusyFlag::presentationBusy] = false;
      if (turn.placingPlayer == seats.localPlayer && (turn.placingPlayer == 0 || turn.placingPlayer == 1)) {
        if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
          relay->CallCmdSwitchPlayerPanelB();
        } else {
          platform::Debug::LogError(S(config::kDebugNoRelay));
          ActionSteps::RequestMessage(*this, S(config::kNoRelayMessage));
        }
      }
    }
    return;
  }
  timers.settingsStatus = TimersMessages::kSettingsIdle;
  if (presentation.statusLabel != nullptr) presentation.statusLabel->set_text("");
  if (!seats.isOnline || !seats.syncLogToNetwork) {
    platform::Debug::Log(S(config::kDebugTurnStartResume));
    // The player held back in deferredNextPlayer is handed over here, so it must still be set when
    // this is reached.
    AdvanceTurn(turn.deferredNextPlayer, true, true, false, true);
    return;
  }
  const int cp = turn.currentPlayer;
  // One device asks for the switch: the one whose local player, 0 or 1, is on turn, or during a
  // hand-over the one whose saved local player is on turn. The others return with no busy flag
  // set.
  const bool asks = ((cp == 0 || cp == 1) && cp == seats.localPlayer) ||
                    (cp == seats.savedLocalPlayer && cardRules.handOverSwitch);
  if (!asks) return;
  busy[BusyFlag::turnSwitchPending] = true;
  platform::Debug::Log(S(config::kDebugSwitchPanelRequest) + "True");
  if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
    relay->CallCmdSwitchPlayerPanel();
  } else {
    // Nothing can resume the change on the other devices: say so and let
    // input go on instead of waiting for an echo.
    platform::Debug::LogError(S(config::kDebugNoRelay));
    busy[BusyFlag::turnSwitchPending] = false;
    ActionSteps::RequestMessage(*this, S(config::kNoRelayMessage));
  }
}

std::string GameManager::ActionSteps::GetMoveDisplayText(GameManager& gm) {
  if (gm.links.match == nullptr || gm.links.match->CurrentState() == nullptr) return {};
  const std::vector<match::LegalMoveText> texts = gm.links.match->GetLegalMoveTexts();
  std::vector<std::string> legal;
  legal.reserve(texts.size());
  for (const match::LegalMoveText& t : texts) legal.push_back(t.Text);
  return FormatMoveDisplayText(MatchStatusText(*gm.links.match), legal);
}

// Keeps what follows the first log-line tail, or the whole status when there is none, then strips,
// trims and capitalises it. The legal moves matter only if the placeholder is still in the text.
std::string GameManager::FormatMoveDisplayText(const std::string& status, const std::vector<std::string>& legal) {
  if (status.empty()) return {};
  const std::size_t tail = status.find(config::kLogLineTail);
  std::string text = tail == std::string::npos ? status : status.substr(std::min(status.size(), tail + 1));
  ReplaceAll(text, config::kPromptStripText, "");
  text = Trim(text);
  // Nothing left to show stays empty.
  if (text.empty()) return text;
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (text.find(config::kPromptPlaceholder) == std::string::npos) return text;
  bool a = false;
  bool b = false;
  for (const std::string& t : legal) {
    // Both prefixes are compared over four characters, so shorter texts cannot match and are
    // skipped.
    if (t.size() <= 3) continue;
    a = a || t.compare(0, 4, config::kPanelBlockPrefix) == 0;
    b = b || t.compare(0, 4, config::kPanelDomePrefix) == 0;
  }
  // With both kinds of move on offer the placeholder stays in the text. With only the dome prefix
  // it becomes the special-move text; with only the block prefix, or neither, it becomes the
  // worker word.
  if (a && b) return text;
  ReplaceAll(text, config::kPromptPlaceholder, b ? config::kSpecialMovePanelText : config::kPromptWordWorker);
  return text;
}

// A player or worker index out of range skips the worker's reset, but the turn still advances.
void GameManager::ActionSteps::AdvanceTurnFor(GameManager& gm, int player, int worker) {
  gm.turn.selectedWorker = kNone;
  if (player >= 0 && static_cast<std::size_t>(player) < gm.board.players.size()) {
    PlayerState& p = gm.board.players[static_cast<std::size_t>(player)];
    if (worker >= 0 && static_cast<std::size_t>(worker) < p.workers.size() && p.workers[static_cast<std::size_t>(worker)] != nullptr) {
      Worker& w = *p.workers[static_cast<std::size_t>(worker)];
      w.isSelected = false;
      w.stateTag = config::kIdleTag;
    }
  }
  platform::Debug::Log(S(config::kDebugAdvanceTurnFor));
  gm.AdvanceTurn(kNone, false, true, false, true);
  // previousWorker takes the selection that AdvanceTurn leaves behind, not the one held when this
  // was called, which was cleared at the top. It must be read before the next line clears it
  // again.
  gm.turn.previousWorker = gm.turn.selectedWorker;
  gm.turn.selectedWorker = kNone;
}

// Does nothing once a player is on turn. The tapped cell is cleared after the advance, so
// AdvanceTurn still finds the old one.
void GameManager::RebuildBoardAndAdvance() {
  if (turn.currentPlayer != kNone) return;
  UndoAndSlots::RefreshCellMarkers(*this);
  RebuildBoardObjects();
  platform::Debug::Log(S(config::kDebugRebuildBoard));
  AdvanceTurn(kNone, false, true, false, true);
  turn.tappedCellX = kNoCell;
  turn.tappedCellY = kNoCell;
}

// Gives the lowest slot whose worker is null or has lost its game object. With slot 0 on the board
// and slot 1 empty the answer is 1; with both filled, or no placing player, it is kNone.
int GameManager::ActionSteps::GetPlacementWorkerSlot(GameManager& gm) {
  const int p = gm.GetPlacementPlayerIndex();
  if (p < 0 || static_cast<std::size_t>(p) >= gm.board.players.size()) return kNone;
  const PlayerState& player = gm.board.players[static_cast<std::size_t>(p)];
  for (std::size_t k = 0; k < player.workers.size(); ++k) {
    const platform::Ref<Worker>& w = player.workers[k];
    if (w == nullptr || w->gameObject() == nullptr) return static_cast<int>(k);
  }
  return kNone;
}

}  // namespace game
