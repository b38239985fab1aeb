// The card effects that follow a played step, before the after-step handler
// decides how the turn goes on: collected cells, counters, domes on the
// presented board, the hand-over to the other worker, the offered extra steps,
// the push move list, the dropped tokens and the automatic pass. None of them
// returns early.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/controller/match_steps.h"
#include "game/controller/rule_predicates.h"
#include "game/controller/undo_and_slots.h"
#include "rules/actions/move_text_literals.h"
#include "game/controller/actions/handler_internal.h"
#include "game/controller/controller_fields.h"
#include "game/controller/match_effects.h"
#include "game/records/replay_progress.h"
#include "platform/core/debug.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::handler {

namespace {

// Both the full length and the opening characters must match, because kinds of move text share
// openings or lengths. With length 3 and the one-character short separator, ":c3" counts while
// "c3:c4" does not.
bool AnyLegal(const GameManager& gm, std::size_t length, std::string_view prefix) {
  const std::vector<std::string> texts = Legal(gm);
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.size() == length && std::string_view(t).starts_with(prefix);
  });
}

// A person gets the hint; for any other player the call does nothing, so callers need not test who
// is playing.
void Offer(GameManager& gm, int player) {
  if (Human(gm, player)) gm.ShowHint(kSpecialMoveOfferHint, true);
}

// The step worker hands the next step to the other worker.
void HandToOther(GameManager& gm, const Step& s, int other, std::string_view state) {
  Worker* w = WorkerOf(gm, s.player, s.worker);
  Worker* o = WorkerOf(gm, s.player, other);
  // The step worker is released before the turn's selected index moves on, so the two workers are
  // not both left selected.
  Deselect(w, true);
  ControllerFields::Turn(gm).selectedWorker = other;
  if (o != nullptr) {
    o->isActing = true;
    o->isSelected = true;
  }
  Select(o, state);
}

// The rules engine keeps the step player on turn for a further build by
// the worker that took the step (and by no other): the engine lists builds
// only beside that worker.
bool BuildsAgainByStepWorker(const GameManager& gm, const Step& s) {
  // The rules engine numbers players from 1 and the step from 0, so step player 0 is still on turn
  // when RulesPlayer answers 1.
  if (gm.Links().match == nullptr || RulesPlayer(gm) != s.player + 1) return false;
  const Worker* w = WorkerOf(gm, s.player, s.worker);
  if (w == nullptr) return false;
  bool any = false;
  for (const std::string& t : Legal(gm)) {
    // Seven characters are the five-character build prefix plus a two-character cell, as in
    // "blok:c4". Longer texts that name their builder after " using " are skipped and decide
    // nothing here.
    if (!(t.starts_with(kBuildBlockPrefix) || t.starts_with(kBuildDomePrefix)) || t.size() != 7) continue;
    // The cell name starts at character 5. The parsed column and row lie 2 above the scale of
    // cellX and cellY, hence the subtraction below: a parsed column of 4 against cellX 1 gives |4
    // - 2 - 1| = 1, which is in reach.
    const Vector2 c = GameManager::NotationToCell(std::string_view(t).substr(5, 2));
    const int ax = std::abs(static_cast<int>(c.x) - 2 - w->cellX);
    const int ay = std::abs(static_cast<int>(c.y) - 2 - w->cellY);
    // One listed build out of this worker's reach settles the answer as no, whatever the other
    // texts say.
    if (ax > 1 || ay > 1) return false;
    any = true;
  }
  // Still false when no seven-character build was listed, so an empty list never keeps the step
  // with this worker.
  return any;
}

