// The cards' roads that need a control of their own, played through the
// board hot-seat in the match scene's hint column: the dome toggle a person
// taps before a dome below the top level (Beaver; Mallet, whose first worker
// domes beside itself after the other one moved), the tap on an opposing
// worker and then its cell (Drill, after its build), and the extra build a
// person arms with the card's button (Magpie, Lever). After every step the
// presented board, the history, the player to move and the bridge's match
// are the rules engine's. And Drill's and Magpie's steps in a turn of set
// clicks, with what the board and the log then show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/localization/localization_setup.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/board/board_marks.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/presentation_config.h"
#include "game/names/shared_texts.h"
#include "game/scenes/match_hint_panel.h"
#include "game/testing/roads_tap_fixture.h"
#include "platform/ui/ui.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::CellOf;
using testing::RoadCell;
using testing::RoadResult;
using testing::RoadsTapFixture;

// What shows the card's road in a ply of its holder.
enum class Road {
  kLowDome,       // a dome on a cell below the top level
  kFirstWorkerDome,  // such a dome beside the first worker, away from the one that moved
  kOpposingMove,  // a move of an opposing worker
  kExtraBuild,    // a build right after a build of the same turn
};

struct ControlCase {
  std::string card;
  unsigned seed;
  int plies;  // at most this many plies by taps
  Road road;
  int times;  // the road comes up at least this often
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

bool IsBuild(const std::string& t) { return t.starts_with("blok:") || t.starts_with("dome:"); }
bool IsMove(const std::string& t) { return t.size() == 6 && t.substr(2, 2) == "->"; }

class CardRoadsByControls : public RoadsTapFixture, public ::testing::WithParamInterface<ControlCase> {
 protected:
  // The match scene's hint column, with the dome toggle on its hint.
  void AddHintColumn() {
    // Under the interface root the board's set-up has made, as in the scene.
    canvas = platform::GameObject::Find(config::kInterfaceRootName);
    if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
    scenes::BuildHintPanel(canvas, gm);
  }

  int Level(const match::GameSnapshot& s, const std::string& cell) {
    const match::CellView& v = s.CellAt(cell[0] - 'a', cell[1] - '1');
    return v.Domed ? 4 : v.Height;
  }

  // The steps of the road among the texts a ply played, from the position
  // before it.
  int RoadSteps(Road road, const match::GameSnapshot& before, const std::vector<std::string>& history,
                std::size_t from) {
    int n = 0;
    for (std::size_t k = from; k < history.size(); ++k) {
      const std::string& t = history[k];
      switch (road) {
        case Road::kLowDome:
          n += t.starts_with("dome:") && Level(before, t.substr(5, 2)) < 3 ? 1 : 0;
          break;
        case Road::kFirstWorkerDome:
          n += t.starts_with("dome:") && Level(before, t.substr(5, 2)) < 3 && FarFromMover(before, history, k) ? 1 : 0;
          break;
        case Road::kOpposingMove: {
          if (!IsMove(t)) break;
          const match::CellView& v = before.CellAt(t[0] - 'a', t[1] - '1');
          n += v.WorkerOwner > 0 && v.WorkerOwner != before.CurrentPlayer ? 1 : 0;
          break;
        }
        case Road::kExtraBuild:
          n += k > 0 && IsBuild(t) && IsBuild(history[k - 1]) && lastPlayer == before.CurrentPlayer ? 1 : 0;
          break;
      }
    }
    return n;
  }

  // The dome's cell is not beside the cell the turn's move went to.
  static bool FarFromMover(const match::GameSnapshot&, const std::vector<std::string>& history, std::size_t k) {
    if (k == 0 || !IsMove(history[k - 1])) return false;
    const std::string& move = history[k - 1];
    const std::string& dome = history[k];
    return std::abs(move[4] - dome[5]) > 1 || std::abs(move[5] - dome[6]) > 1;
  }

