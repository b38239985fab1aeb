// The card-specific player actions: the end of a card's optional step or of
// a queued card step (D), the armed second move (E), the choice of the one
// active worker (F), the edge placement or card step of a worker (P), the
// per-player flag step (Q) and the choice of a worker and a cell with its
// targets (S).
#include <array>
#include <string>

#include "game/controller/actions/action_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/undo_and_slots.h"
#include "platform/core/debug.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_hud.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

namespace C = config::card_actions;
using namespace card_actions;

// Turns a player number into a pointer to that player's slot, or null when the number is negative
// or not below N. The sign is tested before the cast, since a negative int cast to size_t would
// become a huge index. In a table of two, index 1 gives the second slot and index 2 gives null.
template <typename T, std::size_t N>
T* Entry(std::array<T, N>& table, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? &table[static_cast<std::size_t>(index)] : nullptr;
}

// A missing slot reads as false, so a negated test such as !Flag(Entry(...)) comes out true for a
// player without a slot.
bool Flag(const bool* entry) { return entry != nullptr && *entry; }
// A write to a missing slot is dropped silently; callers that must know whether it happened have
// to test the pointer themselves.
void SetFlag(bool* entry, bool value) {
  if (entry != nullptr) *entry = value;
}

// The panel text of a one-time block-or-dome build: which of the two builds
// the legal texts offer.
std::string_view PanelPowerText(GameManager& gm) {
  bool a = false;
  bool b = false;
  // rfind with position 0 can match just at the start of the text, so this is a prefix test and
  // not a search through the whole text.
  for (const std::string& t : LegalMoveTexts(gm)) {
    if (t.size() >= 4 && t.rfind(C::kPanelBlockPrefix, 0) == 0) a = true;
    if (t.size() >= 4 && t.rfind(C::kPanelDomePrefix, 0) == 0) b = true;
  }
  // Testing the dome flag first makes the block text the fallback: no match at all and blocks
  // alone both give it. With a dome text present, a block text as well selects the combined
  // wording, otherwise the dome wording.
  if (!b) return C::kBuildBlockPanelText;
  return a ? C::kBuildBlockOrDomePanelText : C::kBuildDomePanelText;
}

// The head of the queue of players taking a queued card step, or null.
PlayerState* QueueHead(GameManager& gm) {
  // The queue is read but not popped here; the front entry stays until step 7 of DeclineCardAction
  // erases it. An entry that names no existing player is treated like an empty queue.
  const std::vector<int>& queue = gm.CardRules().extraWorkerPlayers;
  if (queue.empty()) return nullptr;
  const int head = queue.front();
  if (head < 0 || static_cast<std::size_t>(head) >= gm.Board().players.size()) return nullptr;
  return &ControllerFields::Board(gm).players[static_cast<std::size_t>(head)];
}

}  // namespace

// Decides whose card action counts. While the override is set and the queue holds someone, that is
// the front of the queue and not the player on turn: with player 0 on turn and queue {1}, seat 1
// is accepted and seat 0 is refused and logged.
bool GameManager::ActionSteps::AcceptCardActionFrom(const GameManager& gm, int seat) {
  const std::vector<int>& queue = gm.cardRules.extraWorkerPlayers;
  const int onTurn = gm.cardRules.actingOverride && !queue.empty() ? queue.front() : gm.turn.currentPlayer;
  // The kNone test comes first because the expected player could itself be kNone, and two equal
  // kNone values must not pass as a match.
  const bool ok = seat != kNone && seat == onTurn && UndoAndSlots::IsValidPlayer(gm, seat);
  if (!ok) platform::Debug::LogError(S(C::kRefusedLog) + "a card action of seat " + std::to_string(seat));
  return ok;
}

