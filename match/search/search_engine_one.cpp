#include "match/search/search_engine_one.h"

#include <climits>

#include "classlib/log.h"
#include "match/search/state_buffers.h"
#include "classlib/json_value.h"
#include "classlib/random_util.h"
#include "rules/game_state.h"

namespace match {

namespace {

constexpr const char* kSingleMove = "only one legal move at ply ";
constexpr const char* kSingleMoveText = ": ";
constexpr const char* kProgressBeta = ", window top ";
constexpr const char* kBadChild = "root child table of ";
constexpr const char* kBadChildMove = " slots has no slot for move ";
constexpr const char* kBadChildSeparator = " | ";

}  // namespace

SearchEngineOne::SearchEngineOne() : windows_(20), lines_(20) { lastProgress_ = -1; }
SearchEngineOne::~SearchEngineOne() = default;

classlib::JsonObject SearchEngineOne::DefaultSettings() const {
  classlib::JsonObject d = SearchBase::DefaultSettings();
  d.Set(SearchKeys::kStopWhenOverrun, classlib::JsonItem(stopWhenOverrun));
  d.Set(SearchKeys::kStopWhenDecided, classlib::JsonItem(stopWhenDecided));
  d.Set(SearchKeys::kStateOrder, classlib::JsonItem(stateOrder));
  d.Set(SearchKeys::kTableBestInList, classlib::JsonItem(tableBestInList));
  d.Set(SearchKeys::kPlayOn, classlib::JsonItem(playOn));
  d.Set(SearchKeys::kTableBestFirst, classlib::JsonItem(tableBestFirst));
  d.Set(SearchKeys::kCountSort, classlib::JsonItem(countSort));
  d.Set(SearchKeys::kTableSecondFirst, classlib::JsonItem(tableSecondFirst));
  d.Set(SearchKeys::kTableSecondInList, classlib::JsonItem(tableSecondInList));
  d.Set(SearchKeys::kHistory, classlib::JsonItem(history));
  d.Set(SearchKeys::kTableBits, classlib::JsonItem(tableBits_));
  d.Set(SearchKeys::kTableBounds, classlib::JsonItem(tableBounds));
  d.Set(SearchKeys::kAspiration, classlib::JsonItem(aspiration));
  d.Set(SearchKeys::kInertSwitch, classlib::JsonItem(inertSwitch));
  d.Set(SearchKeys::kRestrictToStateOrder, classlib::JsonItem(restrictToStateOrder));
  return d;
}

void SearchEngineOne::ApplySettings(const classlib::JsonItem& settings) {
  classlib::JsonItem defaults(DefaultSettings());
  SearchBase::ApplySettings(settings);
  stopWhenOverrun = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kStopWhenOverrun, defaults);
  stopWhenDecided = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kStopWhenDecided, defaults);
  ReadSwitches(settings);
}

void SearchEngineOne::ReadSwitches(const classlib::JsonItem& settings) {
  stateOrder = classlib::JsonValue::GetBool(settings, SearchKeys::kStateOrder, stateOrder);
  tableBestInList = classlib::JsonValue::GetBool(settings, SearchKeys::kTableBestInList, tableBestInList);
  playOn = classlib::JsonValue::GetBool(settings, SearchKeys::kPlayOn, playOn);
  tableBestFirst = classlib::JsonValue::GetBool(settings, SearchKeys::kTableBestFirst, tableBestFirst);
  tableSecondFirst = classlib::JsonValue::GetBool(settings, SearchKeys::kTableSecondFirst, tableSecondFirst);
  tableSecondInList = classlib::JsonValue::GetBool(settings, SearchKeys::kTableSecondInList, tableSecondInList);
  countSort = classlib::JsonValue::GetBool(settings, SearchKeys::kCountSort, countSort);
  history = classlib::JsonValue::GetBool(settings, SearchKeys::kHistory, history);
  tableBounds = classlib::JsonValue::GetBool(settings, SearchKeys::kTableBounds, tableBounds);
  aspiration = classlib::JsonValue::GetBool(settings, SearchKeys::kAspiration, aspiration);
  inertSwitch = classlib::JsonValue::GetBool(settings, SearchKeys::kInertSwitch, inertSwitch);
  restrictToStateOrder = classlib::JsonValue::GetBool(settings, SearchKeys::kRestrictToStateOrder, restrictToStateOrder);
  SetTableBits(classlib::JsonValue::GetIntOr(settings, SearchKeys::kTableBits, classlib::JsonItem(DefaultSettings())));
}

