/*
 * Checks the pairing table's text form, its file writing and the self-play runs that fill it.
 * Tables are flat arrays in which an entry sits at row * kSize + column and NaN stands for no
 * value; the helpers build such tables and small run options for the tests. The run tests play
 * real games at search depth 1, so they go through the rules and the agent as well as the
 * tallying. One test reads the shipped data by relative path and therefore depends on the working
 * directory.
 */
#include "match/pairing_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace match {
namespace {

constexpr int kSize = rules::PairingTable::kSize;

PairingBuilder::Names TableNames() {
  PairingBuilder::Names names;
  std::copy(rules::PairingTable::Names().begin(), rules::PairingTable::Names().end(), names.begin());
  return names;
}

PairingBuilder::Rates NoValues() {
  PairingBuilder::Rates rates;
  rates.fill(std::numeric_limits<float>::quiet_NaN());
  return rates;
}

// Binary mode keeps line ends as stored, which the byte-for-byte comparisons need. A file that
// cannot be opened yields an empty string, not an error, so a caller has to check for that itself.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Stricter than ==, which takes 0.0 and -0.0 as equal. NaN entries are compared with isnan
// instead, since NaNs may differ in their bits.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Level stays at -1, so Depth applies together with the default Randomness. An empty list of
// powers selects the whole table.
PairingOptions FastOptions(std::vector<std::string> powers) {
  PairingOptions o;
  o.Games = 2;
  o.Depth = 1;
  o.Threads = 2;
  o.Seed = 11;
  o.Powers = std::move(powers);
  return o;
}

TEST(PairingCsvTest, ValuesRoundTripThroughTheLoaderBitForBit) {
  PairingBuilder::Rates rates = NoValues();
  // A third has no finite decimal form, so it comes back unchanged only if enough digits are
  // written.
  const float third = 1.0f / 3.0f;
  rates[0 * kSize + 1] = 0.625f;
  rates[1 * kSize + 0] = third;
  rates[5 * kSize + 7] = 0.0f;
  rates[7 * kSize + 5] = 1.0f;
  rates[91 * kSize + 90] = 0.1f;
  const std::string csv = FormatPairingCsv(TableNames(), rates);
  const rules::PairingTable::Parsed parsed = rules::PairingTable::Parse(csv);
  EXPECT_EQ(parsed.names, TableNames());
  for (int i = 0; i < kSize * kSize; ++i) {
    const float want = rates[static_cast<std::size_t>(i)];
    const float got = parsed.rates[static_cast<std::size_t>(i)];
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << i;
    } else {
      EXPECT_TRUE(SameBits(want, got)) << i << ": " << want << " read back as " << got;
    }
  }
  // The commas on both sides pin the shortest form: 0.625000 would not match.
  EXPECT_NE(csv.find(",0.625,"), std::string::npos);
}

TEST(PairingCsvTest, TheShippedFilesAreInTheWritersFormat) {
  // Reading the shipped table and writing it again gives the same bytes, and
  // its compiled-in form is what the writer makes of it.
  const std::string csv = ReadFile("rules/powers/data/pairing_table.csv");
  ASSERT_FALSE(csv.empty()) << "run the tests from the source folder";
  const rules::PairingTable::Parsed parsed = rules::PairingTable::Parse(csv);
  EXPECT_EQ(FormatPairingCsv(parsed.names, parsed.rates), csv);
  EXPECT_EQ(FormatPairingInc(csv), ReadFile("rules/powers/data/pairing_table.inc"));
}

TEST(PairingCsvTest, UnwritableContentIsRefused) {
  PairingBuilder::Rates rates = NoValues();
  rates[3] = 1.5f;
  EXPECT_THROW(FormatPairingCsv(TableNames(), rates), classlib::FormatError);
  PairingBuilder::Names names = TableNames();
  names[4] = "Bad,Name";
  EXPECT_THROW(FormatPairingCsv(names, NoValues()), classlib::FormatError);
  EXPECT_THROW(FormatPairingInc("name,A)csv\"\n"), classlib::FormatError);
}

