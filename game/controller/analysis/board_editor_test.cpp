// The analysis panel's board editor on real positions: the board text and
// its reading back, the refusal of texts that are not a position, the
// evaluation button, and the two walk replays stepped frame by frame.
#include "game/controller/analysis/board_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/analysis_panel.h"
#include "game/controller/controller_fields.h"
#include "game/panels/analysis_panel_scene.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace cfg = ai_config;
using platform::GameObject;
using platform::Ref;

class BoardEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ProtectedPrefs::SetString(std::string(cfg::kAnalysisKey), std::string(cfg::kTrueText));
    fx.StartMatch("", "");
    ai = gm.gameObject()->AddComponent<AIController>();
    ControllerFields::Support(gm).aiController = ai;
    const Ref<GameObject> canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<platform::Canvas>();
    root = CreateAnalysisPanel(*ai, canvas);
    GameObject::New(std::string(cfg::kAnalysisPiecesName));
    ai->Setup();
    platform::Engine::Step();
  }
  void TearDown() override { app::ProtectedPrefs::DeleteKey(std::string(cfg::kAnalysisKey)); }

  template <typename T>
  Ref<T> W(std::string_view name) {
    return root->transform()->Find(name)->gameObject()->GetComponent<T>();
  }
  Ref<platform::InputField> Cell(int n) { return W<platform::InputField>(CellFieldName(n)); }
  // Types the 25 cells, row by row from the top, and the player to move.
  void Type(const std::vector<std::string>& rows, const std::string& mover = "0") {
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) {
        Cell(r * 5 + c + 1)->set_text(std::string(1, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
      }
    }
    W<platform::InputField>(cfg::kCurrentPlayerField)->set_text(mover);
  }
  static std::string Rows(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + std::string(cfg::kRowEnd);
    return s;
  }
  std::set<std::pair<int, int>> Cells(const std::vector<PlayerState>& players, int p) {
    std::set<std::pair<int, int>> cells;
    for (const auto& w : players[static_cast<std::size_t>(p)].workers) {
      if (w != nullptr) cells.insert({w->cellX, w->cellY});
    }
    return cells;
  }
  int StepLines(const classlib::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text.rfind(cfg::kReplayStepLabel, 0) == 0 ? 1 : 0;
    return n;
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<AIController> ai;
  Ref<GameObject> root;
};

TEST_F(BoardEditorTest, AnEmptyBoardIsFiveRowsOfZeros) {
  AiSearchState empty;
  empty.players.assign(2, PlayerState());
  EXPECT_EQ(AIController::BoardToString(empty), Rows({"00000", "00000", "00000", "00000", "00000"}));
}

TEST_F(BoardEditorTest, APlayedPositionGoesThroughTheEditorAndBack) {
  fx.PlaceAll({"b2", "d2", "b4", "d4"});
  for (int i = 0; i < 6; ++i) fx.Play(fx.LegalTexts().front());
  const auto heights = gm.Board().heights;
  const int mover = gm.Turn().currentPlayer;
  const auto first = Cells(gm.Board().players, 0), second = Cells(gm.Board().players, 1);
  ai->SyncFromGame();
  const std::string text = AIController::BoardToString(ai->searchState);
  ASSERT_EQ(text.size(), 30u);
  std::vector<std::string> rows;
  for (int r = 0; r < 5; ++r) rows.push_back(text.substr(static_cast<std::size_t>(r) * 6, 5));
  Type(rows, std::to_string(mover));

  ASSERT_TRUE(ai->ApplyBoardEditor()) << ai->editorError;
  EXPECT_EQ(AIController::BoardToString(ai->searchState), text);
  EXPECT_EQ(gm.Board().heights, heights);
  EXPECT_EQ(ai->searchState.heights, heights);
  EXPECT_EQ(Cells(gm.Board().players, 0), first);
  EXPECT_EQ(Cells(gm.Board().players, 1), second);
  EXPECT_EQ(Cells(ai->searchState.players, 0), first);
  EXPECT_EQ(gm.Turn().currentPlayer, mover);
  EXPECT_EQ(ai->searchState.currentPlayer, mover);
  // One set of pieces per player stands in the scene after the frame.
  ai->ApplyBoardEditor();
  platform::Engine::Step();
  const Ref<GameObject> holder = GameObject::Find(cfg::kAnalysisPiecesName);
  EXPECT_EQ(holder->transform()->childCount(), static_cast<int>(first.size() + second.size()));
}

