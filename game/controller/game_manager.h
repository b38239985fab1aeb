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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
