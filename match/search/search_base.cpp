/*
 * Carries what a search needs around its tree walk: settings, clock, leaf scores, progress lines
 * and the report on the finished tree. ChooseMove is the way in: it runs Init and Search, then
 * uses the chosen index to find the expected reply in the tree. StartClock has to come before
 * StopDeepening, CheckAbortNow and the progress lines, which measure against the times it sets.
 * AnswerFromLine and RandomLegalMove leave the index of their move in chosenIndex_, which saves
 * ChooseMove a lookup by text. Scores are seen from searchingPlayer_, and both leaf functions
 * count into nodes_.
 */
#include "match/search/search_base.h"

#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "classlib/log.h"
#include "match/eval/ai_evaluator.h"
#include "rules/cell_codec.h"
#include "classlib/json_value.h"
#include "classlib/number_formats.h"
#include "rules/game_state.h"

namespace match {

// The key is spelled in two places; if one changes alone, the build stops here.
static_assert(std::string_view(SearchKeys::kRandomness) == classlib::TextConstants::kRandomnessKey);

namespace {

constexpr double kLogMax = 9.331929865381182;  // log10 of the largest int
constexpr const char* kIllegalResult = "search result is not a legal move: ";
constexpr const char* kStateSeparator = " | ";
constexpr const char* kSecondTextSeparator = " / ";
constexpr const char* kListOpen = "[";
constexpr const char* kListClose = "]";
constexpr const char* kItemSeparator = ",";
constexpr const char* kNoMove = "search found no move; playing a random legal move";
constexpr const char* kSettingsLog = "search settings: ";
constexpr const char* kNoResult = "no result";
constexpr const char* kWin = "win";
constexpr const char* kLoss = "loss";
constexpr const char* kShared = "shared (";
constexpr const char* kSharedSeparator = " ";
constexpr const char* kSharedClose = ")";
constexpr const char* kPliesOpen = " in ";
constexpr const char* kPliesClose = " plies";
constexpr const char* kStopped = "stopped";
constexpr const char* kGoingOn = "going on";
constexpr const char* kAtDepth = " at depth ";
constexpr const char* kAfter = " after ";
constexpr const char* kMsLoss = " ms: loss ";
constexpr const char* kMsWin = " ms: win ";
constexpr const char* kMsOverrun = " ms: the last iteration took ";
constexpr const char* kMsWindow = " ms, window ";
constexpr const char* kWindowSeparator = " / ";
constexpr const char* kFinishPrefix = "chose ";
constexpr const char* kFinishLine = ", line of ";
constexpr const char* kFinishRate = " moves, ";
constexpr const char* kFinishSuffix = " nodes/s";
constexpr const char* kProgressNodes = "nodes ";
constexpr const char* kProgressAlpha = ", alpha ";
constexpr const char* kProgressPly = ", ply ";
constexpr const char* kProgressDeepest = ", deepest ";

std::string Decimal(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return buffer;
}

// Up to seven significant digits without trailing zeros, so 62.5 stays "62.5" and 50 becomes "50".
std::string SingleText(float v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
  return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------
// MoveResult

MoveResult MoveResult::FromNode(const SearchNode& node, std::string text) {
  MoveResult r;
  r.move = node.Move();
  r.text = std::move(text);
  r.firstCount = node.FirstCount();
  r.logScore = node.LogScore();
  r.secondCount = node.SecondCount();
  int s = node.Score();
  r.decided = IsDecidedScore(s);
  r.player = node.Player();
  // Player p is bit p, so player 2 gives 4. A number outside 0 to 30 gives no bit, which keeps the
  // shift within an int.
  int bit = (node.Player() >= 0 && node.Player() < 31) ? (1 << node.Player()) : 0;
  if (s >= kDecidedWin) {
    r.winners = bit;
  } else if (s < kDecidedLoss) {
    // On a loss the bits 1 to 30 are set except the player's own: for player 2 the mask is
    // 0x7FFFFFFA.
    r.winners = ~bit & 0x7FFFFFFE;
  }
  // INT_MAX stands for a decided result whose distance is not known; ToText then leaves out the
  // plies.
  r.pliesToDecision = r.decided ? INT_MAX : 0;
  return r;
}

// Turns one player's value in -1..1 into an opponent's. With two players it is the negative. With
// more, what is left of the winning share is split evenly: for three players and x = 0.5 the share
// is 0.75, the rest 0.25, each opponent gets 0.125, and the result is -0.75.
double MoveResult::ForPlayer(int playerCount, double x) {
  if (playerCount < 3) return -x;
  return ((x + 1.0) * -0.5 + 1.0) / (playerCount - 1) * 2.0 - 1.0;
}

std::string MoveResult::ToText(int viewer, int playerCount) const {
  if (decided) {
    int bit = (viewer >= 0 && viewer < 31) ? (1 << viewer) : 0;
    std::string out;
    // Tested before the comparison with the viewer's bit: a viewer out of range has bit 0, which
    // would equal an empty winners mask and read as a win.
    if (winners == 0) {
      out = kNoResult;
    } else if (winners == bit) {
      out = kWin;
    } else if ((winners & bit) != 0) {
      out = kShared;
      for (int p = 1; p <= 31; ++p) {
        if (p < 31 && (winners & (1 << p)) != 0) {
          out += kSharedSeparator;
          out += std::to_string(p);
        }
      }
      out += kSharedClose;
    } else {
      out = kLoss;
    }
    if (pliesToDecision <= 2147483646) out += kPliesOpen + std::to_string(pliesToDecision) + kPliesClose;
    return out;
  }
  double x = logScore;
  if (viewer != player) x = ForPlayer(playerCount, x);
  // Maps -1..1 to 0..100, so 0.25 becomes "62.5%".
  return SingleText(static_cast<float>((x + 1.0) * 50.0)) + "%";
}

// Seen from the node's own player: 1 when that player is among the winners, a shared win included,
// -1 when only others are, and 0 when undecided or without winners.
int MoveResult::Outcome() const {
  if (!decided || winners == 0) return 0;
  if (player >= 0 && player < 31 && (winners & (1 << player)) != 0) return 1;
  return -1;
}

// ---------------------------------------------------------------------------
// SearchInfo

std::vector<MoveResult> SearchInfo::MoveResults(rules::GameState& state, SearchNode& root) {
  std::vector<MoveResult> out;
  for (const auto& child : root.Children()) {
    if (child) {
      out.push_back(MoveResult::FromNode(*child, state.MoveText(child->Move())));
    } else {
      // A slot without a node still gets an entry, so positions in the list match the root's child
      // slots.
      MoveResult empty;
      empty.text = MoveResult::kEmptySlotText;
      out.push_back(std::move(empty));
    }
  }
  return out;
}

void SearchInfo::Fill(rules::GameState& state, SearchNode& root, SearchInfo& info, int nodes, double seconds) {
  info.Clear();
  info.nodes = nodes;
  info.seconds = seconds;
  double rate = seconds != 0.0 ? nodes / seconds : 0.0;
  // Converting a double beyond the int range is undefined, so the rate is capped first. Zero
  // seconds give a rate of 0 instead of a division by zero.
  info.rate = rate >= 2147483647.0 ? INT_MAX : static_cast<int>(rate);
  info.moveResults = MoveResults(state, root);
}

classlib::JsonObject SearchInfo::ToJson() const {
  classlib::JsonObject out;
  out.Set("nodes", classlib::JsonItem(nodes));
  out.Set("seconds", classlib::JsonItem(seconds));
  out.Set("rate", classlib::JsonItem(rate));
  classlib::JsonList moves;
  for (const MoveResult& r : moveResults) {
    classlib::JsonObject m;
    m.Set("move", classlib::JsonItem(r.move));
    m.Set("text", classlib::JsonItem(r.text));
    m.Set("firstCount", classlib::JsonItem(r.firstCount));
    m.Set("logScore", classlib::JsonItem(static_cast<double>(r.logScore)));
    m.Set("secondCount", classlib::JsonItem(r.secondCount));
    m.Set("decided", classlib::JsonItem(r.decided));
    m.Set("winners", classlib::JsonItem(r.winners));
    m.Set("plies", classlib::JsonItem(r.pliesToDecision));
    m.Set("player", classlib::JsonItem(r.player));
    moves.Add(classlib::JsonItem(m));
  }
  out.Set("moves", classlib::JsonItem(moves));
  // Written only when set, so a reader must be ready for the key to be absent.
  if (lineLength) out.Set("lineLength", classlib::JsonItem(*lineLength));
  return out;
}

// ---------------------------------------------------------------------------
// SearchText

std::string SearchText::CountText(std::int64_t n) {
  // Units are powers of 1024 and the rest is cut off, not rounded: 2047 gives "1K" and 1500000
  // gives "1M".
  if (n >= (std::int64_t{1} << 30)) return std::to_string(n >> 30) + "G";
  if (n >= (std::int64_t{1} << 20)) return std::to_string(n / 1048576) + "M";
  if (n >= 1024) return std::to_string(n / 1024) + "K";
  return std::to_string(n);
}

// Shows a score on a signed logarithmic scale, with 0 at 50%, INT_MAX at 100% and INT_MIN at 0%. A
// score of 1000 has log 3, and 3 / 9.33 is about 0.321, which gives "66.1%".
std::string SearchText::PercentText(int score) {
  double a;
  if (score > 0) {
    a = std::log10(static_cast<double>(score)) / kLogMax;
  } else if (score == INT_MIN) {
    // The size of INT_MIN is one more than INT_MAX, so its logarithm would pass kLogMax by a hair
    // and the text would come out as "-0%".
    a = -1.0;
  } else if (score < 0) {
    a = -std::log10(-static_cast<double>(score)) / kLogMax;
  } else {
    a = 0.0;
  }
  // As people write a share: one decimal at most, none when it is whole
  // ("50%", "62.5%").
  std::string text = Decimal((a + 1.0) * 50.0, 1);
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text + "%";
}

std::string SearchText::StateText(const rules::GameState& source) {
  // Works on a copy: listing the legal moves builds the legal list.
  rules::GameState state(source);
  std::string out = state.DebugText();
  out += kSecondTextSeparator;
  out += state.BoardText();
  out += kStateSeparator;
  out += kListOpen;
  for (int index : state.PlayedIndices()) {
    out += std::to_string(index);
    out += kItemSeparator;
  }
  out += kListClose;
  out += kListOpen;
  int count = state.LegalMoveCount();
  for (int i = 0; i < count; ++i) {
    out += state.MoveText(i);
    out += kItemSeparator;
  }
  out += kListClose;
  return out;
}

// Goes straight to the log, so these warnings appear even when the search is quiet.
void SearchText::LogNoMove(const rules::GameState& state) {
  classlib::Log::Warning(kNoMove);
  classlib::Log::Warning(StateText(state));
}

// ---------------------------------------------------------------------------
// SearchBase

SearchBase::SearchBase() { InstallEvaluator(); }
SearchBase::~SearchBase() = default;

// Extends PositionKey by the four player flags, the phase, the records and the cell bits in
// kUnkeyedCellBits. Positions that differ only in one of these get different keys, barring hash
// collisions; new state that influences the evaluation has to enter the key too.
std::int64_t SearchBase::ScoreKey(const rules::GameState& state) {
  // Every leaf asks for it, so the words are weighed by odd constants side by
  // side instead of one after another; most positions have no records and no
  // cell bits above the token, and skip those after one pass.
  const auto word = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)); };
  const auto& flags = state.PlayerFlags;
  // The added 1 keeps a phase with id 0 apart from no phase at all.
  const std::uint64_t phase = word(state.Phase != nullptr ? state.Phase->IdValue() + 1 : 0);
  std::uint64_t mixed = word(flags[0]) * 0x9E3779B97F4A7C15ULL + word(flags[1]) * 0xC2B2AE3D27D4EB4FULL +
                        word(flags[2]) * 0x165667B19E3779F9ULL + word(flags[3]) * 0xD6E8FEB86659FD93ULL +
                        phase * 0xC4CEB9FE1A85EC53ULL;
  // Each value is multiplied into the running hash, so the order of the values counts as well as
  // the values.
  const auto mix = [&mixed](std::uint64_t value) {
    mixed = (mixed ^ value) * 0x9E3779B97F4A7C15ULL;
    mixed ^= mixed >> 29;
  };
  for (int p = 1; p <= state.PlayerCount; ++p) {
    const std::vector<int>* record = state.Record(p);
    if (record == nullptr) continue;
    // Player and length go in ahead of the entries, so the same entries under another player, or
    // split differently between players, hash differently. An empty record also differs from a
    // missing one.
    mix(word(p) << 32 | record->size());
    for (int v : *record) mix(word(v));
  }
  constexpr int kUnkeyedCellBits = rules::CellCodec::kFlagA | rules::CellCodec::kUpperMarks;
  // The cells two at a time, in two chains.
  static_assert(rules::KeyTables::kCells == 25);
  // Twelve pairs hold cells 0 to 23 and the last cell is read on its own; another board size would
  // need a new split, hence the assertion. Only an OR is gathered, enough to tell whether some
  // cell has an unkeyed bit.
  std::array<std::uint64_t, 12> pairs;
  std::memcpy(pairs.data(), state.Cells.data(), sizeof(pairs));
  std::uint64_t even = word(state.Cells[24]);
  std::uint64_t odd = 0;
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    even |= pairs[i];
    odd |= pairs[i + 1];
  }
  const std::uint64_t any = even | odd;
  // The shift folds the upper cell of each pair onto the lower, so one mask tests both.
  if (((any | any >> 32) & kUnkeyedCellBits) != 0) {
    for (std::size_t c = 0; c < state.Cells.size(); ++c) {
      const int bits = state.Cells[c] & kUnkeyedCellBits;
      // The cell index 0 to 24 fits in the five low bits, with the cell's bits above it: bits 4 on
      // cell 3 give 131.
      if (bits != 0) mix(word(bits) << 5 | c);
    }
  }
  return state.PositionKey ^ static_cast<std::int64_t>(mixed);
}