void MarkedCellAndCounters(GameManager& gm, const Step& s, const std::string& card) {
  CardRuleState& c = ControllerFields::CardRules(gm);
  const auto p = static_cast<std::size_t>(s.player);
  gm.ShowHint(kSpecialMoveHint, false);
  if (gm.IsLinkedCell(s.tx(), s.ty())) {
    const int owner = game::GameManager::UndoAndSlots::DestroyTaggedObjectsAt(gm, s.tx(), s.ty(), true);
    // The counter that grows belongs to the owner reported for the destroyed objects, who need not
    // be the step player. An owner outside the player range leaves the counters alone and keeps
    // the index valid.
    if (owner >= 0 && owner < kMaxPlayers) ++c.cardCounter[static_cast<std::size_t>(owner)];
  }
  if (Is(card, kCounterCard)) {
    // Lowered before the coroutine starts, so the label update is given the new count.
    --c.cardCounts20[p];
    gm.StartCoroutine(MatchEffects::UpdatePlayerCounterLabels(c.cardCounts20[p], s.player));
  }
  if (Is(card, kDomeToggleCard)) {
    // Height 4 is the domed level. A step with no offset has no separate target cell, so it raises
    // nothing even with the toggle on. The toggle is read before its hint is hidden.
    if ((s.dx != 0 || s.dy != 0) && CommitToggleOn()) SetHeight(gm, s.tx(), s.ty(), 4);
    gm.ShowHint(kCommitHint, false);
  }
  // Only the presented board changes: the rules engine has already applied the step.
  const bool spendDome = Is(card, kSpendStepCard) && c.specialStepThisTurn[p];
  // True between the start and the end of the series: the step before it starts and the steps
  // after it is done raise no dome here.
  const bool seriesDome = Is(card, kSpecialBuildCard) && c.specialSeriesStarted[p] && !c.specialSeriesDone[p];
  if (spendDome || seriesDome) {
    SetHeight(gm, s.tx(), s.ty(), 4);
    // Both cards share the dome and the offer, but this count belongs to the special build alone.
    if (Is(card, kSpecialBuildCard)) ++c.specialBuildCount[p];
    Offer(gm, s.player);
  }
  if ((Is(card, kSpecialMoveCard) && c.specialMoveActive) || (Is(card, kDomeBuildCard) && c.domeBuildArmed)) {
    SetHeight(gm, s.tx(), s.ty(), 4);
  }
  if (Is(card, kTwoStepCard) || Is(card, kSwitchStepCard)) ++c.cardStepCount;
  if (Is(card, kSecondBuildCard)) {
    ++c.secondBuildStepCount;
    // Unlike Offer, this also asks that a build text is offered, so the hint does not appear when
    // there is nothing to build.
    if (Human(gm, s.player) && BuildTextOffered(gm)) gm.ShowHint(kSpecialMoveOfferHint, true);
  }
}

