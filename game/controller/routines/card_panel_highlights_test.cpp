// The card panel highlights: which player's card panel shows its details
// after a turn advance, and the three wrappers that fade the other panel.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/controller/routines/routine_steps.h"
#include "platform/core/engine.h"
#include "game/records/card_names.h"
#include "game/effects/effect_log.h"
#include "game/testing/controller_fixture.h"
#include "game/panels/card_info_panel.h"
#include "platform/tween/lean_tween.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

// Plays the card-rule marker coroutine on a started match and judges it by the alpha each panel's
// details group settles at and by the ordered names in the shared log of started effect routines.
// A test calls Start, which lights both groups and empties the log, then arranges turn, rule or
// seat state, calls Run and reads the outcome through Lit and Names. State has to be arranged
// after Start, because Start begins the match. The last test calls the fade wrappers directly
// instead.
std::string Name(cards::CardId card) { return std::string(card.name()); }
const cards::CardId kWaitingHolderCard{62};

// One level under player 0's worker: it can step down to any free neighbour.
void RaiseUnder(GameManager& g, int worker) {
  const auto& w = g.Board().players[0].workers[static_cast<std::size_t>(worker)];
  // Cells run from -2 to 2, so the array index is the cell plus 2: a worker on b2, cell (-1, -1),
  // sets heights[1][1]. Only the number changes; no building piece is made.
  ControllerFields::Board(g).heights[static_cast<std::size_t>(w->cellX + 2)][static_cast<std::size_t>(w->cellY + 2)] = 1;
}

class CardPanelHighlightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panels[0] = CardInfoPanel::Build(nullptr, "PlayerCardPanel1", 0);
    panels[1] = CardInfoPanel::Build(nullptr, "PlayerCardPanel2", 1);
    StartedEffectRoutines().clear();
  }
  void Start(const std::string& card0, const std::string& card1) {
    fx.StartMatch(card0, card1);
    // The first two cells are for player 0's workers and the last two for player 1's. c3 and d4
    // touch diagonally, while b2 has no opponent beside it; the hold-near pair test counts on
    // this.
    fx.PlaceAll({"b2", "c3", "d4", "e5"});
    platform::Engine::Step();  // the controller's start callback runs first
    // Both panels start lit, so that a fade-out shows.
    SetLit(true);
    // Setup may have logged routines of its own, and some tests compare the whole list, so it is
    // emptied again as the last step.
    StartedEffectRoutines().clear();
  }
  // Runs the routine as the turn advance does and lets it end.
  void Run() {
    platform::Coroutine c = gm.StartCoroutine(game::GameManager::RoutineSteps::CardRuleMarkersRoutine(gm));
    platform::Engine::RunFrames(2);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) names.push_back(r.name);
    return names;
  }
  // A panel is lit when its details group has faded in: the tweens started
  // so far are run to their end (the last one started wins).
  bool Lit(int player) const {
    platform::LeanTween::update(0.6f, 0.6f);
    return panels[player]->infoGroup->alpha() > 0.99f;
  }
  void SetLit(bool lit) {
    // Pending tweens are finished first; one still in flight could overwrite the alpha set below
    // on its next update.
    platform::LeanTween::update(0.6f, 0.6f);
    for (const auto& panel : panels) panel->infoGroup->set_alpha(lit ? 1.0f : 0.0f);
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  platform::Ref<CardInfoPanel> panels[2];
};

TEST_F(CardPanelHighlightsTest, WithoutAListedCardBothPanelsFadeOut) {
  Start("", "");
  ControllerFields::Turn(gm).currentPlayer = 0;
  Run();
  EXPECT_FALSE(Lit(0));
  EXPECT_FALSE(Lit(1));
  EXPECT_EQ(Names(), (std::vector<std::string>{"FadeOutPlayerCardPanel", "FadeOutPlayerCardPanel"}));
}

TEST_F(CardPanelHighlightsTest, TheWaitingHoldersPanelIsLitUntilItsTurn) {
  Start("", Name(kWaitingHolderCard));
  ControllerFields::Turn(gm).currentPlayer = 0;
  Run();
  EXPECT_FALSE(Lit(0));
  EXPECT_TRUE(Lit(1));
  // Nothing is relit in between, so the second run starts from panel 1 lit and has to fade it out
  // itself.
  ControllerFields::Turn(gm).currentPlayer = 1;
  Run();
  EXPECT_FALSE(Lit(1));
}

// One row of the panel table. holder is a seat index from 0, while the row names count players
// from 1: PickOfPlayer2 stores pickedPlayer = 1.
struct RuleCase {
  const char* name;
  cards::CardId card;
  int holder;
  std::function<void(GameManager&)> arrange;
  bool lit0, lit1;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in RuleCase's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class PanelRules : public CardPanelHighlightsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(PanelRules, LightTheNamedPanel) {
  const RuleCase& c = GetParam();
  Start(c.holder == 0 ? Name(c.card) : "", c.holder == 1 ? Name(c.card) : "");
  ControllerFields::Turn(gm).currentPlayer = 0;
  c.arrange(gm);
  Run();
  EXPECT_EQ(Lit(0), c.lit0);
  EXPECT_EQ(Lit(1), c.lit1);
}

