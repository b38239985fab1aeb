// The action resolution: one movement step of a worker, already played on the
// rules match, plays out on the presented board. It works out where the
// worker really ends up under the players' cards (over the edge, pushed or
// swapped workers, a worker pulled into the vacated cell, a struck worker, a
// slide, a linked cell), moves the pieces' cells, runs the animations and
// waits for them, then hands the step to the turn outcome (or ends the turn
// when the worker stopped on the marked point).
#include <cmath>
#include <cstdlib>

#include "game/controller/match_steps.h"
#include "game/controller/routines/busy_release.h"
#include "game/controller/routines/resolve_internal.h"
#include "game/controller/match_effects.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/rule_predicates.h"
#include "game/records/card_names.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace rc = resolve_config;

namespace {

}  // namespace

// Coroutine that plays one step through a Resolution object: Prepare settles the cells, the middle
// blocks run one animation after another, Finish passes on the result. Animations report back
// through the shared MatchEffects flags, so a flag has to be cleared before the animation that a
// wait belongs to. Each wait condition starts with r.failed, so a failed step drops through the
// remaining waits without yielding in them.
platform::IEnumerator GameManager::ResolveActionRoutine(int player, int worker, float x, float y) {
  resolve::Resolution r(*this, player, worker, x, y);
  routines::BusyRelease release(*this, BusyFlag::resolveActionBusy, false);
  using BE = MatchEffects;
  // A refused step has changed no cells yet, so it resets the step fields, yields one frame and
  // ends without touching the turn outcome.
  if (!r.Validate()) {
    r.CommonEnd();
    co_yield 0;
    co_return;
  }
  r.Do([&] { r.Prepare(); });
  // The counter is set back to zero at the head of each wait loop, so kMaxWaitFrames limits a
  // single wait and not the whole step.
  int f = 0;
  // Step 22: the edge crossing, and the slide that follows it.
  if (!r.failed && r.WrapAnimated()) {
    r.Do([&] { r.LaunchWrap(); });
    for (f = 0; resolve::KeepWaiting(r.failed || BE::EffectFinished, f);) co_yield nullptr;  // state 1
    if (r.slid && !r.failed) {
      // The crossing has brought the piece to wrapLanding, the first cell on the far side. The
      // slide is a second animation from there, so it can't start until the first wait is over.
      r.Do([&] { r.WrapSlideHop(); });
      for (f = 0; resolve::KeepWaiting(r.failed || (BE::EffectFinished && BE::PathHopFinished), f);) {
        co_yield nullptr;  // state 2
      }
      r.Do([&] { r.CheckSlideAcross(r.wrapLanding); });
    }
  }
  bool linked = false;
  // LinkedCell may move the worker's cell again, overwrite turn.moveTo and clear EffectFinished.
  // It therefore runs after the crossing waits, which depend on that same flag.
  r.Do([&] { linked = r.LinkedCell(); });
  if (linked && r.LinkPushApplies()) {
    r.Do([&] { r.StartLinkPush(); });
    for (f = 0; resolve::KeepWaiting(r.failed || BE::EffectFinished, f);) co_yield nullptr;  // state 3
    r.Do([&] { r.CheckPushDownTwo(); });
  }
  if (linked) {
    // Step 25.
    r.Do([&] { r.LinkSecondWorkers(); });
    if (!r.failed && r.LinkFlightFirst()) {
      r.Do([&] { r.StartLinkFlight(); });
      for (f = 0; resolve::KeepWaiting(r.failed || BE::EffectFinished, f);) co_yield nullptr;  // state 4
    }
    bool leap = false;
    r.Do([&] { leap = r.StartLinkAnimation(); });
    if (leap) {
      for (f = 0; resolve::KeepWaiting(r.failed || BE::EffectFinished, f);) co_yield nullptr;  // state 5
      // A finished leap leaves this flag true. Without the reset, the wait of state 6 could pass
      // at once, before the spin has played.
      BE::EffectFinished = false;
      r.Do([&] { r.StartLinkSpinAfterLeap(); });
    }
    r.Do([&] { r.LinkAnimationDone(); });
    for (f = 0; resolve::KeepWaiting(r.failed || BE::EffectFinished, f);) co_yield nullptr;  // state 6
    // The strike from the partner cell is judged here, after the linked move has played, because
    // it is measured from the partner cell and not from the cell the step first reached.
    r.Do([&] { r.AfterLinkedMove(); });
    bool walk = false;
    r.Do([&] { walk = r.ForcedWalk(); });
    if (walk) {
      for (f = 0; resolve::KeepWaiting(r.failed || (BE::EffectFinished && BE::PathHopFinished), f);) {
        co_yield nullptr;  // state 7
      }
      r.Do([&] { r.CheckSlideAcross(r.forcedWalkStart); });
    }
  } else if (!r.failed) {
    // Step 24, with the slide hop and the flight or leap before it.
    bool hop = false;
    // MainAnimation tells whether a hop along the slide path is still to be played. When it
    // returns false, this branch starts nothing more and control goes on to the second worker's
    // animations.
    r.Do([&] { hop = r.MainAnimation(); });
    if (hop) {
      r.hopFlag = true;
      if (r.SlideHopFlightFirst()) {
        r.Do([&] { r.StartSlideHopFlight(); });
        for (f = 0; resolve::KeepWaiting(r.failed || BE::EffectFinished, f);) co_yield nullptr;  // state 8
        // The flight has already covered the stretch to jumpLanding. Moving turn.moveFrom there
        // makes the hop, and the CheckSlideAcross call after it, start from the landing and not
        // from the cell the worker left.
        r.hopFlag = false;
        turn.moveFrom = r.jumpLanding;
      }
      BE::EffectFinished = false;
      // Both flags are cleared because the final wait of the step asks for both. A value left true
      // by the flight would let that wait end while the hop is still running.
      BE::PathHopFinished = false;
      if (r.SlideHopLeapFirst()) {
        r.Do([&] { r.StartSlideHopLeap(); });
        for (f = 0; resolve::KeepWaiting(r.failed || BE::EffectFinished, f);) co_yield nullptr;  // state 9
        // Cleared a second time: the leap has just used the flag, and the hop that follows needs
        // it to start as unfinished.
        BE::EffectFinished = false;
        r.Do([&] { r.StartSlideHop(true); });
      } else {
        r.Do([&] { r.StartSlideHop(false); });
      }
      r.Do([&] { r.CheckSlideAcross(turn.moveFrom); });
    }
  }
  r.Do([&] { r.SecondWorkerAnimations(); });  // step 26
  // Step 27: every animation of the step has ended (state 10).
  for (f = 0; resolve::KeepWaiting(r.failed || (BE::PathHopFinished && BE::EffectFinished && BE::ArcJumpFinished), f);) {
    co_yield nullptr;
  }
  if (r.failed) {
    // Whatever went wrong, the flags the step waits on are left set.
    BE::EffectFinished = BE::PathHopFinished = BE::ArcJumpFinished = true;
  }
  // Finish runs after the last wait because it may advance the turn or hand the step to the turn
  // outcome, and the pieces should have come to rest by then.
  r.Do([&] { r.Finish(); });
  // Called after Finish, so the turn's target position and step switches are still in place while
  // the outcome is worked out.
  r.CommonEnd();
  // The step is handed on: the turn outcome has cleared the flag, and a
  // step begun from here on (a further step of the same worker, tapped in
  // the next frame) holds it; this frame's end must not clear it again.
  release.Release();
  co_yield 0;  // state 11
}

