// The after-step handler played on real positions: a step is played on the
// rules match, then the handler runs as the step coroutine ends it, and the
// controller's selection, hints, counters, board and the turn advance are
// checked against the match.
#include "game/testing/relay_trace.h"
#include "game/testing/local_host_relay.h"
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "platform/core/engine.h"
#include "rules/actions/move_text_literals.h"
#include "game/controller/actions/handler_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/names/turn_flow_config.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/records/replay_progress.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "game/panels/panel_indicator.h"
#include "game/board/player_hud.h"
#include "game/testing/presentation_stand_ins.h"
#include "platform/ui/ui.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using namespace handler;

std::string Name(cards::CardId card) { return std::string(card.name()); }

class AfterStepTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    testing::PresentationCalls::Reset();
    StartedEffectRoutines().clear();
  }

  // A match after placement: player 0 on a1 and c3, player 1 on e5 and e1
  // (or the given cells), offline, with a HUD whose highlighted panel is 0.
  void Start(cards::CardId card0, std::vector<std::string> cells = {"a1", "c3", "e5", "e1"},
             cards::CardId card1 = cards::DefaultCard) {
    fx.StartMatch(Name(card0), Name(card1));
    ControllerFields::Seats(gm).isOnline = false;
    fx.PlaceAll(cells);
    auto hudObject = platform::GameObject::New("Hud");
    hud = hudObject->AddComponent<PlayerHud>();
    ControllerFields::Support(gm).hud = hud;
    Reset();
  }
  // Plays texts on the match as the step coroutines do; the turn stays with
  // player 0 until the handler advances it.
  void PlaySteps(const std::vector<std::string>& texts, int worker = 0) {
    for (const std::string& t : texts) fx.Play(t);
    ControllerFields::Turn(gm).currentPlayer = 0;
    ControllerFields::Turn(gm).selectedWorker = worker;
  }
  static int X(const std::string& cell) { return cell[0] - 'a' - 2; }
  static int Y(const std::string& cell) { return cell[1] - '1' - 2; }
  Worker& W(int player, int worker) {
    return *gm.Board().players[static_cast<std::size_t>(player)].workers[static_cast<std::size_t>(worker)];
  }
  // The handler after player 0's worker stepped from `from` in direction (dx, dy).
  void After(int worker, const std::string& from, int dx, int dy, bool afterStep = true) {
    gm.HandleCellSelection(0, worker, X(from), Y(from), dx, dy, afterStep);
  }
  void SetHeight(const std::string& cell, int level) {
    ControllerFields::Board(gm).heights[static_cast<std::size_t>(X(cell) + 2)][static_cast<std::size_t>(Y(cell) + 2)] = level;
  }
  // Turn advances since the match started: each one that is not held
  // counts a turn.
  int Advances() const { return gm.Turn().turnCounter; }
  static int Shown(std::string_view hint) { return testing::PresentationCalls::Get().HintCount(hint, true); }
  static int Hidden(std::string_view hint) { return testing::PresentationCalls::Get().HintCount(hint, false); }
  static int Calls(const std::string& name) { return testing::PresentationCalls::Get().Count(name); }
  // Steps frames, giving background searches a millisecond each; true.
  static bool Frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform::Engine::Step(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static int Started(const std::string& name) {
    int n = 0;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == name ? 1 : 0;
    return n;
  }
  // A hint of the panel with a label and an image, as the scene has it.
  struct HintParts {
    platform::Ref<platform::GameObject> object;
    platform::Ref<platform::Text> label;
    platform::Ref<platform::Image> image;
  };
  HintParts MakeHint(std::string_view name) {
    if (root_ == nullptr) {
      root_ = platform::GameObject::New(std::string(config::kInterfaceRootName));
      auto panel = platform::GameObject::New(std::string(config::kHintContainerName));
      panel->transform()->SetParent(root_->transform());
      panel_ = panel;
    }
    HintParts parts;
    parts.object = platform::GameObject::New(std::string(name));
    parts.object->transform()->SetParent(panel_->transform());
    parts.image = parts.object->AddComponent<platform::Image>();
    auto label = platform::GameObject::New(std::string(config::kHintLabelChild));
    label->transform()->SetParent(parts.object->transform());
    parts.label = label->AddComponent<platform::Text>();
    return parts;
  }

  classlib::LogCapture log_;
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  platform::Ref<PlayerHud> hud;
  platform::Ref<platform::GameObject> root_;
  platform::Ref<platform::GameObject> panel_;
};

// --- the ordinary road ---

TEST_F(AfterStepTest, AnOrdinaryStepEndsTheTurnAndHandsItOn) {
  Start(cards::DefaultCard);
  PlaySteps({"a1->a2", "blok:a3"});
  After(0, "a2", 0, 1);
  EXPECT_EQ(Advances(), 1);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_TRUE(gm.Turn().stepSettled);
  EXPECT_EQ(hud->showPanelCalls, 0);  // the highlighted panel is the player's own
  EXPECT_EQ(Hidden(kSpecialMoveHint), 1);
}

TEST_F(AfterStepTest, TheTurnEndReshowsThePlayerPanelOnlyUnderItsTwoConditions) {
  struct Case {
    int panel;
    bool handOver;
    cards::CardId otherCard;
    int shows;
  };
  const Case cases[] = {
      {0, false, cards::DefaultCard, 0},
      {1, false, cards::DefaultCard, 1},
      {0, true, kHandOverCard, 1},
      {1, true, kHandOverCard, 0},
      {1, true, cards::DefaultCard, 0},
  };
  for (const Case& c : cases) {
    Start(cards::DefaultCard, {"a1", "c3", "e5", "e1"}, c.otherCard);
    PlaySteps({"a1->a2", "blok:a3"});
    hud->activePanelPlayer = c.panel;
    ControllerFields::CardRules(gm).cardSwapActive = c.handOver;
    After(0, "a2", 0, 1);
    EXPECT_EQ(hud->showPanelCalls, c.shows) << "panel " << c.panel << " hand-over " << c.handOver;
    EXPECT_EQ(Advances(), 1);
  }
}

