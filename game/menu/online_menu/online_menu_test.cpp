// The online menu and its private-match panel in a menu scene, driven by
// taps, with the match finder of the online layer reading what they stored;
// the match-finding text that follows.
#include <gtest/gtest.h>

#include "app/pref_names.h"

#include <cmath>
#include <memory>
#include <set>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/end_of_match_config.h"
#include "game/names/shared_texts.h"
#include "game/menu/online_menu/online_menu_screen.h"
#include "game/names/online_config.h"
#include "game/online/online_matchmaker.h"
#include "game/panels/animated_status_text.h"
#include "game/panels/friend_match_panel.h"
#include "game/effects/message_popup.h"
#include "game/scenes/screen_canvas.h"
#include "platform/core/input.h"
#include "game/panels/online_menu_panel.h"
#include "game/panels/overlay_panels_config.h"
#include "game/menu/map/map_widgets.h"
#include "game/menu/main_menu/main_menu_controller.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/testing/player_setup_fixture.h"
#include "platform/core/core.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/services/video.h"
#include "platform/ui/gui_utility.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

namespace on = overlays::online;
namespace mm = config::matchmaker;
using platform::GameObject;
using platform::Object;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }
std::string Get(std::string_view key) { return app::ProtectedPrefsCopy::GetString(S(key)); }
void Set(std::string_view key, std::string_view value) { app::ProtectedPrefsCopy::SetString(S(key), S(value)); }
void RunFor(float seconds) { platform::Engine::RunFrames(static_cast<int>(std::ceil(seconds / 0.02f)) + 1, 0.02f); }

struct LanguageScope {
  std::string before = app::Localization::CurrentLanguage();
  explicit LanguageScope(const std::string& language) { app::Localization::SetCurrentLanguage(language); }
  ~LanguageScope() { app::Localization::SetCurrentLanguage(before); }
};

class OnlineMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::string_view scene : {mm::kPreMatchScene, config::lobby::kLobbyScene})
      platform::SceneManager::RegisterScene(S(scene), [] {});
    platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    OnlineMenuScreen::RegisterPrefabs();
  }
  // The menu scene's canvas, the main menu and the online menu; Start runs.
  void MakeMenu() {
    canvas = GameObject::NewUI(S(on::kMenuCanvasName));
    canvas->AddComponent<platform::Canvas>();
    mainMenu = GameObject::New("MainMenu")->AddComponent<MainMenuController>();
    menu = OnlineMenuScreen::Build(canvas, mainMenu);
    panel = menu->friendPanel;
    platform::Engine::Step(0.02f);
  }
  std::string QuickLabel() const {
    return menu->quickMatchButton->transform()->Find(on::kQuickMatchLabelName)->GetComponent<platform::Text>()->text();
  }
  Ref<GameObject> UnderCanvas(std::string_view name) const {
    for (int i = canvas->transform()->childCount() - 1; i >= 0; --i) {
      const Ref<GameObject> child = canvas->transform()->GetChild(i)->gameObject();
      if (child->name().starts_with(name)) return child;
    }
    return nullptr;
  }
  std::string ActiveScene() const { return platform::SceneManager::GetActiveScene().name; }
  float PanelY() const { return panel->GetComponent<platform::RectTransform>()->anchoredPosition().y; }
  // The friend panel slid into view, as its button brings it.
  void OpenFriendPanel() {
    ASSERT_TRUE(menu->friendButton->Press());
    RunFor(0.8f);
    ASSERT_NEAR(PanelY(), 0.0f, 1e-2f);
  }
  // One decision of the match finder with this list of listed matches in
  // hand (the match service's list arrives as it does in the online scene);
  // the lines it logged.
  std::string FinderDecides(const std::vector<platform::MatchInfoSnapshot>& listed) {
    auto finder = GameObject::New("Finder")->AddComponent<OnlineMatchmaker>();
    // A match it creates listens on a port the system picks, on loopback.
    finder->networkPort = 0;
    finder->serverBindAddress = "127.0.0.1";
    finder->StartMatchMaker();
    OnlineMatchmaker::matchMakerStarted() = true;
    finder->matches = listed;
    classlib::LogCapture log;
    finder->Update();
    std::string lines;
    for (const auto& e : log.Lines()) lines += e.text + "\n";
    return lines;
  }
  void TearDown() override {
    OnlineMatchmaker::networkManager() = nullptr;
    OnlineMatchmaker::ClearSearchFlags();
    platform::NetworkMatch::UseDirectory(nullptr);
  }

  platform::testing::ScopedEngine engine;
  Ref<GameObject> canvas;
  Ref<MainMenuController> mainMenu;
  Ref<OnlineMenuScreen> menu;
  Ref<FriendMatchPanel> panel;
};

