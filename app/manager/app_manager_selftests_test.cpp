// The application manager's version, self-tests through a match double, and
// settings handlers.
#include <gtest/gtest.h>

#include <regex>

#include "app/manager/app_manager.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/http/fake_http.h"

namespace app {
namespace {

using C = AppManagerConfig;
std::string S(std::string_view v) { return std::string(v); }

// Records what the manager asks of a match; refuses the move text "illegal".
struct MatchRecord {
  // The -9 start values differ from the -1 that PlayRecord passes, so a test can tell an argument
  // of -1 from a call that never came.
  int agentKind = -9, level = -9, maxDepth = -9;
  std::string power1, power2;
  double agentTime = 0;
  std::vector<std::string> played;
  std::vector<std::vector<std::string>> pairs;  // answers of the pair draws, in order
  std::vector<std::string> drawFilters;
  std::vector<std::string> hints = {"->b2", "->c3"};
  // 1 << 30 is 1073741824, far more moves than a test plays, so no winner appears unless a test
  // lowers it.
  int winnerAfter = 1 << 30;  // plies until the game is won
  std::string hintPartial;
  int hintPlayer = -1;
};

// Writes each call into a record shared with the fixture. The shared pointer matters because
// RunScenario destroys its match before returning, and the test reads the record afterwards.
// Matches made by one fixture write to the same record.
class MatchDouble : public MatchHandle {
 public:
  explicit MatchDouble(std::shared_ptr<MatchRecord> r) : r_(std::move(r)) {}
  // Stores the arguments but does not clear the played moves, so a test that starts a second game
  // has to clear them itself.
  void NewGameDefault(int kind, int level, int depth, const std::string& p1, const std::string& p2,
                      double time) override {
    r_->agentKind = kind;
    r_->level = level;
    r_->maxDepth = depth;
    r_->power1 = p1;
    r_->power2 = p2;
    r_->agentTime = time;
  }
  void PlayMove(const std::string& text) override {
    // Throws before the move is recorded, so the record holds just the moves that came before the
    // refused one.
    if (text == "illegal") throw classlib::NotSupportedError("illegal move text: " + text);
    r_->played.push_back(text);
  }
  std::vector<std::string> LegalMoveTexts() override { return {"a1", "b2", "c3"}; }
  std::optional<std::string> RequestAgentMove() override { return "a1"; }
  // Computed from the number of moves on every call. With winnerAfter at 5 it gives 0 after four
  // moves and 1 from the fifth on.
  int WinnerCode() override { return static_cast<int>(r_->played.size()) >= r_->winnerAfter ? 1 : 0; }
  std::string StatusText() override { return "status"; }
  std::string StateDescription() override { return "state"; }
  int CurrentPlayer() override { return 1; }
  std::vector<std::string> History() override { return r_->played; }
  std::vector<std::string> ContinuingSteps(int player, const std::string& partial) override {
    r_->hintPlayer = player;
    r_->hintPartial = partial;
    return r_->hints;
  }
  std::vector<std::string> PickRandomPowerPair(const std::string& filter, int, double, double) override {
    r_->drawFilters.push_back(filter);
    // The front answer is copied before it is erased. Once the queue is empty, each further draw
    // gives an empty list, which the self-test treats as too short.
    std::vector<std::string> answer = r_->pairs.empty() ? std::vector<std::string>{} : r_->pairs.front();
    if (!r_->pairs.empty()) r_->pairs.erase(r_->pairs.begin());
    return answer;
  }

 private:
  std::shared_ptr<MatchRecord> r_;
};

class AppManagerSelfTestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record = std::make_shared<MatchRecord>();
    MatchLayerLink link;
    // The factory captures the fixture and reads the record when it is called, not when it is
    // registered. The count lets a test prove that a failed call made no match.
    link.newMatch = [this] {
      ++matchesMade;
      return std::make_unique<MatchDouble>(record);
    };
    SetMatchLayerLink(link);
  }
  // The link holds a pointer to this fixture, so it has to be dropped before the fixture is
  // destroyed.
  void TearDown() override { ResetAppLinks(); }

  platform::testing::ScopedEngine engine;
  std::shared_ptr<MatchRecord> record;
  int matchesMade = 0;
};

TEST_F(AppManagerSelfTestsTest, VersionIsFourNumbersAndTheSameTextEveryTime) {
  AppManager manager;
  const std::string& first = manager.Version();
  EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << first;
  // Compares addresses, not texts: the second call must return the same stored string.
  EXPECT_EQ(&manager.Version(), &first);
}

