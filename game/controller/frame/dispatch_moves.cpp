// The first cases of the computer's dispatch (picks, the push, another
// player's worker moved) and its middle stretch: the three-frame special
// entry, the ordinary move, the two-part moves that note a worker first,
// the step-by-step moves, the second move of the return-ban card, the stack
// build, the build text, the worker switch and the card passes, and the
// build texts that name the worker that builds.
#include <cstdlib>
#include <string>

#include "game/controller/frame/dispatch_config.h"
#include "game/controller/frame/dispatch_internal.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/frame/token_shift.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/build_step_config.h"
#include "game/names/shared_texts.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::dispatch {

namespace {

namespace D = config::dispatch;

std::size_t Count(std::string_view text, std::string_view token) {
  std::size_t n = 0;
  for (std::size_t p = text.find(token); p != std::string_view::npos; p = text.find(token, p + 1)) ++n;
  return n;
}

bool SecondMoveCode(std::string_view text) { return text.find(D::kMoveCode, 4) != std::string_view::npos; }

bool CellsDifferInHeight(const GameManager& gm, std::string_view text) {
  const CellPair a = CellAt(text, 0);
  const CellPair b = CellAt(text, 4);
  if (!IsOnBoard(a.x, a.y) || !IsOnBoard(b.x, b.y)) return false;
  return gm.Board().HeightAt(a.x, a.y) != gm.Board().HeightAt(b.x, b.y);
}

// A card #27 text that is a single move between cells of different heights
// (an ordinary move rather than a step-by-step one).
bool SingleLevelMove(const GameManager& gm, std::string_view text) {
  return text.size() >= 6 && Count(text, D::kMoveCode) == 1 && CellsDifferInHeight(gm, text);
}


// The build step builds a dome below the top level for the card that may
// dome at any level only while the build prompt's dome toggle is on: the
// computer's text sets the toggle for its own build (on for a low dome, off
// for a block), as a person's tap on the toggle would.
void SetDomeToggle(GameManager& gm, bool on) {
  gm.stepChain.domeToggleOn = on;
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  const platform::Ref<platform::Transform> container =
      root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
  const platform::Ref<platform::Transform> hint =
      container != nullptr ? container->Find(routines::build::kDomeToggleHint) : nullptr;
  if (hint == nullptr) return;
  if (const platform::Ref<platform::Toggle> toggle = hint->GetComponentInChildren<platform::Toggle>(true)) {
    toggle->SetIsOnWithoutNotify(on);
  }
}

void Reselect(Ctx& c) {
  for (std::size_t i = 0; i < c.player.workers.size(); ++i) {
    if (Worker* w = c.player.workers[i].get()) {
      w->selected = static_cast<int>(i) == c.gm.Turn().selectedWorker;
      w->SelectWorker(true);
    }
  }
}


// --- the first branches ---

Outcome Card52AndPush(Ctx& c) {
  const std::string& t = c.Text();
  if (c.State() != kBridgeAccepted) return Outcome::kPass;
  if (c.In(WorkerState::PickOwn) && c.Is(52) && t == D::kPassText) {
    if (Apply(c, D::kKindPick, false)) c.gm.PlayPassMove(false);
    return Outcome::kDone;
  }
  const bool pickText = t.size() == 9 && At(t, 0, D::kCard52TextPrefix);
  if (c.In(WorkerState::PickOwn) && c.Is(52) && pickText) {
    if (Apply(c, D::kKindPick, false)) game::GameManager::FrameStages::RestartComputerTurn(c.gm, 7);
    return Outcome::kDone;
  }
  if (c.In(WorkerState::PickOther) && c.Is(52) && pickText) {
    if (Apply(c, D::kKindPick, false)) game::GameManager::FrameStages::TapCellFromBridgeText(c.gm, 7);
    return Outcome::kDone;
  }
  // The push starts beside the pushed worker's cell, not on the pusher's
  // own: a move from the selected worker's cell is no push.
  const CellPair from = CellAt(t, 0);
  const bool fromOwn = c.worker != nullptr && c.worker->cellX == from.x && c.worker->cellY == from.y;
  if (c.In(WorkerState::Move) && c.Is(36) && t.size() >= 6 && At(t, 2, D::kAltMoveCode) && !fromOwn) {
    if (Apply(c, D::kKindPush)) game::GameManager::FrameStages::RestartComputerTurn(c.gm, 0);
    return Outcome::kDone;
  }
  if (t.size() == 6 && At(t, 2, D::kAltMoveCode) && c.Is(40)) {
    const CellPair from = CellAt(t, 0);
    if (GameManager::GetPlayerIndexAt(c.gm.Board().players, from.x, from.y) != c.cur) {
      // The opposing worker's move is played whole: its piece goes to the
      // rules engine's cell, and the computer decides its build next.
      if (!PlayWholeText(c.gm, c.bridge, c.cur)) Discard(c, D::kIllegalText);
      return Outcome::kDone;
    }
  }
  return Outcome::kPass;
}

// --- the middle stretch ---

// The leap of the card at 49: an opposing worker beside one of the holder's
// leaps over it to the cell behind ("c2=>a2"). Shown as a person taps it:
// the opposing worker, then (with the leap played) its cell.
Outcome Card49Leap(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  if (!(c.Is(49) && t.size() == 6 && At(t, 2, rules::texts::kContinuationSeparator) && c.In(WorkerState::Move))) {
    return Outcome::kPass;
  }
  const CellPair from = CellAt(t, 0);
  const int owner = GameManager::GetPlayerIndexAt(gm.Board().players, from.x, from.y);
  if (owner == kNone || owner == c.cur) return Outcome::kPass;
  if (c.State() == kBridgeAccepted) {
    if (c.Blocked()) return Outcome::kWait;
    if (!gm.IsLegalText(t)) {
      Discard(c, D::kIllegalText);
      return Outcome::kDone;
    }
    c.bridge.state.store(kBridgeIdle);
    Tap(c, from);
    return Outcome::kDone;
  }
  if (c.State() == kBridgeIdle && !c.Blocked() && gm.Turn().tappedCellX == kNoCell &&
      gm.stepChain.chosenOtherX == from.x && gm.stepChain.chosenOtherY == from.y) {
    if (!PlayText(c, t, D::kKindOtherMove, true)) {
      Discard(c, D::kIllegalText);
      return Outcome::kDone;
    }
    Tap(c, CellAt(t, 4));
    return Outcome::kDone;
  }
  return Outcome::kPass;
}

// Cases 1-3: the special entry shown in three frames (tap the start, tap
// the second cell, then play).
Outcome Card49(Ctx& c) {
  const std::string& t = c.Text();
  if (!(c.Is(49) && t.size() >= 6 && At(t, 2, D::kAltMoveCode))) {
    return Outcome::kPass;
  }
  // The entry did not open after the tap on the start (the worker is still
  // in the move state): the power at 49 writes its worker's ordinary move in
  // the same shape, and it is played as one.
  const Worker* w = Selected(c);
  if (c.In(WorkerState::Move) && c.State() == kBridgeIdle && !c.Blocked() && c.gm.Turn().tappedCellX == kNoCell &&
      w != nullptr && t.compare(0, 2, GameManager::CellToNotation(static_cast<float>(w->cellX + 2),
                                                                  static_cast<float>(w->cellY + 2))) == 0 &&
      c.gm.IsLegalText(t)) {
    if (!PlayText(c, t, D::kKindMove, true)) {
      Discard(c, D::kIllegalText);
      return Outcome::kDone;
    }
    Tap(c, CellAt(t, 4));
    game::GameManager::FrameStages::RestartComputerTurn(c.gm);
    return Outcome::kDone;
  }
  if (c.In(WorkerState::Move) && c.State() == kBridgeAccepted) {
    c.bridge.state.store(kBridgeIdle);
    game::GameManager::FrameStages::TapCellFromBridgeText(c.gm, 0);
    return Outcome::kDone;
  }
  if (c.In(WorkerState::ActionSTarget) && c.State() == kBridgeIdle) {
    c.bridge.state.store(D::kBridgeCardStep);
    game::GameManager::FrameStages::TapCellFromBridgeText(c.gm, 4);
    return Outcome::kDone;
  }
  if (c.In(WorkerState::Move) && c.State() == D::kBridgeCardStep) {
    if (Apply(c, D::kKindCard49)) ControllerFields::Turn(c.gm).stepTaken = false;
    return Outcome::kDone;
  }
  return Outcome::kPass;
}

bool GroundWalk(Ctx& c);

// Case 4: the ordinary move.
Outcome OrdinaryMove(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  // A further move the rules engine offers the selected worker after its
  // build (a card's move once more, which no card road here shows): played
  // whole, and the turn goes on as the rules engine has it.
  if (c.In(WorkerState::MoveAgain) && !c.Is(27) && c.State() == kBridgeAccepted && !c.Blocked() && t.size() == 6 &&
      At(t, 2, D::kMoveCode) && c.worker->cellX == CellAt(t, 0).x && c.worker->cellY == CellAt(t, 0).y) {
    if (!PlayWholeText(gm, c.bridge, c.cur)) Discard(c, D::kIllegalText);
    return Outcome::kDone;
  }
  if (!(c.In(WorkerState::Move) || (c.Is(27) && c.In(WorkerState::MoveAgain)))) return Outcome::kPass;
  if (c.Is(28) || c.Is(59) || (c.Is(45) && gm.Busy()[BusyFlag::presentationBusy]) || gm.CardRules().flaggedStepArmed[c.Seat()] ||
      gm.boardInput.card60HandOver || c.Blocked() || c.State() != kBridgeAccepted) {
    return Outcome::kPass;
  }
  const bool mcAt2 = At(t, 2, D::kMoveCode);
  const bool firstOfTwo = t.size() >= 10 && mcAt2 && c.Is(3) && SecondMoveCode(t) && gm.CardRules().cardStepCounter == 0;
  const bool cellForm = t.size() >= 5 && !mcAt2 && At(t, 2, D::kCellActionPrefix) && c.Is(13);
  const bool altAt6 = t.size() >= 10 && mcAt2 && At(t, 6, D::kAltMoveCode);
  const bool linkAlt = t.size() >= 13 && mcAt2 && At(t, 6, D::kLinkCode) && At(t, 9, D::kAltMoveCode);
  // The ground walker's walk of two steps is the step-by-step case's, also
  // where the dome card is held (its two-part shapes are taken here); so is
  // the mark card's move from marked cell to marked cell, which is not the
  // dome card's shape either (taken here, its piece stopped on the second cell).
  const bool domeCardShape = c.Holder(26) && !GroundWalk(c) && !c.Is(6);
  const bool shape = (t.size() == 6 && mcAt2) || firstOfTwo || cellForm ||
                     (t.size() >= 13 && mcAt2 && At(t, 6, D::kPartSeparator) && (c.Is(48) || c.Is(64))) ||
                     (t.size() >= 13 && mcAt2 && At(t, 6, D::kLinkCode) && c.Holder(51)) ||
                     (altAt6 && c.Is(3) && c.Holder(51)) || (linkAlt && domeCardShape) || (altAt6 && domeCardShape);
  if (!shape) return Outcome::kPass;
  // A move of more than one cell (a jump over a worker) is no tap beside
  // the worker: played whole. (The wrap card's step across the board's
  // edge spans four columns or rows and is a tap beside the worker.)
  const CellPair a = CellAt(t, 0);
  const CellPair b = CellAt(t, 4);
  // A move of another player's worker (the move-other power, which the rules
  // engine keeps while the controller plays a hand-over turn without the
  // card) is no tap beside the selected worker: played whole.
  const int owner = GameManager::GetPlayerIndexAt(gm.Board().players, a.x, a.y);
  if (t.size() == 6 && mcAt2 && owner != kNone && owner != c.cur) {
    if (!PlayWholeText(gm, c.bridge, c.cur)) Discard(c, D::kIllegalText);
    return Outcome::kDone;
  }
  const auto far = [&](int d) { return d > 1 && !(d == 4 && c.Holder(39)); };
  if (t.size() == 6 && mcAt2 && (far(std::abs(a.x - b.x)) || far(std::abs(a.y - b.y)))) {
    if (!PlayWholeText(gm, c.bridge, c.cur)) Discard(c, D::kIllegalText);
    return Outcome::kDone;
  }
  c.bridge.state.store(kBridgeIdle);
  // The first of two moves is shown alone; the whole text is played with
  // the second (case 15).
  if (!firstOfTwo && !PlayText(c, t, D::kKindMove, true)) {
    Discard(c, D::kIllegalText);
    return Outcome::kDone;
  }
  Tap(c, CellAt(t, cellForm ? 3 : 4));
  if (firstOfTwo && !(c.Holder(26) && (altAt6 || linkAlt))) return Outcome::kDone;
  game::GameManager::FrameStages::RestartComputerTurn(gm);
  return Outcome::kDone;
}

// Cases 5-7: the other worker moves instead of building, and two passes.
Outcome SwitchesAndPasses(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  if (!c.In(WorkerState::Build) || c.State() != kBridgeAccepted) return Outcome::kPass;
  // The card at 59 plays a power whose workers take turns moving, each move
  // a walk of one step or more: a move after the first one (in place of the
  // build) is the step-by-step case's, which selects the worker the text
  // moves and shows each step.
  // The card at 60: after the move the other worker may move in place of
  // the build (which ends the turn). That worker takes the step.
  if (c.Is(60) && t.size() == 6 && At(t, 2, D::kMoveCode)) {
    const CellPair from = CellAt(t, 0);
    const int other = GameManager::GetWorkerIndexAt(gm.Board().players, from.x, from.y);
    if (other == kNone || other == gm.Turn().selectedWorker ||
        GameManager::GetPlayerIndexAt(gm.Board().players, from.x, from.y) != c.cur) {
      return Outcome::kPass;
    }
    if (c.Blocked()) return Outcome::kWait;
    c.bridge.state.store(kBridgeIdle);
    if (Worker* w = Selected(c)) {
      w->selected = false;
      w->stateText = std::string(WorkerState::Idle);
      w->canAct = false;
      w->HideMoveIndicators();
    }
    gm.ClearCellHighlights();
    ControllerFields::Turn(gm).selectedWorker = other;
    if (Worker* w = Selected(c)) {
      w->canAct = true;
      w->selected = true;
      w->stateText = std::string(WorkerState::Move);
      w->SelectWorker(true);
    }
    if (PlayText(c, t, D::kKindOtherMove, true)) {
      Tap(c, CellAt(t, 4));
    } else {
      Discard(c, D::kIllegalText);
    }
    return Outcome::kDone;
  }
  if (c.Is(59) && c.WorkerCount() == 1 && t == D::kPassText) {
    c.bridge.state.store(kBridgeIdle);
    ControllerFields::Busy(gm)[BusyFlag::moveDecisionOpen] = true;
    if (Worker* w = Selected(c)) {
      w->selected = false;
      w->stateText = std::string(WorkerState::Idle);
      w->canAct = false;
      w->StopAllCoroutines();
      w->HideMoveIndicators();
    }
    gm.ClearCellHighlights();
    if (!PlayText(c, t, D::kKindMove, true)) {
      Discard(c, D::kIllegalText);
      return Outcome::kDone;
    }
    ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
    ControllerFields::Turn(gm).selectedWorker = kNone;
    platform::Debug::Log(std::string(D::kDebugSingleWorkerPass));
    gm.AdvanceTurn(-1, false, true, false, true);
    return Outcome::kDone;
  }
  if (c.Is(63) && t == D::kPassText) {
    if (Apply(c, D::kKindCard63Pass)) gm.DeclineCardAction(false);
    return Outcome::kDone;
  }
  return Outcome::kPass;
}

// Cases 8-11: the worker on the second part's first cell is noted, then
// the text is played.
Outcome NotedWorkerMoves(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  if (!(c.In(WorkerState::Move) && t.size() >= 13 && At(t, 2, D::kMoveCode) && At(t, 6, D::kPartSeparator))) {
    return Outcome::kPass;
  }
  if (!c.Is(57) && !c.Is(58)) return Outcome::kPass;
  int& refPlayer = c.Is(57) ? ControllerFields::CardRules(gm).pickedPlayer : ControllerFields::CardRules(gm).cellEffectPlayer;
  int& refWorker = c.Is(57) ? ControllerFields::CardRules(gm).pickedWorker : ControllerFields::CardRules(gm).cellEffectWorker;
  if (c.State() == kBridgeAccepted) {
    c.bridge.state.store(kBridgeIdle);
    const CellPair cell = CellAt(t, 7);
    refPlayer = GameManager::GetPlayerIndexAt(gm.Board().players, cell.x, cell.y);
    refWorker = GameManager::GetWorkerIndexAt(gm.Board().players, cell.x, cell.y);
    // With nobody on that cell the second frame could never play the text.
    if (refPlayer == kNone || refWorker == kNone) {
      c.bridge.state.store(kBridgeAccepted);
      return Outcome::kUnknown;
    }
    return Outcome::kDone;
  }
  if (c.State() == kBridgeIdle && refPlayer != kNone && refWorker != kNone) {
    if (!PlayText(c, t, D::kKindMove, true)) {
      Discard(c, D::kIllegalText);
      return Outcome::kDone;
    }
    game::GameManager::FrameStages::TapCellFromBridgeText(gm, 4);
    game::GameManager::FrameStages::RestartComputerTurn(gm);
    return Outcome::kDone;
  }
  return Outcome::kPass;
}

// The card whose workers take turns moving: worker w takes the step (the
// move state, selected), the others wait.
void TakeTheWalk(Ctx& c, int w) {
  ControllerFields::Turn(c.gm).selectedWorker = w;
  for (std::size_t i = 0; i < c.player.workers.size(); ++i) {
    if (Worker* piece = c.player.workers[i].get()) {
      const bool walker = static_cast<int>(i) == w;
      piece->stateText = std::string(walker ? WorkerState::Move : WorkerState::Idle);
      piece->canAct = walker;
    }
  }
  Reselect(c);
}

// The card at 27 plays a power that moves up to two steps across the
// ground: its walk of two steps ("b2->a3->a4") is shown step by step, as
// is every walk while the card's step-by-step mode is on.
bool GroundWalk(Ctx& c) {
  if (!c.Is(27)) return false;
  const std::string& t = c.Text();
  if (c.State() == kBridgeAccepted) return At(t, 2, D::kMoveCode) && SecondMoveCode(t);
  return c.State() == kBridgeIdle && !c.gm.CardRules().actionText.empty();
}

bool MoveOpening(Ctx& c) {
  const GameManager& gm = c.gm;
  return GroundWalk(c) || c.Is(28) || c.Is(59) || (c.Is(32) && gm.CardRules().flaggedStepArmed[c.Seat()]);
}

// The whole step-by-step move collected so far is played on both matches.
// The card whose workers take turns moving plays it as its last step is
// shown, and so does any walk whose last step climbs onto the top level, so
// that the step's win check finds the move in the rules engine; the other
// walks play it once the last step is resolved. False when it is not legal
// (discarded).
// A step from `from` up onto the top level (the step wins).
bool Climbs(const GameManager& gm, CellPair from, CellPair to) {
  if (!IsOnBoard(from.x, from.y) || !IsOnBoard(to.x, to.y)) return false;
  return gm.Board().HeightAt(to.x, to.y) == 3 && gm.Board().HeightAt(from.x, from.y) < 3;
}

bool PlayWalk(Ctx& c) {
  if (!PlayText(c, c.gm.CardRules().actionText, D::kKindMove, true)) {
    c.gm.boardInput.walkPlayed = false;
    Discard(c, D::kIllegalText);
    return false;
  }
  c.gm.boardInput.walkPlayed = true;
  return true;
}

// Cases 12-14: a move of several steps, shown step by step and played whole.
Outcome StepByStep(Ctx& c) {
  GameManager& gm = c.gm;
  std::string& t = c.Text();
  // The card whose workers take turns moving: after a walk the worker that
  // walked stands in the build state while the turn goes on with a move.
  // So does the ground walker between its two steps.
  const bool turns = c.Is(59);
  if (!(c.In(WorkerState::Move) || c.In(WorkerState::MoveAgain) ||
        ((turns || GroundWalk(c)) && c.In(WorkerState::Build)))) {
    return Outcome::kPass;
  }
  if (c.State() == kBridgeAccepted && At(t, 2, D::kMoveCode) && !c.Blocked() && MoveOpening(c) &&
      !(c.Is(27) && SingleLevelMove(gm, t))) {
    const CellPair start = CellAt(t, 0);
    const int w = GameManager::GetWorkerIndexAt(gm.Board().players, start.x, start.y);
    if (w == kNone || GameManager::GetPlayerIndexAt(gm.Board().players, start.x, start.y) != c.cur) {
      return Outcome::kUnknown;
    }
    if (turns) {
      TakeTheWalk(c, w);
    } else {
      ControllerFields::Turn(gm).selectedWorker = w;
      Reselect(c);
    }
    c.bridge.state.store(kBridgeIdle);
    std::string& collected = ControllerFields::CardRules(gm).actionText;
    // A forced step after the first one is shown with it; a further chosen
    // step (kMoveCode) is the next step of the walk.
    collected = t.substr(0, 6);
    if (t.size() >= 10 && At(t, 6, D::kForcedStepCode)) collected = t.substr(0, 10);
    const CellPair target = CellAt(t, 4);
    t = t.substr(6);
    if (t.size() >= 4 && At(t, 0, D::kForcedStepCode)) t = t.substr(4);
    gm.boardInput.walkPlayed = false;
    if ((turns || Climbs(gm, start, target)) && t.empty() && !PlayWalk(c)) return Outcome::kDone;
    Tap(c, target);
    gm.boardInput.stepStartFlag = false;
    return Outcome::kDone;
  }
  if (c.State() == kBridgeIdle && !c.Blocked() && MoveOpening(c) && gm.boardInput.stepStartFlag &&
      (!turns || !gm.CardRules().actionText.empty())) {
    std::string& collected = ControllerFields::CardRules(gm).actionText;
    if (t.size() >= 4) {
      const std::string next = t.substr(2, 2);
      const CellPair here = CellAt(collected, collected.size() - 2);
      // After each step the turn's rule hands the move to the other worker
      // (a walk of one step): the walker takes it back for its next step.
      if (turns) {
        const int walker = GameManager::GetWorkerIndexAt(gm.Board().players, here.x, here.y);
        if (walker == kNone || GameManager::GetPlayerIndexAt(gm.Board().players, here.x, here.y) != c.cur) {
          return Outcome::kUnknown;
        }
        TakeTheWalk(c, walker);
      } else if (c.Is(27) && c.In(WorkerState::Build)) {
        // The ground walker's first step left it in the build state: its
        // second step is a move.
        c.worker->stateText = std::string(WorkerState::Move);
      }
      collected += std::string(D::kMoveCode) + next;
      t = t.substr(4);
      if (t.size() >= 4 && At(t, 0, D::kForcedStepCode)) {
        collected += t.substr(0, 4);
        t = t.substr(4);
      }
      if ((turns || Climbs(gm, here, CellAt(next, 0))) && t.empty() && !PlayWalk(c)) return Outcome::kDone;
      Tap(c, CellAt(next, 0));
      gm.boardInput.stepStartFlag = false;
      return Outcome::kDone;
    }
    if (t.empty() && !collected.empty()) {
      if (!gm.boardInput.walkPlayed && !PlayWalk(c)) return Outcome::kDone;
      gm.boardInput.walkPlayed = false;
      if (c.Is(59)) {
        collected.clear();
        // The turn goes on (the other worker's move, the end of the moves,
        // or a build once the other worker has no move): the walker waits
        // in the build state, which every one of these cases takes.
        if (Worker* walker = Selected(c)) walker->stateText = std::string(WorkerState::Build);
        game::GameManager::FrameStages::RestartComputerTurn(gm);
        return Outcome::kDone;
      }
      if (!gm.Seats().isOnline || gm.Seats().localPlayer == c.cur) {
        gm.AddLogLine(D::kStepsCommitted);
        gm.CommitSelectedMove(false);
      }
      if (c.WorkerCount() == 1 && gm.Links().match != nullptr) {
        const std::vector<match::LegalMoveText> legal = gm.Links().match->GetLegalMoveTexts();
        if (!legal.empty() && legal.front().Text == D::kPassText) {
          gm.Links().match->PlayMove(D::kPassText);
          c.bridge.FollowText(D::kPassText);
          gm.AddLogLine(std::string(D::kComputerPrefix) + gm.Links().modeText.value_or(std::string()) +
                        std::string(D::kModeClose) + std::string(D::kKindPass) + std::string(D::kStatusSeparator) +
                        gm.Links().match->GetSnapshot().StatusText + std::string(D::kLineClose));
        }
      }
      // The walk is over: nothing is left to collect.
      collected.clear();
      game::GameManager::FrameStages::RestartComputerTurn(gm);
      return Outcome::kDone;
    }
    // Nothing left to show and nothing collected: the case does not apply.
  }
  return Outcome::kPass;
}

// Case 15: the second move of the return-ban card, after the first was shown.
// The turn outcome gives the worker of a step that goes on the active tag,
// which is the move-again state here, so the second move is taken in either
// move state.
Outcome SecondMove(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  if (!((c.In(WorkerState::Move) || c.In(WorkerState::MoveAgain)) && c.State() == kBridgeIdle && t.size() >= 10 && At(t, 2, D::kMoveCode) && c.Is(3) &&
        SecondMoveCode(t) && gm.CardRules().cardStepCounter == 1)) {
    return Outcome::kPass;
  }
  if (!PlayText(c, t, D::kKindMove, true)) {
    Discard(c, D::kIllegalText);
    return Outcome::kDone;
  }
  Tap(c, CellAt(t, t.rfind(D::kMoveCode) + 2));
  game::GameManager::FrameStages::RestartComputerTurn(gm);
  return Outcome::kDone;
}

// Cases 16-19: the stack card's action and build, each tapped before or
// after it is played by the card's mode. The action is the raise of a low
// cell by two levels ("twin:c3"), shown as two taps on the cell: the first
// builds one level and plays nothing (the card's mode turns to the second
// build on the same cell), the second plays the raise.
Outcome StackBuild(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  if (!(c.In(WorkerState::Build) && c.Is(47))) return Outcome::kPass;
  constexpr std::size_t kCellAt = D::kCard47ActionPrefix.size();
  const bool action = t.size() == kCellAt + 2 && At(t, 0, D::kCard47ActionPrefix);
  const int mode = gm.boardInput.card47Mode;
  // The second part waits for the first build on the board.
  if ((action || IsBuildText(t)) && c.State() == kBridgeIdle && mode == 1 && c.Blocked()) return Outcome::kWait;
  if (action && c.State() == kBridgeAccepted && mode == 0) {
    c.bridge.state.store(kBridgeIdle);
    game::GameManager::FrameStages::TapCellFromBridgeText(gm, static_cast<int>(kCellAt));
    return Outcome::kDone;
  }
  if (action && c.State() == kBridgeIdle && mode == 1) {
    if (PlayText(c, t, D::kKindBuild, true)) {
      game::GameManager::FrameStages::TapCellFromBridgeText(gm, static_cast<int>(kCellAt));
    } else {
      Discard(c, D::kIllegalText);
    }
    return Outcome::kDone;
  }
  if (IsBuildText(t) && c.State() == kBridgeAccepted && mode == 0) {
    if (Apply(c, D::kKindBuild)) game::GameManager::FrameStages::TapCellFromBridgeText(gm, 5);
    return Outcome::kDone;
  }
  if (IsBuildText(t) && c.State() == kBridgeIdle && mode == 1) {
    gm.DeclineCardAction(false);
    return Outcome::kDone;
  }
  return Outcome::kPass;
}

// Case 20: the build text, its card-specific presentation and, for some
// cards, the next decision at once.
Outcome BuildText(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string t = c.Text();
  if (!((c.In(WorkerState::Build) || c.In(WorkerState::OptionalStep)) && c.State() == kBridgeAccepted &&
        IsBuildText(t) && !c.Blocked())) {
    return Outcome::kPass;
  }
  const CellPair cell = CellAt(t, 5);
  const int level = IsOnBoard(cell.x, cell.y) ? gm.Board().HeightAt(cell.x, cell.y) : 0;
  const bool dome = At(t, 0, D::kDomePrefix);
  Worker* w = Selected(c);
  const bool adjacent = w != nullptr && std::abs(w->cellX - cell.x) <= 1 && std::abs(w->cellY - cell.y) <= 1;
  const bool optional = c.In(WorkerState::OptionalStep);
  c.bridge.state.store(kBridgeIdle);
  if (c.player.cardName == routines::build::kDomeToggleCard.name()) SetDomeToggle(gm, dome && level < 3);
  gm.stepChain.playedDomeX = dome && level < 3 ? cell.x : kNoCell;
  gm.stepChain.playedDomeY = dome && level < 3 ? cell.y : kNoCell;
  const bool specialDome = c.Is(33) && dome && (level < 3 || (level == 3 && !adjacent));
  if (!PlayText(c, t, specialDome ? D::kKindSpecialDome : D::kKindBuild, true)) {
    Discard(c, D::kIllegalText);
    return Outcome::kDone;
  }
  ControllerFields::Turn(gm).stepSwitch = false;
  if (specialDome) gm.StartSpecialMove(false);
  if (c.Is(45)) ControllerFields::Busy(gm)[BusyFlag::presentationBusy] = false;
  if (c.Is(4) && dome && level != 3) gm.ShowHint(D::kCard4HintName, true);
  const std::size_t s = c.Seat();
  BoardInputState& bi = gm.boardInput;
  if (c.Is(25) && bi.card25Counts[s] == 0 && optional) {
    gm.StartSpecialMove(false);
  }
  // A build away from the selected worker is made by the player's worker
  // next to it (the three-worker card's builder, and any card whose build
  // the rules engine gives to another worker, such as the dome card's first
  // worker after the other one moved).
  bool otherBuilder = false;
  for (const auto& other : c.player.workers) {
    otherBuilder = otherBuilder || (other != nullptr && std::abs(other->cellX - cell.x) <= 1 &&
                                    std::abs(other->cellY - cell.y) <= 1);
  }
  if ((c.Is(30) || otherBuilder) && !adjacent) {
    for (std::size_t i = 0; i < c.player.workers.size(); ++i) {
      const Worker* other = c.player.workers[i].get();
      if (other != nullptr && std::abs(other->cellX - cell.x) <= 1 && std::abs(other->cellY - cell.y) <= 1) {
        ControllerFields::Turn(gm).selectedWorker = static_cast<int>(i);
      }
    }
    if (gm.Seats().isOnline) {
      GameManager::SendClearCellHighlights();
    } else {
      gm.ClearCellHighlights();
    }
    for (std::size_t i = 0; i < c.player.workers.size(); ++i) {
      Worker* other = c.player.workers[i].get();
      if (other == nullptr) continue;
      const bool chosen = static_cast<int>(i) == gm.Turn().selectedWorker;
      other->stateText = std::string(chosen ? WorkerState::Build : WorkerState::Idle);
      other->selected = chosen;
      other->SelectWorker(true);
    }
  }
  Tap(c, cell);
  const std::string status = gm.Links().match->GetSnapshot().StatusText;
  const CardRuleState& r = gm.CardRules();
  const bool restart =
      (c.Is(22) && r.panelBuildFirstSpent[s] && r.panelBuildFirstThisTurn[s]) ||
      (c.Is(63) && status.find(D::kCard63StateMarker) != std::string::npos) || (c.Is(41) && bi.card41StepCount == 0) ||
      (c.Is(25) && bi.card25Counts[s] <= 1) ||
      (c.Is(7) && bi.card7StepCount == 0) || (c.Is(52) && !bi.card52Flags[s]) ||
      (c.Is(11) && bi.card11StepCount <= 2 && status.find(D::kCard11StateMarker) != std::string::npos) ||
      (c.Is(17) && bi.card17Counts[s] > 1) || c.Is(20) || c.Is(26) || c.Is(54);
  if (restart) game::GameManager::FrameStages::RestartComputerTurn(gm);
  return Outcome::kDone;
}

// Cases 21-24: the raise card's action and pass, the lift card's pass (its
// action goes to the lift cell case).
Outcome CardCellTexts(Ctx& c, bool& liftCell) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  if (c.State() != kBridgeAccepted) return Outcome::kPass;
  if (c.In(WorkerState::Card26Cell) && c.Is(26)) {
    if (t.size() == 8 && At(t, 0, D::kCard26CellPrefix)) {
      if (Apply(c, D::kKindCard26)) game::GameManager::FrameStages::TapCellFromBridgeText(gm, 6);
      return Outcome::kDone;
    }
    if (t == D::kPassText) {
      if (Apply(c, D::kKindCard26)) gm.PassCounterStep(false);
      return Outcome::kDone;
    }
  }
  if (c.In(WorkerState::Card54Cell) && c.Is(54)) {
    if ((t.size() == 6 && At(t, 0, D::kCard54ActionPrefix)) || (t.size() == 5 && At(t, 2, D::kCellActionPrefix))) {
      liftCell = true;
      return Outcome::kPass;
    }
    if (t == D::kPassText) {
      if (Apply(c, D::kKindCard54)) gm.DeclineCardAction(false);
      return Outcome::kDone;
    }
  }
  return Outcome::kPass;
}

