#include <gtest/gtest.h>

#include "classlib/log.h"

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/controller_fields.h"
#include "game/controller/match_steps.h"
#include "game/records/save_data_sync.h"
#include "game/records/card_names.h"
#include "game/names/board_config.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/effects/effect_log.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/started_effects.h"
#include "platform/services/social.h"
#include "platform/ui/ui.h"
#include "game/model/presentation_state.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/extra_card_flags.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

// How often the end-of-match statistics ran: each run logs its winner line.
int StatisticsRuns(const classlib::LogCapture& log) {
  int runs = 0;
  for (const auto& line : log.Lines()) {
    if (line.text.find("Statistics, winner: ") != std::string::npos) ++runs;
  }
  return runs;
}

using Turn = std::pair<std::string, std::string>;  // move text, build text ("" for none)

// Player 1's worker 0 starts on b2 and its worker 1 on a5; player 2 keeps
// to e1 and e5, shuffling e5 <-> e4 and building on the far column.
const std::vector<std::string> kPlacements = {"b2", "a5", "e5", "e1"};

// Worker 0 builds c3 to 3, c2 to 2 and b3 to 1, climbs b3, c2 and stands on
// c2 (level 2) next to c3 (level 3), all away from the edge cells.
const std::vector<Turn> kInnerClimb = {
    {"b2->b1", "blok:c2"}, {"b1->b2", "blok:c2"}, {"b2->b3", "blok:c3"}, {"b3->b2", "blok:c3"},
    {"b2->b3", "blok:c3"}, {"b3->b2", "blok:b3"}, {"b2->b3", "blok:b4"}, {"b3->c2", "blok:b2"},
};
// The same with the level-3 cell on the edge: b1 at 3, c2 at 2, b3 at 1.
const std::vector<Turn> kEdgeClimb = {
    {"b2->b3", "blok:c2"}, {"b3->b2", "blok:c2"}, {"b2->a2", "blok:b1"}, {"a2->a1", "blok:b1"},
    {"a1->a2", "blok:b1"}, {"a2->b2", "blok:b3"}, {"b2->b3", "blok:b4"}, {"b3->c2", "blok:c3"},
};

class TurnOutcomeTest : public ::testing::Test {
 protected:
  classlib::LogCapture log_;
  void SetUp() override {
    auto labelObject = platform::GameObject::New("PlayerInfo");
    label = labelObject->AddComponent<platform::Text>();
  }

  void Start(const std::string& card0, const std::string& card1, const std::vector<std::string>& placements) {
    fx.StartMatch(card0, card1);
    ControllerFields::Seats(gm).isOnline = false;
    ControllerFields::Presentation(gm).playerInfoLabel = label;
    fx.PlaceAll(placements);
  }

  // Player 1 plays its turns; player 2 answers each with a harmless turn.
  void PlayTurns(const std::vector<Turn>& turns) {
    for (std::size_t k = 0; k < turns.size(); ++k) {
      fx.Play(turns[k].first);
      if (!turns[k].second.empty()) fx.Play(turns[k].second);
      const bool out = k % 2 == 0;
      fx.Play(out ? "e5->e4" : "e4->e5");
      static const char* kOut[] = {"blok:d3", "blok:e3"};
      static const char* kBack[] = {"blok:d5", "blok:d4"};
      fx.Play(out ? kOut[(k / 2) % 2] : kBack[(k / 2) % 2]);
    }
  }

  int Height(const std::string& cell) {
    const int x = cell[0] - 'a';
    const int y = cell[1] - '1';
    return gm.Board().heights[x][y];
  }
  static int X(const std::string& cell) { return cell[0] - 'a' - 2; }
  static int Y(const std::string& cell) { return cell[1] - '1' - 2; }

  // Worker `worker` of the player to move steps `from` -> `to` on the match;
  // then the step ends in the outcome, as the action resolution calls it.
  // The step's fade-ins of the other player's card panel (a blocked win
  // shows the blocking card).
  static int OtherPanelFadeIns() {
    int n = 0;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == "FadeInPlayerCardPanel" && r.player == 1;
    return n;
  }

  void Step(int worker, const std::string& from, const std::string& to) {
    const int player = gm.Turn().currentPlayer;
    const int fromLevel = Height(from);
    const int target = Height(to);
    ControllerFields::Turn(gm).selectedWorker = worker;
    ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = true;
    fx.Play(from + "->" + to);
    StartedEffectRoutines().clear();
    if (beforeOutcome) beforeOutcome();
    game::GameManager::MatchSteps::HandleTurnOutcome(gm, player, worker, fromLevel, Height(to), target, target, X(from), Y(from));
  }

