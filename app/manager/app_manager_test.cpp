// The application manager's start-up: first launch, the benchmark thread and
// its figure stored once per device, the once-per-run blocks, the featured
// card and its notification, the problem report's consent, the sign-in
// answers, the badge and the quit panel.
#include "app/manager/app_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "app/localization/localization.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "app/report_mail.h"
#include "classlib/log.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/net/net_test_support.h"
#include "platform/services/notifications.h"
#include "platform/services/social.h"

namespace app {
namespace {

using C = AppManagerConfig;
using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::SceneManager;

std::string S(std::string_view v) { return std::string(v); }

// A benchmark that blocks until the test opens its gate (bounded), then
// answers the figure it was given.
struct GatedBenchmark {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  // Atomic because the test polls it without taking the mutex while the benchmark runs on its own
  // thread.
  std::atomic<int> calls{0};
  double figure = 42.5;
  bool fail = false;

  // The flag is set under the mutex, so a waiter cannot test it and then miss the notification.
  // The gate stays open afterwards, and later runs pass straight through.
  void Open() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
  double Run() {
    // Counted before the wait, so a test can tell that the thread is running while it is still
    // held at the gate.
    ++calls;
    std::unique_lock lock(mutex);
    // The predicate covers a gate opened earlier and wake-ups without a notification. If 20
    // seconds pass, the run goes on with its answer instead of hanging the test program.
    opened.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    if (fail) throw std::runtime_error("benchmark broke");
    return figure;
  }
};

// Sets just the names; the other fields keep their defaults, and tests change them where the pool
// rules need it.
std::vector<CardTextEntry> Entries(std::initializer_list<const char*> names) {
  std::vector<CardTextEntry> entries;
  for (const char* n : names) {
    CardTextEntry e;
    e.Name = n;
    entries.push_back(e);
  }
  return entries;
}

// Runs the real start-up inside small registered scenes, with the benchmark replaced by the gated
// one. The scene builders capture the fixture and read its fields at load time, so a test can
// change the card table before it enters a scene.
class AppManagerStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Links, mail settings and the time source are shared by the whole program, so they are
    // cleared here as well as in TearDown to keep tests independent.
    ResetAppLinks();
    ReportMail::ResetConfiguration();
    AppManager::SetLocalTimeSource(nullptr);
    MatchLayerLink link;
    // Called on the benchmark thread. The power is stored before Run raises the atomic counter, so
    // a test that has seen the counter at 1 can read it without a lock.
    link.runBenchmark = [this](int, int, int, const std::string& power) {
      lastPower = power;
      return bench.Run();
    };
    SetMatchLayerLink(link);
    cards = std::make_shared<CardTextTable>();
    cards->Entries = Entries({"Hare", "Novice", "Beaver", "Otter"});
    SceneManager::RegisterScene(S(C::MenuScene), [this] {
      Ref<GameObject> object = GameObject::New("AppManager");
      // Each load replaces this reference, so after a second entry the tests talk to the new
      // manager. The cards are assigned right after the component is added, before Enter runs the
      // frames in which start-up needs them.
      manager = object->AddComponent<AppManager>();
      manager->CardTexts = cards;
      GameObject::NewUI(S(C::UiRootName));
    });
    SceneManager::RegisterScene(S(C::BadgeScene), [this] {
      Ref<GameObject> object = GameObject::New("AppManager");
      manager = object->AddComponent<AppManager>();
      Ref<GameObject> root = GameObject::NewUI(S(C::UiRootName));
      Ref<GameObject> badge = GameObject::NewUI(S(C::BadgeChildName));
      badge->transform()->SetParent(root->transform(), false);
    });
  }
  void TearDown() override {
    // The order matters. Opening the gate first lets a blocked benchmark finish at once, where the
    // join would otherwise wait for its time limit. The join comes before the rest because the
    // thread uses this fixture through the link.
    bench.Open();
    AppManager::JoinBenchmarkThreads();
    AppManager::SetLocalTimeSource(nullptr);
    ReportMail::ResetConfiguration();
    ResetAppLinks();
  }
  // Loads the scene and runs frames until its manager has started.
  void Enter(std::string_view scene) {
    SceneManager::LoadScene(S(scene));
    Engine::RunFrames(2);
  }
  bool FigureStored() { return ProtectedPrefs::HasKey(S(C::BenchmarkResultKey)); }

