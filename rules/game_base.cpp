/*
 * Runs one game from set-up to result: it fills the settings, seed and board, hands out the legal
 * moves by index or text, and plays them. Every play by index or text, and every playout step,
 * goes through PlayMoveAt. Unless a game class plays its short list in its own way, ApplyGuarded
 * then saves, applies, and either finishes the ply or restores the state and reports the failure.
 * Finishing a ply empties the legal list, so an index or action pointer holds only until the next
 * play. Queries rebuild the list on demand, and an empty list therefore means "not built" as well
 * as "no moves".
 */
#include "rules/game_base.h"

#include <chrono>
#include <exception>

#include "classlib/error_text.h"
#include "classlib/log.h"
#include "classlib/text.h"
#include "classlib/json_value.h"
#include "classlib/random_util.h"
#include "rules/actions/move_text_literals.h"
#include "rules/board/board_geometry.h"
#include "rules/turn_phase.h"

namespace rules {

namespace {

constexpr const char* kGameName = "Towers";
constexpr const char* kSeedPrefix = "seed ";
constexpr const char* kNoActionText = "(none)";
constexpr const char* kBadIndexBefore = "(no move ";
constexpr const char* kBadIndexAfter = ")";
constexpr const char* kNotLegal = " is not a legal move.";
constexpr const char* kLegalList = " Legal moves: [";
constexpr const char* kListSeparator = ", ";
constexpr const char* kListClose = "]";
constexpr const char* kHistoryList = " History: [";
constexpr const char* kListingFailed = "(listing failed)";
constexpr const char* kWinnerSuffix = " wins";
constexpr const char* kNoMovesMessage = "no legal moves in the playout: ";
constexpr const char* kFailedAction = "an action failed while it was applied: ";
constexpr const char* kTypeJsonKey = "kind";
constexpr const char* kTypeJsonValue = "rules";
constexpr const char* kClassJsonKey = "class";

// One generator per playout: splitmix64, small and fast.
struct PlayoutRandom {
  // The whole generator state, so equal seeds give equal playouts from equal positions. The step
  // added to it is odd, so it takes all 2^64 values before repeating, and a seed of 0 works like
  // any other.
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Scales the upper 32 random bits to 0 .. bound - 1 without a division: upper bits 0x80000000
  // with bound 5 give 2. The bound must be positive; RandomPlayout rules out a count of 0 before
  // it calls this.
  int Below(int bound) {
    return static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(bound)) >> 32);
  }
};


}  // namespace

const std::array<std::string, 7>& GameRoot::OutcomeNames() {
  // Entry 0 belongs to no result code, since 0 means no result; StatusText falls back on it for
  // codes past the end of the table. Code -4 reads entry 4, "ply limit reached".
  static const std::array<std::string, 7> names = {"unplayable powers", "unplayable powers", "abandoned",
                                                   "agreed draw",       "ply limit reached",  "timed out",
                                                   "no contest"};
  return names;
}

GameBase::GameBase() = default;

// PushHistory calls this when the next entry would not fit: 100 plies grow to 200 entries. The 100
// covers a state with no plies yet, where doubling would leave no room.
void GameBase::GrowHistory() {
  History.resize(static_cast<std::size_t>(PlyCount > 0 ? PlyCount * 2 : 100));
}

// The legal list, the short-list count and the key cache are left out on purpose. The list points
// into the other state's action pool, which that state frees on its next play, so the copy starts
// with no list and builds its own.
GameBase::GameBase(const GameBase& other)
    : GameRoot(other),
      Keys(other.Keys),
      CurrentPlayer(other.CurrentPlayer),
      PlayerCount(other.PlayerCount),
      PlyCount(other.PlyCount),
      GameName(other.GameName),
      Seed(other.Seed),
      Geometry(other.Geometry),
      Result(other.Result),
      PositionKey(other.PositionKey),
      Settings(other.Settings),
      History(other.History) {}

GameBase::~GameBase() { ClearLegalActions(); }