namespace resolve {

// Returns true while the caller should yield another frame. The count goes up on each unfinished
// check, and the check that takes it past kMaxWaitFrames logs a warning and ends the wait. A
// timeout doesn't set failed: the step carries on as if the animation had finished, so one lost
// flag can't hang the match.
bool KeepWaiting(bool done, int& frames) {
  if (done) return false;
  if (++frames > rc::kMaxWaitFrames) {
    platform::Debug::LogWarning(std::string(rc::kWaitTimedOutLog));
    return false;
  }
  return true;
}

// Marks and logs the failure but rolls nothing back. Cells and levels changed before the failure
// stay changed.
void Resolution::Fail(std::string_view why) {
  failed = true;
  platform::Debug::LogError(std::string(rc::kStepFailedLog) + std::string(why));
}

// --- helpers ---

bool Resolution::Holds(int player, std::string_view card) const {
  // The range check comes before the cast, so a negative index such as "no player" gives false and
  // never wraps to a huge unsigned value. The test looks at cardName alone; SlideHolder is what
  // reads secondCardName.
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return false;
  return gm.Board().players[static_cast<std::size_t>(player)].cardName == card;
}

// Off the board this gives kNone instead of indexing the heights, so callers that need a real
// height have to clamp or check first.
int Resolution::Height(int x, int y) const { return IsOnBoard(x, y) ? gm.Board().HeightAt(x, y) : kNone; }

// A cell off the board counts as not free. "Not free" therefore doesn't mean "occupied" unless
// IsOnBoard is tested as well, as SecondWorker does.
bool Resolution::Free(int x, int y) const { return IsOnBoard(x, y) && gm.IsCellFree(gm.Board().players, x, y); }

// Cells are counted from the middle of the board, so cell (0, 0) lies at the world origin. Board y
// becomes world z: cell (-1, 2) with cell size s gives (-s, height, 2s). A cell without a height
// is placed at level 0.
Vector3 Resolution::WorldOf(int x, int y) const {
  const float s = gm.Geometry().cellSize;
  const int h = Height(x, y);
  return {static_cast<float>(x) * s, gm.GetBuildingHeight(static_cast<float>(h < 0 ? 0 : h)), static_cast<float>(y) * s};
}

// Shifts cells from the centred count to one that starts at zero: cell (-2, -2) is passed on as
// (0, 0). NotationToCell results need the opposite shift, which is why other methods subtract 2.
std::string Resolution::NameOf(int x, int y) const {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

platform::Ref<platform::GameObject> Resolution::ObjectOf(const platform::Ref<Worker>& w) const {
  return w == nullptr ? nullptr : w->gameObject();
}

// A null worker gives the zero vector, which has the x and z of the middle cell. Callers that must
// tell the two apart have to test the worker itself.
Vector3 Resolution::PositionOf(const platform::Ref<Worker>& w) const {
  return w == nullptr ? Vector3{} : w->transform()->position();
}

// Any index out of range gives null, so WorkerAt can pass on the result of a lookup that found
// nobody without checking it.
platform::Ref<Worker> Resolution::WorkerOf(int player, int index) const {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return nullptr;
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
  if (index < 0 || static_cast<std::size_t>(index) >= p.workers.size()) return nullptr;
  return p.workers[static_cast<std::size_t>(index)];
}

platform::Ref<Worker> Resolution::WorkerAt(int x, int y) const {
  return WorkerOf(GameManager::GetPlayerIndexAt(gm.Board().players, x, y),
                  GameManager::GetWorkerIndexAt(gm.Board().players, x, y));
}

// Starts the routine on the manager and returns at once. Nothing here waits for it, so a caller
// that depends on its end must watch a flag.
void Resolution::Start(platform::IEnumerator routine) { gm.StartCoroutine(std::move(routine)); }

bool Resolution::ChainContinuation() const {
  const int c = Current();
  // The player bound is checked before flaggedStepArmed is indexed, as that array is addressed by
  // player.
  if (c < 0 || c >= kMaxPlayers || !CurrentHolds(rc::kChainToTop)) return false;
  const auto i = static_cast<std::size_t>(c);
  return gm.CardRules().flaggedStepArmed[i];
}

// --- validation ---

bool Resolution::Validate() {
  // Set before any check, because CommonEnd uses a null worker to decide whether to clear the busy
  // flag.
  worker = WorkerOf(actingPlayer, actingWorker);
  // Accepts whole numbers from -2 to 2, so the later casts to int are exact: 1 and -2 pass, while
  // 0.5, 3 and NaN don't. Two is allowed because the long jump covers two cells.
  const auto whole = [](float v) { return std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= 2.0f; };
  std::string why;
  if (worker == nullptr) {
    why = "no worker " + std::to_string(actingWorker) + " of player " + std::to_string(actingPlayer);
  } else if (!whole(stepX) || !whole(stepY) || (stepX == 0.0f && stepY == 0.0f)) {
    why = "not a step";
  } else if (!IsOnBoard(worker->cellX, worker->cellY)) {
    why = "the worker is not on the board";
  } else {
    int tx = worker->cellX + static_cast<int>(stepX);
    int ty = worker->cellY + static_cast<int>(stepY);
    // For this card a target over the edge is brought in from the other side before the board
    // test. With cells from -2 to 2, a step of +1 from 2 gives 3, which becomes -2 and is
    // accepted. The worker itself isn't moved here.
    if (CurrentHolds(rc::kWrapAround)) {
      if (tx > kBoardMax) tx -= kBoardSize;
      if (tx < kBoardMin) tx += kBoardSize;
      if (ty > kBoardMax) ty -= kBoardSize;
      if (ty < kBoardMin) ty += kBoardSize;
    }
    if (!IsOnBoard(tx, ty)) why = "the target is off the board";
  }
  if (why.empty()) return true;
  platform::Debug::LogError(std::string(rc::kRefusedStepLog) + why);
  return false;
}

void Resolution::CommonEnd() {
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Turn(gm).awaitingNetwork = false;
  // The flag is cleared here when the step failed or had no worker, since no turn outcome will do
  // it. After a good step it is left alone, as a new step may already hold it.
  if (failed || worker == nullptr) ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = false;
}

// --- steps 1 to 21 ---

void Resolution::Prepare() {
  ResolutionState& rs = gm.resolution;
  rs.pendingStepCheck = false;  // 1
  ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = true;
  PreStepCleanUp();  // 2
  WalkHint();        // 3
  AfterWalkHintCleanUp();  // 4
  // Geometry fills fromX, fromY, moveX and moveY. The checks, the slide, the strike and the final
  // move all count from these, so nothing that reads them may come earlier.
  Geometry();        // 5
  PreMoveChecks();   // 6
  fromGroup = game::GameManager::MatchSteps::LinkedCellListIndex(gm, fromX, fromY);  // 7
  wrapped = false;
  if (ActingHolds(rc::kPairWin)) Start(MatchEffects::DestroyHoldNearPairEffects());
  StepSound();  // 8
  // 9: the per-step flags, and the landing point over the edge.
  slid = strikeFromSlide = pushAnimated = false;
  slideStrikeCell = CellPair{};
  path.clear();
  wrapLanding = Vector3{};
  // Worked out in local variables from the plain step, because moveX must keep its sign as the
  // slide's direction. The result is the first cell beyond the edge, even when the slide later
  // carries the worker further.
  int tx = fromX + moveX;
  int ty = fromY + moveY;
  if (CurrentHolds(rc::kWrapAround) && !IsOnBoard(tx, ty)) {
    rs.wrapUsed = true;
    if (tx > kBoardMax && moveX >= 1) tx -= kBoardSize;
    else if (tx < kBoardMin && moveX < 0) tx += kBoardSize;
    if (ty > kBoardMax && moveY >= 1) ty -= kBoardSize;
    else if (ty < kBoardMin && moveY < 0) ty += kBoardSize;
    wrapLanding = WorldOf(tx, ty);
  }
  // 10: the board positions.
  const float s = gm.Geometry().cellSize;
  ControllerFields::Turn(gm).moveFrom = PositionOf(worker);
  // This target still has the height of the starting cell; ApplyMove sets the real height once the
  // final cell is known.
  ControllerFields::Turn(gm).moveTo = gm.Turn().moveFrom + Vector3{static_cast<float>(moveX) * s, 0.0f, static_cast<float>(moveY) * s};
  pushFromHeight = pushToHeight = kNone;
  otherTarget = Vector3{};
  // The order from here on matters. The swap or push is judged on the plain step, ScanWrap
  // prepares the offsets Slide walks with, and Slide then replaces moveX and moveY with the whole
  // distance covered. The worker's own cell changes last, in ApplyMove, so the methods before it
  // can still look at the board from the starting cell.
  SecondWorker();  // 11
  ScanWrap();      // 12
  FirstStepText(); // 13
  halvedX = halvedY = false;
  if (SlideApplies()) Slide();  // 14, 15
  TextAfterSlide();  // 16
  // 17
  worker->stateText = std::string(rc::kMovingWorkerKind);
  worker->HideMoveIndicators();
  worker->HideCellActionIndicators();
  worker->HideNeighbourIndicators();
  worker->HideCardMoveIndicators();
  worker->HideDirectionIndicators();
  WrapMove();     // 18
  VacatedCell();  // 19
  Strike();       // 20
  ApplyMove();    // 21
}

void Resolution::Geometry() {
  startPosition = PositionOf(worker);
  fromX = worker->cellX;
  fromY = worker->cellY;
  moveX = static_cast<int>(stepX);
  moveY = static_cast<int>(stepY);
  jumpLanding = Vector3{};
  // The landing is that of the plain step, kept apart from turn.moveTo so that a flight or leap
  // can end there before a slide goes on.
  if (ActingHolds(rc::kLongJump) || ActingHolds(rc::kSecondStep)) {
    const float s = gm.Geometry().cellSize;
    const int h = Height(fromX + moveX, fromY + moveY);
    jumpLanding = startPosition + Vector3{static_cast<float>(moveX) * s, 0.0f, static_cast<float>(moveY) * s};
    jumpLanding.y = gm.GetBuildingHeight(static_cast<float>(h < 0 ? 0 : h));
  }
  otherWorker = nullptr;
  swapped = false;
  ControllerFields::Turn(gm).moveTime = 0.0f;
  targetHeight = kNone;
  // For a step over the edge this is skipped: targetHeight stays kNone and the two step levels in
  // the card rules keep their former values.
  if (IsOnBoard(fromX + moveX, fromY + moveY)) {
    targetHeight = Height(fromX + moveX, fromY + moveY);
    ControllerFields::CardRules(gm).stepStartLevel = Height(fromX, fromY);
    ControllerFields::CardRules(gm).stepTargetLevel = targetHeight;
  }
}

void Resolution::PreMoveChecks() {
  const int c = Current();
  if (c == kNone) return;
  CheckMarkedDescent();
  if (CurrentHolds(rc::kLongJump) && (std::abs(moveX) == 2 || std::abs(moveY) == 2)) {
    // Finds the cell jumped over by halving just the axes that move two cells: (2, 0) looks at (1,
    // 0), (2, 2) at (1, 1), and (2, 1) at (1, 1).
    const int mx = fromX + (std::abs(moveX) == 2 ? moveX / 2 : moveX);
    const int my = fromY + (std::abs(moveY) == 2 ? moveY / 2 : moveY);
    if (IsOnBoard(mx, my) && GameManager::GetPlayerIndexAt(gm.Board().players, mx, my) != c && c < kPairPlayers) {
      gm.resolution.jumpOverOther[static_cast<std::size_t>(c)] = true;
    }
  }
  CheckPreBuildLanding();
  CheckWatchedClimb();
}

void Resolution::SecondWorker() {
  const int tx = fromX + moveX;
  const int ty = fromY + moveY;
  const bool occupied = IsOnBoard(tx, ty) && !Free(tx, ty);
  const int bx = fromX + 2 * moveX;
  const int by = fromY + 2 * moveY;
  // A push needs the cell beyond on the board; the rules never offer one that
  // leaves it, and a step that does is not pushed here.
  const bool push = ActingHolds(rc::kPushBack) && occupied && IsOnBoard(bx, by);
  if (push) {
    const float s = gm.Geometry().cellSize;
    // Twice the step from the mover's start is the cell beyond the pushed worker. From (0, 0) with
    // step (1, 0), the worker at (1, 0) is pushed to (2, 0).
    otherTarget = gm.Turn().moveFrom + Vector3{2.0f * static_cast<float>(moveX) * s, 0.0f, 2.0f * static_cast<float>(moveY) * s};
    otherTarget.y = gm.GetBuildingHeight(static_cast<float>(Height(bx, by)));
    pushFromHeight = Height(tx, ty);
    pushToHeight = Height(bx, by);
  }
  if (ActingHolds(rc::kSwap) &&
      gm.CanMoveInDirection(gm.Board().players, gm.Board().heights, fromX, fromY, moveX, moveY, true, true)) {
    otherWorker = WorkerAt(tx, ty);
    if (otherWorker != nullptr) {
      // Taking the step away from the other worker's cell puts it on the mover's start: from (0,
      // 0) with step (1, 0) it goes from (1, 0) to (0, 0). The return below keeps a swapped worker
      // from being pushed as well.
      otherWorker->cellX -= moveX;
      otherWorker->cellY -= moveY;
      swapped = true;
    }
    return;
  }
  if (push) {
    otherWorker = WorkerAt(tx, ty);
    if (otherWorker != nullptr) {
      otherWorker->cellX += moveX;
      otherWorker->cellY += moveY;
    }
  }
}

// Keeps two offsets: scanX and scanY lead to the real target cell after wrapping, while moveX and
// moveY stay the direction of travel. With cells from -2 to 2, a step of +1 from 2 gives scanX -4
// and moveX 1, so the slide starts at -2 and still runs to the right.
void Resolution::ScanWrap() {
  scanX = moveX;
  scanY = moveY;
  const int tx = fromX + moveX;
  const int ty = fromY + moveY;
  if (!CurrentHolds(rc::kWrapAround) || IsOnBoard(tx, ty)) return;
  gm.resolution.wrapUsed = true;
  const int oldX = scanX;
  const int oldY = scanY;
  if (tx > kBoardMax && scanX >= 1) scanX -= kBoardSize;
  else if (tx < kBoardMin && scanX < 0) scanX += kBoardSize;
  if (ty > kBoardMax && scanY >= 1) scanY -= kBoardSize;
  else if (ty < kBoardMin && scanY < 0) scanY += kBoardSize;
  if (scanX != oldX || scanY != oldY) wrapped = true;
}

void Resolution::FirstStepText() {
  if (StepsThisTurn() != 0) return;
  gm.resolution.firstStepText = NameOf(fromX, fromY) + std::string(rc::kFirstSeparator) + NameOf(fromX + moveX, fromY + moveY);
}

// Second cards are searched first, in player order, and the general lookup by card is the
// fallback.
int Resolution::SlideHolder() const {
  for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
    if (gm.Board().players[p].secondCardName == rc::kSlideOpponents) return static_cast<int>(p);
  }
  return gm.GetPlayerIndexWithCard(rc::kSlideOpponents);
}

bool Resolution::SlideApplies() const {
  const int holder = SlideHolder();
  if (holder == kNone) return false;
  const int c = Current();
  // A holder doesn't slide under its own card unless the other player has the same card as second
  // card.
  if (holder == c) {
    const int other = OtherOf(c);
    if (static_cast<std::size_t>(other) >= gm.Board().players.size() ||
        gm.Board().players[static_cast<std::size_t>(other)].secondCardName != rc::kSlideOpponents) {
      return false;
    }
  }
  const int sx = fromX + scanX;
  const int sy = fromY + scanY;
  if (!IsOnBoard(sx, sy)) return false;
  const int hs = Height(sx, sy);
  const int h0 = Height(fromX, fromY);
  const bool climbHigh = ActingHolds(rc::kClimbHigh);
  // Reaching level 3 from a lower level ends the move there, without a slide. With the climbing
  // card this holds just for a climb from 2 to 3, so a climb from 1 to 3 still slides. Moving from
  // 3 to 3 slides in both cases.
  if (hs == 3 && h0 != 3 && !climbHigh) return false;
  if (hs == 3 && h0 == 2 && climbHigh) return false;
  if (ActingHolds(rc::kPairWin) && gm.Scene().playerCount == 2) {
    const PlayerState& p = gm.Board().players[static_cast<std::size_t>(actingPlayer)];
    if (p.workers.size() == 2) {
      const platform::Ref<Worker> partner = WorkerOf(actingPlayer, actingWorker == 0 ? 1 : 0);
      const int tx = worker->cellX + moveX;
      const int ty = worker->cellY + moveY;
      // A step that puts the two workers side by side, both on level 1, must stop there; sliding
      // on would break up the pair. The worker's cell is still the starting one, so the step is
      // added to it.
      if (partner != nullptr && std::abs(tx - partner->cellX) <= 1 && std::abs(ty - partner->cellY) <= 1 &&
          Height(tx, ty) == 1 && Height(partner->cellX, partner->cellY) == 1) {
        return false;
      }
    }
  }
  return true;
}

// Walks on from the target in the direction of the step and leaves the total offset in moveX and
// moveY. From -2 with step 1 and a free, level row, scanX goes 2, 3, 4 over cells 0, 1 and 2, then
// reaches 5 off the board; 5 - 1 = 4 leads to cell 2. When the first cell beyond is blocked, scanX
// stays 2 and 2 - 1 = 1 is the plain step.
void Resolution::Slide() {
  const int sx = fromX + scanX;
  const int sy = fromY + scanY;
  // 1: a usable linked cell takes the worker on instead.
  if (gm.IsLinkedCell(sx, sy)) {
    const int group = game::GameManager::MatchSteps::LinkedCellListIndex(gm, sx, sy);
    const Vector2 partner = gm.LinkedPartnerOf(sx, sy);
    const int px = static_cast<int>(partner.x);
    const int py = static_cast<int>(partner.y);
    if (group >= 0 && group < kMaxPlayers && gm.CardRules().cardCounter[static_cast<std::size_t>(group)] == 0 &&
        !PointIsCell(partner, kNoCell, kNoCell) && Free(px, py)) {
      // Takes the wrapped offset as the move and leaves slid false. LinkedCell refuses a worker
      // that has slid, so setting slid here would keep it from going through the link.
      const int oldX = scanX;
      const int oldY = scanY;
      scanX += moveX;
      scanY += moveY;
      moveX = oldX;
      moveY = oldY;
      return;
    }
  }
  // 2: the long jump slides on in single cells.
  if (CurrentHolds(rc::kLongJump)) {
    // The direction becomes one cell while scanX keeps the full jump: a jump of 2 gives moveX 1,
    // and the walk starts at offset 3. halvedX lets AppendPath find the jump's own landing again.
    if (std::abs(moveX) == 2) {
      moveX /= 2;
      halvedX = true;
    }
    if (std::abs(moveY) == 2) {
      moveY /= 2;
      halvedY = true;
    }
  }
  // 3: on over free cells that are not higher.
  scanX += moveX;
  scanY += moveY;
  const bool strikeCard = CurrentHolds(rc::kStrikeBeyond);
  // The board bounds the walk; the count bounds a walk that wraps around.
  for (int guard = 0; guard < kBoardSize * kBoardSize && IsOnBoard(fromX + scanX, fromY + scanY); ++guard) {
    const int cx = fromX + scanX;
    const int cy = fromY + scanY;
    // Compared with the cell just before, not with the start: over heights 2, 1, 2 the worker
    // slides down to 1 and stops, because the next cell is higher again.
    if (Height(cx, cy) > Height(cx - moveX, cy - moveY)) break;
    if (gm.ContainsMarkedCell(cx, cy)) break;
    const bool twice = scanX == 2 * moveX && scanY == 2 * moveY;
    bool strikeHere = false;
    if (!Free(cx, cy)) {
      const int op = GameManager::GetPlayerIndexAt(gm.Board().players, cx, cy);
      const int ow = GameManager::GetWorkerIndexAt(gm.Board().players, cx, cy);
      const bool taker = CurrentHolds(rc::kTakeVacated) && op == gm.resolution.takerPlayer &&
                         ow == gm.resolution.takerWorker;
      // A walk that has come round the edge can reach the cell the worker is leaving. Its cell
      // fields still point there, so it has to be kept from blocking itself.
      const bool self = op == actingPlayer && ow == actingWorker;
      // An occupied cell can be passed when the strike card meets a worker of the sliding card's
      // holder exactly two steps from the start. Further along, such a worker blocks like any
      // other.
      strikeHere = strikeCard && Holds(op, rc::kSlideOpponents) && twice;
      if (!taker && !self && !strikeHere) break;
    }
    if (strikeHere) {
      strikeFromSlide = true;
      slideStrikeCell = {cx, cy};
    }
    AppendPath(cx, cy);
    slid = true;
    scanX += moveX;
    scanY += moveY;
  }
  // 4: the last cell passed (the target when none was).
  moveX = scanX - moveX;
  moveY = scanY - moveY;
}

// Adds one cell to the hop path. The first call also puts in the cell before it, so the hop
// touches the step's own target; after a crossing that is left out, because the hop already starts
// from wrapLanding.
void Resolution::AppendPath(int x, int y) {
  if (path.empty()) {
    if (!CurrentHolds(rc::kWrapAround)) {
      path.push_back(WorldOf(fromX + (halvedX ? 2 * moveX : moveX), fromY + (halvedY ? 2 * moveY : moveY)));
    } else if (!wrapped) {
      path.push_back(WorldOf(fromX + scanX - moveX, fromY + scanY - moveY));
    }
  }
  path = GameManager::ResizeCellArray(path, static_cast<int>(path.size()) + 1);
  path.back() = WorldOf(x, y);
}

void Resolution::TextAfterSlide() {
  ResolutionState& rs = gm.resolution;
  if (StepsThisTurn() == 0 && slid) {
    rs.firstStepText += std::string(rc::kSecondSeparator) + NameOf(fromX + moveX, fromY + moveY);
  }
  std::string& action = ControllerFields::CardRules(gm).actionText;
  const bool cardWalk = (CurrentHolds(rc::kWalkBoth) && rs.walkModeActive) || CurrentHolds(rc::kEdgeRun) ||
                        ChainContinuation();
  // The size test keeps size() - 4 from wrapping below zero. The two characters before the last
  // two are compared with the separator, so a text that already ends in separator and cell name
  // doesn't get a second slide end.
  if (action.size() >= 4 && action.substr(action.size() - 4, 2) != rc::kSecondSeparator && cardWalk && slid) {
    action += std::string(rc::kSecondSeparator) + NameOf(fromX + moveX, fromY + moveY);
  }
}

void Resolution::WrapMove() {
  strikeCell = CellPair{};
  const int tx = fromX + moveX;
  const int ty = fromY + moveY;
  // After a slide over the edge the offset already leads to a cell on the board, and this returns
  // at once. The wrap below is for a crossing that Slide didn't rework.
  if (!CurrentHolds(rc::kWrapAround) || IsOnBoard(tx, ty)) return;
  gm.resolution.wrapUsed = true;
  const int oldX = moveX;
  const int oldY = moveY;
  if (tx > kBoardMax && moveX >= 1) moveX -= kBoardSize;
  else if (tx < kBoardMin && moveX < 0) moveX += kBoardSize;
  if (ty > kBoardMax && moveY >= 1) moveY -= kBoardSize;
  else if (ty < kBoardMin && moveY < 0) moveY += kBoardSize;
  if (moveX != oldX || moveY != oldY) wrapped = true;
}

void Resolution::VacatedCell() {
  const ResolutionState& rs = gm.resolution;
  bool pull = ActingHolds(rc::kPullOpponent) && rs.pullPlayer != kNone && rs.pullWorker != kNone;
  // The worker recorded for the vacated cell counts for its own player's
  // move only: one left from the other player's move is not this one's.
  bool take = !pull && ActingHolds(rc::kTakeVacated) && rs.takerPlayer != kNone && rs.takerWorker != kNone &&
              rs.takerPlayer == actingPlayer;
  int otherPlayer = pull ? rs.pullPlayer : rs.takerPlayer;
  int otherIndex = pull ? rs.pullWorker : rs.takerWorker;
  // Otherwise the move the rules engine has just played names the worker that
  // follows into the cell left ("b2->a3&c2=>b2"): the pulled opposing worker,
  // or one of the mover's own.
  if (!pull && !take && (ActingHolds(rc::kPullOpponent) || ActingHolds(rc::kTakeVacated)) &&
      gm.Links().match != nullptr && gm.Links().match->HistorySize() > 0) {
    const std::string& t = gm.Links().match->HistoryAt(gm.Links().match->HistorySize() - 1);
    const std::string from = GameManager::CellToNotation(static_cast<float>(fromX + 2), static_cast<float>(fromY + 2));
    const std::string_view follow = rules::texts::kFollowUpSeparator;
    // In "b2->a3&c2=>b2" the cell left is at 0, the follow-up mark at 6 and the follower's cell at
    // 7, 13 characters in all. Checking the first cell against the start makes sure the record
    // belongs to this step.
    if (t.size() >= 13 && t.compare(0, 2, from) == 0 && t.compare(6, follow.size(), follow) == 0) {
      const Vector2 c = GameManager::NotationToCell(t.substr(7, 2));
      const int x = static_cast<int>(c.x) - 2;
      const int y = static_cast<int>(c.y) - 2;
      otherPlayer = GameManager::GetPlayerIndexAt(gm.Board().players, x, y);
      otherIndex = GameManager::GetWorkerIndexAt(gm.Board().players, x, y);
      pull = ActingHolds(rc::kPullOpponent) && otherPlayer != kNone && otherIndex != kNone;
      take = !pull && ActingHolds(rc::kTakeVacated) && otherPlayer != kNone && otherIndex != kNone;
    }
  }
  if (!pull && !take) return;
  otherWorker = WorkerOf(otherPlayer, otherIndex);
  if (otherWorker == nullptr || !IsOnBoard(otherWorker->cellX, otherWorker->cellY)) {
    otherWorker = nullptr;
    return;
  }
  const int oldX = otherWorker->cellX;
  const int oldY = otherWorker->cellY;
  // Here otherTarget is the cell the second worker is leaving, whereas for a push it is the cell
  // it goes to. It is read before cellX and cellY are overwritten.
  otherTarget = WorldOf(oldX, oldY);
  otherWorker->cellX = fromX;
  otherWorker->cellY = fromY;
  otherWorker->level = Height(fromX, fromY);
  // Reported when the cell the mover left is exactly two levels above the one the worker came
  // from, such as 2 and 0.
  if (pull && CurrentHolds(rc::kPullOpponent) && Height(fromX, fromY) == Height(oldX, oldY) + 2) {
    Report(Current(), rc::kPullFromAbove);
  }
}

void Resolution::Strike() {
  if (!ActingHolds(rc::kStrikeBeyond)) return;
  const bool beyond = gm.CanMoveInDirection(gm.Board().players, gm.Board().heights, fromX, fromY, 2 * moveX, 2 * moveY,
                                            false, false);
  // After a slide moveX is the whole distance, so twice that no longer points at the struck
  // worker; slideStrikeCell holds the cell noted on the way. Without a slide, a step from (0, 0)
  // to (1, 0) strikes (2, 0).
  if (!beyond && !strikeFromSlide) return;
  const CellPair struck = strikeFromSlide && !(slideStrikeCell == CellPair{})
                              ? slideStrikeCell
                              : CellPair{fromX + 2 * moveX, fromY + 2 * moveY};
  StrikeAt(struck, {fromX + moveX, fromY + moveY});
  // LinkedCell reads this later: the struck worker may still be recorded on that cell, and a link
  // leading there is accepted all the same.
  strikeCell = struck;
}

void Resolution::StrikeAt(CellPair struck, CellPair landing) {
  // Striking an empty cell or one off the board does nothing, so callers may pass a cell they have
  // worked out without testing it for a worker.
  if (!IsOnBoard(struck.x, struck.y) || Free(struck.x, struck.y)) return;
  const int sp = GameManager::GetPlayerIndexAt(gm.Board().players, struck.x, struck.y);
  const int sw = GameManager::GetWorkerIndexAt(gm.Board().players, struck.x, struck.y);
  const int struckHeight = Height(struck.x, struck.y);
  Start(game::GameManager::RoutineSteps::ReparentTaggedObjectsRoutine(gm, sp, sw, true, false));
  Sound(rc::kStrikeSound);
  if (Current() != kNone && ActingHolds(rc::kStrikeBeyond) && struckHeight == Height(landing.x, landing.y) + 2) {
    Report(Current(), rc::kStrikeHigh);
  }
}

void Resolution::ApplyMove() {
  worker->cellX += moveX;
  worker->cellY += moveY;
  heightLeft = Height(fromX, fromY);
  heightReached = Height(fromX + moveX, fromY + moveY);
  // The clamp keeps a kNone height out of the worker's level and out of the height lookup.
  if (heightReached < 0) heightReached = 0;
  worker->level = heightReached;
  if (std::abs(fromX + moveX) <= 2 && std::abs(fromY + moveY) <= 2) {
    ControllerFields::Turn(gm).moveTo.y = gm.GetBuildingHeight(static_cast<float>(heightReached));
  }
  // Cleared before any animation of the step starts, so the first wait can't be satisfied by the
  // one before.
  MatchEffects::EffectFinished = false;
  // The earlier target was built from the plain step and may lie beyond the edge, so it is built
  // again from the final offset. That drops the height set above, hence the second assignment of
  // y.
  if (CurrentHolds(rc::kWrapAround)) {
    const float s = gm.Geometry().cellSize;
    ControllerFields::Turn(gm).moveTo = gm.Turn().moveFrom + Vector3{static_cast<float>(moveX) * s, 0.0f, static_cast<float>(moveY) * s};
    ControllerFields::Turn(gm).moveTo.y = gm.GetBuildingHeight(static_cast<float>(heightReached));
  }
}

// --- steps 22 to 28 ---

bool Resolution::WrapAnimated() const { return CurrentHolds(rc::kWrapAround) && wrapped; }

void Resolution::WrapSlideHop() {
  // Both flags go down before the hop starts, because the wait that follows needs both to come
  // back up.
  MatchEffects::EffectFinished = false;
  MatchEffects::PathHopFinished = false;
  StartHopAlongPath(wrapLanding, false);
}

bool Resolution::LinkedCell() {
  otherAnimated = false;
  const int cx = worker->cellX;
  const int cy = worker->cellY;
  if (slid || !gm.IsLinkedCell(cx, cy)) return false;
  const int group = game::GameManager::MatchSteps::LinkedCellListIndex(gm, cx, cy);
  if (group < 0 || group >= kMaxPlayers || gm.CardRules().cardCounter[static_cast<std::size_t>(group)] != 0) return false;
  const Vector2 partner = gm.LinkedPartnerOf(cx, cy);
  if (PointIsCell(partner, kNoCell, kNoCell)) return false;
  const int px = static_cast<int>(partner.x);
  const int py = static_cast<int>(partner.y);
  if (!IsOnBoard(px, py) || !(Free(px, py) || CellPair{px, py} == strikeCell)) return false;
  linkX = px;
  linkY = py;
  worker->cellX = px;
  worker->cellY = py;
  heightReached = Height(px, py);
  worker->level = heightReached;
  // The original step is saved before moveX and moveY become the full offset to the partner cell;
  // AfterLinkedMove needs its direction. In the same way linkLanding keeps the first landing
  // before turn.moveTo is replaced.
  stepBeforeLink = {moveX, moveY};
  moveX = px - fromX;
  moveY = py - fromY;
  linkLanding = gm.Turn().moveTo;
  ControllerFields::Turn(gm).moveTo = WorldOf(px, py);
  MatchEffects::EffectFinished = false;
  return true;
}

void Resolution::AfterLinkedMove() {
  if (!CurrentHolds(rc::kStrikeBeyond) || otherAnimated) return;
  if (!gm.CanMoveInDirection(gm.Board().players, gm.Board().heights, linkX, linkY, stepBeforeLink.x, stepBeforeLink.y,
                             false, false)) {
    return;
  }
  // The strike continues the original direction from the partner cell: a partner at (-1, 0) and a
  // step of (1, 0) strike (0, 0).
  StrikeAt({linkX + stepBeforeLink.x, linkY + stepBeforeLink.y}, {linkX, linkY});
}

// Brings the worker to the cell named by the last two characters of the latest history entry when
// the linked move left it elsewhere. Returns true when a hop was started and the caller must wait;
// without a match, a usable entry or a distance to cover it returns false and starts nothing.
bool Resolution::ForcedWalk() {
  const int holder = SlideHolder();
  if (holder == kNone || holder == Current() || gm.Links().match == nullptr) return false;
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  if (history.empty() || history.back().size() < 2) return false;
  forcedCellName = history.back().substr(history.back().size() - 2);
  const Vector2 named = GameManager::NotationToCell(forcedCellName);
  const int nx = static_cast<int>(named.x) - 2;
  const int ny = static_cast<int>(named.y) - 2;
  if (!IsOnBoard(nx, ny)) return false;
  int x = worker->cellX;
  int y = worker->cellY;
  if (x == nx && y == ny) return false;
  forcedWalkStart = WorldOf(x, y);
  path.clear();
  // Each step closes in on both axes, so the walk ends within the board's width.
  for (int guard = 0; guard < kBoardSize && (x != nx || y != ny); ++guard) {
    // Each difference is 1, 0 or -1, so an axis stops once it is level with the goal. From (-2, 0)
    // to (1, 1) the path is (-1, 1), (0, 1), (1, 1).
    x += (nx > x) - (nx < x);
    y += (ny > y) - (ny < y);
    path = GameManager::ResizeCellArray(path, static_cast<int>(path.size()) + 1);
    path.back() = WorldOf(x, y);
  }
  worker->cellX = nx;
  worker->cellY = ny;
  heightReached = Height(nx, ny);
  worker->level = heightReached;
  MatchEffects::EffectFinished = false;
  MatchEffects::PathHopFinished = false;
  StartHopAlongPath(forcedWalkStart, false);
  return true;
}

namespace {

// The pieces of a player stand where their cells are.
void PlacePlayerPieces(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return;
  for (const platform::Ref<Worker>& w : gm.Board().players[static_cast<std::size_t>(player)].workers) {
    // Workers without a piece or without a cell on the board are skipped, as there is no place to
    // put them.
    if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) continue;
    w->gameObject()->SetActive(true);
    w->transform()->set_position({gm.Geometry().cellSize * static_cast<float>(w->cellX),
                                  gm.GetBuildingHeight(static_cast<float>(gm.Board().HeightAt(w->cellX, w->cellY))),
                                  gm.Geometry().cellSize * static_cast<float>(w->cellY)});
  }
}

}  // namespace

