/*
 * Expands one macro table twice, once into the PowerId enumeration and once into the array of
 * rows, so both come from the same entries. From the rows it builds, at compile time, the reverse
 * lookup from power id to definition index, and a static assertion stops the build when the two
 * numberings do not pair up one to one. Code then crosses between the numberings through
 * PowerIdOfDef and DefIndexOf. Nothing here runs or allocates at program start.
 */
#pragma once
// The one table of the player powers: per power its definition index (creation
// order), its power id (registry order), its raw name, its counts and flag
// words, and its description text. Everything else that names or numbers a
// power (the enumeration, the registry, the card data of the game side)
// is derived from this table, so the numberings cannot disagree.
#include <array>
#include <cstddef>
#include <string_view>

namespace rules {

// Has to equal the number of table rows. With too many rows the array initializer does not
// compile; with too few, the last elements are zero-filled, and their Def of 0 differs from their
// position, so the consistency check fails.
inline constexpr int kPowerCount = 102;

// Texts shared by several powers.
inline constexpr const char* kPowerTextSharedA = "Commands a colony of four workers.";
// Used by definitions 94, 95, 99, 100 and 101, so a description text does not identify a power.
inline constexpr const char* kPowerTextSharedB = "Trial rules: a variant still being tuned.";
// Also a filter tag word, so it stays one word.
inline constexpr const char* kPowerTextSharedC = "Experimental";
// The text of ABACUS is composed around the digits 3 and 4.
#define RULES_POWER_TEXT_DEF39_A \
  "Instead of moving or building may bank a charge; spending "
// Starts and ends with a space because the digits are joined on directly, with nothing added
// between the pieces.
#define RULES_POWER_TEXT_DEF39_B " charges gives a turn with its other worker (at most "
// The leading space separates this piece from the second digit.
#define RULES_POWER_TEXT_DEF39_C " banked)."
// The pieces are macros because the compiler joins only adjacent string literals, not constants.
// The result is one literal: "... spending 3 charges gives a turn with its other worker (at most 4
// banked)."
inline constexpr const char* kPowerTextDef39 =
    RULES_POWER_TEXT_DEF39_A "3" RULES_POWER_TEXT_DEF39_B "4" RULES_POWER_TEXT_DEF39_C;

// X(def, id, RAW_NAME, workerCount, startWorkers, exemptFlags, flags,
//   gameFlags, secondFlags, text), in definition order.
#define RULES_POWER_TABLE(X) \
  X(0, 0, PLAIN, 2, 2, 0, 0, 0, 0, "No special power.") \
  X(1, 1, HARE, 2, 2, 0, 0, 0, 0, "Also wins by moving down two or more levels.") \
  X(2, 2, BEAVER, 2, 2, 0, 0, 0, 0, "May build domes at any level.") \
  X(3, 3, OTTER, 2, 2, 0, 0, 0, 0, "When it moves up its opponents cannot move up on their next turn.") \
  X(4, 4, BADGER, 2, 2, 0, 0x23, 0, 0, "Opposing workers that start next to its workers must end their move next to them.") \
  X(5, 5, HERON, 2, 2, 0, 0x40, 0, 0, "Opposing workers cannot move down.") \
  X(6, 6, THORN, 2, 2, 0, 0x20010, 0, 0x1, "After building a block places a thorn next to its worker; an opposing worker leaving a thorn may step only straight or only diagonally.") \
  X(7, 7, COMPASS, 2, 2, 0, 0x40010, 0, 0x8, "Before play sets seven marks; an opposing worker leaving a marked cell must step straight or diagonally as the mark says.") \
  X(8, 8, PLUMB, 2, 2, 0, 0x10, 0, 0x8, "Before play sets five marks; in one move may step on from every marked cell it reaches.") \
  X(9, 9, ANT, 4, 4, 0, 0x2, 0, 0, kPowerTextSharedA) \
  X(10, 10, TERMITE, 4, 2, 0, 0x2, 0x80, 0, kPowerTextSharedA) \
  X(11, 11, CHAIN, 2, 2, 0, 0, 0x100, 0, "After building may set two linked tokens; a worker that steps onto one goes on to the other.") \
  X(12, 12, LANTERN, 2, 2, 0, 0x2, 0, 0, "Its first three blocks carry its token and opponents may not build on them.") \
  X(13, 13, BEACON, 2, 2, 0, 0x10, 0, 0x8, "Sets a beacon block one level high before play that opponents cannot enter and no one may build on; may shift it straight with its own worker on it.") \
  X(14, 14, FLARE, 2, 2, 0, 0x10, 0, 0x8, "Sets a flare block one level high before play that no one may build on; may shift it after building while no worker stands on it.") \
  X(15, 15, UPDRAFT, 2, 2, 0, 0x80, 0, 0, "Opposing workers must move up when they can.") \
  X(16, 16, TIDE, 2, 2, 0, 0x2000, 0, 0, "Once per game may climb two levels in one step.") \
  X(17, 92, WEDGE, 2, 2, 0, 0, 0, 0, "May climb any number of levels at once but wins only by climbing one level.") \
  X(18, 90, LEVER, 2, 2, 0, 0, 0, 0, "After moving down may build once more on any cell.") \
  X(19, 17, SPIDER, 2, 2, 0, 0x10, 0, 0x1, "Instead of building may move its second worker onto a level 1 or 2 cell next to an opponent.") \
  X(20, 18, LADDER, 2, 2, 0, 0x400, 0, 0, "Opponents cannot win on an edge cell.") \
  X(21, 19, ROPE, 2, 2, 0, 0x800, 0, 0, "Opponents win only on a cell next to one of its workers.") \
  X(22, 20, CHISEL, 2, 2, 0, 0, 0, 0, "Wins when five complete towers stand on the board.") \
  X(23, 21, TROWEL, 2, 2, 0, 0, 0, 0x4, "Places its workers on opposite edges; also wins with both workers side by side on level 1.") \
  X(24, 22, FOG, 2, 2, 0, 0x100, 0, 0, "Opponents cannot build blocks next to its workers.") \
  X(25, 23, HAIL, 2, 2, 0, 0x200, 0, 0, "The single highest worker of each opponent cannot move.") \
  X(26, 24, MOLE, 2, 2, 0, 0, 0, 0, "May raise a ground or level 1 cell by two levels at once.") \
  X(27, 25, FERRET, 2, 2, 0, 0, 0, 0, "Moves and builds across the board edges as if they joined.") \
  X(28, 26, GULL, 2, 2, 0, 0, 0, 0x2, "Starts on edge cells and moves first; moving straight at an opposing worker knocks it off the board.") \
  X(29, 27, GECKO, 2, 2, 0, 0, 0, 0, "After building moves its marker next to its worker; no one may use the marked cell.") \
  X(30, 28, LYNX, 2, 2, 0, 0x10, 0, 0, "Wins when the four cells of its pattern are all blocked at the end of its turn.") \
  X(31, 91, KESTREL, 2, 2, 0, 0, 0, 0, "Wins when an opposing worker stands in a line between its two workers.") \
  X(32, 30, WEAVER, 3, 3, 0, 0x80010, 0, 0, "Plays with three workers; an opposing worker between two of them in a line cannot move.") \
  X(33, 31, OWL, 2, 2, 0, 0x10, 0, 0, "Leaves a token on each cell it moves from; opponents cannot step there.") \
  X(34, 32, MAGNET, 2, 2, 0, 0x4010, 0, 0, "Opponents must build next to its workers when they can.") \
  X(35, 33, MARTEN, 2, 2, 0, 0x10, 0, 0, "After building places a token on a lowest free cell; opponents cannot step there.") \
  X(36, 34, HOURGLASS, 2, 2, 0, 0x8013, 0, 0, "Each completed tower gives it a charge; while it holds charges opponents cannot win by their own play but may pass by spending one.") \
  X(37, 35, RAVEN, 2, 2, 0, 0x10, 0, 0, "Before moving may step onto a complete tower; the tower drops to level 1 and its old cell gets a dome.") \
  X(38, 36, WREN, 2, 2, 0, 0x10, 0, 0, "Every fourth turn takes a second turn with its other worker when that worker can move.") \
  X(39, 37, ABACUS, 2, 2, 0, 0x10, 0, 0, kPowerTextDef39) \
  X(40, 38, NEWT, 2, 2, 0, 0, 0, 0x1, "Every worker in play except its first moves only diagonally.") \
  X(41, 39, SEXTANT, 2, 2, 0, 0x10, 0, 0x8, "After placement tags one worker of each opponent.") \
  X(42, 29, STOAT, 2, 2, 0, 0, 0, 0, "May jump over a neighbouring worker in a straight line onto a cell of any height.") \
  X(43, 40, TORTOISE, 2, 2, 0, 0x10, 0, 0x1, "Each worker leaves a return token where it last moved from; may send workers back or undo its marked block.") \
  X(44, 41, IBEX, 2, 2, 0x20, 0x10, 0, 0, "After building may move once more instead of ending the turn.") \
  X(45, 42, QUARRY, 2, 2, 0, 0x2010, 0, 0, "Once per game after building marks a worker that then moves only diagonally.") \
  X(46, 43, MAGPIE, 2, 2, 0, 0x2000, 0, 0, "Once per game may build a second time on any cell with domes at any level.") \
  X(47, 44, OSPREY, 2, 2, 0, 0x2000, 0, 0, "Once per game may also build with its other worker with domes at any level.") \
  X(48, 45, PANGOLIN, 2, 2, 0, 0x2000, 0, 0, "Once per game may take a whole building from under a neighbouring worker.") \
  X(49, 46, QUAIL, 2, 2, 0, 0x2000, 0, 0, "Once per game may remove an opposing worker standing two levels above one of its own.") \
  X(50, 47, SALAMANDER, 2, 2, 0, 0, 0, 0, "At the end of its turn removes lower opposing workers next to its workers and raises their cells.") \
  X(51, 48, TAPIR, 2, 2, 0, 0x2000, 0, 0x100000, "Once per game at the start of a turn may send a neighbouring opposing worker to a free corner.") \
  X(52, 49, VOLE, 2, 2, 0, 0, 0, 0, "May swap places with a neighbouring opposing worker.") \
  X(53, 50, WALRUS, 2, 2, 0, 0, 0, 0, "May move into an opposing worker's cell and push it one cell straight on.") \
  X(54, 51, YAK, 2, 2, 0, 0x10, 0, 0, "May shove a dome one cell on and step into its place.") \
  X(55, 52, ZEBU, 2, 2, 0, 0, 0, 0, "May make a higher neighbouring opponent leap over its worker to the cell behind.") \
  X(56, 53, FLOCK, 3, 3, 0, 0, 0, 0, "Plays with three workers; another of its workers may follow into the cell just left.") \
  X(57, 54, SWARM, 4, 4, 0, 0x10, 0, 0x1, "Plays with four workers in pairs; a worker's partner follows into the cell it left.") \
  X(58, 55, FROST, 2, 2, 0, 0x10000, 0, 0, "Opposing workers slide on in the direction they move.") \
  X(59, 56, WEATHERVANE, 2, 2, 0, 0, 0, 0x2000, "Chooses a wind direction before play; may blow each opposing worker one cell that way.") \
  X(60, 57, SAPLING, 3, 2, 0, 0x2002, 0, 0x100000, "Starts with two workers and may later bring a third onto an empty ground edge cell.") \
  X(61, 58, MIRROR, 2, 2, 0, 0x2000, 0, 0, "Once per game may build before it moves.") \
  X(62, 59, PRISM, 2, 2, 0, 0x2010, 0, 0, "Once per game instead of moving lowers every building by one level.") \
  X(63, 60, ANVIL, 2, 2, 0, 0, 0, 0, "May build before moving as well as after; a worker that builds first then moves without climbing.") \
  X(64, 61, HAMMER, 2, 2, 0, 0, 0, 0, "After building may trade both its workers for two opposing workers not next to it.") \
  X(65, 62, CRANE, 3, 3, 0, 0x12, 0, 0, "Plays with three workers.") \
  X(66, 63, PULLEY, 4, 4, 0, 0x12, 0, 0, "Plays with four workers.") \
  X(67, 64, WINCH, 3, 3, 0, 0x2, 0, 0, "Plays with three workers; only the workers that did not move build.") \
  X(68, 65, TRESTLE, 3, 3, 0, 0x12, 0, 0, "Plays with three workers; the workers that did not move may add domes on level 3.") \
  X(69, 66, MALLET, 2, 2, 0, 0, 0, 0x1, "When another worker moved its first worker may also add a dome at any level.") \
  X(70, 67, RASP, 2, 2, 0, 0, 0, 0, "May raise the cell under the worker that moved.") \
  X(71, 68, LATHE, 2, 2, 0, 0x10, 0, 0, "May also build on a cell two steps away in a straight line.") \
  X(72, 69, KILN, 2, 2, 0x20, 0, 0, 0, "After moving may pull a neighbouring opposing worker into the cell it left.") \
  X(73, 70, FORGE, 2, 2, 0x20, 0x10, 0, 0, "After moving may pull any neighbouring worker into the cell it left.") \
  X(74, 71, BELLOWS, 2, 2, 0, 0, 0, 0, "May build a second time but not on the same cell.") \
  X(75, 72, SAW, 2, 2, 0, 0, 0, 0, "May build a second time but not on an edge cell.") \
  X(76, 73, AWL, 2, 2, 0, 0, 0, 0, "While its other worker stands on the ground may build up to four times.") \
  X(77, 74, SCYTHE, 2, 2, 0, 0, 0, 0, "Gains a build charge each turn and may spend charges on extra builds.") \
  X(78, 75, SICKLE, 2, 2, 0, 0, 0, 0, "After building may lower a block next to its other worker.") \
  X(79, 76, TONGS, 2, 2, 0, 0, 0, 0, "Each turn may move both workers or move one and build with it or build with both.") \
  X(80, 77, VISE, 2, 2, 0, 0, 0, 0, "Moves both workers each turn and then builds with each of them.") \
  X(81, 78, DRILL, 2, 2, 0, 0, 0, 0, "After building may move an opposing worker one step and then build once more beside it.") \
  X(82, 89, LODESTONE, 2, 2, 0, 0x100000, 0, 0, "May move an opposing worker instead of its own but not the one that player moved last.") \
  X(83, 80, BREEZE, 2, 2, 0, 0x10, 0, 0, "After building may swing the wind token out from the centre or back; no worker may step in its direction.") \
  X(84, 79, GALE, 2, 2, 0, 0, 0, 0, "After building must turn the wind token to any direction; no worker may step in its direction.") \
  X(85, 81, SQUALL, 2, 2, 0, 0x10, 0, 0, "After building may turn the wind token one notch; no worker may step in its direction.") \
  X(86, 82, MONSOON, 2, 2, 0, 0, 0, 0, "Moves up to two steps but never back to its start.") \
  X(87, 83, DRIZZLE, 2, 2, 0, 0, 0, 0, "Moves any number of steps but goes on only from edge cells.") \
  X(88, 84, SLEET, 2, 2, 0, 0x2000, 0, 0, "Moves any number of steps until the first time it makes more than one.") \
  X(89, 85, THAW, 2, 2, 0, 0x2000, 0, 0, "Once per game moves on through a chain of occupied cells in one move.") \
  X(90, 86, THUNDER, 2, 2, 0, 0, 0, 0, "Each turn either steps up or down once or moves one worker and then may move the other any distance along their levels.") \
  X(91, 87, CYCLONE, 2, 2, 0, 0x10, 0, 0, "Moves up to two steps whose second starts on the ground and may build twice when it ends on the ground.") \
  X(92, 88, WHIRLWIND, 2, 2, 0, 0x10, 0, 0, "Moves any number of steps but never wins with its first step.") \
  X(93, 93, DROUGHT, 2, 2, 0, 0x2000, 0, 0, "Once per game chains an opposing worker to one of its own; that opponent must keep them side by side.") \
  X(94, 94, MIST, 2, 2, 0, 0, 0, 0x3620, kPowerTextSharedB) \
  X(95, 95, DEW, 2, 2, 0, 0x3, 0, 0x220, kPowerTextSharedB) \
  X(96, 96, HAZE, 2, 2, 0, 0x2, 0, 0x240, kPowerTextSharedC) \
  X(97, 97, RIME, 2, 2, 0, 0x3, 0, 0x240, kPowerTextSharedC) \
  X(98, 98, GLAZE, 2, 2, 0, 0x2, 0, 0x240, kPowerTextSharedC) \
  X(99, 99, SNOWDRIFT, 2, 2, 0, 0, 0, 0x1300, kPowerTextSharedB) \
  X(100, 100, BLIZZARD, 5, 2, 0, 0x2, 0, 0x300, kPowerTextSharedB) \
  X(101, 101, SLUSH, 2, 2, 0, 0x3, 0, 0x300, kPowerTextSharedB)

// The powers by name. The rules name a power only by this enumeration; its
// value is the power id (the position in the registry order), which indexes
// the tables kept by power. The definition index (the creation order) is the
// second numbering: only the tables kept by definition read it, through the
// two conversions below.
enum class PowerId : int {
// Takes only the id and the name from a row, so X(17, 92, WEDGE, ...) becomes WEDGE = 92. The
// enumerators are written in definition order, but their values follow the id column. An
// enumeration accepts equal values without complaint; a doubled id is caught by RowsConsistent
// instead.
#define RULES_POWER_ID_ENUM(def, id, name, wc, sw, ex, fl, gf, sf, text) name = id,
  RULES_POWER_TABLE(RULES_POWER_ID_ENUM)
#undef RULES_POWER_ID_ENUM
};

// One row of the table.
struct PowerRow {
  // Always equal to the row's own position, which RowsConsistent enforces; that is why
  // PowerIdOfDef can index the rows directly instead of searching.
  int Def;
  // Runs from 0 to 101 without gaps or repeats. It equals Def for definitions 0 to 16 and 93 to
  // 101 and differs for all between, so code that mixes up the two numbers can look right when
  // tried only on the first or last powers.
  int Id;
  // Made from the table's name column by the # operator, so it is spelled exactly like the
  // enumerator. Renaming a row changes both together, and the pointer refers to a string literal
  // that is never freed.
  const char* RawName;
  // All the workers the power can have over a game, at least as many as StartWorkers. BLIZZARD has
  // the most with 5.
  int WorkerCount;
  // Lower than WorkerCount in three rows only: TERMITE (2 of 4), SAPLING (2 of 3) and BLIZZARD (2
  // of 5). Code that sets up a board and code that sizes per-worker storage therefore need
  // different fields.
  int StartWorkers;
  // Non-zero only for IBEX, KILN and FORGE, each with 0x20.
  int ExemptFlags;
  // A bit mask, so one value can join several properties: SAPLING's 0x2002 is 0x2000 with 0x2. The
  // tag lists follow these bits: 0x2000 goes with the two-player tag, 0x2 withholds the regular
  // tag, and 0x1 or 0x2000 withholds the three-player tag. Changing a bit here thus changes what
  // the power filters select, and the expected sets in the filter tests with it.
  int Flags;
  // Set for two powers only, TERMITE (0x80) and CHAIN (0x100).
  int GameFlags;
  // A separate mask whose bits do not mean the same as equal bits in Flags: WEATHERVANE has 0x2000
  // here, yet does not carry the two-player tag. Bit 0x200 is set for definitions 94 to 101, which
  // are the holders of the experimental tag, and 0x1000 for 94 and 99, the holders of the draft
  // tag.
  int SecondFlags;
  // Points to text with static lifetime, never null in this table. Rows with a shared text, such
  // as 96 to 98, hold the same pointer.
  const char* Text;
};

// The rows in definition order (row k is definition k).
inline constexpr std::array<PowerRow, kPowerCount> kPowerRows = {{
#define RULES_POWER_ROW(def, id, name, wc, sw, ex, fl, gf, sf, text) \
  {def, id, #name, wc, sw, ex, fl, gf, sf, text},
    RULES_POWER_TABLE(RULES_POWER_ROW)
#undef RULES_POWER_ROW
}};

namespace power_detail {

// Inverts the Id column: row 17 has id 92, so entry 92 becomes 17, while entry 17 becomes 19
// because SPIDER has that id. An id outside the array would be an invalid access during constant
// evaluation and stop the build.
constexpr std::array<int, kPowerCount> DefsById() {
  std::array<int, kPowerCount> result{};
  // Zero cannot mark an unfilled entry, because 0 is the definition index of PLAIN. Once the
  // assertion below holds, every entry is overwritten and no -1 is left.
  for (auto& v : result) v = -1;
  for (const PowerRow& row : kPowerRows) result[static_cast<size_t>(row.Id)] = row.Def;
  return result;
}

// Shows that the ids form a permutation without sorting them: 102 ids, all within 0 to 101 and
// none seen twice, must use each number exactly once. That is what makes the reverse table
// complete and the two conversions exact inverses.
constexpr bool RowsConsistent() {
  std::array<bool, kPowerCount> seen{};
  for (int k = 0; k < kPowerCount; ++k) {
    const PowerRow& row = kPowerRows[static_cast<size_t>(k)];
    // The range test must come before the id is used as an index below; a negative id would turn
    // into a huge size_t.
    if (row.Def != k || row.Id < 0 || row.Id >= kPowerCount) return false;
    // A second row with the same id would overwrite the first one's entry in DefsById and leave
    // another entry at -1.
    if (seen[static_cast<size_t>(row.Id)]) return false;
    seen[static_cast<size_t>(row.Id)] = true;
  }
  return true;
}

}  // namespace power_detail

// Stands before the reverse table so that a wrong row is reported with this message first. When
// adding a power, give it the next definition index, an unused id and a raised kPowerCount
// together.
static_assert(power_detail::RowsConsistent(),
              "every definition appears once and the power ids form a permutation");

// Definition index -> power id, and back.
inline constexpr std::array<int, kPowerCount> kDefsByPowerId = power_detail::DefsById();

// There is no range check: def must lie in 0 to 101. PowerIdOfDef(17) reads row 17 and gives
// WEDGE, whose value is 92; DefIndexOf leads back to 17.
constexpr PowerId PowerIdOfDef(int def) {
  return static_cast<PowerId>(kPowerRows[static_cast<size_t>(def)].Id);
}
// The way into tables kept by definition: DefIndexOf(PowerId::WEDGE) is 17, whereas casting the
// enumerator would give 92, the index of WHIRLWIND's row. The id must be one of the enumerators,
// as nothing checks it here.
constexpr int DefIndexOf(PowerId id) { return kDefsByPowerId[static_cast<size_t>(id)]; }
// The power id as a number, for the tables kept by power id.
constexpr int ToInt(PowerId id) { return static_cast<int>(id); }
// The subscript for tables kept by power id, already unsigned so that callers need no cast. It
// does not convert between the numberings: for LEVER it gives 90, while a table in definition
// order needs 18.
constexpr std::size_t IndexOf(PowerId id) { return static_cast<std::size_t>(id); }

// The constant table copied into every definition's CounterTable. TONGS
// reads it at the mask of its workers already moved this turn (flag bits
// 0-2), so each entry is the number of workers in that mask.
inline constexpr std::array<int, 8> kCounterTable = {0, 1, 1, 2, 1, 2, 2, 3};
// The three token labels of TORTOISE's slot table.
inline constexpr std::array<int, 3> kTortoiseSlotLabels = {4, 5, 6};

}  // namespace rules