// Cases 25-26: a build text that names the worker that builds.
Outcome WorkerBuild(Ctx& c) {
  GameManager& gm = c.gm;
  const std::string& t = c.Text();
  if (!(c.In(WorkerState::Build) && c.State() == kBridgeAccepted && IsWorkerBuildText(t)) ||
      !(c.Is(44) || c.Is(30) || c.Is(38) || c.Is(60) || c.Is(59) || c.Is(58))) {
    return Outcome::kPass;
  }
  const CellPair builder = CellAt(t, 14);
  const int w = GameManager::GetWorkerIndexAt(gm.Board().players, builder.x, builder.y);
  // No worker of the player on the builder's cell: nobody to build.
  if (w == kNone || GameManager::GetPlayerIndexAt(gm.Board().players, builder.x, builder.y) != c.cur) {
    return Outcome::kUnknown;
  }
  if (!Apply(c, D::kKindBuild)) return Outcome::kDone;
  gm.ClearCellHighlights();
  if (Worker* old = Selected(c)) {
    old->stateText = std::string(WorkerState::Idle);
    old->SelectWorker(true);
  }
  ControllerFields::Turn(gm).selectedWorker = w;
  if (Worker* now = Selected(c)) {
    now->stateText = std::string(WorkerState::Build);
    now->SelectWorker(true);
  }
  game::GameManager::FrameStages::TapCellFromBridgeText(gm, 5);
  if (c.Is(44)) game::GameManager::FrameStages::RestartComputerTurn(gm);
  return Outcome::kDone;
}

}  // namespace

