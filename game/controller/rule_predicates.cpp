// Rule predicates on an explicit position (a players array and a height
// board): the card exceptions that the legal-move texts do not cover, the
// adjacency and distance tests, and a placement heuristic of the computer
// opponent. The heuristic opponent calls them inside its search, so they
// scan the players and neighbours in place and allocate nothing (the legal
// list queries excepted, which only some cards reach).
//
// A cell is free when no worker stands on it, whatever card its player holds
// (a player without a card still blocks the cell).
#include <cstdlib>
#include <string_view>

#include "game/controller/actions/action_steps.h"
#include "game/controller/game_manager.h"
#include "game/controller/rule_predicates.h"
#include "game/records/card_names.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

namespace game {

namespace {

using Players = GameManager::Players;
using Heights = GameManager::Heights;

// Cell coordinates are centred on zero, so the +2 turns them into array indices: x = -2 reads row
// 0 and x = 2 reads row 4. Nothing is range-checked here, so a cell has to pass a board test
// before its height is read.
int At(const Heights& H, int x, int y) { return H[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)]; }

// Distance is taken per axis, so d = 1 covers the 3 by 3 block round (bx, by), diagonals and the
// centre cell itself included.
bool Within(int ax, int ay, int bx, int by, int d) { return std::abs(ax - bx) <= d && std::abs(ay - by) <= d; }

// The card name of the player whose worker stands on (x, y); empty when none.
std::string_view OccupantCard(const Players& P, int x, int y) {
  const int i = GameManager::GetPlayerIndexAt(P, x, y);
  return i == kNone ? std::string_view{} : std::string_view(P[static_cast<std::size_t>(i)].cardName);
}

bool Occupied(const Players& P, int x, int y) { return GameManager::GetPlayerIndexAt(P, x, y) != kNone; }

// An index outside the array gives nullptr, so callers can pass the result of a card lookup
// straight in. The pointer refers into P and lasts only as long as that array is left in place.
const PlayerState* PlayerOf(const Players& P, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= P.size()) return nullptr;
  return &P[static_cast<std::size_t>(p)];
}

// The view borrows the name stored in P and must not outlive it. An unknown seat yields an empty
// view.
std::string_view CardOf(const Players& P, int p) {
  const PlayerState* player = PlayerOf(P, p);
  return player == nullptr ? std::string_view{} : std::string_view(player->cardName);
}

// An index outside the per-player range reads as "not set" instead of reaching past the array.
template <typename T>
bool EntryOf(const PerPlayer<T>& values, int p) {
  return p >= 0 && p < kMaxPlayers && values[static_cast<std::size_t>(p)];
}

// Seat 0 maps to 1 and every other value to 0, so this pairs the first two seats.
int OtherOf(int p) { return p == 0 ? 1 : 0; }

}  // namespace

// Rewrites the step in place so that a holder's step over the edge lands on the opposite side. A
// step that stays on the board, or one by a player with another card, is left as it was. Callers
// that still need the original step must pass copies.
void GameManager::ApplyEdgeWrap(std::string_view card, int x, int y, int& dx, int& dy) {
  if (!cards::Is(card, cards::EdgeWrapCard) || IsOnBoard(x + dx, y + dy)) return;
  auto wrap = [](int from, int& step) {
    // Each axis is judged alone, so a diagonal step over one side changes just that component.
    // With a kBoardSize of 5, from = 2 and step = 1 reach 3, the step becomes -4 and the landing
    // coordinate is -2.
    if (std::abs(from + step) < 3) return;
    if (step >= 1) {
      step -= kBoardSize;
    } else if (step <= -1) {
      step += kBoardSize;
    }
  };
  wrap(x, dx);
  wrap(y, dy);
}

