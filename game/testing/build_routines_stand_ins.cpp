// Stand-in for the introduction's banner routine, which the build step
// starts for the scripted card: it records its start, holds the card-effect
// flag for one frame and clears it, as the banner does when it ends.
#include "game/controller/game_manager.h"
#include "game/testing/step_bodies_stand_in.h"

namespace game {

platform::IEnumerator GameManager::BannerSlideRoutine(int index) {
  testing::StartedRoutines().push_back({"BannerSlideRoutine", {static_cast<float>(index)}});
  cardRules.buildStep.cardEffectRunning = true;
  co_yield nullptr;
  cardRules.buildStep.cardEffectRunning = false;
}

}  // namespace game
