// Three short card steps that put one marker on the board and pass the turn
// on: the blocker token on a cell (A), a link marker on the cell next to the
// acting worker and that cell in the player's linked cells (B), and the
// marker of a named direction with the blocked step it stands for (C).
//
// Each checks what it is given (the player on turn, its worker, a cell on
// the board) before it changes anything, waits at most kMaxWaitFrames for
// its effects, and clears its busy flag on every road out, also when stopped.
#include <cmath>
#include <string>

#include "game/controller/routines/busy_release.h"
#include "game/controller/routines/build_step_config.h"
#include "game/controller/routines/card_steps_config.h"
#include "game/controller/routines/card_steps_internal.h"
#include "game/controller/undo_and_slots.h"
#include "game/names/board_object_names.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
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
int Sign(int v) { return (v > 0) - (v < 0); }

std::string TokenName(int player) { return std::string(s::kTokenNamePrefix) + std::to_string(player + 1); }

// The end of B and C: the acting worker is done, the turn goes on.
void FinishWorkerStep(GameManager& gm, const Ref<Worker>& actor, std::string_view debugText) {
  if (actor != nullptr) {
    actor->selected = false;
    actor->stateText = std::string(s::kInactiveState);
  }
  card_steps::AdvanceAfterStep(gm, debugText);
}

}  // namespace

platform::IEnumerator GameManager::TokenActionRoutine(int player, int worker, float x, float y) {
  Worker* w = CheckedActor(*this, player, worker, "token");
  const int cx = static_cast<int>(x);
  const int cy = static_cast<int>(y);
  if (w == nullptr || !IsOnBoard(cx, cy)) {
    if (w != nullptr) platform::Debug::LogError(std::string(s::kRefusedLog) + "token off the board");
    CloseStep(*this);
    co_yield 0;
    co_return;
  }
  const int cp = turn.currentPlayer;
  if (cards::Is(board.players[P(cp)].cardName, s::kTokenCard)) StartCoroutine(MatchEffects::DestroyPairEffects());
  card_steps::PlayStepSound(s::kTokenSound);
  routines::BusyRelease guard(*this, BusyFlag::shortActionABusy);
  w->selected = false;
  w->stateText = std::string(s::kInactiveState);
  w->canAct = false;
  w->SelectWorker(true);
  turn.previousWorker = turn.selectedWorker;
  turn.selectedWorker = kNone;
  cardRules.steps.tokenPlaced = true;
  ShowHint(s::kTokenHint, false, true);
  const std::string name = TokenName(player);
  // The player's token leaves its old cell (at most one entry per token).
  UndoAndSlots::FindTaggedObjectAtCell(*this, name);
  Ref<GameObject> token;
  for (const Ref<GameObject>& object : GameObject::FindGameObjectsWithTag(std::string(s::kTokenTag))) {
    if (object->name() == name) token = object;
  }
  MatchEffects::EffectFinished = false;
  const float size = geometry.cellSize;
  const Vector3 at{size * static_cast<float>(cx), GetBuildingHeight(static_cast<float>(board.HeightAt(cx, cy))),
                   size * static_cast<float>(cy)};
  if (token == nullptr) {
    StartCoroutine(MatchEffects::DropNamedObjectWithShake(player, name, true, at));
  } else {
    const Vector3 from = token->transform()->localPosition();
    StartCoroutine(MatchEffects::SlamWorkerDown(token, true, from.x, from.y, from.z, at.x, at.y, at.z));
  }
  for (int frame = 0; !MatchEffects::EffectFinished; ++frame) {
    if (frame >= routines::build::kMaxWaitFrames) {
      platform::Debug::LogWarning(std::string(s::kWaitGivenUpLog));
      break;
    }
    co_yield nullptr;
  }
  markers.markedCells.push_back({static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(player)});
  turn.stepSwitch = false;
  turn.targetPosition = kNoCellPoint;
  seats.stepFlag = false;
  platform::Debug::Log(std::string(s::kTokenDebug));
  AdvanceTurn(kNone, false, true, false, true);
  guard.Release();
  turn.awaitingNetwork = false;
  co_yield 0;
}

