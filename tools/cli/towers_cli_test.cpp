#include "tools/cli/towers_cli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "classlib/log.h"
#include "classlib/text.h"
#include "match/game_match.h"
#include "match/self_play.h"
#include "classlib/json_value.h"
#include "rules/game_state.h"

namespace match {
namespace {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

CliRun RunCli(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunTowersCli(args, in, out, err);
  return {code, out.str(), err.str()};
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class TowersCliTest : public ::testing::Test {
 protected:
  TowersCliTest() {
    rules::GameState::SetVerbose(false);
    dir_ = std::filesystem::temp_directory_path() /
           ("towers_cli_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
  }
  ~TowersCliTest() override { std::filesystem::remove_all(dir_); }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  classlib::LogCapture log_;
  std::filesystem::path dir_;
};

TEST_F(TowersCliTest, AScriptedGameWithBadInputGoesOn) {
  const std::string saved = PathOf("game.json");
  const std::string junk = PathOf("junk.txt");
  std::ofstream(junk) << "no match in here\n";
  const std::string script = "c3\n"
                             "fly away\n"
                             "q7\n"
                             "c3\n"
                             "hint\n"
                             "undo\n"
                             "redo\n"
                             "save " + saved + "\n"
                             "load " + junk + "\n"
                             "load " + PathOf("missing.json") + "\n"
                             "load " + saved + "\n"
                             "moves\n";
  const CliRun r = RunCli({"--powers", "none", "--seed", "7", "--level", "2", "--depth", "1"}, script);
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("level 2 (casual)"), std::string::npos);
  EXPECT_NE(r.out.find("Unknown command 'fly away'"), std::string::npos);
  EXPECT_NE(r.out.find("'q7' is not a legal move here"), std::string::npos);
  EXPECT_NE(r.out.find("'c3' is not a legal move here"), std::string::npos);
  EXPECT_NE(r.out.find("Hint: "), std::string::npos);
  EXPECT_NE(r.out.find("Undid 1 move."), std::string::npos);
  EXPECT_NE(r.out.find("Redid 1 move."), std::string::npos);
  EXPECT_NE(r.out.find("is not a saved match"), std::string::npos);
  EXPECT_NE(r.out.find("Cannot read"), std::string::npos);
  EXPECT_NE(r.out.find("Loaded '" + saved + "' (1 moves)"), std::string::npos);
  EXPECT_NE(r.out.find(" 3  .  .  .A .  . \n"), std::string::npos);  // the board shows the worker on c3
  EXPECT_NE(r.out.find("End of input."), std::string::npos);

  GameMatch check;
  std::ifstream file(saved);
  std::stringstream text;
  text << file.rdbuf();
  check.FromJson(text.str());
  EXPECT_EQ(check.GetHistoryCopy(), std::vector<std::string>{"c3"});
  EXPECT_EQ(check.GetAiLevel(), &AiLevel::Level(2));
}

TEST_F(TowersCliTest, TheComputerRepliesAndUndoTakesBackBothTurns) {
  // Player 2: the computer places first.
  const CliRun r = RunCli({"--powers", "none", "--player", "2", "--seed", "3", "--depth", "1"}, "a1\nundo\nquit\nc3\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_GE(Count(r.out, "Computer (player 1) plays"), 2u);
  EXPECT_NE(r.out.find("Bye."), std::string::npos);
  EXPECT_EQ(r.out.find("End of input."), std::string::npos);  // quit ended it
}

TEST_F(TowersCliTest, AFinishedMatchReportsItsResult) {
  GameMatch m;
  m.NewGame(&AgentKind::Kind0(), &AiLevel::Level(4), -1, 0, std::nullopt, std::nullopt, -1, -1);
  m.ReplaceAgent(std::make_unique<RandomAgent>());
  SelfPlayHarness::PlayOut(m);
  const std::string saved = PathOf("done.json");
  std::ofstream(saved) << m.ToJson();
  const CliRun r = RunCli({"--powers", "none", "--depth", "1"}, "load " + saved + "\na1\nundo\n");
  EXPECT_NE(r.out.find("Game over: Player"), std::string::npos);
  EXPECT_NE(r.out.find("The game is over"), std::string::npos);
  EXPECT_NE(r.out.find("Undid"), std::string::npos);
}

TEST_F(TowersCliTest, JsonModeAnswersOneLinePerCommand) {
  const std::string input =
      R"({"command":"newGame","agentKind":"aspiration","maxDepth":1,"powers":[]})" "\n"
      R"({"command":"play","move":"b2"})" "\n"
      "\n"
      "{broken\n"
      R"({"command":"play","move":"b2"})" "\n"
      R"({"command":"unknown"})" "\n"
      R"({"command":"history"})" "\n"
      R"({"command":"agentMove"})" "\n";
  const CliRun r = RunCli({"--json"}, input);
  EXPECT_EQ(r.code, 0);
  std::istringstream lines(r.out);
  std::vector<classlib::JsonObject> answers;
  for (std::string line; std::getline(lines, line);) {
    answers.push_back(classlib::JsonValue::ParseOrThrow(line).AsObject());
  }
  ASSERT_EQ(answers.size(), 7u);
  const bool expectedOk[] = {true, true, false, false, false, true, true};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].At("ok").AsBool(), expectedOk[i]) << i;
  }
  EXPECT_TRUE(answers[1].At("answer").IsObject());
  EXPECT_NE(answers[3].At("error").AsText().find("b2"), std::string::npos);
  EXPECT_EQ(answers[5].At("answer").AsList()[0].AsText(), "b2");
  EXPECT_TRUE(answers[6].At("answer").IsText());
}

// Failures answer ok:false with the reason, and every answer line is valid
// UTF-8 JSON, whatever bytes the command held.
TEST_F(TowersCliTest, JsonModeReportsFailuresAsFailuresInValidUtf8) {
  const std::string input =
      R"({"command":"agentMove"})" "\n"
      R"({"command":"newGame","agentKind":"iterative","powers":[],"level":"novice"})" "\n"
      "{\"command\":\"play\",\"move\":\"\xc3\x28\xff\"}\n"
      R"({"command":"play","move":"a\u0000b"})" "\n"
      R"({"command":"newGame","agentKind":"iterative","powers":[],"maxDepth":"4"})" "\n"
      R"({"command":"agentMove"})" "\n";
  const CliRun r = RunCli({"--json"}, input);
  EXPECT_EQ(classlib::FirstInvalidUtf8(r.out), std::string::npos);
  std::istringstream lines(r.out);
  std::vector<classlib::JsonObject> answers;
  for (std::string line; std::getline(lines, line);) {
    answers.push_back(classlib::JsonValue::ParseOrThrow(line).AsObject());
  }
  ASSERT_EQ(answers.size(), 6u);
  const bool expectedOk[] = {false, true, false, false, false, true};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].At("ok").AsBool(), expectedOk[i]) << i;
  }
  EXPECT_EQ(answers[0].At("error").AsText(), "agentMove needs a game: start one with newGame or load one");
  EXPECT_NE(answers[2].At("error").AsText().find("byte 27 is not"), std::string::npos);
  EXPECT_NE(answers[2].At("error").AsText().find("\\xC3(\\xFF"), std::string::npos);
  EXPECT_NE(answers[3].At("error").AsText().find("a\\u0000b is not a legal move"), std::string::npos);
  EXPECT_EQ(answers[4].At("error").AsText(), "maxDepth must be a whole number, not the text \"4\"");
  EXPECT_FALSE(answers[5].At("answer").AsText().empty());
}

TEST_F(TowersCliTest, SelfPlayPrintsResultsAndTimings) {
  const CliRun r = RunCli({"--self-play", "2", "--powers", "none", "--level", "1", "--depth", "1"}, "");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("game 1 (no powers): "), std::string::npos);
  EXPECT_NE(r.out.find("game 2 (no powers): "), std::string::npos);
  EXPECT_NE(r.out.find(" plies in "), std::string::npos);
  EXPECT_NE(r.out.find("Player 1 won "), std::string::npos);
}

TEST_F(TowersCliTest, BadArgumentsShowTheUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--level", "9"}, {"--powers", "Nobody,Plain"}, {"--seed"},
        {"--self-play", "0"}, {"--what"}, {"--time", "-1"}, {"--depth", "x"}}) {
    const CliRun r = RunCli(args, "");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("usage: towers"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_EQ(RunCli({"--help"}, "").code, 0);
}

TEST_F(TowersCliTest, NamedPowersAndLevels) {
  const CliRun r = RunCli({"--powers", "Plain,Plain", "--level", "master", "--time", "0.01"}, "quit\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("level 7 (master)"), std::string::npos);
  EXPECT_EQ(Count(r.out, "power: Plain"), 2u);
}

}  // namespace
}  // namespace match
