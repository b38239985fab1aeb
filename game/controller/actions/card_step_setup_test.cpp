// The set-up of the next card step after a pass, card by card, on matches of
// the rules engine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "match/agents.h"
#include "platform/core/engine.h"
#include "game/testing/card_actions_fixture.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/controller_fields.h"
#include "game/records/replay_progress.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::CountStarted;
using testing::StartedRoutines;
namespace CA = config::card_actions;

std::string Name(cards::CardId c) { return std::string(c.name()); }

// Puts the model into the wanted situation through ControllerFields and calls the set-up directly,
// so a test need not play a card step through to its end.
class CardStepSetupTest : public testing::CardActionsTest {
 protected:
  // Player 0 on turn holds `card`; player 1 holds the queued-step card
  // (unless told otherwise), so that the set-ups that need it apply.
  void StartWith(cards::CardId card, bool queuedCardHeld = true, const std::string& power = "",
                 const std::vector<std::string>& moves = {}) {
    // The order matters: the moves run through the real match first, which gives the status text
    // its phase. The card names, the turn and the selection are written over the controller's
    // state afterwards, so player 0 is on turn with worker 0 whatever the moves left behind.
    Start(power, "");
    for (const std::string& m : moves) fx.Play(m);
    ControllerFields::Board(gm()).players[0].cardName = Name(card);
    if (queuedCardHeld) ControllerFields::Board(gm()).players[1].secondCardName = Name(CA::kQueuedStepCard);
    ControllerFields::Turn(gm()).currentPlayer = 0;
    ControllerFields::Turn(gm()).selectedWorker = 0;
  }
  const std::string& State(int p, int w) { return W(p, w).stateTag; }
};

