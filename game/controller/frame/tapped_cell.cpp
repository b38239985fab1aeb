// The tapped-cell stage of the per-frame update: the computer gate, which
// hands a computer player's chosen text to the dispatch, and the acceptance
// of the pending cell for the selected worker. The ordinary rule takes a
// cell next to the selected worker in a listed state; the card rules widen
// it. An accepted cell goes on to the pending target; a refused one is
// dropped (the pending-target stage clears it on both roads).
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/match_steps.h"
#include "game/model/worker.h"
#include "game/controller/actions/card_roles.h"
#include "game/records/card_names.h"
#include "game/controller/frame/dispatch_config.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/frame/follower_choice.h"
#include "game/controller/frame/mark_kind_choice.h"
#include "game/controller/frame/opposing_move.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/controller/game_manager.h"
#include "platform/core/debug.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/records/card_table.h"

namespace game {

namespace {

namespace D = config::dispatch;

std::string_view Card(int index) { return CatalogCardName(index); }

bool Near(int ax, int ay, int bx, int by, int r) { return std::abs(ax - bx) <= r && std::abs(ay - by) <= r; }
bool OnBoard(int x, int y) { return std::abs(x) <= 2 && std::abs(y) <= 2; }
bool In(const Worker* w, std::string_view state) { return w != nullptr && w->stateText == state; }

void TimingLine(std::string_view label) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  char stamp[32] = {};
  std::tm local{};
  localtime_r(&t, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  platform::Debug::Log(std::string(label) + stamp + std::string(D::kTimingSeparator) + std::to_string(ms));
}

// The set-up choices the rules engine asks of a player once the workers
// stand (a mark on a cell, a tag on an opposing worker) are one-cell texts:
// a prefix and the cell. A person taps the cell; the first text the engine
// lists for it is played (the engine lists the first kind of mark first).
bool IsSetupChoiceText(std::string_view t) {
  if (t.size() < 3) return false;
  const std::string_view cell = t.substr(t.size() - 2);
  const std::string_view prefix = t.substr(0, t.size() - 2);
  const bool mark = prefix.starts_with(rules::texts::kTokenOpen) && prefix.ends_with(rules::texts::kTokenClose);
  return cell[0] >= 'a' && cell[0] <= 'e' && cell[1] >= '1' && cell[1] <= '5' &&
         (mark || prefix == rules::texts::kRemovalPrefix);
}

}  // namespace

// A tapped cell while the rules engine waits for a person's set-up choice:
// the choice that names the cell is played on both matches (online it goes
// to the peers as a move text). True when the tap was taken here.
bool GameManager::PlayTappedSetupChoice() {
  const int tx = turn.tappedCellX;
  const int ty = turn.tappedCellY;
  if (!OnBoard(tx, ty) || links.match == nullptr || IsInputBlocked(false) || seats.isGameOver) return false;
  const rules::GameState* state = links.match->CurrentState();
  if (state == nullptr || state->Phase == nullptr || !state->Phase->Is(rules::PhaseId::SETUP_CHOICE)) return false;
  const int r = state->GetCurrentPlayer() - 1;
  const PlayerState* chooser = PlayerAt(r);
  if (chooser == nullptr || chooser->isComputer || (seats.isOnline && r != seats.localPlayer)) return false;
  const std::string cell = CellToNotation(static_cast<float>(tx + 2), static_cast<float>(ty + 2));
  // The kind of mark the person has chosen, where the engine lists it for
  // the cell; else the first text the engine lists for it.
  const std::string kind = mark_kind_choice::CurrentKind(*this);
  std::string text;
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    if (!kind.empty() && legal.Text == kind + cell) {
      text = legal.Text;
      break;
    }
    if (text.empty() && IsSetupChoiceText(legal.Text) && legal.Text.ends_with(cell)) text = legal.Text;
  }
  if (text.empty()) {
    // A cell with no choice listed (one chosen already). Online the board
    // takes no tap while one is pending, so it is dropped, or the chooser
    // could never choose again; offline the next tap replaces it.
    if (seats.isOnline) {
      turn.tappedCellX = kNoCell;
      turn.tappedCellY = kNoCell;
      turn.cellTapped = false;
    }
    return false;
  }
  turn.tappedCellX = kNoCell;
  turn.tappedCellY = kNoCell;
  turn.cellTapped = false;
  if (seats.isOnline) {
    const platform::Ref<MatchRelay> relay = FindMatchRelay();
    if (relay == nullptr) {
      // Nothing is played that the peer would never see.
      platform::Debug::LogError(std::string(D::kSetupChoiceNoRelayLog) + text);
      return true;
    }
    PlayOnBothMatches(text);
    relay->CallCmdApplyRemoteMoveText(text, std::string(D::kSetupChoiceLogPrefix) + text, seats.localPlayer, false,
                                      false);
  } else {
    PlayAndLog(text, D::kSetupChoiceLogPrefix);
  }
  // The rules engine's next player (the next chooser, or the one who opens
  // play) gets the turn; the turn presented so far may be the other's.
  const rules::GameState* after = links.match->CurrentState();
  const int next = after != nullptr ? after->GetCurrentPlayer() - 1 : kNone;
  if (PlayerAt(next) != nullptr && next != turn.currentPlayer) {
    AdvanceTurn(next, false, false, false, true);
  }
  return true;
}