void SearchEngineOne::Init(const rules::GameState& source) {
  ReadSwitches(source.GetSettings());
  rules::GameState state(source);
  root_ = std::make_unique<SearchNode>(state.CurrentPlayer, nullptr, 0, state.LegalMoveCount());
  nodes_ = 0;
  searchingPlayer_ = state.CurrentPlayer;
  historyTable_.Resize(kHistoryBits);
  table_.Resize(tableBits_);
  iterationDepth_ = 0;
  completedDepth_ = 0;
  principal_.reset();
  snapshots_.clear();
  completed_ = false;
  narrowSearches_ = 0;
}

rules::GameState& SearchEngineOne::StateAt(int ply, const rules::GameState& from) {
  return RefillPlyState(states_, ply, from);
}

SearchWindow& SearchEngineOne::WindowAt(int ply, int alpha, int beta) {
  std::size_t i = static_cast<std::size_t>(ply);
  if (i >= windows_.size()) windows_.resize(std::max<std::size_t>(2 * i, i + 1));
  if (!windows_[i]) windows_[i] = std::make_unique<SearchWindow>();
  windows_[i]->alpha = alpha;
  windows_[i]->beta = beta;
  return *windows_[i];
}

SearchLine& SearchEngineOne::LineAt(int ply, int move, std::int64_t hash, std::int64_t key) {
  std::size_t i = static_cast<std::size_t>(ply);
  if (i >= lines_.size()) lines_.resize(std::max<std::size_t>(2 * i, i + 1));
  if (!lines_[i]) {
    lines_[i] = std::make_unique<SearchLine>(move, hash, key);
  } else {
    lines_[i]->Reset(move, hash, key);
  }
  return *lines_[i];
}

BoundEntry& SearchEngineOne::EntryOf(int ply, int slot) {
  std::size_t i = static_cast<std::size_t>(ply);
  BoundEntry* e = table_.At(slot);
  if (e != nullptr && e->key == entryKeys_[i]) return *e;
  return entryCopies_[i];
}

std::string SearchEngineOne::Search(SearchMonitor* monitor, const rules::GameState& state) {
  rules::GameState copy(state);
  int n = copy.LegalMoveCount();
  monitor_ = monitor;
  completed_ = false;
  StartClock();
  info_.Clear();
  if (n == 1) {
    monitor_ = nullptr;
    return SingleMove(copy);
  }
  if (monitor_ != nullptr) monitor_->Begin(1000);
  Run(copy);
  double seconds = static_cast<double>(NowMillis() - start_) / 1000.0;
  if (std::optional<std::string> text = AnswerFromLine(copy, principal_.get(), seconds)) {
    completed_ = true;
    monitor_ = nullptr;
    return *text;
  }
  SearchText::LogNoMove(copy);
  monitor_ = nullptr;
  return RandomLegalMove(copy);
}

std::string SearchEngineOne::SingleMove(rules::GameState& state) {
  std::string text = state.MoveText(0);
  chosenIndex_ = 0;
  Log(kSingleMove + std::to_string(state.PlyCount) + kSingleMoveText + text);
  root_->AddChild(std::make_unique<SearchNode>(searchingPlayer_, root_.get(), 0, 1));
  SearchInfo::Fill(state, *root_, info_, 1, 0.0);
  return text;
}

