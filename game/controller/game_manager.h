#pragma once
// The match controller: one component of the match scene that holds
// everything describing the match being presented (players and workers, the
// presented board, turn and selection state, the card rule state, the turn
// backup, the busy flags of the step routines, display texts, the rules-engine
// match) and the operations that the rest of the game calls on it. Its fields
// are grouped into plain structs (state/), so that the match reset and the
// turn backup are struct copies; its operations are defined in one source
// file per group of operations.
//
// Main thread only, except the three background threads of MatchLinks.
#include <chrono>
#include <exception>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "game/controller/match_log.h"
#include "platform/net/network.h"
#include "game/controller/state/board_geometry_state.h"
#include "game/controller/state/board_input_state.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/busy_flags.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/display_texts.h"
#include "game/controller/state/extra_card_flags.h"
#include "game/controller/state/marker_lists.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/player_state.h"
#include "game/controller/state/presentation_state.h"
#include "game/controller/state/scene_settings.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/second_kind_card_state.h"
#include "game/controller/state/support_refs.h"
#include "game/controller/state/timers_messages.h"
#include "game/controller/state/turn_backup.h"
#include "game/controller/state/turn_state.h"
#include "game/controller/state/turn_switches.h"
#include "game/testing/network_relay_stand_in.h"

namespace game {

class AIEngineBridge;
class NetworkRelay;

// A networked behaviour: its one synchronised integer travels from the host
// to every device.
class GameManager : public platform::NetworkBehaviour {
 public:
  GameManager() = default;
  // Waits for any background thread still running.
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // --- the field groups, in declaration order ---
  SceneSettings scene;
  MarkerLists markers;  // the backups are in turnBackup
  PresentationState presentation;
  BoardState board;
  TurnState turn;
  BoardGeometryState geometry;
  TurnSwitches switches;
  SeatState seats;
  CardRuleState cardRules;           // card rule state of the turn
  BusyFlags busy;
  TurnBackup turnBackup;
  TimersMessages timers;
  DisplayTexts texts;
  MatchLinks links;
  SecondKindCardState secondKind;    // per-player card state of the second kind
  ExtraCardFlags extraFlags;         // further per-player flags
  SupportRefs support;

  // --- state (controller state, card rule state) ---
  // Puts the per-match fields back to their match reset values; run once per
  // match before the match start-up.
  void ResetMatchState();
  // Resets the current player's card-owned entries of the second-kind state
  // (live and backup), and with `all` every entry of both players.
  void ResetCardTurnState(bool all);
  int SyncedInt() const { return switches.syncedInt; }
  // Marks the synchronised value dirty (mask 1) when it changes.
  void SetSyncedInt(int value);

  // --- turn-state backup ---
  void SaveTurnState();
  void RestoreTurnState(bool isUndo);
  static std::vector<Vector2> CopyPointArray(const std::vector<Vector2>& points) { return points; }
  static std::vector<Vector3> CopyCellArray(const std::vector<Vector3>& cells) { return cells; }

  // --- board, cell and player queries ---
  bool IsInputBlocked(bool ignoreTurnSwitch) const;
  bool ShouldReportForPlayer(int player) const;
  bool IsCellActionAllowed(int x, int y, std::string_view prefix, bool cardCheck);
  static std::string CellToNotation(float column, float row);
  int GetPlayerIndexWithCard(std::string_view card) const;
  bool IsCellMarkedA(int x, int y) const;
  int IndexOfCellInMarkerListsA(int x, int y) const;
  Vector2 FindCellInMarkerListsA(int x, int y) const;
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
  bool CheckCardMoveRules(const Players& P, const Heights& H, int p, int w, int x, int y, int dx,
                          int dy, bool nested, bool ignoreClimbLimit, bool excludeTarget,
                          bool allowSpecialEntry);
  bool CanMoveNextToCardHolder(const Players& P, const Heights& H, std::string_view card, int p,
                               int w, int x, int y);
  bool HasOneLevelClimb(const Players& P, const Heights& H, int p, int w, int x, int y);
  bool CheckCardBuildRules(const Players& P, const Heights& H, int p, int unused, int x, int y,
                           int dx, int dy) const;
  bool CheckCardSpecialRule(const Players& P, const Heights& H, int p, int x, int y, int dx,
                            int dy) const;
  bool CheckCardAdjacencyRule(const Players& P, std::string_view card, int x, int y) const;
  bool CheckCardDiagonalRule(const Players& P, std::string_view card, int x, int y) const;
  bool IsCardRuleApplicable(const Players& P, int p, int x, int y) const;
  bool IsCardRuleApplicableB(const Players& P, int p, int x, int y) const;
  static bool CheckDistanceRuleA(const Players& P, int p, int x, int y, bool own);
  static bool CheckDistanceRuleB(const Players& P, int p, int x, int y, bool own);
  static bool IsNextToOpponentWorker(const Players& P, int p);
  static bool AreWorkersChained(const Players& P, int p);
  bool AreOtherPlayersOut(int p) const;
  bool ContainsMarkedCell(int x, int y) const;
  bool IsMarkerPoint(int x, int y) const;
  bool HasFreeNeighbourCell(int x, int y) const;
  bool AnyNeighbourHasLegalMove(const Players& P, const Heights& H, int x, int y);
  Vector2 ChoosePlacementNextTo(const Players& P, const Heights& H, int x, int y);
  // The player's card, with the edge wrap applied to the step when the card
  // is EdgeWrapCard and the target lies off the board.
  static void ApplyEdgeWrap(std::string_view card, int x, int y, int& dx, int& dy);

