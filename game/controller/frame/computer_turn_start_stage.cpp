// The per-frame update's start of a computer turn: the move choice is
// started, and once the bridge holds the chosen text the worker it moves is
// selected (or the player action it stands for is called), as the local
// player's taps would.
#include <string>
#include <string_view>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/presentation_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/names/board_config.h"
#include "game/model/worker.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/actions/turn_config.h"
#include "game/records/card_names.h"
#include "game/controller/frame/dispatch_config.h"
#include "game/controller/frame/dispatch_internal.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/turn_outcome_internal.h"
#include "game/names/outcome_config.h"
#include "game/names/turn_flow_config.h"
#include "platform/core/debug.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;
namespace B = board_config;

std::string S(std::string_view text) { return std::string(text); }

bool At(const std::string& t, std::size_t i, std::string_view code) {
  return t.size() >= i + code.size() && std::string_view(t).substr(i, code.size()) == code;
}

// The board cell named at position i of a text.
std::pair<int, int> CellAt(const std::string& t, std::size_t i) {
  if (t.size() < i + 2) return {kNoCell, kNoCell};
  const Vector2 c = GameManager::NotationToCell(std::string_view(t).substr(i, 2));
  return {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2};
}

// The rules engine's position waits for a set-up choice.
bool WaitsForSetUpChoice(const match::GameMatch& m) {
  const rules::GameState* state = m.CurrentState();
  return state != nullptr && state->Phase != nullptr && state->Phase->Is(rules::PhaseId::SETUP_CHOICE);
}

}  // namespace

// A road that lost the computer's step (the step is taken, yet no worker is
// selected, no decision is asked for and nothing is busy while the rules
// engine has the computer to move) would leave the match standing: after a
// few such frames the computer decides again from the start of its turn.
void GameManager::FrameStages::ComputerLostWatch(GameManager& gm) {
  const int cp = gm.turn.currentPlayer;
  const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
  const bool lost = gm.seats.randomSeat && gm.turn.stepTaken && !gm.seats.isGameOver && !gm.seats.isOnline && cp >= 0 &&
                    static_cast<std::size_t>(cp) < gm.board.players.size() &&
                    gm.board.players[static_cast<std::size_t>(cp)].isComputer && gm.turn.selectedWorker == kNone &&
                    gm.links.match != nullptr && gm.links.match->GetSnapshot().CurrentPlayer == cp + 1 && bridge != nullptr &&
                    bridge->state.load() == kBridgeIdle && !bridge->SearchRunning() && !gm.IsInputBlocked(false) &&
                    gm.turn.tappedCellX == kNoCell;
  if (!lost) {
    gm.boardInput.computerLostFrames = 0;
    return;
  }
  if (++gm.boardInput.computerLostFrames < config::dispatch::kLostFrames) return;
  gm.boardInput.computerLostFrames = 0;
  gm.AddLogLine(config::dispatch::kDecidesAfresh);
  dispatch::OfferEngineSteps(gm, cp);
  gm.turn.stepTaken = false;
}

