// The computer opponent's evaluation and build generation on positions of a
// real match: the score terms and decided positions, the mobility count,
// the build target across the edge, the threat cells, and the generated
// builds against the rules engine's legal list on random positions.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/ai_internal.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/search_line.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::Ref;
using testing::ControllerFixture;

class AiBoardTest : public ::testing::Test {
 protected:
  void Start(const std::string& card0 = "", const std::string& card1 = "",
             const std::vector<std::string>& cells = {"a1", "e1", "a5", "e5"}) {
    fx.StartMatch(card0, card1);
    for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
    fx.PlaceAll(cells);
    ai = gm.gameObject()->AddComponent<AIController>();
    ControllerFields::Support(gm).aiController = ai;
    ai->Setup();
    ai->SyncFromGame();
  }
  AiSearchState& state() { return ai->searchState; }
  Worker& W(int p, int w) { return *state().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }
  void SetHeight(int x, int y, int h) { ai_internal::HeightRef(state().heights, x, y) = h; }
  int Eval(int player, const std::string& mover = "", bool dome = false, bool three = false) {
    return ai->Evaluate(state(), player, mover, false, dome, three, kNone, -1, 0);
  }

  ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<AIController> ai;
};

TEST_F(AiBoardTest, APlainPositionScoresTheHeightAndMobilityOfEveryWorker) {
  Start();
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  // Four workers in the corners on level 0: each sees 3 free cells of its own
  // level and none above. Own workers add 13, the opponent's subtract 13
  // times a quarter of their squared distance (16) to the nearest own worker.
  EXPECT_EQ(Eval(0), 2 * 13 - 2 * 13 * 4);
  // A level-1 cell next to a1: a1's worker sees one step up and two level cells.
  SetHeight(-1, -1, 1);
  EXPECT_EQ(Eval(0), 22 + 13 - 2 * 13 * 4);
  // Standing on level 1 weighs a hundredfold: (10 up + 0 same + 10) x 100 ...
  SetHeight(-1, -1, 0);
  SetHeight(-2, -2, 1);
  W(0, 0).cellLevel = 1;
  EXPECT_EQ(Eval(0), 100 * (0 + 0 + 10) + 13 - 2 * 13 * 4);
  // ... and the same worker counts against its player when scored for the other.
  EXPECT_EQ(Eval(1), 2 * 13 - (100 * 10) * 4 - 13 * 4);
}

TEST_F(AiBoardTest, AClimbToLevelThreeByTheNamedMoverDecidesThePosition) {
  Start();
  SetHeight(-2, -2, 3);
  W(0, 0).cellLevel = 3;
  SetHeight(-2, 2, 3);
  W(1, 0).cellLevel = 3;
  struct Case {
    std::string mover;
    bool dome, three;
    int expected;
  } cases[] = {
      {"00", false, false, 1000000},  {"10", false, false, -1000000}, {"10", true, false, -999999},
      {"10", false, true, -1000001},  {"10", true, true, -1000001},   {"01", false, false, 0},
  };
  for (const Case& c : cases) {
    const int score = Eval(0, c.mover, c.dome, c.three);
    if (c.expected == 0) {
      // No mover on level 3: nothing is decided, and level-3 workers add no height term.
      EXPECT_LT(std::abs(score), 1000) << c.mover;
    } else {
      EXPECT_EQ(score, c.expected) << c.mover << c.dome << c.three;
    }
  }
}

TEST_F(AiBoardTest, ThePerimeterCardKeepsAClimbOnTheEdgeUndecidedForOthers) {
  Start(std::string(ai_cards::CardNone.name()), std::string(ai_cards::CardNoPerimeterWin.name()));
  ASSERT_NE(gm.GetPlayerIndexWithCard(ai_cards::CardNoPerimeterWin), kNone);
  SetHeight(-2, -2, 3);
  W(0, 0).cellLevel = 3;
  EXPECT_LT(std::abs(Eval(0, "00")), 1000);  // a1 is on the perimeter
}

