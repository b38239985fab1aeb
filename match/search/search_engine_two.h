#pragma once
// The engine the game uses for every computer move: iterative deepening
// minimax with alpha-beta cut-offs. Moves are ordered by the principal line of
// the previous iteration, then by a history table of cut-off counts keyed by
// position and move, then by the rules engine's preferred order. A randomness
// percentage makes it overlook part of the replies below the root.
//
// Each ply searches in a state kept for that ply and refilled from its parent
// (no state is allocated per node), and the move lists live in per-ply
// buffers.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "match/search/search_base.h"

namespace match {

// Search: iterative-deepening alpha-beta minimax with line and history move ordering.
class SearchEngineTwo : public SearchBase {
 public:
  static constexpr int kHistoryBits = 10;

  SearchEngineTwo();
  ~SearchEngineTwo() override;

  void ApplySettings(const classlib::JsonItem& settings) override;
  classlib::JsonObject DefaultSettings() const override;
  void Init(const rules::GameState& state) override;
  std::string Search(SearchMonitor* monitor, const rules::GameState& state) override;
  int Evaluate(rules::GameState& state, int ply) override;

  // The iterative-deepening driver.
  virtual void Run(rules::GameState& state);
  virtual int AlphaBeta(SearchNode* node, rules::GameState& state, int ply, SearchLine& line, int alpha, int beta);
  // Legal-move indices in search order; the span stays valid until the next
  // ordering at the same ply.
  virtual std::span<const int> OrderMoves(SearchNode* node, rules::GameState& state, int ply, int count);
  virtual void ReportProgress(int alpha, int beta, int ply);
  virtual int SearchChild(SearchNode* node, rules::GameState& state, int ply, bool maximising,
                          SearchWindow& window, SearchLine& line, int best, int move);
  void RecordChild(SearchNode* node, int mover, rules::GameState& child, int move, int spent, int score,
                   int depth, const SearchWindow& window);

  std::string FeatureTags() const;
  std::string Describe() const;

  bool StateOrder() const { return stateOrder_; }
  bool HistoryOn() const { return history_; }
  bool PlayOn() const { return playOn_; }
  bool LineAnywhere() const { return lineAnywhere_; }
  int Randomness() const { return randomness_; }
  void SetRandomness(int percent) { randomness_ = percent < 0 ? 0 : (percent > 99 ? 99 : percent); }
  const SearchTable<HistoryEntry>& HistoryTable() const { return historyTable_; }
  const SearchLine* PrincipalLine() const { return principal_.get(); }

 protected:
  // The state of a ply, refilled from the given one.
  rules::GameState& StateAt(int ply, const rules::GameState& from);
  SearchLine& ChildLineAt(int ply, int move, std::int64_t hash, std::int64_t key);

  bool stateOrder_ = true;
  bool history_ = true;
  bool playOn_ = true;
  bool lineAnywhere_ = true;
  int randomness_ = 0;
  SearchTable<HistoryEntry> historyTable_{kHistoryBits};
  std::unique_ptr<SearchLine> principal_;
  bool stopWhenOverrun_ = true;
  bool stopWhenDecided_ = true;

 private:
  std::vector<std::unique_ptr<rules::GameState>> states_;
  // The search that last filled each ply's state, and the root's ply count
  // for the search under way: a state filled in the same search already
  // holds the root's played indices.
  std::vector<std::uint32_t> filledIn_;
  std::uint32_t searchSerial_ = 0;
  int rootPlies_ = 0;
  // The state of a ply below the root, refilled from its parent.
  rules::GameState& ChildStateAt(int ply, const rules::GameState& from);
  // The moves of a node are played on one state, each taken back before the
  // next instead of a fresh copy: per ply the visit of the node under way,
  // and the visit whose move the ply's state holds (0: none).
  std::uint64_t visitSerial_ = 0;
  std::vector<std::uint64_t> visits_;
  std::vector<std::uint64_t> playedFor_;
  std::unique_ptr<rules::GameState> scratch_;
  std::vector<std::unique_ptr<SearchLine>> childLines_;
  std::vector<std::vector<int>> orders_;
  std::vector<std::vector<char>> used_;
  // Per ply the key after each legal move (0 while not asked).
  std::vector<std::vector<std::int64_t>> moveKeys_;
  std::vector<int> moveKeyCounts_;
  std::vector<int> permutation_;
  std::vector<std::vector<int>> bases_;
  std::vector<int> extensionOrder_;
  std::int64_t MoveKeyAt(rules::GameState& state, int ply, int move);
  // Scores of positions whose turn has passed, in the slot of their position
  // key and checked by their score key, for the search under way (entries of
  // earlier searches are stale by their stamp). Such a score is read from
  // the position alone and draws nothing from the generator, so a score
  // found here is the one the evaluation would give again, and the search
  // goes on exactly as without the table.
  struct ScoreEntry {
    std::int64_t key = 0;
    int score = 0;
    std::uint32_t stamp = 0;
  };
  static constexpr int kScoreTableBits = 17;
  std::vector<ScoreEntry> scoreTable_;
  std::uint32_t scoreStamp_ = 1;
};

}  // namespace match
