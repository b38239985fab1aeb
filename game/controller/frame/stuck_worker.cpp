// A selected worker that cannot go on: the no-move endings of two card
// states (stage 21), the stuck-worker checks (stage 22) with their forced
// resign and reset notices (stage 23), and the end of the frame (stage 28).
#include <string>

#include "app/localization/localization.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/frame/dispatch_internal.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/frame/step_chain_config.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "game/names/turn_flow_config.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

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

bool GameManager::FrameStages::UpdateWorkerWithoutMoves(GameManager& gm) {
  PlayerState* p = Current(gm);
  Worker* w = SelectedWorker(gm);
  if (p == nullptr || w == nullptr || !SelectionValid(gm)) return false;
  // A worker that acts on a neighbour and cannot: the pass, once a turn.
  if (!gm.stepChain.noMovePassSent && InState(w, WorkerState::ActOnNeighbour) &&
      StepsOf(gm, *w, WorkerState::ActOnNeighbour) == 0) {
    bool pass = true;
    if (Holds(gm, 23)) {
      const int other = OtherWorker(gm);
      const Worker* o = other != kNone ? WorkerOf(gm, gm.turn.currentPlayer, other) : nullptr;
      if (o != nullptr && (StepsOf(gm, *o, WorkerState::ActOnNeighbour) != 0 ||
                           !InState(o, WorkerState::ActOnNeighbour))) {
        pass = false;
      }
    }
    if (pass) {
      gm.stepChain.noMovePassSent = true;
      gm.PassTwoWorkerStep(true);
      return true;
    }
  }
  // A worker that removes on a cell and has no cell left: the turn moves on,
  // unless the last text was a one-cell action (its own step still runs).
  if (!InState(w, WorkerState::RemoveAt) || StepsOf(gm, *w, WorkerState::RemoveAt) != 0 || gm.IsInputBlocked(false)) {
    return false;
  }
  if (gm.links.match == nullptr) return false;
  const std::vector<std::string> history = gm.links.match->GetHistoryCopy();
  if (history.empty()) return false;  // nothing played yet: nothing to end
  const std::string& last = history.back();
  if (last.size() == 3 && last.compare(0, 1, sc::kCellActionPrefix) == 0) return false;
  // The computer's worker has no cell to remove on, yet the rules engine
  // keeps the computer to move with another step (a token, the end of the
  // step): the computer decides it as at the start of its turn, so that both
  // boards pass the turn together.
  if (p->isComputer && !gm.seats.isOnline && gm.links.match->GetSnapshot().CurrentPlayer == gm.turn.currentPlayer + 1 &&
      !gm.links.match->GetLegalMoveTexts().empty()) {
    gm.turn.previousWorker = gm.turn.selectedWorker;
    gm.turn.selectedWorker = kNone;
    dispatch::OfferEngineSteps(gm, gm.turn.currentPlayer);
    gm.turn.stepTaken = false;
    return true;
  }
  gm.ShowHint(sc::kNoMoveHint, false);
  game::GameManager::ActionSteps::AdvanceTurnFor(gm, gm.turn.currentPlayer, gm.turn.selectedWorker);
  return true;
}

