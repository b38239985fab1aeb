/*
 * Sets up one game's state from a settings map, copies and rewinds it for searches, and offers the
 * texts, test-position edits and undo support around it. LoadSettings validates the settings and
 * draws the powers before it changes the state, then resets the fields, lets each player's power
 * set itself up and hands over to the phase flow through AdvancePhase. From then on Apply carries
 * out one action and advances the phase. Searches refill a state with AssignFrom, or play on it
 * with PlayActionKeepingSource and rewind with TakeBack. Player records are shared between copies
 * and the undo save, so writes to them go through WritableRecord. The evaluator maker and the
 * verbose switch are process-wide and shared by all states.
 */
#include "rules/game_state.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/text.h"
#include "classlib/json_value.h"
#include "rules/board/board_geometry.h"
#include "rules/player_power.h"
#include "rules/powers/combinations.h"
#include "rules/powers/drawing.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {

// The installed maker and the mutex that guards it; the functions here that read or replace the
// maker hold the lock while they do so.
struct MakerSlot {
  std::mutex lock;
  EvaluatorMaker maker;
};

// A function-local static is built on first use, so a maker can be installed from another file's
// static initialiser, whatever the order in which files are initialised.
MakerSlot& InstalledMaker() {
  static MakerSlot slot;
  return slot;
}

// Gives null when no maker is installed. The state then has no evaluator: MoveOrder falls back to
// the base order and RequireEvaluator throws.
std::shared_ptr<const StateEvaluator> MakeEvaluator(const GameState& state, const classlib::JsonItem& settings) {
  EvaluatorMaker maker;
  {
    MakerSlot& slot = InstalledMaker();
    std::lock_guard<std::mutex> hold(slot.lock);
    // The maker is copied under the lock and called after its release, so a slow maker blocks
    // nobody and one that itself calls SetEvaluatorMaker or HasEvaluatorMaker cannot deadlock.
    maker = slot.maker;
  }
  return maker ? maker(state, settings) : nullptr;
}

std::atomic<bool> g_verbose{true};

constexpr const char* kNameOpen = " (";
constexpr const char* kNameClose = ")";
constexpr const char* kStatusSeparator = ": ";
constexpr const char* kNamesSeparator = " / ";
constexpr const char* kOptionKeyPrefix = "power";
constexpr const char* kFlagText15 = "warded";
constexpr const char* kFlagText16 = "sealed";
constexpr const char* kFlagText13 = "flagged";
constexpr const char* kMark1Text = "mark1";
constexpr const char* kMark2Text = "mark2";
constexpr const char* kTokenSeparator = "/";
constexpr const char* kTextSeparator = ",";
constexpr const char* kSeedLog = "set-up with seed ";
constexpr const char* kNamesLog = "powers: ";
constexpr const char* kPowerLog = "power of ";
constexpr const char* kPowerLogMiddle = ": ";
constexpr const char* kPickedLog = "drawn powers: ";
// A given name with this prefix (any case) is replaced by a power drawn from
// the filter that the rest of the name gives, e.g. "randomBasic".
constexpr const char* kRandomNamePrefix = "random";
// Must equal the length of kRandomNamePrefix: HasRandomPrefix compares this many characters and
// ChoosePowers cuts this many off to get the filter.
constexpr std::size_t kRandomNamePrefixLength = 6;
// The pool of a fully random draw, and the restriction that keeps powers in
// trial out of it unless the filter is open.
constexpr const char* kRandomFilter = "Drawable";
// The blanks at both ends matter, because the text is glued directly behind kRandomFilter and
// directly before an opening bracket.
constexpr const char* kRestrictionFilter = " -Experimental -Draft ";
constexpr const char* kCountFilterMiddle = "|Trio ";
constexpr const char* kGroupOpen = "(";
constexpr const char* kGroupClose = ")";
// Passes of random draws tried before the set-up gives up.
constexpr int kMaxDrawPasses = 100;
constexpr const char* kNoAllowedDraw = "no allowed combination of powers could be drawn for the filters ";

// The length test comes first, so a name shorter than the prefix is simply not random. The bare
// prefix counts as random and leaves an empty filter text.
bool HasRandomPrefix(const std::string& name) {
  return name.size() >= kRandomNamePrefixLength &&
         classlib::EqualsOrdinalIgnoreCase(std::string_view(name).substr(0, kRandomNamePrefixLength),
                                           kRandomNamePrefix);
}


// Player numbers start at 1, so the second player's power is stored under "power2". Settings
// without an options map only get the log line.
void RecordPowerName(const classlib::JsonItem& options, int player, const PowerDefinition& d) {
  if (GameState::Verbose()) {
    classlib::Log::Debug(std::string(kPowerLog) + GameState::PlayerLabels()[static_cast<std::size_t>(player)] +
                         kPowerLogMiddle + d.Name());
  }
  if (options.IsObject()) {
    options.AsObject().Set(kOptionKeyPrefix + std::to_string(player), classlib::JsonItem(d.Name()));
  }
}

}  // namespace