bool GameManager::FrameStages::ComputerGateOpen(GameManager& gm) {
  const int cur = gm.turn.currentPlayer;
  const PlayerState* P = gm.PlayerAt(cur);
  const auto* bridge = dynamic_cast<AIEngineBridge*>(FindAiBridge().get());
  if (P == nullptr) return false;
  const int sel = gm.turn.selectedWorker;
  const bool selected = sel >= 0 && game::GameManager::MatchSteps::SlotPresent(gm, static_cast<std::size_t>(cur), static_cast<std::size_t>(sel));
  if (gm.seats.randomSeat && P->isComputer && selected) return true;
  const std::vector<int>& queue = gm.cardRules.extraWorkerPlayers;
  if (gm.boardInput.outOfTurnStepActive && gm.GetPlayerIndexWithCard(Card(cards::ExtraWorkerCard.index)) != kNone &&
      !queue.empty() && selected) {
    const PlayerState* Q = gm.PlayerAt(queue.front());
    const bool returned = gm.boardInput.handOverReturned;
    const bool acts = Q != nullptr && ((Q->isComputer && !returned) ||
                                       (!Q->isComputer && returned && gm.cardRules.handOverSwappedComputer));
    if (acts && P->workers[static_cast<std::size_t>(sel)]->stateText == WorkerState::CardCell) return true;
  }
  return P->isComputer && cards::Is(P->cardName, cards::OneCellActionCard) &&
         !gm.cardRules.cardFlags45[static_cast<std::size_t>(cur)] && bridge != nullptr &&
         bridge->state.load(std::memory_order_acquire) == kBridgeAccepted && bridge->chosenMove.size() == 2;
}

bool GameManager::FrameStages::UpdateTappedCell(GameManager& gm) {
  gm.frame.cellAccepted = false;
  if (FrameStages::ComputerGateOpen(gm)) FrameStages::RunComputerDispatch(gm);
  // The re-entry point of the dispatch: the tapped cell is handled as a tap.
  if (gm.turn.timingLog) TimingLine(config::dispatch::kTappedCellTimingLabel);
  gm.frame.card23OtherWorker = kNone;
  if (const PlayerState* P = gm.PlayerAt(gm.turn.currentPlayer);
      P != nullptr && cards::Is(P->cardName, cards::HigherTargetCard) && P->workers.size() == 2 &&
      (gm.turn.selectedWorker == 0 || gm.turn.selectedWorker == 1)) {
    gm.frame.card23OtherWorker = 1 - gm.turn.selectedWorker;
  }
  if (gm.turn.timingLog) TimingLine(config::dispatch::kOtherWorkerTimingLabel);
  follower_choice::TakeTappedCell(gm);
  gm.frame.cellAccepted = FrameStages::AcceptTappedCell(gm);
  if (!gm.frame.cellAccepted) gm.turn.stepSwitch = false;
  return false;
}

