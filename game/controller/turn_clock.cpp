// The placement order and the turn clock of an online match: which player
// places the next worker, and the per-frame count-down of the mover's time
// with its display, its synchronisation to the peer and the loss on time-out.
#include <chrono>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "platform/core/debug.h"
#include "game/records/card_names.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_hud.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "match/snapshot.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

std::mutex g_clockMutex;
GameManager::ClockSource g_clockSource;

std::chrono::system_clock::time_point Now() {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  return g_clockSource ? g_clockSource() : std::chrono::system_clock::now();
}

bool IsPlacementCard(const std::string& card) {
  return card == cards::PlacementSpacingCard.name() || card == cards::PlaceNextCard.name() ||
         card == cards::TransparentWorkersCard.name();
}

bool ShowsWorkerOn(const PlayerState& player, int x, int y) {
  for (const platform::Ref<Worker>& w : player.workers) {
    if (w != nullptr && w->cellX == x && w->cellY == y) return true;
  }
  return false;
}

// The player whose worker the rules engine places now: its player to move
// while its placements and the controller's count agree, and the owner of
// the worker it has placed and the board does not show yet in the moment
// between the placement's play and its piece. kNone outside the placement.
int RulesPlacer(const GameManager& gm) {
  if (gm.Links().match == nullptr || gm.Turn().placedWorkers >= gm.Seats().totalWorkers) return kNone;
  const rules::GameState* state = gm.Links().match->CurrentState();
  if (state == nullptr) return kNone;
  const match::GameSnapshot s = gm.Links().match->GetSnapshot();
  int placed = 0;
  int unshown = kNone;
  for (int c = 0; c < kBoardSize; ++c) {
    for (int r = 0; r < kBoardSize; ++r) {
      const int owner = s.CellAt(c, r).WorkerOwner - 1;
      if (owner < 0 || static_cast<std::size_t>(owner) >= gm.Board().players.size()) continue;
      ++placed;
      if (!ShowsWorkerOn(gm.Board().players[static_cast<std::size_t>(owner)], c - 2, r - 2)) unshown = owner;
    }
  }
  if (placed == gm.Turn().placedWorkers + 1) return unshown;
  if (placed != gm.Turn().placedWorkers || state->Phase == nullptr || !state->Phase->Is(rules::PhaseId::PLACEMENT)) {
    return kNone;
  }
  const int p = state->CurrentPlayer - 1;
  return p >= 0 && static_cast<std::size_t>(p) < gm.Board().players.size() ? p : kNone;
}

}  // namespace

void GameManager::SetTurnClockSource(ClockSource source) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  g_clockSource = std::move(source);
}

namespace {

// The placing player by the cards' placement roles alone.
int PlacementPlayerByCards(GameManager& gm) {
  TurnState& turn = ControllerFields::Turn(gm);
  const SeatState& seats = gm.Seats();
  const BoardState& board = gm.Board();
  const int n = turn.placedWorkers;
  const int first = gm.GetPlayerIndexWithCard(cards::PlacementSpacingCard);
  int firstHolders = 0;
  for (const PlayerState& p : board.players) {
    if (p.cardName == cards::PlacementSpacingCard.name()) ++firstHolders;
  }
  const int next = gm.GetPlayerIndexWithCard(cards::PlaceNextCard);
  const int last = gm.GetPlayerIndexWithCard(cards::TransparentWorkersCard);

  if (first != kNone && n < 2 * firstHolders) {
    if (n == 0) turn.firstPlacingPlayer = first - 1;
    if (firstHolders == 1) return first;
    const int seat = n < 2 ? 0 : (n < 4 ? 1 : 2);
    const bool holds = static_cast<std::size_t>(seat) < board.players.size() &&
                       board.players[static_cast<std::size_t>(seat)].cardName == cards::PlacementSpacingCard.name();
    return holds ? seat : kNone;
  }
  const int a = first != kNone ? n - 2 * firstHolders : n;
  if (next != kNone && (a == 0 || a == 1)) {
    if (n == 0) turn.firstPlacingPlayer = next - 1;
    return next;
  }
  // Once every worker is placed nobody is due, the places-last holder
  // included, so that the first turn can begin.
  if (n >= seats.totalWorkers) return kNone;
  if (last != kNone && n >= seats.totalWorkers - 2) {
    if (last == 0 && turn.firstPlacingPlayer == kNone) turn.firstPlacingPlayer = 0;
    return last;
  }
  int d = next != kNone ? a - 2 : a;
  for (std::size_t i = 0; i < board.players.size(); ++i) {
    const PlayerState& p = board.players[i];
    if (IsPlacementCard(p.cardName)) continue;
    const int slots = static_cast<int>(p.workers.size());
    if (d < slots) return static_cast<int>(i);
    d -= slots;
  }
  return kNone;
}

}  // namespace

int GameManager::GetPlacementPlayerIndex() {
  const int anchor = turn.firstPlacingPlayer;
  const int byCards = PlacementPlayerByCards(*this);
  // The rules engine's order holds where a card's placement role and the
  // power the card plays with disagree (a holder of the places-last card
  // places first in the engine); the first turn then goes to the engine's
  // first placer, as it does for the cards' own orders.
  // The places-last and places-next cards are known to disagree (the beacon
  // card, which holds the places-next role, places in the plain order in the
  // engine); without them the cards' order is the engine's and is not read
  // back from it every frame.
  if (GetPlayerIndexWithCard(cards::TransparentWorkersCard) == kNone &&
      GetPlayerIndexWithCard(cards::PlaceNextCard) == kNone) {
    return byCards;
  }
  const int engine = RulesPlacer(*this);
  if (engine == kNone || engine == byCards) return byCards;
  turn.firstPlacingPlayer = turn.placedWorkers == 0 ? engine - 1 : anchor;
  return engine;
}

