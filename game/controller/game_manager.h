#pragma once
// The match controller: one component of the match scene that holds
// everything describing the match being presented (players and workers, the
// presented board, turn and selection state, the card rule state, the turn
// backup, the busy flags of the step routines, display texts, the rules-engine
// match) and the operations that the rest of the game calls on it. Its fields
// are grouped into plain structs (game/model/), so that the match reset and the
// turn backup are struct copies; its operations are defined in one source
// file per group of operations.
//
// Main thread only, except the three background threads of MatchLinks.
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <cstddef>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "game/controller/match_log.h"
#include "platform/net/network.h"
#include "game/model/board_input_state.h"
#include "game/model/board_types.h"
#include "game/model/match_setup_progress.h"
#include "game/model/move_step_state.h"
#include "game/model/player_state.h"
#include "game/model/resolution_state.h"
#include "game/records/card_option.h"
#include "game/controller/match_relay.h"

namespace match {
class GameMatch;
}

namespace game {

class AIEngineBridge;
class NetworkRelay;
struct BoardPieceSettings;
struct MatchSceneObjects;
// The private groups and the turn backup (game/model/): the controller holds them
// in a block of its own, so that only the files that read one include it.
struct SceneSettings;
struct MarkerLists;
struct PresentationState;
struct BoardGeometryState;
struct DisplayTexts;
struct MatchLinks;
struct SupportRefs;
struct BoardState;
struct TurnState;
struct TurnSwitches;
struct SeatState;
struct CardRuleState;
struct BusyFlags;
struct TimersMessages;
struct SecondKindCardState;
struct ExtraCardFlags;
struct CardDefinitionSet;
struct TurnBackup;

// A networked behaviour: its one synchronised integer travels from the host
// to every device.
class GameManager : public platform::NetworkBehaviour {
 public:
  GameManager();
  // Waits for any background thread still running.
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // --- the field groups ---
  // The private groups live in a block the controller allocates
  // (controller_groups.h, which only the constructor's source includes); the
  // names below refer to its members. They are read through the const
  // accessors below, each from the group's own header in state/; the
  // controller's own code that is not a member, and tests that set up
  // state, change them through ControllerFields (controller_fields.h).
 private:
  struct Groups;
  std::unique_ptr<Groups> groups_;  // first: the references below bind to it
  SceneSettings& scene;
  MarkerLists& markers;  // the backups are in turnBackup
  PresentationState& presentation;
  BoardGeometryState& geometry;
  DisplayTexts& texts;
  MatchLinks& links;
  SupportRefs& support;
  BoardState& board;
  TurnState& turn;
  TurnSwitches& switches;
  SeatState& seats;
  CardRuleState& cardRules;           // card rule state of the turn
  BusyFlags& busy;
 public:
  // The state at the start of the turn, for the controller's save and
  // restore (game/model/turn_backup.h); held in the block, as it keeps a copy of
  // the marker lists.
  TurnBackup& turnBackup;
 private:
  TimersMessages& timers;
  SecondKindCardState& secondKind;    // per-player card state of the second kind
  ExtraCardFlags& extraFlags;         // further per-player flags
  // The card definitions of the scene (names and exclusions), which the
  // card catalogue's compatibility test reads.
  CardDefinitionSet& cardDefinitions;
 public:

  // Read access to the private groups (a reader includes the group's
  // header; binding the reference needs no complete type here).
  const SceneSettings& Scene() const { return scene; }
  const MarkerLists& Markers() const { return markers; }
  const PresentationState& Presentation() const { return presentation; }
  const BoardGeometryState& Geometry() const { return geometry; }
  const DisplayTexts& Texts() const { return texts; }
  const MatchLinks& Links() const { return links; }
  const SupportRefs& Support() const { return support; }
  const BoardState& Board() const { return board; }
  const TurnState& Turn() const { return turn; }
  const TurnSwitches& Switches() const { return switches; }
  const SeatState& Seats() const { return seats; }
  const CardRuleState& CardRules() const { return cardRules; }
  const BusyFlags& Busy() const { return busy; }
  const TimersMessages& Timers() const { return timers; }
  const SecondKindCardState& SecondKind() const { return secondKind; }
  const ExtraCardFlags& ExtraFlags() const { return extraFlags; }
  const CardDefinitionSet& CardDefinitions() const { return cardDefinitions; }
  // Links().match, for a reader that needs nothing else of the links: the
  // match every move is played on, null until a match is set up.
  match::GameMatch* RulesMatch() const;
  friend struct ControllerFields;

  // --- state (controller state, card rule state) ---
  // Puts the per-match fields back to their match reset values; run once per
  // match before the match start-up.
  void ResetMatchState();
  int SyncedInt() const;
  // Marks the synchronised value dirty (mask 1) when it changes.
  void SetSyncedInt(int value);