// A table of set-ups that differ in card, condition and resulting state but share the rest: they
// report success, close the step and do not end the turn.
TEST_F(CardStepSetupTest, SimpleSetUpsGiveTheSelectedWorkerItsStepState) {
  struct Case {
    const char* what;
    cards::CardId card;
    std::function<void(GameManager&)> setup;
    std::string_view state;  // of the selected worker afterwards
    int selected;            // the selected worker afterwards
    const char* effect;      // an effect started, or null
  };
  const std::vector<Case> cases = {
      {"armed step", CA::kArmedStepCard, [](GameManager& g) { ControllerFields::CardRules(g).cardArmed50 = true; }, CA::kWorkerStateMove, 0, nullptr},
      {"second build, counter 1", CA::kSecondBuildCard, [](GameManager& g) { ControllerFields::CardRules(g).cardStepCount = 1; }, CA::kWorkerStateActive, 0, nullptr},
      {"counter step with counts", CA::kCounterStepCard, [](GameManager& g) { ControllerFields::CardRules(g).cardCounts20[0] = 2; }, CA::kWorkerStateActive, 0, nullptr},
      {"special move, none selected", CA::kSpecialMoveCard, [](GameManager& g) { ControllerFields::Turn(g).selectedWorker = kNone; }, CA::kWorkerStateActive, 0, nullptr},
      {"extra move armed", CA::kExtraMoveCard, [](GameManager& g) { ControllerFields::CardRules(g).cardArmed44 = true; ControllerFields::Turn(g).selectedWorker = 1; }, CA::kWorkerStateActive, 1, nullptr},
      {"counter C at 1", CA::kCounterCStepCard, [](GameManager& g) { ControllerFields::CardRules(g).secondBuildStepCount = 1; }, CA::kWorkerStateActive, 0, "DestroyTaggedE"},
      {"panel card spent", CA::kPanelPowerCard, [](GameManager& g) { ControllerFields::CardRules(g).panelBuildFirstThisTurn[0] = true; }, CA::kWorkerStateMove, 0, "DestroyTaggedE"},
      {"build charges below 4", CA::kBuildChargeCard, [](GameManager& g) { ControllerFields::CardRules(g).chargedStepCount = 2; }, "", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log of started effects outlives a case, so it is emptied to let the count of 1 below
    // speak for the current case.
    StartedEffectRoutines().clear();
    StartWith(c.card);
    // Runs after StartWith, which would otherwise overwrite a selection made by the case, as in
    // the rows that select no worker or worker 1.
    c.setup(gm());
    // Raised by hand so that its fall below proves the closing; a flag that was already down would
    // prove nothing.
    ControllerFields::Seats(gm()).stepFlag = true;
    EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
    EXPECT_EQ(gm().Turn().selectedWorker, c.selected);
    EXPECT_EQ(State(0, c.selected), c.state);
    // The selection call is checked where the row expects a state, since a set-up that just closes
    // the step marks no worker.
    if (!c.state.empty()) {
      EXPECT_GE(W(0, c.selected).selectCalls, 1);
    }
    if (c.effect != nullptr) {
      EXPECT_EQ(EffectCount(c.effect), 1);
    }
    EXPECT_FALSE(gm().Seats().stepFlag);  // the step is reset
    EXPECT_EQ(AdvanceCount(), 0);
  }
}

// Covers both sides of the queued-step test: a card behind it fails without the queued-step card,
// and the two set-ups in front of it work without it.
TEST_F(CardStepSetupTest, WithoutTheQueuedStepCardOnlyTheEdgeAndRecordedBuildSetUpsApply) {
  StartWith(CA::kSecondBuildCard, false);
  // With a count of 1 this card would be set up if the queued-step card were held, so the refusal
  // comes from that card alone.
  ControllerFields::CardRules(gm()).cardStepCount = 1;
  EXPECT_FALSE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  StartWith(CA::kSecondBuildCard, true);
  // Now the queued-step card is held and the count is the obstacle: the set-up asks for exactly 1.
  ControllerFields::CardRules(gm()).cardStepCount = 2;
  EXPECT_FALSE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));

  // The edge-placement card: its last worker takes the step.
  StartWith(CA::kEdgePlacementCard, false);
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  EXPECT_EQ(gm().Turn().selectedWorker, 1);
  EXPECT_EQ(State(0, 1), CA::kWorkerStateMove);
  EXPECT_TRUE(W(0, 1).isSelected);
  // The edge step selects the worker without marking it as acting, unlike the set-ups that hand a
  // step to the other worker.
  EXPECT_FALSE(W(0, 1).isActing);
  EXPECT_EQ(W(0, 1).materialCalls, 1);

  // The recorded-build card goes on with the worker to resume.
  StartWith(CA::kRecordedBuildCard, false);
  ControllerFields::CardRules(gm()).specialSeriesStarted[0] = true;
  // Differs from the selected worker 0 on purpose, which shows that the recorded worker takes
  // precedence.
  ControllerFields::CardRules(gm()).resumeWorker = 1;
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  EXPECT_EQ(gm().Turn().selectedWorker, 1);
  EXPECT_EQ(State(0, 1), CA::kWorkerStateActive);
  // A finished series turns the second set-up off. With no queued-step card in play nothing
  // further down can apply, so the result is false.
  ControllerFields::CardRules(gm()).specialSeriesDone[0] = true;
  EXPECT_FALSE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
}

// The empty queue is handled before the set-ups of the single cards, so the card in force does not
// matter for reaching the prompt.
TEST_F(CardStepSetupTest, TheEmptyQueueClosesTheQueuedStepWithThePassPromptWhenAHandOverIsArmed) {
  StartWith(CA::kSecondBuildCard);
  // No player is put into the queue, so the override stands over an empty queue, which is what the
  // third set-up looks for.
  ControllerFields::CardRules(gm()).actingOverride = true;
  ControllerFields::CardRules(gm()).handOverArmed = true;
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  // Cleared even though the prompt was opened; leaving it set would bring the next call back to
  // the same block.
  EXPECT_FALSE(gm().CardRules().actingOverride);
  EXPECT_TRUE(HintActive(CA::kPassPromptChoicesHint));  // more than one legal text
  EXPECT_TRUE(HintActive(CA::kPassPromptOfferHint));
  EXPECT_TRUE(gm().CardRules().passPromptShown);
  EXPECT_EQ(State(0, 0), CA::kWorkerStatePassPrompt);
  EXPECT_FALSE(W(0, 0).isSelected);
}

