/*
 * Plays the command-line game in process, with string streams in place of the terminal, and checks
 * the exit code, the printed text and the files it saves. RunCli hands over a complete input
 * script and returns only when the run has ended, so a test reads finished output rather than
 * talking to a live game. Several tests first build a position with GameMatch, write its JSON into
 * the fixture's own folder and have the program load it. In the other direction, a file the
 * program saved is read back into a fresh GameMatch to compare the history.
 */
#include "tools/cli/towers_cli.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "classlib/log.h"
#include "classlib/text.h"
#include "match/agents.h"
#include "match/game_match.h"
#include "match/self_play.h"
#include "classlib/json_value.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace match {
namespace {

// What one finished run left behind: its exit code and the full text of both output streams, kept
// apart so that a test can require one of them to be empty.
struct CliRun {
  int code;
  std::string out;
  std::string err;
};

// The streams live only for this call, so two runs share nothing but files and process-wide state.
// A script without "quit" cannot block: the input stream simply runs out and the game sees the end
// of input.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunTowersCli(args, in, out, err);
  return {code, out.str(), err.str()};
}

// Counts overlapping hits too, because the search resumes one character after the last hit: "aa"
// is found twice in "aaa". The pieces counted here cannot overlap themselves, so the result is the
// plain number of occurrences.
std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Gives each test an empty folder of its own and deletes it afterwards. A test that changes the
// working directory into this folder must change it back before it ends.
class TowersCliTest : public ::testing::Test {
 protected:
  TowersCliTest() {
    rules::GameState::SetVerbose(false);
    // The process id keeps apart the folders of tests that run side by side
    // in processes of their own (whose objects may sit at the same address).
    dir_ = std::filesystem::temp_directory_path() /
           ("towers_cli_test_" + std::to_string(::getpid()) + "_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // Done here because opening an output file does not create missing parent folders; without it
    // the tests' writes would fail silently.
    std::filesystem::create_directories(dir_);
  }
  ~TowersCliTest() override { std::filesystem::remove_all(dir_); }
  // Only builds the name; no file is created, which is why it also serves for a path that must be
  // missing.
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  // As a member it is in place before the constructor body runs and goes away after the destructor
  // body, so it covers the whole test.
  classlib::LogCapture log_;
  std::filesystem::path dir_;
};

// One bad line must not end the game or disturb the match: unknown words, an illegal cell, an
// occupied cell and two failing loads are mixed with commands that work, and the last load still
// finds the single move c3.
TEST_F(TowersCliTest, AScriptedGameWithBadInputGoesOn) {
  const std::string saved = PathOf("game.json");
  const std::string junk = PathOf("junk.txt");
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // program opens the file.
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
  EXPECT_NE(r.out.find("'c3' is not a legal move here: a worker of player 1 stands on c3."),
            std::string::npos);
  EXPECT_NE(r.out.find("Hint: "), std::string::npos);
  // One move and not a whole exchange: player 1 places both workers before player 2 places any, so
  // after c3 the computer has not replied yet.
  EXPECT_NE(r.out.find("Undid 1 move."), std::string::npos);
  EXPECT_NE(r.out.find("Redid 1 move."), std::string::npos);
  EXPECT_NE(r.out.find("is not a saved match"), std::string::npos);
  EXPECT_NE(r.out.find("Cannot read"), std::string::npos);
  EXPECT_NE(r.out.find("Loaded '" + saved + "' (1 moves)"), std::string::npos);
  EXPECT_NE(r.out.find(" 3  .   .   .A  .   .  \n"), std::string::npos);  // the board shows the worker on c3
  EXPECT_NE(r.out.find("End of input."), std::string::npos);

  // Reads the save with GameMatch directly, so the check does not depend on the program's own load
  // command.
  GameMatch check;
  std::ifstream file(saved);
  std::stringstream text;
  text << file.rdbuf();
  check.FromJson(text.str());
  EXPECT_EQ(check.GetHistoryCopy(), std::vector<std::string>{"c3"});
  // Compares addresses: a loaded match must point at the shared level object itself, not at an
  // equal copy.
  EXPECT_EQ(check.GetAiLevel(), &AiLevel::Level(2));
}

TEST_F(TowersCliTest, TheComputerRepliesAndUndoTakesBackBothTurns) {
  // Player 2: the computer places first.
  const CliRun r = RunCli({"--powers", "none", "--player", "2", "--seed", "3", "--depth", "1"}, "a1\nundo\nquit\nc3\n");
  EXPECT_EQ(r.code, 0);
  // As player 1 the computer places two workers before the person's a1 is read. The count is a
  // lower bound, so further computer moves do not fail the test.
  EXPECT_GE(Count(r.out, "Computer (player 1) plays"), 2u);
  EXPECT_NE(r.out.find("Bye."), std::string::npos);
  EXPECT_EQ(r.out.find("End of input."), std::string::npos);  // quit ended it
}

TEST_F(TowersCliTest, AFinishedMatchReportsItsResult) {
  GameMatch m;
  m.NewGame(&AgentKind::Kind0(), &AiLevel::Level(4), -1, 0, std::nullopt, std::nullopt, -1, -1);
  // Random moves finish a match without any search, which keeps the test quick whatever level the
  // saved match carries.
  m.ReplaceAgent(std::make_unique<RandomAgent>());
  SelfPlayHarness::PlayOut(m);
  const std::string saved = PathOf("done.json");
  std::ofstream(saved) << m.ToJson();
  // The a1 is there to be refused, as the loaded match is already over; undo has to work even
  // then.
  const CliRun r = RunCli({"--powers", "none", "--depth", "1"}, "load " + saved + "\na1\nundo\n");
  // Said in the person's terms (the person is player 1).
  const int winner = m.GetSnapshot().Winner;
  // Winner is 0 while a match is running. The check guards the choice below, which would read an
  // unfinished match as a win for the computer.
  ASSERT_GT(winner, 0);
  EXPECT_NE(r.out.find(winner == 1 ? "Game over: You win." : "Game over: The computer wins."),
            std::string::npos);
  EXPECT_EQ(r.out.find("Game over: Player"), std::string::npos);
  EXPECT_NE(r.out.find("The game is over"), std::string::npos);
  EXPECT_NE(r.out.find("Undid"), std::string::npos);
}

TEST_F(TowersCliTest, JsonModeAnswersOneLinePerCommand) {
  // Eight lines go in and seven answers are expected: the blank line gets none. The second play of
  // b2 fails because the first one already put a worker there.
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
  // In input order: newGame and play succeed; the broken JSON, the repeated b2 and the unknown
  // command fail; history and agentMove then succeed, which shows that the three failures left the
  // match usable.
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
  // The order matters: agentMove comes first while there is no game, and the failing newGame near
  // the end must leave the earlier game in place for the last agentMove.
  const std::string input =
      R"({"command":"agentMove"})" "\n"
      R"({"command":"newGame","agentKind":"iterative","powers":[],"level":"novice"})" "\n"
      "{\"command\":\"play\",\"move\":\"\xc3\x28\xff\"}\n"
      R"({"command":"play","move":"a\u0000b"})" "\n"
      R"({"command":"newGame","agentKind":"iterative","powers":[],"maxDepth":"4"})" "\n"
      R"({"command":"agentMove"})" "\n";
  const CliRun r = RunCli({"--json"}, input);
  // Checked on the raw output before parsing, so a stray byte is caught wherever it stands.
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
  // The text before the move, from the opening brace to the quote, is 26 bytes long, so the first
  // bad byte is number 27 counted from one. There 0xC3 announces a two-byte character, but the "("
  // after it cannot continue one.
  EXPECT_NE(answers[2].At("error").AsText().find("byte 27 is not"), std::string::npos);
  EXPECT_NE(answers[2].At("error").AsText().find("\\xC3(\\xFF"), std::string::npos);
  // The zero byte is spelled out in the message, and the b after it shows that the text was not
  // cut off there.
  EXPECT_NE(answers[3].At("error").AsText().find("a\\u0000b is not a legal move"), std::string::npos);
  // A number in quotes is refused, not converted.
  EXPECT_EQ(answers[4].At("error").AsText(), "maxDepth must be a whole number, not the text \"4\"");
  // Answered by the game that the second command started, since the newGame with the bad maxDepth
  // did not replace it.
  EXPECT_FALSE(answers[5].At("answer").AsText().empty());
}

// A line over 1 MiB is refused before it is parsed, and the lines after it
// are read as usual: the match is unchanged by it.
TEST_F(TowersCliTest, JsonModeRefusesALineOverTheLimitAndGoesOn) {
  // Spaces are legal inside a JSON list, so this is a well-formed command with an empty history
  // and only its length can get it refused. The padding alone is 1,048,586 bytes, 10 more than 1
  // MiB.
  const std::string huge = R"({"command":"replay","history":[)" + std::string((1u << 20) + 10, ' ') + "]}";
  const std::string input =
      R"({"command":"newGame","agentKind":"aspiration","maxDepth":1,"powers":[]})" "\n"
      R"({"command":"play","move":"b2"})" "\n" + huge + "\n" R"({"command":"history"})" "\n";
  const CliRun r = RunCli({"--json"}, input);
  std::istringstream lines(r.out);
  std::vector<classlib::JsonObject> answers;
  for (std::string line; std::getline(lines, line);) {
    answers.push_back(classlib::JsonValue::ParseOrThrow(line).AsObject());
  }
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_FALSE(answers[2].At("ok").AsBool());
  EXPECT_NE(answers[2].At("error").AsText().find("longer than 1 MiB"), std::string::npos);
  // One move is left, so the refused line neither cleared the match nor got its remainder read as
  // further commands.
  ASSERT_EQ(answers[3].At("answer").AsList().Size(), 1u);
  EXPECT_EQ(answers[3].At("answer").AsList()[0].AsText(), "b2");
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
  // The first list is written out as a vector to fix the element type; bare inner braces cannot
  // supply one. The cases cover a value out of range, an unknown name, a missing value, an unknown
  // option and text that is not a number.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--level", "9"}, {"--powers", "Nobody,Plain"}, {"--seed"},
        {"--self-play", "0"}, {"--what"}, {"--time", "-1"}, {"--depth", "x"}}) {
    const CliRun r = RunCli(args, "");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("usage: towers"), std::string::npos);
    // Nothing on standard output means that the arguments were refused before a game was started
    // or drawn.
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_EQ(RunCli({"--help"}, "").code, 0);
}

