// The step coroutine starters: each creates its step's coroutine with its
// arguments and the controller, and returns it unstarted. The caller starts
// it on the controller, or on the relay object when a remote call brings the
// step. The bodies, which hold their busy flag while they run, belong to the
// effect coroutines.
#include "game/controller/game_manager.h"

namespace game {

namespace {

std::vector<float> Values(int player, int worker, float x, float y) {
  return {static_cast<float>(player), static_cast<float>(worker), x, y};
}

std::vector<float> Values(int player, int worker, float x, float y, bool flag) {
  return {static_cast<float>(player), static_cast<float>(worker), x, y, flag ? 1.0f : 0.0f};
}

}  // namespace

platform::IEnumerator GameManager::MoveAndBuildRoutine(int player, int worker, float x, float y, bool flag) {
  return StepRoutineBody(BusyFlag::moveAndBuildBusy, "MoveAndBuildRoutine", Values(player, worker, x, y, flag));
}

platform::IEnumerator GameManager::ApplyMoveWithSoundRoutine(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::applyMoveWithSoundBusy, "ApplyMoveWithSoundRoutine",
                         Values(player, worker, x, y));
}

platform::IEnumerator GameManager::ShortActionRoutineA(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::shortActionABusy, "ShortActionRoutineA", Values(player, worker, x, y));
}

platform::IEnumerator GameManager::ShortActionRoutineB(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::shortActionBBusy, "ShortActionRoutineB", Values(player, worker, x, y));
}

platform::IEnumerator GameManager::ShortActionRoutineC(int player, int worker, float x, float y) {
  return StepRoutineBody(BusyFlag::shortActionCBusy, "ShortActionRoutineC", Values(player, worker, x, y));
}

}  // namespace game