TEST_F(AfterStepTest, AStepOfAPlayerOrWorkerThatDoesNotExistIsSettledWithoutChange) {
  Start(cards::DefaultCard);
  gm.HandleCellSelection(5, 0, 0, 0, 0, 0, true);
  gm.HandleCellSelection(0, 7, 0, 0, 0, 0, true);
  gm.HandleCellSelection(-1, 0, 0, 0, 0, 0, true);
  EXPECT_TRUE(gm.Turn().stepSettled);
  EXPECT_EQ(Advances(), 0);
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, "after-step: no worker"));
}

// --- the dome prompt ---

TEST_F(AfterStepTest, ADomedTargetOfTheDomePassCardOffersThePassAndTheTurnWaits) {
  Start(kPassCard);
  PlaySteps({"a1->a2", "blok:a3"});
  SetHeight("a3", 4);
  After(0, "a2", 0, 1);
  EXPECT_EQ(Shown(kPassPromptChoicesHint), 1);  // the next player has several texts
  EXPECT_EQ(Shown(kPassPromptOfferHint), 1);
  EXPECT_TRUE(gm.CardRules().passPromptShown);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStatePassPrompt);
  EXPECT_FALSE(W(0, 0).isActing);
  EXPECT_EQ(Advances(), 0);  // the shown prompt continues the turn
  EXPECT_TRUE(gm.Turn().stepSettled);
}

TEST_F(AfterStepTest, WithARandomSeatTheComputerTakesThePromptedStepAndNothingSettles) {
  Start(kPassCard);
  PlaySteps({"a1->a2", "blok:a3"});
  SetHeight("a3", 4);
  ControllerFields::Seats(gm).randomSeat = true;
  ControllerFields::Board(gm).players[0].isComputer = true;
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  After(0, "a2", 0, 1);
  // The match agent is asked (its answer is still out).
  EXPECT_EQ(gm.Links().pendingMoveText, std::optional<std::string>(""));
  EXPECT_NE(gm.Links().agentAnswer, nullptr);
  EXPECT_FALSE(gm.Turn().stepSettled);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().previousWorker, 0);
  EXPECT_EQ(Advances(), 0);
  // Its answer is acted on frames later: a pass is played on the match, a
  // cell hands the turn to its worker's owner without playing the text.
  for (int frame = 0; frame < 3000 && !(gm.Links().agentAnswer->finished.load() && Frames(3)); ++frame) Frames(1);
  ASSERT_TRUE(gm.Links().pendingMoveText.has_value());
  const std::string answer = *gm.Links().pendingMoveText;
  if (answer == rules::texts::kPassText) {
    ASSERT_EQ(fx.match().GetHistoryCopy().size(), history.size() + 1);
    EXPECT_EQ(fx.match().GetHistoryCopy().back(), answer);
  } else {
    EXPECT_EQ(fx.match().GetHistoryCopy(), history) << answer;
    EXPECT_EQ(gm.Seats().handOverTarget, GameManager::GetPlayerIndexAt(gm.Board().players, X(answer), Y(answer))) << answer;
  }
}

TEST_F(AfterStepTest, AnUndomedTargetClearsThePendingPass) {
  Start(cards::DefaultCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::CardRules(gm).passPending = true;
  After(0, "a2", 0, 1);
  EXPECT_FALSE(gm.CardRules().passPending);
  EXPECT_EQ(Shown(kPassPromptOfferHint), 0);
}

// --- the deferral while a queued card step runs ---

TEST_F(AfterStepTest, APendingStepIsDeferredAndItsResumeDoesNotRepeatTheEffects) {
  // The rules state waits for a worker to be placed: the step waits.
  fx.StartMatch(Name(kCounterCard), "Plain");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"a1"});
  Reset();
  ControllerFields::Turn(gm).currentPlayer = 0;
  ControllerFields::Turn(gm).selectedWorker = 0;
  ControllerFields::CardRules(gm).cardCounts20[0] = 2;
  gm.HandleCellSelection(0, 0, -2, -2, 1, 0, true);
  EXPECT_EQ(gm.CardRules().cardCounts20[0], 1);
  EXPECT_EQ(Started("UpdatePlayerCounterLabels"), 1);
  EXPECT_EQ(gm.CardRules().deferredStepX, -2);  // the start cell and direction, not the target
  EXPECT_EQ(gm.CardRules().deferredStepY, -2);
  EXPECT_EQ(gm.CardRules().deferredStepDx, 1);
  EXPECT_EQ(gm.CardRules().deferredStepDy, 0);
  EXPECT_TRUE(gm.Turn().stepSettled);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateCardStep);
  EXPECT_EQ(Shown(kCardActionHint), 1);
  EXPECT_EQ(Hidden(kSpecialMoveOfferHint), 1);
  EXPECT_EQ(Advances(), 0);

  // Resumed once the queued step is done: no second count, and the charge
  // card's further step is set up.
  fx.PlaceAll({"c3", "e5", "e1"});
  ControllerFields::Turn(gm).currentPlayer = 0;
  Reset();
  gm.HandleCellSelection(0, 0, gm.CardRules().deferredStepX, gm.CardRules().deferredStepY, gm.CardRules().deferredStepDx,
                         gm.CardRules().deferredStepDy, false);
  EXPECT_EQ(gm.CardRules().cardCounts20[0], 1);
  EXPECT_EQ(Started("UpdatePlayerCounterLabels"), 0);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateActive);
  EXPECT_EQ(Shown(kSpecialMoveOfferHint), 1);
  EXPECT_EQ(Advances(), 0);
}

TEST_F(AfterStepTest, ADeviceThatDoesNotPlayTheActingSeatDefersWithoutTheHint) {
  fx.StartMatch("Plain", "Plain");
  fx.PlaceAll({"a1"});
  Reset();
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayerCopy = 1;  // the acting seat is player 1's number 1: not this device
  ControllerFields::Turn(gm).currentPlayer = 0;
  ControllerFields::Turn(gm).selectedWorker = 0;
  gm.HandleCellSelection(0, 0, -2, -2, 0, 1, true);
  EXPECT_EQ(Shown(kCardActionHint), 0);
  EXPECT_EQ(gm.CardRules().deferredStepDy, 1);
}

// --- the counters, the decided match and the rule chain ---