TEST_F(TowersCliTest, NamedPowersAndLevels) {
  // A level may be given by name as well as by number, master being level 7, and both players may
  // hold the same power.
  const CliRun r = RunCli({"--powers", "Plain,Plain", "--level", "master", "--time", "0.01"}, "quit\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("level 7 (master)"), std::string::npos);
  EXPECT_EQ(Count(r.out, "power: Plain"), 2u);
}

// Limits under which the computer would search without end are refused;
// bounded ones are taken.
TEST_F(TowersCliTest, SearchLimitsThatNeverEndAreRefused) {
  // Together with the accepted list below this pins the edges: without a time limit depth 8 passes
  // and 9 does not; with one, 64 passes and 65 does not. Zero and negative depths are refused, and
  // for zero a time limit does not help.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--depth", "0"}, {"--depth", "-5"}, {"--depth", "1000"},
        {"--depth", "9"}, {"--depth", "65", "--time", "1"}, {"--depth", "0", "--time", "1"}}) {
    const CliRun r = RunCli(args, "quit\n");
    EXPECT_EQ(r.code, 2) << args[1];
    EXPECT_NE(r.err.find("towers: --depth"), std::string::npos) << args[1];
    EXPECT_TRUE(r.out.empty()) << args[1];
  }
  const CliRun hours = RunCli({"--depth", "1000"}, "");
  EXPECT_NE(hours.err.find("without a time limit"), std::string::npos);
  // Depth 20 is above 8 and comes without --time, so naming the level expert is what lets it
  // through.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--depth", "8"}, {"--depth", "64", "--time", "0.05"},
        {"--depth", "20", "--level", "expert"}}) {
    const CliRun r = RunCli({args.begin(), args.end()}, "quit\n");
    EXPECT_EQ(r.code, 0) << args[1];
  }
  // The same bound holds for the computer against itself.
  EXPECT_EQ(RunCli({"--self-play", "1", "--depth", "0"}, "").code, 2);
}

