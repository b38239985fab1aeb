#pragma once
// Stand-in for the shared state flags of the board effects library until the
// effects are built. All eight start set; the third is the ready flag that
// input waits for. The real library replaces this header.
#include <array>
#include <string>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "game/controller/board_object_names.h"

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
  // The three marker drops, without their animation: a tagged marker object
  // at the position.
  static void DropObjectOntoCell(int player, bool animate, const platform::Vector3& position) {
    MakeMarker(config::kDroppedMarkerTag, "DroppedMarker" + std::to_string(player), animate, position);
  }
  static void DropNamedObjectWithShake(int /*player*/, const std::string& name, bool animate,
                                       const platform::Vector3& position) {
    MakeMarker(config::kNamedMarkerTag, name, animate, position);
  }
  static void RaiseNamedObjectFromCell(int /*player*/, const std::string& name, bool animate,
                                       const platform::Vector3& position) {
    MakeMarker(config::kRaisedMarkerTag, name, animate, position);
  }
  static void MakeMarker(std::string_view tag, std::string name, bool /*animate*/, const platform::Vector3& position) {
    auto marker = platform::GameObject::New(std::move(name));
    marker->set_tag(std::string(tag));
    marker->transform()->set_position(position);
  }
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
