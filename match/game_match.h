#pragma once
// One game of the rules engine as the game side plays it: the starting
// position, the current position, the move texts played so far, a redo list,
// the players' power names, free texts saved with the match, and one computer
// agent with its depth, randomness and time limits. Moves enter and leave as
// move texts; every call that sets up, changes or previews the position
// answers with a new GameSnapshot.
//
// Invariant while playable: the current state is the initial state with the
// history played on it in order. A match has no locks: one thread at a time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "match/agents.h"
#include "match/snapshot.h"
#include "classlib/json_item.h"
#include "rules/views/move_hints.h"

namespace rules {
class GameState;
}

namespace match {

class SearchMonitor;

// One legal move: its text and the rules engine's name of the action's type.
struct LegalMoveText {
  std::string Text;
  std::string Kind;
};

// One root move of the agent's choice.
struct RankedMove {
  std::string Text;
  int Count = 0;       // positions searched below the move
  double Score = 0.0;  // logarithmic score, -1 .. 1
  classlib::JsonObject ToJson() const;
};

// A power's name and its first count.
struct PowerInfo {
  std::string Name;
  int Count = 0;
  classlib::JsonObject ToJson() const;
};

// The match controller of the match on screen, as far as the cached outcome
// check needs it: its per-position cache of outcome flags. The game side
// installs a lookup (standing in for the scene lookup by object name); until
// then no controller exists and the check is not cached.
class OutcomeCacheHost {
 public:
  virtual ~OutcomeCacheHost() = default;
  // Null when the controller keeps no cache (yet).
  virtual std::unordered_map<std::string, bool>* OutcomeCache() = 0;
};

// The set-up of a new rules state as a match makes it, in typed values:
// the power names (none: every player plays without a power), a fixed seed
// (none: the rules draw one) and the number of players (two or three; a
// player beyond the named powers plays without one). The board is the
// match's own.
struct StateSetup {
  std::vector<std::string> PowerNames;
  std::optional<std::int32_t> Seed;
  int PlayerCount = 2;
};

class GameMatch {
 public:
  // Moves per second at which a level's time is used unchanged.
  static constexpr double ReferenceSpeed = 300.0;
  // Bounds of the device-speed factor, so that no measured rate can take a
  // level's time to nothing or to hours. They are wide: a real measurement
  // (thousands of moves per second on a desktop, tens on a slow device) is
  // used as measured; only rates beyond 300,000 or below 3 moves per second
  // are taken at the bound.
  static constexpr double kMinSpeedFactor = 0.001;
  static constexpr double kMaxSpeedFactor = 100.0;
  // The object name the controller is found by.
  static constexpr std::string_view kControllerObjectName = "GameController";
  // The power filter of ListFilteredPowers (a group of the rules engine).
  static constexpr std::string_view kPowerFilterName = "Listed";

  // Settings keys and values of the rules state's set-up.
  static constexpr std::string_view kBoardShapeKey = "shape";
  static constexpr std::string_view kBoardShapeName = "square";
  static constexpr int kBoardSize = 5;
  // The players of a match unless SetPlayerCount says otherwise, and the
  // most a match takes.
  static constexpr int kPlayerCount = 2;
  static constexpr int kMaxPlayerCount = 3;
  // The saved-match key of the player count (written only for a match of
  // more than two).
  static constexpr std::string_view kPlayerCountKey = "players";

  // Pieces of the illegal-move message.
  static constexpr std::string_view kIllegalMoveLead = "Illegal move: ";
  static constexpr std::string_view kPowersLead = "\nPowers:";
  static constexpr std::string_view kPowerSeparator = " ";
  static constexpr std::string_view kHistoryLead = "\nHistory: ";
  static constexpr std::string_view kMoveSeparator = " ";
  static constexpr std::string_view kTooManyPowers = "- A match takes at most two powers.\n";

  using ControllerLookup = std::function<OutcomeCacheHost*()>;

  GameMatch();
  virtual ~GameMatch();
  GameMatch(const GameMatch&) = delete;
  GameMatch& operator=(const GameMatch&) = delete;
  // Takes over the other match's set-up, states and lists (the identity of
  // this match, which keys the outcome cache, moves to a new generation).
  void TakeOver(GameMatch&& other);

