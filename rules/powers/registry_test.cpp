/*
 * Checks the power data table, the definitions built from it, the registry's lookups and order,
 * and the pairing table. Expected ids, flag bits and worker counts are written out by hand here,
 * so a change to the table has to be matched by a change in these tests. Most data tests walk
 * every table row and name the row in the failure message. The shared definitions are only read,
 * so the tests do not depend on the order they run in.
 */
#include "rules/powers/registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "classlib/errors.h"
#include "rules/powers/pairing_table.h"

namespace rules {
namespace {

std::string RowLabel(const PowerRow& row) {
  return "definition " + std::to_string(row.Def) + " (" + row.RawName + ")";
}

// The registry order written out independently of the table: definition ->
// power id.
int ExpectedPowerId(int def) {
  // The tests run in ascending order, so each range begins just after the case before it. Seven
  // definitions (17, 18, 31, 42, 82, 83 and 84) sit out of line, and the runs between them shift
  // to close the gaps.
  if (def <= 16) return def;
  if (def == 17) return 92;
  if (def == 18) return 90;
  // With 17 and 18 taken out, 19 maps to 17 and 30 to 28.
  if (def <= 30) return def - 2;
  if (def == 31) return 91;
  // 31 is out too, but 42 comes in at id 29, ahead of this run, so the shift stays at two: 32 maps
  // to 30.
  if (def <= 41) return def - 2;
  if (def == 42) return 29;
  // 42 has now left its own place as well, so 43 maps to 40 and 81 to 78.
  if (def <= 81) return def - 3;
  if (def == 82) return 89;
  if (def == 83) return 80;
  if (def == 84) return 79;
  // 82 has moved out, while 83 and 84 only swap with each other, so 85 maps to 81 and 92 to 88.
  if (def <= 92) return def - 4;
  // Ids 89 to 92 went to definitions 82, 18, 31 and 17, so both numberings agree again from 93 on.
  return def;
}

// Accepts letters, digits and underscores only; an empty text is no word.
bool IsFilterWord(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

TEST(PowerDataTest, NamesAreUpperCaseWordsAndDistinct) {
  std::map<std::string, int> raw;
  std::map<std::string, int> display;
  for (const PowerRow& row : kPowerRows) {
    SCOPED_TRACE(RowLabel(row));
    const std::string name = row.RawName;
    // Must stop the test when it fails, because the first character is read next.
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])));
    for (char c : name) {
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_')
          << "character '" << c << "'";
    }
    const PowerDefinition& def = PowerDefinition::Definition(row.Def);
    std::string upper = def.Name();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The display name in upper case has to give back the raw name, because IdFromName finds the
    // id that way.
    EXPECT_EQ(upper, name);
    EXPECT_EQ(def.Name()[0], name[0]);
    for (size_t i = 1; i < name.size(); ++i) {
      EXPECT_EQ(def.Name()[i], static_cast<char>(std::tolower(static_cast<unsigned char>(name[i]))));
    }
    // emplace reports false for a name already present, and raw[name] then shows the definition
    // that had it first.
    EXPECT_TRUE(raw.emplace(name, row.Def).second) << "raw name repeats " << raw[name];
    EXPECT_TRUE(display.emplace(def.Name(), row.Def).second) << "display name repeats";
  }
  EXPECT_EQ(raw.size(), 102u);
}

TEST(PowerDataTest, NumberingsFollowTheRegistryOrder) {
  for (const PowerRow& row : kPowerRows) {
    SCOPED_TRACE(RowLabel(row));
    EXPECT_EQ(row.Id, ExpectedPowerId(row.Def));
    // DefIndexOf and PowerIdOfDef have to undo each other on every row.
    EXPECT_EQ(DefIndexOf(static_cast<PowerId>(row.Id)), row.Def);
    EXPECT_EQ(PowerIdOfDef(row.Def), static_cast<PowerId>(row.Id));
    const PowerDefinition& def = PowerDefinition::Definition(row.Def);
    EXPECT_EQ(ToInt(def.Id()), row.Id);
    EXPECT_EQ(def.DefinitionIndex(), row.Def);
    // Compares addresses: lookups by id and by definition must hand out the same object, not an
    // equal one.
    EXPECT_EQ(&PowerDefinition::ById(row.Id), &def);
    EXPECT_EQ(PowerDefinition::All()[static_cast<size_t>(row.Id)], &def);
  }
  EXPECT_EQ(PowerIdOfDef(42), PowerId::STOAT);
  EXPECT_EQ(ToInt(PowerId::STOAT), 29);
  EXPECT_EQ(DefIndexOf(PowerId::STOAT), 42);
}

