// More of the cards' roads with the computer choosing: computer matches
// played through the per-frame update alone, where the computer holds a
// card whose turn goes on after its first step (the other worker's move,
// a build by the worker that did not move, a pull, a build by a named
// worker). After every ply the presented board, the history and the player
// to move are the rules engine's, and the match does not stall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/testing/computer_match_runner.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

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
  // Where set: a steer that sees the board (as `steer`, tried after it).
  std::function<bool(GameManager& gm, const std::string& chosen, const std::string& legal)> steerOnBoard = nullptr;
  // Where set: what the controller shows beside the board that must agree
  // with the rules engine after every ply (a difference, or empty).
  std::function<std::string(GameManager& gm)> agrees = nullptr;
  // A fixed opening the computer's choices are replaced with while the
  // match lists them (the position the road starts from).
  std::vector<std::string> opening = {};
};

// A move of two cells in a straight line: "b2->d4".
bool Jump(const std::string& t) {
  if (t.size() != 6 || t.compare(2, 2, "->") != 0) return false;
  const int dx = std::abs(t[0] - t[4]);
  const int dy = std::abs(t[1] - t[5]);
  return std::max(dx, dy) == 2 && (dx == 0 || dy == 0 || dx == dy);
}

// The beacon's shift with the worker on it: "c3<>d3".
bool Shift(const std::string& t) { return t.size() == 6 && t.compare(2, 2, "<>") == 0; }

// The cell of the beacon in the rules engine (its holder sits in seat one),
// or empty while it is not on the board.
std::string EngineBeaconCell(GameManager& gm) {
  const rules::GameState* s = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  if (s == nullptr || s->Counter(1) >= kBoardSize * kBoardSize) return {};
  return s->CellName(s->Counter(1));
}

// The holder's worker is steered towards the beacon and onto it (a move
// chosen becomes the listed move that ends nearest to it), and after its
// build onto the first listed shift.
bool BeaconSteer(GameManager& gm, const std::string& chosen, const std::string& legal) {
  if (Shift(legal)) return !Shift(chosen);
  const std::string beacon = EngineBeaconCell(gm);
  auto move = [](const std::string& t) { return t.size() == 6 && t.compare(2, 2, "->") == 0; };
  if (beacon.empty() || !move(chosen) || !move(legal)) return false;
  auto distance = [&beacon](const std::string& t) {
    return std::max(std::abs(t[4] - beacon[0]), std::abs(t[5] - beacon[1]));
  };
  int nearest = distance(chosen);
  for (const match::LegalMoveText& l : gm.Links().match->GetLegalMoveTexts()) {
    if (move(l.Text)) nearest = std::min(nearest, distance(l.Text));
  }
  return distance(legal) == nearest && distance(chosen) > nearest;
}

// The beacon's cell as the controller keeps it and where its token stands
// are the rules engine's.
std::string BeaconAgrees(GameManager& gm) {
  const std::string beacon = EngineBeaconCell(gm);
  if (beacon.empty() || gm.CardRules().cellMarkerObject == nullptr) return {};
  const Vector2 kept = gm.CardRules().trackedPointSingle;
  const std::string keptCell =
      testing::ControllerFixture::Cell(static_cast<int>(std::lround(kept.x)), static_cast<int>(std::lround(kept.y)));
  const platform::Vector3 at = gm.CardRules().cellMarkerObject->transform()->position();
  const std::string tokenCell =
      testing::ControllerFixture::Cell(static_cast<int>(std::lround(at.x / gm.Geometry().cellSize)),
                                       static_cast<int>(std::lround(at.z / gm.Geometry().cellSize)));
  if (keptCell != beacon) return "the controller keeps the beacon on " + keptCell + ", the rules have " + beacon;
  if (tokenCell != beacon) return "the beacon's token stands on " + tokenCell + ", the rules have " + beacon;
  return {};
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
  std::string out = "player " + std::to_string(gm.Turn().currentPlayer) + " worker " +
                    std::to_string(gm.Turn().selectedWorker) + " bridge " + std::to_string(bridge.state.load()) + " '" +
                    bridge.chosenMove + "' states";
  for (const PlayerState& p : gm.Board().players) {
    for (const auto& w : p.workers) {
      out += " " + (w != nullptr ? w->stateText + "@" + testing::ControllerFixture::Cell(w->cellX, w->cellY) : std::string("-"));
    }
  }
  if (gm.Links().match != nullptr) {
    out += " rules player " + std::to_string(gm.Links().match->GetSnapshot().CurrentPlayer - 1) + " legal";
    const auto legal = gm.Links().match->GetLegalMoveTexts();
    for (std::size_t k = 0; k < legal.size() && k < 80; ++k) out += " " + legal[k].Text;
  }
  return out;
}

