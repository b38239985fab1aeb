/*
 * Runs the match log against real files and reads them back to compare their text. Opening a log
 * through the game manager picks a free name, stores the path in the scene and points the device's
 * one writer at the new file; the lines, exception blocks and record lines that follow go through
 * that writer. A log has to be opened before anything is logged, because the writer ignores text
 * while it has no file. The tests of the record lines play moves on a match first and then check
 * which key each text was written under.
 */
#include "game/controller/match_steps.h"
#include "game/testing/relay_trace.h"
#include "game/testing/local_host_relay.h"
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/core/device.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/names/board_object_names.h"
#include "game/names/record_line_texts.h"
#include "game/testing/controller_fixture.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk, so whole files can be compared byte for byte. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The line breaks are dropped, and a final one adds no empty line: "a\nb\n" gives two entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// Built from the same three pieces, in the same order, as the header OpenMatchLog writes.
std::string Header() {
  return std::string(config::kLogHeaderRule) + std::string(config::kLogHeaderTitle) + std::string(config::kLogHeaderRule);
}

// Looks at the folder itself, not its subfolders; rfind from position 0 matches only at the start
// of a name.
std::size_t CountFiles(const fs::path& folder, std::string_view prefix) {
  std::size_t n = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

// The writer belongs to the device and not to a test, so TearDown closes it, while the fixture's
// members still exist.
class MatchLogTest : public ::testing::Test {
 protected:
  void TearDown() override { GameManager::logWriter().Close(); }
  fs::path Folder() const { return fs::path(platform::DataFolder::path()); }

  testing::ControllerFixture fx;
  // Bound to the manager inside fx, so fx has to stay declared before it.
  GameManager& gm = fx.gm();
};

// A name already taken gets a counter, starting with "-2", so the three logs differ even when
// their start times format alike. The count of 3 covers the whole folder and so needs one without
// earlier logs.
TEST_F(MatchLogTest, EachMatchHasAFileOfItsOwnEvenWithinTheSameSecond) {
  gm.OpenMatchLog();
  const std::string first = gm.Scene().logFilePath;
  EXPECT_EQ(fs::path(first).parent_path(), Folder());
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kLogPathKey)), first);
  gm.AddLogLine("first match");
  gm.OpenMatchLog();
  gm.OpenMatchLog();
  const std::string third = gm.Scene().logFilePath;
  gm.AddLogLine("third match");
  EXPECT_NE(first, third);
  EXPECT_EQ(CountFiles(Folder(), config::kLogNamePrefix), 3u);
  // Comparing the whole file shows that the later openings neither emptied the first log nor added
  // to it.
  EXPECT_EQ(ReadFile(first), Header() + "first match" + std::string(config::kLogLineEnd));
  EXPECT_EQ(ReadFile(third), Header() + "third match" + std::string(config::kLogLineEnd));
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kLogPathKey)), third);
}

TEST(MatchLogWriterTest, AWriteTheDiskRefusesIsLoggedOnceAndReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // A file where every write finds the disk full.
  MatchLogWriter writer;
  writer.Open("/dev/full");
  classlib::LogCapture log;
  // The first write fails, logs the error and starts a wait of one second; writes within that wait
  // are only counted as dropped. Should the loop outlast the wait, the retry fails too, but logs
  // nothing because a problem is already noted.
  for (int i = 0; i < 500; ++i) writer.Write("a line of the match\n");
  writer.Flush();
  int errors = 0;
  for (const auto& line : log.Lines()) errors += line.level == classlib::LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "cannot be written"));
  EXPECT_NE(writer.problem().find("/dev/full"), std::string::npos) << writer.problem();
  // A new file starts clean.
  const std::string path = (fs::path(platform::DataFolder::path()) / "writer-test.log").string();
  // Open clears the retry time along with the problem; otherwise the write below could fall into
  // the wait left from the full disk and be dropped.
  writer.Open(path);
  EXPECT_EQ(writer.problem(), "");
  writer.Write("kept\n");
  writer.Close();
  EXPECT_EQ(ReadFile(path), "kept\n");
  fs::remove(path);
}