// PhaseById and NextPhaseOf index these arrays without a range test, so each id from 0 to
// kPhaseCount - 1 has to be filled here. Addresses are stored, which lets phases be compared and
// passed on by pointer.
PhaseTables PhaseTables::Make() {
  PhaseTables t{};
  for (int id = 0; id < kPhaseCount; ++id) {
    const TurnPhase& phase = TurnPhase::Get(id);
    t.byId[static_cast<std::size_t>(id)] = &phase;
    t.next[static_cast<std::size_t>(id)] = &TurnPhase::Next(phase);
  }
  return t;
}

// Checked against the row's length, not its capacity: in a row of two workers slot 2 throws,
// although the array behind it has eight cells. operator[] makes no such test.
int WorkerRow::At(int slot) const {
  if (slot < 0 || slot >= count_) {
    throw classlib::IndexOutOfRangeError("worker slot " + std::to_string(slot) + " is outside 0 to " +
                                         std::to_string(count_));
  }
  return cells_[static_cast<std::size_t>(slot)];
}

// The count is tested before anything is written, so a refused count leaves the row as it was. All
// eight cells are cleared, not just the first count, so no cell from an earlier game lingers
// behind the end of the row.
void WorkerRow::Reset(int count) {
  if (count < 0 || count > kCapacity) {
    throw classlib::ArgumentOutOfRangeError("worker count " + std::to_string(count));
  }
  cells_.fill(-1);
  count_ = static_cast<std::int8_t>(count);
}

// A full row and an empty one both return their length, which is no valid slot; compare the result
// with size() before using it.
int WorkerRow::FirstFree() const {
  for (int i = 0; i < count_; ++i) {
    if (cells_[static_cast<std::size_t>(i)] == -1) return i;
  }
  return count_;
}

bool GameState::Verbose() { return g_verbose.load(std::memory_order_relaxed); }
void GameState::SetVerbose(bool verbose) { g_verbose.store(verbose, std::memory_order_relaxed); }

void GameState::SetPlainShortcuts(bool on) { plainShortcuts_.store(on, std::memory_order_relaxed); }

// Entry 0 is an empty text standing for no player, so player numbers index the array directly.
const std::array<std::string, 4>& GameState::PlayerLabels() {
  static const std::array<std::string, 4> labels = {"", "Player 1", "Player 2", "Player 3"};
  return labels;
}

// Players 1 to 3 start with the plain power, so PowerOf works on them before any settings are
// loaded. Entry 0 stays null and must not be passed to PowerOf.
GameState::GameState() {
  const PowerDefinition* plain = &PowerDefinition::ById(PowerId::PLAIN);
  Powers = {nullptr, plain, plain, plain};
  Phase = &PhaseById(PhaseId::PLACEMENT);
}

// Members missing from this list start from their in-class defaults: the copy has no undo save, no
// spare records, no kept play and fresh move options. The records are shared by pointer, which
// raises their use count and makes the next writer on either side take a new vector.
GameState::GameState(const GameState& other)
    : GameBase(other),
      RulesStateData(other),
      PlayerRecords(other.PlayerRecords),
      Powers(other.Powers),
      Evaluator(other.Evaluator) {}

// Keep in step with the copy constructors of GameBase and GameState.
void GameState::AssignFrom(const GameState& other, int equalPlies) {
  if (this == &other) return;
  // The mark belongs to the contents being overwritten; left set, it would make a later TakeBack
  // skip the parts it believes unchanged.
  kept_ = false;
  ClearLegalActions();
  KeyCache.clear();
  HasKeyCache = false;
  if (Keys != other.Keys) Keys = other.Keys;
  CurrentPlayer = other.CurrentPlayer;
  PlayerCount = other.PlayerCount;
  // Only the played part of the history is read; the rest is spare room.
  History.resize(other.History.size());
  const std::size_t played = std::min<std::size_t>(static_cast<std::size_t>(std::max(other.PlyCount, 0)), other.History.size());
  // Both counts are clamped, so the copy below never leaves the vectors. With 12 plies played and
  // equalPlies 10, only entries 10 and 11 are copied; with equalPlies 15 it becomes 12 and nothing
  // is copied.
  const std::size_t same = std::min<std::size_t>(static_cast<std::size_t>(std::max(equalPlies, 0)), played);
  std::copy(other.History.begin() + static_cast<std::ptrdiff_t>(same),
            other.History.begin() + static_cast<std::ptrdiff_t>(played), History.begin() + static_cast<std::ptrdiff_t>(same));
  PlyCount = other.PlyCount;
  GameName = other.GameName;
  Seed = other.Seed;
  if (Geometry != other.Geometry) Geometry = other.Geometry;
  Result = other.Result;
  PositionKey = other.PositionKey;
  // Shared parts are reassigned only when they differ: a search refills
  // its states from states of the same game, and each reassignment of a
  // shared pointer costs two atomic count changes.
  if (!Settings.SameAs(other.Settings)) Settings = other.Settings;
  // Copies just the RulesStateData base, which is trivially copyable and holds the board, flags,
  // phase and turn counters in one block.
  static_cast<RulesStateData&>(*this) = other;
  for (std::size_t p = 0; p < PlayerRecords.size(); ++p) {
    if (PlayerRecords[p] != other.PlayerRecords[p]) PlayerRecords[p] = other.PlayerRecords[p];
  }
  Powers = other.Powers;
  if (Evaluator != other.Evaluator) Evaluator = other.Evaluator;
  // Scratch values worked out for the old position; PrepareMoveContext fills them again before
  // they are read for step tests.
  MoveOptions = MoveOptionFlags{};
  ClimbTestPlayer = 0;
}

