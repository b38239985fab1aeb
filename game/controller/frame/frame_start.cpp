// The frame's first stages: the scripted sequence start, the selection
// prompt on the current player's card panel and the evaluation log line.
#include <string>

#include "app/protected_prefs.h"
#include "rules/game_state.h"
#include "game/names/board_config.h"
#include "game/controller/match_hud.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_helpers.h"
#include "game/controller/match_effects.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/presentation_state.h"
#include "game/controller/state/scene_settings.h"
#include "game/controller/state/support_refs.h"
#include "game/controller/state/busy_flags.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/turn_state.h"

namespace game {

namespace F = config::frame;
using namespace frame_detail;

namespace {

void EraseAll(std::string& text, std::string_view token) {
  if (token.empty()) return;
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) text.erase(at, token.size());
}

}  // namespace

int GameManager::FrameRulesPlayer() const {
  // Read from the state itself: no snapshot is made in a quiet frame.
  const rules::GameState* state = links.match != nullptr ? links.match->CurrentState() : nullptr;
  return state != nullptr ? state->GetCurrentPlayer() : 0;
}

Worker* GameManager::FrameSelectedWorker() const { return WorkerOf(*this, turn.currentPlayer, turn.selectedWorker); }

bool GameManager::FrameSelectedWorkerValid() const { return FrameSelectedWorker() != nullptr; }

// Stage 1: the scripted sequence starts while the stored scripted mode is on;
// the coroutine does its one-time work only once.
bool GameManager::UpdateStage01() {
  if (!cardRules.scriptFlag) return false;
  static const app::ProtectedPrefsKey key(board_config::kScriptModeKey);
  if (!board_config::ScriptModeOn(app::ProtectedPrefs::GetString(key))) return false;
  const bool emptyHistory = links.match == nullptr || links.match->GetHistoryCopy().empty();
  if (emptyHistory || !presentation.sequenceFastForwarding) StartCoroutine(ScriptedSequenceRoutine());
  return false;
}

// Stage 2: the prompt for the selected worker on the card panel of the
// player the rules state has on turn.
bool GameManager::UpdateStage02() {
  if (turn.currentPlayer == kNone || turn.selectedWorker == kNone) return false;
  const int rules = FrameRulesPlayer();
  MatchHud* hud = support.hud.As<MatchHud>().get();
  const int panel = hud != nullptr ? hud->activePanelIndex : 0;
  if (panel != rules - 1) return false;
  if (IsInputBlocked(false)) return false;
  // A selected index past the worker array (a card holder without workers)
  // has no worker: the state conditions then do not hold.
  Worker* w = FrameSelectedWorker();
  if (w == nullptr) return false;
  if (boardInput.hideBuildPrompt && InState(w, WorkerState::Build)) return false;
  if (busy[BusyFlag::moveDecisionOpen] || busy[BusyFlag::buildDecisionOpen] || boardInput.card33Flag) return false;
  if (rules == turn.currentPlayer + 1 && CurrentHolds(*this, 45) && InState(w, WorkerState::CardCell)) return false;
  if (!boardInput.card53Flag && CurrentHolds(*this, 53) && !InState(w, WorkerState::Build)) return false;

  std::string text = GetMoveDisplayText();
  if (boardInput.handOverReturned) EraseAll(text, F::kPromptTokenA);
  if (CurrentHolds(*this, 49)) {
    if (InState(w, WorkerState::ActionSTarget)) {
      text = S(F::kPromptC);
    } else if (boardInput.card49Flags[Index(turn.currentPlayer)] && !HasAnyTwoCellAction()) {
      EraseAll(text, F::kPromptTokenB);
    }
  }
  if (CurrentHolds(*this, 40)) {
    if (!platform::GameObject::FindGameObjectsWithTag(F::kCard40Tag).empty() && text == F::kPromptD) {
      text = S(F::kPromptE);
    } else if (InState(w, WorkerState::Build)) {
      text = S(F::kPromptF);
    }
  }
  StartCoroutine(MatchEffects::SlideInPlayerCardPanel(rules - 1));
  StartCoroutine(MatchEffects::SetPlayerCardPanelText(rules - 1, text));
  StartCoroutine(MatchEffects::HidePlayerCardPanel(rules == 1 ? 1 : 0));
  return false;
}

// Stage 3: one log line per finished and applied position evaluation.
bool GameManager::UpdateStage03() {
  if (!scene.evaluationEnabled || !scene.evaluationReady || scene.evaluationShown) return false;
  scene.evaluationShown = true;
  AddLogLine(S(F::kEvaluationLogA) + std::to_string(links.mode) + S(F::kEvaluationLogB) + scene.musicModeText);
  return false;
}

}  // namespace game
