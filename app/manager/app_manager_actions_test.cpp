// The application manager's buttons: mode choice, scene moves, going back and
// leaving a match, the menu fade, platform screens, scores and the
// code-generation trial.
#include <gtest/gtest.h>

#include "app/manager/app_manager.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/audio/audio.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/services/social.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

using C = AppManagerConfig;
using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::SceneManager;

// The configuration texts are string views, while the stores, scene calls and object constructors
// here are given std::string, so this makes the copy.
std::string S(std::string_view v) { return std::string(v); }

// Stands in for the running match. The three queries answer from plain fields a test can change
// between calls, and the commands record what they were told. The defaults describe an offline
// match with the local player in seat 1.
class FakeController : public MatchControllerLink {
 public:
  bool online = false;
  bool relay = false;
  int seat = 1;
  // Keeps the seats in call order, so one comparison checks both how often the host was told and
  // which seat was named.
  std::vector<int> leftSeats;
  int flushes = 0;
  int aiLogCloses = 0;
  // Empty until SetAuxSwitchC is called, which keeps "never told" apart from "told false".
  std::optional<bool> auxSwitch;
  bool isOnline() const override { return online; }
  bool hasLocalRelay() const override { return relay; }
  int localPlayer() const override { return seat; }
  void SendPlayerLeft(int s) override { leftSeats.push_back(s); }
  void FlushMatchLog() override { ++flushes; }
  void SetAuxSwitchC(bool on) override { auxSwitch = on; }
  void CloseAiDebugLogIfOn() override { ++aiLogCloses; }
};

class AppManagerActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppLinks();
    for (std::string_view scene : {C::MenuScene, C::BadgeScene, C::ModeScene, C::SceneC, C::SceneD, C::SceneE})
      SceneManager::RegisterScene(S(scene), [] {});
    manager = GameObject::New("AppManager")->AddComponent<AppManager>();
    // Tests go on using the manager after a scene load, so it has to outlive the scene it was
    // created in.
    platform::Object::DontDestroyOnLoad(manager->gameObject());
    root = GameObject::NewUI(S(C::UiRootName));
  }
  // The lookup installed by UseController captures this fixture. Clearing the links here keeps it
  // from being called after the fixture and its controller are gone.
  void TearDown() override { ResetAppLinks(); }
  std::string ActiveScene() { return SceneManager::GetActiveScene().name; }
  std::string Get(std::string_view key) { return ProtectedPrefs::GetString(S(key)); }
  void UseController() {
    SetMatchControllerLookup([this] { return &controller; });
  }

  // Members are destroyed in reverse order, so the engine has to stay first: the references below
  // are then released while it still exists.
  platform::testing::ScopedEngine engine;
  Ref<AppManager> manager;
  Ref<GameObject> root;
  FakeController controller;
};

TEST_F(AppManagerActionsTest, ChooseModeAMarksItsButtonAndOpensTheModeScene) {
  // Index 2 is switch 3, whose key doubles as the button's object name. With another name the
  // manager would have no button to mark.
  Ref<GameObject> buttonObject = GameObject::NewUI(S(C::ModeSwitchKeys[2]));
  Ref<platform::Image> image = buttonObject->AddComponent<platform::Image>();
  Ref<platform::Button> button = buttonObject->AddComponent<platform::Button>();
  button->set_image(image);
  manager->pressedSpriteA = platform::Sprite::Create(platform::Texture2D::New(2, 2), platform::Rect(0, 0, 2, 2),
                                                     platform::Vector2(0.5f, 0.5f));
  manager->ChooseModeA();
  // Checked before the engine step, because the button object is not kept across the scene load.
  EXPECT_EQ(image->sprite(), manager->pressedSpriteA);
  // Choosing a mode has to leave one switch on and the other five off, so all six keys are read
  // back.
  const bool expected[6] = {false, false, true, false, false, false};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Get(C::ModeSwitchKeys[i]), expected[i] ? C::SwitchTrueText : C::SwitchFalseText) << i;
  Engine::Step();
  EXPECT_EQ(ActiveScene(), C::ModeScene);
}

