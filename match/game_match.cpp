/*
 * Runs one game from two pieces of data, a starting state and a list of move texts, with the
 * current state derived from them. A new game sets up the starting state, configures the agent and
 * copies that state. Playing a move tries the text on the current state and then records it, while
 * undo replays the shortened list on a fresh copy. Agent requests pass both states to the engine
 * and return texts, so a chosen move enters the history only when it is played. The serial
 * counter, the default agent seed and the controller lookup are shared between matches.
 */
#include "match/game_match.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <utility>

#include "match/eval/ai_evaluator.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/text.h"
#include "rules/views/player_view.h"
#include "classlib/json_value.h"
#include "classlib/number_formats.h"
#include "classlib/random_util.h"
#include "rules/board/board_geometry.h"
#include "rules/game_state.h"
#include "rules/powers/combinations.h"
#include "rules/powers/drawing.h"
#include "rules/powers/filters.h"
#include "rules/powers/power_definition.h"
#include "rules/views/probe_views.h"
#include "match/match_texts.h"

namespace match {

// A move, a preview or a resignation once the game has a result is refused
// with this; undo still takes the last move back.
void RequireUndecidedState(const rules::GameState& state) {
  if (state.IsGameOver()) throw classlib::InvalidOperationError(std::string(kGameOverText));
}

namespace {

// Hands out the serial of each match. It is atomic because matches may be constructed on several
// threads, and two with the same serial could read each other's entries in the outcome cache.
std::atomic<std::uint64_t> g_nextSerial{1};

// Guards LookupSlot, which is touched only while this mutex is held. Both are function-local
// statics, so they are constructed on first use and do not depend on the initialisation order of
// other source files.
std::mutex& LookupMutex() {
  static std::mutex m;
  return m;
}

GameMatch::ControllerLookup& LookupSlot() {
  static GameMatch::ControllerLookup lookup;
  return lookup;
}

// A failure that an empty answer stands for, logged with its kind and message
// (logged rather than printed: standard output may carry a protocol).
void LogCaught(std::string_view what, const std::exception& e) {
  // Logged rather than printed: standard output may carry a protocol.
  classlib::Log::Error(std::string(what) + " failed: " + classlib::ErrorText(e));
}

// The rules engine's names of its action types.
const char* ActionTypeName(rules::ActionClass c) {
  using rules::ActionClass;
  // There is no default branch, so a compiler that warns about unhandled enumerators can point out
  // a missing name. A value outside the list falls through to the same name as kNone.
  switch (c) {
    case ActionClass::kNone: return "GameAction";
    case ActionClass::kMove: return "MoveAction";
    case ActionClass::kLineMove: return "LineMoveAction";
    case ActionClass::kCarryMove: return "CarryMoveAction";
    case ActionClass::kBuildBlock: return "BuildBlockAction";
    case ActionClass::kBuildDome: return "BuildDomeAction";
    case ActionClass::kPlaceWorker: return "PlaceWorkerAction";
    case ActionClass::kPass: return "PassAction";
    case ActionClass::kSetPhase: return "SetPhaseAction";
    case ActionClass::kSwitchChoice: return "SwitchChoiceAction";
    case ActionClass::kMarkerSetup: return "MarkerSetupAction";
    case ActionClass::kRemoval: return "RemovalAction";
    case ActionClass::kCompound: return "CompoundAction";
    case ActionClass::kPlaceToken: return "PlaceTokenAction";
    case ActionClass::kSwapMove: return "SwapMoveAction";
    case ActionClass::kCounterStep: return "CounterStepAction";
    case ActionClass::kPushMove: return "PushMoveAction";
    case ActionClass::kDomeShift: return "DomeShiftAction";
    case ActionClass::kRaiseCell: return "RaiseCellAction";
    case ActionClass::kLowerBlock: return "LowerBlockAction";
    case ActionClass::kRemoveHighWorker: return "RemoveHighWorkerAction";
    case ActionClass::kShiftMarker: return "ShiftMarkerAction";
    case ActionClass::kPlaceMarker: return "PlaceMarkerAction";
    case ActionClass::kMoveSharedToken: return "MoveSharedTokenAction";
    case ActionClass::kSwapWorkers: return "SwapWorkersAction";
    case ActionClass::kLowerAll: return "LowerAllAction";
    case ActionClass::kBuildOption: return "BuildOptionAction";
    case ActionClass::kElimination: return "EliminationAction";
    case ActionClass::kDirectionChoice: return "DirectionChoiceAction";
  }
  return "GameAction";
}

// An absent name and an empty one count alike, so callers may pass either for "no power chosen".
bool IsEmptyName(const std::optional<std::string>& name) { return !name || name->empty(); }

}  // namespace

namespace {
// The seed of new matches' agents; kNoSeed: none.
constexpr long long kNoSeed = std::numeric_limits<long long>::min();
// Held as long long so that the marker for "none" lies outside the range of int; any int, negative
// ones and zero included, remains usable as a seed. The cast back to int in the constructor loses
// nothing, since only int values or the marker are stored.
std::atomic<long long> g_newMatchSeed{kNoSeed};
}  // namespace

// Starts with an empty user-data list rather than an absent one, so AddUserData works at once. No
// state or agent exists yet; those come with NewGame or TakeOver.
GameMatch::GameMatch() : userData_(std::vector<std::string>{}), serial_(g_nextSerial.fetch_add(1)) {
  const long long seed = g_newMatchSeed.load();
  if (seed != kNoSeed) agentSeed_ = static_cast<int>(seed);
}

void GameMatch::SetSeedForNewMatches(std::optional<int> seed) { g_newMatchSeed.store(seed ? *seed : kNoSeed); }

// Defined here and not in the header because the header only forward-declares GameState, and
// deleting through unique_ptr needs the complete type.
GameMatch::~GameMatch() = default;

// The serial and the stop signal of this match stay its own. The other match is left without
// states and agent, so it cannot be played until it is set up again.
void GameMatch::TakeOver(GameMatch&& other) {
  history_ = std::move(other.history_);
  redoList_ = std::move(other.redoList_);
  userData_ = std::move(other.userData_);
  initialState_ = std::move(other.initialState_);
  currentState_ = std::move(other.currentState_);
  agent_ = std::move(other.agent_);
  agentKind_ = other.agentKind_;
  aiLevel_ = other.aiLevel_;
  maxDepth_ = other.maxDepth_;
  randomness_ = other.randomness_;
  agentTime_ = other.agentTime_;
  agentSeed_ = other.agentSeed_;
  speedFactor_ = other.speedFactor_;
  deviceSpeed_ = other.deviceSpeed_;
  powerNames_ = std::move(other.powerNames_);
  playerCount_ = other.playerCount_;
  // The new generation keeps cache entries of the replaced game from matching, even where the
  // history length and the position are the same.
  ++generation_;
}

// --- set-up --------------------------------------------------------------------

double GameMatch::SpeedFactorFor(double deviceSpeed) {
  // NaN, infinity, zero and negative rates mean "not measured" and leave a level's time unscaled.
  if (!std::isfinite(deviceSpeed) || deviceSpeed <= 0.0) return 1.0;
  // A device at 600 moves per second gets 300 / 600 = 0.5, half the time; one at 30 gets a factor
  // of 10.
  const double factor = ReferenceSpeed / deviceSpeed;
  // A tiny positive rate can overflow the division to infinity, which stands for a very slow
  // device and so takes the upper bound.
  if (!std::isfinite(factor)) return kMaxSpeedFactor;
  if (factor < kMinSpeedFactor) return kMinSpeedFactor;
  if (factor > kMaxSpeedFactor) return kMaxSpeedFactor;
  return factor;
}

// Two missing names give a game without powers. If just one is missing, that player gets the first
// power of the rules' list, so the names stay aligned with the players.
GameSnapshot GameMatch::NewGame(const AgentKind* kind, const AiLevel* level, int maxDepth,
                                int /*reserved*/, std::optional<std::string> power1,
                                std::optional<std::string> power2, double deviceSpeed,
                                double agentTime) {
  if (kind == nullptr) throw classlib::NullReferenceError("the match has no agent kind");
  std::vector<std::string> names;
  if (!IsEmptyName(power1) || !IsEmptyName(power2)) {
    const std::string& first = rules::PowerDefinition::All()[0]->Name();
    names.push_back(IsEmptyName(power1) ? first : *power1);
    names.push_back(IsEmptyName(power2) ? first : *power2);
  }
  // The state is set up before anything changes, so settings the rules
  // refuse (an unknown power) leave the match as it was.
  auto state = std::make_unique<rules::GameState>();
  SetUpState(*state, StateSetup{names, std::nullopt, playerCount_});

  deviceSpeed_ = deviceSpeed;
  // Must come before SetupAgent, which multiplies the level's time by this factor.
  speedFactor_ = SpeedFactorFor(deviceSpeed);
  SetupAgent(kind, level, maxDepth, 0, agentTime);
  powerNames_ = std::move(names);
  initialState_ = std::move(state);
  // Raised for every new game, so outcome flags cached for the previous one are not found again.
  ++generation_;
  Reset();
  return GetSnapshot();
}

GameSnapshot GameMatch::NewGameDefault(const AgentKind* kind, const AiLevel* level, int maxDepth,
                                       std::optional<std::string> power1,
                                       std::optional<std::string> power2, double agentTime) {
  // A speed of -1 counts as unmeasured in SpeedFactorFor, so the factor becomes 1.
  return NewGame(kind, level, maxDepth, 0, std::move(power1), std::move(power2), -1.0, agentTime);
}

void GameMatch::SetPlayerCount(int count) {
  if (count < kPlayerCount || count > kMaxPlayerCount) {
    // The message spells the bounds out, so it has to change together with kPlayerCount and
    // kMaxPlayerCount.
    throw classlib::ArgumentOutOfRangeError("a match has 2 or 3 players, not " + std::to_string(count));
  }
  playerCount_ = count;
}

// A level, when given, overrides the depth, randomness and time arguments, and only its time is
// scaled by the device speed; a time passed by the caller without a level is used as it stands.
void GameMatch::SetupAgent(const AgentKind* kind, const AiLevel* level, int maxDepth,
                           int randomness, double agentTime) {
  if (kind == nullptr) throw classlib::NullReferenceError("the match has no agent kind");
  agentKind_ = kind;
  aiLevel_ = level;
  double time = agentTime;
  if (level != nullptr) {
    maxDepth_ = level->MaxDepth();
    randomness_ = level->Randomness();
    time = level->TimeLimit();
    // A negative limit is left unscaled. With a factor of 0.5, a limit of 4 becomes 2, while -1
    // stays -1.
    if (time >= 0.0) time *= speedFactor_;
  } else {
    maxDepth_ = maxDepth;
    randomness_ = randomness;
  }
  agentTime_ = time;
  agent_ = kind->CreateAgent();
  if (!agent_) throw classlib::NullReferenceError("the agent kind made no engine");
  ApplyAgentLimits();
}

// Starts from the engine's own defaults and overrides the match's values, so anything else set on
// the agent earlier is not carried over. A seed given through SetAgentSeed reaches the engine only
// when this runs.
void GameMatch::ApplyAgentLimits() {
  classlib::JsonObject settings = agent_->DefaultSettings();
  settings.Set(AgentSettingKeys::kMaxDepth, classlib::JsonItem(maxDepth_));
  settings.Set(classlib::TextConstants::kRandomnessKey, classlib::JsonItem(randomness_));
  settings.Set(AgentSettingKeys::kTimeLimit, classlib::JsonItem(agentTime_));
  if (agentSeed_) settings.Set(SearchAgent::kSeedKey, classlib::JsonItem(*agentSeed_));
  agent_->ApplySettings(settings);
}

void GameMatch::CapAgentTime(double seconds) {
  if (!agent_) throw classlib::NullReferenceError("the match has no agent");
  // Written as a negated comparison so that NaN is ignored along with zero and negative values.
  if (!(seconds > 0.0)) return;
  // A current time of zero or below counts as unlimited and is therefore replaced. With a cap of
  // 5, a limit of 3 stays, while 8 and -1 both become 5.
  if (agentTime_ > 0.0 && agentTime_ <= seconds) return;
  agentTime_ = seconds;
  ApplyAgentLimits();
}

void GameMatch::SetupAgentDefault(const AgentKind* kind, const AiLevel* level, int maxDepth,
                                  double agentTime) {
  SetupAgent(kind, level, maxDepth, 0, agentTime);
}

classlib::JsonObject GameMatch::BuildStateSettings(const StateSetup& setup) {
  classlib::JsonObject settings;
  settings.Set(rules::GameState::kPlayersKey, classlib::JsonItem(setup.PlayerCount));
  classlib::JsonObject board;
  board.Set(kBoardShapeKey, classlib::JsonItem(kBoardShapeName));
  board.Set(rules::GeometryTexts::kSizeKey, classlib::JsonItem(kBoardSize));
  settings.Set(rules::GameState::kBoardKey, classlib::JsonItem(board));
  const bool hasPowers = !setup.PowerNames.empty();
  // Written in both cases, so the rules are told explicitly when no names follow; the list itself
  // is added only when it has entries.
  settings.Set(rules::GameState::kNamesGivenKey, classlib::JsonItem(hasPowers));
  if (hasPowers) {
    classlib::JsonList names;
    for (const std::string& n : setup.PowerNames) names.Add(classlib::JsonItem(n));
    settings.Set(rules::GameState::kNamesKey, classlib::JsonItem(names));
  }
  if (setup.Seed) settings.Set(rules::GameState::kSeedKey, classlib::JsonItem(*setup.Seed));
  return settings;
}

void GameMatch::SetUpState(rules::GameState& state, const StateSetup& setup) {
  // Has to precede LoadSettings: a state set up while no evaluator maker is installed gets no
  // evaluator, and EvaluateAll then throws.
  InstallEvaluator();
  state.LoadSettings(classlib::JsonItem(BuildStateSettings(setup)));
}

// --- playing ---------------------------------------------------------------------

rules::GameState& GameMatch::Current() {
  if (!currentState_) throw classlib::NullReferenceError("the match has no game yet");
  return *currentState_;
}

const rules::GameState& GameMatch::Current() const {
  if (!currentState_) throw classlib::NullReferenceError("the match has no game yet");
  return *currentState_;
}

// Goes back to a copy, so the initial state stays untouched for later undos. Without an initial
// state only the two lists are emptied and the current state remains.
void GameMatch::Reset() {
  if (initialState_) currentState_ = std::make_unique<rules::GameState>(*initialState_);
  history_.clear();
  redoList_.clear();
}

GameSnapshot GameMatch::GetSnapshot() const { return GameSnapshot(Current()); }

// Despite its name this plays the move: on success the given state has advanced. Callers that must
// keep a position pass a copy.
void GameMatch::ValidateMove(rules::GameState& state, std::string_view text) const {
  try {
    state.PlayMoveTextOrThrow(text);
  } catch (const classlib::NotSupportedError& e) {
    std::string message(kIllegalMoveLead);
    message += e.what();
    message += kPowersLead;
    for (const std::string& name : powerNames_) {
      message += kPowerSeparator;
      message += name;
    }
    message += kHistoryLead;
    for (const std::string& move : history_) {
      message += move;
      message += kMoveSeparator;
    }
    throw classlib::NotSupportedError(message);
  }
}

void GameMatch::PlayWithoutSnapshot(std::string_view text) {
  RequireUndecidedState(Current());
  ValidateMove(Current(), text);
  // Recorded only after the move was accepted, so a refused text leaves the history in step with
  // the state. The text must be one that replays from the same position, since undo plays it
  // again.
  history_.emplace_back(text);
}

GameSnapshot GameMatch::PlayMove(std::string_view text) {
  PlayWithoutSnapshot(text);
  return GetSnapshot();
}

// Replays on a local state and swaps it in at the end, so a failure midway leaves the current
// state in place. The old state object is destroyed on success, and pointers obtained from
// CurrentState before then dangle.
void GameMatch::RebuildCurrent() {
  auto state = std::make_unique<rules::GameState>(*initialState_);
  for (const std::string& text : history_) {
    RequireUndecidedState(*state);
    ValidateMove(*state, text);
  }
  currentState_ = std::move(state);
}

GameSnapshot GameMatch::Undo() {
  rules::GameState& current = Current();
  // With nothing to undo the present position is the answer, not an error.
  if (history_.empty()) return GameSnapshot(current);
  redoList_.push_back(history_.back());
  history_.pop_back();
  RebuildCurrent();
  return GetSnapshot();
}

GameSnapshot GameMatch::UndoTurn() {
  if (history_.empty()) return GetSnapshot();
  // The turn count after the first undo names the turn to be taken back to its beginning.
  const int turn = Undo().TurnCount;
  while (!history_.empty()) {
    if (Undo().TurnCount != turn) break;
  }
  // The loop stops one move too far, in the preceding turn, and Redo plays that move again. If
  // undoing gives turn counts 3, 3, 2, the last step is redone and the result is the earliest
  // position with count 3. Count 1 is excluded, so the opening turn is left fully undone.
  if (turn != 1) Redo();
  return GetSnapshot();
}

GameSnapshot GameMatch::Redo() {
  if (redoList_.empty()) return GetSnapshot();
  std::string text = std::move(redoList_.back());
  redoList_.pop_back();
  return PlayMove(text);
}

// A later Undo or Reset starts from this match's own initial state, not from the copy placed here.
void GameMatch::SetCurrentStateCopy(const rules::GameState& source) {
  currentState_ = std::make_unique<rules::GameState>(source);
}

GameSnapshot GameMatch::PreviewMove(std::string_view text) {
  RequireUndecidedState(Current());
  rules::GameState copy(Current());
  ValidateMove(copy, text);
  return GameSnapshot(copy);
}

GameSnapshot GameMatch::ReplayMoves(const std::vector<std::string>& texts) {
  // Called only for its check: without a game it throws here, before any list or state has been
  // touched.
  Current();
  std::vector<std::string> oldHistory = history_;
  std::vector<std::string> oldRedo = redoList_;
  // Moved rather than copied, since Reset builds a fresh current state; on failure the very same
  // object goes back.
  std::unique_ptr<rules::GameState> oldState = std::move(currentState_);
  Reset();
  try {
    // The same as PlayMove for each text, without the snapshots in between.
    for (const std::string& text : texts) PlayWithoutSnapshot(text);
  } catch (...) {
    history_ = std::move(oldHistory);
    redoList_ = std::move(oldRedo);
    currentState_ = std::move(oldState);
    throw;
  }
  return GetSnapshot();
}

rules::MoveHintLists GameMatch::GetMoveHints(int player, std::string_view entered) {
  return Current().GetMoveHints(player, entered);
}

std::vector<LegalMoveText> GameMatch::GetLegalMoveTexts() {
  std::vector<LegalMoveText> out;
  try {
    rules::GameState& s = Current();
    // A decided game offers nothing more (the rules state lists nothing then).
    if (s.IsGameOver()) return out;
    const std::vector<const rules::GameAction*>& actions = s.LegalActions();
    out.reserve(actions.size());
    for (const rules::GameAction* a : actions) {
      out.push_back({a->Describe(s), ActionTypeName(a->Class())});
    }
  } catch (const std::exception& e) {
    LogCaught("listing the legal moves", e);
    // A failure partway discards the entries already gathered, so callers get a complete list or
    // none.
    return {};
  }
  return out;
}

void GameMatch::AddUserData(std::string text) {
  if (!userData_) throw classlib::NullReferenceError("the match has no user-data list");
  userData_->push_back(std::move(text));
}

bool GameMatch::IsLegal(std::string_view text) const {
  // Before the first game and after a decided one the answer is false rather than an error, unlike
  // in the playing methods.
  if (!currentState_ || currentState_->IsGameOver()) return false;
  return currentState_->IndexOfMoveText(text) >= 0;
}

// --- the agent ---------------------------------------------------------------------

namespace {

// The caller's monitor (if any), cancelled as well once the match's stop
// signal is set.
class StoppableMonitor : public SearchMonitor {
 public:
  // Keeps a plain pointer and a reference, so the inner monitor and the flag must outlive this
  // object. The inner monitor may be null, which is why the forwarding methods test it.
  StoppableMonitor(SearchMonitor* inner, const std::atomic<bool>& stop) : inner_(inner), stop_(stop) {}
  void Begin(int maximum) override {
    if (inner_ != nullptr) inner_->Begin(maximum);
  }
  void SetProgress(int perMille) override {
    if (inner_ != nullptr) inner_->SetProgress(perMille);
  }
  void ReportLine(const std::string& text, const std::vector<int>& line, int ply) override {
    if (inner_ != nullptr) inner_->ReportLine(text, line, ply);
  }
  void Finish(const std::string& text) override {
    if (inner_ != nullptr) inner_->Finish(text);
  }
  bool IsCancelled() override {
    // The flag is tested first, so once it is set the search counts as cancelled whatever the
    // caller's monitor says.
    return stop_.load(std::memory_order_acquire) || (inner_ != nullptr && inner_->IsCancelled());
  }
  void StopPonder() override {
    if (inner_ != nullptr) inner_->StopPonder();
  }
  bool WantsProgress() const override { return inner_ != nullptr && inner_->WantsProgress(); }

