#pragma once
// A text that pops in over the interface: grows to twice its size with an
// elastic overshoot, holds, shrinks away and removes its object (2.75 s).
//
// Main thread only.
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace game {

namespace pop_scale_config {
inline constexpr std::string_view kPopRoutineName = "PopScale.PopRoutine";
inline constexpr float kPopScale = 2.0f;
inline constexpr float kGrowTime = 1.0f;
inline constexpr float kHoldTime = 1.5f;
inline constexpr float kShrinkTime = 0.25f;
}  // namespace pop_scale_config

class PopScale : public platform::MonoBehaviour {
 public:
  PopScale();
  void Start() override;
  void Play();
  platform::IEnumerator PopRoutine();
};

}  // namespace game