// A steady clock, so a change of the system time cannot move a deadline. The values mean something
// only as differences.
std::int64_t SearchBase::NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// NaN becomes 0, and a limit of 0 or below switches the time checks off. The upper cap also
// catches infinity before StartClock converts the limit to whole milliseconds.
double SearchBase::ClampTimeLimit(double seconds) {
  // Through single precision, as stored settings are.
  double v = static_cast<double>(static_cast<float>(seconds));
  if (std::isnan(v)) return 0.0;
  if (v > kMaxTimeLimit) return kMaxTimeLimit;
  return v;
}

namespace {
std::optional<double> AnyNumber(const classlib::JsonItem& item) {
  if (item.Kind() == classlib::JsonKind::Float) return static_cast<double>(item.AsFloat());
  if (auto d = item.ReadDouble()) return d;
  if (auto i = item.ReadInt64()) return static_cast<double>(*i);
  return std::nullopt;
}
}  // namespace

// Takes the given setting, then the default, then 0.0; an entry that cannot be read as a number
// counts as missing.
double SearchBase::ReadSeconds(const classlib::JsonItem& settings, const char* key, const classlib::JsonItem& defaults) {
  if (auto v = AnyNumber(classlib::JsonValue::Get(settings, key))) return *v;
  if (defaults.IsObject()) {
    if (const classlib::JsonItem* d = defaults.AsObject().Find(key)) {
      if (auto v = AnyNumber(*d)) return *v;
    }
  }
  return 0.0;
}

