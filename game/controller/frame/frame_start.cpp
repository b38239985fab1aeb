// The frame's first stages: the scripted sequence start, the selection
// prompt on the current player's card panel and the evaluation log line.
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/routines/routine_steps.h"
#include "rules/game_state.h"
#include "game/names/board_config.h"
#include "game/controller/match_hud.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_helpers.h"
#include "game/controller/match_effects.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace F = config::frame;
using namespace frame_detail;

namespace {

void EraseAll(std::string& text, std::string_view token) {
  if (token.empty()) return;
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) text.erase(at, token.size());
}

}  // namespace

int GameManager::FrameStages::FrameRulesPlayer(const GameManager& gm) {
  // Read from the state itself: no snapshot is made in a quiet frame.
  const rules::GameState* state = gm.links.match != nullptr ? gm.links.match->CurrentState() : nullptr;
  return state != nullptr ? state->GetCurrentPlayer() : 0;
}

Worker* GameManager::FrameStages::FrameSelectedWorker(const GameManager& gm) { return WorkerOf(gm, gm.turn.currentPlayer, gm.turn.selectedWorker); }

bool GameManager::FrameStages::FrameSelectedWorkerValid(const GameManager& gm) { return FrameStages::FrameSelectedWorker(gm) != nullptr; }

// Stage 1: the scripted sequence starts while the stored scripted mode is on;
// the coroutine does its one-time work only once.
bool GameManager::FrameStages::UpdateScriptedSequenceStart(GameManager& gm) {
  if (!gm.cardRules.scriptFlag) return false;
  static const app::ProtectedPrefsKey key(board_config::kScriptModeKey);
  if (!board_config::ScriptModeOn(app::ProtectedPrefs::GetString(key))) return false;
  const bool emptyHistory = gm.links.match == nullptr || gm.links.match->GetHistoryCopy().empty();
  if (emptyHistory || !gm.presentation.sequenceFastForwarding) gm.StartCoroutine(game::GameManager::RoutineSteps::ScriptedSequenceRoutine(gm));
  return false;
}

// Stage 2: the prompt for the selected worker on the card panel of the
// player the rules state has on turn.
bool GameManager::FrameStages::UpdateSelectionPrompt(GameManager& gm) {
  if (gm.turn.currentPlayer == kNone || gm.turn.selectedWorker == kNone) return false;
  const int rules = FrameStages::FrameRulesPlayer(gm);
  MatchHud* hud = gm.support.hud.As<MatchHud>().get();
  const int panel = hud != nullptr ? hud->activePanelIndex : 0;
  if (panel != rules - 1) return false;
  if (gm.IsInputBlocked(false)) return false;
  // A selected index past the worker array (a card holder without workers)
  // has no worker: the state conditions then do not hold.
  Worker* w = FrameStages::FrameSelectedWorker(gm);
  if (w == nullptr) return false;
  if (gm.boardInput.hideBuildPrompt && InState(w, WorkerState::Build)) return false;
  if (gm.busy[BusyFlag::moveDecisionOpen] || gm.busy[BusyFlag::buildDecisionOpen] || gm.boardInput.card33Flag) return false;
  if (rules == gm.turn.currentPlayer + 1 && CurrentHolds(gm, 45) && InState(w, WorkerState::CardCell)) return false;
  if (CurrentHolds(gm, 53) && !InState(w, WorkerState::Build)) return false;

  std::string text = game::GameManager::ActionSteps::GetMoveDisplayText(gm);
  if (gm.boardInput.handOverReturned) EraseAll(text, F::kOrPassToken);
  if (CurrentHolds(gm, 49)) {
    if (InState(w, WorkerState::ActionSTarget)) text = S(F::kSendWorkerPrompt);
  }
  if (CurrentHolds(gm, 40)) {
    if (!platform::GameObject::FindGameObjectsWithTag(F::kCard40Tag).empty() && text == F::kChooseDirectionPrompt) {
      text = S(F::kTapArrowPrompt);
    } else if (InState(w, WorkerState::Build)) {
      text = S(F::kBuildInDirectionPrompt);
    }
  }
  gm.StartCoroutine(MatchEffects::SlideInPlayerCardPanel(rules - 1));
  gm.StartCoroutine(MatchEffects::SetPlayerCardPanelText(rules - 1, text));
  gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(rules == 1 ? 1 : 0));
  return false;
}

// Stage 3: one log line per finished and applied position evaluation.
bool GameManager::FrameStages::UpdateEvaluationLog(GameManager& gm) {
  if (!gm.scene.evaluationEnabled || !gm.scene.evaluationReady || gm.scene.evaluationShown) return false;
  gm.scene.evaluationShown = true;
  gm.AddLogLine(S(F::kEvaluationLogLead) + std::to_string(gm.links.mode) + S(F::kEvaluationLogSeparator) + gm.scene.musicModeText);
  return false;
}

}  // namespace game
