#include "game/controller/frame/end_step.h"

#include "rules/actions/move_text_literals.h"

namespace game::end_step {

bool Open(GameManager& gm) {
  const int cp = gm.turn.currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.board.players.size() || gm.links.match == nullptr) return false;
  if (gm.seats.isGameOver || gm.board.players[static_cast<std::size_t>(cp)].isComputer) return false;
  if (gm.seats.isOnline && cp != gm.seats.localPlayer) return false;
  return !gm.IsInputBlocked(false);
}

void Press(GameManager& gm) {
  if (!Open(gm)) return;
  gm.ShowHint(kEndStepHint, false);
  const bool endListed = gm.links.match->GetSnapshot().CurrentPlayer == gm.turn.currentPlayer + 1 &&
                         gm.IsLegalText(rules::texts::kNoCellText);
  if (endListed) {
    gm.PlaySpecialMoveA(false);
  } else {
    gm.PlayerActionC(false);
  }
}

}  // namespace game::end_step
