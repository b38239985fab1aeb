#pragma once
// The rules state of one game: the packed cell words, the workers of each
// player, the player flag words, each player's power and record, the phase,
// the counters of the turn and the key tables behind the position key.
//
// A state is set up once from a settings map (LoadSettings), then changed only
// by played actions. Copies made by the copy constructor are independent but
// share the immutable parts: power definitions, evaluator, geometry,
// settings, key tables and the per-player records (replaced, never changed).
//
// Playing a match:
//   GameState s = GameState::FromSettingsJson(R"({"players": 2, "seed": 5})");
//   s.PlayMoveTextOrThrow("c3");           // placements are cell names; each
//   ...                                    // player places both its workers
//   for (int i = 0; i < s.LegalMoveCount(); ++i) s.MoveText(i);
//   s.PlayMoveAt(i);  s.IsGameOver();  s.Result;  s.ResultFor(player);
//   GameState copy(s);  copy.RandomPlayout(seed);
//   s.StatusText();  s.BoardText();  s.HeightAt(cell);  s.WorkerOwnerAt(cell);
#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rules/actions/action_catalogue.h"
#include "rules/board/board_tables.h"
#include "rules/cell_codec.h"
#include "rules/game_base.h"
#include "rules/powers/power_definition.h"
#include "rules/state_evaluator.h"
#include "rules/turn_phase.h"

namespace rules {

class PowerDefinition;
struct MoveHintLists;
struct CellMasks;

// The cell of each worker of one player, in slot order; -1 = not on the board.
class WorkerRow {
 public:
  static constexpr int kCapacity = 8;
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  int operator[](int slot) const { return cells_[static_cast<std::size_t>(slot)]; }
  int At(int slot) const;  // IndexOutOfRangeError outside the row
  void Set(int slot, int cell) { cells_[static_cast<std::size_t>(slot)] = static_cast<std::int8_t>(cell); }
  const std::int8_t* begin() const { return cells_.data(); }
  const std::int8_t* end() const { return cells_.data() + count_; }
  // A row of the given length, every worker off the board.
  void Reset(int count);
  // The first slot whose worker is off the board, or the row length.
  int FirstFree() const;

 private:
  // Cells fit a byte; kept small so that saving a state for undo is cheap.
  std::array<std::int8_t, kCapacity> cells_{-1, -1, -1, -1, -1, -1, -1, -1};
  std::int8_t count_ = 0;
};

// A per-player record: shared between copies of a state and its undo save,
// so it is changed in place only while one holder alone has it.
using PlayerRecord = std::shared_ptr<const std::vector<int>>;

// The move options prepared before move generation; scratch, not copied.
struct MoveOptionFlags {
  bool StepDownCheck = false;
  bool StepUpCheck = false;
  bool NearBanCheck = false;
  bool MustStepUp = false;
  bool ExtraStepFlag = false;
  bool DoubleClimb = false;
  bool WorkerBanCheck = false;
  bool Spare = false;
};

// How CheckStep tests one step. Its callers use the combinations named
// below.
struct StepTest {
  // A worker on the target cell bars the step.
  bool targetMustBeFree = false;
  // A climb of any height (else one level, or what the power allows).
  bool anyClimb = false;
  // The double climb that the move options may grant applies.
  bool doubleClimb = false;
  // A step inside a multi-step path: a dome is passed over, the climb and
  // descent rules of the path's power apply, and the up-only rule, the near
  // ban, the worker ban and the marker rule are left to the path search.
  bool pathStep = false;
};
// The one-step moves of a worker.
inline constexpr StepTest kOrdinaryStep{.targetMustBeFree = true, .doubleClimb = true};
// A step of a multi-step path.
inline constexpr StepTest kPathStep{.pathStep = true};
// A single step onto a free cell, without the double climb (the step-up
// tests of the powers, the evaluator).
inline constexpr StepTest kFreeTargetStep{.targetMustBeFree = true};
// A step onto a free cell at any height (the jump over a worker).
inline constexpr StepTest kAnyHeightStep{.targetMustBeFree = true, .anyClimb = true};

// The fields that actions change, kept together so that a failed action can
// be undone by putting them back.
struct RulesStateData {
  std::array<int, KeyTables::kCells> Cells{};
  std::array<WorkerRow, 4> WorkerCells{};
  int ActiveCell = -1;
  int CompleteTowers = 0;
  // Entry 0 is the game-wide word, entries 1-3 the players' words.
  std::array<int, 4> PlayerFlags{};
  const TurnPhase* Phase = nullptr;
  int NoBuildMask = 0;
  int TurnCount = 0;
  int TurnFlags = 0;
};

static_assert(std::is_trivially_copyable_v<RulesStateData>);

class GameState : public GameBase, public RulesStateData {
 public:
  // Player flag bits.
  static constexpr int kCounterMask = player_flags::kCounter;
  static constexpr int kEliminated = player_flags::kEliminated;
  static constexpr int kPowerFlag = player_flags::kPowerFlag;
  static constexpr int kProbePending = player_flags::kProbePending;
  static constexpr int kOccupiedOrDomedMask = 0x1C;
  static constexpr int kWorkerBitsMask = 0x1A0D8;
  static constexpr int kMaxPlayers = 3;

