// The action resolution played as a person plays: a tap on a worker and on a
// cell, the frames stepped until input is free, then the presented board, the
// controller's fields and the scene's pieces checked against the rules match.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "game/board/board_worker.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/resolve_config.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "match/agents.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/services/social.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "match/game_match.h"
#include "match/snapshot.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace rc = resolve_config;
using platform::Ref;

class ResolveActionTest : public ::testing::Test {
 protected:
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }

  // A match in which the players hold these cards (empty: none) and the
  // rules play these powers (the rules engine's names; by default the
  // card's own power), the board built.
  void Start(const std::string& card0, const std::string& card1, const std::string& power0 = "-",
             const std::string& power1 = "-") {
    fx.StartMatch(card0, card1);
    const auto power = [](const std::string& p, const std::string& c) {
      const std::string& name = p == "-" ? c : p;
      return name.empty() ? std::nullopt : std::optional<std::string>(name);
    };
    fx.match().NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, power(power0, card0),
                       power(power1, card1), -1.0, -1.0);
    fx.BuildBoard();
  }
  void Place(const std::vector<std::string>& cells) {
    fx.PlaceAll(cells);
    fx.ReadyForTaps();
  }
  // Plays a move text on the match, as the per-frame update does before it
  // starts the resolution, and resolves the step frame by frame.
  void Resolve(const std::string& text, int player, int worker, int dx, int dy) {
    const std::vector<std::string> legal = fx.LegalTexts();
    ASSERT_NE(std::find(legal.begin(), legal.end(), text), legal.end()) << text << " is not legal";
    fx.match().PlayMove(text);
    ControllerFields::CardRules(gm).actionText = text;
    ControllerFields::Turn(gm).selectedWorker = worker;
    gm.StartCoroutine(gm.ResolveActionRoutine(player, worker, static_cast<float>(dx), static_cast<float>(dy)));
    ASSERT_TRUE(fx.StepUntilIdle(600));
  }
  // The worker's cell on the presented board and in the rules match agree.
  void ExpectWorkerAsMatch(int p, int w) {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    const match::WorkerView& view = (*s.Workers)[static_cast<std::size_t>(p + 1)][static_cast<std::size_t>(w)];
    EXPECT_EQ(W(p, w).cellX, view.X - 2) << "player " << p << " worker " << w;
    EXPECT_EQ(W(p, w).cellY, view.Y - 2) << "player " << p << " worker " << w;
    // The piece stands on its cell.
    const platform::Vector3 at = W(p, w).transform()->position();
    EXPECT_NEAR(at.x, gm.Geometry().cellSize * static_cast<float>(W(p, w).cellX), 1e-3f);
    EXPECT_NEAR(at.z, gm.Geometry().cellSize * static_cast<float>(W(p, w).cellY), 1e-3f);
  }
  static void SoundOn() {
    using C = app::AppManagerConfig;
    app::ProtectedPrefs::Store().Backend().SetString(std::string(C::SoundSwitchKey), std::string(C::BoolTrueText));
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(ResolveActionTest, APlainStepEndsInTheOutcomeWithTheWorkerOnTheTarget) {
  Start("", "");
  Place({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
  Resolve(Cell(-1, -1) + "->" + Cell(0, 0), 0, 0, 1, 1);
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  ASSERT_EQ(history.size(), 5u);
  EXPECT_EQ(history.back(), Cell(-1, -1) + "->" + Cell(0, 0));
  ExpectWorkerAsMatch(0, 0);
  EXPECT_TRUE(gm.Board().cellFlags[2][2]);
  EXPECT_FALSE(gm.Busy()[BusyFlag::resolveActionBusy]);
  EXPECT_EQ(gm.CardRules().stepStartLevel, 0);
  EXPECT_EQ(gm.CardRules().stepTargetLevel, 0);
  EXPECT_EQ(gm.resolution.lastActingWorker, 0);
  EXPECT_EQ(gm.resolution.firstStepText, Cell(-1, -1) + "->" + Cell(0, 0));
  EXPECT_TRUE(PointIsCell(gm.Turn().targetPosition, kNoCell, kNoCell));
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_TRUE(BoardEffects::EffectFinished && BoardEffects::PathHopFinished && BoardEffects::ArcJumpFinished);
  // The turn outcome settled the step and selected the worker again for the
  // rest of the turn (the build), which the rules match expects of player 0.
  EXPECT_TRUE(gm.CardRules().stepHandled);
  EXPECT_TRUE(W(0, 0).selected);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  EXPECT_EQ(fx.match().GetSnapshot().CurrentPlayer, 1);
}

TEST_F(ResolveActionTest, APlainStepWithTheSoundOnPlaysOneStepSound) {
  SoundOn();
  platform::RuntimeManager::ClearCalls();
  Start("", "");
  Place({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
  Resolve(Cell(1, 1) + "->" + Cell(1, 2), 0, 1, 0, 1);
  std::vector<std::string> steps;
  for (const std::string& path : platform::RuntimeManager::StartedPaths()) {
    if (path.rfind("event:/Steps/", 0) == 0) steps.push_back(path);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{std::string(rc::kStepSound)}));
  ExpectWorkerAsMatch(0, 1);
}

TEST_F(ResolveActionTest, AStepOntoTheMarkedPointEndsTheTurnWithoutTheOutcome) {
  Start("", "");
  Place({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
  ControllerFields::CardRules(gm).trackedPointSingle = {0.0f, -1.0f};
  Resolve(Cell(-1, -1) + "->" + Cell(0, -1), 0, 0, 1, 0);
  EXPECT_EQ(W(0, 0).cellX, 0);
  EXPECT_EQ(W(0, 0).cellY, -1);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);  // the turn advanced
  EXPECT_FALSE(gm.Board().cellFlags[2][1]);  // no outcome: the cell is not recorded
  EXPECT_FALSE(gm.IsInputBlocked(false));
}

TEST_F(ResolveActionTest, AStepThatIsNoStepOrNamesNoWorkerIsRefusedAndClosesTheStep) {
  Start("", "");
  Place({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
  struct Case {
    int player, worker;
    float dx, dy;
  };
  for (const Case& c : {Case{0, 5, 1, 0}, Case{3, 0, 1, 0}, Case{-1, 0, 1, 0}, Case{0, 0, 0.5f, 0}, Case{0, 0, 3, 0},
                        Case{0, 0, 0, 0}, Case{0, 0, -2, -2}}) {
    SCOPED_TRACE(std::to_string(c.player) + "/" + std::to_string(c.worker));
    ControllerFields::Turn(gm).awaitingNetwork = true;
    gm.StartCoroutine(gm.ResolveActionRoutine(c.player, c.worker, c.dx, c.dy));
    ASSERT_TRUE(fx.StepUntilIdle(10));
    EXPECT_EQ(W(0, 0).cellX, -1);
    EXPECT_EQ(W(0, 0).cellY, -1);
    EXPECT_FALSE(gm.Turn().awaitingNetwork);
  }
}

TEST_F(ResolveActionTest, AResolutionStoppedHalfwayLeavesInputFree) {
  Start("", "");
  Place({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
  fx.match().PlayMove(Cell(-1, -1) + "->" + Cell(0, 0));
  gm.StartCoroutine(gm.ResolveActionRoutine(0, 0, 1.0f, 1.0f));
  EXPECT_TRUE(gm.Busy()[BusyFlag::resolveActionBusy]);  // waiting for the slide
  gm.StopAllCoroutines();
  EXPECT_FALSE(gm.Busy()[BusyFlag::resolveActionBusy]);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A cell by its name (column a..e, row 1..5) as board coordinates.
CellPair At(std::string_view name) { return {name[0] - 'a' - 2, name[1] - '1' - 2}; }

bool EffectStarted(std::string_view name) {
  for (const StartedEffectRoutine& e : StartedEffectRoutines()) {
    if (e.name == name) return true;
  }
  return false;
}

class ResolveCardTest : public ResolveActionTest {
 protected:
  // Resolves the move text whose first cell holds the worker; the step is
  // from that cell to `target` (the chosen step, before any card changes it).
  void Step(const std::string& text, int player, int worker, std::string_view target) {
    const CellPair from = At(text.substr(0, 2));
    const CellPair to = At(target);
    int dx = to.x - from.x;
    int dy = to.y - from.y;
    // Over the edge the step is the short way round.
    if (dx > 2) dx -= 5;
    if (dx < -2) dx += 5;
    if (dy > 2) dy -= 5;
    if (dy < -2) dy += 5;
    StartedEffectRoutines().clear();
    Resolve(text, player, worker, dx, dy);
  }
  void ExpectAllAsMatch() {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    for (int p = 0; p < 2; ++p) {
      std::vector<CellPair> shown;
      for (const Ref<Worker>& w : gm.Board().players[static_cast<std::size_t>(p)].workers) {
        if (w != nullptr) shown.push_back({w->cellX, w->cellY});
      }
      std::vector<CellPair> rules;
      for (const match::WorkerView& v : (*s.Workers)[static_cast<std::size_t>(p + 1)]) {
        if (v.X >= 0) rules.push_back({v.X - 2, v.Y - 2});
      }
      EXPECT_EQ(shown, rules) << "player " << p;
    }
  }
};

TEST_F(ResolveCardTest, AWrapStepEndsOnTheOppositeEdgeAfterTheLaunch) {
  Start(std::string(rc::kWrapAround), "");
  Place({"a1", "c3", "e5", "d4"});
  Step("a1->e2", 0, 0, "e2");
  ExpectAllAsMatch();
  ExpectWorkerAsMatch(0, 0);
  EXPECT_TRUE(gm.resolution.wrapUsed);
  EXPECT_TRUE(EffectStarted("LaunchWorkerSky"));
  // The first step's text names the target as it lay off the board.
  EXPECT_EQ(gm.resolution.firstStepText, "a1->2");
}

TEST_F(ResolveCardTest, APushMovesTheOpponentOnAndBothPiecesFollowTheMatch) {
  Start(std::string(rc::kPushBack), "");
  Place({"b2", "c3", "c2", "e5"});
  Step("b2->c2!c2=>d2", 0, 0, "c2");
  ExpectAllAsMatch();
  ExpectWorkerAsMatch(0, 0);
  ExpectWorkerAsMatch(1, 0);
  EXPECT_TRUE(EffectStarted("PushWorkerBack"));
  const std::string png = fx.CaptureFrame("resolve_push.png");
  ASSERT_FALSE(png.empty());
  if (const char* keep = std::getenv("BOARD_PNG_DIR")) {
    std::filesystem::copy_file(png, std::string(keep) + "/resolve_push.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(ResolveCardTest, ASwapPutsTheOpponentOnTheVacatedCell) {
  Start(std::string(rc::kSwap), "");
  Place({"b2", "c3", "c2", "e5"});
  Step("b2<>c2", 0, 0, "c2");
  ExpectAllAsMatch();
  ExpectWorkerAsMatch(1, 0);
  EXPECT_EQ(gm.SecondKind().swapRecordedWorker[0], 0);  // the swapped worker's index
}

TEST_F(ResolveCardTest, APulledWorkerJumpsIntoTheVacatedCell) {
  Start(std::string(rc::kPullOpponent), "");
  Place({"b2", "c3", "c2", "e5"});
  gm.resolution.pullPlayer = 1;
  gm.resolution.pullWorker = 0;
  Step("b2->a3&c2=>b2", 0, 0, "a3");
  ExpectAllAsMatch();
  ExpectWorkerAsMatch(1, 0);
  EXPECT_TRUE(EffectStarted("JumpWorkerArc"));
}

TEST_F(ResolveCardTest, TheWorkerNamedForTheVacatedCellTakesIt) {
  Start(std::string(rc::kTakeVacated), "");
  Place({"b2", "c3", "a1", "c2", "e5"});
  gm.resolution.takerPlayer = 0;
  gm.resolution.takerWorker = 1;
  Step("b2->a3&c3=>b2", 0, 0, "a3");
  ExpectAllAsMatch();
  ExpectWorkerAsMatch(0, 1);
  EXPECT_TRUE(EffectStarted("SpinWorker"));
}

// Both players hold the follow card; the worker a person picked for its own
// move is still recorded when the other player's move (a computer's, whose
// text names its own follower) is resolved: that move's follower comes
// along, not the first player's worker.
TEST_F(ResolveCardTest, TheOtherPlayersMoveTakesItsOwnFollowerNotTheOneLeftRecorded) {
  Start(std::string(rc::kTakeVacated), std::string(rc::kTakeVacated));
  Place({"b2", "c3", "a1", "d4", "e5", "e3"});
  fx.Play("b2->a3&c3=>b2");
  std::string build;
  for (const std::string& t : fx.LegalTexts()) {
    if (build.empty() && t.starts_with("blok:")) build = t;
  }
  ASSERT_FALSE(build.empty());
  fx.Play(build);
  gm.resolution.takerPlayer = 0;  // as the person's move left them
  gm.resolution.takerWorker = 1;
  ControllerFields::Turn(gm).currentPlayer = 1;
  std::string follow;
  for (const std::string& t : fx.LegalTexts()) {
    if (follow.empty() && t.starts_with("d4->") && t.find("&e5=>d4") != std::string::npos) follow = t;
  }
  ASSERT_FALSE(follow.empty());
  Step(follow, 1, 0, follow.substr(4, 2));
  ExpectAllAsMatch();
  ExpectWorkerAsMatch(0, 1);
  ExpectWorkerAsMatch(1, 1);
}

TEST_F(ResolveCardTest, AStepStraightAtAnOpponentStrikesItOffTheBoard) {
  Start(std::string(rc::kStrikeBeyond), "");
  Place({"a1", "e1", "a3", "c3"});
  Step("a1->a2", 0, 0, "a2");
  ExpectAllAsMatch();
  EXPECT_EQ(gm.Board().players[1].workers.size(), 1u);
}

TEST_F(ResolveCardTest, AnOpponentOfTheSlideHolderSlidesToTheLastFreeCell) {
  Start("", std::string(rc::kSlideOpponents));
  Place({"b2", "e5", "a1", "e1"});
  Step("b2->c3,c3=>d4", 0, 0, "c3");
  ExpectAllAsMatch();
  ExpectWorkerAsMatch(0, 0);
  EXPECT_TRUE(EffectStarted("HopWorkerAlongPath"));
  EXPECT_EQ(gm.resolution.firstStepText, "b2->c3=>d4");
}

TEST_F(ResolveCardTest, TheSlideHolderItselfDoesNotSlide) {
  Start(std::string(rc::kSlideOpponents), "");
  Place({"b2", "e5", "a1", "e1"});
  const std::vector<std::string> legal = fx.LegalTexts();
  ASSERT_NE(std::find(legal.begin(), legal.end(), "b2->c3"), legal.end());
  Step("b2->c3", 0, 0, "c3");
  ExpectWorkerAsMatch(0, 0);
  EXPECT_FALSE(EffectStarted("HopWorkerAlongPath"));
}

TEST_F(ResolveCardTest, ALongJumpOverAnOpponentFlies) {
  Start(std::string(rc::kLongJump), "");
  Place({"b2", "a5", "c3", "e1"});
  Step("b2->d4", 0, 0, "d4");
  ExpectAllAsMatch();
  EXPECT_TRUE(gm.resolution.jumpOverOther[0]);
  EXPECT_TRUE(EffectStarted("FlyWorkerHighB"));
}

// Plays the first legal text that starts with `prefix` (and brings the
// presented board in step); the text played.
std::string PlayFirst(testing::ControllerFixture& fx, std::string_view prefix) {
  for (const std::string& t : fx.LegalTexts()) {
    if (t.rfind(prefix, 0) == 0) {
      fx.Play(t);
      return t;
    }
  }
  ADD_FAILURE() << "no legal text starts with " << prefix;
  return {};
}

TEST_F(ResolveCardTest, AStepOntoALinkedCellGoesOnToItsPartner) {
  Start(std::string(rc::kLinkCells), "");
  fx.PlaceAll({"b2", "c3", "c2", "e5"});
  for (const char* t : {"b2->b3", "blok:a3", "tokn:a4", "c2->c1", "blok:d1", "c3->d3", "blok:e3"}) fx.Play(t);
  const std::string second = PlayFirst(fx, "tokn:d5");
  for (const char* t : {"c1->c2", "blok:d1"}) fx.Play(t);
  fx.ReadyForTaps();
  ControllerFields::Markers(gm).linkedCellLists[0] = {Vector2{-2.0f, 1.0f}, Vector2{1.0f, 2.0f}};  // a4 and d5, player 0's
  std::string text;
  for (const std::string& t : fx.LegalTexts()) {
    if (t.rfind("b3->a4", 0) == 0) text = t;
  }
  ASSERT_FALSE(text.empty());
  Step(text, 0, 0, "a4");
  ExpectAllAsMatch();
  EXPECT_EQ(W(0, 0).cellX, 1);
  EXPECT_EQ(W(0, 0).cellY, 2);
  ExpectWorkerAsMatch(0, 0);
  EXPECT_TRUE(EffectStarted("SpinSlideWorker"));
}

TEST_F(ResolveCardTest, ALinkedCellWhosePartnerIsTakenOrWhoseGroupIsOffKeepsTheWorker) {
  Start("", "");
  Place({"b2", "c3", "c2", "e5"});
  ControllerFields::Markers(gm).linkedCellLists[0] = {Vector2{-2.0f, 0.0f}, Vector2{0.0f, -1.0f}};  // a3, and c2 (taken)
  Step("b2->a3", 0, 0, "a3");
  EXPECT_EQ(W(0, 0).cellX, -2);
  EXPECT_EQ(W(0, 0).cellY, 0);
  fx.Play("blok:a2");
  fx.Play("c2->d2");
  fx.Play("blok:d1");
  fx.ReadyForTaps();
  ControllerFields::Markers(gm).linkedCellLists[0] = {Vector2{-2.0f, 1.0f}, Vector2{0.0f, -1.0f}};  // a4, and c2 now free
  ControllerFields::CardRules(gm).cardCounter[0] = 1;  // the group is off
  Step("a3->a4", 0, 0, "a4");
  EXPECT_EQ(W(0, 0).cellX, -2);
  EXPECT_EQ(W(0, 0).cellY, 1);
  ExpectAllAsMatch();
}

TEST_F(ResolveCardTest, AnAchievementIsStoredOnlyWhenThePlatformTakesIt) {
  platform::Social::SetLocalPlayer("local", "Local");
  platform::Social::localUser().Authenticate([](bool) {});
  platform::Social::DeliverPending();
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  Start(std::string(rc::kStrikeBeyond), "");
  Place({"a1", "e1", "a3", "c3"});
  // The struck worker stands two levels above the cell the striker lands on
  // (the presented board only: the strike does not depend on the height).
  ControllerFields::Board(gm).heights[0][2] = 2;
  ControllerFields::Seats(gm).reportEligible = true;  // the local human player
  platform::Social::HoldAnswers(true);
  Step("a1->a2", 0, 0, "a2");
  const std::string id(rc::kStrikeHigh.id);
  EXPECT_TRUE(gm.resolution.strikeHighReported[0]);
  EXPECT_EQ(app::ProtectedPrefs::GetString(id), "");  // not before the platform has answered
  platform::Social::HoldAnswers(false);
  platform::Social::DeliverPending();
  EXPECT_EQ(app::ProtectedPrefs::GetString(id), rc::kUnlockedValue);
  EXPECT_DOUBLE_EQ(platform::Social::Progress(id), 100.0);
  EXPECT_EQ(gm.Board().players[1].workers.size(), 1u);
}
TEST_F(ResolveCardTest, ALinkedMoveOfAnOpponentOfTheSlideHolderWalksOnToWhereTheRulesPutIt) {
  Start(std::string(rc::kLinkCells), std::string(rc::kSlideOpponents));
  fx.PlaceAll({"b2", "c2", "e4", "e5"});
  for (const char* t : {"b2->a3", "blok:b2", "tokn:a4", "e4->d4", "blok:e4"}) {
    const std::string played = PlayFirst(fx, t);
    ASSERT_FALSE(played.empty()) << t;
  }
  ASSERT_FALSE(PlayFirst(fx, "c2->c3").empty());
  ASSERT_FALSE(PlayFirst(fx, "blok:").empty());
  // The second token on a free cell of the top row away from the first.
  std::string token;
  for (const char* c : {"e5", "d5", "c5", "e3", "e2", "e1", "d1"}) {
    const std::vector<std::string> legal = fx.LegalTexts();
    if (std::find(legal.begin(), legal.end(), std::string("tokn:") + c) != legal.end()) {
      token = c;
      break;
    }
  }
  ASSERT_FALSE(token.empty());
  fx.Play("tokn:" + token);
  // The slide holder's move, away from the tokens.
  std::string quiet;
  for (const std::string& t : fx.LegalTexts()) {
    if (quiet.empty() && t.find("=>") == std::string::npos && t.find("a4") == std::string::npos &&
        t.find(token) == std::string::npos) {
      quiet = t;
    }
  }
  ASSERT_FALSE(quiet.empty());
  fx.Play(quiet);
  ASSERT_FALSE(PlayFirst(fx, "blok:").empty());  // and build
  fx.ReadyForTaps();
  const CellPair partner = At(token);
  ControllerFields::Markers(gm).linkedCellLists[0] = {Vector2{-2.0f, 1.0f},
                                                 Vector2{static_cast<float>(partner.x), static_cast<float>(partner.y)}};
  std::string text;
  for (const std::string& t : fx.LegalTexts()) {
    if (t.rfind("a3->a4", 0) == 0) text = t;
  }
  ASSERT_FALSE(text.empty());
  const int w = GameManager::GetWorkerIndexAt(gm.Board().players, -2, 0);
  Step(text, 0, w, "a4");
  // The linked move to the partner, then the walk to the cell the rules'
  // text ends on.
  EXPECT_TRUE(EffectStarted("SpinSlideWorker"));
  EXPECT_TRUE(EffectStarted("HopWorkerAlongPath"));
  EXPECT_EQ(GameManager::CellToNotation(static_cast<float>(W(0, w).cellX + 2), static_cast<float>(W(0, w).cellY + 2)),
            text.substr(text.size() - 2));
  ExpectAllAsMatch();
  ExpectWorkerAsMatch(0, w);
}

TEST_F(ResolveCardTest, TheSecondStepHasItsOwnSoundAndLeap) {
  SoundOn();
  platform::RuntimeManager::ClearCalls();
  Start(std::string(rc::kSecondStep), "");
  Place({"b2", "e5", "a1", "e1"});
  ControllerFields::CardRules(gm).cardStepCounter = 1;  // the turn's first step is behind it
  Step("b2->c3", 0, 0, "c3");
  EXPECT_EQ(W(0, 0).cellX, 0);
  EXPECT_EQ(W(0, 0).cellY, 0);
  EXPECT_TRUE(EffectStarted("FlipWorkerLeap"));
  const std::vector<std::string> started = platform::RuntimeManager::StartedPaths();
  EXPECT_NE(std::find(started.begin(), started.end(), std::string(rc::kSecondStepSound)), started.end());
  EXPECT_EQ(std::find(started.begin(), started.end(), std::string(rc::kStepSound)), started.end());
}

TEST_F(ResolveActionTest, WithTheSoundSwitchedOffTheStepIsAnimatedInSilence) {
  using C = app::AppManagerConfig;
  app::ProtectedPrefs::Store().Backend().SetString(std::string(C::SoundSwitchKey), "False");
  platform::RuntimeManager::ClearCalls();
  StartedEffectRoutines().clear();
  Start("", "");
  Place({"b2", "e5", "a1", "e1"});
  Resolve("b2->c3", 0, 0, 1, 1);
  ExpectWorkerAsMatch(0, 0);
  EXPECT_TRUE(EffectStarted("SlideWorkerWobbleB"));
  for (const std::string& path : platform::RuntimeManager::StartedPaths()) {
    EXPECT_NE(path.rfind("event:/Steps/", 0), 0u) << path;
  }
}

}  // namespace
}  // namespace game
