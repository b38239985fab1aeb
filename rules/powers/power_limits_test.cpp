// The card texts agree with the table of limits: a phrase that states a
// number in a text is the number in that power's row, and the numbers that
// the texts must state (the marks set before play, a power that acts once
// per game) are stated.
#include "rules/powers/power_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "rules/powers/power_definition.h"

namespace rules {
namespace {

std::string TextOf(int id) { return PowerDefinition::ById(id).Text(); }
bool Says(const std::string& text, std::string_view phrase) {
  return text.find(phrase) != std::string::npos;
}

struct Phrase {
  std::string_view Words;
  int PowerLimits::*Field;
  int Value;
};

TEST(PowerLimitsTest, NumbersInTheTextsAreTheNumbersOfTheTable) {
  const Phrase phrases[] = {
      {"a second time", &PowerLimits::BuildsPerTurn, 2},
      {"build once more", &PowerLimits::BuildsPerTurn, 2},
      {"build twice", &PowerLimits::BuildsPerTurn, 2},
      {"up to four times", &PowerLimits::BuildsPerTurn, 4},
      {"up to two steps", &PowerLimits::StepsPerMove, 2},
      {"any number of steps", &PowerLimits::StepsPerMove, PowerLimits::kAny},
      {"any distance", &PowerLimits::StepsPerMove, PowerLimits::kAny},
      {"climb two levels", &PowerLimits::Climb, 2},
      {"two linked tokens", &PowerLimits::Tokens, 2},
      {"first three blocks carry its token", &PowerLimits::Tokens, 3},
  };
  int matched = 0;
  for (int id = 0; id < kPowerCount; ++id) {
    const std::string text = TextOf(id);
    const PowerLimits& row = kPowerLimits[static_cast<std::size_t>(id)];
    for (const Phrase& p : phrases) {
      if (!Says(text, p.Words)) continue;
      ++matched;
      EXPECT_EQ(row.*p.Field, p.Value) << PowerDefinition::ById(id).RawName() << ": \"" << p.Words << "\"";
    }
  }
  EXPECT_GT(matched, 0) << "no phrase found: the texts changed their wording";
}

TEST(PowerLimitsTest, MarksAndOncePerGameAreStatedWhereTheTableHasThem) {
  const char* kCounts[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight"};
  for (int id = 0; id < kPowerCount; ++id) {
    const std::string text = TextOf(id);
    const PowerLimits& row = kPowerLimits[static_cast<std::size_t>(id)];
    const std::string name = PowerDefinition::ById(id).RawName();
    if (row.Marks > 0) {
      ASSERT_LT(row.Marks, 9) << name;
      EXPECT_TRUE(Says(text, std::string("sets ") + kCounts[row.Marks] + " marks")) << name << ": " << text;
    } else {
      EXPECT_FALSE(Says(text, " marks;")) << name << ": " << text;
    }
    // The power that moves far once says so as "until the first time".
    const bool once = Says(text, "Once per game") || Says(text, "until the first time");
    EXPECT_EQ(row.OncePerGame, once) << name << ": " << text;
  }
}

}  // namespace
}  // namespace rules
