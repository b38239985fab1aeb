// Bad days, through the program: a damaged settings file, a damaged records
// file and a score service that is down. Each run is the game from its first
// scene on a data folder of its own; a restart is a second run on the same
// folder. Each leaves the player a message in words and loses nothing the
// program can keep.
#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/protected_prefs.h"
#include "game/panels/record_list.h"
#include "game/panels/record_screens.h"
#include "game/scores/offline_queue.h"
#include "game/scores/service_bridge.h"
#include "game/testing/score_server.h"
#include "game/testing/score_service_doubles.h"
#include "platform/http/http_client.h"
#include "platform/net/net_test_support.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"


namespace game_app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kScoreSecret[] = "journey-secret";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class BadDaysJourney : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  std::ostringstream log;

  fs::path Folder() const { return engine.dataFolder(); }

  // One start of the program on the journey's data folder, from the title.
  AppRun Start(const std::string& script, int maxFrames = 2000) {
    AppOptions o;
    o.dataFolder = engine.dataFolder();
    o.fast = true;
    o.maxFrames = maxFrames;
    // TOWERS_CAPTURE_DIR keeps the captures for a look.
    if (const char* keep = std::getenv("TOWERS_CAPTURE_DIR")) o.captureFolder = keep;
    log.str("");
    AppRun run = RunGameApp(o, ParseScript(script), log);
    // Every tap of these journeys is one a finger can make.
    EXPECT_EQ(log.str().find("lies outside the screen"), std::string::npos) << log.str();
    // The program has shut the engine down; the test reads what it left
    // through a fresh start of the stores on the same folder.
    platform::Engine::Reset();
    platform::DataFolder::Set(engine.dataFolder());
    return run;
  }
};

TEST_F(BadDaysJourney, ADamagedSettingsFileIsToldInWordsAndWhatCouldBeReadIsKept) {
  // A first day: the player's settings are stored.
  AppRun run = Start(
      "until scene Title 60\n"
      "pref match.playerCount 3\n"
      "pref Player2.mode Keen\n"
      "pref Player3.mode Steady\n"
      "wait 2\n"
      "quit\n");
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
  const fs::path prefs = Folder() / "prefs.txt";
  ASSERT_TRUE(fs::exists(prefs));

  // The disk damages one setting's line in the middle of the file.
  std::string text = ReadAll(prefs);
  const std::size_t at = text.find("\tPlayer3.mode\t");
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t lineStart = text.rfind('\n', at) + 1;
  const std::size_t lineEnd = text.find('\n', at);
  text.replace(lineStart, lineEnd - lineStart, "\x01\xff\xfe garbage \x7f");
  WriteAll(prefs, text);

  // The program starts and tells the player; the notice closes when tapped.
  run = Start(
      "until scene Title 60\n"
      "until text PreferencesNotice \"Your saved settings were damaged.\" 30\n"
      "expect text PreferencesNotice \"prefs.txt.damaged\"\n"
      "capture notice.png\n"
      "tap PreferencesNotice\n"
      "until gone PreferencesNotice 10\n"
      "quit\n");
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
  // The damaged file is kept as it was; what could be read is still there.
  EXPECT_EQ(ReadAll(Folder() / "prefs.txt.damaged"), text);
  EXPECT_EQ(app::ProtectedPrefs::GetString("match.playerCount"), "3");
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player2.mode"), "Keen");
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player3.mode"), "");  // its line was lost

  // The next start is an ordinary one.
  run = Start(
      "until scene Title 60\n"
      "wait 3\n"
      "expect gone PreferencesNotice\n"
      "quit\n");
  EXPECT_EQ(run.exitCode, 0) << run.error << log.str();
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player2.mode"), "Keen");
}


TEST_F(BadDaysJourney, ADamagedRecordsFileIsReportedOnTheRecordsScreenAndNeverOverwritten) {
  // Two rated pairings stored on an earlier day; the disk cuts the file short.
  game::RecordList stored;
  stored.entries.push_back(game::RecordEntry{0, "HARE", "OWL", 2, 3, "quick", "wise"});
  stored.entries.push_back(game::RecordEntry{1, "OWL", "HARE", 4, 5, "again", "and again"});
  ASSERT_TRUE(stored.Write());
  std::string text = ReadAll(game::RecordList::FilePath());
  text.resize(text.size() / 2);
  WriteAll(game::RecordList::FilePath(), text);

  // The records screen says so in words, shows no rows as if the list were
  // empty, and writes nothing.
  AppRun run = Start(
      "until scene Title 60\n"
      "scene Records\n"
      "until scene Records 60\n"
      "until text ListNotice \"The saved records could not be read.\" 30\n"
      "expect text ListNotice \"Clear all\"\n"
      "capture records-damaged.png\n"
      "tap NextPageButton\n"
      "tap PreviousPageButton\n"
      "wait 10\n"
      "quit\n");
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
  EXPECT_EQ(ReadAll(game::RecordList::FilePath()), text);

  // Clear all, asked and confirmed, starts a new list; the unreadable file is
  // kept beside it, not deleted.
  run = Start(
      "until scene Title 60\n"
      "scene Records\n"
      "until text ListNotice \"could not be read\" 60\n"
      "tap ClearAllButton\n"
      "until object ConfirmButton 30\n"
      "seconds 0.5\n"
      "tap ConfirmButton\n"
      "until gone ConfirmButton 120\n"
      "quit\n");
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
  EXPECT_FALSE(fs::exists(game::RecordList::FilePath()));
  EXPECT_EQ(ReadAll(game::RecordList::FilePath() + ".damaged"), text);

  // The next visit shows an empty list and no notice.
  run = Start(
      "until scene Title 60\n"
      "scene Records\n"
      "until scene Records 60\n"
      "wait 5\n"
      "expect object ListNotice\n"
      "quit\n");
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
}


