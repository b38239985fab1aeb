#pragma once
// The step coroutines that only the controller's own sources start
// (routines/): static functions on the controller, as the nested struct
// has the controller's access. Each returns its coroutine not started;
// the caller starts it on the object it did before. Included only by the
// sources and tests that define or call them.
#include "game/controller/game_manager.h"

namespace game {

struct GameManager::RoutineSteps {
  // Coroutine factories of the step coroutines (not started): the match
  // agent's move for the current player, and the push move list of a card.
  static platform::IEnumerator AgentMoveRoutine(GameManager& gm);
  // Sets up a fresh match replaying this one and asks its agent for one move
  // on a thread (the answer lands in links.agentAnswer).
  static platform::IEnumerator AgentRequestRoutine(GameManager& gm);
  // Acts on the agent's answer: the pass move is played and passed, a cell
  // with a worker hands the turn to its owner. False (and an error logged)
  // when the answer cannot be used: a pass that is not legal, a cell off
  // the board or without a worker.
  static bool ApplyAgentAnswer(GameManager& gm, const std::string& text);
  static platform::IEnumerator SetOtherCardPanelRoutine(GameManager& gm, int player, bool show);
  static platform::IEnumerator FadeOtherCardPanelRoutine(GameManager& gm, int player, bool show);
  // Lights the card panels the card rules in force name (after every turn
  // advance).
  static platform::IEnumerator CardRuleMarkersRoutine(GameManager& gm);
  // Coroutine factories (not started): the removal of a player's worker
  // (its first step, run at once when started, takes the worker out of the
  // array), the card-panel wrappers, and a wait of some milliseconds.
  static platform::IEnumerator ReparentTaggedObjectsRoutine(GameManager& gm, int player, int worker, bool animate, bool keepObjects);
  static platform::IEnumerator WorkerHighlightRoutine(GameManager& gm, int player, int worker);
  // The strike animation on the top building piece of (x, y); ends at once
  // when the cell has no piece.
  static platform::IEnumerator StrikeBuildingRoutine(GameManager& gm, int x, int y);
  static platform::IEnumerator AiTurnRoutine(GameManager& gm);
  // The music state the evaluation's value and a worker on level 2 call for.
  static void ApplyEvaluationMusic(GameManager& gm, float value, bool levelTwoWorker);
  static platform::IEnumerator PositionEvaluationRoutine(GameManager& gm);
  // The direction card's display: the arrow and the compass turn to (dx, dy)
  // over two seconds; the opposite step becomes the direction rule.
  static platform::IEnumerator DirectionIndicatorRoutine(GameManager& gm, float dx, float dy);
  // The match introduction, not started.
  static platform::IEnumerator MatchIntroRoutine(GameManager& gm, bool swapSeats);
  static platform::IEnumerator IdleAnimationLoopRoutine(GameManager& gm);
  // A card of the catalogue shown as a banner for 2 seconds; it holds
  // cardRules.buildStep.cardEffectRunning while it is shown.
  static platform::IEnumerator BannerSlideRoutine(GameManager& gm, int index);
  static platform::IEnumerator StartupPanelsRoutine(GameManager& gm);
  // The start countdown: seconds from the computer's settings file, counted
  // down in settingsStatus / settingsCount for the per-frame display.
  static platform::IEnumerator ReadIniSettingsRoutine(GameManager& gm);
  static platform::IEnumerator WorkerMoveRoutine(GameManager& gm, int player, int worker, float x, float y);
  // Waits while the build step runs (0.1 s at a time) / for some seconds.
  static platform::IEnumerator ShortWaitRoutine(GameManager& gm);
  static platform::IEnumerator WaitSecondsRoutine(GameManager& gm, float seconds);
  static platform::IEnumerator ScriptedSequenceRoutine(GameManager& gm);
};

}  // namespace game