// The lit panel is not simply the holder's. With the forced-approach card in seat 0, pickedPlayer
// 1 lights panel 0 and pickedPlayer 0 lights panel 1, the seat opposite the pick. The no-descent
// card in seat 0 lights panel 1, but in seat 1, with player 0 still on turn, it lights neither.
INSTANTIATE_TEST_SUITE_P(
    Cards, PanelRules,
    ::testing::Values(
        RuleCase{"ClimbBlockOfPlayer2", cards::ClimbBlockerCard, 1,
                 [](GameManager& g) { ControllerFields::CardRules(g).climbBlocked[1] = true; }, false, true},
        RuleCase{"ClimbBlockOfBoth", cards::ClimbBlockerCard, 0,
                 [](GameManager& g) { ControllerFields::CardRules(g).climbBlocked = {true, true}; }, true, false},
        RuleCase{"ClimbBlockOff", cards::ClimbBlockerCard, 0, [](GameManager&) {}, false, false},
        RuleCase{"PickOfPlayer2", cards::ForcedApproachCard, 0, [](GameManager& g) { ControllerFields::CardRules(g).pickedPlayer = 1; },
                 true, false},
        RuleCase{"PickOfPlayer1", cards::ForcedApproachCard, 0, [](GameManager& g) { ControllerFields::CardRules(g).pickedPlayer = 0; },
                 false, true},
        RuleCase{"NoPick", cards::ForcedApproachCard, 0, [](GameManager&) {}, false, false},
        RuleCase{"DirectionRuleOn", cards::DirectionMarkCard, 1,
                 [](GameManager& g) { ControllerFields::CardRules(g).directionSwitch = true; }, false, true},
        RuleCase{"DirectionRuleOff", cards::DirectionMarkCard, 1, [](GameManager&) {}, false, false},
        RuleCase{"HandOverToPlayer2", cards::HandOverCard, 0,
                 [](GameManager& g) {
                   ControllerFields::CardRules(g).handOverActive = true;
                   ControllerFields::Seats(g).handOverTarget = 1;
                 },
                 true, false},
        RuleCase{"PassStepHandOverToPlayer1", cards::PassStepCard, 1,
                 [](GameManager& g) {
                   ControllerFields::CardRules(g).handOverActive = true;
                   ControllerFields::Seats(g).handOverTarget = 0;
                 },
                 false, true},
        // The current player (0) can step down next to its worker on b2.
        RuleCase{"NoDescentCheckHolds", cards::NoDescentCard, 0,
                 [](GameManager& g) { RaiseUnder(g, 0); },
                 false, true},
        RuleCase{"NoDescentNotCurrent", cards::NoDescentCard, 1,
                 [](GameManager& g) { RaiseUnder(g, 0); }, false, false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST_F(CardPanelHighlightsTest, HoldNearWithoutAWorkerUnderItsRuleStartsNoPairEffect) {
  Start(Name(cards::HoldNearCard), "");
  ControllerFields::Turn(gm).currentPlayer = 0;
  Run();
  EXPECT_EQ(Names(), (std::vector<std::string>{"FadeOutTaggedParticlesF", "FadeOutTaggedParticlesF",
                                               "FadeOutPlayerCardPanel", "FadeOutPlayerCardPanel"}));
  // The two particle sweeps share a name and are told apart here by this flag, so their order,
  // true first, is part of what is checked.
  EXPECT_TRUE(StartedEffectRoutines()[0].flag);
  EXPECT_FALSE(StartedEffectRoutines()[1].flag);
  EXPECT_FALSE(Lit(1));
}

TEST_F(CardPanelHighlightsTest, HoldNearPairsTheWorkerUnderItsRuleWithItsNeighbours) {
  Start(Name(cards::HoldNearCard), "");
  // Player 2's second card puts player 1's c3 worker (next to d4) under the rule.
  ControllerFields::Board(gm).players[1].secondCardName = Name(cards::HoldNearCard);
  ControllerFields::Turn(gm).currentPlayer = 0;
  Run();
  int pairs = 0;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) pairs += r.name == "AttachEffectToPairD";
  EXPECT_EQ(pairs, 1);  // c3 with d4; b2 has no opponent next to it
  EXPECT_FALSE(Lit(0));
  EXPECT_TRUE(Lit(1));
}

TEST_F(CardPanelHighlightsTest, TheWrappersFadeTheOtherPlayersPanel) {
  Start("", "");
  SetLit(false);
  // No frame is run before the check: StartCoroutine carries the routine to its first yield, and
  // the fade has to be started by then. Player 0 is passed and panel 1 answers.
  platform::Coroutine b = gm.StartCoroutine(game::GameManager::RoutineSteps::FadeOtherCardPanelRoutine(gm, 0, true));
  EXPECT_TRUE(Lit(1));
  EXPECT_FALSE(Lit(0));
  platform::Coroutine c = gm.StartCoroutine(game::GameManager::RoutineSteps::FadeOtherCardPanelRoutine(gm, 1, true));
  EXPECT_TRUE(Lit(0));
  EXPECT_FALSE(gm.Switches().cardPanelOpen);  // the fade leaves the saved flag alone
  // Unlike the plain fade, this one also stores its last argument in cardPanelOpen. Passing false
  // matches the value already there, so the write shows only at the next call, with true.
  platform::Coroutine a = gm.StartCoroutine(game::GameManager::RoutineSteps::SetOtherCardPanelRoutine(gm, 1, false));
  EXPECT_FALSE(Lit(0));
  EXPECT_FALSE(gm.Switches().cardPanelOpen);
  platform::Coroutine a2 = gm.StartCoroutine(game::GameManager::RoutineSteps::SetOtherCardPanelRoutine(gm, 0, true));
  EXPECT_TRUE(gm.Switches().cardPanelOpen);
  EXPECT_TRUE(Lit(1));
  platform::Engine::RunFrames(2);
  EXPECT_FALSE(a2.running());
}

}  // namespace
}  // namespace game
