#include "game/controller/match_steps.h"
#include "game/records/save_data_sync.h"
#include "game/testing/relay_trace.h"
#include "game/testing/local_host_relay.h"
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/social.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/online/online_matchmaker.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "match/game_match.h"
#include "rules/game_state.h"

namespace game {
namespace {

std::string K(std::string_view key) { return std::string(key); }
std::string Stored(std::string_view key) { return app::ProtectedPrefs::GetString(K(key)); }
std::string StoredCopy(std::string_view key) { return app::ProtectedPrefsCopy::GetString(K(key)); }

// The rating rule written out in single precision, one operation at a time,
// for the table below. It is the formula of the stored rating, not the code
// under test: a double anywhere in the code shows up as a different result
// in the rows built to tell the two apart.
float SingleElo(float r, float k, float s, const std::vector<int>& opponents) {
  const float e = std::pow(10.0f, r / 400.0f);
  float out = r;
  for (int o : opponents) {
    const float eo = std::pow(10.0f, static_cast<float>(o) / 400.0f);
    const float share = e / (e + eo);
    const float term = k * (s - share);
    out = out + term;
  }
  return out;
}

double DoubleElo(double r, double k, double s, const std::vector<int>& opponents) {
  const double e = std::pow(10.0, r / 400.0);
  double out = r;
  for (int o : opponents) out += k * (s - e / (e + std::pow(10.0, o / 400.0)));
  return out;
}

TEST(RatingArithmetic, SinglePrecisionOnATableOfCases) {
  struct Case {
    int rating;
    int k;
    float score;
    std::vector<int> opponents;
  };
  const std::vector<Case> cases = {
      {1500, 40, 1.0f, {1500}},        // 1520
      {1500, 40, 0.0f, {1500}},        // 1480
      {1500, 40, 0.5f, {1500}},        // unchanged
      {1733, 20, 1.0f, {1388}},
      {2400, 10, 0.0f, {2650}},
      {301, 40, 0.5f, {2999}},
      {1800, 20, 1.0f, {}},            // nobody counts: unchanged
      {2014, 40, 1.0f, {2324, 2324}},  // single precision lands on a half
      {1950, 40, 0.0f, {1200, 2100, 1700}},
  };
  for (const Case& c : cases) {
    const float got = GameManager::RatingAfterMatch(static_cast<float>(c.rating), static_cast<float>(c.k), c.score,
                                                    c.opponents);
    EXPECT_EQ(got, SingleElo(static_cast<float>(c.rating), static_cast<float>(c.k), c.score, c.opponents))
        << c.rating;
  }
  EXPECT_EQ(GameManager::RatingAfterMatch(1500.0f, 40.0f, 1.0f, {1500}), 1520.0f);
  EXPECT_EQ(GameManager::RatingAfterMatch(1500.0f, 40.0f, 0.0f, {1500}), 1480.0f);
  // The row where the precision matters: single precision gives exactly
  // 2082.5 (stored as 2082, the even neighbour); double precision gives a
  // little more and would store 2083.
  const float half = GameManager::RatingAfterMatch(2014.0f, 40.0f, 1.0f, {2324, 2324});
  EXPECT_EQ(half, 2082.5f);
  EXPECT_GT(DoubleElo(2014, 40, 1, {2324, 2324}), 2082.5);
}

TEST(RatingArithmetic, KFactorBounds) {
  EXPECT_EQ(GameManager::KFactor(1, 2600), 40);
  EXPECT_EQ(GameManager::KFactor(30, 2600), 40);
  EXPECT_EQ(GameManager::KFactor(31, 2399), 20);
  EXPECT_EQ(GameManager::KFactor(31, 2400), 10);
}

class StatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    ControllerFields::Seats(gm).isOnline = true;
    ControllerFields::Seats(gm).localPlayer = 0;
    ControllerFields::Board(gm).players[0].rating = 1500;
    ControllerFields::Board(gm).players[1].rating = 1500;
    SignIn();
  }
  static void SignIn() {
    platform::Social::localUser().Authenticate(nullptr);
    platform::Social::Update();
    ASSERT_TRUE(platform::Social::localUser().authenticated());
  }
  // Seeded random moves until the rules decide the match; the controller
  // has shown none of them, so it does not hold the match over yet.
  void PlayUntilTheRulesDecide() {
    std::mt19937 random(3);
    for (int ply = 0; ply < 400 && !fx.match().CurrentState()->IsGameOver(); ++ply) {
      const std::vector<match::LegalMoveText> legal = fx.match().GetLegalMoveTexts();
      if (legal.empty()) {
        fx.match().Reset();
        continue;
      }
      fx.match().PlayMove(legal[random() % legal.size()].Text);
    }
    ASSERT_TRUE(fx.match().CurrentState()->IsGameOver()) << "no seeded match was decided";
    ASSERT_FALSE(gm.Seats().isGameOver);
  }
  static int Balance() { return app::ProtectedPrefs::GetInt(K(config::kBalanceKey)); }
  static float Meter() { return app::ProtectedPrefs::GetFloat(K(config::kMeterKey)); }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(StatisticsTest, AFirstWinAndASecondCallInTheSameMatch) {
  ControllerFields::Board(gm).players[0].won = true;
  const int savesBefore = SaveDataSync::openRequests();
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kRatingKey), "1520");
  EXPECT_EQ(gm.Board().players[0].rating, 1520);
  EXPECT_EQ(Stored(config::kRatedCountKey), "1");
  EXPECT_EQ(Balance(), 1);
  EXPECT_EQ(Meter(), 0.125f);
  EXPECT_EQ(Stored(config::kWinNoticeKey), config::kNoticeFlag);
  EXPECT_EQ(Stored(config::kLossNoticeKey), "");
  EXPECT_TRUE(gm.CardRules().statisticsSwitch);
  EXPECT_EQ(platform::Social::Score(K(config::kRatingLeaderboard)), 1520);
  EXPECT_TRUE(SaveDataSync::saving());
  EXPECT_EQ(SaveDataSync::openRequests(), savesBefore + 1);

  // A second end path: the notice is written again, nothing else moves.
  app::ProtectedPrefs::SetString(K(config::kWinNoticeKey), "");
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kWinNoticeKey), config::kNoticeFlag);
  EXPECT_EQ(Stored(config::kRatingKey), "1520");
  EXPECT_EQ(Stored(config::kRatedCountKey), "1");
  EXPECT_EQ(Balance(), 1);
  EXPECT_EQ(Meter(), 0.125f);
}

