// The board side of card-power steps that other code has decided on: the
// forced move that throws a neighbouring opponent over the mover, the strike
// on a neighbouring building (one level less, then the turn advances), the
// timed reveal of a hidden worker, and the selection that waits for the cell
// indicators to be swept. Values may come from another device: a step whose
// player, worker or cell lies outside the match does nothing but close.
#include <cmath>
#include <string>

#include "game/controller/actions/action_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/undo_and_slots.h"
#include "game/model/worker.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/move_steps_internal.h"
#include "game/controller/routines/moves_config.h"
#include "game/controller/match_effects.h"
#include "platform/audio/audio.h"
#include "platform/core/coroutine.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

int Sign(float v) { return (v > 0.0f) - (v < 0.0f); }

void HideIndicators(Worker& w) {
  w.HideMoveIndicators();
  w.HideCellActionIndicators();
  w.HideNeighbourIndicators();
  w.HideCardMoveIndicators();
  w.HideDirectionIndicators();
}

void LogBadArguments(std::string_view routine, int player, int worker, int x, int y) {
  platform::Debug::LogError(S(moves::kBadStepArguments) + S(routine) + " " + std::to_string(player) + "/" +
                            std::to_string(worker) + " " + std::to_string(x) + "," + std::to_string(y));
}

// A frame bound for the timed steps: even with no frame time passing they end.
constexpr int kTimedStepFrameLimit = 20000;

}  // namespace

platform::IEnumerator GameManager::WorkerTurnRoutine(int player, int worker, float dx, float dy) {
  StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
  StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  if (Worker* s = moves::WorkerOf(*this, turn.currentPlayer, turn.selectedWorker)) {
    s->stateText = S(moves::kPostMoveLabel);
    s->SelectWorker(true);
  }
  if (moves::CurrentHolds(*this, moves::kForcedMoveCard)) StartCoroutine(MatchEffects::DestroyPairEffects());
  moves::BusyGuard guard(*this, BusyFlag::workerTurnBusy);
  Worker* mover = moves::WorkerOf(*this, player, worker);
  const int ix = static_cast<int>(dx);
  const int iy = static_cast<int>(dy);
  const int x = mover != nullptr ? mover->cellX : kNoCell;
  const int y = mover != nullptr ? mover->cellY : kNoCell;
  // The thrown worker stands next to the mover and lands on its far side.
  const int op = mover != nullptr ? GetPlayerIndexAt(board.players, x + ix, y + iy) : kNone;
  const int ow = mover != nullptr ? GetWorkerIndexAt(board.players, x + ix, y + iy) : kNone;
  Worker* occupant = moves::WorkerOf(*this, op, ow);
  // Only the player on turn throws, and only an opposing worker.
  if (mover == nullptr || occupant == nullptr || player != turn.currentPlayer || op == player || std::abs(ix) > 1 ||
      std::abs(iy) > 1 || (ix == 0 && iy == 0) || !IsOnBoard(x - ix, y - iy)) {
    LogBadArguments("WorkerTurnRoutine", player, worker, ix, iy);
  } else {
    mover->RefreshIndicators();
    cardRules.buildStep.idleTimer = 0.0f;
    moveSteps.forcedMoveUsed = true;
    occupant->cellX -= 2 * ix;
    occupant->cellY -= 2 * iy;
    turn.moveFrom = mover->transform()->position();
    const float cs = geometry.cellSize;
    turn.moveTo = {turn.moveFrom.x + cs * static_cast<float>(ix), moves::TopOf(*this, x + ix, y + iy),
                   turn.moveFrom.z + cs * static_cast<float>(iy)};
    const Vector3 landing{turn.moveFrom.x - cs * static_cast<float>(ix), moves::TopOf(*this, x - ix, y - iy),
                          turn.moveFrom.z - cs * static_cast<float>(iy)};
    MatchEffects::EffectFinished = false;
    const Ref<GameObject> thrown = occupant->gameObject();
    StartCoroutine(MatchEffects::LobProjectileToPoint(thrown, landing.x, landing.y, landing.z));
    MatchEffects::PlaySoundOnce(moves::kForcedMoveSound, true);
    if (player >= 0 && player < kMaxPlayers) {
      moveSteps.forcedWorkerIndex[static_cast<std::size_t>(player)] =
          GetWorkerIndexAt(board.players, occupant->cellX, occupant->cellY);
    }
    co_yield moves::WaitForEffect(MatchEffects::EffectFinished, "WorkerTurnRoutine");
    if (thrown != nullptr) thrown->transform()->set_rotation(platform::Quaternion::identity());
    moveSteps.forcedMoveDone = true;
  }
  moves::ClosePendingStep(*this);
  guard.Close();
  co_yield 0;
}