  platform::Ref<platform::GameObject> canvas;
};

// The card's match by taps, steered to its road: every ply keeps the
// controller with the rules engine, and the road is played through its
// control.
TEST_P(CardRoadsByControls, PlayThroughTheirControls) {
  const ControlCase& c = GetParam();
  std::mt19937 random(c.seed);
  RoadResult out;
  lastPlayer = -1;
  Begin(c.card, "");
  AddHintColumn();
  ASSERT_NE(dome_toggle::SceneToggle(), nullptr) << "the scene's dome toggle";
  const Road road = c.road;
  prefer = [this, road](const std::string& t) {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    if (s.CurrentPlayer != 1) return false;
    switch (road) {
      case Road::kLowDome:
      case Road::kFirstWorkerDome:
        return t.starts_with("dome:") && Level(s, t.substr(5, 2)) < 3;
      case Road::kOpposingMove: {
        if (!IsMove(t)) return false;
        const match::CellView& v = s.CellAt(t[0] - 'a', t[1] - '1');
        return v.WorkerOwner > 0 && v.WorkerOwner != s.CurrentPlayer;
      }
      case Road::kExtraBuild: {
        // A build after the build; and a move down, after which the lever
        // card's holder may build again.
        const std::vector<std::string> h = History();
        if (IsMove(t)) return Level(s, t.substr(4, 2)) < Level(s, t.substr(0, 2));
        return IsBuild(t) && !h.empty() && IsBuild(h.back());
      }
    }
    return false;
  };
  int steps = 0;
  while (out.plies < c.plies && steps < c.times + 1) {
    const match::GameSnapshot before = fx.match().GetSnapshot();
    const int mover = before.CurrentPlayer;
    const std::size_t from = History().size();
    const int previous = lastPlayer;
    if (!Ply(random, out)) break;
    // Ply has moved lastPlayer on; the road's steps are read against the
    // player of the ply before.
    const int after = lastPlayer;
    lastPlayer = previous;
    if (mover == 1) steps += RoadSteps(road, before, History(), from);
    lastPlayer = after;
  }
  std::string h;
  for (const std::string& t : History()) h += t + " ";
  EXPECT_EQ(out.broken, "") << c.card << " after " << out.plies << " plies: " << h;
  EXPECT_GE(steps, c.times) << c.card << ": the road played by taps " << steps << " times in " << out.plies << " plies: " << h;
}

INSTANTIATE_TEST_SUITE_P(Table, CardRoadsByControls,
                         ::testing::Values(ControlCase{"Beaver", 3, 30, Road::kLowDome, 2},
                                           ControlCase{"Mallet", 3, 30, Road::kLowDome, 2},
                                           ControlCase{"Mallet", 5, 40, Road::kFirstWorkerDome, 1},
                                           ControlCase{"Drill", 3, 30, Road::kOpposingMove, 3},
                                           // Its second build comes once a game.
                                           ControlCase{"Magpie", 3, 30, Road::kExtraBuild, 1},
                                           ControlCase{"Lever", 3, 40, Road::kExtraBuild, 1}),
                         [](const ::testing::TestParamInfo<ControlCase>& i) {
                           return i.param.card + "_" + std::to_string(i.index);
                         });


class ArmedExtraByControls : public CardRoadsByControls {};

// Before the card's button is pressed a tap on a cell the extra build could
// take builds nothing; after it, the tap builds there; the end-of-step button
// then ends the turn on both boards.
TEST_F(ArmedExtraByControls, TheCardsButtonArmsTheExtraBuild) {
  std::mt19937 random(3);
  RoadResult out;
  lastPlayer = -1;
  Begin("Magpie", "");
  AddHintColumn();
  // Plain plies until the holder's build leaves the extra on offer.
  prefer = [](const std::string& t) { return !t.starts_with("dome:"); };
  while (out.plies < 12 && !(Settle() && armed_extra::Offered(gm))) ASSERT_TRUE(Ply(random, out)) << out.broken;
  ASSERT_TRUE(armed_extra::Offered(gm)) << "no extra build came up";
  const platform::Ref<platform::Transform> hint =
      canvas->transform()->Find(config::kHintContainerName)->Find(armed_extra::kArmHint);
  ASSERT_TRUE(hint->gameObject()->activeInHierarchy()) << "the card's button is not shown";
  // A listed cell away from the worker.
  std::string target;
  for (const std::string& t : fx.LegalTexts()) {
    if (t.starts_with("blok:") && t.size() == 7 && WorkerOn(0, CellOf(t.substr(5, 2))) == kNone) target = t;
  }
  ASSERT_FALSE(target.empty());
  const std::size_t before = History().size();
  TapCellTop(CellOf(target.substr(5, 2)));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(History().size(), before) << "a tap built before the extra was armed";
  ASSERT_TRUE(hint->GetComponent<platform::Button>()->Press());
  ASSERT_TRUE(Settle());
  TapCellTop(CellOf(target.substr(5, 2)));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(History().size(), before + 1);
  EXPECT_EQ(History().back(), target);
  EXPECT_EQ(Difference(), "");
  // The extra is on offer again; the end-of-step button declines it.
  if (armed_extra::Offered(gm)) {
    gm.EndSpecialStep(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(History().back(), "done");
  }
  EXPECT_EQ(fx.match().GetSnapshot().CurrentPlayer, 2);
  EXPECT_EQ(Difference(), "");
}

class CardControlsInTheColumn : public CardRoadsByControls {
 protected:
  platform::Ref<platform::Transform> Hint(std::string_view name) {
    return canvas->transform()->Find(config::kHintContainerName)->Find(name);
  }
  std::string Caption(std::string_view name) {
    return Hint(name)->Find(config::kHintLabelChild)->GetComponent<platform::Text>()->text();
  }
};

// After the build the tokens wait for the person (no pass is played for
// them): the cells they may go on are marked, the end-of-step button shows,
// a tap on a cell that is not listed sets nothing, a tap on a listed one
// sets the token there.
TEST_F(CardControlsInTheColumn, ChainsTokensWaitForATapOnAMarkedCell) {
  std::mt19937 random(5);
  RoadResult out;
  lastPlayer = -1;
  Begin("Chain", "");
  AddHintColumn();
  prefer = [](const std::string& t) { return !t.starts_with("tokn:"); };
  while (out.plies < 16 && !(Settle() && card_controls::PersonTokensOffered(gm, 0))) ASSERT_TRUE(Ply(random, out)) << out.broken;
  ASSERT_TRUE(card_controls::PersonTokensOffered(gm, 0)) << "no token came up; history ends " << History().back();
  platform::Engine::RunFrames(2);
  EXPECT_TRUE(Hint(end_step::kEndStepHint)->gameObject()->activeInHierarchy());
  EXPECT_EQ(card_controls::Prompt(gm).value_or(""), card_controls::Text(card_controls::Words::kPromptToken));
  std::string token, refused;
  for (const std::string& t : fx.LegalTexts()) {
    if (t.starts_with("tokn:")) token = t;
  }
  for (int x = -2; x <= 2 && refused.empty(); ++x) {
    for (int y = -2; y <= 2 && refused.empty(); ++y) {
      if (!gm.IsLegalText("tokn:" + testing::ControllerFixture::Cell(x, y))) refused = testing::ControllerFixture::Cell(x, y);
    }
  }
  ASSERT_FALSE(token.empty());
  EXPECT_NE(board_marks::MarkObject(board_marks::kTargetMarkPrefix, CellOf(token.substr(5, 2)).x,
                                    CellOf(token.substr(5, 2)).y),
            nullptr);
  const std::size_t before = History().size();
  if (!refused.empty()) {
    EXPECT_FALSE(card_controls::TakeCellTap(gm, CellOf(refused).x, CellOf(refused).y));
  }
  TapCellTop(CellOf(token.substr(5, 2)));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(History().size(), before + 1);
  EXPECT_EQ(History().back(), token);
  EXPECT_EQ(Difference(), "");
}

// The dome switch of the column: shown while a low dome is listed, a click
// flips its caption and the prompt, and the next tap on a low cell domes
// it; on the other player's turn it is gone.
TEST_F(CardControlsInTheColumn, TheDomeSwitchSaysWhatTheNextBuildIs) {
  std::mt19937 random(2);
  RoadResult out;
  lastPlayer = -1;
  Begin("Beaver", "");
  AddHintColumn();
  prefer = [](const std::string& t) { return !t.starts_with("dome:"); };
  while (out.plies < 12 && !(Settle() && dome_toggle::LowDomeOffered(gm))) ASSERT_TRUE(Ply(random, out)) << out.broken;
  ASSERT_TRUE(dome_toggle::LowDomeOffered(gm));
  platform::Engine::RunFrames(2);
  ASSERT_TRUE(Hint(card_controls::kDomeSwitchHint)->gameObject()->activeInHierarchy());
  EXPECT_EQ(Caption(card_controls::kDomeSwitchHint), card_controls::Text(card_controls::Words::kDomeOff));
  ASSERT_TRUE(Hint(card_controls::kDomeSwitchHint)->GetComponent<platform::Button>()->Press());
  platform::Engine::RunFrames(2);
  EXPECT_EQ(Caption(card_controls::kDomeSwitchHint), card_controls::Text(card_controls::Words::kDomeOn));
  EXPECT_EQ(card_controls::Prompt(gm).value_or(""), card_controls::Text(card_controls::Words::kPromptDomeOn));
  std::string dome;
  for (const std::string& t : fx.LegalTexts()) {
    if (t.starts_with("dome:") && t.size() == 7 && gm.Board().HeightAt(CellOf(t.substr(5, 2)).x, CellOf(t.substr(5, 2)).y) < 3)
      dome = t;
  }
  ASSERT_FALSE(dome.empty());
  TapCellTop(CellOf(dome.substr(5, 2)));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(History().back(), dome);
  EXPECT_EQ(Difference(), "");
  platform::Engine::RunFrames(2);
  EXPECT_FALSE(Hint(card_controls::kDomeSwitchHint)->gameObject()->activeInHierarchy());
}

// A build before the move, entered by clicks (the worker, "Build first",
// the cell): the log says it in words, and one undo takes it back, the
// board with it, the worker free to move or build first again.
TEST_F(CardControlsInTheColumn, OneUndoTakesBackABuildBeforeTheMove) {
  std::mt19937 random(4);
  RoadResult out;
  lastPlayer = -1;
  Begin("Anvil", "");
  AddHintColumn();
  fx.OpenLog();
  // The scene's computer controller keeps the board of the turn's start
  // that the undo puts back.
  ControllerFields::Support(gm).aiController = gm.gameObject()->AddComponent<AIController>();
  prefer = [](const std::string& t) { return t.find(" using ") == std::string::npos; };
  std::string step;
  auto offered = [&] {
    step.clear();
    if (!Settle() || fx.match().GetSnapshot().CurrentPlayer != 1 || gm.Turn().placedWorkers < gm.Seats().totalWorkers)
      return false;
    for (const std::string& t : fx.LegalTexts()) {
      if (t.starts_with("blok:") && t.find(" using ") != std::string::npos) step = t;
    }
    return !step.empty();
  };
  while (out.plies < 12 && !offered()) ASSERT_TRUE(Ply(random, out)) << out.broken;
  ASSERT_FALSE(step.empty()) << "no build before the move came up";
  const std::size_t before = History().size();
  const RoadCell builder = CellOf(step.substr(step.size() - 2));
  const RoadCell cell = CellOf(step.substr(5, 2));
  TapWorkerPiece(0, WorkerOn(0, builder));
  ASSERT_TRUE(Settle());
  platform::Engine::RunFrames(2);
  ASSERT_TRUE(Hint(card_controls::kBuildFirstHint)->gameObject()->activeInHierarchy());
  ASSERT_TRUE(Hint(card_controls::kBuildFirstHint)->GetComponent<platform::Button>()->Press());
  ASSERT_TRUE(Settle());
  TapCellTop(cell);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(History().size(), before + 1);
  ASSERT_EQ(History().back(), step);
  platform::Engine::RunFrames(2);
  const std::string words = "Player 1 built a block on " + step.substr(5, 2) + " with the worker on " +
                            step.substr(step.size() - 2);
  const std::vector<std::string> lines = fx.LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), words), lines.end()) << words;
  gm.UndoLastTurn();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(History().size(), before);
  EXPECT_EQ(Difference(), "");
  EXPECT_EQ(gm.Board().HeightAt(cell.x, cell.y), fx.match().GetSnapshot().CellAt(cell.x + 2, cell.y + 2).Height);
  // The same step can be entered again.
  TapWorkerPiece(0, WorkerOn(0, builder));
  ASSERT_TRUE(Settle());
  platform::Engine::RunFrames(2);
  EXPECT_TRUE(Hint(card_controls::kBuildFirstHint)->gameObject()->activeInHierarchy());
}

