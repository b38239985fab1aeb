// The worker-state step chain (stage 27): with a target read by stage 26,
// the link for the selected worker's state takes the step: it checks the
// target (for a person), plays the step's move text and starts the step's
// coroutine, offline on the controller or online through the relay. A
// computer player's text was played with its choice, so its links only
// start the coroutines. Every link that starts a step ends the frame's work.
#include <algorithm>
#include <string>

#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/frame/step_chain_config.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/frame/follower_choice.h"
#include "game/controller/frame/held_walk.h"
#include "game/controller/frame/opposing_move.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/controller/frame/token_shift.h"
#include "game/controller/routines/routine_steps.h"
#include "platform/core/debug.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

using namespace step_chain;
namespace sc = step_config;

namespace {

struct Step {
  GameManager& gm;
  Worker* w = nullptr;
  int player = kNone;
  int worker = kNone;
  int wx = 0, wy = 0;  // the worker's cell
  int dx = 0, dy = 0;  // the target (an offset; a cell for the cell cards)
  float fx = 0, fy = 0;
  bool computer = false;
};

std::string Str(std::string_view s) { return std::string(s); }

// Replaces every occurrence of `from` in `text` by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The last text played on the controller's match, or empty. A computer's
// step is in the rules engine before it is shown: its text is this one.
std::string LastPlayed(GameManager& gm) {
  if (gm.Links().match == nullptr) return {};
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  return history.empty() ? std::string() : history.back();
}

// The card-21 holder's worker stands on (bx, by), and the mover is not that holder.
bool OnTransparentWorker(Step& s, int bx, int by) {
  return !Holds(s.gm, 21) && s.gm.GetPlayerIndexWithCard(cards::CardId{21}) != kNone &&
         cards::Is(s.gm.GetOccupantAt(s.gm.Board().players, bx, by), cards::CardId{21});
}

void CompleteOnTransparentWorker(Step& s, int bx, int by, bool raiseWaiting) {
  GameManager& gm = s.gm;
  if (gm.Seats().isOnline) {
    if (raiseWaiting) ControllerFields::Turn(gm).awaitingNetwork = true;
    if (const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
      relay->CallCmdCompleteWorkerStep(s.player, s.worker, bx, by, s.fx, s.fy);
    } else {
      ControllerFields::Turn(gm).awaitingNetwork = false;
      platform::Debug::LogError(Str(sc::kNoRelayLog));
    }
    return;
  }
  s.w->stateText = Str(WorkerState::StepDone);
  gm.stepChain.card21CellX = bx;
  gm.stepChain.card21CellY = by;
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Seats(gm).stepFlag = false;
}

// --- the worker-state steps ---

bool StepDoneLink(Step& s) {
  s.gm.StartCoroutine(s.gm.ClearHighlightsRoutine(s.player, s.worker));
  return true;
}

bool DirectionStepLink(Step& s) {
  if (!s.computer) {
    const std::string text = GameManager::DirectionNameFromOffset(s.dx, s.dy);
    if (!s.gm.PlayStepText(text, sc::kDirectionLogPrefix)) {
      Cancel(s.gm);
      return true;
    }
    // The wind swing card's end of the step (keeping the token) was offered
    // beside the cells; the step is taken.
    s.gm.ShowHint(end_step::kEndStepHint, false);
  }
  FollowUp(
      s.gm, [&](MatchRelay& r) { r.CallCmdShortActionC(s.player, s.worker, s.fx, s.fy); },
      [&] { return s.gm.DirectionActionRoutine(s.player, s.worker, s.fx, s.fy); });
  return true;
}

bool ActOnNeighbourLink(Step& s) {
  GameManager& gm = s.gm;
  bool accepted = gm.CheckNeighbourRule(gm.Board().players, gm.Board().heights, s.player, s.wx, s.wy, s.dx, s.dy);
  if (!accepted && Holds(gm, 23)) {
    const int other = OtherWorker(gm);
    const Worker* o = other != kNone ? WorkerOf(gm, s.player, other) : nullptr;
    if (o != nullptr && InState(o, WorkerState::ActOnNeighbour)) {
      accepted = gm.CheckNeighbourRule(gm.Board().players, gm.Board().heights, s.player, o->cellX, o->cellY,
                                       s.dx - o->cellX, s.dy - o->cellY);
    }
    if (!accepted && InState(s.w, WorkerState::ActOnNeighbour)) {
      accepted = gm.CheckNeighbourRule(gm.Board().players, gm.Board().heights, s.player, s.wx, s.wy, s.dx - s.wx,
                                       s.dy - s.wy);
    }
  }
  if (!accepted) {
    Cancel(gm);
    return true;
  }
  if (!Holds(gm, 23)) return true;  // consumed: no other card acts here
  if (!s.computer && !gm.PlayStepText(Str(sc::kCard23ActionPrefix) + N(s.dx, s.dy), sc::kNeighbourLogPrefix)) {
    Cancel(gm);
    return true;
  }
  if (gm.Seats().isOnline && gm.Seats().localPlayer == s.player) {
    FollowUp(
        gm, [&](MatchRelay& r) { r.CallCmdWorkerAction(s.player, s.worker, s.fx, s.fy, true); },
        [&] { return gm.WorkerActionRoutine(s.player, s.worker, s.fx, s.fy, true); });
  } else {
    gm.StartCoroutine(gm.WorkerActionRoutine(s.player, s.worker, s.fx, s.fy, true));
  }
  return true;
}

bool RemoveAtLink(Step& s) {
  GameManager& gm = s.gm;
  if (!s.computer) {
    if (!gm.HasShortActionTextOn(gm.Board().players, gm.Board().heights, s.wx, s.wy, s.dx, s.dy) ||
        !gm.PlayStepText(Str(sc::kCellActionPrefix) + N(s.wx + s.dx, s.wy + s.dy), sc::kRemoveLogPrefix)) {
      Cancel(gm);
      return true;
    }
  }
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdRemoveTaggedAtCells(s.player, s.worker, s.fx, s.fy); },
      [&] { return gm.RemoveTaggedAtCellsRoutine(s.player, s.worker, s.fx, s.fy); });
  return true;
}