// Which definitions carry each flag bit, as the rules rely on them.
TEST(PowerDataTest, FlagBitsSitOnTheRightDefinitions) {
  // One bit of one flag word, with the full set of definitions that carry it. An empty set means
  // no row may have the bit.
  struct BitCase {
    const char* field;
    int bit;
    std::set<int> defs;
  };
  std::set<int> special = {16, 45, 46, 47, 48, 49, 51, 60, 61, 62, 88, 89, 93};
  const std::vector<BitCase> cases = {
      {"Flags", 0x20, {4}},        {"Flags", 0x40, {5}},       {"Flags", 0x80, {15}},
      {"Flags", 0x100, {24}},      {"Flags", 0x200, {25}},     {"Flags", 0x400, {20}},
      {"Flags", 0x800, {21}},      {"Flags", 0x1000, {}},      {"Flags", 0x2000, special},
      {"Flags", 0x4000, {34}},     {"Flags", 0x8000, {36}},    {"Flags", 0x10000, {58}},
      {"Flags", 0x20000, {6}},     {"Flags", 0x40000, {7}},    {"Flags", 0x80000, {32}},
      {"Flags", 0x100000, {82}},   {"Flags", 0x4, {}},         {"Flags", 0x8, {}},
      {"SecondFlags", 0x1, {6, 19, 40, 43, 57, 69}},           {"SecondFlags", 0x2, {28}},
      {"SecondFlags", 0x4, {23}},  {"SecondFlags", 0x8, {7, 8, 13, 14, 41}},
      {"SecondFlags", 0x2000, {59, 94}},                       {"SecondFlags", 0x100000, {51, 60}},
      {"SecondFlags", 0x20, {94, 95}},                         {"SecondFlags", 0x40, {96, 97, 98}},
      {"SecondFlags", 0x100, {99, 100, 101}},                  {"SecondFlags", 0x200, {94, 95, 96, 97, 98, 99, 100, 101}},
      {"SecondFlags", 0x400, {94}},                            {"SecondFlags", 0x1000, {94, 99}},
      {"GameFlags", 0x80, {10}},   {"GameFlags", 0x100, {11}}, {"ExemptFlags", 0x20, {44, 72, 73}},
  };
  for (const BitCase& c : cases) {
    for (const PowerRow& row : kPowerRows) {
      const std::string field = c.field;
      // A field name other than the three tested here reads ExemptFlags.
      const int word = field == "Flags" ? row.Flags
                       : field == "SecondFlags" ? row.SecondFlags
                       : field == "GameFlags" ? row.GameFlags
                                              : row.ExemptFlags;
      // Checks both directions: for Flags bit 0x20, row 4 must have it and every other row must
      // not.
      EXPECT_EQ((word & c.bit) != 0, c.defs.count(row.Def) == 1)
          << RowLabel(row) << ": " << c.field << " bit 0x" << std::hex << c.bit;
    }
  }
  // Bit 0x10 is checked by its total of 31 rows, not by which rows carry it.
  int flag10 = 0;
  for (const PowerRow& row : kPowerRows) flag10 += (row.Flags & 0x10) != 0;
  EXPECT_EQ(flag10, 31);
}

