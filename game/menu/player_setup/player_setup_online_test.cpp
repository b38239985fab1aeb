// The player set-up screen in the online mode: the device's profile, the
// lobby list kept filled from the lobby's entries, the four lobby requests,
// and the two score boards fetched one after the other.
#include <gtest/gtest.h>

#include "app/protected_prefs.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/scenes/match_scene.h"
#include "game/names/scene_names.h"
#include "game/scores/service_bridge.h"
#include "game/testing/player_setup_fixture.h"
#include "platform/http/fake_http.h"
#include "platform/services/social.h"

namespace game {
namespace {

namespace cfg = player_setup_config;
using testing::PlayerSetupFixture;

// Builds the setting key of one lobby entry: prefix, entry number, suffix. Entries count from 1,
// while suffix is an index into kLobbySuffixes (0 name, 1 id, 2 size) and has to stay below 3.
// EntryKey(20, 2) is the size key of entry 20.
std::string EntryKey(int n, std::size_t suffix) {
  return std::string(cfg::kLobbyPrefix) + std::to_string(n) + std::string(cfg::kLobbySuffixes[suffix]);
}

// Reads the option texts in the order the drop-down holds them, so comparing the result with a
// vector checks the order of the matches as well as their presence.
std::vector<std::string> ListedMatches() {
  std::vector<std::string> texts;
  for (const auto& option : PlayerSetupFixture::Get<platform::Dropdown>(cfg::kMatchListDropdown)->options())
    texts.push_back(option.text);
  return texts;
}

// The settings are stored before Load so that the screen finds them when it starts. No rating is
// stored here, and the default has to turn up both in the settings and on player 1's label.
TEST(PlayerSetupOnlineTest, TheProfileShowsTheStoredNameRatingAndColour) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Online);
  f.Store(cfg::kOnlineNameKey, "Ann");
  f.Store(cfg::kOnlineColourKey, "255000000");
  f.Store(cfg::kOnlinePlayerCountKey, "3");
  f.Load();
  EXPECT_EQ(f.Stored(cfg::kRatingKey), cfg::kDefaultRatingText);
  EXPECT_EQ(f.Label(1)->text(), "Rating " + std::string(cfg::kDefaultRatingText));
  // The stored colour is three digits per channel: "255000000" splits into 255, 000, 000, which is
  // full red as a Color of 1, 0, 0.
  EXPECT_EQ(f.Label(1)->color(), platform::Color(1, 0, 0, 1));
  // The drop-down value is an index, not a count: 0 stands for two players and 1 for three, so the
  // stored "3" selects 1.
  EXPECT_EQ(f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->value(), 1);
  const auto name = f.Get<platform::InputField>(cfg::NameField(1));
  EXPECT_EQ(name->text(), "Ann");
  EXPECT_TRUE(name->enabled());
  for (std::string_view b : cfg::kOnlineButtons) EXPECT_TRUE(PlayerSetupFixture::ButtonShown(b));
  EXPECT_FALSE(PlayerSetupFixture::ButtonShown(cfg::kLocalModeButton));
  // The other two seats have no part in the online profile. Their widgets must still exist, since
  // Get is used on them, but have to be disabled.
  for (int n = 2; n <= 3; ++n) {
    EXPECT_FALSE(f.Get<platform::InputField>(cfg::NameField(n))->enabled());
    EXPECT_FALSE(f.Label(n)->enabled());
    EXPECT_FALSE(f.Get<platform::Toggle>(cfg::TypeToggle(n))->enabled());
  }
  EXPECT_FALSE(f.Get<platform::Toggle>(cfg::CardToggle(1))->enabled());
  EXPECT_FALSE(f.Child(cfg::CardButton(1))->activeSelf());
}