TEST_F(AfterStepTest, ExhaustedCountersEndTheTurnAndADecidedMatchOnlyContinues) {
  Start(kTwoStepCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::CardRules(gm).chargedStepCount = 4;
  After(0, "a2", 0, 1, false);
  EXPECT_EQ(Advances(), 1);

  Start(cards::DefaultCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::Seats(gm).isGameOver = true;
  After(0, "a2", 0, 1, false);
  EXPECT_EQ(Advances(), 0);
  EXPECT_TRUE(gm.Turn().stepSettled);
}

TEST_F(AfterStepTest, TheRuleChainChoosesAFurtherStepOrTheTurnEnd) {
  struct Case {
    const char* what;
    cards::CardId card;
    void (*setup)(GameManager&);
    bool continues;
  };
  const Case cases[] = {
      {"plain", cards::DefaultCard, [](GameManager&) {}, false},
      {"two-step card", kTwoStepCard, [](GameManager&) {}, true},
      {"second build card", kSecondBuildCard, [](GameManager&) {}, true},
      {"push card", kPushDownCard, [](GameManager&) {}, true},
      {"step-choice card", kStepChoiceCard, [](GameManager&) {}, true},
      {"other-worker card, two workers", kOtherWorkerStepCard, [](GameManager&) {}, true},
      {"after-build card, two workers", kAfterBuildStepCard, [](GameManager&) {}, true},
      {"stack build, first build", kStackBuildCard, [](GameManager&) {}, true},
      {"stack build, second build", kStackBuildCard, [](GameManager& g) { ControllerFields::CardRules(g).stackBuildCount = 1; }, false},
      {"charge card, charges left", kCounterCard, [](GameManager& g) { ControllerFields::CardRules(g).cardCounts20[0] = 2; }, true},
      {"charge card, none left", kCounterCard, [](GameManager&) {}, false},
      // The rules engine offers the person tokens to set after the build: the
      // turn waits for a tap on a cell (or the end of the step).
      {"linked tokens, counter spent, tokens offered", kLinkedTokensCard, [](GameManager&) {}, true},
      {"linked tokens, counter left", kLinkedTokensCard, [](GameManager& g) { ControllerFields::CardRules(g).cardCounter[0] = 1; }, true},
      {"linked tokens, computer", kLinkedTokensCard, [](GameManager& g) { ControllerFields::Board(g).players[0].isComputer = true; },
       true},
      {"remove card unused", kRemoveHigherCard, [](GameManager&) {}, true},
      {"remove card used", kRemoveHigherCard, [](GameManager& g) { ControllerFields::CardRules(g).cardFlags25[0] = true; }, false},
      {"spend card, special step", kSpendStepCard, [](GameManager& g) { ControllerFields::CardRules(g).specialStepThisTurn[0] = true; }, true},
      // The rules engine offers this card's extra build after the build: the
      // turn waits for the card's button that arms it (or the end of the step).
      {"spend card, no special step, the extra build offered", kSpendStepCard, [](GameManager&) {}, true},
      {"prompt shown", cards::DefaultCard, [](GameManager& g) { ControllerFields::CardRules(g).passPromptShown = true; }, true},
      {"cell-choice card", kCellChoiceCard, [](GameManager&) {}, true},
      {"target-list card unused", kTargetListCard, [](GameManager&) {}, true},
  };
  for (const Case& c : cases) {
    Start(c.card);
    fx.Play("a1->a2");
    if (fx.match().IsLegal("blok:a3")) fx.Play("blok:a3");
    PlaySteps({});
    c.setup(gm);
    After(0, "a2", 0, 1, false);
    EXPECT_EQ(Advances() == 0, c.continues) << c.what;
    EXPECT_TRUE(gm.Turn().stepSettled) << c.what;
  }
}

TEST_F(AfterStepTest, ADomedPlainTargetSkipsTheShownPromptRule) {
  Start(cards::DefaultCard);
  PlaySteps({"a1->a2", "blok:a3"});
  SetHeight("a3", 4);
  ControllerFields::CardRules(gm).passPromptShown = true;
  After(0, "a2", 0, 1, false);
  EXPECT_EQ(Advances(), 1);
}

// --- the post-step card effects ---

TEST_F(AfterStepTest, TheCommitToggleDomesTheTargetOfARealStepOnly) {
  for (const bool moved : {true, false}) {
    Start(kDomeToggleCard);
    PlaySteps({"a1->a2", "blok:a3"});
    HintParts commit = MakeHint(kCommitHint);
    auto toggle = commit.object->AddComponent<platform::Toggle>();
    toggle->set_isOn(true);
    After(0, "a2", 0, moved ? 1 : 0);
    EXPECT_EQ(gm.Board().HeightAt(X(moved ? "a3" : "a2"), Y(moved ? "a3" : "a2")), moved ? 4 : 0);
    EXPECT_EQ(Hidden(kCommitHint), 1);
    platform::Object::DestroyImmediate(root_);
    root_ = nullptr;
  }
}

TEST_F(AfterStepTest, TheAfterBuildCardKeepsTheMoverForTheSecondBuildAndEndsTheTurnWhenTheRulesPassIt) {
  // The mover stands on the ground after its build: the rules engine offers
  // it a second build (and the other worker nothing), so it keeps the step,
  // wherever the other worker stands.
  for (int otherLevel : {0, 1}) {
    SCOPED_TRACE("the other worker on level " + std::to_string(otherLevel));
    Start(kAfterBuildStepCard);
    PlaySteps({"a1->a2", "blok:a3"});
    SetHeight("c3", otherLevel);
    After(0, "a2", 0, 1);
    EXPECT_EQ(gm.CardRules().chargedStepCount, 1);
    EXPECT_EQ(gm.Turn().selectedWorker, 0);
    EXPECT_EQ(W(0, 0).stateTag, kWorkerStateActive);
    EXPECT_TRUE(W(0, 0).isActing);
    EXPECT_NE(W(0, 1).stateTag, kWorkerStateActive);
    EXPECT_FALSE(W(0, 1).isActing);
    EXPECT_EQ(Advances(), 0);
  }

  // The mover climbed before its build: the rules engine has passed the
  // turn, and with the other worker on a block the turn ends.
  Start(kAfterBuildStepCard);
  PlaySteps({"a1->a2", "blok:a3", "done", "e5->e4", "blok:e3", "a2->a3", "blok:a2"});
  SetHeight("c3", 1);
  After(0, "a3", 0, -1);
  EXPECT_EQ(gm.CardRules().chargedStepCount, 4);
  EXPECT_EQ(Advances(), 1);
}

TEST_F(AfterStepTest, ThePushCardListsEachOpposingWorkerOnce) {
  // Both of player 0's workers stand above player 1's worker on c2.
  Start(kPushDownCard, {"b2", "d2", "c2", "e5"});
  PlaySteps({"b2->b1"});
  W(0, 0).cellX = X("b2");
  W(0, 0).cellY = Y("b2");
  SetHeight("b2", 1);
  SetHeight("d2", 1);
  After(0, "b1", 0, 1);
  EXPECT_TRUE(gm.CardRules().moveListMade);
  EXPECT_EQ(Advances(), 0);
  // The list runs: worker 0 acts once on the worker below it on c2, which
  // leaves the board; the one on e5 stays.
  EXPECT_TRUE(gm.Busy()[BusyFlag::applyMoveListBusy]);
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return !gm.Busy()[BusyFlag::applyMoveListBusy]; }, 600));
  ASSERT_EQ(gm.Board().players[1].workers.size(), 1u);
  EXPECT_EQ(gm.Board().players[1].workers[0]->cellX, X("e5"));
  EXPECT_EQ(gm.Board().players[1].workers[0]->cellY, Y("e5"));
}