// The state must already equal the source. Disarming the undo records keeps WritableRecord from
// setting aside a copy that nobody would restore.
void GameState::PlayActionOnCopy(const GameState& source, int index, const GameAction& action) {
  // No save to keep the records for.
  undoRecordsArmed_ = false;
  try {
    Apply(action);
  } catch (const std::exception& e) {
    // A failed action may have changed part of the state, so the whole source is copied back
    // before the failure is reported; this also clears the kept mark.
    AssignFrom(source);
    ReportFailedAction(e);
  }
  FinishPlay(index, action.KeyField());
}

void GameState::PlayActionKeepingSource(const GameState& source, int index, const GameAction& action) {
  PlayActionOnCopy(source, index, action);
  // Set only after the play has succeeded. A failing action raises before this line, so TakeBack
  // then copies the whole source.
  kept_ = true;
}

// The source must be the state the kept play started from, unchanged since; another state of the
// same game would leave the skipped parts wrong. equalPlies matters only on the full-copy path.
void GameState::TakeBack(const GameState& source, int equalPlies) {
  if (!kept_) {
    AssignFrom(source, equalPlies);
    return;
  }
  // Cleared at once, since the mark covers a single play: a second TakeBack goes through
  // AssignFrom.
  kept_ = false;
  // AssignFrom without the parts no play changes (the key tables, the
  // player count, the name, seed, geometry and settings, the powers and the
  // evaluator) and without the history the play left as it was.
  ClearLegalActions();
  KeyCache.clear();
  HasKeyCache = false;
  CurrentPlayer = source.CurrentPlayer;
  History.resize(source.History.size());
  PlyCount = source.PlyCount;
  Result = source.Result;
  PositionKey = source.PositionKey;
  static_cast<RulesStateData&>(*this) = source;
  for (std::size_t p = 0; p < PlayerRecords.size(); ++p) {
    // Compares pointers, not values. A play that wrote a record left a different vector here, and
    // sharing the source's again drops it.
    if (PlayerRecords[p] != source.PlayerRecords[p]) PlayerRecords[p] = source.PlayerRecords[p];
  }
  MoveOptions = MoveOptionFlags{};
  ClimbTestPlayer = 0;
}

GameState::~GameState() = default;

std::unique_ptr<GameBase> GameState::Clone() const { return std::make_unique<GameState>(*this); }

GameState GameState::FromSettingsJson(std::string_view json) {
  GameState state;
  state.LoadSettingsJson(json);
  return state;
}

void GameState::LoadSettingsJson(std::string_view json) {
  classlib::JsonItem settings = classlib::JsonValue::ParseOrThrow(json);
  // Stricter than LoadSettings, which accepts a null item as empty settings: the JSON text "null"
  // is refused here.
  if (!settings.IsObject()) {
    throw classlib::FormatError("the settings must be a JSON object");
  }
  LoadSettings(settings);
}

classlib::JsonObject GameState::DefaultSettings() const {
  classlib::JsonObject defaults = GameBase::DefaultSettings();
  defaults.Set(kBoardSizeKey, classlib::JsonItem(5));
  defaults.Set(kNamesGivenKey, classlib::JsonItem(false));
  return defaults;
}

