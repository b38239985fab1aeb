// The last cases of the computer's dispatch: build texts that name the
// worker that builds (four cards), the special and pass texts of card
// steps, the direction, removal, ranged and neighbour one-cell texts, the
// two-part move of both workers, the out-of-turn action of the extra-worker
// card (checked against the legal texts first) and the edge-cell text.
#include <string>

#include "game/controller/controller_fields.h"
#include "game/controller/frame/dispatch_config.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/frame/dispatch_internal.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/routines/routine_steps.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/records/card_table.h"

namespace game::dispatch {

namespace {

namespace D = config::dispatch;

// Cases 1-4: build texts of 16 characters.
Outcome WorkerBuildTexts(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string t = c.Text();
  if (!(c.State() == kBridgeAccepted && IsWorkerBuildText(t))) return Outcome::kPass;
  if ((c.In(WorkerState::Build) || gm.boardInput.card40Flag) && c.Is(40)) {
    const CellPair builder = CellAt(t, 14);
    const int w = GameManager::GetWorkerIndexAt(gm.Board().players, builder.x, builder.y);
    if (w == kNone || GameManager::GetPlayerIndexAt(gm.Board().players, builder.x, builder.y) != c.cur) {
      return Outcome::kUnknown;
    }
    if (!Apply(c, D::kKindBuild)) return Outcome::kDone;
    gm.HighlightAllWorkers(false);
    gm.ClearCellHighlights();
    if (Worker* last = Selected(c)) {
      last->stateText = std::string(WorkerState::Idle);
      last->SelectWorker(true);
    }
    ControllerFields::Turn(gm).selectedWorker = w;
    if (Worker* now = Selected(c)) {
      now->stateText = std::string(WorkerState::Build);
      now->SelectWorker(true);
      now->OnTapped();
    }
    game::GameManager::FrameStages::TapCellFromBridgeText(gm, 5);
    return Outcome::kDone;
  }
  if (!c.In(WorkerState::Build)) return Outcome::kPass;
  if (c.Is(59)) {
    if (!Apply(c, D::kKindBuild)) return Outcome::kDone;
    game::GameManager::FrameStages::TapCellFromBridgeText(gm, 5);
    if (gm.boardInput.card7StepCount == 0 && c.WorkerCount() >= 2) game::GameManager::FrameStages::RestartComputerTurn(gm);
    return Outcome::kDone;
  }
  if (c.Is(53)) {
    if (Apply(c, D::kKindBuild)) game::GameManager::FrameStages::RestartComputerTurn(gm, 5);
    return Outcome::kDone;
  }
  if (c.Is(19)) {
    if (!Apply(c, D::kKindCard19)) return Outcome::kDone;
    game::GameManager::FrameStages::TapCellFromBridgeText(gm, 5);
    const int next = gm.Links().match->CurrentState() != nullptr ? gm.Links().match->CurrentState()->GetCurrentPlayer() - 1
                                                               : kNone;
    if (next >= 0 && static_cast<std::size_t>(next) < gm.Board().players.size() &&
        gm.Board().players[static_cast<std::size_t>(next)].isComputer) {
      game::GameManager::FrameStages::RestartComputerTurn(gm);
    }
    return Outcome::kDone;
  }
  return Outcome::kPass;
}

// Cases 5 and 6: the special dome text, and the pass of an optional step.
Outcome SpecialAndPass(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  if (c.State() != kBridgeAccepted) return Outcome::kPass;
  if (c.In(WorkerState::Build) && c.Is(22) && t == D::kSpecialTextB) {
    if (!Apply(c, D::kKindSpecialDome)) return Outcome::kDone;
    gm.StartSpecialMove(false);
    game::GameManager::FrameStages::RestartComputerTurn(gm);
    return Outcome::kDone;
  }
  if ((c.In(WorkerState::Build) || c.In(WorkerState::OptionalStep)) && t.size() == 4 && t == D::kPassText &&
      (c.Is(7) || c.Is(11) || c.Is(17) || c.Is(22) || c.Is(25) || c.Is(41))) {
    if (Apply(c, D::kKindBuild)) gm.DeclineCardAction(false);
    return Outcome::kDone;
  }
  return Outcome::kPass;
}

// The end of the step: the computer declines what the card still offers
// this turn (a build it may skip, a further build or move). Played on both
// matches, then the turn ends as the person's end-of-step button ends it.
Outcome EndOfStep(Ctx& c) {
  if (c.State() != kBridgeAccepted || c.Text() != D::kEndOfStepText || c.worker == nullptr || c.Blocked()) {
    return Outcome::kPass;
  }
  if (!Apply(c, D::kKindEndOfStep)) return Outcome::kDone;
  // The card whose workers take turns moving ends its moves and goes on to
  // build with a worker it names: the turn stays, and the build is decided.
  GameManager& gm = c.gm;
  if (c.Is(59) && gm.Links().match != nullptr && gm.Links().match->GetSnapshot().CurrentPlayer == c.cur + 1) {
    if (Worker* w = Selected(c)) w->stateText = std::string(WorkerState::Build);
    game::GameManager::FrameStages::RestartComputerTurn(gm);
    return Outcome::kDone;
  }
  gm.EndSpecialStep(false);
  return Outcome::kDone;
}

// An owning case with the bridge not ready: an idle bridge asks for the
// decision (unless `restartWhenIdle` is false), a running one is waited for.
bool NotReady(Ctx& c, bool restartWhenIdle, Outcome& out) {
  const int state = c.State();
  if (state == kBridgeAccepted) return false;
  if (state == kBridgeIdle && restartWhenIdle) {
    game::GameManager::FrameStages::RestartComputerTurn(c.gm);
    out = Outcome::kDone;
  } else {
    out = Outcome::kWait;
  }
  return true;
}

bool IsOneCellText(std::string_view t) { return t.size() == 3 && At(t, 0, D::kCellActionPrefix); }

// Cases 7-10 and 12: the owning cases of card steps.
Outcome OwningCases(Ctx& c, int which) {
  GameManager& gm = c.gm;
  Outcome out = Outcome::kDone;
  const std::string t = c.Text();
  switch (which) {
    case 7: {  // direction choice
      if (NotReady(c, false, out)) return out;
      c.bridge.state.store(kBridgeIdle);
      ControllerFields::Links(gm).turnUntouched = false;
      if (!PlayText(c, t, D::kKindCard20, true)) {
        Discard(c, D::kIllegalText);
        return Outcome::kDone;
      }
      if (t == D::kPassText) {
        gm.PassSpecialStep(false);
      } else {
        const Vector2 d = GameManager::OffsetFromDirectionName(t);
        if (Worker* w = Selected(c)) Tap(c, {w->cellX + static_cast<int>(d.x), w->cellY + static_cast<int>(d.y)});
      }
      return Outcome::kDone;
    }
    case 8: {  // special choice
      if (NotReady(c, false, out)) return out;
      if (t != D::kPassText && t != D::kSpecialTextA) return Outcome::kUnknown;
      c.bridge.state.store(kBridgeIdle);
      ControllerFields::Links(gm).turnUntouched = false;
      if (!PlayText(c, t, D::kKindCard20, true)) {
        Discard(c, D::kIllegalText);
        return Outcome::kDone;
      }
      if (t == D::kPassText) {
        gm.PassSpecialStep(false);
      } else {
        gm.EndSpecialStep(false);
      }
      return Outcome::kDone;
    }
    case 9:
    case 10: {  // removal at a cell, ranged cell
      if (NotReady(c, true, out)) return out;
      const bool removal = which == 9;
      if (IsOneCellText(t)) {
        if (!Apply(c, removal ? D::kKindCard1 : D::kKindCard38)) return Outcome::kDone;
        Tap(c, CellAt(t, 1));
        if (!removal) game::GameManager::FrameStages::RestartComputerTurn(gm);
        return Outcome::kDone;
      }
      if (t == D::kPassText) {
        if (!Apply(c, removal ? D::kKindCard1 : D::kKindCard38)) return Outcome::kDone;
        if (removal) {
          gm.PassReturnStep(false);
        } else {
          gm.PassGroupOrRecordedStep(false);
        }
        return Outcome::kDone;
      }
      return Outcome::kUnknown;
    }
    default: {  // 12: acting on a neighbour
      if (NotReady(c, true, out)) return out;
      if (t.size() == 7 && At(t, 0, D::kCard23ActionPrefix)) {
        if (Apply(c, D::kKindCard23)) Tap(c, CellAt(t, 5));
        return Outcome::kDone;
      }
      if (t == D::kPassText) {
        if (Apply(c, D::kKindCard23)) gm.PassTwoWorkerStep(false);
        return Outcome::kDone;
      }
      return Outcome::kUnknown;
    }
  }
}

std::string Without(std::string text, std::string_view part) {
  if (part.empty()) return text;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part)) text.erase(p, part.size());
  return text;
}