// --- the single-cell steps ---

bool Card54CellLink(Step& s) {
  GameManager& gm = s.gm;
  const int tx = s.wx + s.dx;
  const int ty = s.wy + s.dy;
  if (!s.computer) {
    if (!gm.HasMoveOnto(tx, ty)) {
      Cancel(gm);
      return true;
    }
    const Vector2 marked = game::GameManager::ActionSteps::IndexToCell(gm, s.player);
    const std::string text =
        PointIsCell(marked, kNoCell, kNoCell)
            ? Str(sc::kCard54ActionPrefix) + N(tx, ty)
            : N(static_cast<int>(marked.x), static_cast<int>(marked.y)) + Str(sc::kCellActionPrefix) + N(tx, ty);
    if (!gm.PlayStepText(text, sc::kCard54LogPrefix)) {
      Cancel(gm);
      return true;
    }
  }
  const float x = static_cast<float>(tx);
  const float y = static_cast<float>(ty);
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdShortActionA(s.player, s.worker, tx, ty); },
      [&] { return gm.TokenActionRoutine(s.player, s.worker, x, y); });
  return true;
}

bool ActionSTargetLink(Step& s) {
  GameManager& gm = s.gm;
  const int tx = s.wx + s.dx;
  const int ty = s.wy + s.dy;
  const std::string target = N(tx, ty);
  bool named = false;
  for (const std::string& m : card_actions::LegalMoveTexts(gm)) {
    if (m.size() == 6 && m.compare(2, 2, sc::kAltMoveCode) == 0 && m.compare(4, 2, target) == 0) named = true;
  }
  if (!gm.GetOccupantAt(gm.Board().players, tx, ty).empty() || !named) {
    Cancel(gm);
    return true;
  }
  const int cx = gm.CardRules().selectionCellX;
  const int cy = gm.CardRules().selectionCellY;
  if (!s.computer && !gm.PlayStepText(N(cx, cy) + Str(sc::kAltMoveCode) + target, sc::kActionSLogPrefix)) {
    Cancel(gm);
    return true;
  }
  const int p = GameManager::GetPlayerIndexAt(gm.Board().players, cx, cy);
  const int i = GameManager::GetWorkerIndexAt(gm.Board().players, cx, cy);
  const float x = static_cast<float>(tx);
  const float y = static_cast<float>(ty);
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdWorkerMove(p, i, tx, ty); },
      [&] { return game::GameManager::RoutineSteps::WorkerMoveRoutine(gm, p, i, x, y); });
  return true;
}

bool RangedCellLink(Step& s) {
  GameManager& gm = s.gm;
  const int tx = s.wx + s.dx;
  const int ty = s.wy + s.dy;
  if (!s.computer) {
    if (!gm.HasShortActionShapedOn(gm.Board().players, gm.Board().heights, s.wx, s.wy, s.dx, s.dy) ||
        !gm.PlayStepText(Str(sc::kCellActionPrefix) + N(tx, ty), sc::kRangedLogPrefix)) {
      Cancel(gm);
      return true;
    }
  }
  const int n = OnBoard(tx, ty) ? gm.Board().HeightAt(tx, ty) : 0;
  for (int i = 1; i <= n; ++i) {
    const bool last = i == n;
    FollowUp(
        gm, [&](MatchRelay& r) { r.CallCmdMoveAndBuild(s.player, s.worker, s.fx, s.fy, last); },
        [&] { return gm.MoveAndBuildRoutine(s.player, s.worker, s.fx, s.fy, last); });
  }
  if (!card_actions::SinglePass(gm)) return true;
  if (!gm.Seats().isOnline) {
    ControllerFields::Links(gm).turnUntouched = false;
    gm.PlayOnBothMatches(sc::kPassText);
  } else if (!s.computer) {
    gm.PlayOnBothMatches(sc::kPassText);
    if (const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
      relay->CallCmdApplyRemoteMoveText(Str(sc::kPassText), Str(sc::kPassLogText), gm.Seats().localPlayer, false, false);
    }
  }
  const std::string status = card_actions::StatusText(gm);
  if (s.computer) {
    gm.AddLogLine(Str(sc::kComputerLogPrefix) + gm.Links().modeText.value_or("") + Str(sc::kRangedKindText) + status +
                  Str(sc::kLogClose));
  } else {
    gm.AddLogLine(Str(sc::kPassLogLine) + status + Str(sc::kLogClose));
  }
  gm.ShowHint(sc::kRangedHint, false);
  return true;
}

bool DoubleMoveLink(Step& s) {
  GameManager& gm = s.gm;
  const int tx = s.wx + s.dx;
  const int ty = s.wy + s.dy;
  if (!game::GameManager::ActionSteps::AiCandidateTest(gm, s.player, tx, ty) || !s.w->doubleMoveFlag) {
    Cancel(gm);
    return true;
  }
  gm.boardInput.stepStartFlag = false;
  const float x = static_cast<float>(tx);
  const float y = static_cast<float>(ty);
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdApplyMoveWithSound(s.player, s.worker, x, y); },
      [&] { return gm.ApplyMoveWithSoundRoutine(s.player, s.worker, x, y); });
  return true;
}

