// A selected worker that cannot go on: the no-move endings of two card
// states (stage 21), the stuck-worker checks (stage 22) with their forced
// resign and reset notices (stage 23), and the end of the frame (stage 28).
#include <string>

#include "app/localization/localization.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/frame/dispatch_internal.h"
#include "game/controller/frame/step_chain_config.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/names/turn_flow_config.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "rules/actions/move_text_literals.h"
#include "game/controller/state/display_texts.h"
#include "game/controller/state/match_links.h"
#include "game/controller/state/presentation_state.h"
#include "game/controller/state/scene_settings.h"
#include "game/controller/controller_fields.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/card_rule_state.h"
#include "game/controller/state/seat_state.h"
#include "game/controller/state/timers_messages.h"
#include "game/controller/state/turn_state.h"

namespace game {

using namespace step_chain;
namespace sc = step_config;

namespace {

std::string Str(std::string_view s) { return std::string(s); }

// The piece's move and build states are the move hints' own (step A and
// active), so a piece asks in its own state.
int StepsOf(GameManager& gm, const Worker& w, std::string_view state) {
  return gm.ComputeMoveHints(gm.Turn().currentPlayer, state, w.cellX, w.cellY);
}

// The worker's own state, with a second move counted as a move.
int StepsNow(GameManager& gm, const Worker& w) {
  return StepsOf(gm, w, w.stateText == WorkerState::MoveAgain ? WorkerState::Move : std::string_view(w.stateText));
}

bool LocalTurn(GameManager& gm) {
  return !CurrentIsComputer(gm) && (!gm.Seats().isOnline || gm.Seats().localPlayer == gm.Turn().currentPlayer);
}

bool StatusHas(GameManager& gm, std::string_view marker) {
  return card_actions::StatusText(gm).find(marker) != std::string::npos;
}

bool OnlyLegal(GameManager& gm, std::string_view text) {
  const std::vector<std::string> legal = card_actions::LegalMoveTexts(gm);
  return legal.size() == 1 && legal.front() == text;
}

// The rules engine lists a build first named for the worker ("blok:a2
// using a1"): a worker hemmed in before its move may still go on by it.
bool BuildsFirst(GameManager& gm, const Worker& w) {
  const std::string own = std::string(rules::texts::kSecondCellSeparator) +
                          GameManager::CellToNotation(static_cast<float>(w.cellX + 2), static_cast<float>(w.cellY + 2));
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (t.ends_with(own)) return true;
  }
  return false;
}

void DropSelection(GameManager& gm) {
  if (Worker* w = SelectedWorker(gm)) w->selected = false;
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
}

void RaiseNotice(GameManager& gm, bool tagged, std::string_view tag, std::string text) {
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageSwitch = tagged;
  ControllerFields::Timers(gm).messageDetail = Str(tag);
  ControllerFields::Timers(gm).messageText = std::move(text);
}

}  // namespace

bool GameManager::UpdateStage21() {
  PlayerState* p = Current(*this);
  Worker* w = SelectedWorker(*this);
  if (p == nullptr || w == nullptr || !SelectionValid(*this)) return false;
  // A worker that acts on a neighbour and cannot: the pass, once a turn.
  if (!stepChain.noMovePassSent && InState(w, WorkerState::ActOnNeighbour) &&
      StepsOf(*this, *w, WorkerState::ActOnNeighbour) == 0) {
    bool pass = true;
    if (Holds(*this, 23)) {
      const int other = OtherWorker(*this);
      const Worker* o = other != kNone ? WorkerOf(*this, turn.currentPlayer, other) : nullptr;
      if (o != nullptr && (StepsOf(*this, *o, WorkerState::ActOnNeighbour) != 0 ||
                           !InState(o, WorkerState::ActOnNeighbour))) {
        pass = false;
      }
    }
    if (pass) {
      stepChain.noMovePassSent = true;
      PassTwoWorkerStep(true);
      return true;
    }
  }
  // A worker that removes on a cell and has no cell left: the turn moves on,
  // unless the last text was a one-cell action (its own step still runs).
  if (!InState(w, WorkerState::RemoveAt) || StepsOf(*this, *w, WorkerState::RemoveAt) != 0 || IsInputBlocked(false)) {
    return false;
  }
  if (links.match == nullptr) return false;
  const std::vector<std::string> history = links.match->GetHistoryCopy();
  if (history.empty()) return false;  // nothing played yet: nothing to end
  const std::string& last = history.back();
  if (last.size() == 3 && last.compare(0, 1, sc::kCellActionPrefix) == 0) return false;
  // The computer's worker has no cell to remove on, yet the rules engine
  // keeps the computer to move with another step (a token, the end of the
  // step): the computer decides it as at the start of its turn, so that both
  // boards pass the turn together.
  if (p->isComputer && !seats.isOnline && links.match->GetSnapshot().CurrentPlayer == turn.currentPlayer + 1 &&
      !links.match->GetLegalMoveTexts().empty()) {
    turn.previousWorker = turn.selectedWorker;
    turn.selectedWorker = kNone;
    dispatch::OfferEngineSteps(*this, turn.currentPlayer);
    turn.stepTaken = false;
    return true;
  }
  ShowHint(sc::kNoMoveHint, false);
  AdvanceTurnFor(turn.currentPlayer, turn.selectedWorker);
  return true;
}