// Tests a step into an occupied cell: it succeeds only when a worker of a different player stands
// on the target. An empty target fails, so this is no general move test; the swap and push
// exceptions build on it.
bool GameManager::CanMoveInDirection(const Players& P, const Heights& H, int x, int y, int dx, int dy,
                                     bool limitClimb, bool singleStep) const {
  const int tx = x + dx;
  const int ty = y + dy;
  if (!IsOnBoard(tx, ty)) return false;
  if (singleStep && (std::abs(dx) >= 2 || std::abs(dy) >= 2)) return false;
  if (!Occupied(P, tx, ty)) return false;
  // Compares seats, not workers, so a player's other worker is refused as well.
  if (GetPlayerIndexAt(P, x, y) == GetPlayerIndexAt(P, tx, ty)) return false;
  // limitClimb refuses a rise of more than one level: 0 to 1 passes, 0 to 2 does not. Drops of any
  // depth pass.
  if (limitClimb && At(H, tx, ty) - At(H, x, y) > 1) return false;
  if (GetPlayerIndexWithCard(cards::MarkImmuneCard) != kNone &&
      cards::Is(OccupantCard(P, tx, ty), cards::MarkImmuneCard) && IsGuardedCell(tx, ty)) {
    return false;
  }
  return true;
}

// The checks run in a fixed order, and the first one that fails decides. dx and dy are local
// copies, so the wrap does not reach the caller, but every check after step 2 sees the wrapped
// step. nested turns off the forced approach and forced climb checks, which themselves probe the
// neighbouring cells through CheckMoveRules; those probes pass true in the same role.
bool GameManager::RulePredicates::CheckCardMoveRules(GameManager& gm, const Players& P, const Heights& H, int p, int w, int x, int y, int dx,
                                     int dy, bool nested, bool ignoreClimbLimit, bool excludeTarget,
                                     bool allowSpecialEntry) {
  const std::string_view card = CardOf(P, p);
  auto inPlay = [&gm](cards::CardId c) { return gm.GetPlayerIndexWithCard(c) != kNone; };
  auto is = [card](cards::CardId c) { return cards::Is(card, c); };
  const CardRuleSaved& r = gm.cardRules;

  // 1. The tracked cell, before any wrap.
  if (excludeTarget && PointIsCell(r.trackedPointSingle, x + dx, y + dy)) return false;
  // 2-3. Edge wrap, then the board.
  ApplyEdgeWrap(card, x, y, dx, dy);
  const int tx = x + dx;
  const int ty = y + dy;
  if (!IsOnBoard(tx, ty)) return false;
  const bool targetFree = !Occupied(P, tx, ty);
  // The cell directly behind the mover, opposite the target: from x = 0 with dx = 1 it is x = -1.
  const int bx = x - dx;
  const int by = y - dy;
  // Needs another player's worker on the target and a free cell on the board behind the mover.
  // domeTest picks the height to check: the cell behind must not be at 4, or the target must be at
  // 3 or lower.
  auto pushThrough = [&](bool domeTest) {
    if (!is(cards::PushThroughCard) || !gm.CanMoveInDirection(P, H, x, y, dx, dy, false, true)) return false;
    if (r.pushThroughBlocked || Occupied(P, bx, by)) return false;
    // Has to come before the height read below, since At does no range check of its own.
    if (std::abs(bx) > kBoardMax || std::abs(by) > kBoardMax) return false;
    return domeTest ? At(H, bx, by) != 4 : At(H, tx, ty) <= 3;
  };
  // Comparing the two occupants' cards keeps a player from entering a cell held by a worker with
  // the same card. The entry also lapses once specialEntryUsed is set for the player.
  auto specialEntry = [&]() {
    return is(cards::SpecialEntryCard) && !EntryOf(r.specialEntryUsed, p) && gm.HasStepOntoCorner() &&
           OccupantCard(P, x, y) != OccupantCard(P, tx, ty);
  };

  // 4. An occupied target.
  if (!targetFree) {
    // One matching exception is enough to enter an occupied cell. The transparent-workers case
    // depends on the card of the occupant, the others on the card of the mover.
    const bool enters =
        (is(cards::SwapIntoCard) && gm.CanMoveInDirection(P, H, x, y, dx, dy, true, true)) ||
        (is(cards::SecondStepEntryCard) && gm.HasChainStepThrough(P, p, x, y, dx, dy)) ||
        (allowSpecialEntry && specialEntry()) ||
        (!is(cards::TransparentWorkersCard) && inPlay(cards::TransparentWorkersCard) &&
         cards::Is(OccupantCard(P, tx, ty), cards::TransparentWorkersCard)) ||
        pushThrough(true);
    if (!enters) return false;
  }

  // 5. Height.
  const int d = At(H, tx, ty) - At(H, x, y);
  // Sends even small height changes into the block below: while it holds, a step with d = 1 or d =
  // -1 needs an exception, and d = 0 passes through the third condition.
  const bool levelOnly = is(cards::SameLevelSecondMoveCard) && r.secondMoveLevelOnly;
  bool skipDomeTest = false;
  if (d > 1 || levelOnly) {
    // The double climb accepts a rise of 2, such as 0 to 2, until its entry is marked used; a rise
    // of 3 still fails.
    const bool allowed = ignoreClimbLimit || (!targetFree && specialEntry()) || (d == 0 && r.secondMoveLevelOnly) ||
                         (!EntryOf(r.doubleClimbUsed, p) && is(cards::DoubleClimbCard) && d <= 2);
    if (!allowed) {
      if (!pushThrough(false)) return false;
      // pushThrough(false) has already required the target to be at 3 or lower, so the dome test
      // has nothing left to decide.
      skipDomeTest = true;
    }
  }
  // 6. A dome.
  if (!skipDomeTest && At(H, tx, ty) > 3) return false;
  // 7. The highest-worker rule.
  if (!game::GameManager::ActionSteps::CheckCardMoveRule(gm, P, H, p, w)) return false;

  // 8. A deep drop skips the later checks while no forcing card is in play.
  const bool deepDrop = d <= -2 && is(cards::DeepDropCard) && !inPlay(cards::ForcedApproachCard) &&
                        !inPlay(cards::HoldNearCard) && !inPlay(cards::HighestWorkerCard);
  // For example, a holder going from level 3 to level 1 has d = -2 and skips steps 9 to 14. The
  // forced climb in step 15 still applies.
  if (!deepDrop) {
    // 9. The blocked direction.
    if (dx == r.directionX && dy == r.directionY &&
        !(is(cards::SwapIntoCard) && gm.CanMoveInDirection(P, H, x, y, dx, dy, true, true))) {
      return false;
    }
    // 10-11.
    if (r.switchStepLevelOnly && is(cards::WorkerSwitchStepCard) && d != 0) return false;
    // The entry is read from the other seat: a flag set for seat 1 stops seat 0 from climbing,
    // while level steps and descents stay open.
    if (d >= 1 && r.climbBlocked[static_cast<std::size_t>(OtherOf(p))]) return false;
    // 12. Forced approach.
    if (!is(cards::ForcedApproachCard) && !nested) {
      // Asks whether this worker has any step that ends next to the holder. A worker without one
      // is not bound by the rule.
      const bool canApproach = RulePredicates::CanMoveNextToCardHolder(gm, P, H, cards::ForcedApproachCard, p, w, x, y);
      const bool designated = r.forcedPlayer == p && r.forcedWorker == w;
      // With a forced player and worker set, a worker able to approach may move only if it is the
      // designated one and this target is next to the holder. If either is kNone, nothing is
      // enforced.
      if (!(designated && canApproach && RulePredicates::CheckCardAdjacencyRule(gm, P, cards::ForcedApproachCard, tx, ty)) &&
          canApproach && r.forcedPlayer != kNone && r.forcedWorker != kNone) {
        return false;
      }
    }
    // 13. Banned and marked cells.
    if (is(cards::ReturnBanCard) && tx == r.bannedCellX && ty == r.bannedCellY) return false;
    // Holders of the immune card may enter guarded cells; the marked cells on the next line are
    // closed to them too.
    if (!is(cards::MarkImmuneCard) && gm.IsGuardedCell(tx, ty)) return false;
    if (gm.ContainsMarkedCell(tx, ty)) return false;
    // 14. No descent, then the hold-near rule.
    if (!is(cards::NoDescentCard) && d < 0 && inPlay(cards::NoDescentCard)) return false;
    if (!is(cards::HoldNearCard)) {
      // A worker that starts next to the holder must end next to it. The return-ban card moves in
      // counted steps, so it is judged by the counter instead.
      if (!is(cards::ReturnBanCard)) {
        if (RulePredicates::CheckCardAdjacencyRule(gm, P, cards::HoldNearCard, x, y) &&
            !RulePredicates::CheckCardAdjacencyRule(gm, P, cards::HoldNearCard, tx, ty)) {
          return false;
        }
      } else if (r.cardStepCounter == 1) {
        // On the counted second step the target must be near the holder if returnBanStaysNear is
        // set. A counter of 0 passes without a test here, which lets the first step leave the
        // holder's surroundings.
        if (r.returnBanStaysNear && !RulePredicates::CheckCardAdjacencyRule(gm, P, cards::HoldNearCard, tx, ty)) return false;
      } else if (r.cardStepCounter != 0) {
        return false;
      }
    }
  }

  // 15. Forced climb.
  if (nested) return true;
  if (is(cards::ForcedClimbCard) || !inPlay(cards::ForcedClimbCard)) return true;
  // The duty to climb exists only while this worker has a legal step exactly one level up;
  // otherwise the move stands.
  if (!RulePredicates::HasOneLevelClimb(gm, P, H, p, w, x, y)) return true;
  if (d == 1) return true;
  // A step that does not climb is still accepted for the return-ban card on its first step, if the
  // worker starts next to the hold-near holder and can get back beside it from the target.
  return is(cards::ReturnBanCard) && inPlay(cards::HoldNearCard) && r.cardStepCounter == 0 &&
         RulePredicates::CheckCardAdjacencyRule(gm, P, cards::HoldNearCard, x, y) &&
         RulePredicates::CanMoveNextToCardHolder(gm, P, H, cards::HoldNearCard, p, w, tx, ty);
}

