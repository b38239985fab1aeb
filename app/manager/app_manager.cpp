// Start-up, the per-frame step, the benchmark thread and the sign-in answers
// of the application manager.
#include "app/manager/app_manager.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "app/report_mail.h"
#include "app/report_mail_routine.h"
#include "classlib/errors.h"
#include "classlib/formats.h"
#include "classlib/log.h"
#include "platform/core/core.h"
#include "platform/services/notifications.h"
#include "platform/system/culture.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

using C = AppManagerConfig;
using platform::Debug;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view v) { return std::string(v); }

// Benchmark threads outlive the manager that started them (a scene change
// must not wait for the games); they are joined here at exit or by a test.
struct BenchmarkThreads {
  std::mutex mutex;
  std::vector<std::thread> threads;
  // Takes the list under the lock but joins outside it, so StartBenchmarkThread can still add a
  // thread during a long wait. A thread added meanwhile stays in the list for the next call.
  void JoinAll() {
    std::vector<std::thread> taken;
    {
      std::lock_guard lock(mutex);
      taken.swap(threads);
    }
    for (std::thread& t : taken)
      if (t.joinable()) t.join();
  }
  // Destroying a std::thread that is still joinable ends the process, so the list must be joined
  // before it goes.
  ~BenchmarkThreads() { JoinAll(); }
};
BenchmarkThreads& Threads() {
  static BenchmarkThreads threads;
  return threads;
}

// Holds the replacement clock; an empty function makes LocalNow read the system clock.
std::function<std::tm()>& LocalTimeSource() {
  static std::function<std::tm()> source;
  return source;
}

std::tm LocalNow() {
  if (LocalTimeSource()) return LocalTimeSource()();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

bool InMenuScene() { return platform::SceneManager::GetActiveScene().name == C::MenuScene; }

std::string FamilyName(platform::OperatingSystemFamily family) {
  switch (family) {
    case platform::OperatingSystemFamily::MacOSX: return "MacOSX";
    case platform::OperatingSystemFamily::Windows: return "Windows";
    case platform::OperatingSystemFamily::Linux: return "Linux";
    default: return "Other";
  }
}

std::string FloatText(float value) { return classlib::FormatGeneral(value); }

}  // namespace

AppManager::AppManager()
    : quitPanelChildName(S(C::QuitChildBase)),
      EscapeMessageText(S(C::EscapeMessageBase)),
      benchmark_(std::make_shared<std::atomic<double>>(-1.0)) {}

// The copy gets a result slot of its own, starting at -1, so a benchmark running for the source
// does not report to the copy. ServerDate, ServerDateReceived and the cached version are not
// copied and start at their defaults.
AppManager::AppManager(const AppManager& other)
    : platform::MonoBehaviour(other),
      CardTexts(other.CardTexts),
      pressedSpriteA(other.pressedSpriteA),
      pressedSpriteB(other.pressedSpriteB),
      fadeSprite(other.fadeSprite),
      quitPanelChildName(other.quitPanelChildName),
      EscapeMessageText(other.EscapeMessageText),
      benchmark_(std::make_shared<std::atomic<double>>(-1.0)) {}

AppManager::~AppManager() = default;

// The acquire load pairs with the release stores in set_benchmarkResult and RunBenchmark, because
// the figure crosses from the benchmark thread to the thread that polls it.
double AppManager::benchmarkResult() const { return benchmark_->load(std::memory_order_acquire); }
void AppManager::set_benchmarkResult(double value) { benchmark_->store(value, std::memory_order_release); }

void AppManager::SetLocalTimeSource(std::function<std::tm()> source) { LocalTimeSource() = std::move(source); }
void AppManager::JoinBenchmarkThreads() { Threads().JoinAll(); }

// The stored device identifier must match as well, so preferences that were carried over to
// another device lead to a new measurement.
bool AppManager::BenchmarkStoredForThisDevice() const {
  return ProtectedPrefs::HasKey(S(C::BenchmarkResultKey)) &&
         ProtectedPrefs::GetString(S(C::BenchmarkDeviceKey)) == platform::SystemInfo::deviceUniqueIdentifier();
}

