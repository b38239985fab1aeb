#pragma once
// The game frame: players and whose turn it is, the legal list addressed by
// index and by move text, the history of played indices, the result code, the
// seed, the board geometry and the incremental position key. The rules come
// from the game class (GameState) through the virtual operations.
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/errors.h"
#include "classlib/json_item.h"
#include "rules/actions/action_pool.h"
#include "rules/actions/game_action.h"
#include "rules/key_tables.h"

namespace rules {

class BoardGeometry;
class GameState;

// An action failed while it was applied. The state was put back as it was
// before the action, so the caller may go on with it.
class ActionFailedError : public classlib::Error {
 public:
  explicit ActionFailedError(const std::string& message) : classlib::Error(message) {}
};

class GameRoot {
 public:
  virtual ~GameRoot() = default;
  // Names of the negative result codes, indexed by minus the code: one
  // table for every state (a copy per state cost allocations per copy).
  static const std::array<std::string, 7>& OutcomeNames();
};

class GameBase : public GameRoot {
 public:
  // Result codes.
  static constexpr int kNoResult = 0;
  static constexpr int kUnplayable = -1;
  static constexpr int kPlyLimitReached = -4;
  // Every player eliminated (only reachable with a single player left).
  static constexpr int kNoPlayerLeft = -6;
  static constexpr int kPlyLimit = 300;

  GameBase();
  GameBase(const GameBase& other);
  GameBase& operator=(const GameBase&) = delete;
  ~GameBase() override;

  // --- virtual operations ---
  virtual std::unique_ptr<GameBase> Clone() const = 0;
  int GetPlayerCount() const { return PlayerCount; }
  const std::string& GetGameName() const { return GameName; }
  int GetCurrentPlayer() const { return CurrentPlayer; }
  virtual std::string PlayerName(int player) const = 0;
  std::string CurrentPlayerName() const { return PlayerName(CurrentPlayer); }
  // True when the result is set or the ply count has reached the limit (a
  // play that reaches it records the result -4).
  // (At or past the limit: a state set up or copied beyond it stops too.)
  bool IsGameOver() const { return Result != kNoResult || PlyCount >= kPlyLimit; }
  // 1 for the winner, -1 for the others, 0 while there is no positive result.
  int ResultFor(int player) const;
  std::vector<int> HistoryCopy() const;
  // The legal-move indices played so far, one per ply (valid until the next
  // play).
  std::span<const int> PlayedIndices() const {
    return {History.data(), static_cast<std::size_t>(PlyCount)};
  }
  int GetPlyCount() const { return PlyCount; }
  // The room for played indices, which grows ahead of the plies.
  std::size_t HistoryCapacity() const { return History.size(); }
  virtual std::string StatusText() const;
  // The legal list of the position, built on first use and kept until an
  // action is played or the list is cleared. Indexed by legal-move index.
  // Empty once the game is decided (a result is set): a winning move ends
  // the turn there, with no build after it.
  const std::vector<const GameAction*>& LegalActions() const {
    if (legalActions_.empty()) return const_cast<GameBase*>(this)->RebuildLegalActions();
    return legalActions_;
  }
  // The number of legal actions; the plainest positions count them without
  // making the actions (they are made when the list is asked for).
  int LegalMoveCount() const {
    if (!legalActions_.empty()) return static_cast<int>(legalActions_.size());
    if (compactCount_ > 0) return compactCount_;
    return const_cast<GameBase*>(this)->CountLegalMoves();
  }
  // Whether the legal list is at hand (the probes read a list they narrowed
  // rather than building one).
  bool LegalListBuilt() const { return !legalActions_.empty(); }
  // The legal list as it stands, not built on demand (for tests that run
  // single generators).
  const std::vector<const GameAction*>& LegalListSoFar() const { return legalActions_; }
  // Empties the legal list and frees its actions; the next query builds it
  // again (the game side does this after changing a move option).
  void ClearLegalActions() {
    legalActions_.clear();
    compactCount_ = 0;
    pool_.Reset();
  }
  // Replaces the legal list by the given actions, which must stay valid as
  // long as the list: actions of this state's own list (the probes narrow
  // it), or of a state that outlives the list (tests). Drops the key cache.
  void ReplaceLegalActions(std::vector<const GameAction*> actions);
  // Plays the legal action at the index. An index outside the list raises
  // IndexOutOfRangeError; a failure inside the action restores the state
  // and raises ActionFailedError.
  void PlayMoveAt(int index);
  virtual std::vector<int> MoveOrder();
  // The move text of the legal action at the index; a text naming the index
  // when it is out of range.
  std::string MoveText(int index) const;
  // Plays the legal action whose text matches (ignoring case, lowest index
  // first); raises classlib::RulesError with the legal texts otherwise and
  // changes nothing.
  bool PlayMoveTextOrThrow(std::string_view text);
  // Plays an action taken from the legal list of this state or of the state
  // this one was copied from, recording the index.
  void PlayAction(int index, const GameAction& action);
  bool TryPlayMoveText(std::string_view text);
  // Builds the legal list when it is empty and returns it. Building leaves
  // the position as it was: it fills the list, the action pool and the move
  // options, and the probes mark the turn flags only while they run; so
  // the const queries above build the list through it.
  virtual const std::vector<const GameAction*>& RebuildLegalActions() = 0;
  int IndexOfMoveText(std::string_view text) const;
  std::int64_t GetPositionKey() const { return PositionKey; }
  std::int64_t KeyAfterMove(int index);
  virtual void LoadSettings(const classlib::JsonItem& settings) = 0;
  virtual classlib::JsonObject DefaultSettings() const;
  const BoardGeometry& GetGeometry() const { return *Geometry; }
  virtual void Apply(const GameAction& action) = 0;
  std::string DebugText() const;
  virtual void AfterInit() = 0;
  // Whether the other state is the same position as far as the frame sees
  // it: player to move, player count, the legal actions (rebuilt on both;
  // every action of the other, described on this state, is a legal text
  // here), seed and result. False for no other state.
  virtual bool EqualsState(GameBase* other);
  // One line for each of those tests that fails, in the same order, and a
  // line for each legal text of the other state that this one lacks; empty
  // when the states are equal.
  virtual std::string DescribeDifferences(GameBase* other);