// The deadline is set even without a time limit, so users of it must test timeLimit_ > 0 first.
// The -1 in lastProgress_ lets the first progress line out at once.
void SearchBase::StartClock() {
  start_ = NowMillis();
  deadline_ = start_ + static_cast<std::int64_t>(timeLimit_ * 1000.0);
  lastProgress_ = -1;
  deepestReported_ = 0;
  abortChecks_ = 0;
}

// Asked after an iteration that ran from t0 to t1. A decided score whose flag is off is only
// logged, and the time test still follows.
bool SearchBase::StopDeepening(int depth, int score, std::int64_t t0, std::int64_t t1, bool stopWhenDecided,
                               bool stopWhenOverrun) const {
  if (IsDecidedScore(score)) {
    if (!quiet_) {
      Log(std::string(stopWhenDecided ? kStopped : kGoingOn) + kAtDepth + std::to_string(depth) + kAfter +
          std::to_string(t1 - start_) + (score < 0 ? kMsLoss : kMsWin) + std::to_string(INT_MIN) +
          kWindowSeparator + std::to_string(score) + kWindowSeparator + std::to_string(INT_MAX));
    }
    if (stopWhenDecided) return true;
  }
  // Assumes the next iteration takes at least as long as the last. With a limit of 1000 ms and an
  // iteration from 300 to 700 ms, 700 + 400 passes the deadline and deepening ends early.
  if (timeLimit_ > 0.0 && NowMillis() + (t1 - t0) > deadline_) {
    if (!quiet_) {
      Log(std::string(stopWhenOverrun ? kStopped : kGoingOn) + kAtDepth + std::to_string(depth) + kAfter +
          std::to_string(t1 - start_) + kMsOverrun + std::to_string(t1 - t0) + kMsWindow +
          std::to_string(INT_MIN) + kWindowSeparator + std::to_string(score) + kWindowSeparator +
          std::to_string(INT_MAX));
    }
    if (stopWhenOverrun) return true;
  }
  return false;
}