TEST_F(OnlineMenuTest, QuickMatchAsksTheMatchFinderForAPublicMatch) {
  platform::NetworkMatch::UseDirectory(std::make_shared<platform::MatchDirectory>());
  MakeMenu();
  EXPECT_EQ(QuickLabel(), on::kQuickMatchText[0]);  // no search was ever stored: off
  menu->StartWithIndex(0);
  EXPECT_TRUE(mainMenu->onlineMenuOpen);
  ASSERT_TRUE(menu->quickMatchButton->Press());
  EXPECT_EQ(Get(mm::kFindRequestKey), mm::kFindRequested);
  EXPECT_EQ(Get(config::kPrivateMatchKey), on::kOff);
  platform::Engine::Step();
  EXPECT_EQ(ActiveScene(), mm::kPreMatchScene);
  // The online scene's match finder takes the request: a public match by rating.
  const std::string log = FinderDecides({});
  EXPECT_EQ(Get(mm::kFindRequestKey), mm::kFindTaken);
  EXPECT_NE(log.find("creating "), std::string::npos) << log;
  EXPECT_EQ(log.find(mm::kPrivateTag), std::string::npos) << log;
}

TEST_F(OnlineMenuTest, WithoutAConnectionNothingIsWrittenAndABackgroundSearchIsCancelled) {
  MakeMenu();
  platform::Application::set_internetReachability(platform::NetworkReachability::NotReachable);
  menu->quickMatchButton->Press();
  menu->friendButton->Press();
  platform::Engine::Step();
  EXPECT_TRUE(UnderCanvas("NoConnection"));
  EXPECT_EQ(Get(mm::kFindRequestKey), "");
  EXPECT_EQ(ActiveScene(), "");
  EXPECT_NE(PanelY(), 0.0f);

  // A search still running behind the menu: the label offers to stop it,
  // quick match ends it and the friend button shows one busy notice.
  platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  platform::PlayerPrefs::SetString(S(mm::kMenuReturnKey), S(app::prefs::kTrue));
  Object::Destroy(canvas);
  platform::Engine::Step();
  MakeMenu();
  EXPECT_EQ(QuickLabel(), on::kCancelSearchText[0]);
  menu->quickMatchButton->Press();
  EXPECT_EQ(Get(config::kOnlineMatchStateKey), config::kMatchStateEndNow);
  EXPECT_EQ(Get(mm::kFindRequestKey), "");
  menu->friendButton->Press();
  menu->friendButton->Press();
  int notices = 0;
  for (int i = 0; i < canvas->transform()->childCount(); ++i)
    notices += canvas->transform()->GetChild(i)->gameObject()->name() == on::kBusyNoticeName;
  EXPECT_EQ(notices, 1);
  // The search ending later does not change the label: it is chosen at start.
  platform::PlayerPrefs::SetString(S(mm::kMenuReturnKey), S(app::prefs::kFalse));
  RunFor(0.1f);
  EXPECT_EQ(QuickLabel(), on::kCancelSearchText[0]);
}

