#pragma once
// The application manager: the component on an object of the menu scene (and
// of some other scenes) that runs the start-up, measures the device with a
// benchmark thread, answers the menu buttons, holds the card text list and
// offers developer self-tests of the rules half.
//
// The match layer and the match scene are reached through app_links.h.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manager/app_links.h"
#include "app/manager/card_texts.h"
#include "classlib/formats.h"
#include "platform/audio/emitter.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/services/social.h"

namespace platform {
class Sprite;
}

namespace app {

class AppManager : public platform::MonoBehaviour {
 public:
  AppManager();
  AppManager(const AppManager& other);
  ~AppManager() override;

  // ---- fields ----
  // The card text list (set with the scene).
  std::shared_ptr<CardTextTable> CardTexts;
  // Pressed images handed to the button-then-scene routine, and the one the
  // menu fade uses (set with the scene).
  platform::Ref<platform::Sprite> pressedSpriteA;
  platform::Ref<platform::Sprite> pressedSpriteB;
  platform::Ref<platform::Sprite> fadeSprite;
  std::string quitPanelChildName;
  std::string EscapeMessageText;
  // The date of the web date answer, valid once ServerDateReceived is set.
  classlib::DateTimeValue ServerDate;
  bool ServerDateReceived = false;

  // The benchmark figure in moves per second; -1 means no result. Written
  // once by the benchmark thread, polled by Update.
  double benchmarkResult() const;
  void set_benchmarkResult(double value);

  // The per-run static tables: the developer positions' move records.
  static const std::vector<std::string>& ScenarioMovesA();  // 27 texts
  static const std::vector<std::string>& ScenarioMovesB();  // 22 texts
  static const std::vector<std::string>& ScenarioMovesC();  // 32 texts
  static constexpr const char* ScenarioAFinalMove = "blok:b2";

  // ---- start-up and frames ----
  // Installs the language refresh that the localization manager's switch calls.
  void Awake() override;
  void Start() override { Initialize(); }
  void Update() override;
  void Initialize();
  // Starts a benchmark thread; the result arrives in benchmarkResult.
  void StartBenchmarkThread();
  // The thread's body: runs the match layer's benchmark and keeps a finite,
  // positive figure only.
  static void RunBenchmark(std::shared_ptr<std::atomic<double>> result, MatchLayerLink link);
  void OnSignedIn(bool success);
  void OnRatingScoresLoaded(bool success, const std::shared_ptr<platform::ILeaderboard>& board);
  platform::IEnumerator QuitPanelRoutine(std::string childName);
  static int CompareCardEntries(const CardTextEntry& a, const CardTextEntry& b);

  // The featured card of day d (1 to 366) over the sorted entries: the empty
  // text when no entry qualifies.
  static std::string FeaturedCardName(const std::vector<CardTextEntry>& sortedEntries, int dayOfYear);
  static std::vector<const CardTextEntry*> FeaturedPool(const std::vector<CardTextEntry>& entries);
  // Seconds until the next notification: to the first hour of the next day
  // whose day of the year is a multiple of 7.
  static double FeaturedDelaySeconds(int dayOfYear, int hour);
  // The platform word of the subject: the first of the platform words in the
  // operating-system text, else the family's name.
  static std::string PlatformTag(const std::string& operatingSystem, const std::string& familyName);
  static std::string BuildReportText(const std::exception& error, const std::string& trace,
                                     const std::string& callStack);
  // Starts the problem-report mail coroutine. Nothing is sent unless the user
  // gave consent (the consent switch) and an account is configured; returns
  // whether the routine was started.
  bool StartReportMail(const std::string& reportText, const std::string& subject);

  // ---- buttons ----
  void ChooseModeA();
  void ChooseModeB();
  void OpenSceneB();
  void OpenSceneC();
  void OpenSceneD();
  void OpenSceneD2();
  void OpenSceneE();
  void GoBack();
  void LeaveMatch();
  void HideAuxPanel();
  void ShowAuxPanel();
  void PlayClick();
  void StartNamedRoutine();
  void ShowLeaderboards();
  void ShowAchievements();
  static void ReportScore(std::int64_t score, const std::string& leaderboard);
  static void LogSocialResult(bool success);
  static void ReplayEmitter(platform::StudioEventEmitter& emitter);
  platform::IEnumerator ButtonSceneRoutine(std::string sceneName, platform::Ref<platform::Sprite> sprite,
                                           std::string buttonName);
  platform::IEnumerator MenuFadeRoutine();

  // The code-generation trial: 1000 six-digit codes from the UTC clock, one
  // per 0.001 s.
  static platform::IEnumerator CodeTrialRoutine();
  static platform::IEnumerator TimeCodeSamplesRoutine() { return CodeTrialRoutine(); }
  static std::string TrialCode(int minute, int second, int millisecond);

#ifdef TOWERS_DEVELOPER_BUILD
  // Developer actions: they report arbitrary scores and achievements, so
  // they exist only in a developer build.
  void SubmitSliderScore();
  void CompleteAchievementA();
  void CompleteAchievementB();
  void TimeAgentGame();
  void PlayRandomGame();
#endif

  // ---- fields, self-tests and settings handlers ----
  const std::string& Version();
  // A new, unstarted web date fetch bound to this manager: a GET of the
  // date address over HTTPS whose Date header becomes ServerDate. The
  // start-up does not start it.
  platform::IEnumerator FetchServerDateRoutine();
  static void LogException(const std::exception& error);
  static std::unique_ptr<MatchHandle> PlayRecord(const std::string& power1, const std::string& power2,
                                                 const std::vector<std::string>* moveTexts);
  static void RunScenarioA();
  static void RunScenarioB();
  static void RunScenarioC();
  static void PowerPairSelfTest();
  static std::string CheckMoveHints(MatchHandle* match, const std::string& partial);
  static std::string JoinHintTexts(const std::vector<std::string>& texts);
  void ResetAllPrefs();
  void SetOptionOn();
  void SetOptionOff();
  void OpenLink();

  // ---- card texts ----
  void RefreshLanguage();
  void FillFirstTexts();
  void FillFirstTextsBase();
  void FillFirstTextsAlternate();
  void FillCaptions();
  void FillGroupLabelsA();
  void FillGroupLabelsB();
  void FillSecondTexts();
  void FillSecondTextsBase();
  void FillSecondTextsAlternate();
  void DumpFirstTexts();
  void DumpGroups();
  void CopyNamesToDisplayNames();

  // Test seam: the local time the start-up reads (default: the clock).
  static void SetLocalTimeSource(std::function<std::tm()> source);
  // Joins every benchmark thread still running (tests, exit).
  static void JoinBenchmarkThreads();

 private:
  void RunOncePerRunBlock();
  void RunFeaturedCardBlock();
  void SendStartupReport(const std::exception& error, std::string_view suffix);
  void StoreBenchmarkIfNew();
  bool BenchmarkStoredForThisDevice() const;
  void PlayClickSound();

  platform::IEnumerator FetchServerDate();

  std::shared_ptr<std::atomic<double>> benchmark_;
  std::optional<std::string> version_;
};

}  // namespace app