  // --- turn-state backup ---
  static std::vector<Vector2> CopyPointArray(const std::vector<Vector2>& points) { return points; }
  static std::vector<Vector3> CopyCellArray(const std::vector<Vector3>& cells) { return cells; }

  // --- board, cell and player queries ---
  // ignoreCardPanel leaves the card pair panel out: the guided match's
  // introduction cannot wait for it (it slides away only once the
  // tutorial, which the introduction starts, has begun).
  bool IsInputBlocked(bool ignoreTurnSwitch, bool ignoreCardPanel = false) const;
  bool IsCellActionAllowed(int x, int y, std::string_view prefix, bool cardCheck);
  static std::string CellToNotation(float column, float row);
  int GetPlayerIndexWithCard(std::string_view card) const;
  // The per-player linked-cell lists (markers.linkedCellLists): (x, y) is in
  // one of them; the index of the first list that holds it (-1 when none);
  // the cell it is linked to, (-10, -10) when no list holds it.
  bool IsLinkedCell(int x, int y) const;
  Vector2 LinkedPartnerOf(int x, int y) const;
  // The card name of the player whose worker stands on (x, y), or the empty
  // text. An empty answer does not mean the cell is free: a player may hold
  // no card. Ask IsCellFree for that.
  std::string GetOccupantAt(const std::vector<PlayerState>& players, int x, int y) const;
  // No worker stands on (x, y) (slots empty in the controller's own players
  // are skipped, as in GetOccupantAt).
  bool IsCellFree(const std::vector<PlayerState>& players, int x, int y) const;
  static int GetPlayerIndexAt(const std::vector<PlayerState>& players, int x, int y);
  static int GetWorkerIndexAt(const std::vector<PlayerState>& players, int x, int y);

  // --- achievement board predicates (every frame: no allocation) ---
  bool HasUniformHeightLine() const;
  bool IsCentreFullyDomed() const;
  bool IsWholeBoardBuilt() const;
  bool CheckWorkerSurroundings(int player) const;
  bool AnyWorkerNotFlagged(int player) const;
  bool CheckWorkerPairHeights(int player) const;
  bool HasCrowdedLevelTwo(int player) const;
  bool AnyWorkerOnGround(int player) const;
  bool CheckPathCondition(int player) const;
  bool OtherPlayerHasCard(int player) const;

  // --- rule predicates on an explicit board, card rule effects ---
  // P is a players array, H a height board [x + 2][y + 2] (4 = dome); the
  // card holders are always looked up in the controller's own players. None
  // of them changes state, except that ChoosePlacementNextTo clears stepFlag.
  using Heights = BoardTable<int>;
  using Players = std::vector<PlayerState>;
  bool CanMoveInDirection(const Players& P, const Heights& H, int x, int y, int dx, int dy,
                          bool limitClimb, bool singleStep) const;
  bool HoldNearRuleApplies(const Players& P, int p, int x, int y) const;
  bool DomeOnlyNearRuleApplies(const Players& P, int p, int x, int y) const;
  static bool AnyWorkerWithinOne(const Players& P, int p, int x, int y, bool own);
  static bool AnyWorkerWithinTwo(const Players& P, int p, int x, int y, bool own);
  static bool IsNextToOpponentWorker(const Players& P, int p);
  static bool AreWorkersChained(const Players& P, int p);
  bool ContainsMarkedCell(int x, int y) const;
  // The player's card, with the edge wrap applied to the step when the card
  // is EdgeWrapCard and the target lies off the board.
  static void ApplyEdgeWrap(std::string_view card, int x, int y, int& dx, int& dy);

  bool WorkersStandAtDifferentHeights(int player) const;
  bool AnyWorkerCanStepDown(int player) const;
  bool AnyWorkerCanClimbOne(int player) const;
  // The moves that would be legal for the current player if the opponent had
  // no power and are not legal now; `match` is left as it is.
  std::vector<std::string> GetMovesDeniedByOpponentPower(match::GameMatch& match) const;

