// The lobby controller from its stored requests: the search window, two- and
// three-player creates, the list into settings, the join of the selected
// entry, and a list that is asked for once and waited for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/end_of_match_config.h"
#include "game/online/match_lobby_controller.h"
#include "game/names/online_config.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/core/engine.h"
#include "platform/net/match_service.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network.h"

namespace game {
namespace {

namespace lb = config::lobby;
namespace mm = config::matchmaker;
constexpr int kDomain = 1;  // the lobby's request domain

// The tests talk to the controller only through stored settings: a request goes in by Set, an
// Update runs, and the value left under the same key tells whether the request was taken.
std::string Get(std::string_view key) { return app::ProtectedPrefsCopy::GetString(std::string(key)); }
void Set(std::string_view key, std::string_view value) {
  app::ProtectedPrefsCopy::SetString(std::string(key), std::string(value));
}

// The members are destroyed in reverse order: the two references go first, then the engine, and
// last the directory and the network that the match maker and the transport were pointed at.
class LobbyTest : public ::testing::Test {
 protected:
  // The memory network and the directory are installed before the manager exists, and the match
  // maker is started last, so a test's first Update already finds it running and can act on a
  // request.
  void SetUp() override {
    platform::NetworkTransport::UseMemoryNetwork(&network);
    platform::NetworkMatch::UseDirectory(directory);
    for (const char* scene : {"Lobby", "Menu"}) platform::SceneManager::RegisterScene(scene, [] {});
    auto object = platform::GameObject::New("Finder");
    manager = object->AddComponent<platform::NetworkManager>();
    manager->networkPort = 0;  // one the system picks
    lobby = object->AddComponent<MatchLobbyController>();
    Set(mm::kOnlineMatchKey, app::prefs::kModeFlagOn);
    Set(mm::kOnlinePlayerCountKey, "2");
    Set(mm::kPlayerNameKey, "Robin");
    manager->StartMatchMaker();
  }
  // The host stops while its network and directory are still installed. Both are then uninstalled,
  // because the static hooks would otherwise outlive this fixture's members.
  void TearDown() override {
    manager->StopHost();
    platform::NetworkMatch::UseDirectory(nullptr);
    platform::NetworkTransport::UseMemoryNetwork(nullptr);
  }
  static platform::MatchInfoSnapshot Listed(int id, const std::string& name) {
    platform::MatchInfoSnapshot s;
    s.networkId = static_cast<platform::NetworkID>(id);
    s.name = name;
    s.currentSize = 1;
    return s;
  }
  // Runs one Update by hand, without an engine frame. Each call has its own capture, so a line
  // logged by an earlier call cannot satisfy a later expectation.
  std::string Frame() {
    classlib::LogCapture log;
    lobby->Update();
    std::string text;
    for (const auto& l : log.Lines()) text += l.text + "\n";
    return text;
  }
  platform::net::MemoryNetwork network;
  std::shared_ptr<platform::MatchDirectory> directory = std::make_shared<platform::MatchDirectory>();
  platform::testing::ScopedEngine engine;
  platform::Ref<platform::NetworkManager> manager;
  platform::Ref<MatchLobbyController> lobby;
};

TEST_F(LobbyTest, TheSearchJoinsWithinOneHundredNinetyNineOfItsRatingAmongMatchesOfItsCount) {
  struct Case {
    std::string listedRating;
    bool joins;
  };
  // Both edges of the window around 1500: 1699 and 1301 are 199 away and join, 1700 and 1300 are
  // 200 away and do not.
  for (const Case& c : std::vector<Case>{{"1699", true}, {"1700", false}, {"1301", true}, {"1300", false}}) {
    Set(config::kRatingKey, "1500");
    // Set again for each case, since the frame before left the taken value here.
    Set(mm::kFindRequestKey, mm::kFindRequested);
    // Filling the list by hand stands in for the service's answer, so the search can decide within
    // a single Update.
    manager->matches = std::vector<platform::MatchInfoSnapshot>{
        Listed(1, MatchLobbyController::MatchName("Ada", 3, "1500")),  // another count: skipped
        Listed(2, "Bo no tag"),                                         // no rating: never close
        Listed(3, MatchLobbyController::MatchName("Cy", 2, c.listedRating))};
    const std::string log = Frame();
    EXPECT_EQ(log.find("joining Cy") != std::string::npos, c.joins) << c.listedRating << "\n" << log;
    // With no match close enough, the search creates one of its own instead; exactly one of the
    // two happens in each case.
    EXPECT_EQ(log.find("creating Robin [2p]") != std::string::npos, !c.joins) << log;
    // Ada's rating is an exact 1500, so only the player count can rule her out.
    EXPECT_EQ(log.find("joining Ada"), std::string::npos);
    EXPECT_EQ(Get(mm::kFindRequestKey), mm::kFindTaken);
  }
}

TEST_F(LobbyTest, ACreateRequestMakesAThreePlayerMatchForThreePlayers) {
  // Replaces the count of 2 from SetUp; the name's tag must follow it.
  Set(mm::kOnlinePlayerCountKey, "3");
  Set(config::kRatingKey, "1510");
  Set(lb::kCreateRequestKey, lb::kCreateValue);
  const std::string log = Frame();
  EXPECT_NE(log.find("creating Robin [3p] ~elo:1510"), std::string::npos) << log;
  // Checked before any engine frame runs: the request is marked as taken at once, not when the
  // service has answered.
  EXPECT_EQ(Get(lb::kCreateRequestKey), lb::kCreatedValue);
  // The host listens before the match is advertised: the match names the
  // port the system picked and the server holds.
  platform::Engine::RunFrames(2);
  const auto listed = directory->List(0, 20, "", true, kDomain).list;
  ASSERT_EQ(listed.size(), 1u);
  // Zero is ruled out first, or two unset ports would pass the comparison below.
  EXPECT_NE(platform::NetworkServer::listenPort(), 0);
  // The advertised port is read from the reply to a join, made here as a new client of the
  // directory.
  EXPECT_EQ(directory->Join(directory->NewClient(), listed[0].networkId, "", kDomain).info.port, platform::NetworkServer::listenPort());
}

TEST_F(LobbyTest, AHostThatCannotListenCreatesNoMatch) {
  platform::net::MemoryTransport other(network);
  ASSERT_EQ(other.Listen("127.0.0.1", 7450), platform::NetworkError::Ok);
  // A fixed port replaces the 0 of SetUp, as a port the system picks would not collide.
  manager->networkPort = 7450;  // held by another program
  Set(lb::kCreateRequestKey, lb::kCreateValue);
  classlib::LogCapture errors;  // the refused listen
  const std::string log = Frame();
  EXPECT_NE(log.find("cannot listen on the game port 7450; no match is created"), std::string::npos) << log;
  EXPECT_EQ(log.find("creating"), std::string::npos) << log;
  EXPECT_EQ(Get(lb::kCreateRequestKey), lb::kCreatedValue) << "taken once, not asked again every frame";
  // The create test finds its match listed after two frames, so a count of zero here means none
  // was sent, not that one is still on its way.
  platform::Engine::RunFrames(2);
  EXPECT_EQ(directory->matchCount(), 0u);
}

TEST_F(LobbyTest, TheListGoesIntoSettingsOnceAndTheSelectedEntryIsJoined) {
  Set(lb::kListRequestKey, lb::kListValue);
  // Asked once and waited for: no answer in these frames, no second request.
  classlib::LogCapture log;
  for (int i = 0; i < 3; ++i) lobby->Update();
  EXPECT_EQ(Get(lb::kListRequestKey), lb::kListValue);
  manager->matches = std::vector<platform::MatchInfoSnapshot>{Listed(41, "First [2p] ~elo:1400"),
                                                              Listed(42, "Second [2p] ~elo:1600")};
  lobby->Update();
  EXPECT_EQ(Get(lb::kListRequestKey), lb::kListedValue);
  // Entries are numbered from 1 in list order: the second match, id 42, is entry2.
  EXPECT_EQ(Get("lobby.entry2.name"), "Second [2p] ~elo:1600");
  EXPECT_EQ(Get("lobby.entry2.id"), "42");
  EXPECT_EQ(Get("lobby.entry2.size"), "1");

  // The selection uses the same numbering as the entry keys, so "2" means id 42.
  Set(lb::kSelectedEntryKey, "2");
  Set(lb::kJoinRequestKey, lb::kJoinValue);
  const std::string joined = Frame();
  EXPECT_NE(joined.find("joining the selected Second"), std::string::npos) << joined;
  EXPECT_EQ(manager->matchName, "Second [2p] ~elo:1600");
  EXPECT_EQ(Get(lb::kJoinRequestKey), lb::kJoiningValue);
  // An index whose entry is no longer listed joins nothing and is not repeated.
  Set(lb::kSelectedEntryKey, "7");
  // The request has to be made anew, because the join above moved it to the joining value; the
  // stale index moves it there too.
  Set(lb::kJoinRequestKey, lb::kJoinValue);
  EXPECT_EQ(Frame().find("joining"), std::string::npos);
  EXPECT_EQ(Get(lb::kJoinRequestKey), lb::kJoiningValue);
}

TEST_F(LobbyTest, ALeaveValueEndsTheMatchAndMarksItLeft) {
  Set(config::kOnlineMatchStateKey, config::kMatchStateEndWhenAlone);
  EXPECT_NE(Frame().find("leaving"), std::string::npos);
  EXPECT_EQ(Get(config::kOnlineMatchStateKey), config::kMatchStateEnded);
  // SetUp started the match maker, so a null one shows that leaving shut it down.
  EXPECT_EQ(manager->matchMaker, nullptr);
}

}  // namespace
}  // namespace game