// A saved match may carry no limit at all (no level, no depth, no time): it
// loads with a bounded search, so the computer still answers.
TEST_F(TowersCliTest, ALoadedMatchWithoutLimitsGetsABoundedSearch) {
  GameMatch m;
  m.NewGame(&AgentKind::Kind0(), nullptr, -1, 0, std::nullopt, std::nullopt, -1, -1);
  m.PlayMove("c3");
  // Makes sure the match really carries neither limit; otherwise the hint below would prove
  // nothing.
  ASSERT_LE(m.MaxDepth(), 0);
  ASSERT_LE(m.AgentTime(), 0.0);
  const std::string saved = PathOf("unlimited.json");
  std::ofstream(saved) << m.ToJson();
  // No --depth, --time or --level is passed, so the bound cannot come from the command line.
  // Without one, hint would not return.
  const CliRun r = RunCli({"--powers", "none"}, "load " + saved + "\nhint\nquit\n");
  EXPECT_NE(r.out.find("Hint: "), std::string::npos);
}

// A legal move text is played even when its words are a command's; a command
// after '/' is always a command.
TEST_F(TowersCliTest, MoveTextsWinOverCommandWords) {
  // Play the first legal move until player 1 (Abacus) may bank a charge.
  GameMatch m;
  m.NewGame(&AgentKind::Kind0(), &AiLevel::Level(1), -1, 0, "Abacus", "Plain", -1, -1);
  // Asks the match for its moves at each call, so the answer follows the position as the loop
  // below advances it.
  auto legal = [&](const std::string& text) {
    const auto moves = m.GetLegalMoveTexts();
    return std::any_of(moves.begin(), moves.end(), [&](const LegalMoveText& t) { return t.Text == text; });
  };
  // The cap of 200 plies stops the loop should the move never turn up.
  for (int ply = 0; ply < 200 && !(m.GetSnapshot().CurrentPlayer == 1 && legal("save one")); ++ply) {
    // A match won on the way would have no move to take from the front of the list.
    ASSERT_EQ(m.GetSnapshot().Winner, 0);
    m.PlayMove(m.GetLegalMoveTexts().front().Text);
  }
  // Tells the two ways out of the loop apart: the move was found, or the cap was reached.
  ASSERT_TRUE(legal("save one"));
  const std::string saved = PathOf("abacus.json");
  std::ofstream(saved) << m.ToJson();

  const std::filesystem::path oldDir = std::filesystem::current_path();
  // The names "one" and "two" are relative, so a file written by either command lands in the
  // test's folder, where it can be looked for and is removed later.
  std::filesystem::current_path(dir_);
  const CliRun r = RunCli({"--depth", "1"}, "load " + saved + "\nsave one\n/save two\nquit\n");
  const bool wroteOne = std::filesystem::exists(dir_ / "one");
  const bool wroteTwo = std::filesystem::exists(dir_ / "two");
  // Restored before the first check, because a failing ASSERT returns at once and would leave the
  // process inside a folder about to be deleted.
  std::filesystem::current_path(oldDir);

  EXPECT_FALSE(wroteOne);
  EXPECT_TRUE(wroteTwo);
  EXPECT_NE(r.out.find("You play save one (a move here; a command is written with / before it"),
            std::string::npos);
  std::ifstream file(dir_ / "two");
  std::stringstream text;
  text << file.rdbuf();
  GameMatch check;
  check.FromJson(text.str());
  ASSERT_FALSE(check.GetHistoryCopy().empty());
  const std::vector<std::string> history = check.GetHistoryCopy();
  // The search starts after the moves m had already played, so the hit must be the move made in
  // this run and not one from the set-up.
  EXPECT_TRUE(std::find(history.begin() + static_cast<std::ptrdiff_t>(m.GetHistoryCopy().size()),
                        history.end(), "save one") != history.end());
}