  // --- per-match log, statistics, leaving, turn clock ---
  // The per-match log file's writer (process-wide: it outlives the scene).
  static MatchLogWriter& logWriter();
  // Match start-up: a new log file of its own in the data folder, named by
  // the start time (a counter is added when that name is taken), its path
  // stored; the oldest logs beyond the kept number are deleted.
  void OpenMatchLog();
  // Logs one line; in an online match with the history sync on, also tells
  // the peers how far the local match history has got (unless reportCount
  // is false: the line only).
  void AddLogLine(std::string_view text, bool reportCount = true);
  void OnDestroy() override;
  // Logs an exception block (any thread).
  static void LogException(const std::exception& error);
  // The new online rating (single precision, as stored): the local rating R,
  // the K factor, the score S and the opponents' ratings that count.
  static float RatingAfterMatch(float rating, float kFactor, float score, const std::vector<int>& opponents);
  static int KFactor(int ratedMatches, int oldRating);
  // A player left: the other seat wins. From this device (pause) or from the
  // host's relay after its seat check.
  void HandlePlayerLeft(int leaver, bool endWhenAlone);
  void OnApplicationPause(bool paused) override;
  int GetPlacementPlayerIndex();
  // Every frame of a public online match: the turn clock of the mover, its
  // display and synchronisation, and the loss on time-out.
  void RefreshTurnUi();
  // The turn clock's time source: the system clock, or a test's (null puts
  // the system clock back).
  using ClockSource = std::function<std::chrono::system_clock::time_point()>;
  static void SetTurnClockSource(ClockSource source);

  // --- undo, worker slots, cell objects and markers ---
  // Takes back what has been played in the current turn (the placed workers
  // during placement) and starts the same player's turn again.
  void UndoLastTurn();
  // Three empty worker slots / one more empty slot for a player; online only
  // from the relay (fromNetwork). `totalWorkers` stays the sum of the slots.
  void SetThreeWorkerSlots(int player, bool fromNetwork);
  void RecountTotalWorkers();
  // The cell object of grid entry (gridX, gridY), 0..6, created again.
  void CreateCellObject(int gridX, int gridY);
  // A wait of some milliseconds (a coroutine, not started).
  static platform::IEnumerator WaitMillisecondsRoutine(float milliseconds);
  void RewindMatches();

  // --- computer choosers, card options and hand-over, turn preview and resignation ---
  // The choosers write their cell into the tapped cell, (-10, -10) when no
  // cell passes. Random draws stop after kMaxRandomDraws, then the cells are
  // tried in grid order.
  static constexpr int kMaxRandomDraws = 1000;
  void ChoosePlacementCell();
  // Empty when nothing is listed. `kind` is config::kWorkerCellKind or
  // config::kTargetCellKind.
  std::vector<Vector2> ListClimbCells(const std::vector<PlayerState>& players, const BoardTable<int>& heights,
                                      int p, std::string_view kind, int level, bool own) const;

  static constexpr int kOptionListBSize = 8;
  static bool IsOptionIndexUsed(const std::vector<CardOption>& options, int catalogIndex);
  void SelectCardOption(int index, bool fromNetwork);
  void HandOverTurn(int player);
  void ShowCellEffectAtHeight(int player, int worker);

  // Offline (or from the relay): the current player resigns. Online and
  // local: only sends the local seat's resignation to the host.
  void Resign(bool fromNetwork);

  // --- turn outcome, step continuation and pass steps ---
  // Card decision points: online from the local interface only the command
  // goes out; otherwise the card panel shows, and a player without workers
  // passes and the turn advances.
  void OpenMoveDecision(bool fromNetwork);
  void OpenBuildDecision(bool fromNetwork);
  // The legal move text made of the two five-character step texts, plain or
  // with both swapped before either half swapped; empty when none.
  std::string FindMatchingMoveText(std::string_view first, std::string_view second);
  // --- relay, sound, match begin; start-up and network entries ---
  // The local player's relay: the first tagged player object whose relay
  // runs on the server with a client connection (stored role host) or on a
  // client with a server connection (stored role client); null otherwise.
  static platform::Ref<MatchRelay> FindMatchRelay();
  // The same relay as the NetworkRelay it is, for the folders above.
  static platform::Ref<NetworkRelay> FindLocalRelay();
  // Ask every device to clear the cell highlights / play a sound, through the
  // local relay. Without a relay nothing is sent and a warning is logged.
  static void SendClearCellHighlights();
  static void SendPlaySound(const std::string& path);
  // Plays the event once here when the sound switch is on, at the stored
  // sound volume. An event the audio project lacks is refused and logged
  // (the path may come from a peer).
  static void PlaySoundOneShot(const std::string& path);
  // Clears what the previous match left on the board and starts the match
  // introduction.
  void BeginMatch(bool swapSeats);
  void BeginMatchForwarder() { BeginMatch(true); }
  // Shows the value slider's value in its label.
  void SetupValuePanel();

