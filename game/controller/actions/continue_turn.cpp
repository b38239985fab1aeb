// The continue-turn road of the after-step handler: for each card that grants
// a further step in the same turn, the worker and state of the next step, the
// hint that offers it and what the card remembers. A few cases find that the
// step cannot be taken and end the turn themselves.
#include <string>
#include <vector>

#include "game/controller/actions/handler_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/presentation_steps.h"
#include "platform/core/debug.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game::handler {

namespace {

// The hint is for a human to tap; for a computer the call does nothing, so callers need not ask
// first.
void Offer(GameManager& gm, int player) {
  if (Human(gm, player)) gm.ShowHint(kSpecialMoveOfferHint, true);
}

// Keeps the worker that made the step, s.worker, which need not be the one in selectedWorker.
void KeepGoing(GameManager& gm, const Step& s) {
  Select(WorkerOf(gm, s.player, s.worker), kWorkerStateActive);
  Settle(gm);
}

// The turn is advanced first, then the selection is dropped, and Settle closes the step as it does
// on the other paths.
void EndNow(GameManager& gm) {
  TurnEndAdvance(gm);
  DropSelection(gm);
  Settle(gm);
}

void StopWorker(Worker* w) {
  if (w == nullptr) return;
  Deselect(w, true);
  w->StopAllCoroutines();
}

// The step just played on the rules engine's match was a build.
bool LastWasBuild(const GameManager& gm) {
  // Without a match or with an empty history the answer is false, so history.back() is never read
  // on an empty list. Block and dome builds both count.
  if (gm.Links().match == nullptr) return false;
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  return !history.empty() &&
         (history.back().starts_with(kBuildBlockPrefix) || history.back().starts_with(kBuildDomePrefix));
}

bool HasStatus(const GameManager& gm, std::string_view marker) {
  return StatusText(gm).find(marker) != std::string::npos;
}

// The switch to the other worker.
void SwitchStep(GameManager& gm, const Step& s) {
  const int cp = gm.Turn().currentPlayer;
  Worker* selected = WorkerOf(gm, s.player, gm.Turn().selectedWorker);
  // The switch is possible only at the first counted step and with two workers. In any other case
  // the worker is stopped and the turn ends here.
  if (gm.CardRules().cardStepCount != 1 || !TwoWorkers(gm, cp)) {
    StopWorker(selected);
    gm.ClearCellHighlights();
    platform::Debug::Log(std::string(kDebugSwitchUnavailable));
    TurnEndAdvance(gm);
    Settle(gm);
    return;
  }
  // The rules engine counts players from 1, so n - 1 is the index of the panel that slides in, and
  // the other index is the one to hide: 1 for n = 1, otherwise 0.
  const int n = RulesPlayer(gm);
  gm.StartCoroutine(MatchEffects::SlideInPlayerCardPanel(n - 1));
  // Three cases by what is legal: no dome text keeps the build word, dome and block texts together
  // give the placeholder, and a dome text alone gives the special-move text. The first four
  // characters of the prefixes decide.
  std::string_view text = kPromptWordBuild;
  if (AnyLegalStartingWith(gm, kPanelDomePrefix.substr(0, 4), 4)) {
    text = AnyLegalStartingWith(gm, kPanelBlockPrefix.substr(0, 4), 4) ? kPromptPlaceholder : kSpecialMovePanelText;
  }
  gm.StartCoroutine(MatchEffects::SetPlayerCardPanelText(n - 1, std::string(text)));
  gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(n == 1 ? 1 : 0));
  // The old worker is stopped before the index below changes, as it was looked up from the
  // selection that is about to be replaced.
  StopWorker(selected);
  gm.ClearCellHighlights();
  ControllerFields::Turn(gm).selectedWorker = gm.Turn().selectedWorker == 0 ? 1 : 0;
  Worker* next = WorkerOf(gm, s.player, gm.Turn().selectedWorker);
  if (next != nullptr) {
    next->isActing = true;
    next->isSelected = true;
  }
  Select(next, kWorkerStateActive);
  Settle(gm);
}

