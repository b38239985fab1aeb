// Node expansion of the computer opponent's search, and the snapshot that
// undoes a tried move or build.
#include "game/ai/analysis_search/node_expansion.h"

#include <chrono>
#include <cstdlib>

#include "app/shared_types.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/search_context.h"
#include "game/model/player_state.h"

namespace game {

using namespace ai_cards;

namespace {

// Expands a node by make, score and unmake on a single live state instead of copying the state per
// child. ExpandNode snapshots the state with CloneState, applies a move, snapshots again and
// applies each build. It scores the result through DecidedScore or the evaluation hook, hands the
// node to Insert and calls Undo. The two snapshots nest: the inner one returns to the position
// after the move, the outer one to the position on entry. Game rules come in through hooks, and an
// unset hook is skipped or replaced by a default.
constexpr int kDecided = 1000000;

// True when the two halves are swapped: (0,1) then (1,0) for one worker matches (1,0) then (0,1)
// for the other. Identical, unswapped pairs do not match.
bool SameDoubleMove(const AiMoveCandidate& f, const AiMoveCandidate& m) {
  return f.secondDirection.x == m.direction.x && f.secondDirection.y == m.direction.y &&
         f.direction.x == m.secondDirection.x && f.direction.y == m.secondDirection.y;
}
bool SameDoubleBuild(const TurnRecord& f, const TurnRecord& r) {
  return f.secondBuild.x == r.buildOffset.x && f.secondBuild.y == r.buildOffset.y &&
         f.buildOffset.x == r.secondBuild.x && f.buildOffset.y == r.secondBuild.y;
}

}  // namespace

// Records players' cards, worker cells and levels, the heights and the current player. Fields such
// as winText and downWinWorker are not recorded, so RestoreBoard leaves them untouched.
AiStateSnapshot AiNodeExpander::CloneState(const AiSearchState& state) {
  AiStateSnapshot snap;
  snap.players.resize(state.players.size());
  for (std::size_t i = 0; i < state.players.size(); ++i) {
    const PlayerState& p = state.players[i];
    AiStateSnapshot::PlayerRecord& r = snap.players[i];
    r.cardName = p.cardName;
    r.secondCardName = p.secondCardName;
    r.workers.resize(p.workers.size());
    for (std::size_t j = 0; j < p.workers.size(); ++j) {
      const Worker* w = p.workers[j].get();
      // The slot keeps its default record; RestoreBoard skips null workers too, so indices stay
      // aligned.
      if (w == nullptr) continue;
      r.workers[j].x = w->cellX;
      r.workers[j].y = w->cellY;
      // The height under the worker, not its recorded level.
      r.workers[j].level = IsOnBoard(w->cellX, w->cellY) ? state.HeightAt(w->cellX, w->cellY) : w->level;
    }
  }
  snap.heights = state.heights;
  snap.currentPlayer = state.currentPlayer;
  return snap;
}

// Writes into the existing workers and never resizes the lists; the bounds checks stop at the
// shorter side.
void AiNodeExpander::RestoreBoard(const AiStateSnapshot& snapshot, AiSearchState& live) {
  for (std::size_t i = 0; i < snapshot.players.size() && i < live.players.size(); ++i) {
    const AiStateSnapshot::PlayerRecord& r = snapshot.players[i];
    PlayerState& p = live.players[i];
    p.cardName = r.cardName;
    p.secondCardName = r.secondCardName;
    for (std::size_t j = 0; j < r.workers.size() && j < p.workers.size(); ++j) {
      Worker* w = p.workers[j].get();
      if (w == nullptr) continue;
      w->cellX = r.workers[j].x;
      w->cellY = r.workers[j].y;
      w->level = r.workers[j].level;
    }
  }
  live.heights = snapshot.heights;
  live.currentPlayer = snapshot.currentPlayer;
}

void AiNodeExpander::Undo(const AiStateSnapshot& snapshot, AiSearchState& live) const {
  RestoreBoard(snapshot, live);
  if (hooks_.restoreSavedValues) hooks_.restoreSavedValues(live);
}

// Asks whether the position now on the state ends the game, so it is meant to run after the move
// is applied. The winText test wants player and worker digits joined: worker 1 of player 0 matches
// "01". The tower test starts at five and does not ask who moved or who holds the card.
bool AiNodeExpander::Decides(const AiSearchState& state, int player, int worker) const {
  if (state.downWinWorker != kNone) return true;
  const Worker* w = state.WorkerAt(player, worker);
  if (w != nullptr && w->level == 3 && !state.winText.empty() &&
      state.winText == std::to_string(player) + std::to_string(worker)) {
    return true;
  }
  return ctx_.SomebodyHolds(CardFiveTowers) && ctx_.CompleteTowers() > 4;
}

int AiNodeExpander::DecidedScore(const AiSearchState& state, int player, int worker) const {
  const int root = ctx_.RootPlayer();
  const int holder = ctx_.HolderOf(CardNoPerimeterWin);
  const Worker* w = state.WorkerAt(player, worker);
  // With coordinates centred on 0, a cell such as (2,0) is on the perimeter and (1,1) is not. This
  // comes before the sign is chosen, so it gives 0 whoever moved, but not when the root itself
  // holds the card.
  if (holder != kNone && holder != root && w != nullptr && (std::abs(w->cellX) > 1 || std::abs(w->cellY) > 1)) {
    return 0;
  }
  // The special outcome is consulted for the root's own moves only; another player's decided move
  // is always the full negative score.
  if (player != root) return -kDecided;
  const int sign = hooks_.checkSpecialOutcome ? hooks_.checkSpecialOutcome(state.players, player, worker) : 1;
  return sign * kDecided;
}

// Relies on the list being sorted already. The comparison is strict, so ties go behind their
// equals: maximising, a new 5 put into 5, 3 lands between them, and generation order survives.
void AiNodeExpander::Insert(std::vector<AiSearchNode>& list, AiSearchNode node, bool maximising) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (maximising ? list[i].score < node.score : list[i].score > node.score) {
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(node));
      return;
    }
  }
  list.push_back(std::move(node));
}