  // The engine's start callback: without internet reachability an online
  // match shows the no-connection popup and stops; otherwise the start-up
  // panels begin.
  void Start() override;
  // A tap on a worker, as every device applies it. A worker index or cell
  // out of range is refused and logged, and nothing changes.
  void ApplyCellActionFromNetwork(int worker, const std::string& tag, int x, int y);
  // A move text another device played. Played here only when it came from
  // another device, and then only when `player` is a seat, that seat is to
  // move and the text is legal; otherwise refused and logged, nothing changed.
  void ApplyRemoteMoveText(const std::string& move, const std::string& logText, int player,
                           bool showPlacementHints, bool useSecondLocal);
  void SetNetworkFlagPair(bool value);
  bool OnSerialize(platform::NetworkWriter& writer, bool initialState) override;
  void OnDeserialize(platform::NetworkReader& reader, bool initialState) override;
  static void LogBoolResult(bool ok);
  static std::string MakeScreenshotName(int width, int height);
  // The other worker of a two-worker player; -1 otherwise.
  static int CheckSelectionState(const std::vector<PlayerState>& players, int player, int worker);
  // --- presentation, hint layout and the match set-up ---
  // World height of the top of a stack of `level` (0 ground .. 4 dome).
  float GetBuildingHeight(float level) const;
  void ClearCellHighlights();
  void RefreshWorkerAnimations();
  void PlayBoardEffects(bool keepModels, bool keepIndicators);
  // The placement prompt's label of a player.
  std::string PlayerLabelText(int player);
  // The computer-move bridge on the controller's object, or null.
  static platform::Ref<AIEngineBridge> FindAiBridge();
  // Coroutine factories; the bodies are the step coroutines.
  platform::IEnumerator MatchStartupRoutine();
  // True once the match has a result (the controller's flag or the rules
  // match's own): no computer turn plays on after it.
  bool MatchDecided() const;
  platform::IEnumerator OpenMenuPanelRoutine(std::string panelName, bool flag);

  // Places every visible hint label of the panel in one column.
  void LayoutHintPanel();
  static std::vector<Vector2> ResizeVector2Array(const std::vector<Vector2>& points, int length);
  static std::vector<Vector3> ResizeCellArray(const std::vector<Vector3>& cells, int length);
  // A copy without the element at `index`; an index outside the array
  // raises classlib::ArgumentOutOfRangeError.
  static std::vector<Vector2> RemoveVector2At(const std::vector<Vector2>& points, int index);
  static std::vector<Vector3> RemoveCellAt(const std::vector<Vector3>& cells, int index);
  void SetChildActive(const std::string& childName, bool active);

  // Start of a match: hint panels hidden, card state to its start values.
  void SetupMatchPanels();
  // The relay's card choice: stores the value only under one of the two
  // card keys and gives that player the card. Returns false (logged, nothing
  // stored) for any other key: a peer may not write other stored values.
  bool StoreCardChoice(const std::string& key, const std::string& value);
  // Every frame of the match scene: the pending message and the countdown.
  void RefreshTurnCountdown();
  // The frame callback that runs RefreshTurnCountdown.
  void LateUpdate() override { RefreshTurnCountdown(); }
  // The synchronised toggle's sender: the value has no network message yet,
  // so it only reaches the observer (empty by default; tests record it).
  void SendSyncValueToNetwork(bool value);
  static std::function<void(bool)>& SyncValueObserver();

  // --- legal-move queries, rule predicates, hints and board objects, move hints, card set-up ---
  // Queries of the match's legal-move texts (game/controller/actions/). Those
  // that take a players array and a height board answer for the live match:
  // the arrays are not read. Cells are (x, y) in -2..2.
  // A one-step move of the worker on (x, y) is listed: six characters, the
  // cell and the step code (the code of HasStepOntoCorner). In the turn of the
  // card that moves other players' workers this names the ones it may move.
  bool HasLegalMoveAt(const Players& P, const Heights& H, int x, int y) const;
  // A six-character two-cell action starts at (x + dx, y + dy).
  bool HasTwoCellActionFrom(const Players& P, const Heights& H, int x, int y, int dx, int dy) const;
  // A one-cell action (placement) on (x, y).
  bool HasOneCellActionAt(const Players& P, const Heights& H, int x, int y) const;
  // The same test; the origin cell (a, b) and c are not read.
  bool HasOneCellActionWithOrigin(const Players& P, int a, int b, int c, int x, int y) const;
  // A one-step move or a short two-cell action ends on (x, y).
  bool HasMoveOnto(int x, int y) const;
  // A short one-cell action on (x + dx, y + dy) (by its shape, or by the whole text).
  bool HasShortActionShapedOn(const Players& P, const Heights& H, int x, int y, int dx, int dy) const;
  bool HasShortActionTextOn(const Players& P, const Heights& H, int x, int y, int dx, int dy) const;
  // A move with a card step through (x + dx, y + dy).
  bool HasChainStepThrough(const Players& P, int unused, int x, int y, int dx, int dy) const;
  // A one-step move onto one of the four corner cells.
  bool HasStepOntoCorner() const;
  // (column, row) 0..4 of a cell name; column -1 for an unknown column
  // token, (-10, 10) for a row that is not a digit.
  static Vector2 NotationToCell(std::string_view cellName);
  // The offset of one of the eight direction names, (0, 0) for any other
  // text; and back, the empty text for any other offset.
  static Vector2 OffsetFromDirectionName(std::string_view name);
  static std::string DirectionNameFromOffset(int dx, int dy);
  // (x, y) is in one of the per-player guarded-cell lists (markers.guardedCellLists).
  bool IsGuardedCell(int x, int y) const;