// Tries the eight steps from (x, y) and stops at the first that is legal and ends next to the
// holder. The probes set the nested flag, so that the forced approach check, which calls this
// method, is not started again from within itself.
bool GameManager::RulePredicates::CanMoveNextToCardHolder(GameManager& gm, const Players& P, const Heights& H, std::string_view card, int p,
                                          int w, int x, int y) {
  if (gm.GetPlayerIndexWithCard(card) == kNone) return false;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      if (gm.CheckMoveRules(P, H, p, w, x, y, dx, dy, true, false, false, true) &&
          RulePredicates::CheckCardAdjacencyRule(gm, P, card, x + dx, y + dy)) {
        return true;
      }
    }
  }
  return false;
}

// Looks for a step that rises by exactly one level; level steps, descents and double climbs do not
// count. It probes with the nested flag because the forced climb check relies on its answer.
bool GameManager::RulePredicates::HasOneLevelClimb(GameManager& gm, const Players& P, const Heights& H, int p, int w, int x, int y) {
  const std::string_view card = CardOf(P, p);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      if (!gm.CheckMoveRules(P, H, p, w, x, y, dx, dy, true, false, false, true)) continue;
      // The wrap works on copies: changing dx or dy directly would upset the loop counters. The
      // height is then read at the cell where the step really lands.
      int wx = dx;
      int wy = dy;
      ApplyEdgeWrap(card, x, y, wx, wy);
      if (IsOnBoard(x + wx, y + wy) && At(H, x + wx, y + wy) == At(H, x, y) + 1) return true;
    }
  }
  return false;
}