void SearchEngineOne::Run(rules::GameState& state) {
  nodes_ = 0;
  searchingPlayer_ = state.CurrentPlayer;
  int previous = 0;
  int& depth = iterationDepth_;
  try {
    while (maxDepth_ < 1 || depth <= maxDepth_) {
      rules::GameState& s = StateAt(0, state);
      lines_[0] = std::make_unique<SearchLine>(&snapshots_);
      std::int64_t t0 = NowMillis();
      int v;
      if (aspiration && depth >= 1) {
        ++narrowSearches_;
        v = SearchStep(root_.get(), s, 0, previous - 1, previous + 1);
        if (v != previous) {
          // A fresh root line: the narrow search's line is not a full one.
          lines_[0] = std::make_unique<SearchLine>(&snapshots_);
          v = SearchStep(root_.get(), s, 0, INT_MIN, INT_MAX);
        }
      } else {
        v = SearchStep(root_.get(), s, 0, INT_MIN, INT_MAX);
      }
      previous = v;
      root_->SetResult(v, depth, INT_MIN, INT_MAX);
      root_->SetNodes(nodes_);
      root_->SetLine(lines_[0]->Moves(), depth);
      principal_ = std::move(lines_[0]);
      completedDepth_ = depth;
      std::int64_t t1 = NowMillis();
      if (depth < 1) {
        ++depth;
        continue;
      }
      if (StopDeepening(depth, v, t0, t1, stopWhenDecided, stopWhenOverrun)) break;
      ++depth;
    }
  } catch (const SearchAborted&) {
    // The iteration in progress is dropped; the last completed one stands.
  }
}

int SearchEngineOne::SearchStep(SearchNode* node, rules::GameState& state, int ply, int alpha, int beta) {
  CheckAbort();
  bool maximising = state.CurrentPlayer == searchingPlayer_;
  std::size_t p = static_cast<std::size_t>(ply);
  if (p >= entryKeys_.size()) {
    entryKeys_.resize(p + 1);
    entryCopies_.resize(p + 1);
  }
  BoundEntry& created = table_.GetOrCreate(state.PositionKey);
  int slot = table_.SlotIndexOf(created);
  entryKeys_[p] = created.key;
  entryCopies_[p] = created;
  if (state.IsGameOver()) {
    int v = TerminalScore(state, ply);
    return EntryOf(ply, slot).Store(iterationDepth_, v, alpha, beta);
  }
  if (ply == iterationDepth_) {
    int v = EvaluateCached(state, EntryOf(ply, slot), ply);
    return EntryOf(ply, slot).Store(ply, v, alpha, beta);
  }
  SearchWindow& window = WindowAt(ply, alpha, beta);
  if (tableBounds) {
    BoundEntry& e = EntryOf(ply, slot);
    if (e.depth == iterationDepth_) {
      if (e.lowerBound >= beta) return e.lowerBound;
      if (e.upperBound <= alpha) return e.upperBound;
      window.alpha = std::max(window.alpha, e.lowerBound);
      window.beta = std::min(window.beta, e.upperBound);
    }
  }
  int best = maximising ? INT_MIN : INT_MAX;
  int count = state.LegalMoveCount();
  if (tableBestFirst) {
    int b = EntryOf(ply, slot).bestMove;
    if (b >= 0 && b < count) {
      best = SearchChild(node, state, slot, ply, maximising, best, b);
      if (window.beta <= window.alpha) return EntryOf(ply, slot).Store(iterationDepth_, best, alpha, beta);
    }
  }
  if (tableSecondFirst) {
    const BoundEntry& e = EntryOf(ply, slot);
    int s2 = e.secondMove;
    if (s2 >= 0 && s2 != e.bestMove && s2 < count) {
      best = SearchChild(node, state, slot, ply, maximising, best, s2);
      if (window.beta <= window.alpha) return EntryOf(ply, slot).Store(iterationDepth_, best, alpha, beta);
    }
  }
  std::span<const int> moves = OrderMoves(node, state, slot, ply);
  for (std::size_t j = 0; j < moves.size(); ++j) {
    int m = moves[j];
    best = SearchChild(node, state, slot, ply, maximising, best, m);
    if (window.beta <= window.alpha) {
      BoundEntry& e = EntryOf(ply, slot);
      if (history) {
        std::int64_t h = entryKeys_[p];
        for (std::size_t l = 0; l < j; ++l) historyTable_.GetOrCreate(h ^ state.KeyAfterMove(moves[l])).passes++;
        historyTable_.GetOrCreate(h ^ state.KeyAfterMove(m)).cutoffs++;
      }
      e.secondMove = m;
      return e.Store(iterationDepth_, best, alpha, beta);
    }
  }
  ReportProgress(window.alpha, window.beta, ply);
  return EntryOf(ply, slot).Store(iterationDepth_, best, alpha, beta);
}

