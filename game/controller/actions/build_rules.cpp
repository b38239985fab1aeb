// The build predicate and the small board predicates on an explicit board:
// may this worker build there (from the live match's build texts), may it act
// on an occupied neighbour, does the highest-worker card let it act, where a
// slide ends, whose worker stands on a cell, has anyone won.
#include <algorithm>
#include <string>
#include <string_view>

#include "game/controller/actions/action_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/rule_predicates.h"
#include "platform/core/object.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/game_manager.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

std::string Name(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

std::string CardOf(const GameManager::Players& players, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= players.size()) return {};
  return players[static_cast<std::size_t>(p)].cardName;
}

const Worker* WorkerAt(const GameManager::Players& players, int p, int w) {
  if (p < 0 || w < 0 || static_cast<std::size_t>(p) >= players.size()) return nullptr;
  const auto& workers = players[static_cast<std::size_t>(p)].workers;
  if (static_cast<std::size_t>(w) >= workers.size()) return nullptr;
  return workers[static_cast<std::size_t>(w)].get();
}

int LevelAt(const GameManager::Heights& heights, int x, int y) {
  return IsOnBoard(x, y) ? heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] : 0;
}

}  // namespace

bool GameManager::CheckBuildRules(const Players& P, const Heights& H, int p, int w, int x, int y, int dx, int dy) {
  // 1. The opponent's second card shows its panel once, when the selected
  // worker comes within its reach (the answer does not depend on it).
  const int current = turn.currentPlayer;
  if (GetPlayerIndexWithCard(cards::HoldNearCard) != kNone && !cardRules.opponentCardEffectShown && current != kNone &&
      turn.selectedWorker != kNone) {
    const std::size_t other = current == 0 ? 1 : 0;
    const Worker* selected = WorkerAt(board.players, current, turn.selectedWorker);
    if (other < board.players.size() && cards::Is(board.players[other].secondCardName, cards::HoldNearCard) &&
        selected != nullptr && AnyWorkerWithinTwo(board.players, current, selected->cellX, selected->cellY, false)) {
      cardRules.opponentCardEffectShown = true;
      StartCoroutine(RoutineSteps::FadeOtherCardPanelRoutine(*this, current, true));
    }
  }
  // 2, 3.
  const std::string card = CardOf(P, p);
  const auto is = [&](cards::CardId c) { return cards::Is(card, c); };
  int wdx = dx;
  int wdy = dy;
  ApplyEdgeWrap(CardOf(board.players, current), x, y, wdx, wdy);
  const int tx = x + wdx;
  const int ty = y + wdy;
  // Only a cell of the board is a target.
  if (!IsOnBoard(x, y) || !IsOnBoard(tx, ty)) return false;
  const std::string tn = Name(tx, ty);
  const Worker* builder = WorkerAt(P, p, w);
  const std::string block = std::string(config::kBuildBlockPrefix) + tn;
  const std::string dome = std::string(config::kBuildDomePrefix) + tn;
  const std::string by = builder != nullptr
                             ? std::string(config::kBuilderSeparator) + Name(builder->cellX, builder->cellY)
                             : std::string();
  // 4.
  auto finalTest = [&] {
    return !is(cards::StackSecondBuildCard) || cardRules.stackBuildCount != 1 ||
           (tx == cardRules.firstBuildX && ty == cardRules.firstBuildY);
  };
  if (links.match != nullptr) {
    for (const match::LegalMoveText& l : links.match->GetLegalMoveTexts()) {
      const std::string& t = l.Text;
      bool toFinal = false;
      if (t == block) {
        toFinal = true;
      } else if (t == dome) {
        // The rules engine lists a dome of any level only where the card
        // allows it, so a listed dome needs no test of the card here.
        toFinal = true;
      } else if (!by.empty()) {
        // A build text that names its builder counts for that worker only.
        toFinal = t == block + by || t == dome + by;
      }
      if (toFinal && finalTest()) return true;
    }
  }
  // 5. A build next to a transparent worker follows that card's own rule,
  // when the rules engine plays the card without a power of its own.
  if (is(cards::TransparentWorkersCard) || GetPlayerIndexWithCard(cards::TransparentWorkersCard) == kNone) return false;
  if (cards::Is(GetOccupantAt(P, x + dx, y + dy), cards::TransparentWorkersCard) &&
      !MapCardName(cards::TransparentWorkersCard.name())) {
    return RulePredicates::CheckCardBuildRules(*this, P, H, p, w, x, y, wdx, wdy);
  }
  return false;
}