// The pool is not reset here, because the given actions may live in it. The short-list count has
// to go, or PlayMoveAt and LegalMoveCount would still answer from it when the new list is empty;
// with it at 0, an empty list is simply rebuilt on the next query.
void GameBase::ReplaceLegalActions(std::vector<const GameAction*> actions) {
  legalActions_ = std::move(actions);
  compactCount_ = 0;
  KeyCache.clear();
  HasKeyCache = false;
}


// With result 2, player 2 gets 1 and player 1 gets -1. Negative codes such as -4 give 0 to
// everyone, as does a game still running.
int GameBase::ResultFor(int player) const {
  if (Result <= 0) return 0;
  return Result == player ? 1 : -1;
}

std::vector<int> GameBase::HistoryCopy() const {
  return std::vector<int>(History.begin(), History.begin() + PlyCount);
}

std::string GameBase::StatusText() const {
  if (IsGameOver()) {
    // A look-ahead state past the limit has no result recorded.
    const int result = Result == kNoResult ? kPlyLimitReached : Result;
    if (result < 0) {
      int index = -result;
      const std::array<std::string, 7>& names = OutcomeNames();
      if (index >= static_cast<int>(names.size())) return names[0];
      return names[static_cast<std::size_t>(index)];
    }
    return PlayerName(result) + kWinnerSuffix;
  }
  return CurrentPlayerName() + " " + kPhaseTextMove;
}

namespace {
// Out of the play's way: the message's strings would otherwise give every
// play a large stack frame to set up.
[[noreturn]] [[gnu::noinline]] [[gnu::cold]] void ThrowIndexOutside(int index, int count) {
  throw classlib::IndexOutOfRangeError("legal move index " + std::to_string(index) + " is outside 0 to " +
                                       std::to_string(count));
}
}  // namespace

void GameBase::PlayMoveAt(int index) {
  // The short list first: a playout counts it, then plays from it.
  if (legalActions_.empty() && compactCount_ > 0) {
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails like any
    // index that is too large.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(compactCount_)) ThrowIndexOutside(index, compactCount_);
    PlayCompactMove(index);
    return;
  }
  // Counting may build the full list or only set the short count, so the list is tested again
  // below to see which of the two happened.
  const int count = LegalMoveCount();
  if (index < 0 || index >= count) ThrowIndexOutside(index, count);
  if (legalActions_.empty()) {
    PlayCompactMove(index);
    return;
  }
  ApplyGuarded(index, *legalActions_[static_cast<std::size_t>(index)]);
}

void GameBase::PlayCompactMove(int index) {
  // Only a game class that keeps a short list plays from it.
  const auto& list = RebuildLegalActions();
  // The short list has the same order as the full one, so the index carries over unchanged.
  ApplyGuarded(index, *list.at(static_cast<std::size_t>(index)));
}

void GameBase::PlayAction(int index, const GameAction& action) { ApplyGuarded(index, action); }

void GameBase::ApplyGuarded(int index, const GameAction& action) {
  // The save must come before Apply, which may fail halfway through its changes.
  const bool saved = SaveForUndo(action);
  try {
    Apply(action);
  } catch (const std::exception& e) {
    // Put everything back so the failure is not mistaken for a position.
    if (saved) RestoreFromUndo();
    ReportFailedAction(e);
  }
  // The key is read while the action still exists: FinishPlay empties the pool that usually holds
  // it. After a failure this line is not reached, so no history entry is made and the position key
  // is not replaced.
  FinishPlay(index, action.KeyField());
}

// Runs after the restore, so the moves it lists are those of the position before the action. The
// listing goes to the log only; the raised error carries just the short text. A failing listing
// must not hide the first error, hence the inner catch.
void GameBase::ReportFailedAction(const std::exception& e) {
  std::string debug;
  try {
    debug = DebugText();
  } catch (const std::exception& listing) {
    classlib::Log::Error(std::string(kListingFailed) + " " + classlib::ErrorText(listing));
    debug = kListingFailed;
  }
  classlib::Log::Error(std::string(kFailedAction) + classlib::ErrorText(e) + "; " + debug);
  throw ActionFailedError(std::string(kFailedAction) + classlib::ErrorText(e));
}


std::vector<int> GameBase::MoveOrder() {
  int count = LegalMoveCount();
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  return order;
}