bool Card26CellLink(Step& s) {
  GameManager& gm = s.gm;
  const std::string text = Str(sc::kCard26CellPrefix) + GameManager::CellToNotation(static_cast<float>(s.wx) + s.fx + 2.0f,
                                                                                     static_cast<float>(s.wy) + s.fy + 2.0f);
  if (!s.computer && !gm.PlayStepText(text, sc::kCard26LogPrefix)) {
    Cancel(gm);
    return true;
  }
  if (!gm.Seats().isOnline) gm.boardInput.card26Counts[static_cast<std::size_t>(s.player)] -= 1;
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdShortActionB(s.player, s.worker, s.fx, s.fy); },
      [&] { return gm.LinkedCellActionRoutine(s.player, s.worker, s.fx, s.fy); });
  return true;
}

// --- taps that act on another worker ---

bool PickLink(Step& s) {
  GameManager& gm = s.gm;
  const int bx = s.wx + s.dx;
  const int by = s.wy + s.dy;
  if (gm.GetOccupantAt(gm.Board().players, bx, by).empty()) {
    Cancel(gm);
    return true;
  }
  const int p = GameManager::GetPlayerIndexAt(gm.Board().players, bx, by);
  const int i = GameManager::GetWorkerIndexAt(gm.Board().players, bx, by);
  const bool accepted = (InState(s.w, WorkerState::PickOwn) && p == s.player) ||
                        (InState(s.w, WorkerState::PickOther) && p != s.player && !gm.IsGuardedCell(bx, by));
  if (!accepted) {
    Cancel(gm);
    return true;
  }
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdFinishAction(p, i, bx, by); },
      [&] { return gm.FinishActionRoutine(p, i); });
  return true;
}

// The move-other card by a person's taps: a tap on an opposing worker that
// the rules engine lets the holder move chooses it, and the next tap on one
// of its targets moves it there ("d1->d2"); the holder then builds. False:
// the tap is neither, the tap goes on to the holder's own move.
bool MoveOtherByTaps(Step& s) {
  GameManager& gm = s.gm;
  GameManager::StepChainFields& c = gm.stepChain;
  const int bx = s.wx + s.dx;
  const int by = s.wy + s.dy;
  const int p = GameManager::GetPlayerIndexAt(gm.Board().players, bx, by);
  const std::string_view separator = step_chain::OtherMoveSeparator(gm);
  if (p != kNone && p != s.player && step_chain::OtherWorkerMayMove(gm, bx, by)) {
    c.chosenOtherX = bx;
    c.chosenOtherY = by;
    gm.ClearCellHighlights();
    Cancel(gm);
    return true;
  }
  const int cx = c.chosenOtherX;
  const int cy = c.chosenOtherY;
  c.chosenOtherX = c.chosenOtherY = kNoCell;
  if (cx == kNoCell || p != kNone) return false;
  const std::string text = N(cx, cy) + Str(separator) + N(bx, by);
  if (!gm.IsLegalText(text) && !(s.computer && LastPlayed(gm) == text)) return false;
  const int op = GameManager::GetPlayerIndexAt(gm.Board().players, cx, cy);
  const int oi = GameManager::GetWorkerIndexAt(gm.Board().players, cx, cy);
  if (!gm.PlayStepText(text, sc::kMoveLogPrefix)) {
    Cancel(gm);
    return true;
  }
  gm.boardInput.card40Flag = true;
  const float x = static_cast<float>(bx);
  const float y = static_cast<float>(by);
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdWorkerMove(op, oi, bx, by); },
      [&] {
        // The drill card's holder has moved an opposing worker after its
        // build: the turn ends where the rules engine hands it on.
        if (Holds(gm, 57)) return opposing_move::AfterMove(gm, game::GameManager::RoutineSteps::WorkerMoveRoutine(gm, op, oi, x, y), s.player, s.worker);
        return step_chain::OtherWorkerMoved(gm, game::GameManager::RoutineSteps::WorkerMoveRoutine(gm, op, oi, x, y), s.player);
      });
  return true;
}

// The move-other card: its holder moves another player's worker to the cell
// stored for the card. False: declined, the tap goes on to the move.
bool MoveOtherAction(Step& s) {
  GameManager& gm = s.gm;
  // The leap card's opposing worker: a person's taps, or the computer's
  // (the leap is played before its second tap).
  if (Holds(gm, 49)) return MoveOtherByTaps(s);
  if (Holds(gm, 57) && !s.computer && InState(s.w, WorkerState::MoveOther)) return MoveOtherByTaps(s);
  if (!Holds(gm, 40)) return false;
  if (!s.computer && MoveOtherByTaps(s)) return true;
  const int bx = s.wx + s.dx;
  const int by = s.wy + s.dy;
  const int p = GameManager::GetPlayerIndexAt(gm.Board().players, bx, by);
  if (p == kNone) return false;
  if (!s.computer && !gm.HasLegalMoveAt(gm.Board().players, gm.Board().heights, bx, by)) return false;
  const int i = GameManager::GetWorkerIndexAt(gm.Board().players, bx, by);
  const Worker* occupant = WorkerOf(gm, p, i);
  if (occupant == nullptr || InState(occupant, WorkerState::Locked) || p == s.player) return false;
  if (gm.GetPlayerIndexWithCard(cards::CardId{21}) != kNone &&
      cards::Is(gm.Board().players[static_cast<std::size_t>(p)].cardName, cards::CardId{21})) {
    return false;
  }
  const auto cp = static_cast<std::size_t>(s.player);
  const float x = static_cast<float>(gm.stepChain.card40TargetX[cp]);
  const float y = static_cast<float>(gm.stepChain.card40TargetY[cp]);
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdApplyChosenMove(p, i, x, y); },
      [&] { return gm.ApplyChosenMoveRoutine(p, i, x, y); });
  return true;
}

