// The heuristic opponent's static score of a position.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/ai/analysis_search/evaluation.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/search_context.h"
#include "game/ai/analysis_search/search_helpers.h"

namespace game {

using namespace ai_internal;

// Gives a sign rather than a score: -1 only when another player holds the blocked-points card and
// this worker stands on a tracked point, 1 in every other case, a missing worker included.
// CountMoveOptions and the level-3 test in Evaluate multiply by it, which turns a gain into a
// loss.
int AiEvaluator::CheckSpecialOutcome(const std::vector<PlayerState>& players, int player, int worker) const {
  if (ctx_.HolderOf(ai_cards::CardBlockedPoints) == kNone) return 1;
  if (IsCard(CardOf(players, player), ai_cards::CardBlockedPoints)) return 1;
  const Worker* w = WorkerOf(players, player, worker);
  if (w == nullptr) return 1;
  for (const Vector2& point : ctx_.TrackedPoints()) {
    if (PointIsCell(point, w->cellX, w->cellY)) return -1;
  }
  return 1;
}

// Squared straight-line distance from the other worker to the nearest worker of `player`; offsets
// 1 and 2 give 5. With nobody to measure it stays 10000, so callers see "very far" instead of an
// error. A skipWorker of -1 skips none; a worker measured against its own team passes its own
// index, or the result would be 0.
int AiEvaluator::MinWorkerDistance(const AiSearchState& state, int player, int otherPlayer, int otherWorker,
                                    int skipWorker) const {
  int best = 10000;
  const Worker* other = WorkerOf(state.players, otherPlayer, otherWorker);
  if (other == nullptr || player < 0 || static_cast<std::size_t>(player) >= state.players.size()) return best;
  const PlayerState& p = state.players[static_cast<std::size_t>(player)];
  for (std::size_t k = 0; k < p.workers.size(); ++k) {
    if (static_cast<int>(k) == skipWorker || p.workers[k] == nullptr) continue;
    const int dx = p.workers[k]->cellX - other->cellX;
    const int dy = p.workers[k]->cellY - other->cellY;
    best = std::min(best, dx * dx + dy * dy);
  }
  return best;
}

// Returns the free neighbour cells exactly levelStep above the worker's level and leaves the count
// of equal-level cells in the member sameLevelCount. Every call overwrites that member, so a
// caller must copy it before calling again. It is cleared before the null check, so a missing
// worker leaves 0 and not an older count.
int AiEvaluator::CountMoveOptions(const AiSearchState& state, int player, int worker, int levelStep,
                                   bool openEdge) {
  const Worker* w = WorkerOf(state.players, player, worker);
  sameLevelCount = 0;
  if (w == nullptr) return 0;
  // The sign is taken once, for the cell the worker stands on now, so on a tracked point both
  // counts come out negative.
  const int v = CheckSpecialOutcome(state.players, player, worker);
  const bool wraps = IsCard(CardOf(state.players, player), ai_cards::CardWrapAround);
  int up = 0;
  int same = 0;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      int X = w->cellX + dx;
      int Y = w->cellY + dy;
      // Without openEdge only the inner three by three cells count, because a step to the
      // perimeter is worth less to a player who cannot win there. A wrap holder has every
      // direction looked at, whatever openEdge says.
      const bool looked = (openEdge && IsOnBoard(X, Y)) || (!openEdge && std::abs(X) <= 1 && std::abs(Y) <= 1) || wraps;
      if (!looked) continue;
      if (wraps) {
        // Coordinates run from -2 to 2, so a step from 2 to 3 becomes -2 on the opposite side.
        if (dx == 1 && std::abs(X) > 2) X -= 5;
        if (dx == -1 && std::abs(X) > 2) X += 5;
        if (dy == 1 && std::abs(Y) > 2) Y -= 5;
        if (dy == -1 && std::abs(Y) > 2) Y += 5;
      }
      if (!IsOnBoard(X, Y) || !ctx_.IsCellFree(state.players, X, Y)) continue;
      const int h = HeightOf(state.heights, X, Y);
      if (h == w->cellLevel + levelStep) up += v;
      if (h == w->cellLevel) same += v;
    }
  }
  sameLevelCount = same;
  return up;
}