// The legal moves are numbered, one column each, and a number plays its move.
TEST_F(TowersCliTest, MovesAreNumberedAndANumberPlaysOne) {
  // The cells are listed row by row, a1 to e1 and then a2 onwards, so c3 is number 2 * 5 + 3 = 13.
  // Once it is taken 24 cells are left, which is the range the refusal of 0 names.
  const CliRun r = RunCli({"--powers", "none", "--depth", "1"}, "13\n0\n99\nquit\n");
  EXPECT_NE(r.out.find("Legal moves (25), type a move or its number:\n   1) a1      2) b1"),
            std::string::npos);
  EXPECT_NE(r.out.find("  13) c3 "), std::string::npos);
  EXPECT_NE(r.out.find("You play c3."), std::string::npos);
  EXPECT_NE(r.out.find("There is no move 0; the moves are numbered 1 to 24."), std::string::npos);
  EXPECT_NE(r.out.find("There is no move 99;"), std::string::npos);
}

// Undo and redo work a whole turn of the person, and a new move drops the
// turns taken back.
TEST_F(TowersCliTest, UndoAndRedoWorkWholeTurnsAndANewMoveEndsRedo) {
  const std::string saved = PathOf("after.json");
  // Two placements, the computer's two; a move and a build, the computer's reply.
  const CliRun r = RunCli({"--powers", "none", "--seed", "1", "--depth", "1"},
                          "a1\nb1\n1\n1\nundo\nredo\nundo\n2\nredo\nsave " + saved + "\n");
  const std::size_t undid = r.out.find("Undid ");
  const std::size_t redid = r.out.find("Redid ");
  ASSERT_NE(undid, std::string::npos);
  ASSERT_NE(redid, std::string::npos);
  // "Undid " is 6 characters long and "4 moves." is 8. The four are the person's move and build
  // and the computer's move and build.
  EXPECT_EQ(r.out.substr(undid + 6, 8), "4 moves.");
  EXPECT_EQ(r.out.substr(redid + 6, 8), "4 moves.");
  EXPECT_NE(r.out.find("Nothing to redo."), std::string::npos);

  GameMatch check;
  std::ifstream file(saved);
  std::stringstream text;
  text << file.rdbuf();
  check.FromJson(text.str());
  const std::vector<std::string> history = check.GetHistoryCopy();
  // After the new move the person still owes a build, so the computer has not replied and the
  // count is exactly five.
  ASSERT_EQ(history.size(), 5u);  // the four placements and the new move only
  EXPECT_EQ(history[0], "a1");
  EXPECT_EQ(history[1], "b1");
  EXPECT_NE(history[4], "a1->a2");  // not the abandoned move
}

