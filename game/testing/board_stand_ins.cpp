// Stand-ins for the player actions' legal-move queries that the board pieces
// ask, until the player actions are built: each answers from the
// controller's own match the way the query is described. The real
// definitions replace this file.
#include <string>

#include "game/board/board_config.h"
#include "game/controller/game_manager.h"

namespace game {

namespace {

std::string Name(int x, int y) {
  if (!IsOnBoard(x, y)) return {};
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

template <class F>
bool AnyLegal(const GameManager& gm, F&& test) {
  if (gm.links.match == nullptr) return false;
  for (const match::LegalMoveText& legal : gm.links.match->GetLegalMoveTexts()) {
    if (test(std::string_view(legal.Text))) return true;
  }
  return false;
}

}  // namespace

// stand-in: built with the player actions
bool GameManager::HasLegalMoveAt(const Players&, const Heights&, int x, int y) const {
  const std::string from = Name(x, y);
  if (from.empty()) return false;
  return AnyLegal(*this, [&](std::string_view t) {
    return t.size() == 6 && t.substr(2, 2) == board_config::kAltMoveCode && t.substr(0, 2) == from;
  });
}

// stand-in: built with the player actions
bool GameManager::LegalMoveQueryA(const Players&, const Heights&, int x, int y, int dx, int dy) const {
  const std::string cell = Name(x + dx, y + dy);
  if (cell.empty()) return false;
  return AnyLegal(*this, [&](std::string_view t) {
    return t.size() == 6 && t.substr(2, 2) == board_config::kAltMoveCode && t.substr(0, 2) == cell;
  });
}

// stand-in: built with the player actions
bool GameManager::LegalMoveQueryD(const Players&, const Heights&, int x, int y, int dx, int dy) const {
  const std::string cell = Name(x + dx, y + dy);
  if (cell.empty()) return false;
  const std::string text = std::string(board_config::kCellActionPrefix) + cell;
  return AnyLegal(*this, [&](std::string_view t) { return t.size() == 3 && t == text; });
}

// stand-in: built with the player actions
bool GameManager::LegalMoveQueryE(const Players&, const Heights&, int x, int y, int dx, int dy) const {
  const std::string cell = Name(x + dx, y + dy);
  if (cell.empty()) return false;
  const std::string text = std::string(board_config::kCellActionPrefix) + cell;
  return AnyLegal(*this, [&](std::string_view t) { return t == text; });
}

}  // namespace game