TEST_F(AppManagerActionsTest, ChooseModeBClearsEverySlotText) {
  // Slots are numbered from 1, giving keys from SetupSlot1Card to SetupSlot20Level: 20 slots with
  // 3 suffixes, 60 texts in all.
  for (int i = 1; i <= C::SlotCount; ++i)
    for (std::string_view suffix : C::SlotSuffixes)
      ProtectedPrefs::SetString(S(C::SlotPrefix) + std::to_string(i) + S(suffix), "kept?");
  manager->ChooseModeB();
  for (int i = 1; i <= C::SlotCount; ++i)
    for (std::string_view suffix : C::SlotSuffixes) {
      const std::string key = S(C::SlotPrefix) + std::to_string(i) + S(suffix);
      // Clearing a slot means storing an empty text, not deleting the key. The fallback "missing"
      // in the next check would show up if the entry were gone.
      EXPECT_TRUE(ProtectedPrefs::HasKey(key)) << key;
      EXPECT_EQ(ProtectedPrefs::GetStringOrDefault(key, "missing"), "") << key;
    }
  EXPECT_EQ(Get(C::ModeSwitchKeys[0]), C::SwitchTrueText);
  EXPECT_EQ(Get(C::ModeSwitchKeys[2]), C::SwitchFalseText);
  Engine::Step();
  EXPECT_EQ(ActiveScene(), C::ModeScene);
}

TEST_F(AppManagerActionsTest, SceneButtonsLoadTheirScenes) {
  struct Case {
    void (AppManager::*action)();
    std::string_view scene;
  };
  for (const Case& c : {Case{&AppManager::OpenSceneB, C::BadgeScene}, Case{&AppManager::OpenSceneC, C::SceneC},
                        Case{&AppManager::OpenSceneD, C::SceneD}, Case{&AppManager::OpenSceneD2, C::SceneD},
                        Case{&AppManager::OpenSceneE, C::SceneE}}) {
    // Time is stopped before each press, as in a paused game. The scene still has to change within
    // the single step that follows.
    platform::Time::set_timeScale(0.0f);
    ((*manager).*c.action)();
    Engine::Step();
    EXPECT_EQ(ActiveScene(), c.scene);
  }
  // Stored values outlast the scene loads, so the side effects of the whole round of presses can
  // be read once at the end.
  EXPECT_EQ(Get(C::ReturnSceneKey), C::MenuScene);
  EXPECT_EQ(Get(C::ModeSwitchKeys[3]), C::SwitchTrueText);
  EXPECT_EQ(Get(C::SceneESettingKey), C::SceneESettingValue);
}

TEST_F(AppManagerActionsTest, ButtonSceneRoutineWithoutAButtonChangesNoImageAndStillLoads) {
  classlib::LogCapture log;
  // The target is scene D because the reserved no-button text equals scene C's name; with C as
  // target the two arguments would be the same text.
  manager->StartCoroutine(manager->ButtonSceneRoutine(S(C::SceneD), nullptr, S(C::NoButton)));
  Engine::Step();
  EXPECT_EQ(ActiveScene(), C::SceneD);
  EXPECT_FALSE(log.Contains(classlib::LogLevel::Error, "No object"));
}