// Searches that may take over a second are announced with their limit.
TEST_F(TowersCliTest, LongSearchesAreAnnounced) {
  // The announced limit is the 1 s given here, so --time takes precedence over the level's own 3
  // s.
  const CliRun timed = RunCli({"--powers", "none", "--level", "master", "--time", "1"}, "hint\nquit\n");
  EXPECT_NE(timed.out.find("The computer is thinking (up to 1 s a move)..."), std::string::npos);
  const CliRun deep = RunCli({"--powers", "none", "--depth", "6"}, "hint\nquit\n");
  EXPECT_NE(deep.out.find("The computer is thinking (6 plies deep"), std::string::npos);
  // Here the computer moves at once as player 1, so a search does run; it is only too short to be
  // announced.
  const CliRun quick = RunCli({"--powers", "none", "--depth", "1", "--player", "2"}, "quit\n");
  EXPECT_EQ(quick.out.find("thinking"), std::string::npos);
}

TEST_F(TowersCliTest, HelpAndPowerListsGoToStandardOutput) {
  const CliRun help = RunCli({"--help"}, "");
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.err.empty());
  // Searching backwards from position 0 can match only at the very start, so this means "begins
  // with".
  EXPECT_EQ(help.out.rfind("usage: towers", 0), 0u);
  EXPECT_NE(help.out.find("--kind 0|1: the computer's search engine"), std::string::npos);
  EXPECT_NE(help.out.find("7 master    up to 3 s a move"), std::string::npos);

  const CliRun list = RunCli({"--list-powers"}, "");
  EXPECT_EQ(list.code, 0);
  // One line for each power: a line break inside a description would upset the count.
  EXPECT_EQ(Count(list.out, "\n"), rules::PowerDefinition::All().size());
  EXPECT_NE(list.out.find("Plain - No special power.\n"), std::string::npos);
  EXPECT_NE(list.out.find("\nAbacus - "), std::string::npos);

  // Power names are matched whatever their case, and the output shows the listed spelling.
  const CliRun game = RunCli({"--powers", "abacus,plain", "--depth", "1"}, "powers\nquit\n");
  // The name as listed, with what the power does.
  EXPECT_NE(game.out.find("Player 1 power: Abacus - " +
                          rules::PowerDefinition::FromName("ABACUS")->Text()),
            std::string::npos);
  EXPECT_NE(game.out.find("All powers (towers --powers A,B"), std::string::npos);
  EXPECT_NE(game.out.find("Whirlwind"), std::string::npos);

  const CliRun unknown = RunCli({"--powers", "Nobody"}, "");
  EXPECT_NE(unknown.err.find("unknown power 'Nobody' (towers --list-powers lists them)"),
            std::string::npos);
}

