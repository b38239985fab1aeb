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
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "game/controller/state/board_geometry_state.h"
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

namespace game {

class AIEngineBridge;
class NetworkRelay;

class GameManager : public platform::MonoBehaviour {
 public:
  GameManager() = default;
  // Waits for any background thread still running.
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // --- the field groups, in declaration order ---
  SceneSettings scene;               // 1
  MarkerLists markers;               // 2 (the backups are in turnBackup)
  PresentationState presentation;    // 3
  BoardState board;                  // 4
  TurnState turn;                    // 5
  BoardGeometryState geometry;       // 6
  TurnSwitches switches;             // 7
  SeatState seats;                   // 8
  CardRuleState cardRules;           // card rule state of the turn
  BusyFlags busy;                    // 9
  TurnBackup turnBackup;             // 10
  TimersMessages timers;             // 11
  DisplayTexts texts;                // 12
  MatchLinks links;                  // 13
  SecondKindCardState secondKind;    // per-player card state of the second kind
  ExtraCardFlags extraFlags;         // further per-player flags
  SupportRefs support;               // 14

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
  int GetPlacementPlayerIndex();
  static platform::Ref<NetworkRelay> FindLocalRelay();

 private:
  const PlayerState* PlayerAt(int player) const;
  bool SlotPresent(std::size_t player, std::size_t slot) const;
};

}  // namespace game
