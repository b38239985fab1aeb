// The player actions that end a card's optional step without using it (the
// pass family), the two special moves and the offer of every worker, with
// what every player action shares: the forwarding of a local online call to
// the relay, the play and log of a move text and the end of a step.
#include <algorithm>
#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/card_roles.h"
#include "platform/core/debug.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/panel_views.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_hud.h"
#include "rules/actions/move_text_literals.h"
#include "game/controller/match_status.h"
#include "game/controller/game_manager_internal.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

// A string_view cannot be joined to a string with the plus operator, so the configured texts are
// turned into strings first.
std::string S(std::string_view v) { return std::string(v); }

// Gives the player on turn for writing, or null when nobody is. The pointer looks into the board's
// own list, so it is fetched afresh for each use and not kept.
PlayerState* Current(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size()) return nullptr;
  return &ControllerFields::Board(gm).players[static_cast<std::size_t>(cp)];
}

// Handlers use this to decide whether to play a text. On a computer's turn they still clear hints
// and end the step, but play nothing in the match. With nobody on turn the answer is false.
bool HumanTurn(GameManager& gm) {
  const PlayerState* p = Current(gm);
  return p != nullptr && !p->isComputer;
}

bool CardIs(GameManager& gm, cards::CardId card) {
  const PlayerState* p = Current(gm);
  return p != nullptr && cards::Is(p->cardName, card);
}

// Null covers three cases: no worker selected, an index past the end and an emptied slot. The
// player keeps ownership of the worker.
Worker* WorkerAt(GameManager& gm, int w) {
  PlayerState* p = Current(gm);
  if (p == nullptr || w < 0 || static_cast<std::size_t>(w) >= p->workers.size()) return nullptr;
  return p->workers[static_cast<std::size_t>(w)].get();
}

// The other-worker card's moves end with the end-of-step button, and the
// rules engine keeps the player on turn for the build: the worker that moved
// last builds, or the one the player taps next (a worker the engine names as
// a builder when none is selected). False when the turn has passed.
bool BuildAfterMoves(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  // The snapshot counts players from 1. If it already names the other player, the turn has passed
  // and the caller must end the step as usual.
  if (gm.Links().match == nullptr || cp == kNone || gm.Links().match->GetSnapshot().CurrentPlayer != cp + 1) return false;
  std::vector<std::string> legal;
  for (const match::LegalMoveText& t : gm.Links().match->GetLegalMoveTexts()) legal.push_back(t.Text);
  const auto build = [](const std::string& t) {
    return t.starts_with(rules::texts::kBlockPrefix) || t.starts_with(rules::texts::kDomePrefix);
  };
  // Nothing has been changed up to here, so a false answer leaves the caller free to run its
  // normal ending.
  if (std::none_of(legal.begin(), legal.end(), build)) return false;
  PlayerState* p = Current(gm);
  if (gm.Turn().selectedWorker == kNone && p != nullptr) {
    // The outer loop stops at the first worker that a build text names at its end, so with two
    // possible builders the lower index wins.
    for (std::size_t k = 0; k < p->workers.size() && gm.Turn().selectedWorker == kNone; ++k) {
      const Worker* w = p->workers[k].get();
      if (w == nullptr) continue;
      const std::string cell = GameManager::CellToNotation(static_cast<float>(w->cellX + 2), static_cast<float>(w->cellY + 2));
      for (const std::string& t : legal) {
        if (build(t) && t.ends_with(cell)) ControllerFields::Turn(gm).selectedWorker = static_cast<int>(k);
      }
    }
  }
  // If no builder was found either, this block is skipped and the step still stays open with
  // nobody selected, for the player to tap one.
  if (Worker* w = WorkerAt(gm, gm.Turn().selectedWorker)) {
    w->isSelected = true;
    w->isActing = true;
    w->stateTag = worker_states::kWorkerStateActive;
    w->SelectWorker(true);
  }
  // The caller returns without StepEnd after a true result, so the input flags that StepEnd would
  // clear are cleared here.
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Turn(gm).awaitingNetwork = false;
  return true;
}

}  // namespace

// Without a match no text is legal, so a true result also proves that links.match can be
// dereferenced.
bool GameManager::IsLegalText(std::string_view text) const { return links.match != nullptr && links.match->IsLegal(text); }

