// The pass that closes a card step: a queued card step (while a player holds
// the queued-step card) or a card's optional extra step. When the queue is
// empty the interrupted player's selection comes back and the deferred step
// is resumed through the after-step handler; then the card follow-up sets up
// the next step, or the turn ends.
#include <string>

#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/handler_internal.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_hud.h"
#include "game/controller/panel_views.h"
#include "platform/core/debug.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game::handler {

namespace {

void StepReset(GameManager& gm) {
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

void PanelCheck(GameManager& gm, std::string_view debugLine) {
  MatchHud* hud = Hud(gm);
  if (hud != nullptr && RulesPlayer(gm) != hud->activePanelPlayer + 1) ShowPanel(gm, debugLine);
}

// Play and log of a card step's text, only when the rules engine offers it:
// a refused text changes nothing.
bool PlayIfLegal(GameManager& gm, std::string_view text, std::string_view prefix) {
  if (gm.Links().match == nullptr || !gm.Links().match->IsLegal(text)) {
    platform::Debug::LogError("queued pass: the rules refuse the text '" + std::string(text) + "'; nothing played");
    return false;
  }
  gm.PlayAndLog(text, prefix);
  return true;
}

void ComputerQueuedPass(GameManager& gm) {
  if (gm.Links().match == nullptr || !gm.Links().match->IsLegal(kPassMoveText)) return;
  ControllerFields::Links(gm).turnUntouched = false;
  MatchHud::RefreshSceneTurnIndicator();
  PlayOnBoth(gm, kPassMoveText);
  gm.RefreshWorkerAnimations();
  gm.AddLogLine(std::string(kComputerLogPrefix) + gm.Links().modeText.value_or("") + std::string(kComputerLogMoveLead) +
                std::string(kPassMoveText) + std::string(kLogStatusLead) + StatusText(gm) +
                std::string(kLogLineTail));
  gm.ShowHint(kCardActionHint, false);
}

// The pass of a queued card step (algorithm 2's first case).
void QueuedPass(GameManager& gm) {
  const CardRuleState& c = gm.CardRules();
  const std::vector<int>& acting = c.extraWorkerPlayers;
  if (!acting.empty() && c.actingOverride && Human(gm, acting[0])) {
    if (PlayIfLegal(gm, kPassMoveText, kLogPrefixQueuedPass)) gm.ShowHint(kCardActionHint, false);
    return;
  }
  if (!SoleText(gm, kPassMoveText)) return;
  const int r = RulesPlayer(gm) - 1;
  const PlayerState* rules = PlayerOf(gm, r);
  if (rules == nullptr || !Is(rules->cardName, kQueuedStepCard)) return;
  if (!rules->isComputer) {
    if (PlayIfLegal(gm, kPassMoveText, kLogPrefixQueuedPass)) gm.ShowHint(kCardActionHint, false);
  } else {
    ComputerQueuedPass(gm);
  }
}

bool ArmedExtraCard(std::string_view card) {
  for (cards::CardId c : config::roles::kArmedExtraBuildCards) {
    if (Is(card, c)) return true;
  }
  return false;
}

// The pass of a card's optional extra step (algorithm 2's card-step cases).
// True when it declined an armed extra build: the rules engine has ended the
// step, and the turn ends with it.
bool CardStepPass(GameManager& gm, const PlayerState& P) {
  if (P.isComputer) return false;
  const CardRuleState& c = gm.CardRules();
  const auto cp = static_cast<std::size_t>(gm.Turn().currentPlayer);
  const std::string& card = P.cardName;
  if (ArmedExtraCard(card)) {
    // The extra build is declined by the end of the step.
    gm.ShowHint(armed_extra::kArmHint, false);
    return PlayIfLegal(gm, kPassMoveText, kLogPrefixPassExtraStep);
  }
  if ((Is(card, kTwoStepCard) && c.cardStepCount == 1) || Is(card, kCounterCard) ||
      (Is(card, kAfterBuildStepCard) && c.chargedStepCount >= 1)) {
    PlayIfLegal(gm, kPassMoveText, kLogPrefixPassExtraStep);
  } else if ((Is(card, kSpendStepCard) && (!c.specialStepSpent[cp] || c.specialStepThisTurn[cp])) ||
             (Is(card, kSpecialBuildCard) && (!c.specialSeriesStarted[cp] || !c.specialSeriesDone[cp]))) {
    gm.ShowHint(kSpecialMoveHint, false);
    PlayIfLegal(gm, kPassMoveText, kLogPrefixPassSpecialStep);
  } else if (Is(card, kSecondBuildCard)) {
    PlayIfLegal(gm, kPassMoveText, kLogPrefixPassExtraStep);
  } else if (Is(card, kStackBuildCard) && c.stackBuildCount == 1) {
    // The second build on the first cell is declined: the first one is
    // played as the one level it is.
    const std::string text = std::string(kBuildBlockPrefix) +
                             GameManager::CellToNotation(static_cast<float>(c.firstBuildX + 2),
                                                         static_cast<float>(c.firstBuildY + 2));
    PlayIfLegal(gm, text, kLogPrefixPassExtraStep);
  } else if (Is(card, kCellChoiceCard)) {
    PlayIfLegal(gm, kPassMoveText, kLogPrefixPassCellStep);
  }
  return false;
}

// Algorithm 4: opens the next queued step. True when it ran (the queue
// advance is then skipped).
bool OpenNextQueuedStep(GameManager& gm, Worker* selected) {
  CardRuleState& c = ControllerFields::CardRules(gm);
  const std::vector<int>& acting = c.extraWorkerPlayers;
  if (gm.CardRules().pendingTargetX == kNoCell || gm.CardRules().pendingTargetY == kNoCell || selected == nullptr ||
      acting.empty() || Is(CardOf(gm, gm.Turn().currentPlayer), kQueuedStepCard)) {
    return false;
  }
  const PlayerState* first = PlayerOf(gm, acting[0]);
  if (first == nullptr || first->workers.size() > 3) return false;
  if (selected->stateTag == kWorkerStateCardStep) return false;
  c.actingOverride = true;
  game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  selected->stateTag = std::string(kWorkerStateCardStep);
  selected->SelectWorker(true);
  if (ThisDevicePrompts(gm) && !SoleText(gm, kPassMoveText)) {
    gm.ShowHint(kCardActionHint, true);
    PanelCheck(gm, kDebugQueuedPassNextActingPanel);
  }
  gm.ShowHint(kSpecialMoveOfferHint, false);
  gm.ShowHint(kSpecialMoveHint, false);
  return true;
}

// Algorithm 5: the queue moves on; an empty queue gives the turn back.
void AdvanceQueue(GameManager& gm, bool onlyPass) {
  CardRuleState& c = ControllerFields::CardRules(gm);
  std::vector<int>& acting = c.extraWorkerPlayers;
  if (!onlyPass && !acting.empty()) acting.erase(acting.begin());
  if (!acting.empty()) {
    game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  } else {
    for (PlayerState& player : ControllerFields::Board(gm).players) {
      for (const platform::Ref<Worker>& w : player.workers) {
        if (w == nullptr) continue;
        w->isSelected = false;
        w->stateTag = std::string(kWorkerStateIdle);
        w->isActing = false;
        w->SelectWorker(true);
      }
    }
    const int cp = gm.Turn().currentPlayer;
    const auto p = static_cast<std::size_t>(cp);
    if (Worker* selected = WorkerOf(gm, cp, gm.Turn().selectedWorker)) {
      selected->stateTag = std::string(kWorkerStateActive);
      if (!(Is(CardOf(gm, cp), kSpecialBuildCard) && !c.specialSeriesStarted[p])) selected->SelectWorker(true);
      selected->isSelected = true;
      selected->isActing = true;
    }
    ControllerFields::CardRules(gm).pendingTargetX = kNoCell;
    ControllerFields::CardRules(gm).pendingTargetY = kNoCell;
    c.actingOverride = false;
    game::GameManager::ActionSteps::UpdateCardIndicators(gm);
    gm.HandleCellSelection(cp, gm.Turn().selectedWorker, gm.CardRules().deferredStepX, gm.CardRules().deferredStepY,
                           gm.CardRules().deferredStepDx, gm.CardRules().deferredStepDy, false);
    // The player, its card and selection as the handler left them.
    const int now = gm.Turn().currentPlayer;
    const std::string card = CardOf(gm, now);
    if (now >= 0 && now < kMaxPlayers && Human(gm, now) &&
        (Is(card, kSpendStepCard) ||
         (Is(card, kSpecialBuildCard) && c.specialBuildCount[static_cast<std::size_t>(now)] <= 1))) {
      const bool extra = StatusText(gm).find(kStatusMarkerExtraMove) != std::string::npos && Legal(gm).size() > 1;
      if (extra || Is(card, kSpecialBuildCard)) gm.ShowHint(kSpecialMoveOfferHint, true);
      if (!c.specialSeriesStarted[static_cast<std::size_t>(now)] && Is(card, kSpecialBuildCard)) {
        gm.ShowHint(kSpecialMoveHint, true);
        if (Worker* selected = WorkerOf(gm, now, gm.Turn().selectedWorker)) {
          selected->stateTag = std::string(kWorkerStateSpecialBuildCell);
          ControllerFields::CardRules(gm).resumeWorker = gm.Turn().selectedWorker;
          selected->SelectWorker(true);
        }
        ControllerFields::Turn(gm).stepSwitch = false;
      }
    }
  }
  if (acting.empty() || Is(CardOf(gm, gm.Turn().currentPlayer), kOneCellCard)) gm.ShowHint(kCardActionHint, false);
}

void TurnEnd(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (Worker* selected = WorkerOf(gm, cp, gm.Turn().selectedWorker)) {
    selected->isSelected = false;
    selected->stateTag = std::string(kWorkerStateIdle);
  }
  if (RulesPlayer(gm) == cp + 1) {
    StepReset(gm);
    return;
  }
  MatchHud* hud = Hud(gm);
  const bool handOver = gm.CardRules().cardSwapActive;
  if (hud != nullptr &&
      ((!handOver && hud->activePanelPlayer != cp) ||
       (handOver && Is(CardOf(gm, Other(cp)), kHandOverCard) && hud->activePanelPlayer == cp))) {
    ShowPanel(gm, kDebugQueuedPassTurnEndPanel);
  }
  platform::Debug::Log(std::string(kDebugActionCTurnEnd));
  TurnEndAdvance(gm);
  DropSelection(gm);
  StepReset(gm);
}

}  // namespace

}  // namespace game::handler

