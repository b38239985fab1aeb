// Playing a chosen move text: offline it is played on both matches and
// logged; online it is played once and sent to every device; a computer
// player's step only starts its follow-up; the computer's chosen text is
// played once and the bridge goes back to idle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/frame_stages.h"
#include "game/testing/relay_trace.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/frame/frame_config.h"
#include "game/names/network_config.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "platform/core/engine.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;
std::string S(std::string_view v) { return std::string(v); }

// The count rises when the body runs to its first yield, not when the coroutine object is made.
// The tests read it right after the call without stepping a frame, so a count of 1 means the
// routine was both started and entered.
platform::IEnumerator CountingRoutine(int* runs) {
  ++*runs;
  co_yield nullptr;
}

class PublishMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    ControllerFields::Seats(gm).isOnline = false;
    fx.PlaceAll({"a1", "b2", "e5", "e4"});
    fx.OpenLog();
  }
  std::vector<std::string> History() { return fx.match().GetHistoryCopy(); }
  // Fills in both ways of the follow-up, so the two counters show which one was taken. The lambdas
  // hold the fixture's `this` and must not outlive the test; the online one ignores its relay and
  // so adds no command to the trace.
  GameManager::MoveFollowUp Follow() {
    GameManager::MoveFollowUp f;
    f.startOffline = [this] { return CountingRoutine(&offlineRuns); };
    f.sendOnline = [this](MatchRelay&) { ++onlineSends; };
    return f;
  }
  // Take the text before playing: the legal list belongs to the current position, and front()
  // needs it to be non-empty.
  std::string FirstLegal() { return fx.LegalTexts().front(); }

  testing::ControllerFixture fx;
  // Bound through fx, so it must stay declared after it: members are initialised in declaration
  // order.
  GameManager& gm = fx.gm();
  int offlineRuns = 0;
  int onlineSends = 0;
};

TEST_F(PublishMoveTest, OfflineTheTextIsPlayedLoggedWithTheStatusAfterItAndTheStepStarts) {
  const std::string move = FirstLegal();
  // Set to true first, so that finding it false afterwards proves the offline branch cleared it.
  ControllerFields::Links(gm).turnUntouched = true;
  ASSERT_TRUE(gm.PlayAndPublishMove(move, "step ", Follow()));
  EXPECT_EQ(History().back(), move);
  EXPECT_FALSE(gm.Links().turnUntouched);
  EXPECT_EQ(offlineRuns, 1);
  EXPECT_EQ(onlineSends, 0);
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // The status is read after the call here too, because the logged line takes its snapshot once
  // the move has been played.
  EXPECT_EQ(lines[0], "step " + move + S(F::kMoveLogSeparator) + fx.match().GetSnapshot().StatusText +
                          S(F::kMoveLogClosing));
}

// The legality check comes before the flag is cleared and before the follow-up is reached, so a
// refusal leaves the history, the flag, the counters and the log as they were.
TEST_F(PublishMoveTest, ATextThatIsNotLegalIsRefusedAndNothingChanges) {
  const std::vector<std::string> before = History();
  ControllerFields::Links(gm).turnUntouched = true;
  EXPECT_FALSE(gm.PlayAndPublishMove("zz", "step ", Follow()));
  EXPECT_EQ(History(), before);
  EXPECT_TRUE(gm.Links().turnUntouched);
  EXPECT_EQ(offlineRuns, 0);
  EXPECT_TRUE(fx.LogLines().empty());
}