  bool Won(int p) const { return fx_gm().Board().players[static_cast<std::size_t>(p)].won; }
  const GameManager& fx_gm() const { return const_cast<testing::ControllerFixture&>(fx).gm(); }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  platform::Ref<platform::Text> label;
  // Runs between the move on the match and the outcome (a presented-board
  // change the match does not know of).
  std::function<void()> beforeOutcome;
};

// --- every way to win or lose a step ---

struct WinCase {
  const char* name;
  const char* card0;
  const char* card1;
  std::vector<std::string> placements;
  const std::vector<Turn>* turns;
  int worker;
  const char* from;
  const char* to;
  bool wins;           // player 1 (index 0) wins
  int blockedEffects;  // starts of the other player's card panel (blocked win)
};

void PrintTo(const WinCase& c, std::ostream* os) { *os << c.name; }

class WinRules : public TurnOutcomeTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinRules, StepDecidesTheMatchAsTheCardsSay) {
  const WinCase& c = GetParam();
  Start(c.card0, c.card1, c.placements);
  PlayTurns(*c.turns);
  Step(c.worker, c.from, c.to);
  EXPECT_EQ(Won(0), c.wins);
  EXPECT_FALSE(Won(1));
  EXPECT_EQ(gm.Seats().isGameOver, c.wins);
  EXPECT_EQ(label->text(), c.wins ? "Player 1 wins!" : "");
  EXPECT_EQ(OtherPanelFadeIns(), c.blockedEffects);
  // Offline: no statistics.
  EXPECT_EQ(StatisticsRuns(log_), 0);
  if (c.wins) {
    const Worker* winning = gm.Board().players[0].workers[static_cast<std::size_t>(c.worker)].get();
    EXPECT_EQ(winning->stateTag, config::kDoneTag);
    // The camera focuses on the winning worker (once; a pair win on both).
    EXPECT_EQ(testing::StartedEffects("FocusCameraOnWorker", winning->gameObject()->name()), 1);
    EXPECT_EQ(fx.WorkerSelections(), 0);  // no reselection after a win
  } else {
    EXPECT_EQ(gm.Board().players[0].workers[static_cast<std::size_t>(c.worker)]->stateTag, WorkerState::Build);  // the moved worker builds next
    EXPECT_EQ(fx.WorkerSelections(), 1);
  }
  EXPECT_FALSE(gm.Busy()[BusyFlag::resolveActionBusy]);
  EXPECT_TRUE(gm.CardRules().stepHandled);
}

const std::vector<std::string> kPairPlacements = {"c1", "c5", "e5", "a5"};
// Trowel: worker 0 on b2 (level 1) and worker 1 on c4 next to c3 (level 1).
const std::vector<Turn> kPairWalk = {{"c1->c2", "blok:b2"}, {"c5->c4", "blok:c3"}, {"c2->b2", "blok:a1"}};
// The same, with worker 0 on the corner a1 (level 1) and b2 at level 1.
const std::vector<std::string> kCornerPlacements = {"a2", "e2", "e5", "a5"};
const std::vector<Turn> kCornerWalk = {
    {"a2->b1", "blok:a1"}, {"e2->d2", "blok:c1"}, {"b1->a1", "blok:b2"}, {"d2->c2", "blok:d1"}};
// The inner climb up to worker 0 standing on b3 (level 1).
const std::vector<Turn> kInnerClimbToB3(kInnerClimb.begin(), kInnerClimb.end() - 1);
// The tagging card's holder (player 2) tags worker 0 of player 1 after the
// placement: its climbs win nothing.
const std::vector<std::string> kTaggedPlacements = {"b2", "a5", "e5", "e1", "done", "take:b2"};