namespace game {

using namespace handler;

void GameManager::PassCardStep(bool fromNetwork) {
  if (seats.isOnline && !fromNetwork) {
    if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
      turn.awaitingNetwork = true;
      relay->CallCmdPlayerActionC();
    } else {
      // Nothing can be sent: nothing waits for an echo, and the player is told.
      platform::Debug::LogError(std::string(kNoRelayLog));
      turn.awaitingNetwork = false;
      timers.messageText = std::string(kNoRelayMessage);
      timers.messagePending = true;
      timers.messageSwitch = false;
      timers.messageDetail.clear();
    }
    return;
  }
  PlayerState* P = PlayerOf(*this, turn.currentPlayer);
  if (P == nullptr || turn.currentPlayer >= kMaxPlayers) {
    platform::Debug::LogError("queued pass: no player on turn; nothing to pass");
    StepReset(*this);
    return;
  }
  PanelCheck(*this, kDebugQueuedPassActingPanel);
  const int passer = turn.currentPlayer;
  if (Is(P->secondCardName, kCellChoiceCard)) {
    ShowHint(kCellSelectionHint, false);
    StartCoroutine(MatchEffects::DestroyPairEffects());
  }
  if (Is(P->secondCardName, kOneCellCard)) ShowHint(kCardActionHint, false);
  const bool onlyPass = SoleText(*this, kPassMoveText);