// Steps 1 to 6 run in whatever scene holds a manager; the rest runs in the menu scene only. A
// language that is neither the base nor the alternate one leaves the quit panel's child name and
// the escape message as they were, which after construction means the base texts.
void AppManager::Initialize() {
  // 1. The quit panel's language child.
  const std::string& language = Localization::CurrentLanguage();
  if (language == LocalizationConfig::BaseLanguage) {
    quitPanelChildName = S(C::QuitChildBase);
    EscapeMessageText = S(C::EscapeMessageBase);
  } else if (language == LocalizationConfig::AlternateLanguage) {
    quitPanelChildName = S(C::QuitChildAlternate);
    EscapeMessageText = S(C::EscapeMessageAlternate);
  }
  const bool menu = InMenuScene();
  // 2.
  if (menu) {
    ProtectedPrefsCopy::SetString(S(C::ModeSwitchKeys[5]), S(C::SwitchFalseText));
    Debug::Log("Menu scene started");
  }
  // 3. and 4. Volumes, reset on the first launch.
  for (std::string_view key : {C::SoundVolumeKey, C::MusicVolumeKey})
    if (!ProtectedPrefs::HasKey(S(key))) ProtectedPrefs::SetFloat(S(key), 1.0f);
  // A missing mark and a stored 0 both count as a first launch. Both volumes are then set to 1
  // even if the loop above found stored values.
  if (!(ProtectedPrefs::HasKey(S(C::FirstLaunchKeyA)) && ProtectedPrefs::GetInt(S(C::FirstLaunchKeyA)) != 0)) {
    ProtectedPrefs::SetInt(S(C::FirstLaunchKeyA), 1);
    ProtectedPrefs::SetFloat(S(C::SoundVolumeKey), 1.0f);
    ProtectedPrefs::SetFloat(S(C::MusicVolumeKey), 1.0f);
  }
  // 5.
  if (!(ProtectedPrefs::HasKey(S(C::FirstLaunchKeyB)) && ProtectedPrefs::GetInt(S(C::FirstLaunchKeyB)) != 0))
    ProtectedPrefs::SetInt(S(C::FirstLaunchKeyB), 1);
  // 6. Landscape only, automatic rotation, never sleep.
  platform::Screen::set_autorotateToLandscapeLeft(true);
  platform::Screen::set_autorotateToLandscapeRight(true);
  platform::Screen::set_autorotateToPortrait(false);
  platform::Screen::set_autorotateToPortraitUpsideDown(false);
  platform::Screen::set_orientation(platform::ScreenOrientation::AutoRotation);
  platform::Screen::set_sleepTimeout(-1);
  if (!menu) return;
  // 7.
  ProtectedPrefs::SetString(S(C::ListRefreshKey), S(C::BoolTrueText));
  // Every function in the link may be empty when nothing has registered, hence the test before the
  // call.
  if (GetMenuLink().closeSettingsScreen) GetMenuLink().closeSettingsScreen();
  // 8. Objects kept from an earlier visit go unless a screen asked to keep them.
  if (!(ProtectedPrefs::HasKey(S(C::KeepObjectsKey)) &&
        prefs::IsOn(ProtectedPrefs::GetString(S(C::KeepObjectsKey)), C::BoolTrueText))) {
    // The keep flag is read here before RunOncePerRunBlock resets it to false, so the first menu
    // visit of a run still follows the value left by the previous run.
    for (std::string_view name : {C::KeptObjectA, C::KeptObjectB})
      if (Ref<GameObject> kept = GameObject::Find(name); kept != nullptr) platform::Object::Destroy(kept);
  }
  // 9. and 10. The benchmark, once per device.
  if (BenchmarkStoredForThisDevice()) {
    Debug::Log("Device speed: " + FloatText(ProtectedPrefs::GetFloat(S(C::BenchmarkResultKey))));
    Debug::Log("Device speed measured on: " + ProtectedPrefs::GetString(S(C::BenchmarkDeviceKey)));
  } else {
    Debug::Log("Measuring the device speed");
    // Returns at once. The figure is picked up by StoreBenchmarkIfNew in a later frame, and until
    // it is stored another manager started in the menu measures again.
    StartBenchmarkThread();
  }
  // 11. and 12. Once per run.
  if (GameObject::Find(C::RunMarkerA) == nullptr) RunOncePerRunBlock();
  if (GameObject::Find(C::RunMarkerB) == nullptr) RunFeaturedCardBlock();
}