bool GameManager::RulePredicates::CheckCardBuildRules(const GameManager& gm, const Players& P, const Heights& H, int p, int, int x, int y, int dx,
                                      int dy) {
  const std::string_view card = CardOf(P, p);
  auto is = [card](cards::CardId c) { return cards::Is(card, c); };
  const CardRuleSaved& r = gm.cardRules;
  ApplyEdgeWrap(card, x, y, dx, dy);
  const int tx = x + dx;
  const int ty = y + dy;
  if (!IsOnBoard(tx, ty)) return false;
  if (Occupied(P, tx, ty)) {
    const std::string_view occupant = OccupantCard(P, tx, ty);
    if (!is(cards::TransparentWorkersCard) && gm.GetPlayerIndexWithCard(cards::TransparentWorkersCard) != kNone &&
        cards::Is(occupant, cards::TransparentWorkersCard)) {
      // The holder's workers do not block the build.
    } else if (is(cards::BuildUnderSelfCard) && cards::Is(occupant, cards::BuildUnderSelfCard)) {
      // A zero step means the builder's own cell, and its height must be 2 or lower. A teammate's
      // cell is refused, since reaching it takes a non-zero step.
      if (dx != 0 || dy != 0 || At(H, tx, ty) >= 3) return false;
    } else {
      return false;
    }
  }
  if (At(H, tx, ty) > 3) return false;
  if (RulePredicates::IsMarkerPoint(gm, tx, ty)) return false;
  // After the first build, the second is limited to the inner 3 by 3 cells, with both coordinates
  // from -1 to 1.
  if (r.innerSecondBuildCount == 1 && is(cards::InnerSecondBuildCard) && (std::abs(tx) > 1 || std::abs(ty) > 1)) {
    return false;
  }
  // The second build must go on the same cell as the first, and that cell must then stand at 2 or
  // lower.
  if (r.stackSecondBuildCount == 1 && is(cards::StackSecondBuildCard) &&
      (tx != r.stackSecondBuildFirstCell.x || ty != r.stackSecondBuildFirstCell.y || At(H, tx, ty) > 2)) {
    return false;
  }
  if (is(cards::OtherSecondBuildCard) && tx == r.otherSecondBuildFirstCell.x && ty == r.otherSecondBuildFirstCell.y) return false;
  if (!is(cards::MarkImmuneCard) && gm.IsGuardedCell(tx, ty)) return false;
  if (gm.ContainsMarkedCell(tx, ty)) return false;
  if (is(cards::DomeOnlyNearCard) || gm.GetPlayerIndexWithCard(cards::DomeOnlyNearCard) == kNone) return true;
  // Heights above 3 were refused earlier, so this accepts exactly level 3. Lower cells near the
  // card holder are refused below.
  if (At(H, tx, ty) >= 3) return true;
  return !RulePredicates::CheckCardAdjacencyRule(gm, P, cards::DomeOnlyNearCard, tx, ty);
}

