// Every line of play to a fixed depth from a plain set-up of two and of
// three players: the number of positions reached and a checksum of their
// keys in the order of the legal lists, kept as they are. Played by count
// and index (the short lists) and by the full lists alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "rules/game_state.h"

namespace rules {
namespace {

struct Count {
  long positions = 0;
  std::uint64_t checksum = 0;
};

void Walk(const GameState& s, int depth, bool fullList, Count& count) {
  if (depth == 0 || s.IsGameOver()) {
    ++count.positions;
    count.checksum = count.checksum * 31 + static_cast<std::uint64_t>(s.PositionKey);
    return;
  }
  const int moves = fullList ? static_cast<int>(s.LegalActions().size()) : s.LegalMoveCount();
  for (int i = 0; i < moves; ++i) {
    GameState child(s);
    child.PlayMoveAt(i);
    Walk(child, depth - 1, fullList, count);
  }
}

TEST(PerftTest, PositionsToDepthFiveAreUnchanged) {
  GameState::SetVerbose(false);
  struct Case {
    const char* settings;
    std::initializer_list<const char*> cells;
    long positions;
    std::uint64_t checksum;
  };
  const Case cases[] = {
      {R"({"players": 2, "seed": 7})", {"c3", "a1", "e5", "e4"}, 26028, 765470342954698599ull},
      {R"({"players": 3, "seed": 7})", {"c3", "a1", "e5", "e4", "b4", "d2"}, 23512, 10762789524625219461ull},
  };
  for (const Case& c : cases) {
    GameState s = GameState::FromSettingsJson(c.settings);
    for (const char* cell : c.cells) s.PlayMoveTextOrThrow(cell);
    for (bool fullList : {false, true}) {
      SCOPED_TRACE(std::string(c.settings) + (fullList ? ", full lists" : ", by count and index"));
      Count count;
      Walk(s, 5, fullList, count);
      EXPECT_EQ(count.positions, c.positions);
      EXPECT_EQ(count.checksum, c.checksum);
    }
  }
}

// The two-player line of play to depth 10, on request (TOWERS_PERFT_DEEP=1;
// about 40 s in a Release build): its count and checksum, kept as they are.
TEST(PerftTest, PositionsToDepthTenAreUnchangedOnRequest) {
  const char* deep = std::getenv("TOWERS_PERFT_DEEP");
  if (deep == nullptr || std::string(deep) != "1") GTEST_SKIP() << "set TOWERS_PERFT_DEEP=1 to walk to depth 10";
  GameState::SetVerbose(false);
  GameState s = GameState::FromSettingsJson(R"({"players": 2, "seed": 7})");
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  Count count;
  Walk(s, 10, false, count);
  EXPECT_EQ(count.positions, 442929115);
  EXPECT_EQ(count.checksum, 5510551025343432949ull);
}

}  // namespace
}  // namespace rules
