// The card-specific player actions on matches of the rules engine: what each
// plays on the match (only legal texts), logs, shows and hands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "game/controller/match_steps.h"
#include "match/agents.h"
#include "platform/core/engine.h"
#include "game/testing/card_actions_fixture.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/controller_fields.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/testing/relay_trace.h"
#include "game/board/player_hud.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::CountStarted;
using testing::StartedRoutines;
namespace CA = config::card_actions;

std::string Name(cards::CardId c) { return std::string(c.name()); }

// Adds to the shared fixture what these tests compare against: a computer bridge whose match can
// be checked beside the controller's, the played history, and the exact log line a played text
// should leave. The tests set controller state directly, call one player action and then read
// match, log, hints and workers.
class CardActionsTest : public testing::CardActionsTest {
 protected:
  // The computer bridge on the controller's object, its first match in step
  // with the controller's.
  AIEngineBridge& AddBridge(const std::string& card0, const std::string& card1) {
    bridge = gm().gameObject()->AddComponent<AIEngineBridge>();
    bridge->match1 = std::make_unique<match::GameMatch>();
    bridge->match1->NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, card0, card1, -1.0, -1.0);
    // Copies the moves played so far, so the bridge must be added after the set-up moves.
    // Otherwise its match would lag behind and the histories could not agree after the action.
    bridge->match1->ReplayMoves(fx.match().GetHistoryCopy());
    return *bridge;
  }
  std::vector<std::string> History() { return fx.match().GetHistoryCopy(); }
  // Takes the status from the match at the time of the call, so it must be called after the
  // action, when the match stands in the phase that the logged line reports.
  std::string LogLineFor(std::string_view prefix, std::string_view text) {
    return std::string(prefix) + std::string(text) + std::string(config::kLogStatusLead) +
           fx.match().GetSnapshot().StatusText + std::string(config::kLogLineTail);
  }
  // Writes the fields directly instead of calling SelectWorker, so the set-up does not add to
  // selectCalls and the tests can count the selections made by the action alone.
  void Select(int worker) {
    ControllerFields::Turn(gm()).selectedWorker = worker;
    W(gm().Turn().currentPlayer, worker).stateTag = std::string(CA::kWorkerStateActive);
    W(gm().Turn().currentPlayer, worker).isSelected = true;
  }
  platform::Ref<AIEngineBridge> bridge;
};

// --- DeclineCardAction -----------------------------------------------------

TEST_F(CardActionsTest, EndOfTheOptionalSecondBuildPlaysThePassOnBothMatchesLogsItAndHandsTheTurnOn) {
  const std::string card = Name(CA::kSecondBuildCard);
  Start(card, "");
  // The move and the first build bring the match to the optional second build, the point where the
  // pass becomes legal.
  fx.Play("b2->c3");
  fx.Play("blok:c4");
  AddBridge(card, "");
  ASSERT_TRUE(fx.match().IsLegal(CA::kPassMoveText));
  Select(0);
  // The second-build card passes with this counter at 1; at 2 it plays nothing, as the case table
  // in the next test shows.
  ControllerFields::CardRules(gm()).cardStepCount = 1;
  ControllerFields::Links(gm()).turnUntouched = true;
  gm().DeclineCardAction(false);
  EXPECT_EQ(History().back(), CA::kPassMoveText);
  // Comparing the whole histories shows that the bridge followed the pass exactly once, with
  // nothing skipped or doubled.
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), History());
  EXPECT_EQ(fx.LogLines(), std::vector<std::string>{LogLineFor(CA::kLogPrefixCardStepEnds, CA::kPassMoveText)});
  // Written as every played text's line is, with the turn's lead and tail.
  ASSERT_FALSE(fx.LogLines().empty());
  EXPECT_NE(fx.LogLines().front().find(std::string(config::kLogStatusLead)), std::string::npos);
  EXPECT_TRUE(fx.LogLines().front().ends_with(std::string(config::kLogLineTail))) << fx.LogLines().front();
  // The turn is handed on once, and the selection, the target and the waiting flag are cleared
  // with it, the state StepEnd leaves through Close.
  EXPECT_EQ(AdvanceCount(), 1);
  EXPECT_EQ(gm().Turn().selectedWorker, kNone);
  EXPECT_EQ(gm().Turn().targetPosition, kNoCellPoint);
  EXPECT_FALSE(gm().Turn().awaitingNetwork);
}