// A move text can match more than one index, and the text lookup then takes the lowest. An empty
// list puts every index out of range, so index 5 gives "(no move 5)".
std::string GameBase::MoveText(int index) const {
  const auto& list = LegalActions();
  if (index >= 0 && index < static_cast<int>(list.size())) {
    const GameAction* action = list[static_cast<std::size_t>(index)];
    if (action == nullptr) return kNoActionText;
    return action->Describe(AsGameState());
  }
  return kBadIndexBefore + std::to_string(index) + kBadIndexAfter;
}

int GameBase::IndexOfMoveText(std::string_view text) const {
  int count = LegalMoveCount();
  for (int i = 0; i < count; ++i) {
    if (classlib::EqualsOrdinalIgnoreCase(MoveText(i), text)) return i;
  }
  return -1;
}

bool GameBase::TryPlayMoveText(std::string_view text) {
  int i = IndexOfMoveText(text);
  if (i >= 0) PlayMoveAt(i);
  return i >= 0;
}

// Returns true or throws, never false. An exception from the play itself, such as
// ActionFailedError, passes through unchanged.
bool GameBase::PlayMoveTextOrThrow(std::string_view text) {
  if (TryPlayMoveText(text)) return true;
  std::string message = classlib::EchoText(text);
  message += kNotLegal;
  message += DebugText();
  throw classlib::RulesError(message);
}

std::string GameBase::DebugText() const {
  std::string out = kLegalList;
  try {
    int count = LegalMoveCount();
    for (int i = 0; i < count; ++i) {
      out += MoveText(i);
      out += kListSeparator;
    }
  } catch (const std::exception& e) {
    // A move text that cannot be made ends the list with the marker.
    classlib::Log::Error(std::string(kListingFailed) + " " + classlib::ErrorText(e));
    out += kListingFailed;
  }
  out += kListClose;
  out += kHistoryList;
  for (int i = 0; i < PlyCount; ++i) {
    out += std::to_string(History[static_cast<std::size_t>(i)]);
    out += kListSeparator;
  }
  out += kListClose;
  return out;
}

std::int64_t GameBase::KeyAfterMove(int index) {
  const auto& list = LegalActions();
  if (index < 0 || index >= static_cast<int>(list.size())) {
    throw classlib::IndexOutOfRangeError("legal move index " + std::to_string(index) +
                                         " is outside 0 to " + std::to_string(list.size()));
  }
  // (No action class overrides Key: the stored key is read directly.)
  std::int64_t key = list[static_cast<std::size_t>(index)]->KeyField();
  // A stored key of -1 means the action does not know its resulting key, so the move has to be
  // tried on a copy.
  if (key != -1) return key;
  if (!HasKeyCache) {
    KeyCache.assign(list.size(), 0);
    HasKeyCache = true;
  }
  std::int64_t& entry = KeyCache[static_cast<std::size_t>(index)];
  // 0 marks an entry not yet computed. The index is valid on the copy only if it builds its legal
  // list in the same order as this state.
  if (entry == 0) {
    std::unique_ptr<GameBase> copy = Clone();
    copy->PlayMoveAt(index);
    entry = copy->GetPositionKey();
  }
  return entry;
}

classlib::JsonObject GameBase::DefaultSettings() const {
  classlib::JsonObject defaults;
  defaults.Set("type", classlib::JsonItem(SimpleClassName()));
  defaults.Set("version", classlib::JsonItem(1));
  defaults.Set("players", classlib::JsonItem(2));
  return defaults;
}

