#pragma once
// Stand-in for the shared state flags of the board effects library until the
// effects are built. All eight start set; the third is the ready flag that
// input waits for. The real library replaces this header.
#include <array>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace game {

struct BoardEffects {
  static constexpr int kSharedFlagCount = 8;
  static constexpr int kReadyFlag = 2;
  static std::array<bool, kSharedFlagCount>& sharedFlags() {
    static std::array<bool, kSharedFlagCount> flags = {true, true, true, true, true, true, true, true};
    return flags;
  }
  static bool effectsReady() { return sharedFlags()[kReadyFlag]; }
  static void set_effectsReady(bool ready) { sharedFlags()[kReadyFlag] = ready; }
  // Back to the start values (all set), for a fresh match scene.
  static void ResetSharedFlags() {
    sharedFlags().fill(true);
    startedEffects().clear();
  }

  // The pair effects of the hold-near card: a fade of the tagged particles
  // and an effect attached between two workers. Until the effects exist,
  // each routine only records that it was started.
  struct StartedEffect {
    enum Kind { kFadeOutF, kAttachPairD } kind;
    bool destroyNow = false;
    platform::Ref<platform::GameObject> first;
    platform::Ref<platform::GameObject> second;
  };
  static std::vector<StartedEffect>& startedEffects() {
    static std::vector<StartedEffect> started;
    return started;
  }
  static platform::IEnumerator FadeOutTaggedParticlesF(bool destroyNow) {
    startedEffects().push_back({StartedEffect::kFadeOutF, destroyNow, nullptr, nullptr});
    co_return;
  }
  static platform::IEnumerator AttachEffectToPairD(platform::Ref<platform::GameObject> first,
                                                   platform::Ref<platform::GameObject> second) {
    startedEffects().push_back({StartedEffect::kAttachPairD, false, first, second});
    co_return;
  }
};

}  // namespace game