// Checks whether a player's card can act on another player's worker at the target, judged by the
// height difference between the two cells.
bool GameManager::RulePredicates::CheckCardSpecialRule(const GameManager& gm, const Players& P, const Heights& H, int p, int x, int y, int dx,
                                       int dy) {
  const std::string_view card = CardOf(P, p);
  const int tx = x + dx;
  const int ty = y + dy;
  if (!IsOnBoard(tx, ty) || !Occupied(P, tx, ty)) return false;
  if (GetPlayerIndexAt(P, x, y) == GetPlayerIndexAt(P, tx, ty)) return false;
  const int hs = At(H, x, y);
  const int ht = At(H, tx, ty);
  // The lower-target card needs a drop of at least one level, such as 2 to 1 or 2 to 0. The
  // higher-target card needs a rise of exactly two: 0 to 2 or 1 to 3.
  const bool possible = (hs - ht >= 1 && cards::Is(card, cards::LowerTargetCard) && !gm.IsGuardedCell(tx, ty)) ||
                        (ht - hs == 2 && cards::Is(card, cards::HigherTargetCard) && !gm.IsGuardedCell(tx, ty));
  if (!possible) return false;
  if (!cards::Is(OccupantCard(P, tx, ty), cards::DomeOnlyNearCard)) return true;
  // A worker is never diagonal to its own cell, so this refuses the target when another of the
  // holder's workers stands diagonally next to it.
  return !RulePredicates::CheckCardDiagonalRule(gm, gm.board.players, cards::DomeOnlyNearCard, tx, ty);
}

// The holder's seat comes from gm, but the worker positions come from P, so a search position can
// be tested without touching the board. The holder's own cell counts as adjacent. False if the
// card is not in play.
bool GameManager::RulePredicates::CheckCardAdjacencyRule(const GameManager& gm, const Players& P, std::string_view card, int x, int y) {
  const PlayerState* holder = PlayerOf(P, gm.GetPlayerIndexWithCard(card));
  if (holder == nullptr) return false;
  for (const platform::Ref<Worker>& w : holder->workers) {
    // The guard depends on the cell and not on the worker, so the first worker in range settles
    // the answer.
    if (w != nullptr && Within(w->cellX, w->cellY, x, y, 1)) return !gm.IsGuardedCell(x, y);
  }
  return false;
}

