// Two card steps that move another player's piece: the level removal (one
// level off a cell next to the acting worker, the worker standing there goes
// down with it; one instance per level, run one after another) and the
// worker swap (a worker of the current player changes places with the
// worker on a chosen cell; once all of the holder's workers have swapped,
// the swap text is played and the turn goes on).
//
// Both check what they are given (a player on turn, its worker, a cell on
// the board) before they change anything, wait at most kMaxWaitFrames for an
// effect, and clear their busy flag on every road out, also when stopped.
#include <cmath>
#include <string>

#include "game/controller/routines/busy_release.h"
#include "game/controller/undo_and_slots.h"
#include "game/names/board_config.h"
#include "game/names/board_object_names.h"
#include "game/names/outcome_config.h"
#include "game/controller/routines/build_step_config.h"
#include "game/controller/routines/card_steps_config.h"
#include "game/controller/routines/card_steps_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/panel_views.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/build_step_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace s = routines::steps;
using card_steps::CheckedActor;
using card_steps::CloseStep;
using platform::GameObject;
using platform::Ref;

namespace {

std::size_t P(int v) { return static_cast<std::size_t>(v); }

// The building piece of `level` on (x, y) (under the board object, or
// anywhere by its name).
Ref<GameObject> PieceAt(int level, int x, int y) {
  if (level < 1 || level > 4) return nullptr;
  const std::string name = config::PieceName(level, x, y);
  if (Ref<GameObject> board = GameObject::Find(board_config::kBoardObjectName)) {
    if (Ref<platform::Transform> child = board->transform()->Find(name)) return child->gameObject();
  }
  return GameObject::Find(name);
}

// The markers of a cell whose top level goes: dropped markers, linked cells
// (their owner's link counter grows back) and a blocker token.
void ClearCellMarkers(GameManager& gm, int x, int y) {
  if (gm.IsGuardedCell(x, y)) game::GameManager::UndoAndSlots::DestroyTaggedObjectsNear(gm, x, y, true);
  if (gm.IsLinkedCell(x, y)) {
    const int list = game::GameManager::UndoAndSlots::DestroyTaggedObjectsAt(gm, x, y, true);
    if (list >= 0 && list < kMaxPlayers) gm.boardInput.card26Counts[P(list)] += 1;
  }
  if (gm.ContainsMarkedCell(x, y)) {
    game::GameManager::UndoAndSlots::DestroyTaggedObjectsAtCell(gm, x, y);
    ControllerFields::CardRules(gm).steps.tokenPlaced = false;
  }
}

std::string CellName(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

bool CurrentIsHumanWithCard(GameManager& gm, cards::CardId card) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || P(cp) >= gm.Board().players.size()) return false;
  const PlayerState& p = gm.Board().players[P(cp)];
  return !p.isComputer && cards::Is(p.cardName, card);
}

// The swap texts without their last separator.
void TrimSwapTexts(CardStepSaved& c) {
  if (!c.swapTextOwn.empty()) c.swapTextOwn.pop_back();
  if (!c.swapTextOther.empty()) c.swapTextOther.pop_back();
}

}  // namespace