// The text is checked before either match is touched, so a refused one changes nothing. The result
// speaks for the controller's match only: it is true even when the bridge could not follow.
bool GameManager::PlayOnBothMatches(std::string_view text) {
  if (!IsLegalText(text)) {
    platform::Debug::LogError(S(config::kDebugIllegalText) + S(text));
    return false;
  }
  links.match->PlayWithoutSnapshot(text);
  // The cast gives null both when there is no bridge and when the support object is of another
  // type; then only the controller's match is played.
  if (AIEngineBridge* bridge = dynamic_cast<AIEngineBridge*>(support.aiBridge.get());
      bridge != nullptr && bridge->match1 != nullptr) {
    // The bridge's match follows the controller's; a text it cannot take is
    // logged and the bridge is left for the next resynchronisation.
    if (bridge->FollowText(text, false) == AIEngineBridge::Follow::kRefused) {
      platform::Debug::LogError(S(config::kDebugIllegalText) + S(text));
    }
  }
  RefreshWorkerAnimations();
  return true;
}

// True means the caller must stop, either because the command was sent or because it could not be.
// False means the game is offline and the caller carries on locally. The handlers skip this call
// when they run with fromNetwork set, otherwise an echoed action would be sent again.
bool GameManager::Internals::ForwardToRelay(GameManager& gm, void (MatchRelay::*command)()) {
  if (!gm.Seats().isOnline) return false;
  // Set before the command goes out, so that input is already waiting while it is under way. The
  // handlers clear it once they have run the action themselves.
  ControllerFields::Turn(gm).awaitingNetwork = true;
  if (const platform::Ref<MatchRelay> relay = gm.FindMatchRelay()) {
    (relay.get()->*command)();
    return true;
  }
  // Without a relay nothing can be sent: the player is told and input is
  // not left waiting for an echo that cannot come.
  platform::Debug::LogError(S(config::kDebugNoRelay));
  // The result is still true after this, so an online action that could not be sent is not played
  // on this side alone.
  ControllerFields::Turn(gm).awaitingNetwork = false;
  game::GameManager::ActionSteps::RequestMessage(gm, S(config::kNoRelayMessage));
  return true;
}

// This only fills the message fields. A request made while another is still pending replaces it,
// and the old detail is cleared so that it does not appear with the new text.
void GameManager::ActionSteps::RequestMessage(GameManager& gm, std::string text) {
  gm.timers.messagePending = true;
  gm.timers.messageSwitch = false;
  gm.timers.messageDetail.clear();
  gm.timers.messageText = std::move(text);
}

// Callers get no result: an illegal text is logged as an error, nothing else changes here, and the
// caller goes on to end its step.
void GameManager::PlayAndLog(std::string_view text, std::string_view prefix) {
  if (!IsLegalText(text)) {
    platform::Debug::LogError(S(config::kDebugIllegalText) + S(text));
    return;
  }
  links.turnUntouched = false;
  MatchHud::RefreshSceneTurnIndicator();
  PlayOnBothMatches(text);
  // The line is built after the play, so the status in it is the one the move led to.
  AddLogLine(S(prefix) + S(text) + S(config::kLogStatusLead) + MatchStatusText(*links.match) +
             S(config::kLogLineTail));
}

// The index refers to the player on turn, so this has to run before AdvanceTurn can hand the turn
// over. An index without a worker is ignored.
void GameManager::Internals::DeselectWorker(GameManager& gm, int worker) {
  if (Worker* w = WorkerAt(gm, worker)) {
    w->isSelected = false;
    w->stateTag = config::kIdleTag;
  }
}

// Goes over every slot instead of the selected one, for steps in which several workers may have
// been offered.
void GameManager::Internals::DeselectAll(GameManager& gm) {
  PlayerState* p = Current(gm);
  if (p == nullptr) return;
  for (std::size_t k = 0; k < p->workers.size(); ++k) DeselectWorker(gm, static_cast<int>(k));
}

