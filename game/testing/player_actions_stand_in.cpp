// Stand-in for the player-action members of GameManager that the rule
// predicates and the turn steps call, until the player actions and turn
// advance are built: the move check, the highest-worker rule, the list-B mark
// test, three queries of the match's legal-move texts and the card indicator
// refresh (recorded in NeighbourCalls as "UpdateCardIndicators"). The move check here is the card rule check
// alone (the real one consults the legal-move texts for ordinary moves
// first); the others answer as the real ones will. The real definitions
// replace this file.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "rules/actions/move_text_literals.h"
#include "game/controller/card_names.h"
#include "game/controller/game_manager.h"
#include "game/testing/neighbour_calls_stand_in.h"

namespace game {

namespace {

// Between the steps of a chained move; index 6 of a chained move text.
constexpr char kChainSeparator = ',';
// The two-character separator of move texts, and the four fixed cells a
// special entry is offered onto (the corners).
constexpr std::string_view kMoveSeparator = rules::texts::kStepSeparator;
constexpr std::array<std::string_view, 4> kFixedCellNames = {"a1", "a5", "e1", "e5"};

}  // namespace

bool GameManager::CheckMoveRules(const Players& P, const Heights& H, int p, int w, int x, int y,
                                 int dx, int dy, bool nested, bool ignoreClimbLimit,
                                 bool excludeTarget, bool allowSpecialEntry) {
  return CheckCardMoveRules(P, H, p, w, x, y, dx, dy, nested, ignoreClimbLimit, excludeTarget,
                            allowSpecialEntry);
}

bool GameManager::CheckCardMoveRule(const Players& P, const Heights& H, int p, int w) const {
  if (GetPlayerIndexWithCard(cards::HighestWorkerCard) == kNone) return true;
  if (p < 0 || w < 0 || static_cast<std::size_t>(p) >= P.size()) return true;
  const auto& workers = P[static_cast<std::size_t>(p)].workers;
  if (static_cast<std::size_t>(w) >= workers.size() || workers[static_cast<std::size_t>(w)] == nullptr) {
    return true;
  }
  const Worker& mover = *workers[static_cast<std::size_t>(w)];
  const int own = H[mover.cellX + 2][mover.cellY + 2];
  bool hasOther = false;
  for (std::size_t k = 0; k < workers.size(); ++k) {
    if (k == static_cast<std::size_t>(w) || workers[k] == nullptr) continue;
    hasOther = true;
    if (H[workers[k]->cellX + 2][workers[k]->cellY + 2] >= own) return true;
  }
  return !hasOther;
}

void GameManager::UpdateCardIndicators() { NeighbourCalls::Record("UpdateCardIndicators"); }

bool GameManager::IsCellMarkedB(int x, int y) const {
  for (const std::vector<Vector2>& list : markers.markerListsB) {
    for (const Vector2& point : list) {
      if (PointIsCell(point, x, y)) return true;
    }
  }
  return false;
}

bool GameManager::LegalMoveQueryF(const Players&, int, int x, int y, int dx, int dy) const {
  if (links.match == nullptr) return false;
  const std::string cell = CellToNotation(static_cast<float>(x + dx + 2), static_cast<float>(y + dy + 2));
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    const std::string_view t = legal.Text;
    if (t.size() > 12 && t[6] == kChainSeparator && t.substr(7, 2) == cell) return true;
  }
  return false;
}

bool GameManager::LegalMoveQueryG() const {
  if (links.match == nullptr) return false;
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    const std::string_view t = legal.Text;
    if (t.size() != 6 || t.substr(2, 2) != kMoveSeparator) continue;
    for (std::string_view fixed : kFixedCellNames) {
      if (t.substr(4, 2) == fixed) return true;
    }
  }
  return false;
}

bool GameManager::LegalMoveQueryH(const Players&, int, int, int, int x, int y) const {
  if (links.match == nullptr) return false;
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    if (legal.Text.size() != 2) continue;
    if (legal.Text == CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2))) return true;
  }
  return false;
}

}  // namespace game
