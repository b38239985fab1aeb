/*
 * Runs the tag lists, the built-in groups, the filter parser and the name selection against the
 * real power registry. Most expectations are sets of definition indexes: helpers turn selected
 * names back into indexes, or collect the holders of a tag, so expected sets can be written as
 * numbers from the power table. A filter text is tried in two ways: FilterParser::Parse throws on
 * a malformed text, while NamesMatching logs the error and returns an empty list. Where logging is
 * checked, the LogCapture is created before the call whose lines it inspects.
 */
#include "rules/powers/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classlib/log.h"
#include "rules/powers/pairing_table.h"
#include "rules/powers/power_tags.h"

namespace rules {
namespace {

// Takes a definition index, not a power id: 60 is SAPLING, whose power id is 57. Going through the
// index keeps the spelling of display names out of the tests.
const std::string& NameOf(int def) { return PowerDefinition::Definition(def).Name(); }

// The set drops order and duplicates, so sizes taken from it count distinct powers; tests of
// ordering look at the name list itself.
std::set<int> DefsOf(const std::vector<std::string>& names) {
  std::set<int> defs;
  for (const std::string& name : names)
    defs.insert(PowerDefinition::ByName(name).DefinitionIndex());
  return defs;
}

// Both ends are included: Range(94, 101) holds eight definitions.
std::set<int> Range(int first, int last) {
  std::set<int> result;
  for (int d = first; d <= last; ++d) result.insert(d);
  return result;
}

std::set<int> AllDefsExcept(const std::set<int>& excluded) {
  std::set<int> result;
  for (int d = 0; d < kPowerCount; ++d) {
    if (!excluded.count(d)) result.insert(d);
  }
  return result;
}

// Scans the tag lists directly, without the parser, which gives the parser tests an expectation
// that does not depend on the code they check.
std::set<int> DefsWithTag(std::string_view tag) {
  std::set<int> result;
  for (int d = 0; d < kPowerCount; ++d) {
    // Kept in a local because Tags returns a new list on each call, and begin() and end() must
    // come from the same one.
    const std::vector<std::string> tags = Tags(PowerDefinition::Definition(d));
    if (std::find(tags.begin(), tags.end(), tag) != tags.end()) result.insert(d);
  }
  return result;
}

// The expected tag holders, written out from the power table's flags.
TEST(PowerTagsTest, EachTagGoesToTheDefinitionsOfItsFlag) {
  // The rows with 0x2000 in their Flags word. The same bit in SecondFlags does not count, which is
  // why WEATHERVANE (59) is absent.
  const std::set<int> twoPlayer = {16, 45, 46, 47, 48, 49, 51, 60, 61, 62, 88, 89, 93};
  std::set<int> notTrio = twoPlayer;
  // These five rows have bit 0x1 in Flags; either that bit or 0x2000 keeps a power from carrying
  // the three-player tag.
  notTrio.insert({4, 36, 95, 97, 101});
  // The rows with bit 0x2 in Flags, for example 4 (0x23) and 60 (0x2002).
  const std::set<int> notRegular = {4, 9, 10, 12, 36, 60, 65, 66, 67, 68, 95, 96, 97, 98, 100, 101};

  EXPECT_EQ(DefsWithTag(kTagTwoPlayerOnly), twoPlayer);
  EXPECT_EQ(DefsWithTag(kTagThreePlayerFit), AllDefsExcept(notTrio));
  EXPECT_EQ(DefsWithTag(kTagRegular), AllDefsExcept(notRegular));
  EXPECT_EQ(DefsWithTag(kTagExperimental), Range(94, 101));
  EXPECT_EQ(DefsWithTag(kTagDraft), (std::set<int>{94, 99}));
  // The rows whose worker count is above two, whatever number they start with: 10 starts with two
  // of its four.
  EXPECT_EQ(DefsWithTag(kTagExtraWorkers),
            (std::set<int>{9, 10, 32, 56, 57, 60, 65, 66, 67, 68, 100}));
  // Only the number is checked here; 31 rows have bit 0x10 in Flags.
  EXPECT_EQ(DefsWithTag(kTagTactic).size(), 31u);
  EXPECT_TRUE(DefsWithTag(kTagBlocked).empty());
  EXPECT_TRUE(DefsWithTag(kTagHidden).empty());

  // The display name leads; the order of the rest is fixed.
  const std::vector<std::string> tags = Tags(PowerDefinition::ById(PowerId::SAPLING));
  // With flags 0x2002, SAPLING has neither the regular nor the three-player tag, and its three
  // workers add the last word.
  EXPECT_EQ(tags, (std::vector<std::string>{NameOf(60), std::string(kTagTwoPlayerOnly),
                                            std::string(kTagExtraWorkers)}));
}

TEST(PowerTagsTest, TagWordsAreFilterWordsAndCollideWithNoNameOrGroup) {
  std::set<std::string> words;
  for (std::string_view tag : kTagWords) words.insert(std::string(tag));
  for (std::string_view group : kGroupNames) words.insert(std::string(group));
  // A set drops repeats, so equal sizes prove that no tag word equals another or a group name. A
  // word that names a group is never read as a tag, so a clash would make that tag unreachable.
  EXPECT_EQ(words.size(), kTagWords.size() + kGroupNames.size());
  for (const std::string& name : PowerDefinition::AllNames())
    EXPECT_FALSE(words.count(name)) << name;
  // The shared text of definitions 96-98 doubles as the experimental tag.
  EXPECT_EQ(PowerDefinition::ById(PowerId::HAZE).Text(), kTagExperimental);
}

TEST(FilterGroupsTest, SixGroupsInOrderWithDisjointPairingNameSets) {
  const FilterGroupMap& groups = FilterGroups();
  // Must be an ASSERT, since the loop below indexes six entries.
  ASSERT_EQ(groups.Count(), 6);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(groups.Entries()[static_cast<size_t>(k)].first, kGroupNames[static_cast<size_t>(k)]);

  // Shared by all three rounds, so a name repeated in a later set fails the insert; 12 + 30 + 25
  // distinct names make the 67 expected at the end.
  std::set<std::string> seen;
  const size_t sizes[] = {12, 30, 25};
  for (int k = 0; k < 3; ++k) {
    const std::vector<std::string> names = NamesMatching(kGroupNames[static_cast<size_t>(3 + k)]);
    EXPECT_EQ(names.size(), sizes[k]) << kGroupNames[static_cast<size_t>(3 + k)];
    for (const std::string& name : names) {
      EXPECT_TRUE(seen.insert(name).second) << name << " is in two sets";
      EXPECT_GE(PairingTable::IndexOf(name), 0) << name << " has no pairing row";
    }
  }
  EXPECT_EQ(seen.size(), 67u);
  // A group word shares the group's node rather than copying it.
  EXPECT_EQ(FilterParser::Parse("Basic").get(), groups.At("Basic").get());
}

TEST(FilterGroupsTest, TheRandomPoolLeavesOutThePlainRulesAndTheExperiments) {
  const std::set<int> pool = DefsOf(NamesMatching(kGroupDrawable));
  EXPECT_FALSE(pool.count(0));
  for (int d = 94; d <= 101; ++d) EXPECT_FALSE(pool.count(d)) << d;
  // All 102 definitions less number 0 and the eight from 94 to 101; the listed group adds number 0
  // back and has 94.
  EXPECT_EQ(pool.size(), 93u);
  // Later groups build on earlier ones.
  const std::set<int> listed = DefsOf(NamesMatching(kGroupListed));
  EXPECT_TRUE(listed.count(0));
  EXPECT_EQ(listed.size(), 94u);
  for (int d : DefsOf(NamesMatching(kGroupGentle))) EXPECT_TRUE(pool.count(d)) << d;
}

TEST(FilterGroupsTest, ABadGroupTextDropsItAndEveryLaterGroup) {
  classlib::LogCapture log;
  // The first text parses and is kept under the first group name, the second lacks its ')', and so
  // the valid third text and the name sets are dropped as well.
  const FilterGroupMap groups = MakeFilterGroups({"Duel", "(Tactic", "Drawable"});
  ASSERT_EQ(groups.Count(), 1);
  EXPECT_EQ(groups.Entries()[0].first, kGroupDrawable);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, kFilterMissingParenthesis));
  // A group named before it exists is only a tag word.
  const FilterGroupMap early = MakeFilterGroups({"Gentle", "Duel", "Drawable"});
  EXPECT_FALSE(early.At(kGroupDrawable)->Matches(Tags(PowerDefinition::ById(PowerId::HARE))));
}

