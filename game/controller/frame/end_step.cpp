#include "game/controller/frame/end_step.h"

#include <string>

#include "game/board/worker.h"
#include "game/controller/card_names.h"
#include "game/controller/frame/held_walk.h"
#include "game/controller/frame/step_chain_config.h"
#include "rules/actions/move_text_literals.h"

namespace game::end_step {

namespace {

// Plays the walk held on the board as it stands; the turn goes on as after
// the walk's last step. False when no walk of the walking cards is held or
// the rules refuse it.
bool CommitHeldWalk(GameManager& gm) {
  const int cp = gm.turn.currentPlayer;
  if (!held_walk::Holding(gm, cp)) return false;
  const int worker = gm.turn.selectedWorker;
  const PlayerState& player = gm.board.players[static_cast<std::size_t>(cp)];
  if (worker < 0 || !player.HasWorkerInSlot(static_cast<std::size_t>(worker))) return false;
  const Worker& piece = *player.workers[static_cast<std::size_t>(worker)];
  const int x = piece.cellX;
  const int y = piece.cellY;
  const std::string walk = gm.cardRules.actionText;
  if (!gm.IsLegalText(walk)) return false;
  gm.cardRules.actionText.clear();
  if (!gm.PlayStepText(walk, step_config::kMoveLogPrefix)) return false;
  gm.links.turnUntouched = false;
  const int level = gm.board.HeightAt(x, y);
  gm.HandleTurnOutcome(cp, worker, level, level, level, level, x, y);
  return true;
}

}  // namespace

bool Open(GameManager& gm) {
  const int cp = gm.turn.currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.board.players.size() || gm.links.match == nullptr) return false;
  if (gm.seats.isGameOver || gm.board.players[static_cast<std::size_t>(cp)].isComputer) return false;
  if (gm.seats.isOnline && cp != gm.seats.localPlayer) return false;
  return !gm.IsInputBlocked(false);
}

bool WalkHeld(GameManager& gm) {
  if (!Open(gm)) return false;
  // The walking cards hold every step of a walk that may go on.
  const bool walking = held_walk::Holding(gm, gm.turn.currentPlayer);
  if (!walking && gm.cardRules.cardStepCounter < 1) return false;
  const int cp = gm.turn.currentPlayer;
  const PlayerState& player = gm.board.players[static_cast<std::size_t>(cp)];
  const int w = gm.turn.selectedWorker;
  if (w < 0 || !player.HasWorkerInSlot(static_cast<std::size_t>(w))) return false;
  const Worker& piece = *player.workers[static_cast<std::size_t>(w)];
  const std::string at = GameManager::CellToNotation(static_cast<float>(piece.cellX + 2), static_cast<float>(piece.cellY + 2));
  // The steps so far: the card's collected walk, or for the two-step card
  // (whose first step is held) the move from the turn's start cell.
  std::string walk = gm.cardRules.actionText;
  if (walk.empty() && gm.cardRules.cardStepCounter == 1 && cards::Is(player.cardName, cards::ReturnBanCard) &&
      gm.cardRules.bannedCellX != kNoCell) {
    walk = GameManager::CellToNotation(static_cast<float>(gm.cardRules.bannedCellX + 2),
                                       static_cast<float>(gm.cardRules.bannedCellY + 2)) +
           std::string(rules::texts::kStepSeparator) + at;
  }
  const bool stepped = walk.size() >= 6 && (walk.substr(2, 2) == rules::texts::kStepSeparator ||
                                             (walking && walk.substr(2, 2) == rules::texts::kCarrySeparator));
  if (!stepped || !walk.ends_with(at)) return false;
  if (gm.links.match->GetSnapshot().CurrentPlayer != cp + 1) return false;
  return gm.IsLegalText(walk);
}

void Press(GameManager& gm) {
  if (!Open(gm)) return;
  if (WalkHeld(gm)) {
    gm.ShowHint(kEndStepHint, false);
    if (!CommitHeldWalk(gm)) gm.CommitSelectedMove(false);
    return;
  }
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