TEST_F(CardActionsTest, WhoseCardPassesDecidesWhetherTheLegalPassIsPlayed) {
  // Every case stands after a first build of the second-build power, where
  // the match offers the pass; the controller's card and state decide.
  struct Case {
    const char* what;
    cards::CardId card;
    bool computer;
    std::function<void(GameManager&)> setup;
    std::string_view prefix;  // empty: nothing played
  };
  // The prefix tells which branch played the pass, since the text is the same in all of them. For
  // the special-move card, specialStepSpent[0] decides: clear gives the special-step prefix, set
  // gives no play. The recorded-build card passes while its series is clear and plays nothing once
  // started and done are both set with a cell recorded.
  const std::vector<Case> cases = {
      {"second build with its counter at 1", CA::kSecondBuildCard, false, [](GameManager& g) { ControllerFields::CardRules(g).cardStepCount = 1; }, CA::kLogPrefixCardStepEnds},
      {"second build with its counter at 2", CA::kSecondBuildCard, false, [](GameManager& g) { ControllerFields::CardRules(g).cardStepCount = 2; }, {}},
      {"a computer holder: its text was played by the update", CA::kSecondBuildCard, true, [](GameManager& g) { ControllerFields::CardRules(g).cardStepCount = 1; }, {}},
      {"the counter-step card always passes", CA::kCounterStepCard, false, nullptr, CA::kLogPrefixCardStepEnds},
      {"the special-move card with A set and B clear", CA::kSpecialMoveCard, false,
       [](GameManager& g) { ControllerFields::CardRules(g).specialStepSpent[0] = true; }, {}},
      {"the special-move card with A clear", CA::kSpecialMoveCard, false, nullptr, CA::kLogPrefixSpecialStepEnds},
      {"the dome-offer card", CA::kDomeOfferCard, false, nullptr, CA::kLogPrefixSpecialStepEnds},
      {"the cell-step card", CA::kCellStepCard, false, nullptr, CA::kLogPrefixCellStepEnds},
      {"the build-charge card with a charge", CA::kBuildChargeCard, false, [](GameManager& g) { ControllerFields::CardRules(g).chargedStepCount = 1; }, CA::kLogPrefixCardStepEnds},
      {"the build-charge card without", CA::kBuildChargeCard, false, nullptr, {}},
      {"the recorded-build card with C clear", CA::kRecordedBuildCard, false, nullptr, CA::kLogPrefixSpecialStepEnds},
      {"the recorded-build card with C and D set", CA::kRecordedBuildCard, false,
       [](GameManager& g) { ControllerFields::CardRules(g).specialSeriesStarted[0] = ControllerFields::CardRules(g).specialSeriesDone[0] = true; ControllerFields::CardRules(g).recordedCells[0] = {{1, 1}}; }, {}},
      {"the counter-C card's own text", CA::kCounterCStepCard, false, nullptr, CA::kLogPrefixCardStepEnds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::PresentationCalls::Reset();
    Start(Name(CA::kSecondBuildCard), "");
    fx.Play("b2->c3");
    fx.Play("blok:c4");
    ASSERT_TRUE(fx.match().IsLegal(CA::kPassMoveText));
    // Only the controller's record changes. The match keeps the power it was started with, so the
    // pass stays legal whatever card the case names, and a missing play can only come from the
    // controller's choice.
    ControllerFields::Board(gm()).players[0].cardName = Name(c.card);
    ControllerFields::Board(gm()).players[0].isComputer = c.computer;
    Select(0);
    // Some cases carry nullptr here, and calling an empty std::function would throw.
    if (c.setup) c.setup(gm());
    const std::vector<std::string> before = History();
    gm().DeclineCardAction(false);
    if (c.prefix.empty()) {
      EXPECT_EQ(History(), before);
      EXPECT_TRUE(fx.LogLines().empty());
    } else {
      EXPECT_EQ(History().back(), CA::kPassMoveText);
      EXPECT_EQ(fx.LogLines(), std::vector<std::string>{LogLineFor(c.prefix, CA::kPassMoveText)});
    }
    // Played or not, the step ends exactly once and the special-step mark of this turn is clear.
    EXPECT_EQ(AdvanceCount(), 1);
    EXPECT_FALSE(gm().CardRules().specialStepThisTurn[0]);
  }
}

TEST_F(CardActionsTest, APassThatIsNotLegalIsNotPlayedAndNothingIsLeftHalfDone) {
  // The special-move card with its step unused plays the pass; here the match
  // offers no pass (the move is still to come).
  Start(Name(CA::kSpecialMoveCard), "");
  Select(0);
  // No move has been made yet, so the match is not at an optional step. This makes sure that the
  // refusal below is really exercised.
  ASSERT_FALSE(fx.match().IsLegal(CA::kPassMoveText));
  const std::vector<std::string> before = History();
  EXPECT_NO_THROW(gm().DeclineCardAction(false));
  EXPECT_EQ(History(), before);
  EXPECT_TRUE(fx.LogLines().empty());
  // PlayAndLog clears this flag only after its legality check, so a flag still set shows that it
  // was not played through.
  EXPECT_TRUE(gm().Links().turnUntouched);
  // The hint is hidden even though no text was played, so a refused pass does not leave its offer
  // on the screen.
  EXPECT_EQ(testing::PresentationCalls::Get().HintCount(CA::kSpecialMoveHint, false), 1);
  EXPECT_EQ(AdvanceCount(), 1);  // the step still ends
}

TEST_F(CardActionsTest, WithoutAPlayerOnTurnOnlyTheCleanUpAndTheStepEndRun) {
  Start(Name(CA::kSecondBuildCard), "");
  // Without a current player there is no card to choose a text by, so the history and the log get
  // nothing, while the hints are still hidden and the turn still advances.
  ControllerFields::Turn(gm()).currentPlayer = kNone;
  gm().DeclineCardAction(false);
  const testing::PresentationCalls& hints = testing::PresentationCalls::Get();
  EXPECT_EQ(hints.HintCount(CA::kSpecialMoveOfferHint, false), 1);
  EXPECT_EQ(hints.HintCount(CA::kCellSelectionHint, false), 1);
  EXPECT_EQ(AdvanceCount(), 1);
  EXPECT_TRUE(fx.LogLines().empty());
}

TEST_F(CardActionsTest, TheSameCellBuildIsPlayedOnlyWhenTheMatchOffersIt) {
  const std::string card = Name(CA::kSameCellBuildCard);
  // An inner first build may be built on again; an edge cell may not.
  for (const auto& [move, build, legalAgain] :
       std::vector<std::tuple<const char*, const char*, bool>>{{"b2->c3", "blok:c4", true}, {"b2->b1", "blok:a1", false}}) {
    SCOPED_TRACE(build);
    Start(card, "");
    fx.Play(move);
    fx.Play(build);
    // Dropping the five characters of "blok:" leaves the cell, such as "c4".
    const Vector2 cell = GameManager::NotationToCell(std::string_view(build).substr(5));
    // The notation counts from the corner and the rule state from the centre, so 2 is taken off
    // both axes: c4 is (2, 3) and becomes (0, 1), and a1 is (0, 0) and becomes (-2, -2), a corner.
    ControllerFields::CardRules(gm()).firstBuildX = static_cast<int>(cell.x) - 2;
    ControllerFields::CardRules(gm()).firstBuildY = static_cast<int>(cell.y) - 2;
    Select(0);
    const std::vector<std::string> before = History();
    gm().DeclineCardAction(false);
    // The step counts as declined in both cases, whether or not the match allowed the build.
    EXPECT_TRUE(gm().CardRules().optionalStepDeclined[0]);
    if (legalAgain) {
      EXPECT_EQ(History().back(), build);
    } else {
      EXPECT_EQ(History(), before);
    }
  }
}

TEST_F(CardActionsTest, TheRecordedBuildCardResetsOrSpendsItsSpecialBuild) {
  const std::string card = Name(CA::kRecordedBuildCard);
  for (bool recorded : {false, true}) {
    SCOPED_TRACE(recorded);
    Start(card, "");
    Select(0);
    // The reference is taken after Start and held across the call, so the checks below read the
    // live rule state and not a copy.
    CardRuleState& r = ControllerFields::CardRules(gm());
    r.specialSeriesStarted[0] = true;
    r.specialSeriesDone[0] = true;  // no pass to play
    // The recorded cell is the only difference between the two passes of the loop.
    r.recordedCells[0] = {recorded ? Vector2{1.0f, 0.0f} : kNoCellPoint};
    gm().DeclineCardAction(false);
    // With a real cell the series stays started, so it counts as spent. With kNoCellPoint the
    // started mark is taken back. The done mark stays set either way.
    EXPECT_EQ(r.specialSeriesStarted[0], recorded);
    EXPECT_TRUE(r.specialSeriesDone[0]);
  }
}

TEST_F(CardActionsTest, TheQueuedCardStepIsArmedThenPassedByEachQueuedPlayerAndTheDeferredStepResumes) {
  // The queued-step card is held by player 1; player 0 is interrupted.
  Start(Name(CA::kSecondBuildCard), Name(CA::kQueuedStepCard));
  fx.Play("b2->c3");
  fx.Play("blok:c4");
  CardRuleState& r = ControllerFields::CardRules(gm());
  Select(0);
  r.pendingTargetX = 1;
  r.pendingTargetY = 0;
  // Player 0 stands in the queue twice, so two further calls are needed to empty it after the one
  // that arms the step.
  r.extraWorkerPlayers = {0, 0};
  // The deferred step fits the pending target set above: (0, 1) plus (1, -1) gives (1, 0).
  r.deferredStepX = 0;
  r.deferredStepY = 1;
  r.deferredStepDx = 1;
  r.deferredStepDy = -1;
  ControllerFields::CardRules(gm()).cardStepCount = 2;  // the card itself passes nothing

  // Arming: the step waits, the worker takes the card step.
  gm().DeclineCardAction(false);
  // This mark separates the calls: the first one sets it and plays nothing, the later ones find it
  // set and pass for the queue.
  EXPECT_TRUE(r.actingOverride);
  EXPECT_EQ(W(0, 0).stateTag, CA::kWorkerStateCardStep);
  EXPECT_TRUE(HintActive(CA::kCardActionHint));  // a local human to move, more than the pass offered
  // The turn must not move on while queued players still have a step to take.
  EXPECT_EQ(AdvanceCount(), 0);

  // The first queued player passes: the pass is played, the queue moves on.
  const std::size_t played = History().size();
  gm().DeclineCardAction(false);
  EXPECT_EQ(History().size(), played + 1);
  EXPECT_EQ(History().back(), CA::kPassMoveText);
  EXPECT_EQ(fx.LogLines().back(), LogLineFor(CA::kLogPrefixQueuedPass, CA::kPassMoveText));
  // One call takes one entry off the queue, so {0, 0} becomes {0} and not empty, although both
  // entries name the same player.
  EXPECT_EQ(r.extraWorkerPlayers, std::vector<int>{0});
  // The deferred step must stay held back as long as the queue has an entry.
  EXPECT_EQ(CountStarted("HandleCellSelection"), 0);
  EXPECT_FALSE(HintActive(CA::kCardActionHint) && r.extraWorkerPlayers.empty());
  EXPECT_EQ(AdvanceCount(), 0);

  // The last one: the pass is no longer legal (nothing played), the queue
  // empties, the workers are reset and the deferred step resumes.
  gm().DeclineCardAction(false);
  // The first pass used up the only one the match offered, so the history is still one longer than
  // before the queue. The queue has to empty even when there is nothing legal to play.
  EXPECT_EQ(History().size(), played + 1);
  EXPECT_TRUE(r.extraWorkerPlayers.empty());
  EXPECT_FALSE(r.actingOverride);
  EXPECT_EQ(r.pendingTargetX, kNoCell);
  // The deferred step went back to the after-step handler, which settled it
  // and, the step being the turn's last, ended the turn.
  EXPECT_TRUE(gm().Turn().stepSettled);
  EXPECT_FALSE(HintActive(CA::kCardActionHint));
  // The single advance of the whole sequence comes here, after the deferred step has been settled.
  EXPECT_EQ(AdvanceCount(), 1);
}

// --- ArmSecondMove, ChooseBuildFirst, BringInWorker, ArmFlaggedStep, ChooseCardStepWorkerAndCell ---

TEST_F(CardActionsTest, TheSecondMoveIsArmedWithThePassOfferedOnlyWhenLegal) {
  SoundOn({CA::kWorkerSwitchSound});
  for (bool passLegal : {false, true}) {
    SCOPED_TRACE(passLegal);
    StartedRoutines().clear();
    Start(Name(CA::kSecondBuildCard), "");
    fx.Play("b2->c3");
    // Only the first build makes the pass legal, so the two passes of the loop differ in this one
    // play.
    if (passLegal) fx.Play("blok:c4");
    Select(0);
    const auto sprite = platform::Sprite::Create(platform::Texture2D::New(4, 4), platform::Rect(0, 0, 4, 4), {0.5f, 0.5f});
    ControllerFields::CardRules(gm()).passHintSprite = sprite;
    ControllerFields::CardRules(gm()).passHintLabelText = "Pass the second build";
    // The sound and selection counts are taken before the call and compared as differences, so
    // what the set-up or an earlier pass of the loop added does not matter.
    const std::size_t sounds = SoundCount(CA::kWorkerSwitchSound);
    const int selections = W(0, 0).selectCalls;
    gm().ArmSecondMove(false);
    EXPECT_TRUE(gm().CardRules().secondMoveArmed);
    // Cell points count from the centre c3: d is one column to the right and 2 one row down, which
    // makes d2 (1, -1). The first worker has moved from b2 to c3, so its point is the new cell and
    // not the starting one.
    EXPECT_EQ(gm().CardRules().cardPoints[0], (Vector2{0.0f, 0.0f}));   // c3
    EXPECT_EQ(gm().CardRules().cardPoints[1], (Vector2{1.0f, -1.0f}));  // d2
    // The second move is armed in both cases; only the offer to pass depends on the match.
    EXPECT_EQ(HintActive(CA::kPassHint), passLegal);
    if (passLegal) {
      EXPECT_EQ(HintImage(CA::kPassHint), sprite);
      EXPECT_EQ(HintLabel(CA::kPassHint), "Pass the second build");
    }
    EXPECT_EQ(W(0, 0).stateTag, CA::kWorkerStateHandover);
    EXPECT_EQ(SoundCount(CA::kWorkerSwitchSound), sounds + 1);
    // Once the cell indicators are swept, the worker is selected again.
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return W(0, 0).selectCalls > selections; }, 120));
    // Arming leaves the turn with the player, who still has the second move to make.
    EXPECT_EQ(AdvanceCount(), 0);
  }
}