// Turns the best line into the answer. Without a line, or without a node for its first move, it
// returns nothing and changes nothing, so the caller needs another way to a move.
std::optional<std::string> SearchBase::AnswerFromLine(rules::GameState& state, const SearchLine* line,
                                                      double seconds) {
  if (line == nullptr || line->Length() < 1) return std::nullopt;
  int first = line->Moves()[0];
  SearchNode* child = root_ && first >= 0 && first < root_->ChildCount() ? root_->GetChild(first) : nullptr;
  if (child == nullptr) return std::nullopt;
  std::string text = state.MoveText(child->Move());
  chosenIndex_ = child->Move();
  if (monitor_ != nullptr) {
    double rate = seconds > 0.0 ? nodes_ / seconds : 0.0;
    monitor_->Finish(kFinishPrefix + text + kFinishLine + std::to_string(line->Length()) + kFinishRate +
                     Decimal(rate, 0) + kFinishSuffix);
  }
  SearchInfo::Fill(state, *root_, info_, nodes_, seconds);
  // Set after Fill, which clears the info first.
  info_.lineLength = line->Length();
  return text;
}

void SearchBase::ReportProgressLine(int alpha, int beta, int ply, const char* betaLabel, const SearchLine* line) {
  if (monitor_ == nullptr) return;
  std::int64_t now = NowMillis();
  // At most one line every 100 ms. Calls in between return before the depth is noted, so the
  // deepest ply shown is that of the reported calls.
  if (lastProgress_ >= 0 && now - lastProgress_ < 100) return;
  lastProgress_ = now;
  if (ply > deepestReported_) deepestReported_ = ply;
  std::vector<int> lineCopy = line ? line->Moves() : std::vector<int>{};
  std::string text = kProgressNodes + SearchText::CountText(nodes_) + kProgressAlpha + SearchText::PercentText(alpha) +
                     betaLabel + SearchText::PercentText(beta) + kProgressPly + std::to_string(ply) +
                     kProgressDeepest + std::to_string(deepestReported_);
  monitor_->ReportLine(text, lineCopy, ply);
  // Milliseconds over seconds give thousandths of the limit: 500 ms of 2 s is 250.
  if (timeLimit_ > 0.0) monitor_->SetProgress(static_cast<int>(static_cast<double>(now - start_) / timeLimit_));
}

