// The extra-worker card played by the computer: matches through the
// per-frame update alone where the card's holder (seat 0) is a computer
// player. The holder places only its first two workers; after a dome
// anywhere it adds a worker on a free ground cell beside the dome (the rules
// engine's out-of-turn step when the dome was the other player's), or,
// where no such cell is left, its only text is the end of the step. The
// computer's dispatch plays each of them. After every ply the presented
// board, the history and the player to move are the rules engine's (the
// runner's checks).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/testing/computer_match_runner.h"
#include "game/model/match_links.h"

namespace game {
namespace {

using testing::ComputerMatchOptions;
using testing::ComputerMatchOutcome;

constexpr std::size_t kPlacements = 4;

bool IsCell(const std::string& t) { return t.size() == 2; }

// The holder's texts right after a dome (its own or the other player's):
// the cells of the workers it added, and its ends of the step.
struct AfterDomes {
  int ownAdded = 0;
  int otherAdded = 0;
  int declined = 0;
};

AfterDomes Count(const std::vector<std::string>& history, const std::vector<int>& movers) {
  AfterDomes n;
  for (std::size_t k = kPlacements + 1; k < history.size() && k < movers.size(); ++k) {
    if (movers[k] != 0 || !history[k - 1].starts_with("dome:")) continue;
    if (IsCell(history[k])) (movers[k - 1] == 0 ? n.ownAdded : n.otherAdded) += 1;
    if (history[k] == "done") n.declined += 1;
  }
  return n;
}

std::string Plies(const ComputerMatchOutcome& m) {
  std::string out;
  for (std::size_t k = 0; k < m.history.size(); ++k) {
    out += std::to_string(k < m.movers.size() ? m.movers[k] : -1) + ":" + m.history[k] + " ";
  }
  return out;
}

struct TermiteCase {
  std::string name;
  // The computers' first texts, in order (the search's choice is replaced
  // by them); then both players dome where they can and the holder adds
  // its worker where it can.
  std::vector<std::string> opening;
  AfterDomes least;  // the holder's texts after domes, at least
};

void PrintTo(const TermiteCase& c, std::ostream* os) { *os << c.name; }

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMaxPlies = 40;
constexpr int kSecondsLimit = 90;
#else
constexpr std::size_t kMaxPlies = 60;
constexpr int kSecondsLimit = 60;
#endif

class ComputerTermite : public ::testing::TestWithParam<TermiteCase> {};

// The placements are two workers each, the holder's first; the holder's
// steps after the domes come in the rules engine's order, and the match
// goes on a few plies after the last of them (or to the ply bound).
TEST_P(ComputerTermite, HolderActsAfterDomesThroughTheFrameLoop) {
  const TermiteCase& c = GetParam();
  ComputerMatchOptions o;
  o.maxPlies = kMaxPlies;
  o.secondsLimit = kSecondsLimit;
  o.eachFrame = [&c](GameManager& gm, AIEngineBridge& bridge) {
    if (bridge.state.load() != kBridgeAccepted || gm.Links().match == nullptr) return;
    const std::size_t n = gm.Links().match->GetHistoryCopy().size();
    if (n < c.opening.size()) {
      bridge.chosenMove = c.opening[n];
      return;
    }
    const std::string& chosen = bridge.chosenMove;
    const bool build = chosen.starts_with("blok:");
    if (!build && chosen != "done") return;
    for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
      if ((build && legal.Text.starts_with("dome:")) || (chosen == "done" && IsCell(legal.Text))) {
        bridge.chosenMove = legal.Text;
        return;
      }
    }
  };
  std::size_t seen = 0;
  o.enough = [&c, &seen](GameManager& gm, const std::vector<std::string>& history) {
    const AfterDomes n = Count(history, testing::MoversOf(gm, history));
    if (seen == 0 && n.ownAdded >= c.least.ownAdded && n.otherAdded >= c.least.otherAdded &&
        n.declined >= c.least.declined && history.size() > c.opening.size()) {
      seen = history.size();
    }
    return seen != 0 && history.size() >= seen + 4;
  };
  const ComputerMatchOutcome m = testing::PlayComputerMatch(1, "Termite", "", o);
  SCOPED_TRACE(std::to_string(m.history.size()) + " plies in " + std::to_string(m.frames) + " frames: " + Plies(m));
  EXPECT_EQ(m.failure, "");
  if (m.decided) {
    EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
  }
  ASSERT_GE(m.movers.size(), kPlacements);
  EXPECT_EQ(m.movers[0], 0);
  EXPECT_EQ(m.movers[1], 0);
  EXPECT_EQ(m.movers[2], 1);
  EXPECT_EQ(m.movers[3], 1);
  const AfterDomes n = Count(m.history, m.movers);
  EXPECT_GE(n.ownAdded, c.least.ownAdded);
  EXPECT_GE(n.otherAdded, c.least.otherAdded);
  EXPECT_GE(n.declined, c.least.declined);
}

// The holder's first worker walks between a2 and b1 and builds a1 up to a
// dome, b1 and a2 raised on the way and the other player's worker standing
// on b2: no free ground cell is left beside the dome. The other player's
// second worker walks between e5 and e4.
const std::vector<std::string> kNoFreeCell = {
    "a2",      "e1",      "b2",      "e5",      "a2->b1", "blok:a2", "e5->e4", "blok:d5", "b1->a2", "blok:b1",
    "e4->e5",  "blok:d4", "a2->b1",  "blok:a1", "e5->e4", "blok:d3", "b1->a2", "blok:a1", "e4->e5", "blok:e4",
    "a2->b1",  "blok:a1", "e5->e4",  "blok:e5", "b1->a2", "dome:a1"};

// The same, with the other player's worker on c3 instead: b2 is free when
// the holder domes a1 (the holder adds a worker in its own turn); then the
// other player domes d4 beside the free e3 (the holder adds one in the other
// player's turn).
const std::vector<std::string> kFreeCells = {
    "a2",      "e1",      "c3",      "e5",      "a2->b1", "blok:a2", "e5->e4", "blok:d5", "b1->a2", "blok:b1",
    "e4->e5",  "blok:d4", "a2->b1",  "blok:a1", "e5->e4", "blok:d4", "b1->a2", "blok:a1", "e4->e5", "blok:d4",
    "a2->b1",  "blok:a1", "e5->e4",  "blok:e5", "b1->a2", "dome:a1", "b2",      "e4->e5", "dome:d4", "e3"};

INSTANTIATE_TEST_SUITE_P(Table, ComputerTermite,
                         ::testing::Values(TermiteCase{"NoFreeCellBesideTheDome", kNoFreeCell, {0, 0, 1}},
                                           TermiteCase{"AddedInBothTurns", kFreeCells, {1, 1, 0}}),
                         [](const ::testing::TestParamInfo<TermiteCase>& i) { return i.param.name; });

}  // namespace
}  // namespace game