platform::IEnumerator GameManager::RemoveTaggedAtCellsRoutine(int player, int worker, float dx, float dy) {
  moves::BusyGuard guard(*this, BusyFlag::removeTaggedBusy);
  Worker* w = moves::WorkerOf(*this, player, worker);
  const int tx = w != nullptr ? w->cellX + Sign(dx) : kNoCell;
  const int ty = w != nullptr ? w->cellY + Sign(dy) : kNoCell;
  if (w == nullptr || player != turn.currentPlayer || !IsOnBoard(tx, ty) || (Sign(dx) == 0 && Sign(dy) == 0)) {
    LogBadArguments("RemoveTaggedAtCellsRoutine", player, worker, tx, ty);
  } else {
    cardRules.buildStep.idleTimer = 0.0f;
    ShowHint(moves::kSecondPickHint, false, true);
    w->stateText = S(moves::kStrikeLabel);
    HideIndicators(*w);
    if (seats.isOnline && turn.selectedWorker == kNone) turn.selectedWorker = worker;
    co_yield RoutineSteps::StrikeBuildingRoutine(*this, tx, ty);
    MatchEffects::PlaySoundOnce(moves::kBuildingStrikeSound, true);
    // A strike takes one level; a cell without a building keeps its ground.
    int& h = board.heights[static_cast<std::size_t>(tx + 2)][static_cast<std::size_t>(ty + 2)];
    if (h > 0) h -= 1;
    if (const Ref<GameObject> marker =
            board.cellMarkers[static_cast<std::size_t>(tx + 3)][static_cast<std::size_t>(ty + 3)]) {
      const Vector3 p = marker->transform()->position();
      marker->transform()->set_position({p.x, GetBuildingHeight(static_cast<float>(h)) + 0.1f, p.z});
    }
    if (IsGuardedCell(tx, ty)) UndoAndSlots::DestroyTaggedObjectsNear(*this, tx, ty, true);
    if (IsLinkedCell(tx, ty)) {
      const int k = UndoAndSlots::DestroyTaggedObjectsAt(*this, tx, ty, true);
      if (k >= 0 && k < kMaxPlayers) moveSteps.strikeCounts[static_cast<std::size_t>(k)] += 1;
    }
    if (ContainsMarkedCell(tx, ty)) {
      UndoAndSlots::DestroyTaggedObjectsAtCell(*this, tx, ty);
      moveSteps.markedCellFlag = false;
    }
    ActionSteps::AdvanceTurnFor(*this, player, worker);
  }
  moves::ClosePendingStep(*this);
  guard.Close();
  co_yield 0;
}

platform::IEnumerator GameManager::RoutineSteps::StrikeBuildingRoutine(GameManager& gm, int x, int y) {
  const int h = moves::HeightAt(gm, x, y);
  const Ref<GameObject> piece = h >= 1 && h <= 4 ? moves::BoardChild(config::PieceName(h, x, y)) : nullptr;
  if (piece == nullptr) {
    co_yield 0;
    co_return;
  }
  Worker* s = moves::WorkerOf(gm, gm.turn.currentPlayer, gm.turn.selectedWorker);
  if (moves::CurrentHolds(gm, moves::kStrikeCard) && s != nullptr) {
    MatchEffects::EffectFinished = false;
    const Vector3 p = piece->transform()->localPosition();
    gm.StartCoroutine(MatchEffects::LeanTowardEffect(s->gameObject(), piece, p.x, p.y + 4.0f, p.z));
    co_yield moves::WaitForEffect(MatchEffects::EffectFinished, "StrikeBuildingRoutine");
  } else {
    // The shake signals its own flag.
    MatchEffects::ShakeFinished = false;
    gm.StartCoroutine(MatchEffects::ShakeWorkerModel(piece));
    co_yield moves::WaitForEffect(MatchEffects::ShakeFinished, "StrikeBuildingRoutine");
  }
  co_yield 0;
}