TEST_F(BoardEditorTest, SymbolsBecomeWorkersAndHeights) {
  Type({"c0000", "00000", "00000", "00000", "0000w"}, "1");
  Cell(2)->set_text("72");
  ASSERT_TRUE(ai->ApplyBoardEditor());
  ASSERT_EQ(gm.Board().players[0].workers.size(), 1u);
  ASSERT_EQ(gm.Board().players[1].workers.size(), 1u);
  const Worker& a = *gm.Board().players[0].workers[0];
  EXPECT_EQ(std::make_pair(a.cellX, a.cellY), std::make_pair(-2, 2));
  EXPECT_EQ(a.level, 2);
  EXPECT_EQ(a.index, 0);
  const Worker& z = *gm.Board().players[1].workers[0];
  EXPECT_EQ(std::make_pair(z.cellX, z.cellY), std::make_pair(2, -2));
  EXPECT_EQ(gm.Board().HeightAt(-2, 2), 2);
  EXPECT_EQ(gm.Board().HeightAt(2, -2), 0);
  EXPECT_EQ(gm.Board().HeightAt(-1, 2), 7);
  EXPECT_EQ(ai->searchState.HeightAt(-1, 2), 7);
  EXPECT_EQ(ai->searchState.WorkerAt(0, 0)->level, 2);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);

  // Five symbols of one player: the first four in cell order.
  Type({"aab00", "00000", "0a000", "a0000", "0000w"});
  EXPECT_EQ(AIController::FindCellPick(0, 2).level, 1);
  EXPECT_EQ(AIController::FindCellPick(0, 4).x, -10);
  EXPECT_EQ(AIController::FindCellPick(1, 1).x, -10);
  EXPECT_EQ(AIController::FindCellPick(2, 0).x, -10);
  ASSERT_TRUE(ai->ApplyBoardEditor());
  ASSERT_EQ(gm.Board().players[0].workers.size(), 4u);
  EXPECT_EQ(gm.Board().players[0].workers[3]->cellX, -1);
  EXPECT_EQ(gm.Board().players[0].workers[3]->cellY, 0);
  EXPECT_EQ(gm.Board().players[0].workers[3]->index, 3);
  EXPECT_EQ(ai->searchState.players[0].workers.size(), 4u);
}

TEST_F(BoardEditorTest, TextsThatAreNotAPositionAreRefusedWithNothingChanged) {
  Type({"b1200", "00300", "00000", "00000", "0000x"}, "1");
  ASSERT_TRUE(ai->ApplyBoardEditor());
  const auto heights = gm.Board().heights;
  const std::string before = AIController::BoardToString(ai->searchState);
  const auto workers = gm.Board().players[0].workers;
  struct Case {
    int cell;
    std::string cellText;
    std::string mover;
  };
  for (const Case& c : {Case{7, "", "0"}, Case{7, "q", "0"}, Case{25, "8", "0"}, Case{1, " b", "0"},
                        Case{0, "", "x"}, Case{0, "", "2"}, Case{0, "", "-1"}, Case{0, "", ""},
                        Case{0, "", "1x"}}) {
    Type({"a0000", "00000", "00000", "00000", "0000w"}, c.mover);
    if (c.cell > 0) Cell(c.cell)->set_text(c.cellText);
    EXPECT_FALSE(ai->ApplyBoardEditor()) << c.cell << " " << c.mover;
    EXPECT_FALSE(ai->editorError.empty());
    EXPECT_EQ(W<platform::Text>(cfg::kResultLabel)->text(), ai->editorError);
    EXPECT_EQ(gm.Board().heights, heights);
    EXPECT_EQ(AIController::BoardToString(ai->searchState), before);
    EXPECT_EQ(gm.Board().players[0].workers, workers);
    EXPECT_EQ(gm.Turn().currentPlayer, 1);
  }
}

TEST_F(BoardEditorTest, TheEvaluateButtonShowsTheScoreOfTheEditedPosition) {
  Type({"00000", "0a100", "00200", "00w00", "b000x"}, "0");
  const auto d = W<platform::Dropdown>(cfg::kFirstCardDropdown);
  const auto& options = d->options();
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].text == ai_cards::CardClimbTwo.name()) d->set_value(static_cast<int>(i));
  }
  ASSERT_TRUE(W<platform::Button>(cfg::kEvaluateButton)->Press());
  platform::Engine::Step();
  EXPECT_EQ(gm.Board().players[0].cardName, ai_cards::CardClimbTwo.name());
  EXPECT_EQ(gm.Board().players[0].secondCardName, ai_cards::CardClimbTwo.name());
  EXPECT_EQ(ai->searchState.players[1].secondCardName, ai_cards::CardNone.name());
  const int score = ai->Evaluate(ai->searchState, 0, "", false, false, false, -1, -1, 0);
  EXPECT_EQ(W<platform::InputField>(cfg::kScoreField)->text(), std::to_string(score));
  // A refused position leaves the shown score as it was.
  Cell(3)->set_text("?");
  W<platform::Button>(cfg::kEvaluateButton)->Press();
  EXPECT_EQ(W<platform::InputField>(cfg::kScoreField)->text(), std::to_string(score));
}