INSTANTIATE_TEST_SUITE_P(
    Cases, WinRules,
    ::testing::Values(
        WinCase{"ClimbOntoLevelThree", "", "", kPlacements, &kInnerClimb, 0, "c2", "c3", true, 0},
        WinCase{"ClimbOntoLevelTwoDoesNotWin", "", "", kPlacements, &kInnerClimb, 0, "c2", "b1", false, 0},
        WinCase{"EdgeClimbWithoutTheGuard", "", "", kPlacements, &kEdgeClimb, 0, "c2", "b1", true, 0},
        WinCase{"EdgeClimbRefusedByTheOthersGuard", "", "Ladder", kPlacements, &kEdgeClimb, 0, "c2", "b1", false, 1},
        WinCase{"InnerClimbPastTheOthersGuard", "", "Ladder", kPlacements, &kInnerClimb, 0, "c2", "c3", true, 0},
        WinCase{"SoleGuardWinsOnTheEdge", "Ladder", "", kPlacements, &kEdgeClimb, 0, "c2", "b1", true, 1},
        WinCase{"LevelTwoCardClimbsFromTwo", "Wedge", "", kPlacements, &kInnerClimb, 0, "c2", "c3", true, 0},
        WinCase{"LevelTwoCardJumpsFromOne", "Wedge", "", kPlacements, &kInnerClimbToB3, 0, "b3", "c3", false, 0},
        WinCase{"DeepDropOfTwoLevels", "Hare", "", kPlacements, &kInnerClimb, 0, "c2", "b1", true, 0},
        WinCase{"DropOfOneLevel", "Hare", "", kPlacements, &kInnerClimb, 0, "c2", "b3", false, 0},
        WinCase{"DeepDropOntoTheEdge", "Hare", "", kPlacements, &kEdgeClimb, 0, "c2", "c1", true, 0},
        // The rules refuse the drop win on the edge, so no result: no win and
        // no blocked-win effect.
        WinCase{"DeepDropOntoTheEdgeUnderTheOthersGuard", "Hare", "Ladder", kPlacements, &kEdgeClimb, 0, "c2",
                "c1", false, 0},
        // The rules engine counts no climb win of a tagged worker.
        WinCase{"TaggedWorkerClimbsWithoutAWin", "", "Sextant", kTaggedPlacements, &kInnerClimb, 0, "c2", "c3", false, 0},
        WinCase{"TaggedWorkersDoubleClimb", "Tide", "Sextant", kTaggedPlacements, &kInnerClimbToB3, 0, "b3", "c3", false,
                0},
        WinCase{"UntaggedWorkerOfTheTaggedPlayerWins", "", "Sextant",
                {"a5", "b2", "e5", "e1", "done", "take:a5"}, &kInnerClimb, 1, "c2", "c3", true, 0},
        WinCase{"DeepDropWithoutTheCard", "", "", kPlacements, &kInnerClimb, 0, "c2", "b1", false, 0},
        WinCase{"PairSideBySideOnLevelOne", "Trowel", "", kPairPlacements, &kPairWalk, 1, "c4", "c3", true, 0},
        WinCase{"PairNotSideBySide", "Trowel", "", kPairPlacements, &kPairWalk, 1, "c4", "d3", false, 0},
        WinCase{"PairOnTheCorner", "Trowel", "", kCornerPlacements, &kCornerWalk, 1, "c2", "b2", true, 0}),
    [](const ::testing::TestParamInfo<WinCase>& info) { return std::string(info.param.name); });

TEST_F(TurnOutcomeTest, OnlineWinUpdatesTheStatistics) {
  Start("", "", kPlacements);
  PlayTurns(kInnerClimb);
  ControllerFields::Seats(gm).isOnline = true;
  Step(0, "c2", "c3");
  EXPECT_TRUE(Won(0));
  ASSERT_EQ(StatisticsRuns(log_), 1);
}

TEST_F(TurnOutcomeTest, SecondPlayersWinNamesPlayerTwo) {
  // Player 2 climbs the tower that player 1 built; the label shows index + 1.
  Start("", "", kPlacements);
  PlayTurns(kInnerClimb);
  ControllerFields::Board(gm).players[1].workers[0]->cellX = X("c2");
  ControllerFields::Board(gm).players[1].workers[0]->cellY = Y("c2");
  ControllerFields::Turn(gm).currentPlayer = 1;
  ControllerFields::Turn(gm).selectedWorker = 0;
  ControllerFields::Board(gm).players[1].workers[0]->cellX = X("c3");
  ControllerFields::Board(gm).players[1].workers[0]->cellY = Y("c3");
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 1, 0, 2, 3, 3, 3, X("c2"), Y("c2"));
  EXPECT_TRUE(Won(1));
  EXPECT_EQ(label->text(), "Player 2 wins!");
}