TEST_F(AfterStepTest, AnEmptyPushListEndsTheTurnAndNothingMoreOfTheStepRuns) {
  Start(kPushDownCard);
  PlaySteps({"a1->a2", "blok:a3"});
  // A domed target under a hand-over would prompt for the pass if the old
  // step went on after the turn had passed.
  ControllerFields::CardRules(gm).cardSwapActive = true;
  SetHeight("a3", 4);
  After(0, "a2", 0, 1);
  EXPECT_TRUE(gm.CardRules().moveListMade);
  EXPECT_EQ(Advances(), 1);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(Hidden(kPassTwoWorkerStepHint), 1);
  EXPECT_EQ(Shown(kPassPromptOfferHint), 0);
  EXPECT_FALSE(gm.CardRules().passPromptShown);
  EXPECT_TRUE(gm.Turn().stepSettled);
}

TEST_F(AfterStepTest, OnlineOnlyTheDeviceOnTurnSendsThePushList) {
  Start(kPushDownCard, {"b2", "d4", "c2", "e5"});
  PlaySteps({"b2->b1"});
  W(0, 0).cellX = X("b2");
  W(0, 0).cellY = Y("b2");
  SetHeight("b2", 1);
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 1;
  After(0, "b1", 0, 1);
  EXPECT_TRUE(testing::RelayCommands(*relay, {"ApplyMoveList"}).empty());
  EXPECT_FALSE(gm.Turn().awaitingNetwork);

  ControllerFields::CardRules(gm).moveListMade = false;
  ControllerFields::Seats(gm).localPlayer = 0;
  After(0, "b1", 0, 1);
  const auto lists = testing::RelayCommandArgs<relay::args::ApplyMoveList>(*relay, "ApplyMoveList");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(std::get<1>(lists[0]).size(), 1u);
  EXPECT_TRUE(gm.Turn().awaitingNetwork);
  EXPECT_EQ(Calls("ApplyMoveListRoutine:0:0,1,0"), 0);
}

TEST_F(AfterStepTest, TheTokenCardDropsAtMostThreeTokens) {
  Start(kTokenDropCard);
  PlaySteps({"a1->a2", "blok:a3"});
  After(0, "a2", 0, 1);
  EXPECT_EQ(gm.CardRules().tokenCounts[0], 1);
  ASSERT_EQ(gm.Markers().guardedCellLists[0].size(), 1u);
  EXPECT_TRUE(PointIsCell(gm.Markers().guardedCellLists[0][0], X("a2"), Y("a2") + 1));
  EXPECT_NE(platform::GameObject::Find("DroppedMarker0"), nullptr);
  EXPECT_EQ(Started("DestroyDroppedObjectAtPoint"), 1);

  // A fourth step: the dropped tokens there go, no new token.
  ControllerFields::CardRules(gm).tokenCounts[0] = 3;
  Reset();
  After(0, "a2", 1, 1);
  EXPECT_EQ(gm.CardRules().tokenCounts[0], 3);
  EXPECT_EQ(gm.Markers().guardedCellLists[0].size(), 1u);
  EXPECT_EQ(Started("DestroyDroppedObjectAtPoint"), 1);
}

// With the counter spent, a person whom the rules engine offers tokens
// after the build is not passed over: nothing is played and the turn waits
// for the tap on a cell or the end of the step.
TEST_F(AfterStepTest, ASpentLinkedTokenCounterWaitsForAPersonOfferedTokens) {
  Start(kLinkedTokensCard);
  fx.OpenLog();
  PlaySteps({"a1->a2", "blok:a3"});
  ASSERT_TRUE(fx.match().IsLegal(kPassMoveText));
  bool tokens = false;
  for (const std::string& t : fx.LegalTexts()) tokens = tokens || t.starts_with("tokn:");
  ASSERT_TRUE(tokens);
  const std::size_t history = fx.match().GetHistoryCopy().size();
  After(0, "a2", 0, 1);
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), history);
  EXPECT_EQ(Advances(), 0);

  // A computer holder is offered the step instead.
  Start(kLinkedTokensCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::Board(gm).players[0].isComputer = true;
  const std::size_t played = fx.match().GetHistoryCopy().size();
  After(0, "a2", 0, 1);
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), played);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateCounterStep);
  EXPECT_EQ(Shown(kPassCounterStepHint), 1);
  EXPECT_EQ(Advances(), 0);
}

