#include "match/search/search_engine_two.h"

#include <algorithm>
#include <array>
#include <climits>

#include "classlib/log.h"
#include "match/search/state_buffers.h"
#include "classlib/json_value.h"
#include "classlib/random_util.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"

namespace match {

namespace {

constexpr const char* kHistoryStats = "history table: ";
constexpr const char* kProgressBeta = ", beta ";

}  // namespace

SearchEngineTwo::SearchEngineTwo() { lastProgress_ = -1; }
SearchEngineTwo::~SearchEngineTwo() = default;

classlib::JsonObject SearchEngineTwo::DefaultSettings() const {
  classlib::JsonObject d;
  d.Set(SearchKeys::kTimeLimit, classlib::JsonItem(1));
  d.Set(SearchKeys::kQuiet, classlib::JsonItem(true));
  d.Set(SearchKeys::kReserved, classlib::JsonItem(100));
  d.Set(SearchKeys::kMaxDepth, classlib::JsonItem(-1));
  d.Set(SearchKeys::kStateOrder, classlib::JsonItem(true));
  d.Set(SearchKeys::kPlayOn, classlib::JsonItem(true));
  d.Set(SearchKeys::kHistory, classlib::JsonItem(true));
  d.Set(SearchKeys::kLineAnywhere, classlib::JsonItem(true));
  d.Set(SearchKeys::kRandomness, classlib::JsonItem(0));
  return d;
}

void SearchEngineTwo::ApplySettings(const classlib::JsonItem& settings) {
  classlib::JsonItem defaults(DefaultSettings());
  timeLimit_ = ClampTimeLimit(ReadSeconds(settings, SearchKeys::kTimeLimit, defaults));
  quiet_ = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kQuiet, defaults);
  maxDepth_ = classlib::JsonValue::GetIntOr(settings, SearchKeys::kMaxDepth, defaults);
  stateOrder_ = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kStateOrder, defaults);
  playOn_ = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kPlayOn, defaults);
  history_ = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kHistory, defaults);
  SetRandomness(classlib::JsonValue::GetIntOr(settings, SearchKeys::kRandomness, defaults));
  lineAnywhere_ = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kLineAnywhere, defaults);
}

void SearchEngineTwo::Init(const rules::GameState& source) {
  rules::GameState state(source);
  root_ = std::make_unique<SearchNode>(state.CurrentPlayer, nullptr, 0, state.LegalMoveCount());
  nodes_ = 0;
  searchingPlayer_ = state.CurrentPlayer;
  // Scores kept by an earlier search belong to its searching player.
  if (++scoreStamp_ == 0) {
    scoreTable_.clear();
    scoreStamp_ = 1;
  }
  historyTable_.Resize(kHistoryBits);
  iterationDepth_ = 0;
  completedDepth_ = 0;
  principal_.reset();
  snapshots_.clear();
  completed_ = false;
}

rules::GameState& SearchEngineTwo::StateAt(int ply, const rules::GameState& from) {
  return RefillPlyState(states_, ply, from);
}

rules::GameState& SearchEngineTwo::ChildStateAt(int ply, const rules::GameState& from) {
  const std::size_t i = static_cast<std::size_t>(ply);
  if (i >= states_.size()) states_.resize(i + 1);
  if (i >= filledIn_.size()) filledIn_.resize(i + 1, 0);
  std::unique_ptr<rules::GameState>& slot = states_[i];
  if (!slot) {
    slot = std::make_unique<rules::GameState>(from);
  } else {
    slot->AssignFrom(from, filledIn_[i] == searchSerial_ ? rootPlies_ : 0);
  }
  filledIn_[i] = searchSerial_;
  return *slot;
}

SearchLine& SearchEngineTwo::ChildLineAt(int ply, int move, std::int64_t hash, std::int64_t key) {
  std::size_t i = static_cast<std::size_t>(ply);
  if (i >= childLines_.size()) childLines_.resize(i + 1);
  if (!childLines_[i]) {
    childLines_[i] = std::make_unique<SearchLine>(move, hash, key);
  } else {
    childLines_[i]->Reset(move, hash, key);
  }
  return *childLines_[i];
}

std::string SearchEngineTwo::Search(SearchMonitor* monitor, const rules::GameState& state) {
  rules::GameState copy(state);
  monitor_ = monitor;
  completed_ = true;
  StartClock();
  info_.Clear();
  if (monitor_ != nullptr) monitor_->Begin(1000);
  Run(copy);
  Log(kHistoryStats + historyTable_.StatsText());
  double seconds = static_cast<double>(NowMillis() - start_) / 1000.0;
  if (std::optional<std::string> text = AnswerFromLine(copy, principal_.get(), seconds)) {
    monitor_ = nullptr;
    return *text;
  }
  SearchText::LogNoMove(copy);
  completed_ = false;
  monitor_ = nullptr;
  return RandomLegalMove(copy);
}