// Leaves the search by exception from whatever depth it has reached. Without a time limit only the
// monitor can end it, and without a monitor only the clock.
void SearchBase::CheckAbortNow() {
  if (monitor_ != nullptr && monitor_->IsCancelled()) throw SearchAborted();
  if (timeLimit_ > 0.0 && NowMillis() > deadline_) throw SearchAborted();
}

std::string SearchBase::ChooseMove(SearchMonitor* monitor, const rules::GameState& state,
                                   const rules::GameState* /*initial*/) {
  Init(state);
  // Cleared before Search, so an index from an earlier move is not taken for this one.
  chosenIndex_ = -1;
  std::string result = Search(monitor, state);
  predictedReply_ = -1;
  // An engine that knows the index of its move leaves it; otherwise it is
  // looked up on a copy (the caller's state is only read).
  int index = chosenIndex_;
  int count = root_ ? root_->ChildCount() : 0;
  if (index < 0) {
    rules::GameState copy(state);
    index = copy.IndexOfMoveText(result);
    count = copy.LegalMoveCount();
    chosenIndex_ = index;
  }
  if (!root_) return result;
  // The index serves both as the legal move's number and as the root's child slot. A missing child
  // or an empty first reply only leaves predictedReply_ at -1.
  if (index >= 0 && index < count) {
    SearchNode* child = index < root_->ChildCount() ? root_->GetChild(index) : nullptr;
    if (child != nullptr) {
      const auto& replies = child->Children();
      if (!replies.empty() && replies[0]) predictedReply_ = replies[0]->Move();
    }
    return result;
  }
  // The text is returned all the same; the warning is the only sign that it did not match a legal
  // move.
  classlib::Log::Warning(kIllegalResult + result + kStateSeparator + SearchText::StateText(state));
  return result;
}