// Ends or passes a card step, and leaves in one of three ways: it arms the queued step and keeps
// the turn waiting (step 6), it takes one player off the queue after a queued pass (step 7), or it
// lets the turn go on (step 8). A queued step therefore takes at least two calls, one that arms it
// and a later one that passes it.
void GameManager::DeclineCardAction(bool fromNetwork) {
  if (ForwardWhenOnline(*this, fromNetwork, "PlayerActionD", [](MatchRelay& r) { r.CallCmdPlayerActionD(); })) {
    return;
  }
  CardRuleState& r = cardRules;
  const int cur = turn.currentPlayer;
  PlayerState* player = Current(*this);
  // The card name is copied, and the lambda below tests that copy. Later is(...) tests, including
  // the one after HandleCellSelection, thus still ask about the card held when the action began.
  const std::string card(CurrentCard(*this));
  auto is = [&card](cards::CardId c) { return cards::Is(card, c); };
  bool queuedPass = false;

  // 1. Card preliminaries.
  if (player != nullptr) {
    if (cards::Is(player->secondCardName, C::kCellStepCard)) {
      ShowHint(C::kCellSelectionHint, false);
      StartCoroutine(MatchEffects::DestroyPairEffects());
    }
    if (is(C::kBuildChargeCard)) StartCoroutine(MatchBuildEffects::StopAllEffectParticleLoops());
    if (is(C::kSameCellBuildCard)) {
      SetFlag(Entry(r.optionalStepDeclined, cur), true);
      platform::Debug::Log(C::kDebugOptionalStepDeclined);
    }
  }

  // 2. The pass of a queued card step.
  Worker* selected = SelectedWorker(*this);
  // This pointer serves the test below; step 6 fetches the head afresh.
  const PlayerState* head = QueueHead(*this);
  // The queue is armed by this action (step 6) or by the cell-selection
  // handler's deferral, which marks the out-of-turn step of the added worker.
  const bool queuedStep = GetPlayerIndexWithCard(C::kQueuedStepCard) != kNone && head != nullptr &&
                          !head->isComputer && (r.actingOverride || boardInput.outOfTurnStepActive) &&
                          selected != nullptr && selected->stateTag == C::kWorkerStateCardStep;
  // The pass goes to the human player at the head of the queue, not to the player on turn. The
  // selected worker must already carry the card-step state, which step 6 sets when it arms the
  // queue, so the arming call cannot pass in the same run.
  if (queuedStep) {
    card_actions::PlayAndLog(*this, C::kPassMoveText, C::kLogPrefixQueuedPass);
    ShowHint(C::kCardActionHint, false);
    queuedPass = true;
  } else if (player != nullptr && !player->isComputer) {
    // 3. The pass that ends a card's optional step: the first card that
    // applies.
    struct Case {
      // The conditions are plain values, worked out while the table is built and before any pass
      // is played. An empty hideFirst means that no hint has to be hidden.
      bool applies;
      std::string_view hideFirst;
      std::string_view prefix;
    };
    // Order matters, as the loop plays one pass for the first row that applies. The special-move
    // row fails when the step is spent but not in this turn; the recorded-build row fails once its
    // series is both started and done.
    const std::array<Case, 6> passCases = {{
        {is(C::kSecondBuildCard) && r.cardStepCount == 1, {}, C::kLogPrefixCardStepEnds},
        {is(C::kCounterStepCard), {}, C::kLogPrefixCardStepEnds},
        {is(C::kBuildChargeCard) && r.chargedStepCount >= 1, {}, C::kLogPrefixCardStepEnds},
        {is(C::kSpecialMoveCard) && (!Flag(Entry(r.specialStepSpent, cur)) || Flag(Entry(r.specialStepThisTurn, cur))),
         C::kSpecialMoveHint, C::kLogPrefixSpecialStepEnds},
        {is(C::kRecordedBuildCard) && (!Flag(Entry(r.specialSeriesStarted, cur)) || !Flag(Entry(r.specialSeriesDone, cur))),
         C::kSpecialMoveHint, C::kLogPrefixSpecialStepEnds},
        {is(C::kDomeOfferCard), C::kSpecialMoveOfferHint, C::kLogPrefixSpecialStepEnds},
    }};
    for (const Case& c : passCases) {
      if (!c.applies) continue;
      if (!c.hideFirst.empty()) ShowHint(c.hideFirst, false);
      card_actions::PlayAndLog(*this, C::kPassMoveText, c.prefix);
      // Without this break a second matching row would play another pass.
      break;
    }
  }

  // 4. The card texts of a human player.
  if (player != nullptr && !player->isComputer) {
    if (is(C::kCounterCStepCard)) card_actions::PlayAndLog(*this, C::kPassMoveText, C::kLogPrefixCardStepEnds);
    if (is(C::kSameCellBuildCard)) {
      // The build cell is stored relative to the board centre, while the notation counts from 0,
      // hence the + 2 on both axes: (-2, -1) becomes (0, 1), which is a2.
      const std::string text = S(C::kBuildBlockPrefix) + CellToNotation(static_cast<float>(r.firstBuildX + 2),
                                                                          static_cast<float>(r.firstBuildY + 2));
      // The text is assembled from stored coordinates, so it is played only if the rules list it
      // as legal at this moment; otherwise this card plays nothing here.
      if (card_actions::IsLegalText(*this, text)) card_actions::PlayAndLog(*this, text, C::kLogPrefixCardStepEnds);
    }
    if (is(C::kCellStepCard)) card_actions::PlayAndLog(*this, C::kPassMoveText, C::kLogPrefixCellStepEnds);
  }

  // 5. Clean-up.
  ClearCellHighlights();
  ShowHint(C::kSpecialMoveOfferHint, false);
  ShowHint(C::kCellSelectionHint, false);
  if (player != nullptr) {
    // A queued pass belongs to another step than the current player's own, so the player's flag
    // and hint are left alone in that case. The same holds for the two tests below.
    if (is(C::kSpecialMoveCard) && !queuedPass) SetFlag(Entry(r.specialStepThisTurn, cur), false);
    if (is(C::kRecordedBuildCard) && !queuedPass) ShowHint(C::kSpecialMoveHint, false);
    if (is(C::kRecordedBuildCard) && !queuedPass && Flag(Entry(r.specialSeriesStarted, cur))) {
      const std::vector<Vector2>* cells = cur < kPairPlayers ? &r.recordedCells[static_cast<std::size_t>(cur)] : nullptr;
      // A list counts as empty when it has no entry or just the placeholder (kNoCell, kNoCell). A
      // single real cell such as (1, 0) is enough to finish the series.
      const bool none = cells == nullptr || cells->empty() ||
                        (cells->size() == 1 && PointIsCell(cells->front(), kNoCell, kNoCell));
      if (none) {
        // With nothing recorded the series is put back to not started, rather than marked done, so
        // the pass rows of step 3 can still apply to it.
        SetFlag(Entry(r.specialSeriesStarted, cur), false);
        Indicator(*this, true, true);
      } else {
        SetFlag(Entry(r.specialSeriesDone, cur), true);
        Indicator(*this, false, true);
      }
    }
  }

  // 6. Arming a queued card step: the turn waits for it.
  selected = SelectedWorker(*this);
  // Selection and queue head are read again instead of reused from step 2, because the texts
  // played since then may have changed the match.
  head = QueueHead(*this);
  // Arming needs a pending target, a selected worker and a queued player with at most three
  // workers. The state test at the end keeps a worker that is already in its card step from being
  // armed a second time.
  if (r.pendingTargetX != kNoCell && r.pendingTargetY != kNoCell && selected != nullptr && head != nullptr &&
      head->workers.size() <= 3 && !is(C::kQueuedStepCard) && selected->stateTag != C::kWorkerStateCardStep) {
    // From here on AcceptCardActionFrom expects the head of the queue. The return at the end of
    // this block skips StepEnd, which is what holds the turn.
    r.actingOverride = true;
    ActionSteps::UpdateCardIndicators(*this);
    Mark(*selected, C::kWorkerStateCardStep);
    if (LocalHumanToMove(*this) && !SinglePass(*this)) {
      ShowHint(C::kCardActionHint, true);
      PanelResync(*this, C::kDebugActionDPanel);
    }
    ShowHint(C::kSpecialMoveOfferHint, false);
    ShowHint(C::kSpecialMoveHint, false);
    Close(*this);
    return;
  }

  // 7. After a queued pass: the next player of the queue, or back to the
  // interrupted turn and its deferred step.
  if (queuedPass) {
    // With queue {1, 0} the first pass leaves {0}: the override stays set and player 0 is next.
    // The second pass empties the queue and resumes the interrupted turn below.
    if (!r.extraWorkerPlayers.empty()) r.extraWorkerPlayers.erase(r.extraWorkerPlayers.begin());
    if (!r.extraWorkerPlayers.empty()) {
      ActionSteps::UpdateCardIndicators(*this);
    } else {
      // All workers of all players are reset before the interrupted worker is restored; in the
      // other order this loop would wipe the restored state.
      for (PlayerState& p : board.players) {
        for (const platform::Ref<Worker>& w : p.workers) {
          if (w == nullptr) continue;
          w->isSelected = false;
          w->stateTag = S(C::kWorkerStateIdle);
          w->isActing = false;
        }
      }
      if (Worker* back = SelectedWorker(*this)) {
        back->stateTag = S(C::kWorkerStateActive);
        // Select is skipped for the recorded-build card while its series has not started, but the
        // selected and acting flags are set either way.
        if (!(is(C::kRecordedBuildCard) && !Flag(Entry(r.specialSeriesStarted, cur)))) Select(*back);
        back->isSelected = true;
        back->isActing = true;
      }
      // The pending target must go, or the next call would meet the conditions of step 6 and arm
      // the queue again. Dropping the override hands card actions back to the player on turn
      // before the deferred step is replayed.
      r.pendingTargetX = kNoCell;
      r.pendingTargetY = kNoCell;
      r.actingOverride = false;
      boardInput.outOfTurnStepActive = false;
      ActionSteps::UpdateCardIndicators(*this);
      HandleCellSelection(turn.currentPlayer, turn.selectedWorker, r.deferredStepX, r.deferredStepY,
                          r.deferredStepDx, r.deferredStepDy, false);
      // The call may have moved the turn on: read the player again.
      PlayerState* now = Current(*this);
      const std::string nowCard = now != nullptr ? now->cardName : std::string();
      const int nowPlayer = turn.currentPlayer;
      const bool recorded = cards::Is(nowCard, C::kRecordedBuildCard);
      const int* builds = Entry(r.specialBuildCount, nowPlayer);
      // The special-move card gets the offer only if the status text carries the marker and more
      // than one text is legal. The recorded-build card needs neither, but its build count must be
      // at most 1: a count of 2 or a missing slot shows nothing.
      if (now != nullptr && !now->isComputer &&
          (cards::Is(nowCard, C::kSpecialMoveCard) || (recorded && builds != nullptr && *builds <= 1))) {
        const std::vector<std::string> texts = LegalMoveTexts(*this);
        if ((StatusText(*this).find(C::kStatusMarkerMoveOrBuild) != std::string::npos && texts.size() > 1) ||
            recorded) {
          ShowHint(C::kSpecialMoveOfferHint, true);
        }
        if (!Flag(Entry(r.specialSeriesStarted, nowPlayer)) && recorded) ShowHint(C::kSpecialMoveHint, true);
      }
    }
    // While players remain in the queue the hint stays up for the next one, unless the player on
    // turn held the edge card.
    if (r.extraWorkerPlayers.empty() || is(C::kEdgePlacementCard)) ShowHint(C::kCardActionHint, false);
    Close(*this);
    return;
  }

  // 8. Nothing left to do: the turn goes on.
  if (Worker* w = SelectedWorker(*this)) Deselect(*w);
  card_actions::StepEnd(*this, C::kDebugActionDAdvance);
}

