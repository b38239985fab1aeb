#pragma once
// Small building blocks of the two search engines: the tree node of the
// searched position and of each root move, the alpha-beta window, the
// principal line with the position keys along it, and a fixed-size hashed
// table of per-position or per-move records.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace match {

// Scores at or beyond these bounds are proven wins or losses.
inline constexpr int kDecidedWin = 1 << 30;
inline constexpr int kDecidedLoss = -(1 << 30);
inline bool IsDecidedScore(int score) { return score >= kDecidedWin || score < kDecidedLoss; }

// One node per searched root and per root move; deeper positions get none.
class SearchNode {
 public:
  SearchNode(int player, SearchNode* parent, int move, int childCount);

  void SetResult(int score, int depth, int alpha, int beta) { RecordResult(score, depth, -1, alpha, beta); }
  void RecordResult(int score, int depth, int extra, int alpha, int beta);
  void SetLine(const std::vector<int>& line, int depth);
  void SetNodes(int count) { nodes_ = count; }
  int Nodes() const { return nodes_; }

  // Takes ownership; the child goes to the slot of its move.
  SearchNode* AddChild(std::unique_ptr<SearchNode> child);
  // None for a move without a child; IndexOutOfRangeError outside the table.
  SearchNode* GetChild(int move) const;
  // The child table, one slot per legal move (made when absent).
  const std::vector<std::unique_ptr<SearchNode>>& Children();

  int Move() const { return move_; }
  int ChildCount() const { return childCount_; }
  int Player() const { return player_; }
  SearchNode* Parent() const { return parent_; }
  bool AllChildrenDone() const { return expanded_ >= childCount_; }
  int Score() const { return score_; }
  int ExtraValue() const { return extra_; }
  int Alpha() const { return alpha_; }
  int Beta() const { return beta_; }
  int DeepestDepth() const { return deepest_; }
  int SignChanges() const { return signChanges_; }
  const std::vector<int>& ScoresByDepth() const { return scores_; }
  const std::vector<std::vector<int>>& LinesByDepth() const { return lines_; }

  // What the result records pass on: the deepest depth searched and the
  // positions counted below the node.
  int FirstCount() const { return deepest_; }
  int SecondCount() const { return nodes_; }

  float LogScore() const { return LogScale(score_); }
  // Maps an int score to -1..1 on a logarithmic scale.
  static float LogScale(int score);
  bool IsExact() const { return alpha_ <= score_ && score_ <= beta_; }

  std::string PercentFor(int player) const;
  std::string ToText() const;
  static std::string ScoreText(const std::string& prefix, int score);
  std::string SummaryText() const;

 private:
  int move_;
  int childCount_;
  SearchNode* parent_;
  int player_;
  int expanded_ = 0;
  std::vector<std::unique_ptr<SearchNode>> children_;
  int score_ = 0;
  int extra_ = -1;
  int alpha_ = INT_MIN;
  int beta_ = INT_MAX;
  std::vector<int> scores_;
  std::vector<std::vector<int>> lines_;
  int deepest_ = 0;
  int signChanges_ = 0;
  int nodes_ = 0;
};

struct SearchWindow {
  int alpha = INT_MIN;
  int beta = INT_MAX;
};

// A principal line: moves with the key of the position after each move and
// the key of each move (the key before XOR the key after).
class SearchLine {
 public:
  // The root line of an iteration; each improvement of it is copied to the
  // snapshot list.
  explicit SearchLine(std::vector<std::vector<int>>* snapshots);
  // A child line of one move.
  SearchLine(int move, std::int64_t hash, std::int64_t key);

  // Makes this line's move followed by the child's line (the root takes the
  // child's line as it is).
  void Extend(const SearchLine& child);
  void CopyFrom(const SearchLine& other);
  // Back to a one-move line, keeping the buffers (inline: once per node).
  void Reset(int move, std::int64_t hash, std::int64_t key) {
    moves_.resize(1);
    hashes_.resize(1);
    keys_.resize(1);
    moves_[0] = move;
    hashes_[0] = hash;
    keys_[0] = key;
  }

  bool IsRoot() const { return root_; }
  int Length() const { return static_cast<int>(moves_.size()); }
  const std::vector<int>& Moves() const { return moves_; }
  const std::vector<std::int64_t>& Hashes() const { return hashes_; }
  const std::vector<std::int64_t>& Keys() const { return keys_; }

 private:
  bool root_ = false;
  std::vector<std::vector<int>>* snapshots_ = nullptr;
  std::vector<int> moves_;
  std::vector<std::int64_t> hashes_;
  std::vector<std::int64_t> keys_;
};

// Counts of one move (keyed by position and move) for move ordering.
struct HistoryEntry {
  std::int64_t key = 0;
  int cutoffs = 0;
  int passes = 0;
  std::int64_t Key() const { return key; }
};

// The transposition record of a position.
struct BoundEntry {
  std::int64_t key = 0;
  // The score key (SearchBase::ScoreKey) of the position the values below
  // are for: positions with one key can differ in what the score reads.
  std::int64_t scoreKey = 0;
  int reserved = -1;
  // 0 means that no evaluation is cached.
  int cachedEvaluation = 0;
  int ownScore = 0;
  int bestMove = -1;
  int secondMove = -1;
  int depth = -1;
  int lowerBound = INT_MIN;
  int upperBound = INT_MAX;
  int lastValue = 0;