// --- one-cell card actions ---

bool OneCellCardLink(Step& s) {
  GameManager& gm = s.gm;
  const int bx = s.wx + s.dx;
  const int by = s.wy + s.dy;
  const std::string text = N(bx, by);
  if (card_actions::RulesPlayer(gm) == s.player + 1 && Holds(gm, 45) &&
      (s.computer || gm.HasOneCellActionAt(gm.Board().players, gm.Board().heights, bx, by))) {
    if (!s.computer && !gm.PlayStepText(text, sc::kCardCellLogPrefix)) {
      Cancel(gm);
      return true;
    }
    gm.ShowHint(sc::kCardCellHint, false);
    const float x = static_cast<float>(bx);
    const float y = static_cast<float>(by);
    FollowUp(
        gm, [&](MatchRelay& r) { r.CallCmdCardAction(s.player, s.worker, x, y, true); },
        [&] { return gm.CardActionRoutine(s.player, s.worker, x, y, true); });
    return true;
  }
  const std::vector<int>& queue = gm.CardRules().extraWorkerPlayers;
  if (gm.GetPlayerIndexWithCard(cards::CardId{9}) == kNone || !gm.boardInput.outOfTurnStepActive || queue.empty() ||
      queue.front() < 0 || static_cast<std::size_t>(queue.front()) >= gm.Board().players.size()) {
    Cancel(gm);
    return true;
  }
  const int q = queue.front();
  const PlayerState& queued = gm.Board().players[static_cast<std::size_t>(q)];
  if (!queued.isComputer && !gm.HasOneCellActionWithOrigin(gm.Board().players, 0, 0, 0, bx, by)) {
    Cancel(gm);
    return true;
  }
  const bool handOver = gm.boardInput.handOverReturned && gm.CardRules().handOverSwappedComputer;
  if (queued.isComputer == handOver) {
    if (!gm.IsLegalText(text)) {
      platform::Debug::LogError(Str(sc::kIllegalStepLog) + text);
      Cancel(gm);
      return true;
    }
    if (gm.Seats().isOnline) {
      gm.PlayOnBothMatches(text);
      if (const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
        relay->CallCmdApplyRemoteMoveText(text, Str(sc::kCardCellLogPrefix) + text, gm.Seats().localPlayerCopy, false,
                                          true);
      }
    } else {
      gm.PlayAndLog(text, sc::kCardCellLogPrefix);
    }
  }
  int cx = bx;
  int cy = by;
  if (Holds(gm, 39)) {
    cx = Wrap(cx, s.dx);
    cy = Wrap(cy, s.dy);
  }
  const int n = WorkerCount(gm, q);
  const float x = static_cast<float>(cx);
  const float y = static_cast<float>(cy);
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdCardAction(q, n, x, y, false); },
      [&] { return gm.CardActionRoutine(q, n, x, y, false); });
  return true;
}

// --- the build ---

// The build as the rules engine lists it: a build that the engine lists only
// with its builder named (a build before the move, a build of one of two
// workers that both moved) gets the builder's cell, and one that the engine
// lists without a builder loses it. Any other text stays as composed.
std::string EngineBuildForm(GameManager& gm, const std::string& text, const std::string& builder) {
  if (gm.IsLegalText(text)) return text;
  const std::string separator = Str(sc::kBuildWorkerSeparator);
  const std::size_t at = text.find(separator);
  const std::string other = at == std::string::npos ? text + separator + builder : text.substr(0, at);
  return gm.IsLegalText(other) ? other : text;
}

// The beacon's shift: the text played, then the token and the worker shown
// on the new cell and the turn ended (online on every device, by the
// worker's move message).
bool ShiftLink(Step& s, const std::string& text) {
  GameManager& gm = s.gm;
  if (!gm.PlayStepText(text, sc::kTokenShiftLogPrefix)) {
    Cancel(gm);
    return true;
  }
  gm.ShowHint(sc::kSpecialMoveOfferHint, false);
  const int bx = s.wx + s.dx;
  const int by = s.wy + s.dy;
  gm.stepChain.buildStartFlag = false;
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdWorkerMove(s.player, s.worker, bx, by); },
      [&] { return token_shift::Shifted(gm, s.player, s.worker, bx, by); });
  return true;
}