// Prepares the second move without making it: it stores where the workers stand, offers the pass
// if that is legal, and sets secondMoveArmed even when no worker is selected.
void GameManager::ArmSecondMove(bool fromNetwork) {
  if (ForwardWhenOnline(*this, fromNetwork, "PlayerActionE", [](MatchRelay& r) { r.CallCmdPlayerActionE(); })) {
    return;
  }
  PlayerState* player = Current(*this);
  if (player == nullptr) {
    platform::Debug::LogWarning("card actions: the second move is armed only during a turn");
    // This early exit clears the waiting flag too, like the normal end of the method, so a call
    // without a player does not leave it set.
    turn.awaitingNetwork = false;
    return;
  }
  // 1. The worker cells at the time the second move is armed.
  for (std::size_t k = 0; k < cardRules.cardPoints.size() && k < player->workers.size(); ++k) {
    if (const Worker* w = player->workers[k].get()) {
      cardRules.cardPoints[k] = {static_cast<float>(w->cellX), static_cast<float>(w->cellY)};
    }
  }
  ShowHint(C::kSecondMoveTapHint, false);
  // 3. The pass offer, when the pass is legal; the hint object is switched
  // off and on again so that what it plays when shown starts again.
  if (card_actions::IsLegalText(*this, C::kPassMoveText)) {
    ShowHint(C::kPassHint, true);
    SetHintImage(C::kPassHint, cardRules.passHintSprite);
    if (const platform::Ref<platform::Transform> hint = HintObject(C::kPassHint)) {
      // The state is read first so that the two calls end where they began: an active hint goes
      // off and on again.
      const bool active = hint->gameObject()->activeSelf();
      hint->gameObject()->SetActive(!active);
      hint->gameObject()->SetActive(active);
    }
    SetHintLabel(C::kPassHint, cardRules.passHintLabelText);
  } else {
    ShowHint(C::kPassHint, false);
  }
  cardRules.secondMoveArmed = true;
  if (Worker* w = SelectedWorker(*this)) {
    w->stateTag = S(C::kWorkerStateHandover);
    StartCoroutine(RoutineSteps::WorkerHighlightRoutine(*this, turn.currentPlayer, turn.selectedWorker));
  }
  PlaySound(C::kWorkerSwitchSound);
  turn.awaitingNetwork = false;
}