  // Settings keys.
  static constexpr const char* kPlayersKey = "players";
  static constexpr const char* kOptionsKey = "options";
  static constexpr const char* kNamesGivenKey = "namesGiven";
  static constexpr const char* kNamesKey = "names";
  static constexpr const char* kOpenFilterKey = "openFilter";
  static constexpr const char* kBoardSizeKey = "boardSize";
  static constexpr const char* kBoardKey = "board";
  static constexpr const char* kSeedKey = "seed";
  static constexpr const char* kTypeKey = "type";
  static constexpr const char* kVersionKey = "version";

  // Gates the progress log; on at start.
  static bool Verbose();
  static void SetVerbose(bool verbose);
  static const std::array<std::string, 4>& PlayerLabels();
  // The generators take shortcuts for plain players in plain positions (the
  // same actions in the same order); switching them off is for comparing.
  // (Inline: every generator asks, many times a ply.)
  static bool PlainShortcuts() { return plainShortcuts_.load(std::memory_order_relaxed); }
  static void SetPlainShortcuts(bool on);

  GameState();
  GameState(const GameState& other);
  // Makes this state equal to the other as the copy constructor would,
  // reusing this state's buffers (searches refill one state per ply). The
  // caller may vouch that the first equalPlies played indices of both
  // states are already the same (states of one search below its root), and
  // those are not copied again.
  void AssignFrom(const GameState& other, int equalPlies = 0);
  // Plays an action of the source's legal list on this state, just made
  // equal to the source (AssignFrom): as PlayAction, without the undo save,
  // since a failure makes this state equal to the source again before it
  // raises ActionFailedError. For searches, which fill a state per ply.
  void PlayActionOnCopy(const GameState& source, int index, const GameAction& action);
  // The same, marking this state as the source and one play, so that
  // TakeBack makes it equal to the source again refilling only what a play
  // changes: a search plays each move of a leaf's parent on one state.
  void PlayActionKeepingSource(const GameState& source, int index, const GameAction& action);
  // Makes this state equal to the source of the last PlayActionKeepingSource
  // again (with AssignFrom when it holds no such play).
  void TakeBack(const GameState& source, int equalPlies = 0);
  // ApplyLookAhead on a state just made equal to a source (AssignFrom or
  // TakeBack), marking it so that TakeBack refills only what a play changes:
  // a probe step tries each action of a state on one scratch state. A
  // failing action leaves no mark (TakeBack then copies the whole source).
  void ApplyLookAheadKeepingSource(const GameAction& action) {
    ApplyLookAhead(action);
    kept_ = true;
  }
  GameState& operator=(const GameState&) = delete;
  ~GameState() override;

  // A state set up from settings given as JSON text (FormatError on a
  // malformed text, other errors as LoadSettings).
  static GameState FromSettingsJson(std::string_view json);
  void LoadSettingsJson(std::string_view json);

  // --- frame overrides ---
  std::unique_ptr<GameBase> Clone() const override;
  std::string PlayerName(int player) const override;
  std::string StatusText() const override;
  const std::vector<const GameAction*>& RebuildLegalActions() override;
  void LoadSettings(const classlib::JsonItem& settings) override;
  classlib::JsonObject DefaultSettings() const override;
  void Apply(const GameAction& action) override;
  void AfterInit() override;
  std::string SimpleClassName() const override { return "GameState"; }
  // The legal-move indices in the evaluator's preferred order (the plain
  // index order without an evaluator).
  std::vector<int> MoveOrder() override;
  // The frame's tests, then the rules-state fields compared with the other
  // state itself: cells, player flags, records (by value), the tower and
  // turn counters, the phase, the active cell, the no-build mask, the turn
  // flags and every worker cell. An other state that is no rules state is
  // unequal.
  bool EqualsState(GameBase* other) override;
  std::string DescribeDifferences(GameBase* other) override;
  const GameState& AsGameState() const override { return *this; }