  // Rule predicates on an explicit board, answered from the live match's
  // legal texts (and, for cards that move step by step, from the move hints
  // of a scratch copy of the match). The four trailing options go to
  // CheckCardMoveRules for moves onto the transparent workers.
  bool CheckMoveRules(const Players& P, const Heights& H, int p, int w, int x, int y, int dx, int dy,
                      bool nested, bool ignoreClimbLimit, bool excludeTarget, bool allowSpecialEntry);
  bool CheckBuildRules(const Players& P, const Heights& H, int p, int w, int x, int y, int dx, int dy);
  bool CheckNeighbourRule(const Players& P, const Heights& H, int p, int x, int y, int dx, int dy) const;

  // Hints: shown only on the device of the player who acts (hidden always),
  // then the panel is laid out again. The hint panel is the interface root,
  // most hints sit in its container.
  void ShowHint(std::string_view name, bool show, bool inContainer = true);
  // Sees every hint request (name, show) before it is carried out; for tools
  // and tests that follow the hint panel. Empty by default.
  static std::function<void(std::string_view, bool)>& HintObserver();
  // Destroys the cell objects and creates the 7 by 7 grid afresh; every
  // height goes back to 0.
  void RebuildBoardObjects();

  // How many options a worker of `player` in `state`, on (x, y), still has.
  int ComputeMoveHints(int player, std::string_view state, int x, int y);
  // A worker's options as a stepping and as an active worker (and as the
  // other worker, for the second-worker card).
  int QueryMoveHints(int player, int worker);

  // The rules engine's power of a card name (exact text); none for the
  // option card, names outside the catalogue and the empty text.
  static std::optional<std::string> MapCardName(std::string_view card);
  // Once per match before the rules match is made: the stored card choices
  // become the players' cards (a random choice is drawn), then each card's
  // set-up, and the players box in the match log.
  void ResolveRandomCards();

  // --- computer turn and position evaluation ---

  // --- the after-step handler and the pass that resumes a queued card step ---
  // Runs once a step of the current turn has been played and animated
  // (afterStep: the post-step card effects first), or to resume a step it
  // deferred: the dome prompt, the card step hints, the deferral while a
  // queued card step runs, then a further step of the same player or the
  // turn end. (x, y) is the step worker's start cell, (dx, dy) the step.
  // A player or worker index outside the players changes nothing but
  // settles the step.
  void HandleCellSelection(int player, int worker, int x, int y, int dx, int dy, bool afterStep);
  // Closes a card step with the pass (a queued step, or a card's optional
  // extra step), resumes the deferred step when the queue is empty, sets up
  // the next card step or ends the turn. Online and local: only forwarded.
  void PassCardStep(bool fromNetwork);
  void PassCardStepLocal() { PassCardStep(false); }
  // The push move list of a card (a step coroutine, not started).
  platform::IEnumerator ApplyMoveListRoutine(int player, std::vector<int> workers, std::vector<int> dx,
                                             std::vector<int> dy);

  // --- card actions: step starters, card actions, set-up markers, card-step set-up, candidate markers ---
  // Step coroutine starters: each returns its step's coroutine with the
  // arguments and the controller in it, not started; the caller starts it
  // (on the controller, or on the relay object for a remote call). Nothing
  // is tested here: the body sees the arguments as given.
  platform::IEnumerator ResolveActionRoutine(int player, int worker, float x, float y);
  platform::IEnumerator CardPowerEffectsRoutine(int player, int worker, float x, float y, bool flag);
  platform::IEnumerator CardActionRoutine(int player, int worker, float x, float y, bool flag);
  platform::IEnumerator ApplyChosenMoveRoutine(int player, int worker, float x, float y);
  platform::IEnumerator MoveAndBuildRoutine(int player, int worker, float x, float y, bool flag);
  platform::IEnumerator ApplyMoveWithSoundRoutine(int player, int worker, float x, float y);
  platform::IEnumerator TokenActionRoutine(int player, int worker, float x, float y);
  platform::IEnumerator LinkedCellActionRoutine(int player, int worker, float x, float y);
  platform::IEnumerator DirectionActionRoutine(int player, int worker, float x, float y);
  platform::IEnumerator RemoveTaggedAtCellsRoutine(int player, int worker, float x, float y);
  platform::IEnumerator WorkerActionRoutine(int player, int worker, float x, float y, bool flag);
  platform::IEnumerator WorkerTurnRoutine(int player, int worker, float x, float y);
  platform::IEnumerator FinishActionRoutine(int player, int worker);
  platform::IEnumerator ClearHighlightsRoutine(int player, int worker);
  // Presents one placed worker on board cell (x, y): with claimCell the
  // cell's tap object must still be there (else nothing is placed); the
  // prefab of prefabIndex (-1: of the worker index); pop-in or jump
  // animation, else the drop-in. Holds presentationBusy until it has landed.
  platform::IEnumerator PlacePieceRoutine(int player, int worker, int x, int y, bool claimCell, int prefabIndex,
                                          bool popIn, bool jump);
  platform::IEnumerator CellEffectRoutine(int player, float dx, float dy);

