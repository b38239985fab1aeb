/*
 * Deepens an alpha-beta search one ply at a time and answers with the move its best line starts
 * with. Init takes the state's switches, builds the root and sizes the tables; it must run before
 * Search, whose Run repeats SearchStep until a limit, a stop rule or an abort ends it. SearchStep
 * and SearchChild call each other down the tree, sharing the position table and per-ply buffers
 * for states, windows, lines and move orders. Scores keep the searching player's view throughout,
 * so that player's nodes maximise and other players' nodes minimise. Only a completed iteration
 * replaces the principal line.
 */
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

// The twenty slots in each vector start as null pointers; WindowAt and LineAt create the objects
// on first use and grow the vectors for deeper plies.
SearchEngineOne::SearchEngineOne() : windows_(20), lines_(20) { lastProgress_ = -1; }
SearchEngineOne::~SearchEngineOne() = default;

// The values written are the members' present ones, not fixed constants, so after a settings
// change this reports the changed switches.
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
  // Taken before anything is assigned, so the fallback for a missing key is the value held when
  // the call began.
  classlib::JsonItem defaults(DefaultSettings());
  SearchBase::ApplySettings(settings);
  stopWhenOverrun = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kStopWhenOverrun, defaults);
  stopWhenDecided = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kStopWhenDecided, defaults);
  ReadSwitches(settings);
}

// Each switch passes its own present value as the fallback, so a key that is absent leaves it
// alone. The two stop switches are not read here, which means Init's second reading, from the
// state's settings, does not touch them.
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
  // Comes first because it can change tableBits_, which sizes the table below. Switches named in
  // the state's own settings replace those given earlier through ApplySettings.
  ReadSwitches(source.GetSettings());
  rules::GameState state(source);
  root_ = std::make_unique<SearchNode>(state.CurrentPlayer, nullptr, 0, state.LegalMoveCount());
  nodes_ = 0;
  searchingPlayer_ = state.CurrentPlayer;
  historyTable_.Resize(kHistoryBits);
  table_.Resize(tableBits_);
  // Run starts at this depth and does not reset it, so a search begins at iteration 0 only because
  // of this line.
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

// The vector holds pointers, so growing it for a deeper ply moves the pointers and not the
// windows. SearchChild relies on this: it keeps a reference to its own window while the recursion
// below may enlarge the vector.
SearchWindow& SearchEngineOne::WindowAt(int ply, int alpha, int beta) {
  std::size_t i = static_cast<std::size_t>(ply);
  // The i + 1 covers i = 0, where doubling would give size 0; for i = 20 the new size is 40.
  if (i >= windows_.size()) windows_.resize(std::max<std::size_t>(2 * i, i + 1));
  if (!windows_[i]) windows_[i] = std::make_unique<SearchWindow>();
  windows_[i]->alpha = alpha;
  windows_[i]->beta = beta;
  return *windows_[i];
}

// Reuses one line object per ply, emptied for each new child. As with the windows, references stay
// valid when the vector grows.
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

// Finds the entry of the node being searched at this ply. A deeper position can take over the same
// table slot during the recursion; the key then no longer matches and the copy saved on entry to
// the node serves instead. Callers fetch the entry again after each child search, because the slot
// may have changed hands and the vector of copies may have been reallocated.
BoundEntry& SearchEngineOne::EntryOf(int ply, int slot) {
  std::size_t at = static_cast<std::size_t>(ply);
  BoundEntry* inTable = table_.At(slot);
  if (inTable != nullptr && inTable->key == entryKeys_[at]) return *inTable;
  return entryCopies_[at];
}

std::string SearchEngineOne::Search(SearchMonitor* monitor, const rules::GameState& state) {
  rules::GameState copy(state);
  int moveCount = copy.LegalMoveCount();
  monitor_ = monitor;
  completed_ = false;
  StartClock();
  info_.Clear();
  // A forced move needs no search, so the monitor gets neither Begin nor progress, and completed_
  // stays false.
  if (moveCount == 1) {
    monitor_ = nullptr;
    return SingleMove(copy);
  }
  if (monitor_ != nullptr) monitor_->Begin(1000);
  Run(copy);
  double seconds = static_cast<double>(NowMillis() - start_) / 1000.0;
  // The line is empty when no iteration beyond 0 was completed, for example when the deadline
  // passes during iteration 1. The search then falls through to a random legal move. The monitor
  // pointer is cleared on each return path, since the caller owns the monitor.
  if (std::optional<std::string> text = AnswerFromLine(copy, principal_.get(), seconds)) {
    completed_ = true;
    monitor_ = nullptr;
    return *text;
  }
  SearchText::LogNoMove(copy);
  monitor_ = nullptr;
  return RandomLegalMove(copy);
}