  // --- texts and queries ---
  std::string GetSeedTextOfState() const { return GetSeedText(); }
  std::string PowerNamesText() const;
  std::string CellFlagText(int cell) const;
  std::string TokenText(int cell) const;
  std::string CellName(int cell) const;
  std::string DirectionName(int direction) const;
  // One line per row (row 5 first) of height and worker per cell, for
  // printing a board: "." empty ground, digits for heights, "D" for a dome,
  // worker owners as "A".."C" after the height.
  std::string BoardText() const;
  int HeightAt(int cell) const { return CellCodec::Height(Cells[static_cast<std::size_t>(cell)]); }
  int WorkerOwnerAt(int cell) const {
    return CellCodec::WorkerOwner(Cells[static_cast<std::size_t>(cell)]);
  }
  const PowerDefinition& PowerOf(int player) const { return *Powers[static_cast<std::size_t>(player)]; }
  // Whether the player holds the power. Powers are always registry members,
  // so comparing power ids is comparing identities.
  bool Holds(int player, PowerId power) const {
    return Powers[static_cast<std::size_t>(player)]->Id() == power;
  }
  PowerId PowerIdOf(int player) const { return Powers[static_cast<std::size_t>(player)]->Id(); }
  static const PowerDefinition* RegistryMember(int definitionIndex);
  int Counter(int player) const { return PlayerFlags[static_cast<std::size_t>(player)] & kCounterMask; }
  const std::vector<int>* Record(int player) const {
    return PlayerRecords[static_cast<std::size_t>(player)].get();
  }
  void SetRecord(int player, std::vector<int> record);
  void SetRecord(int player, std::initializer_list<int> values);

  // Direct changes for building test positions. Each keeps the position key
  // in step (the same XOR terms the actions use) and empties the legal list.
  // PutWorker moves the player's worker of the slot onto the cell (off the
  // board for -1); PutHeight sets a cell's height state (0-3, 4-7 domed);
  // SetTurn makes the state wait for the player in the phase.
  void PutWorker(int player, int slot, int cell);
  void PutHeight(int cell, int heightState);
  void SetTurn(int player, const TurnPhase& phase);
  // Gives the player the power without the power's set-up (flags, records
  // and workers stay as they are), and sets bits of a flag word (entry 0 is
  // the game-wide word); neither is part of the position key.
  void SetPower(int player, const PowerDefinition& power);
  void SetFlagBits(int player, int bits);

  // --- move hints ---
  // The next steps of the player's moves that follow the entered text (cell
  // names joined by step or carry separators): steps that complete a move
  // and steps after which it goes on. The legal list and everything else is
  // left as it was (the move options excepted). ArgumentOutOfRangeError for
  // a bad player or a piece shorter than a cell name, KeyNotFoundError for a
  // name that is no cell; nothing is changed then. Include
  // rules/views/move_hints.h for the result type.
  MoveHintLists GetMoveHints(int player, std::string_view entered);

  // --- evaluator operations (InvalidOperationError without an evaluator) ---
  const StateEvaluator& RequireEvaluator() const;
  // Replaces the evaluator made at set-up (tests compare settings).
  void UseEvaluator(std::shared_ptr<const StateEvaluator> evaluator) { Evaluator = std::move(evaluator); }
  // Puts the state into the end-of-turn phase and runs the turn flow from
  // there: the evaluator's way of ending the turn (EndTurnNow).
  void RunEndOfTurn();
  std::vector<int> EvaluateAll();
  std::vector<int> QuickEvaluate();
  void EndTurnNow();
  bool TurnHasPassed();

  // --- turn flow ---
  void AdvancePhase();
  int NextPlayer() const;
  void AdvanceTurn() { CurrentPlayer = NextPlayer(); }
  void EliminatePlayer(int player);
  void ProbeAfterTurn(int player);

  // --- board predicates and token actions ---
  bool TokenBlocksFor(int player, int cell, bool stepTest, bool actionTest) const;
  bool TokenBlocks(int player, int cell) const { return TokenBlocksFor(player, cell, false, true); }
  bool CellIsBlocked(int player, int cell) const;
  int TokenPairState(int player) const;
  std::int64_t PlacementKey(int cell, bool passTurn) const;
  void AddPhaseAction(bool passTurn, const TurnPhase& next);
  void AddTokenPlacements(int player);
  void AddChoicePairActions(int player);
  // The key terms of the choices AddChoicePairActions offers: each worker's
  // return to its token and the lowering of the marked block (0: not
  // offered).
  struct ChoiceKeys {
    std::array<std::int64_t, 2> returns{};
    std::int64_t lower = 0;
  };
  ChoiceKeys ChoicePairKeys(int player) const;
  void AddRecordMoveAction(int player);
  void AddRecordReturnAction(int player);
  void ClearWorker(int cell) { Cells[static_cast<std::size_t>(cell)] &= ~CellCodec::kClearWorkerMask; }

  // --- legal action rebuild ---
  void GenerateLegalActions(int player);
  void AddEliminationAction();
  void AddEndTurnAction() { AddPhaseAction(true, TurnPhase::Get(PhaseId::END_TURN)); }
  bool PassAllowed(int player) const;
  void AddPassAction(int player);
  void RestrictBuildsNearHolder(int player);

