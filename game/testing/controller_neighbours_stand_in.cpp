#include "game/testing/controller_neighbours_stand_in.h"

#include <cstdlib>

#include "game/controller/card_names.h"
#include "game/controller/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "rules/actions/move_text_literals.h"

namespace game {

namespace {

std::string CellName(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

std::vector<std::string> Legal(GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.links.match == nullptr) return texts;
  for (const match::LegalMoveText& t : gm.links.match->GetLegalMoveTexts()) texts.push_back(t.Text);
  return texts;
}

bool MarkedB(const GameManager& gm, int x, int y) {
  for (const auto& list : gm.markers.markerListsB) {
    for (const Vector2& p : list) {
      if (PointIsCell(p, x, y)) return true;
    }
  }
  return false;
}

void InstallDefaults(ControllerNeighbours& n) {
  n.SetHintLabel = [](GameManager&, std::string_view hint, const std::string& text) {
    Neighbours().hintLabels[std::string(hint)] = text;
  };
  n.CheckBuildRules = [](GameManager& gm, const ControllerNeighbours::Players&, const ControllerNeighbours::Heights&,
                         int, int, int x, int y, int dx, int dy) {
    // A block or dome build on the target, by this worker when the text names it.
    if (!IsOnBoard(x + dx, y + dy)) return false;
    const std::string target = CellName(x + dx, y + dy);
    const std::string by = std::string(rules::texts::kSecondCellSeparator) + CellName(x, y);
    for (const std::string& t : Legal(gm)) {
      for (const char* prefix : {rules::texts::kBlockPrefix, rules::texts::kDomePrefix}) {
        const std::string build = prefix + target;
        if (t == build || t == build + by) return true;
      }
    }
    return false;
  };
  n.CheckNeighbourRule = [](GameManager& gm, const ControllerNeighbours::Players& players,
                            const ControllerNeighbours::Heights& h, int p, int x, int y, int dx, int dy) {
    const int tx = x + dx, ty = y + dy;
    if (!IsOnBoard(tx, ty) || !IsOnBoard(x, y)) return false;
    const int owner = GameManager::GetPlayerIndexAt(players, tx, ty);
    if (owner == kNone) return false;
    if (owner == GameManager::GetPlayerIndexAt(players, x, y)) return false;
    if (p < 0 || static_cast<std::size_t>(p) >= players.size()) return false;
    const std::string& card = players[static_cast<std::size_t>(p)].cardName;
    const int from = h[x + 2][y + 2], to = h[tx + 2][ty + 2];
    if (from - to >= 1 && cards::Is(card, cards::LowerTargetCard) && !MarkedB(gm, tx, ty)) return true;
    return to - from == 2 && cards::Is(card, cards::HigherTargetCard) && !MarkedB(gm, tx, ty);
  };
  n.LegalMoveQueryB = [](GameManager& gm, int x, int y) {
    const std::string cell = CellName(x, y);
    for (const std::string& t : Legal(gm)) {
      if (t == cell) return true;
    }
    return false;
  };
  n.LegalMoveQueryC = [](GameManager& gm, int x, int y) {
    if (!IsOnBoard(x, y)) return false;
    const std::string end = std::string(config::kStepSeparator) + CellName(x, y);
    for (const std::string& t : Legal(gm)) {
      if (t.size() == 6 && t.compare(2, end.size(), end) == 0) return true;
    }
    return false;
  };
  n.AiCandidateTest = [](GameManager& gm, int p, int x, int y) {
    const int owner = GameManager::GetPlayerIndexAt(gm.board.players, x, y);
    return owner != kNone && owner != p;
  };
  n.IsPlacementTurnReady = [](GameManager& gm) {
    const int p = gm.GetPlacementPlayerIndex();
    if (p < 0 || static_cast<std::size_t>(p) >= gm.board.players.size()) return kNone;
    const PlayerState& player = gm.board.players[static_cast<std::size_t>(p)];
    for (std::size_t k = 0; k < player.workers.size(); ++k) {
      if (player.workers[k] == nullptr) return static_cast<int>(k);
    }
    return kNone;
  };
  n.PlaySpecialMoveB = [](GameManager&, bool) { ++Neighbours().specialMoveBCalls; };
  n.StartEffect = [](GameManager&, std::string_view name, std::vector<float> args) {
    Neighbours().effects.emplace_back(name);
    Neighbours().effectArguments.push_back(std::move(args));
  };
}

}  // namespace

ControllerNeighbours& Neighbours() {
  static ControllerNeighbours n = [] {
    ControllerNeighbours fresh;
    InstallDefaults(fresh);
    return fresh;
  }();
  return n;
}

void ResetNeighbours() {
  ControllerNeighbours fresh;
  InstallDefaults(fresh);
  Neighbours() = std::move(fresh);
}

}  // namespace game