bool BuildLink(Step& s) {
  GameManager& gm = s.gm;
  if (game::GameManager::ActionSteps::AnyPlayerFlagSet(gm)) return true;  // a decided match: the tap is ignored, the step kept
  if (s.dx == kNoCell || s.dy == kNoCell) {
    Cancel(gm);
    return true;
  }
  // After the beacon holder's build, a tap beside the worker on the token
  // shifts the token there with it, where the rules engine lists the shift.
  if (!s.computer && Holds(gm, 55)) {
    const std::string shift = token_shift::TextFor(gm, s.wx, s.wy, s.wx + s.dx, s.wy + s.dy);
    if (!shift.empty()) return ShiftLink(s, shift);
  }
  if (!s.computer &&
      !gm.CheckBuildRules(gm.Board().players, gm.Board().heights, s.player, s.worker, s.wx, s.wy, s.dx, s.dy)) {
    Cancel(gm);
    return true;
  }
  if (OnTransparentWorker(s, s.wx + s.dx, s.wy + s.dy)) {
    CompleteOnTransparentWorker(s, s.wx + s.dx, s.wy + s.dy, true);
    return true;
  }
  if (!s.computer) {
    int bx = s.wx + s.dx;
    int by = s.wy + s.dy;
    if (Holds(gm, 39)) {
      bx = Wrap(bx, s.dx);
      by = Wrap(by, s.dy);
    }
    const int h = OnBoard(bx, by) ? gm.Board().HeightAt(bx, by) : 0;
    // A person's dome below the top level, by the dome toggle.
    const bool toggled = OnBoard(bx, by) && dome_toggle::DomeByToggle(gm, bx, by, h);
    const bool dome = h == 3 || (Holds(gm, 4) && h <= 2 && gm.stepChain.domeToggleOn) || toggled;
    std::string text = Str(dome ? sc::kDomePrefix : sc::kBlockPrefix) + N(bx, by);
    const auto cp = static_cast<std::size_t>(s.player);
    const bool suffix = Holds(gm, 30) || (Holds(gm, 44) && WorkerCount(gm, s.player) > 1) ||
                        (Holds(gm, 59) && gm.Busy()[BusyFlag::buildDecisionOpen]) ||
                        (Holds(gm, 40) && gm.boardInput.card40Flag);
    if (suffix) text += Str(sc::kBuildWorkerSeparator) + N(s.wx, s.wy);
    // The build as the rules engine offers it: a card's power may name the
    // building worker where the card's rule does not, or the other way round.
    if (!gm.IsLegalText(text)) {
      const std::string named = text + Str(sc::kBuildWorkerSeparator) + N(s.wx, s.wy);
      const std::string plain = Str(dome ? sc::kDomePrefix : sc::kBlockPrefix) + N(bx, by);
      if (suffix && gm.IsLegalText(plain)) {
        text = plain;
      } else if (!suffix && gm.IsLegalText(named)) {
        text = named;
      }
    }
    const bool rewrite = (Holds(gm, 22) && gm.CardRules().panelBuildFirstSpent[cp] && gm.CardRules().panelBuildFirstThisTurn[cp]) ||
                         (Holds(gm, 33) && gm.boardInput.card33Flag) || (Holds(gm, 63) && gm.boardInput.card63Flag);
    bool play = true;
    std::string_view prefix = sc::kPlainBuildLogPrefix;
    if (rewrite) {
      text = ReplaceAll(text, sc::kBlockBuildToken, sc::kDomeBuildToken);
      prefix = sc::kCardBuildLogPrefix;
    } else if (Holds(gm, 47) && gm.boardInput.card47Mode == 0 && h < 2) {
      play = false;
    } else if (Holds(gm, 47) && gm.boardInput.card47Mode == 1) {
      text = ReplaceAll(ReplaceAll(text, sc::kBlockBuildToken, sc::kRaiseBuildToken), sc::kDomeBuildToken,
                        sc::kRaiseBuildToken);
    }
    if (play) text = EngineBuildForm(gm, text, N(s.wx, s.wy));
    if (play && !gm.PlayStepText(text, prefix)) {
      Cancel(gm);
      return true;
    }
    // The stacking card's second build is played: the worker has no build
    // step left while its effect runs.
    if (play && Holds(gm, 47)) gm.boardInput.card47Mode = 0;
    if (toggled && play) dome_toggle::Built(gm, bx, by);
    // The move-other holder's turn ends with this build.
    if (Holds(gm, 40)) {
      gm.boardInput.card40Flag = false;
      gm.stepChain.chosenOtherX = gm.stepChain.chosenOtherY = kNoCell;
    }
  }
  gm.stepChain.buildStartFlag = false;
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdCardPowerEffects(s.player, s.worker, s.fx, s.fy); },
      [&] { return gm.CardPowerEffectsRoutine(s.player, s.worker, s.fx, s.fy, true); });
  return true;
}

// --- the move ---