// The execute button plays a turn of the position typed into the editor,
// not of the controller's board: the workers stand where the match has
// them, but the typed heights let player 0's worker on b2 climb from level
// 2 onto c3 on level 3 and win.
TEST_F(BoardEditorTest, TheExecuteButtonPlaysTheTypedPosition) {
  fx.PlaceAll({"b2", "d2", "b4", "d4"});
  ai->executeDepth = 1;
  Type({"00000", "0w0w0", "00300", "0c0a0", "00000"}, "0");
  ASSERT_TRUE(W<platform::Button>(cfg::kExecuteButton)->Press());
  platform::Engine::Step();
  EXPECT_EQ(ai->executedTurns, 1);
  EXPECT_EQ(W<platform::Text>(cfg::kResultLabel)->text(), cfg::kFirstPlayerWins);
  EXPECT_EQ(GameManager::GetPlayerIndexAt(gm.Board().players, 0, 0), 0);
  EXPECT_EQ(gm.Board().HeightAt(0, 0), 3);
  // A typed text that is not a position plays nothing and says why.
  W<platform::Button>(cfg::kResetButton)->Press();
  Type({"00000", "0w0w0", "00?00", "0c0a0", "00000"}, "0");
  W<platform::Button>(cfg::kExecuteButton)->Press();
  platform::Engine::Step();
  EXPECT_EQ(ai->executedTurns, 0);
  EXPECT_EQ(W<platform::Text>(cfg::kResultLabel)->text(), ai->editorError);
  EXPECT_FALSE(ai->editorError.empty());
}

TEST_F(BoardEditorTest, TheClimbReplayShowsTheMatchsStepToTheGoal) {
  // The walk asks the running match which steps are legal, so the edited
  // board is the match's position with a level-3 cell beside the first
  // player's worker.
  fx.PlaceAll({"b2", "d2", "b4", "d4"});
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  const Worker& start = *gm.Board().players[0].workers[0];
  const int x0 = start.cellX, y0 = start.cellY;
  ai->SyncFromGame();
  const std::string text = AIController::BoardToString(ai->searchState);
  std::vector<std::string> rows;
  for (int r = 0; r < 5; ++r) rows.push_back(text.substr(static_cast<std::size_t>(r) * 6, 5));
  const int gx = x0, gy = y0 + 1;  // the cell above the worker, free in the match
  ASSERT_EQ(GameManager::GetPlayerIndexAt(gm.Board().players, gx, gy), -1);
  rows[static_cast<std::size_t>(2 - gy)][static_cast<std::size_t>(gx + 2)] = '3';
  Type(rows, "0");
  const int goalCell = (2 - gy) * 5 + gx + 3;
  const int startCell = (2 - y0) * 5 + x0 + 3;

  classlib::LogCapture log;
  ASSERT_TRUE(W<platform::Button>(cfg::kClimbReplayButton)->Press());
  EXPECT_TRUE(log.Contains(std::string(cfg::kReplayAnswerLabel) + "true"));
  EXPECT_TRUE(log.Contains(std::string(cfg::kReplayCentreLabel) + "0"));
  // The step is shown at once, and it is one the match offers.
  EXPECT_EQ(StepLines(log), 1);
  EXPECT_TRUE(log.Contains(std::string(cfg::kReplayStepLabel) + "0" + std::string(cfg::kReplayStepSeparator) + "1"));
  EXPECT_EQ(Cell(goalCell)->text(), std::string(1, cfg::kWorkerSymbols[0][3]));
  EXPECT_EQ(Cell(startCell)->text(), "0");
  const std::string step = testing::ControllerFixture::Cell(x0, y0) + std::string(config::kMoveSeparator) +
                           testing::ControllerFixture::Cell(gx, gy);
  const auto legal = fx.LegalTexts();
  EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const std::string& t) { return t.rfind(step, 0) == 0; }))
      << step;
  // Half a second later nothing more is shown; the worker stays on the goal
  // while the heights and the search state stay as edited.
  platform::Engine::RunFrames(12, 0.1f);
  EXPECT_EQ(StepLines(log), 1);
  const Worker& w = *gm.Board().players[0].workers[0];
  EXPECT_EQ(std::make_pair(w.cellX, w.cellY), std::make_pair(gx, gy));
  EXPECT_EQ(w.level, 3);
  EXPECT_EQ(gm.Board().HeightAt(gx, gy), 3);
  EXPECT_EQ(ai->searchState.WorkerAt(0, 0)->cellX, x0);
  EXPECT_EQ(ai->searchState.WorkerAt(0, 0)->cellY, y0);
}

TEST_F(BoardEditorTest, AReplayWithoutAGoalShowsNoStep) {
  Type({"a0000", "00000", "00000", "00000", "0000w"});
  classlib::LogCapture log;
  ai->StartClimbWalkReplay();
  platform::Engine::RunFrames(3);
  EXPECT_TRUE(log.Contains(std::string(cfg::kReplayAnswerLabel) + "false"));
  EXPECT_EQ(StepLines(log), 0);
  EXPECT_EQ(Cell(1)->text(), "a");
  // The perimeter walk runs on the same board.
  log.Clear();
  W<platform::Button>(cfg::kPerimeterReplayButton)->Press();
  platform::Engine::RunFrames(3);
  EXPECT_TRUE(log.Contains(std::string(cfg::kReplayAnswerLabel)));
  // Without a worker of the first player there is nothing to replay.
  Type({"00000", "00000", "00000", "00000", "0000w"});
  log.Clear();
  ai->StartClimbWalkReplay();
  EXPECT_FALSE(log.Contains(std::string(cfg::kReplayAnswerLabel)));
}

}  // namespace
}  // namespace game