// The wind swing card after its build: nothing is played for it. A person
// is offered the swing out by a cell (the token in the centre), then, with
// the token out, the builder waits for the card word or the end of the
// step; the computer is asked again for its choice.
TEST_F(AfterStepTest, TheWindSwingCardsBuildLeavesTheSwingToItsHolder) {
  struct Case {
    const char* what;
    bool computer;
    bool tokenOut;
    std::string_view state;
  };
  for (const Case& c : {Case{"a person, the token in the centre", false, false, WorkerState::DirectionStep},
                        Case{"a person, the token out", false, true, kWorkerStateIdle},
                        Case{"the computer", true, false, kWorkerStateIdle}}) {
    SCOPED_TRACE(c.what);
    Start(cards::WindSwingCard);
    if (c.tokenOut) {
      PlaySteps({"a1->a2", "blok:a3", "north", "e5->d5", "blok:c5"});
      ASSERT_EQ(fx.match().GetSnapshot().CurrentPlayer, 1);
    }
    PlaySteps({c.tokenOut ? "a2->b2" : "a1->a2", "blok:a3"});
    ControllerFields::Board(gm).players[0].isComputer = c.computer;
    const std::vector<std::string> legal = fx.LegalTexts();
    ASSERT_NE(std::find(legal.begin(), legal.end(), "done"), legal.end());
    ASSERT_EQ(std::find(legal.begin(), legal.end(), "stay") != legal.end(), c.tokenOut);
    const std::size_t played = fx.match().GetHistoryCopy().size();
    After(0, c.tokenOut ? "b2" : "a2", 0, 1);
    EXPECT_EQ(fx.match().GetHistoryCopy().size(), played) << fx.match().GetHistoryCopy().back();
    EXPECT_EQ(Advances(), 0);
    EXPECT_EQ(W(0, 0).stateTag, c.state);
  }
}

TEST_F(AfterStepTest, WorkerCardsSetUpTheNextStepOfTheirWorkers) {
  auto step = [&](cards::CardId card) {
    Start(card);
    fx.Play("a1->a2");
    if (fx.match().IsLegal("blok:a3")) fx.Play("blok:a3");
    PlaySteps({});
  };
  // The other worker steps next.
  step(kOtherWorkerStepCard);
  After(0, "a2", 0, 1);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_EQ(W(0, 1).stateTag, kWorkerStateOtherWorkerStep);
  EXPECT_TRUE(W(0, 1).isActing);
  EXPECT_FALSE(W(0, 0).isActing);
  // The remove card offers its step to both workers, the step worker selected.
  step(kRemoveHigherCard);
  After(0, "a2", 0, 1);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateNeighbourAction);
  EXPECT_EQ(W(0, 1).stateTag, kWorkerStateNeighbourAction);
  EXPECT_TRUE(W(0, 0).isSelected);
  EXPECT_FALSE(W(0, 1).isSelected);
  // The special build series: its first step is offered to the step worker.
  step(kSpecialBuildCard);
  After(0, "a2", 0, 1);
  EXPECT_EQ(Shown(kSpecialMoveHint), 1);
  EXPECT_EQ(Shown(kSpecialMoveOfferHint), 1);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateSpecialBuildCell);
  EXPECT_EQ(gm.CardRules().resumeWorker, 0);
  // The group step: both workers, no opponent next to them.
  step(kGroupStepCard);
  After(0, "a2", 0, 1);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateGroupStep);
  EXPECT_EQ(W(0, 1).stateTag, kWorkerStateGroupStep);
  EXPECT_TRUE(W(0, 1).isActing);
  EXPECT_EQ(Shown(kPassGroupStepHint), 1);
  // The relay card hands its second step to the other worker once.
  step(kWorkerRelayCard);
  After(0, "a2", 0, 1, false);
  EXPECT_TRUE(gm.CardRules().cardArmed44);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_EQ(W(0, 1).stateTag, kWorkerStateActive);
  EXPECT_EQ(Advances(), 0);
}

TEST_F(AfterStepTest, TheSecondBuildCardCountsItsBuildsAndEndsTheTurnAfterTheSecond) {
  Start(kSecondBuildCard);
  PlaySteps({"a1->a2", "blok:a3"});
  After(0, "a2", 0, 1);
  EXPECT_EQ(gm.CardRules().secondBuildStepCount, 1);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateActive);
  EXPECT_EQ(Advances(), 0);
  // The rules engine offers the second build; after it the turn ends.
  ASSERT_TRUE(fx.match().IsLegal("blok:b3"));
  PlaySteps({"blok:b3"});
  After(0, "a2", 1, 1);
  // The second build ends the turn; the next turn counts afresh.
  EXPECT_EQ(Advances(), 1);
  EXPECT_EQ(gm.CardRules().secondBuildStepCount, 0);
}

TEST_F(AfterStepTest, TheTwoStepCardRemembersItsFirstTargetAndWaitsForTheNextStep) {
  Start(kTwoStepCard);
  PlaySteps({"a1->a2"});
  After(0, "a1", 0, 1);
  EXPECT_EQ(gm.CardRules().cardStepCount, 1);
  EXPECT_EQ(gm.CardRules().firstTargetX, X("a2"));
  EXPECT_EQ(gm.CardRules().firstTargetY, Y("a2"));
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateActive);
  EXPECT_EQ(Shown(kSpecialMoveOfferHint), 0);  // the status names no further step
  EXPECT_EQ(Advances(), 0);
}

TEST_F(AfterStepTest, TheSpendCardOffersItsSpecialStepToEveryWorker) {
  Start(kSpendStepCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::CardRules(gm).specialStepSpent[0] = true;
  ControllerFields::CardRules(gm).specialStepThisTurn[0] = true;
  After(0, "a2", 0, 1, false);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateActive);
  EXPECT_EQ(W(0, 1).stateTag, kWorkerStateActive);
  EXPECT_EQ(Shown(kSpecialMoveOfferHint), 1);
  EXPECT_EQ(Advances(), 0);
}

// --- the turn-end road ---