// The workers must change over in all four bridge states, while the computer's choice begins in
// states 0 and 2 alone.
TEST_F(CardStepSetupTest, TheExtraMoveGoesToTheOtherWorkerAndAComputerStartsItsChoiceUnlessOneRuns) {
  for (int bridgeState : {0, 2, 1, 3}) {
    SCOPED_TRACE(bridgeState);
    testing::PresentationCalls::Reset();
    // Starts a fresh match for each state. The extra move is armed by the call under test, and an
    // armed flag left from the previous round would send the call past that set-up.
    StartWith(CA::kExtraMoveCard);
    ControllerFields::Board(gm()).players[0].isComputer = true;
    // Takes the bridge that the object already has and adds one just when there is none, so the
    // set-up and the test work with the same bridge.
    const platform::Ref<AIEngineBridge> bridge = gm().gameObject()->GetComponent<AIEngineBridge>()
                                                     ? gm().gameObject()->GetComponent<AIEngineBridge>()
                                                     : gm().gameObject()->AddComponent<AIEngineBridge>();
    bridge->state = bridgeState;
    // A leftover choice: if it were not cleared, the computer could go on with a move from before
    // the change of worker.
    bridge->chosenMove = "b2->c3";
    // Emptied so that the equal histories below can come from the rebuild and not from an earlier
    // round.
    if (bridge->match1 != nullptr) bridge->match1->Reset();
    // Player index 0 is stored under number 1, which also checks how the key is put together.
    app::ProtectedPrefs::SetString("Player1.mode", "strong");
    EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
    EXPECT_TRUE(gm().CardRules().cardArmed44);
    EXPECT_EQ(gm().Turn().selectedWorker, 1);
    EXPECT_EQ(State(0, 0), CA::kWorkerStateIdle);
    EXPECT_EQ(State(0, 1), CA::kWorkerStateActive);
    EXPECT_TRUE(W(0, 1).isActing);
    // For states 1 and 3 the bridge is not examined; those rounds check the hand-over between the
    // workers.
    const bool starts = bridgeState == 0 || bridgeState == 2;
    if (starts) {
      // The matches were rebuilt from the controller's history and the
      // computer's turn has claimed the bridge in its first step.
      EXPECT_EQ(bridge->match1->GetHistoryCopy(), fx.match().GetHistoryCopy());
      EXPECT_EQ(bridge->state, kBridgeRunning);
      EXPECT_TRUE(bridge->chosenMove.empty());
      EXPECT_EQ(bridge->modeName, "strong");
    }
  }
}

TEST_F(CardStepSetupTest, TheBothWorkersCardOffersBothWorkersTheSecondStep) {
  StartWith(CA::kBothWorkersCard);
  // Set to 1 while StartWith selected worker 0, so the test tells the worker of the card action
  // from the selected one: worker 1 has to end selected.
  ControllerFields::Turn(gm()).cardActionWorker = 1;
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  EXPECT_EQ(State(0, 1), CA::kWorkerStateNeighbourAction);
  EXPECT_EQ(State(0, 0), CA::kWorkerStateNeighbourAction);
  EXPECT_TRUE(W(0, 1).isSelected);
  EXPECT_FALSE(W(0, 0).isSelected);
  EXPECT_TRUE(HintActive(CA::kPassTwoWorkerStepHint));
  EXPECT_EQ(EffectCount("DestroyTaggedE"), 1);
}

