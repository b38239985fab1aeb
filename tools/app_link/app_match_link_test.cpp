// The application manager's self-tests on the real rules: the scenario
// records are legal, records replay into the history, the pair draw and the
// hint query answer, and the benchmark link gives a figure.
#include "tools/app_link/app_match_link.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/manager/app_manager.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "classlib/errors.h"
#include "classlib/log.h"

namespace {

class AppMatchLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { tools::InstallMatchLayerLink(); }
  void TearDown() override { app::ResetAppLinks(); }
};

TEST_F(AppMatchLinkTest, ScenarioRecordsAreLegal) {
  EXPECT_EQ(app::AppManager::ScenarioMovesA().size(), 27u);
  EXPECT_EQ(app::AppManager::ScenarioMovesB().size(), 22u);
  EXPECT_EQ(app::AppManager::ScenarioMovesC().size(), 32u);
  EXPECT_NO_THROW(app::AppManager::RunScenarioA());
  EXPECT_NO_THROW(app::AppManager::RunScenarioB());
  EXPECT_NO_THROW(app::AppManager::RunScenarioC());
}

TEST_F(AppMatchLinkTest, PlayRecordReplaysIntoTheHistoryAndStopsAtAnIllegalText) {
  const std::vector<std::string>& record = app::AppManager::ScenarioMovesB();
  std::unique_ptr<app::MatchHandle> match = app::AppManager::PlayRecord("Otter", "Heron", &record);
  EXPECT_EQ(match->History(), record);

  const std::vector<std::string> none;
  std::unique_ptr<app::MatchHandle> empty = app::AppManager::PlayRecord("Otter", "Heron", &none);
  EXPECT_TRUE(empty->History().empty());
  EXPECT_EQ(empty->WinnerCode(), 0);

  std::vector<std::string> bad(record.begin(), record.begin() + 3);
  bad.push_back("not-a-move");
  EXPECT_THROW(app::AppManager::PlayRecord("Otter", "Heron", &bad), classlib::NotSupportedError);
}

TEST_F(AppMatchLinkTest, PairDrawAndHintsAnswer) {
  classlib::LogCapture log;
  EXPECT_NO_THROW(app::AppManager::PowerPairSelfTest());
  EXPECT_TRUE(log.Contains("Pair size: "));
  std::unique_ptr<app::MatchHandle> match =
      app::AppManager::PlayRecord("Plain", "Stoat", &app::AppManager::ScenarioMovesC());
  // The cell a legal move starts from is a partial move the rules accept.
  const std::string from = match->LegalMoveTexts().at(0).substr(0, 2);
  EXPECT_NO_THROW(app::AppManager::CheckMoveHints(match.get(), from));
  EXPECT_THROW(app::AppManager::CheckMoveHints(nullptr, ""), classlib::NullReferenceError);
}

TEST_F(AppMatchLinkTest, BenchmarkLinkGivesAFiniteFigure) {
  const double rate = app::GetMatchLayerLink().runBenchmark(0, 1, 1, "Plain");
  EXPECT_TRUE(std::isfinite(rate));
  EXPECT_GT(rate, 0.0);
}

// The start-up in the menu scene measures this device with the real agent on
// its thread; the main loop stores the figure once it arrives.
TEST_F(AppMatchLinkTest, StartupMeasuresTheDeviceWithTheRealAgent) {
  using C = app::AppManagerConfig;
  platform::testing::ScopedEngine engine;
  platform::SceneManager::RegisterScene(std::string(C::MenuScene), [] {
    platform::GameObject::New("AppManager")->AddComponent<app::AppManager>()->CardTexts =
        std::make_shared<app::CardTextTable>();
  });
  platform::SceneManager::LoadScene(std::string(C::MenuScene));
  const std::string key(C::BenchmarkResultKey);
  // Bounded by frames, not by time: a frame is a few microseconds here.
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return app::ProtectedPrefs::HasKey(key); }, 20000000));
  const float figure = app::ProtectedPrefs::GetFloat(key);
  EXPECT_GT(figure, 0.0f);
  app::AppManager::JoinBenchmarkThreads();
  RecordProperty("moves_per_second", std::to_string(figure));
}

}  // namespace