int SearchEngineOne::SearchChild(SearchNode* node, rules::GameState& state, int slot, int ply, bool maximising,
                                 int best, int m) {
  const rules::GameAction& action = *state.LegalActions()[static_cast<std::size_t>(m)];
  rules::GameState& c = StateAt(ply + 1, state);
  c.PlayAction(m, action);
  int before = nodes_;
  SearchLine& childLine = LineAt(ply + 1, m, c.PositionKey, state.PositionKey ^ c.PositionKey);
  SearchWindow& window = *windows_[static_cast<std::size_t>(ply)];
  SearchWindow old = window;
  int v = SearchStep(nullptr, c, ply + 1, window.alpha, window.beta);
  if (node != nullptr) RecordChild(node, state.CurrentPlayer, c, m, nodes_ - before, v, iterationDepth_, old);
  bool improved = maximising ? v > best : v < best;
  if (improved) {
    EntryOf(ply, slot).bestMove = m;
    best = v;
  }
  if (maximising) {
    if (best > window.alpha) window.alpha = best;
  } else {
    if (best < window.beta) window.beta = best;
  }
  if (improved && window.alpha < window.beta) {
    lines_[static_cast<std::size_t>(ply)]->Extend(childLine);
  }
  return best;
}

void SearchEngineOne::RecordChild(SearchNode* node, int mover, rules::GameState& child, int m, int spent, int v,
                                  int depth, const SearchWindow& window) {
  if (m < 0 || m >= node->ChildCount()) {
    throw classlib::NotSupportedError(kBadChild + std::to_string(node->ChildCount()) + kBadChildMove +
                                      std::to_string(m) + kBadChildSeparator + SearchText::StateText(child));
  }
  SearchNode* c = node->GetChild(m);
  if (c == nullptr) c = node->AddChild(std::make_unique<SearchNode>(mover, node, m, child.LegalMoveCount()));
  c->SetResult(v, depth, window.alpha, window.beta);
  c->SetNodes(c->Nodes() + spent);
}