  void ApplyCardRuleEffects();
  bool CardRuleCheckA(int player) const;
  bool CardRuleCheckB(int player) const;
  bool CardRuleCheckC(int player) const;
  // The moves that would be legal for the current player if the opponent had
  // no power and are not legal now; `match` is left as it is.
  std::vector<std::string> GetMovesDeniedByOpponentPower(match::GameMatch& match) const;

  // Player-action members the predicates call (defined by the player
  // actions; until they are built, game/testing/player_actions_stand_in.cpp).
  bool CheckMoveRules(const Players& P, const Heights& H, int p, int w, int x, int y, int dx,
                      int dy, bool nested, bool ignoreClimbLimit, bool excludeTarget,
                      bool allowSpecialEntry);
  bool CheckCardMoveRule(const Players& P, const Heights& H, int p, int w) const;
  bool IsCellMarkedB(int x, int y) const;
  bool LegalMoveQueryF(const Players& P, int unused, int x, int y, int dx, int dy) const;
  bool LegalMoveQueryG() const;
  bool LegalMoveQueryH(const Players& P, int a, int b, int c, int x, int y) const;
  // The card indicators of the player panels.
  void UpdateCardIndicators();

  // --- per-match log, statistics, leaving, turn clock ---
  // The per-match log file's writer (process-wide: it outlives the scene).
  static MatchLogWriter& logWriter();
  // Match start-up: a new log file of its own in the data folder, named by
  // the start time (a counter is added when that name is taken), its path
  // stored; the oldest logs beyond the kept number are deleted.
  void OpenMatchLog();
  // Logs one line; in an online match with the history sync on, also tells
  // the peers how far the local match history has got.
  void AddLogLine(std::string_view text);
  // Logs an exception block (any thread).
  static void LogException(const std::exception& error);
  // Flushes the log and copies it for a problem report, numbered by
  // `reportValue`; returns the copy's path. Raises classlib::IoError when the
  // copy cannot be made (an existing copy is never overwritten, and the live
  // log is never the target).
  std::string CopyLogForReport();
  // The new online rating (single precision, as stored): the local rating R,
  // the K factor, the score S and the opponents' ratings that count.
  static float RatingAfterMatch(float rating, float kFactor, float score, const std::vector<int>& opponents);
  static int KFactor(int ratedMatches, int oldRating);
  // End of an online match: the local player's rating, counters, meter and
  // result notice, at most once per match. `winnerText` is empty or the
  // decimal seat of the winner.
  void UpdateStatistics(bool draw, const std::string& winnerText);
  // A player left: the other seat wins. From this device (pause) or from the
  // host's relay after its seat check.
  void HandlePlayerLeft(int leaver, bool endWhenAlone);
  // The host's entry for a peer's leave message: accepted only when the seat
  // named is the seat of the connection that sent it. Returns whether it was
  // accepted; a refused message changes nothing and is logged.
  bool HandlePlayerLeftFromPeer(int leaver, int connectionSeat);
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
  // The relay's undo call: runs the undo only in an online match and only
  // for the player whose turn it takes back. False (logged) when refused.
  bool ApplyRemoteUndo(int seat);
  // Clears the undo's busy flag and every later one, and sets the ready flags.
  void ClearBusyFlags();
  // Marker removal by cell: dropped markers (lists B), raised markers (lists
  // A; the last player list that lost an entry, -1 when none), named markers.
  void DestroyTaggedObjectsNear(int x, int y, bool destroyObjects);
  int DestroyTaggedObjectsAt(int x, int y, bool destroyObjects);
  void DestroyTaggedObjectsAtCell(int x, int y);
  void FindTaggedObjectAtCell(std::string_view objectName);
  // Three empty worker slots / one more empty slot for a player; online only
  // from the relay (fromNetwork). `totalWorkers` stays the sum of the slots.
  void SetWorkerCountA(int player, bool fromNetwork);
  void SetWorkerCountB(int player, bool fromNetwork);
  void SetWorkerCountC(int player, bool fromNetwork);
  void AddWorkerSlotA(int player, bool fromNetwork);
  void AddWorkerSlotB(int player, bool fromNetwork);
  void RecountTotalWorkers();
  bool IsValidPlayer(int player) const;
  // The cell object of grid entry (gridX, gridY), 0..6, created again.
  void CreateCellObject(int gridX, int gridY);
  // Removes every existing cell object.
  void RefreshCellMarkers();
  int PlacementCountA() const;
  int PlacementCountB(int player) const;
  bool IsWorkerAtPosition(float x, float y, float z) const;
  // The turn advance belongs to the player actions; until they are built,
  // game/testing/turn_stand_ins.cpp defines it as far as the callers rely on
  // it.
  void AdvanceTurn(int nextPlayer, bool flagA, bool flagB, bool keepClocks, bool flagD);
  // Coroutine factories (not started): the removal of a player's worker
  // (its first step, run at once when started, takes the worker out of the
  // array), the card-panel wrappers, and a wait of some milliseconds.
  platform::IEnumerator ReparentTaggedObjectsRoutine(int player, int worker, bool animate, bool keepObjects);
  platform::IEnumerator EffectWrapperRoutineA(int player, bool show);
  platform::IEnumerator EffectWrapperRoutineB(int player, bool show);
  static platform::IEnumerator WaitMillisecondsRoutine(float milliseconds);
  // Steps of the undo.
  float BuildingHeightOf(int level) const;
  int UndoTurnOwner() const;
  void UndoTurnBody();
  void RewindMatches();
  void FollowHandOverSeat();
  void UndoPlacement();
  void RestoreBoardFromReference();
  void RestoreBuildings(const BoardTable<int>& reference);
  void RebuildMarkers();
  void RemoveWorkerSlot(int player, int worker, bool keepObjects = false);
  void ReturnWorkerPiece(int player, int index, int x, int y);
  void SetThreeWorkerSlots(int player, bool fromNetwork);
  void AddOneWorkerSlot(int player, bool fromNetwork);

