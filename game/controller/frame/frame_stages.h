#pragma once
// The per-frame update's stages and their helpers (frame/): static
// functions on the controller, as the nested struct has the controller's
// access. Included only by the frame's sources and tests, so a change here
// does not rebuild the readers of game_manager.h.
#include "game/controller/game_manager.h"

namespace game {

struct GameManager::FrameStages {
  static bool UpdateScriptedSequenceStart(GameManager& gm);  // stage 1: scripted sequence start
  static bool UpdateSelectionPrompt(GameManager& gm);  // stage 2: selection prompt on the card panel
  static bool UpdateEvaluationLog(GameManager& gm);  // stage 3: evaluation log line
  static bool UpdateAchievements(GameManager& gm);  // stage 4: achievement checks
  static bool UpdateOffPerimeterFlags(GameManager& gm);  // stage 5: card perimeter flags
  static bool UpdateCandidateMarkers(GameManager& gm);  // stage 6: the four candidate-marker sets
  static bool UpdateAnalysisGate(GameManager& gm);  // stage 7: match-kind gate
  static bool UpdateOnlineResult(GameManager& gm);  // stage 8: online result submission
  static bool UpdateStuckTurn(GameManager& gm);  // stage 9: stuck-turn detection
  static bool UpdateEndPresentation(GameManager& gm);  // stage 10: end-of-match presentation
  static bool UpdateTimingTrace(GameManager& gm);  // stage 11: timing trace line
  static bool UpdateOpeningPass(GameManager& gm);  // stage 13: opening pass and the match-begun flag
  static bool UpdateOpeningDirection(GameManager& gm);  // stage 14: opening direction choice
  static bool UpdateAreaToken(GameManager& gm);  // stage 15: area token
  static bool UpdateWorkerPlacement(GameManager& gm);  // stage 16: worker placement
  static void DropUnusableTokenTap(GameManager& gm, int holder);  // online: a tap the token steps cannot use
  static bool UpdateTurnGate(GameManager& gm);  // stage 18: prompt line, turn gate, player panels, winner line
  static bool UpdateComputerTurnStart(GameManager& gm);  // stage 19: computer turn start and acting worker
  static bool UpdateSelectionCheck(GameManager& gm);  // stage 20: selection check and legal-move scan
  static bool UpdateWorkerWithoutMoves(GameManager& gm);  // stage 21: worker without moves (true: go on at stage 24)
  static bool UpdateStuckWorkers(GameManager& gm);  // stage 22: stuck-worker checks
  static bool UpdateForcedResign(GameManager& gm);  // stage 23: forced resign, winner display, build reset notice
  static bool UpdateTappedCell(GameManager& gm);  // stage 24: tapped cell: computer gate and dispatch, acceptance
  static bool UpdateFrameEnd(GameManager& gm);  // stage 28: end of the frame
  // The computer form: plays the bridge's ready chosen text (state 2) on
  // both matches and logs it; the bridge goes back to idle in any case. A
  // text that is not legal here is logged and discarded. Returns whether it
  // was played.
  static bool PlayAndPublishComputerMove(GameManager& gm, std::string_view kindText, bool refreshAnimations = true);
  // Frame opening helpers.
  static bool FrameSelectedWorkerValid(const GameManager& gm);
  static Worker* FrameSelectedWorker(const GameManager& gm);
  static int FrameRulesPlayer(const GameManager& gm);
  // The opening direction choice is over: some legal text is a placement
  // cell (two characters, no direction token); and its end (the arrows
  // removed, the match begun).
  static bool DirectionChoiceOver(const GameManager& gm);
  static void EndDirectionChoice(GameManager& gm);
  static void RecordAchievement(GameManager& gm, int k, int player);
  static bool ForcedLossTest(GameManager& gm);
  // The forced resign's outcome: notice, winner, outcome label, camera on the
  // winner's workers, the match decided.
  static void ShowResignOutcome(GameManager& gm, int loser, std::string_view debugText);
  // The pending cell := the cell named at position p of the computer's
  // chosen text (column - 2, row - 2).
  static void TapCellFromBridgeText(GameManager& gm, int p);
  // With p >= 0 the tapped cell as above; then the computer's next decision
  // for the acting player (the hand-over's saved player while one is in force).
  static void RestartComputerTurn(GameManager& gm, int p = kNone);
  // The computer gate of the tapped-cell stage: the dispatch runs.
  static bool ComputerGateOpen(GameManager& gm);
  // The chain of cases that consumes the computer's chosen text.
  static void RunComputerDispatch(GameManager& gm);
  // The computer decides again when a road has lost its step.
  static void ComputerLostWatch(GameManager& gm);
  // The acceptance rules of the pending cell for the selected worker.
  static bool AcceptTappedCell(GameManager& gm);
  // The rules matches of the match (the controller's and the bridge's five),
  // with the set-up's powers and timing, and the per-match log header.
  static void CreateRulesMatches(GameManager& gm);
  static void WriteMatchLogHeader(GameManager& gm);
  // The first prompt on the rules player's card panel.
  static void ShowOpeningPrompt(GameManager& gm);
  // Marks the cells where the placing player may put a worker.
  static void MarkLegalPlacementCells(GameManager& gm);
};

}  // namespace game