std::span<const int> SearchEngineOne::OrderMoves(SearchNode* /*node*/, rules::GameState& state, int slot,
                                                 int ply) {
  std::size_t p = static_cast<std::size_t>(ply);
  if (p >= orders_.size()) {
    orders_.resize(p + 1);
    used_.resize(p + 1);
    bases_.resize(p + 1);
  }
  int n = state.LegalMoveCount();
  std::vector<int>& base = bases_[p];
  if (stateOrder) {
    PreferredOrder(state, base);
  } else {
    if (permutation_.size() < static_cast<std::size_t>(n)) permutation_.resize(static_cast<std::size_t>(n));
    auto perm = classlib::RandomUtil::RandomPermutation(random_, n, permutation_);
    base.assign(perm.begin(), perm.end());
  }
  std::vector<int>& order = orders_[p];
  std::vector<char>& used = used_[p];
  order.clear();
  used.assign(static_cast<std::size_t>(n), 0);
  auto usable = [&](int i) { return i >= 0 && i < n && !used[static_cast<std::size_t>(i)]; };
  auto take = [&](int i) {
    used[static_cast<std::size_t>(i)] = 1;
    order.push_back(i);
  };
  if (restrictToStateOrder && static_cast<int>(base.size()) != n) {
    std::fill(used.begin(), used.end(), 1);
    for (int i : base) {
      if (i >= 0 && i < n) used[static_cast<std::size_t>(i)] = 0;
    }
  }
  const BoundEntry& e = EntryOf(ply, slot);
  if (tableBestFirst && e.bestMove >= 0 && e.bestMove < n) used[static_cast<std::size_t>(e.bestMove)] = 1;
  if (tableSecondFirst && e.secondMove >= 0 && e.secondMove < n) used[static_cast<std::size_t>(e.secondMove)] = 1;
  std::int64_t h = state.PositionKey;
  if (principal_ && ply < principal_->Length()) {
    std::int64_t lineHash = principal_->Hashes()[p];
    std::int64_t lineKey = principal_->Keys()[p];
    for (int i = 0; i < n; ++i) {
      if (!usable(i)) continue;
      std::int64_t mk = state.KeyAfterMove(i);
      if (mk == lineHash || lineKey == (h ^ mk)) take(i);
    }
  }
  if (tableBestInList && usable(e.bestMove)) take(e.bestMove);
  if (tableSecondInList && usable(e.secondMove)) take(e.secondMove);
  if (history) {
    for (int i : base) {
      if (!usable(i)) continue;
      const HistoryEntry& he = historyTable_.GetOrCreate(h ^ state.KeyAfterMove(i));
      if (he.cutoffs > he.passes) take(i);
    }
  }
  if (countSort) {
    sortKeys_.assign(static_cast<std::size_t>(n), 0);
    for (int i : base) {
      if (!usable(i)) continue;
      if (const BoundEntry* found = table_.Find(state.KeyAfterMove(i))) {
        sortKeys_[static_cast<std::size_t>(i)] = static_cast<int>(0u - static_cast<std::uint32_t>(found->cachedEvaluation));
      }
    }
    sorted_.clear();
    for (int i : base) {
      if (i >= 0 && i < n) sorted_.push_back(i);
    }
    classlib::RandomUtil::SortIndices(sortKeys_, sorted_);
    base.assign(sorted_.begin(), sorted_.end());
  }
  for (int i : base) {
    if (usable(i)) take(i);
  }
  return order;
}

int SearchEngineOne::EvaluateCached(rules::GameState& state, BoundEntry& entry, int ply) {
  ++nodes_;
  if (entry.cachedEvaluation != 0) return entry.cachedEvaluation;
  rules::GameState* c = &state;
  if (playOn && !state.TurnHasPassed()) {
    c = &RefillState(scratch_, state);
    while (!c->TurnHasPassed()) {
      int move = -1;
      int count = c->LegalMoveCount();
      const BoundEntry* known = table_.Find(c->PositionKey);
      if (known != nullptr && known->bestMove >= 0 && known->bestMove < count) {
        move = known->bestMove;
      } else {
        PreferredOrder(*c, extensionOrder_);
        if (extensionOrder_.empty() || extensionOrder_[0] < 0) break;
        move = extensionOrder_[0];
      }
      ++ply;
      c->PlayMoveAt(move);
      if (c->IsGameOver()) return TerminalScore(*c, ply);
    }
  }
  std::span<const int> scores = ScoresOf(*c);
  int v = ScoreSum(scores);
  entry.cachedEvaluation = v;
  if (searchingPlayer_ >= 0 && searchingPlayer_ < static_cast<int>(scores.size())) {
    entry.ownScore = scores[static_cast<std::size_t>(searchingPlayer_)];
  }
  return v;
}

void SearchEngineOne::ReportProgress(int alpha, int beta, int ply) {
  if (monitor_ == nullptr) return;
  ReportProgressLine(alpha, beta, ply, kProgressBeta, principal_.get());
}

std::string SearchEngineOne::FeatureTags() const {
  std::string out;
  if (tableBestFirst) out += " tableBestFirst";
  if (stateOrder) out += " stateOrder";
  if (tableBestInList) out += " tableBestInList";
  if (playOn) out += " playOn";
  if (history) out += " history";
  if (tableSecondInList) out += " tableSecondInList";
  if (tableSecondFirst) out += " tableSecondFirst";
  if (countSort) out += " countSort";
  if (tableBounds) out += " tableBounds";
  if (aspiration) out += " aspiration";
  if (inertSwitch) out += " inertSwitch";
  return out;
}

std::string SearchEngineOne::Describe() const {
  std::string out = "(table search [";
  out += FeatureTags();
  out += " ]";
  out += LimitsText();
  out += ")";
  return out;
}

}  // namespace match
