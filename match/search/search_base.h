#pragma once
// What both search engines share: the settings and their keys, the move
// choice entry, the scores of finished and evaluated positions, the progress
// observer, the abort signal, the clock, the result records of a finished
// search and the small texts of the search logs.
//
// Scores are 32-bit ints from the searching player's point of view. A win
// found at ply p scores INT_MAX - 100000 p, a loss INT_MIN + 100000 p, a
// finished game without a winner 0.
//
// An engine never changes the state it is given: it searches copies made
// with the copy constructor (which only reads the source), so the caller may
// read its own state on another thread while a search runs.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "classlib/system_random.h"
#include "match/search/search_types.h"
#include "classlib/json_item.h"

namespace rules {
class GameState;
}

namespace match {

// Setting keys; the same text names the same setting in both engines and in
// the match object.
struct SearchKeys {
  static constexpr const char* kTimeLimit = "timeLimit";
  static constexpr const char* kQuiet = "quiet";
  static constexpr const char* kMaxDepth = "maxDepth";
  static constexpr const char* kExtraFlag = "extraFlag";
  static constexpr const char* kRandomness = "randomness";
  static constexpr const char* kStateOrder = "stateOrder";
  static constexpr const char* kPlayOn = "playOn";
  static constexpr const char* kHistory = "history";
  static constexpr const char* kLineAnywhere = "lineAnywhere";
  static constexpr const char* kReserved = "reserved";
  // Engine one's switches and table size.
  static constexpr const char* kStopWhenOverrun = "stopWhenOverrun";
  static constexpr const char* kStopWhenDecided = "stopWhenDecided";
  static constexpr const char* kTableBestInList = "tableBestInList";
  static constexpr const char* kTableSecondInList = "tableSecondInList";
  static constexpr const char* kTableBestFirst = "tableBestFirst";
  static constexpr const char* kTableSecondFirst = "tableSecondFirst";
  static constexpr const char* kCountSort = "countSort";
  static constexpr const char* kTableBounds = "tableBounds";
  static constexpr const char* kInertSwitch = "inertSwitch";
  static constexpr const char* kAspiration = "aspiration";
  static constexpr const char* kRestrictToStateOrder = "restrictToStateOrder";
  static constexpr const char* kTableBits = "tableBits";
};

// Optional observer of a running search; every call is made on the search
// thread.
class SearchMonitor {
 public:
  virtual ~SearchMonitor() = default;
  virtual void Begin(int maximum) = 0;
  virtual void SetProgress(int perMille) = 0;
  virtual void ReportLine(const std::string& text, const std::vector<int>& line, int ply) = 0;
  virtual void Finish(const std::string& text) = 0;
  virtual bool IsCancelled() = 0;
  virtual void StopPonder() {}
  // False for a monitor that only cancels: the search then spends nothing
  // on progress lines.
  virtual bool WantsProgress() const { return true; }
};

// Raised inside a search when its deadline has passed or it was cancelled;
// only the iterative-deepening drivers catch it.
class SearchAborted : public classlib::Error {
 public:
  SearchAborted() : classlib::Error("search aborted") {}
};

// The result of one root move after a search.
struct MoveResult {
  int move = -1;
  std::string text;
  int firstCount = 0;
  float logScore = 0.0f;
  int secondCount = 0;
  bool decided = false;
  // Bits of player numbers: the winner on a decided win, every other player
  // on a decided loss.
  int winners = 0;
  int pliesToDecision = 0;
  int player = 0;

  static constexpr const char* kEmptySlotText = "(none)";

  static MoveResult FromNode(const SearchNode& node, std::string text);
  // A log score seen by one player, seen by another.
  static double ForPlayer(int playerCount, double x);
  std::string ToText(int viewer, int playerCount) const;
  // 1 when the record's player is among the winners, -1 on a decided loss, 0
  // otherwise.
  int Outcome() const;
};

// What a search that found its move leaves behind.
struct SearchInfo {
  int nodes = 0;
  double seconds = 0.0;
  int rate = 0;
  std::vector<MoveResult> moveResults;
  // Moves of the chosen move's principal line; absent without a found move.
  std::optional<int> lineLength;

  void Clear() { *this = SearchInfo{}; }
  static void Fill(rules::GameState& state, SearchNode& root, SearchInfo& info, int nodes, double seconds);
  static std::vector<MoveResult> MoveResults(rules::GameState& state, SearchNode& root);
  // The same as a JSON map (keys "nodes", "seconds", "rate", "moves",
  // "lineLength").
  classlib::JsonObject ToJson() const;
};

struct SearchText {
  static std::string CountText(std::int64_t n);
  static std::string PercentText(int score);
  static std::string StateText(const rules::GameState& state);
  static void LogNoMove(const rules::GameState& state);
};

class SearchBase {
 public:
  static constexpr int kWinScore = 2147483647;
  static constexpr int kPlyStep = 100000;
  // Longest time limit honoured (a larger one, or one that is not a number,
  // is cut to it); keeps the deadline arithmetic in range.
  static constexpr double kMaxTimeLimit = 1.0e7;

  SearchBase();
  virtual ~SearchBase();
  SearchBase(const SearchBase&) = delete;
  SearchBase& operator=(const SearchBase&) = delete;