TEST_F(AppManagerSelfTestsTest, ANewManagerHasNoFigureAndTheBaseEscapeText) {
  AppManager manager;
  // -1.0 stands for no benchmark figure yet.
  EXPECT_EQ(manager.benchmarkResult(), -1.0);
  EXPECT_EQ(manager.EscapeMessageText, C::EscapeMessageBase);
  EXPECT_EQ(manager.quitPanelChildName, C::QuitChildBase);
}

TEST_F(AppManagerSelfTestsTest, PlayRecordStartsTheGameAndPlaysTheTextsInOrder) {
  const std::vector<std::string> moves = {"a1", "b2", "c3"};
  std::unique_ptr<MatchHandle> match = AppManager::PlayRecord("Hare", "Otter", &moves);
  EXPECT_EQ(record->agentKind, 0);
  EXPECT_EQ(record->level, -1);
  EXPECT_EQ(record->maxDepth, -1);
  EXPECT_EQ(record->power1, "Hare");
  EXPECT_EQ(record->power2, "Otter");
  EXPECT_DOUBLE_EQ(record->agentTime, 0.1);
  EXPECT_EQ(match->History(), moves);

  const std::vector<std::string> none;
  // The next match writes to the same record, so without this its history would still hold the
  // three moves from above.
  record->played.clear();
  EXPECT_TRUE(AppManager::PlayRecord("Hare", "Otter", &none)->History().empty());
}

TEST_F(AppManagerSelfTestsTest, PlayRecordStopsAtAnIllegalTextAndAMissingRecordBeforeAnyMatch) {
  const std::vector<std::string> moves = {"a1", "b2", "illegal", "c3"};
  // The third text is refused, so a1 and b2 have been played and c3 is never reached.
  EXPECT_THROW(AppManager::PlayRecord("Hare", "Otter", &moves), classlib::NotSupportedError);
  EXPECT_EQ(record->played, (std::vector<std::string>{"a1", "b2"}));
  const int before = matchesMade;
  EXPECT_THROW(AppManager::PlayRecord("Hare", "Otter", nullptr), classlib::NullReferenceError);
  EXPECT_EQ(matchesMade, before);
}

// The expected counts are moves that reached the match. The 28 for the first scenario includes its
// separate final move, so its list supplies 27; the other two pass no final move and their counts
// are the list sizes.
TEST_F(AppManagerSelfTestsTest, ScenariosPlayTheirRecordsAtLevelFive) {
  struct Case {
    void (*run)();
    std::size_t moves;
  };
  for (const Case& c : {Case{&AppManager::RunScenarioA, 28}, Case{&AppManager::RunScenarioB, 22},
                        Case{&AppManager::RunScenarioC, 32}}) {
    SCOPED_TRACE(c.moves);
    record->played.clear();
    c.run();
    EXPECT_EQ(record->played.size(), c.moves);
    EXPECT_EQ(record->level, 5);
    EXPECT_EQ(record->agentKind, 0);
    EXPECT_DOUBLE_EQ(record->agentTime, -1.0);
  }
  // The loop ended with the third scenario, so the record still holds its moves. The first
  // scenario is then run again to check that its separate final move comes last.
  EXPECT_EQ(record->played.back(), AppManager::ScenarioMovesC().back());
  record->played.clear();
  AppManager::RunScenarioA();
  EXPECT_EQ(record->played.back(), AppManager::ScenarioAFinalMove);
}

TEST_F(AppManagerSelfTestsTest, WithoutAMatchLayerTheSelfTestsSaySo) {
  // Removes the factory that SetUp registered, which leads NewMatch to its first error.
  ResetAppLinks();
  EXPECT_THROW(AppManager::RunScenarioB(), classlib::InvalidOperationError);
}

TEST_F(AppManagerSelfTestsTest, PowerPairSelfTestLogsEachDrawAndStopsAtAShortOne) {
  // One answer for each of the three draws. The last holds a single name, so its first power is
  // logged and reading the second throws; this also shows that the log lines before the failure
  // are kept.
  record->pairs = {{"Hare", "Otter", "Hare"}, {"Beaver", "Heron", "Beaver"}, {"Stoat"}};
  classlib::LogCapture log;
  EXPECT_THROW(AppManager::PowerPairSelfTest(), classlib::IndexOutOfRangeError);
  EXPECT_EQ(record->drawFilters,
            (std::vector<std::string>{S(C::PairFilterA), S(C::PairFilterA), S(C::PairFilterB)}));
  EXPECT_TRUE(log.Contains("Pair size: 3"));
  EXPECT_TRUE(log.Contains("Second power: Heron"));
  EXPECT_TRUE(log.Contains("First power: Stoat"));
}