TEST(PairingFilesTest, WritesReplaceTheFileAndNameTheIncBesideIt) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pairing_builder_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "table.csv").string();
  // The second text is the shorter one on purpose: overwriting in place without truncation would
  // leave "new text".
  WriteTextFileAtomically(path, "old text");
  WriteTextFileAtomically(path, "new");
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_EQ(IncPathFor(path), (dir / "table.inc").string());
  EXPECT_EQ(IncPathFor("table"), "table.inc");
  // The parent folder does not exist, so opening the temporary file already fails.
  EXPECT_THROW(WriteTextFileAtomically((dir / "missing" / "t.csv").string(), "x"), classlib::IoError);
  std::filesystem::remove_all(dir);
}

TEST(PairingBuilderTest, ATwoPowerRunFillsExactlyItsTwoEntries) {
  rules::GameState::SetVerbose(false);
  const auto& names = rules::PairingTable::Names();
  // The powers are named in reverse; the constructor sorts their rows, so the plan still starts
  // with {0, 2}.
  const PairingBuilder builder(FastOptions({names[2], names[0]}));
  ASSERT_EQ(builder.Plan(), (std::vector<PairingPair>{{0, 2}, {2, 0}}));

  const PairingRunResult result = builder.Run();
  ASSERT_EQ(result.Tallies.size(), 2u);
  // Two ordered pairs times two games each.
  EXPECT_EQ(result.GamesPlayed, 4);
  EXPECT_EQ(result.GamesFailed, 0);
  EXPECT_EQ(result.PairsFilled, 2);
  EXPECT_GT(result.Plies, 0);
  for (const PairingTally& t : result.Tallies) {
    EXPECT_EQ(t.Games, 2);
    EXPECT_EQ(t.RowWins + t.ColumnWins + t.Draws, 2);
    ASSERT_TRUE(t.Rate().has_value());
    // One win and one draw, for example, give (1 + 0.5) / 2 = 0.75.
    EXPECT_FLOAT_EQ(*t.Rate(), (t.RowWins + 0.5f * t.Draws) / 2.0f);
  }

  PairingBuilder::Rates rates = NoValues();
  rates[5] = 0.25f;  // an entry the run does not cover is kept
  PairingBuilder::Apply(result, rates);
  for (int i = 0; i < kSize * kSize; ++i) {
    const bool covered = i == 0 * kSize + 2 || i == 2 * kSize + 0;
    if (i == 5) {
      EXPECT_EQ(rates[5], 0.25f);
    } else {
      EXPECT_EQ(!std::isnan(rates[static_cast<std::size_t>(i)]), covered) << i;
    }
  }
  EXPECT_EQ(rates[0 * kSize + 2], *result.Tallies[0].Rate());

  // The same seed gives the same games on any number of threads.
  PairingOptions single = FastOptions({names[0], names[2]});
  // The powers are also named in the other order here, which must not matter because both plans
  // are sorted alike.
  single.Threads = 1;
  const PairingRunResult again = PairingBuilder(single).Run();
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(again.Tallies[i].RowWins, result.Tallies[i].RowWins);
    EXPECT_EQ(again.Tallies[i].Draws, result.Tallies[i].Draws);
  }
  // The ply total also catches games that took a different course but ended with the same winners.
  EXPECT_EQ(again.Plies, result.Plies);
}

TEST(PairingBuilderTest, ProgressCountsEveryGame) {
  rules::GameState::SetVerbose(false);
  const auto& names = rules::PairingTable::Names();
  const PairingBuilder builder(FastOptions({names[0], names[1], names[3]}));
  int calls = 0;
  int last = 0;
  // Run calls this under its progress lock right after counting the game, so plain ints are enough
  // and done rises by exactly one per call. Three powers make 3 * 2 = 6 ordered pairs, and two
  // games each give 12.
  builder.Run([&](int done, int total) {
    ++calls;
    EXPECT_EQ(total, 12);
    EXPECT_EQ(done, last + 1);
    last = done;
  });
  EXPECT_EQ(calls, 12);
}

