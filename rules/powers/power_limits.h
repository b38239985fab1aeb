#pragma once
// What each power's card text limits, as numbers: the most builds, worker
// moves and steps of one move in a turn, the marks and tokens it sets, the
// levels one step may climb, how many turns it may take in a row, whether its
// power acts once per game, the prohibitions it lays on its opponents and
// whether its own rules may leave it with no move where a plain worker would
// have one. The texts are checked against this table (a text that says "once
// per game" or "six marks" agrees with the row) and random play of every power
// is measured against it, so the two cannot drift apart.
#include <array>
#include <cstddef>

#include "rules/powers/power_data.h"

namespace rules {

// Prohibitions on the opponents' turns that random play can see.
namespace opponent_rules {
inline constexpr int kNone = 0;
// Opposing workers never step down (HERON).
inline constexpr int kNoStepDown = 0x1;
// Opponents build no block next to the holder's workers (FOG).
inline constexpr int kNoBlockNearHolder = 0x2;
// Opponents never end a step on a cell holding the holder's token (OWL,
// MARTEN).
inline constexpr int kNoStepOntoToken = 0x4;
}  // namespace opponent_rules

struct PowerLimits {
  // The unbounded value of a count.
  static constexpr int kAny = 99;
  int BuildsPerTurn = 1;
  // Turns in which one or more of its own workers changed cell by its own
  // action, counted per action.
  int MovesPerTurn = 1;
  int StepsPerMove = 1;
  // The marks set before play (exactly this many; 0: none).
  int Marks = 0;
  // The most cells that carry its token at once.
  int Tokens = 0;
  // Levels one step of its own workers may rise.
  int Climb = 1;
  // Turns it may take before an opponent has one.
  int TurnsInARow = 1;
  // At most one turn of the game goes beyond the plain turn (one move of one
  // step, one build, a climb of one level).
  bool OncePerGame = false;
  int OpponentRules = opponent_rules::kNone;
  // Its own rules may forbid every step a plain worker would have.
  bool MayBeStuck = false;
};

namespace power_limits_detail {

using L = PowerLimits;
constexpr int kAny = PowerLimits::kAny;

struct Row {
  PowerId Id;
  PowerLimits Limits;
};

// The powers whose limits differ from the plain turn's. Designated fields
// keep each row readable; anything not named is the plain value.
inline constexpr Row kRows[] = {
    {PowerId::THORN, L{.Tokens = kAny}},
    {PowerId::COMPASS, L{.Marks = 7}},
    {PowerId::PLUMB, L{.StepsPerMove = kAny, .Marks = 5}},
    {PowerId::CHAIN, L{.Tokens = 2}},
    {PowerId::LANTERN, L{.Tokens = 3}},
    // Shifting the beacon carries its worker.
    {PowerId::BEACON, L{.MovesPerTurn = 2, .Tokens = 1, .MayBeStuck = true}},
    {PowerId::FLARE, L{.Tokens = 1}},
    {PowerId::TIDE, L{.Climb = 2, .OncePerGame = true}},
    {PowerId::WEDGE, L{.Climb = 3}},
    {PowerId::LEVER, L{.BuildsPerTurn = 2}},
    {PowerId::SPIDER, L{.MovesPerTurn = 2}},
    {PowerId::FOG, L{.OpponentRules = opponent_rules::kNoBlockNearHolder}},
    {PowerId::HERON, L{.OpponentRules = opponent_rules::kNoStepDown}},
    {PowerId::MOLE, L{}},
    // Its marked cell is closed to its own workers too.
    {PowerId::GECKO, L{.Tokens = 1, .MayBeStuck = true}},
    {PowerId::OWL, L{.Tokens = kAny, .OpponentRules = opponent_rules::kNoStepOntoToken}},
    {PowerId::MARTEN, L{.Tokens = kAny, .OpponentRules = opponent_rules::kNoStepOntoToken}},
    // The dome on the tower's old cell is its second build.
    {PowerId::RAVEN, L{.BuildsPerTurn = 2, .MovesPerTurn = 2, .Climb = 3}},
    {PowerId::WREN, L{.BuildsPerTurn = 2, .MovesPerTurn = 2, .TurnsInARow = 2}},
    {PowerId::ABACUS, L{.BuildsPerTurn = 2, .MovesPerTurn = 2, .TurnsInARow = 2}},
    {PowerId::NEWT, L{.MayBeStuck = true}},
    {PowerId::STOAT, L{.StepsPerMove = 2, .Climb = kAny}},
    // A return token for each worker and the token of its marked block.
    {PowerId::TORTOISE, L{.MovesPerTurn = 2, .Tokens = 3}},
    {PowerId::IBEX, L{.BuildsPerTurn = 2, .MovesPerTurn = 2}},
    {PowerId::QUARRY, L{.OncePerGame = true}},
    {PowerId::MAGPIE, L{.BuildsPerTurn = 2, .OncePerGame = true}},
    {PowerId::OSPREY, L{.BuildsPerTurn = 2, .OncePerGame = true}},
    {PowerId::PANGOLIN, L{.OncePerGame = true}},
    {PowerId::QUAIL, L{.OncePerGame = true}},
    {PowerId::SALAMANDER, L{.BuildsPerTurn = 9}},
    {PowerId::TAPIR, L{.OncePerGame = true}},
    {PowerId::YAK, L{.BuildsPerTurn = 2}},
    {PowerId::FLOCK, L{.MovesPerTurn = 2}},
    {PowerId::SWARM, L{.MovesPerTurn = 2}},
    {PowerId::MIRROR, L{.BuildsPerTurn = 2, .OncePerGame = true}},
    {PowerId::PRISM, L{.OncePerGame = true}},
    {PowerId::ANVIL, L{.BuildsPerTurn = 2, .MayBeStuck = true}},
    {PowerId::HAMMER, L{.MovesPerTurn = 2}},
    {PowerId::WINCH, L{.BuildsPerTurn = 2, .MayBeStuck = true}},
    {PowerId::TRESTLE, L{.BuildsPerTurn = 3}},
    {PowerId::MALLET, L{.BuildsPerTurn = 2}},
    {PowerId::RASP, L{.BuildsPerTurn = 2}},
    {PowerId::FORGE, L{.MovesPerTurn = 2}},
    {PowerId::BELLOWS, L{.BuildsPerTurn = 2}},
    {PowerId::SAW, L{.BuildsPerTurn = 2}},
    {PowerId::AWL, L{.BuildsPerTurn = 4}},
    {PowerId::SCYTHE, L{.BuildsPerTurn = kAny}},
    // Each worker acts once: it moves or it builds (after a move, only the
    // worker that moved builds).
    {PowerId::TONGS, L{.BuildsPerTurn = 2, .MovesPerTurn = 2}},
    // Both workers move each turn: a worker boxed in leaves it no turn.
    {PowerId::VISE, L{.BuildsPerTurn = 2, .MovesPerTurn = 2, .MayBeStuck = true}},
    // One opposing step, then one more build beside that worker.
    {PowerId::DRILL, L{.BuildsPerTurn = 2}},
    {PowerId::GALE, L{.MayBeStuck = true}},
    {PowerId::SQUALL, L{.MayBeStuck = true}},
    {PowerId::MONSOON, L{.StepsPerMove = 2}},
    {PowerId::DRIZZLE, L{.StepsPerMove = kAny}},
    {PowerId::SLEET, L{.StepsPerMove = kAny, .OncePerGame = true}},
    {PowerId::THAW, L{.StepsPerMove = kAny, .OncePerGame = true}},
    {PowerId::THUNDER, L{.MovesPerTurn = 2, .StepsPerMove = kAny}},
    {PowerId::CYCLONE, L{.BuildsPerTurn = 2, .StepsPerMove = 2}},
// Its only step may be a first step that would win, which it may not take.
    {PowerId::WHIRLWIND, L{.StepsPerMove = kAny, .MayBeStuck = true}},
    {PowerId::DROUGHT, L{.OncePerGame = true}},
    // Every step into the wind it set may be barred.
    {PowerId::BREEZE, L{.MayBeStuck = true}},
};

constexpr std::array<PowerLimits, kPowerCount> Build() {
  std::array<PowerLimits, kPowerCount> table{};
  for (const Row& row : kRows) table[static_cast<std::size_t>(row.Id)] = row.Limits;
  return table;
}

}  // namespace power_limits_detail

// The limits by power id.
inline constexpr std::array<PowerLimits, kPowerCount> kPowerLimits = power_limits_detail::Build();

constexpr const PowerLimits& LimitsOf(PowerId id) {
  return kPowerLimits[static_cast<std::size_t>(id)];
}

}  // namespace rules