TEST_F(AiBoardTest, MobilityCountsInnerCellsOnlyWithoutTheOpenEdgeAndDistanceDefaultsWhenNobodyIsCompared) {
  Start();
  EXPECT_EQ(ai->CountMoveOptions(state(), 0, 0, 1, true), 0);
  EXPECT_EQ(ai->sameLevelCount, 3);
  EXPECT_EQ(ai->CountMoveOptions(state(), 0, 0, 1, false), 0);
  EXPECT_EQ(ai->sameLevelCount, 1);  // only (-1, -1) of the corner's neighbours is inner
  SetHeight(-1, -1, 1);
  EXPECT_EQ(ai->CountMoveOptions(state(), 0, 0, 1, false), 1);
  EXPECT_EQ(ai->sameLevelCount, 0);
  // A player without workers: nothing to compare.
  AiSearchState empty = state();
  empty.players[1].workers.clear();
  EXPECT_EQ(ai->MinWorkerDistance(empty, 1, 0, 0, -1), 10000);
  EXPECT_EQ(ai->MinWorkerDistance(state(), 1, 0, 0, -1), 16);
}

TEST(AiBuildTarget, TheWrapCardComesOutOnTheOppositeEdgeAndOtherCardsLeaveTheCellOffTheBoard) {
  const std::string wrap(ai_cards::CardWrapAround.name());
  const std::string none(ai_cards::CardNone.name());
  struct Case {
    std::string card;
    int x, y, dx, dy;
    float tx, ty;
  } cases[] = {
      {wrap, 2, 0, 1, 0, -2, 0},  {wrap, 2, 2, 1, 1, -2, -2}, {wrap, -2, 1, -1, 0, 2, 1},
      {wrap, 0, 0, 1, 1, 1, 1},   {none, 2, 0, 1, 0, 3, 0},   {none, 2, 2, 1, 1, 3, 3},
  };
  for (const Case& c : cases) {
    const Vector2 t = AIController::BuildTargetCell(c.card, c.x, c.y, c.dx, c.dy);
    EXPECT_EQ(t.x, c.tx) << c.card << c.x << c.y;
    EXPECT_EQ(t.y, c.ty) << c.card << c.x << c.y;
  }
}

TEST_F(AiBoardTest, ThreatCellsAreFreeWinningCellsNextToOpponentWorkersOnLevelTwo) {
  Start("", "", {"a1", "e1", "b3", "d3"});
  // Player 1 on b3 (-1, 0) and d3 (1, 0), both on level 2; c3 (0, 0) is a
  // free level-3 cell next to both.
  SetHeight(-1, 0, 2);
  SetHeight(1, 0, 2);
  W(1, 0).cellLevel = 2;
  W(1, 1).cellLevel = 2;
  SetHeight(0, 0, 3);
  auto cells = ai->FindThreatCells(state(), 0, 0, 0, false);
  ASSERT_TRUE(cells.has_value());
  ASSERT_EQ(cells->size(), 2u);
  EXPECT_TRUE(PointIsCell((*cells)[0], 0, 0));
  EXPECT_TRUE(PointIsCell((*cells)[1], 0, 0));
  // Near a cell two steps away only: nothing; the excluded player's own threats are not listed.
  EXPECT_FALSE(ai->FindThreatCells(state(), 0, -2, -2, true).has_value());
  EXPECT_FALSE(ai->FindThreatCells(state(), 1, 0, 0, false).has_value());
  // A single threat cell near the mover is not enough for the near form.
  SetHeight(1, 0, 0);
  W(1, 1).cellLevel = 0;
  EXPECT_FALSE(ai->FindThreatCells(state(), 0, 0, 0, true).has_value());
  EXPECT_EQ(ai->FindThreatCells(state(), 0, 0, 0, false)->size(), 1u);
}