TEST_F(MatchLogTest, OldLogsAreKeptToABoundedNumber) {
  // 25 logs of earlier runs, oldest first, and a file of someone else.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  // The names do not sort by age: number 10 is "20200100-10", which comes before number 1,
  // "20200101-1". Only the write times, one hour apart, give the true order.
  for (int i = 0; i < 25; ++i) {
    const fs::path old = Folder() / (std::string(config::kLogNamePrefix) + "2020010" + std::to_string(i % 10) + "-" +
                                     std::to_string(i) + std::string(config::kLogExtension));
    std::ofstream(old) << "old " << i;
    // The temporary stream above is closed by the end of its statement, so its write cannot
    // overwrite the time set here.
    fs::last_write_time(old, past + std::chrono::hours(i));
  }
  // This name has the log extension too, so the prefix check alone keeps it from being deleted.
  const fs::path other = Folder() / "notes.txt";
  std::ofstream(other) << "keep me";
  // Opening the log prunes the folder, and the new log takes one of the kept places. With a limit
  // of 10, for example, 9 old logs would stay and 16 of the 25 would go.
  gm.OpenMatchLog();
  EXPECT_EQ(CountFiles(Folder(), config::kLogNamePrefix), config::kKeptLogFiles);
  EXPECT_TRUE(fs::exists(gm.Scene().logFilePath));
  EXPECT_TRUE(fs::exists(other));
  // The oldest went, the newest old one stayed.
  EXPECT_FALSE(fs::exists(Folder() / (std::string(config::kLogNamePrefix) + "20200100-0.txt")));
  EXPECT_TRUE(fs::exists(Folder() / (std::string(config::kLogNamePrefix) + "20200104-24.txt")));
}

TEST_F(MatchLogTest, TheNewLogIsKeptWhateverTheTimesOfTheOthers) {
  // Logs that claim to be newer (a clock set back since) do not push the
  // open log out.
  const auto future = fs::file_time_type::clock::now() + std::chrono::hours(24);
  for (int i = 0; i < 30; ++i) {
    const fs::path other = Folder() / (std::string(config::kLogNamePrefix) + "x" + std::to_string(i) +
                                       std::string(config::kLogExtension));
    std::ofstream(other) << i;
    // By time alone the new log would be the oldest and the first to go; pruning leaves it out
    // before it sorts. These times are all equal, so the file names decide which of the others are
    // deleted.
    fs::last_write_time(other, future);
  }
  gm.OpenMatchLog();
  EXPECT_TRUE(fs::exists(gm.Scene().logFilePath));
  EXPECT_EQ(CountFiles(Folder(), config::kLogNamePrefix), config::kKeptLogFiles);
  // Some systems let a deleted file still be written through its open stream, so the line is read
  // back by path to show that the named file is the one in use.
  gm.AddLogLine("still here");
  EXPECT_NE(ReadFile(gm.Scene().logFilePath).find("still here"), std::string::npos);
}

TEST_F(MatchLogTest, OnlineLinesTellThePeersTheHistoryLength) {
  fx.StartMatch();
  // Two placements make the history two plies long, the count expected from the relay below.
  fx.PlaceAll({testing::ControllerFixture::Cell(0, 0), testing::ControllerFixture::Cell(1, 1)});
  auto relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  gm.OpenMatchLog();
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 1;
  // The two seats differ so that the number sent tells which of them was used.
  ControllerFields::Seats(gm).localPlayerCopy = 0;

  // With the sync off the line still goes to the file, but AddLogLine returns before it looks for
  // the relay.
  ControllerFields::Seats(gm).syncLogToNetwork = false;
  gm.AddLogLine("local only");
  EXPECT_TRUE(testing::RelayCommands(*relay, {"SyncHistoryCount"}).empty());

  ControllerFields::Seats(gm).syncLogToNetwork = true;
  gm.AddLogLine("synced");
  // Without a local seat the copy is sent instead, here 0.
  ControllerFields::Seats(gm).localPlayer = kNone;
  gm.AddLogLine("no local seat");
  ControllerFields::Seats(gm).localPlayer = 1;
  // During a card swap the copy wins although localPlayer is set again: 0 is sent, not 1.
  ControllerFields::CardRules(gm).cardSwapActive = true;
  gm.AddLogLine("seats swapped");
  const auto counts = testing::RelayCommandArgs<relay::args::SyncHistoryCount>(*relay, "SyncHistoryCount");
  // Four lines were logged, but the first was sent to nobody.
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0], std::make_tuple(1, 2));
  EXPECT_EQ(std::get<0>(counts[1]), 0);
  EXPECT_EQ(std::get<0>(counts[2]), 0);
  // Every line reached the file, in order.
  const std::vector<std::string> lines = Lines(ReadFile(gm.Scene().logFilePath));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], Header() + "local only");
  EXPECT_EQ(lines[3], "seats swapped");
}