bool GameManager::FrameStages::UpdateStuckWorkers(GameManager& gm) {
  gm.stepChain.stuckBuildOutcome = false;
  PlayerState* p = Current(gm);
  Worker* w = SelectedWorker(gm);
  if (p == nullptr || w == nullptr || !SelectionValid(gm)) return false;
  const auto cp = static_cast<std::size_t>(gm.turn.currentPlayer);
  const bool build = InState(w, WorkerState::Build);
  const bool move = InState(w, WorkerState::Move);
  const bool stuck = StepsNow(gm, *w) == 0;
  // Check 1: a build step without a build.
  if (build && stuck && !Holds(gm, 17) && !Holds(gm, 30) && LocalTurn(gm) &&
      (StatusHas(gm, sc::kStuckBuildMarker) || StatusHas(gm, sc::kStuckDomeMarker))) {
    const bool firstStep = (Holds(gm, 7) && gm.boardInput.card7StepCount == 0) ||
                           (Holds(gm, 41) && gm.boardInput.card41StepCount == 0) ||
                           (Holds(gm, 11) && gm.boardInput.card11StepCount == 0) ||
                           (Holds(gm, 47) && gm.boardInput.card47Mode == 0);
    if (firstStep) {
      if (!OnlyLegal(gm, sc::kPassText)) {
        gm.stepChain.stuckBuildOutcome = true;
        return false;
      }
    } else if (!(Holds(gm, 7) || Holds(gm, 41) || Holds(gm, 11) || Holds(gm, 47) || Holds(gm, 25))) {
      gm.stepChain.stuckBuildOutcome = true;
      return false;
    }
  }
  // Check 3: a build step the card lets end without a build.
  const int other = OtherWorker(gm);
  const Worker* o = other != kNone ? WorkerOf(gm, gm.turn.currentPlayer, other) : nullptr;
  const bool both22 = Holds(gm, 22) && gm.cardRules.panelBuildFirstSpent[cp] && gm.cardRules.panelBuildFirstThisTurn[cp];
  if (!CurrentIsComputer(gm) && build && stuck &&
      !(both22 && o != nullptr && StepsOf(gm, *o, WorkerState::Build) != 0) && !Holds(gm, 30) &&
      (!gm.seats.isOnline || OnlyLegal(gm, sc::kPassText)) &&
      ((Holds(gm, 7) && gm.boardInput.card7StepCount > 0) || (Holds(gm, 41) && gm.boardInput.card41StepCount > 0) ||
       (Holds(gm, 11) && gm.boardInput.card11StepCount > 0) || (Holds(gm, 22) && gm.cardRules.panelBuildFirstSpent[cp]) ||
       (Holds(gm, 47) && gm.boardInput.card47Mode > 0))) {
    if (both22) gm.DeclineCardAction(false);
    if (OnlyLegal(gm, sc::kPassText)) {
      gm.PlayOnBothMatches(sc::kPassText);
      gm.AddLogLine(Str(sc::kAutoPassLog) + card_actions::StatusText(gm) + Str(sc::kLogClose));
    }
    gm.HandleCellSelection(gm.turn.currentPlayer, gm.turn.selectedWorker, w->cellX, w->cellY, 0, 0, true);
    return false;
  }
  // Check 4: a move step without a move.
  if (!(move || InState(w, WorkerState::MoveAgain)) || !stuck || Holds(gm, 53) || Holds(gm, 40)) return false;
  if (Holds(gm, 28)) {
    if (!CurrentIsComputer(gm) && !w->tapRestricted && (!gm.seats.isOnline || LocalTurn(gm))) {
      gm.CommitSelectedMove(false);
    }
    if (CurrentIsComputer(gm) || !w->tapRestricted) return false;
  }
  if (Holds(gm, 32) && gm.cardRules.flaggedStepArmed[cp]) {
    if (!CurrentIsComputer(gm) && (!gm.seats.isOnline || LocalTurn(gm))) gm.CommitSelectedMove(true);
    return false;
  }
  if (Holds(gm, 27) && move) return false;
  if (Holds(gm, 49) && move) return false;
  if (!StatusHas(gm, sc::kStuckMoveMarker)) return false;
  if (BuildsFirst(gm, *w)) return false;
  if (gm.GetPlayerIndexWithCard(cards::CardId{37}) != kNone &&
      !game::GameManager::ActionSteps::CheckCardMoveRule(gm, gm.board.players, gm.board.heights, gm.turn.currentPlayer, gm.turn.selectedWorker) && LocalTurn(gm)) {
    const std::string pl = std::to_string(gm.turn.currentPlayer + 1);
    const std::string wk = std::to_string(gm.turn.selectedWorker + 1);
    const std::string& language = app::Localization::CurrentLanguage();
    std::string text;
    if (language == sc::kGermanNoticeLanguage) {
      text = Str(sc::kBlockedGermanLead) + wk + Str(sc::kBlockedGermanMiddle) + pl + Str(sc::kBlockedGermanTail);
    } else {
      // The first language, and the default for a language without its own text.
      text = Str(sc::kBlockedEnglishLead) + pl + Str(sc::kBlockedEnglishMiddle) + wk + Str(sc::kBlockedEnglishTail);
    }
    RaiseNotice(gm, false, "", std::move(text));
  }
  DropSelection(gm);
  return false;
}