  // --- set-up ---
  GameSnapshot NewGame(const AgentKind* kind, const AiLevel* level, int maxDepth, int reserved,
                       std::optional<std::string> power1, std::optional<std::string> power2,
                       double deviceSpeed, double agentTime);
  GameSnapshot NewGameDefault(const AgentKind* kind, const AiLevel* level, int maxDepth,
                              std::optional<std::string> power1, std::optional<std::string> power2,
                              double agentTime);
  // The number of players of every new game from now on (NewGame, FromJson
  // of a file that names none); the game in play keeps its own.
  // ArgumentOutOfRangeError outside 2 .. kMaxPlayerCount, and nothing changes.
  void SetPlayerCount(int count);
  // The number of players new games start with.
  int PlayerCount() const { return playerCount_; }
  // NullReferenceError without a kind (before any engine is made).
  void SetupAgent(const AgentKind* kind, const AiLevel* level, int maxDepth, int randomness,
                  double agentTime);
  void SetupAgentDefault(const AgentKind* kind, const AiLevel* level, int maxDepth,
                         double agentTime);
  // A seed for every agent made from now on (none: each engine seeds itself
  // from the clock), so that the choices of randomised orderings and levels
  // can be repeated by tests and tools.
  void SetAgentSeed(std::optional<int> seed) { agentSeed_ = seed; }
  // The agent seed that matches made from now on start with (none: each
  // engine seeds itself from the clock). A program run with a fixed seed
  // sets it, so that the computer's choices repeat with the run's other draws.
  static void SetSeedForNewMatches(std::optional<int> seed);
  // The settings tree a new rules state is set up from: the players, the 5
  // by 5 board, the power names when there are any, the seed when one is
  // fixed. Built here alone, from the typed set-up.
  static classlib::JsonObject BuildStateSettings(const StateSetup& setup);
  // Sets the state up from those settings, with the match layer's evaluator.
  static void SetUpState(rules::GameState& state, const StateSetup& setup);
  // The device-speed factor of a measured rate: ReferenceSpeed / speed for a
  // finite positive speed, clamped to the factor bounds; 1 otherwise.
  static double SpeedFactorFor(double deviceSpeed);

  // --- playing ---
  void Reset();
  GameSnapshot GetSnapshot() const;
  GameSnapshot PlayMove(std::string_view text);
  // PlayMove without the snapshot, for callers that do not read it.
  void PlayWithoutSnapshot(std::string_view text);
  void ValidateMove(rules::GameState& state, std::string_view text) const;
  GameSnapshot Undo();
  GameSnapshot UndoTurn();
  GameSnapshot Redo();
  // Empties the redo list, for callers that end the undone line when a new
  // move is played (the match itself keeps the list across new moves).
  void ForgetRedoList() { redoList_.clear(); }
  GameSnapshot PreviewMove(std::string_view text);
  // Reset, then every text in order. When a text is illegal the match is put
  // back as it was before the call and the illegal-move error is raised.
  GameSnapshot ReplayMoves(const std::vector<std::string>& texts);
  std::vector<LegalMoveText> GetLegalMoveTexts();
  std::vector<std::string> GetHistoryCopy() const { return history_; }
  // The history's length and one entry, without a copy.
  std::size_t HistorySize() const { return history_.size(); }
  const std::string& HistoryAt(std::size_t i) const { return history_.at(i); }
  // The steps that complete or continue a partly entered move of the player
  // in the current position; raises the rules engine's errors for a bad text
  // and leaves the position as it was.
  rules::MoveHintLists GetMoveHints(int player, std::string_view entered);
  // NullReferenceError when the match has no user-data list.
  void AddUserData(std::string text);
  // Whether the text is a legal move of the current position (ignoring case).
  bool IsLegal(std::string_view text) const;