TEST_F(OnlineMenuTest, ACreatedCodeIsSixRandomDigitsThatTheFinderNamesItsPrivateMatchAfter) {
  platform::NetworkMatch::UseDirectory(std::make_shared<platform::MatchDirectory>());
  MakeMenu();
  OpenFriendPanel();
  EXPECT_NEAR(menu->overlayGroup->alpha(), 0.75f, 1e-3f);
  ASSERT_TRUE(panel->createButton->Press());
  const std::string code = Get(mm::kPrivateCodeKey);
  EXPECT_TRUE(FriendMatchPanel::IsValidCode(code)) << code;
  EXPECT_EQ(platform::GUIUtility::systemCopyBuffer(), code);
  EXPECT_EQ(Get(config::kPrivateMatchKey), config::kPrivateMatchOn);
  EXPECT_EQ(Get(mm::kPrivateRoleKey), mm::kCreator);
  EXPECT_EQ(Get(mm::kCodeNotFoundKey), app::prefs::kFalse);
  platform::Engine::Step();
  EXPECT_EQ(ActiveScene(), mm::kPreMatchScene);
  const std::string log = FinderDecides({});
  EXPECT_NE(log.find("creating " + OnlineMatchmaker::PrivateMatchName(code)), std::string::npos) << log;
  // The codes do not follow the clock: many in a row are (nearly) all different.
  std::set<std::string> codes;
  for (int i = 0; i < 200; ++i) codes.insert(FriendMatchPanel::NewCode());
  EXPECT_GE(codes.size(), 195u);
  for (const std::string& c : codes) EXPECT_TRUE(FriendMatchPanel::IsValidCode(c)) << c;
}

TEST_F(OnlineMenuTest, AJoinerMustTypeSixDigitsAndIsToldWhenNoMatchHasTheCode) {
  platform::NetworkMatch::UseDirectory(std::make_shared<platform::MatchDirectory>());
  MakeMenu();
  OpenFriendPanel();
  // Refused: the notice opens and nothing is written.
  for (const char* typed : {"", "12345", "1234567", "abcdef", "+12345", " 12345", "12345 ", "-12345", "1e5000"}) {
    panel->codeInput->set_text(typed);
    ASSERT_TRUE(panel->joinButton->Press());
    RunFor(0.55f);
    EXPECT_NEAR(panel->noticeGroup->alpha(), 1.0f, 1e-3f) << typed;
    EXPECT_TRUE(panel->noticeGroup->blocksRaycasts());
    EXPECT_EQ(Get(mm::kFindRequestKey), "") << typed;
    ASSERT_TRUE(panel->noticeOkButton->Press());
    RunFor(0.55f);
    EXPECT_NEAR(panel->noticeGroup->alpha(), 0.0f, 1e-3f);
  }
  // A code with a leading zero passes and is stored as typed.
  panel->codeInput->set_text("012345");
  ASSERT_TRUE(panel->joinButton->Press());
  EXPECT_EQ(Get(mm::kPrivateCodeKey), "012345");
  EXPECT_EQ(Get(mm::kPrivateRoleKey), mm::kJoiner);
  EXPECT_EQ(platform::GUIUtility::systemCopyBuffer(), "");
  platform::Engine::Step();
  ASSERT_EQ(ActiveScene(), mm::kPreMatchScene);

  // The online scene's text looks for the code, then tells that no match has it.
  auto label = GameObject::NewUI("Status");
  auto text = label->AddComponent<platform::Text>();
  label->AddComponent<AnimatedStatusText>();
  platform::Engine::Step(0.02f);
  EXPECT_EQ(text->text(), S(on::kStatusTexts[0].joinerText) + "012345");
  RunFor(0.5f);
  EXPECT_EQ(text->text(), S(on::kStatusTexts[0].joinerText) + "012345.");
  platform::MatchInfoSnapshot other;
  other.networkId = 4;
  other.name = OnlineMatchmaker::PrivateMatchName("999999");
  const std::string log = FinderDecides({other});
  EXPECT_EQ(log.find("joining "), std::string::npos);
  platform::Engine::Step(0.02f);
  EXPECT_EQ(text->text(), S(on::kStatusTexts[0].notFoundText) + "012345");
  RunFor(2.0f);  // only the not-found cycle writes from now on
  EXPECT_TRUE(text->text().starts_with(S(on::kStatusTexts[0].notFoundText))) << text->text();
  // With the creator's match listed, the joiner joins it.
  Set(mm::kCodeNotFoundKey, on::kOff);
  OnlineMatchmaker::ClearSearchFlags();
  Set(mm::kFindRequestKey, mm::kFindRequested);
  platform::MatchInfoSnapshot mine;
  mine.networkId = 5;
  mine.name = OnlineMatchmaker::PrivateMatchName("012345");
  EXPECT_NE(FinderDecides({other, mine}).find("joining " + mine.name), std::string::npos);
}