bool GameManager::FrameStages::UpdateComputerTurnStart(GameManager& gm) {
  const int cp = gm.turn.currentPlayer;
  FrameStages::ComputerLostWatch(gm);
  if (!gm.seats.randomSeat || gm.turn.stepTaken || cp < 0 || static_cast<std::size_t>(cp) >= gm.board.players.size() ||
      !gm.board.players[static_cast<std::size_t>(cp)].isComputer || gm.links.match == nullptr) {
    return false;
  }
  game::GameManager::ActionSteps::TimingPoint(gm, 19);
  const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
  if (bridge == nullptr) return false;
  // The computer chooses its step.
  auto restart = [&] {
    const int p = gm.seats.savedCurrentPlayer != kNone ? gm.seats.savedCurrentPlayer : gm.turn.currentPlayer;
    bridge->modeName = StoredPlayerType(p);
    gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
  };
  if (bridge->state == kBridgeIdle) {
    // A match the rules engine has decided on a road that did not end it
    // offers nothing to choose: each computer turn would find it decided and
    // put the bridge back, again and again. It ends as the rules have it.
    if (!gm.seats.isOnline && !gm.seats.isGameOver && gm.MatchDecided() && outcome::EndMatchTheRulesWon(gm)) {
      platform::Debug::LogWarning(F::kDebugDecidedByTheRules);
      return false;
    }
    restart();
    return false;
  }
  if (bridge->state != kBridgeAccepted) return false;
  PlayerState& player = gm.board.players[static_cast<std::size_t>(cp)];
  const std::string card = player.cardName;
  const std::string T = bridge->chosenMove;
  auto W = [&](int i) -> Worker* {
    return i >= 0 && static_cast<std::size_t>(i) < player.workers.size() ? player.workers[static_cast<std::size_t>(i)].get()
                                                                          : nullptr;
  };
  const bool card27 = card == cards::SameLevelSecondMoveCard.name();
  if (card27 && !T.empty() && T == B::kSpendCounterMoveText) {
    // The card's special step: played here, then the next step is chosen.
    if (!gm.IsLegalText(T)) {
      platform::Debug::LogError(S(config::kDebugIllegalText) + T);
      bridge->state = kBridgeIdle;
      bridge->ResyncMatches("");
      restart();
      return false;
    }
    bridge->state = kBridgeIdle;
    gm.links.turnUntouched = false;
    gm.PlayOnBothMatches(T);
    gm.AddLogLine(S(config::kComputerLabel) + gm.links.modeText.value_or("") + S(F::kSpecialKind) + T +
               S(config::kLogStatusLead) + gm.links.match->GetSnapshot().StatusText + S(config::kLogLineTail));
    gm.turn.selectedWorker = 0;
    gm.ArmSecondMove(false);
    restart();
    return false;
  }
  // A card word (it names no cell): played here, then the next step is
  // chosen (or the turn goes on).
  if (config::card_words::IsCardWord(T)) {
    bridge->state = kBridgeIdle;
    if (!card_words::PlayComputerCardWord(gm, T)) {
      platform::Debug::LogError(S(config::kDebugIllegalText) + T);
      bridge->ResyncMatches("");
      restart();
    }
    return false;
  }
  if (card27 && T == config::kPassText && gm.turn.selectedWorker == kNone) {
    gm.turn.selectedWorker = 0;
    if (Worker* w = W(0)) w->selected = true;
    return false;
  }
  if (T.empty()) return false;
  // Texts no worker acts on, so no dispatch case would take them: the set-up
  // choice the rules engine waits for once the workers stand (a mark put on
  // a cell, "[ring]:b3", or "done" where the player has none to make), and
  // the end of the moves before any worker has moved ("done", where the card
  // opens the turn with moves it may skip). Each is played on both matches
  // here; the rules engine's next player (the next chooser, or the one who
  // opens play) gets the turn when the engine hands it on, as after a
  // person's choice, and otherwise the player goes on to what it offers next
  // (a build by a worker it names).
  if (WaitsForSetUpChoice(*gm.links.match) ||
      (T == rules::texts::kNoCellText && gm.turn.selectedWorker == kNone && gm.IsLegalText(T))) {
    bridge->state = kBridgeIdle;
    if (!gm.PlayOnBothMatches(T)) {
      bridge->ResyncMatches("");
      restart();
      return false;
    }
    gm.links.turnUntouched = false;
    const match::GameSnapshot after = gm.links.match->GetSnapshot();
    gm.AddLogLine(S(config::kComputerLabel) + gm.links.modeText.value_or("") + S(F::kSpecialKind) + T +
               S(config::kLogStatusLead) + after.StatusText + S(config::kLogLineTail));
    const int next = after.CurrentPlayer - 1;
    if (next != cp && next >= 0 && static_cast<std::size_t>(next) < gm.board.players.size() && after.Winner == 0) {
      gm.AdvanceTurn(next, false, false, false, true);
    } else {
      restart();
    }
    return false;
  }
  // No legal move at all: the player is told and the turn ends. The stage
  // stops here rather than go on with a text chosen for the previous player.
  if (gm.links.match->GetLegalMoveTexts().empty()) {
    const std::size_t other = static_cast<std::size_t>(1 - cp);
    if (other >= gm.board.players.size() || gm.board.players[other].cardName != cards::NoResignMessageCard.name()) {
      platform::Debug::Log(F::kDebugNoComputerMove);
      gm.timers.messagePending = true;
      gm.timers.messageSwitch = false;
      gm.timers.messageDetail.clear();
      gm.timers.messageText = gm.texts.PlayerNumbered(cp);
    }
    game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, cp);
    platform::Debug::Log(F::kDebugComputerTurnEnds);
    gm.AdvanceTurn(kNone, false, true, false, true);
    return false;
  }
  // 7. Does the text need an acting worker?
  const std::size_t n = T.size();
  const auto [tx, ty] = CellAt(T, 0);
  const bool move = At(T, 2, B::kMoveCode);
  const bool alt = At(T, 2, B::kAltMoveCode);
  const bool ownerIsOther = GetPlayerIndexAt(gm.board.players, tx, ty) != cp;
  auto holds = [&](cards::CardId c) { return gm.GetPlayerIndexWithCard(c) != kNone; };
  // The special entry of the card at 49 moves another player's worker (its
  // power makes an opposing worker leap over one of its own): the player's
  // own moves are ordinary moves.
  const bool otherStart = GetPlayerIndexAt(gm.board.players, tx, ty) != kNone && ownerIsOther;
  // Its power's leap: the opposing worker beside one of the player's leaps
  // over it ("c2=>a2"); the worker leapt over acts.
  auto is = [&](cards::CardId c) { return card == c.name(); };
  const bool leap = is(cards::SpecialEntryCard) && n == 6 && At(T, 2, rules::texts::kContinuationSeparator) && otherStart;
  const bool card45Free = !gm.cardRules.cardFlags45[static_cast<std::size_t>(cp)];
  const bool buildWithWorker = n > 15 && At(T, 4, B::kCellActionPrefix) && At(T, 7, F::kBuildWorkerSeparator);
  const bool needsWorker =
      (n == 2 && is(cards::OneCellActionCard) && card45Free) || (n == 6 && move) ||
      (n == 6 && alt && is(cards::NoReselectCard) && ownerIsOther) ||
      (n > 12 && move && At(T, 6, F::kPartSeparator) &&
       (is(cards::CardId{48}) || is(cards::CardId{58}) || is(cards::CardId{57}) || is(cards::CardId{64}))) ||
      (n == 13 && move && is(cards::CardId{51}) && At(T, 6, B::kLinkCode)) ||
      (n > 9 && move && is(cards::ReturnBanCard) && gm.cardRules.cardStepCounter == 0) ||
      (n > 4 && !move && At(T, 2, B::kCellActionPrefix)) ||
      (buildWithWorker && (is(cards::BonusClearCard) || is(cards::WorkerSwitchStepCard) || is(cards::CardId{59}) ||
                           is(cards::CardId{38}) || is(cards::CardId{60}))) ||
      (is(cards::PerimeterStepCard) && move) ||
      (is(cards::CardId{59}) && move) || leap || (is(cards::SameLevelSecondMoveCard) && move && n > 6) ||
      (is(cards::FlaggedStepCard) && move) || (is(cards::PushThroughCard) && n > 5 && alt) ||
      (is(cards::SpecialEntryCard) && n > 5 && alt && otherStart) ||
      (n > 12 && move && At(T, 6, B::kLinkCode) && holds(cards::CardId{51})) ||
      (n > 12 && move && At(T, 6, B::kLinkCode) && At(T, 9, B::kAltMoveCode) && holds(cards::CardId{26})) ||
      (n > 9 && move && At(T, 6, B::kAltMoveCode) && holds(cards::CardId{26}));
  // A text of the card's own shape that no worker's road shows step by step
  // (nothing would take it): played whole.
  const auto wholeText = [&] {
    if (!dispatch::PlayWholeText(gm, *bridge, cp)) {
      bridge->state = kBridgeIdle;
      bridge->ResyncMatches("");
      restart();
    }
    return false;
  };
  if (!needsWorker) return wholeText();
  // 10. The acting worker.
  if (n == 2 && is(cards::OneCellActionCard) && card45Free) {
    gm.turn.selectedWorker = 0;
    gm.turn.stepTaken = true;
    gm.BringInWorker(false);
    return false;
  }
  if (is(cards::SpecialEntryCard) && n >= 6 && alt && otherStart) {
    gm.turn.selectedWorker = 0;
    gm.turn.stepTaken = true;
    if (Worker* w = W(0)) {
      w->selected = true;
      w->SelectWorker(true);
    }
    return false;
  }
  if (is(cards::FlaggedStepCard) && n > 6) gm.ArmFlaggedStep(false);
  gm.turn.stepTaken = true;
  int w = kNone;
  bool selectOnly = true;
  if (buildWithWorker || (n >= 16 && At(T, 4, B::kCellActionPrefix) && At(T, 7, F::kBuildWorkerSeparator))) {
    const auto [bx, by] = CellAt(T, 14);
    w = GetWorkerIndexAt(gm.board.players, bx, by);
    gm.turn.selectedWorker = w;
    if (!is(cards::CardId{59})) {
      gm.ChooseBuildFirst(false);
    } else {
      gm.busy[BusyFlag::buildDecisionOpen] = true;
      if (Worker* b = W(w)) b->stateText = std::string(WorkerState::Build);
    }
  } else if (leap) {
    const auto [bx, by] = CellAt(T, 4);
    w = GetWorkerIndexAt(gm.board.players, (tx + bx) / 2, (ty + by) / 2);
  } else if (alt && is(cards::PushThroughCard) && ownerIsOther) {
    const auto [bx, by] = CellAt(T, 4);
    w = GetWorkerIndexAt(gm.board.players, (tx + bx) / 2, (ty + by) / 2);
  } else if (n == 6 && alt && is(cards::NoReselectCard) && ownerIsOther) {
    gm.turn.selectedWorker = 0;
    if (Worker* first = W(0)) first->OnTapped();
    w = 0;
    selectOnly = false;
  } else if (is(cards::HandOverCard) && ownerIsOther) {
    const std::string kept = T;
    game::GameManager::ActionSteps::HandOverTurnAction(gm);
    bridge->chosenMove = kept;
    w = GetWorkerIndexAt(gm.board.players, tx, ty);
    gm.boardInput.card60HandOver = true;
    gm.AddLogLine(S(config::kComputerLabel) + gm.links.modeText.value_or("") + S(F::kHandOverKind) +
               std::to_string(cp == 0 ? 2 : 1) + S(config::kLogStatusLead) + gm.links.match->GetSnapshot().StatusText +
               S(config::kLogLineTail));
  } else {
    gm.boardInput.card60HandOver = false;
    w = GetWorkerIndexAt(gm.board.players, tx, ty);
  }
  if (selectOnly) {
    gm.turn.selectedWorker = w;
    if (w == kNone) return false;
  }
  const PlayerState& now = gm.board.players[static_cast<std::size_t>(gm.turn.currentPlayer >= 0 ? gm.turn.currentPlayer : cp)];
  if (w >= 0 && static_cast<std::size_t>(w) < now.workers.size() && now.workers[static_cast<std::size_t>(w)] != nullptr) {
    Worker& acting = *now.workers[static_cast<std::size_t>(w)];
    acting.selected = true;
    acting.SelectWorker(true);
  }
  return false;
}

}  // namespace game
