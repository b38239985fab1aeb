// The set-up of the current player's next card step after a card step ended
// with the pass: the workers that may act next get their state and
// selection, the step's hints show, and for some cards a list of worker
// actions is started, the computer's choice begins or the turn ends. The
// first set-up whose card and condition hold runs; most apply only while a
// player holds the queued-step card.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/rule_predicates.h"
#include "game/controller/undo_and_slots.h"
#include "platform/core/debug.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_effects.h"
#include "game/records/replay_progress.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

namespace C = config::card_actions;
using namespace card_actions;

// A lookup that tolerates a bad index: an index below zero or past the end gives T{}, which is
// false for a flag and 0 for a counter. The per-player tables of the card rules are read through
// it, so a negated test such as !At(flags, index) holds for an index outside the table.
template <typename T, std::size_t N>
T At(const std::array<T, N>& table, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : T{};
}

// The marker may stand anywhere in the status text, so a phase is recognised by a fragment of the
// text and not by the whole of it.
bool StatusHas(GameManager& gm, std::string_view marker) { return StatusText(gm).find(marker) != std::string::npos; }

// Looks for a legal text of exactly three characters that starts with the short separator. rfind
// with position 0 can match at the very start alone, so it works as a prefix test. An empty list
// of legal texts gives false.
bool HasShortStep(GameManager& gm) {
  for (const std::string& t : LegalMoveTexts(gm)) {
    if (t.size() == 3 && t.rfind(C::kShortSeparator, 0) == 0) return true;
  }
  return false;
}

}  // namespace