TEST_F(CardActionsTest, TheOneTimePanelCardNamesTheBuildsTheMatchOffersAndKeepsOneWorkerActive) {
  const std::string card = Name(CA::kPanelPowerCard);
  struct Case {
    bool built;
    std::string_view text;
  };
  // Before the move no build is offered; after the first build both kinds.
  for (const Case& c : {Case{false, CA::kBuildBlockPanelText}, Case{true, CA::kBuildBlockOrDomePanelText}}) {
    SCOPED_TRACE(c.text);
    StartedEffectRoutines().clear();
    Start(card, "");
    // Without these plays neither kind of build is legal, so the block text is also what shows
    // when the match offers nothing.
    if (c.built) {
      fx.Play("b2->c3");
      fx.Play("blok:c4");
    }
    Select(0);
    gm().ChooseBuildFirst(false);
    std::vector<std::string> panel;
    for (const StartedEffectRoutine& e : StartedEffectRoutines()) {
      if (e.name == "SetPlayerCardPanelText") panel.push_back(e.text);
    }
    // Comparing the whole list also shows that the panel text was set just once.
    EXPECT_EQ(panel, std::vector<std::string>{std::string(c.text)});
    // Two marks are set: one that the power is spent, one that this happened in the current turn.
    EXPECT_TRUE(gm().CardRules().panelBuildFirstSpent[0]);
    EXPECT_TRUE(gm().CardRules().panelBuildFirstThisTurn[0]);
    EXPECT_EQ(W(0, 0).stateTag, CA::kWorkerStateActive);
    // Only the selected worker may go on with the build, so the other one is put back to idle and
    // stops acting.
    EXPECT_EQ(W(0, 1).stateTag, CA::kWorkerStateIdle);
    EXPECT_FALSE(W(0, 1).isActing);
  }
}

