#pragma once
// The bits of the rules state's flag words and of a power definition's flag
// words, by what they mean. The values are fixed: they are part of the
// position (keys, saved states) and of the power table.

namespace rules {

// A player's flag word (PlayerFlags 1 to 3). The bits from kNearBan to
// kStepUpByHolder, except kEliminated and kPowerFlag, come at set-up from the
// Flags of an opponent's definition: each switches on a rule of that
// opponent's power for this player (the power named after each bit).
namespace player_flags {
// A counter of some powers, or a mask of the player's worker slots that an
// opponent's power restricts this turn.
inline constexpr int kCounter = 0x1F;
// BADGER: a worker that starts next to the holder's workers must end its move
// next to them.
inline constexpr int kNearBan = 0x20;
// HERON: the player's workers cannot move down.
inline constexpr int kNoStepDown = 0x40;
// UPDRAFT: the player must move up when able.
inline constexpr int kMustStepUp = 0x80;
// FOG: no blocks next to the holder's workers.
inline constexpr int kNoBlockNearHolder = 0x100;
// HAIL: the player's single highest worker cannot move.
inline constexpr int kHighestWorkerBan = 0x200;
// LADDER: no win on an edge cell.
inline constexpr int kNoEdgeWin = 0x400;
// ROPE: a win only on a cell next to the holder's workers.
inline constexpr int kWinNearHolderOnly = 0x800;
inline constexpr int kEliminated = 0x1000;
// The power's special flag: for most powers that have one, set once the
// power has acted (the power's own rules say what it means).
inline constexpr int kPowerFlag = 0x2000;
// MAGNET: builds next to the holder's workers when possible.
inline constexpr int kBuildNearHolder = 0x4000;
// HOURGLASS: passing is tied to the holder's counter.
inline constexpr int kTowerTokenPass = 0x8000;
// FROST: moved workers slide on.
inline constexpr int kSlide = 0x10000;
// THORN: a worker leaving the holder's token steps only straight or only
// diagonally.
inline constexpr int kThornSteps = 0x20000;
// COMPASS: a worker leaving a marked cell steps as the mark says.
inline constexpr int kMarkedSteps = 0x40000;
// WEAVER: a worker between two of the holder's workers in a line cannot step.
inline constexpr int kFlankBan = 0x80000;
// LODESTONE: the step-up test may consult the holder.
inline constexpr int kStepUpByHolder = 0x100000;
// An outcome probe is pending for the player.
inline constexpr int kProbePending = 0x200000;
// The bits that describe a definition itself and are never copied from its
// Flags into another player's word.
inline constexpr int kOwnBits = kCounter | kEliminated | kPowerFlag;
}  // namespace player_flags

// The game-wide word (PlayerFlags 0): the fields below; a definition's
// GameFlags are bits of this word, OR-ed in at set-up.
namespace game_flags {
// The count-down of the set-up steps (during the set-up).
inline constexpr int kSetupCountdown = 0x7;
// The climb mark: the number of the player who climbed last (after the set-up).
inline constexpr int kClimbMark = 0x3;
// The cell or direction index of the shared token of GALE, BREEZE and SQUALL.
inline constexpr int kSharedTokenShift = 3;
inline constexpr int kSharedTokenField = 0xF << kSharedTokenShift;
// The index that stands for no token (the centre cell).
inline constexpr int kNoSharedTokenIndex = 8;
inline constexpr int kNoSharedToken = kNoSharedTokenIndex << kSharedTokenShift;
// An interruption of the turn is open.
inline constexpr int kInterruption = 0x80;
// CHAIN: linked cells are on.
inline constexpr int kLinkedCells = 0x100;
}  // namespace game_flags

// The turn word (TurnFlags).
namespace turn_flags {
inline constexpr int kMoved = 0x1;
inline constexpr int kMovedUp = 0x2;
// The word survives the pass of the turn (a look-ahead probe sets it).
inline constexpr int kKeepOnPass = 0x4;
}  // namespace turn_flags

// The own bits of a definition's Flags (the other bits are the player-word
// bits above, for the holder's opponents).
namespace power_flags {
// Kept from the three-player tag.
inline constexpr int kNotForThree = 0x1;
// Kept from the regular tag.
inline constexpr int kIrregular = 0x2;
// Refused in any game.
inline constexpr int kBlocked = 0x4;
inline constexpr int kHidden = 0x8;
inline constexpr int kTactic = 0x10;
// The power has the special flag (player_flags::kPowerFlag); such powers
// are for two players only.
inline constexpr int kHasPowerFlag = player_flags::kPowerFlag;
}  // namespace power_flags

// A definition's SecondFlags.
namespace second_flags {
// Even worker slots are placed with cell flag A.
inline constexpr int kFlagEvenWorkers = 0x1;
// The workers are placed on edge cells; with kOppositeEdges the second on
// the edge opposite the first.
inline constexpr int kEdgePlacement = 0x2;
inline constexpr int kOppositeEdges = 0x4;
// The set-up asks the power for a choice after the worker placement.
inline constexpr int kChoiceAfterPlacement = 0x8;
// Filter tags.
inline constexpr int kExperimental = 0x200;
inline constexpr int kDraft = 0x1000;
// The set-up asks the power for a choice before the worker placement.
inline constexpr int kChoiceBeforePlacement = 0x2000;
// The power's step-up rule is enforced by a look-ahead probe.
inline constexpr int kStepUpByProbe = 0x100000;
}  // namespace second_flags

// A definition's ExemptFlags.
namespace exempt_flags {
// Exempt from BADGER's near-worker rule (player_flags::kNearBan).
inline constexpr int kNearBan = player_flags::kNearBan;
}  // namespace exempt_flags

}  // namespace rules