bool GameManager::FrameStages::UpdateForcedResign(GameManager& gm) {
  const bool buildOutcome = gm.stepChain.stuckBuildOutcome;
  gm.stepChain.stuckBuildOutcome = false;
  if (!buildOutcome) return false;
  if (Current(gm) == nullptr) return false;
  if (OnlyLegal(gm, sc::kResignText) && gm.scene.autoResignEnabled) {
    const int c = gm.turn.currentPlayer;
    const std::string prefix = CurrentIsComputer(gm)
                                   ? Str(sc::kComputerLogPrefix) + gm.links.modeText.value_or("")
                                   : std::string(cards::DefaultCard.name());
    if (gm.seats.isOnline) {
      // Published like any other move, so that the peer sees the resignation.
      gm.PlayStepText(sc::kResignText, prefix);
    } else {
      gm.PlayOnBothMatches(sc::kResignText);
      gm.AddLogLine(prefix + Str(sc::kResignLogJoiner) + card_actions::StatusText(gm) + Str(sc::kLogClose));
    }
    FrameStages::ShowResignOutcome(gm, c, sc::kResignDebugBuild);
    return false;
  }
  if (Worker* w = SelectedWorker(gm)) w->selected = false;
  RaiseNotice(gm, true, sc::kBuildResetTag, gm.texts.textTable[kBuildResetNoticeEntry]);
  gm.ShowHint(sc::kResetBuildHint, false);
  gm.ShowHint(sc::kResetDomeHint, false);
  gm.turn.previousWorker = gm.turn.selectedWorker;
  gm.turn.selectedWorker = kNone;
  return false;
}

void GameManager::FrameStages::ShowResignOutcome(GameManager& gm, int loser, std::string_view debugText) {
  const int count = static_cast<int>(gm.board.players.size());
  if (loser < 0 || loser >= count) return;
  const int winner = loser != 1 ? 1 : 0;
  if (winner >= count) return;
  PlayerState& won = gm.board.players[static_cast<std::size_t>(winner)];
  if (!cards::Is(won.cardName, cards::CardId{61})) {
    platform::Debug::Log(Str(debugText));
    RaiseNotice(gm, false, "", gm.texts.PlayerNumbered(loser));
  }
  game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, loser);
  won.won = true;
  // The label shows twice the winner's index, as the outcome panel expects.
  if (gm.presentation.playerInfoLabel != nullptr) {
    gm.presentation.playerInfoLabel->set_text(Str(sc::kOutcomePrefix) + std::to_string(2 * winner) +
                                           Str(sc::kOutcomeSuffix));
  }
  for (const platform::Ref<Worker>& w : won.workers) {
    if (w == nullptr) continue;
    MatchEffects::sharedFlags()[0] = false;
    gm.StartCoroutine(MatchEffects::FocusCameraOnWorker(w->gameObject(), false));
  }
  gm.seats.isGameOver = true;
  if (gm.seats.isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, false, std::string());
}

bool GameManager::FrameStages::UpdateFrameEnd(GameManager& gm) {
  game::GameManager::ActionSteps::TimingPoint(gm, 28);
  return true;
}

}  // namespace game