void WorkerHandOvers(GameManager& gm, const Step& s, const std::string& card) {
  CardRuleState& c = ControllerFields::CardRules(gm);
  const bool two = TwoWorkers(gm, s.player);
  // Computed for every player, but each use below stands behind the two-worker test, so a lone
  // worker never acts on this index.
  const int other = GameManager::CheckSelectionState(gm.Board().players, s.player, s.worker);
  if (Is(card, kAfterBuildStepCard)) {
    // Counts this card's played steps. The first decides who goes on, the second and third
    // reselect the turn's worker, and from the fourth the particle loops are stopped.
    ++c.chargedStepCount;
    if (c.chargedStepCount >= 4) {
      gm.StartCoroutine(MatchBuildEffects::StopAllEffectParticleLoops());
    } else if (c.chargedStepCount == 1 && two) {
      const Worker* o = WorkerOf(gm, s.player, other);
      if (BuildsAgainByStepWorker(gm, s)) {
        // The second build is the step worker's: it keeps the step.
        Worker* w = WorkerOf(gm, s.player, s.worker);
        ControllerFields::Turn(gm).selectedWorker = s.worker;
        if (w != nullptr) {
          w->isActing = true;
          w->isSelected = true;
        }
        Select(w, kWorkerStateActive);
      } else if (o != nullptr && HeightAt(gm, o->cellX, o->cellY) != 0) {
        // When the other worker stands above ground level, the count jumps from 1 to 4, past the
        // two reselecting steps. Unless it is reset in between, the next step makes it 5 and takes
        // the stopping branch.
        c.chargedStepCount = 4;
      } else {
        HandToOther(gm, s, other, kWorkerStateActive);
      }
    } else if ((c.chargedStepCount == 2 || c.chargedStepCount == 3) && two) {
      Select(WorkerOf(gm, s.player, gm.Turn().selectedWorker), kWorkerStateActive);
    }
  }
  if (Is(card, kOtherWorkerStepCard) && two) {
    if (!Pending(gm)) {
      HandToOther(gm, s, other, kWorkerStateOtherWorkerStep);
      // The pass hint needs a listed three-character text such as ":c3"; without one the worker is
      // handed over with no hint.
      if (AnyLegal(gm, 3, kShortSeparator)) gm.ShowHint(kOtherWorkerPassHint, true);
    } else {
      // While something is pending nothing is handed over; the turn's selected worker is noted as
      // the one for the card action.
      ControllerFields::Turn(gm).cardActionWorker = gm.Turn().selectedWorker;
    }
  }
  if (Is(card, kWorkerHandOverCard) && two && c.secondMoveArmed) {
    for (Worker* w : {WorkerOf(gm, s.player, other), WorkerOf(gm, s.player, s.worker)}) {
      Deselect(w, true);
      if (w != nullptr) w->SelectWorker(true);
    }
    gm.ClearCellHighlights();
    // Cleared so that one arming selects both workers once; later steps skip this block until it
    // is armed again.
    c.secondMoveArmed = false;
  }
  if (Is(card, kRemoveHigherCard) && !c.cardFlags25[static_cast<std::size_t>(s.player)]) {
    if (!Pending(gm)) {
      Worker* w = WorkerOf(gm, s.player, s.worker);
      Select(w, kWorkerStateNeighbourAction);
      if (two) {
        Worker* o = WorkerOf(gm, s.player, other);
        Select(o, kWorkerStateNeighbourAction);
        // Both workers get the neighbour state, but the step worker alone ends up selected. The
        // flags are written after the Select calls, so they hold whatever those calls set.
        if (o != nullptr) o->isSelected = false;
      }
      if (w != nullptr) w->isSelected = true;
      if (AnyLegal(gm, 7, kExtraStepPrefix.substr(0, 5))) gm.ShowHint(kPassTwoWorkerStepHint, true);
    } else {
      ControllerFields::Turn(gm).cardActionWorker = s.worker;
    }
  }
}

// The push card's move list: one entry per opposing worker that a worker of
// the step player may push down. True when no push was possible and the turn
// ended here.
bool PushMoveList(GameManager& gm, const Step& s) {
  CardRuleState& c = ControllerFields::CardRules(gm);
  const PlayerState* holder = PlayerOf(gm, s.player);
  if (holder == nullptr || !Is(holder->cardName, kPushDownCard) || s.player != gm.Turn().currentPlayer ||
      holder->won || c.moveListMade || Pending(gm)) {
    return false;
  }
  // Set before the search, so an attempt that finds no push also counts as made and is not
  // repeated while the flag stands.
  c.moveListMade = true;
  // The first three lists run in parallel: entry i is one push, by worker workers[i] with offset
  // (xs[i], ys[i]). The fourth only remembers which targets are taken and is not passed on.
  std::vector<int> workers;
  std::vector<int> xs;
  std::vector<int> ys;
  std::vector<int> found;
  for (int k = 0; k < WorkerCount(gm, s.player); ++k) {
    const Worker* w = WorkerOf(gm, s.player, k);
    if (w == nullptr) continue;
    for (int ox = -1; ox <= 1; ++ox) {
      for (int oy = -1; oy <= 1; ++oy) {
        if (!game::GameManager::RulePredicates::CheckCardSpecialRule(gm, gm.Board().players, gm.Board().heights, s.player, w->cellX, w->cellY, ox, oy)) continue;
        const int target = GameManager::GetWorkerIndexAt(gm.Board().players, w->cellX + ox, w->cellY + oy);
        // Each opposing worker is pushed once at most. If own workers 0 and 1 can both push target
        // 3, worker 0 is visited first and gets the entry, and worker 1's is dropped.
        if (std::find(found.begin(), found.end(), target) != found.end()) continue;
        workers.push_back(k);
        xs.push_back(ox);
        ys.push_back(oy);
        found.push_back(target);
      }
    }
  }
  if (!workers.empty()) {
    if (gm.Seats().isOnline) {
      // In an online match only the side whose turn it is sends the list; the other side sends
      // nothing and still returns false below.
      if (gm.Seats().localPlayer == gm.Turn().currentPlayer) {
        if (const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
          ControllerFields::Turn(gm).awaitingNetwork = true;
          relay->CallCmdApplyMoveList(gm.Turn().currentPlayer, workers, xs, ys);
        } else {
          platform::Debug::LogError(std::string(kNoRelayLog));
        }
      }
    } else {
      gm.StartCoroutine(gm.ApplyMoveListRoutine(gm.Turn().currentPlayer, workers, xs, ys));
    }
    // Pushes were found, so the turn is not ended here and the caller goes on with the remaining
    // effects, even though the list may still be running in its coroutine.
    return false;
  }
  // No push is possible: the step worker goes idle and hint and selection are cleared before the
  // turn advances, while they still belong to this player.
  Worker* w = WorkerOf(gm, s.player, s.worker);
  if (w != nullptr) {
    w->stateTag = std::string(kWorkerStateIdle);
    w->SelectWorker(true);
  }
  gm.ShowHint(kPassTwoWorkerStepHint, false);
  DropSelection(gm);
  platform::Debug::Log(std::string(kDebugNoPushTurnEnds));
  TurnEndAdvance(gm);
  return true;
}

