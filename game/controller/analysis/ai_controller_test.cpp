// The computer opponent's component: its configuration file and turn log,
// the copy of the controller's board, the analysis board, and one turn
// executed onto the controller's board with the card win rules.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include "classlib/log.h"

#include "app/ini_file.h"
#include "app/protected_prefs.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "game/ai/ai_config.h"
#include "game/board/board_worker.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/ai_internal.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using testing::ControllerFixture;

// A file that cannot be opened gives an empty string, the same result as an empty file, so callers
// that must tell the two apart need a separate existence check.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test starts from a match begun with two empty card names, four placed workers and the
// component on the controller's own object. Setup is left to the tests, because several of them
// prepare files, prefs or heights before it runs.
class AiControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch("", "");
    for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
    // Column letters a to e stand for x -2 to 2 and rows 1 to 5 for y -2 to 2, so b2 is (-1, -1),
    // d2 is (1, -1), b4 is (-1, 1) and d4 is (1, 1).
    fx.PlaceAll({"b2", "d2", "b4", "d4"});
    ai = gm.gameObject()->AddComponent<AIController>();
    ControllerFields::Support(gm).aiController = ai;
    // The data folder outlives a single test, so files from an earlier one are deleted here;
    // removing a file that does not exist is no error.
    std::filesystem::remove(ConfigPath());
    std::filesystem::remove(LogPath());
  }
  // The analysis test sets this key in stored prefs. Deleting it here, which also happens after a
  // failed assertion, keeps later tests out of the analysis mode.
  void TearDown() override { app::ProtectedPrefs::DeleteKey(std::string(ai_config::kAnalysisKey)); }
  static std::string ConfigPath() {
    return (std::filesystem::path(platform::DataFolder::path()) / std::string(ai_config::kConfigFileName)).string();
  }
  static std::string LogPath() {
    return (std::filesystem::path(platform::DataFolder::path()) / std::string(ai_config::kTurnLogFileName)).string();
  }
  // The file is closed before returning, so the next Setup can open it and find the new value.
  void WriteDebugSwitch(std::string_view value) {
    app::IniFile ini;
    ini.Open(ConfigPath());
    ini.WriteValue(std::string(ai_config::kSection), std::string(ai_config::kDebugKey), std::string(value));
    ini.Close();
  }

  ControllerFixture fx;
  // Bound from fx, so it has to stay declared after it: members are initialised in declaration
  // order.
  GameManager& gm = fx.gm();
  Ref<AIController> ai;
};

TEST_F(AiControllerTest, AConfigurationFileTooLargeToBeSettingsIsSetAsideUnreadAndMadeAgain) {
  // A valid file with the turn log switched on, padded past the limit.
  WriteDebugSwitch(ai_config::kOn);
  // The filler alone is as long as the limit, so the prefix, the newline and the settings already
  // there push the file over it. The temporary stream closes at the end of this statement, which
  // puts all bytes on disk before the size is taken.
  std::ofstream(ConfigPath(), std::ios::app) << "; " << std::string(ai_config::kMaxConfigBytes, 'x') << "\n";
  // Taken before Setup, since afterwards this path holds the newly made file; the equal size below
  // shows that the old one was kept whole.
  const std::uintmax_t size = std::filesystem::file_size(ConfigPath());
  classlib::LogCapture log;
  ai->Setup();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "too large"));
  const std::string aside = ConfigPath() + std::string(ai_config::kSetAsideSuffix);
  // An assertion that stops the test, because file_size throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(std::filesystem::file_size(aside), size);
  EXPECT_FALSE(ai->turnLogEnabled);  // its switch was not read
  app::IniFile ini;
  ini.Open(ConfigPath());
  EXPECT_EQ(ini.ReadValue(std::string(ai_config::kSection), std::string(ai_config::kDebugKey), "?"), ai_config::kOff);
  ini.Close();
  // SetUp deletes just the configuration and the log, so this extra file has to be removed by the
  // test that caused it.
  std::filesystem::remove(aside);
}

TEST_F(AiControllerTest, TheFirstSetUpCreatesTheConfigurationInsideTheDataFolderWithItsDefaults) {
  ai->Setup();
  EXPECT_EQ(ai->configPath, ConfigPath());
  ASSERT_TRUE(std::filesystem::exists(ConfigPath()));
  app::IniFile ini;
  ini.Open(ConfigPath());
  const std::string section(ai_config::kSection);
  EXPECT_EQ(ini.ReadValue(section, std::string(ai_config::kDebugKey), "?"), ai_config::kOff);
  EXPECT_EQ(ini.ReadValue(section, std::string(ai_config::kComputerTurnKey), "?"), ai_config::kOff);
  EXPECT_EQ(ini.ReadValue(section, std::string(ai_config::kSettingsCountKey), "?"), "3");
  EXPECT_EQ(ini.ReadValue(section, std::string(ai_config::kSpareCountKey), "?"), "3");
  ini.Close();
  EXPECT_FALSE(ai->turnLogEnabled);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
  EXPECT_EQ(ai->gameManager.get(), &gm);
  // Depth -1 and worker kNone are the state of a fresh root: no search has run and no turn is
  // waiting to be played.
  EXPECT_EQ(ai->rootDepth, -1);
  EXPECT_EQ(ai->rootNode.worker, kNone);
}