  // --- move and build generation ---
  void AddWorkerMoves(int player, const TurnPhase& phase);
  void AddWorkerBuilds(int player, int cell, bool unbound, const TurnPhase& phase);
  void AddMoveAction(int from, int to, bool ends, bool lenient, const TurnPhase* phase);
  const GameAction* AttachFollowUps(int player, int from, int to, int direction,
                                    const GameAction* action, const TurnPhase* phase);
  // AttachFollowUps past its quick tests (owner: the mover's owner): worked
  // out directly where that is sure, else by applying the move to a copy.
  const GameAction* FollowUpsByTrial(int player, int from, int to, int direction, int owner,
                                     const GameAction* action, const TurnPhase* phase);
  // The compound of a move and its follow-up steps, ending on end.
  const GameAction* BuildFollowUps(const GameAction* action, const GameAction* const* extra,
                                   std::size_t count, int from, int to, int end,
                                   const TurnPhase* phase);
  int OtherWorkerCell(int player, int cell) const;
  bool IsTokenObstacle(int player, int cell) const;
  bool ArrivalBlocked(int player, int cell) const;
  bool NextToFogHolder(int player, int cell) const;

  // --- phase generators ---
  // With a test flag a generator appends nothing and answers whether it
  // would append an action.
  void AddPlacements(int player);
  // The cells AddPlacements offers when it offers every cell free of
  // workers (false when the power places otherwise).
  bool FreePlacementCells(int player, unsigned& cells) const;
  void AddReturnPlacements(int player);
  void AddLowerNextToOther(int player, int otherCell);
  bool AddLowerUnderWorkers(int player, bool test);
  void AddMarkerPlacements(int player, int activeCell);
  void AddMarkerShifts(int player);
  void AddSharedTokenMoves(int player);
  void AddOpposingWorkerMoves(int player);
  bool AddSwaps(int player, bool test);
  // The swaps AddSwaps offers, in its order: the partner, and the cells the
  // player's first and second workers go to. Returns their count (with
  // first, 1 as soon as one is found).
  struct SwapChoice {
    std::int8_t partner;
    std::int8_t first;
    std::int8_t second;
  };
  static constexpr int kMaxSwaps = WorkerRow::kCapacity * (WorkerRow::kCapacity - 1) * (kMaxPlayers - 1);
  int ListSwaps(int player, std::array<SwapChoice, kMaxSwaps>& out, bool first) const;
  // The swap of the player's two workers with the partner's, the player's
  // first worker going to firstTarget and its second to secondTarget; its
  // key and text.
  void AddSwapAction(int player, int partner, int sequence, int firstTarget, int secondTarget);
  std::int64_t SwapKey(int player, int partner, int firstTarget, int secondTarget) const;
  std::string SwapText(int player, int firstTarget, int secondTarget) const;
  bool AddRemoveHighNeighbour(int player, bool test);
  void AddWorkerRemovals(int player);
  void AddRemoveWorkerAction(int player, int cell, bool toggle, const TurnPhase& phase);
  void AddLowestTokenPlacements();
  bool AddDomeMoves(bool test, int cell);
  void AddNearTokenPlacements(int player);
  bool AddSpecialCellMoves(int player, bool test);
  bool CarriedFlagsDiffer(int cell, int otherCell) const {
    return ((Cells[static_cast<std::size_t>(cell)] ^ Cells[static_cast<std::size_t>(otherCell)]) &
            CellCodec::kTravellingFlags) != 0;
  }

  // --- worker steps ---
  void PrepareMoveContext(int player);
  const CellTargetTable& SelectStepTable(int player, int cell, bool force, int flagWord) const;
  const TargetList& StepTargetsFrom(int player, int cell) const;
  // The cell the worker on from ends on when the player's step to the cell
  // to is legal under the test, -1 when it is not (or to is -1). Reads the
  // move options that PrepareMoveContext set for the player.
  int CheckStep(int player, int from, int to, StepTest test) const;
  bool StepAllowed(int player, int from, int to, bool targetMustBeFree, bool anyClimb) const {
    return CheckStep(player, from, to,
                     {.targetMustBeFree = targetMustBeFree, .anyClimb = anyClimb, .doubleClimb = true}) != -1;
  }
  void GenerateWorkerSteps(int player, int cell, const TurnPhase& phase);
  // GenerateWorkerSteps for a player known not to step by the plain shortcut.
  void GenerateGeneralSteps(int player, int cell, const TurnPhase& phase);
  // The one-step moves of GenerateGeneralSteps, the cheap tests of all
  // targets made at once; the targets are a list of the step tables. The
  // phase after a step is the given one, or worked out once (it depends on
  // the origin alone), or for each step.
  static constexpr int kGivenPhase = 0;
  static constexpr int kOriginPhase = 1;
  static constexpr int kStepPhase = 2;
  void AddOpenSteps(int player, int cell, const TargetList& targets, const TurnPhase& phase,
                    int phaseRule);
  bool StepWins(int player, int cell, int attributes) const;
  bool OpponentWorkerAdjacent(int cell, int player, PowerId power) const;
  bool NearBanAllows(int player, int cell, int workerIndex) const;
  bool NearBanAllowsAt(int player, int cell) const;
  bool WorkerBanned(int player, int workerIndex) const;
  int NearBannedWorkerMask(int player) const;
  bool CellUnavailable(int player, int cell) const;
  bool PowerMustStepUp(int player);
  bool IsFlankedByMarkers(int player, int cell) const;