platform::IEnumerator GameManager::ClearHighlightsRoutine(int player, int worker) {
  moves::BusyGuard guard(*this, BusyFlag::clearHighlightsBusy);
  Worker* w = moves::WorkerOf(*this, player, worker);
  if (w == nullptr || player != turn.currentPlayer) {
    LogBadArguments("ClearHighlightsRoutine", player, worker, kNoCell, kNoCell);
  } else {
    cardRules.buildStep.idleTimer = 0.0f;
    HideIndicators(*w);
    w->stateText = S(moves::kRevealLabel);
    ClearCellHighlights();
    const int revealPlayer = GetPlayerIndexWithCard(moves::kRevealCard);
    int k = kNone;
    if (revealPlayer != kNone) {
      const auto& workers = board.players[static_cast<std::size_t>(revealPlayer)].workers;
      for (std::size_t i = 0; i < workers.size(); ++i) {
        if (workers[i] != nullptr && workers[i]->cellX == stepChain.card21CellX &&
            workers[i]->cellY == stepChain.card21CellY) {
          k = static_cast<int>(i);
        }
      }
    }
    // No hidden worker on the cell: the reveal shows nothing but still takes
    // its time, so the turn goes on as the player expects.
    Worker* hidden = moves::WorkerOf(*this, revealPlayer, k);
    const Ref<GameObject> shown = hidden != nullptr ? hidden->gameObject() : nullptr;
    if (shown == nullptr) platform::Debug::LogWarning(S(moves::kNoRevealWorker));
    if (shown != nullptr) shown->SetActive(true);
    for (int frames = 0; cardRules.buildStep.idleTimer < timers.timerLimit && frames < kTimedStepFrameLimit; ++frames) {
      cardRules.buildStep.idleTimer += platform::Time::deltaTime() / 7.0f;
      co_yield nullptr;
    }
    if (shown != nullptr) shown->SetActive(false);
    w->selected = false;
    w->stateText = S(moves::kIdleLabel);
    platform::Debug::Log(S(moves::kRevealEndDebug));
    AdvanceTurn(kNone, true, true, false, true);
    turn.previousWorker = turn.selectedWorker;
    turn.selectedWorker = kNone;
  }
  moves::ClosePendingStep(*this);
  guard.Close();
  co_yield 0;
}

platform::IEnumerator GameManager::RoutineSteps::WorkerHighlightRoutine(GameManager& gm, int player, int worker) {
  MatchEffects::IndicatorsCleared = false;
  gm.StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
  gm.StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  co_yield moves::WaitForEffect(MatchEffects::IndicatorsCleared, "WorkerHighlightRoutine");
  if (Worker* w = moves::WorkerOf(gm, player, worker)) w->SelectWorker(true);
  co_yield 0;
}

}  // namespace game

namespace game {

platform::IEnumerator GameManager::RoutineSteps::ReparentTaggedObjectsRoutine(GameManager& gm, int player, int worker, bool shake, bool keepObjects) {
  // Input waits until the worker has left its player's list.
  gm.busy[BusyFlag::boardReady] = false;
  struct ReadyAgain {
    Ref<GameManager> owner;
    ~ReadyAgain() {
      if (owner != nullptr) ControllerFields::Busy(*owner)[BusyFlag::boardReady] = true;
    }
  } ready{Ref<GameManager>(&gm)};
  // An empty slot (a worker slot added this turn and not filled) is removed too.
  const auto inRange = [&gm](int p, int k) {
    return UndoAndSlots::IsValidPlayer(gm, p) && k >= 0 &&
           static_cast<std::size_t>(k) < gm.board.players[static_cast<std::size_t>(p)].workers.size();
  };
  if (!inRange(player, worker)) {
    LogBadArguments("ReparentTaggedObjectsRoutine", player, worker, kNoCell, kNoCell);
  } else {
    // The edge-pair card's holder loses its first worker: the partner slot goes.
    if (worker == 0 && moves::Holds(gm, player, moves::kEdgePairCard) && player < kMaxPlayers) {
      gm.cardRules.build.removedWorkerSlot[static_cast<std::size_t>(player)] = kNone;
    }
    const std::string name = config::WorkerName(player, worker);
    if (!keepObjects && shake) {
      // The piece shakes and bursts; its player's list changes after that.
      if (const Ref<GameObject> piece = moves::BoardChild(name)) {
        MatchEffects::ShakeFinished = false;
        gm.StartCoroutine(MatchEffects::ShakeWorkerModel(piece));
        co_yield moves::WaitForEffect(MatchEffects::ShakeFinished, "ReparentTaggedObjectsRoutine");
      }
    }
    // Something else may have taken the slot away while the piece shook.
    if (inRange(player, worker)) {
      UndoAndSlots::RemoveWorkerSlot(gm, player, worker, keepObjects);
      PlayerState& p = gm.board.players[static_cast<std::size_t>(player)];
      if (p.workers.empty() && !moves::Holds(gm, player, moves::kStayInPlayCard)) p.outFlag = true;
    }
  }
  gm.busy[BusyFlag::boardReady] = true;
  ready.owner = nullptr;  // closed here; a later removal's wait is its own
  co_yield 0;
}

}  // namespace game
