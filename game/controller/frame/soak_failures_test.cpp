// Seeded computer matches through the frame loop that once left the soak
// standing or the two boards apart, one row per cause: the holder (seat
// one, against the plain rules) plays the opening plies of its match, every
// ply keeping the presented board, the history and the player to move the
// rules engine's, and the match goes on past the ply where it used to stop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/testing/computer_match_runner.h"

namespace game {
namespace {

struct SoakFailureCase {
  std::string card;
  unsigned seed;
  std::size_t plies;  // the match is played (soundly) this far, or to its end
  const char* cause;
};

void PrintTo(const SoakFailureCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed << ": " << c.cause; }

class SoakFailures : public ::testing::TestWithParam<SoakFailureCase> {};

TEST_P(SoakFailures, TheMatchPlaysOnWithBothBoardsTogether) {
  const SoakFailureCase& c = GetParam();
  testing::ComputerMatchOptions o;
  o.maxPlies = c.plies;
#if defined(__SANITIZE_ADDRESS__)
  o.secondsLimit = 90;
#else
  o.secondsLimit = 60;
#endif
  const testing::ComputerMatchOutcome m = testing::PlayComputerMatch(c.seed, c.card, "", o);
  SCOPED_TRACE(c.card + " (" + c.cause + "): " + std::to_string(m.history.size()) + " plies in " +
               std::to_string(m.frames) + " frames, last " + m.Last());
  EXPECT_EQ(m.failure, "");
  if (m.decided) {
    EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
  } else {
    EXPECT_GE(m.history.size(), c.plies);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoakFailures,
    ::testing::Values(
        // A text of the card's own shape at the start of the turn that no
        // worker's road shows (a build before the move naming its builder, a
        // two-step move, a swap): played whole, the board follows.
        SoakFailureCase{"Anvil", 1, 7, "a build before the move, named builder"},
        SoakFailureCase{"Cyclone", 1, 7, "a two-step move"},
        // A plain move of the push card's holder is no push.
        SoakFailureCase{"Walrus", 1, 10, "a plain move of the push card"},
        // The rules engine keeps the computer on turn after its build (a
        // token, a direction, a further move): the computer decides it.
        SoakFailureCase{"Chain", 1, 8, "a token after the build"},
        SoakFailureCase{"Gale", 1, 8, "a direction after the build"},
        SoakFailureCase{"Ibex", 1, 14, "a further move after the build"},
        // The turn-start check foresees a turn that cannot be completed while
        // the rules engine still lists steps: the computer plays on.
        SoakFailureCase{"Vise", 1, 7, "no resignation the rules engine does not take"}),
    [](const ::testing::TestParamInfo<SoakFailureCase>& i) { return i.param.card; });

}  // namespace
}  // namespace game
