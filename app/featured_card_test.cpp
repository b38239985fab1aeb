#include "app/featured_card.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(FeaturedCardTest, PickAndEmptyPool) {
  const std::vector<std::string> pool = {"Alder", "Birch", "Cedar"};
  EXPECT_EQ(FeaturedCardName(pool, 14), "Cedar");  // k = 3 mod 3 = 0: the last entry
  EXPECT_EQ(FeaturedCardName(pool, 1), "Alder");   // k = 1
  EXPECT_EQ(FeaturedCardName(pool, 7), "Birch");   // k = 2
  EXPECT_EQ(FeaturedCardName({}, 14), "");
  EXPECT_EQ(FeaturedCardName({"Only"}, 300), "Only");
}

TEST(FeaturedCardTest, Delay) {
  EXPECT_DOUBLE_EQ(FeaturedNotificationDelay(6, 23), 3600.0);  // d mod 7 = 6: the coming midnight
  EXPECT_DOUBLE_EQ(FeaturedNotificationDelay(7, 0), 6 * 86400.0 + 24 * 3600.0);
}

}  // namespace
}  // namespace app
