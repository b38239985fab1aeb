// More of the cards' roads with the computer choosing: computer matches
// played through the per-frame update alone, where the computer holds a
// card whose turn goes on after its first step (the other worker's move,
// a build by the worker that did not move, a pull, a build by a named
// worker). After every ply the presented board, the history and the player
// to move are the rules engine's, and the match does not stall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/testing/computer_match_runner.h"

namespace game {
namespace {

using testing::ComputerMatchOptions;
using testing::ComputerMatchOutcome;

struct MoreRoadCase {
  std::string card;
  unsigned seed;
  std::string mark;  // a part of the card's own texts, played by the holder at least once
  int markTimes = 1;  // in one text at least this many times
  std::size_t plies = 0;  // plies to play (0: the table's bound)
  // Where set: the holder's text of the road (in place of the mark), and
  // the steer onto it: a chosen text (ready, not yet taken) is replaced by
  // the first legal text for which it returns true.
  std::function<bool(const std::string&)> shape = nullptr;
  std::function<bool(const std::string& chosen, const std::string& legal)> steer = nullptr;
  // The steer stops once it has given the holder a text with the mark.
  bool steerUntilMarked = false;
};

// A move of two cells in a straight line: "b2->d4".
bool Jump(const std::string& t) {
  if (t.size() != 6 || t.compare(2, 2, "->") != 0) return false;
  const int dx = std::abs(t[0] - t[4]);
  const int dy = std::abs(t[1] - t[5]);
  return std::max(dx, dy) == 2 && (dx == 0 || dy == 0 || dx == dy);
}

void PrintTo(const MoreRoadCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMaxPlies = 30;
constexpr int kSecondsLimit = 90;
#else
constexpr std::size_t kMaxPlies = 40;
constexpr int kSecondsLimit = 60;
#endif

// What the controller and the rules engine hold in the last frame: shown
// when a row fails.
std::string Picture(GameManager& gm, AIEngineBridge& bridge) {
  std::string out = "player " + std::to_string(gm.turn.currentPlayer) + " worker " +
                    std::to_string(gm.turn.selectedWorker) + " bridge " + std::to_string(bridge.state.load()) + " '" +
                    bridge.chosenMove + "' states";
  for (const PlayerState& p : gm.board.players) {
    for (const auto& w : p.workers) {
      out += " " + (w != nullptr ? w->stateText + "@" + testing::ControllerFixture::Cell(w->cellX, w->cellY) : std::string("-"));
    }
  }
  if (gm.links.match != nullptr) {
    out += " rules player " + std::to_string(gm.links.match->GetSnapshot().CurrentPlayer - 1) + " legal";
    const auto legal = gm.links.match->GetLegalMoveTexts();
    for (std::size_t k = 0; k < legal.size() && k < 80; ++k) out += " " + legal[k].Text;
  }
  return out;
}

ComputerMatchOutcome Play(const MoreRoadCase& c, std::string* picture) {
  ComputerMatchOptions o;
  o.maxPlies = c.plies != 0 ? std::min(c.plies, kMaxPlies) : kMaxPlies;
#if defined(__SANITIZE_ADDRESS__)
  // The rows with their own bound reach their road within a few turns:
  // fewer plies under AddressSanitizer.
  if (c.plies != 0) o.maxPlies = std::min<std::size_t>(o.maxPlies, 12);
#endif
  o.secondsLimit = kSecondsLimit;
  bool steeredToMark = false;
  o.eachFrame = [picture, &c, &steeredToMark](GameManager& gm, AIEngineBridge& bridge) {
    if (c.steer && !(c.steerUntilMarked && steeredToMark) && bridge.state.load() == kBridgeAccepted &&
        gm.turn.currentPlayer == 0 && gm.links.match != nullptr && gm.links.match->GetSnapshot().CurrentPlayer == 1) {
      for (const match::LegalMoveText& legal : gm.links.match->GetLegalMoveTexts()) {
        if (c.steer(bridge.chosenMove, legal.Text)) {
          bridge.chosenMove = legal.Text;
          steeredToMark = legal.Text.find(c.mark) != std::string::npos;
          break;
        }
      }
    }
    const std::string now = Picture(gm, bridge);
    if (std::getenv("ROAD_TRACE") != nullptr && now != *picture) std::printf("TRACE %s\n", now.c_str());
    *picture = now;
  };
  return testing::PlayComputerMatch(c.seed, c.card, "", o);
}

class ComputerCardRoadsMore : public ::testing::TestWithParam<MoreRoadCase> {};

// The holder (seat one, against the plain rules) plays through the frame
// loop; every ply keeps the board, the history and the player to move the
// rules engine's, and the holder's turns go on to the end.
TEST_P(ComputerCardRoadsMore, PlayThroughTheFrameLoop) {
  const MoreRoadCase& c = GetParam();
  std::string picture;
  const ComputerMatchOutcome m = Play(c, &picture);
  SCOPED_TRACE(c.card + ": " + std::to_string(m.history.size()) + " plies in " + std::to_string(m.frames) +
               " frames, last " + m.Last() + "| " + picture);
  EXPECT_EQ(m.failure, "");
  if (m.decided) {
    EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
  }
  auto marked = [&c](const std::string& text) {
    if (c.shape) return c.shape(text);
    int n = 0;
    for (std::size_t p = text.find(c.mark); p != std::string::npos; p = text.find(c.mark, p + 1)) ++n;
    return n >= c.markTimes;
  };
  int own = 0;
  for (std::size_t k = 0; k < m.history.size() && k < m.movers.size(); ++k) {
    own += m.movers[k] == 0 && marked(m.history[k]) ? 1 : 0;
  }
#if !defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the searches see less in their time and may not
  // choose the card's road within the match; the checks above still hold.
  EXPECT_GE(own, 1) << "no text of the holder has '" << c.mark << "' " << c.markTimes << " times";
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerCardRoadsMore,
                         ::testing::Values(
                             // The pull: the move, then an opposing worker drawn to the cell left.
                             // The search's choice depends on its time (a loaded machine sees
                             // less): a text without the pull, where a pull is listed, becomes
                             // the first listed pull.
                             MoreRoadCase{"Kiln", 1, "=>", 1, 0, nullptr,
                                          [](const std::string& chosen, const std::string& legal) {
                                            return chosen.find("=>") == std::string::npos &&
                                                   legal.find("=>") != std::string::npos;
                                          },
                                          true},
                             // The build by the worker it names, after the count went up: the
                             // holder counts up where it may, then builds with a named worker
                             // (the first listed), whatever its search would have chosen.
                             MoreRoadCase{"Abacus", 1, " using ", 1, 0, nullptr,
                                          [](const std::string& chosen, const std::string& legal) {
                                            return chosen.find(" using ") == std::string::npos &&
                                                   (legal == "count up" || legal.find(" using ") != std::string::npos);
                                          },
                                          true},
                             // Each worker builds once and nothing moves: the second build names its builder.
                             MoreRoadCase{"Tongs", 1, " using "},
                             // The workers take turns moving, each move a walk of one step or
                             // more, until "done" (which may open the turn); then a named worker
                             // builds. A walk of two steps at least is played: a step chosen
                             // where a walk of the same worker is listed becomes the walk.
                             MoreRoadCase{"Thunder", 1, "->", 2, 14, nullptr,
                                          [](const std::string& chosen, const std::string& legal) {
                                            return chosen.size() == 6 && chosen.compare(2, 2, "->") == 0 &&
                                                   legal.size() >= 10 && legal.compare(2, 2, "->") == 0 &&
                                                   legal.compare(6, 2, "->") == 0 &&
                                                   legal.compare(0, 2, chosen, 0, 2) == 0;
                                          }},
                             // Three workers: the one that moves may be the third, whose piece
                             // follows; the others build.
                             MoreRoadCase{"Winch", 1, " using ", 1, 12},
                             // The jump over a neighbouring worker, to the cell beyond it; a
                             // step chosen where the jump from the same cell is listed
                             // becomes the jump.
                             MoreRoadCase{"Stoat", 1, "", 1, 10, Jump,
                                          [](const std::string& chosen, const std::string& legal) {
                                            return chosen.size() == 6 && !Jump(chosen) && Jump(legal) &&
                                                   legal.compare(0, 2, chosen, 0, 2) == 0;
                                          }}),
                         [](const ::testing::TestParamInfo<MoreRoadCase>& i) { return i.param.card; });

}  // namespace
}  // namespace game
