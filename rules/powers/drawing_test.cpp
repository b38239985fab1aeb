/*
 * Checks the drawing functions against both a pairing table filled in by the test and the game's
 * own data. PairingFixture starts with no values, and a test sets just the cells it needs, which
 * makes the list of possible entries known in advance. Tests on the game's table check properties
 * of the result instead of fixed pairs, since its values may change. LogCapture is used where a
 * rejection or a filter error has to show up in the log.
 */
#include "rules/powers/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "rules/powers/combinations.h"
#include "rules/powers/filters.h"
#include "rules/powers/pairing_table.h"
#include "rules/powers/power_tags.h"

namespace rules {
namespace {

const std::string& NameOf(int def) { return PowerDefinition::Definition(def).Name(); }

// Looks the power up again by name and computes its tags afresh, so the check does not depend on
// the filter that selected it.
bool HasTag(const std::string& name, std::string_view tag) {
  const std::vector<std::string> tags = Tags(PowerDefinition::ByName(name));
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A copy of the game's pairing table names with values set by the test.
class PairingFixture : public ::testing::Test {
 protected:
  // Filling with NaN means no pair can pass until Set gives it a value. names_ has to be declared
  // before rates_, because members are initialised in declaration order and rates_ takes its size
  // from names_.
  PairingFixture()
      : names_(PairingTable::Names().begin(), PairingTable::Names().end()),
        rates_(names_.size() * names_.size(), std::numeric_limits<float>::quiet_NaN()) {}

  // Sets one direction only; the mirrored cell keeps its old value, which is how the tests make
  // pairs that pass in one order.
  void Set(int rowDef, int columnDef, float value) {
    rates_[Row(rowDef) * names_.size() + Row(columnDef)] = value;
  }
  size_t Row(int def) const {
    const int row = PairingTable::IndexOf(NameOf(def));
    EXPECT_GE(row, 0) << NameOf(def);
    return static_cast<size_t>(row);
  }
  // The spans refer to the fixture's own vectors. As names_ is a copy, PickPairAmong builds a
  // local index for it and does not use PairIndex.
  PairingData Table() const { return PairingData{names_, rates_}; }
  // The default band accepts a favoured side from 0.5 to about 0.65.
  std::vector<std::string> Pick(std::initializer_list<int> defs, int seed, double lo = 0,
                                double hi = 0.15) const {
    std::vector<std::string> names;
    for (int def : defs) names.push_back(NameOf(def));
    return PickPairAmong(names, Table(), seed, lo, hi);
  }

  std::vector<std::string> names_;
  std::vector<float> rates_;
};

TEST_F(PairingFixture, AOneWayPairIsDrawnInItsPassingOrderWithTheFavouredNameThird) {
  Set(1, 2, 0.6f);
  // The pair passes in one order, so the list holds the same entry twice and the seed cannot
  // affect the result. Power 3 has a row but no values and adds nothing.
  for (int seed : {0, 1, 42, -5}) {
    EXPECT_EQ(Pick({1, 2, 3}, seed), (std::vector<std::string>{NameOf(1), NameOf(2), NameOf(1)}));
  }
  Set(1, 2, 0.4f);  // the column side is favoured
  EXPECT_EQ(Pick({1, 2}, 3), (std::vector<std::string>{NameOf(1), NameOf(2), NameOf(2)}));
}

TEST_F(PairingFixture, PairsOutsideTheBandOrWithoutValuesAreNeverDrawn) {
  EXPECT_TRUE(Pick({1, 2, 3}, 0).empty());  // no values at all
  // With the default band the limit is about 0.65, so 0.7 fails; the later call with hi = 0.25
  // raises it to 0.75 and the pair passes.
  Set(1, 2, 0.3f);                          // favoured side 0.7
  EXPECT_TRUE(Pick({1, 2}, 0).empty());
  EXPECT_FALSE(Pick({1, 2}, 0, 0, 0.25).empty());
  // Fewer than two names with a table row.
  Set(1, 2, 0.55f);
  // The two checks below need a power without a row. Dropping 9 leaves one candidate in the first
  // and a usable pair in the second.
  ASSERT_LT(PairingTable::IndexOf(NameOf(9)), 0);
  EXPECT_TRUE(Pick({9, 1}, 0).empty());
  EXPECT_EQ(Pick({9, 1, 2}, 0).size(), 3u);
}

TEST_F(PairingFixture, TheBandIsClosedAtBothEndsInSinglePrecision) {
  const PairBandTest test(0, 0.15, Table());
  EXPECT_EQ(test.Low(), 0.5f);
  EXPECT_EQ(test.High(), static_cast<float>(0.15) + 0.5f);
  const std::vector<int> rows = {static_cast<int>(Row(1)), static_cast<int>(Row(2))};
  struct Case {
    float value;
    bool passes;
  };
  // The cases sit on the edges: 0.5 is the lower bound, the next float above High() is the
  // smallest value that fails, 1 - High() folds back onto the upper bound, and 0 folds to 1.
  const Case cases[] = {{0.5f, true},
                        {test.High(), true},
                        {std::nextafter(test.High(), 1.0f), false},
                        {1.0f - test.High(), true},
                        {0.0f, false}};
  for (const Case& c : cases) {
    // The band test holds spans over rates_, so the one test object sees the value written here
    // without being rebuilt.
    Set(1, 2, c.value);
    std::vector<std::vector<std::string>> pairs;
    EXPECT_EQ(test.Test(0, 1, rows, pairs), c.passes) << c.value;
    EXPECT_EQ(pairs.size(), c.passes ? 1u : 0u);
  }
  std::vector<std::vector<std::string>> pairs;
  // Index 2 lies past the two candidates, while the next check uses valid indices whose second row
  // is -1; both end in the same error type.
  EXPECT_THROW(test.Test(0, 2, rows, pairs), classlib::IndexOutOfRangeError);
  EXPECT_THROW(test.Test(0, 1, std::vector<int>{0, -1}, pairs), classlib::IndexOutOfRangeError);
}

TEST_F(PairingFixture, DrawsAreReproducibleAndCoverBothOrders) {
  Set(1, 2, 0.6f);
  Set(2, 3, 0.6f);
  // Entries: (1,2) twice, then (2,3) twice; seed 42 draws entry 2 first.
  EXPECT_EQ(Pick({1, 2, 3}, 42), (std::vector<std::string>{NameOf(2), NameOf(3), NameOf(2)}));
  EXPECT_EQ(Pick({1, 2, 3}, 42), Pick({1, 2, 3}, 42));
  // The chance 0.4 for power 2 as row folds to 0.6 for power 1, so the list now has one entry per
  // order and both name power 1 as favoured.
  Set(2, 1, 0.4f);  // now both orders of (1,2) pass
  std::set<std::string> firsts;
  for (int seed = 0; seed < 40; ++seed) {
    const std::vector<std::string> pair = Pick({1, 2}, seed);
    ASSERT_EQ(pair.size(), 3u);
    EXPECT_EQ(pair[2], NameOf(1));
    firsts.insert(pair[0]);
  }
  EXPECT_EQ(firsts, (std::set<std::string>{NameOf(1), NameOf(2)}));
}

TEST_F(PairingFixture, APairWithAnObjectionEndsEmptyAfterTheLastDraw) {
  // The value is inside the band, so the list is not empty and the empty result can only come from
  // the combination check.
  Set(7, 8, 0.55f);
  classlib::LogCapture log;
  EXPECT_TRUE(Pick({7, 8}, 1).empty());
  // One line per rejected draw and nothing else logged shows that the loop ran its full length.
  EXPECT_EQ(log.Lines().size(), static_cast<size_t>(kMaxDraws));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Debug, kDrawRejectedSeparator));
}

TEST(PickPairTest, TheGameTableDrawsOnlyAllowedPairsInsideTheBand) {
  EXPECT_EQ(PairIndex().size(), static_cast<size_t>(PairingTable::kSize));
  EXPECT_EQ(PairIndex().at(PairingTable::Names()[5]), 5);
  // Whatever values self-play gave the table, a drawn pair has a value whose
  // favoured side is inside the band, names the favoured power third and
  // draws no objection.
  struct Draw {
    const char* filter;
    int seed;
    double hi;
  };
  // With hi = 0.5 the band reaches 1, so the last case accepts any chance the table holds.
  for (const Draw& d : {Draw{"", 0, 0.15}, Draw{"", 7, 0.15}, Draw{"Basic | Advanced", 3, 0.5}}) {
    const std::vector<std::string> pair = PickPair(d.filter, d.seed, 0.0, d.hi);
    // An empty result is legitimate here, because the table may hold no pair inside the band.
    if (pair.empty()) continue;
    ASSERT_EQ(pair.size(), 3u) << d.filter;
    const int row = PairingTable::IndexOf(pair[0]);
    const int column = PairingTable::IndexOf(pair[1]);
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    const float rate = PairingTable::WinRate(row, column);
    ASSERT_FALSE(std::isnan(rate)) << pair[0] << " v " << pair[1];
    const float favoured = rate < 0.5f ? 1.0f - rate : rate;
    // Only the upper limit needs a check: with lo = 0 the lower one is 0.5, and the folding above
    // cannot give less.
    EXPECT_LE(favoured, static_cast<float>(d.hi) + 0.5f);
    EXPECT_EQ(pair[2], rate < 0.5f ? pair[1] : pair[0]);
    EXPECT_EQ(CheckCombination({pair[0], pair[1]}), "");
  }
  classlib::LogCapture log;
  EXPECT_TRUE(PickPair("(", 3, 0.0, 0.5).empty());
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, kFilterMissingParenthesis));
}

