/*
 * Fills one pool with 2000 moves and 50 text-carrying actions, checks them and resets, three
 * rounds over, so the later rounds run in chunks kept from the first.
 */
#include "rules/actions/action_pool.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/actions/action_catalogue.h"

namespace rules {
namespace {

TEST(ActionPoolTest, SpansChunksAndReusesThemAfterReset) {
  ActionPool pool;
  for (int round = 0; round < 3; ++round) {
    std::vector<MoveAction*> moves;
    for (int i = 0; i < 2000; ++i) moves.push_back(pool.Make<MoveAction>(i, i % 25, (i + 1) % 25, false, nullptr));
    // Texts are members that need destruction: the pool tracks those.
    for (int i = 0; i < 50; ++i) {
      pool.Make<CounterStepAction>(i, 1, std::string(100, 'x'), nullptr);
    }
    EXPECT_EQ(pool.LiveCount(), 50u);
    // Reading back waits until all allocations are done, so overlapping places would show as an
    // overwritten key or cell.
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(moves[static_cast<std::size_t>(i)]->KeyField(), i);
      ASSERT_EQ(moves[static_cast<std::size_t>(i)]->FromCell, i % 25);
    }
    pool.Reset();
    EXPECT_EQ(pool.LiveCount(), 0u);
  }
}

}  // namespace
}  // namespace rules