bool GameManager::UpdateStage22() {
  stepChain.stuckBuildOutcome = false;
  stepChain.stuckMoveOutcome = false;
  PlayerState* p = Current(*this);
  Worker* w = SelectedWorker(*this);
  if (p == nullptr || w == nullptr || !SelectionValid(*this)) return false;
  const auto cp = static_cast<std::size_t>(turn.currentPlayer);
  const bool build = InState(w, WorkerState::Build);
  const bool move = InState(w, WorkerState::Move);
  const bool stuck = StepsNow(*this, *w) == 0;
  // Check 1: a build step without a build.
  if (build && stuck && !Holds(*this, 17) && !Holds(*this, 30) && LocalTurn(*this) &&
      (StatusHas(*this, sc::kStuckMarkerBuildA) || StatusHas(*this, sc::kStuckMarkerBuildB))) {
    const bool firstStep = (Holds(*this, 7) && boardInput.card7StepCount == 0) ||
                           (Holds(*this, 41) && boardInput.card41StepCount == 0) ||
                           (Holds(*this, 11) && boardInput.card11StepCount == 0) ||
                           (Holds(*this, 47) && boardInput.card47Mode == 0);
    if (firstStep) {
      if (!OnlyLegal(*this, sc::kPassText)) {
        stepChain.stuckBuildOutcome = true;
        return false;
      }
    } else if (!(Holds(*this, 7) || Holds(*this, 41) || Holds(*this, 11) || Holds(*this, 47) || Holds(*this, 25))) {
      stepChain.stuckBuildOutcome = true;
      return false;
    }
  }
  // Check 2: the card-53 move step without a move.
  if (move && stuck && boardInput.card53Flag && Holds(*this, 53) && !StatusHas(*this, sc::kStuckMarkerMoveA)) {
    stepChain.stuckMoveOutcome = true;
    return false;
  }
  // Check 3: a build step the card lets end without a build.
  const int other = OtherWorker(*this);
  const Worker* o = other != kNone ? WorkerOf(*this, turn.currentPlayer, other) : nullptr;
  const bool both22 = Holds(*this, 22) && cardRules.cardFlags22[cp] && cardRules.cardFlags22B[cp];
  if (!CurrentIsComputer(*this) && build && stuck &&
      !(both22 && o != nullptr && StepsOf(*this, *o, WorkerState::Build) != 0) && !Holds(*this, 30) &&
      (!seats.isOnline || OnlyLegal(*this, sc::kPassText)) &&
      ((Holds(*this, 7) && boardInput.card7StepCount > 0) || (Holds(*this, 41) && boardInput.card41StepCount > 0) ||
       (Holds(*this, 11) && boardInput.card11StepCount > 0) || (Holds(*this, 22) && cardRules.cardFlags22[cp]) ||
       (Holds(*this, 47) && boardInput.card47Mode > 0) || (Holds(*this, 25) && boardInput.card25FlagsA[cp]))) {
    if (both22) DeclineCardAction(false);
    if (Holds(*this, 25)) boardInput.card25FlagsB[cp] = true;
    if (OnlyLegal(*this, sc::kPassText)) {
      PlayOnBothMatches(sc::kPassText);
      AddLogLine(Str(sc::kAutoPassLog) + card_actions::StatusText(*this) + Str(sc::kLogClose));
    }
    HandleCellSelection(turn.currentPlayer, turn.selectedWorker, w->cellX, w->cellY, 0, 0, true);
    return false;
  }
  // Check 4: a move step without a move.
  if (!(move || InState(w, WorkerState::MoveAgain)) || !stuck || Holds(*this, 53) || Holds(*this, 40)) return false;
  if (Holds(*this, 27) && boardInput.card27Active) {
    if (LocalTurn(*this) && IsLegalText(sc::kPassText)) CommitSelectedMove(false);
    return false;
  }
  if (Holds(*this, 28)) {
    if (!CurrentIsComputer(*this) && !w->tapRestricted && (!seats.isOnline || LocalTurn(*this))) {
      CommitSelectedMove(false);
    }
    if (CurrentIsComputer(*this) || !w->tapRestricted) return false;
  }
  if (Holds(*this, 32) && cardRules.flaggedStepArmed[cp] && !boardInput.card32FlagsB[cp]) {
    if (!CurrentIsComputer(*this) && (!seats.isOnline || LocalTurn(*this))) CommitSelectedMove(true);
    return false;
  }
  if (Holds(*this, 27) && move) return false;
  if (Holds(*this, 49) && move && !boardInput.card49Flags[cp]) return false;
  if (!StatusHas(*this, sc::kStuckMarkerMoveB)) return false;
  if (BuildsFirst(*this, *w)) return false;
  if (GetPlayerIndexWithCard(cards::CardId{37}) != kNone &&
      !CheckCardMoveRule(board.players, board.heights, turn.currentPlayer, turn.selectedWorker) && LocalTurn(*this)) {
    const std::string pl = std::to_string(turn.currentPlayer + 1);
    const std::string wk = std::to_string(turn.selectedWorker + 1);
    const std::string& language = app::Localization::CurrentLanguage();
    std::string text;
    if (language == sc::kNoticeLanguageB) {
      text = Str(sc::kBlockedB1) + wk + Str(sc::kBlockedB2) + pl + Str(sc::kBlockedB3);
    } else {
      // The first language, and the default for a language without its own text.
      text = Str(sc::kBlockedA1) + pl + Str(sc::kBlockedA2) + wk + Str(sc::kBlockedA3);
    }
    RaiseNotice(*this, false, "", std::move(text));
  }
  DropSelection(*this);
  return false;
}