ComputerMatchOutcome Play(const MoreRoadCase& c, std::string* picture, std::string* disagreement) {
  ComputerMatchOptions o;
  o.maxPlies = c.plies != 0 ? std::min(c.plies, kMaxPlies) : kMaxPlies;
#if defined(__SANITIZE_ADDRESS__)
  // The rows with their own bound reach their road within a few turns:
  // fewer plies under AddressSanitizer.
  if (c.plies != 0) o.maxPlies = std::min<std::size_t>(o.maxPlies, 12);
#endif
  o.secondsLimit = kSecondsLimit;
  o.opening = c.opening;
  bool steeredToMark = false;
  std::size_t checked = 0;
  o.eachFrame = [picture, disagreement, &c, &steeredToMark, &checked](GameManager& gm, AIEngineBridge& bridge) {
    if ((c.steer || c.steerOnBoard) && !(c.steerUntilMarked && steeredToMark) &&
        bridge.state.load() == kBridgeAccepted && gm.Turn().currentPlayer == 0 && gm.Links().match != nullptr &&
        gm.Links().match->GetSnapshot().CurrentPlayer == 1) {
      for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
        if ((c.steer && c.steer(bridge.chosenMove, legal.Text)) ||
            (c.steerOnBoard && c.steerOnBoard(gm, bridge.chosenMove, legal.Text))) {
          bridge.chosenMove = legal.Text;
          steeredToMark = legal.Text.find(c.mark) != std::string::npos;
          break;
        }
      }
    }
    // Once a ply has settled on the board: the controller's own view agrees.
    const std::size_t plies = gm.Links().match != nullptr ? gm.Links().match->GetHistoryCopy().size() : 0;
    if (c.agrees && plies != checked && !gm.IsInputBlocked(true)) {
      checked = plies;
      const std::string diff = c.agrees(gm);
      if (!diff.empty() && disagreement->empty()) disagreement->append("after ply " + std::to_string(plies) + ": " + diff);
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
  std::string disagreement;
  const ComputerMatchOutcome m = Play(c, &picture, &disagreement);
  SCOPED_TRACE(c.card + ": " + std::to_string(m.history.size()) + " plies in " + std::to_string(m.frames) +
               " frames, last " + m.Last() + "| " + picture);
  EXPECT_EQ(m.failure, "");
  EXPECT_EQ(disagreement, "");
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
                             // where a walk of the same worker is listed becomes the walk, and
                             // so does a "done" that would open the turn with no move, until the
                             // holder has walked (on a loaded machine the search opened its first
                             // two turns so, and walked only in the last turn the row plays).
                             MoreRoadCase{"Thunder", 1, "->", 2, 14, nullptr,
                                          [](const std::string& chosen, const std::string& legal) {
                                            const bool walk = legal.size() >= 10 && legal.compare(2, 2, "->") == 0 &&
                                                              legal.compare(6, 2, "->") == 0;
                                            if (chosen == "done") return walk;
                                            return chosen.size() == 6 && chosen.compare(2, 2, "->") == 0 && walk &&
                                                   legal.compare(0, 2, chosen, 0, 2) == 0;
                                          },
                                          true},
                             // Three workers: the one that moves may be the third, whose piece
                             // follows; the others build.
                             MoreRoadCase{"Winch", 1, " using ", 1, 12},
                             // The jump over a neighbouring worker, to the cell beyond it: from
                             // a fixed placement where d2 may jump c3, a step chosen where a
                             // jump is listed becomes the first listed jump (after the search's
                             // own placements a loaded machine jumped only in the row's last turn).
                             MoreRoadCase{"Stoat", 1, "", 1, 10, Jump,
                                          [](const std::string& chosen, const std::string& legal) {
                                            return chosen.size() == 6 && chosen.compare(2, 2, "->") == 0 &&
                                                   !Jump(chosen) && Jump(legal);
                                          },
                                          false, nullptr, nullptr, {"b2", "d2", "c3", "d4"}},
                             // After its build on the beacon the worker shifts it one straight
                             // step and goes with it: the holder's worker is steered onto the
                             // beacon, then onto the first listed shift. The beacon's cell and
                             // its token follow the rules engine's. The workers are placed on
                             // b3 and b2 (a fixed opening), three steps at most from any beacon
                             // (its set-up choice is not the search's): the shift comes by ply
                             // 17 on the open board (after the search's own placements a loaded
                             // machine shifted only in the row's last turn).
                             MoreRoadCase{"Beacon", 1, "<>", 1, 24, Shift, nullptr, true, BeaconSteer, BeaconAgrees,
                                          {"b3", "b2", "c1", "e1"}}),
                         [](const ::testing::TestParamInfo<MoreRoadCase>& i) { return i.param.card; });

}  // namespace
}  // namespace game