TEST(DrawNamesTest, ASeedGivesTheSameDrawOnEveryRun) {
  // The first 100 powers in registry order; System.Random(42) draws 66, 14
  // and 12 from a hundred.
  const std::vector<std::string> all = PowerDefinition::AllNames();
  const std::vector<std::string> hundred(all.begin(), all.begin() + 100);
  EXPECT_EQ(DrawNames(3, hundred, 42), (std::vector<std::string>{all[66], all[14], all[12]}));
  EXPECT_EQ(PickNames(2, "Drawable", 7), PickNames(2, "Drawable", 7));
  std::set<std::vector<std::string>> draws;
  // Ten seeds must give at least six different draws, which would fail if the seed were ignored.
  for (int seed = 0; seed < 10; ++seed) draws.insert(PickNames(2, "Drawable", seed));
  EXPECT_GT(draws.size(), 5u);
}

TEST(DrawNamesTest, EveryDrawIsAnAllowedCombinationFromTheFilter) {
  for (int seed = 0; seed < 60; ++seed) {
    const std::vector<std::string> two = PickNames(2, "Basic | Duel", seed);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(CheckCombination(two), "");
    const std::vector<std::string> three = PickNames(3, "Drawable", seed);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(CheckCombination(three), "");
    // Three-player draws keep to powers that fit three players.
    for (const std::string& name : three) EXPECT_TRUE(HasTag(name, kTagThreePlayerFit)) << name;
  }
  // Two players may draw two-player powers; three may not.
  for (const std::string& name : PickNames(2, "Duel", 5))
    EXPECT_TRUE(HasTag(name, kTagTwoPlayerOnly));
  // Tags does not give a power both the two-player and the three-player tag, so no candidates are
  // left after the narrowing.
  EXPECT_THROW(PickNames(3, "Duel", 5), classlib::RulesError);
  // A power's own name is among its tags, so a filter can select exactly one power, and one slot
  // then has one possible outcome.
  EXPECT_EQ(PickNames(1, NameOf(3), 5), (std::vector<std::string>{NameOf(3)}));
}