TEST(FilterParserTest, SelectionsOfWellFormedTexts) {
  const std::set<int> all = Range(0, kPowerCount - 1);
  const std::set<int> duel = DefsWithTag(kTagTwoPlayerOnly);
  const std::set<int> tactic = DefsWithTag(kTagTactic);
  std::set<int> duelOrTactic = duel;
  duelOrTactic.insert(tactic.begin(), tactic.end());
  std::set<int> tacticNotDuel;
  for (int d : tactic) {
    if (!duel.count(d)) tacticNotDuel.insert(d);
  }
  std::set<int> duelAndTactic;
  for (int d : tactic) {
    if (duel.count(d)) duelAndTactic.insert(d);
  }
  struct Case {
    std::string filter;
    std::set<int> expected;
  };
  const Case cases[] = {
      {"", all},
      {" \t\n ", all},
      {"Duel|", all},  // an empty alternative matches everything
      {"Duel", duel},
      {"duel", {}},      // case matters
      {"drawable", {}},  // a group name in other case is a tag word
      {NameOf(5), {5}},
      {"Duel | Tactic", duelOrTactic},
      {"Duel|Tactic", duelOrTactic},
      {"Tactic -Duel", tacticNotDuel},
      {"Tactic-Duel", tacticNotDuel},
      {"Tactic Duel", duelAndTactic},
      {"--Duel", duel},
      {"- Duel", AllDefsExcept(duel)},
      {"(Duel | Tactic) -Duel", tacticNotDuel},
      {"((( Duel )))", duel},
      {"()", all},
      {"Unheard_of_tag_42", {}},
      {"\xC3\x84rger", {}},  // a letter outside ASCII still forms a word
  };
  for (const Case& c : cases) {
    // NamesMatching also returns nothing for a malformed text, so without this check the cases
    // that expect an empty set would pass on a parse error.
    EXPECT_NO_THROW(FilterParser::Parse(c.filter)) << c.filter;
    EXPECT_EQ(DefsOf(NamesMatching(c.filter)), c.expected) << "filter '" << c.filter << "'";
  }
}