void GameManager::RefreshTurnUi() {
  if (timers.settingsStatus != TimersMessages::kSettingsIdle || IsInputBlocked(false) || seats.isGameOver) return;
  // Until the board opens for taps (the seat-1 device's flag pair) nobody
  // can play: the clock keeps its full time and starts from the opening.
  if (seats.isOnline && !switches.onlineTapsOpen) return;
  // IsInputBlocked has checked the card panel's fader; nothing more to wait for.
  const platform::Ref<MatchHud> hud = support.hud.As<MatchHud>();
  if (hud == nullptr || hud->activePanelPlayer < 0 || hud->activePanelPlayer >= MatchHud::kMaxPanels) return;
  TurnBubble& bubble = hud->bubbles[static_cast<std::size_t>(hud->activePanelPlayer)];
  if (hud->CountBubbleShown(hud->activePanelPlayer)) return;

  // The clock.
  const std::string status = links.match != nullptr ? links.match->GetSnapshot().StatusText : std::string();
  const bool outOfTurn = status.find(config::kOutOfTurnMarker) != std::string::npos;
  float& clock = outOfTurn ? timers.turnTimeLeftOutOfTurn : timers.turnTimeLeftInTurn;
  const auto now = Now();
  if (clock == timers.turnTimeLimit) timers.turnClockReference = now + std::chrono::milliseconds(1);
  const auto elapsed = now - timers.turnClockReference;
  timers.turnClockReference = now;
  // The whole elapsed time counts, minutes included.
  clock -= std::chrono::duration<float>(elapsed).count();
  timers.turnTimeShown = clock;

  // The mover and the synchronisation.
  int mover = turn.currentPlayer != kNone ? turn.currentPlayer : GetPlacementPlayerIndex();
  if (outOfTurn && !cardRules.extraWorkerPlayers.empty()) mover = cardRules.extraWorkerPlayers.front();
  if (mover == seats.localPlayer) {
    // The peer is sent zero once the time is up, never less: a time below
    // zero is no time, and the other device would never see its clock run out.
    switches.turnTimer = std::max(timers.turnTimeShown, 0.0f);
    const platform::Ref<MatchRelay> relay = FindMatchRelay();
    if (relay != nullptr) relay->CallCmdSyncRemainingTime(switches.turnTimer);
  } else {
    timers.turnTimeShown = switches.turnTimer;
  }

  // The display.
  // A time from a peer or a stale timer may lie far outside the turn's
  // limit: the display shows it within bounds (never below zero).
  const float shown = std::clamp(timers.turnTimeShown, 0.0f, 86400.0f);
  const int whole = static_cast<int>(std::nearbyint(shown));
  const std::string wholeText = std::to_string(whole);
  const bool calm = shown > config::kClockWarnFrom;
  const int fontSize = calm ? config::kClockFontSize : 140 - 7 * static_cast<int>(std::trunc(shown));
  hud->ShowBubbleGroup(hud->activePanelPlayer);
  bubble.childText = wholeText;
  bubble.childFontSize = fontSize;
  bubble.childColour = calm ? platform::Color::white() : platform::Color::red();
  bubble.text = wholeText;
  bubble.fontSize = fontSize;
  if (presentation.statusLabel != nullptr) {
    presentation.statusLabel->set_text(wholeText +
                                       std::string(whole == 1 ? config::kTimeUnitSingular : config::kTimeUnitPlural));
  }
  if (shown > 0.0f) return;

  // Time-out: the mover loses.
  const std::string& timeOutText = texts.textTable[0];
  hud->ShowBubbleGroup(hud->activePanelPlayer);
  bubble.childText = timeOutText;
  if (mover >= 0 && static_cast<std::size_t>(mover) < board.players.size()) {
    for (const platform::Ref<Worker>& worker : board.players[static_cast<std::size_t>(mover)].workers) {
      if (presentation.statusLabel != nullptr) presentation.statusLabel->set_text(kFirstLanguageTexts[0]);
      // The mover's workers are done: each is selected as a tap selects it
      // (the others' selection cleared), and the cell highlights go.
      if (worker != nullptr) {
        worker->stateTag = config::kDoneTag;
        worker->SelectWorker(true);
      }
      ClearCellHighlights();
    }
  }
  timers.messagePending = true;
  timers.messageSwitch = false;
  timers.messageDetail.clear();
  timers.messageText = timeOutText;
  PresentationSteps::RemovePlayerWorkers(*this, mover);
  const int winner = mover != 1 ? 1 : 0;
  if (static_cast<std::size_t>(winner) < board.players.size()) {
    board.players[static_cast<std::size_t>(winner)].won = true;
  }
  // The winner's number is its index + 1, as in every other win message.
  if (presentation.playerInfoLabel != nullptr) {
    presentation.playerInfoLabel->set_text(std::string(config::kWinPrefix) + std::to_string(winner + 1) +
                                           std::string(config::kWinSuffix));
  }
  seats.isGameOver = true;
  platform::Debug::Log("Time-out of player " + std::to_string(mover));
  if (seats.isOnline) MatchSteps::UpdateStatistics(*this, false, "");
}

}  // namespace game
