#pragma once
// The rest of the controller's helpers that only its own sources call
// (turn state and backup, queries, log and statistics, network entries,
// resignation, turn outcome and pass steps, card options): static
// functions on the controller, as the nested struct has the
// controller's access. Included only by the sources and tests that
// define or call them.
#include "game/controller/game_manager.h"

namespace game {

struct GameManager::MatchSteps {
  // Resets the current player's card-owned entries of the second-kind state
  // (live and backup), and with `all` every entry of both players.
  static void ResetCardTurnState(GameManager& gm, bool all);
  static void SaveTurnState(GameManager& gm);
  static void RestoreTurnState(GameManager& gm, bool isUndo);
  static bool ShouldReportForPlayer(const GameManager& gm, int player);
  static int LinkedCellListIndex(const GameManager& gm, int x, int y);
  static bool SlotPresent(const GameManager& gm, std::size_t player, std::size_t slot);
  // Writes the moves played since the last call into the match log as
  // record lines, the layout the record replay reads (a turn's first text
  // under the turn key, the later ones under the move key), and the undo
  // marker when the history has shrunk. Called at the start of every frame
  // and when the controller goes (scene change or quit), so that a move
  // played in the last frame is not lost.
  static void WriteRecordLines(GameManager& gm);
  // Flushes the log and copies it for a problem report, numbered by
  // `reportValue`; returns the copy's path. Raises classlib::IoError when the
  // copy cannot be made (an existing copy is never overwritten, and the live
  // log is never the target).
  static std::string CopyLogForReport(GameManager& gm);
  // End of an online match: the local player's rating, counters, meter and
  // result notice, at most once per match. `winnerText` is empty or the
  // decimal seat of the winner.
  static void UpdateStatistics(GameManager& gm, bool draw, const std::string& winnerText);
  // The host's entry for a peer's leave message: accepted only when the seat
  // named is the seat of the connection that sent it. Returns whether it was
  // accepted; a refused message changes nothing and is logged.
  static bool HandlePlayerLeftFromPeer(GameManager& gm, int leaver, int connectionSeat);
  static void SetOwnHistoryCount(GameManager& gm, int count);
  static void ReportLeaderboardScore(GameManager& gm, std::int64_t score, const std::string& leaderboardId);
  static void SetBoardCollidersEnabled(GameManager& gm);
  // The end of the online connection: a diagnostic line, then the menu.
  static void OnNetworkSessionEnded(GameManager& gm, const platform::ConnectionPtr& connection);
  static void OnNetworkSessionLost(GameManager& gm, const platform::ConnectionPtr& connection);
  static void OnNetworkSessionClosed(GameManager& gm);
  static void PreviewTurnOptions(GameManager& gm);
  // The host's check of a resign command: the seat is a player of the match,
  // it is the sender's own seat and the match is not over.
  static bool AcceptResignCommand(const GameManager& gm, int seat, int senderSeat);
  // The relay's resign call on every device: the seat resigns.
  static void ResignFromNetwork(GameManager& gm, int seat);
  // Ends every worker step: level records, worker marks, blocked-win
  // effects, the win checks and the winner announcement, the step
  // continuation (turn end, hand-over to the other worker, finish hint,
  // commit, forced resignation), the climb-blocker record and achievement,
  // reselection, and the end of the step's busy state. A player or worker
  // index outside the players only ends the busy state.
  static void HandleTurnOutcome(GameManager& gm, int player, int worker, int fromLevel, int toLevel, int targetLevel,
                                int targetLevelAtStart, int fromX, int fromY);
  // Players whose first card is `card`.
  static int CountPlayersWithCard(const GameManager& gm, std::string_view card);
  // The steps entered so far (`partial`) already complete a legal move that
  // ends on cell `target`; asked on a fresh copy of the match.
  static bool FinishProbe(GameManager& gm, const std::string& partial, const std::string& target);
  static void ShowFinishHint(GameManager& gm, bool positive);
  static bool CanAnyPlayerAddWorker(const GameManager& gm);
  static void CollectExtraWorkerPlayers(GameManager& gm);
  static void DrawOptionPoolCards(GameManager& gm);
  static void DrawCardListWithSpecialEntry(GameManager& gm);
};

}  // namespace game