void Tokens(GameManager& gm, const Step& s, const std::string& card) {
  if (!Is(card, kTokenDropCard) || (s.dx == 0 && s.dy == 0)) return;
  CardRuleState& c = ControllerFields::CardRules(gm);
  const int tx = s.tx();
  const int ty = s.ty();
  // Old objects around a guarded target are removed before the new token is dropped and its cell
  // recorded.
  if (gm.IsGuardedCell(tx, ty)) game::GameManager::UndoAndSlots::DestroyTaggedObjectsNear(gm, tx, ty, true);
  // Cell coordinates times the cell size give the board point: with a size of 2, cell (1, 2) lies
  // at x 2, z 4.
  const float spacing = gm.Geometry().cellSize;
  gm.StartCoroutine(MatchEffects::DestroyDroppedObjectAtPoint(spacing * static_cast<float>(tx), 0.0f,
                                                              spacing * static_cast<float>(ty)));
  const auto p = static_cast<std::size_t>(s.player);
  const int height = HeightAt(gm, tx, ty);
  // Counts 0, 1 and 2 pass, so a player drops at most three tokens while the count is not lowered.
  // Heights 0 to 3 leave out a domed cell.
  if (c.tokenCounts[p] <= 2 && height >= 0 && height <= 3) {
    ++c.tokenCounts[p];
    // Only the height is worked out here, from the target's level; x and z come from the stored
    // step target.
    const Vector3 point{c.stepTargetPoint.x, gm.GetBuildingHeight(static_cast<float>(height)), c.stepTargetPoint.z};
    gm.StartCoroutine(MatchEffects::DropObjectOntoCell(gm.Turn().currentPlayer, true, point));
    GameManager::PlaySoundOneShot(std::string(kTokenDropSound));
    const int owner = gm.Turn().currentPlayer;
    if (owner >= 0 && owner < kMaxPlayers) {
      ControllerFields::Markers(gm).guardedCellLists[static_cast<std::size_t>(owner)].push_back(
          {static_cast<float>(tx), static_cast<float>(ty)});
    }
  }
}

bool TokensOffered(GameManager& gm) {
  if (gm.Links().match == nullptr) return false;
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    // A prefix match is enough, as the rest of the text varies with the token cells.
    if (legal.Text.starts_with(rules::texts::kTokenDefaultPrefix)) return true;
  }
  return false;
}