// Works on locals and is const, so a throw leaves the state untouched. An empty result means
// either that no names are in use or that ChoosePowers has to draw them all.
std::vector<GameState::PowerChoice> GameState::CheckSettings(const classlib::JsonItem& settings) const {
  if (!settings.IsNull() && !settings.IsObject()) {
    throw classlib::ArgumentError("the settings must be a map");
  }
  classlib::JsonObject defaults = DefaultSettings();
  int players = classlib::JsonValue::GetIntOr(settings, kPlayersKey, classlib::JsonItem(defaults));
  if (players < 2 || players > kMaxPlayers) {
    throw classlib::ArgumentOutOfRangeError("a game has 2 or 3 players, not " +
                                            std::to_string(players));
  }
  // The board: the geometry refuses anything but the plain 5 by 5 board.
  classlib::JsonItem board = classlib::JsonValue::Get(settings, GeometryTexts::kBoardKey);
  if (!board.IsNull()) {
    // A throwaway geometry takes the board settings, so a refusal cannot disturb the state's own
    // Geometry.
    SquareBoardGeometry probe;
    probe.Init(this, board);
  }
  std::vector<PowerChoice> given;
  if (!classlib::JsonValue::GetBool(settings, kNamesGivenKey, false)) return given;
  classlib::JsonItem names = classlib::JsonValue::Get(settings, kNamesKey);
  if (!names.IsList()) return given;  // every power is drawn
  for (const classlib::JsonItem& name : names.AsList()) {
    if (!name.IsText()) {
      throw classlib::ArgumentError("a power name must be a text");
    }
    PowerChoice choice{nullptr, name.AsText(), HasRandomPrefix(name.AsText())};
    if (!choice.random) {
      // Names are looked up in upper case, so any spelling of the case is accepted. Names with the
      // random prefix skip the lookup and are resolved when drawn.
      choice.power = PowerDefinition::FromName(classlib::ToUpperInvariant(choice.text));
      if (choice.power == nullptr) throw classlib::ArgumentError("unknown power name '" + choice.text + "'");
    }
    given.push_back(std::move(choice));
  }
  return given;
}

// The name at index i goes to player i + 1. Players without a name keep the plain power, and names
// past the player count are not assigned, though they do take part in the combination test when
// something is drawn.
std::array<const PowerDefinition*, 4> GameState::ChoosePowers(const classlib::JsonItem& settings,
                                                              std::vector<PowerChoice> given,
                                                              int playerCount, std::int64_t seed) const {
  const PowerDefinition* plain = &PowerDefinition::ById(PowerId::PLAIN);
  std::array<const PowerDefinition*, 4> powers = {nullptr, plain, plain, plain};
  if (!classlib::JsonValue::GetBool(settings, kNamesGivenKey, false)) return powers;
  const bool open = classlib::JsonValue::GetBool(settings, kOpenFilterKey, false);
  const std::string restriction = open ? "" : kRestrictionFilter;
  std::vector<PowerChoice> chosen = std::move(given);
  // Captures the list by reference, so it prints the names as they stand at the time of the call.
  auto namesText = [&chosen] {
    std::vector<std::string> names;
    for (const PowerChoice& c : chosen) names.push_back(c.text);
    return classlib::Join(kNamesSeparator, names);
  };
  if (classlib::JsonValue::Get(settings, kNamesKey).IsList()) {
    if (Verbose()) classlib::Log::Debug(kNamesLog + namesText());
  } else {
    for (std::string& name : PickNames(playerCount, kRandomFilter + restriction, static_cast<int>(seed))) {
      PowerChoice choice{nullptr, std::move(name), false};
      // A drawn name may carry the random prefix itself; it is then drawn again from its own
      // filter below.
      choice.random = HasRandomPrefix(choice.text);
      if (!choice.random) choice.power = PowerDefinition::FromName(classlib::ToUpperInvariant(choice.text));
      chosen.push_back(std::move(choice));
    }
    if (Verbose()) classlib::Log::Debug(kPickedLog + namesText());
  }
  // Names with the random prefix are drawn from their filters, pass after
  // pass, until the whole list is an allowed combination (bounded). Each
  // drawn name is resolved once, when it is drawn.
  std::vector<std::string> randomNames(chosen.size());
  bool anyRandom = false;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (!chosen[i].random) continue;
    // Kept apart because drawing overwrites chosen[i].text, while a further pass has to start from
    // the original filter. An empty entry marks a name that is not drawn; one with the prefix can
    // never be empty.
    randomNames[i] = chosen[i].text;
    anyRandom = true;
  }
  if (anyRandom) {
    // Goes up by one after each successful draw, so equal filters get different keys. With seed 5
    // and two random names the first pass uses 5 and 6, the second 7 and 8.
    std::int64_t key = seed;
    bool allowed = false;
    std::string filters;
    std::vector<const PowerDefinition*> drawn(chosen.size());
    for (int pass = 0; pass < kMaxDrawPasses && !allowed; ++pass) {
      filters.clear();
      for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (randomNames[i].empty()) continue;
        // For "randomBasic" with a closed filter and three players this gives " -Experimental
        // -Draft (3|Trio (Basic))"; with two players the count part is left out and "
        // -Experimental -Draft ((Basic))" remains. The inner brackets keep the user's filter
        // together as one term.
        std::string filter = restriction + kGroupOpen +
                             (playerCount >= 3 ? std::to_string(playerCount) + kCountFilterMiddle : "") +
                             kGroupOpen + randomNames[i].substr(kRandomNamePrefixLength) + kGroupClose +
                             kGroupClose;
        filters += filter + " ";
        std::vector<std::string> picked = PickNames(1, filter, static_cast<int>(key));
        if (!picked.empty()) {
          chosen[i].text = std::move(picked[0]);
          chosen[i].random = HasRandomPrefix(chosen[i].text);
          chosen[i].power = chosen[i].random ? nullptr
                                             : PowerDefinition::FromName(classlib::ToUpperInvariant(chosen[i].text));
          ++key;
        }
      }
      // A name that is still random or no power is an objection of its own.
      bool allKnown = true;
      // Fixed names are judged together with the drawn ones, since a draw is allowed or refused as
      // a whole list.
      for (std::size_t i = 0; i < chosen.size(); ++i) {
        drawn[i] = chosen[i].power;
        allKnown = allKnown && drawn[i] != nullptr;
      }
      allowed = allKnown && JudgeCombination(std::span<const PowerDefinition* const>(drawn)).Allowed();
    }
    // The message carries the filters of the last pass only, because the text is cleared at the
    // start of each pass.
    if (!allowed) throw classlib::RulesError(kNoAllowedDraw + filters);
  }
  for (std::size_t i = 0; i < chosen.size() && static_cast<int>(i) < playerCount; ++i) {
    // Given names were resolved in CheckSettings, and an allowed draw has no null entry, so this
    // catches an unknown name in a list that PickNames supplied without any random prefix.
    if (chosen[i].power == nullptr) throw classlib::ArgumentError("unknown power name '" + chosen[i].text + "'");
    powers[i + 1] = chosen[i].power;
  }
  return powers;
}

