/*
 * Ends a person's step when the end button is tapped. Press tries three ways in a fixed order:
 * commit a held walk, play the end of step the engine lists, or fall back to the card's own
 * decline. HeldWalk rebuilds the walk as move text from the card state and the worker's cell, and
 * returns it only if the rules engine lists it.
 */
#include "game/controller/frame/end_step.h"

#include <string>

#include "game/model/worker.h"
#include "game/controller/frame/held_walk.h"
#include "game/records/card_names.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::end_step {

// The player index and the match are checked here, so HeldWalk and Press use both without testing
// them again.
bool Open(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size() || gm.Links().match == nullptr) return false;
  if (gm.Seats().isGameOver || gm.Board().players[static_cast<std::size_t>(cp)].isComputer) return false;
  if (gm.Seats().isOnline && cp != gm.Seats().localPlayer) return false;
  return !gm.IsInputBlocked(false);
}

bool WalkHeld(GameManager& gm) { return !HeldWalk(gm).empty(); }

std::string HeldWalk(GameManager& gm) {
  if (!Open(gm)) return {};
  // The walking cards hold every step of a walk that may go on.
  const bool walking = held_walk::Holding(gm, gm.Turn().currentPlayer);
  // A card that held_walk does not report needs at least one counted step before a walk can be
  // held.
  if (!walking && gm.CardRules().cardStepCounter < 1) return {};
  const int cp = gm.Turn().currentPlayer;
  const PlayerState& player = gm.Board().players[static_cast<std::size_t>(cp)];
  const int w = gm.Turn().selectedWorker;
  if (w < 0 || !player.HasWorkerInSlot(static_cast<std::size_t>(w))) return {};
  const Worker& piece = *player.workers[static_cast<std::size_t>(w)];
  const std::string at = GameManager::CellToNotation(static_cast<float>(piece.cellX + 2), static_cast<float>(piece.cellY + 2));
  // The steps so far: the card's collected walk, or for the two-step card
  // (whose first step is held) the move from the turn's start cell.
  std::string walk = gm.CardRules().actionText;
  if (walk.empty() && gm.CardRules().cardStepCounter == 1 && cards::Is(player.cardName, cards::ReturnBanCard) &&
      gm.CardRules().bannedCellX != kNoCell) {
    walk = GameManager::CellToNotation(static_cast<float>(gm.CardRules().bannedCellX + 2),
                                       static_cast<float>(gm.CardRules().bannedCellY + 2)) +
           std::string(rules::texts::kStepSeparator) + at;
  }
  // The shortest walk is two cells around a two-character separator, 6 characters as in b3->a4;
  // the carry separator counts only while walking.
  const bool stepped = walk.size() >= 6 && (walk.substr(2, 2) == rules::texts::kStepSeparator ||
                                             (walking && walk.substr(2, 2) == rules::texts::kCarrySeparator));
  // A text ending on a cell other than the worker's does not describe where the piece now stands,
  // so it is dropped.
  if (!stepped || !walk.ends_with(at)) return {};
  if (gm.Links().match->GetSnapshot().CurrentPlayer != cp + 1) return {};
  return gm.IsLegalText(walk) ? walk : std::string();
}

void Press(GameManager& gm) {
  if (!Open(gm)) return;
  if (WalkHeld(gm)) {
    gm.ShowHint(kEndStepHint, false);
    gm.CommitSelectedMove(false);
    return;
  }
  gm.ShowHint(kEndStepHint, false);
  // The end counts only if the engine is on the same turn: player 0 here is CurrentPlayer 1 there.
  const bool endListed = gm.Links().match->GetSnapshot().CurrentPlayer == gm.Turn().currentPlayer + 1 &&
                         gm.IsLegalText(rules::texts::kNoCellText);
  if (endListed) {
    gm.EndSpecialStep(false);
  } else {
    gm.PassCardStep(false);
  }
}

}  // namespace game::end_step
