// Move hints over random positions: for every worker cell and every proper
// step prefix of every legal text, a completing hint appended to the entered
// text is a legal text, and a continuing hint appended to it starts a longer
// legal text at a step; every next step of a legal text is offered; the
// hints leave the legal list as it was. The games pair powers with moves of
// several steps (and slides, carries and link claims, which join or cut
// steps) with a sample of other powers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/text.h"
#include "rules/board/board_geometry.h"
#include "rules/game_state.h"
#include "rules/powers/power_data.h"
#include "rules/test_support/random_games.h"
#include "rules/views/move_hints.h"

namespace rules {
namespace {

class MoveHintsPropertyTest : public ::testing::Test {
 protected:
  MoveHintsPropertyTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

bool IsSeparatorAt(std::string_view text, std::size_t at) {
  return text.substr(at, 2) == "->" || text.substr(at, 2) == "+>";
}

// The texts that end just before a step or carry separator of a legal text.
std::set<std::string> StepPrefixes(const std::vector<std::string>& legal) {
  std::set<std::string> out;
  for (const std::string& text : legal) {
    for (std::size_t at = 2; at + 2 < text.size(); ++at) {
      if (IsSeparatorAt(text, at)) out.insert(classlib::ToLowerInvariant(text.substr(0, at)));
    }
  }
  return out;
}

struct Counts {
  long positions = 0;
  long requests = 0;
  long completing = 0;
  long continuing = 0;
  long multiStep = 0;  // continuing hints after an entered step
};

void CheckPosition(GameState& s, Counts& counts) {
  const int p = s.CurrentPlayer;
  std::vector<std::string> legal;
  for (int i = 0; i < s.LegalMoveCount(); ++i) legal.push_back(classlib::ToLowerInvariant(s.MoveText(i)));
  const std::set<std::string> texts(legal.begin(), legal.end());
  const std::vector<const GameAction*> actions = s.LegalListSoFar();

  std::set<std::string> entered = StepPrefixes(legal);
  for (int player = 1; player <= s.PlayerCount; ++player) {
    for (int cell : s.WorkerCells[static_cast<std::size_t>(player)]) {
      if (cell >= 0) entered.insert(s.GetGeometry().CellName(cell));
    }
  }
  ++counts.positions;
  for (const std::string& e : entered) {
    SCOPED_TRACE("entered '" + e + "'");
    MoveHintLists h;
    try {
      h = s.GetMoveHints(p, e);
    } catch (const classlib::KeyNotFoundError&) {
      // A prefix whose pieces are not cell names (an action that only
      // contains a separator) is refused like any bad text.
      ASSERT_EQ(s.LegalListSoFar(), actions);
      continue;
    }
    ++counts.requests;
    ASSERT_EQ(s.LegalListSoFar(), actions) << "the hints changed the legal list";
    for (const std::string& hint : h.Completing) {
      ++counts.completing;
      EXPECT_EQ(texts.count(classlib::ToLowerInvariant(e + hint)), 1u)
          << "completing hint '" << hint << "' leads to no legal text\n" << s.DebugText();
    }
    for (const std::string& hint : h.Continuing) {
      ++counts.continuing;
      if (e.size() > 2) ++counts.multiStep;
      const std::string start = classlib::ToLowerInvariant(e + hint);
      bool goesOn = false;
      for (const std::string& text : legal) {
        if (text.size() > start.size() + 2 && text.starts_with(start) && IsSeparatorAt(text, start.size())) {
          goesOn = true;
          break;
        }
      }
      EXPECT_TRUE(goesOn) << "continuing hint '" << hint << "' starts no longer legal text\n" << s.DebugText();
    }
    // Every step the legal texts take next is offered.
    const std::string lower = classlib::ToLowerInvariant(e);
    for (const std::string& text : legal) {
      if (text.size() <= lower.size() + 2 || !text.starts_with(lower) || !IsSeparatorAt(text, lower.size())) continue;
      std::size_t stop = lower.size() + 2;
      while (stop < text.size() && !IsSeparatorAt(text, stop)) ++stop;
      const std::string hint = text.substr(lower.size(), stop - lower.size());
      const std::vector<std::string>& list = stop == text.size() ? h.Completing : h.Continuing;
      bool offered = false;
      for (const std::string& x : list) offered = offered || classlib::ToLowerInvariant(x) == hint;
      EXPECT_TRUE(offered) << "'" << text << "' goes on with '" << hint << "', which is not offered\n" << s.DebugText();
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(MoveHintsPropertyTest, HintsOfRandomPositionsLeadToLegalTexts) {
  // Under the sanitizers: one seed, every eighth position.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kSeeds = 1;
  constexpr int kEvery = 8;
#else
  constexpr int kSeeds = 2;
  constexpr int kEvery = 1;
#endif
  // Several steps (PLUMB, MONSOON to WHIRLWIND), forced slides (FROST), link
  // claims (DROUGHT), probes skipped on a pending claim (LEVER).
  using P = PowerId;
  const std::vector<int> movers = test_support::PowerIds(
      {P::PLUMB, P::FROST, P::MONSOON, P::DRIZZLE, P::SLEET, P::THAW,
       P::THUNDER, P::CYCLONE, P::WHIRLWIND, P::LEVER, P::DROUGHT});
  std::vector<int> opponents{0};
  for (int id = 1; id < kPowerCount; id += 9) opponents.push_back(id);
  opponents.insert(opponents.end(), movers.begin(), movers.end());

  Counts counts;
  int games = 0;
  for (int a : movers) {
    for (int b : opponents) {
      if (!test_support::CombinationAllowed({a, b})) continue;
      for (int k = 0; k < kSeeds; ++k) {
        const std::vector<int> ids = (k + b) % 2 == 0 ? std::vector<int>{a, b} : std::vector<int>{b, a};
        const int seed = k * 7919 + a * 131 + b;
        const std::string settings = test_support::GameSettings(ids, seed);
        SCOPED_TRACE(settings);
        GameState s = GameState::FromSettingsJson(settings);
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        ++games;
        for (int ply = 0; ply < 60 && !s.IsGameOver(); ++ply) {
          if (ply % kEvery == 0) CheckPosition(s, counts);
          if (HasFailure()) return;
          const int n = s.LegalMoveCount();
          s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(n)));
        }
      }
    }
  }
  std::printf("[ hints    ] %d games, %ld positions, %ld requests: %ld completing, %ld continuing (%ld after a step)\n",
              games, counts.positions, counts.requests, counts.completing, counts.continuing, counts.multiStep);
  // The sample reaches moves of several steps.
  EXPECT_GT(counts.multiStep, 100);
}

}  // namespace
}  // namespace rules