TEST_F(AppManagerSelfTestsTest, HintsAreJoinedForTheCurrentPlayer) {
  // Takes the match straight from the link, since CheckMoveHints borrows a raw pointer and the
  // test keeps ownership.
  std::unique_ptr<MatchHandle> match = GetMatchLayerLink().newMatch();
  EXPECT_EQ(AppManager::CheckMoveHints(match.get(), "b1"), "->b2" + S(C::HintSeparator) + "->c3");
  // The double names player 1 as the current one, so this shows that the hints were asked for
  // whoever is to move.
  EXPECT_EQ(record->hintPlayer, 1);
  EXPECT_EQ(record->hintPartial, "b1");
  EXPECT_THROW(AppManager::CheckMoveHints(nullptr, "b1"), classlib::NullReferenceError);
  EXPECT_EQ(AppManager::JoinHintTexts({}), "");
  EXPECT_EQ(AppManager::JoinHintTexts({"only"}), "only");
}

TEST_F(AppManagerSelfTestsTest, OptionHandlersAndResetAllPrefs) {
  AppManager manager;
  manager.SetOptionOn();
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::OptionKey)), C::OptionOnText);
  manager.SetOptionOff();
  EXPECT_EQ(ProtectedPrefs::GetString(S(C::OptionKey)), C::OptionOffText);
  // Written past the protected layer, to show that the reset also clears ordinary preferences.
  platform::PlayerPrefs::SetString("plain", "x");
  manager.ResetAllPrefs();
  EXPECT_EQ(ProtectedPrefs::GetStringOrDefault(S(C::OptionKey), "default"), "default");
  EXPECT_FALSE(platform::PlayerPrefs::HasKey("plain"));
}

TEST_F(AppManagerSelfTestsTest, OpenLinkIsRecordedByTheEngine) {
  AppManager manager;
  manager.OpenLink();
  ASSERT_EQ(platform::Application::openedUrls().size(), 1u);
  EXPECT_EQ(platform::Application::openedUrls()[0], C::LinkAddress);
}

TEST_F(AppManagerSelfTestsTest, WebDateComesFromTheDateHeaderOverHttps) {
  platform::testing::FakeHttp http;
  // The header name is in lower case while the manager looks up "Date", so the lookup must work
  // regardless of case. The delay of two frames lets the test see the flag still false after the
  // request has gone out.
  http.Enqueue({.status = 200, .headers = {{"date", "Mon, 21 Dec 2026 16:05:09 GMT"}}, .frames = 2});
  http.Enqueue({.status = 200, .frames = 1});  // no Date header
  platform::Ref<AppManager> manager = platform::GameObject::New("AppManager")->AddComponent<AppManager>();
  classlib::LogCapture log;
  manager->StartCoroutine(manager->FetchServerDateRoutine());
  ASSERT_EQ(http.requests().size(), 1u);
  // A search from the end limited to position 0 can match just the start of the text, so this
  // tests the prefix.
  EXPECT_EQ(http.requests()[0].url.rfind("https://", 0), 0u);
  EXPECT_FALSE(manager->ServerDateReceived);
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return manager->ServerDateReceived; }, 10));
  EXPECT_EQ(manager->ServerDate.year, 2026);
  EXPECT_EQ(manager->ServerDate.month, 12);
  EXPECT_EQ(manager->ServerDate.day, 21);
  EXPECT_TRUE(log.Contains("Web date: 21/12/2026"));

  // The routine sets the flag but does not clear it, so the test must do so before the second
  // fetch can prove anything.
  manager->ServerDateReceived = false;
  manager->StartCoroutine(manager->FetchServerDateRoutine());
  platform::Engine::RunFrames(3);
  EXPECT_FALSE(manager->ServerDateReceived);
  // The exception thrown inside the coroutine does not reach the test; it shows up as an error in
  // the log.
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "no Date header"));
}

#ifdef TOWERS_DEVELOPER_BUILD
TEST_F(AppManagerSelfTestsTest, DeveloperGamesPlayUntilAWinner) {
  AppManager manager;
  // The double reports a winner once five moves are recorded, which ends each game at exactly
  // five.
  record->winnerAfter = 5;
  classlib::LogCapture log;
  manager.TimeAgentGame();
  EXPECT_EQ(record->played.size(), 5u);
  EXPECT_EQ(record->agentKind, 1);
  EXPECT_EQ(record->maxDepth, 6);
  EXPECT_EQ(record->power1, C::BenchmarkPower);
  EXPECT_TRUE(log.Contains("Game took ms: "));
  // Both games write to one record. Left uncleared, it would report a winner before the second
  // game had made a move.
  record->played.clear();
  manager.PlayRandomGame();
  EXPECT_EQ(record->played.size(), 5u);
  EXPECT_TRUE(log.Contains("Rules state: state"));
  EXPECT_TRUE(log.Contains(": status"));
}
#endif

}  // namespace
}  // namespace app