 private:
  SearchMonitor* inner_;
  const std::atomic<bool>& stop_;
};

}  // namespace

std::string GameMatch::ChooseAgentMove(SearchMonitor* monitor) {
  if (!agent_) throw classlib::NullReferenceError("the match has no agent");
  if (stop_ != nullptr) {
    // Lives on the stack for the length of the search, so the engine must not keep the pointer
    // after ChooseMove returns.
    StoppableMonitor stoppable(monitor, *stop_);
    return agent_->ChooseMove(&stoppable, Current(), initialState_.get());
  }
  return agent_->ChooseMove(monitor, Current(), initialState_.get());
}

std::vector<RankedMove> GameMatch::RankAgentMoves(SearchMonitor* monitor) {
  if (!agent_) throw classlib::NullReferenceError("the match has no agent");
  rules::GameState& s = Current();
  // Declared outside the condition so that the wrapper, when needed, stays alive through the call
  // below.
  std::optional<StoppableMonitor> stoppable;
  if (stop_ != nullptr) stoppable.emplace(monitor, *stop_);
  const std::string chosen =
      agent_->ChooseMove(stoppable ? &*stoppable : monitor, s, initialState_.get());
  // Root records name moves by index in this state's move list, so the chosen text is turned into
  // an index for the comparison.
  const int chosenIndex = s.IndexOfMoveText(chosen);
  std::vector<std::optional<RootMoveRecord>> children = agent_->RootChildren();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] && children[i]->Move == chosenIndex) {
      // Only two entries trade places: with the chosen move last, a, b, c, d becomes d, b, c, a.
      // The list is not sorted by score.
      if (i != 0) std::swap(children[0], children[i]);
      break;
    }
  }
  std::vector<RankedMove> result;
  for (const auto& node : children) {
    // Empty slots, root moves without a record, are left out, so the result may be shorter than
    // the list of legal moves.
    if (!node) continue;
    result.push_back({s.MoveText(node->Move), node->SecondCount,
                      static_cast<double>(node->LogScore)});
  }
  return result;
}