// The marker above a worker whose cell a target-list text names.
void MarkNamedWorker(GameManager& gm, const Step& s, int workerIndex, const std::vector<std::string>& texts) {
  const Worker* w = WorkerOf(gm, s.player, workerIndex);
  if (w == nullptr || !Human(gm, s.player)) return;
  for (const std::string& t : texts) {
    // The cell is read from positions 7 and 8, so a text needs at least nine characters; substr
    // would return a partial cell or throw on a shorter one.
    if (t.find(kTargetListToken) == std::string::npos || t.size() < 9) continue;
    const Vector2 cell = GameManager::NotationToCell(std::string_view(t).substr(7, 2));
    // The parsed cell counts from 0 and the worker's from the centre, so 2 is taken off: a parsed
    // x of 1 fits a cellX of -1.
    if (static_cast<int>(cell.x) - 2 != w->cellX || static_cast<int>(cell.y) - 2 != w->cellY) continue;
    // Cell numbers become world positions through the spacing, and the marker is raised 5.2 above
    // the building's height so that it stands over the worker.
    const float spacing = gm.Geometry().cellSize;
    gm.StartCoroutine(MatchEffects::SpawnEffectAtPointScaled(
        false, 0, false, nullptr, spacing * static_cast<float>(w->cellX),
        gm.GetBuildingHeight(static_cast<float>(HeightAt(gm, w->cellX, w->cellY))) + 5.2f,
        spacing * static_cast<float>(w->cellY)));
  }
}

}  // namespace