TEST_F(CardActionsTest, TheArmedStepCardArmsWithItsSoundAndLocksTheOtherWorker) {
  SoundOn({CA::kActionFSound});
  Start(Name(CA::kArmedStepCard), "");
  fx.AddHud();
  Select(1);
  // Set beforehand so that the false checked below must come from the action and not from the
  // worker's starting value.
  W(0, 0).isActing = true;
  gm().ChooseBuildFirst(false);
  EXPECT_TRUE(gm().CardRules().cardArmed50);
  EXPECT_EQ(SoundCount(CA::kActionFSound), 1u);
  EXPECT_EQ(testing::ControllerFixture::TurnIndicatorRefreshes(), 1);
  EXPECT_FALSE(W(0, 0).isActing);
  EXPECT_EQ(W(0, 1).stateTag, CA::kWorkerStateActive);
}

TEST_F(CardActionsTest, TheEdgePlacementCardMarksEveryLegalEdgeCellWhenItHasNoWorkers) {
  Start(Name(CA::kEdgePlacementCard), "");
  // An empty worker list takes the action into its placement branch, where cells are marked
  // instead of a worker being armed.
  ControllerFields::Board(gm()).players[0].workers.clear();
  ControllerFields::Turn(gm()).selectedWorker = kNone;
  ControllerFields::Geometry(gm()).cellSize = 2.0f;
  gm().BringInWorker(false);
  // With no worker on the board the selection becomes 0, the number the first placed worker will
  // have.
  EXPECT_EQ(gm().Turn().selectedWorker, 0);
  EXPECT_EQ(EffectCount("DestroyCellIndicatorsC"), 1);
  std::vector<std::string> marked;
  for (const StartedEffectRoutine& e : StartedEffectRoutines()) {
    if (e.name != "SpawnEffectAtPointScaled") continue;
    // Turns the world position back into a cell. With the cell size of 2 set above, a marker at x
    // 4 belongs to column 2, the outer edge.
    const int x = static_cast<int>(e.point.x / 2.0f);
    const int y = static_cast<int>(e.point.z / 2.0f);
    // Cells run from -2 to 2 on both axes, so a cell is on the edge when at least one coordinate
    // is 2 or -2.
    EXPECT_TRUE(std::abs(x) == 2 || std::abs(y) == 2);
    EXPECT_FLOAT_EQ(e.point.y, gm().GetBuildingHeight(0.0f) + 2.2f);
    marked.push_back(testing::ControllerFixture::Cell(x, y));
  }
  std::vector<std::string> legalEdge;
  for (const std::string& t : fx.LegalTexts()) {
    // A placement text is just a cell, such as "a1". Moves like "b2->c3" and builds are longer and
    // fall out here.
    if (t.size() == 2) legalEdge.push_back(t);
  }
  // Both lists are sorted because only the set of cells matters, not the order in which markers
  // appear or the match lists its texts.
  std::sort(marked.begin(), marked.end());
  std::sort(legalEdge.begin(), legalEdge.end());
  EXPECT_EQ(marked, legalEdge);
  // Two empty lists would also be equal, so this makes sure there was something to mark.
  EXPECT_FALSE(legalEdge.empty());
}