bool MoveLink(Step& s) {
  GameManager& gm = s.gm;
  const bool move = InState(s.w, WorkerState::Move);
  // Card #58's combined move names a second worker first; where the rules
  // engine offers the worker's plain step as it is (its power moves one
  // worker and builds with the others), the step needs no second worker.
  // The computer's step is in the rules engine before it is shown: then the
  // plain step is the last text played.
  const std::string step = N(s.wx, s.wy) + Str(sc::kMoveCode) + N(s.wx + s.dx, s.wy + s.dy);
  const bool plainStep = Holds(gm, 58) && (gm.IsLegalText(step) || (s.computer && LastPlayed(gm) == step));
  const bool noReference = gm.CardRules().cellEffectPlayer == kNone && gm.CardRules().cellEffectWorker == kNone &&
                           Holds(gm, 58) && WorkerCount(gm, s.player) > 1 && !plainStep;
  if (move && noReference) {
    Cancel(gm);
    return true;
  }
  if (!move && !InState(s.w, WorkerState::MoveAgain)) return true;
  if (noReference) return true;
  const int bx = s.wx + s.dx;
  const int by = s.wy + s.dy;
  const auto cp = static_cast<std::size_t>(s.player);
  const bool otherOnTarget = !gm.GetOccupantAt(gm.Board().players, bx, by).empty() &&
                             GameManager::GetPlayerIndexAt(gm.Board().players, bx, by) != s.player;
  const bool card49Action = Holds(gm, 49) && otherOnTarget && gm.HasStepOntoCorner();
  // The swap card's step onto a neighbouring opponent is its swap, which the
  // rules engine lists in its own shape ("d2<>d1"), not as a move.
  const bool swapAction =
      Holds(gm, 13) && GameManager::GetPlayerIndexAt(gm.Board().players, bx, by) != kNone &&
      GameManager::GetPlayerIndexAt(gm.Board().players, bx, by) != s.player && gm.IsLegalText(N(s.wx, s.wy) + Str(sc::kSwapSeparator) + N(bx, by));
  if (!s.computer &&
      !gm.CheckMoveRules(gm.Board().players, gm.Board().heights, s.player, s.worker, s.wx, s.wy, s.dx, s.dy, false, false,
                         false, true) &&
      !card49Action && !swapAction) {
    Cancel(gm);
    return true;
  }
  if (OnTransparentWorker(s, bx, by)) {
    const bool keep = Holds(gm, 13) ||
                      (Holds(gm, 48) && std::abs(bx) != 2 && std::abs(by) != 2 &&
                       gm.HasChainStepThrough(gm.Board().players, 0, s.wx, s.wy, s.dx, s.dy));
    if (!keep) {
      CompleteOnTransparentWorker(s, bx, by, false);
      return true;
    }
  }
  if (card49Action) {
    gm.ChooseCardStepWorkerAndCell(s.player, s.worker, bx, by, false);
    return true;
  }
  // A walk of several steps: held on the board while it may go on, played
  // whole at its last step.
  bool walkHeld = false;
  if (!s.computer && held_walk::Applies(gm, s.player)) {
    CardRuleState& cr = ControllerFields::CardRules(gm);
    const std::string walk = held_walk::Extended(gm, s.wx, s.wy, bx, by);
    if (!walk.empty() && held_walk::GoesOn(gm, walk)) {
      cr.actionText = walk;
      cr.walkHeld = true;
      walkHeld = true;
    } else if (held_walk::Holding(gm, s.player)) {
      cr.actionText.clear();
      cr.walkHeld = false;
      if (walk.empty() || !gm.PlayStepText(walk, sc::kMoveLogPrefix)) {
        Cancel(gm);
        return true;
      }
      walkHeld = true;
    }
  }
  if (!s.computer && !walkHeld) {
    const bool card32Deferred = Holds(gm, 32) && gm.CardRules().flaggedStepArmed[cp];
    const bool deferred = Holds(gm, 3) || Holds(gm, 28) || card32Deferred;
    std::string text;
    bool play = !deferred;
    if (!deferred) {
      text = ComposeMoveText(gm, s.wx, s.wy, s.dx, s.dy);
      // Several workers may follow the move: it waits for the person's pick.
      if (Holds(gm, 42) && follower_choice::Awaits(gm, s.player, s.worker, text)) {
        Cancel(gm);
        return true;
      }
    } else if (Holds(gm, 3)) {
      if (gm.CardRules().cardStepCounter == 1) {
        text = ComposeCard3MoveText(gm, s.wx, s.wy, s.dx, s.dy);
        play = true;
      }
    } else {
      // Accumulated: the move is committed as a whole later.
      std::string d = N(bx, by);
      if (gm.IsCellActionAllowed(bx, by, N(s.wx, s.wy), false)) {
        const Vector2 l = gm.LinkedPartnerOf(bx, by);
        d += Str(sc::kAltMoveCode) + N(static_cast<int>(l.x), static_cast<int>(l.y));
      }
      std::string& action = ControllerFields::CardRules(gm).actionText;
      action = action.empty() ? N(s.wx, s.wy) + Str(sc::kMoveCode) + d : action + Str(sc::kMoveCode) + d;
    }
    if (play && !gm.PlayStepText(text, sc::kMoveLogPrefix)) {
      Cancel(gm);
      return true;
    }
  }
  gm.boardInput.stepStartFlag = false;
  const std::string action = gm.CardRules().actionText;
  FollowUp(
      gm, [&](MatchRelay& r) { r.CallCmdResolveAction(s.player, s.worker, s.fx, s.fy, action); },
      [&] { return gm.ResolveActionRoutine(s.player, s.worker, s.fx, s.fy); });
  return true;
}

}  // namespace