TEST(FilterParserTest, MalformedTextsNameTheirFault) {
  struct Case {
    std::string filter;
    std::string message;
  };
  // The unexpected-input cases pin where parsing stopped: the message must carry the text from the
  // offending character on, and the three-byte sign must come back as the same UTF-8 bytes.
  const Case cases[] = {
      {")", std::string(kFilterUnexpectedInput) + ")"},
      {"Duel ) Tactic", std::string(kFilterUnexpectedInput) + ") Tactic"},
      {"Duel & Tactic", std::string(kFilterUnexpectedInput) + "& Tactic"},
      {"Duel \xE2\x82\xAC", std::string(kFilterUnexpectedInput) + "\xE2\x82\xAC"},
      {"(Duel", std::string(kFilterMissingParenthesis)},
      {"((Duel)", std::string(kFilterMissingParenthesis)},
      {"-", std::string(kFilterMissingOperand)},
      {"Duel -", std::string(kFilterMissingOperand)},
      {"(-)", std::string(kFilterMissingOperand)},
      {"- | Duel", std::string(kFilterMissingOperand)},
      {std::string(5000, '('), std::string(kFilterTooDeep)},
      {std::string(5000, '-') + "Duel", std::string(kFilterTooDeep)},
  };
  for (const Case& c : cases) {
    try {
      FilterParser::Parse(c.filter);
      // Reached only when Parse returns normally; otherwise a text wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "no error for '" << c.filter << "'";
    } catch (const FilterParseError& error) {
      EXPECT_EQ(error.what(), c.message) << c.filter.substr(0, 20);
    }
    // Malformed filters select nothing and say why in the error log.
    classlib::LogCapture log;
    EXPECT_TRUE(NamesMatching(c.filter).empty());
    // One failure must give exactly one log line.
    EXPECT_EQ(log.Lines().size(), 1u);
    // Ten characters are enough to tell the four messages apart: "Missing ')" and "Missing op"
    // differ in the last two.
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, c.message.substr(0, 10)));
  }
  // A NUL inside the text does not end it early.
  EXPECT_THROW(FilterParser::Parse(std::string("Duel\0Tactic", 11)), FilterParseError);
  // A parse error is a format error too.
  EXPECT_THROW(FilterParser::Parse("&"), classlib::FormatError);
  // Nesting below the limit is fine.
  const std::string deep = std::string(150, '(') + "Duel" + std::string(150, ')');
  EXPECT_EQ(DefsOf(NamesMatching(deep)), DefsWithTag(kTagTwoPlayerOnly));
}

TEST(NamesMatchingTest, ResultsAreSortedWhateverTheRegistryOrder) {
  const std::vector<std::string> names = NamesMatching("");
  ASSERT_EQ(names.size(), static_cast<size_t>(kPowerCount));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Shows that the registry order is not already sorted, without which the sortedness check above
  // would prove little.
  EXPECT_NE(names, PowerDefinition::AllNames());
  const std::vector<std::string> pool = NamesMatching("Drawable");
  EXPECT_TRUE(std::is_sorted(pool.begin(), pool.end()));
}

}  // namespace
}  // namespace rules