TEST_F(MatchLogTest, ExceptionBlocksFromThreadsNeverInterleaveWithLines) {
  gm.OpenMatchLog();
  // The header ends without a line break: the first entry shares its line,
  // so one plain entry goes first, before any thread can write.
  gm.AddLogLine("start");
  constexpr int kThreads = 3;
  constexpr int kPerThread = 60;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    // LogException is static and builds its block first, then hands it to the writer in one call,
    // so the lock keeps its three lines together.
    threads.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) {
        GameManager::LogException(classlib::InvalidOperationError("thread " + std::to_string(t)));
      }
    });
  }
  for (int i = 0; i < 200; ++i) gm.AddLogLine("line " + std::to_string(i));
  // The threads have to finish before the file is read, or blocks would be missing from the
  // counts.
  for (std::thread& t : threads) t.join();

  const std::vector<std::string> lines = Lines(ReadFile(gm.Scene().logFilePath));
  int blocks = 0;
  int plain = 0;
  // Starts after the line shared by the header and "start". With 180 blocks of three lines and 200
  // plain lines, 740 lines remain to be walked.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].rfind(config::kExceptionMessageLabel, 0) == 0) {
      // Guards the two reads below against a block cut short at the end of the file.
      ASSERT_LT(i + 2, lines.size());
      EXPECT_EQ(lines[i + 1], std::string(config::kExceptionKindLabel) + "InvalidOperationError");
      EXPECT_EQ(lines[i + 2].rfind(config::kExceptionTraceLabel, 0), 0u);
      ++blocks;
      // Skips the kind and trace lines; the loop's own step then moves to the next entry.
      i += 2;
    } else {
      EXPECT_EQ(lines[i].rfind("line ", 0), 0u) << lines[i];
      ++plain;
    }
  }
  EXPECT_EQ(blocks, kThreads * kPerThread);
  EXPECT_EQ(plain, 200);  // the 200 lines; "start" shares the header's line
}

TEST_F(MatchLogTest, ReportCopiesAreNumberedAndNeverReplaceAFile) {
  gm.OpenMatchLog();
  gm.AddLogLine("before the reports");
  // Each call raises the scene's report count and puts it before the extension, so the first
  // copy's name ends in 1 and the second's in 2.
  const std::string first = game::GameManager::MatchSteps::CopyLogForReport(gm);
  const std::string second = game::GameManager::MatchSteps::CopyLogForReport(gm);
  EXPECT_NE(first, gm.Scene().logFilePath);
  EXPECT_EQ(fs::path(first).filename().string().rfind(config::kReportCopyTo, 0), 0u);
  EXPECT_NE(first.find("1" + std::string(config::kLogExtension)), std::string::npos);
  EXPECT_NE(second.find("2" + std::string(config::kLogExtension)), std::string::npos);
  EXPECT_TRUE(fs::exists(first));
  EXPECT_EQ(ReadFile(first), ReadFile(gm.Scene().logFilePath));
  // The log stays open for writing.
  gm.AddLogLine("after the reports");
  EXPECT_NE(ReadFile(gm.Scene().logFilePath).find("after the reports"), std::string::npos);
  // The copy keeps the text as it stood when the report was made; later lines reach only the log.
  EXPECT_EQ(ReadFile(second).find("after the reports"), std::string::npos);

  // A copy already there is not overwritten.
  std::string third = second;
  // Searching from the end for the digit together with the extension finds the report number and
  // not a 2 in the start time.
  third.replace(third.rfind("2" + std::string(config::kLogExtension)), 1, "3");
  std::ofstream(third) << "someone else's";
  // The count goes up to 3 before the copy is tried, so this call aims at the file just made.
  // Copying without an overwrite option fails on an existing file, and that failure is raised as
  // IoError.
  EXPECT_THROW(game::GameManager::MatchSteps::CopyLogForReport(gm), classlib::IoError);
  EXPECT_EQ(ReadFile(third), "someone else's");
}