namespace {

int Power100(int level) {
  int r = 1;
  for (int i = 0; i < level; ++i) r *= 100;
  return r;
}

bool OnPerimeter(const Worker& w) { return std::abs(w.cellX) == 2 || std::abs(w.cellY) == 2; }

// The cards of the neighbour terms: every step of a holder's worker that the
// move rules accept, and every worker of another player next to the step's
// cell whose height meets `fits` (step height, neighbour height).
template <typename Fits>
int NeighbourTerm(const SearchContext& ctx, const AiSearchState& state, int holder, int P, Fits fits) {
  // The sum runs over pairs of step and neighbour, not over neighbours: one opposing worker that
  // fits beside two accepted steps counts twice, for 400000. The sign depends on whether the
  // holder is P.
  if (holder < 0 || static_cast<std::size_t>(holder) >= state.players.size()) return 0;
  // The rule checks read the board by value; the state is not changed.
  auto& players = const_cast<std::vector<PlayerState>&>(state.players);
  const PlayerState& h = state.players[static_cast<std::size_t>(holder)];
  int score = 0;
  for (std::size_t wi = 0; wi < h.workers.size(); ++wi) {
    const Worker* w = h.workers[wi].get();
    if (w == nullptr) continue;
    for (int k = -1; k <= 1; ++k) {
      for (int l = -1; l <= 1; ++l) {
        if (k == 0 && l == 0) continue;
        if (!ctx.CheckMoveRules(players, state.heights, holder, static_cast<int>(wi), w->cellX, w->cellY, k, l, false,
                                false, false, true)) {
          continue;
        }
        const int nx = w->cellX + k;
        const int ny = w->cellY + l;
        // The target is the plain sum of cell and offset, without wrapping, so a step past the
        // edge must be dropped before its height is read.
        if (!IsOnBoard(nx, ny)) continue;
        const int L = HeightOf(state.heights, nx, ny);
        for (int a = -1; a <= 1; ++a) {
          for (int b = -1; b <= 1; ++b) {
            if (a == 0 && b == 0) continue;
            const int mx = nx + a;
            const int my = ny + b;
            if (!IsOnBoard(mx, my)) continue;
            const int owner = SearchContext::PlayerIndexAt(state.players, mx, my);
            if (owner == kNone || owner == holder) continue;
            if (fits(L, HeightOf(state.heights, mx, my))) score += holder == P ? 200000 : -200000;
          }
        }
      }
    }
  }
  return score;
}

}  // namespace