// Vise's build comes after both workers have moved, by the worker it names:
// there is no move left to build before, so no "Build first" button or
// prompt; a click on the worker, then on the cell, builds.
TEST_F(CardControlsInTheColumn, AfterBothMovesViseBuildsWithoutABuildFirstButton) {
  std::mt19937 random(3);
  RoadResult out;
  lastPlayer = -1;
  Begin("Vise", "");
  AddHintColumn();
  std::string step;
  auto bothMoved = [&] {
    step.clear();
    if (!Settle() || fx.match().GetSnapshot().CurrentPlayer != 1 || gm.Turn().placedWorkers < gm.Seats().totalWorkers)
      return false;
    for (const std::string& t : fx.LegalTexts()) {
      if (IsMove(t)) return false;
      if (IsBuild(t) && t.find(" using ") != std::string::npos) step = t;
    }
    return !step.empty();
  };
  while (out.plies < 16 && !bothMoved()) ASSERT_TRUE(Ply(random, out)) << out.broken;
  ASSERT_FALSE(step.empty()) << "no build after both moves came up";
  const RoadCell builder = CellOf(step.substr(step.size() - 2));
  for (int look = 0; look < 2; ++look) {
    // As the moves left it, and with the builder clicked.
    platform::Engine::RunFrames(2);
    EXPECT_FALSE(card_controls::BuildFirstOffered(gm)) << look;
    EXPECT_FALSE(Hint(card_controls::kBuildFirstHint)->gameObject()->activeInHierarchy()) << look;
    EXPECT_NE(card_controls::Prompt(gm).value_or(""), card_controls::Text(card_controls::Words::kPromptBuildFirst))
        << look;
    const Worker* sel = SelectedPiece();
    if (look == 0 && (sel == nullptr || sel->cellX != builder.x || sel->cellY != builder.y))
      TapWorkerPiece(0, WorkerOn(0, builder));
    ASSERT_TRUE(Settle());
  }
  const std::size_t before = History().size();
  TapCellTop(CellOf(step.substr(5, 2)));
  ASSERT_TRUE(Settle());
  ASSERT_GT(History().size(), before) << "the click on the cell built nothing";
  EXPECT_TRUE(IsBuild(History()[before])) << History()[before];
  EXPECT_EQ(Difference(), "");
}