// The beacon card's shift after the holder's build ("c3<>d3"): played on
// both matches, then the token and the worker on it go to the new cell and
// the turn ends as the rules engine has handed it on, as after a person's
// tap on the cell.
Outcome TokenShift(Ctx& c) {
  if (c.State() != kBridgeAccepted || c.Blocked() || !c.Is(55)) return Outcome::kPass;
  int worker = kNone;
  int x = kNoCell;
  int y = kNoCell;
  if (!token_shift::ComputerShift(c.gm, c.cur, c.Text(), worker, x, y)) return Outcome::kPass;
  if (!Apply(c, D::kKindTokenShift)) return Outcome::kDone;
  ControllerFields::Turn(c.gm).selectedWorker = worker;
  c.gm.StartCoroutine(token_shift::Shifted(c.gm, c.cur, worker, x, y));
  return Outcome::kDone;
}

Outcome StateCases(Ctx& c) {
  const Outcome o = TokenShift(c);
  return o == Outcome::kPass ? Card52AndPush(c) : o;
}

Outcome MiddleCases(Ctx& c) {
  Outcome o = Card49Leap(c);
  if (o == Outcome::kPass) o = Card49(c);
  if (o == Outcome::kPass) o = OrdinaryMove(c);
  if (o == Outcome::kPass) o = SwitchesAndPasses(c);
  if (o == Outcome::kPass) o = NotedWorkerMoves(c);
  if (o == Outcome::kPass) o = StepByStep(c);
  if (o == Outcome::kPass) o = SecondMove(c);
  if (o == Outcome::kPass) o = StackBuild(c);
  if (o == Outcome::kPass) o = BuildText(c);
  bool liftCell = false;
  if (o == Outcome::kPass) o = CardCellTexts(c, liftCell);
  if (liftCell) return LiftCellCase(c);
  if (o == Outcome::kPass) o = WorkerBuild(c);
  return o;
}

}  // namespace game::dispatch