// Adds up terms seen from `player` (P), but decided positions return at once with about a million,
// signed for the root player G. The order matters: five towers are tested before the pair, and the
// pair before a worker on level 3, so the earlier one settles the score and later terms are never
// reached.
int AiEvaluator::Evaluate(const AiSearchState& state, int player, const std::string& moverId, bool cardPenalty,
                           bool domeBuilt, bool levelThreeBuilt, int bonusPlayer, int bonusUnits, int offCellCount) {
  const int P = player;
  const int G = ctx_.RootPlayer();
  auto holderOf = [this](cards::CardId card) { return ctx_.HolderOf(card); };
  const std::vector<PlayerState>& players = state.players;

  // 1. Flagged cells.
  int score = 0;
  // A nonzero count from the caller replaces the scan below; 2 cells give -600000. The scan itself
  // runs only when P is the root player and someone else holds the card.
  if (offCellCount != 0) {
    score = -300000 * offCellCount;
  } else {
    const int holder = holderOf(ai_cards::CardFlaggedCells);
    if (holder != kNone && holder != P && P == G && P >= 0 && static_cast<std::size_t>(P) < players.size()) {
      for (const platform::Ref<Worker>& w : players[static_cast<std::size_t>(P)].workers) {
        if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) continue;
        if (!ctx_.CellFlag(w->cellX, w->cellY)) {
          score -= 300000;
        }
      }
    }
  }
  // 2. Workers kept together.
  if (const int holder = holderOf(ai_cards::CardTakePower); holder != kNone && holder != P) {
    score += SearchContext::AreWorkersChained(players, P) ? 200000 : -200000;
  }
  // 3, 4. The neighbour cards.
  if (const int holder = holderOf(ai_cards::CardBuildUnderNeighbour); holder != kNone) {
    score += NeighbourTerm(ctx_, state, holder, P, [](int L, int m) { return L > m; });
  }
  if (const int holder = holderOf(ai_cards::CardRemoveHighNeighbour); holder != kNone) {
    // Fits a neighbour exactly two levels above the step's cell, such as height 3 beside a step to
    // height 1.
    score += NeighbourTerm(ctx_, state, holder, P, [](int L, int m) { return m == L + 2; });
  }
  // 5. Bonus.
  if (bonusPlayer != kNone) score += (bonusPlayer == P ? 150000 : -150000) * bonusUnits;
  // 6. Towers.
  const int towerHolder = holderOf(ai_cards::CardFiveTowers);
  int towerTerm = 0;
  if (towerHolder != kNone) {
    // The tower count comes from the context, not from the state passed in. Below five it weighs
    // 150000 each, so 3 towers give 450000 in size.
    const int T = ctx_.CompleteTowers();
    if (T >= 5) return towerHolder == G ? 1000000 : -1000000;
    towerTerm = towerHolder == G ? T * 150000 : T * -150000;
    score += towerTerm;
  }
  // 7. Pair.
  const int pairHolder = holderOf(ai_cards::CardPairWin);
  const bool pairHasTwo = pairHolder != kNone && static_cast<std::size_t>(pairHolder) < players.size() &&
                          players[static_cast<std::size_t>(pairHolder)].workers.size() == 2 &&
                          WorkerOf(players, pairHolder, 0) != nullptr && WorkerOf(players, pairHolder, 1) != nullptr;
  if (pairHasTwo) {
    const Worker& a = *WorkerOf(players, pairHolder, 0);
    const Worker& b = *WorkerOf(players, pairHolder, 1);
    const int ha = HeightOf(state.heights, a.cellX, a.cellY);
    const int hb = HeightOf(state.heights, b.cellX, b.cellY);
    const bool adjacent = std::abs(a.cellX - b.cellX) <= 1 && std::abs(a.cellY - b.cellY) <= 1;
    const int count = ctx_.PlayerCount();
    // With two players both workers must stand on height 1; with three any equal heights do. For
    // other player counts the pair never decides here.
    if (adjacent && ((count == 2 && ha == 1 && hb == 1) || (count == 3 && ha == hb))) {
      return pairHolder == G ? 1000000 : -1000000;
    }
    // Worker 0 is skipped so that it is not measured against itself. The floor of 1 keeps the
    // division below valid; a diagonal neighbour has D = 2 and a term of 50000.
    const int D = std::max(1, MinWorkerDistance(state, pairHolder, pairHolder, 0, 0));
    score += pairHolder == P ? -(100000 / D) : 100000 / D;
  } else if (towerHolder != kNone) {
    score += towerTerm;  // counted twice without a pair holder
  }
  // 8. Own card.
  if (holderOf(ai_cards::CardMarkedBuild) != kNone && cardPenalty && IsCard(CardOf(players, P), ai_cards::CardMarkedBuild)) {
    score -= 400000;
  }
  // 9. Workers.
  const int perimeterHolder = holderOf(ai_cards::CardNoPerimeterWin);
  const int addWorkerHolder = holderOf(ai_cards::CardAddWorker);
  const int stepDownHolder = holderOf(ai_cards::CardStepDownWin);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const int pi = static_cast<int>(i);
    const int s = pi == P ? 1 : -1;
    // Perimeter cells count as moves only when nobody holds the perimeter card or this player
    // does.
    const bool open = perimeterHolder == kNone || perimeterHolder == pi;
    for (std::size_t j = 0; j < players[i].workers.size(); ++j) {
      const Worker* w = players[i].workers[j].get();
      if (w == nullptr) continue;
      const int L = w->cellLevel;
      // 9.1 The mover on level 3.
      if (L == 3 && !moverId.empty() && moverId == std::to_string(i) + std::to_string(j)) {
        if (pi == G) {
          if (perimeterHolder == kNone || perimeterHolder == G || !OnPerimeter(*w)) {
            return CheckSpecialOutcome(players, pi, static_cast<int>(j)) * 1000000;
          }
        } else if (perimeterHolder == kNone || perimeterHolder == pi || !OnPerimeter(*w)) {
          // The one-point differences rank otherwise equal losses: a built level three is worst, a
          // built dome mildest. When both flags are set, level three takes precedence.
          return levelThreeBuilt ? -1000001 : domeBuilt ? -999999 : -1000000;
        }
      }
      // 9.2 Height and mobility.
      const int up = CountMoveOptions(state, pi, static_cast<int>(j), 1, open);
      const int same = sameLevelCount;
      if (L <= 2) {
        // Each level multiplies the weight by 100, and the constant 10 keeps height worth
        // something with no moves left. On level 1 with 2 cells up and 3 level, this is 100 * (20
        // + 3 + 10) = 3300.
        const int base = Power100(L) * (10 * up + same + 10);
        if (pi == P) {
          score += base;
        } else {
          // An opposing worker weighs more the farther P's nearest worker is: a squared distance
          // up to 7 gives factor 1, 8 gives 2, and 32, corner to corner, gives 8.
          const int r = std::max(1, MinWorkerDistance(state, P, pi, static_cast<int>(j), -1) / 4);
          score -= base * r;
        }
        // 9.3 Pair held by another.
        if (pairHolder != kNone && pairHolder != P && pairHolder != pi) score -= 21 * Power100(L) * s;
      }
      // 9.4 Domes next to the extra-worker holder.
      if (const int slots = pi == addWorkerHolder ? ctx_.MatchWorkerSlots(addWorkerHolder) : kNone;
          slots != kNone && slots <= 3) {
        score += 50000 * s * DomesAround(state.heights, w->cellX, w->cellY);
      }
      // 9.5 Step down.
      if (pi == stepDownHolder && L == 2) {
        // From level 2 a step of -2 matches only ground cells. One such cell and 2 level ones give
        // (10 + 2 + 10) * 10000 = 220000.
        const int down = CountMoveOptions(state, pi, static_cast<int>(j), -2, open);
        const int sameDown = sameLevelCount;
        score += (10 * down + sameDown + 10) * (pi == P ? 10000 : -10000);
      }
    }
  }
  // 10. Domes next to the extra-turn holder, while the score is below zero:
  // they count for P (an extra turn to come softens a bad position).
  if (score >= 0) return score;
  if (const int holder = holderOf(ai_cards::CardExtraTurn);
      holder != kNone && static_cast<std::size_t>(holder) < players.size()) {
    for (const platform::Ref<Worker>& w : players[static_cast<std::size_t>(holder)].workers) {
      // The sum is not capped at zero: a score of -30000 with one counted dome ends at 20000.
      if (w != nullptr) score += 50000 * DomesAround(state.heights, w->cellX, w->cellY);
    }
  }
  return score;
}

}  // namespace game