bool GameManager::CheckNeighbourRule(const Players& P, const Heights& H, int p, int x, int y, int dx, int dy) const {
  const int tx = x + dx;
  const int ty = y + dy;
  if (!IsOnBoard(tx, ty) || !IsOnBoard(x, y)) return false;
  // Any worker on the target counts, a card-less player's too (its card
  // name is empty).
  if (GetPlayerIndexAt(P, tx, ty) == kNone) return false;
  if (GetPlayerIndexAt(P, x, y) == GetPlayerIndexAt(P, tx, ty)) return false;
  const int hs = H[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)];
  const int ht = H[static_cast<std::size_t>(tx + 2)][static_cast<std::size_t>(ty + 2)];
  const std::string card = CardOf(P, p);
  if (cards::Is(card, cards::LowerTargetCard) && hs - ht >= 1 && !IsGuardedCell(tx, ty)) return true;
  return ht - hs == 2 && cards::Is(card, cards::HigherTargetCard) && !IsGuardedCell(tx, ty);
}

bool GameManager::ActionSteps::CheckCardMoveRule(const GameManager& gm, const Players& P, const Heights& H, int p, int w) {
  if (gm.GetPlayerIndexWithCard(cards::HighestWorkerCard) == kNone || p == kNone || w == kNone) return true;
  const Worker* mover = WorkerAt(P, p, w);
  if (mover == nullptr) return true;
  const int own = LevelAt(H, mover->cellX, mover->cellY);
  int best = -1;
  const auto& workers = P[static_cast<std::size_t>(p)].workers;
  for (std::size_t k = 0; k < workers.size(); ++k) {
    if (k == static_cast<std::size_t>(w) || workers[k] == nullptr) continue;
    best = std::max(best, LevelAt(H, workers[k]->cellX, workers[k]->cellY));
  }
  return best == -1 || own <= best;
}

Vector2 GameManager::ActionSteps::FindSlideEnd(const GameManager& gm, int p, int w, int x, int y, int dx, int dy) {
  // Only the eight steps around a cell slide; anything else stays put.
  if ((dx == 0 && dy == 0) || dx < -1 || dx > 1 || dy < -1 || dy > 1) {
    return {static_cast<float>(x), static_cast<float>(y)};
  }
  const std::string current = CardOf(gm.board.players, gm.turn.currentPlayer);
  int sx = 0;
  int sy = 0;
  // The candidate C = (x + dx + s), the cell after it N = C + (dx, dy).
  for (int steps = 0; steps < kBoardSize; ++steps) {
    const int cx = x + dx + sx;
    const int cy = y + dy + sy;
    const int nx = cx + dx;
    const int ny = cy + dy;
    if (!IsOnBoard(nx, ny)) break;
    if (LevelAt(gm.board.heights, cx, cy) < LevelAt(gm.board.heights, nx, ny)) break;
    const bool free = gm.IsCellFree(gm.board.players, nx, ny);
    const bool self = GetPlayerIndexAt(gm.board.players, nx, ny) == p && GetWorkerIndexAt(gm.board.players, nx, ny) == w;
    const bool jump = cards::Is(current, cards::JumpCard) &&
                      cards::Is(gm.GetOccupantAt(gm.board.players, nx, ny), cards::LeapTargetCard) && sx == 0 && sy == 0;
    if (!(free || self || jump)) break;
    sx += dx;
    sy += dy;
  }
  // The slide never ends off the board: a first cell beyond the edge gives
  // the start cell back.
  const int ex = x + dx + sx;
  const int ey = y + dy + sy;
  if (!IsOnBoard(ex, ey)) return {static_cast<float>(x), static_cast<float>(y)};
  return {static_cast<float>(ex), static_cast<float>(ey)};
}

bool GameManager::ActionSteps::AiCandidateTest(const GameManager& gm, int p, int x, int y) {
  for (std::size_t k = 0; k < gm.board.players.size(); ++k) {
    if (static_cast<int>(k) == p) continue;
    for (const platform::Ref<Worker>& worker : gm.board.players[k].workers) {
      if (worker != nullptr && worker->cellX == x && worker->cellY == y) return true;
    }
  }
  return false;
}

bool GameManager::ActionSteps::AnyPlayerFlagSet(const GameManager& gm) {
  return std::any_of(gm.board.players.begin(), gm.board.players.end(), [](const PlayerState& p) { return p.won; });
}

}  // namespace game