  // The public entry: a legal move text of the state. The state is only read.
  // The initial state is not used by these engines.
  std::string ChooseMove(SearchMonitor* monitor, const rules::GameState& state,
                         const rules::GameState* initial = nullptr);
  // The root of the last search (its children are the root moves).
  SearchNode* Root() const { return root_.get(); }
  virtual void ApplySettings(const classlib::JsonItem& settings);
  virtual classlib::JsonObject DefaultSettings() const;
  virtual void Init(const rules::GameState& state) = 0;
  virtual std::string Search(SearchMonitor* monitor, const rules::GameState& state) = 0;
  virtual int TerminalScore(rules::GameState& state, int ply);
  virtual int Evaluate(rules::GameState& state, int ply);

  // Depth limit (below 1: none) and time limit in seconds (0 or less: none).
  void Configure(int maxDepth, double seconds);
  bool Completed() const { return completed_; }
  const SearchInfo& Info() const { return info_; }
  // The key a score is kept under: the position key, which leaves out some
  // of the state the evaluation reads (a once-a-game power used or not and
  // the players' other flag bits, the game-wide word with the climb mark and
  // the shared token, the cells' flags and marks, the players' records, the
  // turn's phase), mixed with that state. The moved worker's cell and the
  // turn's own words are left out: the evaluation reads neither, and keeping
  // them would split the scores of positions reached in another order.
  static std::int64_t ScoreKey(const rules::GameState& state);
  // Milliseconds of the monotonic clock (deadlines cannot move with the wall
  // clock).
  static std::int64_t NowMillis();

  // The engine's own generator (clock-seeded at construction); a fixed seed
  // makes randomised searches repeatable.
  void SetSeed(int seed) { random_ = classlib::SystemRandom(seed); }
  // Legal-move index of the last chosen move in the searched position, -1
  // before the first choice.
  int ChosenIndex() const { return chosenIndex_; }
  double TimeLimit() const { return timeLimit_; }
  int MaxDepth() const { return maxDepth_; }
  bool Quiet() const { return quiet_; }
  int NodeCount() const { return nodes_; }
  int IterationDepth() const { return iterationDepth_; }
  // Deepest iteration that was completed in the last search (0 when none).
  int CompletedDepth() const { return completedDepth_; }
  const std::vector<std::vector<int>>& Snapshots() const { return snapshots_; }

 protected:
  static double ClampTimeLimit(double seconds);
  // A number of any kind under the key (whole numbers included), else the
  // defaults' number under it.
  static double ReadSeconds(const classlib::JsonItem& settings, const char* key, const classlib::JsonItem& defaults);
  // Starts the clock of a search: start time and deadline.
  void StartClock();
  // After a completed iteration of the given depth and score (begun at t0,
  // ended at t1): logs and tells whether the deepening stops, on a decided
  // score when stopWhenDecided, or when stopWhenOverrun and an iteration as
  // long as this one would end past the deadline.
  bool StopDeepening(int depth, int score, std::int64_t t0, std::int64_t t1, bool stopWhenDecided,
                     bool stopWhenOverrun) const;
  // Raises SearchAborted when the deadline has passed or the monitor
  // cancels. Reads the clock once every kClockInterval calls only.
  void CheckAbort() {
    if (((++abortChecks_) & (kClockInterval - 1)) != 0) return;
    CheckAbortNow();
  }
  void CheckAbortNow();
  // The search's answer from its principal line: the text of the root move
  // the line starts with, told to the monitor and recorded in the search
  // info. None when the line is empty or names no root child.
  std::optional<std::string> AnswerFromLine(rules::GameState& state, const SearchLine* line, double seconds);
  // A progress line to the monitor, at most one every 100 ms; betaLabel
  // names the window's top. Callers test for a monitor first, so a search
  // without one pays no call per node.
  void ReportProgressLine(int alpha, int beta, int ply, const char* betaLabel, const SearchLine* line);
  // Own score minus every other entry's score (wrapping arithmetic).
  int ScoreSum(std::span<const int> scores) const;
  // The position's scores from the state's evaluator (what the state's
  // EvaluateAll forwards to), into a buffer of the engine: no allocation.
  std::span<const int> ScoresOf(rules::GameState& state);
  // The rules engine's preferred move order (the evaluator's ordering, drawn
  // with this engine's generator), into the given buffer.
  void PreferredOrder(rules::GameState& state, std::vector<int>& out);
  void Log(const std::string& text) const;
  // The limits for a description: " depth 4, time 1.500 s", either part
  // only when set, empty without limits.
  std::string LimitsText() const;
  std::string RandomLegalMove(rules::GameState& state);

  static constexpr int kClockInterval = 64;

  double timeLimit_ = 1.0;
  bool quiet_ = true;
  bool extraFlag_ = false;
  int maxDepth_ = -1;
  SearchInfo info_;
  std::unique_ptr<SearchNode> root_;
  int nodes_ = 0;
  int searchingPlayer_ = 0;
  SearchMonitor* monitor_ = nullptr;
  classlib::SystemRandom random_;
  int predictedReply_ = -1;
  bool completed_ = false;
  bool reinitialise_ = true;
  std::int64_t lastProgress_ = -1;
  int deepestReported_ = 0;
  std::int64_t start_ = 0;
  std::int64_t deadline_ = 0;
  int iterationDepth_ = 0;
  int completedDepth_ = 0;
  std::vector<std::vector<int>> snapshots_;
  int chosenIndex_ = -1;
  std::uint32_t abortChecks_ = 0;
  std::vector<int> scoreBuffer_;
};

}  // namespace match