  // --- computer choosers, card options and hand-over, turn preview and resignation ---
  // The choosers write their cell into the tapped cell, (-10, -10) when no
  // cell passes. Random draws stop after kMaxRandomDraws, then the cells are
  // tried in grid order.
  static constexpr int kMaxRandomDraws = 1000;
  void ChoosePlacementCell();
  bool IsGoodPlacementCell(int p, int x, int y) const;
  // False when the match offers no one-cell action (the tapped cell is then
  // (-10, -10)).
  bool ChooseLegalOneCellAction();
  int ChooseWorkerToMove(int p);
  int ScoreClimbSteps(int p, int w);
  int CountLegalSteps(int p, int w);
  // Empty when nothing is listed. `kind` is config::kWorkerCellKind or
  // config::kTargetCellKind.
  std::vector<Vector2> ListClimbCells(const std::vector<PlayerState>& players, const BoardTable<int>& heights,
                                      int p, std::string_view kind, int level, bool own) const;
  std::vector<Vector2> ListWorkerCellsAtLevel(const std::vector<PlayerState>& players,
                                              const BoardTable<int>& heights, int p, int level, bool own) const;
  int ScoreBuildTarget(const std::vector<PlayerState>& players, const BoardTable<int>& heights, int p, int w,
                       int dx, int dy) const;
  int ScoreDomeStep(int p, int w, int dx, int dy) const;
  int ScoreEdgeDistanceA(int p, int w, int dx, int dy) const;
  int ScoreEdgeDistanceB(int p, int w, int dx, int dy) const;
  int ScoreBuildStep(int p, int w, int dx, int dy) const;
  int ScoreCellA(int unusedA, int unusedB, int x, int y) const;
  int ScoreCellB(int unusedA, int unusedB, int x, int y) const;
  void ChooseAiMove(int p, int w);
  void ChooseInnerStep(int p, int w);
  void ChooseBuildTarget(int p, int w);
  void ChooseOpponentWorkerCell(int p);
  void ChooseLegalStepTarget(int p, int w);
  void ChooseRandomSpecialAction();