TEST(PlayerSetupOnlineTest, ASignedInPlayerKeepsThePlatformName) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Online);
  platform::Social::SetLocalPlayer("id-7", "Signed Sam");
  platform::Social::localUser().Authenticate([](bool) {});
  // Signing in finishes through a callback while the engine runs, so the loop steps it, at most
  // ten times. The assertion after it stops the test early if the sign-in never came through.
  for (int i = 0; i < 10 && !platform::Social::localUser().authenticated(); ++i) platform::Engine::Step();
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  f.Store(cfg::kOnlineNameKey, "Ann");
  f.Load();
  const auto name = f.Get<platform::InputField>(cfg::NameField(1));
  // The platform name wins over the stored "Ann", and the field is locked so that it cannot be
  // edited.
  EXPECT_EQ(name->text(), "Signed Sam");
  EXPECT_FALSE(name->enabled());
  // The platform has no picture for a local player: the wait for it ends.
  const platform::Coroutine wait = f.screen().StartCoroutine(f.screen().LoadProfileImageRoutine());
  // The two waits bracket kProfileImageLimitSeconds (30): after 29 seconds the routine still runs,
  // after 31 it has given up and the picture stays without a sprite.
  f.Seconds(29.0f);
  EXPECT_TRUE(wait.running());
  f.Seconds(2.0f);
  EXPECT_FALSE(wait.running());
  EXPECT_EQ(f.Get<platform::Image>(cfg::kProfilePicture)->sprite(), nullptr);
}

TEST(PlayerSetupOnlineTest, TheMatchListShowsTheLobbyEntriesOfThePlayerCount) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Online);
  const std::string two = "Ann" + std::string(cfg::kTwoPlayerListMarker) + "1500";
  const std::string three = "Bo" + std::string(cfg::kThreePlayerListMarker) + "1400";
  const std::string twoMore = "Cy" + std::string(cfg::kTwoPlayerListMarker) + "1600";
  f.Store(EntryKey(1, 0), two);
  f.Store(EntryKey(2, 0), three);
  // Entry 3 is left out on purpose: the list has to step over the gap and still reach entry 4.
  f.Store(EntryKey(4, 0), twoMore);
  f.Load();
  f.Frames(1);
  EXPECT_EQ(ListedMatches(), (std::vector<std::string>{two, twoMore}));
  // Switching to three players filters by the other marker on the next frame, which leaves just
  // entry 2.
  f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->set_value(1);
  f.Frames(1);
  EXPECT_EQ(ListedMatches(), (std::vector<std::string>{three}));
}