// The order matters: checks and draws first, then the reset, then the powers' set-up, then the
// evaluator and the first phase, each step reading what the one before it left.
void GameState::LoadSettings(const classlib::JsonItem& settings) {
  // Everything that can be refused is refused before anything changes.
  std::vector<PowerChoice> given = CheckSettings(settings);

  // Resolved into a local because the draws need the seed while the state's own Seed must survive
  // a refusal.
  const std::int64_t seed = ResolveSeed(settings, Seed);
  classlib::JsonObject defaults = DefaultSettings();
  const int playerCount = classlib::JsonValue::GetIntOr(settings, kPlayersKey, classlib::JsonItem(defaults));
  // Drawing the powers may fail too; it only reads.
  const std::array<const PowerDefinition*, 4> powers = ChoosePowers(settings, std::move(given), playerCount, seed);

  Seed = seed;
  if (Verbose()) classlib::Log::Debug(kSeedLog + std::to_string(Seed));
  TurnCount = 1;
  TurnFlags = 0;
  PlayerCount = playerCount;
  classlib::JsonItem options = classlib::JsonValue::Get(settings, kOptionsKey);
  Powers = powers;
  for (int i = 1; i <= PlayerCount; ++i) RecordPowerName(options, i, *Powers[static_cast<std::size_t>(i)]);

  // A state set up again starts from an empty game.
  ClearLegalActions();
  PlyCount = 0;
  Result = kNoResult;
  PositionKey = 0;
  CompleteTowers = 0;
  NoBuildMask = 0;
  KeyCache.clear();
  HasKeyCache = false;

  Init(settings);

  Cells.fill(0);
  ActiveCell = -1;
  for (auto& row : WorkerCells) row.Reset(0);
  PlayerFlags.fill(0);
  for (auto& record : PlayerRecords) record.reset();
  // Zero means no starting player yet; a power's set-up may name one in the loop below.
  CurrentPlayer = 0;

  // Runs player by player, so the set-up of player 2 already sees the flags that player 1's power
  // handed out.
  for (int i = 1; i <= PlayerCount; ++i) {
    const PowerDefinition& d = *Powers[static_cast<std::size_t>(i)];
    // The row gets its length before the power's set-up is handed the state, with all workers off
    // the board.
    WorkerCells[static_cast<std::size_t>(i)].Reset(d.WorkerCount());
    PlayerPower::SetUp(d, *this, i);
    PlayerFlags[0] |= d.GameFlags();
    for (int j = 1; j <= PlayerCount; ++j) {
      // A power's flags bind the other players, not its holder: with three players those of player
      // 1 go into words 2 and 3. The kOwnBits are masked out so that they do not spread.
      if (j != i) PlayerFlags[static_cast<std::size_t>(j)] |= d.Flags() & ~player_flags::kOwnBits;
    }
    if ((d.SecondFlags() & second_flags::kChoiceAfterPlacement) != 0) PlayerFlags[0] |= PlayerCount;
  }
  // Player 1 begins unless a power's set-up has chosen somebody else.
  if (CurrentPlayer == 0) CurrentPlayer = 1;
  PlayerFlags[0] |= game_flags::kNoSharedToken;
  // Comes after the powers and flags are in place, because the maker is handed this state.
  Evaluator = MakeEvaluator(*this, settings);
  // Objections that make the chosen powers unplayable end the game at once.
  const CombinationVerdict verdict =
      JudgeCombination(std::span<const PowerDefinition* const>(Powers).subspan(1, static_cast<std::size_t>(PlayerCount)));
  // The span judged above skips the null entry 0 and the unused seats: two players give entries 1
  // and 2. Other objections do not end the game here.
  if (verdict.Has(ObjectionCode::kThreePlayers) || verdict.Has(ObjectionCode::kBarredPower)) {
    Result = kUnplayable;
  }
  // SETUP_START is only a starting point; AdvancePhase moves on from it to the first phase of
  // play.
  Phase = &PhaseById(PhaseId::SETUP_START);
  AdvancePhase();
}