bool GameManager::UpdateStage23() {
  const bool buildOutcome = stepChain.stuckBuildOutcome;
  const bool moveOutcome = stepChain.stuckMoveOutcome;
  stepChain.stuckBuildOutcome = stepChain.stuckMoveOutcome = false;
  if (!buildOutcome && !moveOutcome) return false;
  if (Current(*this) == nullptr) return false;
  if (OnlyLegal(*this, sc::kResignText) && scene.autoResignEnabled) {
    const int c = turn.currentPlayer;
    const std::string prefix = CurrentIsComputer(*this)
                                   ? Str(sc::kComputerLogPrefix) + links.modeText.value_or("")
                                   : std::string(cards::DefaultCard.name());
    if (seats.isOnline) {
      // Published like any other move, so that the peer sees the resignation.
      PlayStepText(sc::kResignText, prefix);
    } else {
      PlayOnBothMatches(sc::kResignText);
      AddLogLine(prefix + Str(sc::kResignLogJoiner) + card_actions::StatusText(*this) + Str(sc::kLogClose));
    }
    ShowResignOutcome(c, buildOutcome ? sc::kResignDebugBuild : sc::kResignDebugMove);
    return false;
  }
  if (Worker* w = SelectedWorker(*this)) w->selected = false;
  if (buildOutcome) {
    RaiseNotice(*this, true, sc::kBuildResetTag, texts.textTable[kBuildResetNoticeEntry]);
    ShowHint(sc::kResetHintA, false);
    ShowHint(sc::kResetHintB, false);
  } else {
    RaiseNotice(*this, true, sc::kMoveResetTag, texts.textTable[kMoveResetNoticeEntry]);
  }
  turn.previousWorker = turn.selectedWorker;
  turn.selectedWorker = kNone;
  return false;
}

void GameManager::ShowResignOutcome(int loser, std::string_view debugText) {
  const int count = static_cast<int>(board.players.size());
  if (loser < 0 || loser >= count) return;
  const int winner = loser != 1 ? 1 : 0;
  if (winner >= count) return;
  PlayerState& won = board.players[static_cast<std::size_t>(winner)];
  if (!cards::Is(won.cardName, cards::CardId{61})) {
    platform::Debug::Log(Str(debugText));
    RaiseNotice(*this, false, "", texts.PlayerNumbered(loser));
  }
  RemovePlayerWorkers(loser);
  won.won = true;
  // The label shows twice the winner's index, as the outcome panel expects.
  if (presentation.playerInfoLabel != nullptr) {
    presentation.playerInfoLabel->set_text(Str(sc::kOutcomePrefix) + std::to_string(2 * winner) +
                                           Str(sc::kOutcomeSuffix));
  }
  for (const platform::Ref<Worker>& w : won.workers) {
    if (w == nullptr) continue;
    MatchEffects::sharedFlags()[0] = false;
    StartCoroutine(MatchEffects::FocusCameraOnWorker(w->gameObject(), false));
  }
  seats.isGameOver = true;
  if (seats.isOnline) UpdateStatistics(false, std::string());
}

bool GameManager::UpdateStage28() {
  TimingPoint(28);
  return true;
}

}  // namespace game