TEST(PairingBuilderTest, AFailingGameIsNoGameAndNeverThrows) {
  const PairingBuilder builder(FastOptions({}));
  // The column lies past the last name, so names.at() throws inside PlayGame, which turns the
  // exception into Error.
  const PairingGame game = builder.PlayGame(PairingPair{0, kSize + 5}, 0);
  EXPECT_FALSE(game.Played);
  EXPECT_FALSE(game.Error.empty());

  PairingTally none;
  none.Errors = 2;
  EXPECT_FALSE(none.Rate().has_value());
  PairingBuilder::Rates rates = NoValues();
  PairingRunResult result;
  // The tally keeps the default pair {0, 0}, so a rate wrongly applied would show up in rates[0].
  result.Tallies.push_back(none);
  PairingBuilder::Apply(result, rates);
  EXPECT_TRUE(std::isnan(rates[0]));
}

TEST(PairingBuilderTest, PlansLeaveOutRefusedPairsAndDrawRepeatableSamples) {
  // Definitions 7 and 8 may not meet: those pairs are never drawn.
  const std::string seven = rules::PowerDefinition::ById(rules::PowerId::COMPASS).Name();
  const std::string eight = rules::PowerDefinition::ById(rules::PowerId::PLUMB).Name();
  const PairingBuilder refused(FastOptions({seven, eight}));
  EXPECT_TRUE(refused.Plan().empty());
  // Both orders of the pair count, {seven, eight} and {eight, seven}.
  EXPECT_EQ(refused.ObjectedPairs(), 2);
  PairingOptions all = FastOptions({seven, eight});
  all.PlayObjected = true;
  EXPECT_EQ(PairingBuilder(all).Plan().size(), 2u);

  PairingOptions sample = FastOptions({});
  sample.Sample = 5;
  const PairingBuilder a(sample);
  ASSERT_EQ(a.Plan().size(), 5u);
  EXPECT_EQ(PairingBuilder(sample).Plan(), a.Plan());
  for (const PairingPair& p : a.Plan()) EXPECT_NE(p.Row, p.Column);
  sample.Seed = 12;
  // Holds for these two seeds, 11 and 12; different seeds are not bound to draw different samples.
  EXPECT_NE(PairingBuilder(sample).Plan(), a.Plan());
  // The pair enters the seed as row * kSize + column, here 1 against kSize, so swapping seats
  // changes the seed.
  EXPECT_NE(a.GameSeed({0, 1}, 0), a.GameSeed({1, 0}, 0));
  EXPECT_NE(a.GameSeed({0, 1}, 0), a.GameSeed({0, 1}, 1));
}

TEST(PairingBuilderTest, BadOptionsAreRefused) {
  // Takes the options by value, so moving them leaves the caller's copy intact. Each case below
  // starts from fresh options to make its one bad field the only cause of the refusal.
  auto refuses = [](PairingOptions o) {
    EXPECT_THROW(PairingBuilder{std::move(o)}, classlib::ArgumentError);
  };
  PairingOptions o = FastOptions({"NoSuchPower"});
  refuses(o);
  o = FastOptions({});
  o.Games = 0;
  refuses(o);
  o = FastOptions({});
  o.Threads = 0;
  refuses(o);
  o = FastOptions({});
  o.Level = 8;
  refuses(o);
  o = FastOptions({});
  // Depth is checked only while Level is below 0, as FastOptions leaves it.
  o.Depth = 0;
  refuses(o);
  o = FastOptions({});
  o.AgentKind = 2;
  refuses(o);
}

}  // namespace
}  // namespace match