// Reads PlayerCount, which must therefore be set before this runs. Tables for the right count are
// kept, so that a state set up again goes on sharing them with its copies.
void GameState::AfterInit() {
  if (Keys && Keys->PlayerCount == PlayerCount) return;
  Keys = Keys ? KeyTables::Make(PlayerCount, Keys.get()) : KeyTables::For(PlayerCount);
}

// Gives the label with the power's name in brackets. The player must be 1 to 3, as entry 0 has no
// power.
std::string GameState::PlayerName(int player) const {
  return PlayerLabels()[static_cast<std::size_t>(player)] + kNameOpen +
         PowerOf(player).Name() + kNameClose;
}

std::string GameState::StatusText() const {
  if (IsGameOver()) return GameBase::StatusText();
  std::string text = CurrentPlayerName() + kStatusSeparator + Phase->Text();
  // The power gets the text by reference after it is complete, so it can extend or replace it.
  PlayerPower::AdjustStatusText(PowerOf(CurrentPlayer), *this, CurrentPlayer, *Phase, text);
  return text;
}

std::string GameState::PowerNamesText() const {
  std::string out;
  for (int i = 1; i <= PlayerCount; ++i) {
    if (i > 1) out += kNamesSeparator;
    out += PowerOf(i).ToString();
  }
  return out;
}

// Each name is added with a comma behind it and the last comma is cut off, for example
// "warded,sealed". A cell of -1 gives an empty text.
std::string GameState::CellFlagText(int cell) const {
  if (cell == -1) return "";
  int w = Cells[static_cast<std::size_t>(cell)];
  if ((w & CellCodec::kTravellingFlags) == 0) return "";
  std::string out;
  if ((w & CellCodec::kFlag15) != 0) out += std::string(kFlagText15) + kTextSeparator;
  if ((w & CellCodec::kFlag16) != 0) out += std::string(kFlagText16) + kTextSeparator;
  if ((w & CellCodec::kFlagA) != 0) out += std::string(kFlagText13) + kTextSeparator;
  out.pop_back();
  return out;
}

// Unlike CellFlagText this needs a cell on the board. Mark 1 hides mark 2 when both bits are set.
// A first mark with a token of player 2 labelled 3 reads "mark1,2/3"; a slot beyond the power's
// table leaves the label empty, as in "2/".
std::string GameState::TokenText(int cell) const {
  int w = Cells[static_cast<std::size_t>(cell)];
  if ((w & (CellCodec::kMark1 | CellCodec::kMark2 | CellCodec::kTokenMask)) == 0) return "";
  std::string out;
  if ((w & CellCodec::kMark1) != 0) {
    out += std::string(kMark1Text) + kTextSeparator;
  } else if ((w & CellCodec::kMark2) != 0) {
    out += std::string(kMark2Text) + kTextSeparator;
  }
  int owner = CellCodec::TokenOwner(w);
  if (owner != 0) {
    const auto& labels = PlayerPower::WorkerSlotTable(PowerOf(owner));
    int slot = CellCodec::TokenSlot(w);
    out += std::to_string(owner) + kTokenSeparator;
    out += slot < static_cast<int>(labels.size()) ? std::to_string(labels[static_cast<std::size_t>(slot)])
                                                  : std::string();
    out += kTextSeparator;
  }
  if (out.empty()) return "";
  out.pop_back();
  return out;
}

std::string GameState::CellName(int cell) const { return Geometry->CellName(cell); }