void SearchEngineTwo::Run(rules::GameState& state) {
  // The states kept for the plies are from another root until refilled.
  if (++searchSerial_ == 0) {
    std::fill(filledIn_.begin(), filledIn_.end(), 0);
    searchSerial_ = 1;
  }
  rootPlies_ = state.PlyCount;
  int& depth = iterationDepth_;
  try {
    while (maxDepth_ < 1 || depth <= maxDepth_) {
      rules::GameState& rootState = StateAt(0, state);
      auto line = std::make_unique<SearchLine>(&snapshots_);
      std::int64_t started = NowMillis();
      int score = AlphaBeta(root_.get(), rootState, 0, *line, INT_MIN, INT_MAX);
      root_->SetResult(score, depth, INT_MIN, INT_MAX);
      root_->SetNodes(nodes_);
      root_->SetLine(line->Moves(), depth);
      principal_ = std::move(line);
      completedDepth_ = depth;
      std::int64_t finished = NowMillis();
      if (depth < 1) {
        ++depth;
        continue;
      }
      if (StopDeepening(depth, score, started, finished, stopWhenDecided_, stopWhenOverrun_)) break;
      ++depth;
    }
  } catch (const SearchAborted&) {
    // The iteration in progress is dropped; the last completed one stands.
  }
}

int SearchEngineTwo::AlphaBeta(SearchNode* node, rules::GameState& state, int ply, SearchLine& line, int alpha,
                               int beta) {
  CheckAbort();
  if (state.IsGameOver()) return TerminalScore(state, ply);
  if (ply == iterationDepth_) return Evaluate(state, ply);
  bool maximising = state.CurrentPlayer == searchingPlayer_;
  SearchWindow window{alpha, beta};
  int best = maximising ? INT_MIN : INT_MAX;
  // The search plays from the actions: the list is made at once (a count
  // alone would not make it).
  std::span<const int> moves = OrderMoves(node, state, ply, static_cast<int>(state.LegalActions().size()));
  {
    const std::size_t at = static_cast<std::size_t>(ply);
    if (at + 1 >= visits_.size()) {
      visits_.resize(at + 2, 0);
      playedFor_.resize(at + 2, 0);
    }
    visits_[at] = ++visitSerial_;
  }
  int moveCount = static_cast<int>(moves.size());
  // Below the root the randomness overlooks up to this many replies.
  int toOverlook = ply != 0 ? randomness_ * moveCount / 100 : 0;
  int remaining = moveCount;
  for (int rank = 0; rank < moveCount; ++rank) {
    int move = moves[static_cast<std::size_t>(rank)];
    if (toOverlook >= 1) {
      if (remaining <= toOverlook) break;
      int draw = random_.Next(remaining);
      --remaining;
      if (draw < toOverlook / 2) {
        --toOverlook;
        continue;
      }
    }
    best = SearchChild(node, state, ply, maximising, window, line, best, move);
    if (window.beta <= window.alpha) {
      if (history_) {
        std::int64_t positionKey = state.PositionKey;
        for (int earlier = 0; earlier < rank; ++earlier) {
          historyTable_.GetOrCreate(positionKey ^ MoveKeyAt(state, ply, moves[static_cast<std::size_t>(earlier)]))
              .passes++;
        }
        historyTable_.GetOrCreate(positionKey ^ MoveKeyAt(state, ply, move)).cutoffs++;
      }
      return best;
    }
  }
  ReportProgress(window.alpha, window.beta, ply);
  return best;
}

int SearchEngineTwo::SearchChild(SearchNode* node, rules::GameState& state, int ply, bool maximising,
                                 SearchWindow& window, SearchLine& line, int best, int move) {
  const rules::GameAction& action = *state.LegalActions()[static_cast<std::size_t>(move)];
  // The state of the node's last move is taken back (the first move of the
  // visit fills it from the node).
  const std::size_t i = static_cast<std::size_t>(ply + 1);
  const std::uint64_t visit = visits_[static_cast<std::size_t>(ply)];
  rules::GameState* played = nullptr;
  if (playedFor_[i] == visit && i < states_.size() && states_[i]) {
    played = states_[i].get();
    played->TakeBack(state, rootPlies_);
  } else {
    played = &ChildStateAt(ply + 1, state);
  }
  playedFor_[i] = 0;
  played->PlayActionKeepingSource(state, move, action);
  playedFor_[i] = visit;
  rules::GameState& child = *played;
  int nodesBefore = nodes_;
  std::int64_t childKey = child.PositionKey;
  std::int64_t moveKey = state.PositionKey ^ childKey;
  SearchLine& childLine = ChildLineAt(ply + 1, move, childKey, moveKey);
  SearchWindow windowBefore = window;
  int score = AlphaBeta(nullptr, child, ply + 1, childLine, window.alpha, window.beta);
  if (node != nullptr) {
    RecordChild(node, state.CurrentPlayer, child, move, nodes_ - nodesBefore, score, iterationDepth_, windowBefore);
  }
  bool improved = maximising ? score > best : score < best;
  if (improved) best = score;
  if (maximising) {
    if (best > window.alpha) window.alpha = best;
  } else {
    if (best < window.beta) window.beta = best;
  }
  if (improved && window.alpha < window.beta) line.Extend(childLine);
  return best;
}