  // --- multi-step moves ---
  // Explores, wave by wave, the paths of up to the power's step allowance
  // from the worker on the start cell. With testOnly: the step count of the
  // first upward move, or 0. Otherwise the mask of landing cells that got a
  // move; moves are appended only when a phase is given. Path lists, when
  // given, replace the targets of wave l by entry l.
  int GenerateWorkerMoves(int player, int start, bool testOnly,
                          const std::vector<std::vector<int>>* paths, const TurnPhase* phase);
  // The landing mask of each start (0 for -1) as GenerateWorkerMoves gives
  // it with no phase, the board and the player's step rules read once for
  // all the starts where the common search applies.
  void WorkerLandings(int player, std::span<const int> starts, std::span<int> landed);
  // The same from the caller's reading of this state's cells
  // (CellMasks::Read(Cells)), which several players' searches may share.
  void WorkerLandings(int player, std::span<const int> starts, std::span<int> landed, const CellMasks& board);
  const GameAction* BuildMoveAction(int start, int from, int target, int reached, int landing,
                                    int carried, const GameAction* prefix, std::int64_t delta,
                                    const TurnPhase* phase);

  // --- builds after a move ---
  void GenerateWorkerBuilds(int player, int cell, bool unbound, const TurnPhase& phase);
  // Cells next to the player's workers holding a lower worker of another
  // player (a cell may appear more than once).
  std::vector<int> LowerOpponentCells(int player) const;
  int GenerateForUnusedWorkers(int player);

  // --- action keys and shared generation operations ---
  std::int64_t StepKey(int from, int to, bool lenient, bool ends) const;
  std::int64_t BuildKey(int cell, int newHeight, int builderCell, bool ends) const;
  std::int64_t LowerKey(int cell, bool ends) const;
  void AddStepAction(const GameAction* action, int from, int to, int direction, bool lenient,
                     const TurnPhase* phase);
  void AddBlockAction(int builderCell, int cell, int newHeight, bool ends, const TurnPhase& phase);
  void AddDomeAction(int builderCell, int cell, int newHeight, const TurnPhase& afterBuild,
                     bool ends, const TurnPhase& interruption);
  int LinkedCell(int cell, bool any) const;
  bool NextToBadgerWorker(int cell, int player) const {
    return OpponentWorkerAdjacent(cell, player, PowerId::BADGER);
  }
  // The flag word the mover moves under during the interrupter's turn: its
  // own, with the interrupter's up-only bit and the power flag.
  int InterruptFlags(int interrupter, int mover) const;
  void SetMoveOptions(int player, int flagWord, const TurnPhase& phase);
  std::int64_t SideToggle() const;
  // "<player> may move, build or ..." for the kinds of the legal actions;
  // empty when an action of another kind is legal or none has a word.
  std::optional<std::string> ActionKindsText(bool suppressPassWord) const;

  // --- applying actions ---
  void ApplyAction(const GameAction& action);
  void AfterBuild(int builderCell, int builtCell, const TurnPhase& phase);
  bool TowerCountWin();
  void EndInterruption();
  int PlayerWithDefinition(int excluded, PowerId power) const;
  void AddToCounter(int player, int delta);
  void IncrementCounter(int player) { AddToCounter(player, 1); }
  void SpendTowerToken(int player);
  void CountCompletedTower();
  void ClearClimbMark(int player);
  // Replaces the five counter bits of a flag word (masked to five bits).
  void SetCounterBits(int player, int value);

  // --- worker moves and the climb win ---
  void MoveWorker(int from, int fromWord, int to, int destination, int direction, bool displaced);
  void StepWorker(int from, int fromWord, int to, bool displaced);
  void StepAnyWorker(int from, int fromWord, int to);
  bool LinkBroken(int player) const;
  // The player whose link claim binds the player: the opponent in a
  // two-player game, else the other holder of the chaining power; -1 none.
  int LinkClaimant(int player) const;

