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
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/net/network.h"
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

 private:
  const PlayerState* PlayerAt(int player) const;
  bool SlotPresent(std::size_t player, std::size_t slot) const;
};

}  // namespace game