TEST_F(OnlineMenuTest, BackSlidesThePanelAwayIgnoringTapsAndReopensTheMenu) {
  MakeMenu();
  OpenFriendPanel();
  ASSERT_TRUE(panel->backButton->Press());
  EXPECT_TRUE(panel->busy);
  panel->createButton->Press();
  panel->codeInput->set_text("123456");
  panel->joinButton->Press();
  panel->SlideIn();
  EXPECT_EQ(Get(mm::kFindRequestKey), "");
  RunFor(0.8f);
  EXPECT_FALSE(panel->busy);
  EXPECT_NEAR(PanelY(), 2900.0f, 1e-2f);
  EXPECT_NEAR(menu->overlayGroup->alpha(), 0.0f, 1e-3f);
  EXPECT_TRUE(mainMenu->onlineMenuOpen);
  RunFor(0.6f);
  EXPECT_NEAR(menu->menuGroup->alpha(), 1.0f, 1e-3f);
}

// Taps as a finger gives them, on the menu laid out on a screen-sized canvas:
// the panel parked above the screen is hidden; once open it takes the taps
// and the menu under it none; parked again it is hidden again.
TEST_F(OnlineMenuTest, TheOpenFriendPanelTakesTapsAndTheMenuUnderItNone) {
  canvas = GameObject::NewUI(S(on::kMenuCanvasName));
  canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  scenes::ScaleWithScreen(canvas);
  mainMenu = GameObject::New("MainMenu")->AddComponent<MainMenuController>();
  menu = OnlineMenuScreen::Build(canvas, mainMenu);
  panel = menu->friendPanel;
  platform::Engine::Step(0.02f);
  const auto group = panel->GetComponent<platform::CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
  auto tap = [](const Ref<platform::Button>& button) {
    platform::Vector3 c[4];
    button->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    platform::Input::InjectClick({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    RunFor(0.06f);
  };
  menu->StartWithIndex(1);
  RunFor(0.1f);
  tap(menu->friendButton);
  RunFor(0.8f);
  ASSERT_NEAR(PanelY(), 0.0f, 1e-2f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  tap(menu->closeButton);  // under the panel's shade: the menu stays
  RunFor(0.6f);
  EXPECT_TRUE(mainMenu->onlineMenuOpen);
  EXPECT_NEAR(menu->menuGroup->alpha(), 1.0f, 1e-3f);
  tap(panel->joinButton);  // no code typed: the notice says what a code is
  RunFor(0.6f);
  EXPECT_NEAR(panel->noticeGroup->alpha(), 1.0f, 1e-3f);
  tap(panel->noticeOkButton);
  RunFor(0.6f);
  EXPECT_NEAR(panel->noticeGroup->alpha(), 0.0f, 1e-3f);
  tap(panel->backButton);
  RunFor(0.8f);
  EXPECT_NEAR(PanelY(), 2900.0f, 1e-2f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
}

// What the lobby stores reaches its readers: after a local match's and a map
// stage's settings, the lobby's flags bring the player set-up up in its
// online mode, and the match that follows is no map match.
TEST_F(OnlineMenuTest, TheLobbysFlagsOpenThePlayerSetUpInItsOnlineMode) {
  testing::PlayerSetupFixture setup(testing::PlayerSetupFixture::Mode::Local);
  Set(app::prefs::kMapModeFlagKey, app::prefs::kModeFlagOn);  // a map stage was played before
  MakeMenu();
  ASSERT_TRUE(menu->lobbyButton->Press());
  EXPECT_FALSE(app::prefs::MapModeFromFlag(Get(app::prefs::kMapModeFlagKey)));
  setup.Load();
  EXPECT_TRUE(testing::PlayerSetupFixture::ButtonShown(player_setup_config::kOnlineButtons[0]));
  EXPECT_FALSE(testing::PlayerSetupFixture::ButtonShown(player_setup_config::kLocalModeButton));
  EXPECT_FALSE(setup.screen().hideCardsWhenClosed);
}

TEST_F(OnlineMenuTest, TheLobbyStartsWithItsFlagsAndEmptySlotsAndCloseHandsTheMenuBack) {
  MakeMenu();
  Set(S(config::lobby::kEntryPrefix) + "7" + S(config::lobby::kNameSuffix), "Old");
  ASSERT_TRUE(menu->lobbyButton->Press());
  EXPECT_EQ(Get(on::kGameModeFlags[0]), on::kTrueText);
  for (std::size_t i = 1; i < on::kGameModeFlags.size(); ++i) EXPECT_EQ(Get(on::kGameModeFlags[i]), on::kFalseText);
  EXPECT_EQ(Get(S(config::lobby::kEntryPrefix) + "7" + S(config::lobby::kNameSuffix)), "");
  platform::Engine::Step();
  EXPECT_EQ(ActiveScene(), config::lobby::kLobbyScene);

  MakeMenu();
  menu->StartWithIndex(1);
  EXPECT_EQ(menu->menuGroup->alpha(), 1.0f);
  EXPECT_FALSE(menu->menuGraphic->raycastTarget());
  ASSERT_TRUE(menu->closeButton->Press());
  EXPECT_FALSE(mainMenu->onlineMenuOpen);
  EXPECT_TRUE(menu->menuGraphic->raycastTarget());
  RunFor(0.55f);
  EXPECT_NEAR(menu->menuGroup->alpha(), 0.0f, 1e-3f);
  EXPECT_FALSE(menu->menuGroup->blocksRaycasts());
}

TEST_F(OnlineMenuTest, TheProgressTrackFollowsTheStoredValueClamped) {
  const struct {
    float stored;
    float y;
    float seconds;
  } cases[] = {{0.0f, 0.0f, 2.0f}, {0.5f, -5039.18f, 2.0f}, {1.0f, -10078.36f, 4.0f},
               {1.7f, -10078.36f, 4.0f}, {-0.3f, 0.0f, 2.0f}, {0.75f, -7558.77f, 3.0f}};
  for (const auto& c : cases) {
    app::ProtectedPrefs::SetFloat(S(config::kMeterKey), c.stored);
    MakeMenu();
    auto track = menu->progressTrack;
    track->set_anchoredPosition({0.0f, 100.0f});
    menu->StartWithIndex(0);
    RunFor(c.seconds - 0.1f);
    EXPECT_GT(std::abs(track->anchoredPosition().y - c.y), 1e-3f) << c.stored;  // still moving
    EXPECT_NEAR(menu->progressGroup->alpha(), 0.0f, 1e-3f);
    RunFor(0.15f);
    EXPECT_NEAR(track->anchoredPosition().y, c.y, 0.05f) << c.stored;
    RunFor(0.55f);
    EXPECT_NEAR(menu->progressGroup->alpha(), 1.0f, 1e-3f);
    EXPECT_TRUE(menu->progressGroup->blocksRaycasts());
    Object::Destroy(menu->gameObject());
    Object::Destroy(canvas);
    platform::Engine::Step();
  }
  // At once: the track in place and its group shown without a fade.
  app::ProtectedPrefs::SetFloat(S(config::kMeterKey), 0.5f);
  MakeMenu();
  menu->StartWithIndex(1);
  platform::Engine::Step(0.02f);
  platform::Engine::Step(0.02f);
  EXPECT_NEAR(menu->progressTrack->anchoredPosition().y, -5039.18f, 0.05f);
  EXPECT_EQ(menu->progressGroup->alpha(), 1.0f);
}

TEST_F(OnlineMenuTest, NoticesAndRewardsAreShownOnce) {
  MakeMenu();
  Set(config::kOpponentLeftKey, config::kSwitchOn);
  platform::Engine::Step(0.02f);
  EXPECT_EQ(Get(config::kOpponentLeftKey), on::kOff);
  Ref<GameObject> popup = UnderCanvas(S(overlays::kMessagePopupName));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->transform()->localScale().x, 2.0f);
  RunFor(1.1f);
  EXPECT_NEAR(popup->GetComponent<platform::RectTransform>()->anchoredPosition().y, -600.0f, 1e-2f);  // placed
  EXPECT_EQ(popup->GetComponent<MessagePopup>()->ShownText(), on::kOpponentLeftText[0]);
  // A second notice while the popup is shown is dropped (and reset).
  Set(config::kOpponentLeftKey, config::kSwitchOn);
  platform::Engine::Step(0.02f);
  EXPECT_EQ(Get(config::kOpponentLeftKey), on::kOff);
  int popups = 0;
  for (int i = 0; i < canvas->transform()->childCount(); ++i)
    popups += canvas->transform()->GetChild(i)->gameObject()->name() == overlays::kMessagePopupName;
  EXPECT_EQ(popups, 1);

  // Both rewards pending: the larger first; the other waits for a later run.
  // The flags hold the pending-reward pair's on text; the one written by an
  // earlier version ("shown") still counts.
  app::ProtectedPrefs::SetString(S(config::kWinNoticeKey), S(app::prefs::kTrueLower));
  app::ProtectedPrefs::SetString(S(config::kLossNoticeKey), "shown");
  menu->StartCoroutine(S("ShowPendingRewardsRoutine"));
  Ref<GameObject> label = UnderCanvas("RewardCount");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetComponent<CountLabel>()->count, 6);
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kLossNoticeKey)), "shown");
  Object::Destroy(label);
  platform::Engine::Step();
  menu->StartCoroutine(S("ShowPendingRewardsRoutine"));
  EXPECT_EQ(UnderCanvas("RewardCount")->GetComponent<CountLabel>()->count, 3);
  menu->StartCoroutine(S("ShowPendingRewardsRoutine"));
  platform::Engine::Step();
  int labels = 0;
  for (int i = 0; i < canvas->transform()->childCount(); ++i)
    labels += canvas->transform()->GetChild(i)->gameObject()->name().starts_with("RewardCount");
  EXPECT_EQ(labels, 1);
}