platform::IEnumerator GameManager::LinkedCellActionRoutine(int player, int worker, float x, float y) {
  routines::BusyRelease guard(*this, BusyFlag::shortActionBBusy);
  Worker* a = CheckedActor(*this, player, worker, "linked cell");
  const int dx = static_cast<int>(x);
  const int dy = static_cast<int>(y);
  if (a == nullptr || !IsOnBoard(a->cellX + dx, a->cellY + dy)) {
    if (a != nullptr) platform::Debug::LogError(std::string(s::kRefusedLog) + "linked cell off the board");
    guard.Release();
    CloseStep(*this);
    co_yield 0;
    co_return;
  }
  const Ref<Worker> actor(a);
  const float size = geometry.cellSize;
  turn.moveTime = 0.0f;
  turn.moveFrom = MatchEffects::ModelChild(a->gameObject())->transform()->position();
  turn.moveTo = {turn.moveFrom.x + size * static_cast<float>(dx), turn.moveFrom.y,
                 turn.moveFrom.z + size * static_cast<float>(dy)};
  ShowHint(s::kLinkCellHint, false, true);
  a->stateText = std::string(s::kLinkBuilderState);
  card_steps::HideIndicatorSets(*a);
  const int h = board.HeightAt(a->cellX + dx, a->cellY + dy);
  turn.moveTo.y = GetBuildingHeight(static_cast<float>(h));
  // The cell under the target point, to the nearest cell (a truncated
  // quotient can land one cell short when the point is a hair inside).
  const int lx = static_cast<int>(std::lround(turn.moveTo.x / size));
  const int ly = static_cast<int>(std::lround(turn.moveTo.z / size));
  markers.linkedCellLists[P(player)].push_back({static_cast<float>(lx), static_cast<float>(ly)});
  MatchEffects::EffectFinished = false;
  const std::string name = std::string(s::kLinkMarkerPrefix) + std::to_string(lx) + std::string(s::kLinkMarkerSeparator) +
                           std::to_string(ly) + std::string(s::kLinkMarkerSuffix);
  StartCoroutine(MatchEffects::RaiseNamedObjectFromCell(turn.currentPlayer, name, true, turn.moveTo));
  card_steps::PlayStepSound(s::kLinkSound);
  for (int frame = 0; !MatchEffects::EffectFinished; ++frame) {
    if (frame >= routines::build::kMaxWaitFrames) {
      platform::Debug::LogWarning(std::string(s::kWaitGivenUpLog));
      break;
    }
    co_yield nullptr;
  }
  FinishWorkerStep(*this, actor, s::kLinkDebug);
  turn.stepSwitch = false;
  turn.targetPosition = kNoCellPoint;
  seats.stepFlag = false;
  guard.Release();
  turn.awaitingNetwork = false;
  co_yield 0;
}

platform::IEnumerator GameManager::DirectionActionRoutine(int player, int worker, float x, float y) {
  Worker* a = CheckedActor(*this, player, worker, "direction");
  if (a == nullptr) {
    CloseStep(*this);
    co_yield 0;
    co_return;
  }
  card_steps::PlayStepSound(s::kDirectionSound);
  routines::BusyRelease guard(*this, BusyFlag::shortActionCBusy);
  cardRules.steps.directionCounts[P(player)] += 1;
  const Ref<Worker> actor(a);
  const int dx = static_cast<int>(x);
  const int dy = static_cast<int>(y);
  const int sx = Sign(dx);
  const int sy = Sign(dy);
  turn.moveTime = 0.0f;
  a->stateText = std::string(s::kDirectionNamerState);
  card_steps::HideIndicatorSets(*a);
  // The named step is the blocked one: the wind token points that way, and
  // no worker may step in its direction (the rules engine bans the same).
  cardRules.directionX = sx;
  cardRules.directionY = sy;
  if (GameObject::FindGameObjectsWithTag(std::string(config::kDirectionIndicatorTag)).empty()) {
    cardRules.steps.noDirectionMarker = true;
  }
  ShowHint(s::kDirectionHintA, false, true);
  ShowHint(s::kDirectionHintB, false, true);
  // The direction as the effect library names it (empty for any other offset).
  const bool unit = std::abs(dx) <= 1 && std::abs(dy) <= 1;
  const std::string direction = unit ? MatchEffects::DirectionName(dx, dy) : std::string();
  MatchEffects::EffectFinished = false;
  MatchEffects::ArrowFinished = false;
  MatchEffects::RemoveWindNamingArrows();  // the step arrows offered: named now
  StartCoroutine(MatchEffects::DropDirectionActionMarker(direction, true));
  StartCoroutine(MatchEffects::SpawnDirectionActionArrow(direction));
  for (int frame = 0; !MatchEffects::EffectFinished; ++frame) {
    if (frame >= routines::build::kMaxWaitFrames) {
      platform::Debug::LogWarning(std::string(s::kWaitGivenUpLog));
      break;
    }
    co_yield nullptr;
  }
  for (int frame = 0; !MatchEffects::ArrowFinished; ++frame) {
    if (frame >= routines::build::kMaxWaitFrames) {
      platform::Debug::LogWarning(std::string(s::kWaitGivenUpLog));
      break;
    }
    co_yield nullptr;
  }
  MatchEffects::RemoveWindNamingArrows();  // the naming's flash: the corner arrow stands
  FinishWorkerStep(*this, actor, s::kDirectionDebug);
  turn.stepSwitch = false;
  turn.targetPosition = kNoCellPoint;
  seats.stepFlag = false;
  guard.Release();
  turn.awaitingNetwork = false;
  co_yield 0;
}

}  // namespace game