  // Card-specific player actions. Online, a local call only sends the
  // relay command (without a relay: logged, the waiting flag cleared and the
  // player told); the step is applied when the remote call comes back with
  // fromNetwork true. A move text is played only when it is legal.
  void DeclineCardAction(bool fromNetwork);
  void ArmSecondMove(bool fromNetwork);
  void ChooseBuildFirst(bool fromNetwork);
  void BringInWorker(bool fromNetwork);
  void ArmFlaggedStep(bool fromNetwork);
  // A worker and a cell chosen for a card step; the workers of the other
  // players that may be acted on become targets. Out-of-range values, and
  // from the network a player not on turn, are refused (logged).
  void ChooseCardStepWorkerAndCell(int player, int worker, int x, int y, bool fromNetwork);

  // Confirmation of the set-up objects: the zone over four cells and the
  // marker on one cell.
  void SyncFourPoints(bool fromNetwork);
  void SyncOnePoint(bool fromNetwork);
  // The remote-call bodies: the cells another device confirmed are stored
  // after the confirmation only when they lie on the board (and the zone's
  // form a square of four neighbouring cells); false (logged, nothing
  // changed) otherwise.
  bool SyncFourPointsFromNetwork(const std::array<Vector2, 4>& cells);
  bool SyncOnePointFromNetwork(Vector2 cell);
  // The cell coordinate under world coordinate v shifted by `offset`:
  // the nearest whole number of (v + offset) / spacing, halves to even.
  static int CellUnderWorldPoint(float v, float offset, float spacing);

  // The relay's check of a card's move list from another device: it names
  // the player on turn, its existing workers, one-cell directions of equal
  // count, each a step the card allows. False (logged) otherwise.
  bool AcceptMoveListFromNetwork(int player, const std::vector<int>& workers, const std::vector<int>& dx,
                                 const std::vector<int>& dy) const;

  // --- pass moves, commit, turn advance and turn start ---
  // Player actions: online and local, only the relay command goes out (and
  // awaitingNetwork is set); otherwise, or from the relay, the step is
  // applied. A move text is played only when the match lists it as legal.
  void PlayPassMove(bool fromNetwork);
  void PassCounterStep(bool fromNetwork);
  void PassReturnStep(bool fromNetwork);
  void PassSpecialStep(bool fromNetwork);
  void PassGroupOrRecordedStep(bool fromNetwork);
  void PassTwoWorkerStep(bool fromNetwork);
  void EndSpecialStep(bool fromNetwork);
  void StartSpecialMove(bool fromNetwork);
  void HighlightAllWorkers(bool fromNetwork);
  // Commits the move the player put together (actionText) for the cards
  // whose steps are not played cell by cell, and re-selects the worker or
  // decides the match when it has no step left.
  void CommitSelectedMove(bool fromNetwork);
  // The end of every step: hands the turn to nextPlayer (-1: the player
  // after the current one) and prepares that player's turn. Held at the turn
  // gate unless `resume`; `undoMode` for the undo.
  void AdvanceTurn(int nextPlayer, bool resume, bool useStartAnchor, bool undoMode, bool releaseBridge);
  // Shows the start of the match or resumes a held turn change.
  void RefreshTurnStart();
  // The prompt made of a rules status text and the legal move texts.
  static std::string FormatMoveDisplayText(const std::string& status, const std::vector<std::string>& legal);
  void RebuildBoardAndAdvance();
  // Plays a legal move text on both matches and refreshes the pieces; false
  // (logged, nothing played) when the match does not list it.
  bool PlayOnBothMatches(std::string_view text);
  // The match lists the text as legal now.
  bool IsLegalText(std::string_view text) const;
  // Plays a move text on the match and on the bridge's first match and logs
  // it: prefix + text + status lead + status text + tail.
  void PlayAndLog(std::string_view text, std::string_view prefix);
  // Completion flags of the controller's step handling (set by its routines,
  // cleared by its per-frame update), the action-resolution counters, the
  // hand-over flag of the turn advance and one flag per player.
  bool turnStepDone = false;
  bool cellSelectionDone = false;
  bool scriptedStepDone = false;
  int actionsBegunCount = 0;
  int actionsResolvedCount = 0;
  bool turnHandOverPending = false;