TEST_F(PublishMoveTest, OnlineTheSenderPlaysOnceSendsTheTextAndTheStepAndLogsNothing) {
  app::ProtectedPrefs::SetString(S(config::kNetworkRoleKey), S(config::kHostRole));
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  ControllerFields::Seats(gm).isOnline = true;
  // The local seat is the one to move, and with no sender given in the options its index travels
  // as the command's third argument.
  ControllerFields::Seats(gm).localPlayer = gm.Turn().currentPlayer;
  const std::string move = FirstLegal();
  const std::size_t before = History().size();
  ASSERT_TRUE(gm.PlayAndPublishMove(move, "step ", Follow()));
  EXPECT_EQ(History().size(), before + 1);
  const auto texts = testing::RelayCommandArgs<relay::args::ApplyRemoteMoveText>(*relay, "ApplyRemoteMoveText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(std::get<0>(texts[0]), move);
  // Prefix and move are joined before sending; the sender's own log stays empty because the online
  // branch hands this text to the relay instead of adding a line.
  EXPECT_EQ(std::get<1>(texts[0]), "step " + move);
  EXPECT_EQ(std::get<2>(texts[0]), gm.Seats().localPlayer);
  EXPECT_TRUE(gm.Turn().awaitingNetwork);
  EXPECT_EQ(onlineSends, 1);
  EXPECT_EQ(offlineRuns, 0);
  EXPECT_TRUE(fx.LogLines().empty());
  // The relayed call comes back to the sender: skipped, the history holds the text once.
  gm.ApplyRemoteMoveText(move, "step " + move, gm.Seats().localPlayer, false, false);
  EXPECT_EQ(History().size(), before + 1);
}

// The relay is looked up before the move is played, so a failed lookup returns with the match
// unchanged and without waiting for the network.
TEST_F(PublishMoveTest, OnlineWithoutARelayNothingIsPlayedAndThePlayerIsTold) {
  ControllerFields::Seats(gm).isOnline = true;
  const std::vector<std::string> before = History();
  EXPECT_FALSE(gm.PlayAndPublishMove(FirstLegal(), "step ", Follow()));
  EXPECT_EQ(History(), before);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_EQ(gm.Timers().messageText, F::kNoRelayMessage);
  // Neither counter can go below zero, so a sum of 0 means neither way was taken.
  EXPECT_EQ(onlineSends + offlineRuns, 0);
}

TEST_F(PublishMoveTest, AComputerPlayersStepStartsItsFollowUpWithoutPlayingAgain) {
  ControllerFields::Board(gm).players[static_cast<std::size_t>(gm.Turn().currentPlayer)].isComputer = true;
  const std::vector<std::string> before = History();
  // The text is a legal one, so the unchanged history comes from the isComputer flag skipping the
  // playing branch, not from a refusal.
  EXPECT_TRUE(gm.PlayAndPublishMove(FirstLegal(), "step ", Follow()));
  EXPECT_EQ(History(), before);
  EXPECT_EQ(offlineRuns, 1);
  EXPECT_TRUE(fx.LogLines().empty());
}

TEST_F(PublishMoveTest, TheComputersTextIsPlayedOnceAndTheBridgeIsIdleEvenWhenRefused) {
  const platform::Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  // The stage finds the bridge through this reference; adding the component alone is not enough.
  ControllerFields::Support(gm).aiBridge = bridge;
  ControllerFields::Links(gm).modeText = "Hard";
  const std::string move = FirstLegal();
  // Text first, then state: the stage reads the text only after it has seen the accepted state.
  bridge->chosenMove = move;
  bridge->state = kBridgeAccepted;
  ControllerFields::Links(gm).turnUntouched = true;
  ASSERT_TRUE(game::GameManager::FrameStages::PlayAndPublishComputerMove(gm, " moves "));
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
  EXPECT_FALSE(gm.Links().turnUntouched);
  EXPECT_EQ(History().back(), move);
  // Not ready any more: nothing is played a second time.
  EXPECT_FALSE(game::GameManager::FrameStages::PlayAndPublishComputerMove(gm, " moves "));
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], S(F::kComputerLogPrefix) + "Hard moves " + move + S(F::kMoveLogSeparator) +
                          fx.match().GetSnapshot().StatusText + S(F::kMoveLogClosing));
  // A chosen text that is not legal here is discarded, and the bridge is idle.
  const std::vector<std::string> before = History();
  bridge->chosenMove = "zz";
  // Accepted again, or the call would return at the state check and never test the text. Idle is
  // stored before the legality check, so a refused text is not tried again in the next frame.
  bridge->state = kBridgeAccepted;
  EXPECT_FALSE(game::GameManager::FrameStages::PlayAndPublishComputerMove(gm, " moves "));
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
  EXPECT_EQ(History(), before);
}

}  // namespace
}  // namespace game