  // --- cheap general generation and application ---
  // The term of a step key that the mover's power adds (StepKey is the
  // common part XOR this); only the powers named here have one.
  std::int64_t StepKeyPowerTerm(int from, int to, bool lenient) const;
  static constexpr bool StepKeyHasPowerTerm(PowerId power) {
    return power == PowerId::GULL || power == PowerId::OWL || power == PowerId::TAPIR ||
           power == PowerId::WEATHERVANE || power == PowerId::LEVER;
  }
  // AddMoveAction for every case but the plain one.
  void AddMoveActionGeneral(int from, int to, bool ends, bool lenient, const TurnPhase* phase);

  // Makes an action in this state's pool (valid until the legal list is
  // emptied), and appends one to the legal list; for the generators of the
  // power hooks.
  template <class T, class... Args>
  T* MakeAction(Args&&... args) {
    return Pool().Make<T>(std::forward<Args>(args)...);
  }
  void AddLegalAction(const GameAction* action) { legalActions_.push_back(action); }

  // --- fields (besides those of RulesStateData) ---
  // Per-player records, shared with copies until replaced.
  std::array<PlayerRecord, 4> PlayerRecords{};
  std::array<const PowerDefinition*, 4> Powers{};
  std::shared_ptr<const StateEvaluator> Evaluator;
  // Written by PrepareMoveContext and the power hooks; other subsystems read
  // them through GetMoveOptions.
  MoveOptionFlags MoveOptions;
  int ClimbTestPlayer = 0;
  // The move options as the last PrepareMoveContext left them.
  const MoveOptionFlags& GetMoveOptions() const { return MoveOptions; }

 protected:
  bool SaveForUndo(const GameAction& action) override;
  void RestoreFromUndo() override;
  int CountLegalMoves() override;
  void PlayCompactMove(int index) override;