// Serves two cards whose blocks are tested independently, then makes the selected worker the
// active one. The panel wording comes from the legal texts at the time of the call.
void GameManager::ChooseBuildFirst(bool fromNetwork) {
  if (ForwardWhenOnline(*this, fromNetwork, "PlayerActionF", [](MatchRelay& r) { r.CallCmdPlayerActionF(); })) {
    return;
  }
  CardRuleState& r = cardRules;
  const int cur = turn.currentPlayer;
  PlayerState* player = Current(*this);
  if (player != nullptr && HoldsCard(*this, C::kArmedStepCard)) PlaySound(C::kActionFSound);
  ShowHint(C::kBuildFirstTapHint, false);
  if (HoldsCard(*this, C::kPanelPowerCard)) {
    CardPanelUpdate(*this, PanelPowerText(*this));
    SetFlag(Entry(r.panelBuildFirstSpent, cur), true);
    SetFlag(Entry(r.panelBuildFirstThisTurn, cur), true);
  }
  Worker* selected = SelectedWorker(*this);
  const int count = WorkerCount(*this, cur);
  if (HoldsCard(*this, C::kArmedStepCard) && selected != nullptr) {
    MatchHud::RefreshSceneTurnIndicator();
    r.cardArmed50 = true;
    CardPanelUpdate(*this, PanelPowerText(*this));
    if (count > 1) {
      if (Worker* other = WorkerOf(*this, cur, Other(turn.selectedWorker))) other->isActing = false;
    }
  }
  if (selected != nullptr) {
    Mark(*selected, C::kWorkerStateActive);
    // Other() picks the partner in a pair, so the second worker is set idle only when the player
    // has exactly two.
    if (count == 2) {
      if (Worker* other = WorkerOf(*this, cur, Other(turn.selectedWorker))) {
        other->isSelected = false;
        other->stateTag = S(C::kWorkerStateIdle);
        other->isActing = false;
      }
    }
  }
  if (HoldsCard(*this, C::kPanelPowerCard)) Indicator(*this, false, true);
  turn.awaitingNetwork = false;
}

