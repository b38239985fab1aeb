// Stand-ins for the members of other parts of the player actions that the
// card actions call: the cell-selection handler (recorded) and two
// legal-move queries (answered from the match's legal texts as described).
#include <string>

#include "game/controller/game_manager.h"
#include "game/controller/outcome_config.h"
#include "game/testing/step_bodies_stand_in.h"

namespace game {

// stand-in: built by group D
bool GameManager::LegalMoveQueryA(const Players&, const Heights&, int x, int y, int dx, int dy) const {
  if (links.match == nullptr) return false;
  const std::string cell = CellToNotation(static_cast<float>(x + dx + 2), static_cast<float>(y + dy + 2));
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    const std::string_view t = legal.Text;
    if (t.size() == 6 && t.substr(2, 2) == config::kBuildSeparator && t.substr(0, 2) == cell) return true;
  }
  return false;
}

// stand-in: built by group D
bool GameManager::LegalMoveQueryB(const Players&, const Heights&, int x, int y) const {
  if (links.match == nullptr) return false;
  const std::string cell = CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    if (legal.Text.size() == 2 && legal.Text == cell) return true;
  }
  return false;
}

}  // namespace game