// Vise: after both moves the holder builds with each worker. A person who
// reads the card, and the prompt that says to click a cell beside a worker,
// clicks the cells: each build on a cell only one worker may build on is
// played by the cell's click alone, whichever worker the selection rests on
// (before, the other worker's build waited for a click on that worker, the
// cell's click did nothing and the prompt asked to move a worker).
TEST_F(CardControlsInTheColumn, AfterBothMovesViseBuildsWithEachWorkerByTheCellsClickAlone) {
  std::mt19937 random(3);
  RoadResult out;
  lastPlayer = -1;
  Begin("Vise", "");
  AddHintColumn();
  // The holder's builds that name their builder, when no move is offered.
  auto namedBuilds = [&] {
    std::vector<std::string> builds;
    if (!Settle() || fx.match().GetSnapshot().CurrentPlayer != 1 || gm.Turn().placedWorkers < gm.Seats().totalWorkers)
      return builds;
    for (const std::string& t : fx.LegalTexts()) {
      if (IsMove(t)) return std::vector<std::string>{};
      if (IsBuild(t) && t.find(" using ") != std::string::npos) builds.push_back(t);
    }
    return builds;
  };
  // A build on a cell no other builder is named for, the selected piece's
  // own first when `selectedFirst`.
  auto onlyBuilderCell = [&](const std::vector<std::string>& builds, bool selectedFirst) {
    const Worker* sel = SelectedPiece();
    const std::string selected =
        sel != nullptr ? GameManager::CellToNotation(static_cast<float>(sel->cellX + 2), static_cast<float>(sel->cellY + 2))
                       : std::string();
    std::string pick;
    for (const std::string& b : builds) {
      const std::string cell = b.substr(5, 2), by = b.substr(b.size() - 2);
      const bool shared = std::any_of(builds.begin(), builds.end(), [&](const std::string& o) {
        return o.substr(5, 2) == cell && o.substr(o.size() - 2) != by;
      });
      if (shared) continue;
      if (pick.empty() || (by == selected) == selectedFirst) pick = b;
    }
    return pick;
  };
  int played = 0;
  for (int turn = 0; turn < 4 && played < 3; ++turn) {
    while (out.plies < 60 && namedBuilds().empty()) ASSERT_TRUE(Ply(random, out)) << out.broken;
    // The builds that name their builder (the first of the turn; the
    // second is the other worker's plain build), on a cell of the selected
    // worker in one turn and of the other worker in the next.
    for (int build = 0; build < 2; ++build) {
      const std::vector<std::string> builds = namedBuilds();
      if (builds.empty()) break;
      const std::string pick = onlyBuilderCell(builds, (turn + build) % 2 == 0);
      if (pick.empty()) {
        ASSERT_TRUE(Ply(random, out)) << out.broken;
        continue;
      }
      // The prompt says so (it asked to move the selected worker).
      platform::Engine::RunFrames(2);
      EXPECT_EQ(card_controls::Prompt(gm).value_or(""), card_controls::Text(card_controls::Words::kPromptBuildWithEach));
      const std::size_t before = History().size();
      TapCellTop(CellOf(pick.substr(5, 2)));
      ASSERT_TRUE(Settle());
      ASSERT_GT(History().size(), before) << "the click on " << pick.substr(5, 2) << " built nothing (" << pick << ")";
      EXPECT_EQ(History()[before], pick);
      EXPECT_EQ(Difference(), "");
      ++played;
    }
  }
  EXPECT_GE(played, 3) << "too few builds after both moves came up";
}