TEST_F(StatisticsTest, ALossADrawAndNobodyWinning) {
  ControllerFields::Board(gm).players[1].won = true;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kRatingKey), "1480");
  EXPECT_EQ(Stored(config::kLossNoticeKey), config::kNoticeFlag);
  EXPECT_EQ(Balance(), -1);
  EXPECT_EQ(Meter(), 0.0f);  // stays at the bottom
  EXPECT_EQ(Stored(config::kRatedCountKey), "1");

  // A draw: score 0.5 (equal ratings keep theirs), meter and balance as a loss.
  ControllerFields::CardRules(gm).statisticsSwitch = false;
  ControllerFields::Board(gm).players[1].won = false;
  ControllerFields::Board(gm).players[0].rating = 1480;
  ControllerFields::Board(gm).players[1].rating = 1480;
  app::ProtectedPrefs::SetFloat(K(config::kMeterKey), 0.5f);
  app::ProtectedPrefs::SetString(K(config::kLossNoticeKey), "");
  game::GameManager::MatchSteps::UpdateStatistics(gm, true, "");
  EXPECT_EQ(Stored(config::kRatingKey), "1480");
  EXPECT_EQ(Stored(config::kLossNoticeKey), config::kNoticeFlag);
  EXPECT_EQ(Meter(), 0.375f);
  EXPECT_EQ(Balance(), -2);
  EXPECT_EQ(Stored(config::kRatedCountKey), "2");

  // Nobody won and no draw: no opponent counts, the rating stays, the
  // counters still move.
  ControllerFields::CardRules(gm).statisticsSwitch = false;
  ControllerFields::Board(gm).players[1].rating = 1000;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kRatingKey), "1480");
  EXPECT_EQ(Balance(), -3);
  EXPECT_EQ(Meter(), 0.25f);
  EXPECT_EQ(Stored(config::kRatedCountKey), "3");
}