TEST_F(AfterStepTest, TheOptionListBDrawIsMadeOnceAndTheSamePlayerGoesOn) {
  Start(cards::DefaultCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::Board(gm).players[0].secondCardName = Name(kOptionListBCard);
  ControllerFields::CardRules(gm).specialEntryOptions = std::make_shared<std::vector<CardOption>>(
      std::vector<CardOption>{{Name(kOptionListBCard), kOptionListBCard.index}});
  ControllerFields::CardRules(gm).specialEntryOptionIndex = 0;
  After(0, "a2", 0, 1);
  ASSERT_NE(gm.CardRules().specialEntryOptions, nullptr);
  ASSERT_FALSE(gm.CardRules().specialEntryOptions->empty());  // a new list with the special entry
  EXPECT_EQ(ControllerFields::CardRules(gm).specialEntryOptions->front().catalogIndex, kNone);
  EXPECT_EQ(gm.CardRules().specialEntryOptionIndex, kNone);
  // The advance names player 0, who goes on.
  EXPECT_EQ(Advances(), 1);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
}

TEST_F(AfterStepTest, OnlineOnlyTheDeviceOnTurnAsksForTheOptionDraw) {
  Start(cards::DefaultCard);
  PlaySteps({"a1->a2", "blok:a3"});
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Board(gm).players[0].secondCardName = Name(kOptionListBCard);
  auto list = std::make_shared<std::vector<CardOption>>(
      std::vector<CardOption>{{Name(kOptionListBCard), kOptionListBCard.index}});
  for (const int local : {1, 0}) {
    ControllerFields::CardRules(gm).specialEntryOptions = list;
    ControllerFields::CardRules(gm).specialEntryOptionIndex = 0;
    ControllerFields::Turn(gm).currentPlayer = 0;
    ControllerFields::Turn(gm).selectedWorker = 0;
    ControllerFields::Seats(gm).localPlayer = local;
    After(0, "a2", 0, 1);
  }
  EXPECT_EQ(testing::RelayCommands(*relay, {"PickRandomOptionB"}), std::vector<std::string>{"PickRandomOptionB"});
  // This device is the host: its host body draws the new list at once.
  ASSERT_NE(gm.CardRules().specialEntryOptions, nullptr);
  EXPECT_NE(gm.CardRules().specialEntryOptions, list);
  EXPECT_EQ(gm.CardRules().specialEntryOptionIndex, kNone);
}

TEST_F(AfterStepTest, TheTargetMarkCardRecordsOnlyALevelTwoTarget) {
  for (const int level : {2, 1}) {
    Start(kTargetMarkCard);
    PlaySteps({"a1->a2", "blok:a3"});
    ControllerFields::CardRules(gm).cardArmed50 = true;
    SetHeight("a3", level);
    After(0, "a2", 0, 1);
    EXPECT_EQ(W(0, 0).stateTag, kWorkerStateMove);
    EXPECT_EQ(Advances(), 0);
    EXPECT_EQ(PointIsCell(gm.CardRules().cardTargetCell50, X("a3"), Y("a3")), level == 2);
  }
}

// --- the continue-turn road ---

TEST_F(AfterStepTest, TheStackBuildCardRefusesASecondBuildOnATallCell) {
  Start(kStackBuildCard);
  PlaySteps({"a1->a2", "blok:a3"});
  SetHeight("a3", 3);
  After(0, "a2", 0, 1);
  EXPECT_EQ(Advances(), 1);
  EXPECT_EQ(gm.CardRules().stackBuildCount, 0);
  EXPECT_EQ(gm.CardRules().firstBuildX, X("a3"));
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);

  Start(kStackBuildCard);
  PlaySteps({"a1->a2", "blok:a3"});
  After(0, "a2", 0, 1);
  EXPECT_EQ(Advances(), 0);
  EXPECT_EQ(gm.CardRules().stackBuildCount, 1);
  EXPECT_EQ(Shown(kSpecialMoveOfferHint), 1);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateActive);
}

TEST_F(AfterStepTest, TheSwitchCardHandsTheStepToTheOtherIndexOrEndsTheTurn) {
  Start(kSwitchStepCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::CardRules(gm).card54StepActive = true;
  After(0, "a2", 0, 1, false);
  EXPECT_EQ(Advances(), 1);  // no counted step yet: no switch
  EXPECT_FALSE(W(0, 0).isActing);

  Start(kSwitchStepCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::CardRules(gm).card54StepActive = true;
  ControllerFields::CardRules(gm).cardStepCount = 1;
  After(0, "a2", 0, 1, false);
  EXPECT_EQ(Advances(), 0);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_EQ(W(0, 1).stateTag, kWorkerStateActive);
  EXPECT_EQ(Started("SlideInPlayerCardPanel"), 1);
  EXPECT_EQ(Started("HidePlayerCardPanel"), 1);
}

TEST_F(AfterStepTest, TheCellChoiceCardLabelsItsHint) {
  for (const bool alternative : {false, true}) {
    Start(kCellChoiceCard);
    PlaySteps({"a1->a2", "blok:a3"});
    HintParts hint = MakeHint(kCellSelectionHint);
    ControllerFields::CardRules(gm).cellSelectionHintText = "first text";
    ControllerFields::CardRules(gm).cellSelectionAltHintText = "second text";
    ControllerFields::CardRules(gm).cardAltText51 = alternative;
    After(0, "a2", 0, 1, false);
    EXPECT_EQ(W(0, 0).stateTag, kWorkerStateCellChoiceStep);
    EXPECT_EQ(Shown(kCellSelectionHint), 1);
    EXPECT_EQ(hint.label->text(), alternative ? "second text" : "first text");
    platform::Object::DestroyImmediate(root_);
    root_ = nullptr;
  }
}

TEST_F(AfterStepTest, TheStepChoiceCardShowsOneOrTwoHintsByItsArmedStep) {
  Start(kStepChoiceCard);
  PlaySteps({"a1->a2", "blok:a3"});
  HintParts a = MakeHint(kStepChoiceHint);
  HintParts b = MakeHint(kStepChoiceArmedHint);
  ControllerFields::CardRules(gm).stepChoicePassText = "pass";
  ControllerFields::CardRules(gm).stepChoiceSpecialText = "special";
  const auto texture = platform::Texture2D::New(2, 2);
  ControllerFields::CardRules(gm).stepChoiceSpecialSprite = platform::Sprite::Create(texture, platform::Rect(0, 0, 1, 1), {0.5f, 0.5f});
  ControllerFields::CardRules(gm).stepChoicePassSprite = platform::Sprite::Create(texture, platform::Rect(1, 1, 1, 1), {0.5f, 0.5f});
  After(0, "a2", 0, 1, false);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateStepChoiceMove);
  EXPECT_EQ(a.label->text(), "pass");
  EXPECT_EQ(a.image->sprite(), gm.CardRules().stepChoicePassSprite);
  EXPECT_EQ(Shown(kStepChoiceArmedHint), 0);

  ControllerFields::CardRules(gm).specialStepArmed = true;
  Reset();
  After(0, "a2", 0, 1, false);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateStepChoiceArmedMove);
  EXPECT_EQ(a.label->text(), "special");
  EXPECT_EQ(a.image->sprite(), gm.CardRules().stepChoiceSpecialSprite);
  EXPECT_EQ(b.label->text(), "pass");
  EXPECT_EQ(Shown(kStepChoiceArmedHint), 1);
}