// Has two outcomes. A player without workers gets effects on the legal edge cells and nothing is
// placed yet; otherwise the selected worker enters the card-step state, which is also the state
// DeclineCardAction looks for.
void GameManager::BringInWorker(bool fromNetwork) {
  if (ForwardWhenOnline(*this, fromNetwork, "PlayerActionP", [](MatchRelay& r) { r.CallCmdPlayerActionP(); })) {
    return;
  }
  PlayerState* player = Current(*this);
  if (player == nullptr) {
    platform::Debug::LogWarning("card actions: the edge placement needs a player on turn");
    turn.awaitingNetwork = false;
    return;
  }
  // Worker 0 is the default, set before SelectedWorker is asked further down.
  if (turn.selectedWorker == kNone) turn.selectedWorker = 0;
  ShowHint(C::kEdgePlacementHint, false);
  StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
  const bool edgeCard = HoldsCard(*this, C::kEdgePlacementCard);
  if (player->workers.empty()) {
    // One effect on every edge cell where the card's placement is legal.
    for (int x = kBoardMin; x <= kBoardMax; ++x) {
      for (int y = kBoardMin; y <= kBoardMax; ++y) {
        // Coordinates are centred on 0, so a cell lies on the edge when either absolute value
        // equals kBoardMax. With kBoardMax 2, (2, 0) is kept and (1, -1) is skipped, leaving 16 of
        // 25 cells.
        if (std::abs(x) != kBoardMax && std::abs(y) != kBoardMax) continue;
        // Without the edge card no cell is marked, and the rules are not asked.
        if (!edgeCard || !HasOneCellActionAt(board.players, board.heights, x, y)) continue;
        const float height = GetBuildingHeight(static_cast<float>(board.HeightAt(x, y))) + 2.0f + 0.2f;
        StartCoroutine(MatchEffects::SpawnEffectAtPointScaled(false, 0, false, nullptr,
                                                              geometry.cellSize * static_cast<float>(x), height,
                                                              geometry.cellSize * static_cast<float>(y)));
      }
    }
    Close(*this);
    return;
  }
  if (Worker* selected = SelectedWorker(*this)) Mark(*selected, C::kWorkerStateCardStep);
  if (edgeCard) CardPanelUpdate(*this, C::kActionPPanelText);
  if (LocalHumanToMove(*this) && !SinglePass(*this)) {
    if (!edgeCard) ShowHint(C::kCardActionHint, true);
    PanelResync(*this, C::kDebugActionPPanel);
  }
  Close(*this);
}

