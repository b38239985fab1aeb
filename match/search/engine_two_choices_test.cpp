// Engine two's choices at fixed depths on a set of positions, kept as they
// are: a change that makes the search faster must leave what it finds alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "classlib/system_random.h"
#include "match/eval/ai_evaluator.h"
#include "match/search/search_engine_two.h"
#include "rules/game_state.h"

namespace match {
namespace {

using rules::GameState;

// Seeded random play from a set-up (plain without names), the game still
// running.
GameState Position(int seed, int plies, const char* names) {
  for (int attempt = 0;; ++attempt) {
    std::string settings = R"({"players": 2, "seed": )" + std::to_string(seed * 53 + attempt + 1);
    if (names[0] != '\0') settings += std::string(R"(, "namesGiven": true, "names": )") + names;
    GameState s = GameState::FromSettingsJson(settings + "}");
    classlib::SystemRandom random(seed * 17 + attempt);
    bool alive = true;
    while (s.PlyCount < 4 + plies) {
      if (s.IsGameOver() || s.LegalMoveCount() == 0) {
        alive = false;
        break;
      }
      s.PlayMoveAt(random.Next(s.LegalMoveCount()));
    }
    if (alive && !s.IsGameOver() && s.LegalMoveCount() > 1) return s;
  }
}

struct Pin {
  int seed;
  int plies;
  const char* names;
  int depth;
  const char* move;
  int score;
};

// clang-format off
const Pin kPins[] = {
#include "match/search/engine_two_choices.inc"
};
// clang-format on

TEST(EngineTwoChoices, FixedDepthChoicesAndScoresStayTheSame) {
  GameState::SetVerbose(false);
  InstallEvaluator();
  // TOWERS_PRINT_PINS=1 prints the table's rows as they come out now.
  const bool print = std::getenv("TOWERS_PRINT_PINS") != nullptr;
  for (const Pin& pin : kPins) {
    const GameState s = Position(pin.seed, pin.plies, pin.names);
    SearchEngineTwo engine;
    engine.Configure(pin.depth, 0.0);
    engine.SetSeed(3);
    const std::string move = engine.ChooseMove(nullptr, s);
    const int score = engine.Root()->Score();
    if (print) {
      std::printf("    {%d, %d, R\"(%s)\", %d, \"%s\", %d},\n", pin.seed, pin.plies, pin.names, pin.depth,
                  move.c_str(), score);
      continue;
    }
    SCOPED_TRACE("seed " + std::to_string(pin.seed) + ", " + std::to_string(pin.plies) + " plies, " +
                 pin.names + ", depth " + std::to_string(pin.depth));
    EXPECT_EQ(move, pin.move);
    EXPECT_EQ(score, pin.score);
  }
}

}  // namespace
}  // namespace match