TEST_F(CardActionsTest, TheCardStepOfAWorkerShowsTheActionHintExceptForTheEdgePlacementCard) {
  for (cards::CardId card : {CA::kEdgePlacementCard, CA::kSecondBuildCard}) {
    SCOPED_TRACE(card.name());
    StartedEffectRoutines().clear();
    Start(Name(card), "");
    Select(1);
    gm().BringInWorker(false);
    EXPECT_EQ(W(0, 1).stateTag, CA::kWorkerStateCardStep);
    // The edge-placement card explains its step in the card panel, the other card through the
    // action hint. Each case checks that only its own way is used.
    const bool edge = card.index == CA::kEdgePlacementCard.index;
    EXPECT_EQ(HintActive(CA::kCardActionHint), !edge);
    EXPECT_EQ(EffectCount("SetPlayerCardPanelText"), edge ? 1 : 0);
  }
}

TEST_F(CardActionsTest, TheFlagStepMarksThePlayerAndSelectsItsWorker) {
  Start("", "");
  Select(1);
  const int selections = W(0, 1).selectCalls;
  gm().ArmFlaggedStep(false);
  // The mark is kept per player, so arming it for player 0 must leave player 1's entry clear.
  EXPECT_TRUE(gm().CardRules().flaggedStepArmed[0]);
  EXPECT_FALSE(gm().CardRules().flaggedStepArmed[1]);
  EXPECT_EQ(W(0, 1).selectCalls, selections + 1);
  EXPECT_EQ(testing::PresentationCalls::Get().HintCount(CA::kFlagStepHint, false), 1);
}

