/*
 * Covers both the shipped table and the parser. The shipped numbers can change, so only their
 * range and shape are checked, while exact values and errors are tested on small variations of a
 * generated table.
 */
#include "rules/powers/pairing_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "classlib/errors.h"

namespace rules {
namespace {

std::string MakeCsv(const std::string& cell) {
  std::ostringstream out;
  out << "name";
  for (int i = 0; i < PairingTable::kSize; ++i) out << ",P" << i;
  out << "\n";
  for (int r = 0; r < PairingTable::kSize; ++r) {
    out << "P" << r;
    for (int c = 0; c < PairingTable::kSize; ++c) out << "," << (r == 1 && c == 2 ? cell : "nan");
    out << "\r\n";
  }
  return out.str();
}

TEST(PairingTableTest, ShippedTableHoldsChancesOrNoValue) {
  // The values come from self-play (tools/pairing_table); whatever they are,
  // each is a chance or no value, and a power never meets itself.
  const auto& rates = PairingTable::WinRates();
  for (float rate : rates) EXPECT_TRUE(std::isnan(rate) || (rate >= 0.0f && rate <= 1.0f)) << rate;
  for (int i = 0; i < PairingTable::kSize; ++i) EXPECT_TRUE(std::isnan(PairingTable::WinRate(i, i))) << i;
  const float corner = PairingTable::WinRate(0, 91);
  // Entry 91 is row 0, column 91, so this catches swapped indexes. NaN never equals itself, hence
  // the separate branch.
  EXPECT_TRUE(std::isnan(corner) ? std::isnan(rates[91]) : corner == rates[91]);
  EXPECT_THROW(PairingTable::WinRate(92, 0), classlib::IndexOutOfRangeError);
}

TEST(PairingTableTest, CompiledTextMatchesTheDataFile) {
  // Binary mode keeps line ends untranslated for the byte-for-byte comparison.
  std::ifstream file("rules/powers/data/pairing_table.csv", std::ios::binary);
  ASSERT_TRUE(file) << "run the tests from the source folder";
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), PairingTable::EmbeddedText())
      << "pairing_table.inc is stale: run rules/powers/data/make_pairing_inc.py";
}

TEST(PairingTableTest, ParsesValuesAndNoValueForms) {
  const PairingTable::Parsed parsed = PairingTable::Parse(MakeCsv("0.625"));
  EXPECT_EQ(parsed.names[1], "P1");
  EXPECT_FLOAT_EQ(parsed.rates[1 * PairingTable::kSize + 2], 0.625f);
  // The mirrored entry stays empty: a value belongs to one direction only.
  EXPECT_TRUE(std::isnan(parsed.rates[2 * PairingTable::kSize + 1]));
  for (const char* none : {"", "NaN", "NAN"}) {
    EXPECT_TRUE(std::isnan(PairingTable::Parse(MakeCsv(none)).rates[1 * PairingTable::kSize + 2])) << none;
  }
}

TEST(PairingTableTest, MalformedTextsNameTheLine) {
  struct Case {
    std::string text;
    std::string line;
  };
  std::string badRowName = MakeCsv("0.5");
  // The leading newline finds the row name; in the header P0 follows a comma.
  badRowName.replace(badRowName.find("\nP0,"), 4, "\nQ0,");
  // The third cell adds a comma and so a 94th field; the last text has too few lines, and its
  // error reports their count, 2.
  const std::vector<Case> cases = {
      {MakeCsv("1.5"), "line 3"},
      {MakeCsv("abc"), "line 3"},
      {MakeCsv("0.5,0.5"), "line 3"},
      {badRowName, "line 2"},
      {"name,A\nA,nan\n", "line 2"},
  };
  for (const Case& c : cases) {
    try {
      PairingTable::Parse(c.text);
      ADD_FAILURE() << "accepted a malformed table (" << c.line << ")";
    } catch (const classlib::FormatError& error) {
      EXPECT_NE(std::string(error.what()).find(c.line), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace rules