  static constexpr int kOptionListBSize = 8;
  void PickRandomOptionA();
  void PickRandomOptionB();
  static bool IsOptionIndexUsed(const std::vector<CardOption>& options, int catalogIndex);
  void SelectCardOption(int index, bool fromNetwork);
  void HandOverTurn(int player);
  void ShowCellEffectAtHeight(int player, int worker);

  void PreviewTurnOptions();
  // Offline (or from the relay): the current player resigns. Online and
  // local: only sends the local seat's resignation to the host.
  void Resign(bool fromNetwork);
  // The host's check of a resign command: the seat is a player of the match,
  // it is the sender's own seat and the match is not over.
  bool AcceptResignCommand(int seat, int senderSeat) const;
  // The relay's resign call on every device: the seat resigns.
  void ResignFromNetwork(int seat);

  // --- turn outcome, step continuation and pass steps ---
  // Ends every worker step: level records, worker marks, blocked-win
  // effects, the win checks and the winner announcement, the step
  // continuation (turn end, hand-over to the other worker, finish hint,
  // commit, forced resignation), the climb-blocker record and achievement,
  // reselection, and the end of the step's busy state. A player or worker
  // index outside the players only ends the busy state.
  void HandleTurnOutcome(int player, int worker, int fromLevel, int toLevel, int targetLevel,
                         int targetLevelAtStart, int fromX, int fromY);
  // Players whose first card is `card`.
  int CountPlayersWithCard(std::string_view card) const;
  // The steps entered so far (`partial`) already complete a legal move that
  // ends on cell `target`; asked on a fresh copy of the match.
  bool FinishProbe(const std::string& partial, const std::string& target);
  void ShowFinishHint(bool positive);
  // Card decision points: online from the local interface only the command
  // goes out; otherwise the card panel shows, and a player without workers
  // passes and the turn advances.
  void PassStepF(bool fromNetwork);
  void PassStepG(bool fromNetwork);
  bool CanAnyPlayerAddWorker() const;
  void CollectExtraWorkerPlayers();
  // The legal move text made of the two five-character step texts, plain or
  // with both swapped before either half swapped; empty when none.
  std::string FindMatchingMoveText(std::string_view first, std::string_view second);
  // --- relay, sound, match begin; start-up and network entries ---
  // The local player's relay: the first tagged player object whose relay
  // runs on the server with a client connection (stored role host) or on a
  // client with a server connection (stored role client); null otherwise.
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
  // The match introduction, not started.
  platform::IEnumerator MatchIntroRoutine(bool swapSeats);
  // The end of the online connection: a diagnostic line, then the menu.
  void OnNetworkSessionEnded(const platform::ConnectionPtr& connection);
  void OnNetworkSessionEndedB(const platform::ConnectionPtr& connection);
  void OnNetworkSessionEndedC();
  // Shows the value slider's value in its label.
  void SetupValuePanel();

  // The engine's start callback: without internet reachability an online
  // match shows the no-connection popup and stops; otherwise the start-up
  // panels begin.
  void Start() override;
  platform::IEnumerator StartupPanelsRoutine();
  // A tap on a worker, as every device applies it. A worker index or cell
  // out of range is refused and logged, and nothing changes.
  void ApplyCellActionFromNetwork(int worker, const std::string& tag, int x, int y);
  // A move text another device played. Played here only when it came from
  // another device, and then only when `player` is a seat, that seat is to
  // move and the text is legal; otherwise refused and logged, nothing changed.
  void ApplyRemoteMoveText(const std::string& move, const std::string& logText, int player,
                           bool showPlacementHints, bool useSecondLocal);
  void SetNetworkFlagPair(bool value);
  void SetOwnHistoryCount(int count);
  bool OnSerialize(platform::NetworkWriter& writer, bool initialState) override;
  void OnDeserialize(platform::NetworkReader& reader, bool initialState) override;
  void ReportLeaderboardScore(std::int64_t score, const std::string& leaderboardId);
  static void LogBoolResult(bool ok);
  static std::string MakeScreenshotName(int width, int height);
  // The other worker of a two-worker player; -1 otherwise.
  static int CheckSelectionState(const std::vector<PlayerState>& players, int player, int worker);
  void SetBoardCollidersEnabled();
  // --- presentation, hint layout and the match set-up ---
  // Per match: display texts of the current language, hint labels, the
  // scripted moves, then the match start-up routine.
  void PrepareMatchPresentation();
  // World height of the top of a stack of `level` (0 ground .. 4 dome).
  float GetBuildingHeight(float level) const;
  void ClearCellHighlights();
  void RefreshWorkerAnimations();
  void PlayBoardEffects(bool keepModels, bool keepIndicators);
  // Takes the player's workers off the board and marks the player out.
  void RemovePlayerWorkers(int player);
  void ToggleClaimedCellsMarker();
  // Music parameters of the end panel of a won (A) or lost (B) match.
  void ApplyMusicParameterA();
  void ApplyMusicParameterB();
  // The placement prompt: who places (and of what kind) and which worker.
  std::string BuildMoveLogText(int player, int number);
  std::string PlayerLabelText(int player);
  std::string PlayerKindText(int player);
  // The computer-move bridge on the controller's object, or null.
  static platform::Ref<AIEngineBridge> FindAiBridge();
  // Coroutine factories; the bodies are the step coroutines.
  platform::IEnumerator MatchStartupRoutine();
  platform::IEnumerator AiTurnRoutine();
  platform::IEnumerator OpenMenuPanelRoutine(std::string panelName, bool flag);
  platform::IEnumerator IdleAnimationLoopRoutine();
  platform::IEnumerator ScriptedSequenceRoutine();