void SearchEngineTwo::RecordChild(SearchNode* node, int mover, rules::GameState& child, int move, int spent,
                                  int score, int depth, const SearchWindow& window) {
  SearchNode* childNode = node->GetChild(move);
  if (childNode == nullptr) {
    childNode = node->AddChild(std::make_unique<SearchNode>(mover, node, move, child.LegalMoveCount()));
  }
  childNode->SetResult(score, depth, window.alpha, window.beta);
  childNode->SetNodes(childNode->Nodes() + spent);
}

std::span<const int> SearchEngineTwo::OrderMoves(SearchNode* /*node*/, rules::GameState& state, int ply,
                                                 int count) {
  std::size_t at = static_cast<std::size_t>(ply);
  if (at >= orders_.size()) {
    orders_.resize(at + 1);
    used_.resize(at + 1);
    moveKeys_.resize(at + 1);
    moveKeyCounts_.resize(at + 1, 0);
    bases_.resize(at + 1);
  }
  // The buffers of a ply only grow: a node fills the first `count` entries
  // and reads no further, so no call pays for a resize's zero fill.
  const std::size_t room = static_cast<std::size_t>(count) + 1;
  std::vector<int>& order = orders_[at];
  std::vector<char>& used = used_[at];
  std::vector<std::int64_t>& keyBuffer = moveKeys_[at];
  if (order.size() < room) {
    order.resize(room);
    used.resize(room);
    keyBuffer.resize(room);
  }
  moveKeyCounts_[at] = count;
  // The keys the actions carry, read at once; a move without one (-1) is
  // worked out when asked (0: not yet).
  {
    const std::vector<const rules::GameAction*>& list = state.LegalActions();
    std::int64_t* const keys = keyBuffer.data();
    const std::size_t listed = std::min(list.size(), static_cast<std::size_t>(count));
    const rules::GameAction* const* const actions = list.data();
    // The children of the last ply are leaves, scored through the score
    // table by their keys: their entries are fetched while the moves are
    // ordered, instead of one miss at each leaf (a key of 0 or -1 fetches a
    // slot no leaf wants, which costs nothing).
    if (ply + 1 == iterationDepth_ && !scoreTable_.empty()) {
      constexpr std::size_t kSlotMask = (std::size_t{1} << kScoreTableBits) - 1;
      const ScoreEntry* const slots = scoreTable_.data();
      for (std::size_t i = 0; i < listed; ++i) {
        const std::int64_t key = actions[i]->KeyField();
        __builtin_prefetch(&slots[static_cast<std::size_t>(key) & kSlotMask]);
        keys[i] = key == -1 ? 0 : key;
      }
    } else {
      for (std::size_t i = 0; i < listed; ++i) {
        const std::int64_t key = actions[i]->KeyField();
        keys[i] = key == -1 ? 0 : key;
      }
    }
    for (std::size_t i = listed; i < static_cast<std::size_t>(count); ++i) keys[i] = 0;
  }
  std::vector<int>& base = bases_[at];
  if (stateOrder_) {
    PreferredOrder(state, base);
  } else {
    if (permutation_.size() < static_cast<std::size_t>(count)) permutation_.resize(static_cast<std::size_t>(count));
    auto perm = classlib::RandomUtil::RandomPermutation(random_, count, permutation_);
    base.assign(perm.begin(), perm.end());
  }
  if (base.size() == 1) {
    if (order.empty()) order.resize(1);
    order[0] = base[0];
    return std::span<const int>(order.data(), 1);
  }
  // Each move is taken at most once, so the order has room for all (and
  // one spare entry the loops may write) and is filled by position. A
  // move is taken without a branch on whether it is (which follows no
  // pattern): it is written at the end and the end moves on by one or none.
  std::fill_n(used.data(), count, 0);
  int* const taken = order.data();
  char* const isUsed = used.data();
  std::int64_t* const keys = keyBuffer.data();
  int size = 0;
  const std::int64_t positionKey = state.PositionKey;
  auto take = [&](int move) {
    isUsed[move] = 1;
    taken[size++] = move;
  };
  auto keyAfter = [&](int move) {
    std::int64_t& key = keys[move];
    if (key == 0) key = state.KeyAfterMove(move);
    return key;
  };
  // First the moves to a position of the previous iteration's principal
  // line (the line's keys are of positions, and of moves: position XOR
  // position after).
  if (principal_) {
    const auto& lineHashes = principal_->Hashes();
    const auto& lineKeys = principal_->Keys();
    int length = static_cast<int>(lineHashes.size());
    if (lineAnywhere_) {
      // A filter of one bit per low six bits of the line's position keys
      // and move keys passes by most moves without the comparisons.
      std::uint64_t hashBits = 0;
      std::uint64_t keyBits = 0;
      for (int step = 0; step < length; ++step) {
        hashBits |= std::uint64_t{1} << (lineHashes[static_cast<std::size_t>(step)] & 63);
        keyBits |= std::uint64_t{1} << (lineKeys[static_cast<std::size_t>(step)] & 63);
      }
      for (int move = 0; move < count; ++move) {
        const std::int64_t after = keyAfter(move);
        if ((((hashBits >> (after & 63)) | (keyBits >> ((positionKey ^ after) & 63))) & 1) == 0) continue;
        for (int step = 0; step < length; ++step) {
          if (lineHashes[static_cast<std::size_t>(step)] == after ||
              lineKeys[static_cast<std::size_t>(step)] == (positionKey ^ after)) {
            take(move);
            break;
          }
        }
      }
    } else if (ply < length) {
      for (int move = 0; move < count; ++move) {
        const std::int64_t after = keyAfter(move);
        if (lineHashes[at] == after || lineKeys[at] == (positionKey ^ after)) take(move);
      }
    }
  }
  // Then the moves that cut off more often than not.
  if (history_) {
    for (int move = 0; move < count; ++move) {
      if (isUsed[move]) continue;
      const HistoryEntry& record = historyTable_.GetOrCreate(positionKey ^ keyAfter(move));
      const int cuts = static_cast<int>(record.cutoffs > record.passes);
      taken[size] = move;
      size += cuts;
      isUsed[move] = static_cast<char>(cuts);
    }
  }
  for (int move : base) {
    if (move < 0 || move >= count) continue;
    taken[size] = move;
    size += isUsed[move] ^ 1;
    isUsed[move] = 1;
  }
  return std::span<const int>(taken, static_cast<std::size_t>(size));
}