void GameBase::Init(const classlib::JsonItem& settings) {
  classlib::JsonObject defaults = DefaultSettings();
  GameName = kGameName;
  // A seed already in the field wins over the one in the settings.
  Seed = ResolveSeed(settings, Seed);
  classlib::JsonItem board = classlib::JsonValue::Get(settings, GeometryTexts::kBoardKey);
  if (board.IsNull()) {
    // Geometry is immutable once built: every game on the plain board shares
    // one, built on first use, instead of building its tables again.
    static const std::shared_ptr<const BoardGeometry> plainBoard = [] {
      classlib::JsonObject plain;
      plain.Set(GeometryTexts::kSizeKey, classlib::JsonItem(BoardGeometry::kSupportedSize));
      auto geometry = std::make_shared<SquareBoardGeometry>();
      // No game is passed, because the board is shared and outlives the game that first asks for
      // it.
      geometry->Init(nullptr, classlib::JsonItem(plain));
      return std::shared_ptr<const BoardGeometry>(std::move(geometry));
    }();
    Geometry = plainBoard;
  } else {
    auto geometry = std::make_shared<SquareBoardGeometry>();
    geometry->Init(this, board);
    Geometry = std::move(geometry);
  }
  History.assign(100, 0);
  PlayerCount = classlib::JsonValue::GetIntOr(settings, "players", classlib::JsonItem(defaults));
  CurrentPlayer = 1;
  Settings = settings;
  // Comes last so that the game class finds the seed, board, history room, player count and
  // settings in place.
  AfterInit();
}

// Both 0 and -1 stand for "no seed". A given 0 with 42 in the settings yields 42; if neither
// source has one, a new seed is drawn.
std::int64_t GameBase::ResolveSeed(const classlib::JsonItem& settings, std::int64_t given) {
  if (given != 0 && given != -1) return given;
  std::int64_t fromSettings = classlib::JsonValue::GetLong(settings, "seed", -1);
  if (fromSettings != 0 && fromSettings != -1) return fromSettings;
  return classlib::FastRandom::NewSeed();
}

std::string GameBase::GetSeedText() const { return kSeedPrefix + std::to_string(Seed); }


// The history must hold at least as many entries as there are plies, since PlayedIndices and
// HistoryCopy read that many; added entries are 0. Lowering the count does not take back a
// ply-limit result already recorded.
void GameBase::SetPlyCount(int plies) {
  if (plies > static_cast<int>(History.size())) History.resize(static_cast<std::size_t>(plies));
  PlyCount = plies;
  if (PlyCount >= kPlyLimit && Result == kNoResult) Result = kPlyLimitReached;
}

int GameBase::IndexOfActionMatching(int value) const {
  const auto& list = LegalActions();
  const GameState& self = AsGameState();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]->Matches(self, value)) return static_cast<int>(i);
  }
  return -1;
}

bool GameBase::AnyActionFlagged() const {
  for (const GameAction* action : LegalActions()) {
    if (action->IsFlagged()) return true;
  }
  return false;
}

bool GameBase::OffersFixedMove() const {
  int count = LegalMoveCount();
  for (int i = 0; i < count; ++i) {
    if (classlib::EqualsOrdinalIgnoreCase(MoveText(i), texts::kNoCellText)) return true;
  }
  return false;
}

int GameBase::RandomPlayout(std::uint64_t seed) {
  // Taken before the first move, because the player to act changes during the playout.
  int start = CurrentPlayer;
  PlayoutRandom random{seed};
  try {
    int count = LegalMoveCount();
    // Bounds the loop even if the game never reports its end. From ply 0 this is 301, which allows
    // 300 plays before it reaches 1; from ply 310 it is 1 at once and nothing is played.
    int remaining = (PlyCount > kPlyLimit ? PlyCount : kPlyLimit) - PlyCount + 1;
    while (true) {
      if (IsGameOver() || remaining == 1) break;
      // Caught just below, so a position without moves ends the playout with a log entry rather
      // than an error to the caller.
      if (count == 0) throw classlib::RulesError(kNoMovesMessage + DebugText());
      PlayMoveAt(random.Below(count));
      if (IsGameOver()) break;
      count = LegalMoveCount();
      --remaining;
    }
  } catch (const std::exception& e) {
    // The playout ends at the failure; the result is that of the position.
    classlib::Log::Error(classlib::ErrorText(e));
  }
  return ResultFor(start);
}

int GameBase::RandomPlayout() {
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return RandomPlayout(static_cast<std::uint64_t>(now));
}

std::string GameBase::TypeJson() const {
  return classlib::JsonValue::BraceJoin({classlib::JsonValue::FormatKeyValue(kTypeJsonKey, kTypeJsonValue),
                                      classlib::JsonValue::FormatKeyValue(kClassJsonKey,
                                                                       SimpleClassName())});
}

}  // namespace rules
