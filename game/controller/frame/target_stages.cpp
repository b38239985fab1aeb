// The pending target: an accepted tapped cell becomes the step's target
// (stage 25), and the target is read, consumed and handed to the step chain
// as a direction from the selected worker, with the push across the worker
// of the push card (stage 26).
#include <string>

#include "classlib/log.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/frame/step_chain_config.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

using namespace step_chain;

namespace step_chain {

// Gives up a pending target. The sentinel point matters most, because UpdatePendingTarget refuses
// a tap while another target is still stored.
void Cancel(GameManager& gm) {
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Seats(gm).stepFlag = false;
}

// Runs one of two callbacks: online, send gets the relay; offline, routine is called and its
// coroutine started here. With no relay online, neither runs and an error is logged.
void FollowUp(GameManager& gm, const std::function<void(MatchRelay&)>& send,
              const std::function<platform::IEnumerator()>& routine) {
  if (gm.Seats().isOnline) {
    // Set before the send so the wait is already in force when the message goes out. The branch
    // without a relay takes it back, since no message would then be under way to wait for.
    ControllerFields::Turn(gm).awaitingNetwork = true;
    if (const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
      send(*relay);
    } else {
      ControllerFields::Turn(gm).awaitingNetwork = false;
      platform::Debug::LogError(std::string(step_config::kNoRelayLog));
    }
    return;
  }
  gm.StartCoroutine(routine());
}

}  // namespace step_chain

// The result tells the caller whether to go on presenting the step, not whether a text was played
// here: a computer's turn returns true without the text being checked or played.
bool GameManager::PlayStepText(std::string_view text, std::string_view logPrefix) {
  if (CurrentIsComputer(*this)) return true;
  if (!IsLegalText(text)) {
    platform::Debug::LogError(std::string(step_config::kIllegalStepLog) + std::string(text));
    return false;
  }
  if (seats.isOnline) {
    PlayOnBothMatches(text);
    if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
      relay->CallCmdApplyRemoteMoveText(std::string(text), std::string(logPrefix) + std::string(text),
                                        seats.localPlayer, false, false);
    } else {
      platform::Debug::LogError(std::string(step_config::kNoRelayLog));
    }
    return true;
  }
  PlayAndLog(text, logPrefix);
  return true;
}

// Returns false on every path, so the outcome has to be read from turn.targetPosition and
// turn.stepSwitch. UpdatePendingTargetUse consumes the stored point.
bool GameManager::UpdatePendingTarget() {
  if (!frame.cellAccepted) return false;
  // Cleared before the checks, so a tap is handled once even when it is refused below.
  frame.cellAccepted = false;
  if (Current(*this) == nullptr) return false;
  const int cp = turn.currentPlayer;
  int tx = turn.tappedCellX;
  int ty = turn.tappedCellY;
  const bool cellCard = CellCardWithoutWorkers(*this);
  Worker* w = SelectedWorker(*this);
  int other = OtherWorker(*this);
  Worker* o = other != kNone ? WorkerOf(*this, cp, other) : nullptr;
  // Refusing clears the switch but leaves targetPosition alone, so a target that is already
  // pending survives a second tap.
  const auto refuse = [this] {
    turn.stepSwitch = false;
    return false;
  };
  // The move-other card: a tap near the other worker that is not next to the
  // selected one switches the selection.
  if (Holds(*this, 40) && boardInput.card40Flag && w != nullptr && o != nullptr && Near(tx, ty, o->cellX, o->cellY, 4) &&
      OnBoard(tx, ty) && !(Near(tx, ty, w->cellX, w->cellY, 1))) {
    // The index and both pointers change together, so the card checks and the offset below are
    // measured from the newly selected worker.
    turn.selectedWorker = other;
    other = card_actions::Other(other);
    std::swap(w, o);
  }
  // Past this block w can be null only for a cell card; the offset at the end relies on that.
  if (!cellCard) {
    if (w == nullptr) return refuse();
    // A tap on the worker's own cell would give the offset (0, 0), which is accepted just in these
    // three pairs of card and state.
    if (tx == w->cellX && ty == w->cellY) {
      const bool stands = (Holds(*this, 43) && InState(w, WorkerState::Build)) ||
                          (Holds(*this, cards::LowerCellsCard.index) && InState(w, WorkerState::RangedCell)) ||
                          (Holds(*this, 52) && InState(w, WorkerState::PickOwn));
      if (!stands) return refuse();
    }
  }
  if (!PointIsCell(turn.targetPosition, kNoCell, kNoCell)) return refuse();
  ActionSteps::TimingPoint(*this, 25);
  // The neighbour-action card: the target is the tapped cell itself.
  if (Holds(*this, 23)) {
    const bool byOther = o != nullptr && InState(o, WorkerState::ActOnNeighbour) &&
                         CheckNeighbourRule(board.players, board.heights, cp, o->cellX, o->cellY, tx - o->cellX,
                                            ty - o->cellY) &&
                         Near(tx, ty, o->cellX, o->cellY, 1);
    const bool bySelected = w != nullptr && InState(w, WorkerState::ActOnNeighbour) &&
                            CheckNeighbourRule(board.players, board.heights, cp, w->cellX, w->cellY, tx - w->cellX,
                                               ty - w->cellY) &&
                            Near(tx, ty, w->cellX, w->cellY, 1);
    if (byOther || bySelected) {
      // Stored as a board cell, unlike the usual offset from the worker.
      turn.targetPosition = {static_cast<float>(tx), static_cast<float>(ty)};
      turn.stepSwitch = true;
      return false;
    }
  }
  // The wrap-around card folds a tap across the edge back next to the worker.
  if (Holds(*this, 39) && w != nullptr) {
    const bool folded = card_actions::StatusText(*this).find(step_config::kWrapMarker) != std::string::npos;
    if (!folded) {
      // Example: with the worker at x = 2 and a tap at x = -2, the difference is -4, so the tap
      // becomes 3 and the offset 1. The folded value may lie off the board.
      if (tx - w->cellX > 1) turn.tappedCellX -= 5;
      else if (tx - w->cellX < -1) turn.tappedCellX += 5;
      if (ty - w->cellY > 1) turn.tappedCellY -= 5;
      else if (ty - w->cellY < -1) turn.tappedCellY += 5;
    }
    tx = turn.tappedCellX;
    ty = turn.tappedCellY;
  }
  // Tested after the fold, so the distance to the other worker uses the folded cell.
  if (boardInput.card27SwitchFlag && o != nullptr && Near(tx, ty, o->cellX, o->cellY, 1)) {
    turn.selectedWorker = other;
    w = o;
  }
  if (cellCard) {
    turn.targetPosition = {static_cast<float>(tx), static_cast<float>(ty)};
  } else {
    // A direction, not a cell: worker (1, 0) and tap (2, 1) store (1, 1).
    turn.targetPosition = {static_cast<float>(tx - w->cellX), static_cast<float>(ty - w->cellY)};
  }
  turn.stepSwitch = true;
  return false;
}