  // --- the agent ---
  // Replaces the agent made from the kind (the kind and limits stay), for
  // tools and tests that need another player, such as a random one.
  void ReplaceAgent(std::unique_ptr<MatchAgent> agent) { agent_ = std::move(agent); }
  // The agent's move, or nothing when it failed (the failure is logged with
  // its kind and message).
  std::optional<std::string> RequestAgentMoveWith(SearchMonitor* monitor);
  std::optional<std::string> RequestAgentMove() { return RequestAgentMoveWith(nullptr); }
  // The searched root moves, the chosen one first; the empty list when the
  // agent failed (logged as above).
  std::vector<RankedMove> RequestAgentMoveRanked(SearchMonitor* monitor);
  std::vector<RankedMove> RequestAgentMoveDetailed() { return RequestAgentMoveRanked(nullptr); }
  // The same two requests with their failures raised to the caller (no
  // game, no agent, the engine's own errors).
  std::string ChooseAgentMove(SearchMonitor* monitor);
  std::vector<RankedMove> RankAgentMoves(SearchMonitor* monitor);
  // A flag that, once set, cancels every agent search of this match (the
  // one running and those after it): each ends within a few hundred nodes
  // with what it has found so far. The owner of the searching thread sets it
  // to stop the thread in bounded time; null (the default) stops nothing.
  void SetStopSignal(std::shared_ptr<const std::atomic<bool>> stop) { stop_ = std::move(stop); }
  const std::shared_ptr<const std::atomic<bool>>& StopSignal() const { return stop_; }
  // Bounds the agent's time per search to at most `seconds` (a level or a
  // setting without a time limit gets this one; a shorter limit stays); the
  // kind, the level, the depth and the randomness stay as they are.
  void CapAgentTime(double seconds);

  // The outcome probe of the player to move: true when the player's
  // prospects are classified 2 or 3. Cached in the controller's cache under
  // a key of this match's identity and its position.
  bool CheckTurnOutcomeCached();
  static void SetControllerLookup(ControllerLookup lookup);
  // The cache key of the current position.
  std::string OutcomeCacheKey() const;

  // --- powers (the match's own fields are not read) ---
  std::vector<std::string> ListFilteredPowers() const;
  std::optional<PowerInfo> GetPowerInfo(std::string_view name) const;
  std::vector<std::string> PickRandomPowerPair(std::string_view filter, int seed, double lo,
                                               double hi) const;
  // NullReferenceError without a list.
  std::string CheckPowerCombination(const std::vector<std::string>* names) const;

  // --- saved matches ---
  std::string ToJson() const;
  // Replaces the match by the saved one. On any failure (not JSON, unknown
  // kind or level, a missing list, an illegal move) the match is unchanged.
  GameSnapshot FromJson(std::string_view text);
  static std::string GetFormatName();

  // Puts a copy of the state in place of the current one; the history, the
  // redo list and the initial state stay. Companion matches use it to stand
  // on one and the same start position.
  void SetCurrentStateCopy(const rules::GameState& source);

  // --- fields, read-only ---
  const rules::GameState* InitialState() const { return initialState_.get(); }
  rules::GameState* CurrentState() { return currentState_.get(); }
  const rules::GameState* CurrentState() const { return currentState_.get(); }
  const std::vector<std::string>& RedoList() const { return redoList_; }
  const std::optional<std::vector<std::string>>& UserData() const { return userData_; }
  MatchAgent* Agent() { return agent_.get(); }
  const AgentKind* GetAgentKind() const { return agentKind_; }
  const AiLevel* GetAiLevel() const { return aiLevel_; }
  int MaxDepth() const { return maxDepth_; }
  int Randomness() const { return randomness_; }
  double AgentTime() const { return agentTime_; }
  double SpeedFactor() const { return speedFactor_; }
  double DeviceSpeed() const { return deviceSpeed_; }
  const std::vector<std::string>& PowerNames() const { return powerNames_; }
  bool IsPlayable() const { return currentState_ != nullptr; }

 private:
  rules::GameState& Current();
  const rules::GameState& Current() const;
  // The current state rebuilt from the initial state and the history.
  void RebuildCurrent();
  // The agent's depth, randomness and time limit from the match's fields.
  void ApplyAgentLimits();

  std::vector<std::string> history_;
  std::vector<std::string> redoList_;
  std::optional<std::vector<std::string>> userData_;
  std::unique_ptr<rules::GameState> initialState_;
  std::unique_ptr<rules::GameState> currentState_;
  std::unique_ptr<MatchAgent> agent_;
  const AgentKind* agentKind_ = nullptr;
  const AiLevel* aiLevel_ = nullptr;
  int maxDepth_ = 0;
  int randomness_ = 0;
  double agentTime_ = 0.0;
  std::optional<int> agentSeed_;
  double speedFactor_ = 1.0;
  double deviceSpeed_ = 0.0;
  std::vector<std::string> powerNames_;
  int playerCount_ = kPlayerCount;
  // Identity of this match and of its current game, for the outcome cache.
  std::uint64_t serial_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<const std::atomic<bool>> stop_;
};

}  // namespace match
