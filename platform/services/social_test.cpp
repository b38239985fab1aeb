/*
 * Runs the Social service through its public calls, with its store file in a private data folder.
 * A request changes the stored state at once but queues its callback, so state can be checked
 * straight after the request, while answers need Social::Update or a run of engine frames. Reports
 * count only while signed in, so the tests that expect one to succeed sign in first. A reset
 * stands in for a restart: memory is dropped and the next read comes from the file.
 */
#include "platform/services/social.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "classlib/log.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/services/file_util.h"

namespace platform {
namespace {

class SocialTest : public ::testing::Test {
 protected:
  // Delivers the sign-in answer here too, so it is not left in the queue when a test counts or
  // times its own answers.
  void SignIn() {
    Social::localUser().Authenticate(nullptr);
    Social::Update();
  }
  testing::ScopedEngine engine;  // a private data folder
  // Must stay below engine: members are initialised in declaration order, and this copies the
  // folder from it.
  const std::string dir_ = engine.dataFolder();
};

TEST_F(SocialTest, AuthenticateAnswersOnTheNextUpdate) {
  bool answered = false, result = false;
  EXPECT_FALSE(Social::localUser().authenticated());
  Social::localUser().Authenticate([&](bool ok) {
    answered = true;
    result = ok;
  });
  EXPECT_FALSE(answered);
  Social::Update();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(result);
  EXPECT_TRUE(Social::localUser().authenticated());
  EXPECT_FALSE(Social::localUser().userName().empty());
  EXPECT_FALSE(Social::localUser().id().empty());
}

TEST_F(SocialTest, ATestChoosesTheFrameAnAnswerArrivesIn) {
  SignIn();
  Social::SetAnswerDelayFrames(3);
  int answeredAt = -1;
  Social::ReportScore(120, "board", [&](bool) { answeredAt = Time::frameCount(); });
  // Still the frame of the request, as nothing has stepped since. Asked in frame f with a delay of
  // 3, the answer is absent at f + 2 and arrives at f + 3.
  const int asked = Time::frameCount();
  EXPECT_EQ(Social::Score("board"), 120);  // stored at once
  Engine::RunFrames(2);
  EXPECT_EQ(answeredAt, -1);
  Engine::RunFrames(1);
  EXPECT_EQ(answeredAt, asked + 3);
  // Held, nothing arrives however many frames pass; released, it goes on.
  Social::SetAnswerDelayFrames(1);
  Social::HoldAnswers(true);
  bool signedIn = false;
  Social::localUser().Authenticate([&](bool ok) { signedIn = ok; });
  // The delay is back to 1, so only the hold can explain twenty silent frames.
  Engine::RunFrames(20);
  EXPECT_FALSE(signedIn);
  EXPECT_EQ(Social::PendingCallbacks(), 1u);
  Social::HoldAnswers(false);
  Engine::RunFrames(1);
  EXPECT_TRUE(signedIn);
  // DeliverPending does not wait, and a reset goes back to the next frame.
  Social::SetAnswerDelayFrames(50);
  bool progress = false;
  Social::ReportProgress("ach", 10, [&](bool) { progress = true; });
  Social::DeliverPending();
  EXPECT_TRUE(progress);
  // Clears the delay of 50 as well; otherwise the single frame run below would be too short for
  // the answer.
  Social::Reset();
  bool again = false;
  Social::localUser().Authenticate([&](bool) { again = true; });
  Engine::RunFrames(1);
  EXPECT_TRUE(again);
}

TEST_F(SocialTest, SignInCanFail) {
  Social::SetSignInAvailable(false);
  // Starts as the opposite of the expected answer, so a callback that never ran would fail the
  // check.
  bool result = true;
  Social::localUser().Authenticate([&](bool ok) { result = ok; });
  Social::Update();
  EXPECT_FALSE(result);
  EXPECT_FALSE(Social::localUser().authenticated());
}

TEST_F(SocialTest, AchievementsPersistAcrossAReload) {
  SignIn();
  Social::ShowDefaultAchievementCompletionBanner(true);
  std::vector<bool> results;
  Social::ReportProgress("first_win", 100.0, [&](bool ok) { results.push_back(ok); });
  Social::ReportProgress("ten_wins", 40.0, [&](bool ok) { results.push_back(ok); });
  // The null callback adds nothing to results, hence three answers for four reports. The stored
  // value stays at 40.
  Social::ReportProgress("ten_wins", 20.0, nullptr);  // never goes back
  Social::ReportScore(1620, "rating", [&](bool ok) { results.push_back(ok); });
  Social::Update();
  EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
  // Only first_win reached 100, so ten_wins at 40 shows no banner.
  EXPECT_EQ(Social::BannersShown(), std::vector<std::string>{"first_win"});

  Engine::Reset();  // as after a restart
  EXPECT_EQ(Social::StorePath(), dir_ + "/social.txt");
  EXPECT_FALSE(Social::localUser().authenticated());
  EXPECT_DOUBLE_EQ(Social::Progress("first_win"), 100.0);
  EXPECT_DOUBLE_EQ(Social::Progress("ten_wins"), 40.0);
  EXPECT_EQ(Social::Score("rating"), 1620);

  SignIn();
  std::vector<IAchievement> loaded;
  Social::LoadAchievements([&](std::vector<IAchievement> a) { loaded = std::move(a); });
  Social::Update();
  // Stops the test here on a wrong size, since the lines below index the vector.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_TRUE(loaded[0].completed());
  EXPECT_FALSE(loaded[1].completed());
}

TEST_F(SocialTest, ReportsWhileSignedOutFailAndStoreNothing) {
  bool result = true;
  Social::ReportProgress("first_win", 100.0, [&](bool ok) { result = ok; });
  Social::Update();
  EXPECT_FALSE(result);
  EXPECT_DOUBLE_EQ(Social::Progress("first_win"), 0.0);
  // Set back to true, or the false left by the first report would satisfy the second check.
  result = true;
  Social::ReportScore(5, "rating", [&](bool ok) { result = ok; });
  Social::Update();
  EXPECT_FALSE(result);
  EXPECT_FALSE(Social::HasScore("rating"));
}

TEST_F(SocialTest, LeaderboardLoadsTheLocalUsersScore) {
  SignIn();
  Social::ReportScore(1720, "rating", nullptr);
  Social::ReportScore(1705, "rating", nullptr);  // the newest value is kept
  auto board = Social::CreateLeaderboard();
  board->id = "rating";
  bool ok = false;
  board->LoadScores([&](bool r) { ok = r; });
  // Loading is already true before any answer is delivered, so a script can show a waiting state
  // right after the call.
  EXPECT_TRUE(board->loading());
  Social::Update();
  EXPECT_TRUE(ok);
  EXPECT_EQ(board->localUserScore().value, 1705);
  ASSERT_EQ(board->scores().size(), 1u);
  EXPECT_EQ(board->scores()[0].userID, Social::localUser().id());

  std::vector<IScore> scores;
  Social::LoadScores("rating", [&](std::vector<IScore> s) { scores = std::move(s); });
  Social::Update();
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].value, 1705);