TEST_F(MatchLogTest, ACopyThatWouldBeTheLogItselfIsRefused) {
  // The name holds neither the text to replace nor the extension, so the copy's name comes out
  // equal to the source and the call throws before it copies.
  const fs::path plain = Folder() / "plainlog";
  std::ofstream(plain) << "live log";
  ControllerFields::Scene(gm).logFilePath = plain.string();
  EXPECT_THROW(game::GameManager::MatchSteps::CopyLogForReport(gm), classlib::IoError);
  EXPECT_EQ(ReadFile(plain.string()), "live log");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The record lines follow the history: each text once, a turn's first text
// under the turn key (the players' placements and turns alternate), the
// later ones under the move key, and the undo marker when a turn is taken
// back; the moves after it are written again from where the history stands.
TEST_F(MatchLogTest, RecordLinesFollowTheHistoryWithTurnKeysAndTheUndoMarker) {
  fx.StartMatch();
  // Opening the log sets the recorded move count back to zero, so it comes before the moves are
  // played.
  gm.OpenMatchLog();
  for (const char* cell : {"a1", "a2", "e5", "e4"}) fx.match().PlayMove(cell);
  // One call catches up on all four placements.
  game::GameManager::MatchSteps::WriteRecordLines(gm);
  game::GameManager::MatchSteps::WriteRecordLines(gm);  // nothing new
  std::string move, build;
  for (const std::string& t : fx.LegalTexts()) {
    // Takes the first legal move text, so the test does not depend on a fixed move.
    if (move.empty() && t.find("->") != std::string::npos) move = t;
  }
  ASSERT_FALSE(move.empty());
  fx.match().PlayMove(move);
  // The legal texts are asked for again because the move has changed the position.
  for (const std::string& t : fx.LegalTexts()) {
    if (build.empty() && t.starts_with("blok:")) build = t;
  }
  ASSERT_FALSE(build.empty());
  fx.match().PlayMove(build);
  game::GameManager::MatchSteps::WriteRecordLines(gm);
  // Takes back both the move and the build, yet a single marker is expected for them.
  fx.match().UndoTurn();
  game::GameManager::MatchSteps::WriteRecordLines(gm);
  fx.match().PlayMove(move);
  game::GameManager::MatchSteps::WriteRecordLines(gm);
  GameManager::logWriter().Flush();
  std::vector<std::string> records;
  for (const std::string& line : Lines(ReadFile(gm.Scene().logFilePath))) {
    // The header ends without a line break: the first record shares its line.
    const std::string record = line.starts_with(Header()) ? line.substr(Header().size()) : line;
    if (config::IsRecordLine(record) || record == config::kUndoStartText) {
      records.push_back(record);
    }
  }
  // Eight records: four placements, the two texts of the turn, the undo marker, and the move
  // again, which opens a turn once more and so has the turn key.
  const std::vector<std::string> expected = {
      "Turn \"a1\"", "Move \"a2\"", "Turn \"e5\"", "Move \"e4\"", "Turn \"" + move + "\"", "Move \"" + build + "\"",
      std::string(config::kUndoStartText), "Turn \"" + move + "\""};
  EXPECT_EQ(records, expected);
}


// A match of three: the third player's placements and turns are read by a
// probe of three players too, so every turn's first text is under the turn
// key (a probe of two would fail at the third player's first text and write
// the rest without turn keys, a log that cannot be replayed).
TEST_F(MatchLogTest, RecordLinesOfAThreePlayerMatchKeepTheirTurnKeys) {
  fx.StartMatch();
  // Replaces the match made by StartMatch; the player count is set before the new game begins, and
  // the board's player list is resized to agree with it.
  ControllerFields::Links(gm).match = std::make_unique<match::GameMatch>();
  gm.Links().match->SetPlayerCount(3);
  gm.Links().match->NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, std::nullopt, std::nullopt,
                          -1.0, -1.0);
  ControllerFields::Board(gm).players.resize(3);
  gm.OpenMatchLog();
  std::vector<std::string> expected;
  for (const char* cell : {"a1", "a2", "e5", "e4", "c1", "c2"}) {
    // The size is read before the push, so even positions get "Turn" and odd ones "Move": a1, e5
    // and c1 each open a turn.
    expected.push_back(std::string(expected.size() % 2 == 0 ? "Turn" : "Move") + " \"" + cell + "\"");
    fx.match().PlayMove(cell);
  }
  game::GameManager::MatchSteps::WriteRecordLines(gm);
  // A whole turn of each player after the placements.
  for (int turn = 0; turn < 3; ++turn) {
    // The move comes first and opens the turn; the build is looked up among the texts legal after
    // it.
    for (const bool moving : {true, false}) {
      std::string text;
      for (const std::string& t : fx.LegalTexts()) {
        if (text.empty() && (moving ? t.find("->") != std::string::npos : t.starts_with("blok:"))) text = t;
      }
      ASSERT_FALSE(text.empty()) << "turn " << turn;
      expected.push_back(std::string(moving ? "Turn" : "Move") + " \"" + text + "\"");
      fx.match().PlayMove(text);
    }
    // Recording after each turn checks that a later call carries on where the last one stopped,
    // with the keys still alternating.
    game::GameManager::MatchSteps::WriteRecordLines(gm);
  }
  GameManager::logWriter().Flush();
  std::vector<std::string> records;
  for (const std::string& line : Lines(ReadFile(gm.Scene().logFilePath))) {
    const std::string record = line.starts_with(Header()) ? line.substr(Header().size()) : line;
    if (config::IsRecordLine(record)) records.push_back(record);
  }
  // Twelve records: six placements, then two texts for each of the three turns.
  EXPECT_EQ(records, expected);
}

}  // namespace
}  // namespace game