// Returns true once a set-up has run and closed the step, and false when none applied, so that the
// caller can go on. The conditions overlap, for example the queued-step card can be in force
// together with a card that has its own set-up, so moving a block changes which of them wins.
bool GameManager::ActionSteps::RunCardStepFollowUp(GameManager& gm) {
  PlayerState* P = Current(gm);
  if (P == nullptr) return false;
  CardRuleState& r = gm.cardRules;
  const int cur = gm.turn.currentPlayer;
  // Held as a copy: passPrompt can overwrite P->cardName, and is() has to go on testing the card
  // the call began with.
  const std::string card = P->cardName;
  auto is = [&card](cards::CardId c) { return cards::Is(card, c); };
  const bool human = !P->isComputer;
  const int count = static_cast<int>(P->workers.size());
  auto worker = [&](int k) { return WorkerOf(gm, cur, k); };
  // Reads the selected index anew at each call. A set-up that changes gm.turn.selectedWorker must
  // do so before it calls this, or it would mark the former worker. The result can be null and is
  // checked at each use.
  auto selected = [&] { return worker(gm.turn.selectedWorker); };
  // The common end of a set-up: closes the step and gives the true that reports it as handled, so
  // a block can end with "return reset();".
  auto reset = [&] {
    Close(gm);
    return true;
  };
  // The closing still happens when no worker is selected; just the marking is left out then.
  auto activate = [&] {
    if (Worker* w = selected()) Mark(*w, C::kWorkerStateActive);
    return reset();
  };
  auto sweep = [&] {
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    return reset();
  };
  // The computer's choice of its next step, unless one is under way.
  auto computerStart = [&] {
    if (P->isComputer) {
      const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
      // States 0 and 2 let a new choice begin. In any other state, such as 1 or 3, the bridge is
      // left untouched, since clearing its chosen move would disturb the choice already under way.
      if (bridge != nullptr && (bridge->state == 0 || bridge->state == 2)) {
        bridge->chosenMove.clear();
        bridge->state = 0;
        // The key counts players from 1 while cur counts from 0: for cur 0 the tag, "1" and the
        // suffix join to "Player1.mode".
        bridge->modeName = app::ProtectedPrefs::GetString(S(config::kPlayerTag) + std::to_string(cur + 1) +
                                                          S(C::kComputerModeKeySuffix));
        bridge->ResyncMatches("");
        // Started last, because the routine works with the bridge prepared above: an emptied
        // choice, the player's mode and matches brought up to date.
        gm.StartCoroutine(RoutineSteps::AiTurnRoutine(gm));
      }
    }
    return reset();
  };
  // The prompt that offers the pass (or the hand-over).
  auto passPrompt = [&](bool pending) {
    // With a single legal text there is nothing to choose between, so the choices hint is hidden
    // and the offer hint stands alone.
    gm.ShowHint(C::kPassPromptChoicesHint, LegalMoveTexts(gm).size() > 1);
    gm.ShowHint(C::kPassPromptOfferHint, true);
    r.passPromptShown = true;
    // In the pending form the second card becomes the card in force, and passPending records that
    // the pass is still to come. The form without it leaves the card name and that flag as they
    // are.
    if (pending) {
      r.passPending = true;
      P->cardName = P->secondCardName;
    }
    // The fields are written directly and not through Mark, because the worker is being put aside
    // for the prompt and must not end up selected.
    if (Worker* w = selected()) {
      w->isSelected = false;
      w->stateTag = S(C::kWorkerStatePassPrompt);
      w->isActing = false;
    }
    // A computer on a random seat gets no use from a prompt, so its move routine starts at once.
    // The selection is then kept in previousWorker before it is cleared; in the reverse order the
    // index would be lost.
    if (gm.seats.randomSeat && P->isComputer) {
      gm.StartCoroutine(RoutineSteps::AgentMoveRoutine(gm));
      gm.turn.previousWorker = gm.turn.selectedWorker;
      gm.turn.selectedWorker = kNone;
    }
  };
  // Asks about both players, not just the one on turn: player 0 gets these set-ups even if it is
  // player 1 who holds the card, and holding it as a second card counts.
  auto queuedCardHeld = [&] { return gm.GetPlayerIndexWithCard(C::kQueuedStepCard) != kNone; };

  // 1. The edge-placement card: its last worker takes the card step.
  if (is(C::kEdgePlacementCard)) {
    // Set before selected() is called, which then finds this worker. With two workers the index is
    // 1, whichever worker was selected before.
    gm.turn.selectedWorker = count - 1;
    if (Worker* w = selected()) {
      w->isActing = false;
      w->isSelected = true;
      w->stateTag = S(C::kWorkerStateMove);
      // Comes after the new state tag, so that the materials are chosen for the new state and not
      // for the former one.
      w->ApplyStateMaterials();
      Select(*w);
    }
    return reset();
  }
  // 2. The recorded-build card's special build again, with its worker.
  if (is(C::kRecordedBuildCard) && At(r.specialBuildCount, cur) <= 1 && At(r.specialSeriesStarted, cur) &&
      !At(r.specialSeriesDone, cur)) {
    // A recorded worker takes precedence over the current selection. With neither of them there is
    // nobody to build, so the step is closed and the computer's choice is not started.
    if (r.resumeWorker != kNone) {
      gm.turn.selectedWorker = r.resumeWorker;
    } else if (gm.turn.selectedWorker == kNone) {
      return reset();
    }
    if (Worker* w = selected()) {
      w->isActing = false;
      w->isSelected = true;
      w->stateTag = S(C::kWorkerStateActive);
      w->ApplyStateMaterials();
      Select(*w);
    }
    return computerStart();
  }
  // The two set-ups above work without the queued-step card and therefore stand before this test.
  // Everything below depends on it, and false leaves the step open for the caller.
  if (!queuedCardHeld()) return false;

  // 3. The queue of card steps is done.
  if (r.actingOverride && r.extraWorkerPlayers.empty()) {
    // An armed hand-over brings up the prompt in its form without a pending pass, so the player's
    // card name stays as it is.
    if (r.handOverArmed) {
      ActionSteps::UpdateCardIndicators(gm);
      passPrompt(false);
    }
    // Cleared with or without the prompt. If it stayed set while the queue is empty, the next call
    // would end up in this block again.
    r.actingOverride = false;
    return reset();
  }
  // 4. The other worker takes the second step.
  if (is(C::kOtherWorkerStepCard) && count == 2 && StatusHas(gm, C::kStatusMarkerCard03)) {
    // Starts from the worker that took the card action, which need not be the selected one.
    // Other() makes sense for a pair, hence the test for exactly two workers: 0 gives 1 and 1
    // gives 0.
    const int first = gm.turn.cardActionWorker;
    const int o = Other(first);
    if (Worker* w = worker(first)) {
      w->isSelected = false;
      w->stateTag = S(C::kWorkerStateIdle);
      w->isActing = false;
    }
    // The selection moves over before the second worker is marked, so turn state and worker flags
    // name the same worker when the step is closed.
    gm.turn.selectedWorker = o;
    if (Worker* w = worker(o)) {
      w->isActing = true;
      w->isSelected = true;
      Mark(*w, C::kWorkerStateOtherWorkerStep);
    }
    // The pass hint depends on the engine offering a three-character text; without one the worker
    // is set up but no hint is shown.
    if (HasShortStep(gm)) gm.ShowHint(C::kOtherWorkerPassHint, true);
    return reset();
  }
  // 5. The extra move is armed for the other worker.
  if (is(C::kExtraMoveCard) && !r.cardArmed44 && count == 2) {
    // Makes this hand-over happen once. On a later call with the same card the condition fails
    // here, and set-up 19 serves the worker chosen now.
    r.cardArmed44 = true;
    const int o = Other(gm.turn.selectedWorker);
    if (Worker* w = selected()) {
      w->isSelected = false;
      w->stateTag = S(C::kWorkerStateIdle);
      w->isActing = false;
    }
    gm.turn.selectedWorker = o;
    if (Worker* w = worker(o)) {
      w->isActing = true;
      w->isSelected = true;
      Mark(*w, C::kWorkerStateActive);
    }
    return computerStart();
  }
  // 6. The armed step.
  if (is(C::kArmedStepCard) && r.cardArmed50) {
    // The flag cardArmed50 is read and not cleared, so another call in the same situation sets up
    // the same step again.
    if (Worker* w = selected()) Mark(*w, C::kWorkerStateMove);
    return computerStart();
  }
  // 7. The second step of the both-workers card.
  if (is(C::kBothWorkersCard) && !At(r.cardFlags25, cur)) {
    const int first = gm.turn.cardActionWorker;
    if (Worker* w = worker(first)) Mark(*w, C::kWorkerStateNeighbourAction);
    if (count == 2) {
      // The deselection follows Mark, and the first worker is selected again after both marks.
      // Whatever marking does to the flags, the pair ends with the worker of the card action
      // selected and its partner offered but not selected.
      if (Worker* w = worker(Other(first))) {
        Mark(*w, C::kWorkerStateNeighbourAction);
        w->isSelected = false;
      }
    }
    if (Worker* w = worker(first)) w->isSelected = true;
    gm.ShowHint(C::kPassTwoWorkerStepHint, true);
    return sweep();
  }
  // 8. The list of worker actions on the opposing workers next to P's.
  if (is(C::kMoveListCard) && !P->won && !r.moveListMade) {
    // Set before the search, so an empty result counts as made as well and the list is not built a
    // second time.
    r.moveListMade = true;
    // Parallel lists: entry i says that worker workers[i] acts in direction (dxs[i], dys[i]). The
    // occupants serve to detect duplicates and are not passed on.
    std::vector<int> workers, dxs, dys, occupants;
    for (int k = 0; k < count; ++k) {
      const Worker* w = worker(k);
      if (w == nullptr) continue;
      // The scan order is the order of the entries: worker 0 before worker 1, and for each of them
      // dx from -1 to 1 with dy running inside it. For a worker on c3, b3 (dx -1) therefore comes
      // before d3 (dx 1).
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (!RulePredicates::CheckCardSpecialRule(gm, gm.board.players, gm.board.heights, cur, w->cellX, w->cellY, dx, dy)) continue;
          const int o = GetWorkerIndexAt(gm.board.players, w->cellX + dx, w->cellY + dy);
          // Each opposing worker is listed once, for the first worker that reaches it. With
          // workers on c3 and a3 and an opponent on b3, worker 0 gets the entry and worker 1 adds
          // none, so the list does not act twice on the same target.
          if (std::find(occupants.begin(), occupants.end(), o) != occupants.end()) continue;
          workers.push_back(k);
          dxs.push_back(dx);
          dys.push_back(dy);
          occupants.push_back(o);
        }
      }
    }
    if (!workers.empty()) {
      // Offline the list runs here. Online the peer whose own player is on turn sends it through
      // the relay, while the other peer builds the list and sends nothing, so it goes out once.
      if (!gm.seats.isOnline) {
        gm.StartCoroutine(gm.ApplyMoveListRoutine(cur, workers, dxs, dys));
      } else if (gm.seats.localPlayer == cur) {
        if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
          relay->CallCmdApplyMoveList(cur, workers, dxs, dys);
        } else {
          // Without a relay the list is not applied, and the player is told by a message. The step
          // is closed all the same, and moveListMade stays set.
          platform::Debug::LogError(S(C::kNoRelayLog) + "ApplyMoveList");
          gm.timers.messageText = S(C::kNoRelayText);
          gm.timers.messagePending = true;
        }
      }
      return reset();
    }
    // An empty list leaves the card nothing to do, so the turn ends here. The selected index is
    // saved in previousWorker before it is cleared, and both happen before the turn advances.
    if (Worker* w = selected()) {
      w->stateTag = S(C::kWorkerStateIdle);
      Select(*w);
    }
    gm.ShowHint(C::kPassTwoWorkerStepHint, false);
    gm.turn.previousWorker = gm.turn.selectedWorker;
    gm.turn.selectedWorker = kNone;
    platform::Debug::Log(C::kDebugMoveListEmpty);
    gm.AdvanceTurn(kNone, false, true, false, true);
    return reset();
  }
  // 9. The counter card's charge step, or its pass when no charge is left.
  if (is(C::kCounterCard) && StatusHas(gm, C::kStatusMarkerCard28)) {
    // A computer enters the charge step even with a counter of 0. A human with 0 goes on to the
    // pass below.
    if (At(r.cardCounter, cur) >= 1 || P->isComputer) {
      gm.StartCoroutine(MatchEffects::DestroyPairEffects());
      if (Worker* w = worker(gm.turn.cardActionWorker)) Mark(*w, C::kWorkerStateCounterStep);
      gm.ShowHint(C::kPassCounterStepHint, true);
      return reset();
    }
    // The expected history length grows only if the pass was really played. Counting a refused
    // pass would put it one ahead of the match's history.
    if (card_actions::PlayAndLog(gm, C::kPassMoveText, C::kLogPrefixPassCounterStep)) ++ReplayProgress::expectedHistoryCount();
    return sweep();
  }
  // 10. The either-worker card: both workers offered, or the turn ends when
  // only the pass is left to a human.
  if (is(C::kEitherWorkerCard) && !At(r.cardFlags40, cur) && PresentationSteps::HasPrefixedOneCellAction(gm)) {
    // The early end is for humans. A computer with nothing but the pass left still gets both
    // workers offered below.
    if (SinglePass(gm) && human) {
      if (Worker* w = selected()) {
        w->isSelected = false;
        w->stateTag = S(C::kWorkerStateIdle);
      }
      platform::Debug::Log(C::kDebugActionCCard40End);
      gm.AdvanceTurn(kNone, false, true, false, true);
      gm.turn.previousWorker = gm.turn.selectedWorker;
      gm.turn.selectedWorker = kNone;
      return reset();
    }
    if (Worker* w = selected()) {
      w->isSelected = true;
      w->stateTag = S(C::kWorkerStateRangedStep);
      w->isActing = true;
      Select(*w);
    }
    gm.ShowHint(C::kPassRecordedWorkerHint, true);
    // The partner gets the same state and flags but no Select call, and gm.turn.selectedWorker
    // stays with the first worker.
    if (count == 2) {
      if (Worker* w = worker(Other(gm.turn.selectedWorker))) {
        w->isSelected = true;
        w->stateTag = S(C::kWorkerStateRangedStep);
        w->isActing = true;
      }
    }
    return reset();
  }
  // 11-14. Counter and special-move cards.
  if (is(C::kBuildChargeCard) && r.chargedStepCount < 4) return reset();
  // Exactly 1 is required: with a count of 2 the call moves on to the later set-ups.
  if (is(C::kSecondBuildCard) && r.cardStepCount == 1) return activate();
  if (is(C::kCounterStepCard) && At(r.cardCounts20, cur) > 0) return activate();
  // Refused in one case, when the special step was spent and not in this turn. A step spent during
  // the current turn may still go on.
  if (is(C::kSpecialMoveCard) && (!At(r.specialStepSpent, cur) || At(r.specialStepThisTurn, cur))) {
    // activate marks the selected worker, so with none selected worker 0 stands in; otherwise no
    // worker would receive the step.
    if (gm.turn.selectedWorker == kNone) gm.turn.selectedWorker = 0;
    return activate();
  }
  // 15. The special-step card, in its two hint layouts.
  if (is(C::kSpecialStepCard)) {
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    Worker* w = selected();
    // Unarmed, one hint carries the pass text and image. Armed, that same hint carries the special
    // step and the pass moves to the second hint, so the label of the first must be set anew in
    // both cases.
    if (!r.specialStepArmed) {
      if (w != nullptr) Mark(*w, C::kWorkerStateStepChoiceMove);
      gm.ShowHint(C::kStepChoiceHint, true);
      SetHintLabel(C::kStepChoiceHint, r.stepChoicePassText);
      SetHintImage(C::kStepChoiceHint, r.stepChoicePassSprite);
    } else {
      if (w != nullptr) Mark(*w, C::kWorkerStateStepChoiceArmedMove);
      gm.ShowHint(C::kStepChoiceHint, true);
      gm.ShowHint(C::kStepChoiceArmedHint, true);
      SetHintLabel(C::kStepChoiceHint, r.stepChoiceSpecialText);
      SetHintImage(C::kStepChoiceHint, r.stepChoiceSpecialSprite);
      SetHintLabel(C::kStepChoiceArmedHint, r.stepChoicePassText);
      SetHintImage(C::kStepChoiceArmedHint, r.stepChoicePassSprite);
    }
    return reset();
  }
  // 16. A handed-over turn of the queued-step card's own holder: the pass
  // prompt, with the player's own card back in force.
  if (gm.GetPlayerIndexWithCard(C::kPassCard) != kNone && cards::Is(P->secondCardName, C::kQueuedStepCard) &&
      r.handOverActive && !P->won) {
    // The card action hint goes first because the prompt takes its place. passPrompt(true) then
    // turns the second card, here the queued-step card, into the card in force.
    gm.ShowHint(C::kCardActionHint, false);
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    passPrompt(true);
    return reset();
  }
  // 17. Both players hold the queued-step card and a card step is due.
  const int other = cur == 0 ? 1 : 0;
  // Null when the board has fewer players than the index needs; the condition below tests it
  // before reading the second card.
  const PlayerState* otherPlayer =
      static_cast<std::size_t>(other) < gm.board.players.size() ? &gm.board.players[static_cast<std::size_t>(other)] : nullptr;
  if (cards::Is(P->secondCardName, C::kQueuedStepCard) && otherPlayer != nullptr &&
      cards::Is(otherPlayer->secondCardName, C::kQueuedStepCard) && !P->won &&
      StatusHas(gm, C::kStatusMarkerCardStep)) {
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    if (Worker* w = selected()) Mark(*w, C::kWorkerStateCardStep);
    // The panel opens for a local human with more than the pass to choose from. In other cases the
    // worker is still marked, and the special move offer is hidden for everyone.
    if (LocalHumanToMove(gm) && !SinglePass(gm)) {
      gm.ShowHint(C::kCardActionHint, true);
      PanelResync(gm, C::kDebugQueuedStepPanel);
    }
    gm.ShowHint(C::kSpecialMoveOfferHint, false);
    return reset();
  }
  // 18. The group step of both workers, when no opposing worker stands next
  // to them: both workers offered, each with an effect above its cell.
  if (is(C::kGroupStepCard) && !IsNextToOpponentWorker(gm.board.players, cur) && count == 2) {
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    MatchSteps::SetBoardCollidersEnabled(gm);
    for (int k = 0; k < count; ++k) {
      Worker* w = worker(k);
      if (w == nullptr) continue;
      // Both workers may act, but the selected flag goes to one of them. Clearing groupStepTaken
      // lets each take its part of the step afresh.
      w->isActing = true;
      w->stateTag = S(C::kWorkerStateGroupStep);
      w->groupStepTaken = false;
      w->isSelected = k == gm.turn.selectedWorker;
      // The height is read for a worker that stands on the board; one off the board counts as
      // level 0, which keeps the lookup within the board.
      const int level = IsOnBoard(w->cellX, w->cellY) ? gm.board.HeightAt(w->cellX, w->cellY) : 0;
      // Cells count from the middle of the board, so c3 is (0, 0) and b2 is (-1, -1). With a cell
      // size of 2 the effect for b2 stands at x -2 and z -2, 5.2 above the building height of its
      // level.
      gm.StartCoroutine(MatchEffects::SpawnEffectAtPointScaled(
          false, 0, false, nullptr, gm.geometry.cellSize * static_cast<float>(w->cellX),
          gm.GetBuildingHeight(static_cast<float>(level)) + 5.0f + 0.2f, gm.geometry.cellSize * static_cast<float>(w->cellY)));
    }
    gm.ShowHint(C::kPassGroupStepHint, true);
    return reset();
  }
  // 19. The extra move, once armed.
  if (is(C::kExtraMoveCard) && r.cardArmed44 && count == 2 && gm.turn.selectedWorker != kNone) {
    // Here the selection already lies with the worker chosen by set-up 5, so it is kept, and no
    // choice of the computer is started.
    if (Worker* w = selected()) {
      w->isActing = true;
      w->isSelected = true;
    }
    return activate();
  }
  // 20. The dome build offer.
  if (is(C::kDomeOfferCard) && StatusHas(gm, C::kStatusMarkerCard58)) {
    // Armed for human and computer alike; the hint is for a human.
    r.domeBuildArmed = true;
    if (human) gm.ShowHint(C::kSpecialMoveOfferHint, true);
    return activate();
  }
  // 21. The card move step: the worker a card move text names, else the
  // other worker, is tapped.
  if (r.card54StepActive && is(C::kCardMoveCard) && r.cardStepCount == 1 && count == 2) {
    r.actingOverride = false;
    gm.ShowHint(C::kCardActionHint, false);
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    int found = kNone;
    const Worker* w0 = worker(0);
    const Worker* w1 = worker(1);
    // Runs through all texts without stopping at a match, so the last text that names one of the
    // two workers decides.
    for (const std::string& t : LegalMoveTexts(gm)) {
      // The length is tested first, which keeps the compare and the substr below inside the text:
      // compare throws when its start lies past the end.
      if (t.size() != C::kCardMoveTextLength || t.compare(C::kCardMoveTokenAt, C::kCardMoveToken.size(), C::kCardMoveToken) != 0) {
        continue;
      }
      const Vector2 cell = NotationToCell(std::string_view(t).substr(t.size() - 2));
      const int c = static_cast<int>(cell.x);
      const int rr = static_cast<int>(cell.y);
      // Notation cells count from 0 at the corner and worker cells from the middle, hence the 2.
      // For "d2" the cell is (3, 1), which matches a worker at (1, -1).
      if (w0 != nullptr && c == w0->cellX + 2 && rr == w0->cellY + 2) found = 0;
      if (w1 != nullptr && c == w1->cellX + 2 && rr == w1->cellY + 2) found = 1;
    }
    // A worker named by a text wins even if it is the selected one; the other worker is the
    // fallback.
    const int i = found != kNone ? found : Other(gm.turn.selectedWorker);
    if (Worker* w = worker(i)) {
      w->isActing = true;
      w->isSelected = true;
      Mark(*w, C::kWorkerStateActive);
      // Tapped last, when state and flags are already set, so the tap acts on a worker that is
      // ready for the step.
      w->OnTapped();
    }
    return reset();
  }
  // 22-25.
  if (is(C::kCounterCStepCard) && r.secondBuildStepCount == 1) {
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    return activate();
  }
  if (At(r.panelBuildFirstThisTurn, cur) && is(C::kPanelPowerCard)) {
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    if (Worker* w = selected()) Mark(*w, C::kWorkerStateMove);
    return reset();
  }
  if (is(C::kAllWorkersCard) && !At(r.cardFlags62, cur)) {
    for (int k = 0; k < count; ++k) {
      // The index follows the loop and ends on the last worker, 1 of two. The flags are set
      // without Select, so all workers stay offered side by side.
      gm.turn.selectedWorker = k;
      if (Worker* w = worker(k)) {
        w->isSelected = true;
        w->stateTag = S(C::kWorkerStateTargetListStep);
      }
    }
    return reset();
  }
  if (is(C::kCellStepCard)) {
    gm.StartCoroutine(MatchEffects::DestroyPairEffects());
    if (Worker* w = selected()) Mark(*w, C::kWorkerStateCellChoiceStep);
    gm.ShowHint(C::kCellSelectionHint, true);
    // The label is chosen at each set-up, so a text from an earlier step does not remain on the
    // hint.
    SetHintLabel(C::kCellSelectionHint, r.cardAltText51 ? r.cellSelectionAltHintText : r.cellSelectionHintText);
    return reset();
  }
  return false;
}

