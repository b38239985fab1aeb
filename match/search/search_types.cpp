/*
 * Keeps a node's scores and lines by depth, words them for display, joins principal lines and
 * tightens a position's score bounds. RecordResult grows the score history before it raises
 * deepest_, so ToText can walk up to that depth without a range check. Undecided scores pass
 * through LogScale to become percentages, while decided ones are worded as a distance. Lines are
 * built from the tail upward, with Extend placing a child's line behind the parent's own move.
 */
#include "match/search/search_types.h"

#include <cmath>
#include <cstdio>

#include "classlib/errors.h"

namespace match {

namespace {

constexpr double kLogMax = 9.331929865381182;  // log10 of the largest int
constexpr const char* kWinText = "win in ";
constexpr const char* kLossText = "loss in ";
constexpr const char* kForcedWinText = "forced win in ";
constexpr const char* kForcedLossText = "forced loss in ";
constexpr const char* kSeparator = " ";
constexpr const char* kPercent = "%";
constexpr const char* kDepthsOpen = " [";
constexpr const char* kDepthsClose = "]";

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

std::string Decimal(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return buffer;
}

}  // namespace

// A negative child count becomes 0, because the count later sizes the child table through an
// unsigned cast.
SearchNode::SearchNode(int player, SearchNode* parent, int move, int childCount)
    : move_(move),
      childCount_(childCount < 0 ? 0 : childCount),
      parent_(parent),
      player_(player),
      scores_(100, 0),
      lines_(100) {}

void SearchNode::RecordResult(int score, int depth, int extra, int alpha, int beta) {
  score_ = score;
  extra_ = extra;
  alpha_ = alpha;
  beta_ = beta;
  // A negative depth replaces only the current result and leaves the history alone.
  if (depth < 0) return;
  if (depth >= static_cast<int>(scores_.size())) {
    scores_.resize(std::max(scores_.size() * 2, static_cast<std::size_t>(depth) + 1), 0);
  }
  scores_[static_cast<std::size_t>(depth)] = score;
  // Zero is a sign of its own, so 0 followed by 35 counts as a change; a depth never recorded
  // reads as 0.
  if (depth >= 1 && Sign(scores_[static_cast<std::size_t>(depth)]) != Sign(scores_[static_cast<std::size_t>(depth - 1)])) {
    ++signChanges_;
  }
  deepest_ = std::max(deepest_, depth);
}

void SearchNode::SetLine(const std::vector<int>& line, int depth) {
  if (depth < 0) return;
  if (depth >= static_cast<int>(lines_.size())) {
    lines_.resize(std::max(lines_.size() * 2, static_cast<std::size_t>(depth) + 1));
  }
  lines_[static_cast<std::size_t>(depth)] = line;
}

SearchNode* SearchNode::AddChild(std::unique_ptr<SearchNode> child) {
  if (children_.empty()) children_.resize(static_cast<std::size_t>(childCount_));
  int move = child->Move();
  if (move < 0 || move >= childCount_) {
    throw classlib::IndexOutOfRangeError("child move " + std::to_string(move) + " is outside 0 to " +
                                         std::to_string(childCount_));
  }
  auto& slot = children_[static_cast<std::size_t>(move)];
  // Filling a slot again destroys the earlier child, so pointers to it handed out before become
  // invalid.
  slot = std::move(child);
  return slot.get();
}

SearchNode* SearchNode::GetChild(int move) const {
  // Until the table is made, even an out-of-range move gives null instead of throwing.
  if (children_.empty()) return nullptr;
  if (move < 0 || move >= static_cast<int>(children_.size())) {
    throw classlib::IndexOutOfRangeError("child move " + std::to_string(move) + " is outside 0 to " +
                                         std::to_string(children_.size()));
  }
  return children_[static_cast<std::size_t>(move)].get();
}

const std::vector<std::unique_ptr<SearchNode>>& SearchNode::Children() {
  if (children_.empty()) children_.resize(static_cast<std::size_t>(childCount_));
  return children_;
}

float SearchNode::LogScale(int s) {
  if (s >= 1) return static_cast<float>(std::log10(static_cast<double>(s)) / kLogMax);
  // Widened to double before the negation, since negating INT_MIN would overflow an int.
  if (s <= -1) return static_cast<float>(std::log10(-static_cast<double>(s)) / -kLogMax);
  return 0.0f;
}

std::string SearchNode::PercentFor(int player) const {
  double p = (static_cast<double>(LogScore()) + 1.0) * 50.0;
  // The cast truncates: a score of 1000 gives p of about 66.07, hence 66% for the node's player
  // and 33% for the other.
  int whole = static_cast<int>(player == player_ ? p : 100.0 - p);
  return std::to_string(whole) + kPercent;
}

std::string SearchNode::ScoreText(const std::string& prefix, int s) {
  // The remainder is dropped, so INT_MAX - 300000 and INT_MAX - 399999 both read "win in 3".
  if (s > kDecidedWin - 1) return prefix + kWinText + std::to_string((INT_MAX - s) / 100000) + kSeparator;
  if (s < kDecidedLoss) {
    return prefix + kLossText + std::to_string((static_cast<std::int64_t>(s) + 2147483648LL) / 100000) + kSeparator;
  }
  return prefix + std::to_string(s) + kSeparator;
}

std::string SearchNode::ToText() const {
  std::string out;
  if (IsDecidedScore(score_)) {
    int n = deepest_;
    // Finds the first depth that already had the final score: with 40, W, W at depths 1 to 3, n is
    // 2 and the text says 1. Without a match n stays at the deepest depth.
    for (int d = 1; d <= deepest_; ++d) {
      if (scores_[static_cast<std::size_t>(d)] == score_) {
        n = d;
        break;
      }
    }
    out = std::string(score_ >= kDecidedWin ? kForcedWinText : kForcedLossText) + std::to_string(n - 1);
  } else {
    out = Decimal((static_cast<double>(LogScore()) + 1.0) * 50.0, 1) + kPercent;
  }
  out += kDepthsOpen;
  for (int d = 1; d <= deepest_; ++d) out += ScoreText("", scores_[static_cast<std::size_t>(d)]);
  out += kDepthsClose;
  return out;
}

std::string SearchNode::SummaryText() const {
  return "move " + std::to_string(move_) + ": " + ToText() + ", " + std::to_string(nodes_) + " nodes, depth " +
         std::to_string(deepest_) + ", " + std::to_string(signChanges_) + " sign changes";
}

SearchLine::SearchLine(std::vector<std::vector<int>>* snapshots) : root_(true), snapshots_(snapshots) {}

// The braces make vectors of one element; parentheses would take the value as a length.
SearchLine::SearchLine(int move, std::int64_t hash, std::int64_t key) : moves_{move}, hashes_{hash}, keys_{key} {}

void SearchLine::Extend(const SearchLine& child) {
  if (root_) {
    moves_ = child.moves_;
    hashes_ = child.hashes_;
    keys_ = child.keys_;
    if (snapshots_ != nullptr) snapshots_->push_back(child.moves_);
    return;
  }
  // Own first element, then the child's line: a few entries, copied by a
  // plain loop (three library copies of a varying small length cost more
  // than the entries, most of it in mispredicted branches).
  const std::size_t n = child.moves_.size() + 1;
  // Resizing keeps element 0 and drops any longer old tail, so 5,1,1 extended by 9 becomes 5,9. It
  // may also reallocate, so the data pointers are taken afterwards. The child must be another
  // line, as the copy would overwrite its own source.
  moves_.resize(n);
  hashes_.resize(n);
  keys_.resize(n);
  const int* const fromMoves = child.moves_.data();
  const std::int64_t* const fromHashes = child.hashes_.data();
  const std::int64_t* const fromKeys = child.keys_.data();
  int* const toMoves = moves_.data() + 1;
  std::int64_t* const toHashes = hashes_.data() + 1;
  std::int64_t* const toKeys = keys_.data() + 1;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    toMoves[i] = fromMoves[i];
    toHashes[i] = fromHashes[i];
    toKeys[i] = fromKeys[i];
  }
}

// Leaves the root flag and snapshot list as they are, and adds no snapshot.
void SearchLine::CopyFrom(const SearchLine& other) {
  moves_ = other.moves_;
  hashes_ = other.hashes_;
  keys_ = other.keys_;
}

int BoundEntry::Store(int storeDepth, int value, int alpha, int /*beta*/) {
  // Bounds hold for one depth only, so a different depth, deeper or shallower, discards both.
  if (storeDepth != depth) {
    depth = storeDepth;
    lowerBound = INT_MIN;
    upperBound = INT_MAX;
  }
  // At one depth, 25 with alpha 10 raises the lower bound to 25; a later 25 with alpha 30 lowers
  // the upper bound to 25, and the two meet.
  if (value > alpha) {
    lowerBound = std::max(lowerBound, value);
  } else {
    upperBound = std::min(upperBound, value);
  }
  lastValue = value;
  return value;
}

}  // namespace match