// Case 11: both workers' move in one text, shown one worker after the other.
Outcome TwoPartMove(Ctx& c) {
  GameManager& gm = c.gm;
  Outcome out = Outcome::kDone;
  if (NotReady(c, true, out)) return out;
  const std::string t = c.Text();
  const std::string_view sep = D::kLinkCode;
  if (t.size() == 17 && At(t, 0, D::kGroupOpen) && At(t, 3, sep) && At(t, 13, sep) && At(t, 6, D::kGroupJoiner) &&
      At(t, 16, D::kGroupClose)) {
    const Worker* w = Selected(c);
    if (w == nullptr) return Outcome::kUnknown;
    auto isWorkerCell = [&](std::size_t p) {
      const Vector2 cell = GameManager::NotationToCell(std::string_view(t).substr(p, 2));
      return static_cast<int>(cell.x) == w->cellX + 2 && static_cast<int>(cell.y) == w->cellY + 2;
    };
    std::size_t start = 0;
    std::size_t target = 0;
    if (isWorkerCell(1)) {
      start = 1;
      target = 11;
    } else if (isWorkerCell(4)) {
      start = 4;
      target = 14;
    } else {
      return Outcome::kUnknown;  // neither part is the selected worker's
    }
    std::string rest = t;
    for (std::string_view part : {std::string_view(t).substr(start, 2), std::string_view(t).substr(target, 2),
                                  D::kGroupJoiner, sep, D::kGroupOpen, D::kGroupClose}) {
      rest = Without(rest, part);
    }
    // Workers that exchange cells leave no second part to show.
    if (rest.size() != 4) return Outcome::kUnknown;
    for (const auto& piece : c.player.workers) {
      if (piece != nullptr) piece->doubleMoveFlag = true;
    }
    gm.boardInput.card31MoveText = t;
    c.Text() = rest;
    gm.boardInput.stepStartFlag = false;
    Tap(c, CellAt(t, target));
    return Outcome::kDone;
  }
  if (t.size() == 11 && At(t, 0, D::kGroupOpen) && At(t, 3, D::kGroupJoiner) && At(t, 10, D::kGroupClose)) {
    gm.boardInput.card31MoveText = t;
    if (Apply(c, D::kKindCard31)) Tap(c, CellAt(t, 8));
    return Outcome::kDone;
  }
  if (t != D::kPassText && t.size() == 4) {
    if (!gm.boardInput.stepStartFlag) return Outcome::kWait;
    c.bridge.state.store(kBridgeIdle);
    if (!PlayText(c, gm.boardInput.card31MoveText, D::kKindCard31, true)) {
      Discard(c, D::kIllegalText);
      return Outcome::kDone;
    }
    Tap(c, CellAt(t, 2));
    return Outcome::kDone;
  }
  if (t == D::kPassText) {
    if (Apply(c, D::kKindCard31)) gm.PassGroupOrRecordedStep(false);
    return Outcome::kDone;
  }
  return Outcome::kUnknown;
}