// --- build generation against the rules engine ---

std::string CellName(int x, int y) { return ControllerFixture::Cell(x, y); }

// The builds the match lists for the worker on (x, y): the target cells.
std::set<std::string> ListedBuildCells(ControllerFixture& fx) {
  std::set<std::string> cells;
  for (const std::string& t : fx.LegalTexts()) {
    if (t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0) cells.insert(t.substr(5, 2));
  }
  return cells;
}

bool InBuildPhase(ControllerFixture& fx) {
  // Builds are listed, and no step (a card may also list the end of its turn).
  const std::vector<std::string> legal = fx.LegalTexts();
  const bool builds = std::any_of(legal.begin(), legal.end(), [](const std::string& t) {
    return t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0;
  });
  const bool steps =
      std::any_of(legal.begin(), legal.end(), [](const std::string& t) { return t.find("->") != std::string::npos; });
  return builds && !steps;
}

class AiBuildsRandom : public ::testing::TestWithParam<std::string> {};

TEST_P(AiBuildsRandom, EveryGeneratedMainBuildIsListedByTheRulesEngine) {
  const std::string card = GetParam();
  int positions = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    ControllerFixture fx;
    GameManager& gm = fx.gm();
    fx.StartMatch(card, card);
    for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
    std::mt19937 random(static_cast<unsigned>(seed));
    Ref<AIController> ai = gm.gameObject()->AddComponent<AIController>();
    ai->Setup();
    // Random plies until a build phase after a plain move.
    std::string lastMove;
    for (int ply = 0; ply < 40; ++ply) {
      std::vector<std::string> legal = fx.LegalTexts();
      if (legal.empty()) break;
      const std::string text = legal[random() % legal.size()];
      fx.Play(text);
      if (text.size() == 6 && text.substr(2, 2) == "->") lastMove = text;
      if (ply > 6 + seed && InBuildPhase(fx) && !lastMove.empty()) break;
    }
    if (!InBuildPhase(fx) || lastMove.empty()) continue;
    ai->SyncFromGame();
    const Vector2 to = GameManager::NotationToCell(lastMove.substr(4, 2));
    const int tx = static_cast<int>(to.x) - 2;
    const int ty = static_cast<int>(to.y) - 2;
    const int p = gm.Turn().currentPlayer;
    const int w = GameManager::GetWorkerIndexAt(ai->searchState.players, tx, ty);
    ASSERT_NE(w, kNone) << lastMove;
    ai->rootDepth = 2;
    const std::vector<TurnRecord> builds = ai->GenerateBuilds(ai->searchState, w, 2);
    const std::set<std::string> listed = ListedBuildCells(fx);
    std::set<std::string> generated;
    for (const TurnRecord& r : builds) {
      if (!IsSet(r.buildOffset)) continue;
      const int b = r.secondWorkerDome ? 1 : r.worker == kNone ? w : r.worker;
      const Worker* bw = ai_internal::WorkerOf(ai->searchState.players, p, b);
      ASSERT_NE(bw, nullptr);
      const Vector2 t = AIController::BuildTargetCell(ai->searchState.players[p].cardName, bw->cellX, bw->cellY,
                                                      Trunc(r.buildOffset.x), Trunc(r.buildOffset.y));
      const std::string name = CellName(Trunc(t.x), Trunc(t.y));
      EXPECT_TRUE(listed.count(name)) << card << " seed " << seed << ": build " << name << " not listed";
      generated.insert(name);
    }
    // Without a card every listed build is generated too.
    if (card.empty()) {
      EXPECT_EQ(generated, listed) << "seed " << seed;
    }
    // The search state and the controller's board are as they were.
    AiSearchState fresh;
    fresh.CopyFrom(gm.Board().players, gm.Board().heights, gm.Turn().currentPlayer);
    EXPECT_EQ(fresh.heights, ai->searchState.heights);
    ++positions;
  }
  EXPECT_GT(positions, 3) << card;
}

