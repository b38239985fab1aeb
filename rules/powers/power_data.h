#pragma once
// The one table of the player powers: per power its definition index (creation
// order), its power id (registry order), its raw name, its counts and flag
// words, and its description text. Everything else that names or numbers a
// power (the two enumerations, the registry, the card data of the game side)
// is derived from this table, so the numberings cannot disagree.
#include <array>
#include <string_view>

namespace rules {

inline constexpr int kPowerCount = 102;

// Texts shared by several powers.
inline constexpr const char* kPowerTextSharedA =
    "Starts with four workers instead of two.";
inline constexpr const char* kPowerTextSharedB = "Variant rules in trial.";
// Also a filter tag word, so it stays one word.
inline constexpr const char* kPowerTextSharedC = "Experimental";
// The text of ABACUS is composed around the digits 3 and 4.
#define RULES_POWER_TEXT_DEF39_A "Wins by owning "
#define RULES_POWER_TEXT_DEF39_B " towers of height "
#define RULES_POWER_TEXT_DEF39_C " or more."
inline constexpr const char* kPowerTextDef39 =
    RULES_POWER_TEXT_DEF39_A "3" RULES_POWER_TEXT_DEF39_B "4" RULES_POWER_TEXT_DEF39_C;

// X(def, id, RAW_NAME, workerCount, startWorkers, exemptFlags, flags,
//   gameFlags, secondFlags, text), in definition order.
#define RULES_POWER_TABLE(X) \
  X(0, 0, PLAIN, 2, 2, 0, 0, 0, 0, "TODO0") \
  X(1, 1, HARE, 2, 2, 0, 0, 0, 0, "TODO1") \
  X(2, 2, BEAVER, 2, 2, 0, 0, 0, 0, "TODO2") \
  X(3, 3, OTTER, 2, 2, 0, 0, 0, 0, "TODO3") \
  X(4, 4, BADGER, 2, 2, 0, 0x23, 0, 0, "TODO4") \
  X(5, 5, HERON, 2, 2, 0, 0x40, 0, 0, "TODO5") \
  X(6, 6, THORN, 2, 2, 0, 0x20010, 0, 0x1, "TODO6") \
  X(7, 7, COMPASS, 2, 2, 0, 0x40010, 0, 0x8, "TODO7") \
  X(8, 8, PLUMB, 2, 2, 0, 0x10, 0, 0x8, "TODO8") \
  X(9, 9, ANT, 4, 4, 0, 0x2, 0, 0, kPowerTextSharedA) \
  X(10, 10, TERMITE, 4, 2, 0, 0x2, 0x80, 0, kPowerTextSharedA) \
  X(11, 11, CHAIN, 2, 2, 0, 0, 0x100, 0, "TODO11") \
  X(12, 12, LANTERN, 2, 2, 0, 0x2, 0, 0, "TODO12") \
  X(13, 13, BEACON, 2, 2, 0, 0x10, 0, 0x8, "TODO13") \
  X(14, 14, FLARE, 2, 2, 0, 0x10, 0, 0x8, "TODO14") \
  X(15, 15, UPDRAFT, 2, 2, 0, 0x80, 0, 0, "TODO15") \
  X(16, 16, TIDE, 2, 2, 0, 0x2000, 0, 0, "TODO16") \
  X(17, 92, WEDGE, 2, 2, 0, 0, 0, 0, "TODO17") \
  X(18, 90, LEVER, 2, 2, 0, 0, 0, 0, "TODO18") \
  X(19, 17, SPIDER, 2, 2, 0, 0x10, 0, 0x1, "TODO19") \
  X(20, 18, LADDER, 2, 2, 0, 0x400, 0, 0, "TODO20") \
  X(21, 19, ROPE, 2, 2, 0, 0x800, 0, 0, "TODO21") \
  X(22, 20, CHISEL, 2, 2, 0, 0, 0, 0, "TODO22") \
  X(23, 21, TROWEL, 2, 2, 0, 0, 0, 0x4, "TODO23") \
  X(24, 22, FOG, 2, 2, 0, 0x100, 0, 0, "TODO24") \
  X(25, 23, HAIL, 2, 2, 0, 0x200, 0, 0, "TODO25") \
  X(26, 24, MOLE, 2, 2, 0, 0, 0, 0, "TODO26") \
  X(27, 25, FERRET, 2, 2, 0, 0, 0, 0, "TODO27") \
  X(28, 26, GULL, 2, 2, 0, 0, 0, 0x2, "TODO28") \
  X(29, 27, GECKO, 2, 2, 0, 0, 0, 0, "TODO29") \
  X(30, 28, LYNX, 2, 2, 0, 0x10, 0, 0, "TODO30") \
  X(31, 91, KESTREL, 2, 2, 0, 0, 0, 0, "TODO31") \
  X(32, 30, WEAVER, 3, 3, 0, 0x80010, 0, 0, "TODO32") \
  X(33, 31, OWL, 2, 2, 0, 0x10, 0, 0, "TODO33") \
  X(34, 32, MAGNET, 2, 2, 0, 0x4010, 0, 0, "TODO34") \
  X(35, 33, MARTEN, 2, 2, 0, 0x10, 0, 0, "TODO35") \
  X(36, 34, HOURGLASS, 2, 2, 0, 0x8013, 0, 0, "TODO36") \
  X(37, 35, RAVEN, 2, 2, 0, 0x10, 0, 0, "TODO37") \
  X(38, 36, WREN, 2, 2, 0, 0x10, 0, 0, "TODO38") \
  X(39, 37, ABACUS, 2, 2, 0, 0x10, 0, 0, kPowerTextDef39) \
  X(40, 38, NEWT, 2, 2, 0, 0, 0, 0x1, "TODO40") \
  X(41, 39, SEXTANT, 2, 2, 0, 0x10, 0, 0x8, "TODO41") \
  X(42, 29, STOAT, 2, 2, 0, 0, 0, 0, "TODO42") \
  X(43, 40, TORTOISE, 2, 2, 0, 0x10, 0, 0x1, "TODO43") \
  X(44, 41, IBEX, 2, 2, 0x20, 0x10, 0, 0, "TODO44") \
  X(45, 42, QUARRY, 2, 2, 0, 0x2010, 0, 0, "TODO45") \
  X(46, 43, MAGPIE, 2, 2, 0, 0x2000, 0, 0, "TODO46") \
  X(47, 44, OSPREY, 2, 2, 0, 0x2000, 0, 0, "TODO47") \
  X(48, 45, PANGOLIN, 2, 2, 0, 0x2000, 0, 0, "TODO48") \
  X(49, 46, QUAIL, 2, 2, 0, 0x2000, 0, 0, "TODO49") \
  X(50, 47, SALAMANDER, 2, 2, 0, 0, 0, 0, "TODO50") \
  X(51, 48, TAPIR, 2, 2, 0, 0x2000, 0, 0x100000, "TODO51") \
  X(52, 49, VOLE, 2, 2, 0, 0, 0, 0, "TODO52") \
  X(53, 50, WALRUS, 2, 2, 0, 0, 0, 0, "TODO53") \
  X(54, 51, YAK, 2, 2, 0, 0x10, 0, 0, "TODO54") \
  X(55, 52, ZEBU, 2, 2, 0, 0, 0, 0, "TODO55") \
  X(56, 53, FLOCK, 3, 3, 0, 0, 0, 0, "TODO56") \
  X(57, 54, SWARM, 4, 4, 0, 0x10, 0, 0x1, "TODO57") \
  X(58, 55, FROST, 2, 2, 0, 0x10000, 0, 0, "TODO58") \
  X(59, 56, WEATHERVANE, 2, 2, 0, 0, 0, 0x2000, "TODO59") \
  X(60, 57, SAPLING, 3, 2, 0, 0x2002, 0, 0x100000, "TODO60") \
  X(61, 58, MIRROR, 2, 2, 0, 0x2000, 0, 0, "TODO61") \
  X(62, 59, PRISM, 2, 2, 0, 0x2010, 0, 0, "TODO62") \
  X(63, 60, ANVIL, 2, 2, 0, 0, 0, 0, "TODO63") \
  X(64, 61, HAMMER, 2, 2, 0, 0, 0, 0, "TODO64") \
  X(65, 62, CRANE, 3, 3, 0, 0x12, 0, 0, "TODO65") \
  X(66, 63, PULLEY, 4, 4, 0, 0x12, 0, 0, "TODO66") \
  X(67, 64, WINCH, 3, 3, 0, 0x2, 0, 0, "TODO67") \
  X(68, 65, TRESTLE, 3, 3, 0, 0x12, 0, 0, "TODO68") \
  X(69, 66, MALLET, 2, 2, 0, 0, 0, 0x1, "TODO69") \
  X(70, 67, RASP, 2, 2, 0, 0, 0, 0, "TODO70") \
  X(71, 68, LATHE, 2, 2, 0, 0x10, 0, 0, "TODO71") \
  X(72, 69, KILN, 2, 2, 0x20, 0, 0, 0, "TODO72") \
  X(73, 70, FORGE, 2, 2, 0x20, 0x10, 0, 0, "TODO73") \
  X(74, 71, BELLOWS, 2, 2, 0, 0, 0, 0, "TODO74") \
  X(75, 72, SAW, 2, 2, 0, 0, 0, 0, "TODO75") \
  X(76, 73, AWL, 2, 2, 0, 0, 0, 0, "TODO76") \
  X(77, 74, SCYTHE, 2, 2, 0, 0, 0, 0, "TODO77") \
  X(78, 75, SICKLE, 2, 2, 0, 0, 0, 0, "TODO78") \
  X(79, 76, TONGS, 2, 2, 0, 0, 0, 0, "TODO79") \
  X(80, 77, VISE, 2, 2, 0, 0, 0, 0, "TODO80") \
  X(81, 78, DRILL, 2, 2, 0, 0, 0, 0, "TODO81") \
  X(82, 89, LODESTONE, 2, 2, 0, 0x100000, 0, 0, "TODO82") \
  X(83, 80, BREEZE, 2, 2, 0, 0x10, 0, 0, "TODO83") \
  X(84, 79, GALE, 2, 2, 0, 0, 0, 0, "TODO84") \
  X(85, 81, SQUALL, 2, 2, 0, 0x10, 0, 0, "TODO85") \
  X(86, 82, MONSOON, 2, 2, 0, 0, 0, 0, "TODO86") \
  X(87, 83, DRIZZLE, 2, 2, 0, 0, 0, 0, "TODO87") \
  X(88, 84, SLEET, 2, 2, 0, 0x2000, 0, 0, "TODO88") \
  X(89, 85, THAW, 2, 2, 0, 0x2000, 0, 0, "TODO89") \
  X(90, 86, THUNDER, 2, 2, 0, 0, 0, 0, "TODO90") \
  X(91, 87, CYCLONE, 2, 2, 0, 0x10, 0, 0, "TODO91") \
  X(92, 88, WHIRLWIND, 2, 2, 0, 0x10, 0, 0, "TODO92") \
  X(93, 93, DROUGHT, 2, 2, 0, 0x2000, 0, 0, "TODO93") \
  X(94, 94, MIST, 2, 2, 0, 0, 0, 0x3620, kPowerTextSharedB) \
  X(95, 95, DEW, 2, 2, 0, 0x3, 0, 0x220, kPowerTextSharedB) \
  X(96, 96, HAZE, 2, 2, 0, 0x2, 0, 0x240, kPowerTextSharedC) \
  X(97, 97, RIME, 2, 2, 0, 0x3, 0, 0x240, kPowerTextSharedC) \
  X(98, 98, GLAZE, 2, 2, 0, 0x2, 0, 0x240, kPowerTextSharedC) \
  X(99, 99, SNOWDRIFT, 2, 2, 0, 0, 0, 0x1300, kPowerTextSharedB) \
  X(100, 100, BLIZZARD, 5, 2, 0, 0x2, 0, 0x300, kPowerTextSharedB) \
  X(101, 101, SLUSH, 2, 2, 0, 0x3, 0, 0x300, kPowerTextSharedB)

// Definition index: the creation order of the registry.
enum class DefIndex : int {
#define RULES_POWER_DEF_ENUM(def, id, name, wc, sw, ex, fl, gf, sf, text) name = def,
  RULES_POWER_TABLE(RULES_POWER_DEF_ENUM)
#undef RULES_POWER_DEF_ENUM
};

// Power id: the position in the registry order; the rules switch on it.
enum class PowerId : int {
#define RULES_POWER_ID_ENUM(def, id, name, wc, sw, ex, fl, gf, sf, text) name = id,
  RULES_POWER_TABLE(RULES_POWER_ID_ENUM)
#undef RULES_POWER_ID_ENUM
};

// One row of the table.
struct PowerRow {
  int Def;
  int Id;
  const char* RawName;
  int WorkerCount;
  int StartWorkers;
  int ExemptFlags;
  int Flags;
  int GameFlags;
  int SecondFlags;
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

constexpr std::array<int, kPowerCount> DefsById() {
  std::array<int, kPowerCount> result{};
  for (auto& v : result) v = -1;
  for (const PowerRow& row : kPowerRows) result[static_cast<size_t>(row.Id)] = row.Def;
  return result;
}

constexpr bool RowsConsistent() {
  std::array<bool, kPowerCount> seen{};
  for (int k = 0; k < kPowerCount; ++k) {
    const PowerRow& row = kPowerRows[static_cast<size_t>(k)];
    if (row.Def != k || row.Id < 0 || row.Id >= kPowerCount) return false;
    if (seen[static_cast<size_t>(row.Id)]) return false;
    seen[static_cast<size_t>(row.Id)] = true;
  }
  return true;
}

}  // namespace power_detail

static_assert(power_detail::RowsConsistent(),
              "every definition appears once and the power ids form a permutation");

// Definition index -> power id, and back.
inline constexpr std::array<int, kPowerCount> kDefsByPowerId = power_detail::DefsById();

constexpr int PowerIdOf(int def) { return kPowerRows[static_cast<size_t>(def)].Id; }
constexpr int DefIndexOf(int powerId) { return kDefsByPowerId[static_cast<size_t>(powerId)]; }
constexpr PowerId PowerIdOf(DefIndex def) { return static_cast<PowerId>(PowerIdOf(static_cast<int>(def))); }
constexpr DefIndex DefIndexOf(PowerId id) { return static_cast<DefIndex>(DefIndexOf(static_cast<int>(id))); }
constexpr int ToInt(PowerId id) { return static_cast<int>(id); }
constexpr int ToInt(DefIndex def) { return static_cast<int>(def); }

// The constant table copied into every definition's CounterTable (read by the
// phase-after-move rule of power 76: entry = moves that end the turn early).
inline constexpr std::array<int, 8> kCounterTable = {0, 1, 0, 1, 0, 1, 0, 1};
// The three token labels of power 40's slot table.
inline constexpr std::array<int, 3> kPower40SlotLabels = {4, 5, 6};

}  // namespace rules
