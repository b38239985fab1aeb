#pragma once
// The card-power build effects: the animations that bring a new block or
// dome of a build step onto its cell (drops from above, grow-ins, summons in
// a darkened scene), plus a worker dash, a dial over the board, an effect at
// a point and the particle-loop sweep. Each factory returns its coroutine
// without running a step; all but the last two named set `EffectFinished` in
// their last step. None of them moves the camera.
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "game/controller/match_effects.h"

namespace game {

class EffectAnimations : public platform::MonoBehaviour, public MatchBuildEffects {
 public:
  using IEnumerator = platform::IEnumerator;
  using GameObjectRef = platform::Ref<platform::GameObject>;

  static inline float AnimationSpeed = 1.0f;
  static inline bool EffectFinished = true;




};

}  // namespace game
