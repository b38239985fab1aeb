// The step coroutine starters: each creates its step's coroutine with its
// arguments and the controller, and returns it unstarted. The caller starts
// it on the controller, or on the relay object when a remote call brings the
// step. The bodies, which hold their busy flag while they run, belong to the
// effect coroutines.
#include "game/controller/game_manager.h"

namespace game {

namespace {

// Packs a step's arguments into the flat list that StepRoutineBody takes, in the fixed order
// player, worker, x, y: WorkerMoveRoutine(0, 1, -1, 2) yields {0, 1, -1, 2}. The casts are
// required, since a braced list rejects an implicit narrowing from int to float. No value is
// range-checked here.
std::vector<float> Values(int player, int worker, float x, float y) {
  return {static_cast<float>(player), static_cast<float>(worker), x, y};
}

// The flag goes last, as 1 or 0, so the first four positions match the overload above: (0, 0, 1,
// 0, true) yields {0, 0, 1, 0, 1}.
std::vector<float> Values(int player, int worker, float x, float y, bool flag) {
  return {static_cast<float>(player), static_cast<float>(worker), x, y, flag ? 1.0f : 0.0f};
}

}  // namespace

// The arguments are packed when the coroutine is created, not when it is started, so later changes
// to the caller's variables don't reach the step. Flag, name and list must stay matched, as a
// wrong flag would mark another step as busy.
platform::IEnumerator GameManager::CardActionRoutine(int player, int worker, float x, float y, bool flag) {
  return StepRoutineBody(BusyFlag::cardActionBusy, "CardActionRoutine", Values(player, worker, x, y, flag));
}

platform::IEnumerator GameManager::ApplyChosenMoveRoutine(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::applyChosenMoveBusy, "ApplyChosenMoveRoutine", Values(player, worker, x, y));
}

platform::IEnumerator GameManager::MoveAndBuildRoutine(int player, int worker, float x, float y, bool flag) {
  return StepRoutineBody(BusyFlag::moveAndBuildBusy, "MoveAndBuildRoutine", Values(player, worker, x, y, flag));
}

platform::IEnumerator GameManager::ApplyMoveWithSoundRoutine(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::applyMoveWithSoundBusy, "ApplyMoveWithSoundRoutine",
                         Values(player, worker, x, y));
}

// A, B and C pass the same four values and differ here only in flag and name, so a waiter can tell
// which of them is running.
platform::IEnumerator GameManager::ShortActionRoutineA(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::shortActionABusy, "ShortActionRoutineA", Values(player, worker, x, y));
}

platform::IEnumerator GameManager::ShortActionRoutineB(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::shortActionBBusy, "ShortActionRoutineB", Values(player, worker, x, y));
}

platform::IEnumerator GameManager::ShortActionRoutineC(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::shortActionCBusy, "ShortActionRoutineC", Values(player, worker, x, y));
}

platform::IEnumerator GameManager::RemoveTaggedAtCellsRoutine(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::removeTaggedBusy, "RemoveTaggedAtCellsRoutine", Values(player, worker, x, y));
}

platform::IEnumerator GameManager::WorkerActionRoutine(int player, int worker, float x, float y, bool flag) {
  return StepRoutineBody(BusyFlag::workerActionBusy, "WorkerActionRoutine", Values(player, worker, x, y, flag));
}

platform::IEnumerator GameManager::WorkerMoveRoutine(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::workerMoveBusy, "WorkerMoveRoutine", Values(player, worker, x, y));
}

platform::IEnumerator GameManager::WorkerTurnRoutine(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::workerTurnBusy, "WorkerTurnRoutine", Values(player, worker, x, y));
}

// This step has no cell, so its list is built in place: both Values overloads would add x and y.
// FinishActionRoutine(1, 0) yields {1, 0}.
platform::IEnumerator GameManager::FinishActionRoutine(int player, int worker) {
  return StepRoutineBody(BusyFlag::finishActionBusy, "FinishActionRoutine",
                         {static_cast<float>(player), static_cast<float>(worker)});
}

platform::IEnumerator GameManager::ClearHighlightsRoutine(int player, int worker) {
  return StepRoutineBody(BusyFlag::clearHighlightsBusy, "ClearHighlightsRoutine",
                         {static_cast<float>(player), static_cast<float>(worker)});
}

// There is no worker here: the second position holds dx, where the other lists hold a worker
// index. The offsets may be fractional and pass through unrounded.
platform::IEnumerator GameManager::CellEffectRoutine(int player, float dx, float dy) {
  return StepRoutineBody(BusyFlag::cellEffectBusy, "CellEffectRoutine", {static_cast<float>(player), dx, dy});
}

}  // namespace game