  platform::testing::ScopedEngine engine;
  GatedBenchmark bench;
  std::string lastPower;
  std::shared_ptr<CardTextTable> cards;
  Ref<AppManager> manager;
};

TEST_F(AppManagerStartupTest, FirstLaunchSetsDefaultsAndStoresTheBenchmarkFigureOnceItArrives) {
  Enter(C::MenuScene);
  ASSERT_NE(manager, nullptr);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(C::SoundVolumeKey)), 1.0f);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(C::MusicVolumeKey)), 1.0f);
  EXPECT_EQ(ProtectedPrefs::GetInt(S(C::FirstLaunchKeyA)), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt(S(C::FirstLaunchKeyB)), 1);
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::ListRefreshKey)), C::BoolTrueText);
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::KeepObjectsKey)), C::BoolFalseText);
  // Read through ProtectedPrefsCopy, not ProtectedPrefs as for the other keys.
  EXPECT_EQ(ProtectedPrefsCopy::GetString(S(C::ModeSwitchKeys[5])), C::SwitchFalseText);
  for (std::string_view key : C::RandomFilterKeys) EXPECT_EQ(ProtectedPrefs::GetString(S(key)), C::FilterOnText);
  EXPECT_TRUE(platform::Screen::autorotateToLandscapeLeft());
  EXPECT_FALSE(platform::Screen::autorotateToPortrait());
  EXPECT_EQ(platform::Screen::sleepTimeout(), -1);

  // The thread runs; nothing is stored while it has no figure.
  Engine::RunUntil([&] { return bench.calls.load() == 1; }, 100000);
  EXPECT_EQ(bench.calls.load(), 1);
  EXPECT_EQ(lastPower, C::BenchmarkPower);
  // The gate is still closed, so these frames show that start-up neither waits for the benchmark
  // nor stores a placeholder.
  Engine::RunFrames(5);
  EXPECT_FALSE(FigureStored());
  EXPECT_EQ(manager->benchmarkResult(), -1.0);

  bench.Open();
  // The figure has to travel from the benchmark thread to a later frame of the manager, so the
  // test steps frames until the key exists, with a limit.
  ASSERT_TRUE(Engine::RunUntil([&] { return FigureStored(); }, 200000));
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(C::BenchmarkResultKey)), 42.5f);
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::BenchmarkDeviceKey)), platform::SystemInfo::deviceUniqueIdentifier());

  // Back in the menu: this device has its figure, no second thread.
  Enter(C::MenuScene);
  // A second thread, had one been started, would have raised the counter by the time the join
  // returns, so the count below is conclusive.
  AppManager::JoinBenchmarkThreads();
  EXPECT_EQ(bench.calls.load(), 1);
}

TEST_F(AppManagerStartupTest, AFigureOfAnotherDeviceIsMeasuredAgain) {
  // The gate is opened in advance because this test is about the decision to measure, not about
  // the waiting.
  bench.Open();
  ProtectedPrefs::SetFloat(S(C::BenchmarkResultKey), 7.0f);
  ProtectedPrefs::SetString(S(C::BenchmarkDeviceKey), "some-other-device");
  Enter(C::MenuScene);
  // Waits for the device key because the figure key exists from the start. The new figure is
  // checked right after, so it must be in place once the new device is.
  ASSERT_TRUE(Engine::RunUntil(
      [&] { return ProtectedPrefs::GetString(S(C::BenchmarkDeviceKey)) != "some-other-device"; }, 200000));
  EXPECT_EQ(bench.calls.load(), 1);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(S(C::BenchmarkResultKey)), 42.5f);
}

TEST_F(AppManagerStartupTest, ABenchmarkWithoutAFigureStoresNothing) {
  struct Case {
    double figure;
    bool fail;
  };
  // Values that must not count as a figure: not a number, the -1.0 that means none, zero and
  // infinity. The last case has a usable 5.0 but throws, so there the exception alone must prevent
  // storing.
  const Case cases[] = {{std::numeric_limits<double>::quiet_NaN(), false},
                        {-1.0, false},
                        {0.0, false},
                        {std::numeric_limits<double>::infinity(), false},
                        {5.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.figure);
    // Written without the mutex. This is sound because each round joins its benchmark thread
    // before the next round changes these fields.
    bench.figure = c.figure;
    bench.fail = c.fail;
    bench.Open();
    // Clears the key so that each round starts without a stored figure and has to measure.
    ProtectedPrefs::DeleteKey(S(C::BenchmarkResultKey));
    Enter(C::MenuScene);
    // After the join the benchmark has given its answer, and the frames that follow give the
    // manager the chance to store it. Without both, the check could pass just because it came too
    // early.
    AppManager::JoinBenchmarkThreads();
    Engine::RunFrames(3);
    EXPECT_FALSE(FigureStored());
    EXPECT_EQ(manager->benchmarkResult(), -1.0);
  }
}