  // --- further frame operations ---
  void Init(const classlib::JsonItem& settings);
  static std::int64_t ResolveSeed(const classlib::JsonItem& settings, std::int64_t given);
  std::string GetSeedText() const;
  // Records the played index; a play that reaches the ply limit records
  // the result -4 (unless the action set a result).
  void PushHistory(int index) {
    if (PlyCount >= static_cast<int>(History.size())) GrowHistory();
    History[static_cast<std::size_t>(PlyCount)] = index;
    ++PlyCount;
    if (PlyCount >= kPlyLimit && Result == kNoResult) Result = kPlyLimitReached;
  }
  // Sets the ply count as if that many actions had been played, the
  // ply-limit result included (for building test positions).
  void SetPlyCount(int plies);
  // Applies an action of a look-ahead on a scratch state: no undo save, no
  // history entry, no new position key and no ply-limit result, but one
  // more ply, so that the depth of the look-ahead is the rise of the ply
  // count.
  void ApplyLookAhead(const GameAction& action) {
    Apply(action);
    ++PlyCount;
  }
  int IndexOfActionMatching(int value) const;
  bool AnyActionFlagged() const;
  bool OffersFixedMove() const;
  // Plays random legal actions to the end (at most to the ply limit) with one
  // generator seeded from the seed; returns the result for the player who was
  // to act at the start.
  int RandomPlayout(std::uint64_t seed);
  // As above, seeded from the clock.
  int RandomPlayout();
  std::string TypeJson() const;
  std::int64_t GetSeed() const { return Seed; }
  const classlib::JsonItem& GetSettings() const { return Settings; }
  GameBase& Self() { return *this; }
  virtual std::string SimpleClassName() const = 0;
  // The game class behind the frame (the actions describe themselves on it).
  virtual const GameState& AsGameState() const = 0;

  // --- fields ---
  // Shared, read-only key tables (the cell and side keys of the frame and
  // the worker, slot, token and counter keys of the rules state).
  std::shared_ptr<const KeyTables> Keys;
  int CurrentPlayer = 0;
  int PlayerCount = 0;
  int PlyCount = 0;
  std::string GameName;
  std::int64_t Seed = 0;
  std::shared_ptr<const BoardGeometry> Geometry;
  int Result = kNoResult;
  std::int64_t PositionKey = 0;
  classlib::JsonItem Settings;
  // Key after each legal action, filled on demand.
  std::vector<std::int64_t> KeyCache;
  bool HasKeyCache = false;

 protected:
  ActionPool& Pool() { return pool_; }
  // The played legal-move indices, entries 0 .. PlyCount - 1 (read through
  // PlayedIndices and HistoryCopy).
  std::vector<int> History;
  // Out of line: the history grows rarely (to twice the plies, 100 at first),
  // and keeping the growth out of PushHistory keeps the per-ply path short.
  [[gnu::noinline]] void GrowHistory();
  // The legal actions of the position; empty means not built yet. The
  // actions live in this state's pool until the list is emptied. A cache
  // behind the const queries, hence mutable.
  mutable std::vector<const GameAction*> legalActions_;
  // Saves the part of the state the action may change (false when there is
  // nothing to put back), and puts it back.
  virtual bool SaveForUndo(const GameAction& action) = 0;
  virtual void RestoreFromUndo() = 0;
  // LegalMoveCount with no list at hand: the size of the rebuilt list, or of
  // a short list the game class keeps in its own form (compactCount_).
  virtual int CountLegalMoves() { return static_cast<int>(RebuildLegalActions().size()); }
  // Plays the entry of the short list (index checked by the caller).
  virtual void PlayCompactMove(int index);
  // Applies the action (kept safe by the undo save), records the index and
  // empties the legal lists.
  void ApplyGuarded(int index, const GameAction& action);
  // After an action that failed and was undone: logs the failure with the
  // legal list and raises ActionFailedError.
  [[noreturn]] void ReportFailedAction(const std::exception& e);
  // After an applied action: the new position key (-1 keeps the key), the
  // history entry, the legal lists emptied.
  void FinishPlay(int index, std::int64_t key) {
    if (key != -1) PositionKey = key;
    PushHistory(index);
    ClearLegalActions();
    KeyCache.clear();
    HasKeyCache = false;
  }
  // FinishPlay after a play of the short list with no action: the key is
  // known and the legal list is empty (the pool may hold a power's own moves).
  void FinishCompactPlay(int index, std::int64_t key) {
    PositionKey = key;
    PushHistory(index);
    compactCount_ = 0;
    pool_.Reset();
    if (HasKeyCache) {
      KeyCache.clear();
      HasKeyCache = false;
    }
  }
  // The length of the game class's short legal list; 0 when there is none.
  // It stands for the same actions, in the same order, as the full list.
  int compactCount_ = 0;

 private:
  mutable ActionPool pool_;
};

}  // namespace rules
