// The opening direction choice of card #40 in the per-frame update: the
// arrows, which taps count, the online round trip of a tap, the computer's
// token, and the end of the phase when the rules match offers placements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/frame_stages.h"
#include "game/testing/relay_trace.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/names/board_config.h"
#include "game/controller/frame/frame_config.h"
#include "game/names/shared_texts.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/effects/effect_log.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "platform/core/engine.h"
#include "game/model/board_geometry_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

std::string S(std::string_view v) { return std::string(v); }

int Started(std::string_view name) {
  int n = 0;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == name ? 1 : 0;
  return n;
}

class OpeningDirectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartedEffectRoutines().clear();
    app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff));
    app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), "");
    fx.StartMatch(std::string(cards::NoReselectCard.name()), "");
    ControllerFields::Seats(gm).isOnline = false;
    ControllerFields::Turn(gm).currentPlayer = kNone;
    ControllerFields::CardRules(gm).matchBegun = false;
    for (PlayerState& p : ControllerFields::Board(gm).players) p.isComputer = false;
  }
  // The choice is due and not over: the rules match's texts are move texts
  // (its workers stand), while the controller is still before placement.
  void ChoiceDue() {
    fx.PlaceAll({"a1", "b2", "e5", "e4"});
    ControllerFields::Turn(gm).currentPlayer = kNone;
    ControllerFields::Turn(gm).placedWorkers = 0;
    ControllerFields::CardRules(gm).matchBegun = false;
    ASSERT_FALSE(game::GameManager::FrameStages::DirectionChoiceOver(gm));
  }
  void Tap(int x, int y) {
    ControllerFields::Turn(gm).tappedCellX = x;
    ControllerFields::Turn(gm).tappedCellY = y;
  }
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(OpeningDirectionTest, WithPlacementsOfferedTheMatchBeginsAtOnceForAPersonAndTheComputer) {
  for (bool computer : {false, true}) {
    StartedEffectRoutines().clear();
    ControllerFields::CardRules(gm).matchBegun = false;
    ControllerFields::Board(gm).players[0].isComputer = computer;
    ControllerFields::Seats(gm).randomSeat = computer;
    platform::Engine::RunFrames(1);
    EXPECT_TRUE(gm.CardRules().matchBegun) << computer;
    EXPECT_EQ(Started("SpawnDirectionArrowB"), 0);
    EXPECT_EQ(Started("DestroyTaggedB"), 1);
  }
  // Placement starts in the same frame (no area token is due).
  EXPECT_TRUE(gm.CardRules().scriptFlag);
}

TEST_F(OpeningDirectionTest, APersonGetsEightArrowsOnceAndOnlyTheCellsAroundTheCentreCount) {
  ChoiceDue();
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  ASSERT_EQ(Started("SpawnDirectionArrowB"), 8);
  const float s = gm.Geometry().cellSize;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
    if (r.name != "SpawnDirectionArrowB") continue;
    // The arrow on the cell of d carries the token of d.
    const Vector2 d = GameManager::OffsetFromDirectionName(r.text);
    EXPECT_FLOAT_EQ(r.point.x, s * d.x) << r.text;
    EXPECT_FLOAT_EQ(r.point.z, s * d.y) << r.text;
    EXPECT_FLOAT_EQ(r.point.y, gm.Geometry().groundHeight + 0.2f);
  }
  const std::size_t before = fx.match().GetHistoryCopy().size();
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {0, -2}}) {
    Tap(x, y);
    game::GameManager::FrameStages::UpdateOpeningDirection(gm);
    EXPECT_EQ(gm.Turn().tappedCellX, x) << "no choice, left pending";
    EXPECT_EQ(Started("DestroyTaggedB"), 0);
  }
  // A tap on (1, 0) chooses the direction towards the centre, west; the rules
  // match does not offer it here: the arrows go and nothing is played.
  Tap(1, 0);
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  EXPECT_EQ(Started("DestroyTaggedB"), 1);
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), before);
  EXPECT_FALSE(gm.Busy()[BusyFlag::turnSwitchPending]);
  // The arrows come back only when the flag is cleared.
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  EXPECT_EQ(Started("SpawnDirectionArrowB"), 8);
  ControllerFields::Turn(gm).directionArrowsShown = false;
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  EXPECT_EQ(Started("SpawnDirectionArrowB"), 16);
}

TEST_F(OpeningDirectionTest, OnlineOnlyTheChoosersTapTravelsAndItIsAppliedWhenItComesBack) {
  ChoiceDue();
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(S(config::kNetworkRoleKey), S(config::kHostRole));
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).syncLogToNetwork = true;
  const int r = game::GameManager::FrameStages::FrameRulesPlayer(gm);
  ControllerFields::Seats(gm).localPlayer = r == 1 ? 1 : 0;  // not the chooser
  Tap(0, 1);
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  EXPECT_TRUE(testing::RelayCommands(*relay, {"SetPendingCell"}).empty());
  ControllerFields::Seats(gm).localPlayer = r - 1;
  Tap(0, 1);
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  const auto cells = testing::RelayCommandArgs<relay::args::SetPendingCell>(*relay, "SetPendingCell");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], std::make_tuple(0, 1));
  EXPECT_EQ(Started("DestroyTaggedB"), 0);  // not applied where it was made
  // The relayed cell: applied (south is not offered here, so only the arrows go).
  ControllerFields::Turn(gm).pendingCellFromNetwork = true;
  Tap(0, 1);
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  EXPECT_EQ(testing::RelayCommands(*relay, {"SetPendingCell"}).size(), 1u);
  EXPECT_EQ(Started("DestroyTaggedB"), 1);
}

TEST_F(OpeningDirectionTest, TheComputersTokenNamesTheCellOppositeItAndAnUnofferedOneIsNotPlayed) {
  ChoiceDue();
  platform::Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  ControllerFields::Support(gm).aiBridge = bridge;
  const int r = game::GameManager::FrameStages::FrameRulesPlayer(gm);
  ControllerFields::Board(gm).players[static_cast<std::size_t>(r - 1)].isComputer = true;
  gm.boardInput.suppressComputerDirection = true;
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);  // never asked
  gm.boardInput.suppressComputerDirection = false;
  const std::size_t before = fx.match().GetHistoryCopy().size();
  bridge->chosenMove = "northeast";
  bridge->state = kBridgeAccepted;
  game::GameManager::FrameStages::UpdateOpeningDirection(gm);
  EXPECT_EQ(gm.Turn().tappedCellX, -1);
  EXPECT_EQ(gm.Turn().tappedCellY, -1);
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), before);
  EXPECT_FALSE(gm.CardRules().matchBegun);
}

}  // namespace
}  // namespace game