  // A board dropped before the answer gets no callback.
  bool called = false;
  // The returned pointer is a temporary that dies at the end of this statement, so the test holds
  // no owner when Update runs.
  Social::CreateLeaderboard()->LoadScores([&](bool) { called = true; });
  Social::Update();
  EXPECT_FALSE(called);
}

TEST_F(SocialTest, DamagedStoreKeepsTheGoodLinesAndACopy) {
  WriteFileAtomic(Social::StorePath(), "achievement\tok\t50\nachievement\tbad\tfifty\nscore\tboard\t12x\nnonsense\n");
  classlib::LogCapture log;
  Social::Reset();
  EXPECT_DOUBLE_EQ(Social::Progress("ok"), 50.0);
  EXPECT_DOUBLE_EQ(Social::Progress("bad"), 0.0);
  EXPECT_FALSE(Social::HasScore("board"));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "line 2"));
  EXPECT_TRUE(std::filesystem::exists(Social::StorePath() + ".damaged"));
}

TEST_F(SocialTest, UiCallsAreCounted) {
  Social::ShowAchievementsUI();
  Social::ShowLeaderboardUI();
  Social::ShowLeaderboardUI();
  EXPECT_EQ(Social::AchievementsUIShown(), 1);
  EXPECT_EQ(Social::LeaderboardUIShown(), 2);
}


TEST_F(SocialTest, ACallbackThatThrowsDoesNotLoseTheOtherAnswers) {
  SignIn();
  std::vector<std::string> answers;
  Social::ReportProgress("first", 100.0, [](bool) { throw std::runtime_error("callback failed"); });
  Social::ReportProgress("second", 50.0, [&](bool ok) { answers.push_back(ok ? "second ok" : "second failed"); });
  // An int is not a std::exception, so delivery has to survive any thrown type, not just those
  // that carry a message.
  Social::ReportScore(42, "board", [](bool) { throw 1; });
  Social::ReportScore(7, "other", [&](bool ok) { answers.push_back(ok ? "score ok" : "score failed"); });
  classlib::LogCapture log;
  Social::Update();
  // The two surviving answers come in the order of their requests.
  EXPECT_EQ(answers, (std::vector<std::string>{"second ok", "score ok"}));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "callback failed"));
  // Callbacks that threw leave the queue too and are not tried again.
  EXPECT_EQ(Social::PendingCallbacks(), 0u);
  EXPECT_DOUBLE_EQ(Social::Progress("first"), 100.0);
}

}  // namespace
}  // namespace platform