void GameManager::ArmFlaggedStep(bool fromNetwork) {
  if (ForwardWhenOnline(*this, fromNetwork, "PlayerActionQ", [](MatchRelay& r) { r.CallCmdPlayerActionQ(); })) {
    return;
  }
  ShowHint(C::kFlagStepHint, false);
  ShowHint(C::kPassHint, false);
  // If the player on turn has no slot nothing is armed, yet the hints are still hidden and the
  // waiting flag is still cleared.
  if (bool* flag = Entry(cardRules.flaggedStepArmed, turn.currentPlayer)) *flag = true;
  if (Worker* selected = SelectedWorker(*this)) Select(*selected);
  turn.awaitingNetwork = false;
}

void GameManager::ChooseCardStepWorkerAndCell(int p, int w, int x, int y, bool fromNetwork) {
  // The values name a player, one of its workers and a board cell; from
  // another device the player must be the one on turn.
  Worker* chosen = WorkerOf(*this, p, w);
  // The check runs before forwarding, so refused values are not sent to the relay. A local call
  // may name a player who is not on turn; a call from the network may not.
  if (chosen == nullptr || !IsOnBoard(x, y) || (fromNetwork && p != turn.currentPlayer)) {
    platform::Debug::LogError(S(C::kRefusedLog) + "PlayerActionS " + std::to_string(p) + " " + std::to_string(w) +
                              " " + std::to_string(x) + " " + std::to_string(y));
    // A refused local call leaves the waiting flag as it was.
    if (fromNetwork) turn.awaitingNetwork = false;
    return;
  }
  if (ForwardWhenOnline(*this, fromNetwork, "PlayerActionS",
                        [=](MatchRelay& r) { r.CallCmdPlayerActionS(p, w, x, y); })) {
    return;
  }
  cardRules.selectionCellX = x;
  cardRules.selectionCellY = y;
  chosen->stateTag = S(C::kWorkerStateChosen);
  if (WorkerCount(*this, p) == 2) {
    // The partner just loses its selection; its state tag is kept.
    if (Worker* other = WorkerOf(*this, p, Other(w))) other->isSelected = false;
  }
  // Marks the other players' workers as targets. Skipped are those for which the rules find no
  // two-cell action, the one standing on the chosen cell, and those tagged exempt; they keep their
  // present tag, while the rest have theirs overwritten.
  for (std::size_t i = 0; i < board.players.size(); ++i) {
    if (static_cast<int>(i) == p) continue;
    for (const platform::Ref<Worker>& v : board.players[i].workers) {
      if (v == nullptr) continue;
      if (!HasTwoCellActionFrom(board.players, board.heights, v->cellX, v->cellY, 0, 0)) continue;
      if (v->cellX == x && v->cellY == y) continue;
      if (v->stateTag == C::kWorkerStateExempt) continue;
      v->stateTag = S(C::kWorkerStateTarget);
    }
  }
  Select(*chosen);
  turn.stepSwitch = false;
  seats.stepFlag = false;
  turn.awaitingNetwork = false;
}

}  // namespace game