void GameManager::Internals::StepEnd(GameManager& gm, std::string_view debugText) {
  platform::Debug::Log(S(debugText));
  // AdvanceTurn runs while the selected worker is still set; the selection is dropped only
  // afterwards.
  gm.AdvanceTurn(kNone, false, true, false, true);
  // Must come before the next line: once the selection is cleared, the worker that just acted
  // could no longer be remembered.
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

// The pass handlers share this course: online, the first call only sends the command, and the call
// with fromNetwork set does the work. The text is played first, then hints and selection are
// cleared, and StepEnd closes the step last.
void GameManager::PassCounterStep(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPassStepA)) return;
  if (HumanTurn(*this)) PlayAndLog(config::kPassMoveText, config::kLogPrefixPassCounterStep);
  ShowHint(config::kPassCounterStepHint, false);
  if (turn.selectedWorker != kNone) Internals::DeselectWorker(*this, turn.selectedWorker);
  Internals::StepEnd(*this, config::kDebugPassCounterStep);
}

void GameManager::PassReturnStep(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPassStepB)) return;
  if (HumanTurn(*this)) PlayAndLog(config::kPassMoveText, config::kLogPrefixPassReturnStep);
  ShowHint(config::roles::kOtherWorkerPassHint, false);
  // The callers keep a worker selected; without one there is nothing to
  // deselect (and no worker -1 to reach for).
  if (turn.selectedWorker != kNone) Internals::DeselectWorker(*this, turn.selectedWorker);
  Internals::StepEnd(*this, config::kDebugPassReturnStep);
}

// Unlike the two passes above, this one plays its text only when the player on turn holds the
// special step card; with another card the step just ends.
void GameManager::PassSpecialStep(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPassStepC)) return;
  if (HumanTurn(*this) && CardIs(*this, config::kSpecialStepCard)) {
    PlayAndLog(config::kPassMoveText, config::kLogPrefixSpecialStep);
  }
  ShowHint(config::kStepChoiceHint, false);
  ShowHint(config::kStepChoiceArmedHint, false);
  // The choice may have been offered to more than one worker, so all are put back to idle before
  // the turn advances.
  Internals::DeselectAll(*this);
  Internals::StepEnd(*this, config::kDebugPassSpecialStep);
}

// One button serves two cards that differ here only in the log prefix. At most one pass is played,
// and a holder of neither card ends the step without one.
void GameManager::PassGroupOrRecordedStep(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPassStepD)) return;
  if (HumanTurn(*this)) {
    if (CardIs(*this, config::kGroupStepCard)) {
      PlayAndLog(config::kPassMoveText, config::kLogPrefixPassGroupStep);
    } else if (CardIs(*this, config::kCountedRecordedWorkerCard)) {
      PlayAndLog(config::kPassMoveText, config::kLogPrefixPassRecordedWorker);
    }
  }
  ShowHint(config::kPassGroupStepHint, false);
  ShowHint(config::kPassRecordedWorkerHint, false);
  Internals::DeselectAll(*this);
  Internals::StepEnd(*this, config::kDebugPassGroupOrRecordedStep);
}

// Closes the step itself instead of calling StepEnd, because the selection has to be moved before
// the turn advances.
void GameManager::PassTwoWorkerStep(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPassStepE)) return;
  ShowHint(config::kPassTwoWorkerStepHint, false);
  if (turn.currentPlayer != kNone && turn.selectedWorker != kNone) {
    Internals::DeselectWorker(*this, turn.selectedWorker);
    if (CardIs(*this, config::kTwoWorkerPassCard)) {
      // With exactly two workers the partner is the other index: selected 0 gives 1, and selected
      // 1 gives 0. CardIs has just confirmed that there is a current player, so the pointer is not
      // null.
      if (Current(*this)->workers.size() == 2) Internals::DeselectWorker(*this, turn.selectedWorker == 0 ? 1 : 0);
      // A pass may not be on offer at this point. Asking first skips it quietly, where PlayAndLog
      // would log an error.
      if (IsLegalText(config::kPassMoveText) && HumanTurn(*this)) {
        PlayAndLog(config::kPassMoveText, config::kLogPrefixPassTwoWorkers);
      }
    }
  }
  // This is the reverse of the order in StepEnd: AdvanceTurn below already finds no worker
  // selected and the last one stored as previous.
  turn.previousWorker = turn.selectedWorker;
  turn.selectedWorker = kNone;
  platform::Debug::Log(S(config::kDebugPassTwoWorkerStep));
  AdvanceTurn(kNone, false, true, false, true);
  turn.stepSwitch = false;
  turn.targetPosition = kNoCellPoint;
  seats.stepFlag = false;
  turn.awaitingNetwork = false;
}