TEST(PowerDataTest, WorkerCounts) {
  // Definition to worker count and start workers, for the rows that differ from {2, 2}. Definition
  // 10, for example, has {4, 2}.
  const std::map<int, std::pair<int, int>> unusual = {
      {9, {4, 4}},  {10, {4, 2}}, {32, {3, 3}}, {56, {3, 3}}, {57, {4, 4}}, {60, {3, 2}},
      {65, {3, 3}}, {66, {4, 4}}, {67, {3, 3}}, {68, {3, 3}}, {100, {5, 2}}};
  for (const PowerRow& row : kPowerRows) {
    auto found = unusual.find(row.Def);
    const std::pair<int, int> expected = found == unusual.end() ? std::pair{2, 2} : found->second;
    EXPECT_EQ(std::pair(row.WorkerCount, row.StartWorkers), expected) << RowLabel(row);
  }
  const PowerDefinition& plain = PowerDefinition::ById(PowerId::PLAIN);
  EXPECT_EQ(plain.WorkerCount(), 2);
  // The combined value is zero only if all four flag words are zero.
  EXPECT_EQ(plain.Flags() | plain.SecondFlags() | plain.GameFlags() | plain.ExemptFlags(), 0);
}

TEST(PowerDataTest, TextsAreSharedExactlyAsDesigned) {
  std::map<int, int> group;  // definition -> sharing group
  for (int d : {9, 10}) group[d] = 1;
  for (int d : {94, 95, 99, 100, 101}) group[d] = 2;
  for (int d : {96, 97, 98}) group[d] = 3;
  for (const PowerRow& a : kPowerRows) {
    EXPECT_FALSE(std::string_view(a.Text).empty()) << RowLabel(a);
    EXPECT_EQ(std::string_view(a.Text).find(','), std::string_view::npos) << RowLabel(a);
    for (const PowerRow& b : kPowerRows) {
      // Takes each pair once and never compares a row with itself.
      if (b.Def <= a.Def) continue;
      // The count checks come first because group[...] would insert 0 for an unlisted definition,
      // and two unlisted ones would then look like one group.
      const bool shared = group.count(a.Def) && group.count(b.Def) && group[a.Def] == group[b.Def];
      // Compares contents and works both ways: 9 and 10 must read the same, 9 and 94 must not.
      EXPECT_EQ(std::string_view(a.Text) == std::string_view(b.Text), shared)
          << RowLabel(a) << " and " << RowLabel(b);
    }
  }
  // The text of definitions 96-98 doubles as a filter tag, so it is one word.
  EXPECT_TRUE(IsFilterWord(kPowerTextSharedC));
  // The three text pieces joined around 3 and 4 must match the stored text exactly.
  const std::string composed = std::string(RULES_POWER_TEXT_DEF39_A) + "3" + RULES_POWER_TEXT_DEF39_B +
                               "4" + RULES_POWER_TEXT_DEF39_C;
  EXPECT_EQ(PowerDefinition::ById(PowerId::ABACUS).Text(), composed);
}