// Runs once per process: the marker object made here survives scene loads, and Initialize skips
// the block when it finds it. The two calls before the try are not covered by the report, so an
// exception from RefreshLanguage reaches the caller of Initialize.
void AppManager::RunOncePerRunBlock() {
  ProtectedPrefs::SetString(S(C::KeepObjectsKey), S(C::BoolFalseText));
  RefreshLanguage();
  try {
    // The marker comes first, so a failure further down is reported once and not again at each
    // return to the menu.
    Ref<GameObject> marker = GameObject::New(S(C::RunMarkerA));
    platform::Object::DontDestroyOnLoad(marker);
    for (std::string_view key : C::RandomFilterKeys)
      if (!ProtectedPrefs::HasKey(S(key))) ProtectedPrefs::SetString(S(key), S(C::FilterOnText));
    platform::ILocalUser& user = platform::Social::localUser();
    if (!user.authenticated()) {
      // The sign-in answer can arrive after a scene change, so the callback holds a reference and
      // tests it before using the manager.
      Ref<AppManager> self(this);
      user.Authenticate([self](bool success) {
        if (self != nullptr) self->OnSignedIn(success);
      });
    }
  } catch (const std::exception& e) {
    SendStartupReport(e, C::ReportSuffixStartup);
  }
}

// Sorts the card list, picks the card for today, and replaces the pending notification when the
// switch is on. As in the sign-in block, the marker is made first, so after an exception there is
// one report and no second try in the same run.
void AppManager::RunFeaturedCardBlock() {
  try {
    Ref<GameObject> marker = GameObject::New(S(C::RunMarkerB));
    platform::Object::DontDestroyOnLoad(marker);
    const std::tm now = LocalNow();
    // tm_yday counts from 0, so 1 January becomes day 1, the range FeaturedCardName expects.
    const int day = now.tm_yday + 1;
    const int hour = now.tm_hour;
    // The exception is caught below and turned into a report, so a scene without a card list still
    // starts.
    if (CardTexts == nullptr) throw classlib::NullReferenceError("The card text list is missing");
    std::vector<CardTextEntry>& entries = CardTexts->Entries;
    // Reorders the shared table itself, not a copy, so other users of CardTexts see the new order
    // too. The pick below depends on it: the same day over a differently ordered list names
    // another card.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CardTextEntry& a, const CardTextEntry& b) { return CompareCardEntries(a, b) < 0; });
    const double delay = FeaturedDelaySeconds(day, hour);
    Debug::Log("Featured card pool: " + std::to_string(FeaturedPool(entries).size()));
    Debug::Log("Day of the year: " + std::to_string(day));
    const std::string featured = FeaturedCardName(entries, day);
    Debug::Log("Featured card notification in: " + classlib::FormatGeneral(delay));
    Debug::Log("Featured card notification in: " + featured);
    ProtectedPrefs::SetString(S(C::RefillStateKey), S(C::RefillIdleText));
    if (ProtectedPrefs::HasKey(S(C::NotificationSwitchKey)) &&
        ProtectedPrefs::GetString(S(C::NotificationSwitchKey)) == C::NotificationOnText) {
      // Drops all pending local notifications of the app, not just this one; without it each run
      // would add one more notification for the same date.
      platform::NotificationServices::CancelAllLocalNotifications();
      platform::LocalNotification note;
      // The delay is a floating-point number of seconds, which does not convert implicitly to the
      // clock's integer ticks, so the cast is required.
      note.fireDate = std::chrono::system_clock::now() +
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::duration<double>(delay));
      note.alertTitle = S(C::NotificationTitle);
      // With an empty pool the card name is empty and the body consists of its opening and closing
      // parts alone.
      note.alertBody = S(C::NotificationBodyOpen) + featured + S(C::NotificationBodyClose);
      platform::NotificationServices::ScheduleLocalNotification(note);
    }
  } catch (const std::exception& e) {
    SendStartupReport(e, C::ReportSuffixFeatured);
  }
}