// --- the resign check of the after-turn step ---

// Two finished Plain games whose last build leaves the player to move only
// the resignation: in the first another build would have avoided it, in the
// second none would.
const std::vector<std::string> kAvoidableLoss = {
    "a1", "c3", "e5", "e1", "c3->b3", "blok:b2", "e1->d1", "blok:c1", "b3->b2", "blok:c3", "d1->c2",
    "blok:c3", "b2->b1", "blok:b2", "e5->d5", "blok:c4", "b1->a2", "blok:b1", "d5->c4", "blok:c5",
    "a1->b1", "blok:b2", "c2->b3", "blok:b4", "a2->a1", "dome:b2", "c4->c5", "blok:c4", "a1->a2",
    "blok:a3", "c5->b5", "blok:c5", "b1->a1", "blok:b1", "b5->a4", "blok:a3"};
const std::vector<std::string> kForcedLoss = {
    "a1", "c3", "e5", "e1", "c3->b4", "blok:b3", "e5->d4", "blok:c4", "a1->a2", "blok:b2", "d4->e4",
    "blok:e3", "a2->b3", "blok:a2", "e4->d4", "blok:e5", "b3->a3", "blok:b2", "e1->d1", "blok:c1",
    "a3->b3", "blok:c3", "d4->c3", "blok:d4", "b4->c5", "blok:b5", "d1->d2", "blok:c2", "b3->c4",
    "blok:b4", "d2->d3", "blok:e3", "c4->b5", "blok:a5", "c3->b3", "blok:b2", "b5->b4", "blok:a5",
    "d3->c4", "blok:b5", "c5->d5", "blok:c5", "b3->c2", "blok:d1", "b4->b3", "blok:a2", "c2->b1",
    "blok:c1", "b3->c2", "dome:b2", "c4->c5", "blok:d4", "c2->d3", "blok:e3", "b1->a1", "blok:a2",
    "d3->e2", "blok:d3", "c5->c4", "blok:b4", "e2->e1", "blok:d2", "a1->b1", "blok:c1", "d5->c5",
    "blok:d4", "c4->b3", "blok:a3", "c5->c4", "blok:c3", "b1->a1", "blok:b1", "e1->d2", "dome:c1",
    "b3->c2", "blok:c3", "d2->d1", "blok:e1", "c2->d3", "blok:e4", "d1->e2", "blok:d1", "d3->d2",
    "blok:c2", "c4->d3", "blok:e4", "d2->c2", "blok:b1", "d3->d2", "blok:d3", "c2->d3", "blok:c2",
    "d2->e1", "blok:d1", "d3->d2", "dome:d1"};

class ResignCheckTest : public AfterStepTest {
 protected:
  // Replays the game; the player left with only the resignation holds the
  // after-turn build card with its step open and is the controller's
  // current player. Returns that player.
  int Replay(const std::vector<std::string>& history, cards::CardId otherCard) {
    fx.StartMatch("Plain", "Plain");
    ControllerFields::Seats(gm).isOnline = false;
    for (const std::string& t : history) fx.Play(t);
    EXPECT_EQ(fx.LegalTexts(), (std::vector<std::string>{std::string(kResignMoveText)}));
    const int stuck = fx.match().GetSnapshot().CurrentPlayer - 1;
    ControllerFields::Board(gm).players[static_cast<std::size_t>(stuck)].cardName = Name(kAfterTurnBuildCard);
    ControllerFields::Board(gm).players[static_cast<std::size_t>(1 - stuck)].cardName = Name(otherCard);
    ControllerFields::CardRules(gm).panelBuildFirstThisTurn[static_cast<std::size_t>(stuck)] = true;
    ControllerFields::Turn(gm).currentPlayer = stuck;
    ControllerFields::Turn(gm).selectedWorker = 0;
    auto labelObject = platform::GameObject::New("ResultLabel");
    ControllerFields::Presentation(gm).playerInfoLabel = labelObject->AddComponent<platform::Text>();
    Reset();
    return stuck;
  }
  void RunHandler(int player) {
    const Worker& w = W(player, 0);
    gm.HandleCellSelection(player, 0, w.cellX, w.cellY, 0, 0, false);
  }
};

TEST_F(ResignCheckTest, AnAvoidableLossKeepsTheStepAndTellsThePlayer) {
  const int stuck = Replay(kAvoidableLoss, cards::DefaultCard);
  RunHandler(stuck);
  EXPECT_EQ(fx.match().GetHistoryCopy(), kAvoidableLoss);  // the trials were all taken back
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_TRUE(gm.Timers().messageSwitch);
  EXPECT_EQ(gm.Timers().messageDetail, kMessageActionAlternative);
  EXPECT_NE(gm.Timers().messageText.find(std::to_string(stuck + 1)), std::string::npos);
  EXPECT_FALSE(gm.Seats().isGameOver);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(Advances(), 0);
  EXPECT_TRUE(gm.Turn().stepSettled);
}

TEST_F(ResignCheckTest, AForcedLossEndsTheMatchForTheOtherPlayer) {
  for (const cards::CardId other : {cards::DefaultCard, kNoResignMessageCard}) {
    const int stuck = Replay(kForcedLoss, other);
    RunHandler(stuck);
    std::vector<std::string> expected = kForcedLoss;
    expected.push_back(std::string(kResignMoveText));
    EXPECT_EQ(fx.match().GetHistoryCopy(), expected);
    EXPECT_TRUE(gm.Seats().isGameOver);
    EXPECT_TRUE(gm.Board().players[static_cast<std::size_t>(1 - stuck)].won);
    EXPECT_EQ(gm.Presentation().playerInfoLabel->text(),
              std::string(config::kWinnerLabelPrefix) + std::to_string(2 - stuck) + std::string(config::kWinnerLabelSuffix));
    // The winner's own card may keep the message back.
    EXPECT_EQ(gm.Timers().messagePending, other.index != kNoResignMessageCard.index);
    EXPECT_EQ(Started("FocusCameraOnWorker"), 2);
    EXPECT_EQ(Advances(), 0);
  }
}