// Case 13: the extra-worker card's action out of turn, checked first.
bool OutOfTurnTrigger(Ctx& c) {
  GameManager& gm = c.gm;
  const std::vector<int>& queue = gm.CardRules().extraWorkerPlayers;
  if (!gm.boardInput.outOfTurnStepActive || !c.Holder(9) || queue.empty()) return false;
  const int q = queue.front();
  if (q < 0 || static_cast<std::size_t>(q) >= gm.Board().players.size()) return false;
  const bool swapped = gm.boardInput.handOverReturned && gm.CardRules().handOverSwappedComputer;
  return gm.Board().players[static_cast<std::size_t>(q)].isComputer != swapped && c.worker != nullptr &&
         c.In(WorkerState::CardCell);
}

Outcome OutOfTurnAction(Ctx& c) {
  GameManager& gm = c.gm;
  const int q = ControllerFields::CardRules(gm).extraWorkerPlayers.front();
  if (c.State() == kBridgeIdle) {
    const int b = gm.Seats().savedCurrentPlayer != kNone ? gm.Seats().savedCurrentPlayer : q;
    int n = b + 1;
    if (StoredMode(n) == CatalogCardName(0)) n = b == 0 ? 2 : 1;
    c.bridge.modeName = StoredMode(n);
    gm.StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(gm));
    return Outcome::kDone;
  }
  if (c.State() != kBridgeAccepted) return Outcome::kWait;
  c.bridge.state.store(kBridgeIdle);
  ControllerFields::Links(gm).turnUntouched = false;
  const std::string t = c.Text();
  if (!gm.IsLegalText(t)) {
    // Not legal here: dropped without a line, the matches rebuilt and the
    // current player's mode asked again (a bounded number of times).
    Discard(c, D::kIllegalText, true, c.cur);
    return Outcome::kDone;
  }
  PlayText(c, t, D::kKindCell, true);
  if (t == D::kPassText) {
    gm.PassCardStep(false);
  } else {
    Tap(c, CellAt(t, 0));
  }
  return Outcome::kDone;
}