TEST(PlayerSetupOnlineTest, EachButtonStoresTheProfileAndOneLobbyRequest) {
  platform::testing::FakeHttp http;
  // The fake server answers requests with status 500. It is declared outside the blocks below, so
  // it stays in place for all three fixtures.
  http.SetHandler([](const platform::HttpRequest&) { return platform::testing::FakeHttp::Answer{500}; });
  {
    // Joining: the chosen entry, counted from 1.
    PlayerSetupFixture f(PlayerSetupFixture::Mode::Online);
    platform::SceneManager::RegisterScene(std::string(scenes::kMatchSceneName), [] {});
    for (int n = 1; n <= 3; ++n) f.Store(EntryKey(n, 0), "M" + std::to_string(n) + std::string(cfg::kTwoPlayerListMarker));
    f.Load();
    f.Frames(1);
    f.TypeName(1, "Ann");
    // Value 2 is the third option, so the join request is expected to carry "3".
    f.Get<platform::Dropdown>(cfg::kMatchListDropdown)->set_value(2);
    f.Frames(2);  // the list is rebuilt every frame and keeps the choice
    ASSERT_TRUE(f.Press(cfg::kOnlineButtons[3]));
    EXPECT_EQ(f.Stored(cfg::kJoinRequestKey), cfg::kJoinRequestText);
    EXPECT_EQ(f.Stored(cfg::kJoinEntryKey), "3");
    // The lobby reads its requests through the second store.
    EXPECT_EQ(app::ProtectedPrefsCopy::GetString(std::string(cfg::kJoinEntryKey)), "3");
    EXPECT_EQ(f.Stored(cfg::kOnlineNameKey), "Ann");
    EXPECT_EQ(f.Stored(cfg::kOnlinePlayerCountKey), "2");
    // No colour was chosen, so player 1's default 104, 219, 250 is stored, again as three digits
    // per channel.
    EXPECT_EQ(f.Stored(cfg::kOnlineColourKey), "104219250");
    // The load is given one frame to take effect before the active scene is compared.
    f.Frames(1);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSceneName);
  }
  {
    // Without a match in the list, joining does nothing; without a name the
    // two rated requests store the profile and stay.
    PlayerSetupFixture f(PlayerSetupFixture::Mode::Online);
    platform::SceneManager::RegisterScene(std::string(scenes::kMatchSceneName), [] {});
    f.Load();
    f.Frames(1);
    ASSERT_TRUE(f.Press(cfg::kOnlineButtons[3]));
    EXPECT_FALSE(app::ProtectedPrefs::HasKey(std::string(cfg::kJoinRequestKey)));
    // The missing name key shows that the join handler gave up before it stored the profile, not
    // just before the request.
    EXPECT_FALSE(app::ProtectedPrefs::HasKey(std::string(cfg::kOnlineNameKey)));
    f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->set_value(1);
    // With an empty name neither press leaves the scene, which is why the second button can be
    // pressed right after the first.
    ASSERT_TRUE(f.Press(cfg::kOnlineButtons[0]));
    ASSERT_TRUE(f.Press(cfg::kOnlineButtons[1]));
    EXPECT_EQ(f.Stored(cfg::kOnlinePlayerCountKey), "3");
    // HasKey is used because the stored name is itself empty: the key's presence is what proves
    // that the profile was written.
    EXPECT_TRUE(app::ProtectedPrefs::HasKey(std::string(cfg::kOnlineNameKey)));
    EXPECT_FALSE(app::ProtectedPrefs::HasKey(std::string(cfg::kFindRequestKey)));
    EXPECT_FALSE(app::ProtectedPrefs::HasKey(std::string(cfg::kCreateRequestKey)));
    f.TypeName(1, "Ann");
    // The same button that was refused above goes through once a name is typed.
    ASSERT_TRUE(f.Press(cfg::kOnlineButtons[1]));
    EXPECT_EQ(f.Stored(cfg::kCreateRequestKey), cfg::kCreateRequestText);
  }
  {
    // A refresh empties every lobby value, even of an empty list.
    PlayerSetupFixture f(PlayerSetupFixture::Mode::Online);
    platform::SceneManager::RegisterScene(std::string(scenes::kMatchSceneName), [] {});
    // Fills one value at the far end, the last suffix of entry 20, so a clearing loop that stops
    // short would be noticed.
    f.Store(EntryKey(20, 2), "2");
    f.Load();
    ASSERT_TRUE(f.Press(cfg::kOnlineButtons[2]));
    EXPECT_EQ(f.Stored(cfg::kRefreshRequestKey), cfg::kRefreshRequestText);
    // Checks all 60 keys (20 entries with 3 suffixes). HasKey is needed beside the empty text to
    // show that the value was written as empty, not just absent.
    for (int n = 1; n <= 20; ++n)
      for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(app::ProtectedPrefs::HasKey(EntryKey(n, k)) && f.Stored(EntryKey(n, k)).empty());
  }
}

TEST(PlayerSetupOnlineTest, TheSecondBoardIsAskedForOnlyOnceTheFirstHasArrived) {
  platform::testing::FakeHttp http;
  // A failing server keeps the first board from receiving a result by itself, so the test decides
  // when it arrives.
  http.SetHandler([](const platform::HttpRequest&) { return platform::testing::FakeHttp::Answer{500}; });
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Online);
  f.Load();
  f.Frames(5);
  auto& s = f.screen();
  EXPECT_TRUE(s.ratingBoardRequested);
  EXPECT_FALSE(s.winsBoardRequested);
  // Stops the test here if the board was not created, before the lines below reach through it.
  ASSERT_TRUE(s.ratingScoreBoard);
  EXPECT_EQ(s.ratingScoreBoard->boardName, std::string(cfg::kRatingBoardName));
  // Setting the flag by hand plays the arrival of the first board; one frame later the screen must
  // have asked for the second.
  s.ratingScoreBoard->resultReceived = true;  // the first board's entries
  f.Frames(1);
  EXPECT_TRUE(s.winsBoardRequested);
  EXPECT_EQ(s.winsScoreBoard->boardName, std::string(cfg::kWinsBoardName));
}

}  // namespace
}  // namespace game
