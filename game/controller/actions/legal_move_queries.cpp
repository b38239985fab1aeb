// The game side's reading of the rules engine's legal-move texts: queries
// that look for a legal text of a given shape naming a given cell, the cell
// name parser, the direction names, and two lookups in the marker lists.
//
// The queries that take a players array and a height board answer for the
// controller's own match in its current position; the arrays are not read
// (a search position of the computer opponent gets the live match's answer).
#include <string>
#include <string_view>

#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/queries_config.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "match/game_match.h"

namespace game {

namespace {

// The cell's name; an off-board cell gets a text no legal text holds, so
// that it never matches.
std::string Name(int x, int y) {
  if (!IsOnBoard(x, y)) return "##";
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

// The first legal text of the controller's match that passes `test`.
template <typename Test>
bool AnyLegal(const GameManager& gm, Test test) {
  if (gm.Links().match == nullptr) return false;
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    if (test(std::string_view(legal.Text))) return true;
  }
  return false;
}

// A six-character two-cell action whose first (second) cell is `cell`.
bool IsPairFrom(std::string_view t, std::string_view cell) {
  return t.size() == 6 && t.substr(2, 2) == config::kPairSeparator && t.substr(0, 2) == cell;
}

}  // namespace

bool GameManager::HasLegalMoveAt(const Players&, const Heights&, int x, int y) const {
  const std::string start = Name(x, y) + std::string(config::kMoveSeparator);
  return AnyLegal(*this, [&](std::string_view t) { return t.size() == 6 && t.substr(0, 4) == start; });
}

bool GameManager::HasTwoCellActionFrom(const Players&, const Heights&, int x, int y, int dx, int dy) const {
  const std::string cell = Name(x + dx, y + dy);
  return AnyLegal(*this, [&](std::string_view t) { return IsPairFrom(t, cell); });
}

bool GameManager::HasOneCellActionAt(const Players&, const Heights&, int x, int y) const {
  return AnyLegal(*this, [&](std::string_view t) { return t.size() == 2 && t == Name(x, y); });
}

bool GameManager::HasOneCellActionWithOrigin(const Players&, int, int, int, int x, int y) const {
  return AnyLegal(*this, [&](std::string_view t) { return t.size() == 2 && t == Name(x, y); });
}

bool GameManager::HasMoveOnto(int x, int y) const {
  // A one-step move of any worker onto the cell, or a short two-cell action
  // ending on it.
  const std::string onto = std::string(config::kMoveSeparator) + Name(x, y);
  const std::string shortOnto = std::string(config::kShortSeparator) + Name(x, y);
  return AnyLegal(*this, [&](std::string_view t) {
    if (t.size() == 6 && t.substr(2) == onto) return true;
    return t.size() == 5 && t.substr(2) == shortOnto;
  });
}

bool GameManager::HasShortActionShapedOn(const Players&, const Heights&, int x, int y, int dx, int dy) const {
  const std::string cell = Name(x + dx, y + dy);
  return AnyLegal(*this, [&](std::string_view t) {
    return t.size() == 3 && t.substr(0, 1) == config::kShortSeparator && t.substr(1) == cell;
  });
}

bool GameManager::HasShortActionTextOn(const Players&, const Heights&, int x, int y, int dx, int dy) const {
  const std::string whole = std::string(config::kShortSeparator) + Name(x + dx, y + dy);
  return AnyLegal(*this, [&](std::string_view t) { return t == whole; });
}

bool GameManager::HasChainStepThrough(const Players&, int, int x, int y, int dx, int dy) const {
  const std::string cell = Name(x + dx, y + dy);
  return AnyLegal(*this, [&](std::string_view t) {
    return t.size() > 12 && t[6] == config::kChainSeparator && t.substr(7, 2) == cell;
  });
}

bool GameManager::HasStepOntoCorner() const {
  // A one-step move onto one of the four fixed cells, tested in their order.
  return AnyLegal(*this, [](std::string_view t) {
    if (t.size() != 6 || t.substr(2, 2) != config::kMoveSeparator) return false;
    for (std::string_view fixed : config::kFixedCellNames) {
      if (t.substr(4, 2) == fixed) return true;
    }
    return false;
  });
}

Vector2 GameManager::NotationToCell(std::string_view cellName) {
  // Callers pass at least two characters; anything shorter reads as a bad row.
  if (cellName.size() < 2) return {config::kBadRowColumn, config::kBadRowRow};
  int column = kNone;
  for (std::size_t k = 0; k < config::kColumnTokens.size(); ++k) {
    if (cellName.substr(0, 1) == config::kColumnTokens[k]) {
      column = static_cast<int>(k);
      break;
    }
  }
  const char row = cellName[1];
  if (row < '0' || row > '9') return {config::kBadRowColumn, config::kBadRowRow};
  return {static_cast<float>(column), static_cast<float>(row - '0' - 1)};
}

Vector2 GameManager::OffsetFromDirectionName(std::string_view name) {
  const config::DirectionName* d = config::DirectionNamed(name);
  return d != nullptr ? Vector2{static_cast<float>(d->dx), static_cast<float>(d->dy)} : Vector2{0.0f, 0.0f};
}

std::string GameManager::DirectionNameFromOffset(int dx, int dy) {
  for (const config::DirectionName& d : config::kDirectionNames) {
    if (d.dx == dx && d.dy == dy) return std::string(d.name);
  }
  return {};
}

Vector2 GameManager::ActionSteps::IndexToCell(const GameManager& gm, int n) {
  for (const Vector3& entry : gm.markers.markedCells) {
    if (entry.z == static_cast<float>(n)) return {entry.x, entry.y};
  }
  return kNoCellPoint;
}

bool GameManager::IsGuardedCell(int x, int y) const {
  for (const std::vector<Vector2>& list : markers.guardedCellLists) {
    for (const Vector2& point : list) {
      if (PointIsCell(point, x, y)) return true;
    }
  }
  return false;
}

}  // namespace game