  // The pass.
  const std::vector<int>& acting = cardRules.extraWorkerPlayers;
  Worker* selected = WorkerOf(*this, turn.currentPlayer, turn.selectedWorker);
  const bool queued = GetPlayerIndexWithCard(kQueuedStepCard) != kNone &&
                      (acting.empty() ? onlyPass : (cardRules.actingOverride || onlyPass)) && selected != nullptr &&
                      selected->stateTag == kWorkerStateCardStep;
  bool extraDeclined = false;
  if (queued) {
    QueuedPass(*this);
  } else {
    extraDeclined = CardStepPass(*this, *P);
  }

  // After the pass.
  const int cp = turn.currentPlayer;
  const auto p = static_cast<std::size_t>(cp);
  ClearCellHighlights();
  ShowHint(kSpecialMoveOfferHint, false);
  ShowHint(kCellSelectionHint, false);
  const std::string card = CardOf(*this, cp);
  if (Is(card, kSpendStepCard) && !queued) cardRules.specialStepThisTurn[p] = false;
  if (!queued && Is(card, kSpecialBuildCard)) ShowHint(kSpecialMoveHint, false);
  if (Is(card, kSpecialBuildCard) && !queued && cardRules.specialSeriesStarted[p]) {
    cardRules.specialSeriesDone[p] = true;
    if (const platform::Ref<platform::GameObject> object = platform::GameObject::Find(kPanelIndicatorObjectName)) {
      if (const platform::Ref<CardIndicatorView> indicator = object->GetComponent<CardIndicatorView>()) {
        indicator->SetIndicator(cp, false, true);
      }
    }
  }

  if (!OpenNextQueuedStep(*this, WorkerOf(*this, turn.currentPlayer, turn.selectedWorker)) && queued) {
    AdvanceQueue(*this, onlyPass);
  }
  // The pass resumed a step whose turn has ended and been handed on (the
  // extra-worker card's "done" after its holder's own dome): the next
  // player's turn has begun, and neither its card's step set-up nor a
  // second turn end belongs to this pass.
  if (turn.currentPlayer != passer) {
    platform::Debug::Log(std::string(kDebugActionCHandedOn));
    return;
  }
  // A declined extra build sets up no card step: the turn ends.
  if (!extraDeclined && ActionSteps::RunCardStepFollowUp(*this)) return;
  TurnEnd(*this);
}

}  // namespace game
