// The computer opponent's search on positions of real matches: it finds a
// winning climb and blocks the opponent's, the turn it chooses is legal in
// the rules engine, it leaves the search state and the controller as they
// were, and its progress, depth and time stay within their bounds.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/ai_internal.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/model/support_refs.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::Ref;
using testing::ControllerFixture;

std::string Cell(int x, int y) { return ControllerFixture::Cell(x, y); }

struct Cellxy {
  int x, y;
};

Cellxy CellOf(const std::string& name) {
  const Vector2 c = GameManager::NotationToCell(name);
  return {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2};
}

// The move texts of the current position that climb from level 2 to 3.
std::vector<std::string> WinningClimbs(ControllerFixture& fx) {
  std::vector<std::string> wins;
  const GameManager& gm = fx.gm();
  for (const std::string& t : fx.LegalTexts()) {
    if (t.size() != 6 || t.substr(2, 2) != "->") continue;
    const Cellxy from = CellOf(t.substr(0, 2));
    const Cellxy to = CellOf(t.substr(4, 2));
    if (gm.Board().HeightAt(from.x, from.y) == 2 && gm.Board().HeightAt(to.x, to.y) == 3) wins.push_back(t);
  }
  return wins;
}

bool InMovePhase(ControllerFixture& fx) {
  for (const std::string& t : fx.LegalTexts()) {
    if (t.find("->") != std::string::npos) return true;
  }
  return false;
}

class AiSearchTest : public ::testing::Test {
 protected:
  void Start() {
    fx.StartMatch("", "");
    for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
    fx.PlaceAll({"b2", "d2", "b4", "d4"});
    ai = gm.gameObject()->AddComponent<AIController>();
    ControllerFields::Support(gm).aiController = ai;
  }
  // Random plies (whole turns) until `done` holds at the start of a turn;
  // false when the match ended or the limit was reached first.
  template <typename Done>
  bool PlayUntil(std::mt19937& random, Done done, int turns = 40) {
    for (int ply = 0; ply < turns * 2; ++ply) {
      if (InMovePhase(fx) && done()) return true;
      std::vector<std::string> legal = fx.LegalTexts();
      if (legal.empty()) return false;
      // A winning climb would end the match: keep it out of the random play.
      const std::vector<std::string> wins = WinningClimbs(fx);
      std::vector<std::string> choices;
      for (const std::string& t : legal) {
        if (std::find(wins.begin(), wins.end(), t) == wins.end()) choices.push_back(t);
      }
      if (choices.empty()) return false;
      fx.Play(choices[random() % choices.size()]);
    }
    return false;
  }
  int Search(int depth) {
    ai->Setup();
    ai->SyncFromGame();
    return ai->RunSearch(ai->searchState, gm.Turn().currentPlayer, -2000000, 2000000, depth);
  }
  // The texts of the chosen turn of the plain game: the step and the build.
  std::vector<std::string> ChosenTexts() {
    const AiSearchNode& n = ai->rootNode;
    const Worker* w = ai_internal::WorkerOf(gm.Board().players, gm.Turn().currentPlayer, n.worker);
    if (w == nullptr || !IsSet(n.move.direction)) return {};
    const int tx = w->cellX + Trunc(n.move.direction.x);
    const int ty = w->cellY + Trunc(n.move.direction.y);
    std::vector<std::string> texts{Cell(w->cellX, w->cellY) + "->" + Cell(tx, ty)};
    if (IsSet(n.build.buildOffset)) {
      texts.push_back(Cell(tx + Trunc(n.build.buildOffset.x), ty + Trunc(n.build.buildOffset.y)));
    }
    return texts;
  }
  // Plays the chosen turn through the match; the build as the listed block or dome.
  void PlayChosen() {
    const std::vector<std::string> texts = ChosenTexts();
    ASSERT_FALSE(texts.empty());
    ASSERT_NO_THROW(fx.Play(texts[0])) << texts[0];
    if (texts.size() < 2) return;
    const std::vector<std::string> legal = fx.LegalTexts();
    if (legal.empty()) return;  // the step won
    std::string build;
    for (const std::string& t : legal) {
      if (t == "blok:" + texts[1] || t == "dome:" + texts[1]) build = t;
    }
    ASSERT_FALSE(build.empty()) << "build on " << texts[1] << " not listed";
    fx.Play(build);
  }

  ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<AIController> ai;
};

TEST_F(AiSearchTest, DepthZeroScoresTheRootItselfAndChoosesNothing) {
  Start();
  const int score = Search(0);
  EXPECT_EQ(score, ai->Evaluate(ai->searchState, gm.Turn().currentPlayer, "", false, false, false, kNone, -1, 0));
  EXPECT_EQ(ai->rootNode.worker, kNone);
  EXPECT_EQ(ai->searchProgress, 0.0f);
  EXPECT_TRUE(ai->searchFinished);
}

