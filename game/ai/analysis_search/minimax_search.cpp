// The heuristic opponent's alpha-beta search over whole turns (a move and
// its build) on the one live search state: each node is expanded into its
// children, sorted best-first by their static scores, each child is applied,
// searched and undone from a snapshot, and the match's card turn values that
// the apply operations touch are saved and written back around it. The
// match is read and written only through the search context. The best child
// of the root is kept in the outcome.
#include "game/ai/analysis_search/minimax_search.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/ai/ai_config.h"
#include "game/ai/search_line.h"
#include "game/ai/analysis_search/build_generation.h"
#include "game/ai/analysis_search/node_expansion.h"
#include "game/ai/analysis_search/search_context.h"
#include "game/ai/analysis_search/search_helpers.h"

namespace game {

using namespace ai_internal;

namespace {

// Draws the board for the log with y = 2 on top. A worker's symbol is picked by its player and the
// height below it, clamped to 0..3 to stay within the four symbols; a free cell shows its height.
std::string BoardText(const AiSearchState& state) {
  std::string text;
  for (int y = 2; y >= -2; --y) {
    for (int x = -2; x <= 2; ++x) {
      const int p = SearchContext::PlayerIndexAt(state.players, x, y);
      const int h = HeightOf(state.heights, x, y);
      if (p == 0 || p == 1) {
        text += ai_config::kWorkerSymbols[p][std::clamp(h, 0, 3)];
      } else if (p == kNone) {
        text += std::to_string(h);
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace

// Keeps the line, the log switch and the root depth in members while it searches, so two runs on
// one object must not overlap. The root is recognised later by its depth alone, which works
// because each recursion passes depth - 1.
AiMinimaxSearch::Outcome AiMinimaxSearch::Run(AiSearchState& state, int player, int alpha, int beta, int depth,
                                              AiSearchLine* line, bool log) {
  out_ = Outcome();
  line_ = line;
  log_ = log;
  rootDepth_ = depth;
  // Each search starts its progress at zero (and so ends at exactly 100).
  SetProgress(0.0f);
  out_.score = Search(state, player, alpha, beta, depth, false, false, kNone, kNone, kNone, true, "", kNone, 0, kNone);
  line_ = nullptr;
  return out_;
}

void AiMinimaxSearch::SetProgress(float percent) {
  progress_ = percent;
  if (hooks_.progress) hooks_.progress(percent);
}

void AiMinimaxSearch::LogLine(const std::string& line) {
  if (log_ && hooks_.logLine) hooks_.logLine(line);
}

// Returns the score as seen by the context's root player G, whichever player is to move: high is
// good for G. The flags, event and marks tell what the line has done so far and are handed down by
// value, so a child cannot change its parent's.
int AiMinimaxSearch::Search(AiSearchState& state, int player, int alpha, int beta, int depth, bool domeFlag,
                            bool levelThreeFlag, int lastStepDownWorker, int eventPlayer, int eventDepth,
                            bool advanceTurn, const std::string& lastWinClimbId, int markDepth,
                            int offMarkCount, int offMarkDepth) {
  SearchContext& ctx = ctx_;
  ++out_.nodes;
  const int G = ctx.RootPlayer();
  // 1. The maximising sense, inverted while an extra turn is pending or played.
  bool maximising = player == G;
  if (ctx.ExtraTurnPending() || ctx.ExtraTurnActive()) maximising = !maximising;
  // 2. Terminal test.
  const int perimeterHolder = ctx.HolderOf(ai_cards::CardNoPerimeterWin);
  bool terminal = false;
  // The id is the player's index followed by the worker's: "01" is worker 1 of player 0. While
  // another player holds the perimeter card, the climber must stand within -1..1 on both axes, so
  // (1, 0) is terminal and (2, 0) is not.
  if (!lastWinClimbId.empty()) {
    for (std::size_t j = 0; j < state.players.size() && !terminal; ++j) {
      for (std::size_t i = 0; i < state.players[j].workers.size(); ++i) {
        const Worker* w = state.players[j].workers[i].get();
        if (w == nullptr || w->cellLevel != 3) continue;
        if (lastWinClimbId != std::to_string(j) + std::to_string(i)) continue;
        if (perimeterHolder == kNone || perimeterHolder == static_cast<int>(j) ||
            (std::abs(w->cellX) <= 1 && std::abs(w->cellY) <= 1)) {
          terminal = true;
          break;
        }
      }
    }
  }
  if (ctx.SomebodyHolds(ai_cards::CardFiveTowers) && ctx.CompleteTowers() > 4) terminal = true;
  // 3. Leaf.
  if (lastStepDownWorker != kNone || eventPlayer != kNone || depth == 0 || terminal) {
    // A step down or a card event found in the parent's loop ends the line here even with depth
    // left. The static score is asked for G, not for the player to move.
    int score;
    if (lastStepDownWorker == kNone) {
      score = hooks_.evaluate(state, G, lastWinClimbId, domeFlag, levelThreeFlag, eventPlayer, eventDepth, offMarkCount);
    } else if (ctx.HolderOf(ai_cards::CardStepDownWin) == G) {
      score = hooks_.checkSpecialOutcome(state.players, player, lastStepDownWorker) * 1000000;
    } else {
      score = -1000000;
    }
    if (log_) {
      if (terminal) LogLine(std::string(ai_config::kLeafTerminal));
      LogLine(std::string(ai_config::kLeafLabel) + std::to_string(score));
    }
    return score;
  }
  // 4-6. Children.
  int best = maximising ? -1000000 : 1000000;
  // best starts at the loss value, so a child worth -1000001 cannot pull a maximising node below
  // -1000000. Trying the likely best children first narrows the window early and cuts more of the
  // rest.
  std::vector<AiSearchNode> children = hooks_.expandNode(state, player, maximising, depth, markDepth != kNone, offMarkCount);
  const bool atRoot = depth == rootDepth_;
  if (children.empty()) {
    if (atRoot) out_.noMoveAtRoot = true;
    // Having no turn is a loss for the player to move. The test is on player, not on maximising,
    // so an extra turn does not flip the sign.
    const int result = player == G ? -1000000 : 1000000;
    if (log_) LogLine(std::string(ai_config::kNoChildLabel) + std::to_string(result));
    return result;
  }
  // 7. Progress: a tenth of the root's share up front.
  const double o = static_cast<double>(children.size()) * 1.1;
  // With 20 children o is 22: the share up front is 2/22, about 9.1 percent, and each finished
  // child adds 1/22, about 4.5 percent, which makes 100 after the last.
  if (atRoot) SetProgress(progress_ + static_cast<float>((1.0 / o) * (children.size() * 0.1) * 100.0));
  bool rootRecorded = false;
  // 8. Local line state.
  int localEventPlayer = kNone;
  // No event can be inherited: a call that brings an event player has already returned as a leaf.
  int localEventDepth = kNone;
  int localMarkDepth = markDepth;
  int localOffCount = offMarkCount;
  int localOffDepth = offMarkDepth;
  bool localDome = domeFlag;
  bool localLevelThree = levelThreeFlag;
  const int flaggedHolder = ctx.HolderOf(ai_cards::CardFlaggedCells);
  const int strikeHolder = ctx.HolderOf(ai_cards::CardStrikeBeyond);
  const int takeHolder = ctx.HolderOf(ai_cards::CardTakePower);

  for (std::size_t ci = 0; ci < children.size(); ++ci) {
    AiSearchNode& c = children[ci];
    // 1-2. Snapshot and the turn values.
    const AiStateSnapshot snapshot = AiNodeExpander::CloneState(state);
    // The snapshot covers the search state, these values the context's side. Applying a turn
    // writes to both, so both are needed to undo it.
    const SearchTurnValues saved = ctx.CaptureTurnValues(player);
    // The card before the turn decides the neighbour events; the strike, dome and extra-turn tests
    // use the card read again after it.
    const std::string moverCardBefore(CardOf(state.players, player));
    const Worker* before = WorkerOf(state.players, player, c.worker);
    const int fromX = before != nullptr ? before->cellX : kNoCell;
    const int fromY = before != nullptr ? before->cellY : kNoCell;
    // 3-4. Apply the move and the build.
    state.guardedBuild = false;
    state.ApplyMove(c.worker, c.move, false, false, ctx);
    // Read between the two apply calls, so it tells of the move's climb and not of anything the
    // build does.
    const std::string childWinClimb = state.winText;
    state.guardedBuild = false;
    state.ApplyBuild(c.worker, c.build, false, false, ctx);
    const int childStepDown = state.downWinWorker;
    // The flag was cleared after the move, so it can only come from this build. Otherwise the mark
    // from above, if any, goes on.
    const int childMarkDepth = state.guardedBuild ? depth : localMarkDepth;
    // The line's match follows the child's move and build.
    int linePlayed = 0;
    if (line_ != nullptr && line_->active()) {
      const Worker* after = WorkerOf(state.players, player, c.worker);
      // The build is tried only when the line took the step. linePlayed counts what was accepted,
      // so that exactly as many steps are undone later.
      if (after != nullptr && line_->PlayStep(fromX, fromY, after->cellX, after->cellY)) {
        ++linePlayed;
        const int b = c.build.worker == kNone ? c.worker : c.build.worker;
        const Worker* bw = WorkerOf(state.players, player, b);
        if (bw != nullptr && IsSet(c.build.buildOffset)) {
          const Vector2 t = AiBuildGenerator::BuildTargetCell(CardOf(state.players, player), bw->cellX, bw->cellY,
                                            Trunc(c.build.buildOffset.x), Trunc(c.build.buildOffset.y));
          const int tx = Trunc(t.x);
          const int ty = Trunc(t.y);
          // The height is read after ApplyBuild, so 4 means that this build put the dome on.
          const bool dome = IsOnBoard(tx, ty) && HeightOf(state.heights, tx, ty) == 4;
          if (line_->PlayBuild(tx, ty, dome, bw->cellX, bw->cellY)) ++linePlayed;
        }
      }
    }
    // 5. Flagged cells.
    if (flaggedHolder != kNone && flaggedHolder != player && player == G &&
        static_cast<std::size_t>(player) < state.players.size()) {
      for (const platform::Ref<Worker>& w : state.players[static_cast<std::size_t>(player)].workers) {
        if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) continue;
        // The move is already applied, so the worker's new cell is tested. With both workers on
        // unflagged cells the count grows by 2, and the evaluation receives it at the leaf.
        if (!ctx.CellFlag(w->cellX, w->cellY)) {
          ++localOffCount;
          localOffDepth = depth;
        }
      }
    }
    // 6-7. The neighbour cards credit the mover.
    if (localEventPlayer == kNone && localEventDepth == kNone) {
      // One event per child is kept: a neighbour event found here skips the strike test below.
      if (IsCard(moverCardBefore, ai_cards::CardBuildUnderNeighbour) && IsSet(c.build.removeBuild)) {
        localEventPlayer = player;
        localEventDepth = depth;
      } else if (IsCard(moverCardBefore, ai_cards::CardRemoveHighNeighbour) && IsSet(c.build.removedWorker)) {
        localEventPlayer = player;
        localEventDepth = depth;
      }
    }
    // 8. Strike beyond.
    const Worker* moved = WorkerOf(state.players, player, c.worker);
    const std::string moverCard(CardOf(state.players, player));
    if (localEventPlayer == kNone && localEventDepth == kNone && moved != nullptr && strikeHolder != kNone) {
      if (IsCard(moverCard, ai_cards::CardStrikeBeyond)) {
        if (IsSet(c.move.direction) &&
            ctx.CanMoveInDirection(state.players, state.heights, moved->cellX, moved->cellY, Trunc(c.move.direction.x),
                                   Trunc(c.move.direction.y), false, false)) {
          localEventPlayer = player;
          localEventDepth = depth;
        }
      } else {
        // Looks two cells away in all eight directions for a worker of the strike holder that
        // could step towards the moved one. With the moved worker at (0, 0) and a = 1, b = 0, a
        // holder at (2, 0) must be able to step (-1, 0) onto (1, 0), the cell between them. The
        // event then goes to the holder, not to the mover.
        for (int a = -1; a <= 1 && localEventPlayer == kNone; ++a) {
          for (int b = -1; b <= 1; ++b) {
            if (a == 0 && b == 0) continue;
            const int sx = moved->cellX + 2 * a;
            const int sy = moved->cellY + 2 * b;
            if (!IsOnBoard(sx, sy)) continue;
            if (SearchContext::PlayerIndexAt(state.players, sx, sy) != strikeHolder) continue;
            const int wi = SearchContext::WorkerIndexAt(state.players, sx, sy);
            if (ctx.CheckMoveRules(state.players, state.heights, strikeHolder, wi, sx, sy, -a, -b, false, false, false,
                                   true)) {
              localEventPlayer = strikeHolder;
              localEventDepth = depth;
              break;
            }
          }
        }
      }
    }
    // 9-11. The build's dome and level-three flags.
    const int builder = c.build.worker == kNone ? c.worker : c.build.worker;
    const Worker* bw = WorkerOf(state.players, player, builder);
    const bool buildSet = IsSet(c.build.buildOffset);
    // Stays -1 without a builder, without a build or for a target off the board, so the tests for
    // 3 and 4 below fail by themselves.
    int targetHeight = -1;
    if (bw != nullptr && buildSet) {
      const Vector2 t = AiBuildGenerator::BuildTargetCell(moverCard, bw->cellX, bw->cellY, Trunc(c.build.buildOffset.x),
                                        Trunc(c.build.buildOffset.y));
      if (IsOnBoard(static_cast<int>(t.x), static_cast<int>(t.y))) {
        targetHeight = HeightOf(state.heights, static_cast<int>(t.x), static_cast<int>(t.y));
      }
    }
    const bool rootDepthNode = atRoot;
    const bool rootTurn = atRoot && player == G;
    // The height test sets the dome flag only on G's turn at the root, a second worker's dome at
    // any depth. Only the root clears it, so deeper nodes keep what the line brought along. Under
    // the swap card no build sets it.
    if (IsCard(moverCard, ai_cards::CardSwapWithOpponents)) {
      if (rootDepthNode) localDome = false;
    } else if (c.build.secondWorkerDome || (rootTurn && buildSet && targetHeight == 4)) {
      localDome = true;
    } else if (rootDepthNode) {
      localDome = false;
    }
    if (IsCard(moverCard, ai_cards::CardSwapWithOpponents)) {
      if (rootDepthNode) localLevelThree = false;
    } else if (rootTurn && buildSet && targetHeight == 3 &&
               !(c.build.worker == kNone && c.build.secondWorkerDome)) {
      localLevelThree = true;
    } else if (rootDepthNode) {
      localLevelThree = false;
    }
    // 12. The taken power.
    const int m = state.currentPlayer;
    // Must run before the turn passes on, while currentPlayer is still m. A player without the
    // taking card loses its card to the taker unless its workers are chained; on the taker's own
    // turn the value is left alone.
    if (takeHolder != kNone) {
      if (m != kNone && m >= 0 && static_cast<std::size_t>(m) < state.players.size() &&
          !IsCard(state.players[static_cast<std::size_t>(m)].secondCardName, ai_cards::CardTakePower)) {
        if (!SearchContext::AreWorkersChained(state.players, m)) {
          ctx.SetTakenPower({true, state.players[static_cast<std::size_t>(m)].secondCardName, m});
        } else {
          ctx.SetTakenPower({});
        }
      }
    } else {
      ctx.SetTakenPower({});
    }
    // 13-15. The turn passes on, unless the extra-turn card built a dome.
    const bool extraBefore = ctx.ExtraTurnPending();
    if (advanceTurn && !state.players.empty()) {
      state.currentPlayer = (state.currentPlayer + 1) % static_cast<int>(state.players.size());
      ctx.SetExtraTurnPending(false);
    }
    bool childAdvance = true;
    // childAdvance becomes the child's advanceTurn: below it the current player and the pending
    // mark then stay as they are. The pending mark also inverts the child's maximising sense.
    if (localDome && IsCard(moverCard, ai_cards::CardExtraTurn)) {
      ctx.SetExtraTurnPending(true);
      childAdvance = false;
    }
    // 16. The card in effect for the player now to move.
    const int n = state.currentPlayer;
    if (n >= 0 && static_cast<std::size_t>(n) < state.players.size()) {
      PlayerState& p = state.players[static_cast<std::size_t>(n)];
      // secondCardName is the player's own card, cardName the one in effect. If player 0 takes
      // from player 1, player 0 moves next with player 1's card, and player 1 then moves with
      // CardNone while the taking lasts. The taker is tested first.
      const bool takes = IsCard(p.secondCardName, ai_cards::CardTakePower);
      const TakenPower taken = ctx.TakenPowerValue();
      if (takes && taken.taken) {
        p.cardName = taken.card;
      } else if (!takes && taken.taken && !taken.card.empty() && taken.from == n) {
        p.cardName = std::string(ai_cards::CardNone.name());
      } else if (IsCard(p.secondCardName, ai_cards::CardDrawnPower)) {
        p.cardName = ctx.DrawnCard();
      } else {
        p.cardName = p.secondCardName;
      }
    }
    // 17. Log.
    if (log_) {
      std::ostringstream line;
      line << ctx.TurnCounter() << ' ' << G << ' ' << ctx.MatchCard(G) << ' ' << depth << ' ' << player
           << ' ' << c.worker;
      if (moved != nullptr) {
        const int sx = IsSet(c.move.direction) ? Trunc(c.move.direction.x) : 0;
        const int sy = IsSet(c.move.direction) ? Trunc(c.move.direction.y) : 0;
        const int bdx = IsSet(c.build.buildOffset) ? Trunc(c.build.buildOffset.x) : 0;
        const int bdy = IsSet(c.build.buildOffset) ? Trunc(c.build.buildOffset.y) : 0;
        line << ' ' << moved->cellX - sx << ' ' << moved->cellY - sy << ' ' << moved->cellX << ' ' << moved->cellY
             << ' ' << moved->cellLevel << ' ' << moved->cellX + bdx << ' ' << moved->cellY + bdy;
      }
      line << ' ' << alpha << ' ' << beta << ' ' << best;
      LogLine("");
      LogLine(std::string(ai_config::kSeparator));
      LogLine(std::string(maximising ? ai_config::kHeaderMax : ai_config::kHeaderMin));
      LogLine(std::string(ai_config::kSeparator));
      LogLine(line.str());
      LogLine(std::string(ai_config::kMarkDepthLabel) + std::to_string(childMarkDepth));
      LogLine(BoardText(state) + std::string(ai_config::kSeparator));
      LogLine("");
    }
    // 18. The child's score.
    int s;
    // The last level makes no further call: the score the expansion gave the child stands in for a
    // search.
    if (depth - 1 == 0) {
      ++out_.nodes;  // a horizon child counts as a node valued
      s = c.score;
      // An event seen here has depth 1, so it is worth 150000 at a maximising node and 1 * 200000
      // + 200000 = 400000 at a minimising one, added when the event is G's and taken off
      // otherwise.
      if (localEventPlayer != kNone) {
        const int sign = localEventPlayer == G ? 1 : -1;
        s += maximising ? sign * localEventDepth * 150000 : sign * (localEventDepth * 200000 + 200000);
      }
      // Ranks lost turns among themselves: one with the dome flag scores -999999, just above a
      // plain loss, and one with the level-three flag -1000001, just below. With both flags the
      // dome wins, because s no longer equals -1000000 at the second test.
      if (s == -1000000 && localDome) s = -999999;
      if (s == -1000000 && localLevelThree) s = -1000001;
    } else {
      s = Search(state, state.currentPlayer, alpha, beta, depth - 1, localDome, localLevelThree, childStepDown,
                 localEventPlayer, localEventDepth, childAdvance, childWinClimb, childMarkDepth, localOffCount,
                 localOffDepth);
    }
    // 19. Best, window and the root's choice (the later of equal children).
    bool recorded = false;
    // The tightened bound is passed to the next sibling's search, so the order of the children
    // matters for speed.
    if (maximising) {
      best = std::max(best, s);
      alpha = std::max(alpha, best);
    } else {
      best = std::min(best, s);
      beta = std::min(beta, best);
    }
    if ((s == best && atRoot) || (atRoot && !rootRecorded)) {
      // (A child beyond the starting bound is kept while nothing better is
      // known, so that a root with children always names a turn.)
      out_.rootNode = c;
      // Must be read before the steps are undone below, while the line still holds this child's
      // texts.
      out_.chosenTexts = line_ != nullptr ? line_->played() : std::vector<std::string>();
      out_.rootRecorded = true;
      recorded = true;
      rootRecorded = true;
    }
    // 20. Log.
    if (log_) {
      LogLine(std::string(ai_config::kSeparator));
      LogLine(std::string(maximising ? ai_config::kMaxScoreLabel : ai_config::kMinScoreLabel) + std::to_string(s));
      LogLine(std::string(ai_config::kSeparator));
      if (atRoot && recorded) {
        LogLine(std::string(ai_config::kSeparator));
        LogLine(std::string(ai_config::kRootLabel) + std::to_string(s));
        LogLine(std::string(ai_config::kSeparator));
      }
      LogLine(std::string(ai_config::kSeparator));
      LogLine(std::string(ai_config::kAfterLine));
      LogLine(std::string(ai_config::kSeparator));
      LogLine(std::to_string(ctx.TurnCounter()) + ' ' + std::to_string(G) + ' ' + std::to_string(depth) + ' ' +
              std::to_string(player) + ' ' + std::to_string(c.worker) + ' ' + std::to_string(alpha) + ' ' +
              std::to_string(beta) + ' ' + std::to_string(best));
    }
    // 21. Progress.
    if (atRoot) SetProgress(progress_ + static_cast<float>((1.0 / o) * 100.0));
    // 22. Take back what this child set at this depth.
    ctx.SetExtraTurnPending(extraBefore);
    // What this child set is dropped before its sibling runs. The mark below is treated alike: one
    // set at this depth goes, one from a node above has a larger depth and stays.
    if (localEventDepth == depth) {
      localEventPlayer = kNone;
      localEventDepth = kNone;
    }
    localMarkDepth = childMarkDepth == depth ? kNone : childMarkDepth;
    if (localOffDepth == depth) {
      localOffDepth = kNone;
      localOffCount = 0;
    }
    // 23-24. Undo.
    for (; linePlayed > 0; --linePlayed) line_->Undo();
    AiNodeExpander::RestoreBoard(snapshot, state);
    // Both restores come before the cut test, so leaving the loop early also gives the caller its
    // state back.
    ctx.RestoreTurnValues(saved);
    // 25.
    if (alpha >= beta) break;
  }
  // A cut skips the shares of the remaining children, so the end is set outright.
  if (atRoot) SetProgress(100.0f);
  return best;
}

}  // namespace game