bool GameManager::UpdateStepChain() {
  if (Current(*this) == nullptr) return true;
  Step s{*this};
  s.player = turn.currentPlayer;
  s.worker = turn.selectedWorker;
  s.w = SelectedWorker(*this);
  s.wx = frame.workerCellX;
  s.wy = frame.workerCellY;
  s.dx = frame.targetDx;
  s.dy = frame.targetDy;
  s.fx = stepChain.targetRead.x;
  s.fy = stepChain.targetRead.y;
  s.computer = CurrentIsComputer(*this);
  const bool valid = SelectionValid(*this) && s.w != nullptr;
  const auto is = [&](std::string_view state) { return valid && InState(s.w, state); };
  if (s.dx == kNoCell && !is(WorkerState::Build)) return true;  // no target reached the chain
  if (is(WorkerState::Card54Cell)) return Card54CellLink(s);
  if (is(WorkerState::PickOwn) || is(WorkerState::PickOther)) return PickLink(s);
  if (is(WorkerState::ActionSTarget)) return ActionSTargetLink(s);
  if (CellCardWithoutWorkers(*this) && Holds(*this, 45)) return OneCellCardLink(s);
  if (is(WorkerState::CardCell)) return OneCellCardLink(s);
  if (is(WorkerState::RangedCell)) return RangedCellLink(s);
  if (is(WorkerState::DoubleMove)) return DoubleMoveLink(s);
  if (is(WorkerState::Card26Cell)) return Card26CellLink(s);
  if (is(WorkerState::StepDone)) return StepDoneLink(s);
  if (is(WorkerState::DirectionStep)) return DirectionStepLink(s);
  if (is(WorkerState::ActOnNeighbour)) return ActOnNeighbourLink(s);
  if (is(WorkerState::RemoveAt)) return RemoveAtLink(s);
  if (is(WorkerState::Build)) return BuildLink(s);
  // The move-other card's action, then the move.
  if (!(CellCardWithoutWorkers(*this) && Holds(*this, 40))) {
    if (!valid) return true;
    if (!is(WorkerState::Move) && !is(WorkerState::MoveAgain) && !is(WorkerState::MoveOther)) return true;
  }
  if (MoveOtherAction(s)) return true;
  if (!valid) return true;
  return MoveLink(s);
}

namespace step_chain {

std::string_view OtherMoveSeparator(GameManager& gm) {
  return Holds(gm, 49) ? std::string_view(rules::texts::kContinuationSeparator) : sc::kMoveCode;
}

platform::IEnumerator OtherWorkerMoved(GameManager& gm, platform::IEnumerator move, int player) {
  co_yield std::move(move);
  // The leap card's holder moves after the leap: the rules engine offers
  // moves of the player's workers, and any of them may be chosen.
  if (gm.Turn().currentPlayer != player || !Holds(gm, 49)) co_return;
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
  gm.ClearCellHighlights();
  ControllerFields::Turn(gm).selectedWorker = kNone;
  // A computer chooses the move at the turn start again.
  if (p.isComputer) ControllerFields::Turn(gm).stepTaken = false;
  for (const platform::Ref<Worker>& w : p.workers) {
    if (w == nullptr) continue;
    w->selected = false;
    w->canAct = true;
    w->stateText = Str(WorkerState::Move);
    if (const platform::Ref<platform::Collider> collider = w->GetComponent<platform::Collider>()) {
      collider->set_enabled(true);
    }
  }
}

bool OtherWorkerMayMove(GameManager& gm, int x, int y) {
  const std::string start = N(x, y) + Str(OtherMoveSeparator(gm));
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (t.size() == 6 && t.starts_with(start)) return true;
  }
  return false;
}