  // Places every visible hint label of the panel in one column.
  void LayoutHintPanel();
  std::vector<Vector2>& AppendMarkerPoint(int x, int y);
  static std::vector<Vector2> ResizeVector2Array(const std::vector<Vector2>& points, int length);
  static std::vector<Vector3> ResizeCellArray(const std::vector<Vector3>& cells, int length);
  // A copy without the element at `index`; an index outside the array
  // raises classlib::ArgumentOutOfRangeError.
  static std::vector<Vector2> RemoveVector2At(const std::vector<Vector2>& points, int index);
  static std::vector<Vector3> RemoveCellAt(const std::vector<Vector3>& cells, int index);
  // The match offers a prefixed one-cell action.
  bool LegalMoveQueryJ() const;
  void SetChildActive(const std::string& childName, bool active);
  platform::Ref<platform::GameObject> CreateCornerIcon();
  platform::Ref<platform::GameObject> CreatePlayerCounterIcon(int player, bool fromNetwork);
  void OnHintToggleChanged();

  // Start of a match: hint panels hidden, card state to its start values.
  void SetupMatchPanels();
  // The relay's card choice: stores the value only under one of the two
  // card keys and gives that player the card. Returns false (logged, nothing
  // stored) for any other key: a peer may not write other stored values.
  bool StoreCardChoice(const std::string& key, const std::string& value);
  void PresentTurnStart();
  // Every frame of the match scene: the pending message and the countdown.
  void RefreshTurnCountdown();
  // The frame callback that runs RefreshTurnCountdown.
  void LateUpdate() override { RefreshTurnCountdown(); }
  // Members of other parts of the controller that the presentation calls;
  // until they land, game/testing/presentation_stand_ins.cpp defines them.
  void ShowHint(std::string_view name, bool show);
  void RefreshTurnStart();
  std::string GetMoveDisplayText();
  void SendSyncValueToNetwork(bool value);
  static Vector2 NotationToCell(std::string_view cellName);

  // --- board pieces: members from the player actions (stand-ins until they land) ---
  // Fields the pieces, the cell input and the HUD read (no older group holds them).
  BoardInputState boardInput;
  // The player actions' legal-move queries the pieces ask (board coordinates;
  // the players array and height board are not read by the stand-ins).
  bool HasLegalMoveAt(const Players& P, const Heights& H, int x, int y) const;
  bool LegalMoveQueryA(const Players& P, const Heights& H, int x, int y, int dx, int dy) const;
  bool LegalMoveQueryD(const Players& P, const Heights& H, int x, int y, int dx, int dy) const;
  bool LegalMoveQueryE(const Players& P, const Heights& H, int x, int y, int dx, int dy) const;

 private:
  const PlayerState* PlayerAt(int player) const;
  bool SlotPresent(std::size_t player, std::size_t slot) const;
  // computer choosers, turn preview
  void SetTappedCell(CellPair cell);
  int CountStepsOf(int p, int w, bool climbScore);
  int ScoreStep(int p, int w, int dx, int dy, int heightBonusAt, int bonus) const;
  void ChooseAroundWorker(int p, int w, int radius, const std::function<bool(int, int)>& filter,
                          const std::function<int(int, int)>& score);
  std::vector<std::string> LegalTexts() const;
  void PreviewSecondWorkerHints(const PlayerState& player, const std::vector<std::string>& legal);
  // The game ends with the seat's resignation (no forced moves).
  void ResignSeat(int seat);
};

}  // namespace game