std::string GameState::DirectionName(int direction) const {
  return Geometry->DirectionName(direction);
}

std::string GameState::BoardText() const {
  std::string out;
  for (int row = 4; row >= 0; --row) {
    out += std::to_string(row + 1) + " ";
    for (int column = 0; column < 5; ++column) {
      // Cells run row by row from a1, so c3 is 2 * 5 + 2 = 12. Rows are printed from the top down,
      // which is why the outer loop counts backwards.
      int w = Cells[static_cast<std::size_t>(row * 5 + column)];
      int h = CellCodec::Height(w);
      out += ' ';
      out += h >= 4 ? 'D' : (h == 0 ? '.' : static_cast<char>('0' + h));
      int owner = CellCodec::WorkerOwner(w);
      out += owner == 0 ? ' ' : static_cast<char>('A' + owner - 1);
    }
    out += '\n';
  }
  out += "   a  b  c  d  e\n";
  return out;
}

// The table is filled once, on first use, and later calls only index it; initialisation of a local
// static is thread-safe.
const PowerDefinition* GameState::RegistryMember(int definitionIndex) {
  static const std::array<const PowerDefinition*, kPowerCount> members = [] {
    std::array<const PowerDefinition*, kPowerCount> m{};
    for (int k = 0; k < kPowerCount; ++k) m[static_cast<std::size_t>(k)] = &PowerDefinition::Definition(k);
    return m;
  }();
  if (definitionIndex < 0 || definitionIndex >= kPowerCount) {
    return &PowerDefinition::Definition(definitionIndex);  // raises the index error
  }
  return members[static_cast<std::size_t>(definitionIndex)];
}

namespace {
// True when the caller holds the only reference; the fence orders the
// reads other holders made before they let go.
bool SoleHolder(const PlayerRecord& record) {
  // A count of one cannot rise behind the caller's back, because a new reference could only be
  // copied from the one the caller holds.
  if (!record || record.use_count() != 1) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}
}  // namespace

// Gives a vector that no copy or save shares. On the first change after a save, KeepRecordsForUndo
// makes the save a second holder, so the slot gets a new vector and the old values stay intact for
// undo. A second change in the same action finds the slot held alone and writes in place. A spare
// may still hold old values, so callers passing false must overwrite the contents.
std::vector<int>& GameState::WritableRecord(int player, bool keepValues) {
  const std::size_t p = static_cast<std::size_t>(player);
  if (undoRecordsArmed_) {
    // The save about to be taken drops the previous one's records.
    for (std::size_t i = 0; i < undoRecords_.size(); ++i) {
      // A record still equal to the current one is in use and may not be recycled; one held by a
      // copy elsewhere may not either.
      if (undoRecords_[i] != PlayerRecords[i] && SoleHolder(undoRecords_[i])) {
        spareRecords_[i] = std::move(undoRecords_[i]);
      }
    }
  }
  KeepRecordsForUndo();
  PlayerRecord& slot = PlayerRecords[p];
  if (!SoleHolder(slot)) {
    PlayerRecord& spare = spareRecords_[p];
    PlayerRecord fresh;
    if (SoleHolder(spare)) {
      fresh = std::move(spare);
    } else {
      spare.reset();
      // Made non-const so that a sole holder may write it.
      fresh = std::make_shared<std::vector<int>>();
    }
    if (keepValues && slot) const_cast<std::vector<int>&>(*fresh) = *slot;
    slot = std::move(fresh);
  }
  return const_cast<std::vector<int>&>(*slot);
}

// The old values are not carried over, as assign replaces them all. Taking the vector by value
// allows a player's own current record to be passed in.
void GameState::SetRecord(int player, std::vector<int> record) {
  WritableRecord(player, false).assign(record.begin(), record.end());
}

void GameState::SetRecord(int player, std::initializer_list<int> values) {
  WritableRecord(player, false).assign(values);
}

void GameState::PutWorker(int player, int slot, int cell) {
  WorkerRow& row = WorkerCells[static_cast<std::size_t>(player)];
  int old = row.At(slot);
  // Tested before anything changes. The worker's old cell is not emptied first, so putting a
  // worker onto the cell it already stands on throws too.
  if (cell >= 0 && CellCodec::HasWorker(Cells[static_cast<std::size_t>(cell)])) {
    throw classlib::InvalidOperationError("cell " + CellName(cell) + " already holds a worker");
  }
  if (old >= 0) {
    // XOR with the same key cancels it, so the old cell's term drops out here and the new cell's
    // term goes in below. A move to -1 only takes the old one out.
    PositionKey ^= Keys->WorkerKeys[static_cast<std::size_t>(player)][static_cast<std::size_t>(old)];
    ClearWorker(old);
  }
  row.Set(slot, cell);
  if (cell >= 0) {
    int& w = Cells[static_cast<std::size_t>(cell)];
    // The slot sits from bit 6 and the owner from bit 3: slot 1 of player 2 adds 64 + 16 = 80. The
    // other bits of the cell word are kept.
    w = (w & ~CellCodec::kWorkerMask) | slot << 6 | player << 3;
    PositionKey ^= Keys->WorkerKeys[static_cast<std::size_t>(player)][static_cast<std::size_t>(cell)];
  }
  ClearLegalActions();
}

