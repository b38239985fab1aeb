// What the board and the card panels tell a person about the step due now,
// in the real match scene played by taps through the camera: a cell glows
// only while it is a build target, and the card panel that shows names the
// player to move.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>

#include "game/board/cell_marker.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/panels/card_info_panel.h"
#include "game/testing/scene_driver.h"
#include "match/game_match.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "rules/game_state.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using Cells = std::set<std::pair<int, int>>;

// The board cells whose marker glow plays (a marker past the board's edge
// gives a cell off the board).
Cells GlowingCells(GameManager& gm) {
  Cells out;
  for (int gx = 0; gx < 7; ++gx) {
    for (int gy = 0; gy < 7; ++gy) {
      const auto& object = gm.Board().cellMarkers[static_cast<std::size_t>(gx)][static_cast<std::size_t>(gy)];
      const auto marker = object != nullptr ? object->GetComponent<CellMarker>() : nullptr;
      if (marker != nullptr && marker->glow != nullptr && marker->glow->isPlaying()) out.insert({gx - 3, gy - 3});
    }
  }
  return out;
}

std::vector<std::string> Builds(testing::MatchSceneDriver& driver) {
  std::vector<std::string> out;
  for (const std::string& t : driver.LegalTexts())
    if (t.size() == 7 && (t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0)) out.push_back(t);
  return out;
}

Cells BuildCells(testing::MatchSceneDriver& driver) {
  Cells out;
  for (const std::string& b : Builds(driver)) {
    const auto c = testing::MatchSceneDriver::CellOf(b.substr(5, 2));
    out.insert({c.x, c.y});
  }
  return out;
}

std::string Show(const Cells& cells) {
  std::string out;
  for (const auto& [x, y] : cells) out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return out.empty() ? "none" : out;
}

platform::Ref<CardInfoPanel> Panel(int player) {
  const auto object = platform::GameObject::Find(
      player == 0 ? config::frame::kPlayerOneCardPanelName : config::frame::kPlayerTwoCardPanelName);
  return object != nullptr ? object->GetComponent<CardInfoPanel>() : nullptr;
}

// The headline a person reads on a player's card panel: empty while the
// panel is away (faded out or inactive).
std::string ShownHeadline(int player) {
  const auto panel = Panel(player);
  if (panel == nullptr || !panel->gameObject()->activeInHierarchy() || panel->headline == nullptr) return {};
  if (panel->panelGroup != nullptr && panel->panelGroup->alpha() < 0.5f) return {};
  return panel->headline->text();
}

// Frames for the panels' slides and fades (half a second) to finish.
void LetTweensEnd() {
  for (int f = 0; f < 45; ++f) platform::Engine::Step();
}

// The headlines shown may speak only of the player to move: the other
// player's panel shows no headline, and a headline that names a player
// names the one to move.
void ExpectHeadlinesFollow(int current, const std::string& when) {
  const std::string mine = ShownHeadline(current);
  const std::string other = ShownHeadline(1 - current);
  EXPECT_EQ(other, "") << when << ": player " << current + 1 << " to move";
  EXPECT_NE(mine, "") << when << ": player " << current + 1 << " to move";
  const std::string wrong = "PLAYER " + std::to_string(2 - current);
  EXPECT_EQ(mine.find(wrong), std::string::npos) << when << ": " << mine;
}

class MatchTurnSigns : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
};

TEST_F(MatchTurnSigns, OnlyTheCellsAPersonMayBuildOnNowGlowAndTheShownHeadlineFollowsThePlayerToMove) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(5);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  for (int turn = 0; turn < 8; ++turn) {
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    LetTweensEnd();
    const int p = driver.gm().Turn().currentPlayer;
    const std::string when = "turn " + std::to_string(turn);
    EXPECT_EQ(Show(GlowingCells(driver.gm())), "none") << when << " start";
    ExpectHeadlinesFollow(p, when + " start");
    ASSERT_TRUE(driver.MoveByTaps(random, why)) << why;
    if (driver.gm().Seats().isGameOver || driver.match().CurrentState()->IsGameOver()) break;
    LetTweensEnd();
    EXPECT_EQ(Show(GlowingCells(driver.gm())), Show(BuildCells(driver))) << when << " build";
    ExpectHeadlinesFollow(p, when + " build");
    const std::vector<std::string> builds = Builds(driver);
    ASSERT_FALSE(builds.empty());
    const std::string build = builds[random() % builds.size()];
    const std::size_t before = driver.History().size();
    const auto c = testing::MatchSceneDriver::CellOf(build.substr(5, 2));
    driver.TapCellTop(c);
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    ASSERT_EQ(driver.History().size(), before + 1) << "the build " << build << " was not played";
    if (driver.gm().Seats().isGameOver) break;
    EXPECT_EQ(Show(GlowingCells(driver.gm())), "none") << when << " after the build " << build;
  }
}

TEST_F(MatchTurnSigns, AgainstTheComputerTheShownHeadlineFollowsThePlayerToMoveAndNoGlowOutlivesItsTurn) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  testing::MatchSceneDriver::StoreComputerPlayer(2, "Relaxed");
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(7);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  for (int turn = 0; turn < 6; ++turn) {
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    if (driver.gm().Turn().currentPlayer == 1) {
      ASSERT_TRUE(driver.ComputerTurn(why)) << why;
      if (driver.gm().Seats().isGameOver) break;
      continue;
    }
    LetTweensEnd();
    const std::string when = "turn " + std::to_string(turn);
    EXPECT_EQ(Show(GlowingCells(driver.gm())), "none") << when << " start";
    ExpectHeadlinesFollow(0, when + " start");
    ASSERT_TRUE(driver.MoveByTaps(random, why)) << why;
    if (driver.gm().Seats().isGameOver || driver.match().CurrentState()->IsGameOver()) break;
    LetTweensEnd();
    ExpectHeadlinesFollow(0, when + " build");
    const std::vector<std::string> builds = Builds(driver);
    ASSERT_FALSE(builds.empty());
    const std::size_t before = driver.History().size();
    driver.TapCellTop(testing::MatchSceneDriver::CellOf(builds[random() % builds.size()].substr(5, 2)));
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    ASSERT_EQ(driver.History().size(), before + 1);
    if (driver.gm().Seats().isGameOver) break;
  }
}

}  // namespace
}  // namespace game