// The generator hooks get a worker index but not the player, so generators that read
// state.currentPlayer need it to equal player on entry. An out-of-range player gives an empty
// list.
std::vector<AiSearchNode> AiNodeExpander::ExpandNode(AiSearchState& state, int player, bool maximising, int depth,
                                                     bool marked, int offMarkCount) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<AiSearchNode> result;
  if (player < 0 || static_cast<std::size_t>(player) >= state.players.size()) return result;
  // A copy, because RestoreBoard assigns cardName on the live player while the loops still compare
  // against this value.
  const std::string card = state.players[static_cast<std::size_t>(player)].cardName;
  auto is = [&card](CardId c) { return card == c.name(); };
  const int root = ctx_.RootPlayer();
  auto evaluate = [&](const std::string& mover, bool penalty, bool dome, bool levelThree, int offCells) {
    return hooks_.evaluate ? hooks_.evaluate(state, root, mover, penalty, dome, levelThree, kNone, kNone, offCells) : 0;
  };

  std::vector<AiMoveCandidate> firstMoves;
  std::vector<TurnRecord> firstBuilds;
  const std::size_t workers = state.players[static_cast<std::size_t>(player)].workers.size();
  for (std::size_t wi = 0; wi < workers; ++wi) {
    const int w = static_cast<int>(wi);
    if (state.WorkerAt(player, w) == nullptr) continue;
    std::vector<AiMoveCandidate> moves = hooks_.generateMoves ? hooks_.generateMoves(state, w, depth)
                                                              : std::vector<AiMoveCandidate>{};
    // Kept so that worker 1's double moves can be compared with it; it stays empty if worker 0 is
    // null, and then nothing is filtered.
    if (w == 0) firstMoves = moves;
    if (is(CardMoveBoth) && w == 1 && !moves.empty() && !firstMoves.empty()) {
      for (std::size_t i = 0; i < moves.size();) {
        const AiMoveCandidate& m = moves[i];
        bool duplicate = false;
        // Only moves with both halves set can be mirrored; single moves are kept.
        if (IsSet(m.direction) && IsSet(m.secondDirection)) {
          for (const AiMoveCandidate& f : firstMoves) duplicate = duplicate || SameDoubleMove(f, m);
        }
        if (duplicate) {
          // Removal shifts the next element into i, so i advances only when nothing was removed.
          app::ListUtil::RemoveAtShifting(moves, i);
        } else {
          ++i;
        }
      }
    }
    for (const AiMoveCandidate& t : moves) {
      // Must be taken before applyMove, as it is what the last Undo of this iteration goes back
      // to.
      const AiStateSnapshot snap1 = CloneState(state);
      if (hooks_.applyMove) hooks_.applyMove(state, w, t);
      // The values the move's save took: the builds' saves overwrite the
      // state's copy, and the move's restore must write these.
      const AiControllerValues beforeMove = state.savedValues;

      const bool ownWalkBuilds = is(CardWalkBoth) && (IsSet(t.worker0Build.x) || IsSet(t.worker1Build.x));
      const bool ownEdgeBuild = is(CardEdgeBuild) && IsSet(t.edgeBuildCell.x) && IsSet(t.edgeBuildDirection.x);
      std::vector<TurnRecord> builds;
      // A move that already carries its own build gets no generated ones and is handled in the
      // build-less branch below.
      if (!ownWalkBuilds && !ownEdgeBuild && hooks_.generateBuilds) builds = hooks_.generateBuilds(state, w, depth);
      if (w == 0) firstBuilds = builds;
      if (is(CardMoveBoth) && w == 1 && !builds.empty() && !firstBuilds.empty()) {
        for (std::size_t i = 0; i < builds.size();) {
          const TurnRecord& r = builds[i];
          bool duplicate = false;
          if (IsSet(r.buildOffset) && IsSet(r.secondBuild)) {
            for (const TurnRecord& f : firstBuilds) duplicate = duplicate || SameDoubleBuild(f, r);
          }
          if (duplicate) {
            app::ListUtil::RemoveAtShifting(builds, i);
          } else {
            ++i;
          }
        }
      }

      if (!builds.empty()) {
        for (TurnRecord& r : builds) {
          if (is(CardPickOpponents) && !IsSet(t.direction.x) && !IsSet(t.direction.y) && !t.workerSet.empty()) {
            // Clearing the offset makes buildSet false below, so this record can count neither as
            // a level three nor, by its offset, as a dome.
            r.buildOffset = kNoCellPoint;
          }
          const AiStateSnapshot snap2 = CloneState(state);
          // Cleared per build, so an earlier sibling's flag cannot leak into this one's penalty.
          state.guardedBuild = false;
          if (hooks_.applyBuild) hooks_.applyBuild(state, w, r);

          // A record that names no worker is built by the one that moved.
          const Worker* builder = state.WorkerAt(player, r.worker == kNone ? w : r.worker);
          const bool buildSet = IsSet(r.buildOffset);
          // Stays -1 without a builder, an offset or an on-board target, and so matches neither 3
          // nor 4 below.
          int targetHeight = -1;
          if (builder != nullptr && buildSet) {
            const Vector2 target = hooks_.buildTargetCell
                                       ? hooks_.buildTargetCell(card, builder->cellX, builder->cellY, r.buildOffset.x,
                                                                r.buildOffset.y)
                                       : Vector2{static_cast<float>(builder->cellX + Trunc(r.buildOffset.x)),
                                                 static_cast<float>(builder->cellY + Trunc(r.buildOffset.y))};
            // Read after applyBuild, so this is the height the build left: 4 counts as a dome, 3
            // as a finished third level.
            if (IsOnBoard(Trunc(target.x), Trunc(target.y))) targetHeight = state.HeightAt(Trunc(target.x), Trunc(target.y));
          }
          const bool swap = is(CardSwapWithOpponents);
          const bool dome = !swap && (r.secondWorkerDome || (buildSet && targetHeight == 4));
          const bool levelThree = !swap && buildSet && targetHeight == 3 && !(r.worker == kNone && r.secondWorkerDome);

          AiSearchNode node;
          // Scoring has to happen while the build is still on the state, before the Undo below.
          node.score = Decides(state, player, w)
                           ? DecidedScore(state, player, w)
                           : evaluate(state.winText, marked || state.guardedBuild, dome, levelThree, offMarkCount);
          node.worker = w;
          node.move = t;
          node.build = r;
          Insert(result, std::move(node), maximising);
          Undo(snap2, state);
        }
      } else if (Decides(state, player, w) || ownWalkBuilds || ownEdgeBuild) {
        AiSearchNode node;
        // Both own-build flags require one of these two cards. With other cards this branch is
        // reached only through Decides, so DecidedScore applies; node.build keeps its defaults.
        node.score = is(CardWalkBoth) || is(CardEdgeBuild) ? evaluate(state.winText, false, false, false, 0)
                                                           : DecidedScore(state, player, w);
        node.worker = w;
        node.move = t;
        Insert(result, std::move(node), maximising);
      }
      // Has to precede the Undo, whose hook is handed this state; the snapshot does not carry
      // savedValues.
      state.savedValues = beforeMove;
      state.hasSavedValues = true;
      Undo(snap1, state);
    }
  }
  expandSeconds += std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace game