// Keeps the order of the entries and leaves out inactive ones, two excluded groups and the
// reserved name. The pointers lead into the given vector, so they hold only until it is resized,
// sorted or destroyed.
std::vector<const CardTextEntry*> AppManager::FeaturedPool(const std::vector<CardTextEntry>& entries) {
  std::vector<const CardTextEntry*> pool;
  for (const CardTextEntry& e : entries) {
    const std::string name = e.Name.value_or("");
    if (e.IsActive && e.Group != C::ExcludedGroupA && e.Group != C::ExcludedGroupB && name != C::ReservedCardName)
      pool.push_back(&e);
  }
  return pool;
}

// Moves one place along the pool each time the day reaches a multiple of 7 and starts over when
// the pool is used up. The entries must already be sorted, since the position alone decides the
// choice.
std::string AppManager::FeaturedCardName(const std::vector<CardTextEntry>& sortedEntries, int dayOfYear) {
  std::vector<const CardTextEntry*> pool = FeaturedPool(sortedEntries);
  if (pool.empty()) return {};
  const int n = static_cast<int>(pool.size());
  // k is a position counted from 1, with 0 standing for the last card. For a pool of 5, day 20
  // gives 20 / 7 + 1 = 3 and so index 2; day 28 gives 5 % 5 = 0 and so the last entry. The empty
  // pool has to be ruled out above, because n is the divisor.
  const int k = (dayOfYear / 7 + 1) % n;
  const CardTextEntry* chosen = k == 0 ? pool.back() : pool[static_cast<std::size_t>(k - 1)];
  return chosen->Name.value_or("");
}

// Adds the whole days left in the 7-day block to the hours left today. Day 10 at hour 15 gives 3 *
// 86400 + 9 * 3600 = 291600 seconds, which leads to the start of day 14. On day 14 itself the
// remainder is 0, so the target is day 21. Minutes are not counted, so at 15:40 the result lands
// at 0:40.
double AppManager::FeaturedDelaySeconds(int dayOfYear, int hour) {
  return (6.0 - dayOfYear % 7) * 86400.0 + (24.0 - hour) * 3600.0;
}

// Puts the reserved name ahead of other names and compares the rest by the current culture, so the
// order, and with it the featured card, can differ between languages. A missing name compares as
// empty text. Callers should use only the sign of the result.
int AppManager::CompareCardEntries(const CardTextEntry& a, const CardTextEntry& b) {
  const std::string an = a.Name.value_or(""), bn = b.Name.value_or("");
  if (an == C::ReservedCardName) return std::numeric_limits<int>::min();
  if (bn == C::ReservedCardName) return std::numeric_limits<int>::max();
  return platform::CultureInfo::CurrentCulture().Compare(an, bn);
}

// The order of the word table decides when the text contains several of the words. The search is
// case-sensitive.
std::string AppManager::PlatformTag(const std::string& operatingSystem, const std::string& familyName) {
  for (std::string_view word : C::PlatformWords)
    if (operatingSystem.find(word) != std::string::npos) return S(word);
  return familyName;
}

std::string AppManager::BuildReportText(const std::exception& error, const std::string& trace,
                                        const std::string& callStack) {
  return S(C::ReportOpening) + error.what() + S(C::ReportTraceLabel) + trace + S(C::ReportStackLabel) + callStack;
}