 private:
  // The legal list of a player without a power in an ordinary move or build
  // phase of a plain position, or of a worker placement, as cells only: a
  // move is its origin and target (origin | target << 8), a build or a
  // placement its cell. The actions are made
  // when the list is asked for, and for the one entry that is played. A
  // power that steps as no power does but adds moves of its own gets the
  // plain steps so, followed by its own moves as actions; so do the powers
  // whose plain steps differ only in the phase they lead to or in their key
  // (played by the action). Some powers' own cases take lists of their own
  // kind (see CompactKind). False (nothing kept) when the position needs
  // the full list.
  bool CompactRebuild();
  // CompactRebuild for a game-wide word or a flag word beyond the plain
  // ones that the short list serves (see CompactServesGameWord and
  // CompactServesFlags); out of line, so that the plain case stays lean.
  [[gnu::noinline]] bool ServedCompactRebuild();
  // The lists of CompactRebuild past its tests of the flag words, for the
  // player to move (p, holding the power id): kServed for the words
  // ServedCompactRebuild takes (game is the game-wide word; byAction: the
  // entries are played by their actions).
  template <bool kServed>
  bool CompactLists(int p, PowerId id, int game, bool byAction);
  // The plain steps of ServedCompactRebuild's move phase under the rules of
  // other powers it serves apart (see CompactServesRuledMoves): a climb
  // mark, a worker ban, the marker rule, changed step tables, a near ban,
  // the step-down ban, the build restriction and the pass; played by the
  // action. Out of line.
  [[gnu::noinline]] bool RuledCompactMoves(int p, PowerId id, int game);
  // The placements of a worker, as cells, where AddPlacements offers every
  // cell free of workers and no probe narrows the list.
  bool CompactPlacements(int player);
  // PlayCompactMove for the entries played by their action (a placement, a
  // winning step, a dome, a power with a hook, a start of turn with more to
  // do); out of line.
  [[gnu::noinline]] void PlayCompactByAction(int index);
  // PlayCompactMove for a plain step of the list; false (nothing played)
  // when the step goes by its action.
  bool PlayPlainStep(int index);
  // The build of entry M of a plain build list and the turn's pass, after
  // PlayCompactMove's tests: kOwnRules adds the end-of-turn counter of the
  // powers whose rule only sets it and the first phase of the next player's
  // own (THUNDER, TORTOISE). PlayOwnRulesBuild plays that one, or by the
  // action where another end-of-turn rule or TAPIR's start needs it; out of
  // line, so that the plain path saves no registers for its calls.
  template <bool kOwnRules>
  void PlayPassingBuild(int index, int m, int word, int next, PowerId nextId);
  [[gnu::noinline]] void PlayOwnRulesBuild(int index, int m, int word, int next, PowerId nextId);
  // A block of the active worker on cell M (below the top), with the given
  // key, that leads to NEXT, a phase of the same turn that AdvancePhase
  // leaves as it is: played as ApplyAction and AfterBuild play it for a
  // power with no hook there. False (nothing played) for any other.
  bool PlayQuietBlock(int index, int m, const TurnPhase& next, std::int64_t key);
  std::array<std::uint16_t, WorkerRow::kCapacity * 8> compactMoves_;
  // What the entries of the short list are.
  // kMovesAndOwn: the plain steps, compactPlainCount_ of them, then the
  // moves of the power's own (compactExtras_, actions of the pool); the
  // plain steps are played as those of kMoves, the power's own by their
  // action. kRuledMovesAndOwn: the same where the flag words hold bits the
  // plays read (or rules RuledCompactMoves serves), every entry played by
  // its action.
  // kPhasedBuilds: builds of a power whose build case only names the phases
  // they lead to; played by the action.
  // kMovesByAction, kBuildsByAction: the plain steps or builds of a player
  // whose flag word holds bits their plays read; played by the action.
  // kBuildsAndOwn: the plain builds, compactPlainCount_ of them, then the
  // builds of the power's own (compactExtras_); played by the action.
  // kRuledBuilds: the plain builds of a power whose case rules their phase
  // (compactBuildPhase_, overridden next to SICKLE's other worker where the
  // entry is marked), perhaps after the end of the turn (an entry of no
  // cell), each perhaps followed by the power's own kind of build on the
  // cell (a marked entry), or the plain builds of each worker the power
  // builds with (the entry names it); played by the action.
  // kDragMoves: the steps of a power that drags another worker along, each
  // with the worker it drags (or none), perhaps followed by the pass (an
  // entry of no step); played by the action.
  // kLowTokens: the cells of a token placed on the lowest free level (the
  // phase after MARTEN's build); played by the action.
  // kEndOrAct: the end of the turn (an entry of no cell) and the actions of
  // a phase that offers it: the blocks to lower in the lowering phase (the
  // entry marked), IBEX's steps in its extra move, the cells of a token or
  // marker to place (the entry marked), the swaps of HAMMER's swap phase
  // (their cells and partner); or the choices of TORTOISE's token
  // phase (which offers no end of the turn: the entry marked, its low bits
  // the choice); played by the action.
  // (The kinds with actions of the power's own come last.)
  enum class CompactKind : std::uint8_t {
    kMoves, kBuilds, kPlacements, kPhasedBuilds, kMovesByAction, kBuildsByAction, kRuledBuilds, kDragMoves,
    kLowTokens, kEndOrAct, kMovesAndOwn, kRuledMovesAndOwn, kBuildsAndOwn
  };
  PhaseId compactBuildPhase_ = PhaseId::END_TURN;
  // The list of a kDragMoves power's move phase; false when it is empty.
  [[gnu::noinline]] bool DragCompactMoves(int p, PowerId id);
  // For a power whose build case is not the plain one, in its build phase:
  // whether it made its own list (RuledCompactBuilds), needs the general
  // list, or has the plain builds for its list, of which kind (see
  // kPlainBuildCase and the others beside it). Out of line.
  [[gnu::noinline]] int CompactBuildCase(int p, PowerId id);
  // Narrows a short build list to the builds next to MAGNET's workers where
  // the player's build restriction asks it; false (nothing kept) for a list
  // the general rebuild must make.
  bool RestrictCompactBuilds(int p);
  // The list of a kRuledBuilds power's build phase; false when it is empty.
  [[gnu::noinline]] bool RuledCompactBuilds(int p, PowerId id);
  // PlayCompactByAction for an entry of such a list.
  void PlayRuledBuild(int index, int entry);
  // The list of a kEndOrAct phase, for the player to move (p, holding the
  // power id); false (nothing kept) where the general list is needed.
  [[gnu::noinline]] bool CompactEndOrAct(int p, PowerId id);
  // The steps of FERRET's move phase in a plain position (kMovesByAction);
  // false when there are none.
  [[gnu::noinline]] bool CompactWrappedSteps(int p);
  // The list of the kLowTokens phase; false when it is empty.
  [[gnu::noinline]] bool CompactLowTokens();
  CompactKind compactKind_ = CompactKind::kMoves;
  unsigned compactPlainCount_ = 0;
  // The kind of a compact move list by power.
  static const std::array<CompactKind, kPowerCount> kCompactMoveKinds;
  // The power's own moves of a kMovesAndOwn list, after its plain steps,
  // and what the general rebuild adds after them (the build restriction,
  // the pass).
  void AddCompactOwnMoves();
  // Whether the build case of the player to move (p, holding the power id)
  // is one of plain builds followed by the power's own.
  bool OwnBuildsNow(int p, PowerId id) const;
  // The power's own builds of a kBuildsAndOwn list, after its plain builds;
  // false (nothing kept) where one shares its key with another build.
  bool AddCompactOwnBuilds();
  std::vector<const GameAction*> compactExtras_;
  // The one-step moves of a plain player in a plain position, without the
  // general step test (the same actions in the same order).
  bool PlainStepContext(int player) const;
  void AddPlainSteps(int player, int cell, const TurnPhase& phase);
  // The legal list of a plain player in an ordinary move or build phase;
  // false (and nothing added) when the position needs the general rebuild.
  bool PlainRebuild();
  // PlainRebuild for a flag word or climb mark beyond plain rules; out of
  // line, so that the plain case stays lean.
  [[gnu::noinline]] bool ServedPlainRebuild();
  // What the general rebuild appends after the moves or builds of a phase:
  // the build restriction and the pass.
  void FinishPlainRebuild(int player);
  // The builds of a plain player's worker in a plain position.
  bool PlainBuildContext(int player, int cell) const;
  // Whether the build case of the player's power in GenerateWorkerBuilds
  // changes nothing for this build by the moved worker in an ordinary build
  // phase: its condition (a counter value, an unused power, the worker) does
  // not hold now, so the builds are the plain ones.
  bool BuildCaseIdleNow(int player, int cell) const;
  void AddPlainBuilds(int cell, bool unbound, const TurnPhase& phase);
  // BuildMoveAction with the step key given (a multi-step search derives
  // the keys of its landing cells from one key).
  const GameAction* BuildKeyedMoveAction(std::int64_t key, int start, int from, int target,
                                         int reached, int landing, int carried,
                                         const GameAction* prefix, const TurnPhase* phase);
  // GenerateWorkerMoves for a search with none of its special rules (its
  // caller checks the rules; this checks the board): the landing mask, or
  // -1 with nothing appended when the board needs the general search.
  int ShortWaveSearch(int player, int start, int allowance, const TurnPhase& phase);
  // The same with no phase: the landing mask only, no move made.
  int ShortWaveSearch(int player, int start, int allowance, const TurnPhase* phase);
  // The same for the powers that pass over marked cells or standing workers
  // and carry the moving worker over them (with no phase, the landing mask
  // only).
  int CarryWaveSearch(int player, int start, int allowance, const TurnPhase* phase);
  // The player's part of the rules under which the common search stands in
  // for the general one, and whether the near ban binds the player.
  bool CommonSearchApplies(PowerId id, int playerFlags) const;
  bool NearBanApplies(int player, const PowerDefinition& power, int playerFlags) const;
  // One entry of the power names of the settings, resolved once: the named
  // power, or none for a name with the random prefix (drawn later) or a
  // drawn name that is no power; the text is the name as given or drawn.
  struct PowerChoice {
    const PowerDefinition* power = nullptr;
    std::string text;
    bool random = false;
  };
  // Refuses what the set-up cannot take; the power names given, resolved
  // (empty without a name list).
  std::vector<PowerChoice> CheckSettings(const classlib::JsonItem& settings) const;
  std::array<const PowerDefinition*, 4> ChoosePowers(const classlib::JsonItem& settings,
                                                     std::vector<PowerChoice> given, int playerCount,
                                                     std::int64_t seed) const;
  // The actions of the power codes; code is the action's code.
  void ApplyPowerAction(const GameAction& action, int code);
  RulesStateData undo_;
  // Records change rarely: the first change after SaveForUndo keeps the
  // records as they were, instead of every save copying them.
  void KeepRecordsForUndo() {
    if (!undoRecordsArmed_) return;
    undoRecords_ = PlayerRecords;
    undoRecordsArmed_ = false;
    undoRecordsTaken_ = true;
  }
  std::array<PlayerRecord, 4> undoRecords_{};
  // Records dropped by the undo save, kept to be filled again, so that a
  // power whose record changes every turn does not allocate every turn.
  std::array<PlayerRecord, 4> spareRecords_{};
  // The record of the player, made the state's own to change; keepValues
  // copies the values over when a new one is made.
  std::vector<int>& WritableRecord(int player, bool keepValues);
  bool undoRecordsArmed_ = false;
  // Whether this state is the source of PlayActionKeepingSource and its play.
  bool kept_ = false;
  bool undoRecordsTaken_ = false;
  static inline std::atomic<bool> plainShortcuts_{true};
  int undoCurrentPlayer_ = 0;
  int undoResult_ = 0;
};

// The phase with an id, and the successor of a phase, from tables made once.
struct PhaseTables {
  std::array<const TurnPhase*, kPhaseCount> byId;
  std::array<const TurnPhase*, kPhaseCount> next;
  static const PhaseTables& Get() {
    static const PhaseTables tables = Make();
    return tables;
  }
  static PhaseTables Make();
};
inline const TurnPhase& PhaseById(PhaseId id) {
  return *PhaseTables::Get().byId[static_cast<std::size_t>(id)];
}
inline const TurnPhase& NextPhaseOf(const TurnPhase& phase) {
  return *PhaseTables::Get().next[static_cast<std::size_t>(phase.IdValue())];
}

}  // namespace rules