// Gives the root its single child and fills the search info with one node and zero seconds, so
// that readers of Root and Info find a result here too.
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
  // A reference, so that SearchStep, which compares the ply with iterationDepth_, sees each
  // increment at once.
  int& depth = iterationDepth_;
  try {
    while (maxDepth_ < 1 || depth <= maxDepth_) {
      rules::GameState& rootState = StateAt(0, state);
      // Needed in every iteration: the previous one moved this slot's line into principal_ and
      // left it null, and SearchChild extends the line of ply 0 without a test.
      lines_[0] = std::make_unique<SearchLine>(&snapshots_);
      std::int64_t started = NowMillis();
      int score;
      if (aspiration && depth >= 1) {
        ++narrowSearches_;
        // The window holds a single whole number strictly inside it. With a previous score of 40
        // it is 39 to 41: a result of 40 confirms the score, while any other result only shows on
        // which side the true score lies, so the full window is searched again.
        score = SearchStep(root_.get(), rootState, 0, previous - 1, previous + 1);
        if (score != previous) {
          // A fresh root line: the narrow search's line is not a full one.
          lines_[0] = std::make_unique<SearchLine>(&snapshots_);
          score = SearchStep(root_.get(), rootState, 0, INT_MIN, INT_MAX);
        }
      } else {
        score = SearchStep(root_.get(), rootState, 0, INT_MIN, INT_MAX);
      }
      previous = score;
      root_->SetResult(score, depth, INT_MIN, INT_MAX);
      // nodes_ is set to 0 once per Run, so this is the total over all iterations so far, not the
      // count of this one.
      root_->SetNodes(nodes_);
      root_->SetLine(lines_[0]->Moves(), depth);
      // Must follow SetLine, which still reads the slot. As this is reached only when SearchStep
      // returned normally, an abort leaves the line of the last completed iteration in place, and
      // that line also guides move ordering in the next iteration.
      principal_ = std::move(lines_[0]);
      completedDepth_ = depth;
      std::int64_t finished = NowMillis();
      // Iteration 0 only evaluates the root position and yields no move, so the stop rules are not
      // asked until iteration 1 is done.
      if (depth < 1) {
        ++depth;
        continue;
      }
      if (StopDeepening(depth, score, started, finished, stopWhenDecided, stopWhenOverrun)) break;
      ++depth;
    }
  } catch (const SearchAborted&) {
    // The iteration in progress is dropped; the last completed one stands.
  }
}