TEST_F(OnlineMenuTest, TheTextsFollowTheLanguageAndTheEffectsRemoveThemselves) {
  {
    LanguageScope language(S(overlays::kSecondLanguage));
    MakeMenu();
    EXPECT_EQ(QuickLabel(), on::kQuickMatchText[1]);
    EXPECT_EQ(menu->opponentLeftText, on::kOpponentLeftText[1]);
  }
  {
    LanguageScope language("Klingon");
    MakeMenu();
    EXPECT_EQ(QuickLabel(), on::kQuickMatchText[0]);
    EXPECT_EQ(menu->noConnectionText, on::kNoConnectionText[0]);
  }
  // Ten sparks a second under the friend button, but never more than live.
  RunFor(3.0f);
  const int sparks = menu->friendButton->transform()->childCount();
  EXPECT_LE(sparks, 10);  // its label and the sparks of the last 0.6 s
  EXPECT_GE(sparks, 5);
  RunFor(3.0f);
  EXPECT_LE(menu->friendButton->transform()->childCount(), 10);
  EXPECT_NEAR(menu->quickMatchButton->transform()->localScale().x, 2.0f, 0.04f);
}

// ---- the match-finding text ----

class StatusTextTest : public ::testing::Test {
 protected:
  Ref<platform::Text> Make() {
    canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<platform::Canvas>();
    auto object = GameObject::NewUI("Status");
    text = object->AddComponent<platform::Text>();
    object->AddComponent<AnimatedStatusText>();
    platform::Engine::Step(0.02f);
    return text;
  }
  bool CodeShareShown() const {
    return canvas->transform()->childCount() > 0 &&
           canvas->transform()->GetChild(0)->gameObject()->name().starts_with("CodeShare");
  }
  platform::testing::ScopedEngine engine;
  Ref<GameObject> canvas;
  Ref<platform::Text> text;
};