// Runs the list to its end on a real board, so it checks the order of the entries and the removal
// of duplicates by their effect on the opposing workers.
TEST_F(CardStepSetupTest, TheMoveListHoldsOneEntryPerOpposingWorkerInDirectionOrder) {
  // Player 0 on c3 and a3 (level 1), player 1 on b3 and d3 (ground).
  fx.StartMatch("", "");
  ControllerFields::Seats(gm()).isOnline = false;
  // The first two cells belong to player 0 and the last two to player 1, each pair in worker
  // order.
  fx.PlaceAll({"c3", "a3", "b3", "d3"});
  ControllerFields::Board(gm()).players[0].cardName = Name(CA::kMoveListCard);
  ControllerFields::Board(gm()).players[1].secondCardName = Name(CA::kQueuedStepCard);
  ControllerFields::Turn(gm()).currentPlayer = 0;
  ControllerFields::Turn(gm()).selectedWorker = 0;
  // Heights are indexed from 0 by column and row, so c3 is [2][2]. Both workers of player 0 are
  // raised above b3, so worker 1 is kept off the list by the duplicate test and not by its height.
  ControllerFields::Board(gm()).heights[2][2] = 1;  // c3
  ControllerFields::Board(gm()).heights[0][2] = 1;  // a3
  const platform::Ref<Worker> b3 = gm().Board().players[1].workers[0];
  // The reference is taken before the routine runs, because the removal of the first worker shifts
  // the second to index 0.
  const platform::Ref<Worker> d3 = gm().Board().players[1].workers[1];
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  EXPECT_TRUE(gm().CardRules().moveListMade);
  // The busy flag is already up when the call returns, so the routine has begun and the waits
  // below have something to wait for.
  EXPECT_TRUE(gm().Busy()[BusyFlag::applyMoveListBusy]);
  // Worker 0 acts on b3 (dx -1) first: it stays on c3 and the b3 worker goes.
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return gm().Board().players[1].workers.size() == 1; }, 600));
  EXPECT_EQ(gm().Board().players[1].workers[0], d3);
  // Made once per turn: the next call does not build it again.
  EXPECT_FALSE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  // Then on d3 (dx 1); worker 1 next to b3 adds nothing.
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return !gm().Busy()[BusyFlag::applyMoveListBusy]; }, 600));
  EXPECT_TRUE(gm().Board().players[1].workers.empty());
  // Cell (0, 0) is c3: the worker acted in both directions without leaving its cell.
  EXPECT_EQ(gm().Board().players[0].workers[0]->cellX, 0);
  EXPECT_EQ(gm().Board().players[0].workers[0]->cellY, 0);
  (void)b3;
}

// Two cases in which no list is run on this peer: one with nothing to list, and one with a list
// that is the other peer's to send.
TEST_F(CardStepSetupTest, AnEmptyMoveListEndsTheTurnAndOnlineOnlyThePlayerOnTurnSendsIt) {
  StartWith(CA::kMoveListCard);
  // The starting cells put no opposing worker in reach, so the search ends empty and the turn is
  // given up.
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  EXPECT_EQ(CountStarted("ApplyMoveListRoutine"), 0);
  // Counts the calls that hide the hint, since a hint that was never shown would also look
  // inactive.
  EXPECT_EQ(testing::PresentationCalls::Get().HintCount(CA::kPassTwoWorkerStepHint, false), 1);
  EXPECT_EQ(gm().Turn().selectedWorker, kNone);
  ASSERT_EQ(AdvanceCount(), 1);

  // Online, a list on the peer that is not on turn is built but not sent.
  fx.StartMatch("", "");
  // Worker 0 on c3 has b3 as its neighbour, and with c3 raised the list gets an entry, so the
  // silence checked below is not due to an empty list.
  fx.PlaceAll({"c3", "a1", "b3", "e5"});
  ControllerFields::Board(gm()).players[0].cardName = Name(CA::kMoveListCard);
  ControllerFields::Board(gm()).players[1].secondCardName = Name(CA::kQueuedStepCard);
  ControllerFields::Turn(gm()).currentPlayer = 0;
  ControllerFields::Turn(gm()).selectedWorker = 0;
  ControllerFields::Board(gm()).heights[2][2] = 1;
  ControllerFields::Seats(gm()).isOnline = true;
  // The seat of this peer is player 1 while player 0 is on turn, so sending is left to the other
  // peer.
  ControllerFields::Seats(gm()).localPlayer = 1;
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  // The mark is set on the waiting peer too, which shows that the list was dealt with there and
  // the call did not pass over the card.
  EXPECT_TRUE(gm().CardRules().moveListMade);
  EXPECT_EQ(CountStarted("ApplyMoveListRoutine"), 0);
}