TEST_F(AppManagerActionsTest, GoBackFollowsTheGameMode) {
  struct Case {
    std::string_view mode;
    std::string_view scene;  // empty: no scene load
    bool setupSwitch;
    bool listRefresh;
  };
  const Case cases[] = {
      {C::ModeValueB, C::BadgeScene, false, false},
      {C::ModeSwitchKeys[4], C::ModeSwitchKeys[4], false, false},
      {C::SetupModeValues[0], C::MenuScene, true, false},
      {C::SetupModeValues[2], C::MenuScene, true, true},
      {C::SetupModeValues[4], C::MenuScene, true, false},
      {"no such mode", C::MenuScene, false, false},
  };
  // Switch 5's text, "Tutorial", serves as game mode and scene name alike, which is why the second
  // row expects its own mode text as the scene.
  SceneManager::RegisterScene(S(C::ModeSwitchKeys[4]), [] {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Four rows in a row end in the menu. Starting each from scene C stops a row from passing on
    // the scene its predecessor left active.
    SceneManager::LoadScene(S(C::SceneC));
    Engine::Step();
    // Both marks persist between rows. Without the deletes, the refresh mark set by "challenge"
    // would still be there when "trial" expects none.
    ProtectedPrefs::DeleteKey(S(C::SetupSwitchKey));
    ProtectedPrefs::DeleteKey(S(C::ListRefreshKey));
    ProtectedPrefs::SetString(S(C::GameModeKey), S(c.mode));
    manager->GoBack();
    Engine::Step();
    EXPECT_EQ(ActiveScene(), c.scene);
    // The two marks use different spellings of true: the set-up switch holds the lower-case text,
    // the list refresh the Boolean text.
    EXPECT_EQ(Get(C::SetupSwitchKey) == C::SwitchTrueText, c.setupSwitch);
    EXPECT_EQ(Get(C::ListRefreshKey) == C::BoolTrueText, c.listRefresh);
  }
}

TEST_F(AppManagerActionsTest, GoBackToTheMenuTurnsThePendingReminderOffOrOffersTheOther) {
  ProtectedPrefs::SetString(S(C::GameModeKey), "no such mode");
  ProtectedPrefs::SetString(S(C::ReminderSwitchA), S(C::BoolTrueText));
  // No engine step is needed in this test, since the reminder switches are written during the call
  // itself.
  manager->GoBack();
  EXPECT_EQ(Get(C::ReminderSwitchA), C::BoolFalseText);
  EXPECT_FALSE(ProtectedPrefs::HasKey(S(C::ReminderSwitchB)));
  EXPECT_FALSE(ProtectedPrefs::HasKey(S(C::SetupSwitchKey)));

  // The first call left reminder A stored as false, so going back now, from a set-up mode, offers
  // reminder B instead.
  ProtectedPrefs::SetString(S(C::GameModeKey), S(C::SetupModeValues[3]));
  manager->GoBack();
  EXPECT_EQ(Get(C::ReminderSwitchB), C::BoolTrueText);
}

TEST_F(AppManagerActionsTest, GoBackOnlineTellsTheHostOrLeavesThroughTheMatchFinder) {
  ProtectedPrefs::SetString(S(C::GameModeKey), S(C::OnlineModeValue));
  // No controller: the match finder is asked to leave.
  manager->GoBack();
  EXPECT_EQ(Get(C::OnlineStateKey), C::OnlineLeaveValue);

  UseController();
  // Removes the "leave" text of the previous call, which would otherwise satisfy the next check by
  // itself.
  ProtectedPrefs::DeleteKey(S(C::OnlineStateKey));
  controller.online = true;
  controller.relay = false;  // online without a relay
  manager->GoBack();
  EXPECT_EQ(Get(C::OnlineStateKey), C::OnlineLeaveValue);
  EXPECT_TRUE(controller.leftSeats.empty());

  ProtectedPrefs::DeleteKey(S(C::OnlineStateKey));
  // The controller is still online from above. Online and relay together send the message to the
  // host, and the match finder is then left alone.
  controller.relay = true;
  manager->GoBack();
  EXPECT_EQ(controller.leftSeats, std::vector<int>{1});
  EXPECT_FALSE(ProtectedPrefs::HasKey(S(C::OnlineStateKey)));
  Engine::Step();
  EXPECT_NE(ActiveScene(), C::MenuScene);  // going back online loads nothing
}

TEST_F(AppManagerActionsTest, LeaveMatchClosesTheAiLogTellsTheHostAndFlushesTheMatchLog) {
  // Unlike GoBack, which falls back to the match finder, LeaveMatch cannot do without a
  // controller.
  EXPECT_THROW(manager->LeaveMatch(), classlib::NullReferenceError);
  UseController();
  manager->LeaveMatch();  // offline
  EXPECT_EQ(Get(C::OnlineStateKey), C::OnlineLeaveValue);
  EXPECT_EQ(controller.flushes, 1);
  EXPECT_EQ(controller.aiLogCloses, 1);

  ProtectedPrefs::DeleteKey(S(C::OnlineStateKey));
  controller.online = controller.relay = true;
  // Seat 0 is a real seat and must be reported like any other, not taken for "no player".
  controller.seat = 0;
  manager->LeaveMatch();
  EXPECT_EQ(controller.leftSeats, std::vector<int>{0});
  // The count runs on from the offline call: the match log is flushed on both routes, once per
  // call.
  EXPECT_EQ(controller.flushes, 2);
  EXPECT_FALSE(ProtectedPrefs::HasKey(S(C::OnlineStateKey)));
}

TEST_F(AppManagerActionsTest, AuxPanelFollowsTheButtonsAndTheControllerSwitch) {
  Ref<GameObject> aux = GameObject::NewUI(S(C::AuxChildName));
  aux->transform()->SetParent(root->transform(), false);
  manager->HideAuxPanel();  // no controller: only the panel
  EXPECT_FALSE(aux->activeSelf());
  UseController();
  manager->ShowAuxPanel();
  EXPECT_TRUE(aux->activeSelf());
  // An empty optional equals neither true nor false, so this also proves that the controller was
  // told.
  EXPECT_EQ(controller.auxSwitch, true);
  manager->HideAuxPanel();
  EXPECT_EQ(controller.auxSwitch, false);
  // Destroyed at once, with no engine step in between. The controller is still linked, so the
  // throw below comes from the absent panel.
  platform::Object::DestroyImmediate(aux);
  EXPECT_THROW(manager->ShowAuxPanel(), classlib::NullReferenceError);
}

TEST_F(AppManagerActionsTest, PlatformScreensOpenOnlyWhenSignedIn) {
  platform::Social::SetSignInAvailable(false);
  manager->ShowLeaderboards();
  manager->ShowAchievements();
  EXPECT_EQ(platform::Social::LeaderboardUIShown(), 0);
  EXPECT_EQ(platform::Social::AchievementsUIShown(), 0);
  platform::Social::SetSignInAvailable(true);
  // Authentication answers through a callback, and the answer is delivered by DeliverPending. Both
  // calls are needed before the screens can open.
  platform::Social::localUser().Authenticate([](bool) {});
  platform::Social::DeliverPending();
  manager->ShowLeaderboards();
  manager->ShowAchievements();
  EXPECT_EQ(platform::Social::LeaderboardUIShown(), 1);
  EXPECT_EQ(platform::Social::AchievementsUIShown(), 1);
}

TEST_F(AppManagerActionsTest, ReportScoreLogsAndReportsTheResult) {
  platform::Social::localUser().Authenticate([](bool) {});
  platform::Social::DeliverPending();
  // Capturing starts after sign-in, so the lines searched below come from the score report.
  classlib::LogCapture log;
  AppManager::ReportScore(1500, S(C::RatingLeaderboard));
  // The "Score reported" line depends on the service's answer, which arrives here and not inside
  // ReportScore.
  platform::Social::DeliverPending();
  EXPECT_EQ(platform::Social::Score(S(C::RatingLeaderboard)), 1500);
  EXPECT_TRUE(log.Contains("Reporting score 1500 to " + S(C::RatingLeaderboard)));
  EXPECT_TRUE(log.Contains("Score reported"));
}

TEST_F(AppManagerActionsTest, MenuFadeHidesTheMenuThenOpensSceneB) {
  Ref<GameObject> cover = GameObject::NewUI(S(C::FadeObjectA));
  Ref<GameObject> buttons = GameObject::NewUI(S(C::FadeObjectB));
  Ref<GameObject> title = GameObject::NewUI(S(C::FadeObjectC));
  Ref<platform::CanvasGroup> coverGroup = cover->AddComponent<platform::CanvasGroup>();
  Ref<platform::CanvasGroup> buttonsGroup = buttons->AddComponent<platform::CanvasGroup>();
  Ref<platform::CanvasGroup> titleGroup = title->AddComponent<platform::CanvasGroup>();
  coverGroup->set_alpha(0.0f);
  // The fade ends in a scene load, and the alphas are read after it, so the three faded objects
  // must survive that load.
  for (const Ref<GameObject>& kept : {cover, buttons, title}) platform::Object::DontDestroyOnLoad(kept);
  // The cover starts at zero scale as well as fully transparent; the routine has to enlarge it
  // before its fade can be seen.
  cover->transform()->set_localScale(platform::Vector3::zero());
  Ref<GameObject> profile = GameObject::NewUI(S(C::FadeButtonName));
  profile->AddComponent<platform::Button>()->set_image(profile->AddComponent<platform::Image>());

  // The first part of the routine runs inside this call: scale and raycast blocking are checked
  // before any engine step. The menu thus stops taking clicks as soon as the fade begins.
  manager->StartNamedRoutine();
  EXPECT_EQ(cover->transform()->localScale().x, 1.0f);
  EXPECT_FALSE(buttonsGroup->blocksRaycasts());
  EXPECT_FALSE(titleGroup->blocksRaycasts());
  ASSERT_TRUE(Engine::RunUntil([&] { return ActiveScene() == C::BadgeScene; }, 200));
  EXPECT_FLOAT_EQ(coverGroup->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(buttonsGroup->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(titleGroup->alpha(), 0.0f);
  // A lower bound on the fade: the clock must have reached half a second by the time the scene is
  // open.
  EXPECT_GE(platform::Time::time(), 0.5f);
}

TEST_F(AppManagerActionsTest, ClickSoundPlaysOnlyWithTheSoundSwitchOn) {
  // Started paths are recorded in shared state outside the fixture, so they are reset before and
  // after the test.
  platform::RuntimeManager::Reset();
  platform::RuntimeManager::RegisterEvent({S(C::ClickEventPath), 0.1, false, {}});
  manager->PlayClick();
  EXPECT_TRUE(platform::RuntimeManager::StartedPaths().empty());
  // The switch goes into the plain store; written through ProtectedPrefs it would not be the entry
  // this setting uses.
  platform::PlayerPrefs::SetString(S(C::SoundSwitchKey), S(C::BoolTrueText));
  manager->PlayClick();
  // Going back clicks too, which makes two started events: one from PlayClick and one from here.
  manager->GoBack();
  EXPECT_EQ(platform::RuntimeManager::StartedPaths(),
            (std::vector<std::string>{S(C::ClickEventPath), S(C::ClickEventPath)}));
  platform::RuntimeManager::Reset();
}

TEST_F(AppManagerActionsTest, ReplayEmitterRestartsOnlyAnEmitterThatIsNotPlaying) {
  platform::RuntimeManager::Reset();
  platform::RuntimeManager::RegisterEvent({"event:/Music/Menu", 0.5, false, {}});
  Ref<platform::StudioEventEmitter> emitter = GameObject::New("Music")->AddComponent<platform::StudioEventEmitter>();
  emitter->set_eventPath("event:/Music/Menu");
  emitter->Play();
  AppManager::ReplayEmitter(*emitter);  // still playing: left alone
  EXPECT_EQ(platform::RuntimeManager::StartedPaths().size(), 1u);
  // The event has to run out by itself. The single start counted so far is the test's own Play,
  // and the second must come from ReplayEmitter.
  ASSERT_TRUE(Engine::RunUntil([&] { return !emitter->IsPlaying(); }, 120));
  AppManager::ReplayEmitter(*emitter);
  EXPECT_EQ(platform::RuntimeManager::StartedPaths().size(), 2u);
  platform::RuntimeManager::Reset();
}

TEST(AppManagerCodeTrialTest, CodesFromTheClockDigits) {
  struct Case {
    int minute, second, millisecond;
    const char* code;
  };
  // The cases cover the top of the clock range, 59:59.999, and one-digit values such as 0, 5 and
  // 7, which must still yield six digits.
  for (const Case& c : {Case{59, 59, 999, "543816"}, Case{0, 5, 7, "359321"}, Case{10, 0, 120, "864322"},
                        Case{7, 41, 100, "665791"}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(AppManager::TrialCode(c.minute, c.second, c.millisecond), c.code);
  }
}

TEST(AppManagerCodeTrialTest, TheTrialLogsAThousandCodesAndEnds) {
  // This test has no fixture, so it brings its own engine, declared first so that it outlives the
  // manager and the coroutine.
  platform::testing::ScopedEngine engine;
  Ref<AppManager> manager = GameObject::New("AppManager")->AddComponent<AppManager>();
  classlib::LogCapture log;
  platform::Coroutine trial = manager->StartCoroutine(AppManager::CodeTrialRoutine());
  int codes = 0;
  Engine::RunUntil(
      [&] {
        // The predicate runs repeatedly and rescans the whole log, so the count starts from zero
        // each time instead of adding up old lines.
        codes = 0;
        // A line counts as a code when it is exactly six characters long and all digits; other log
        // texts are passed over.
        for (const auto& line : log.Lines())
          if (line.text.size() == 6 && line.text.find_first_not_of("0123456789") == std::string::npos) ++codes;
        return codes >= 1000;
      },
      3000);
  // Waiting stops at 1000 or after the step limit, so this fails on too few codes and also when
  // the last step overshoots.
  EXPECT_EQ(codes, 1000);
}

}  // namespace
}  // namespace app
