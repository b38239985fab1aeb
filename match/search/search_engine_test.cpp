/*
 * Tests two alpha-beta engines on small boards with known answers and on seeded random positions.
 * A fixture silences the game state and captures the log; helpers build a position, MakeEngine
 * sets limits and a seed, and ChooseMove is then judged by its move text, node count, root node
 * and monitor messages. Tests with a Kind parameter run once per engine, while the others pin down
 * what belongs to one engine, such as randomness or table size. Tests that call Evaluate,
 * TerminalScore or SearchStep directly must call Init first, because it sets the searching player
 * and clears the node count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "classlib/log.h"
#include "classlib/system_random.h"
#include "match/search/profiled_engines.h"
#include "match/search/search_engine_one.h"
#include "match/search/search_engine_two.h"
#include "classlib/json_value.h"
#include "rules/cell_codec.h"
#include "rules/flag_words.h"
#include "rules/game_state.h"

namespace match {
namespace {

using rules::GameState;

// googletest builds a new fixture for each test, so capture_ starts afresh each time and text
// logged by one test cannot satisfy another.
class SearchTest : public ::testing::Test {
 protected:
  SearchTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

// Player 1 on c3 (12) and a1 (0), player 2 on e5 (24) and e4 (19); player 1
// to move.
GameState Placed() {
  GameState s = GameState::FromSettingsJson(R"({"players": 2, "seed": 11})");
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  return s;
}

// Seeded random play from a plain set-up, the game still running.
GameState MiddleGame(int seed, int plies) {
  // Retries with a new game seed and a new move seed until a game qualifies. Both derive from seed
  // and attempt, so the same arguments give the same position in every run.
  for (int attempt = 0;; ++attempt) {
    GameState s = GameState::FromSettingsJson(R"({"players": 2, "seed": )" +
                                              std::to_string(seed * 97 + attempt + 1) + "}");
    classlib::SystemRandom random(seed * 31 + attempt);
    bool alive = true;
    // The first four plies place the workers, so plies counts only what follows: MiddleGame(3, 14)
    // stops at PlyCount 18.
    while (s.PlyCount < 4 + plies) {
      if (s.IsGameOver() || s.LegalMoveCount() == 0) {
        alive = false;
        break;
      }
      s.PlayMoveAt(random.Next(s.LegalMoveCount()));
    }
    // Positions with one legal move are rejected as well as finished games. Engine one answers
    // those without searching, which would leave depth, line and node checks with nothing to look
    // at.
    if (alive && !s.IsGameOver() && s.LegalMoveCount() > 1) return s;
  }
}

enum class Kind { One, Two };

// A depth below 1 means no depth limit and 0.0 seconds means no time limit, so callers give at
// least one of them unless something else is to end the search.
std::unique_ptr<SearchBase> MakeEngine(Kind kind, int depth, double seconds) {
  std::unique_ptr<SearchBase> engine;
  if (kind == Kind::One) {
    auto one = std::make_unique<SearchEngineOne>();
    // 12 bits make 4096 slots in place of the default 2^20, which keeps building many engines
    // cheap.
    one->SetTableBits(12);
    engine = std::move(one);
  } else {
    engine = std::make_unique<SearchEngineTwo>();
  }
  engine->Configure(depth, seconds);
  engine->SetSeed(5);
  return engine;
}

class BothEngines : public SearchTest, public ::testing::WithParamInterface<Kind> {};

// c3 stands at height 2 and c4 at height 3, so the climb wins on the first ply.
TEST_P(BothEngines, TakesAOneMoveClimbWin) {
  GameState s = Placed();
  s.PutHeight(12, 2);  // c3, under player 1's worker
  s.PutHeight(17, 3);  // c4
  auto engine = MakeEngine(GetParam(), 3, 0.0);
  EXPECT_EQ(engine->ChooseMove(nullptr, s), "c3->c4");
  EXPECT_TRUE(engine->Completed());
  // A win loses 100000 per ply, so nearer wins rank higher: at ply 1 the score is 2147483647 -
  // 100000 = 2147383647.
  EXPECT_EQ(engine->Root()->Score(), INT_MAX - 100000);
  // A proven win ends the deepening at once.
  EXPECT_EQ(engine->CompletedDepth(), 1);
  ASSERT_TRUE(engine->Info().lineLength.has_value());
  EXPECT_EQ(*engine->Info().lineLength, 1);
  // The chosen index refers to the caller's own legal list, so it must match the index found by
  // move text there.
  EXPECT_EQ(engine->ChosenIndex(), s.IndexOfMoveText("c3->c4"));
}

TEST_P(BothEngines, BlocksTheOpponentsImmediateClimb) {
  GameState s = Placed();
  s.PutHeight(19, 2);  // e4, under player 2's worker
  s.PutHeight(23, 3);  // d5, next to it
  // Depth 3 is the least that shows the threat: player 1 moves (ply 1), builds (ply 2) and player
  // 2 climbs (ply 3). A finished game is scored before the depth check, so the climb is seen as a
  // loss even at the last ply.
  auto engine = MakeEngine(GetParam(), 3, 0.0);
  std::string move = engine->ChooseMove(nullptr, s);
  s.PlayMoveTextOrThrow(move);
  ASSERT_EQ(s.CurrentPlayer, 1);  // the build of the same turn
  // One ply of the turn is already played, so the build and the reply fit in depth 2.
  engine->Configure(2, 0.0);
  s.PlayMoveTextOrThrow(engine->ChooseMove(nullptr, s));
  ASSERT_EQ(s.CurrentPlayer, 2);
  // Tries each reply on its own copy, because playing a move changes the state. A single reply
  // with Result 2 means the block failed.
  for (int i = 0; i < s.LegalMoveCount(); ++i) {
    GameState reply(s);
    reply.PlayMoveAt(i);
    EXPECT_NE(reply.Result, 2) << "after " << move << " player 2 wins with " << s.MoveText(i);
  }
}

TEST_P(BothEngines, ChosenMovesAreLegalAndTheCallersStateIsUntouched) {
  for (int seed = 1; seed <= 6; ++seed) {
    GameState s = MiddleGame(seed, 6 + seed * 2);
    std::int64_t key = s.PositionKey;
    int plies = s.PlyCount;
    std::string board = s.BoardText();
    GameState fresh(s);  // no legal list built yet
    auto engine = MakeEngine(GetParam(), 2, 0.0);
    std::string move = engine->ChooseMove(nullptr, fresh);
    // The search works on a copy, so even the lazily built legal list must not appear in the
    // caller's state.
    EXPECT_TRUE(!fresh.LegalListBuilt());
    EXPECT_GE(s.IndexOfMoveText(move), 0) << move;
    EXPECT_EQ(engine->ChosenIndex(), s.IndexOfMoveText(move));
    EXPECT_EQ(fresh.PositionKey, key);
    EXPECT_EQ(fresh.PlyCount, plies);
    EXPECT_EQ(fresh.BoardText(), board);
    // One result is expected for each legal root move, not only for the best one.
    EXPECT_EQ(engine->Info().moveResults.size(), static_cast<std::size_t>(s.LegalMoveCount()));
  }
}

// The processor time of the calling thread, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The search runs on the calling thread and stops at the deadline's first
// clock reading after it: the work it does is bounded by the limit and a few
// dozen nodes. That work is the thread's processor time, which a busy
// machine does not stretch (a thread kept waiting reaches its deadline with
// less work done, not more); the wall-clock time is stretched by it.
TEST_P(BothEngines, TinyDeadlineStillGivesALegalMoveAtOnce) {
  GameState s = MiddleGame(3, 14);
  for (double limit : {0.001, 0.05}) {
    auto engine = MakeEngine(GetParam(), -1, limit);
    const double cpu0 = ThreadSeconds();
    std::string move = engine->ChooseMove(nullptr, s);
    const double cpu = ThreadSeconds() - cpu0;
    EXPECT_GE(s.IndexOfMoveText(move), 0) << move;
    // The clock is read every few dozen nodes; allow for slow builds.
    EXPECT_LT(cpu, limit + 0.25) << limit;
  }
}

// An iteration cut off by the deadline is dropped whole. The answer must therefore be the first
// move of the line stored for the last completed depth, not something found in the unfinished one.
TEST_P(BothEngines, DeadlineKeepsTheLastFinishedIteration) {
  GameState s = MiddleGame(4, 12);
  auto engine = MakeEngine(GetParam(), -1, 0.2);
  std::string move = engine->ChooseMove(nullptr, s);
  ASSERT_GE(engine->CompletedDepth(), 1);
  const auto& lines = engine->Root()->LinesByDepth();
  // Lines are stored by depth, so CompletedDepth is itself the index. Depth 0 scores the root
  // without playing a move, which is why at least depth 1 is required above.
  const std::vector<int>& last = lines[static_cast<std::size_t>(engine->CompletedDepth())];
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(s.MoveText(last[0]), move);
}

TEST_P(BothEngines, DepthLimitedSearchesRepeat) {
  GameState s = MiddleGame(2, 12);
  auto a = MakeEngine(GetParam(), 3, 0.0);
  auto b = MakeEngine(GetParam(), 3, 0.0);
  std::string first = a->ChooseMove(nullptr, s);
  EXPECT_EQ(b->ChooseMove(nullptr, s), first);
  EXPECT_EQ(a->NodeCount(), b->NodeCount());
  // Engine a now holds tables and buffers from its first search. With its random source set back
  // to the same seed, it must still choose the same move and visit as many nodes as b; a leftover
  // score that leaked in could change either.
  a->SetSeed(5);
  EXPECT_EQ(a->ChooseMove(nullptr, s), first);
  EXPECT_EQ(a->NodeCount(), b->NodeCount());
}

// With no depth limit and no time limit, the deepening relies on the monitor to stop it.
// IsCancelled is true from the start, so perhaps no useful iteration finishes, and a legal move
// must still come back.
TEST_P(BothEngines, CancellingMonitorStopsTheSearch) {
  struct Cancel : SearchMonitor {
    int begun = 0, finished = 0;
    void Begin(int maximum) override { begun = maximum; }
    void SetProgress(int) override {}
    void ReportLine(const std::string&, const std::vector<int>&, int) override {}
    void Finish(const std::string&) override { ++finished; }
    bool IsCancelled() override { return true; }
  } monitor;
  GameState s = MiddleGame(5, 10);
  auto engine = MakeEngine(GetParam(), -1, 0.0);
  std::string move = engine->ChooseMove(&monitor, s);
  EXPECT_GE(s.IndexOfMoveText(move), 0);
  EXPECT_EQ(monitor.begun, 1000);
}

// The log line that says why the deepening stopped: here a proven win.
TEST_P(BothEngines, LogsWhyTheDeepeningStopped) {
  GameState s = Placed();
  s.PutHeight(12, 2);
  s.PutHeight(17, 3);
  auto engine = MakeEngine(GetParam(), 3, 0.0);
  // ApplySettings reads every setting again, so the limits given to MakeEngine are replaced. The
  // defaults are quiet and limit the time to one second; the three changes turn logging on and
  // leave depth 3 as the only limit.
  classlib::JsonObject settings = engine->DefaultSettings();
  settings.Set(SearchKeys::kQuiet, classlib::JsonItem(false));
  settings.Set(SearchKeys::kTimeLimit, classlib::JsonItem(0));
  settings.Set(SearchKeys::kMaxDepth, classlib::JsonItem(3));
  engine->ApplySettings(classlib::JsonItem(settings));
  // Drops what was logged during set-up, so the checks below see this search alone.
  capture_.Clear();
  EXPECT_EQ(engine->ChooseMove(nullptr, s), "c3->c4");
  EXPECT_TRUE(capture_.Contains("stopped at depth 1 after "));
  // The middle number is the score of a win at ply 1, 2147483647 - 100000. The outer two are
  // INT_MIN and INT_MAX, the full window at the root.
  EXPECT_TRUE(capture_.Contains(" ms: win -2147483648 / 2147383647 / 2147483647"));
}

// What a monitor hears, word for word apart from the numbers.
TEST_P(BothEngines, MonitorTextsNameTheLineAndTheWindow) {
  struct Watch : SearchMonitor {
    std::vector<std::string> lines, finished;
    void Begin(int) override {}
    void SetProgress(int) override {}
    void ReportLine(const std::string& text, const std::vector<int>&, int) override { lines.push_back(text); }
    void Finish(const std::string& text) override { finished.push_back(text); }
    bool IsCancelled() override { return false; }
  } watch;
  GameState s = MiddleGame(5, 10);
  auto engine = MakeEngine(GetParam(), 3, 0.0);
  std::string move = engine->ChooseMove(&watch, s);
  ASSERT_EQ(watch.finished.size(), 1u);
  const std::string& f = watch.finished[0];
  // rfind with position 0 can match only at the start, so a result of 0 is a prefix test.
  EXPECT_EQ(f.rfind("chose " + move + ", line of ", 0), 0u) << f;
  EXPECT_NE(f.find(" moves, "), std::string::npos) << f;
  EXPECT_EQ(f.substr(f.size() - 8), " nodes/s") << f;
  ASSERT_FALSE(watch.lines.empty());
  const std::string& l = watch.lines[0];
  // The engines name the upper bound differently; the other labels are shared.
  const char* top = GetParam() == Kind::One ? ", window top " : ", beta ";
  EXPECT_EQ(l.rfind("nodes ", 0), 0u) << l;
  std::size_t alpha = l.find(", alpha ");
  std::size_t beta = l.find(top);
  std::size_t ply = l.find(", ply ");
  std::size_t deepest = l.find(", deepest ");
  // The chain also catches missing labels: npos is the largest size_t, so an absent alpha, beta or
  // ply cannot be less than the next position. Only the last label needs its own test against
  // npos.
  EXPECT_TRUE(alpha < beta && beta < ply && ply < deepest && deepest != std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(Engines, BothEngines, ::testing::Values(Kind::One, Kind::Two),
                         [](const auto& info) { return info.param == Kind::One ? "One" : "Two"; });

TEST_F(SearchTest, EngineTwoRandomnessIsRepeatableWithASeed) {
  GameState s = MiddleGame(6, 12);
  // Each run builds a new engine, so only the seed links them. The node count is compared too,
  // because two different searches can easily agree on the move.
  auto run = [&](int seed) {
    SearchEngineTwo engine;
    engine.Configure(4, 0.0);
    engine.SetRandomness(60);
    engine.SetSeed(seed);
    std::string move = engine.ChooseMove(nullptr, s);
    return std::make_pair(move, engine.NodeCount());
  };
  EXPECT_EQ(run(9), run(9));
}

TEST_F(SearchTest, EngineTwoRandomnessOverlooksRepliesBelowTheRoot) {
  GameState s = MiddleGame(7, 12);
  int n = s.LegalMoveCount();
  std::vector<int> replies(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    GameState c(s);
    c.PlayMoveAt(i);
    // A root move that ends the game would have no replies, and the count below would not apply to
    // it.
    ASSERT_FALSE(c.IsGameOver());
    replies[static_cast<std::size_t>(i)] = c.LegalMoveCount();
  }
  SearchEngineTwo engine;
  engine.Configure(2, 0.0);
  engine.SetRandomness(50);
  engine.SetSeed(3);
  engine.ChooseMove(nullptr, s);
  // Each root move holds one position from depth 1 and its searched replies
  // from depth 2: half of them (rounded up) without a cut-off, fewer after
  // one. The first root move searched cannot be cut off.
  bool exact = false;
  for (const auto& child : engine.Root()->Children()) {
    ASSERT_NE(child, nullptr);
    int m = replies[static_cast<std::size_t>(child->Move())];
    // The engine overlooks 50 * m / 100 replies, rounded down. With m = 21 that is 10, so 11 are
    // searched and the child holds at most 1 + 11 = 12 nodes. The random draws decide which
    // replies are skipped, not how many: the loop stops once the moves left equal the number still
    // to be overlooked.
    int searched = m - 50 * m / 100;
    EXPECT_LE(child->Nodes(), 1 + searched) << child->Move();
    exact = exact || child->Nodes() == 1 + searched;
  }
  EXPECT_TRUE(exact);
}

TEST_F(SearchTest, EngineTwoSettingsAreReadAndClamped) {
  SearchEngineTwo engine;
  classlib::JsonObject settings = engine.DefaultSettings();
  EXPECT_EQ(classlib::JsonValue::GetInt(classlib::JsonItem(settings), SearchKeys::kReserved, 0), 100);
  settings.Set(SearchKeys::kRandomness, classlib::JsonItem(150));
  settings.Set(SearchKeys::kTimeLimit, classlib::JsonItem(0.25));
  settings.Set(SearchKeys::kMaxDepth, classlib::JsonItem(6));
  settings.Set(SearchKeys::kHistory, classlib::JsonItem(false));
  engine.ApplySettings(classlib::JsonItem(settings));
  // 150 is cut to 99, which leaves at least one reply searched in every node: of 20 replies 99 *
  // 20 / 100 = 19 are overlooked. At 100 the loop would stop before its first move and return the
  // starting INT_MIN or INT_MAX as the score.
  EXPECT_EQ(engine.Randomness(), 99);
  EXPECT_DOUBLE_EQ(engine.TimeLimit(), 0.25);
  EXPECT_EQ(engine.MaxDepth(), 6);
  EXPECT_FALSE(engine.HistoryOn());
  // Only switches that are on are listed, so turning history off removes its tag and leaves the
  // order of the rest.
  EXPECT_EQ(engine.FeatureTags(), " stateOrder playOn lineAnywhere");
  settings.Set(SearchKeys::kRandomness, classlib::JsonItem(-4));
  settings.Set(SearchKeys::kTimeLimit, classlib::JsonItem(1.0e300));
  engine.ApplySettings(classlib::JsonItem(settings));
  EXPECT_EQ(engine.Randomness(), 0);
  // A huge limit is clamped to the maximum, so turning it into a deadline does not have to cope
  // with 1e300 seconds.
  EXPECT_DOUBLE_EQ(engine.TimeLimit(), SearchBase::kMaxTimeLimit);
}

TEST_F(SearchTest, DescriptionsNameTheFeaturesAndLimits) {
  SearchEngineOne one;
  one.Configure(4, 1.5);
  EXPECT_EQ(one.Describe(),
            "(table search [ tableBestFirst stateOrder tableBestInList playOn history tableSecondInList ] depth 4, "
            "time 1.500 s)");
  // A limit that is not set is left out of the text: here both are, so nothing follows the
  // bracket.
  one.Configure(-1, 0.0);
  EXPECT_EQ(one.Describe(),
            "(table search [ tableBestFirst stateOrder tableBestInList playOn history tableSecondInList ])");
  SearchEngineTwo two;
  two.Configure(-1, 0.25);
  EXPECT_EQ(two.Describe(), "(alpha-beta [ stateOrder playOn history lineAnywhere ] time 0.250 s)");
  two.Configure(3, 0.0);
  EXPECT_EQ(two.Describe(), "(alpha-beta [ stateOrder playOn history lineAnywhere ] depth 3)");
}

TEST_F(SearchTest, TerminalAndEvaluatedScores) {
  GameState s = Placed();
  SearchEngineTwo engine;
  // Init makes player 1, who is to move, the searching player; the signs of the scores below
  // depend on it.
  engine.Init(s);
  GameState won(s);
  won.Result = 1;
  EXPECT_EQ(engine.TerminalScore(won, 1), INT_MAX - 100000);
  won.Result = 2;
  // A loss gains 100000 per ply, so a later defeat is preferred to an earlier one: INT_MIN + 2 *
  // 100000 at ply 2.
  EXPECT_EQ(engine.TerminalScore(won, 2), INT_MIN + 200000);
  GameState limit(s);
  // Reaching the ply limit ends the game with no winner, and that scores 0 whatever the ply.
  limit.SetPlyCount(rules::GameBase::kPlyLimit);
  EXPECT_TRUE(limit.IsGameOver());
  EXPECT_EQ(engine.TerminalScore(limit, 3), 0);
  // Init set the count to 0 and each of the three TerminalScore calls added one, so finished
  // positions count as nodes just as evaluated leaves do.
  EXPECT_EQ(engine.NodeCount(), 3);
}

// The position key leaves out a power used or not, a worker's travelling
// mark and the climb mark; both engines' score tables keep each such
// position apart, so within one search the second scores as a fresh search
// scores it.
TEST_F(SearchTest, ScoreTablesKeepApartPositionsWithOneKey) {
  // names is JSON text put into the settings as it stands, or empty for a plain game. The lambdas
  // capture nothing, so they convert to the plain function pointer change.
  struct Case {
    const char* what;
    const char* names;
    void (*change)(GameState&);
  };
  const Case cases[] = {
      {"a once-a-game power used", R"(["Magpie", "Quarry"])",
       [](GameState& s) { s.PlayerFlags[1] |= GameState::kPowerFlag; }},
      {"a worker marked to step only diagonally", R"(["Quarry", "Magpie"])",
       [](GameState& s) { s.Cells[static_cast<std::size_t>(s.WorkerCells[2][0])] |= rules::CellCodec::kFlag15; }},
      {"the climb mark: the second player climbed last, the first may not climb", "",
       [](GameState& s) { s.PlayerFlags[0] = (s.PlayerFlags[0] & ~rules::game_flags::kClimbMark) | 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string settings = R"({"players": 2, "seed": 3)";
    if (c.names[0] != '\0') settings += std::string(R"(, "namesGiven": true, "names": )") + c.names;
    GameState before = GameState::FromSettingsJson(settings + "}");
    for (const char* cell : {"c3", "b2", "d4", "c4"}) before.PlayMoveTextOrThrow(cell);
    before.PutHeight(11, 1);  // b3, a climb for both of the first player's workers
    // Evaluate uses its score table only when the turn has passed (or playing on is off).
    // Otherwise it would play on and score some later position, and the table would not be tested.
    ASSERT_TRUE(before.TurnHasPassed());
    GameState after(before);
    c.change(after);
    // Equal position keys put both positions in the same slot, since the slot is taken from that
    // key. Only the score key stored in the entry can then tell them apart.
    ASSERT_EQ(after.PositionKey, before.PositionKey);
    EXPECT_NE(SearchEngineTwo::ScoreKey(after), SearchEngineTwo::ScoreKey(before));
    SearchEngineTwo fresh;
    fresh.Init(after);
    const int expected = fresh.Evaluate(after, 0);
    SearchEngineTwo engine;
    engine.Init(before);
    // This call fills the shared slot; the order matters, since the second position must find the
    // first one's entry there.
    const int first = engine.Evaluate(before, 0);
    // The two scores must differ, or a wrong table hit would return the right number and go
    // unnoticed.
    ASSERT_NE(first, expected);
    EXPECT_EQ(engine.Evaluate(after, 0), expected);
    // Engine one's bounds table: a leaf step (depth 0) of the second
    // position, after the first's, scores it as a fresh engine does.
    SearchEngineOne freshOne;
    freshOne.Init(after);
    const int expectedOne = freshOne.SearchStep(nullptr, after, 0, INT_MIN + 1, INT_MAX);
    SearchEngineOne one;
    one.Init(before);
    ASSERT_NE(one.SearchStep(nullptr, before, 0, INT_MIN + 1, INT_MAX), expectedOne);
    EXPECT_EQ(one.SearchStep(nullptr, after, 0, INT_MIN + 1, INT_MAX), expectedOne);
  }
}

TEST_F(SearchTest, ScoreSumIsOwnScoreMinusEveryOtherEntry) {
  // Derives from the engine to reach its protected searching player and ScoreSum.
  struct Probe : SearchEngineTwo {
    int Sum(std::vector<int> scores, int player) {
      searchingPlayer_ = player;
      return ScoreSum(scores);
    }
  } probe;
  // Entry 0 is subtracted like an opponent's: 5 - 0 - 3 = 2. For player 2 below it is 3 - 1 - 5 =
  // -3.
  EXPECT_EQ(probe.Sum({0, 5, 3}, 1), 2);
  EXPECT_EQ(probe.Sum({1, 5, 3}, 2), -3);
  // Wraps like 32-bit arithmetic instead of overflowing.
  EXPECT_EQ(probe.Sum({0, INT_MAX, -1}, 1), INT_MIN);
}

TEST_F(SearchTest, MonitorHearsTheStartProgressAndChoice) {
  struct Watch : SearchMonitor {
    int begun = 0, lines = 0;
    std::vector<std::string> finished;
    void Begin(int maximum) override { begun = maximum; }
    void SetProgress(int) override {}
    void ReportLine(const std::string&, const std::vector<int>&, int) override { ++lines; }
    void Finish(const std::string& text) override { finished.push_back(text); }
    bool IsCancelled() override { return false; }
  } watch;
  GameState s = MiddleGame(5, 10);
  SearchEngineTwo engine;
  engine.Configure(3, 0.0);
  std::string move = engine.ChooseMove(&watch, s);
  EXPECT_EQ(watch.begun, 1000);
  EXPECT_GE(watch.lines, 1);
  ASSERT_EQ(watch.finished.size(), 1u);
  EXPECT_NE(watch.finished[0].find(move), std::string::npos);
}

TEST_F(SearchTest, ProfiledEngineTwoCountsItsCalls) {
  GameState s = MiddleGame(1, 10);
  int n = s.LegalMoveCount();
  bool anyEnds = false;
  for (int i = 0; i < n; ++i) {
    GameState c(s);
    c.PlayMoveAt(i);
    anyEnds = anyEnds || c.IsGameOver();
  }
  ASSERT_FALSE(anyEnds);
  ProfiledSearchEngineTwo engine;
  engine.Configure(1, 0.0);
  engine.ChooseMove(nullptr, s);
  // Depth 0 enters AlphaBeta once, for the root as a leaf. Depth 1 enters it for the root and for
  // each of the n children, so 16 moves give 1 + 1 + 16 = 18 calls.
  EXPECT_EQ(engine.alphaBetaCalls.calls, n + 2);
  EXPECT_EQ(engine.childCalls.calls, n);
  // Leaves return before their moves are ordered, so only the root at depth 1 asks for an order.
  EXPECT_EQ(engine.orderCalls.calls, 1);
  // Every SearchChild call runs inside an AlphaBeta call, so the outer time includes the inner.
  EXPECT_GE(engine.alphaBetaCalls.nanoseconds, engine.childCalls.nanoseconds);
  int nodes = engine.NodeCount();
  engine.ResetCounters();
  EXPECT_EQ(engine.alphaBetaCalls.calls, 0);
  EXPECT_EQ(engine.alphaBetaCalls.nanoseconds, 0);
  EXPECT_EQ(engine.childCalls.calls + engine.orderCalls.calls, 0);
  // Resetting the profile counters must leave the result of the search alone.
  EXPECT_EQ(engine.NodeCount(), nodes);

  ProfiledSearchEngineOne one;
  one.SetTableBits(10);
  one.Configure(1, 0.0);
  one.ChooseMove(nullptr, s);
  EXPECT_EQ(one.childCalls.calls, n);
  // The same sum as for engine two: one step at depth 0, then the root and its n children.
  EXPECT_EQ(one.stepCalls.calls, n + 2);
  one.ResetCounters();
  EXPECT_EQ(one.stepCalls.calls, 0);
}

// Only c3->d4 is left: every other neighbour of both workers is domed.
GameState OneLegalMove() {
  GameState s = Placed();
  // Height 4 is a dome. Cells 1, 5 and 6 shut in a1 (0); 6, 7, 8, 11, 13, 16 and 17 surround c3
  // (12) except for 18, which is d4.
  for (int cell : {1, 5, 6, 7, 8, 11, 13, 16, 17}) s.PutHeight(cell, 4);
  return s;
}

TEST_F(SearchTest, EngineOneAnswersASingleMoveAtOnce) {
  GameState s = OneLegalMove();
  ASSERT_EQ(s.LegalMoveCount(), 1);
  SearchEngineOne engine;
  engine.SetTableBits(4);
  engine.Configure(5, 0.0);
  EXPECT_EQ(engine.ChooseMove(nullptr, s), "c3->d4");
  // Although depth 5 is set, the shortcut reports a single node, no time and no rate, and
  // Completed stays false because no search was run.
  EXPECT_EQ(engine.Info().nodes, 1);
  EXPECT_EQ(engine.Info().seconds, 0.0);
  EXPECT_EQ(engine.Info().rate, 0);
  ASSERT_EQ(engine.Info().moveResults.size(), 1u);
  EXPECT_EQ(engine.Info().moveResults[0].text, "c3->d4");
  EXPECT_FALSE(engine.Completed());

  // Engine two searches it like any other position.
  SearchEngineTwo two;
  two.Configure(2, 0.0);
  EXPECT_EQ(two.ChooseMove(nullptr, s), "c3->d4");
  EXPECT_GT(two.NodeCount(), 1);
}

TEST_F(SearchTest, EngineOneTableSizeIsBounded) {
  SearchEngineOne engine;
  classlib::JsonObject settings = engine.DefaultSettings();
  settings.Set(SearchKeys::kTableBits, classlib::JsonItem(40));
  engine.ApplySettings(classlib::JsonItem(settings));
  EXPECT_EQ(engine.TableBits(), SearchEngineOne::kMaxTableBits);
  settings.Set(SearchKeys::kTableBits, classlib::JsonItem(-3));
  engine.ApplySettings(classlib::JsonItem(settings));
  EXPECT_EQ(engine.TableBits(), 0);

  // One slot: every position replaces the last, and the search still works.
  GameState s = Placed();
  s.PutHeight(12, 2);
  s.PutHeight(17, 3);
  // Configure replaces the time limit that came with the default settings, so only the depth ends
  // this search.
  engine.Configure(3, 0.0);
  EXPECT_EQ(engine.ChooseMove(nullptr, s), "c3->c4");
  // Zero bits give 2^0 = 1 slot, which all positions share.
  EXPECT_EQ(engine.Table().Size(), 1);
}

TEST_F(SearchTest, EngineOneSwitchesComeFromTheStatesSettings) {
  // The switches travel in the game's own settings. No ApplySettings call is made here, so
  // ChooseMove has to pick them up from the state.
  GameState s = GameState::FromSettingsJson(R"({"players": 2, "seed": 3, "aspiration": true, "tableBits": 6})");
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  SearchEngineOne engine;
  engine.Configure(3, 0.0);
  std::string move = engine.ChooseMove(nullptr, s);
  EXPECT_GE(s.IndexOfMoveText(move), 0);
  EXPECT_TRUE(engine.aspiration);
  EXPECT_EQ(engine.TableBits(), 6);
  // Depth 0 has no earlier score to centre a window on, which leaves one narrow search each for
  // depths 1, 2 and 3.
  EXPECT_EQ(engine.NarrowSearches(), 3);
  EXPECT_NE(engine.FeatureTags().find("aspiration"), std::string::npos);
}

TEST_F(SearchTest, EngineOneSwitchVariantsAgreeOnAProvenWin) {
  GameState s = Placed();
  s.PutHeight(12, 2);
  s.PutHeight(17, 3);
  const char* switches[] = {SearchKeys::kTableBounds, SearchKeys::kCountSort, SearchKeys::kTableSecondFirst,
                            SearchKeys::kRestrictToStateOrder, SearchKeys::kAspiration};
  // Each pass turns on one switch and turns stateOrder off, with a new engine so that no table or
  // switch carries over. The switches may change the order and the amount of work, but not the
  // answer in a position with a win in one.
  for (const char* key : switches) {
    SearchEngineOne engine;
    classlib::JsonObject settings = engine.DefaultSettings();
    settings.Set(key, classlib::JsonItem(true));
    settings.Set(SearchKeys::kStateOrder, classlib::JsonItem(false));
    settings.Set(SearchKeys::kTableBits, classlib::JsonItem(10));
    settings.Set(SearchKeys::kMaxDepth, classlib::JsonItem(3));
    settings.Set(SearchKeys::kTimeLimit, classlib::JsonItem(0));
    engine.ApplySettings(classlib::JsonItem(settings));
    EXPECT_EQ(engine.ChooseMove(nullptr, s), "c3->c4") << key;
  }
}

TEST_F(SearchTest, SearchRunsOnAThreadWhileTheCallerReadsItsState) {
  GameState s = MiddleGame(2, 14);
  std::string board = s.BoardText();
  std::string move;
  // The lambda shares s and move by reference. The search copies the state before working on it,
  // so both threads only read s.
  std::thread worker([&] {
    SearchEngineTwo engine;
    engine.Configure(-1, 0.1);
    move = engine.ChooseMove(nullptr, s);
  });
  int reads = 0;
  // Reading lasts 50 ms against a search limit of 100 ms, so the two are meant to overlap.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < until) {
    EXPECT_EQ(s.BoardText(), board);
    ++reads;
  }
  // move may be read only after the join, which orders the worker's write before the check below.
  worker.join();
  EXPECT_GT(reads, 0);
  // The lookup needs a legal list, so it is done on a copy and s itself stays as it was.
  EXPECT_GE(GameState(s).IndexOfMoveText(move), 0);
}

TEST_F(SearchTest, AssignFromMatchesACopy) {
  GameState a = MiddleGame(3, 9);
  GameState b = MiddleGame(4, 15);
  GameState target(b);
  // Builds the legal list of the old position first. AssignFrom must not let that list survive, or
  // the move count and texts compared below would belong to b.
  target.LegalMoveCount();
  target.AssignFrom(a);
  GameState copy(a);
  EXPECT_EQ(target.PositionKey, copy.PositionKey);
  EXPECT_EQ(target.PlyCount, copy.PlyCount);
  EXPECT_EQ(target.CurrentPlayer, copy.CurrentPlayer);
  EXPECT_EQ(target.BoardText(), copy.BoardText());
  ASSERT_EQ(target.LegalMoveCount(), copy.LegalMoveCount());
  for (int i = 0; i < copy.LegalMoveCount(); ++i) EXPECT_EQ(target.MoveText(i), copy.MoveText(i));
  // Playing on from both shows that state not visible in the first comparison, such as the
  // history, was carried over as well.
  target.PlayMoveAt(0);
  copy.PlayMoveAt(0);
  EXPECT_EQ(target.PositionKey, copy.PositionKey);
  EXPECT_EQ(target.HistoryCopy(), copy.HistoryCopy());
}

}  // namespace
}  // namespace match