platform::IEnumerator GameManager::MoveAndBuildRoutine(int player, int worker, float x, float y, bool flag) {
  const bool last = flag;
  Worker* a = CheckedActor(*this, player, worker, "level removal");
  const int dx = static_cast<int>(x);
  const int dy = static_cast<int>(y);
  const int tx = a != nullptr ? a->cellX + dx : 0;
  const int ty = a != nullptr ? a->cellY + dy : 0;
  if (a == nullptr || !IsOnBoard(tx, ty)) {
    if (a != nullptr) platform::Debug::LogError(std::string(s::kRefusedLog) + "level removal off the board");
    CloseStep(*this);
    co_yield 0;
    co_return;
  }
  const Ref<Worker> actor(a);
  // The instances started in one frame run one after another.
  for (int frame = 0; busy[BusyFlag::moveAndBuildBusy]; ++frame) {
    if (frame >= routines::build::kMaxWaitFrames) {
      platform::Debug::LogWarning(std::string(s::kWaitGivenUpLog));
      break;
    }
    co_yield nullptr;
  }
  if (actor == nullptr) {
    CloseStep(*this);
    co_yield 0;
    co_return;
  }
  ShowHint(s::kLowerCellsHint, false, true);
  StartCoroutine(MatchEffects::DestroyNeighbourAndRemovalCellEffects());
  routines::BusyRelease guard(*this, BusyFlag::moveAndBuildBusy);
  const int tp = GetPlayerIndexAt(board.players, tx, ty);
  const int ti = GetWorkerIndexAt(board.players, tx, ty);
  Worker* target = card_steps::WorkerAt(*this, tp, ti);
  turn.moveTime = 0.0f;
  const int oldLevel = board.HeightAt(tx, ty);
  // A cell without a level keeps its height (it never goes below the ground).
  const int newLevel = oldLevel > 0 ? oldLevel - 1 : 0;
  board.heights[P(tx + 2)][P(ty + 2)] = newLevel;
  if (const Ref<GameObject>& marker = board.cellMarkers[P(tx + 3)][P(ty + 3)]) {
    const Vector3 at = marker->transform()->position();
    marker->transform()->set_position({at.x, GetBuildingHeight(static_cast<float>(newLevel)) + 0.1f, at.z});
  }
  if (target != nullptr) {
    const Vector3 from = target->transform()->position();
    turn.moveFrom = from;
    turn.moveTo = {from.x, GetBuildingHeight(static_cast<float>(newLevel)), from.z};
    cardRules.steps.loweredWorker[P(player == 0 ? 1 : 0)] = ti;
  }
  cardRules.steps.lowerCellsUsed[P(player)] = true;
  cardRules.steps.lowerCellsThisTurn[P(player)] = true;
  if (Ref<GameObject> panel = GameObject::Find(config::kCardIndicatorObjectName)) {
    if (Ref<CardIndicatorView> indicator = panel->GetComponent<CardIndicatorView>()) {
      indicator->SetIndicator(player, false, true);
    }
  }
  actor->stateText = std::string(s::kRemovalActorState);
  card_steps::HideIndicatorSets(*actor);
  ClearCellMarkers(*this, tx, ty);
  MatchEffects::EffectFinished = false;
  const Ref<GameObject> piece = oldLevel > 0 ? PieceAt(oldLevel, tx, ty) : nullptr;
  if (target != nullptr) {
    // The standing worker dashes down onto the lower top; the dash removes
    // the piece.
    MatchBuildEffects::EffectFinished = false;
    const Vector3 to = turn.moveTo;
    StartCoroutine(MatchBuildEffects::DashToPointEffect(target->gameObject(), piece, to.x, to.y, to.z));
    card_steps::PlayStepSound(s::kRemovalSound);
    for (int frame = 0; !MatchBuildEffects::EffectFinished; ++frame) {
      if (frame >= routines::build::kMaxWaitFrames) {
        platform::Debug::LogWarning(std::string(s::kWaitGivenUpLog));
        break;
      }
      co_yield nullptr;
    }
    MatchEffects::EffectFinished = true;
    if (Worker* lowered = card_steps::WorkerAt(*this, tp, ti)) lowered->stateText = std::string(s::kLoweredState);
  } else {
    // Nobody stands there: the level goes without a worker's dash.
    if (piece != nullptr) platform::Object::Destroy(piece);
    card_steps::PlayStepSound(s::kRemovalSound);
    MatchEffects::EffectFinished = true;
  }
  ShowHint(s::kLowerCellsHint, false, true);
  if (links.match != nullptr && links.match->IsLegal(s::kPassText)) {
    card_steps::PlayStepText(*this, std::string(s::kPassText), s::kRemovalPassLog, false);
  }
  if (last && actor != nullptr) {
    actor->selected = false;
    actor->stateText = std::string(s::kInactiveState);
    card_steps::AdvanceAfterStep(*this, s::kRemovalDoneDebug);
  }
  turn.stepSwitch = false;
  turn.targetPosition = kNoCellPoint;
  seats.stepFlag = false;
  guard.Release();
  turn.awaitingNetwork = false;
  co_yield 0;
}