TEST_F(AiControllerTest, TheDebugSwitchOpensOneTurnLogThatStaysInUse) {
  ai->Setup();
  WriteDebugSwitch(ai_config::kOn);
  {
    // The inner scope closes this stream, and so flushes the old text, before Setup opens the same
    // path.
    std::ofstream old(LogPath());
    old << "an old run\n";
  }
  ai->Setup();
  EXPECT_TRUE(ai->turnLogEnabled);
  EXPECT_EQ(ai->turnLogPath, LogPath());
  ASSERT_NE(ai->turnLog, nullptr);
  EXPECT_EQ(ReadFile(LogPath()), "");  // created anew
  // The raw pointer is kept only to compare identity: a third Setup with the switch off must
  // neither close nor replace the open stream.
  std::ofstream* writer = ai->turnLog.get();
  WriteDebugSwitch(ai_config::kOff);
  ai->Setup();
  EXPECT_EQ(ai->turnLog.get(), writer);
  EXPECT_TRUE(ai->turnLogEnabled);  // only the turn execution reads the switch back off
}

TEST_F(AiControllerTest, TheCopyOfTheBoardIsByValueWithEachWorkersCellLevel) {
  // Cell coordinates run from -2 to 2 and table indices from 0 to 4, hence the shift by 2: cell
  // (0, 0) is entry [2][2].
  ControllerFields::Board(gm).heights[0 + 2][0 + 2] = 4;
  Worker& w = *gm.Board().players[0].workers[0];
  const int wx = w.cellX;
  const int wy = w.cellY;
  // Only the height table is raised, at [1][1] for the worker on (-1, -1); its own cellLevel is
  // not touched. The level 2 expected in the copy therefore has to come from the table.
  ControllerFields::Board(gm).heights[static_cast<std::size_t>(wx + 2)][static_cast<std::size_t>(wy + 2)] = 2;
  ai->Setup();
  ai->SyncFromGame();
  AiSearchState& s = ai->searchState;
  ASSERT_EQ(s.players.size(), 2u);
  EXPECT_EQ(s.players[0].workers[0]->cellLevel, 2);
  EXPECT_EQ(s.currentPlayer, gm.Turn().currentPlayer);
  EXPECT_EQ(s.heights, gm.Board().heights);
  // From here on only the copy is changed. This has to follow the comparison of the heights, and
  // the live worker and cell (1, 1) must keep their old values.
  s.players[0].workers[0]->cellX = 0;
  ai_internal::HeightRef(s.heights, 1, 1) = 3;
  EXPECT_EQ(w.cellX, wx);
  EXPECT_EQ(gm.Board().HeightAt(1, 1), 0);
  EXPECT_NE(s.players[0].workers[0].get(), gm.Board().players[0].workers[0].get());
}