// --- the pass that closes a card step ---

TEST_F(AfterStepTest, OnlineALocalPassIsOnlySentAndWithoutARelayThePlayerIsTold) {
  Start(kCounterCard);
  PlaySteps({"a1->a2"});
  ControllerFields::Seats(gm).isOnline = true;
  const std::size_t history = fx.match().GetHistoryCopy().size();
  gm.PassCardStepLocal();  // no relay on this device
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_EQ(gm.Timers().messageText, kNoRelayMessage);
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, kNoRelayLog));

  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  gm.PassCardStepLocal();
  EXPECT_TRUE(gm.Turn().awaitingNetwork);
  EXPECT_EQ(testing::RelayCommands(*relay, {"PlayerActionC"}), std::vector<std::string>{"PlayerActionC"});
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), history);
  EXPECT_EQ(Advances(), 0);
}

TEST_F(AfterStepTest, TheChargeCardDeclinesItsExtraBuildAndTheTurnEnds) {
  Start(kCounterCard);
  fx.OpenLog();
  PlaySteps({"a1->a2"});
  ASSERT_TRUE(fx.match().IsLegal(kPassMoveText));
  ControllerFields::Turn(gm).targetPosition = {1.0f, 1.0f};
  gm.PassCardStepLocal();
  EXPECT_EQ(fx.match().GetHistoryCopy().back(), kPassMoveText);
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind(std::string(kLogPrefixPassExtraStep) + std::string(kPassMoveText), 0), 0u);
  EXPECT_EQ(Advances(), 1);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_TRUE(PointIsCell(gm.Turn().targetPosition, kNoCell, kNoCell));
}

TEST_F(AfterStepTest, ARefusedSecondBuildTextChangesNothingAndTheTurnStillEnds) {
  Start(kStackBuildCard);
  PlaySteps({"a1->a2", "blok:a3"});
  // The second build on the first cell is pending.
  ControllerFields::CardRules(gm).stackBuildCount = 1;
  ControllerFields::CardRules(gm).firstBuildX = X("a3");
  ControllerFields::CardRules(gm).firstBuildY = Y("a3");
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  ASSERT_FALSE(fx.match().IsLegal("blok:a3"));
  EXPECT_NO_THROW(gm.PassCardStepLocal());
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, "blok:a3"));
  EXPECT_EQ(Advances(), 1);
}

TEST_F(AfterStepTest, WhileTheSamePlayerIsToMoveThePassDoesNotAdvanceTheTurn) {
  Start(cards::DefaultCard);
  PlaySteps({"a1->a2"});
  ControllerFields::Turn(gm).awaitingNetwork = true;
  ControllerFields::Seats(gm).stepFlag = true;
  gm.PassCardStepLocal();
  EXPECT_EQ(Advances(), 0);
  EXPECT_EQ(W(0, 0).stateTag, kWorkerStateIdle);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_FALSE(gm.Seats().stepFlag);
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
}

TEST_F(AfterStepTest, AnEmptiedQueueGivesTheTurnBackAndResumesTheDeferredStep) {
  Start(cards::DefaultCard, {"a1", "c3", "e5", "e1"}, kQueuedStepCard);
  PlaySteps({"a1->a2", "blok:a3"});
  ControllerFields::CardRules(gm).extraWorkerPlayers = {1};
  ControllerFields::CardRules(gm).actingOverride = true;
  ControllerFields::CardRules(gm).pendingTargetX = 0;
  ControllerFields::CardRules(gm).pendingTargetY = 0;
  W(0, 0).stateTag = std::string(kWorkerStateCardStep);
  W(1, 0).stateTag = std::string(kWorkerStateCardStep);
  W(1, 0).isActing = true;
  ControllerFields::CardRules(gm).deferredStepX = X("a2");
  ControllerFields::CardRules(gm).deferredStepY = Y("a2");
  ControllerFields::CardRules(gm).deferredStepDx = 0;
  ControllerFields::CardRules(gm).deferredStepDy = 1;
  const std::size_t history = fx.match().GetHistoryCopy().size();
  gm.PassCardStepLocal();
  // Neither queued pass applies (the acting player has moves): nothing played.
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), history);
  EXPECT_TRUE(gm.CardRules().extraWorkerPlayers.empty());
  EXPECT_FALSE(gm.CardRules().actingOverride);
  EXPECT_EQ(gm.CardRules().pendingTargetX, kNoCell);
  // The deferred step resumed through the handler, which ended the turn once.
  EXPECT_TRUE(gm.Turn().stepSettled);
  EXPECT_EQ(Advances(), 1);
  EXPECT_EQ(Hidden(kCardActionHint), 1);
}

TEST_F(AfterStepTest, TheSpecialBuildSeriesEndsWithItsPassAndMarksThePanel) {
  Start(kSpecialBuildCard);
  PlaySteps({"a1->a2"});
  auto indicatorObject = platform::GameObject::New(std::string(kPanelIndicatorObjectName));
  const platform::Ref<PanelIndicator> indicator = indicatorObject->AddComponent<PanelIndicator>();
  indicator->firstSprite = platform::Sprite::Create(nullptr, {0, 0, 1, 1}, {0, 0});
  indicator->secondSprite = platform::Sprite::Create(nullptr, {0, 0, 1, 1}, {0, 0});
  const platform::Ref<platform::Image> image =
      platform::GameObject::NewUI(PanelIndicator::IndicatorName(0))->AddComponent<platform::Image>();
  image->set_enabled(false);
  ControllerFields::CardRules(gm).specialSeriesStarted[0] = true;
  gm.PassCardStepLocal();
  EXPECT_TRUE(gm.CardRules().specialSeriesDone[0]);
  // The first player's indicator shows the second sprite.
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->sprite(), indicator->secondSprite);
  EXPECT_EQ(Hidden(kSpecialMoveHint), 2);  // before the pass and after it

  Start(kSpendStepCard);
  PlaySteps({"a1->a2"});
  ControllerFields::CardRules(gm).specialStepThisTurn[0] = true;
  gm.PassCardStepLocal();
  EXPECT_FALSE(gm.CardRules().specialStepThisTurn[0]);
}

}  // namespace
}  // namespace game
