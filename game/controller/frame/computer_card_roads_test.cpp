// The cards' roads with the computer choosing: matches between computer
// players driven frame by frame through the per-frame update, where a
// computer holds a card whose texts the computer's dispatch takes in its own
// cases. After every ply the presented board is the rules engine's, the
// bridge's match has followed the history and the controller's player to
// move settles on the rules engine's; on the way the card's own road (its
// own texts, its extra build, its dome below the top level) comes up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "game/records/card_table.h"
#include "game/testing/computer_match_runner.h"
#include "game/model/match_links.h"
#include "game/model/turn_state.h"
#include "match/snapshot.h"

namespace game {
namespace {

using testing::ComputerMatchOptions;
using testing::ComputerMatchOutcome;

bool IsBuild(const std::string& t) { return t.starts_with("blok:") || t.starts_with("dome:"); }
bool IsMove(const std::string& t) { return t.size() == 6 && t.substr(2, 2) == "->"; }

// A text of the plain rules' shapes (placement, one step, plain build,
// resignation).
bool PlainText(const std::string& t) { return t.size() == 2 || IsMove(t) || (t.size() == 7 && IsBuild(t)) || t == "resign"; }

// What shows that the card's road came up in a ply of its holder.
enum class Road {
  kOwnText,     // a text of the card's own shape
  kSecondBuild, // a build right after a build of the same player
  kDome,        // a dome (the card's dome below the top level among them)
};

[[maybe_unused]] std::string RoadName(Road r) {
  switch (r) {
    case Road::kOwnText: return "its own text";
    case Road::kSecondBuild: return "a second build in one turn";
    case Road::kDome: return "a dome";
  }
  return {};
}

// How often the holder's road came up in the history.
int RoadCount(const ComputerMatchOutcome& m, int holder, Road road) {
  int n = 0;
  for (std::size_t k = 0; k < m.history.size() && k < m.movers.size(); ++k) {
    if (m.movers[k] != holder) continue;
    const std::string& t = m.history[k];
    switch (road) {
      case Road::kOwnText: n += !PlainText(t) ? 1 : 0; break;
      case Road::kSecondBuild: n += k > 0 && m.movers[k - 1] == holder && IsBuild(t) && IsBuild(m.history[k - 1]) ? 1 : 0; break;
      case Road::kDome: n += t.starts_with("dome:") ? 1 : 0; break;
    }
  }
  return n;
}

// Where a row sets it: the holder's chosen text (ready, not yet taken) is
// replaced by the first legal text for which it returns true (the row stops
// a turn after its road has come up often enough).
using RoadSteer = std::function<bool(GameManager& gm, const std::string& chosen, const std::string& legal)>;

struct ComputerRoadCase {
  std::string card;
  unsigned seed;
  Road road;
  int times;  // the road comes up at least this often
  RoadSteer steer = nullptr;
};

// The holder's build becomes a dome below the top level where one is
// listed: the search's choice depends on its time, and on a loaded machine
// the match was seen won before the holder built a dome.
bool LowDomeSteer(GameManager& gm, const std::string& chosen, const std::string& legal) {
  if (!chosen.starts_with("blok:") || !legal.starts_with("dome:") || legal.size() != 7) return false;
  const Vector2 cell = GameManager::NotationToCell(std::string_view(legal).substr(5, 2));
  const match::GameSnapshot position = gm.Links().match->GetSnapshot();
  const match::CellView& at = position.CellAt(static_cast<int>(cell.x), static_cast<int>(cell.y));
  return !at.Domed && at.Height < 3;
}

void PrintTo(const ComputerRoadCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMaxPlies = 60;
constexpr int kSecondsLimit = 90;
#else
constexpr std::size_t kMaxPlies = 80;
constexpr int kSecondsLimit = 60;
#endif

// A match is played to its end or to a ply bound, in bounded real time.
ComputerMatchOptions RoadOptions() {
  ComputerMatchOptions o;
  o.maxPlies = kMaxPlies;
  o.secondsLimit = kSecondsLimit;
  return o;
}

// The same, stopped (soundly) a turn after the holder's road has come up
// often enough: the rows stay short, under the sanitizer too.
ComputerMatchOptions RoadOptions(Road road, int times) {
  ComputerMatchOptions o = RoadOptions();
  o.enough = [road, times](GameManager& gm, const std::vector<std::string>& history) {
    ComputerMatchOutcome m;
    m.history = history;
    m.movers = testing::MoversOf(gm, history);
    if (RoadCount(m, 0, road) < times) return false;
    // The holder's turn is played out (the other player has moved since)
    // before the match stops.
    return !m.movers.empty() && m.movers.back() != 0;
  };
  return o;
}

class ComputerCardRoads : public ::testing::TestWithParam<ComputerRoadCase> {};

// The holder (seat one, against the plain rules) plays through the frame
// loop; every ply keeps the board, the history and the player to move the
// rules engine's, and the card's road comes up.
TEST_P(ComputerCardRoads, PlayThroughTheFrameLoop) {
  const ComputerRoadCase& c = GetParam();
  ComputerMatchOptions o = RoadOptions(c.road, c.times);
  std::vector<std::string> steered;  // the texts the steer gave the holder
  if (c.steer) {
    o.eachFrame = [&c, &steered](GameManager& gm, AIEngineBridge& bridge) {
      if (bridge.state.load() != kBridgeAccepted || gm.Turn().currentPlayer != 0 || gm.Links().match == nullptr ||
          gm.Links().match->GetSnapshot().CurrentPlayer != 1) {
        return;
      }
      for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
        if (c.steer(gm, bridge.chosenMove, legal.Text)) {
          bridge.chosenMove = legal.Text;
          steered.push_back(legal.Text);
          return;
        }
      }
    };
  }
  const ComputerMatchOutcome m = testing::PlayComputerMatch(c.seed, c.card, "", o);
  SCOPED_TRACE(c.card + ": " + std::to_string(m.history.size()) + " plies in " + std::to_string(m.frames) +
               " frames, last " + m.Last());
  EXPECT_EQ(m.failure, "");
  if (m.decided) {
    EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
  }
  // A steered text is played as given, by the holder.
  for (const std::string& text : steered) {
    bool played = false;
    for (std::size_t k = 0; k < m.history.size() && k < m.movers.size(); ++k) {
      played = played || (m.movers[k] == 0 && m.history[k] == text);
    }
    EXPECT_TRUE(played) << "the holder's steered '" << text << "' was not played";
  }
#if !defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the searches see less in their time and may not
  // choose the card's road within the match (where no steer gives it); the
  // checks above still hold.
  EXPECT_GE(RoadCount(m, 0, c.road), c.times) << RoadName(c.road);
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerCardRoads,
                         ::testing::Values(
                             // A dome below the top level closes its cell on the board (the
                             // holder's build steered onto such a dome).
                             ComputerRoadCase{"Beaver", 1, Road::kDome, 1, LowDomeSteer},
                             // The first worker's dome at any level, away from the worker that
                             // moved: that worker builds it (steered as above).
                             ComputerRoadCase{"Mallet", 1, Road::kDome, 1, LowDomeSteer},
                             // Further builds the rules engine offers after the first: the
                             // computer decides on them, or ends its step.
                             ComputerRoadCase{"Bellows", 1, Road::kSecondBuild, 1},
                             ComputerRoadCase{"Scythe", 1, Road::kSecondBuild, 1},
                             // Extras after the build that the computer takes or ends with
                             // the end-of-step text.
                             ComputerRoadCase{"Quarry", 1, Road::kOwnText, 1},
                             ComputerRoadCase{"Lever", 1, Road::kOwnText, 1},
                             ComputerRoadCase{"Drill", 1, Road::kOwnText, 1},
                             ComputerRoadCase{"Saw", 1, Road::kOwnText, 1}),
                         [](const ::testing::TestParamInfo<ComputerRoadCase>& i) { return i.param.card; });

// A build before the move, naming its builder ("blok:b4 using c3"): the
// same player moves next, and the computer chooses and plays that move. The
// holder's choice at the start of its turn is steered to such a build where
// one is legal (the search takes it seldom).
TEST(ComputerCardRoadsSteered, BuildBeforeTheMoveThenTheMove) {
  ComputerMatchOptions o = RoadOptions(Road::kOwnText, 2);
  o.eachFrame = [](GameManager& gm, AIEngineBridge& bridge) {
    if (bridge.state.load() != kBridgeAccepted || gm.Turn().currentPlayer != 0 || gm.Turn().stepTaken ||
        gm.Links().match == nullptr || bridge.chosenMove.size() != 6) {
      return;
    }
    for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
      if (IsBuild(legal.Text) && legal.Text.find(" using ") != std::string::npos) {
        bridge.chosenMove = legal.Text;
        return;
      }
    }
  };
  const ComputerMatchOutcome m = testing::PlayComputerMatch(1, "Mirror", "", o);
  SCOPED_TRACE(std::to_string(m.history.size()) + " plies, last " + m.Last());
  EXPECT_EQ(m.failure, "");
  if (m.decided) {
    EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
  }
  EXPECT_GE(RoadCount(m, 0, Road::kOwnText), 1);
}

// One card's computer match with its log (a tool for a person, not part
// of the suite's run): ROAD_CARD=<name> [ROAD_SEED=<n>].
TEST(ComputerCardRoadsSurvey, DISABLED_OneCard) {
  const char* card = std::getenv("ROAD_CARD");
  const char* seed = std::getenv("ROAD_SEED");
  if (card == nullptr) GTEST_SKIP() << "ROAD_CARD is not set";
  classlib::LogCapture capture;
  const ComputerMatchOutcome m =
      testing::PlayComputerMatch(seed != nullptr ? static_cast<unsigned>(std::atoi(seed)) : 1u, card, "", RoadOptions());
  for (const classlib::LogCapture::Line& line : capture.Lines()) {
    if (line.level >= classlib::LogLevel::Info) std::printf("LOG %s\n", line.text.c_str());
  }
  for (std::size_t k = 0; k < m.history.size(); ++k) {
    std::printf("PLY %zu p%d %s\n", k, k < m.movers.size() ? m.movers[k] : -1, m.history[k].c_str());
  }
  std::printf("ROAD %s decided=%d rules=%d frames=%d %s\n", card, m.decided, m.rulesOver, m.frames, m.failure.c_str());
}

}  // namespace
}  // namespace game
