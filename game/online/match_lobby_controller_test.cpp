// The lobby controller from its stored requests: the search window, two- and
// three-player creates, the list into settings, the join of the selected
// entry, and a list that is asked for once and waited for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/controller/end_of_match_config.h"
#include "game/online/match_lobby_controller.h"
#include "game/online/online_config.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"

namespace game {
namespace {

namespace lb = config::lobby;
namespace mm = config::matchmaker;

std::string Get(std::string_view key) { return app::ProtectedPrefsCopy::GetString(std::string(key)); }
void Set(std::string_view key, std::string_view value) {
  app::ProtectedPrefsCopy::SetString(std::string(key), std::string(value));
}

class LobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::NetworkMatch::UseDirectory(std::make_shared<platform::MatchDirectory>());
    for (const char* scene : {"Lobby", "Menu"}) platform::SceneManager::RegisterScene(scene, [] {});
    auto object = platform::GameObject::New("Finder");
    manager = object->AddComponent<platform::NetworkManager>();
    lobby = object->AddComponent<MatchLobbyController>();
    Set(mm::kOnlineMatchKey, mm::kYes);
    Set(mm::kOnlinePlayerCountKey, "2");
    Set(mm::kPlayerNameKey, "Robin");
    manager->StartMatchMaker();
  }
  void TearDown() override { platform::NetworkMatch::UseDirectory(nullptr); }
  static platform::MatchInfoSnapshot Listed(int id, const std::string& name) {
    platform::MatchInfoSnapshot s;
    s.networkId = static_cast<platform::NetworkID>(id);
    s.name = name;
    s.currentSize = 1;
    return s;
  }
  std::string Frame() {
    classlib::LogCapture log;
    lobby->Update();
    std::string text;
    for (const auto& l : log.Lines()) text += l.text + "\n";
    return text;
  }
  platform::testing::ScopedEngine engine;
  platform::Ref<platform::NetworkManager> manager;
  platform::Ref<MatchLobbyController> lobby;
};

TEST_F(LobbyTest, TheSearchJoinsWithinOneHundredNinetyNineOfItsRatingAmongMatchesOfItsCount) {
  struct Case {
    std::string listedRating;
    bool joins;
  };
  for (const Case& c : std::vector<Case>{{"1699", true}, {"1700", false}, {"1301", true}, {"1300", false}}) {
    Set(config::kRatingKey, "1500");
    Set(mm::kFindRequestKey, mm::kFindRequested);
    manager->matches = std::vector<platform::MatchInfoSnapshot>{
        Listed(1, MatchLobbyController::MatchName("Ada", 3, "1500")),  // another count: skipped
        Listed(2, "Bo no tag"),                                         // no rating: never close
        Listed(3, MatchLobbyController::MatchName("Cy", 2, c.listedRating))};
    const std::string log = Frame();
    EXPECT_EQ(log.find("joining Cy") != std::string::npos, c.joins) << c.listedRating << "\n" << log;
    EXPECT_EQ(log.find("creating Robin [2p]") != std::string::npos, !c.joins) << log;
    EXPECT_EQ(log.find("joining Ada"), std::string::npos);
    EXPECT_EQ(Get(mm::kFindRequestKey), mm::kFindTaken);
  }
}

TEST_F(LobbyTest, ACreateRequestMakesAThreePlayerMatchForThreePlayers) {
  Set(mm::kOnlinePlayerCountKey, "3");
  Set(config::kRatingKey, "1510");
  Set(lb::kCreateRequestKey, lb::kCreateValue);
  const std::string log = Frame();
  EXPECT_NE(log.find("creating Robin [3p] ~elo:1510"), std::string::npos) << log;
  EXPECT_EQ(Get(lb::kCreateRequestKey), lb::kCreatedValue);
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
  EXPECT_EQ(Get("lobby.entry2.name"), "Second [2p] ~elo:1600");
  EXPECT_EQ(Get("lobby.entry2.id"), "42");
  EXPECT_EQ(Get("lobby.entry2.size"), "1");

  Set(lb::kSelectedEntryKey, "2");
  Set(lb::kJoinRequestKey, lb::kJoinValue);
  const std::string joined = Frame();
  EXPECT_NE(joined.find("joining the selected Second"), std::string::npos) << joined;
  EXPECT_EQ(manager->matchName, "Second [2p] ~elo:1600");
  EXPECT_EQ(Get(lb::kJoinRequestKey), lb::kJoiningValue);
  // An index whose entry is no longer listed joins nothing and is not repeated.
  Set(lb::kSelectedEntryKey, "7");
  Set(lb::kJoinRequestKey, lb::kJoinValue);
  EXPECT_EQ(Frame().find("joining"), std::string::npos);
  EXPECT_EQ(Get(lb::kJoinRequestKey), lb::kJoiningValue);
}

TEST_F(LobbyTest, ALeaveValueEndsTheMatchAndMarksItLeft) {
  Set(config::kOnlineMatchStateKey, config::kMatchStateEndWhenAlone);
  EXPECT_NE(Frame().find("leaving"), std::string::npos);
  EXPECT_EQ(Get(config::kOnlineMatchStateKey), config::kMatchStateEnded);
  EXPECT_EQ(manager->matchMaker, nullptr);
}

}  // namespace
}  // namespace game