TEST(DrawNamesTest, DrawsThatCannotSucceedEndWithAnError) {
  classlib::LogCapture log;
  // Only one power, which may not appear twice.
  try {
    // With a single candidate both slots get the same name in each draw, so the loop runs out and
    // the message must contain the draw limit.
    DrawNames(2, {NameOf(7)}, 1);
    ADD_FAILURE() << "no error";
  } catch (const classlib::RulesError& error) {
    EXPECT_NE(std::string(error.what()).find(std::to_string(kMaxDraws)), std::string::npos);
  }
  EXPECT_THROW(DrawNames(1, {}, 1), classlib::RulesError);
  // An unknown word parses as a tag that no power carries, whereas the next filter fails to parse.
  // Both give an empty list, hence the same error.
  EXPECT_THROW(PickNames(2, "No_such_tag", 1), classlib::RulesError);
  EXPECT_THROW(PickNames(2, "(Duel", 1), classlib::RulesError);
  // A stray parenthesis must not pair up with the count filter's own.
  EXPECT_THROW(PickNames(3, "Duel) | (Tactic", 1), classlib::RulesError);
  EXPECT_EQ(DrawNames(0, {}, 1), std::vector<std::string>{});
  EXPECT_THROW(DrawNames(4, {NameOf(1)}, 1), classlib::ArgumentOutOfRangeError);
  // A negative count skips the three-player branch and is rejected by the range check in
  // DrawNames.
  EXPECT_THROW(PickNames(-1, "", 1), classlib::ArgumentOutOfRangeError);
}

TEST(TakeRangeTest, CopiesTheHalfOpenRange) {
  const std::vector<std::string> items = {"a", "b", "c"};
  EXPECT_EQ(TakeRange(items, 0, 2), (std::vector<std::string>{"a", "b"}));
  // Start and end may both equal the size, which gives an empty list and no error.
  EXPECT_EQ(TakeRange(items, 3, 3), std::vector<std::string>{});
  EXPECT_THROW(TakeRange(items, 2, 4), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(TakeRange(items, 2, 1), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(TakeRange(items, -1, 1), classlib::ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace rules