bool GameManager::RulePredicates::CheckCardDiagonalRule(const GameManager& gm, const Players& P, std::string_view card, int x, int y) {
  const PlayerState* holder = PlayerOf(P, gm.GetPlayerIndexWithCard(card));
  if (holder == nullptr) return false;
  for (const platform::Ref<Worker>& w : holder->workers) {
    // Both coordinates must differ: a worker at (0, 0) matches (1, 1) but not (0, 1).
    if (w != nullptr && w->cellX != x && w->cellY != y && Within(w->cellX, w->cellY, x, y, 1)) {
      return !gm.IsGuardedCell(x, y);
    }
  }
  return false;
}

namespace {

// Looks at the second card of the other seat, unlike the adjacency rule, which finds its holder
// through the controller.
bool SecondCardNear(const GameManager& gm, const Players& P, int p, int x, int y, cards::CardId card) {
  const PlayerState* other = PlayerOf(P, OtherOf(p));
  if (other == nullptr || !cards::Is(other->secondCardName, card)) return false;
  for (const platform::Ref<Worker>& w : other->workers) {
    if (w != nullptr && Within(w->cellX, w->cellY, x, y, 1) && !gm.IsGuardedCell(x, y)) return true;
  }
  return false;
}

bool DistanceRule(const Players& P, int p, int x, int y, bool own, int distance) {
  for (std::size_t i = 0; i < P.size(); ++i) {
    // own selects whose workers are scanned: true keeps just player p, false keeps everyone else.
    if ((static_cast<int>(i) == p) != own) continue;
    for (const platform::Ref<Worker>& w : P[i].workers) {
      if (w != nullptr && Within(w->cellX, w->cellY, x, y, distance)) return true;
    }
  }
  return false;
}

}  // namespace

bool GameManager::HoldNearRuleApplies(const Players& P, int p, int x, int y) const {
  return SecondCardNear(*this, P, p, x, y, cards::HoldNearCard);
}

bool GameManager::DomeOnlyNearRuleApplies(const Players& P, int p, int x, int y) const {
  return SecondCardNear(*this, P, p, x, y, cards::DomeOnlyNearCard);
}

// A worker standing on (x, y) itself counts, so with own set a player's worker matches its own
// cell.
bool GameManager::AnyWorkerWithinOne(const Players& P, int p, int x, int y, bool own) {
  return DistanceRule(P, p, x, y, own, 1);
}

bool GameManager::AnyWorkerWithinTwo(const Players& P, int p, int x, int y, bool own) {
  return DistanceRule(P, p, x, y, own, 2);
}

bool GameManager::IsNextToOpponentWorker(const Players& P, int p) {
  const PlayerState* mine = PlayerOf(P, p);
  if (mine == nullptr) return false;
  for (std::size_t i = 0; i < P.size(); ++i) {
    if (static_cast<int>(i) == p) continue;
    for (const platform::Ref<Worker>& o : P[i].workers) {
      if (o == nullptr) continue;
      for (const platform::Ref<Worker>& w : mine->workers) {
        if (w != nullptr && Within(w->cellX, w->cellY, o->cellX, o->cellY, 1)) return true;
      }
    }
  }
  return false;
}

// Checks neighbouring entries in the worker list: with three workers, 0-1 and 1-2 must touch, but
// 0-2 need not. An unknown player, or one with fewer than two workers, counts as chained.
bool GameManager::AreWorkersChained(const Players& P, int p) {
  const PlayerState* player = PlayerOf(P, p);
  if (player == nullptr) return true;
  const auto& workers = player->workers;
  // Written as k + 1 < size because size() - 1 would wrap round to a huge value on an empty list.
  for (std::size_t k = 0; k + 1 < workers.size(); ++k) {
    // An unplaced worker has no cell to be apart from.
    if (workers[k] == nullptr || workers[k + 1] == nullptr) continue;
    if (!Within(workers[k]->cellX, workers[k]->cellY, workers[k + 1]->cellX, workers[k + 1]->cellY, 1)) {
      return false;
    }
  }
  return true;
}

