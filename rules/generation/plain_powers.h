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

#include "rules/flag_words.h"
#include "rules/powers/power_data.h"

namespace rules::plain_powers {

namespace detail {
constexpr std::array<bool, kPowerCount> Except(std::initializer_list<PowerId> powers) {
  std::array<bool, kPowerCount> plain{};
  for (bool& b : plain) b = true;
  for (PowerId power : powers) plain[IndexOf(power)] = false;
  return plain;
}

using P = PowerId;

// One-step moves of a worker: a double climb (TIDE), climbs of any height
// (WEDGE), wrapped step tables (FERRET), several steps (PLUMB, MONSOON to
// WHIRLWIND), a next phase of their own (TORTOISE, YAK, TONGS, VISE), carried
// or dragged workers (FLOCK, SWARM, KILN, FORGE), key terms of their own
// (GULL, OWL, LEVER). Extra moves follow as the power adds them.
inline constexpr std::array<bool, kPowerCount> kSteps =
    Except({P::PLUMB, P::TIDE, P::FERRET, P::GULL, P::OWL, P::TORTOISE, P::YAK, P::FLOCK, P::SWARM,
            P::KILN, P::FORGE, P::TONGS, P::VISE, P::MONSOON, P::DRIZZLE, P::SLEET, P::THAW,
            P::THUNDER, P::CYCLONE, P::WHIRLWIND, P::LEVER, P::WEDGE});

// The builds of one worker: no case of the build generator's own (BEAVER to
// DROUGHT below) and no two-level raise (MOLE).
inline constexpr std::array<bool, kPowerCount> kBuilds =
    Except({P::BEAVER, P::THORN, P::CHAIN, P::BEACON, P::FLARE, P::MOLE, P::FERRET, P::GECKO,
            P::MARTEN, P::WREN, P::ABACUS, P::TORTOISE, P::IBEX, P::QUARRY, P::MAGPIE, P::OSPREY,
            P::PANGOLIN, P::QUAIL, P::HAMMER, P::TRESTLE, P::MALLET, P::BELLOWS, P::SAW, P::AWL,
            P::SCYTHE, P::SICKLE, P::TONGS, P::VISE, P::DRILL, P::GALE, P::BREEZE, P::SQUALL,
            P::CYCLONE, P::LEVER, P::DROUGHT});

// The builds of an ordinary build phase: the builds above from the moved
// worker (no builder choice of its own: WEATHERVANE, WINCH, THUNDER). Extra
// builds follow as the power adds them.
inline constexpr std::array<bool, kPowerCount> kBuildPhase =
    Except({P::BEAVER, P::THORN, P::CHAIN, P::BEACON, P::FLARE, P::MOLE, P::FERRET, P::GECKO,
            P::MARTEN, P::WREN, P::ABACUS, P::TORTOISE, P::IBEX, P::QUARRY, P::MAGPIE, P::OSPREY,
            P::PANGOLIN, P::QUAIL, P::WEATHERVANE, P::HAMMER, P::WINCH, P::TRESTLE, P::MALLET,
            P::BELLOWS, P::SAW, P::AWL, P::SCYTHE, P::SICKLE, P::TONGS, P::VISE, P::DRILL, P::GALE,
            P::BREEZE, P::SQUALL, P::THUNDER, P::CYCLONE, P::LEVER, P::DROUGHT});
}  // namespace detail

inline bool StepsLikePlain(PowerId power) { return detail::kSteps[IndexOf(power)]; }

// StepsLikePlain, with the powers whose one-step moves are the plain ones
// bar the climb (TIDE, WEDGE; see ClimbLimit) and the powers that step once
// a turn after using their power (SLEET, THAW), as the player's flag word
// says now.
inline bool StepsLikePlainNow(PowerId power, int flags) {
  if (detail::kSteps[IndexOf(power)]) return true;
  switch (power) {
    case PowerId::TIDE:
    case PowerId::WEDGE:
      return true;
    case PowerId::SLEET:
    case PowerId::THAW:
      return (flags & player_flags::kPowerFlag) != 0;
    default:
      return false;
  }
}

// The highest level a plain step from a cell of the given level may reach:
// one up, two with the double climb (TIDE's unused power), any for WEDGE.
inline int ClimbLimit(PowerId power, int level, bool doubleClimb) {
  if (power == PowerId::WEDGE) return 3;
  const int limit = level + (doubleClimb ? 2 : 1);
  return limit < 3 ? limit : 3;
}
inline bool BuildsLikePlain(PowerId power) { return detail::kBuilds[IndexOf(power)]; }
inline bool BuildPhaseLikePlain(PowerId power) { return detail::kBuildPhase[IndexOf(power)]; }

// Bits of a player's flag word that no generator reads for these powers in
// the phases above (the counter, the power-used flag, the block-ban mark the
// build test reads apart, the step-up choice mark). Any other bit sends the
// player to the general generators.
inline constexpr int kNeutralFlagBits = player_flags::kCounter | player_flags::kPowerFlag |
                                        player_flags::kNoBlockNearHolder |
                                        player_flags::kStepUpByHolder;

// The bits a shortcut of a whole move phase also serves: the worker ban and
// the marker rule (tested per moving worker), the edge and neighbour rules of
// a winning descent (read only when descents are tested), the build
// restriction and the pass (applied after the moves, as the general rebuild
// does), the step tables (taken as the general step does).
inline constexpr int kMovePhaseFlagBits =
    kNeutralFlagBits | player_flags::kHighestWorkerBan | player_flags::kNoEdgeWin |
    player_flags::kWinNearHolderOnly | player_flags::kBuildNearHolder |
    player_flags::kTowerTokenPass | player_flags::kThornSteps | player_flags::kMarkedSteps |
    player_flags::kFlankBan;

// The bits a shortcut of a whole build phase serves: every bit the builds of
// these powers do not read, less the step-up choice (probed), the
// eliminated mark and the pending link probe.
inline constexpr int kBuildPhaseFlagBits =
    (player_flags::kProbePending - 1) & ~(player_flags::kMustStepUp | player_flags::kEliminated);

}  // namespace rules::plain_powers