// Returns false when the chain should go on with the target it read, or with a build on the
// worker's own cell, and true when nothing is left for it to do. It wipes the tapped cell first,
// so the tap must already have been turned into a target.
bool GameManager::UpdatePendingTargetUse() {
  turn.tappedCellX = kNoCell;
  turn.tappedCellY = kNoCell;
  frame.targetDx = frame.targetDy = kNoCell;
  frame.targetX = frame.targetY = kNoCell;
  stepChain.targetRead = kNoCellPoint;
  PlayerState* p = Current(*this);
  Worker* w = SelectedWorker(*this);
  const bool cellCard = CellCardWithoutWorkers(*this);
  if (PointIsCell(turn.targetPosition, kNoCell, kNoCell)) {
    if (p == nullptr || turn.selectedWorker == kNone) return true;
    // The build-on-own-cell card goes on without a target.
    if (!(Holds(*this, 43) && InState(w, WorkerState::Build))) return true;
    // The target fields keep their sentinels here; the worker's cell is what the chain gets.
    frame.workerCellX = w->cellX;
    frame.workerCellY = w->cellY;
    return false;
  }
  if (p == nullptr || (w == nullptr && !cellCard)) {
    // A target with nobody to take it: dropped.
    Cancel(*this);
    return true;
  }
  // Without a worker the origin is (0, 0), so origin plus target gives the target cell itself.
  frame.workerCellX = w != nullptr ? w->cellX : 0;
  frame.workerCellY = w != nullptr ? w->cellY : 0;
  // Copied before the field is cleared, which frees the slot for the next tap.
  const Vector2 t = turn.targetPosition;
  turn.targetPosition = kNoCellPoint;
  stepChain.targetRead = t;
  // Both pairs receive the same numbers, whether the point was an offset or a cell; the card in
  // play decides how to read them.
  frame.targetX = frame.targetDx = static_cast<int>(t.x);
  frame.targetY = frame.targetDy = static_cast<int>(t.y);
  const int wx = frame.workerCellX;
  const int wy = frame.workerCellY;
  const int dx = frame.targetDx;
  const int dy = frame.targetDy;
  // The push card: the worker on the target goes across to the far side.
  if (!SelectionValid(*this) || !InState(w, WorkerState::Move) || !Holds(*this, 36) ||
      GetPlayerIndexAt(board.players, wx + dx, wy + dy) == kNone || cardRules.pushThroughBlocked) {
    return false;
  }
  // Example: worker (0, 1) and direction (1, 0) name the target (1, 1), then the far side (-1, 1).
  // The straight push below would end at (2, 1) instead.
  const std::string text = N(wx + dx, wy + dy) + std::string(step_config::kAltMoveCode) + N(wx - dx, wy - dy);
  // The rules engine's push goes the other way, straight on past the target:
  // the move chain plays it as the worker's move.
  const std::string straight = N(wx, wy) + std::string(step_config::kMoveCode) + N(wx + dx, wy + dy) +
                               std::string(rules::texts::kPushSeparator) + N(wx + dx, wy + dy) +
                               std::string(rules::texts::kContinuationSeparator) + N(wx + 2 * dx, wy + 2 * dy);
  // If both texts are legal, the push across the worker wins.
  if (!IsLegalText(text) && IsLegalText(straight)) return false;
  if (!CurrentIsComputer(*this) && !IsLegalText(text)) {
    Cancel(*this);
    return true;
  }
  w->StopAllCoroutines();
  w->HideCardMoveIndicators();
  w->HideMoveIndicators();
  // Holds while the text is played; a failure puts Move back before the target is dropped.
  w->stateText = std::string(WorkerState::AltStep);
  if (!PlayStepText(text, step_config::kPushLogPrefix)) {
    w->stateText = std::string(WorkerState::Move);
    Cancel(*this);
    return true;
  }
  // The lambdas capture these locals by reference, which works because FollowUp calls them before
  // it returns.
  const int cp = turn.currentPlayer;
  const int sel = turn.selectedWorker;
  const float fx = t.x;
  const float fy = t.y;
  FollowUp(
      *this, [&](MatchRelay& r) { r.CallCmdWorkerTurn(cp, sel, static_cast<int>(fx), static_cast<int>(fy)); },
      [&] { return WorkerTurnRoutine(cp, sel, fx, fy); });
  StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
  StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  w->stateText = std::string(WorkerState::Move);
  w->SelectWorker(true);
  // The push is already played, so the chain must not also play the target as an ordinary move.
  return true;
}

}  // namespace game