  // --- board pieces ---
  // Fields the pieces, the cell input and the HUD read (no older group holds them).
  BoardInputState boardInput;
  // Match set-up progress of the per-frame update.
  MatchSetupProgress setup;

  // --- per-frame update: the frame order and its stages ---
  // The engine's per-frame callback: the stages in frame order (see
  // game/controller/frame/update.cpp). Each stage returns true when the
  // frame ends there.
  void Update() override;
  // Values one stage works out and later stages of the same frame use.
  struct FrameValues {
    int otherWorker = kNone;      // the current player's other worker (stage 20)
    bool noOtherWorker = true;
    int card23OtherWorker = kNone;  // stage 24, after the computer gate
    int targetDx = 0;             // the target as a direction from the worker (stage 26)
    int targetDy = 0;
    int workerCellX = kNoCell;
    int workerCellY = kNoCell;
    int targetX = kNoCell;        // the target as read
    int targetY = kNoCell;
    bool cellAccepted = false;    // stage 24 accepted the pending cell (stage 25 runs)
  };
  FrameValues frame;
  bool UpdateMatchSetUp();  // stage 12: match set-up
  bool UpdateCellToken();  // stage 17: cell token
  bool PlayTappedSetupChoice();  // a person's set-up choice by a tapped cell
  bool UpdatePendingTarget();  // stage 25: pending target
  bool UpdatePendingTargetUse();  // stage 26: use of the pending target
  bool UpdateStepChain();  // stage 27: worker-state chain

  // --- per-frame update: playing a chosen move text, the frame's opening stages ---
  // What follows a played move text: the relay command that starts the
  // step's coroutine on every device (online), or the step's coroutine on
  // this controller (offline). Either may be empty (no follow-up).
  struct MoveFollowUp {
    std::function<void(MatchRelay&)> sendOnline;
    std::function<platform::IEnumerator()> startOffline;
  };
  // The relay's sender index and flags of one call, and whether the log
  // prefix is the whole log text (a step that writes its own line offline).
  struct MovePublishOptions {
    int sender = kNone;  // kNone: this device's seat (seats.localPlayer)
    bool showPlacementTargets = false;
    bool useSecondLocal = false;
    bool ownLogLine = false;
  };
  // The player's form: plays a legal move text on the controller's match and
  // the bridge's first match, logs it (offline) or sends it to every device
  // (online), then starts the follow-up. For a computer current player the
  // text was played by the computer form and only the follow-up starts.
  // A text the match does not list is refused (logged, nothing changes);
  // online without a relay nothing is played and the player is told.
  // Returns whether the move was played and published.
  bool PlayAndPublishMove(const std::string& move, std::string_view logPrefix, const MoveFollowUp& followUp,
                          const MovePublishOptions& options);
  bool PlayAndPublishMove(const std::string& move, std::string_view logPrefix, const MoveFollowUp& followUp) {
    return PlayAndPublishMove(move, logPrefix, followUp, MovePublishOptions{});
  }
  bool endPresentationShown = false;

  // --- per-frame update: the target and the worker-state step chain ---
  // Turn fields the target stages, the step chain and the stuck-worker
  // checks read and write that no older group holds (match reset values).
  struct StepChainFields {
    Vector2 targetRead = kNoCellPoint;  // the pending target as read (floats)
    bool noMovePassSent = false;    // the no-move pass of this turn was issued
    int card21CellX = kNoCell;
    int card21CellY = kNoCell;
    PerPlayer<int> card40TargetX{};
    PerPlayer<int> card40TargetY{};
    // The opposing worker a move-other holder chose by a tap (its cell), to
    // be moved by the next tap.
    int chosenOtherX = kNoCell;
    int chosenOtherY = kNoCell;
    bool buildStartFlag = false;
    bool domeToggleOn = false;      // the build prompt's dome toggle
    // The cell of the computer's build text that is a dome below the top
    // level: the build step there builds a dome, whatever the card rules say.
    int playedDomeX = kNoCell;
    int playedDomeY = kNoCell;
    bool stuckBuildOutcome = false; // stage 22 hands the build-step outcome to stage 23
    void ResetForMatch() { *this = StepChainFields{}; }
  };
  StepChainFields stepChain;
  // Plays a step's move text in the player's form: nothing for a computer
  // player (its text was played with its choice); a text the match does not
  // list is not played (logged) and false comes back, so the caller cancels
  // the step. Online the text goes to the peers through the relay.
  bool PlayStepText(std::string_view text, std::string_view logPrefix);

