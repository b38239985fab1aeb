#include "match/search/search_engine_two.h"

#include <climits>

#include "classlib/log.h"
#include "match/search/state_buffers.h"
#include "classlib/json_value.h"
#include "classlib/random_util.h"
#include "rules/game_state.h"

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
  int& depth = iterationDepth_;
  try {
    while (maxDepth_ < 1 || depth <= maxDepth_) {
      rules::GameState& s = StateAt(0, state);
      auto line = std::make_unique<SearchLine>(&snapshots_);
      std::int64_t t0 = NowMillis();
      int score = AlphaBeta(root_.get(), s, 0, *line, INT_MIN, INT_MAX);
      root_->SetResult(score, depth, INT_MIN, INT_MAX);
      root_->SetNodes(nodes_);
      root_->SetLine(line->Moves(), depth);
      principal_ = std::move(line);
      completedDepth_ = depth;
      std::int64_t t1 = NowMillis();
      if (depth < 1) {
        ++depth;
        continue;
      }
      if (StopDeepening(depth, score, t0, t1, stopWhenDecided_, stopWhenOverrun_)) break;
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
  std::span<const int> moves = OrderMoves(node, state, ply, state.LegalMoveCount());
  int n = static_cast<int>(moves.size());
  int k = ply != 0 ? randomness_ * n / 100 : 0;
  int remaining = n;
  for (int j = 0; j < n; ++j) {
    int m = moves[static_cast<std::size_t>(j)];
    if (k >= 1) {
      if (remaining <= k) break;
      int r = random_.Next(remaining);
      --remaining;
      if (r < k / 2) {
        --k;
        continue;
      }
    }
    best = SearchChild(node, state, ply, maximising, window, line, best, m);
    if (window.beta <= window.alpha) {
      if (history_) {
        std::int64_t h = state.PositionKey;
        for (int l = 0; l < j; ++l) {
          historyTable_.GetOrCreate(h ^ MoveKeyAt(state, ply, moves[static_cast<std::size_t>(l)])).passes++;
        }
        historyTable_.GetOrCreate(h ^ MoveKeyAt(state, ply, m)).cutoffs++;
      }
      return best;
    }
  }
  ReportProgress(window.alpha, window.beta, ply);
  return best;
}

int SearchEngineTwo::SearchChild(SearchNode* node, rules::GameState& state, int ply, bool maximising,
                                 SearchWindow& window, SearchLine& line, int best, int m) {
  const rules::GameAction& action = *state.LegalActions()[static_cast<std::size_t>(m)];
  rules::GameState& c = StateAt(ply + 1, state);
  c.PlayAction(m, action);
  int before = nodes_;
  std::int64_t hc = c.PositionKey;
  std::int64_t key = state.PositionKey ^ hc;
  SearchLine& childLine = ChildLineAt(ply + 1, m, hc, key);
  SearchWindow old = window;
  int v = AlphaBeta(nullptr, c, ply + 1, childLine, window.alpha, window.beta);
  if (node != nullptr) RecordChild(node, state.CurrentPlayer, c, m, nodes_ - before, v, iterationDepth_, old);
  bool improved = maximising ? v > best : v < best;
  if (improved) best = v;
  if (maximising) {
    if (best > window.alpha) window.alpha = best;
  } else {
    if (best < window.beta) window.beta = best;
  }
  if (improved && window.alpha < window.beta) line.Extend(childLine);
  return best;
}

void SearchEngineTwo::RecordChild(SearchNode* node, int mover, rules::GameState& child, int m, int spent, int v,
                                  int depth, const SearchWindow& window) {
  SearchNode* c = node->GetChild(m);
  if (c == nullptr) c = node->AddChild(std::make_unique<SearchNode>(mover, node, m, child.LegalMoveCount()));
  c->SetResult(v, depth, window.alpha, window.beta);
  c->SetNodes(c->Nodes() + spent);
}

std::span<const int> SearchEngineTwo::OrderMoves(SearchNode* /*node*/, rules::GameState& state, int ply,
                                                 int count) {
  std::size_t p = static_cast<std::size_t>(ply);
  if (p >= orders_.size()) {
    orders_.resize(p + 1);
    used_.resize(p + 1);
    moveKeys_.resize(p + 1);
    bases_.resize(p + 1);
  }
  moveKeys_[p].assign(static_cast<std::size_t>(count), 0);
  std::vector<int>& order = orders_[p];
  std::vector<char>& used = used_[p];
  std::vector<int>& base = bases_[p];
  if (stateOrder_) {
    PreferredOrder(state, base);
  } else {
    if (permutation_.size() < static_cast<std::size_t>(count)) permutation_.resize(static_cast<std::size_t>(count));
    auto perm = classlib::RandomUtil::RandomPermutation(random_, count, permutation_);
    base.assign(perm.begin(), perm.end());
  }
  if (base.size() == 1) {
    order.assign(base.begin(), base.end());
    return order;
  }
  order.clear();
  used.assign(static_cast<std::size_t>(count), 0);
  std::int64_t h = state.PositionKey;
  auto take = [&](int i) {
    used[static_cast<std::size_t>(i)] = 1;
    order.push_back(i);
  };
  if (principal_) {
    const auto& hashes = principal_->Hashes();
    const auto& keys = principal_->Keys();
    int length = static_cast<int>(hashes.size());
    if (lineAnywhere_) {
      for (int i = 0; i < count; ++i) {
        if (used[static_cast<std::size_t>(i)]) continue;
        std::int64_t mk = MoveKeyAt(state, ply, i);
        for (int g = 0; g < length; ++g) {
          if (hashes[static_cast<std::size_t>(g)] == mk || keys[static_cast<std::size_t>(g)] == (h ^ mk)) {
            take(i);
            break;
          }
        }
      }
    } else if (ply < length) {
      for (int i = 0; i < count; ++i) {
        if (used[static_cast<std::size_t>(i)]) continue;
        std::int64_t mk = MoveKeyAt(state, ply, i);
        if (hashes[p] == mk || keys[p] == (h ^ mk)) take(i);
      }
    }
  }
  if (history_) {
    for (int i = 0; i < count; ++i) {
      if (used[static_cast<std::size_t>(i)]) continue;
      const HistoryEntry& e = historyTable_.GetOrCreate(h ^ MoveKeyAt(state, ply, i));
      if (e.cutoffs > e.passes) take(i);
    }
  }
  for (int i : base) {
    if (i >= 0 && i < count && !used[static_cast<std::size_t>(i)]) take(i);
  }
  return order;
}

std::int64_t SearchEngineTwo::MoveKeyAt(rules::GameState& state, int ply, int move) {
  std::size_t p = static_cast<std::size_t>(ply);
  if (p < moveKeys_.size() && static_cast<std::size_t>(move) < moveKeys_[p].size()) {
    std::int64_t& key = moveKeys_[p][static_cast<std::size_t>(move)];
    if (key == 0) key = state.KeyAfterMove(move);
    return key;
  }
  return state.KeyAfterMove(move);
}

int SearchEngineTwo::Evaluate(rules::GameState& state, int ply) {
  ++nodes_;
  if (!playOn_ || state.TurnHasPassed()) return ScoreSum(ScoresOf(state));
  rules::GameState& c = RefillState(scratch_, state);
  while (!c.TurnHasPassed()) {
    PreferredOrder(c, extensionOrder_);
    if (extensionOrder_.empty()) break;
    ++ply;
    c.PlayMoveAt(extensionOrder_[0]);
    if (c.IsGameOver()) return TerminalScore(c, ply);
  }
  return ScoreSum(ScoresOf(c));
}

void SearchEngineTwo::ReportProgress(int alpha, int beta, int ply) {
  if (monitor_ == nullptr) return;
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