INSTANTIATE_TEST_SUITE_P(Cards, AiBuildsRandom,
                         ::testing::Values(std::string(), std::string(ai_cards::CardDomeAnyLevel.name()),
                                           std::string(ai_cards::CardMultiBuild.name()),
                                           std::string(ai_cards::CardSecondBuildElsewhere.name()),
                                           std::string(ai_cards::CardSecondBuildSameCell.name()),
                                           std::string(ai_cards::CardSecondBuildInner.name()),
                                           std::string(ai_cards::CardBuildUnderSelf.name()),
                                           std::string(ai_cards::CardBlockDirection.name()),
                                           std::string(ai_cards::CardWrapAround.name()),
                                           std::string(ai_cards::CardEitherWorkerBuilds.name()),
                                           std::string(ai_cards::CardWorkerOneDomes.name()),
                                           std::string(ai_cards::CardRemoveBlock.name())),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.empty() ? std::string("NoCard") : "Card" + std::to_string(info.index);
                         });

TEST_F(AiBoardTest, TheMultiBuildCardOpensWithTheNoBuildOptionAndOffersSecondBuildsOnlyNearTheRoot) {
  Start(std::string(ai_cards::CardMultiBuild.name()), "");
  fx.Play("a1->b2");
  ASSERT_TRUE(InBuildPhase(fx));
  ai->SyncFromGame();
  ai->rootDepth = 4;
  const std::vector<TurnRecord> deep = ai->GenerateBuilds(state(), 0, 1);
  ASSERT_FALSE(deep.empty());
  EXPECT_FALSE(IsSet(deep[0].buildOffset));
  for (std::size_t i = 1; i < deep.size(); ++i) EXPECT_FALSE(IsSet(deep[i].multiBuildFirst)) << i;
  const std::vector<TurnRecord> upper = ai->GenerateBuilds(state(), 0, 4);
  EXPECT_GT(upper.size(), deep.size());
  // From the first build (1, 1) the only second build tried is (1, 1) again.
  for (const TurnRecord& r : upper) {
    if (PointIsCell(r.buildOffset, 1, 1) && IsSet(r.multiBuildFirst)) {
      EXPECT_EQ(r.multiBuildFirst, (CellPair{1, 1}));
    }
  }
}

TEST_F(AiBoardTest, TheMatchCopyOfTheLineListsWhatTheLiveMatchListsAndPutsTheLiveMatchBack) {
  Start();
  match::GameMatch* live = gm.Links().match.get();
  const std::vector<std::string> before = fx.LegalTexts();
  {
    AiSearchLine line(ControllerFields::Links(gm).match, ai_internal::LinePowers(gm));
    ASSERT_TRUE(line.active());
    EXPECT_NE(gm.Links().match.get(), live);
    std::vector<std::string> copy;
    for (const match::LegalMoveText& l : gm.Links().match->GetLegalMoveTexts()) copy.push_back(l.Text);
    EXPECT_EQ(copy, before);
    ASSERT_TRUE(line.PlayStep(-2, -2, -1, -1));
    std::vector<std::string> after;
    for (const match::LegalMoveText& l : gm.Links().match->GetLegalMoveTexts()) after.push_back(l.Text);
    EXPECT_TRUE(std::find(after.begin(), after.end(), "blok:" + CellName(-2, -2)) != after.end());
    EXPECT_FALSE(line.PlayStep(-2, 2, 0, 0));  // not a step of the position
    line.Undo();
    std::vector<std::string> back;
    for (const match::LegalMoveText& l : gm.Links().match->GetLegalMoveTexts()) back.push_back(l.Text);
    EXPECT_EQ(back, before);
  }
  EXPECT_EQ(gm.Links().match.get(), live);
  EXPECT_EQ(fx.LegalTexts(), before);
}

}  // namespace
}  // namespace game