TEST_F(AiControllerTest, TheAnalysisModeMakesAFreshTwoPlayerBoardAndKeepsOneSetOfPieces) {
  Ref<GameObject> prefab = GameObject::New("PiecePrefab");
  prefab->AddComponent<WorkerPiece>();
  ai->piecePrefab = prefab;
  Ref<GameObject> holder = GameObject::New(std::string(ai_config::kAnalysisPiecesName));
  app::ProtectedPrefs::SetString(std::string(ai_config::kAnalysisKey), std::string(ai_config::kTrueText));
  // A stale point from earlier play, put there so that the check for kNoCell proves that the
  // set-up clears it.
  ControllerFields::CardRules(gm).trackedPointSingle = {1, 1};
  // Two rounds stand for two turn advances; the second one starts with the pieces of the first
  // already in place.
  for (int round = 0; round < 2; ++round) {
    ai->Setup();
    ai->SyncFromGame();
    ASSERT_EQ(gm.Board().players.size(), 2u);
    EXPECT_EQ(gm.Seats().totalWorkers, 4);
    EXPECT_TRUE(PointIsCell(gm.CardRules().trackedPointSingle, kNoCell, kNoCell));
    for (int p = 0; p < 2; ++p) {
      const PlayerState& player = gm.Board().players[static_cast<std::size_t>(p)];
      EXPECT_EQ(player.cardName, ai_cards::CardNone.name());
      EXPECT_EQ(player.secondCardName, ai_cards::CardNone.name());
      ASSERT_EQ(player.workers.size(), 2u);
      for (int w = 0; w < 2; ++w) {
        const Worker& piece = *player.workers[static_cast<std::size_t>(w)];
        EXPECT_FALSE(piece.gameObject()->activeSelf());
        EXPECT_EQ(piece.gameObject()->name(), "AnalysisPiece" + std::to_string(p) + "_" + std::to_string(w));
        EXPECT_EQ(piece.colour.r, p == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(piece.colour.g, p == 0 ? 0.0f : 1.0f);
        EXPECT_EQ(piece.transform()->rotation().w, 1.0f);  // a valid rotation
      }
    }
    // One set of four pieces, however often the turn advances.
    platform::Engine::Step();
    // Counted after an engine step in both rounds. If the second round added its pieces to the
    // first set, the holder would have 8 children.
    EXPECT_EQ(holder->transform()->childCount(), 4) << "round " << round;
  }
}

// --- turn execution ---

TEST_F(AiControllerTest, AnExecutedTurnPlaysTheSearchedTurnOnTheControllersBoardAndPassesTheTurn) {
  ai->Setup();
  const int mover = gm.Turn().currentPlayer;
  // A copy by value, because ExecuteTurn changes the controller's table and the built levels are
  // counted as a difference.
  const BoardTable<int> before = gm.Board().heights;
  const int optionIndex = gm.CardRules().optionIndex;
  ai->executeDepth = 1;
  ai->ExecuteTurn();
  EXPECT_TRUE(ai->optionsDrawn);
  EXPECT_EQ(gm.CardRules().optionIndex, optionIndex + 1);
  EXPECT_EQ(ai->executedTurns, 1);
  EXPECT_EQ(gm.Turn().currentPlayer, 1 - mover);
  EXPECT_EQ(ai->searchState.currentPlayer, 1 - mover);
  int built = 0;
  for (int x = -2; x <= 2; ++x) {
    for (int y = -2; y <= 2; ++y) built += gm.Board().HeightAt(x, y) - before[x + 2][y + 2];
  }
  // Summing over all 25 cells shows that the turn raised the board by one level in total, wherever
  // the search chose to build.
  EXPECT_EQ(built, 1);
  // The node is used up; the panel shows the new board and the score.
  EXPECT_EQ(ai->rootNode.worker, kNone);
  EXPECT_EQ(ai->panel.currentPlayerField, std::to_string(1 - mover));
  EXPECT_EQ(ai->panel.scoreField, std::to_string(ai->lastSearchScore));
  for (int y = 2; y >= -2; --y) {
    // The fields run row by row from the top: (-2, 2) is index 0, (0, 0) is index 12 and (2, -2)
    // is index 24.
    for (int x = -2; x <= 2; ++x) EXPECT_EQ(ai->panel.cellFields[x + 5 * (2 - y) + 2], ai->CellText(x, y));
  }
  EXPECT_TRUE(ai->panel.resultLabel.empty());
  EXPECT_TRUE(ai->panel.executeEnabled);
}

TEST_F(AiControllerTest, WithNoTurnThePlayerToMoveLosesAndTheTurnStays) {
  ai->Setup();
  ControllerFields::Turn(gm).currentPlayer = 0;
  // The worker slots stay but hold nothing, so player 0 has no piece to move while the player list
  // keeps its shape.
  for (Ref<Worker>& w : ControllerFields::Board(gm).players[0].workers) w = nullptr;
  ai->ExecuteTurn();
  EXPECT_TRUE(ai->noMoveAtRoot);
  EXPECT_EQ(ai->panel.resultLabel, ai_config::kSecondPlayerWins);
  EXPECT_FALSE(ai->panel.executeEnabled);
  EXPECT_TRUE(ai->panel.resultMarkerShown);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
}

// A position that a card win has already decided has no turn to play: the
// result names that card's holder, not the opponent of the player to move.
TEST_F(AiControllerTest, APositionAlreadyWonByACardNamesItsHolder) {
  for (int holder = 0; holder < 2; ++holder) {
    SCOPED_TRACE(holder);
    ai->Setup();
    // Clears the label and the disabled button of the previous round, which would otherwise let
    // the second holder's checks see old values.
    ai->panel = AnalysisPanelModel();
    PlayerState& p = ControllerFields::Board(gm).players[static_cast<std::size_t>(holder)];
    p.cardName = p.secondCardName = std::string(ai_cards::CardFiveTowers.name());
    ControllerFields::CardRules(gm).completeTowers = 5;
    // The holder is also the player to move, so treating the position as a plain lack of moves
    // would name the other player and fail the check below.
    ControllerFields::Turn(gm).currentPlayer = holder;
    ai->executeDepth = 1;
    ai->ExecuteTurn();
    EXPECT_EQ(ai->panel.resultLabel, holder == 0 ? ai_config::kFirstPlayerWins : ai_config::kSecondPlayerWins);
    EXPECT_FALSE(ai->panel.executeEnabled);
    EXPECT_EQ(gm.Turn().currentPlayer, holder);
    // Takes the card off again; otherwise both players would hold it in the second round and the
    // winner would not be clear.
    p.cardName = p.secondCardName = std::string(ai_cards::CardNone.name());
  }
}

TEST_F(AiControllerTest, OnlyTheWorkerThatClimbedWinsAndOnlyForItsOwnPlayer) {
  ai->Setup();
  ControllerFields::Turn(gm).currentPlayer = 0;
  // Player 0's worker on b2 (-1, -1) stands on level 2 next to c3 (0, 0) on
  // level 3; player 1's worker on d4 (1, 1) already stands on level 3.
  ControllerFields::Board(gm).heights[1][1] = 2;
  // Set by hand together with the height, because writing to the table does not update the worker
  // standing there.
  ControllerFields::Board(gm).players[0].workers[0]->cellLevel = 2;
  ControllerFields::Board(gm).heights[2][2] = 3;
  ControllerFields::Board(gm).heights[3][3] = 3;
  ControllerFields::Board(gm).players[1].workers[1]->cellLevel = 3;
  ai->SyncFromGame();
  AiSearchNode climb;
  climb.worker = 0;
  // From (-1, -1) this step leads to (0, 0), up from level 2 to level 3.
  climb.move.direction = {1, 1};
  climb.build.buildOffset = {-1, 0};
  // A turn waiting in the root node is played without a search. It has to be placed after Setup,
  // which makes a fresh root node.
  ai->rootNode = climb;
  ai->ExecuteTurn();
  EXPECT_EQ(ai->searchState.winText, "00");
  EXPECT_EQ(ai->panel.resultLabel, ai_config::kFirstPlayerWins);
}

TEST(AiPresence, APlayerLeftAloneOnTheBoardWinsAndNobodyWinsWhenBothOrNeitherAreThere) {
  auto fields = [](std::initializer_list<std::pair<int, std::string>> cells) {
    std::array<std::string, 25> f;
    // Every cell starts as a bare level text without a worker, so just the cells listed by a case
    // can make a player present.
    f.fill("0");
    for (const auto& [n, text] : cells) f[static_cast<std::size_t>(n)] = text;
    return f;
  };
  const std::string p0(1, ai_config::kWorkerSymbols[0][0]);
  // The third symbol rather than the first, so a player must be recognised by any of its worker
  // symbols, not by one fixed character.
  const std::string p1(1, ai_config::kWorkerSymbols[1][2]);
  const std::string single(1, ai_config::kMarkerSymbols[2]);
  EXPECT_EQ(AIController::PresenceWinner(fields({{0, p0}, {24, p1}})), kNone);
  EXPECT_EQ(AIController::PresenceWinner(fields({{24, p1}})), 1);
  EXPECT_EQ(AIController::PresenceWinner(fields({{3, p0}})), 0);
  EXPECT_EQ(AIController::PresenceWinner(fields({})), kNone);  // nobody: no winner
  // A worker on the single point takes its player off, the other worker too.
  EXPECT_EQ(AIController::PresenceWinner(fields({{0, p0 + single}, {1, p0}, {24, p1}})), 1);
}

TEST_F(AiControllerTest, AfterTheCopyTheControllersBoardEqualsTheSearchState) {
  ai->Setup();
  // Fills the copy with the board's own players and workers first, so that the edits below are the
  // differences to be carried back.
  ai->SyncFromGame();
  AiSearchState& s = ai->searchState;
  s.players[0].workers[0]->cellX = 0;
  s.players[0].workers[0]->cellY = 0;
  s.players[0].workers[0]->cellLevel = 1;
  s.players[1].cardName = "X";
  ai_internal::HeightRef(s.heights, 0, 0) = 1;
  s.currentPlayer = 1;
  // The board's members are passed by reference and overwritten in place, including the current
  // player.
  AIController::WriteStateToGame(s, ControllerFields::Board(gm).players, ControllerFields::Board(gm).heights, ControllerFields::Turn(gm).currentPlayer);
  EXPECT_EQ(gm.Board().players[0].workers[0]->cellX, 0);
  EXPECT_EQ(gm.Board().players[0].workers[0]->cellLevel, 1);
  EXPECT_EQ(gm.Board().players[1].cardName, "X");
  EXPECT_EQ(gm.Board().heights, s.heights);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
}

}  // namespace
}  // namespace game