// Called from the catch blocks of the two once-per-run steps. The suffix names the failed block in
// both the body and the subject; whether a mail goes out is left to StartReportMail.
void AppManager::SendStartupReport(const std::exception& error, std::string_view suffix) {
  // The language gives no stack traces of its own; the report names the block.
  const std::string text = BuildReportText(error, "(none)", std::string("AppManager start-up") + std::string(suffix));
  const std::string subject =
      S(C::ReportSubjectPrefix) +
      PlatformTag(platform::SystemInfo::operatingSystem(), FamilyName(platform::SystemInfo::operatingSystemFamily())) +
      S(suffix);
  StartReportMail(text, subject);
}

// Any stored text other than the exact true text counts as no consent. A result of true says that
// the coroutine was started, not that the mail has arrived.
bool AppManager::StartReportMail(const std::string& reportText, const std::string& subject) {
  if (ProtectedPrefs::GetString(S(C::ReportConsentKey)) != C::BoolTrueText) {
    Debug::Log("Problem report not sent: no consent given");
    return false;
  }
  if (!ReportMail::Settings().account.IsConfigured()) {
    Debug::Log("Problem report not sent: no mail account configured");
    return false;
  }
  StartCoroutine(SendReportMailRoutine(reportText, subject));
  return true;
}

// The thread receives copies of the result slot and of the link and no pointer to the manager, so
// it can go on after the manager is destroyed or the registrations are reset.
void AppManager::StartBenchmarkThread() {
  // Must come before the thread starts; a later reset could wipe out a figure that has already
  // arrived.
  set_benchmarkResult(-1.0);
  std::shared_ptr<std::atomic<double>> result = benchmark_;
  MatchLayerLink link = GetMatchLayerLink();
  // Guards the list against a JoinAll that is swapping it out at the same moment.
  std::lock_guard lock(Threads().mutex);
  Threads().threads.emplace_back([result, link] { RunBenchmark(result, link); });
}

// Failures are logged here because an exception that leaves a thread's function ends the process.
// The slot then keeps its -1, which StoreBenchmarkIfNew reads as no result. A missing match layer
// takes the same path.
void AppManager::RunBenchmark(std::shared_ptr<std::atomic<double>> result, MatchLayerLink link) {
  try {
    if (!link.runBenchmark) throw classlib::InvalidOperationError("No match layer to measure the device with");
    const double rate = link.runBenchmark(0, C::BenchmarkGames, C::BenchmarkDepth, S(C::BenchmarkPower));
    // A figure from no kept game (negative, NaN or infinite) is no figure.
    if (std::isfinite(rate) && rate > 0.0)
      result->store(rate, std::memory_order_release);
    else
      classlib::Log::Warning("Device speed benchmark kept no game");
  } catch (const std::exception& e) {
    LogException(e);
  }
}

// Moves the figure from the atomic slot to the preferences on the thread that calls Update, so the
// benchmark thread itself does not touch them. Once stored, the device check makes later frames
// return early.
void AppManager::StoreBenchmarkIfNew() {
  const double result = benchmarkResult();
  // The exact comparison works because -1.0 is a marker that is stored and loaded unchanged, not a
  // computed value.
  if (result == -1.0 || BenchmarkStoredForThisDevice()) return;
  const std::string device = platform::SystemInfo::deviceUniqueIdentifier();
  ProtectedPrefs::SetFloat(S(C::BenchmarkResultKey), static_cast<float>(result));
  // Written after the figure: if the run stops between the two writes, the device does not match
  // yet and the next start measures again.
  ProtectedPrefs::SetString(S(C::BenchmarkDeviceKey), device);
  Debug::Log("Device speed: " + FloatText(static_cast<float>(result)));
  Debug::Log("Device speed measured on: " + device);
}

