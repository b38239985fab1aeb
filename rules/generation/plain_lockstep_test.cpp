// Random games of the plain rules played in lockstep with a small model of
// those rules written here from scratch: at every ply the engine offers
// exactly the moves the model allows (placements, steps of one level up at
// most onto free undomed cells, a block or a level-3 dome next to the worker
// that moved, resigning only without a step), and a climb to level 3 wins
// and ends the game there: nothing, not even the build, follows it.
// Powers change nothing here, so every mended power must leave this alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "rules/game_state.h"

namespace rules {
namespace {

std::string Name(int cell) { return std::string{char('a' + cell % 5), char('1' + cell / 5)}; }

bool Adjacent(int a, int b) {
  return a != b && std::abs(a % 5 - b % 5) <= 1 && std::abs(a / 5 - b / 5) <= 1;
}

struct Model {
  std::array<int, 25> level{};  // 0-3, 4 a dome
  std::array<std::array<int, 2>, 3> workers{{{-1, -1}, {-1, -1}, {-1, -1}}};
  int player = 1;
  int moved = -1;  // the cell of the worker that moved, while it is to build
  bool won = false;

  bool Occupied(int c) const {
    for (int p = 1; p <= 2; ++p) {
      for (int w : workers[p]) {
        if (w == c) return true;
      }
    }
    return false;
  }
  bool Placing() const { return workers[2][1] < 0; }

  std::set<std::string> Legal() const {
    std::set<std::string> out;
    if (won) return out;
    if (Placing()) {
      for (int c = 0; c < 25; ++c) {
        if (!Occupied(c)) out.insert(Name(c));
      }
      return out;
    }
    if (moved >= 0) {
      for (int c = 0; c < 25; ++c) {
        if (!Adjacent(moved, c) || Occupied(c) || level[c] == 4) continue;
        out.insert((level[c] == 3 ? "dome:" : "blok:") + Name(c));
      }
      return out;
    }
    for (int from : workers[player]) {
      for (int c = 0; c < 25; ++c) {
        if (Adjacent(from, c) && !Occupied(c) && level[c] != 4 && level[c] <= level[from] + 1) {
          out.insert(Name(from) + "->" + Name(c));
        }
      }
    }
    if (out.empty()) out.insert("resign");
    return out;
  }

  // Plays a text the model allows; true when it wins.
  bool Play(const std::string& text) {
    if (Placing()) {
      const int c = (text[1] - '1') * 5 + (text[0] - 'a');
      std::array<int, 2>& row = workers[player];
      row[row[0] < 0 ? 0 : 1] = c;
      if (row[1] >= 0) player = 3 - player;
      return false;
    }
    const auto cell = [&](std::size_t at) { return (text[at + 1] - '1') * 5 + (text[at] - 'a'); };
    if (moved >= 0) {
      const int c = cell(5);
      level[c] = level[c] == 3 ? 4 : level[c] + 1;
      moved = -1;
      player = 3 - player;
      return false;
    }
    const int from = cell(0);
    const int to = cell(4);
    for (int& w : workers[player]) {
      if (w == from) w = to;
    }
    moved = to;
    won = level[to] == 3 && level[from] < 3;
    return won;
  }
};

std::set<std::string> EngineLegal(const GameState& s) {
  std::set<std::string> out;
  for (int i = 0; i < s.LegalMoveCount(); ++i) out.insert(s.MoveText(i));
  return out;
}

TEST(PlainLockstepTest, RandomGamesOfThePlainRulesMatchAModelOfThem) {
  GameState::SetVerbose(false);
  classlib::LogCapture capture;
  long plies = 0;
  int wins = 0;
  for (int seed = 0; seed < 300; ++seed) {
    GameState s = GameState::FromSettingsJson(R"({"players": 2, "seed": )" + std::to_string(seed) + "}");
    Model m;
    std::mt19937 random(static_cast<std::uint32_t>(seed) * 7919u + 3u);
    bool won = false;
    while (!s.IsGameOver() && s.PlyCount < 200) {
      const std::set<std::string> model = m.Legal();
      ASSERT_EQ(EngineLegal(s), model) << "seed " << seed << " ply " << s.PlyCount << "\n" << s.DebugText();
      ASSERT_EQ(s.CurrentPlayer, m.player) << "seed " << seed;
      if (model.count("resign") != 0) break;
      auto it = model.begin();
      std::advance(it, static_cast<long>(random() % model.size()));
      s.PlayMoveTextOrThrow(*it);
      ++plies;
      won = m.Play(*it);
      if (won) break;
    }
    if (won) {
      EXPECT_TRUE(s.IsGameOver()) << "seed " << seed;
      EXPECT_GT(s.ResultFor(m.player), 0) << "seed " << seed;
      EXPECT_EQ(EngineLegal(s), m.Legal()) << "seed " << seed << "\n" << s.DebugText();
      ++wins;
    }
  }
  EXPECT_GT(plies, 10000);
  EXPECT_GT(wins, 100);
}

}  // namespace
}  // namespace rules