void GameManager::PlayPassMove(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPlayPassMove)) return;
  // Set only after the forwarding, so online the sending call leaves it alone and the call with
  // fromNetwork set turns it on.
  cardRules.passSwitch = true;
  // A pass the rules engine offers the person by another card (the other
  // player's card lets them pass) is played there too, so that both boards
  // pass the turn together.
  const bool passListed = links.match != nullptr && turn.currentPlayer != kNone &&
                          links.match->GetSnapshot().CurrentPlayer == turn.currentPlayer + 1 &&
                          IsLegalText(config::kPassMoveText) && !CardIs(*this, config::kTokenPassCard);
  // Any one of three grounds is enough: the player's own pass card, a pass still pending, or a
  // pass the match lists. The token card is kept out of the listed case because its pass is played
  // by the next block.
  if (HumanTurn(*this) && (CardIs(*this, config::kPassCard) || cardRules.passPending || passListed)) {
    ShowHint(config::kPassPromptChoicesHint, false);
    ShowHint(config::kPassPromptOfferHint, false);
    PlayAndLog(config::kPassMoveText, config::kLogPrefixPassPrompt);
    // Cleared with the pass it stood for, so that it does not count as a ground again on a later
    // call.
    cardRules.passPending = false;
  }
  if (HumanTurn(*this) && CardIs(*this, config::kTokenPassCard)) {
    ShowHint(config::kPassPromptChoicesHint, false);
    ShowHint(config::kPassPromptOfferHint, false);
    StartCoroutine(MatchEffects::DestroyPairEffects());
    PlayAndLog(config::kPassMoveText, config::kLogPrefixPassTokens);
    cardRules.passPending = false;
  }
  ShowHint(config::roles::kOtherWorkerPassHint, false);
  // Reached whether or not a pass was played, so a computer's turn also has its worker released
  // and its step ended.
  if (turn.selectedWorker != kNone) Internals::DeselectWorker(*this, turn.selectedWorker);
  Internals::StepEnd(*this, config::kDebugPlayPassMove);
}

void GameManager::EndSpecialStep(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPlaySpecialMoveA)) return;
  // The end-of-step button also ends a card's optional extra that the rules
  // engine still waits on (the person's turn goes no further).
  const bool extraLeft = links.match != nullptr && turn.currentPlayer != kNone &&
                         links.match->GetSnapshot().CurrentPlayer == turn.currentPlayer + 1 &&
                         IsLegalText(config::kSpecialStepEndText);
  // Either the special step card or an end text that the match itself lists is enough, which lets
  // this handler close the extras of other cards too.
  if (HumanTurn(*this) && (CardIs(*this, config::kSpecialStepCard) || extraLeft)) {
    PlayAndLog(config::kSpecialStepEndText, config::kLogPrefixSpecialStep);
    // Asked only after the end text is played, since the builds it looks for are those the match
    // lists next. When a build is due, the return keeps the player on turn and skips the clean-up
    // and StepEnd below.
    if (CardIs(*this, config::kOtherWorkerStepCard) && BuildAfterMoves(*this)) return;
  }
  cardRules.specialStepArmed = false;
  // A wind card's wind left out by the end of the step (the swinging wind's
  // "done" keeps it) still blocks its direction: its arrow stays drawn.
  const bool windStands = cardRules.directionX != kNoCell &&
                          (CardIs(*this, cards::WindSwingCard) || CardIs(*this, cards::DirectionMarkCard));
  if (!windStands) StartCoroutine(MatchEffects::ClearDirectionIndicator(true));
  // The effect loops stop in either case; a standing wind spares only the arrow.
  StartCoroutine(MatchEffects::StopDirectionEffectLoops());
  ShowHint(config::kStepChoiceHint, false);
  ShowHint(config::kStepChoiceArmedHint, false);
  Internals::DeselectAll(*this);
  Internals::StepEnd(*this, config::kDebugSpecialMoveA);
}