std::string ComposeMoveText(GameManager& gm, int wx, int wy, int dx, int dy) {
  const std::string start = N(wx, wy) + Str(sc::kMoveCode);
  std::string tail;
  int bx = wx + dx;
  int by = wy + dy;
  if (Holds(gm, 39)) {
    bx = Wrap(bx, dx);
    by = Wrap(by, dy);
  }
  const bool ref57 = gm.CardRules().pickedPlayer != kNone && gm.CardRules().pickedWorker != kNone;
  const bool ref58 = gm.CardRules().cellEffectPlayer != kNone && gm.CardRules().cellEffectWorker != kNone;
  const bool with57 = Holds(gm, 57) && ref57;
  const bool with58 = Holds(gm, 58) && ref58;
  std::string text;
  std::string linked;  // the cell a step onto a linked token goes on to
  if (gm.IsCellActionAllowed(bx, by, N(wx, wy), ref57 || ref58)) {
    const Vector2 l = gm.LinkedPartnerOf(bx, by);
    const std::string link = N(static_cast<int>(l.x), static_cast<int>(l.y));
    linked = link;
    if (Holds(gm, 32)) {
      text = start + N(bx, by) + Str(sc::kAltMoveCode) + link;
    } else if (with57 || with58) {
      text = start + N(bx, by);
      tail = Str(sc::kLinkCode) + N(bx, by) + Str(sc::kAltMoveCode) + link;
    } else {
      text = start + N(bx, by) + Str(sc::kLinkCode) + N(bx, by) + Str(sc::kAltMoveCode) + link;
    }
  } else {
    text = start + N(bx, by);
  }
  const std::vector<std::string> legal = card_actions::LegalMoveTexts(gm);
  // The rules engine words the step on from a linked token its own way
  // ("c4->b3,b3=>d3"): its listed text of the step to the other token.
  if (!linked.empty() && tail.empty() && std::find(legal.begin(), legal.end(), text) == legal.end()) {
    const std::string onto = start + N(bx, by);
    for (const std::string& m : legal) {
      if (m.size() > onto.size() && m.starts_with(onto) && m.ends_with(linked)) text = m;
    }
  }
  const int ox = wx + dx;
  const int oy = wy + dy;
  // Any worker on the target counts, a card-less player's too (its card name
  // is empty).
  if (GameManager::GetPlayerIndexAt(gm.Board().players, ox, oy) != kNone) {
    if (Holds(gm, 13)) {
      text = N(wx, wy) + Str(sc::kSwapSeparator) + N(ox, oy);
      for (const std::string& m : legal) {
        if (m.find(text) != std::string::npos) text = m;
      }
    } else if (Holds(gm, 48)) {
      text = N(wx, wy) + Str(sc::kMoveCode) + N(ox, oy) + Str(sc::kPartSeparator) + N(ox, oy) +
             Str(sc::kAltMoveCode) + N(wx + 2 * dx, wy + 2 * dy);
      for (const std::string& m : legal) {
        if (m.size() > 12 && text.size() >= 13 && m.compare(0, 13, text, 0, 13) == 0) text = m;
      }
    }
  }
  // A push of the worker on the target straight on (whatever card its
  // player holds): the listed text.
  if (text == start + N(ox, oy) && GameManager::GetPlayerIndexAt(gm.Board().players, ox, oy) != kNone) {
    const std::string push = text + Str(rules::texts::kPushSeparator);
    for (const std::string& m : legal) {
      if (m.starts_with(push)) text = m;
    }
  }
  // The follow card lists every move of a worker with another of its
  // workers following into the cell left ("b3->a4&d2=>b3"): the follower the
  // person picked, else the first one listed; the resolution moves that
  // worker's piece.
  if (Holds(gm, 42)) {
    ResolutionState& rs = gm.resolution;
    rs.takerPlayer = rs.takerWorker = kNone;
    const std::vector<std::string> follows =
        text.size() == 6 ? follower_choice::FollowTexts(gm, text) : std::vector<std::string>{};
    if (!follows.empty()) {
      std::string m = follower_choice::Picked(gm, follows, text);
      if (m.empty()) m = follows.front();
      const Vector2 f = GameManager::NotationToCell(std::string_view(m).substr(text.size() + 1, 2));
      const int fx = static_cast<int>(f.x) - 2;
      const int fy = static_cast<int>(f.y) - 2;
      rs.takerPlayer = gm.Turn().currentPlayer;
      rs.takerWorker = GameManager::GetWorkerIndexAt(gm.Board().players, fx, fy);
      return m;
    }
  }
  const bool card51 = gm.GetPlayerIndexWithCard(cards::CardId{51}) != kNone;
  const auto refCell = [&](int player, int worker) {
    const Worker* r = WorkerOf(gm, player, worker);
    return r != nullptr ? N(r->cellX, r->cellY) : std::string();
  };
  const std::string refPart =
      with57 ? Str(sc::kPartSeparator) + refCell(gm.CardRules().pickedPlayer, gm.CardRules().pickedWorker) +
                   Str(sc::kAltMoveCode) + N(wx, wy)
      : with58 ? Str(sc::kPartSeparator) + refCell(gm.CardRules().cellEffectPlayer, gm.CardRules().cellEffectWorker) +
                     Str(sc::kAltMoveCode) + N(wx, wy)
               : std::string();
  // The pull card's step with a worker marked to be pulled into the cell
  // it leaves: the rules engine's text with the pull.
  if (Holds(gm, 64) && text.size() == 6) text = card_words::PullMoveText(gm, text);
  if (!card51) {
    if (with57 || with58) {
      text += refPart;
      for (const std::string& m : legal) {
        if (m == text + tail) text = text + tail;
      }
    }
    // A step that the rules engine carries on by itself (a slide on past
    // the tapped cell): the listed text.
    if (text.size() == 6 && std::find(legal.begin(), legal.end(), text) == legal.end()) {
      const std::string slide = text + Str(rules::texts::kDefaultJoin) + text.substr(4, 2) +
                                Str(rules::texts::kContinuationSeparator);
      const std::string forced = text + Str(rules::texts::kContinuationSeparator);
      for (const std::string& m : legal) {
        if (m.starts_with(slide) || m.starts_with(forced)) text = m;
      }
    }
    return text;
  }
  for (const std::string& m : legal) {
    if (with57 || with58) {
      if (m.size() >= 6 && text.size() >= 6 && m.compare(0, 6, text, 0, 6) == 0 &&
          m.find(refPart) != std::string::npos) {
        text = m;
      }
      continue;
    }
    if (m.size() < 6 || text.size() < 6 || m.compare(0, 6, text, 0, 6) != 0) continue;
    const std::string dest = text.substr(4, 2);
    if (m.compare(m.size() - 4, 2, sc::kAltMoveCode) == 0 && m.compare(m.size() - 6, 2, dest) == 0) {
      text = m;
    } else if (m.compare(m.size() - 4, 2, sc::kMoveCode) == 0 && m.compare(m.size() - 2, 2, dest) == 0) {
      text = m;
    } else if (m.size() >= 13 && text.size() >= 13 && m.compare(0, 13, text, 0, 13) == 0 &&
               m.rfind(sc::kAltMoveCode) != std::string::npos && m.rfind(sc::kAltMoveCode) > 13) {
      text = m;
    }
  }
  return text;
}

std::string ComposeCard3MoveText(GameManager& gm, int wx, int wy, int dx, int dy) {
  const int cx = gm.CardRules().bannedCellX;
  const int cy = gm.CardRules().bannedCellY;
  const int bx = wx + dx;
  const int by = wy + dy;
  std::string d = N(bx, by);
  if (gm.IsCellActionAllowed(bx, by, N(cx, cy), false)) {
    const Vector2 l = gm.LinkedPartnerOf(bx, by);
    d = N(static_cast<int>(l.x), static_cast<int>(l.y));
  }
  const std::string lead = N(cx, cy) + Str(sc::kMoveCode);
  const std::string plain = lead + d;
  std::string text;
  for (const std::string& m : card_actions::LegalMoveTexts(gm)) {
    const bool longMatch = m.size() > 9 && m.compare(0, 4, lead) == 0 && m.compare(m.size() - 2, 2, d) == 0;
    if (longMatch || (m.size() == 6 && m == plain)) text = m;
  }
  return text;
}

}  // namespace step_chain
}  // namespace game