TEST_F(StatusTextTest, EachCaseShowsItsCycleEveryHalfSecond) {
  OnlineMenuScreen::RegisterPrefabs();
  const auto& t = on::kStatusTexts[0];
  struct Case {
    const char* mode;
    const char* role;
    const char* notFound;
    std::string first, second;
    bool creatorNotice;
  } cases[] = {
      {"on", "creator", "off", S(t.creatorText) + "424242" + S(on::kCreatorFrames[0]) + S(t.creatorTail),
       S(t.creatorText) + "424242" + S(on::kCreatorFrames[1]) + S(t.creatorTail), true},
      {"on", "joiner", "on", S(t.notFoundText), S(t.notFoundText) + ".", false},  // the code is not read
      {"off", "creator", "off", S(t.publicText), S(t.publicText) + ".", false},
      {"on", "other", "off", S(t.publicText), S(t.publicText) + ".", false},
  };
  for (const Case& c : cases) {
    Set(config::kPrivateMatchKey, c.mode);
    Set(mm::kPrivateRoleKey, c.role);
    Set(mm::kCodeNotFoundKey, c.notFound);
    Set(mm::kPrivateCodeKey, "424242");
    Make();
    EXPECT_EQ(text->text(), c.first) << c.mode << c.role;
    RunFor(0.5f);
    EXPECT_EQ(text->text(), c.second) << c.mode << c.role;
    RunFor(1.5f);
    EXPECT_EQ(text->text(), c.first) << "repeats every 2 s";
    EXPECT_EQ(CodeShareShown(), c.creatorNotice) << c.mode << c.role;
    platform::Engine::Reset();
    OnlineMenuScreen::RegisterPrefabs();
  }
  LanguageScope language(S(overlays::kSecondLanguage));
  Set(config::kPrivateMatchKey, "off");
  Make();
  EXPECT_EQ(text->text(), S(on::kStatusTexts[1].publicText));
}

