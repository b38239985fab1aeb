#pragma once
// The further per-player card flags: 59 two-player flags, all false at
// construction, never reset or backed up. Two of them have names of their
// own; the others are known by their position in the run.
#include <array>
#include <cstddef>

#include "game/model/board_types.h"

namespace game {

inline constexpr std::size_t kExtraCardFlagCount = 59;

struct ExtraCardFlags {
  static constexpr std::size_t kTrapAchievementDone = 6;
  static constexpr std::size_t kCornerAchievementDone = 18;

  std::array<PerPair<bool>, kExtraCardFlagCount> extraCardFlags{};

  // The climb-blocker achievement was reported for the player in this match.
  PerPair<bool>& trapAchievementDone() { return extraCardFlags[kTrapAchievementDone]; }
  const PerPair<bool>& trapAchievementDone() const { return extraCardFlags[kTrapAchievementDone]; }
  // The corner pair-win achievement was reported for the player in this match.
  PerPair<bool>& cornerAchievementDone() { return extraCardFlags[kCornerAchievementDone]; }
  const PerPair<bool>& cornerAchievementDone() const { return extraCardFlags[kCornerAchievementDone]; }
};

}  // namespace game