bool GameManager::FrameStages::AcceptTappedCell(GameManager& gm) {
  const int tx = gm.turn.tappedCellX;
  const int ty = gm.turn.tappedCellY;
  if (tx == kNoCell || ty == kNoCell) return false;
  if (gm.IsInputBlocked(false)) return false;
  // The per-player tables are read at the current player: with none, the
  // cell has no one to act for.
  const int cur = gm.turn.currentPlayer;
  const PlayerState* P = gm.PlayerAt(cur);
  if (P == nullptr) return false;
  const auto c = static_cast<std::size_t>(cur);
  const std::string_view card = P->cardName;
  auto is = [&](int index) { return card == Card(index); };
  const int n = static_cast<int>(P->workers.size());
  const int sel = gm.turn.selectedWorker;
  const bool valid = sel >= 0 && sel < n && P->workers[static_cast<std::size_t>(sel)] != nullptr;
  const Worker* W = valid ? P->workers[static_cast<std::size_t>(sel)].get() : nullptr;
  const Worker* O = nullptr;
  if (valid && n == 2) O = P->workers[static_cast<std::size_t>(1 - sel)].get();
  const int wx = W != nullptr ? W->cellX : kNoCell;
  const int wy = W != nullptr ? W->cellY : kNoCell;
  auto nearW = [&](int r) { return W != nullptr && Near(tx, ty, wx, wy, r); };
  auto nearO = [&](int r) { return O != nullptr && Near(tx, ty, O->cellX, O->cellY, r); };
  const bool onBoard = OnBoard(tx, ty);
  const bool computer = P->isComputer;
  auto LastPlayedText = [&gm]() -> std::string {
    if (gm.links.match == nullptr) return {};
    const std::vector<std::string> history = gm.links.match->GetHistoryCopy();
    return history.empty() ? std::string() : history.back();
  };
  const Players& players = gm.board.players;

  // Group A: the selected worker's own reach. A matching rule leads to the
  // listed-state check; otherwise the later rules.
  enum class A { kListed, kGroupW };
  auto groupA = [&]() -> A {
    if (sel == kNone) return A::kGroupW;
    bool toA3 = sel >= n;
    if (!toA3 && nearW(1)) {
      if (is(39)) toA3 = true;
      else if (!is(49)) return A::kListed;
      else if (computer) return A::kListed;
      else toA3 = true;
    }
    if (is(22) && valid && gm.cardRules.panelBuildFirstSpent[c] && gm.cardRules.panelBuildFirstThisTurn[c] && nearO(1) && onBoard) return A::kListed;
    if (is(27) && valid && gm.boardInput.card27SwitchFlag && nearO(1) && onBoard) return A::kListed;
    if (is(40) && valid && gm.boardInput.card40Flag && nearO(4) && onBoard) return A::kListed;
    if (is(64) && In(W, WorkerState::Move) && nearW(2) && onBoard) return A::kListed;
    // The jumping card: the cell beyond the worker it jumps over, when the
    // rules engine lists the jump there (a computer's jump is in the rules
    // engine already: its last text).
    if (is(48) && In(W, WorkerState::Move) && nearW(2) && onBoard) {
      const std::string jump = CellToNotation(static_cast<float>(wx + 2), static_cast<float>(wy + 2)) +
                               std::string(rules::texts::kStepSeparator) +
                               CellToNotation(static_cast<float>(tx + 2), static_cast<float>(ty + 2));
      if (gm.IsLegalText(jump) || (computer && LastPlayedText() == jump)) return A::kListed;
    }
    if (is(cards::LowerCellsCard.index) && valid && In(W, WorkerState::RangedCell)) {
      if (nearW(1)) return A::kListed;
      if (n == 2 && nearO(1)) return A::kListed;
    }
    if (is(39) && valid && onBoard) {
      for (int a : {0, 5, -5}) {
        for (int b : {0, 5, -5}) {
          if (Near(tx + a, ty + b, wx, wy, 1)) return A::kListed;
        }
      }
    }
    if (is(49) && valid && onBoard) {
      if (computer) return A::kListed;
      const bool query = gm.HasTwoCellActionFrom(players, gm.board.heights, wx, wy, tx - wx, ty - wy);
      const int op = GetPlayerIndexAt(players, tx, ty);
      const int ow = GetWorkerIndexAt(players, tx, ty);
      const Worker* onT = nullptr;
      if (op >= 0 && ow >= 0 && game::GameManager::MatchSteps::SlotPresent(gm, static_cast<std::size_t>(op), static_cast<std::size_t>(ow))) {
        onT = players[static_cast<std::size_t>(op)].workers[static_cast<std::size_t>(ow)].get();
      }
      if (query && !In(onT, WorkerState::Anchored)) return A::kListed;
      if (nearW(1) && !query) return A::kListed;
    }
    (void)toA3;
    return A::kGroupW;
  };
  if (groupA() == A::kListed && W != nullptr && W->HasListedName()) return true;

  // Group W: the workers of the card that acts on a neighbour.
  if (!(gm.boardInput.card23Flags[c] || !is(23) || !valid)) {
    if (In(O, WorkerState::ActOnNeighbour) && nearO(1)) return true;
    if (In(W, WorkerState::ActOnNeighbour) && nearW(1)) return true;
  }

  // Group B: cells anywhere on the board.
  if (onBoard) {
    if (gm.boardInput.card63Flag && is(63) && valid) return true;
    if (is(cards::LinkCellsCard.index) && valid && gm.boardInput.card26Counts[c] > 0 && In(W, WorkerState::Card26Cell)) return true;
    if (is(31) && valid && In(W, WorkerState::DoubleMove)) return true;
    // The dome card's first worker domes at any level after the other one
    // moved: a person's tap on a cell beside that worker where the rules
    // engine lists the dome, with the dome toggle on below the top level.
    if (is(26) && !computer && In(W, WorkerState::Build) && nearO(1) &&
        (dome_toggle::DomeByToggle(gm, tx, ty, gm.board.HeightAt(tx, ty)) ||
         (gm.board.HeightAt(tx, ty) == 3 && dome_toggle::DomeListed(gm, tx, ty)))) {
      return true;
    }
    // The move-other holder's taps: an opposing worker it may move, then a
    // cell that worker may move to.
    // The armed extra build: any cell the rules engine lists a build on.
    if ((is(22) || is(54)) && !computer && armed_extra::AcceptsCell(gm, tx, ty)) return true;
    // The computer's build once more on any cell after moving down: the
    // dispatch has played it before the tap, on this cell.
    if (is(54) && computer && valid) {
      const std::string cell = CellToNotation(static_cast<float>(tx + 2), static_cast<float>(ty + 2));
      const std::string last = LastPlayedText();
      if (last == std::string(rules::texts::kBlockPrefix) + cell || last == std::string(rules::texts::kDomePrefix) + cell) {
        return true;
      }
    }
    // After the opposing worker's move, the drill card's holder builds beside
    // that worker: a cell the rules engine lists a build on.
    if (is(57) && !computer && In(W, WorkerState::Build) && opposing_move::BuildListedAt(gm, tx, ty)) return true;
    const bool drillMove = is(57) && !computer && In(W, WorkerState::MoveOther) && opposing_move::Offered(gm);
    if (((is(40) || is(49)) && !computer) || drillMove) {
      const int op = GetPlayerIndexAt(players, tx, ty);
      if (op != kNone && op != cur && step_chain::OtherWorkerMayMove(gm, tx, ty)) return true;
      const int cx = gm.stepChain.chosenOtherX;
      const int cy = gm.stepChain.chosenOtherY;
      if (op == kNone && cx != kNoCell && gm.IsLegalText(CellToNotation(static_cast<float>(cx + 2), static_cast<float>(cy + 2)) +
                                                      std::string(step_chain::OtherMoveSeparator(gm)) +
                                                      CellToNotation(static_cast<float>(tx + 2), static_cast<float>(ty + 2)))) {
        return true;
      }
    }
    if (is(40)) {
      const int op = GetPlayerIndexAt(players, tx, ty);
      const int ow = GetWorkerIndexAt(players, tx, ty);
      if (op >= 0 && op != cur && ow >= 0 && game::GameManager::MatchSteps::SlotPresent(gm, static_cast<std::size_t>(op), static_cast<std::size_t>(ow)) &&
          gm.HasLegalMoveAt(players, gm.board.heights, tx, ty) &&
          players[static_cast<std::size_t>(op)].workers[static_cast<std::size_t>(ow)]->stateText != WorkerState::Locked) {
        return true;
      }
    }
    if (is(45) && !gm.cardRules.cardFlags45[c] && (n == 0 || In(W, WorkerState::CardCell)) &&
        (std::abs(tx) == 2 || std::abs(ty) == 2) && (gm.HasOneCellActionAt(players, gm.board.heights, tx, ty) || computer)) {
      return true;
    }
  }

  // Group C: the out-of-turn step of the extra-worker card.
  const std::vector<int>& queue = gm.cardRules.extraWorkerPlayers;
  if (gm.GetPlayerIndexWithCard(Card(9)) != kNone && valid && gm.boardInput.outOfTurnStepActive && !queue.empty()) {
    const PlayerState* Q = gm.PlayerAt(queue.front());
    if (Q != nullptr && Q->workers.size() <= 3 && In(W, WorkerState::CardCell) &&
        !(std::abs(tx) > 2 && std::abs(ty) > 2)) {
      if (gm.HasOneCellActionWithOrigin(players, 0, 0, 0, tx, ty)) return true;
      const int rulesPlayer = gm.links.match != nullptr && gm.links.match->CurrentState() != nullptr
                                  ? gm.links.match->CurrentState()->GetCurrentPlayer() - 1
                                  : kNone;
      const PlayerState* R = gm.PlayerAt(rulesPlayer);
      const auto* bridge = dynamic_cast<AIEngineBridge*>(FindAiBridge().get());
      const bool twoCharacters = bridge != nullptr && bridge->chosenMove.size() == 2;
      if (!(!computer && R != nullptr && !R->isComputer && !twoCharacters)) return true;
    }
  }

  // Group D.
  if (is(49)) {
    return valid && In(W, WorkerState::ActionSTarget) && std::abs(tx) == 2 &&
           std::abs(ty) == 2 && gm.IsCellFree(players, tx, ty);
  }
  if (is(52)) {
    if (!valid || gm.boardInput.card52Flags[c]) return false;
    if (In(W, WorkerState::PickOwn) || In(W, WorkerState::PickOther)) return onBoard && !gm.IsCellFree(players, tx, ty);
    return false;
  }
  return false;
}

}  // namespace game