TEST_F(BadDaysJourney, AResultKeptWhileTheScoreServiceIsDownReachesItOnceAtTheNextStart) {
  if (game::testing::ServerScript().empty() || std::system("python3 -c pass > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is missing";
  // The installation's score service, on a loopback port where nobody
  // listens yet.
  // Held while the service is down (refused, and no program beside this one
  // can take it), let go just before the service comes up on it.
  std::optional<platform::nettest::ClosedLoopbackPort> down(std::in_place);
  const int port = down->port();
  ASSERT_NE(port, 0);
  WriteAll(Folder() / "score_service.ini", "[service]\nprimary=http://127.0.0.1:" + std::to_string(port) +
                                               "/\nkey=journey-app\nsecret=" + kScoreSecret + "\n");
  game::testing::RestartScoreClient();
  game::scores::ClientSettings::Instance().Reload();
  auto& http = platform::HttpClient::Current().settings();
  http.noProxy = "*";
  http.connectTimeoutMs = 2000;

  // A win is submitted as the match controller submits it; the service is
  // down, the result is kept and the player reads so.
  {
    auto bridge = platform::GameObject::New("ScoreBridge")->AddComponent<game::scores::ServiceBridge>();
    bridge->Initialize();
    bridge->SubmitValue("ann", 7);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!bridge->resultReceived && Clock::now() < deadline) {
      platform::HttpClient::Current().Wait(5);
      platform::Engine::Step();
    }
    ASSERT_TRUE(bridge->resultReceived);
    EXPECT_EQ(bridge->statusText.value_or(""), "Score service unreachable.\nYour result is kept\nand will be sent\n"
                                               "when the service is back.");
  }
  ASSERT_EQ(game::scores::OfflineRequestQueue::Count(game::scores::OfflineRequestQueue::kMainCounter), 1);
  platform::PlayerPrefs::Save();
  platform::Engine::Reset();
  platform::DataFolder::Set(engine.dataFolder());

  // The next start of the program, the service up on its address: the kept
  // result is sent by itself, once, with nothing else asked of the service.
  down.reset();
  game::testing::ScoreServer service(Folder() / "service", port, kScoreSecret);
  ASSERT_TRUE(service.running()) << service.log();
  game::testing::RestartScoreClient();
  // Fast frames; while the service has not yet taken the result, each frame
  // waits a little on the network (bounded by the run's frames), and the
  // program quits once the kept result has left the queue.
  const int waiter = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (service.received().empty() ||
        game::scores::OfflineRequestQueue::Count(game::scores::OfflineRequestQueue::kMainCounter) != 0) {
      platform::HttpClient::Current().Wait(5);
      if (platform::HttpClient::Current().pendingCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      platform::Application::Quit(0);
    }
  });
  AppRun run = Start("until scene Title 60\nwait 100000\n", 4000);
  platform::Engine::RemoveHook(waiter);
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
  const std::vector<std::string> received = service.received();
  ASSERT_EQ(received.size(), 1u) << service.log();
  EXPECT_NE(received[0].find("\\\"value\\\":7,\\\"player\\\":\\\"ann\\\""), std::string::npos) << received[0];
  EXPECT_EQ(game::scores::OfflineRequestQueue::Count(game::scores::OfflineRequestQueue::kMainCounter), 0);
  EXPECT_EQ(game::scores::OfflineRequestQueue::Count(game::scores::OfflineRequestQueue::kRetryCounter), 0);

  // And never again.
  game::testing::RestartScoreClient();
  // A second of frames, each letting the network move on, as the first
  // start had.
  const int settle = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [] {
    platform::HttpClient::Current().Wait(5);
  });
  run = Start("until scene Title 60\nseconds 1\nquit\n");
  platform::Engine::RemoveHook(settle);
  ASSERT_EQ(run.exitCode, 0) << run.error << log.str();
  EXPECT_EQ(service.received().size(), 1u);
}

}  // namespace
}  // namespace game_app