// Case 14: the edge-cell text of the one-cell action card.
Outcome EdgeCell(Ctx& c) {
  GameManager& gm = c.gm;
  if (gm.CardRules().cardFlags45[c.Seat()] || !c.Is(45) || c.State() != kBridgeAccepted || c.Text().size() != 2) {
    return Outcome::kPass;
  }
  if (Apply(c, D::kKindCell)) game::GameManager::FrameStages::RestartComputerTurn(gm, 0);
  return Outcome::kDone;
}

}  // namespace

Outcome LiftCellCase(Ctx& c) {
  const std::string t = c.Text();
  if (!Apply(c, D::kKindCard54)) return Outcome::kDone;
  Tap(c, CellAt(t, t.size() == 6 ? 4 : 3));
  return Outcome::kDone;
}

Outcome LastCases(Ctx& c) {
  Outcome o = WorkerBuildTexts(c);
  if (o == Outcome::kPass) o = SpecialAndPass(c);
  if (o == Outcome::kPass) o = EndOfStep(c);
  if (o != Outcome::kPass) return o;
  if (c.Is(20) && c.In(WorkerState::DirectionStep)) return OwningCases(c, 7);
  if (c.Is(20) && c.In(WorkerState::ChooseSpecial)) return OwningCases(c, 8);
  if (c.Is(1) && c.In(WorkerState::RemoveAt)) return OwningCases(c, 9);
  if (c.Is(cards::LowerCellsCard.index) && c.In(WorkerState::RangedCell)) return OwningCases(c, 10);
  if (c.Is(31) && c.In(WorkerState::DoubleMove)) return TwoPartMove(c);
  if (c.Is(23) && c.In(WorkerState::ActOnNeighbour)) return OwningCases(c, 12);
  if (OutOfTurnTrigger(c)) return OutOfTurnAction(c);
  return EdgeCell(c);
}

}  // namespace game::dispatch