TEST_F(StatisticsTest, TheMeterAtTheTopStaysAndReportsTheAchievementAgain) {
  app::ProtectedPrefs::SetFloat(K(config::kMeterKey), 0.875f);
  ControllerFields::Board(gm).players[0].won = true;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Meter(), 1.0f);
  EXPECT_EQ(Stored(config::kProgressAchievement), config::kAchievedValue);
  EXPECT_EQ(platform::Social::Progress(K(config::kProgressAchievement)), 100.0);

  app::ProtectedPrefs::SetString(K(config::kProgressAchievement), "");
  ControllerFields::CardRules(gm).statisticsSwitch = false;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Meter(), 1.0f);
  EXPECT_EQ(Stored(config::kProgressAchievement), config::kAchievedValue);
  EXPECT_EQ(Balance(), 2);
}

TEST_F(StatisticsTest, ThreePlayersStoreTheSinglePrecisionHalfAsItsEvenNeighbour) {
  ControllerFields::Board(gm).players.resize(3);
  ControllerFields::Board(gm).players[0].rating = 2014;
  ControllerFields::Board(gm).players[1].rating = 2324;
  ControllerFields::Board(gm).players[2].rating = 2324;
  ControllerFields::Board(gm).players[0].won = true;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kRatingKey), "2082");
}

TEST_F(StatisticsTest, KFactorFollowsTheStoredCount) {
  // 30 recorded before: this is the 31st, so K is 20 below 2400, 10 from it.
  app::ProtectedPrefs::SetString(K(config::kRatedCountKey), "30");
  ControllerFields::Board(gm).players[0].rating = 2400;
  ControllerFields::Board(gm).players[1].rating = 2400;
  ControllerFields::Board(gm).players[0].won = true;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kRatingKey), "2405");
  EXPECT_EQ(Stored(config::kRatedCountKey), "31");

  ControllerFields::CardRules(gm).statisticsSwitch = false;
  ControllerFields::Board(gm).players[0].rating = 2399;
  ControllerFields::Board(gm).players[1].rating = 2399;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kRatingKey), "2409");

  // A count that fails its check starts again at 1 (K 40).
  app::ProtectedPrefs::SetString(K(config::kRatedCountKey), "40");
  app::ProtectedPrefs::Store().Backend().SetString(K(config::kRatedCountKey), "41");  // changed outside the store
  ControllerFields::CardRules(gm).statisticsSwitch = false;
  ControllerFields::Board(gm).players[0].rating = 1500;
  ControllerFields::Board(gm).players[1].rating = 1500;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kRatedCountKey), "1");
  EXPECT_EQ(Stored(config::kRatingKey), "1520");
}

TEST_F(StatisticsTest, SignedOutWritesOnlyTheNoticeAndAPrivateMatchNothing) {
  platform::Social::Reset();
  ASSERT_FALSE(platform::Social::localUser().authenticated());
  ControllerFields::Board(gm).players[0].won = true;
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kWinNoticeKey), config::kNoticeFlag);
  EXPECT_EQ(Stored(config::kRatingKey), "");
  EXPECT_FALSE(app::ProtectedPrefs::HasKey(K(config::kBalanceKey)));
  EXPECT_FALSE(gm.CardRules().statisticsSwitch);  // a later end path may still record

  SignIn();
  app::ProtectedPrefs::SetString(K(config::kWinNoticeKey), "");
  app::ProtectedPrefsCopy::SetString(K(config::kPrivateMatchKey), K(config::kSwitchOn));
  game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  EXPECT_EQ(Stored(config::kWinNoticeKey), "");
  EXPECT_EQ(Stored(config::kRatingKey), "");
}

// --- leaving ---

TEST_F(StatisticsTest, TheOtherSeatLeaving) {
  gm.HandlePlayerLeft(1, false);
  EXPECT_EQ(StoredCopy(config::kOpponentLeftKey), config::kSwitchOn);
  EXPECT_EQ(Stored(config::kWinNoticeKey), config::kNoticeFlag);
  EXPECT_EQ(Stored(config::kRatingKey), "1520");
  EXPECT_EQ(gm.Timers().settingsStatus, 3);
  EXPECT_EQ(Stored(config::kOnlineMatchStateKey), config::kMatchStateEndNow);
}