  // --- per-frame update: the tapped cell and the computer's dispatch ---

  // --- per-frame update: set-up, placement, turn gate and computer turn start ---
  // The stored player type (computer mode) of player p (0-based).
  static std::string StoredPlayerType(int p);

  // --- move steps: placement, move application, card-power steps, direction choice ---
  MoveStepState moveSteps;

  // --- build step, level removal and worker swap, short action sequences ---

  // --- action resolution, card action sequence, problem report ---
  // The action resolution's per-match state (who moved, the cards' step
  // records, the achievements reported).
  ResolutionState resolution;
  // The problem report from the report form: the form slides away, a
  // screenshot and a copy of the match log go with the player's text through
  // the configured mail account; the result is left as a notice. Nothing is
  // sent without a configured account; not started here.
  platform::IEnumerator SendProblemReportRoutine(std::string message, std::string subjectPrefix,
                                                 std::string replyAddress);

  // --- match start-up, introduction, tutorial and card panel highlights ---
  // 20 December to 6 January, the seasonal effect's period (UTC dates).
  static bool InSeasonalPeriod(int month, int day);
  // The online panel switches that every device runs: the turn handed on
  // (A) or the turn start presented (B).
  platform::IEnumerator SwitchPanelThenAdvanceTurnRoutine();
  platform::IEnumerator SwitchPanelThenPresentTurnRoutine();

  // --- what the scene builders, the HUD, the overlays and the headless world ask ---
  // The match scene's prefabs, objects and labels (scene_wiring.h), and the
  // board's measures with the cell and worker piece prefabs.
  void UseMatchSceneObjects(const MatchSceneObjects& objects);
  void UseBoardPieces(const BoardPieceSettings& pieces);
  // The scene's HUD and computer-move bridge.
  void AttachHud(platform::Ref<platform::MonoBehaviour> hud);
  void AttachAiBridge(platform::Ref<platform::MonoBehaviour> bridge);
  // The online match's score bridge (a scores::ServiceBridge on the wins
  // board, initialised): the controller asks it for the local player's entry
  // once the card is known and sends the player's win through it.
  void AttachScoreBridge(platform::Ref<platform::MonoBehaviour> bridge);
  // This device plays online from `seat`.
  void TakeOnlineSeat(int seat);
  // The problem report's status of an earlier report is forgotten.
  void ClearReportStatus();
  // The settings countdown is idle (the HUD's match set-up).
  void SetSettingsIdle();
  // The undo is refused until the next turn change (the HUD's undo).
  void RefuseUndoUntilTurnChange();
  // (x, y) joins the marked cells (the online board spawner's marker).
  void AddMarkedCell(int x, int y);
  // A two-player match on a fresh rules match, set up at once without the
  // start-up's panels: the players get the cards (catalogue names; an empty
  // text plays without a card) and the per-frame set-up is marked done. For
  // the headless world (scenes/controller_world.h).
  void StartMatchWithoutSetup(const std::string& card0, const std::string& card1);
  // Given a worker slot's piece (null when none) and the cell its worker
  // stands on, (kNoCell, kNoCell) when it is off the board: the piece the
  // slot holds from now on.
  using WorkerPiecePlacer =
      std::function<platform::Ref<Worker>(int player, int slot, platform::Ref<Worker> piece, int x, int y)>;
  // The presented board follows the rules match's position: the heights,
  // every worker slot through `placePiece` (a player gets at least as many
  // slots as the match has workers), the count of placed workers and the
  // player to move (-1 while none).
  void FollowRulesPosition(const WorkerPiecePlacer& placePiece);

  // The controller's private parts (helpers and per-match records only its
  // own sources use) are declared in game_manager_internal.h; only the
  // controller's sources and tests include it, so a change there rebuilds
  // those alone and not every file that reads this header.
  struct Internals;
  struct ActionSteps;  // actions/action_steps.h
  struct RoutineSteps;  // routines/routine_steps.h
  struct UndoAndSlots;  // undo_and_slots.h
  struct PresentationSteps;  // presentation_steps.h
  struct MatchSteps;  // match_steps.h
  struct Choosers;  // choosers.h
  struct RulePredicates;  // rule_predicates.h
  struct FrameStages;  // frame/frame_stages.h
  Internals& internals() { return *internals_; }
  const Internals& internals() const { return *internals_; }

 private:
  // Read access to a seat's player (null outside the players).
  const PlayerState* PlayerAt(int player) const;
  std::unique_ptr<Internals> internals_;
};

}  // namespace game