// Returns the score of the state at this ply and stores it in the position table. The node pointer
// is set for the root only; deeper calls get null and record no tree. Any call may leave by
// SearchAborted.
int SearchEngineOne::SearchStep(SearchNode* node, rules::GameState& state, int ply, int alpha, int beta) {
  CheckAbort();
  bool maximising = state.CurrentPlayer == searchingPlayer_;
  std::size_t at = static_cast<std::size_t>(ply);
  if (at >= entryKeys_.size()) {
    entryKeys_.resize(at + 1);
    entryCopies_.resize(at + 1);
  }
  BoundEntry& created = table_.GetOrCreate(state.PositionKey);
  // The slot is the position key's; its cached score and bounds are another
  // position's when the score key differs, and only its moves are kept as
  // ordering hints.
  const std::int64_t scoreKey = ScoreKey(state);
  if (created.scoreKey != scoreKey) {
    BoundEntry fresh;
    fresh.key = created.key;
    fresh.scoreKey = scoreKey;
    fresh.reserved = created.reserved;
    fresh.bestMove = created.bestMove;
    fresh.secondMove = created.secondMove;
    created = fresh;
  }
  int slot = table_.SlotIndexOf(created);
  // The key and the copy must be saved before any child is searched, since EntryOf needs both once
  // the slot is overwritten.
  entryKeys_[at] = created.key;
  entryCopies_[at] = created;
  // Tested before the depth limit, so a finished game gets its exact terminal score and not an
  // evaluation, even on the last ply.
  if (state.IsGameOver()) {
    int score = TerminalScore(state, ply);
    return EntryOf(ply, slot).Store(iterationDepth_, score, alpha, beta);
  }
  if (ply == iterationDepth_) {
    int score = EvaluateCached(state, EntryOf(ply, slot), ply);
    return EntryOf(ply, slot).Store(ply, score, alpha, beta);
  }
  SearchWindow& window = WindowAt(ply, alpha, beta);
  if (tableBounds) {
    BoundEntry& entry = EntryOf(ply, slot);
    // Bounds count only when they were stored at the present iteration depth; older ones come from
    // a shallower search. Suppose alpha is 10 and beta 50: a lower bound of 60 ends the node with
    // 60, while a lower bound of 20 just raises the window's alpha to 20.
    if (entry.depth == iterationDepth_) {
      if (entry.lowerBound >= beta) return entry.lowerBound;
      if (entry.upperBound <= alpha) return entry.upperBound;
      window.alpha = std::max(window.alpha, entry.lowerBound);
      window.beta = std::min(window.beta, entry.upperBound);
    }
  }
  int best = maximising ? INT_MIN : INT_MAX;
  int count = state.LegalMoveCount();
  if (tableBestFirst) {
    int bestMove = EntryOf(ply, slot).bestMove;
    // The stored move may be a hint from a state that shares the position key but differs
    // elsewhere, so it is checked against this state's move count before use as an index.
    if (bestMove >= 0 && bestMove < count) {
      best = SearchChild(node, state, slot, ply, maximising, best, bestMove);
      // SearchChild has already narrowed the shared window. Once beta is no higher than alpha the
      // remaining moves cannot change the result above this node, and a cutoff here also saves the
      // cost of ordering them.
      if (window.beta <= window.alpha) return EntryOf(ply, slot).Store(iterationDepth_, best, alpha, beta);
    }
  }
  if (tableSecondFirst) {
    const BoundEntry& entry = EntryOf(ply, slot);
    int secondMove = entry.secondMove;
    if (secondMove >= 0 && secondMove != entry.bestMove && secondMove < count) {
      best = SearchChild(node, state, slot, ply, maximising, best, secondMove);
      if (window.beta <= window.alpha) return EntryOf(ply, slot).Store(iterationDepth_, best, alpha, beta);
    }
  }
  // The span points into this ply's own order buffer. Deeper calls may enlarge the outer vector,
  // but moving an inner vector keeps its elements where they are, so the span survives the
  // recursion.
  std::span<const int> moves = OrderMoves(node, state, slot, ply);
  for (std::size_t rank = 0; rank < moves.size(); ++rank) {
    int move = moves[rank];
    best = SearchChild(node, state, slot, ply, maximising, best, move);
    if (window.beta <= window.alpha) {
      BoundEntry& entry = EntryOf(ply, slot);
      // Records are keyed by the XOR of the position keys before and after a move, so positions
      // where a move changes the key alike share one record. With a cutoff at rank 2, the moves at
      // ranks 0 and 1 each gain a pass and the move at rank 2 gains a cutoff.
      if (history) {
        std::int64_t positionKey = entryKeys_[at];
        for (std::size_t earlier = 0; earlier < rank; ++earlier) {
          historyTable_.GetOrCreate(positionKey ^ state.KeyAfterMove(moves[earlier])).passes++;
        }
        historyTable_.GetOrCreate(positionKey ^ state.KeyAfterMove(move)).cutoffs++;
      }
      entry.secondMove = move;
      return entry.Store(iterationDepth_, best, alpha, beta);
    }
  }
  ReportProgress(window.alpha, window.beta, ply);
  return EntryOf(ply, slot).Store(iterationDepth_, best, alpha, beta);
}

// Plays one move on the next ply's state buffer, searches it, and folds the score into the
// parent's best value, window, table entry and line. It needs the window and line of this ply to
// exist already: SearchStep makes the window, and Run or the parent's SearchChild makes the line.
int SearchEngineOne::SearchChild(SearchNode* node, rules::GameState& state, int slot, int ply, bool maximising,
                                 int best, int move) {
  const rules::GameAction& action = *state.LegalActions()[static_cast<std::size_t>(move)];
  rules::GameState& child = StateAt(ply + 1, state);
  child.PlayAction(move, action);
  int nodesBefore = nodes_;
  SearchLine& childLine = LineAt(ply + 1, move, child.PositionKey, state.PositionKey ^ child.PositionKey);
  SearchWindow& window = *windows_[static_cast<std::size_t>(ply)];
  SearchWindow windowBefore = window;
  int score = SearchStep(nullptr, child, ply + 1, window.alpha, window.beta);
  if (node != nullptr) {
    RecordChild(node, state.CurrentPlayer, child, move, nodes_ - nodesBefore, score, iterationDepth_, windowBefore);
  }
  // The comparison is strict, so among equal scores the move searched first stays the best one.
  bool improved = maximising ? score > best : score < best;
  if (improved) {
    EntryOf(ply, slot).bestMove = move;
    best = score;
  }
  if (maximising) {
    if (best > window.alpha) window.alpha = best;
  } else {
    if (best < window.beta) window.beta = best;
  }
  // A move that closes the window gets no line, because the node is about to be cut off; it is
  // still kept as the entry's best move above.
  if (improved && window.alpha < window.beta) {
    lines_[static_cast<std::size_t>(ply)]->Extend(childLine);
  }
  return best;
}

