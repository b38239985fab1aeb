// More cards' own roads played through the board, hot-seat, as a person
// does: the taps on the worker and on each cell of a walk of several steps,
// the finish button that ends a walk early, the steps the card hands to
// the other worker, the builds of the card's extra build step; after every
// step the presented board, the history and the player to move are the
// rules engine's, and the bridge's match has followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/controller/analysis/ai_controller.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/end_step.h"
#include "game/names/shared_texts.h"
#include "game/scenes/match_hint_panel.h"
#include "game/testing/roads_tap_fixture.h"
#include "game/model/support_refs.h"
#include "game/model/card_rule_state.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

struct RoadRow {
  std::string card;
  unsigned seed;
  int plies;    // plies to play by taps
  int special;  // of them at least this many of the card's own texts
  int buildPairs = 0;  // and this many second builds tapped in one turn
};

void PrintTo(const RoadRow& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

class WalkRoadsByTaps : public RoadsTapFixture, public ::testing::WithParamInterface<RoadRow> {};

TEST_P(WalkRoadsByTaps, PlayThroughTheBoard) {
  const RoadRow& c = GetParam();
  const RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies";
  EXPECT_GE(r.plies, c.plies) << c.card;
  EXPECT_GE(r.special, c.special) << c.card << ": the card's own texts played: " << texts;
  EXPECT_GE(r.buildPairs, c.buildPairs) << c.card << ": no second build was tapped";
}

// Walks of two steps (never back to the start) and walks along the edge,
// whose steps wait on the board for the next one or for the finish button;
// a card whose step knocks an opposing worker off the board (seed 3 does so
// at ply 24), after which the match goes on with one worker fewer.
INSTANTIATE_TEST_SUITE_P(Table, WalkRoadsByTaps,
                         ::testing::Values(RoadRow{"Monsoon", 3, 30, 3}, RoadRow{"Drizzle", 3, 30, 3},
                                           RoadRow{"Gull", 3, 40, 0}, RoadRow{"Cyclone", 1, 40, 6, 1}),
                         [](const ::testing::TestParamInfo<RoadRow>& i) { return i.param.card; });

// A fixed road: each text is played by the taps a person makes for it, and
// after each the history ends with it and the board, the player to move and
// the bridge's match are the rules engine's.
struct ScriptedRoad {
  std::string name;
  std::string card;
  std::vector<std::string> texts;
  // The match scene's hint column is on the screen, and of the texts this
  // many are played by a tap on its end-of-step button.
  bool hintColumn = false;
  int endStepTaps = 0;
};

void PrintTo(const ScriptedRoad& c, std::ostream* os) { *os << c.name; }

class WalkRoadsScripted : public RoadsTapFixture, public ::testing::WithParamInterface<ScriptedRoad> {};

TEST_P(WalkRoadsScripted, EachTextByTaps) {
  const ScriptedRoad& c = GetParam();
  Begin(c.card, "");
  if (c.hintColumn) {
    platform::Ref<platform::GameObject> canvas = platform::GameObject::Find(config::kInterfaceRootName);
    if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
    scenes::BuildHintPanel(canvas, gm);
  }
  for (const std::string& t : c.texts) {
    ASSERT_TRUE(Settle()) << "input stays blocked before '" << t << "'";
    const std::vector<std::string> legal = fx.LegalTexts();
    std::string offered;
    for (const std::string& l : legal) offered += l + " ";
    ASSERT_NE(std::find(legal.begin(), legal.end(), t), legal.end()) << "'" << t << "' is not offered: " << offered;
    ASSERT_TRUE(Tappable(t)) << t;
    const std::size_t before = History().size();
    Perform(t);
    ASSERT_TRUE(Settle()) << "input stays blocked after '" << t << "'";
    if (History().size() == before) {
      Perform(t);
      ASSERT_TRUE(Settle()) << "input stays blocked after '" << t << "'";
    }
    const std::vector<std::string> h = History();
    ASSERT_EQ(h.size(), before + 1) << "'" << t << "' was not played; the history ends with '" << h.back() << "'";
    EXPECT_EQ(h.back(), t);
    ASSERT_EQ(Difference(), "") << "after '" << t << "'";
  }
  EXPECT_EQ(endStepTaps, c.endStepTaps) << "texts played by the end-of-step button";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, WalkRoadsScripted,
    ::testing::Values(
        // One step where a second one is open: the worker waits on a4 and
        // the end-of-step button drawn in the hint column ends the move
        // there; then a walk of two steps.
        ScriptedRoad{"MonsoonFinishThenWalk", "Monsoon",
                     {"b3", "d2", "b4", "d1", "b3->a4", "blok:a3", "b4->c4", "blok:c3", "a4->a3->b2", "blok:a1"},
                     true,
                     1},
        // Walks along the edge: back to the start cell, one step held back
        // and finished, several steps finished where the walk could go on.
        ScriptedRoad{"DrizzleLoopFinishAndWalk", "Drizzle",
                     {"b3", "d2", "b4", "d1", "d2->c1->d2", "blok:e1", "b4->c4", "blok:c3", "b3->a3", "blok:a4",
                      "c4->d4", "blok:d5", "a3->a2->b1->c1", "blok:b2"}},
        // A step straight at an opposing worker on the edge knocks it off
        // the board; the turn goes on with the build and the other player
        // plays on with one worker.
        ScriptedRoad{"GullKnockOff", "Gull", {"a3", "e5", "c1", "e1", "a3->b2", "blok:a1", "e1->e2", "blok:e3", "b2->c2"}},
        // The second build after a move on the ground is the mover's (the
        // other worker stays put), tapped beside it; the next time the end
        // of step button declines it.
        ScriptedRoad{"CycloneSecondBuild", "Cyclone", {"b3", "b2", "c1", "e1", "b3->c3", "blok:d4", "blok:b4", "c1->d2", "blok:e3", "c3->d3", "blok:e4", "done", "e1->e2"}},
        // The holder's worker steps onto its own beacon: its build follows
        // in the same turn.
        ScriptedRoad{"BeaconOntoToken", "Beacon", {"b3", "b2", "c1", "e1", "tokn:c3", "done", "b3->c3"}},
        // After its build the worker on the beacon takes the beacon along
        // a straight step, by a tap on the cell; the worker goes on from
        // there the next turn. The end of the beacon's set-up ('done' after
        // 'tokn:c3') is the end-of-step button's, as every offered end of a
        // step is.
        ScriptedRoad{"BeaconShiftByTap", "Beacon",
                     {"b3", "b2", "c1", "e1", "tokn:c3", "done", "b3->c3", "blok:b4", "c3<>d3", "c1->c2", "blok:b1",
                      "d3->e4"},
                     true,
                     1},
        // The worker left on the beacon the turn before takes it along after
        // the other worker's build, by a tap beside it.
        ScriptedRoad{"BeaconShiftByTheOtherWorker", "Beacon",
                     {"b3", "b2", "c1", "e1", "tokn:c3", "done", "b3->c3", "blok:b4", "done", "c1->c2", "blok:d1",
                      "b2->a2", "blok:a1", "c3<>d3", "e1->e2"},
                     true,
                     2},
        // The end-of-step button leaves the beacon where it stands.
        ScriptedRoad{"BeaconShiftDeclined", "Beacon",
                     {"b3", "b2", "c1", "e1", "tokn:c3", "done", "b3->c3", "blok:b4", "done", "c1->c2"}, true, 2}),
    [](const ::testing::TestParamInfo<ScriptedRoad>& i) { return i.param.name; });

// A walk of the cards whose one move runs over several cells, entered as a
// person does: the worker, then each cell. The first step is held on the
// board (the piece on the cell, nothing played, the end-step button offering
// to end the move there); an undo takes it back to the turn's start; entered
// again, the walk plays whole at its last cell, or as far as it went by the
// end-step button.
struct HeldWalkRow {
  std::string card;
  bool endByButton;
};

void PrintTo(const HeldWalkRow& r, std::ostream* os) { *os << r.card << (r.endByButton ? " ended by the button" : ""); }

class HeldWalkByClicks : public RoadsTapFixture, public ::testing::WithParamInterface<HeldWalkRow> {
 protected:
  void Click(const std::string& cell) {
    TapCellTop(testing::CellOf(cell));
    ASSERT_TRUE(Settle()) << "input stays blocked after a click on " << cell;
    platform::Engine::RunFrames(1);
  }
  std::string EndStepCaption() {
    const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
    const platform::Ref<platform::Transform> container =
        root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
    const platform::Ref<platform::Transform> hint = container != nullptr ? container->Find(end_step::kEndStepHint) : nullptr;
    if (hint == nullptr || !hint->gameObject()->activeInHierarchy()) return "(not shown)";
    const platform::Ref<platform::Text> label = hint->gameObject()->GetComponentInChildren<platform::Text>();
    return label != nullptr ? label->text() : "(no caption)";
  }
};

TEST_P(HeldWalkByClicks, HeldOnTheBoardUndoneAndPlayed) {
  const HeldWalkRow& r = GetParam();
  Begin(r.card, "");
  platform::Ref<platform::GameObject> canvas = platform::GameObject::Find(config::kInterfaceRootName);
  if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
  scenes::BuildHintPanel(canvas, gm);
  // The scene's computer controller keeps the board of the turn's start
  // that the undo puts back.
  ControllerFields::Support(gm).aiController = gm.gameObject()->AddComponent<AIController>();
  for (const std::string t : {"b3", "b2", "c1", "e1"}) {
    ASSERT_TRUE(Settle());
    Perform(t);
  }
  ASSERT_TRUE(Settle());
  // The first legal walk of two steps from b3.
  std::string walk;
  for (const std::string& t : fx.LegalTexts()) {
    if (walk.empty() && t.size() == 10 && t.starts_with("b3->") && t.substr(6, 2) == "->") walk = t;
  }
  ASSERT_FALSE(walk.empty()) << "no walk of two steps from b3 is offered";
  const std::string first = walk.substr(0, 6);
  const std::size_t before = History().size();
  const int w = WorkerOn(0, testing::CellOf("b3"));
  ASSERT_NE(w, kNone);

  TapWorkerPiece(0, w);
  ASSERT_TRUE(Settle());
  Click(walk.substr(4, 2));
  EXPECT_EQ(History().size(), before) << "the first step of '" << walk << "' was played";
  EXPECT_EQ(WorkerOn(0, testing::CellOf(walk.substr(4, 2))), w) << "the piece does not stand on the held step";
  EXPECT_EQ(EndStepCaption(), "End the move here");

  gm.UndoLastTurn();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(History().size(), before);
  EXPECT_EQ(Difference(), "") << "after the undo";
  EXPECT_EQ(gm.CardRules().actionText, "");
  EXPECT_EQ(WorkerOn(0, testing::CellOf("b3")), w);

  TapWorkerPiece(0, w);
  ASSERT_TRUE(Settle());
  Click(walk.substr(4, 2));
  if (r.endByButton) {
    ASSERT_TRUE(TapEndStepButton());
    ASSERT_TRUE(Settle());
  } else {
    Click(walk.substr(8, 2));
  }
  ASSERT_EQ(History().size(), before + 1);
  EXPECT_EQ(History().back(), r.endByButton ? first : walk);
  EXPECT_EQ(Difference(), "");
  EXPECT_EQ(gm.CardRules().actionText, "");
  // The turn goes on by taps as the rules engine has it (a build, or the
  // other worker's move).
  std::mt19937 random(7);
  RoadResult out;
  lastPlayer = -1;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(Ply(random, out)) << out.broken;
}

INSTANTIATE_TEST_SUITE_P(Cards, HeldWalkByClicks,
                         ::testing::Values(HeldWalkRow{"Cyclone", false}, HeldWalkRow{"Cyclone", true},
                                           HeldWalkRow{"Thunder", false}, HeldWalkRow{"Thunder", true}),
                         [](const ::testing::TestParamInfo<HeldWalkRow>& i) {
                           return i.param.card + (i.param.endByButton ? "ByButton" : "Whole");
                         });

}  // namespace
}  // namespace game
