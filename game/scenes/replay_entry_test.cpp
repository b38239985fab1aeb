// The records screen's road to a past match: which log it offers, what it
// reads of the players, and what it stores for the match scene.
#include "game/scenes/replay_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/protected_prefs.h"
#include "platform/core/device.h"
#include "platform/core/testing.h"

namespace game::scenes {
namespace {

namespace fs = std::filesystem;

class ReplayEntryTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(fs::path(folder) / name, std::ios::binary) << text;
  }
  platform::testing::ScopedEngine engine;
  std::string folder = engine.dataFolder();
};

constexpr const char* kHeader = "==============================Towers match log==============================\n";

TEST_F(ReplayEntryTest, TheNewestLogWithMovesAndPlayersIsOfferedAndItsCardsRead) {
  EXPECT_FALSE(LastRecordedMatch(folder).has_value());
  Write("match-log-20261230-090000-000.txt", std::string(kHeader) +
                                                 "| Player 1: Anvil (Plain)          |\n"
                                                 "| Player 2:  (Relaxed)              |\n"
                                                 "| Player 3: Vole (Plain)           |\n"
                                                 "Turn \"a1\"\n"
                                                 "| Player 4: Late (Plain)           |\n");
  // Newer, but without moves, or without its players box: not offered.
  Write("match-log-20261230-100000-000.txt", std::string(kHeader) + "| Player 1: A (Plain)\n| Player 2: B (Plain)\n");
  Write("match-log-20261230-110000-000.txt", std::string(kHeader) + "Turn \"a1\"\nMove \"b2\"\n");
  Write("report-log-20261230-120000-0001.txt", std::string(kHeader) + "| Player 1: A (Plain)\n| Player 2: B (Plain)\nTurn \"a1\"\n");
  ASSERT_EQ(LastRecordedMatch(folder), "match-log-20261230-090000-000");

  const auto players = ReadRecordedPlayers((fs::path(folder) / "match-log-20261230-090000-000.txt").string());
  ASSERT_TRUE(players.has_value());
  // The box ends at the first move: a later line of its shape is not a player.
  EXPECT_EQ(players->cards, (std::vector<std::string>{"Anvil", "", "Vole"}));
  EXPECT_EQ(CountRecordedMoves((fs::path(folder) / "match-log-20261230-110000-000.txt").string()), 2);

  ASSERT_TRUE(PrepareWatching(folder, "match-log-20261230-090000-000"));
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(kReplayRecordKey)), "match-log-20261230-090000-000");
  EXPECT_EQ(app::ProtectedPrefs::GetString("match.playerCount"), "3");
  EXPECT_EQ(app::ProtectedPrefs::GetString("match.card1"), "Anvil");
  EXPECT_EQ(app::ProtectedPrefs::GetString("match.card3"), "Vole");
  // Every seat a person's, the computer's level of the record replaced.
  EXPECT_EQ(app::ProtectedPrefs::GetString("Player2.mode"), "");
}

TEST_F(ReplayEntryTest, ANameThatLeavesTheDataFolderOrARecordWithoutPlayersStoresNothing) {
  Write("match-log-20261230-110000-000.txt", std::string(kHeader) + "Turn \"a1\"\n");
  for (const char* name : {"../match-log-20261230-110000-000", "sub/match-log", "match-log-20261230-110000-000",
                           "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(PrepareWatching(folder, name));
    EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(kReplayRecordKey)), "");
  }
}

}  // namespace
}  // namespace game::scenes