TEST_F(StatisticsTest, TheLocalSeatLeaving) {
  ControllerFields::Seats(gm).localPlayer = 1;
  gm.HandlePlayerLeft(1, true);
  EXPECT_EQ(StoredCopy(config::kOpponentLeftKey), "");
  EXPECT_EQ(Stored(config::kWinNoticeKey), "");
  EXPECT_EQ(Stored(config::kLossNoticeKey), "");  // the winner text names the other seat
  EXPECT_EQ(Stored(config::kRatingKey), "1480");
  EXPECT_EQ(Stored(config::kOnlineMatchStateKey), config::kMatchStateEndWhenAlone);
}

TEST_F(StatisticsTest, LeavesThatRecordNothing) {
  struct Case {
    const char* what;
    int leaver;
    bool online;
    bool over;
    bool told;  // the person is told the opponent left
  };
  const Case cases[] = {
      {"no seat", -1, true, false, false},
      {"not a seat of the match", 2, true, false, false},
      {"a seat far out", 1000, true, false, false},
      {"offline", 1, false, false, false},
      {"after the end", 1, true, true, true},
  };
  for (const Case& c : cases) {
    ControllerFields::Seats(gm).isOnline = c.online;
    ControllerFields::Seats(gm).isGameOver = c.over;
    app::ProtectedPrefs::SetString(K(config::kOnlineMatchStateKey), "");
    app::ProtectedPrefsCopy::SetString(K(config::kOpponentLeftKey), "");
    gm.HandlePlayerLeft(c.leaver, false);
    EXPECT_EQ(Stored(config::kRatingKey), "") << c.what;
    EXPECT_EQ(StoredCopy(config::kOpponentLeftKey), c.told ? std::string(config::kSwitchOn) : "") << c.what;
    EXPECT_EQ(gm.Timers().settingsStatus, TimersMessages::kSettingsIdle) << c.what;
    EXPECT_EQ(Stored(config::kOnlineMatchStateKey), config::kMatchStateEndNow) << c.what;
  }
}

// The other seat's leave comes right behind the step that decided the match:
// the rules hold it decided, this device has not shown the end yet. The
// leave is no forfeit (the loser would be rated the winner); the match is
// rated as this device shows its end. The person is still told.
TEST_F(StatisticsTest, ALeaveRightBehindTheDecidingStepIsNoForfeit) {
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheRulesDecide());
  gm.HandlePlayerLeft(1, false);
  EXPECT_EQ(Stored(config::kRatingKey), "");
  EXPECT_EQ(Stored(config::kWinNoticeKey), "");
  EXPECT_EQ(gm.Timers().settingsStatus, TimersMessages::kSettingsIdle);
  EXPECT_EQ(StoredCopy(config::kOpponentLeftKey), config::kSwitchOn);
  EXPECT_EQ(Stored(config::kOnlineMatchStateKey), config::kMatchStateEndNow);
}

TEST_F(StatisticsTest, APeersLeaveMustNameTheSeatOfItsConnection) {
  // Seat 0 cannot make seat 1 leave (which would hand seat 0 the win).
  ControllerFields::Seats(gm).localPlayer = 0;
  EXPECT_FALSE(game::GameManager::MatchSteps::HandlePlayerLeftFromPeer(gm, 1, 0));
  EXPECT_FALSE(game::GameManager::MatchSteps::HandlePlayerLeftFromPeer(gm, 7, 7));
  EXPECT_FALSE(game::GameManager::MatchSteps::HandlePlayerLeftFromPeer(gm, -1, -1));
  EXPECT_EQ(Stored(config::kRatingKey), "");
  EXPECT_EQ(Stored(config::kOnlineMatchStateKey), "");
  EXPECT_EQ(gm.Timers().settingsStatus, TimersMessages::kSettingsIdle);

  EXPECT_TRUE(game::GameManager::MatchSteps::HandlePlayerLeftFromPeer(gm, 1, 1));
  EXPECT_EQ(Stored(config::kRatingKey), "1520");
  EXPECT_EQ(Stored(config::kOnlineMatchStateKey), config::kMatchStateEndNow);
}

// --- the pause handler ---

class PauseTest : public StatisticsTest {
 protected:
  void SetUp() override {
    StatisticsTest::SetUp();
    ControllerFields::CardRules(gm).scriptFlag = true;
    app::ProtectedPrefs::SetString(K(config::kNetworkRoleKey), K(config::kHostRole));
    relay = StartLocalHostRelay();
    ASSERT_NE(relay, nullptr);
  }
  void TearDown() override { OnlineMatchmaker::networkManager() = nullptr; }

