// The one-step moves of a worker made with the cheap tests of all targets at
// once must be those of the test of each target in turn (the path taken with
// the plain shortcuts off): the same actions in the same order, under every
// move option, banned direction and phase rule, on positions of seeded
// random games.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "rules/game_state.h"
#include "rules/test_support/random_games.h"

namespace rules {
namespace {

struct Entry {
  std::string text;
  std::int64_t key;
  int code;
  bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& e, std::ostream* os) { *os << e.text << "/" << e.code << "/" << e.key; }

// A change of the move options or of the banned direction.
struct Variant {
  const char* name;
  bool stepDown = false;
  bool stepUp = false;
  bool mustStepUp = false;
  bool nearBan = false;
  bool workerBan = false;
  bool doubleClimb = false;
  int bannedDirection = -1;
};

const Variant kVariants[] = {
    {"as played"},
    {"banned direction", false, false, false, false, false, false, 3},
    {"step up checked", false, true},
    {"must step up", false, false, true},
    {"step down checked", true},
    {"double climb", false, false, false, false, false, true},
    {"near and worker bans", false, false, false, true, true},
    {"everything", true, true, true, true, true, true, 6},
};

class OpenStepsTest : public ::testing::Test {
 protected:
  OpenStepsTest() { GameState::SetVerbose(false); }
  ~OpenStepsTest() override { GameState::SetPlainShortcuts(true); }
  classlib::LogCapture capture_;
};

std::vector<Entry> Steps(const GameState& from, const Variant& v, int p, int cell, bool shortcuts) {
  GameState s(from);
  if (v.name != kVariants[0].name) {
    MoveOptionFlags& o = s.MoveOptions;
    o.StepDownCheck = v.stepDown;
    o.StepUpCheck = v.stepUp;
    o.MustStepUp = v.mustStepUp;
    o.NearBanCheck = v.nearBan;
    o.WorkerBanCheck = v.workerBan;
    o.DoubleClimb = v.doubleClimb;
    if (v.bannedDirection >= 0) s.PlayerFlags[0] = (s.PlayerFlags[0] & ~0x78) | v.bannedDirection << 3;
  }
  GameState::SetPlainShortcuts(shortcuts);
  const std::size_t before = s.LegalListSoFar().size();
  s.GenerateGeneralSteps(p, cell, *s.Phase);
  GameState::SetPlainShortcuts(true);
  std::vector<Entry> out;
  for (std::size_t i = before; i < s.LegalListSoFar().size(); ++i) {
    const GameAction* a = s.LegalListSoFar()[i];
    out.push_back({a->Describe(s), a->KeyField(), a->ActionCode()});
  }
  return out;
}

TEST_F(OpenStepsTest, SameStepsAsTheTestOfEachTarget) {
  // Powers with a climb, step table, phase, key, drag, slide or token rule of
  // their own, against each other and against plain opponents.
  using P = PowerId;
  const std::vector<std::vector<int>> pairs = {
      test_support::PowerIds({P::TIDE, P::SPIDER}),
      test_support::PowerIds({P::FERRET, P::TORTOISE}),
      test_support::PowerIds({P::YAK, P::TONGS}),
      test_support::PowerIds({P::VISE, P::GULL}),
      test_support::PowerIds({P::FLOCK, P::KILN}),
      test_support::PowerIds({P::SWARM, P::FORGE}),
      test_support::PowerIds({P::LANTERN, P::BEACON}),
      test_support::PowerIds({P::GECKO, P::OWL}),
      test_support::PowerIds({P::DRILL, P::LODESTONE}),
      test_support::PowerIds({P::MAGNET, P::BADGER}),
      test_support::PowerIds({P::LEVER, P::CHAIN}),
      test_support::PowerIds({P::FLARE, P::MARTEN}),
      test_support::PowerIds({P::WEDGE, P::THORN}),
      test_support::PowerIds({P::HARE, P::TROWEL}),
      test_support::PowerIds({P::PLAIN, P::MOLE}),
      test_support::PowerIds({P::GALE, P::SQUALL}),
  };
  int compared = 0;
  int nonEmpty = 0;
  for (std::size_t g = 0; g < pairs.size(); ++g) {
    if (!test_support::CombinationAllowed(pairs[g])) continue;
    const int seed = static_cast<int>(g) + 3;
    const std::string settings = test_support::GameSettings(pairs[g], seed);
    SCOPED_TRACE(settings);
    GameState s = GameState::FromSettingsJson(settings);
    std::mt19937 random(static_cast<std::uint32_t>(seed * 104729));
    for (int ply = 0; ply < 60 && !s.IsGameOver(); ++ply) {
      for (int p = 1; p <= s.PlayerCount; ++p) {
        for (int cell : s.WorkerCells[static_cast<std::size_t>(p)]) {
          if (cell < 0) continue;
          for (const Variant& v : kVariants) {
            const std::vector<Entry> expected = Steps(s, v, p, cell, false);
            const std::vector<Entry> got = Steps(s, v, p, cell, true);
            ASSERT_EQ(got, expected) << v.name << ", player " << p << ", cell " << cell
                                     << ", ply " << ply << "\n"
                                     << s.DebugText();
            ++compared;
            nonEmpty += expected.empty() ? 0 : 1;
          }
        }
      }
      const int n = s.LegalMoveCount();
      if (n == 0) break;
      s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(n)));
    }
  }
  EXPECT_GT(compared, 2000);
  EXPECT_GT(nonEmpty, compared / 4);
}

}  // namespace
}  // namespace rules