platform::IEnumerator GameManager::ApplyMoveWithSoundRoutine(int player, int worker, float x, float y) {
  Worker* w = CheckedActor(*this, player, worker, "worker swap");
  const int ox = static_cast<int>(x);
  const int oy = static_cast<int>(y);
  const int op = IsOnBoard(ox, oy) ? GetPlayerIndexAt(board.players, ox, oy) : kNone;
  Worker* o = card_steps::WorkerAt(*this, op, GetWorkerIndexAt(board.players, ox, oy));
  if (w == nullptr || o == nullptr || o == w) {
    if (w != nullptr) platform::Debug::LogError(std::string(s::kRefusedLog) + "worker swap without a partner");
    CloseStep(*this);
    co_yield 0;
    co_return;
  }
  routines::BusyRelease guard(*this, BusyFlag::applyMoveWithSoundBusy);
  const Ref<Worker> mover(w);
  const Ref<Worker> other(o);
  w->canAct = false;
  const int x0 = w->cellX;
  const int y0 = w->cellY;
  turn.moveTime = 0.0f;
  CardStepSaved& c = cardRules.steps;
  c.swapTextOwn += CellName(x0, y0) + std::string(s::kSwapCellSeparator);
  c.swapTextOther += CellName(ox, oy) + std::string(s::kSwapCellSeparator);
  turn.moveFrom = MatchEffects::ModelChild(w->gameObject())->transform()->position();
  turn.moveTo = MatchEffects::ModelChild(o->gameObject())->transform()->position();
  w->cellX = ox;
  w->cellY = oy;
  o->cellX = x0;
  o->cellY = y0;
  o->stateText = std::string(s::kSwappedState);
  const int cp = turn.currentPlayer;
  if (cp != kNone && cards::Is(board.players[P(cp)].cardName, s::kSwapCard) && board.HeightAt(x0, y0) == 0 &&
      board.HeightAt(ox, oy) == 2) {
    card_steps::Award(*this, cardRules.buildStep.swapAchieved, cp, s::kSwapAchievementKey, s::kSwapAchievementLog);
  }
  ShowHint(s::kSwapHint, false, true);
  w->stateText = std::string(s::kSwappingState);
  card_steps::HideIndicatorSets(*w);
  MatchEffects::EffectFinished = false;
  StartCoroutine(MatchEffects::SwapWorkerListsWithSpin({w->gameObject()}, {o->gameObject()}));
  card_steps::PlayStepSound(s::kSwapSound);
  for (int frame = 0; !MatchEffects::EffectFinished; ++frame) {
    if (frame >= routines::build::kMaxWaitFrames) {
      platform::Debug::LogWarning(std::string(s::kWaitGivenUpLog));
      break;
    }
    co_yield nullptr;
  }
  if (mover != nullptr) {
    mover->selected = false;
    mover->stateText = std::string(s::kInactiveState);
  }
  const std::vector<Ref<Worker>>& workers = board.players[P(player)].workers;
  const bool holderHuman = CurrentIsHumanWithCard(*this, s::kSwapCard);
  if (workers.size() > 1) {
    // The next of the holder's workers that has not swapped yet (with two,
    // the other one; with more, the next in order, so that no holder waits
    // for good).
    int next = kNone;
    for (std::size_t k = 1; k < workers.size() && next == kNone; ++k) {
      const std::size_t i = (P(worker) + k) % workers.size();
      if (workers[i] != nullptr && workers[i]->stateText != s::kInactiveState) next = static_cast<int>(i);
    }
    if (next != kNone) {
      turn.selectedWorker = next;
      workers[P(next)]->SelectWorker(true);
    } else {
      if (holderHuman) {
        TrimSwapTexts(c);
        const std::string text = FindMatchingMoveText(c.swapTextOwn, c.swapTextOther);
        card_steps::PlayStepText(*this, text, s::kSwapLog, true);
      }
      c.swapTextOwn.clear();
      c.swapTextOther.clear();
      card_steps::AdvanceAfterStep(*this, s::kSwapDoneDebug);
    }
  } else {
    if (holderHuman) {
      TrimSwapTexts(c);
      const std::string text = std::string(s::kSwapTextPrefix) + c.swapTextOwn + std::string(s::kSwapTextMiddle) +
                               c.swapTextOther + std::string(s::kSwapTextSuffix);
      card_steps::PlayStepText(*this, text, s::kSwapLog, true);
    }
    c.swapTextOwn.clear();
    c.swapTextOther.clear();
    card_steps::AdvanceAfterStep(*this, s::kSwapOneDebug);
  }
  turnStepDone = true;
  turn.stepSwitch = false;
  turn.targetPosition = kNoCellPoint;
  seats.stepFlag = false;
  guard.Release();
  turn.awaitingNetwork = false;
  co_yield 0;
}

}  // namespace game