void SeriesAndCounterSteps(GameManager& gm, const Step& s, const std::string& card) {
  CardRuleState& c = ControllerFields::CardRules(gm);
  const auto p = static_cast<std::size_t>(s.player);
  Worker* w = WorkerOf(gm, s.player, s.worker);
  // Not started means this step opens the choice: the worker is tagged for picking the build cell
  // and remembered in resumeWorker. The special-move hint was hidden earlier in the same pass, so
  // it has to be shown again here.
  if (Is(card, kSpecialBuildCard) && !c.specialSeriesStarted[p]) {
    gm.ShowHint(kSpecialMoveHint, true);
    Offer(gm, s.player);
    if (w != nullptr) w->stateTag = std::string(kWorkerStateSpecialBuildCell);
    ControllerFields::CardRules(gm).resumeWorker = s.worker;
    if (w != nullptr) w->SelectWorker(true);
  } else if (Is(card, kSpecialBuildCard) && c.specialSeriesStarted[p] && !c.specialSeriesDone[p]) {
    Offer(gm, s.player);
    Select(w, kWorkerStateActive);
  }
  if (Is(card, kLinkedTokensCard)) {
    const bool pending = Pending(gm);
    // The counter may have grown earlier in this pass: a person at 0 whose own linked token was
    // just collected is at 1 now and gets the counter step instead of the pass. A computer player
    // enters whatever its count.
    if ((c.cardCounter[p] >= 1 || Computer(gm, s.player)) && !pending) {
      Select(w, kWorkerStateCounterStep);
      gm.ShowHint(kPassCounterStepHint, true);
    } else if (c.cardCounter[p] < 1 && Human(gm, s.player) && !pending) {
      // The automatic pass: played only when the rules engine offers it,
      // and not while it offers the person tokens to set (a tap on a marked
      // cell sets one, the end-of-step button declines them).
      if (TokensOffered(gm)) {
        if (w != nullptr) w->stateTag = std::string(kWorkerStateIdle);
      } else if (gm.Links().match != nullptr && gm.Links().match->IsLegal(kPassMoveText)) {
        gm.PlayAndLog(kPassMoveText, kLogPrefixPassCounterStep);
        // The automatic pass adds a move of its own to the history, so the expected count moves
        // with it.
        ++ReplayProgress::expectedHistoryCount();
      } else {
        platform::Debug::LogWarning("after-step: the counter is spent but the pass is not legal; nothing played");
      }
    } else if (pending) {
      ControllerFields::Turn(gm).cardActionWorker = gm.Turn().selectedWorker;
    }
  }
  if (Is(card, kGroupStepCard) && !GameManager::IsNextToOpponentWorker(gm.Board().players, s.player) &&
      TwoWorkers(gm, s.player) && !Pending(gm)) {
    game::GameManager::MatchSteps::SetBoardCollidersEnabled(gm);
    for (int k = 0; k < WorkerCount(gm, s.player); ++k) {
      Worker* piece = WorkerOf(gm, s.player, k);
      if (piece == nullptr) continue;
      piece->isActing = true;
      piece->stateTag = std::string(kWorkerStateGroupStep);
      piece->groupStepTaken = false;
      // Every worker may act and has its group step still to take, but just the one that made the
      // step starts as selected.
      piece->isSelected = k == s.worker;
      piece->SelectWorker(true);
    }
    gm.ShowHint(kPassGroupStepHint, true);
  }
}

}  // namespace

// Returns true when the push card ended the turn. The order matters: the counters are updated
// first because the later counter step reads them.
bool ApplyPostStepEffects(GameManager& gm, const Step& s) {
  const std::string card = CardOf(gm, s.player);
  MarkedCellAndCounters(gm, s, card);
  WorkerHandOvers(gm, s, card);
  // Once the turn has passed on, nothing more of the old step is applied:
  // the rest would act on the next player's turn.
  if (PushMoveList(gm, s)) return true;
  Tokens(gm, s, card);
  SeriesAndCounterSteps(gm, s, card);
  return false;
}

}  // namespace game::handler