  std::int64_t Key() const { return key; }
  // Records a bound of the value searched with the window; returns the value.
  int Store(int storeDepth, int value, int alpha, int beta);
};

// A table of 2^n slots addressed by the low bits of the key. New entries go
// to their home slot, replacing what was there; a lookup walks on past
// occupied slots of other keys until it meets an empty slot, its key, or the
// end of its probe window (the whole table except the slot before home, cut
// to kProbeWindow slots so that a full table costs no more per lookup than a
// sparse one). Emptying is a stamp change, so a reused table costs nothing to
// clear.
template <typename Entry>
class SearchTable {
 public:
  static constexpr int kProbeWindow = 8;

  explicit SearchTable(int bits) { Resize(bits); }

  // Empties the table; keeps the buffers when the size is unchanged.
  void Resize(int bits) {
    if (bits < 0) bits = 0;
    std::size_t size = std::size_t{1} << bits;
    if (size != slots_.size()) {
      slots_.assign(size, Slot{});
      stamp_ = 1;
    } else {
      Clear();
    }
    mask_ = size - 1;
    const std::size_t all = size > 1 ? size - 1 : 1;
    span_ = all < static_cast<std::size_t>(kProbeWindow) ? all : static_cast<std::size_t>(kProbeWindow);
    probes_ = lookups_ = made_ = 0;
  }
  void Clear() {
    if (++stamp_ == 0) {
      for (Slot& slot : slots_) slot.stamp = 0;
      stamp_ = 1;
    }
  }

  int Size() const { return static_cast<int>(slots_.size()); }
  int SlotOf(std::int64_t key) const { return static_cast<int>(static_cast<std::uint64_t>(key) & mask_); }
  bool Occupied(int slot) const { return slots_[static_cast<std::size_t>(slot)].stamp == stamp_; }
  Entry* At(int slot) { return Occupied(slot) ? &slots_[static_cast<std::size_t>(slot)].entry : nullptr; }

  // The slot of an entry this table handed out.
  int SlotIndexOf(const Entry& entry) const {
    return static_cast<int>(reinterpret_cast<const Slot*>(&entry) - slots_.data());
  }

  Entry* Find(std::int64_t key) {
    ++lookups_;
    int found = Probe(key);
    return found >= 0 ? &slots_[static_cast<std::size_t>(found)].entry : nullptr;
  }

  Entry& GetOrCreate(std::int64_t key) {
    ++lookups_;
    std::size_t home = static_cast<std::uint64_t>(key) & mask_;
    bool metEmpty = false;
    int found = Probe(key, &metEmpty);
    if (found >= 0) return slots_[static_cast<std::size_t>(found)].entry;
    if (metEmpty) return Create(key, home);
    return Create(key, (home + mask_) & mask_);
  }

  void Put(const Entry& entry) {
    ++lookups_;
    std::size_t home = static_cast<std::uint64_t>(entry.key) & mask_;
    std::size_t slot = (home + mask_) & mask_;
    for (std::size_t i = 0; i < span_; ++i) {
      std::size_t s = (home + i) & mask_;
      if (!Occupied(static_cast<int>(s)) || slots_[s].entry.key == entry.key) {
        slot = s;
        break;
      }
    }
    slots_[slot].entry = entry;
    slots_[slot].stamp = stamp_;
  }

  std::int64_t Probes() const { return probes_; }
  std::int64_t Lookups() const { return lookups_; }
  std::int64_t Made() const { return made_; }
  std::string StatsText() const {
    return "probes " + std::to_string(probes_) + ", lookups " + std::to_string(lookups_) + ", made " +
           std::to_string(made_);
  }

 private:
  // The slot holding the key, or -1; metEmpty tells whether the walk stopped
  // at an empty slot or at the end of its window. A walk that ends at the
  // window rather than the table also counts as meeting room at home. The
  // walk counts its steps in a register and adds them once.
  int Probe(std::int64_t key, bool* metEmpty = nullptr) {
    const std::size_t home = static_cast<std::uint64_t>(key) & mask_;
    const Slot* const slots = slots_.data();
    const std::uint32_t stamp = stamp_;
    for (std::size_t i = 0; i < span_; ++i) {
      const std::size_t s = (home + i) & mask_;
      if (slots[s].stamp != stamp) {
        probes_ += static_cast<std::int64_t>(i);
        if (metEmpty) *metEmpty = true;
        return -1;
      }
      if (slots[s].entry.key == key) {
        probes_ += static_cast<std::int64_t>(i);
        return static_cast<int>(s);
      }
    }
    probes_ += static_cast<std::int64_t>(span_);
    if (metEmpty) *metEmpty = slots_.size() > 1 && span_ < slots_.size() - 1;
    return -1;
  }
  Entry& Create(std::int64_t key, std::size_t slot) {
    slots_[slot].entry = Entry{};
    slots_[slot].entry.key = key;
    slots_[slot].stamp = stamp_;
    ++made_;
    return slots_[slot].entry;
  }

  // The entry first, so an entry's address is its slot's.
  struct Slot {
    Entry entry{};
    std::uint32_t stamp = 0;
  };
  static_assert(std::is_standard_layout_v<Slot>);
  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 1;
  std::size_t mask_ = 0;
  // Slots a lookup may visit from home: all but the one before home, at most
  // the probe window; a table of one slot has that slot.
  std::size_t span_ = 1;
  std::int64_t probes_ = 0;
  std::int64_t lookups_ = 0;
  std::int64_t made_ = 0;
};

}  // namespace match