std::int64_t SearchEngineTwo::MoveKeyAt(rules::GameState& state, int ply, int move) {
  std::size_t at = static_cast<std::size_t>(ply);
  if (at < moveKeys_.size() && move < moveKeyCounts_[at]) {
    std::int64_t& key = moveKeys_[at][static_cast<std::size_t>(move)];
    if (key == 0) key = state.KeyAfterMove(move);
    return key;
  }
  return state.KeyAfterMove(move);
}

int SearchEngineTwo::Evaluate(rules::GameState& state, int ply) {
  ++nodes_;
  if (!playOn_ || state.TurnHasPassed()) {
    if (scoreTable_.empty()) scoreTable_.resize(std::size_t{1} << kScoreTableBits);
    // The slot is the position key's (the leaves' slots are fetched ahead by
    // it while the moves are ordered); the entry is checked by the score key.
    ScoreEntry& entry =
        scoreTable_[static_cast<std::size_t>(state.PositionKey) & ((std::size_t{1} << kScoreTableBits) - 1)];
    const std::int64_t key = ScoreKey(state);
    if (entry.stamp == scoreStamp_ && entry.key == key) return entry.score;
    const int score = ScoreSum(ScoresOf(state));
    entry = ScoreEntry{key, score, scoreStamp_};
    return score;
  }
  // Plays on the preferred moves until the turn has passed.
  rules::GameState& playedOn = RefillState(scratch_, state);
  while (!playedOn.TurnHasPassed()) {
    PreferredOrder(playedOn, extensionOrder_);
    if (extensionOrder_.empty()) break;
    ++ply;
    playedOn.PlayMoveAt(extensionOrder_[0]);
    if (playedOn.IsGameOver()) return TerminalScore(playedOn, ply);
  }
  return ScoreSum(ScoresOf(playedOn));
}

void SearchEngineTwo::ReportProgress(int alpha, int beta, int ply) {
  if (monitor_ == nullptr || !monitor_->WantsProgress()) return;
  ReportProgressLine(alpha, beta, ply, kProgressBeta, principal_.get());
}

std::string SearchEngineTwo::FeatureTags() const {
  std::string out;
  if (stateOrder_) out += " stateOrder";
  if (playOn_) out += " playOn";
  if (history_) out += " history";
  if (lineAnywhere_) out += " lineAnywhere";
  return out;
}

std::string SearchEngineTwo::Describe() const {
  std::string out = "(alpha-beta [";
  out += FeatureTags();
  out += " ]";
  out += LimitsText();
  out += ")";
  return out;
}

}  // namespace match