TEST_F(AppManagerStartupTest, WithoutAMatchLayerTheBenchmarkIsLoggedAndNothingStored) {
  // Removes the link that SetUp installed. The failure must end up in the log and must not stop
  // the start-up.
  ResetAppLinks();
  classlib::LogCapture log;
  Enter(C::MenuScene);
  AppManager::JoinBenchmarkThreads();
  Engine::RunFrames(2);
  EXPECT_FALSE(FigureStored());
  EXPECT_TRUE(log.Contains("No match layer"));
}

TEST_F(AppManagerStartupTest, ReenteringTheMenuRepeatsSettingsButNotTheOncePerRunBlocks) {
  bench.Open();
  ProtectedPrefs::SetString(S(C::NotificationSwitchKey), S(C::NotificationOnText));
  Enter(C::MenuScene);
  // The baseline for the check at the end: the first entry schedules one notification, so an empty
  // list after the second entry means that the block did not run again.
  ASSERT_EQ(platform::NotificationServices::scheduledLocalNotifications().size(), 1u);
  EXPECT_NE(GameObject::Find(C::RunMarkerA), nullptr);
  EXPECT_NE(GameObject::Find(C::RunMarkerB), nullptr);

  // The keep-objects switch stays as a screen set it; the list refresh is
  // asked for again; no second notification.
  ProtectedPrefs::SetString(S(C::KeepObjectsKey), S(C::BoolTrueText));
  ProtectedPrefs::SetString(S(C::ListRefreshKey), "");
  platform::NotificationServices::CancelAllLocalNotifications();
  // A value other than the -1 that start-up sets, so finding -1 later proves that the screen
  // settings were applied again.
  platform::Screen::set_sleepTimeout(30);
  Enter(C::MenuScene);
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::KeepObjectsKey)), C::BoolTrueText);
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::ListRefreshKey)), C::BoolTrueText);
  EXPECT_EQ(platform::Screen::sleepTimeout(), -1);
  EXPECT_TRUE(platform::NotificationServices::scheduledLocalNotifications().empty());
}

TEST_F(AppManagerStartupTest, KeptObjectsGoUnlessAScreenAskedToKeepThem) {
  bench.Open();
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    Ref<GameObject> music = GameObject::New(S(C::KeptObjectA));
    Ref<GameObject> session = GameObject::New(S(C::KeptObjectB));
    // Objects marked this way survive a scene load, so if they are gone after Enter, the start-up
    // removed them.
    platform::Object::DontDestroyOnLoad(music);
    platform::Object::DontDestroyOnLoad(session);
    ProtectedPrefs::SetString(S(C::KeepObjectsKey), S(keep ? C::BoolTrueText : C::BoolFalseText));
    Enter(C::MenuScene);
    // A Ref compares equal to null once its object has been destroyed, so the references taken
    // before the load show whether the objects are still alive.
    EXPECT_EQ(music != nullptr, keep);
    EXPECT_EQ(session != nullptr, keep);
    // In the keep round the objects are still alive and would outlast the round, so they are
    // removed by hand.
    if (music != nullptr) platform::Object::DestroyImmediate(music);
    if (session != nullptr) platform::Object::DestroyImmediate(session);
  }
}

TEST(AppManagerFeaturedCardTest, PoolAndDayChooseTheCard) {
  std::vector<CardTextEntry> entries = Entries({"Novice", "Alpha", "Beta", "Gamma", "Delta", "Omega"});
  entries[4].IsActive = false;            // Delta
  entries[5].Group = S(C::ExcludedGroupA);  // Omega
  // Pool: Alpha, Beta, Gamma (the reserved card never counts).
  struct Case {
    int day;
    const char* featured;
  };
  // The expected cards follow the day divided by 7, rounded down, modulo the pool size of 3. Day 7
  // gives 1, Beta; day 21 gives 3, which wraps to 0, Alpha; day 366 gives 52, and 52 modulo 3 is
  // 1, Beta again.
  for (const Case& c : {Case{1, "Alpha"}, Case{7, "Beta"}, Case{14, "Gamma"}, Case{21, "Alpha"}, Case{366, "Beta"}}) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(AppManager::FeaturedCardName(entries, c.day), c.featured);
  }
  EXPECT_EQ(AppManager::FeaturedPool(entries).size(), 3u);
  // An empty pool: no card and no division by zero.
  EXPECT_EQ(AppManager::FeaturedCardName(Entries({"Novice"}), 14), "");
  EXPECT_EQ(AppManager::FeaturedCardName({}, 3), "");
}

