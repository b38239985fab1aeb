#pragma once
// Measuring tools: the self-play harness plays whole matches with the agent
// choosing every move for both players and reports how many moves per second
// this device plays (the device speed that scales the levels' time limits);
// the benchmark times the rules engine's basic operations on random games.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match/agents.h"

namespace match {

class GameMatch;

// One timed game.
struct TimedGameResult {
  TimedGameResult(int moves, std::int64_t milliseconds);
  int Moves;
  std::int64_t Milliseconds;
  double Rate;  // moves per millisecond; infinite for 0 ms
  int CompareTo(const TimedGameResult& other) const;
};

// How a self-played game ended.
struct SelfPlayGame {
  int Winner = 0;  // the result code of the final position
  int Plies = 0;
  std::vector<std::string> Moves;
  double Seconds = 0.0;
};

class SelfPlayHarness {
 public:
  // The rate of a harness that has measured nothing.
  static constexpr double kNoRate = -1.0;
  static constexpr int kUntimedMoves = 6;
  static constexpr int kTimedMoves = 20;

  void Run(const AgentKind& kind, int gameCount, int maxDepth, std::optional<std::string> power1,
           std::optional<std::string> power2);
  void RunDefault(const AgentKind& kind);
  // Moves per second over the kept games. kNoRate when no game was kept;
  // a total under one millisecond counts as one, so the rate stays finite.
  double Rate() const;

  static void PlayWholeGame(const AgentKind& kind, int maxDepth, std::optional<std::string> power1,
                            std::optional<std::string> power2);
  static std::optional<TimedGameResult> PlayTimedGame(const AgentKind& kind, int maxDepth,
                                                      std::optional<std::string> power1,
                                                      std::optional<std::string> power2);
  // A whole game of an already set-up match, the agent playing both sides.
  // Each chosen move is checked against the legal texts first;
  // InvalidOperationError when the agent finds no move or an illegal one.
  static SelfPlayGame PlayOut(GameMatch& match);
  // Writes the rate to standard output.
  static void ConsoleMain();

  int TotalMoves() const { return totalMoves_; }
  std::int64_t TotalMilliseconds() const { return totalMilliseconds_; }
  // Adds the middle half of the results (by rate) to the totals.
  void Keep(std::vector<TimedGameResult> results);

 private:
  int totalMoves_ = 0;
  std::int64_t totalMilliseconds_ = 0;
};

struct BenchmarkStatistic {
  explicit BenchmarkStatistic(std::string name) : Name(std::move(name)) {}
  std::string Name;
  std::int64_t Sum = 0;
  std::int64_t Count = 0;
  void Add(std::int64_t value) {
    Sum += value;
    ++Count;
  }
};

// Times the rules engine's basic operations over random games, in
// nanoseconds, and keeps the averages of the middle half of each game.
class AIBenchmark {
 public:
  static constexpr int kMaxPlies = 1000;
  // Eight rules-engine operations, then the move ordering of engine one and
  // of engine two.
  static const std::vector<std::string>& StatisticNames();

  // Runs at once: a warm-up game per engine (when engineGames > 0), gameCount
  // random games measured, then engineGames games per engine at engineTime
  // seconds a move with the engines' move ordering timed.
  explicit AIBenchmark(int gameCount = 1000, int engineGames = 10, double engineTime = 0.1);
  void Report();
  static void Main();

  const std::vector<BenchmarkStatistic>& Statistics() const { return statistics_; }
  const std::string& ReportText() const { return reportText_; }
  // Adds the values between the lowest and highest quarter to the statistic.
  void Record(const std::vector<std::int64_t>& values, int count, const std::string& name);

 private:
  void Run(int gameCount, int engineGames);
  void MeasurePrimitives();
  void WarmUp();
  void ProfileEngines();
  void ConfigureEngine(SearchBase& engine) const;
  BenchmarkStatistic& Statistic(const std::string& name);
  std::vector<BenchmarkStatistic> statistics_;
  std::string reportText_;
  std::uint64_t seed_;
  double engineTime_;
};

}  // namespace match