// Checks a received move list against the board and changes nothing itself. The whole list is
// refused if one entry fails, and an empty list from the player on turn passes. A refusal is
// logged.
bool GameManager::AcceptMoveListFromNetwork(int player, const std::vector<int>& workers, const std::vector<int>& dx,
                                            const std::vector<int>& dy) const {
  // The player and the equal lengths are settled first, because the loop indexes players, dx and
  // dy on the strength of them.
  bool ok = player == turn.currentPlayer && UndoAndSlots::IsValidPlayer(*this, player) && workers.size() == dx.size() &&
            workers.size() == dy.size();
  for (std::size_t k = 0; ok && k < workers.size(); ++k) {
    const PlayerState& p = board.players[static_cast<std::size_t>(player)];
    const int w = workers[k];
    // The worker index and the pointer are tested before the worker is read. A direction must be
    // one of the eight neighbouring cells: (0, 0) is refused, and so is -3.
    ok = w >= 0 && static_cast<std::size_t>(w) < p.workers.size() && p.workers[static_cast<std::size_t>(w)] != nullptr &&
         dx[k] >= -1 && dx[k] <= 1 && dy[k] >= -1 && dy[k] <= 1 && (dx[k] != 0 || dy[k] != 0);
    if (ok) {
      const Worker& mover = *p.workers[static_cast<std::size_t>(w)];
      // The same rule that builds the list in set-up 8 decides here, so sender and receiver judge
      // an entry alike.
      ok = RulePredicates::CheckCardSpecialRule(*this, board.players, board.heights, player, mover.cellX, mover.cellY, dx[k], dy[k]);
    }
  }
  if (!ok) platform::Debug::LogError(S(C::kRefusedLog) + "ApplyMoveList");
  return ok;
}

}  // namespace game