// The first case that fits takes the step and returns, so the order of the tests is part of the
// rules. The player must be a valid index, because the per-player arrays are read with it
// unchecked. A card that fits no case is only settled at the end.
void TakeContinueTurnRoad(GameManager& gm, const Step& s) {
  CardRuleState& c = ControllerFields::CardRules(gm);
  const auto p = static_cast<std::size_t>(s.player);
  const std::string card = CardOf(gm, s.player);
  const bool two = TwoWorkers(gm, s.player);
  Worker* w = WorkerOf(gm, s.player, s.worker);
  if (Is(card, kDomeBuildCard) && HasStatus(gm, kStatusMarkerCard58)) {
    c.domeBuildArmed = true;
    Offer(gm, s.player);
    KeepGoing(gm, s);
    return;
  }
  // Asks for the card of the player now on turn, where the other cases ask for the card of the
  // player who made the step.
  if (c.card54StepActive && Is(CardOf(gm, gm.Turn().currentPlayer), kSwitchStepCard)) {
    SwitchStep(gm, s);
    return;
  }
  if (Is(card, kCounterCard) && c.cardCounts20[p] > 0) {
    Select(w, kWorkerStateActive);
    Offer(gm, s.player);
    Settle(gm);
    return;
  }
  if (Is(card, kSpendStepCard) && c.specialStepSpent[p] && c.specialStepThisTurn[p]) {
    // Not only the worker that moved: each of the player's workers is made active, so the special
    // step can be taken with any of them.
    for (int k = 0; k < WorkerCount(gm, s.player); ++k) Select(WorkerOf(gm, s.player, k), kWorkerStateActive);
    Offer(gm, s.player);
    Settle(gm);
    return;
  }
  if (Is(card, kSecondBuildCard) && c.secondBuildStepCount == 1) {
    Select(WorkerOf(gm, s.player, gm.Turn().selectedWorker), kWorkerStateActive);
    if (Human(gm, s.player) && BuildTextOffered(gm)) gm.ShowHint(kSpecialMoveOfferHint, true);
    Settle(gm);
    return;
  }
  // The after-build card's further step tests the two-step card's counter,
  // which it never raises: it always has a further step here.
  if ((Is(card, kTwoStepCard) && c.cardStepCount == 1) || (Is(card, kAfterBuildStepCard) && c.cardStepCount <= 3)) {
    // A step without displacement has no target cell, so the first target keeps its earlier value.
    // Only the two-step card records one.
    if ((s.dx != 0 || s.dy != 0) && Is(card, kTwoStepCard)) {
      c.firstTargetX = s.tx();
      c.firstTargetY = s.ty();
      if (c.cardStepCount <= 1 && gm.Turn().selectedWorker != kNone) {
        Select(WorkerOf(gm, s.player, gm.Turn().selectedWorker), kWorkerStateActive);
      }
    }
    // One read of the status serves both markers.
    const std::string status = StatusText(gm);
    if (status.find(kStatusMarkerMoveAgain) == std::string::npos &&
        status.find(kStatusMarkerBuildAgain) == std::string::npos) {
      Settle(gm);
      return;
    }
    // If the pass is the only legal text, there is no further step to offer and the hint stays
    // away.
    if (!SoleText(gm, kPassMoveText)) Offer(gm, s.player);
    Settle(gm);
    return;
  }
  if (Is(card, kStackBuildCard) && c.stackBuildCount == 0) {
    c.firstBuildX = s.tx();
    c.firstBuildY = s.ty();
    const int height = HeightAt(gm, s.tx(), s.ty());
    // A cell of height 3 or 4 is not raised again, so the turn ends. At any other height the count
    // goes up, which keeps this case from being taken a second time, and the cell is stored as the
    // only one for the second build.
    if (height != 3 && height != 4) {
      Offer(gm, s.player);
      ++c.stackBuildCount;
      // The second build is the raise of the same cell: only it is offered.
      gm.boardInput.card47Mode = 1;
      c.stackRaiseCell = CellPair{s.tx(), s.ty()};
      KeepGoing(gm, s);
    } else {
      Deselect(w, false);
      platform::Debug::Log(std::string(kDebugSecondBuildRefused));
      EndNow(gm);
    }
    return;
  }
  if (Is(card, kFlaggedStepCard) && !c.cardFlags40[p]) {
    (void)GameManager::CheckSelectionState(gm.Board().players, s.player, s.worker);
    // If there is no such action, or something is still pending, none of the returns inside is
    // reached and the code runs on to the tests below.
    if (game::GameManager::PresentationSteps::HasPrefixedOneCellAction(gm) && !Pending(gm)) {
      gm.StartCoroutine(MatchEffects::DestroyPairEffects());
      // A human left with nothing but the pass is not asked for it; the turn ends at once.
      if (SoleText(gm, kPassMoveText) && Human(gm, gm.Turn().currentPlayer)) {
        Deselect(w, false);
        platform::Debug::Log(std::string(kDebugOnlyPassAdvance));
        EndNow(gm);
        return;
      }
      if (w != nullptr) {
        w->isSelected = true;
        w->isActing = true;
      }
      Select(w, kWorkerStateRangedStep);
      gm.ShowHint(kPassRecordedWorkerHint, true);
      if (two) {
        // The other worker gets the same state, so the player may take the step with either of the
        // two.
        if (Worker* o = WorkerOf(gm, s.player, GameManager::CheckSelectionState(gm.Board().players, s.player, s.worker))) {
          o->isSelected = true;
          o->isActing = true;
          o->stateTag = std::string(kWorkerStateRangedStep);
        }
      }
      Settle(gm);
      return;
    }
  }
  if (Is(card, kWorkerRelayCard) && !c.cardArmed44 && two) {
    // Set at the first hand-over, so this case runs once until the flag is reset; the next case
    // needs the flag and handles the build that follows.
    c.cardArmed44 = true;
    const int other = GameManager::CheckSelectionState(gm.Board().players, s.player, s.worker);
    Deselect(w, true);
    if (other != kNone) {
      ControllerFields::Turn(gm).selectedWorker = other;
      Worker* o = WorkerOf(gm, s.player, other);
      if (o != nullptr) {
        o->isActing = true;
        o->isSelected = true;
      }
      Select(o, kWorkerStateActive);
    }
    // Looked at only after the hand-over: if the other worker leaves nothing but resigning, the
    // result is settled in place of a further step.
    if (SoleText(gm, kResignMoveText)) {
      ResignResult(gm, kDebugResignAfterHandover);
      return;
    }
    Settle(gm);
    return;
  }
  // Both workers moved and the first builder's build is played: the rules
  // engine keeps the player on turn for the other worker's build.
  if (Is(card, kWorkerRelayCard) && c.cardArmed44 && two && RulesPlayer(gm) == s.player + 1 && LastWasBuild(gm) &&
      BuildTextOffered(gm)) {
    const int other = s.worker == 0 ? 1 : 0;
    Deselect(w, true);
    gm.ClearCellHighlights();
    ControllerFields::Turn(gm).selectedWorker = other;
    if (Worker* o = WorkerOf(gm, s.player, other)) {
      o->isActing = true;
      o->isSelected = true;
      Select(o, kWorkerStateActive);
    }
    Settle(gm);
    return;
  }
  if (Is(card, kTargetListCard) && !c.cardFlags62[p]) {
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    // The loop leaves selectedWorker at the last index. With two workers that is 1, so the first
    // marker call below looks at worker 1 and the second at worker 0.
    for (int k = 0; k < WorkerCount(gm, s.player); ++k) {
      ControllerFields::Turn(gm).selectedWorker = k;
      if (Worker* piece = WorkerOf(gm, s.player, k)) {
        piece->isSelected = true;
        piece->stateTag = std::string(kWorkerStateTargetListStep);
      }
    }
    gm.ShowHint(kPassPromptOfferHint, true);
    const std::vector<std::string> texts = Legal(gm);
    MarkNamedWorker(gm, s, gm.Turn().selectedWorker, texts);
    if (two) MarkNamedWorker(gm, s, gm.Turn().selectedWorker == 0 ? 1 : 0, texts);
    Settle(gm);
    return;
  }
  if (Is(card, kCellChoiceCard)) {
    Select(w, kWorkerStateCellChoiceStep);
    gm.ShowHint(kCellSelectionHint, true);
    // The label is chosen at each offer from the flag, so the alternative text shows only while
    // cardAltText51 is set.
    SetHintLabel(kCellSelectionHint, c.cardAltText51 ? c.cellSelectionAltHintText : c.cellSelectionHintText);
    Settle(gm);
    return;
  }
  Settle(gm);
}

}  // namespace game::handler