TEST(PowerRegistryTest, LookupsByRawAndDisplayName) {
  const PowerDefinition& stoat = PowerDefinition::ById(PowerId::STOAT);
  EXPECT_EQ(PowerDefinition::FromName("STOAT"), &stoat);
  // FromName takes raw names only and ByName display names only, both with exact case; IdFromName
  // ignores case.
  EXPECT_EQ(PowerDefinition::FromName("Stoat"), nullptr);
  // The cast selects the const char* overload, which answers null before any string_view is made.
  EXPECT_EQ(PowerDefinition::FromName(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(PowerDefinition::FromName(""), nullptr);
  EXPECT_EQ(&PowerDefinition::ByName("Stoat"), &stoat);
  EXPECT_THROW(PowerDefinition::ByName("STOAT"), classlib::KeyNotFoundError);
  EXPECT_EQ(PowerDefinition::IdFromName("Stoat"), PowerId::STOAT);
  EXPECT_EQ(PowerDefinition::IdFromName("stoat"), PowerId::STOAT);
  EXPECT_THROW(PowerDefinition::IdFromName("Nothing"), classlib::EnumParseError);
  EXPECT_EQ(stoat.ToString(), "Stoat");
  // 102 is the first index past the end, as definitions run from 0 to 101.
  EXPECT_THROW(PowerDefinition::Definition(102), classlib::IndexOutOfRangeError);
  EXPECT_THROW(PowerDefinition::ById(-1), classlib::IndexOutOfRangeError);
}

TEST(PowerRegistryTest, RegistryAndAllFollowPowerIds) {
  const PowerRegistry& registry = PowerDefinition::Registry();
  ASSERT_EQ(registry.Count(), 102);
  // Counts along with the iteration, so the entry at position 29 must have power id 29.
  int id = 0;
  for (const auto& [name, def] : registry) {
    EXPECT_EQ(ToInt(def->Id()), id) << name;
    EXPECT_EQ(def->Name(), name);
    EXPECT_EQ(PowerDefinition::AllNames()[static_cast<size_t>(id)], name);
    ++id;
  }
  const auto all = PowerDefinition::All();
  // From here on, spot checks of ids whose definition index differs.
  EXPECT_EQ(all[29]->DefinitionIndex(), 42);
  EXPECT_EQ(all[79]->DefinitionIndex(), 84);
  EXPECT_EQ(all[80]->DefinitionIndex(), 83);
  EXPECT_EQ(all[89]->DefinitionIndex(), 82);
  EXPECT_EQ(all[90]->DefinitionIndex(), 18);
  EXPECT_EQ(all[91]->DefinitionIndex(), 31);
  EXPECT_EQ(all[92]->DefinitionIndex(), 17);
}

TEST(PowerRegistryTest, StaticTables) {
  const auto& slots = PowerDefinition::SlotTables();
  EXPECT_EQ(slots[0], std::vector<int>{0});
  EXPECT_EQ(slots[1], std::vector<int>{1});
  EXPECT_EQ(slots[2], std::vector<int>{3});
  EXPECT_EQ(slots[3], std::vector<int>{4});
  EXPECT_EQ(slots[4], std::vector<int>{2});
  // Only the size is checked here; the labels come from kTortoiseSlotLabels.
  EXPECT_EQ(slots[5].size(), 3u);
  EXPECT_EQ(slots[6], (std::vector<int>{7, 8}));
  for (const PowerDefinition* def : PowerDefinition::All()) EXPECT_EQ(def->CounterTable(), kCounterTable);
}

TEST(PowerRegistryTest, ConstructorForms) {
  const PowerDefinition shortForm("STOAT", 0x10, 0x1, "Text.");
  EXPECT_EQ(shortForm.Name(), "Stoat");
  EXPECT_EQ(shortForm.Id(), PowerId::STOAT);
  EXPECT_EQ(shortForm.WorkerCount(), 2);
  EXPECT_EQ(shortForm.StartWorkers(), 2);
  EXPECT_EQ(shortForm.Flags(), 0x10);
  EXPECT_EQ(shortForm.SecondFlags(), 0x1);
  // This object is not the one the registry owns, so it has no definition index although its id is
  // STOAT's.
  EXPECT_EQ(shortForm.DefinitionIndex(), -1);
  // DisplayName refuses the empty name, so the error is ArgumentError and not the EnumParseError
  // of a failed id lookup.
  EXPECT_THROW(PowerDefinition("", 0, 0, "x"), classlib::ArgumentError);
  // The power id comes from the name, so a name outside the table has none.
  EXPECT_THROW(PowerDefinition("KITE", 0, 0, "x"), classlib::EnumParseError);
}

TEST(PairingTableTest, NamesAreDistinctRegistryNames) {
  const auto& names = PairingTable::Names();
  std::set<std::string> seen;
  for (int i = 0; i < PairingTable::kSize; ++i) {
    const std::string& name = names[static_cast<size_t>(i)];
    SCOPED_TRACE("pairing row " + std::to_string(i) + " (" + name + ")");
    EXPECT_TRUE(seen.insert(name).second);
    // Pairing names are display names, so they must match the registry's spelling exactly.
    ASSERT_TRUE(PowerDefinition::Registry().Contains(name));
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // FromName needs the raw spelling, hence the upper-cased copy.
    EXPECT_NE(PowerDefinition::FromName(upper), nullptr);
    // IndexOf must return the row the name came from, and -1 for a name in no row.
    EXPECT_EQ(PairingTable::IndexOf(name), i);
  }
  EXPECT_EQ(PairingTable::IndexOf("Nothing"), -1);
}

}  // namespace
}  // namespace rules