// Keeps one node per root move across iterations. The result is overwritten each time, while the
// node count adds up: 200 evaluations in one iteration and 900 in the next leave 1100. A move
// outside the child table throws.
void SearchEngineOne::RecordChild(SearchNode* node, int mover, rules::GameState& child, int move, int spent,
                                  int score, int depth, const SearchWindow& window) {
  if (move < 0 || move >= node->ChildCount()) {
    throw classlib::NotSupportedError(kBadChild + std::to_string(node->ChildCount()) + kBadChildMove +
                                      std::to_string(move) + kBadChildSeparator + SearchText::StateText(child));
  }
  SearchNode* childNode = node->GetChild(move);
  if (childNode == nullptr) {
    childNode = node->AddChild(std::make_unique<SearchNode>(mover, node, move, child.LegalMoveCount()));
  }
  childNode->SetResult(score, depth, window.alpha, window.beta);
  childNode->SetNodes(childNode->Nodes() + spent);
}

// Builds the order in stages: principal line, table moves, moves with a good history, then the
// rest of the base order. The used marks keep a move from entering twice, so an earlier stage
// decides its place.
std::span<const int> SearchEngineOne::OrderMoves(SearchNode* /*node*/, rules::GameState& state, int slot,
                                                 int ply) {
  std::size_t at = static_cast<std::size_t>(ply);
  if (at >= orders_.size()) {
    orders_.resize(at + 1);
    used_.resize(at + 1);
    bases_.resize(at + 1);
  }
  int count = state.LegalMoveCount();
  std::vector<int>& base = bases_[at];
  if (stateOrder) {
    PreferredOrder(state, base);
  } else {
    // The buffer only grows and is shared by all plies, so the permutation is copied into this
    // ply's base before any deeper call can reuse it.
    if (permutation_.size() < static_cast<std::size_t>(count)) permutation_.resize(static_cast<std::size_t>(count));
    auto permutation = classlib::RandomUtil::RandomPermutation(random_, count, permutation_);
    base.assign(permutation.begin(), permutation.end());
  }
  std::vector<int>& order = orders_[at];
  std::vector<char>& used = used_[at];
  order.clear();
  used.assign(static_cast<std::size_t>(count), 0);
  auto usable = [&](int move) { return move >= 0 && move < count && !used[static_cast<std::size_t>(move)]; };
  auto take = [&](int move) {
    used[static_cast<std::size_t>(move)] = 1;
    order.push_back(move);
  };
  // Applies when the preferred order leaves moves out. With five legal moves and a base of 3 and
  // 1, only those two stay unmarked, so the line and table stages cannot bring in 0, 2 or 4. It
  // must run before the table's moves are marked, because it rewrites all the marks.
  if (restrictToStateOrder && static_cast<int>(base.size()) != count) {
    std::fill(used.begin(), used.end(), 1);
    for (int move : base) {
      if (move >= 0 && move < count) used[static_cast<std::size_t>(move)] = 0;
    }
  }
  // The table's moves searched first are not ordered again.
  const BoundEntry& entry = EntryOf(ply, slot);
  if (tableBestFirst && entry.bestMove >= 0 && entry.bestMove < count) {
    used[static_cast<std::size_t>(entry.bestMove)] = 1;
  }
  if (tableSecondFirst && entry.secondMove >= 0 && entry.secondMove < count) {
    used[static_cast<std::size_t>(entry.secondMove)] = 1;
  }
  std::int64_t positionKey = state.PositionKey;
  // A move matches if it reaches the very position the line had at this ply, or if it changes the
  // position key as the line's move did. The second test lets the line's move be tried early in
  // other branches as well.
  if (principal_ && ply < principal_->Length()) {
    std::int64_t lineHash = principal_->Hashes()[at];
    std::int64_t lineKey = principal_->Keys()[at];
    for (int move = 0; move < count; ++move) {
      if (!usable(move)) continue;
      std::int64_t keyAfter = state.KeyAfterMove(move);
      if (keyAfter == lineHash || lineKey == (positionKey ^ keyAfter)) take(move);
    }
  }
  if (tableBestInList && usable(entry.bestMove)) take(entry.bestMove);
  if (tableSecondInList && usable(entry.secondMove)) take(entry.secondMove);
  if (history) {
    for (int move : base) {
      if (!usable(move)) continue;
      const HistoryEntry& record = historyTable_.GetOrCreate(positionKey ^ state.KeyAfterMove(move));
      // A record with equal counts, such as 3 and 3, does not qualify; the move waits for the last
      // stage.
      if (record.cutoffs > record.passes) take(move);
    }
  }
  if (countSort) {
    sortKeys_.assign(static_cast<std::size_t>(count), 0);
    for (int move : base) {
      if (!usable(move)) continue;
      if (const BoundEntry* found = table_.Find(state.KeyAfterMove(move))) {
        // Negated in unsigned arithmetic because negating INT_MIN as a signed int would overflow.
        // Moves without a table entry keep the key 0.
        sortKeys_[static_cast<std::size_t>(move)] =
            static_cast<int>(0u - static_cast<std::uint32_t>(found->cachedEvaluation));
      }
    }
    sorted_.clear();
    // The sort looks up keys by move number, so entries outside the legal range are dropped first.
    for (int move : base) {
      if (move >= 0 && move < count) sorted_.push_back(move);
    }
    classlib::RandomUtil::SortIndices(sortKeys_, sorted_);
    base.assign(sorted_.begin(), sorted_.end());
  }
  for (int move : base) {
    if (usable(move)) take(move);
  }
  return order;
}