TEST_F(TurnOutcomeTest, WinOnAClaimedCellGoesToTheClaimHolder) {
  Start("", "", kPlacements);
  fx.AddCardIndicators();
  PlayTurns(kInnerClimb);
  ControllerFields::Board(gm).players[1].cardName = std::string(cards::WinCellClaimCard.name());
  ControllerFields::CardRules(gm).trackedPoint3 = {static_cast<float>(X("c3")), static_cast<float>(Y("c3"))};
  Step(0, "c2", "c3");
  EXPECT_FALSE(Won(0));
  EXPECT_TRUE(Won(1));
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_EQ(label->text(), "Player 2 wins!");
  EXPECT_EQ(gm.Board().players[0].workers[0]->stateTag, config::kDoneTag);  // the mover's worker
  EXPECT_FALSE(fx.IndicatorShown(0) || fx.IndicatorShown(1));  // both updated: no one-time step in play
  EXPECT_EQ(testing::StartedEffects("FocusCameraOnWorker"), 2);  // every worker of the holder
}

TEST_F(TurnOutcomeTest, WinOffTheClaimedCellsStaysWithTheMover) {
  Start("", "", kPlacements);
  fx.AddCardIndicators();
  PlayTurns(kInnerClimb);
  ControllerFields::Board(gm).players[1].cardName = std::string(cards::WinCellClaimCard.name());
  ControllerFields::CardRules(gm).trackedPoint1 = {static_cast<float>(X("b3")), static_cast<float>(Y("b3"))};
  Step(0, "c2", "c3");
  EXPECT_TRUE(Won(0));
  EXPECT_FALSE(Won(1));
  EXPECT_FALSE(fx.IndicatorShown(0) || fx.IndicatorShown(1));  // both updated: no one-time step in play
  EXPECT_EQ(testing::StartedEffects("FocusCameraOnWorker"), 2);
}

TEST_F(TurnOutcomeTest, DuringACardSwapNoWinIsAnnouncedButTheStepStillEnds) {
  Start("", "Ladder", kPlacements);
  PlayTurns(kEdgeClimb);
  ControllerFields::CardRules(gm).cardSwapActive = true;
  Step(0, "c2", "b1");
  EXPECT_FALSE(Won(0));
  EXPECT_FALSE(gm.Seats().isGameOver);
  EXPECT_EQ(OtherPanelFadeIns(), 0);
  EXPECT_EQ(gm.CardRules().cardStepCounter, 1);
  EXPECT_TRUE(gm.CardRules().stepHandled);
}

TEST_F(TurnOutcomeTest, PlainStepCountsAndRecordsTheStartCell) {
  Start("", "", kPlacements);
  ControllerFields::Turn(gm).selectedWorker = kNone;
  ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = true;
  fx.Play("b2->c3");
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 0, 0, 0, 0, 0, X("b2"), Y("b2"));
  EXPECT_EQ(gm.CardRules().cardStepCounter, 1);
  EXPECT_EQ(gm.CardRules().bannedCellX, X("b2"));
  EXPECT_EQ(gm.CardRules().bannedCellY, Y("b2"));
  EXPECT_EQ(gm.Turn().selectedWorker, 0);  // reselected
  EXPECT_TRUE(gm.Board().players[0].workers[0]->isActing);
  EXPECT_FALSE(gm.Board().players[0].workers[1]->isActing);
  EXPECT_FALSE(gm.Busy()[BusyFlag::resolveActionBusy]);
}

TEST_F(TurnOutcomeTest, BadIndicesOnlyEndTheStep) {
  Start("", "", kPlacements);
  ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = true;
  for (auto [player, worker] : {std::pair{-1, 0}, {2, 0}, {0, 2}, {0, -1}}) {
    game::GameManager::MatchSteps::HandleTurnOutcome(gm, player, worker, 2, 3, 3, 3, 0, 0);
    EXPECT_FALSE(gm.Busy()[BusyFlag::resolveActionBusy]);
    ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = true;
  }
  EXPECT_FALSE(Won(0));
  EXPECT_EQ(gm.CardRules().cardStepCounter, 0);
}

TEST_F(TurnOutcomeTest, LevelRecordsAndTheDoubleClimbMark) {
  Start("Tide", "", kPlacements);
  fx.AddCardIndicators();
  ControllerFields::Turn(gm).selectedWorker = 0;
  fx.Play("b2->c3");
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 0, 0, 2, 2, 2, X("b2"), Y("b2"));
  EXPECT_EQ(gm.SecondKind().levelAtTurnStart, 0);
  EXPECT_EQ(gm.SecondKind().levelAfterStep, 2);
  EXPECT_TRUE(gm.CardRules().doubleClimbUsed[0]);
  EXPECT_TRUE(fx.IndicatorShown(0));  // spent: shown, greyed
  EXPECT_FALSE(fx.IndicatorActive(0));
}