// Each frame it saves a finished benchmark, matches the badge to the sign-in state in the badge
// scene, and answers Escape in the menu scene.
void AppManager::Update() {
  StoreBenchmarkIfNew();
  const std::string scene = platform::SceneManager::GetActiveScene().name;
  if (scene == C::BadgeScene) {
    if (Ref<GameObject> root = GameObject::Find(C::UiRootName); root != nullptr)
      if (Ref<platform::Transform> badge = root->transform()->Find(C::BadgeChildName); badge != nullptr)
        badge->gameObject()->SetActive(platform::Social::localUser().authenticated());
  }
  if (scene == C::MenuScene && platform::Input::GetKeyDown(platform::KeyCode::Escape)) {
    const MenuLink& menu = GetMenuLink();
    // Without a registered menu the intro counts as finished and no panel as open, so Escape still
    // works.
    const bool introDone = menu.titleIntroFinished ? menu.titleIntroFinished() : true;
    const bool panelOpen = menu.anyMenuPanelOpen ? menu.anyMenuPanelOpen() : false;
    // Finding the panel by name prevents a second one on repeated Escape; it relies on
    // QuitPanelRoutine giving the new object exactly this name.
    if (introDone && !panelOpen && GameObject::Find(C::QuitPanelName) == nullptr)
      StartCoroutine(QuitPanelRoutine(quitPanelChildName));
  }
}

// Takes the name by value, since a coroutine can run on after its caller's arguments are gone. A
// missing prefab ends the routine without a panel.
platform::IEnumerator AppManager::QuitPanelRoutine(std::string childName) {
  Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(C::QuitPanelName));
  if (prefab == nullptr) co_return;
  Ref<GameObject> panel = platform::Object::Instantiate(prefab);
  // Update searches for this name to tell whether a panel is already open.
  panel->set_name(S(C::QuitPanelName));
  if (Ref<GameObject> root = GameObject::Find(C::UiRootName); root != nullptr)
    panel->transform()->SetParent(root->transform(), false);
  panel->transform()->set_localScale(platform::Vector3::one());
  if (Ref<platform::RectTransform> rect = panel->transform().As<platform::RectTransform>(); rect != nullptr) {
    rect->set_offsetMin(platform::Vector2(0, -75));
    rect->set_offsetMax(platform::Vector2(0, -25));
  }
  panel->transform()->set_localPosition(platform::Vector3(0, 800, -200));
  if (GetMenuLink().popInQuitPanel) GetMenuLink().popInQuitPanel(childName);
  co_yield nullptr;
}

// Opens the saved game, then asks for the player's score, which ends in OnRatingScoresLoaded. A
// failed sign-in changes nothing, so the stored rating stays as it was.
void AppManager::OnSignedIn(bool success) {
  if (!success) return;
  if (GetMenuLink().openSavedGame) GetMenuLink().openSavedGame();
  platform::Social::ShowDefaultAchievementCompletionBanner(true);
  std::shared_ptr<platform::ILeaderboard> board = platform::Social::CreateLeaderboard();
  board->id = S(C::RatingLeaderboard);
  Ref<AppManager> self(this);
  // The board keeps itself alive through the callback until the answer.
  board->LoadScores([self, board](bool ok) {
    if (self != nullptr) self->OnRatingScoresLoaded(ok, board);
  });
}

// Stores the player's leaderboard score as the rating text; on a failed answer the earlier text
// stays.
void AppManager::OnRatingScoresLoaded(bool success, const std::shared_ptr<platform::ILeaderboard>& board) {
  if (!success || board == nullptr) return;
  Debug::Log("----");
  Debug::Log("Rating scores loaded");
  Debug::Log("----");
  const std::int64_t value = board->localUserScore().value;
  Debug::Log("Rating score: " + std::to_string(value));
  // A float holds whole numbers exactly up to 16777216; a score of 16777217 would already become
  // 16777216 here.
  const float rating = std::nearbyint(static_cast<float>(value));  // ties to even
  ProtectedPrefs::SetString(S(C::PlayerRatingKey), FloatText(rating));
  Debug::Log("----");
}

}  // namespace app
