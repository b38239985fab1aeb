#pragma once
// Which powers generate some of their actions exactly as a player without a
// power does, so that the plain shortcuts of the generators can serve them
// too. Each list names, by power id, the powers that one of the generators
// treats apart (a case of its own, a step allowance, a key term, a next
// phase, an extra action); every other power is plain there. A power added
// to a generator's cases must be added here as well: the shortcut
// equivalence test compares both paths over every allowed pair.
#include <array>
#include <initializer_list>

#include "rules/powers/power_data.h"

namespace rules::plain_powers {

namespace detail {
constexpr std::array<bool, kPowerCount> Except(std::initializer_list<int> ids) {
  std::array<bool, kPowerCount> plain{};
  for (bool& b : plain) b = true;
  for (int id : ids) plain[static_cast<std::size_t>(id)] = false;
  return plain;
}

// One-step moves of a worker: a double climb (16), climbs of any height
// (92), wrapped step tables (25), several steps (8, 82-88), a next phase of
// their own (40, 51, 76, 77), carried or dragged workers (53, 54, 69, 70),
// key terms of their own (26, 31, 90). Extra moves follow as the power
// adds them.
inline constexpr std::array<bool, kPowerCount> kSteps =
    Except({8, 16, 25, 26, 31, 40, 51, 53, 54, 69, 70, 76, 77, 82, 83, 84, 85, 86, 87, 88, 90, 92});

// The builds of one worker: no case of the build generator's own (2-93
// below) and no two-level raise (24).
inline constexpr std::array<bool, kPowerCount> kBuilds =
    Except({2, 6, 11, 13, 14, 24, 25, 27, 33, 36, 37, 40, 41, 42, 43, 44, 45, 46, 61, 65, 66, 71,
            72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 87, 90, 93});

// The builds of an ordinary build phase: the builds above from the moved
// worker (no builder choice of its own: 56, 64, 86). Extra builds follow as
// the power adds them.
inline constexpr std::array<bool, kPowerCount> kBuildPhase =
    Except({2, 6, 11, 13, 14, 24, 25, 27, 33, 36, 37, 40, 41, 42, 43, 44, 45, 46, 56, 61, 64, 65, 66,
            71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 86, 87, 90, 93});
}  // namespace detail

inline bool StepsLikePlain(int id) { return detail::kSteps[static_cast<std::size_t>(id)]; }
inline bool BuildsLikePlain(int id) { return detail::kBuilds[static_cast<std::size_t>(id)]; }
inline bool BuildPhaseLikePlain(int id) { return detail::kBuildPhase[static_cast<std::size_t>(id)]; }

// Bits of a player's flag word that no generator reads for these powers in
// the phases above (the counter, the power-used flag, the block-ban mark the
// build test reads apart, the step-up choice mark). Any other bit sends the
// player to the general generators.
inline constexpr int kNeutralFlagBits = 0x1F | 0x2000 | 0x100 | 0x100000;

// The bits a shortcut of a whole move phase also serves: the worker ban and
// the marker rule (tested per moving worker), the edge and neighbour rules of
// a winning descent (read only when descents are tested), the build
// restriction and the pass (applied after the moves, as the general rebuild
// does), the step tables (taken as the general step does).
inline constexpr int kMovePhaseFlagBits =
    kNeutralFlagBits | 0x200 | 0x400 | 0x800 | 0x4000 | 0x8000 | 0x20000 | 0x40000 | 0x80000;

// The bits a shortcut of a whole build phase serves: every bit the builds of
// these powers do not read, less the step-up choice (0x80, probed), the
// eliminated mark and the pending link probe.
inline constexpr int kBuildPhaseFlagBits = 0x1FFFFF & ~(0x80 | 0x1000);

}  // namespace rules::plain_powers