// --- achievements ---

class AchievementTest : public TurnOutcomeTest {
 protected:
  // Saved-game writes asked for during the test.
  int Saves() const { return SaveDataSync::openRequests() - savesAtStart; }
  const int savesAtStart = SaveDataSync::openRequests();
  void SetUp() override {
    TurnOutcomeTest::SetUp();
    platform::Social::Reset();
    platform::Social::localUser().Authenticate(nullptr);
    platform::Social::Update();
  }
  void TearDown() override {
    platform::Social::Reset();
    TurnOutcomeTest::TearDown();
  }
};

TEST_F(AchievementTest, CornerPairWinIsReportedOnce) {
  Start("Trowel", "", kCornerPlacements);
  PlayTurns(kCornerWalk);
  Step(1, "c2", "b2");
  ASSERT_TRUE(Won(0));
  EXPECT_TRUE(gm.ExtraFlags().cornerAchievementDone()[0]);
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kCornerAchievementId)), config::kAchievementDoneMarker);
  EXPECT_DOUBLE_EQ(platform::Social::Progress(std::string(config::kCornerAchievementId)), 100.0);
  EXPECT_TRUE(SaveDataSync::saving());
  EXPECT_EQ(Saves(), 1);
  // A second pair win in the same match reports nothing more.
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 1, 0, 1, 1, 1, X("c2"), Y("c2"));
  EXPECT_EQ(Saves(), 1);
}

TEST_F(AchievementTest, PairWinAwayFromTheCornersReportsNothing) {
  Start("Trowel", "", kPairPlacements);
  PlayTurns(kPairWalk);
  Step(1, "c4", "c3");
  ASSERT_TRUE(Won(0));
  EXPECT_FALSE(gm.ExtraFlags().cornerAchievementDone()[0]);
}

TEST_F(AchievementTest, ClimbBlockerRecordsTheClimbAndReportsATrapOnce) {
  Start("Otter", "", kPlacements);
  PlayTurns({{"b2->b1", "blok:c2"}});
  // The other player's worker on e4 stands on level 2 next to a free
  // level-3 cell (set on the presented board).
  beforeOutcome = [&] {
    ControllerFields::Board(gm).heights[X("e4") + 2][Y("e4") + 2] = 2;
    ControllerFields::Board(gm).heights[X("d4") + 2][Y("d4") + 2] = 3;
  };
  Step(0, "b1", "c2");
  EXPECT_TRUE(gm.CardRules().climbBlocked[0]);
  EXPECT_EQ(gm.CardRules().climbBlockedBy[0], 0);
  EXPECT_TRUE(gm.ExtraFlags().trapAchievementDone()[0]);
  EXPECT_DOUBLE_EQ(platform::Social::Progress(std::string(config::kTrapAchievementId)), 100.0);
  EXPECT_EQ(Saves(), 1);
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 0, 0, 1, 1, 1, X("b1"), Y("b1"));
  EXPECT_EQ(Saves(), 1);
}

TEST_F(AchievementTest, NoTrapWhenTheTowerIsOccupiedOrTheUserCannotReport) {
  Start("Otter", "", kPlacements);
  PlayTurns({{"b2->b1", "blok:c2"}});
  beforeOutcome = [&] {
    ControllerFields::Board(gm).heights[X("e4") + 2][Y("e4") + 2] = 2;
    ControllerFields::Board(gm).heights[X("d4") + 2][Y("d4") + 2] = 3;
    ControllerFields::Board(gm).players[0].workers[1]->cellX = X("d4");  // a worker stands on the tower
    ControllerFields::Board(gm).players[0].workers[1]->cellY = Y("d4");
  };
  Step(0, "b1", "c2");
  EXPECT_TRUE(gm.CardRules().climbBlocked[0]);
  EXPECT_FALSE(gm.ExtraFlags().trapAchievementDone()[0]);
  // A computer player is not reported for.
  ControllerFields::Board(gm).players[0].workers[1]->cellX = X("a5");
  ControllerFields::Board(gm).players[0].workers[1]->cellY = Y("a5");
  ControllerFields::Board(gm).players[0].isComputer = true;
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 0, 0, 1, 1, 1, X("b1"), Y("b1"));
  EXPECT_FALSE(gm.ExtraFlags().trapAchievementDone()[0]);
}

}  // namespace
}  // namespace game