// The delay is the whole days left before the next multiple of 7 plus the hours left today. Day 6
// at 23 leaves one hour. Day 7 at 0 is already a seventh day, so it counts on to day 14: six days
// plus 24 hours. Day 13 at 10 leaves 14 hours.
TEST(AppManagerFeaturedCardTest, DelayReachesTheFirstHourOfTheNextSeventhDay) {
  EXPECT_DOUBLE_EQ(AppManager::FeaturedDelaySeconds(6, 23), 3600.0);
  EXPECT_DOUBLE_EQ(AppManager::FeaturedDelaySeconds(7, 0), 6 * 86400.0 + 24 * 3600.0);
  EXPECT_DOUBLE_EQ(AppManager::FeaturedDelaySeconds(13, 10), 14 * 3600.0);
}

TEST(AppManagerFeaturedCardTest, TheReservedCardSortsFirstAndTheRestByCulture) {
  std::vector<CardTextEntry> entries = Entries({"beaver", "Novice", "Alpha", "Zebu"});
  // CompareCardEntries gives a three-way result, so the sort needs the test for less than zero.
  // The lower-case beaver must land before Zebu, whereas a plain byte comparison would put every
  // capital first.
  std::stable_sort(entries.begin(), entries.end(), [](const CardTextEntry& a, const CardTextEntry& b) {
    return AppManager::CompareCardEntries(a, b) < 0;
  });
  std::vector<std::string> names;
  for (const CardTextEntry& e : entries) names.push_back(*e.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Novice", "Alpha", "beaver", "Zebu"}));
}

TEST_F(AppManagerStartupTest, TheNotificationNamesTheFeaturedCardAndFiresAtTheComputedTime) {
  bench.Open();
  AppManager::SetLocalTimeSource([] {
    std::tm t{};
    // tm_yday counts from 0, so 5 is the sixth day of the year. With hour 23 the delay is one
    // hour, which the fire date below must show.
    t.tm_yday = 5;  // day 6
    t.tm_hour = 23;
    return t;
  });
  ProtectedPrefs::SetString(S(C::NotificationSwitchKey), S(C::NotificationOnText));
  // The start-up takes its own time somewhere between these two readings, so the fire date is
  // checked against a window, with a second of slack at each end, instead of one exact value.
  const auto before = std::chrono::system_clock::now();
  Enter(C::MenuScene);
  const auto after = std::chrono::system_clock::now();
  const auto notes = platform::NotificationServices::scheduledLocalNotifications();
  ASSERT_EQ(notes.size(), 1u);
  // Sorted: Novice, Beaver, Hare, Otter; pool of 3, day 6: the first one.
  EXPECT_EQ(notes[0].alertBody, S(C::NotificationBodyOpen) + "Beaver" + S(C::NotificationBodyClose));
  EXPECT_EQ(notes[0].alertTitle, C::NotificationTitle);
  EXPECT_GE(notes[0].fireDate, before + std::chrono::hours(1) - std::chrono::seconds(1));
  EXPECT_LE(notes[0].fireDate, after + std::chrono::hours(1) + std::chrono::seconds(1));
  // The start-up sorts the shared table in place, so the reserved card, second when the table was
  // built, is now first.
  EXPECT_EQ(*cards->Entries[0].Name, "Novice");
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::RefillStateKey)), C::RefillIdleText);
}

TEST_F(AppManagerStartupTest, NotificationSwitchOffSchedulesAndCancelsNothing) {
  bench.Open();
  // Stands for a notification from elsewhere. With the switch not set, the start-up must leave it
  // alone as well as add none of its own.
  platform::LocalNotification other;
  other.alertTitle = "kept";
  other.fireDate = std::chrono::system_clock::now() + std::chrono::hours(5);
  platform::NotificationServices::ScheduleLocalNotification(other);
  Enter(C::MenuScene);
  const auto notes = platform::NotificationServices::scheduledLocalNotifications();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].alertTitle, "kept");
}