TEST_F(CardStepSetupTest, TheCounterCardOffersItsChargeStepOrPassesWhenNoChargeIsLeft) {
  // The match stands in the phase the counter card's step is marked by, with
  // the pass offered.
  const std::string power = "Drill";
  // One charge leads to the charge step and none to the pass, with everything else the same in
  // both rounds.
  for (int charges : {1, 0}) {
    SCOPED_TRACE(charges);
    StartedEffectRoutines().clear();
    StartWith(CA::kCounterCard, true, power, {"b2->c3", "blok:c4"});
    // A precondition: without the marker in the status text the counter set-up would not be
    // reached, and the checks below would fail for a reason of their own.
    ASSERT_NE(fx.match().GetSnapshot().StatusText.find(CA::kStatusMarkerCard28), std::string::npos);
    ControllerFields::CardRules(gm()).cardCounter[0] = charges;
    ControllerFields::Turn(gm()).cardActionWorker = 0;
    // Taken as a starting value because the counter is shared beyond a single match; the test
    // compares the difference and not a fixed number.
    const int replayed = ReplayProgress::expectedHistoryCount();
    const std::size_t played = fx.match().GetHistoryCopy().size();
    EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
    EXPECT_EQ(EffectCount("DestroyTaggedE"), 1);
    if (charges > 0) {
      EXPECT_EQ(State(0, 0), CA::kWorkerStateCounterStep);
      EXPECT_TRUE(HintActive(CA::kPassCounterStepHint));
      // Offering the charge step plays nothing: the history keeps its length until the player
      // decides.
      EXPECT_EQ(fx.match().GetHistoryCopy().size(), played);
    } else {
      EXPECT_EQ(fx.match().GetHistoryCopy().back(), CA::kPassMoveText);
      // The pass enters the match history and raises the expected length by the same one, so the
      // two stay in step.
      EXPECT_EQ(ReplayProgress::expectedHistoryCount(), replayed + 1);
      EXPECT_EQ(fx.LogLines().size(), 1u);
    }
  }
}

// The first hint changes its meaning between the layouts, so its label and image are compared in
// both rounds, and the second hint in the armed one.
TEST_F(CardStepSetupTest, TheSpecialStepCardShowsOneOfItsTwoHintLayouts) {
  // Makes a separate sprite for each call, so an exchange of the two images would show up in the
  // comparison.
  const auto sprite = [](int n) {
    return platform::Sprite::Create(platform::Texture2D::New(n, n), platform::Rect(0, 0, n, n), {0.5f, 0.5f});
  };
  for (bool armed : {false, true}) {
    SCOPED_TRACE(armed);
    StartWith(CA::kSpecialStepCard);
    CardRuleState& r = ControllerFields::CardRules(gm());
    r.specialStepArmed = armed;
    r.stepChoicePassText = "first";
    r.stepChoiceSpecialText = "second";
    r.stepChoiceSpecialSprite = sprite(2);
    r.stepChoicePassSprite = sprite(3);
    EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
    EXPECT_EQ(State(0, 0), armed ? CA::kWorkerStateStepChoiceArmedMove : CA::kWorkerStateStepChoiceMove);
    EXPECT_TRUE(HintActive(CA::kStepChoiceHint));
    // Unarmed the first hint shows "first", the pass. Armed it shows "second", and "first" is
    // expected on the other hint.
    EXPECT_EQ(HintLabel(CA::kStepChoiceHint), armed ? "second" : "first");
    EXPECT_EQ(HintImage(CA::kStepChoiceHint), armed ? r.stepChoiceSpecialSprite : r.stepChoicePassSprite);
    if (armed) {
      EXPECT_TRUE(HintActive(CA::kStepChoiceArmedHint));
      EXPECT_EQ(HintLabel(CA::kStepChoiceArmedHint), "first");
      EXPECT_EQ(HintImage(CA::kStepChoiceArmedHint), r.stepChoicePassSprite);
    }
  }
}