TEST_F(CardActionsTest, AChosenWorkerAndCellAreKeptAndTheOtherWorkerLetGo) {
  Start("", "");
  GameManager& g = gm();
  // This worker starts out selected, so that the check below can show the action letting it go.
  W(0, 0).isSelected = true;
  W(1, 0).stateTag = std::string(CA::kWorkerStateExempt);
  ControllerFields::Seats(g).stepFlag = true;
  // The arguments are player 0, worker 1 and the cell (1, 0), counted from the centre.
  g.ChooseCardStepWorkerAndCell(0, 1, 1, 0, false);
  EXPECT_EQ(g.CardRules().selectionCellX, 1);
  EXPECT_EQ(g.CardRules().selectionCellY, 0);
  EXPECT_EQ(W(0, 1).stateTag, CA::kWorkerStateChosen);
  EXPECT_EQ(W(0, 1).selectCalls, 1);
  EXPECT_FALSE(W(0, 0).isSelected);
  // Choosing a worker of player 0 must not overwrite the exempt state of the opponent's worker.
  EXPECT_EQ(W(1, 0).stateTag, CA::kWorkerStateExempt);
  EXPECT_FALSE(g.Seats().stepFlag);
}

TEST_F(CardActionsTest, ValuesOutOfRangeOrFromAPlayerNotOnTurnChangeNothing) {
  Start("", "");
  GameManager& g = gm();
  struct Case {
    int p, w, x, y;
    bool fromNetwork;
  };
  // Each case is wrong in one way only. Players and workers are 0 or 1 here and coordinates run
  // from -2 to 2, so x = 3 is just past the edge. In the last case every number is in range, but
  // player 1 is not on turn. Both local and network calls are covered.
  for (const Case& c : {Case{2, 0, 0, 0, true}, Case{0, 5, 0, 0, true}, Case{0, -1, 0, 0, false},
                        Case{0, 0, 3, 0, true}, Case{0, 0, 0, -9, false}, Case{1, 0, 0, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.p) + " " + std::to_string(c.w) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
    // Reset for every case, so that a value stored by an earlier one could not hide or fake a
    // result.
    ControllerFields::CardRules(g).selectionCellX = kNoCell;
    ControllerFields::Turn(g).awaitingNetwork = true;
    EXPECT_NO_THROW(g.ChooseCardStepWorkerAndCell(c.p, c.w, c.x, c.y, c.fromNetwork));
    EXPECT_EQ(g.CardRules().selectionCellX, kNoCell);
    for (int p = 0; p < 2; ++p) EXPECT_NE(W(p, 0).stateTag, CA::kWorkerStateChosen);
  }
}

// --- online ----------------------------------------------------------------

TEST_F(CardActionsTest, OnlineALocalCallOnlySendsItsCommandAndTheEchoAppliesIt) {
  Start(Name(CA::kSecondBuildCard), "");
  fx.Play("b2->c3");
  fx.Play("blok:c4");
  Select(0);
  ControllerFields::CardRules(gm()).cardStepCount = 1;
  ControllerFields::Seats(gm()).isOnline = true;
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  const std::vector<std::string> before = History();
  gm().DeclineCardAction(false);
  gm().ArmSecondMove(false);
  gm().ChooseBuildFirst(false);
  gm().BringInWorker(false);
  gm().ArmFlaggedStep(false);
  gm().ChooseCardStepWorkerAndCell(0, 1, 1, 1, false);
  const std::initializer_list<std::string_view> actions = {"PlayerActionD", "PlayerActionE", "PlayerActionF",
                                                            "PlayerActionP", "PlayerActionQ", "PlayerActionS"};
  // The commands leave in the order of the calls, one for each action, under the relay's own
  // names: DeclineCardAction is sent as PlayerActionD and ChooseCardStepWorkerAndCell as
  // PlayerActionS.
  EXPECT_EQ(testing::RelayCommands(*relay, actions), (std::vector<std::string>{"PlayerActionD", "PlayerActionE", "PlayerActionF", "PlayerActionP",
                                            "PlayerActionQ", "PlayerActionS"}));
  const auto s = testing::RelayCommandArgs<relay::args::PlayerActionS>(*relay, "PlayerActionS");
  ASSERT_EQ(s.size(), 1u);
  // Player, worker, x and y must travel in this order, since the echo is applied from these
  // values.
  EXPECT_EQ(s[0], std::make_tuple(0, 1, 1, 1));
  // The flag stays up after the sends and holds until an echo has been applied. Until then neither
  // the history nor the rule state may change.
  EXPECT_TRUE(gm().Turn().awaitingNetwork);
  EXPECT_EQ(History(), before);
  EXPECT_FALSE(gm().CardRules().secondMoveArmed);
  EXPECT_EQ(AdvanceCount(), 0);
  // The echo: applied with fromNetwork true, nothing sent again.
  gm().DeclineCardAction(true);
  EXPECT_EQ(History().back(), CA::kPassMoveText);
  // Still the six from before: a call with fromNetwork true goes past the forwarding, otherwise
  // each echo would be sent out again.
  EXPECT_EQ(testing::RelayCommands(*relay, actions).size(), 6u);
  // The end of the applied step lowers the flag through Close, which frees the input again.
  EXPECT_FALSE(gm().Turn().awaitingNetwork);
}

TEST_F(CardActionsTest, OnlineWithoutARelayTheStepIsNotAppliedAndInputIsNotLeftWaiting) {
  Start(Name(CA::kSecondBuildCard), "");
  fx.Play("b2->c3");
  fx.Play("blok:c4");
  Select(0);
  ControllerFields::CardRules(gm()).cardStepCount = 1;
  // Online is set, but no relay is started in this test, so the call takes the branch that can
  // send nothing.
  ControllerFields::Seats(gm()).isOnline = true;
  const std::vector<std::string> before = History();
  gm().DeclineCardAction(false);
  // The step must not be applied on this device alone, because its match would then differ from
  // the other player's.
  EXPECT_EQ(History(), before);
  EXPECT_FALSE(gm().Turn().awaitingNetwork);
  // The player learns of the unsent step through the message popup and can try again, as the turn
  // has not advanced.
  EXPECT_TRUE(gm().Timers().messagePending);
  EXPECT_EQ(gm().Timers().messageText, CA::kNoRelayText);
  EXPECT_EQ(AdvanceCount(), 0);
}

}  // namespace
}  // namespace game
