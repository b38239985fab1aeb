// The per-frame update's opening of a match before any worker is placed: a
// match without the direction card's holder simply begins; with one, the
// rules engine's opening pass is played (while it offers it) before the
// direction choice.
#include <string>

#include "game/controller/frame/frame_stages.h"
#include "game/controller/match_hud.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/names/turn_flow_config.h"
#include "game/records/card_names.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

// Returns false on every path; its results are the matchBegun flag, the pass played on both
// matches, the log line and openingPassCount. It acts only while no player is on turn.
bool GameManager::FrameStages::UpdateOpeningPass(GameManager& gm) {
  namespace F = config::frame;
  if (gm.turn.currentPlayer != kNone || gm.links.match == nullptr) return false;
  const bool nonePlaced = gm.turn.placedWorkers == 0;
  // An offline match counts as set up at once, an online one only when syncLogToNetwork is set.
  const bool setUp = !gm.seats.isOnline || gm.seats.syncLogToNetwork;
  const bool holder = gm.GetPlayerIndexWithCard(cards::NoReselectCard) != kNone;
  if (!(nonePlaced && !gm.cardRules.matchBegun && holder && setUp)) {
    if (nonePlaced && !gm.cardRules.matchBegun && setUp && !holder) gm.cardRules.matchBegun = true;
    return false;
  }
  if (!gm.IsLegalText(config::kPassText)) return false;
  auto rulesPlayer = [&gm] {
    const rules::GameState* state = gm.links.match->CurrentState();
    return state != nullptr ? state->CurrentPlayer : 0;
  };
  // Read before the pass is played, because the pass can change the rules match's current player,
  // and the log line below has to name the one who passed.
  const int p = rulesPlayer();
  if (!gm.PlayOnBothMatches(config::kPassText)) return false;
  MatchHud* hud = dynamic_cast<MatchHud*>(gm.support.hud.get());
  // The rules player counts from 1 and the panel index from 0: with panel 0 active and rules
  // player 2, 2 differs from 0 + 1 and the panel is switched.
  if (hud != nullptr && rulesPlayer() != hud->activePanelIndex + 1) {
    platform::Debug::Log(F::kDebugOpeningPanel);
    hud->ShowPlayerPanel(true, false);
  }
  // The test for p >= 1 comes first, so the 0 of a missing state never wraps round in the unsigned
  // index.
  const bool computer = p >= 1 && static_cast<std::size_t>(p - 1) < gm.board.players.size() &&
                        gm.board.players[static_cast<std::size_t>(p - 1)].isComputer;
  const std::string status = gm.links.match->GetSnapshot().StatusText;
  if (computer) {
    gm.AddLogLine(std::string(config::kComputerLabel) + gm.links.modeText.value_or("") + std::string(F::kComputerLabel) +
               status + std::string(config::kLogLineTail));
  } else {
    gm.AddLogLine(std::string(F::kHumanLogPrefix) + status + std::string(config::kLogLineTail));
  }
  FrameStages::ShowOpeningPrompt(gm);
  ++gm.setup.openingPassCount;
  return false;
}

}  // namespace game