TEST_F(AppManagerStartupTest, AStartupErrorIsReportedOnlyWithConsentAndAnAccount) {
  bench.Open();
  // The scene builder reads this field on load, so the manager gets no card table and its start-up
  // raises a real error to report.
  cards = nullptr;  // the featured-card block fails
  {
    classlib::LogCapture log;
    Enter(C::MenuScene);
    EXPECT_TRUE(log.Contains("no consent"));
    EXPECT_FALSE(log.Contains(ReportMail::kBuildingText));
  }
  // With consent given but no account configured, the report must stop at the next condition and
  // still build no mail.
  ProtectedPrefs::SetString(S(C::ReportConsentKey), S(C::BoolTrueText));
  {
    classlib::LogCapture log;
    EXPECT_FALSE(manager->StartReportMail("text", "subject"));
    EXPECT_TRUE(log.Contains("no mail account"));
    EXPECT_FALSE(log.Contains(ReportMail::kBuildingText));
  }
  {
    ReportMailSettings settings;
    // Keeps the port reserved while it is in scope, so the connection fails predictably. It has to
    // outlive the call to StartReportMail.
    const platform::nettest::ClosedLoopbackPort closed;  // nobody listens, and nobody can take it
    settings.account = {"127.0.0.1", closed.port(), "reporter@towers.invalid", "pw", "", 5};
    ReportMail::Configure(settings);
    classlib::LogCapture log;
    // True means that both conditions held and sending was tried, not that the mail arrived: the
    // same call logs the warning that it was not sent.
    EXPECT_TRUE(manager->StartReportMail("text", "subject"));
    EXPECT_TRUE(log.Contains(ReportMail::kBuildingText));
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "not sent"));
  }
}

TEST(AppManagerReportTest, SubjectTagAndReportText) {
  // The system text is more specific than the family: an Android device reports the family Linux,
  // yet the tag must be Android.
  EXPECT_EQ(AppManager::PlatformTag("Android OS 14 / API-34", "Linux"), "Android");
  EXPECT_EQ(AppManager::PlatformTag("iOS 17.2", "MacOSX"), "iOS");
  EXPECT_EQ(AppManager::PlatformTag("Ubuntu Linux 24.04", "Linux"), "Linux");
  EXPECT_EQ(AppManager::PlatformTag("Windows 11", "Windows"), "Windows");
  const std::string text = AppManager::BuildReportText(std::runtime_error("boom"), "trace", "stack");
  // The parts follow each other directly, so any spacing or line breaks must come from the label
  // constants.
  EXPECT_EQ(text, S(C::ReportOpening) + "boom" + S(C::ReportTraceLabel) + "trace" + S(C::ReportStackLabel) + "stack");
}

TEST_F(AppManagerStartupTest, SignInLoadsTheRatingAndStoresItInSinglePrecision) {
  bench.Open();
  platform::Social::SetLocalPlayer("p1", "Player One");
  Enter(C::MenuScene);  // not signed in: the start-up signs in and loads the rating
  // Sign-in and score loading answer in later frames, so the test steps until the rating appears,
  // at most 20 frames.
  ASSERT_TRUE(Engine::RunUntil([] { return ProtectedPrefs::HasKey(S(C::PlayerRatingKey)); }, 20));
  EXPECT_TRUE(platform::Social::localUser().authenticated());
  EXPECT_TRUE(platform::Social::CompletionBannerEnabled());
  // No score has been reported for this player yet, and the rating is stored as the text 0.
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::PlayerRatingKey)), "0");

  // A rating above 2^24 loses its last digit in single precision.
  platform::Social::ReportScore(16777217, S(C::RatingLeaderboard), [](bool) {});
  // Completes the score report first, so that the load started by OnSignedIn finds the new score.
  platform::Social::DeliverPending();
  manager->OnSignedIn(true);
  // The key already holds 0 from the first load, so its presence proves nothing here; the test
  // waits for a different text.
  ASSERT_TRUE(Engine::RunUntil([] { return ProtectedPrefs::GetString(S(C::PlayerRatingKey)) != "0"; }, 20));
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::PlayerRatingKey)), "16777216");
}

