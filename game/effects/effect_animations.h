#pragma once
// The card-power build effects: the animations that bring a new block or
// dome of a build step onto its cell (drops from above, grow-ins, summons in
// a darkened scene), plus a worker dash, a dial over the board, an effect at
// a point and the particle-loop sweep. Each factory returns its coroutine
// without running a step; all but the last two named set `EffectFinished` in
// their last step. None of them moves the camera.
#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace game {

class EffectAnimations : public platform::MonoBehaviour {
 public:
  using IEnumerator = platform::IEnumerator;
  using GameObjectRef = platform::Ref<platform::GameObject>;

  static inline float AnimationSpeed = 1.0f;
  static inline bool EffectFinished = true;

  [[nodiscard]] static IEnumerator StopAllEffectParticleLoops();
  [[nodiscard]] static IEnumerator SpawnEffectAtPoint(float x, float y, float z);
  [[nodiscard]] static IEnumerator TimedBoardEffect(int position, float x, float y, float z);
  [[nodiscard]] static IEnumerator BounceInDomeEffect(GameObjectRef piece, float x, float y, float z, float delay, float yaw);
  [[nodiscard]] static IEnumerator BounceInDomeListEffect(GameObjectRef piece, float x, float y, float z, float delay, float yaw);
  [[nodiscard]] static IEnumerator DashToPointEffect(GameObjectRef worker, GameObjectRef removed, float x, float y, float z);

  [[nodiscard]] static IEnumerator GrowInEffectLinear(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator GrowInEffectRandom(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DarkenGrowInEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator PopInPieceEffect(GameObjectRef piece, float x, float y, float z, float yaw);

  [[nodiscard]] static IEnumerator DescendOntoDropInLandingEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DescendOntoSoftLandingEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DescendWithSoundEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DimLightsDropEffect(GameObjectRef piece, float x, float y, float z, float yaw);

  [[nodiscard]] static IEnumerator DarkenAndSummonToggleDomeEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DarkenAndSummonDomeEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator DarkenFlashRevealEffect(GameObjectRef piece, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator PairConvergeEffect(GameObjectRef other, GameObjectRef piece, float otherX, float otherY,
                                        float otherZ, float x, float y, float z, float yaw);
  [[nodiscard]] static IEnumerator RiseAndGrowEffect(GameObjectRef worker, GameObjectRef piece, float x, float y, float z,
                                       float yaw);
};

}  // namespace game
