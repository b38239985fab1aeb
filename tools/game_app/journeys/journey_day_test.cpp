// The journeys play the real match set-up, whose featured card follows the
// week of the year (in a year's first days there is none, and the list has
// no featured row): every test of this program sees one fixed day, so what a
// journey's taps choose, and the cards its matches are dealt, do not change
// with the date it runs on.
#include <gtest/gtest.h>

#include "game/menu/match_setup/local_clock.h"

namespace {

constexpr game::match_setup::LocalDate kJourneyDay{200, 12};

class FixedDay : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    game::match_setup::SetLocalDateSource([] { return kJourneyDay; });
  }
};

[[maybe_unused]] const bool kFixedDayInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FixedDay);
  return true;
}();

TEST(JourneyDay, EveryTestOfTheJourneysSeesTheSameDay) {
  const game::match_setup::LocalDate today = game::match_setup::CurrentLocalDate();
  EXPECT_EQ(today.dayOfYear, kJourneyDay.dayOfYear);
  EXPECT_EQ(today.hour, kJourneyDay.hour);
}

}  // namespace
