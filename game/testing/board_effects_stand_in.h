#pragma once
// Stand-in for the shared state flags of the board effects library until the
// effects are built. All eight start set; the third is the ready flag that
// input waits for. The real library replaces this header.
#include <array>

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
  static void ResetSharedFlags() { sharedFlags().fill(true); }
};

}  // namespace game
