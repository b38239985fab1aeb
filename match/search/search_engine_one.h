#pragma once
// The other search engine (agent kind 1): iterative deepening alpha-beta like
// SearchEngineTwo, with a transposition table of position bounds, best
// moves and cached evaluations, an optional aspiration window around the
// previous iteration's score, a one-legal-move shortcut and fourteen switches
// that turn its features on and off. It has no randomness setting.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "match/search/search_base.h"

namespace match {

// Search: iterative-deepening alpha-beta minimax with a transposition table.
class SearchEngineOne : public SearchBase {
 public:
  static constexpr int kHistoryBits = 16;
  // Largest transposition table made, whatever the settings ask: 2^20 slots
  // of about 40 bytes each. A larger value is cut to it, a negative one to 0.
  static constexpr int kMaxTableBits = 20;

  SearchEngineOne();
  ~SearchEngineOne() override;

  void ApplySettings(const classlib::JsonItem& settings) override;
  classlib::JsonObject DefaultSettings() const override;
  void ReadSwitches(const classlib::JsonItem& settings);
  void Init(const rules::GameState& state) override;
  std::string Search(SearchMonitor* monitor, const rules::GameState& state) override;
  std::string SingleMove(rules::GameState& state);
  virtual void Run(rules::GameState& state);
  virtual int SearchStep(SearchNode* node, rules::GameState& state, int ply, int alpha, int beta);
  virtual std::span<const int> OrderMoves(SearchNode* node, rules::GameState& state, int entrySlot, int ply);
  virtual int SearchChild(SearchNode* node, rules::GameState& state, int entrySlot, int ply, bool maximising,
                          int best, int move);
  void RecordChild(SearchNode* node, int mover, rules::GameState& child, int move, int spent, int score,
                   int depth, const SearchWindow& window);
  int EvaluateCached(rules::GameState& state, BoundEntry& entry, int ply);
  void ReportProgress(int alpha, int beta, int ply);
  SearchWindow& WindowAt(int ply, int alpha, int beta);
  SearchLine& LineAt(int ply, int move, std::int64_t hash, std::int64_t key);
  std::string FeatureTags() const;
  std::string Describe() const;

  // The switches, by role.
  bool stateOrder = true;
  bool history = true;
  bool tableBestInList = true;
  bool tableSecondInList = true;
  bool playOn = true;
  bool tableBestFirst = true;
  bool tableSecondFirst = false;
  bool countSort = false;
  bool tableBounds = false;
  bool inertSwitch = false;
  bool aspiration = false;
  bool stopWhenOverrun = true;
  bool stopWhenDecided = true;
  bool restrictToStateOrder = false;

  int TableBits() const { return tableBits_; }
  // Cut to 0 .. kMaxTableBits.
  void SetTableBits(int bits) { tableBits_ = bits < 0 ? 0 : (bits > kMaxTableBits ? kMaxTableBits : bits); }
  const SearchTable<BoundEntry>& Table() const { return table_; }
  const SearchTable<HistoryEntry>& HistoryTable() const { return historyTable_; }
  const SearchLine* PrincipalLine() const { return principal_.get(); }
  // Times SearchStep was entered with the aspiration window (for tests).
  int NarrowSearches() const { return narrowSearches_; }

 protected:
  rules::GameState& StateAt(int ply, const rules::GameState& from);
  // The position's record, or the step's own copy once a deeper position
  // has taken its slot (writes then stay with this step).
  BoundEntry& EntryOf(int ply, int slot);

  int tableBits_ = kMaxTableBits;
  SearchTable<HistoryEntry> historyTable_{0};
  SearchTable<BoundEntry> table_{0};
  std::unique_ptr<SearchLine> principal_;
  std::vector<std::unique_ptr<SearchWindow>> windows_;
  std::vector<std::unique_ptr<SearchLine>> lines_;
  int narrowSearches_ = 0;

 private:
  std::vector<std::unique_ptr<rules::GameState>> states_;
  std::unique_ptr<rules::GameState> scratch_;
  std::vector<std::vector<int>> orders_;
  std::vector<std::vector<char>> used_;
  std::vector<int> permutation_;
  std::vector<int> sortKeys_;
  std::vector<int> sorted_;
  std::vector<std::vector<int>> bases_;
  std::vector<int> extensionOrder_;
  // Per ply: the key the step's record was made for, and its copy.
  std::vector<std::int64_t> entryKeys_;
  std::vector<BoundEntry> entryCopies_;
};

}  // namespace match
