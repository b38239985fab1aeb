/*
 * Checks a walk entered cell by cell against the rules engine's legal move texts, which are
 * fetched again for each question. Extended joins one more cell to the held walk, and GoesOn tells
 * whether a longer legal walk begins with the result. The controller's state is only read here;
 * storing the held text is left to the caller.
 */
#include "game/controller/frame/held_walk.h"

#include <string_view>
#include <vector>

#include "game/records/card_names.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game::held_walk {

namespace {

// Notation coordinates lie 2 above the board's, so cell (0, 3) is passed as (2, 5).
std::string N(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

// The cards whose one move may run over several cells of the board.
constexpr cards::CardId kWalkingCards[] = {cards::MarkImmuneCard, cards::TransparentWorkersCard,
                                           cards::SameLevelSecondMoveCard, cards::SecondWorkerCard};

bool StepSeparator(std::string_view s) {
  return s == rules::texts::kStepSeparator || s == rules::texts::kCarrySeparator;
}

// A walk's text: cells joined by step or carry separators, nothing else.
bool WalkText(std::string_view t) {
  // A cell takes two characters and each further step four, separator and cell: three cells make 2
  // + 4 + 4 = 10, with separators at 2 and 6. The shortest walk has two cells.
  if (t.size() < 6 || (t.size() - 2) % 4 != 0) return false;
  for (std::size_t at = 2; at < t.size(); at += 4) {
    if (!StepSeparator(t.substr(at, 2))) return false;
  }
  return true;
}

std::vector<std::string> LegalWalks(GameManager& gm) {
  std::vector<std::string> walks;
  if (gm.Links().match == nullptr) return walks;
  for (const match::LegalMoveText& l : gm.Links().match->GetLegalMoveTexts()) {
    if (WalkText(l.Text)) walks.push_back(l.Text);
  }
  return walks;
}

}  // namespace

bool Applies(const GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return false;
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
  if (p.isComputer) return false;
  for (const cards::CardId c : kWalkingCards) {
    if (cards::Is(p.cardName, c)) return true;
  }
  return false;
}

std::string Extended(GameManager& gm, int wx, int wy, int bx, int by) {
  const std::string at = N(wx, wy);
  const std::string held = gm.CardRules().walkHeld ? gm.CardRules().actionText : std::string();
  // A held text that does not end on the worker's cell cannot be continued from there, so the step
  // is refused.
  if (!held.empty() && !held.ends_with(at)) return {};
  const std::string base = held.empty() ? at : held;
  const std::vector<std::string> walks = LegalWalks(gm);
  for (const char* separator : {rules::texts::kStepSeparator, rules::texts::kCarrySeparator}) {
    const std::string walk = base + separator + N(bx, by);
    for (const std::string& t : walks) {
      if (t.starts_with(walk)) return walk;
    }
  }
  return {};
}

bool GoesOn(GameManager& gm, const std::string& walk) {
  for (const std::string& t : LegalWalks(gm)) {
    // Strictly longer, because the walk itself may be listed as a legal move and is no
    // continuation.
    if (t.size() > walk.size() && t.starts_with(walk)) return true;
  }
  return false;
}

bool Holding(const GameManager& gm, int player) {
  return player == gm.Turn().currentPlayer && gm.CardRules().walkHeld && !gm.CardRules().actionText.empty() &&
         Applies(gm, player);
}

}  // namespace game::held_walk