// The first turn of a card's holder by a person's clicks, after the
// placements c3 and a1 of the holder and e5 and e4 of the other player:
// the worker on c3, c2 to move to, d3 to build on.
class CardStepByClicks : public CardControlsInTheColumn {
 protected:
  void OpenTheTurn(const std::string& card) {
    Begin(card, "");
    AddHintColumn();
    fx.OpenLog();
    for (const char* cell : {"c3", "a1", "e5", "e4"}) {
      ASSERT_TRUE(Settle()) << cell;
      TapCellTop(CellOf(cell));
    }
    ASSERT_TRUE(Settle());
    TapWorkerPiece(0, WorkerOn(0, CellOf("c3")));
    ASSERT_TRUE(Settle());
    TapCellTop(CellOf("c2"));
    ASSERT_TRUE(Settle());
    TapCellTop(CellOf("d3"));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(History(), (std::vector<std::string>{"c3", "a1", "e5", "e4", "c3->c2", "blok:d3"}));
    platform::Engine::RunFrames(2);
  }
  bool Logged(const std::string& words) {
    const std::vector<std::string> lines = fx.LogLines();
    return std::find(lines.begin(), lines.end(), words) != lines.end();
  }
};

// Drill: after its build the holder clicks an opposing worker and a cell
// beside it, then a cell beside that worker for the build once more; the
// board and the log show the opposing move and the build, and the turn
// goes on to the other player.
TEST_F(CardStepByClicks, DrillMovesAnOpposingWorkerOneStepAndBuildsBesideIt) {
  OpenTheTurn("Drill");
  EXPECT_EQ(fx.match().GetSnapshot().CurrentPlayer, 1) << "the turn waits for the opposing move";
  EXPECT_EQ(card_controls::Prompt(gm).value_or(""), card_controls::Text(card_controls::Words::kPromptMoveOpponent));
  TapWorkerPiece(1, WorkerOn(1, CellOf("e4")));
  ASSERT_TRUE(Settle());
  TapCellTop(CellOf("e3"));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(History().back(), "e4->e3");
  EXPECT_EQ(Difference(), "");
  EXPECT_NE(WorkerOn(1, CellOf("e3")), kNone);
  EXPECT_TRUE(Logged("Player 1 moved the opposing worker from e4 to e3"));
  // Beside the moved worker (d2), not beside the holder's alone (b2).
  EXPECT_FALSE(gm.IsLegalText("blok:b2"));
  TapCellTop(CellOf("d2"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(History().back(), "blok:d2");
  EXPECT_EQ(gm.Board().HeightAt(CellOf("d2").x, CellOf("d2").y), 1);
  EXPECT_EQ(Difference(), "");
  EXPECT_EQ(fx.match().GetSnapshot().CurrentPlayer, 2);
}

// Magpie: after its build the holder presses the card's button and clicks
// a cell far from its workers for the second build, a dome on the ground
// by the dome switch; the board and the log show it. The second build is
// once a game: the holder's next build leaves none on offer.
TEST_F(CardStepByClicks, MagpieBuildsASecondTimeOnAnyCellADomeAtAnyLevelOnceAGame) {
  OpenTheTurn("Magpie");
  ASSERT_TRUE(armed_extra::Offered(gm));
  EXPECT_EQ(card_controls::Prompt(gm).value_or(""), card_controls::Text(card_controls::Words::kPromptBuildAgain));
  ASSERT_TRUE(Hint(armed_extra::kArmHint)->gameObject()->activeInHierarchy());
  ASSERT_TRUE(Hint(armed_extra::kArmHint)->GetComponent<platform::Button>()->Press());
  ASSERT_TRUE(Settle());
  platform::Engine::RunFrames(2);
  ASSERT_TRUE(Hint(card_controls::kDomeSwitchHint)->gameObject()->activeInHierarchy()) << "no dome switch for the second build";
  ASSERT_TRUE(Hint(card_controls::kDomeSwitchHint)->GetComponent<platform::Button>()->Press());
  platform::Engine::RunFrames(2);
  TapCellTop(CellOf("a5"));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(History().back(), "dome:a5");
  EXPECT_EQ(gm.Board().HeightAt(CellOf("a5").x, CellOf("a5").y), 4);
  EXPECT_EQ(Difference(), "");
  EXPECT_TRUE(Logged("Player 1 built a dome on a5 below the top level"));
  if (armed_extra::Offered(gm)) {
    gm.EndSpecialStep(false);
    ASSERT_TRUE(Settle());
  }
  ASSERT_EQ(fx.match().GetSnapshot().CurrentPlayer, 2);
  // The other player's turn, then the holder's: no second build after it.
  for (const char* t : {"e5->d5", "blok:e5", "a1->b1", "blok:a1"}) {
    ASSERT_TRUE(Settle()) << t;
    Perform(t);
    ASSERT_TRUE(Settle()) << t;
    ASSERT_EQ(History().back(), t);
  }
  EXPECT_FALSE(armed_extra::Offered(gm));
  EXPECT_EQ(fx.match().GetSnapshot().CurrentPlayer, 2);
}

// The log line of a card's own step says what it did, in words, from the
// position before it, in English and with German chosen in German; plain
// moves, builds and placements get none.
TEST(CardStepInWords, SaysWhatTheCardsStepDidInEitherLanguage) {
  rules::GameState s = rules::GameState::FromSettingsJson(R"({"players": 2, "seed": 5})");
  for (const char* cell : {"a1", "b1", "c2", "d4"}) s.PlayMoveTextOrThrow(cell);
  struct Case {
    const char* text;
    bool bringIn;
    const char* words;   // "" for none
    const char* german;
  };
  const Case cases[] = {
      {"a1->a2", false, "", ""},
      {"blok:b2", false, "", ""},
      {"dome:b2", false, "Player 1 built a dome on b2 below the top level",
       "Spieler 1 baute eine Kuppel unter der obersten Stufe auf b2"},
      {"blok:b2 using a1", false, "Player 1 built a block on b2 with the worker on a1",
       "Spieler 1 baute mit dem Arbeiter auf a1 einen Block auf b2"},
      {"dome:b2 using a1", false, "Player 1 built a dome on b2 below the top level with the worker on a1",
       "Spieler 1 baute mit dem Arbeiter auf a1 eine Kuppel unter der obersten Stufe auf b2"},
      {"c2->c3", false, "Player 1 moved the opposing worker from c2 to c3",
       "Spieler 1 zog den gegnerischen Arbeiter von c2 nach c3"},
      {"b1<>c2", false, "Player 1 swapped the worker on b1 with the opposing worker on c2",
       "Spieler 1 tauschte den Arbeiter auf b1 mit dem gegnerischen Arbeiter auf c2"},
      {"b1->c2!c2=>d3", false, "Player 1 moved b1 to c2 and pushed the opposing worker there on to d3",
       "Spieler 1 zog von b1 nach c2 und schob den gegnerischen Arbeiter dort weiter nach d3"},
      {"b1->a2&c2=>b1", false, "Player 1 moved b1 to a2 and pulled the opposing worker on c2 to b1",
       "Spieler 1 zog von b1 nach a2 und nahm den gegnerischen Arbeiter von c2 mit nach b1"},
      {"tokn:e5", false, "Player 1 set a token on e5", "Spieler 1 setzte eine Marke auf e5"},
      {"e5", true, "Player 1 brought a worker in on e5", "Spieler 1 setzte einen Arbeiter auf e5 ein"},
      {"e5", false, "", ""},
      {"lower all", false, "Player 1 lowered every building by one level",
       "Spieler 1 senkte jedes Gebäude um eine Stufe"},
      {"count up", false, "Player 1 used the card's \"count up\"", "Spieler 1 nutzte \"hochzählen\" der Karte"},
      {"done", false, "Player 1 ended the step", "Spieler 1 beendete den Schritt"},
  };
  const std::string previous = app::Localization::CurrentLanguage();
  ASSERT_GE(app::LocalizationSetup::RegisterShippedLanguageFiles(), 2);
  for (const Case& c : cases) {
    const std::string words = card_controls::StepInWords(s, c.text, c.bringIn).value_or("");
    EXPECT_EQ(words, c.words) << c.text;
    app::Localization::SetCurrentLanguage(std::string(app::LocalizationConfig::BaseLanguage));
    EXPECT_EQ(card_controls::InCurrentLanguage(words), c.words) << c.text;
    app::Localization::SetCurrentLanguage(std::string(app::LocalizationConfig::AlternateLanguage));
    if (!words.empty()) {
      EXPECT_EQ(card_controls::InCurrentLanguage(words), c.german) << c.text;
    }
  }
  // The language the other tests expect (none chosen reads as the first).
  app::Localization::SetCurrentLanguage(previous.empty() ? std::string(app::LocalizationConfig::BaseLanguage) : previous);
}

// A worker hemmed in (no move of its own now) whose only way on is a build
// first: the button is offered all the same, and the button and the cell
// build. The moves come from a window match where no click could enter it.
TEST_F(CardControlsInTheColumn, AWorkerWithNoMoveYetBuildsFirstByItsButton) {
  Begin("Anvil", "");
  AddHintColumn();
  const char* kPlayed[] = {"a2",      "c2",      "d2",      "c4",      "blok:b3 using c2", "c2->c1",
                           "blok:b2", "c4->b3",  "blok:b2", "blok:a3 using a2", "a2->b1", "blok:b2",
                           "b3->a3",  "blok:a4", "blok:c2 using c1", "c1->d1", "blok:e2", "a3->b3",
                           "blok:a2", "blok:e1 using d1", "d1->c1", "blok:c2", "b3->a3", "blok:a2",
                           "b1->a1",  "dome:b2", "a3->b3",  "blok:a3", "c1->b1",  "blok:c2", "d2->c1",
                           "dome:c2"};
  for (const std::string t : kPlayed) {
    ASSERT_TRUE(Settle()) << t;
    const std::size_t before = History().size();
    if (const std::size_t using_ = t.find(" using "); using_ != std::string::npos) {
      TapWorkerPiece(gm.Turn().currentPlayer, WorkerOn(gm.Turn().currentPlayer, CellOf(t.substr(using_ + 7, 2))));
      ASSERT_TRUE(Settle());
      card_controls::PressBuildFirst(gm);
      ASSERT_TRUE(Settle());
      TapCellTop(CellOf(t.substr(5, 2)));
    } else {
      Perform(t);
    }
    ASSERT_TRUE(Settle()) << t;
    ASSERT_EQ(History().size(), before + 1) << t;
    ASSERT_EQ(History().back(), t);
  }
  ASSERT_EQ(fx.match().GetSnapshot().CurrentPlayer, 1);
  for (const std::string& t : fx.LegalTexts()) EXPECT_FALSE(IsMove(t)) << t;
  const std::string step = "blok:a2 using a1";
  ASSERT_TRUE(fx.match().IsLegal(step));
  TapWorkerPiece(0, WorkerOn(0, CellOf("a1")));
  ASSERT_TRUE(Settle());
  platform::Engine::RunFrames(2);
  EXPECT_TRUE(card_controls::BuildFirstOffered(gm));
  ASSERT_TRUE(Hint(card_controls::kBuildFirstHint)->gameObject()->activeInHierarchy());
  ASSERT_TRUE(Hint(card_controls::kBuildFirstHint)->GetComponent<platform::Button>()->Press());
  ASSERT_TRUE(Settle());
  const std::size_t before = History().size();
  TapCellTop(CellOf("a2"));
  ASSERT_TRUE(Settle());
  ASSERT_GT(History().size(), before) << "the click on the cell built nothing";
  EXPECT_EQ(History()[before], step);
  EXPECT_EQ(Difference(), "");
}

}  // namespace
}  // namespace game