  platform::Ref<NetworkRelay> relay;
};

TEST_F(PauseTest, GatesLeaveEverythingAsItWas) {
  gm.OnApplicationPause(false);
  ControllerFields::Seats(gm).isOnline = false;
  gm.OnApplicationPause(true);
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::CardRules(gm).scriptFlag = false;
  gm.OnApplicationPause(true);
  ControllerFields::CardRules(gm).scriptFlag = true;
  ControllerFields::Seats(gm).isGameOver = true;
  gm.OnApplicationPause(true);
  ControllerFields::Seats(gm).isGameOver = false;
  app::ProtectedPrefsCopy::SetString(K(config::kPrivateMatchKey), K(config::kSwitchOn));
  gm.OnApplicationPause(true);
  app::ProtectedPrefsCopy::SetString(K(config::kPrivateMatchKey), "off");
  // No relay of this device: the stored role is neither value.
  app::ProtectedPrefs::SetString(K(config::kNetworkRoleKey), "none");
  gm.OnApplicationPause(true);
  EXPECT_TRUE(testing::RelayCommands(*relay, {"HandlePlayerLeft"}).empty());
  EXPECT_EQ(Stored(config::kRatingKey), "");
  EXPECT_EQ(Stored(config::kOnlineMatchStateKey), "");
}

// A pause right behind the step that decided the match, before this device
// shows its end: no leave is sent and the match stays, to be shown and
// rated as it ends (as a pause on its end panel does).
TEST_F(PauseTest, APauseOnAMatchTheRulesHaveDecidedSendsNoLeave) {
  ASSERT_NO_FATAL_FAILURE(PlayUntilTheRulesDecide());
  gm.OnApplicationPause(true);
  EXPECT_TRUE(testing::RelayCommands(*relay, {"HandlePlayerLeft"}).empty());
  EXPECT_EQ(Stored(config::kRatingKey), "");
  EXPECT_EQ(Stored(config::kOnlineMatchStateKey), "");
  EXPECT_EQ(StoredCopy(config::kOnlineMatchStateKey), "");
  EXPECT_NE(relay, nullptr);
}

TEST_F(PauseTest, AForfeitSendsTheLeaveRecordsTheLossAndLeavesTheScene) {
  auto managerObject = platform::GameObject::New("Finder");
  OnlineMatchmaker::networkManager() = managerObject->AddComponent<platform::NetworkManager>();
  OnlineMatchmaker::bothPlayersSeen() = true;
  OnlineMatchmaker::matchMakerStarted() = true;
  std::vector<std::string> loaded;
  platform::SceneManager::RegisterScene(std::string(config::kMainMenuScene),
                                        [&loaded] { loaded.push_back(std::string(config::kMainMenuScene)); });
  gm.OnApplicationPause(true);
  const auto left = testing::RelayCommandArgs<relay::args::HandlePlayerLeft>(*relay, "HandlePlayerLeft");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(std::get<0>(left[0]), 0);
  EXPECT_EQ(Stored(config::kRatingKey), "1480");  // the other seat won
  EXPECT_EQ(StoredCopy(config::kOnlineMatchStateKey), config::kMatchStateEnded);
  EXPECT_FALSE(OnlineMatchmaker::bothPlayersSeen());
  EXPECT_FALSE(OnlineMatchmaker::matchMakerStarted());
  EXPECT_EQ(StoredCopy(config::kReopenOnlineMenuKey), config::kSwitchOn);
  // The player objects go, and the main menu is loaded (the match scene,
  // controller included, goes with it).
  platform::Engine::Step();
  EXPECT_EQ(relay, nullptr);
  EXPECT_EQ(loaded, std::vector<std::string>{std::string(config::kMainMenuScene)});
}

TEST_F(PauseTest, WithoutANetworkManagerTheHostStopsBeforeStoppingAnything) {
  gm.OnApplicationPause(true);
  EXPECT_EQ(testing::RelayCommands(*relay, {"HandlePlayerLeft"}).size(), 1u);
  EXPECT_EQ(StoredCopy(config::kOnlineMatchStateKey), config::kMatchStateEnded);
  EXPECT_EQ(StoredCopy(config::kReopenOnlineMenuKey), "");
  EXPECT_NE(relay, nullptr);  // the player objects are still there
}

}  // namespace
}  // namespace game