TEST_F(AppManagerStartupTest, AFailedSignInChangesNothing) {
  bench.Open();
  platform::Social::SetSignInAvailable(false);
  Enter(C::MenuScene);
  Engine::RunFrames(5);
  EXPECT_FALSE(ProtectedPrefs::HasKey(S(C::PlayerRatingKey)));
  EXPECT_FALSE(platform::Social::CompletionBannerEnabled());
  // Calls the score handler directly with a failure, because a refused sign-in does not lead to a
  // score load by itself.
  manager->OnRatingScoresLoaded(false, platform::Social::CreateLeaderboard());
  EXPECT_FALSE(ProtectedPrefs::HasKey(S(C::PlayerRatingKey)));
}

TEST_F(AppManagerStartupTest, TheBadgeShowsExactlyWhenSignedIn) {
  bench.Open();
  // Sign-in is refused before the scene loads, so the start-up cannot sign the player in and the
  // badge must begin hidden.
  platform::Social::SetSignInAvailable(false);
  Enter(C::BadgeScene);
  Ref<platform::Transform> badge = GameObject::Find(C::UiRootName)->transform()->Find(C::BadgeChildName);
  ASSERT_NE(badge, nullptr);
  EXPECT_FALSE(badge->gameObject()->activeSelf());
  platform::Social::SetSignInAvailable(true);
  // Signs in outside the manager and without reloading the scene, so the badge has to follow the
  // sign-in state while frames run.
  platform::Social::localUser().Authenticate([](bool) {});
  Engine::RunFrames(2);
  EXPECT_TRUE(badge->gameObject()->activeSelf());
}

// Adds a menu link and a quit panel prefab to the start-up fixture, then enters the menu, so that
// each test begins with a running manager ready for the Escape key.
class AppManagerQuitPanelTest : public AppManagerStartupTest {
 protected:
  void SetUp() override {
    AppManagerStartupTest::SetUp();
    // These tests do not look at the benchmark, so its thread is let through at once.
    bench.Open();
    platform::Resources::RegisterPrefab(S(C::QuitPanelName), [] { return GameObject::NewUI("QuitPanelPrefab"); });
    MenuLink menu;
    // The callbacks read the fixture's fields when they are called, so a test can change the menu
    // state between key presses.
    menu.titleIntroFinished = [this] { return introFinished; };
    menu.anyMenuPanelOpen = [this] { return panelOpen; };
    menu.popInQuitPanel = [this](const std::string& child) { poppedIn.push_back(child); };
    SetMenuLink(menu);
    Enter(C::MenuScene);
  }
  // Holds the key for one step and releases it in the next. Without the release, a second call
  // would not count as a new press.
  void PressEscape() {
    platform::Input::InjectKeyDown(platform::KeyCode::Escape);
    Engine::Step();
    platform::Input::InjectKeyUp(platform::KeyCode::Escape);
    Engine::Step();
  }
  bool introFinished = true;
  bool panelOpen = false;
  std::vector<std::string> poppedIn;
};

TEST_F(AppManagerQuitPanelTest, EscapeShowsOneQuitPanelInTheCurrentLanguage) {
  PressEscape();
  Ref<GameObject> panel = GameObject::Find(C::QuitPanelName);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->transform()->parent(), GameObject::Find(C::UiRootName)->transform());
  // The position is checked relative to the parent, the UI root.
  EXPECT_EQ(panel->transform()->localPosition().y, 800.0f);
  EXPECT_EQ(panel->transform()->localPosition().z, -200.0f);
  // The manager hands the name of the child to show to the menu link; in this set-up it is the
  // base name with nothing added.
  EXPECT_EQ(poppedIn, std::vector<std::string>{S(C::QuitChildBase)});
  PressEscape();  // a panel is already there
  EXPECT_EQ(poppedIn.size(), 1u);
}

TEST_F(AppManagerQuitPanelTest, EscapeDoesNothingDuringTheIntroOrWithAPanelOpen) {
  // The two conditions are tested one at a time: first an unfinished intro with no panel open,
  // then a finished intro with a panel open. Each must block the quit panel alone.
  introFinished = false;
  PressEscape();
  panelOpen = true;
  introFinished = true;
  PressEscape();
  EXPECT_EQ(GameObject::Find(C::QuitPanelName), nullptr);
  EXPECT_TRUE(poppedIn.empty());
}

}  // namespace
}  // namespace app