TEST_F(AiSearchTest, TheChosenTurnIsLegalAndTheSearchLeavesStateAndControllerAsTheyWere) {
  Start();
  std::mt19937 random(7);
  for (int turn = 0; turn < 6; ++turn) {
    ASSERT_TRUE(PlayUntil(random, [] { return true; }));
    ai->Setup();
    ai->SyncFromGame();
    const BoardTable<int> heights = ai->searchState.heights;
    const int current = ai->searchState.currentPlayer;
    std::vector<std::pair<int, int>> cells;
    for (const PlayerState& p : ai->searchState.players) {
      for (const Ref<Worker>& w : p.workers) cells.emplace_back(w->cellX, w->cellY);
    }
    const CardRuleState before = gm.CardRules();
    const std::vector<std::string> history = fx.match().GetHistoryCopy();
    ai->RunSearch(ai->searchState, gm.Turn().currentPlayer, -2000000, 2000000, 2);
    // Unchanged: the search state, the controller's card values and its match.
    EXPECT_EQ(ai->searchState.heights, heights);
    EXPECT_EQ(ai->searchState.currentPlayer, current);
    std::size_t k = 0;
    for (const PlayerState& p : ai->searchState.players) {
      for (const Ref<Worker>& w : p.workers) {
        EXPECT_EQ(std::make_pair(w->cellX, w->cellY), cells[k]);
        ++k;
      }
    }
    EXPECT_EQ(gm.CardRules().directionX, before.directionX);
    EXPECT_EQ(gm.CardRules().completeTowers, before.completeTowers);
    EXPECT_EQ(gm.CardRules().powerTaken, before.powerTaken);
    EXPECT_EQ(gm.CardRules().extraTurnPending, before.extraTurnPending);
    EXPECT_EQ(fx.match().GetHistoryCopy(), history);
    EXPECT_FLOAT_EQ(ai->searchProgress, 100.0f);
    ASSERT_NE(ai->rootNode.worker, kNone) << "turn " << turn;
    PlayChosen();
    if (fx.LegalTexts().empty()) break;
  }
}

struct WinCase {
  unsigned seed;
  int depth;
};

class AiSearchWins : public AiSearchTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(AiSearchWins, AWinningClimbIsFoundAndPlayed) {
  const WinCase c = GetParam();
  int found = 0;
  for (unsigned seed = c.seed; seed < c.seed + 40 && found < 3; ++seed) {
    // A fresh match per seed, on the test's own fixture.
    fx.StartMatch("", "");
    for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
    fx.PlaceAll({"b2", "d2", "b4", "d4"});
    if (ai == nullptr) ai = gm.gameObject()->AddComponent<AIController>();
    std::mt19937 random(seed);
    if (!PlayUntil(random, [&] { return !WinningClimbs(fx).empty(); }, 60)) continue;
    const int mover = gm.Turn().currentPlayer;
    const int score = Search(c.depth);
    EXPECT_GE(score, 999999) << "seed " << seed;
    const std::vector<std::string> texts = ChosenTexts();
    ASSERT_FALSE(texts.empty());
    const std::vector<std::string> wins = WinningClimbs(fx);
    EXPECT_NE(std::find(wins.begin(), wins.end(), texts[0]), wins.end()) << "seed " << seed << " " << texts[0];
    ASSERT_NO_THROW(fx.Play(texts[0]));
    EXPECT_EQ(fx.match().GetSnapshot().Winner, mover + 1) << "seed " << seed;
    ++found;
  }
  EXPECT_GT(found, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, AiSearchWins, ::testing::Values(WinCase{100, 1}, WinCase{200, 2}));

// A match of the plain game at the end of the texts.
std::unique_ptr<match::GameMatch> Replayed(const std::vector<std::string>& texts) {
  auto m = std::make_unique<match::GameMatch>();
  m->NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, std::nullopt, std::nullopt, -1.0, -1.0);
  m->ReplayMoves(texts);
  return m;
}

// Some legal text of the position wins at once (the rules engine's verdict).
bool CanWinNow(match::GameMatch& m) {
  for (const match::LegalMoveText& l : m.GetLegalMoveTexts()) {
    if (m.PreviewMove(l.Text).Winner != 0) return true;
  }
  return false;
}

