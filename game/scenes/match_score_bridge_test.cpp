// An online match on two devices whose score bridges the match scene gives
// the controllers, with the installation's score service on loopback (our
// own small server, scores/testdata/score_server.py): the host resigns, and
// the winner's device alone sends one increment of its card's wins. Skipped
// when python3 is missing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/support_refs.h"
#include "game/names/controller_config.h"
#include "game/names/network_config.h"
#include "game/names/online_config.h"
#include "game/scenes/match_scene.h"
#include "game/scores/service_api.h"
#include "game/scores/service_bridge.h"
#include "game/testing/online_side.h"
#include "game/testing/score_server.h"
#include "game/testing/score_service_doubles.h"
#include "platform/core/testing.h"
#include "platform/http/http_client.h"
#include "platform/net/memory_transport.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Side = testing::OnlineSide;
using Clock = std::chrono::steady_clock;

constexpr char kKey[] = "loopback-app";
constexpr char kSecret[] = "loopback-match-secret";

class MatchScoreBridgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing::OnPath("python3") || testing::ServerScript().empty()) return;
    folder_ = platform::testing::MakeTemporaryFolder();
    server_ = new testing::ScoreServer(folder_, 0, kSecret);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  void SetUp() override {
    if (server_ == nullptr || !server_->running()) GTEST_SKIP() << "python3 is missing or the server did not start";
    // The installation's credentials, as a configured installation has them.
    setenv("TOWERS_SCORES_KEY", kKey, 1);
    setenv("TOWERS_SCORES_SECRET", kSecret, 1);
    for (Side* s : {&host, &guest}) {
      testing::PrepareOnlineSide(*s, s == &host, "Online/ScorePlayer", &network);
      s->Run([&] {
        testing::RestartScoreClient();
        scores::ClientSettings::Instance().SetBaseAddresses(server_->http(), server_->http(), server_->http());
        auto& http = platform::HttpClient::Current().settings();
        http.noProxy = "*";
        http.connectTimeoutMs = 5000;
        http.totalTimeoutMs = 20000;
      });
    }
    guest.seat = 1;
    const uint16_t port = host.Run([&] { return host.manager->ListenForMatch(); });
    ASSERT_NE(port, 0);
    guest.Run([&] { guest.manager->networkPort = port; });
    ASSERT_NE(host.Run([&] { return host.manager->StartHost(); }), nullptr);
    guest.Run([&] { guest.manager->StartClient(); });
    ASSERT_TRUE(StepUntil([&] { return testing::RelayCount(host) == 2 && testing::RelayCount(guest) == 2; }));
    for (Side* s : {&host, &guest}) testing::StartPlacedOnlineMatch(*s);
  }
  void TearDown() override {
    for (Side* s : {&guest, &host}) {
      s->Run([&] {
        if (s->manager != nullptr) {
          s->manager->StopHost();
          s->manager->StopClient();
        }
        s->fx.reset();
        testing::RestartScoreClient();
        scores::ClientSettings::Instance().Reload();
      });
    }
    unsetenv("TOWERS_SCORES_KEY");
    unsetenv("TOWERS_SCORES_SECRET");
  }

  // Frames on both devices, waiting a little for the service between them,
  // until `done` or 20 seconds of wall time.
  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done() && Clock::now() < deadline) {
      for (Side* s : {&host, &guest}) {
        s->Run([] { platform::HttpClient::Current().Wait(5); });
        s->device->Step();
      }
    }
    return done();
  }
  static scores::ServiceBridge* Bridge(Side& s) {
    return dynamic_cast<scores::ServiceBridge*>(s.gm().Support().serviceBridge.get());
  }
  std::vector<std::string> Increments() const {
    std::vector<std::string> lines;
    for (const std::string& line : server_->received()) {
      if (line.find("\\\"increment\\\":1") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }

  static inline fs::path folder_;
  static inline testing::ScoreServer* server_ = nullptr;
  platform::net::MemoryNetwork network;
  Side host{"host"};
  Side guest{"guest"};
};

TEST_F(MatchScoreBridgeTest, TheOnlineWinnerSendsOneIncrementOnTheWinsBoardAndTheLoserNone) {
  const std::size_t before = Increments().size();
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      // Each device knows both players' cards from the match's set-up.
      ControllerFields::Board(s->gm()).players[0].secondCardName = "Host Card";
      ControllerFields::Board(s->gm()).players[1].secondCardName = "Guest Card";
      app::ProtectedPrefs::SetString(std::string(config::kPlayModeKey), std::string(config::matchmaker::kOnlinePlayMode));
      scenes::AttachOnlineScoreBridge(s->gm());
      ASSERT_NE(Bridge(*s), nullptr) << s->device->name();
      EXPECT_EQ(Bridge(*s)->boardName, "towers.wins");
    });
  }
  // Each device fetches its local player's entry on the wins board.
  ASSERT_TRUE(StepUntil([&] {
    return host.Run([&] { return Bridge(host)->resultReceived; }) &&
           guest.Run([&] { return Bridge(guest)->resultReceived; });
  })) << server_->log();
  EXPECT_EQ(host.Run([&] { return Bridge(host)->targetName; }), "HostCard");
  EXPECT_EQ(guest.Run([&] { return Bridge(guest)->targetName; }), "GuestCard");
  EXPECT_EQ(Increments().size(), before) << "nothing is sent before the match is won";

  // On its turn the host resigns: seat 1, the guest's, wins on both devices.
  host.Run([&] { host.gm().Resign(false); });
  ASSERT_TRUE(StepUntil([&] { return Increments().size() > before; })) << server_->log();
  // Frames on: the winner sends once, the loser not at all.
  const auto settle = Clock::now() + std::chrono::milliseconds(500);
  StepUntil([&] { return Clock::now() > settle; });
  for (Side* s : {&host, &guest}) {
    EXPECT_TRUE(s->Run([&] { return s->gm().Seats().isGameOver && s->gm().Board().players[1].won; }))
        << s->device->name();
  }
  const std::vector<std::string> sent = Increments();
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_NE(sent.back().find("\"board\":\"towers.wins\""), std::string::npos) << sent.back();
  EXPECT_NE(sent.back().find("\\\"player\\\":\\\"GuestCard\\\""), std::string::npos) << sent.back();
  EXPECT_FALSE(host.Run([&] { return Bridge(host)->valueSubmitted; }));
  EXPECT_TRUE(guest.Run([&] { return Bridge(guest)->valueSubmitted; }));
}

}  // namespace
}  // namespace game
