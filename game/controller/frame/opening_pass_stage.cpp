// The per-frame update's opening of a match before any worker is placed: a
// match without the direction card's holder simply begins; with one, the
// rules engine's opening pass is played (while it offers it) before the
// direction choice.
#include <string>

#include "game/controller/match_hud.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/names/turn_flow_config.h"
#include "game/records/card_names.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/support_refs.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/turn_state.h"

namespace game {

bool GameManager::UpdateStage13() {
  namespace F = config::frame;
  if (turn.currentPlayer != kNone || links.match == nullptr) return false;
  const bool nonePlaced = turn.placedWorkers == 0;
  const bool setUp = !seats.isOnline || seats.syncLogToNetwork;
  const bool holder = GetPlayerIndexWithCard(cards::NoReselectCard) != kNone;
  if (!(nonePlaced && !cardRules.matchBegun && holder && setUp)) {
    if (nonePlaced && !cardRules.matchBegun && setUp && !holder) cardRules.matchBegun = true;
    return false;
  }
  if (!IsLegalText(config::kPassText)) return false;
  auto rulesPlayer = [this] {
    const rules::GameState* state = links.match->CurrentState();
    return state != nullptr ? state->CurrentPlayer : 0;
  };
  const int p = rulesPlayer();
  if (!PlayOnBothMatches(config::kPassText)) return false;
  MatchHud* hud = dynamic_cast<MatchHud*>(support.hud.get());
  if (hud != nullptr && rulesPlayer() != hud->activePanelIndex + 1) {
    platform::Debug::Log(F::kDebugOpeningPanel);
    hud->ShowPlayerPanel(true, false);
  }
  const bool computer = p >= 1 && static_cast<std::size_t>(p - 1) < board.players.size() &&
                        board.players[static_cast<std::size_t>(p - 1)].isComputer;
  const std::string status = links.match->GetSnapshot().StatusText;
  if (computer) {
    AddLogLine(std::string(config::kComputerLabel) + links.modeText.value_or("") + std::string(F::kComputerLabel) +
               status + std::string(config::kLogLineTail));
  } else {
    AddLogLine(std::string(F::kHumanLogPrefix) + status + std::string(config::kLogLineTail));
  }
  ShowOpeningPrompt();
  ++setup.openingPassCount;
  return false;
}

}  // namespace game