namespace {

// The holder of the marked point's card has stepped onto its own point and
// the rules engine, having taken the step, still has it to move (its build
// follows): the turn goes on by the engine's offered steps, not by the
// point's own end.
bool RulesKeepsTurn(const GameManager& gm, int player) {
  // The engine numbers players from 1 and the board from 0, so index 0 is compared with player 1.
  // Without a match or a current state the answer is false, and the marked point ends the turn.
  if (player < 0 || player != gm.GetPlayerIndexWithCard(cards::PlaceNextCard)) return false;
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  return state != nullptr && !state->IsGameOver() && state->CurrentPlayer == player + 1;
}

}  // namespace

void Resolution::Finish() {
  // Applied before the marked point is tested and before the outcome is handed on, so both work
  // with the card state after these effects.
  game::GameManager::RulePredicates::ApplyCardRuleEffects(gm);
  const int x = worker->cellX;
  const int y = worker->cellY;
  if (PointIsCell(gm.CardRules().trackedPointSingle, x, y) && !RulesKeepsTurn(gm, actingPlayer)) {
    // The selection is copied to previousWorker before it is cleared; the other way round it would
    // be lost. This branch returns early, so such a step neither marks its cell nor reaches
    // HandleTurnOutcome.
    ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
    ControllerFields::Turn(gm).selectedWorker = kNone;
    PlacePlayerPieces(gm, actingPlayer);
    platform::Debug::Log(std::string(rc::kPointMessage));
    ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = false;
    gm.AdvanceTurn(kNone, true, true, false, true);
    return;
  }
  // Cells from -2 to 2 are shifted to indices 0 to 4: cell (-2, 1) sets [0][3]. The board test
  // keeps the index in range.
  if (IsOnBoard(x, y)) ControllerFields::Board(gm).cellFlags[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = true;
  // heightReached belongs to the final cell, after any slide or link, while targetHeight is that
  // of the plain step, so the two can differ.
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, actingPlayer, actingWorker, heightLeft, heightReached, targetHeight, targetHeight, fromX, fromY);
}

}  // namespace resolve
}  // namespace game