TEST_F(CardStepSetupTest, AHandedOverTurnOfTheQueuedCardsHolderOpensThePassPromptWithItsOwnCard) {
  // The set-up of this card waits for a step count of 1, which the test does not arrange, so the
  // call goes on as far as the pass prompt.
  StartWith(CA::kSecondBuildCard);
  ControllerFields::Board(gm()).players[0].secondCardName = Name(CA::kQueuedStepCard);
  // Player 1 gives up the name of its first card but keeps the queued-step card as its second, so
  // both cards that the condition looks for are in play.
  ControllerFields::Board(gm()).players[1].cardName = Name(CA::kPassCard);
  ControllerFields::CardRules(gm()).handOverActive = true;
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  // The second card has moved into the place of the first, which belongs to the pending form of
  // the prompt.
  EXPECT_EQ(gm().Board().players[0].cardName, Name(CA::kQueuedStepCard));
  EXPECT_TRUE(gm().CardRules().passPending);
  EXPECT_TRUE(gm().CardRules().passPromptShown);
  EXPECT_EQ(State(0, 0), CA::kWorkerStatePassPrompt);
  EXPECT_TRUE(HintActive(CA::kPassPromptOfferHint));
}

TEST_F(CardStepSetupTest, ADueCardStepOfBothQueuedCardHoldersOffersTheCardAction) {
  // The rules engine's extra-move phase marks the due card step.
  StartWith(CA::kSecondBuildCard, true, "Ibex", {"b2->c3", "blok:c4"});
  ASSERT_NE(fx.match().GetSnapshot().StatusText.find(CA::kStatusMarkerCardStep), std::string::npos);
  // StartWith gave the card to player 1, and this set-up asks for it on both sides.
  ControllerFields::Board(gm()).players[0].secondCardName = Name(CA::kQueuedStepCard);
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  EXPECT_EQ(State(0, 0), CA::kWorkerStateCardStep);
  // Needs a local human on turn and more than the pass among the legal texts, so it also confirms
  // that the match offers a real choice here.
  EXPECT_TRUE(HintActive(CA::kCardActionHint));
  EXPECT_EQ(testing::PresentationCalls::Get().HintCount(CA::kSpecialMoveOfferHint, false), 1);
}

TEST_F(CardStepSetupTest, TheGroupStepOffersBothWorkersWithAnEffectAboveEachWhenNoOpponentIsNear) {
  StartWith(CA::kGroupStepCard);
  // A size other than 1 shows that the cell is scaled: a point left in cell units would differ
  // from the expected one.
  ControllerFields::Geometry(gm()).cellSize = 2.0f;
  // Unequal levels under the two workers show that each effect takes the height of its own cell.
  ControllerFields::Board(gm()).heights[1][1] = 2;  // b2, under worker 0
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(State(0, k), CA::kWorkerStateGroupStep);
    EXPECT_TRUE(W(0, k).isActing);
    EXPECT_FALSE(W(0, k).groupStepTaken);
    EXPECT_EQ(W(0, k).isSelected, k == 0);
  }
  std::vector<Vector3> points;
  // Picks out the spawned effects by name, because the sweep of the old effects is recorded in the
  // same list.
  for (const StartedEffectRoutine& e : StartedEffectRoutines()) {
    if (e.name == "SpawnEffectAtPointScaled") points.push_back(e.point);
  }
  // An assertion that stops the test, since the next lines read both points by index.
  ASSERT_EQ(points.size(), 2u);
  // Worker 0 stands at cell (-1, -1), and a size of 2 gives -2 on both axes. The 5.2 is the sum of
  // the two offsets in the set-up.
  EXPECT_EQ(points[0], (Vector3{-2.0f, gm().GetBuildingHeight(2.0f) + 5.2f, -2.0f}));  // b2
  EXPECT_EQ(points[1], (Vector3{2.0f, gm().GetBuildingHeight(0.0f) + 5.2f, -2.0f}));   // d2
  EXPECT_TRUE(HintActive(CA::kPassGroupStepHint));

  // An opposing worker next to one of them: no group step.
  fx.StartMatch("", "");
  // c2 lies between b2 and d2 and so touches both workers; one neighbour is enough to rule the
  // step out.
  fx.PlaceAll({"b2", "d2", "c2", "a5"});
  ControllerFields::Board(gm()).players[0].cardName = Name(CA::kGroupStepCard);
  ControllerFields::Board(gm()).players[1].secondCardName = Name(CA::kQueuedStepCard);
  ControllerFields::Turn(gm()).currentPlayer = 0;
  // No later set-up fits this card either, so the call runs to its end and gives false.
  EXPECT_FALSE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
}