// Each column letter stands over the height mark of its cells.
TEST_F(TowersCliTest, ColumnLettersStandOverTheirCells) {
  const CliRun r = RunCli({"--powers", "none", "--depth", "1"}, "b3\nquit\n");
  std::istringstream lines(r.out);
  std::string header;
  std::string row3;
  for (std::string line; std::getline(lines, line);) {
    // Keeps the first header found, while the row below is overwritten by each later board, so the
    // row is from a board drawn after b3 was played.
    if (header.empty() && line.find(" a   b") != std::string::npos) header = line;
    if (line.rfind(" 3 ", 0) == 0) row3 = line;  // the last board drawn
  }
  ASSERT_FALSE(header.empty());
  ASSERT_FALSE(row3.empty());
  for (char column = 'a'; column <= 'e'; ++column) {
    const std::size_t at = header.find(column);
    // Also catches a letter missing from the header, since the not-found value is larger than any
    // row length.
    ASSERT_LT(at, row3.size()) << column;
    EXPECT_EQ(row3[at], '.') << column;
    if (column == 'b') {
      // The worker's letter follows the height mark, so it does not push the mark out from under
      // its column letter.
      EXPECT_EQ(row3[at + 1], 'A');
    }
  }
}

// Echoed input shows control bytes escaped, so it cannot drive the terminal.
TEST_F(TowersCliTest, EchoedControlBytesAreEscaped) {
  // Three ways of echoing input are tried: an unknown command, a refused move and a file name that
  // cannot be read.
  const CliRun r = RunCli({"--powers", "none", "--depth", "1"},
                          "fly\x1b[31maway\nq7\x07\nload no\x1b]such\nquit\n");
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  EXPECT_NE(r.out.find("Unknown command 'fly\\x1b[31maway'"), std::string::npos);
  EXPECT_NE(r.out.find("'q7\\x07' is not a legal move here"), std::string::npos);
  EXPECT_NE(r.out.find("Cannot read 'no\\x1b]such'"), std::string::npos);
}