void GameManager::StartSpecialMove(bool fromNetwork) {
  // Cleared before the forwarding, so an online player's last tap is forgotten as soon as the
  // command is sent, not when it comes back.
  turn.tappedCellX = kNoCell;
  turn.tappedCellY = kNoCell;
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdPlaySpecialMoveB)) return;
  turn.stepSwitch = false;
  ShowHint(config::kSpecialMoveHint, false);
  const bool human = HumanTurn(*this);
  if (!CardIs(*this, config::kSpecialSwitchCard) && human) ShowHint(config::kSpecialMoveOfferHint, true);
  const bool spend = CardIs(*this, config::kSpecialSpendCard);
  // Played before the snapshot is read below, so the panels follow the player the match names
  // after this text.
  if (human && spend) PlayAndLog(config::kSpendStayText, config::kLogPrefixSpecialMove);
  const int cp = turn.currentPlayer;
  if (spend && cp >= 0 && cp < kMaxPlayers) {
    // Both marks are set for a computer player as well, although no text is played for it here.
    // The range check keeps the writes inside the per-player arrays.
    cardRules.specialStepSpent[static_cast<std::size_t>(cp)] = true;
    cardRules.specialStepThisTurn[static_cast<std::size_t>(cp)] = true;
    CardIndicatorView::Show(cp, false, true);
  }
  if (CardIs(*this, config::kSpecialReselectCard) && cp >= 0 && cp < kMaxPlayers) {
    cardRules.specialSeriesStarted[static_cast<std::size_t>(cp)] = true;
  }
  const int r = links.match != nullptr ? links.match->GetSnapshot().CurrentPlayer : 0;
  // The match counts players from 1 and the panels from 0: for player 1, panel 0 slides in and
  // panel 1 is hidden; for player 2 it is the other way round. It is a lambda because only the
  // three card branches below show the panels.
  auto panels = [&] {
    StartCoroutine(MatchEffects::SlideInPlayerCardPanel(r - 1));
    StartCoroutine(MatchEffects::SetPlayerCardPanelText(r - 1, S(config::kSpecialMovePanelText)));
    StartCoroutine(MatchEffects::HidePlayerCardPanel(r == 1 ? 1 : 0));
  };
  // The branches exclude each other in this order. With none of the three cards no worker is
  // changed and only the hints and flags are updated.
  if (CardIs(*this, config::kSpecialReselectCard)) {
    panels();
    if (Worker* w = WorkerAt(*this, turn.selectedWorker)) {
      w->stateTag = worker_states::kWorkerStateActive;
      w->SelectWorker(true);
    }
  } else if (spend) {
    panels();
    PlayerState* p = Current(*this);
    for (std::size_t k = 0; p != nullptr && k < p->workers.size(); ++k) {
      // The selection moves along with the loop, so every worker is marked but the index ends on
      // the last slot: with two workers it is left at 1.
      turn.selectedWorker = static_cast<int>(k);
      if (Worker* w = p->workers[k].get()) {
        w->stateTag = worker_states::kWorkerStateActive;
        w->SelectWorker(true);
        w->isSelected = true;
      }
    }
  } else if (CardIs(*this, config::kSpecialSwitchCard)) {
    panels();
    if (Worker* w = WorkerAt(*this, turn.selectedWorker)) {
      // The worker selected so far goes idle before worker 0 takes over. If it is worker 0 itself,
      // the active tag set below replaces this one, so the two steps must stay in this order.
      w->stateTag = config::kIdleTag;
      w->SelectWorker(true);
      w->StopAllCoroutines();
    }
    StopAllCoroutines();
    ClearCellHighlights();
    cardRules.specialMoveActive = true;
    // The switch card always goes on with the first worker, whichever one was selected before.
    turn.selectedWorker = 0;
    if (Worker* w = WorkerAt(*this, 0)) {
      w->stateTag = worker_states::kWorkerStateActive;
      w->SelectWorker(true);
    }
  }
  seats.stepFlag = false;
  turn.awaitingNetwork = false;
}

// Offers the workers without playing a text or advancing the turn: the same player goes on and has
// yet to choose.
void GameManager::HighlightAllWorkers(bool fromNetwork) {
  if (!fromNetwork && Internals::ForwardToRelay(*this, &MatchRelay::CallCmdHighlightAllWorkers)) return;
  ShowHint(config::kSelectAllHint, false);
  PlayerState* p = Current(*this);
  for (std::size_t k = 0; p != nullptr && k < p->workers.size(); ++k) {
    // As in the special move, the index ends on the last slot although all the workers are marked
    // as selected, so it does not tell which one the player will use.
    turn.selectedWorker = static_cast<int>(k);
    if (Worker* w = p->workers[k].get()) {
      w->isActing = true;
      w->isSelected = true;
      w->stateTag = worker_states::kWorkerStateActive;
      w->SelectWorker(true);
    }
  }
  turn.awaitingNetwork = false;
}

}  // namespace game