// Adds up the worker slots of the other players still in play. Unplaced workers count too, so a
// player who has yet to place them is not taken as gone.
bool GameManager::RulePredicates::AreOtherPlayersOut(const GameManager& gm, int p) {
  std::size_t slots = 0;
  for (std::size_t i = 0; i < gm.board.players.size(); ++i) {
    if (static_cast<int>(i) == p || gm.board.players[i].outFlag) continue;
    slots += gm.board.players[i].workers.size();
  }
  return slots == 0;
}

int GameManager::RulePredicates::NextPlayerInPlay(const GameManager& gm, int p) {
  const int count = static_cast<int>(gm.board.players.size());
  if (count == 0) return 0;
  // Wraps past the last seat, and sends a negative p to seat 0.
  const int plain = p + 1 >= count || p + 1 < 0 ? 0 : p + 1;
  // Makes at most one round, so it ends even if everyone is out. With three seats, p = 0 and seat
  // 1 out, it starts at 1 and returns 2.
  for (int k = 0, next = plain; k < count; ++k, next = next + 1 >= count ? 0 : next + 1) {
    if (next != p && !gm.board.players[static_cast<std::size_t>(next)].outFlag) return next;
  }
  return plain;
}

bool GameManager::ContainsMarkedCell(int x, int y) const {
  for (const Vector3& c : markers.markedCells) {
    // Exact float comparison works here because small whole numbers convert to float without
    // rounding.
    if (c.x == static_cast<float>(x) && c.y == static_cast<float>(y)) return true;
  }
  return false;
}

bool GameManager::RulePredicates::IsMarkerPoint(const GameManager& gm, int x, int y) {
  for (const Vector2& c : gm.markers.markerPoints) {
    if (PointIsCell(c, x, y)) return true;
  }
  return false;
}

// Works on the controller's current board. A neighbour counts if it has no worker, no marker and
// no guard; its height plays no part.
bool GameManager::RulePredicates::HasFreeNeighbourCell(const GameManager& gm, int x, int y) {
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const int nx = x + dx;
      const int ny = y + dy;
      if ((dx == 0 && dy == 0) || !IsOnBoard(nx, ny)) continue;
      if (!Occupied(gm.board.players, nx, ny) && !RulePredicates::IsMarkerPoint(gm, nx, ny) && !gm.IsGuardedCell(nx, ny)) return true;
    }
  }
  return false;
}

bool GameManager::RulePredicates::AnyNeighbourHasLegalMove(GameManager& gm, const Players& P, const Heights&, int x, int y) {
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      if (gm.HasOneCellActionWithOrigin(P, 0, 0, 0, x + dx, y + dy)) return true;
    }
  }
  return false;
}

// Scores each candidate next to (x, y) by its own free neighbours at level 1, the cells a worker
// on the ground could climb to next, and returns the best. If no candidate passes the action test,
// the result is kNoCellPoint.
Vector2 GameManager::RulePredicates::ChoosePlacementNextTo(GameManager& gm, const Players& P, const Heights& H, int x, int y) {
  Vector2 best = kNoCellPoint;
  int bestCount = -1;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const int cx = x + dx;
      const int cy = y + dy;
      if ((dx == 0 && dy == 0) || !IsOnBoard(cx, cy)) continue;
      if (!gm.HasOneCellActionWithOrigin(P, 0, 0, 0, cx, cy)) continue;
      int count = 0;
      for (int nx = cx - 1; nx <= cx + 1; ++nx) {
        for (int ny = cy - 1; ny <= cy + 1; ++ny) {
          if ((nx == cx && ny == cy) || !IsOnBoard(nx, ny)) continue;
          if (!Occupied(P, nx, ny) && At(H, nx, ny) == 1) ++count;
        }
      }
      // bestCount starts at -1, so a candidate with a score of 0 still beats having none. The
      // strict comparison keeps the earliest cell on a tie, the one with the lowest dx and then
      // the lowest dy.
      if (count > bestCount) {
        best = Vector2{static_cast<float>(cx), static_cast<float>(cy)};
        bestCount = count;
      }
    }
  }
  // Cleared on every call, whether or not a cell was found, so asking for a placement also changes
  // the controller's state.
  gm.seats.stepFlag = false;
  return best;
}

}  // namespace game