std::optional<std::string> GameMatch::RequestAgentMoveWith(SearchMonitor* monitor) {
  try {
    return ChooseAgentMove(monitor);
  } catch (const std::exception& e) {
    LogCaught("agent move", e);
    return std::nullopt;
  }
}

std::vector<RankedMove> GameMatch::RequestAgentMoveRanked(SearchMonitor* monitor) {
  try {
    return RankAgentMoves(monitor);
  } catch (const std::exception& e) {
    LogCaught("ranked agent move", e);
    return {};
  }
}

void GameMatch::SetControllerLookup(ControllerLookup lookup) {
  std::lock_guard<std::mutex> lock(LookupMutex());
  LookupSlot() = std::move(lookup);
}

// For serial 4, generation 2 and six moves the key begins 4/2/6, followed by the position key. The
// position part tells apart different moves at the same history length, as after an undo and
// another move.
std::string GameMatch::OutcomeCacheKey() const {
  const rules::GameState* s = currentState_.get();
  std::string key = std::to_string(serial_) + "/" + std::to_string(generation_) + "/" +
                    std::to_string(history_.size());
  if (s != nullptr) key += "/" + std::to_string(s->GetPositionKey());
  return key;
}

bool GameMatch::CheckTurnOutcomeCached() {
  std::unordered_map<std::string, bool>* cache = nullptr;
  {
    std::lock_guard<std::mutex> lock(LookupMutex());
    if (LookupSlot()) {
      // The lookup runs with the mutex held, so it must not call SetControllerLookup, which locks
      // the same non-recursive mutex.
      OutcomeCacheHost* host = LookupSlot()();
      if (host != nullptr) cache = host->OutcomeCache();
    }
  }
  rules::GameState& s = Current();
  const std::string key = OutcomeCacheKey();
  if (cache != nullptr) {
    auto it = cache->find(key);
    // A hit skips the probe altogether.
    if (it != cache->end()) return it->second;
  }
  // A decided game answers false without a probe, and this answer is not stored in the cache.
  if (s.IsGameOver()) return false;
  const int player = s.GetCurrentPlayer();
  rules::OutcomeView view(&s, player);
  const bool result = view.ProbeOutcome() > 1;
  if (cache != nullptr) (*cache)[key] = result;
  return result;
}

// --- powers ------------------------------------------------------------------------

std::vector<std::string> GameMatch::ListFilteredPowers() const {
  return rules::NamesMatching(kPowerFilterName);
}

std::optional<PowerInfo> GameMatch::GetPowerInfo(std::string_view name) const {
  // The name is put in upper case before the lookup, so callers may write it in any case; an
  // unknown name gives no value instead of an error.
  const rules::PowerDefinition* d = rules::PowerDefinition::FromName(classlib::ToUpperInvariant(name));
  if (d == nullptr) return std::nullopt;
  return PowerInfo{d->Name(), d->WorkerCount()};
}

std::vector<std::string> GameMatch::PickRandomPowerPair(std::string_view filter, int seed,
                                                        double lo, double hi) const {
  return rules::PickPair(filter, seed, lo, hi);
}

std::string GameMatch::CheckPowerCombination(const std::vector<std::string>* names) const {
  if (names == nullptr) throw classlib::NullReferenceError("no power-name list");
  // The limit holds for three-player matches too, and it is reported as text like the answer of
  // the rules' own check, not thrown.
  if (names->size() > 2) return std::string(kTooManyPowers);
  return rules::CheckCombination(*names);
}

}  // namespace match
