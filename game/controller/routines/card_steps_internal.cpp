// Helpers of the level removal, the worker swap and the short card steps.
#include "game/controller/routines/card_steps_internal.h"

#include <exception>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_hud.h"
#include "game/controller/routines/build_step_internal.h"
#include "game/controller/routines/card_steps_config.h"
#include "game/controller/controller_fields.h"
#include "platform/core/debug.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::card_steps {

namespace s = routines::steps;

// Backs the card step routines with an actor check, a move played on the match and a common way to
// end the turn. WorkerAt turns a bad index into null, and CheckedActor builds on it by also
// demanding the player on turn, so a caller that gets a worker back may act with it. PlayStepText
// reports by its return value whether the match took the text; ending the turn is a separate call,
// AdvanceAfterStep, that does not depend on it.
Worker* WorkerAt(GameManager& gm, int player, int worker) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size() || worker < 0) return nullptr;
  const auto& workers = gm.Board().players[static_cast<std::size_t>(player)].workers;
  if (static_cast<std::size_t>(worker) >= workers.size()) return nullptr;
  return workers[static_cast<std::size_t>(worker)].get();
}

Worker* CheckedActor(GameManager& gm, int player, int worker, std::string_view step) {
  Worker* w = WorkerAt(gm, player, worker);
  if (w == nullptr || player != gm.Turn().currentPlayer) {
    platform::Debug::LogError(std::string(s::kRefusedLog) + std::string(step) + " " + std::to_string(player) + "," +
                              std::to_string(worker));
    return nullptr;
  }
  return w;
}

// Takes down five separate indicator sets, since each has its own hide call on the worker.
void HideIndicatorSets(Worker& w) {
  w.HideMoveIndicators();
  w.HideCellActionIndicators();
  w.HideNeighbourIndicators();
  w.HideCardMoveIndicators();
  w.HideDirectionIndicators();
}

void CloseStep(GameManager& gm) {
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

void PlayStepSound(std::string_view path) { build_step::PlayBuildSound(path); }

// The null and empty tests stand before IsLegal, so the match is asked about real text and nothing
// has changed when a text is refused.
bool PlayStepText(GameManager& gm, const std::string& text, std::string_view logPrefix, bool withText) {
  match::GameMatch* match = gm.Links().match.get();
  if (match == nullptr || text.empty() || !match->IsLegal(text)) {
    platform::Debug::LogWarning(std::string(s::kTextRefusedLog) + "\"" + text + "\"");
    return false;
  }
  ControllerFields::Links(gm).turnUntouched = false;
  if (auto* hud = dynamic_cast<MatchHud*>(gm.Support().hud.get())) hud->RefreshTurnIndicator();
  try {
    match->PlayMove(text);
  } catch (const std::exception& error) {
    GameManager::LogException(error);
    return false;
  }
  // The bridge follows after PlayMove has returned, so a text that made the match throw never
  // reaches it.
  if (const platform::Ref<AIEngineBridge> bridge = GameManager::FindAiBridge()) {
    bridge->FollowText(text);
  }
  gm.RefreshWorkerAnimations();
  gm.AddLogLine(std::string(logPrefix) + (withText ? text + std::string(s::kLogSeparator) : std::string()) +
                match->GetSnapshot().StatusText + std::string(s::kLogSuffix));
  return true;
}

void AdvanceAfterStep(GameManager& gm, std::string_view debugText) {
  platform::Debug::Log(std::string(debugText));
  gm.AdvanceTurn(kNone, false, true, false, true);
  // The selection is copied before it is cleared; the other order would store kNone as the
  // previous worker. With worker 0 selected, previousWorker ends as 0 and selectedWorker as kNone.
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
}

void Award(GameManager& gm, PerPlayer<bool>& marks, int player, std::string_view key, std::string_view debugText) {
  build_step::AwardAchievement(gm, marks, player, key, debugText);
}

}  // namespace game::card_steps