TEST_F(CardStepSetupTest, TheCardMoveStepTapsTheWorkerTheLastCardMoveTextNamesElseTheOtherWorker) {
  // The build-with-worker texts of this power are 16 characters long and
  // name the building worker's cell last.
  for (const std::string power : {"Tongs", ""}) {
    SCOPED_TRACE(power);
    StartWith(CA::kCardMoveCard, true, power);
    ControllerFields::CardRules(gm()).card54StepActive = true;
    ControllerFields::CardRules(gm()).cardStepCount = 1;
    EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
    EXPECT_FALSE(HintActive(CA::kCardActionHint));
    // With the texts: the last one names d2 (worker 1); without: the other
    // worker than the selected one (also worker 1).
    EXPECT_EQ(W(0, 1).tapCalls, 1);
    EXPECT_EQ(W(0, 0).tapCalls, 0);
    EXPECT_EQ(State(0, 1), CA::kWorkerStateActive);
  }
  StartWith(CA::kCardMoveCard, true, "Tongs");
  // Separates the two rules: the fallback would now tap worker 0, so a tap on worker 1 can come
  // from the texts alone.
  ControllerFields::Turn(gm()).selectedWorker = 1;
  ControllerFields::CardRules(gm()).card54StepActive = true;
  ControllerFields::CardRules(gm()).cardStepCount = 1;
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  EXPECT_EQ(W(0, 1).tapCalls, 1);  // named by the texts, though it is the selected one
}

TEST_F(CardStepSetupTest, TheAllWorkersCardSelectsEveryWorkerWithoutTheSelectionCall) {
  StartWith(CA::kAllWorkersCard);
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  // The loop moves the index along with it, so it rests on the last worker while both stay
  // selected.
  EXPECT_EQ(gm().Turn().selectedWorker, 1);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(State(0, k), CA::kWorkerStateTargetListStep);
    EXPECT_TRUE(W(0, k).isSelected);
    // A Select call would single out one worker, whereas this step offers them together.
    EXPECT_EQ(W(0, k).selectCalls, 0);
  }
}

TEST_F(CardStepSetupTest, TheCellStepCardLabelsItsHintWithOneOfTwoTexts) {
  // The same two texts are stored in each round and the flag alone differs, so the label shows
  // which of them the flag picks.
  for (bool alt : {false, true}) {
    StartWith(CA::kCellStepCard);
    ControllerFields::CardRules(gm()).cellSelectionHintText = "text C";
    ControllerFields::CardRules(gm()).cellSelectionAltHintText = "text D";
    ControllerFields::CardRules(gm()).cardAltText51 = alt;
    EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
    EXPECT_EQ(State(0, 0), CA::kWorkerStateCellChoiceStep);
    EXPECT_TRUE(HintActive(CA::kCellSelectionHint));
    EXPECT_EQ(HintLabel(CA::kCellSelectionHint), alt ? "text D" : "text C");
  }
}