// Takes the old height's key out and puts the new one in; setting the same height cancels to no
// change. Only the low three bits of the word are replaced, so a worker or token on the cell
// stays, and CompleteTowers is not touched.
void GameState::PutHeight(int cell, int heightState) {
  int& w = Cells[static_cast<std::size_t>(cell)];
  int old = CellCodec::Height(w);
  PositionKey ^= Keys->CellKeys[static_cast<std::size_t>(old)][static_cast<std::size_t>(cell)] ^
                 Keys->CellKeys[static_cast<std::size_t>(heightState & 7)][static_cast<std::size_t>(cell)];
  w = (w & ~7) | (heightState & 7);
  ClearLegalActions();
}

// Keeps the address of the phase, so pass one from the phase tables, not a temporary. The active
// cell is dropped because it belonged to the turn being replaced.
void GameState::SetTurn(int player, const TurnPhase& phase) {
  CurrentPlayer = player;
  Phase = &phase;
  ActiveCell = -1;
  ClearLegalActions();
}

void GameState::SetPower(int player, const PowerDefinition& power) {
  Powers.at(static_cast<std::size_t>(player)) = &power;
  ClearLegalActions();
}

// Bits are only added, never cleared. A player index outside 0 to 3 throws.
void GameState::SetFlagBits(int player, int bits) {
  PlayerFlags.at(static_cast<std::size_t>(player)) |= bits;
  ClearLegalActions();
}

std::vector<int> GameState::MoveOrder() {
  if (!Evaluator) return GameBase::MoveOrder();
  return Evaluator->OrderMoves(*this);
}

// Takes effect for states set up afterwards; those already set up keep the evaluator they have. An
// empty maker turns evaluation off for later set-ups.
void SetEvaluatorMaker(EvaluatorMaker maker) {
  MakerSlot& slot = InstalledMaker();
  std::lock_guard<std::mutex> hold(slot.lock);
  slot.maker = std::move(maker);
}

bool HasEvaluatorMaker() {
  MakerSlot& slot = InstalledMaker();
  std::lock_guard<std::mutex> hold(slot.lock);
  return static_cast<bool>(slot.maker);
}

const StateEvaluator& GameState::RequireEvaluator() const {
  if (!Evaluator) throw classlib::InvalidOperationError("the state has no evaluator: none was registered when it was set up");
  return *Evaluator;
}

std::vector<int> GameState::EvaluateAll() { return RequireEvaluator().Evaluate(*this); }
std::vector<int> GameState::QuickEvaluate() { return RequireEvaluator().EvaluateShort(*this); }
void GameState::EndTurnNow() { RequireEvaluator().EndTurnProbe(*this); }

// Sets the phase directly, whatever it was, and lets AdvancePhase do the end-of-turn work from
// there.
void GameState::RunEndOfTurn() {
  Phase = &PhaseById(PhaseId::END_TURN);
  AdvancePhase();
}
bool GameState::TurnHasPassed() { return RequireEvaluator().TurnPassed(*this); }

// Cheap because the block is trivially copyable and the records are only armed, not copied: their
// pointers are taken when WritableRecord is first called.
bool GameState::SaveForUndo(const GameAction&) {
  undo_ = static_cast<const RulesStateData&>(*this);
  undoCurrentPlayer_ = CurrentPlayer;
  undoResult_ = Result;
  // The records are kept by their first change (KeepRecordsForUndo).
  undoRecordsArmed_ = true;
  undoRecordsTaken_ = false;
  return true;
}

void GameState::RestoreFromUndo() {
  static_cast<RulesStateData&>(*this) = undo_;
  CurrentPlayer = undoCurrentPlayer_;
  Result = undoResult_;
  // Untaken records were not changed since the save.
  if (undoRecordsTaken_) {
    PlayerRecords = undoRecords_;
    // Drops the save's references, so the restored records can again be held by this state alone
    // and written in place.
    undoRecords_ = {};
    undoRecordsTaken_ = false;
  }
  undoRecordsArmed_ = false;
}

// The action runs first, since AdvancePhase continues from the phase and flags it leaves behind.
void GameState::Apply(const GameAction& action) {
  ApplyAction(action);
  AdvancePhase();
}

}  // namespace rules