// ---- the video panel ----

TEST(OnlineMenuPanelTest, AVideoButtonHidesTheMenuAndPlaysTheCompletedAddress) {
  platform::testing::ScopedEngine engine;
  OnlineMenuScreen::RegisterPrefabs();
  EXPECT_EQ(OnlineMenuPanel::VideoAddress("abc"), "abc");
  EXPECT_EQ(OnlineMenuPanel::VideoAddress("https://x.invalid/v.mp4"), "https://x.invalid/v.mp4");
  EXPECT_EQ(OnlineMenuPanel::VideoAddress("clip.mp4"), S(on::kVideoBaseAddress) + "clip.mp4");

  auto canvas = GameObject::NewUI(S(on::kMenuCanvasName));
  auto screen = GameObject::NewUI(S(on::kScreenGroupName));
  auto screenGroup = screen->AddComponent<platform::CanvasGroup>();
  auto player = GameObject::New(S(on::kVideoPlayerName))->AddComponent<platform::VideoStreamPlayer>();
  auto object = GameObject::NewUI(S(on::kVideoPanelName));
  auto panel = object->AddComponent<OnlineMenuPanel>();
  panel->panelGroup = object->AddComponent<platform::CanvasGroup>();
  panel->panelRoot = object->GetComponent<platform::RectTransform>();
  platform::Engine::Step(0.02f);
  EXPECT_EQ(panel->panelRoot->localPosition().y, 2900.0f);
  panel->OnOpenClicked();
  EXPECT_TRUE(panel->panelGroup->blocksRaycasts());
  RunFor(0.8f);
  EXPECT_NEAR(panel->panelRoot->anchoredPosition().y, 0.0f, 1e-2f);
  platform::Application::set_internetReachability(platform::NetworkReachability::NotReachable);
  panel->OnFirstVideoClicked();
  platform::Engine::Step();
  EXPECT_EQ(canvas->transform()->childCount(), 1);  // the no-connection notice only
  EXPECT_TRUE(player->url().empty());
  platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  panel->OnSecondVideoClicked();
  RunFor(0.8f);
  EXPECT_EQ(player->url(), S(on::kVideoBaseAddress) + S(on::kSecondVideoPath));
  EXPECT_NEAR(screenGroup->alpha(), 0.0f, 1e-3f);
  EXPECT_FALSE(screenGroup->blocksRaycasts());
  EXPECT_FALSE(panel->panelGroup->blocksRaycasts());
  EXPECT_NEAR(panel->panelRoot->anchoredPosition().y, 2900.0f, 1e-2f);
}

}  // namespace
}  // namespace game