TEST_F(AiSearchTest, AnOpponentsWinningClimbIsBlockedWhenATurnCanBlockIt) {
  int checked = 0;
  int lostPositions = 0;
  for (unsigned seed = 300; seed < 700 && (checked < 3 || lostPositions < 1); ++seed) {
    fx.StartMatch("", "");
    for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
    fx.PlaceAll({"b2", "d2", "b4", "d4"});
    if (ai == nullptr) ai = gm.gameObject()->AddComponent<AIController>();
    std::mt19937 random(seed);
    const std::size_t plies = 2 * (6 + seed % 20);
    if (!PlayUntil(random, [&] { return fx.match().GetHistoryCopy().size() >= 4 + plies && WinningClimbs(fx).empty(); },
                   60)) {
      continue;
    }
    const std::vector<std::string> history = fx.match().GetHistoryCopy();
    if (CanWinNow(*Replayed(history))) continue;
    // Some of our turns leave the opponent a win and some do not.
    bool someBlock = false;
    bool someAllow = false;
    auto after = Replayed(history);
    for (const match::LegalMoveText& move : after->GetLegalMoveTexts()) {
      std::vector<std::string> withMove = history;
      withMove.push_back(move.Text);
      auto built = Replayed(withMove);
      for (const match::LegalMoveText& build : built->GetLegalMoveTexts()) {
        std::vector<std::string> turn = withMove;
        turn.push_back(build.Text);
        (CanWinNow(*Replayed(turn)) ? someAllow : someBlock) = true;
      }
      if (someBlock && someAllow) break;
    }
    if (!someBlock && someAllow) {
      // Every turn loses: the search still names one, and it is legal.
      Search(2);
      EXPECT_LE(ai->lastSearchScore, -999999) << "seed " << seed;
      EXPECT_NE(ai->rootNode.worker, kNone) << "seed " << seed;
      PlayChosen();
      ++lostPositions;
      continue;
    }
    if (!(someBlock && someAllow)) continue;
    Search(2);
    PlayChosen();
    EXPECT_FALSE(CanWinNow(fx.match())) << "seed " << seed << ": the opponent may still win";
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_GT(lostPositions, 0);
}

// The processor time of the calling thread, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The search runs on the calling thread: its own processor time is what the
// bound is about (a busy machine stretches the wall-clock time, not the work).
// The sanitizers' unoptimised build does the same work some forty times
// slower (about 30 s at depth 3 against 0.7 s), so its bound is wider.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSearchCpuBound = 150.0;
#else
constexpr double kSearchCpuBound = 30.0;
#endif

TEST_F(AiSearchTest, DepthAndTimeStayBoundedAndMoreDepthVisitsMoreNodes) {
  Start();
  long long previous = 0;
  for (int depth = 1; depth <= 3; ++depth) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    Search(depth);
    const double cpu = ThreadSeconds() - cpuStart;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(ai->searchNodes, previous) << depth;
    EXPECT_LT(cpu, kSearchCpuBound) << depth;
    RecordProperty("depth" + std::to_string(depth) + "_seconds", std::to_string(seconds));
    RecordProperty("depth" + std::to_string(depth) + "_cpu_seconds", std::to_string(cpu));
    EXPECT_EQ(ai->rootDepth, depth);
    previous = ai->searchNodes;
    RecordProperty("depth" + std::to_string(depth) + "_nodes", std::to_string(ai->searchNodes));
  }
}

TEST_F(AiSearchTest, ARootWithoutATurnIsLostAndSetsTheNoMoveFlag) {
  Start();
  ai->Setup();
  ai->SyncFromGame();
  // The player to move has no workers in the copy: no child at the root.
  ai->searchState.players[static_cast<std::size_t>(gm.Turn().currentPlayer)].workers.clear();
  const int score = ai->RunSearch(ai->searchState, gm.Turn().currentPlayer, -2000000, 2000000, 2);
  EXPECT_EQ(score, -1000000);
  EXPECT_TRUE(ai->noMoveAtRoot);
  EXPECT_EQ(ai->searchProgress, 0.0f);
  EXPECT_EQ(ai->rootNode.worker, kNone);
}

TEST_F(AiSearchTest, TrialBuildsStartNoCardEffectOnTheController) {
  // The opponent's second card shows its panel once when the selected worker
  // comes near; the search's trial builds must not set it off.
  fx.StartMatch("", std::string(ai_cards::CardPullOpponent.name()));
  for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
  fx.PlaceAll({"b2", "d2", "b4", "d4"});
  ai = gm.gameObject()->AddComponent<AIController>();
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  ControllerFields::Turn(gm).selectedWorker = 0;
  ControllerFields::CardRules(gm).opponentCardEffectShown = false;
  Search(1);
  EXPECT_FALSE(gm.CardRules().opponentCardEffectShown);
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
  EXPECT_NE(ai->rootNode.worker, kNone);
}

TEST_F(AiSearchTest, TheRoutineFormShowsTheEmptyBarFirstAndSearchesInItsSecondStep) {
  Start();
  ai->Setup();
  ai->SyncFromGame();
  platform::IEnumerator routine = ai->RunSearchRoutine(ai->searchState, gm.Turn().currentPlayer, -2000000, 2000000, 1);
  ASSERT_TRUE(routine.MoveNext());
  EXPECT_TRUE(ai->searchRunning);
  EXPECT_FALSE(ai->searchFinished);
  EXPECT_EQ(ai->searchProgress, 0.0f);
  ASSERT_TRUE(routine.MoveNext());
  EXPECT_TRUE(ai->searchFinished);
  EXPECT_FLOAT_EQ(ai->searchProgress, 100.0f);
  EXPECT_FALSE(routine.MoveNext());
}

}  // namespace
}  // namespace game