// The ply moves a result towards the middle, so quick wins and late losses score better: a win at
// ply 3 is two steps above one at ply 5. Neither a win nor a loss gives 0.
int SearchBase::TerminalScore(rules::GameState& state, int ply) {
  ++nodes_;
  int r = state.ResultFor(searchingPlayer_);
  if (r == -1) return INT_MIN + kPlyStep * ply;
  if (r == 1) return INT_MAX - kPlyStep * ply;
  return 0;
}

// The span looks into scoreBuffer_, so the next call overwrites it. Entries are indexed by player
// number, hence one more than the player count, and the buffer is resized only when that count
// changes.
std::span<const int> SearchBase::ScoresOf(rules::GameState& state) {
  if (!state.Evaluator) {
    scoreBuffer_ = state.EvaluateAll();
    return scoreBuffer_;
  }
  std::size_t n = static_cast<std::size_t>(state.PlayerCount) + 1;
  if (scoreBuffer_.size() != n) scoreBuffer_.assign(n, 0);
  state.Evaluator->Evaluate(state, std::span<int>(scoreBuffer_));
  return scoreBuffer_;
}

void SearchBase::PreferredOrder(rules::GameState& state, std::vector<int>& out) {
  if (!state.Evaluator) {
    out = state.MoveOrder();
    return;
  }
  // The evaluator is handed random_, so the order can depend on the seed and on earlier draws.
  state.Evaluator->OrderMoves(state, random_, out);
}

// The searching player's score minus all other entries, slot 0 included: {0, 30, 12, 5} for player
// 1 gives 13. Unsigned arithmetic makes an overflow wrap where signed ints would be undefined.
int SearchBase::ScoreSum(std::span<const int> scores) const {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    std::uint32_t v = static_cast<std::uint32_t>(scores[i]);
    if (static_cast<int>(i) == searchingPlayer_) {
      sum += v;
    } else {
      sum -= v;
    }
  }
  return static_cast<int>(sum);
}

int SearchBase::Evaluate(rules::GameState& state, int /*ply*/) {
  ++nodes_;
  return ScoreSum(ScoresOf(state));
}

void SearchBase::ApplySettings(const classlib::JsonItem& settings) {
  classlib::JsonItem defaults(DefaultSettings());
  // Read first, because the log call at the end is dropped or written according to it.
  quiet_ = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kQuiet, defaults);
  timeLimit_ = ClampTimeLimit(ReadSeconds(settings, SearchKeys::kTimeLimit, defaults));
  extraFlag_ = classlib::JsonValue::GetBoolOr(settings, SearchKeys::kExtraFlag, defaults);
  maxDepth_ = classlib::JsonValue::GetIntOr(settings, SearchKeys::kMaxDepth, defaults);
  if (!quiet_) Log(kSettingsLog + classlib::JsonValue::ToText(settings));
}

// One second, quiet, and a depth of -1, which LimitsText treats as no depth limit.
classlib::JsonObject SearchBase::DefaultSettings() const {
  classlib::JsonObject d;
  d.Set(SearchKeys::kTimeLimit, classlib::JsonItem(1));
  d.Set(SearchKeys::kQuiet, classlib::JsonItem(true));
  d.Set(SearchKeys::kMaxDepth, classlib::JsonItem(-1));
  d.Set(SearchKeys::kExtraFlag, classlib::JsonItem(false));
  return d;
}

// Sets the limits without JSON and always makes the search quiet; extraFlag_ keeps its value. With
// 0 seconds the clock plays no part and depth alone limits the search.
void SearchBase::Configure(int maxDepth, double seconds) {
  timeLimit_ = ClampTimeLimit(seconds);
  quiet_ = true;
  maxDepth_ = maxDepth;
}

void SearchBase::Log(const std::string& text) const {
  if (!quiet_) classlib::Log::Info(text);
}

std::string SearchBase::LimitsText() const {
  std::string out;
  if (maxDepth_ > 0) out += " depth " + std::to_string(maxDepth_);
  if (timeLimit_ > 0.0) {
    if (maxDepth_ > 0) out += ",";
    out += " time " + Decimal(timeLimit_, 3) + " s";
  }
  return out;
}

std::string SearchBase::RandomLegalMove(rules::GameState& state) {
  int count = state.LegalMoveCount();
  // With no legal move chosenIndex_ stays as it was and nothing is drawn from random_.
  if (count <= 0) return state.MoveText(0);
  int index = random_.Next(count);
  chosenIndex_ = index;
  return state.MoveText(index);
}

}  // namespace match