// Scores a leaf and counts it, even when the score comes from the cache. Finished games met by
// SearchStep do not pass through here and so are not in nodes_.
int SearchEngineOne::EvaluateCached(rules::GameState& state, BoundEntry& entry, int ply) {
  ++nodes_;
  // Zero doubles as the mark for not yet evaluated, so a position whose score is 0 is worked out
  // anew at each visit.
  if (entry.cachedEvaluation != 0) return entry.cachedEvaluation;
  // Plays on the table's or the preferred moves until the turn has passed.
  rules::GameState* scored = &state;
  if (playOn && !state.TurnHasPassed()) {
    // Plays on in a scratch copy, because the caller's state is the search's own buffer for this
    // ply.
    scored = &RefillState(scratch_, state);
    while (!scored->TurnHasPassed()) {
      int move = -1;
      int count = scored->LegalMoveCount();
      const BoundEntry* known = table_.Find(scored->PositionKey);
      if (known != nullptr && known->bestMove >= 0 && known->bestMove < count) {
        move = known->bestMove;
      } else {
        PreferredOrder(*scored, extensionOrder_);
        if (extensionOrder_.empty() || extensionOrder_[0] < 0) break;
        move = extensionOrder_[0];
      }
      ++ply;
      scored->PlayMoveAt(move);
      // Returned without being cached: a terminal score depends on the ply, and the entry can be
      // reached at other plies. A win after playing on to ply 7 scores 2147483647 - 700000 =
      // 2146783647.
      if (scored->IsGameOver()) return TerminalScore(*scored, ply);
    }
  }
  std::span<const int> scores = ScoresOf(*scored);
  int score = ScoreSum(scores);
  entry.cachedEvaluation = score;
  if (searchingPlayer_ >= 0 && searchingPlayer_ < static_cast<int>(scores.size())) {
    entry.ownScore = scores[static_cast<std::size_t>(searchingPlayer_)];
  }
  return score;
}

void SearchEngineOne::ReportProgress(int alpha, int beta, int ply) {
  if (monitor_ == nullptr || !monitor_->WantsProgress()) return;
  ReportProgressLine(alpha, beta, ply, kProgressBeta, principal_.get());
}

// Each tag brings its own leading space, which is why Describe adds a space before the closing
// bracket.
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

// With history and tableBounds on, a depth limit of 4 and 1.5 seconds this gives "(table search [
// history tableBounds ] depth 4, time 1.500 s)".
std::string SearchEngineOne::Describe() const {
  std::string out = "(table search [";
  out += FeatureTags();
  out += " ]";
  out += LimitsText();
  out += ")";
  return out;
}

}  // namespace match