TEST_F(CardStepSetupTest, TheDomeOfferIsArmedInTheRepeatBuildPhase) {
  StartWith(CA::kDomeOfferCard, true, "Magpie", {"b2->c3", "blok:c4"});
  // Makes sure the moves really led to the phase that the dome offer looks for before the set-up
  // is judged.
  ASSERT_NE(fx.match().GetSnapshot().StatusText.find(CA::kStatusMarkerCard58), std::string::npos);
  EXPECT_TRUE(game::GameManager::ActionSteps::RunCardStepFollowUp(gm()));
  // The flag and the hint go together for a human player; StartWith leaves player 0 as one here.
  EXPECT_TRUE(gm().CardRules().domeBuildArmed);
  EXPECT_TRUE(HintActive(CA::kSpecialMoveOfferHint));
  EXPECT_EQ(State(0, 0), CA::kWorkerStateActive);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Checks the tests applied to requests that name a player or a list from outside: who may act, and
// which entries are allowed.
class PeerChecksTest : public testing::CardActionsTest {};

TEST_F(PeerChecksTest, OnlyTheSeatOnTurnMaySendACardAction) {
  Start("", "");
  GameManager& g = gm();
  ControllerFields::Turn(g).currentPlayer = 0;
  EXPECT_TRUE(game::GameManager::ActionSteps::AcceptCardActionFrom(g, 0));
  // Seat 1 exists but is not on turn, while -1, 2 and 7 are no seats of a two-player match; all
  // are refused alike.
  for (int seat : {1, -1, 2, 7}) EXPECT_FALSE(game::GameManager::ActionSteps::AcceptCardActionFrom(g, seat));
  // While a queued card step is armed, its head acts.
  ControllerFields::CardRules(g).extraWorkerPlayers = {1};
  // From here the front of the queue decides and not currentPlayer, so player 1 is accepted and
  // player 0 is refused although the turn is still its own.
  ControllerFields::CardRules(g).actingOverride = true;
  EXPECT_TRUE(game::GameManager::ActionSteps::AcceptCardActionFrom(g, 1));
  EXPECT_FALSE(game::GameManager::ActionSteps::AcceptCardActionFrom(g, 0));
}

// Begins with an accepted list and then breaks one condition at a time, so a refusal can be traced
// to its cause.
TEST_F(PeerChecksTest, AMoveListFromAPeerMustNameStepsTheCardAllows) {
  fx.StartMatch("", "");
  ControllerFields::Seats(gm()).isOnline = true;
  fx.PlaceAll({"c3", "a1", "b3", "e5"});
  ControllerFields::Board(gm()).players[0].cardName = std::string(config::card_actions::kMoveListCard.name());
  ControllerFields::Turn(gm()).currentPlayer = 0;
  ControllerFields::Board(gm()).heights[2][2] = 1;  // c3 above b3
  GameManager& g = gm();
  // Direction (-1, 0) from c3 is b3, where an opposing worker stands one level lower.
  EXPECT_TRUE(g.AcceptMoveListFromNetwork(0, {0}, {-1}, {0}));
  // Nothing in an empty list can break a rule, so it passes once the player on turn has been
  // confirmed.
  EXPECT_TRUE(g.AcceptMoveListFromNetwork(0, {}, {}, {}));
  EXPECT_FALSE(g.AcceptMoveListFromNetwork(1, {0}, {-1}, {0}));      // not on turn
  // The lengths are compared before an entry is read, which keeps the second worker from reaching
  // past the end of dx and dy.
  EXPECT_FALSE(g.AcceptMoveListFromNetwork(0, {0, 1}, {-1}, {0}));   // lengths differ
  EXPECT_FALSE(g.AcceptMoveListFromNetwork(0, {5}, {-1}, {0}));      // no such worker
  EXPECT_FALSE(g.AcceptMoveListFromNetwork(0, {0}, {-3}, {0}));      // not one cell
  EXPECT_FALSE(g.AcceptMoveListFromNetwork(0, {0}, {1}, {0}));       // nobody on d3
  EXPECT_FALSE(g.AcceptMoveListFromNetwork(0, {1}, {1}, {1}));       // a1 is not above b2
}

}  // namespace
}  // namespace game
