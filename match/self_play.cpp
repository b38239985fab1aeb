/*
 * Measures speed in two ways. The harness lets the agent play both sides of whole matches, times a
 * stretch of each game after some untimed moves, and pools the middle results into totals from
 * which the rate is computed. The benchmark works inside its constructor: it plays random games on
 * the bare rules state and times single operations, then plays games with the profiled engines and
 * reads their ordering counters. Both sort their samples and drop a quarter at each end, so a few
 * outliers do not distort the averages.
 */
#include "match/self_play.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "match/eval/ai_evaluator.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/stopwatch.h"
#include "classlib/system_random.h"
#include "match/game_match.h"
#include "match/search/profiled_engines.h"
#include "classlib/random_util.h"
#include "rules/game_state.h"

namespace match {

// --- TimedGameResult -------------------------------------------------------------

TimedGameResult::TimedGameResult(int moves, std::int64_t milliseconds)
    : Moves(moves),
      Milliseconds(milliseconds),
      Rate(milliseconds == 0 ? std::numeric_limits<double>::infinity()
                             : static_cast<double>(moves) / static_cast<double>(milliseconds)) {}

// Gives std::sort an ascending order, slowest first. The constructor tests for 0 ms before
// dividing, so 0 moves in 0 ms becomes infinity and not NaN, which would break the ordering; two
// infinite rates compare as equal.
int TimedGameResult::CompareTo(const TimedGameResult& other) const {
  if (Rate < other.Rate) return -1;
  if (Rate > other.Rate) return 1;
  return 0;
}

// --- SelfPlayHarness -----------------------------------------------------------------

namespace {

// Turns an empty answer into an exception, so the game loops below can never go on asking in a
// position where the agent has nothing to play.
std::string AgentMoveOrThrow(GameMatch& match) {
  std::optional<std::string> move = match.RequestAgentMove();
  if (!move) throw classlib::InvalidOperationError("the agent found no move");
  return *move;
}

void StartMatch(GameMatch& match, const AgentKind& kind, int maxDepth,
                std::optional<std::string> power1, std::optional<std::string> power2) {
  // No level is given (nullptr); the search depth comes straight from the caller instead.
  match.NewGame(&kind, nullptr, maxDepth, 0, std::move(power1), std::move(power2), -1.0, -1.0);
}

}  // namespace

// Plays to the end and returns nothing. Run uses it as a first game outside the measurement.
void SelfPlayHarness::PlayWholeGame(const AgentKind& kind, int maxDepth,
                                    std::optional<std::string> power1,
                                    std::optional<std::string> power2) {
  GameMatch match;
  StartMatch(match, kind, maxDepth, std::move(power1), std::move(power2));
  // A static switch, not a setting of this match; PlayTimedGame does not set it itself.
  rules::GameState::SetVerbose(false);
  int winner = match.GetSnapshot().Winner;
  while (winner == 0) winner = match.PlayMove(AgentMoveOrThrow(match)).Winner;
}

std::optional<TimedGameResult> SelfPlayHarness::PlayTimedGame(const AgentKind& kind, int maxDepth,
                                                              std::optional<std::string> power1,
                                                              std::optional<std::string> power2) {
  GameMatch match;
  StartMatch(match, kind, maxDepth, std::move(power1), std::move(power2));
  // A game that is already decided, here or during the untimed moves, has no stretch left to time
  // and yields no result.
  if (match.GetSnapshot().Winner != 0) return std::nullopt;
  for (int i = 0; i < kUntimedMoves; ++i) {
    if (match.PlayMove(AgentMoveOrThrow(match)).Winner != 0) return std::nullopt;
  }
  classlib::Stopwatch watch = classlib::Stopwatch::StartNew();
  const double t0 = watch.ElapsedMillisecondsExact();
  int n = 1;
  while (true) {
    // A win here ends the timing but still gives a result, unlike a win during the untimed moves.
    if (match.PlayMove(AgentMoveOrThrow(match)).Winner != 0) break;
    ++n;
    if (n == kTimedMoves + 1) break;
  }
  const double t1 = watch.ElapsedMillisecondsExact();
  watch.Stop();
  // The cast drops the fraction, so a stretch of 0.9 ms is stored as 0 ms and gets an infinite
  // Rate, which sorts behind every finite one.
  return TimedGameResult(n, static_cast<std::int64_t>(t1 - t0));
}

// Takes the results by value because it sorts them. The totals grow with each call, so several
// batches can be pooled; an empty batch changes nothing.
void SelfPlayHarness::Keep(std::vector<TimedGameResult> results) {
  std::sort(results.begin(), results.end(),
            [](const TimedGameResult& a, const TimedGameResult& b) { return a.CompareTo(b) < 0; });
  const std::size_t count = results.size();
  // Integer division sets the cut: 8 results give k = 2 and keep indexes 2 to 5, while 3 results
  // give k = 0 and keep them all.
  const std::size_t k = count / 4;
  for (std::size_t i = k; i + k < count; ++i) {
    totalMoves_ += results[i].Moves;
    totalMilliseconds_ += results[i].Milliseconds;
  }
}

void SelfPlayHarness::Run(const AgentKind& kind, int gameCount, int maxDepth,
                          std::optional<std::string> power1, std::optional<std::string> power2) {
  // The powers are copied and not moved here, because every later game needs them again.
  PlayWholeGame(kind, maxDepth, power1, power2);
  std::vector<TimedGameResult> results;
  for (int i = 0; i < gameCount; ++i) {
    // Games decided too early are left out, so there may be fewer results than gameCount.
    if (auto r = PlayTimedGame(kind, maxDepth, power1, power2)) results.push_back(*r);
  }
  Keep(std::move(results));
}

void SelfPlayHarness::RunDefault(const AgentKind& kind) {
  // If all 40 games give a result, Keep cuts 10 at each end and pools the middle 20.
  Run(kind, 40, 6, std::nullopt, std::nullopt);
}

// Divides the pooled moves by the pooled time and does not average the Rate values, so a game with
// an infinite Rate cannot make the answer infinite. For example, 400 moves in 2000 ms give 200.
double SelfPlayHarness::Rate() const {
  if (totalMoves_ <= 0) return kNoRate;
  const std::int64_t ms = std::max<std::int64_t>(totalMilliseconds_, 1);
  // Widened to 64 bits before the multiplication, since an int would overflow from 2147484 moves
  // on.
  return static_cast<double>(static_cast<std::int64_t>(totalMoves_) * 1000) /
         static_cast<double>(ms);
}

// Runs on the caller's match from its present position. A match that is already decided returns at
// once with its winner and zero plies.
SelfPlayGame SelfPlayHarness::PlayOut(GameMatch& match) {
  SelfPlayGame game;
  classlib::Stopwatch watch = classlib::Stopwatch::StartNew();
  GameSnapshot snapshot = match.GetSnapshot();
  while (snapshot.Winner == 0) {
    const std::string move = AgentMoveOrThrow(match);
    // Tested before PlayMove, so the exception can name the agent's text and the match is left as
    // it was.
    if (!match.IsLegal(move)) {
      throw classlib::InvalidOperationError("the agent chose an illegal move: " + move);
    }
    snapshot = match.PlayMove(move);
    // Added only after PlayMove returns, so the list holds just the moves that were really played.
    game.Moves.push_back(move);
  }
  game.Winner = snapshot.Winner;
  game.Plies = static_cast<int>(game.Moves.size());
  game.Seconds = watch.ElapsedSeconds();
  return game;
}

void SelfPlayHarness::ConsoleMain() {
  SelfPlayHarness harness;
  harness.RunDefault(AgentKind::Kind1());
  // Prints -1 when no game was kept.
  std::printf("%g\n", harness.Rate());
}

// --- AIBenchmark -----------------------------------------------------------------

const std::vector<std::string>& AIBenchmark::StatisticNames() {
  // The order is a contract: MeasurePrimitives uses positions 0 to 7 as row numbers and
  // ProfileEngines uses 8 and 9, so moving a name would label the wrong timings.
  static const std::vector<std::string> names = {
      "legal list",  "legal count", "copy state", "evaluate",
      "move order",  "play action", "move key",   "permutation",
      "ordering one", "ordering two"};
  return names;
}

AIBenchmark::AIBenchmark(int gameCount, int engineGames, double engineTime)
    : seed_(static_cast<std::uint64_t>(classlib::SystemRandom::TickCount())),
      engineTime_(engineTime) {
  // Has to come after the initialisers, as the games read both the seed and the engine time.
  Run(gameCount, engineGames);
}

namespace {

rules::GameState NewBenchmarkState() {
  rules::GameState s;
  GameMatch::SetUpState(s, StateSetup{});
  return s;
}

// Plays the engine's choice at every ply; after each choice, when given,
// stores the average move-ordering time of that choice.
template <typename Engine>
int PlayEngineGame(Engine& engine, std::vector<std::int64_t>* values) {
  rules::GameState s = NewBenchmarkState();
  int ply = 0;
  while (!s.IsGameOver()) {
    // The values list has kMaxPlies slots, so this must come before the write below. The exception
    // ends the whole benchmark in Run, not just this game.
    if (ply >= AIBenchmark::kMaxPlies) throw classlib::IndexOutOfRangeError("a benchmark game ran too long");
    // Cleared before each choice, so the average stored below covers this ply alone.
    engine.ResetCounters();
    s.PlayMoveTextOrThrow(engine.ChooseMove(nullptr, s, nullptr));
    if (values != nullptr) {
      // A choice may involve no ordering call at all; it is stored as 0 to avoid dividing by zero.
      const CallCounter& c = engine.orderCalls;
      (*values)[static_cast<std::size_t>(ply)] = c.calls < 1 ? 0 : c.nanoseconds / c.calls;
    }
    ++ply;
  }
  return ply;
}

}  // namespace

// Starts from the engine's own defaults, so the depth and time limits are the only settings that
// differ from them.
void AIBenchmark::ConfigureEngine(SearchBase& engine) const {
  classlib::JsonObject d = engine.DefaultSettings();
  d.Set(SearchKeys::kMaxDepth, classlib::JsonItem(-1));
  d.Set(SearchKeys::kTimeLimit, classlib::JsonItem(engineTime_));
  engine.ApplySettings(classlib::JsonItem(d));
}

void AIBenchmark::WarmUp() {
  ProfiledSearchEngineOne one;
  ConfigureEngine(one);
  // With no list to fill, the timings of this game are dropped.
  PlayEngineGame(one, nullptr);
  ProfiledSearchEngineTwo two;
  ConfigureEngine(two);
  PlayEngineGame(two, nullptr);
}

void AIBenchmark::ProfileEngines() {
  std::vector<std::int64_t> values(kMaxPlies, 0);
  ProfiledSearchEngineOne one;
  ConfigureEngine(one);
  // Record takes the list by reference, so it sees what the game wrote while its arguments were
  // evaluated. The returned ply count tells it how many slots are filled.
  Record(values, PlayEngineGame(one, &values), StatisticNames()[8]);
  ProfiledSearchEngineTwo two;
  ConfigureEngine(two);
  // The list is reused and not cleared. If this game is shorter than the first, older values
  // remain behind its end, and the count keeps them out.
  Record(values, PlayEngineGame(two, &values), StatisticNames()[9]);
}

// Finds the entry by name or appends a new one, so the report follows the order of first
// recording. Appending may move the entries, so a returned reference must not be held across
// another call.
BenchmarkStatistic& AIBenchmark::Statistic(const std::string& name) {
  for (BenchmarkStatistic& s : statistics_) {
    if (s.Name == name) return s;
  }
  statistics_.emplace_back(name);
  return statistics_.back();
}

// Needs count to be no larger than the list. A count of 0 still creates the statistic, with
// nothing added.
void AIBenchmark::Record(const std::vector<std::int64_t>& values, int count,
                         const std::string& name) {
  BenchmarkStatistic& stat = Statistic(name);
  // Sorts a copy, because the caller's list is in ply order and may be used again.
  std::vector<std::int64_t> sorted(values.begin(), values.begin() + count);
  std::sort(sorted.begin(), sorted.end());
  // Ten values give k = 2, so the two lowest and two highest are dropped and six are added.
  const int k = count / 4;
  for (int i = k; i < count - k; ++i) stat.Add(sorted[static_cast<std::size_t>(i)]);
}

void AIBenchmark::Run(int gameCount, int engineGames) {
  try {
    if (engineGames > 0) WarmUp();
    // The primitives come before the engine games, which keeps the statistics in the order of
    // StatisticNames.
    for (int i = 0; i < gameCount; ++i) MeasurePrimitives();
    for (int i = 0; i < engineGames; ++i) ProfileEngines();
  } catch (const std::exception& e) {
    // The statistics gathered so far stay.
    classlib::Log::Error("benchmark ended: " + classlib::ErrorText(e));
  }
}

void AIBenchmark::MeasurePrimitives() {
  // The mask keeps the seed from being negative, and the increment gives each game its own
  // sequence of moves.
  classlib::SystemRandom random(static_cast<std::int32_t>(seed_++ & 0x7FFFFFFF));
  // One row per operation, in the order of the first eight names. The zeros matter, since rows 2,
  // 5 and 6 are summed with += below.
  std::vector<std::vector<std::int64_t>> values(8, std::vector<std::int64_t>(kMaxPlies, 0));
  rules::GameState s = NewBenchmarkState();
  int ply = 0;
  auto nanos = [](const classlib::Stopwatch& w) { return w.ElapsedMillisecondsExact() * 1e6; };
  while (!s.IsGameOver()) {
    if (ply >= kMaxPlies) throw classlib::IndexOutOfRangeError("a benchmark game ran too long");
    const auto at = static_cast<std::size_t>(ply);
    classlib::Stopwatch w = classlib::Stopwatch::StartNew();
    // The watch keeps running; each figure is the difference of two readings taken right around
    // one call.
    double before = nanos(w);
    s.LegalActions();
    double after = nanos(w);
    values[0][at] = static_cast<std::int64_t>(after - before);
    before = nanos(w);
    const int n = s.LegalMoveCount();
    after = nanos(w);
    values[1][at] = static_cast<std::int64_t>(after - before);
    before = nanos(w);
    s.EvaluateAll();
    after = nanos(w);
    values[3][at] = static_cast<std::int64_t>(after - before);
    before = nanos(w);
    s.MoveOrder();
    after = nanos(w);
    values[4][at] = static_cast<std::int64_t>(after - before);
    before = nanos(w);
    classlib::RandomUtil::Permutation(random, n);
    after = nanos(w);
    values[7][at] = static_cast<std::int64_t>(after - before);
    for (int j = 0; j < n; ++j) {
      before = nanos(w);
      // Every move is played on its own copy, so s stays at the same position for the whole loop
      // and the copying itself can be timed.
      rules::GameState copy(s);
      after = nanos(w);
      values[2][at] += static_cast<std::int64_t>(after - before);
      // Fetched before the clock is read, so looking up the action does not count towards playing
      // it.
      const rules::GameAction* action = s.LegalActions()[static_cast<std::size_t>(j)];
      before = nanos(w);
      copy.PlayAction(j, *action);
      after = nanos(w);
      values[5][at] += static_cast<std::int64_t>(after - before);
      before = nanos(w);
      s.KeyAfterMove(j);
      after = nanos(w);
      values[6][at] += static_cast<std::int64_t>(after - before);
    }
    // Turns the sums over all n moves into an average per move; with no moves there is nothing to
    // divide.
    if (n >= 1) {
      values[2][at] /= n;
      values[5][at] /= n;
      values[6][at] /= n;
    }
    // Leaves before ply is raised, so the values just written for this position are not recorded.
    if (n == 0) break;
    s.PlayMoveAt(random.Next(n));
    ++ply;
  }
  // Recorded only once the game is over, so a game that throws adds nothing to any statistic.
  for (std::size_t i = 0; i < 8; ++i) Record(values[i], ply, StatisticNames()[i]);
}

void AIBenchmark::Report() {
  for (const BenchmarkStatistic& s : statistics_) {
    std::string line;
    // Guards the division below; a statistic without values shows its sum and count instead.
    if (s.Count <= 0) {
      line = s.Name + ": sum " + std::to_string(s.Sum) + ", count " + std::to_string(s.Count);
      reportText_ += line + "\n";
    } else {
      // Whole nanoseconds, rounded down: a sum of 33 over 6 values reads as 5.
      const std::int64_t average = s.Sum / s.Count;
      line = s.Name + ": " + std::to_string(average) + " ns";
      reportText_ += s.Name + ": " + std::to_string(average) + " ns\n";
    }
    classlib::Log::Debug(line);
  }
}

void AIBenchmark::Main() {
  // The defaults make this a long call: the constructor plays 1000 random games and 10 games per
  // engine before it returns.
  AIBenchmark benchmark;
  benchmark.Report();
}

}  // namespace match