// A token lies on a cell that looks empty: the board shows it, and a step
// onto it, or onto a cell out of reach, is refused with the reason.
TEST_F(TowersCliTest, TokensShowOnTheBoardAndARefusedStepSaysWhy) {
  GameMatch m;
  m.NewGame(&AgentKind::Kind0(), nullptr, 1, 0, std::string("Plain"), std::string("Owl"), -1, -1);
  // Player 2's Owl steps d2->d3 and leaves its token on d2; player 1 is to move.
  m.ReplayMoves({"c3", "a1", "d2", "e5", "a1->a2", "blok:a1", "d2->d3", "blok:e2"});
  const std::string saved = PathOf("owl.json");
  std::ofstream(saved) << m.ToJson();
  // One refused line for each reason: a token on d2, a worker on d3, a cell two rows away, and a
  // build while a step is due.
  const CliRun r = RunCli({"--depth", "1"}, "load " + saved + "\nc3->d2\nc3->d3\nc3->c5\nblok:c4\nquit\n");
  std::string row2;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(" 2 ", 0) == 0) row2 = line;
  }
  // A cell is a height mark, a place for a worker and a place for a token. So a2 reads ".A", d2
  // reads ". b" with the worker's place blank, and e2 shows height 1 from the block built there.
  EXPECT_EQ(row2, " 2  .A  .   .   . b 1  ");
  EXPECT_NE(r.out.find("a/b: a token of player 1/2"), std::string::npos);
  for (const char* reason : {
           "'c3->d2' is not a legal move here: d2 holds a token of player 2 (Owl: Leaves a token",
           "'c3->d3' is not a legal move here: a worker of player 2 stands on d3.",
           "'c3->c5' is not a legal move here: c5 is not next to c3.",
           "'blok:c4' is not a legal move here: that is not an action of this moment (Player 1",
       }) {
    EXPECT_NE(r.out.find(reason), std::string::npos) << reason;
  }
}

// A save writes a new file and puts it in place whole: when the write fails
// (here the file-size limit stands in for a full disk), the earlier save is
// kept as it was and the person is told.
TEST_F(TowersCliTest, AFailedSaveKeepsTheEarlierFile) {
  const std::string saved = PathOf("match.json");
  const CliRun first = RunCli({"--powers", "none", "--depth", "1"}, "c3\nsave " + saved + "\nquit\n");
  ASSERT_NE(first.out.find("Saved the match"), std::string::npos);
  std::stringstream before;
  before << std::ifstream(saved).rdbuf();
  // The file must be larger than the 64-byte limit set below, or the second save could succeed and
  // the test would show nothing.
  ASSERT_GT(before.str().size(), 100u);

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write return an error that the program can report.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
  // without special rights.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Two moves this time, so the file would differ from the earlier one if this match had replaced
  // it.
  const CliRun failed =
      RunCli({"--powers", "none", "--depth", "1"}, "c3\nd4\nsave " + saved + "\nquit\n");
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and signal are put back before the checks, so that the test program's own output is not
  // held to 64 bytes.
  std::signal(SIGXFSZ, oldSignal);

  EXPECT_NE(failed.out.find("Cannot write '" + saved + "'"), std::string::npos) << failed.out;
  std::stringstream after;
  after << std::ifstream(saved).rdbuf();
  EXPECT_EQ(after.str(), before.str());
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

// A file far larger than any saved match is refused without reading it all.
TEST_F(TowersCliTest, AnOversizedFileIsNotLoaded) {
  const std::string big = PathOf("big.json");
  // 2 << 20 is 2,097,152 bytes, all spaces. The expected message speaks of the size and not of the
  // contents, so the size check has to come first.
  std::ofstream(big) << std::string(2 << 20, ' ');
  const CliRun r = RunCli({"--powers", "none", "--depth", "1"}, "load " + big + "\nquit\n");
  EXPECT_NE(r.out.find("is too large to be a saved match; the match goes on unchanged."),
            std::string::npos);
}

}  // namespace
}  // namespace match
