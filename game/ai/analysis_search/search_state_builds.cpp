// The build half of a search node on the search state: the ordinary build,
// the dome steps, and the card sections in their fixed order.
#include <algorithm>
#include <array>

#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/search_state.h"
#include "game/ai/analysis_search/search_state_config.h"
#include "game/ai/analysis_search/search_state_internal.h"
#include "game/model/player_state.h"

namespace game {

using namespace ai_cards;
using ai_detail::HeightOrGround;

namespace {

// One of the eight directions a blocked step can have. The slider number and the yaw go together:
// yaw is -22.5 plus 45 degrees for each slider step past 1, so slider 3 gives 67.5. There is no
// row for (0, 0).
struct DirectionRow {
  int x, y, slider;
  float yaw;
};
constexpr std::array<DirectionRow, 8> kDirectionRows = {{
    {1, 0, 1, -22.5f}, {1, -1, 2, 22.5f}, {0, -1, 3, 67.5f}, {-1, -1, 4, 112.5f},
    {-1, 0, 5, 157.5f}, {-1, 1, 6, 202.5f}, {0, 1, 7, 247.5f}, {1, 1, 8, 292.5f},
}};

// Carries one ApplyBuild call: references to the state and context it changes, and flags read once
// at the start. Builds through it keep one order: tower check on the old height, write, hooks on
// marks, then the dome follow-up.
struct BuildContext {
  AiSearchState& s;
  SearchContext& ctx;
  bool executeMode;
  bool linkHeld;
  bool towerHeld;
  bool guardHeld;

  // Expects the height before the build. Only a cell at 3 about to become 4 completes a tower; a
  // dome set on level 1 passes 1 and counts nothing.
  void TowerCheck(int v) {
    if (towerHeld && v == 3) ctx.AddCompleteTowers(1);
  }
  // A linked cell loses its mark as soon as its height changes, while a guarded cell keeps its
  // mark here and only raises the flag on the state.
  void Hooks(int x, int y) {
    if (linkHeld && ctx.IsLinkedCell(x, y)) ctx.RemoveCellMarkAt(x, y);
    if (guardHeld && ctx.IsGuardedCell(x, y)) s.guardedBuild = true;
  }
  // Only execute mode records the dome cell, and a later dome in the same call overwrites an
  // earlier one. The drawn option steps in both modes, and its holder is looked up afresh for each
  // dome.
  void DomeFollowUp(int x, int y) {
    if (executeMode) {
      s.domeBuilt = true;
      s.domeCellX = x;
      s.domeCellY = y;
    }
    if (ctx.SomebodyHolds(CardDrawnPower)) ctx.StepDrawnOption(executeMode);
  }
  void StateBuild(int x, int y) {
    if (!IsOnBoard(x, y)) return;
    int& v = s.HeightAt(x, y);
    TowerCheck(v);
    v += 1;
    Hooks(x, y);
    if (v == 4) DomeFollowUp(x, y);
  }
  void DomeBuild(int x, int y) {
    if (!IsOnBoard(x, y)) return;
    int& v = s.HeightAt(x, y);
    TowerCheck(v);
    // In execute mode a dome on level 0, 1 or 2 is written as 5, 6 or 7, so the level under it
    // still shows in the value. A search node, or a cell already at 3 or above, gets plain 4.
    v = executeMode && v < 3 ? v + 5 : 4;
    Hooks(x, y);
    DomeFollowUp(x, y);
  }
  // The worker standing on (x, y) of the state, or null.
  Worker* Occupant(int x, int y) const {
    return s.WorkerAt(SearchContext::PlayerIndexAt(s.players, x, y), SearchContext::WorkerIndexAt(s.players, x, y));
  }
  // (4, 4) lies outside the -2 to 2 board, so the worker no longer occupies a cell. Its level is
  // left as it was.
  void TakeOffBoard(int x, int y) const {
    if (Worker* o = Occupant(x, y); o != nullptr) {
      o->cellX = 4;
      o->cellY = 4;
    }
  }
  // The named vector holds a player and a worker index, not a cell. Levels are read after both
  // cells have been exchanged, since each worker takes the height of its new cell; if either
  // worker is null nothing changes.
  void Swap(Worker* own, const Vector2& named) const {
    Worker* other = s.WorkerAt(Trunc(named.x), Trunc(named.y));
    if (own == nullptr || other == nullptr) return;
    std::swap(own->cellX, other->cellX);
    std::swap(own->cellY, other->cellY);
    own->level = HeightOrGround(s.heights, own->cellX, own->cellY);
    other->level = HeightOrGround(s.heights, other->cellX, other->cellY);
  }
};

// The slider and the label are looked up separately, so a missing slider does not stop the label.
// A count of 3 shows as 3 on both; a count of 6 puts the slider at 4 and the label at its full
// text.
void ShowCounter(int n) {
  if (const platform::Ref<platform::GameObject> slider = platform::GameObject::Find(ai_config::kCounterSliderName);
      slider != nullptr) {
    if (const platform::Ref<platform::Slider> s = slider->GetComponent<platform::Slider>(); s != nullptr) {
      s->set_value(static_cast<float>(std::min(n, 4)));
    }
  }
  const platform::Ref<platform::GameObject> panel = platform::GameObject::Find(ai_config::kAnalysisPanelName);
  if (panel == nullptr) return;
  const platform::Ref<platform::Transform> child = panel->transform()->Find(ai_config::kCounterSliderName);
  if (child == nullptr) return;
  if (const platform::Ref<platform::Text> label = child->GetComponentInChildren<platform::Text>(); label != nullptr) {
    label->set_text(n <= 3 ? std::to_string(n) : std::string(ai_config::kCounterFullText));
  }
}

// A direction without a row, such as (0, 0), leaves the slider alone but still turns the arrow, to
// yaw 0.
void ShowDirection(int x, int y) {
  float yaw = 0.0f;
  for (const DirectionRow& row : kDirectionRows) {
    if (row.x != x || row.y != y) continue;
    yaw = row.yaw;
    if (const platform::Ref<platform::GameObject> slider = platform::GameObject::Find(ai_config::kDirectionSliderName);
        slider != nullptr) {
      if (const platform::Ref<platform::Slider> s = slider->GetComponent<platform::Slider>(); s != nullptr) {
        s->set_value(static_cast<float>(row.slider));
      }
    }
  }
  if (const platform::Ref<platform::GameObject> arrow = platform::GameObject::FindWithTag(ai_config::kDirectionArrowTag);
      arrow != nullptr) {
    arrow->transform()->set_rotation(platform::Quaternion::Euler(0.0f, yaw, 0.0f));
  }
}

}  // namespace

void AiSearchState::ApplyBuild(int workerIndex, const TurnRecord& build, bool saveControllerValues, bool executeMode,
                               SearchContext& context) {
  // 1.
  if (saveControllerValues) {
    // These must be read before any section runs, because the build changes the shared context as
    // well as this state. They are stored even when the worker turns out to be null and nothing is
    // built. Unlike ApplyMove, this also keeps the remembered cell, which the first card section
    // can overwrite.
    const CellPair direction = context.BlockedDirection();
    savedDirectionX = direction.x;
    savedDirectionY = direction.y;
    savedMovedUpPlayer = currentPlayer;
    savedMovedUp = context.MovedUpFlag(currentPlayer);
    savedGuardPlayer = context.RootPlayer();
    savedGuardCount = context.GuardCount(savedGuardPlayer);
    savedTowerCount = context.CompleteTowers();
    savedOptionIndex = context.OptionIndex();
    const CellPair remembered = context.RememberedCell();
    savedRememberedCellX = remembered.x;
    savedRememberedCellY = remembered.y;
    savedValues = context.CaptureValues();
    hasSavedValues = true;
  }
  // 2.
  const std::string card(CurrentCard());
  // Compares with the copy of the card name, so a drawn option that changes the current card
  // partway through does not change which sections run.
  auto is = [&card](CardId c) { return card == c.name(); };
  BuildContext c{*this, context, executeMode, context.SomebodyHolds(CardLinkCells),
                 context.SomebodyHolds(CardFiveTowers), context.SomebodyHolds(CardMarkedBuild)};
  Worker* bw = WorkerAt(currentPlayer, workerIndex);
  if (bw == nullptr) return;
  const std::size_t workerCount =
      currentPlayer >= 0 && static_cast<std::size_t>(currentPlayer) < players.size()
          ? players[static_cast<std::size_t>(currentPlayer)].workers.size()
          : 0;
  // May be null, so each section that builds from the other worker tests it first.
  Worker* other = WorkerAt(currentPlayer, workerIndex == 0 ? 1 : 0);
  const bool offsetSet = IsSet(build.buildOffset);
  const int ox = Trunc(build.buildOffset.x);
  const int oy = Trunc(build.buildOffset.y);

  // 3. A dome on the ordinary build cell first.
  if (is(CardDomeAnyLevel) && build.domeBuild && offsetSet) c.DomeBuild(bw->cellX + ox, bw->cellY + oy);
  // 4, 5. Worker 1's dome in place of the ordinary build, or the ordinary build.
  Worker* w1 = WorkerAt(currentPlayer, 1);
  // Once this branch is taken the ordinary build is skipped, even if the offset is unset and no
  // dome is made. The offset counts from worker 1, not from the worker that moved.
  if (is(CardWorkerOneDomes) && build.secondWorkerDome && workerCount == 2 && w1 != nullptr) {
    if (offsetSet) c.DomeBuild(w1->cellX + ox, w1->cellY + oy);
  } else if (offsetSet) {
    // A named worker replaces the builder for this build only; the sections below still count from
    // bw.
    Worker* builder = build.worker == kNone ? bw : WorkerAt(currentPlayer, build.worker);
    if (builder != nullptr) {
      // WrapStep returns a board cell, not an offset. With the wrap card, a builder at x = 2 and
      // an offset of 1 reaches 3, which becomes -2; with other cards it stays 3 and the board test
      // drops the build.
      const Vector2 t = WrapStep(card, builder->cellX, builder->cellY, ox, oy);
      const int tx = Trunc(t.x);
      const int ty = Trunc(t.y);
      if (IsOnBoard(tx, ty)) {
        int& v = HeightAt(tx, ty);
        c.TowerCheck(v);
        v += 1;
        c.Hooks(tx, ty);
        // The raised cell can be the one the worker stands on, so its level is read back from the
        // table; otherwise it would stay one behind.
        if (is(CardBuildUnderSelf)) bw->level = HeightOrGround(heights, bw->cellX, bw->cellY);
        if (v == 4) c.DomeFollowUp(tx, ty);
      }
    }
  }

  // 6. The card sections, in order.
  // 1.
  if (is(CardMarkOpponent) && IsSet(build.chosenPair)) {
    context.SetRememberedCell(Trunc(build.chosenPair.x), Trunc(build.chosenPair.y));
    if (executeMode) ai_detail::SwitchOnPowerToggle(ai_config::kMarkOpponentToggle);
  }
  // 2.
  if (is(CardLowerNeighbourCells) && !build.loweredCells.empty() && workerCount == 2 && other != nullptr) {
    for (const Vector2& o : build.loweredCells) {
      const int x = other->cellX + Trunc(o.x);
      const int y = other->cellY + Trunc(o.y);
      if (!IsOnBoard(x, y)) continue;
      int& v = HeightAt(x, y);
      v -= 1;
      // A worker on the lowered cell sinks with it: from height 2, both cell and worker end at 1.
      if (Worker* on = c.Occupant(x, y); on != nullptr) on->level = v;
      if (c.linkHeld && context.IsLinkedCell(x, y)) context.RemoveCellMarkAt(x, y);
      // Lowering does not set the guarded-build flag as Hooks would; it clears the marks around
      // the cell instead.
      if (c.guardHeld && context.IsGuardedCell(x, y)) context.RemoveCellMarksNear(x, y);
    }
    if (executeMode) ai_detail::SwitchOnPowerToggle(ai_config::kLowerNeighboursToggle);
  }
  // 3, 4.
  if (is(CardSwapWithOpponents) && IsSet(build.swapWithFirst)) c.Swap(WorkerAt(currentPlayer, 0), build.swapWithFirst);
  // Runs on the cells the first swap left. If both name the same opponent, that opponent goes to
  // worker 0's old cell and then to worker 1's, while worker 1 ends on worker 0's old cell.
  if (is(CardSwapWithOpponents) && IsSet(build.swapWithSecond)) c.Swap(WorkerAt(currentPlayer, 1), build.swapWithSecond);
  // 5.
  if (is(CardMoveBoth) && IsSet(build.secondBuild) && other != nullptr) {
    c.StateBuild(other->cellX + Trunc(build.secondBuild.x), other->cellY + Trunc(build.secondBuild.y));
  }
  // 6.
  if (is(CardBlockAllThreats) || is(CardBlockTwoThreats)) {
    if (executeMode) {
      ai_detail::SwitchOnPowerToggle(is(CardBlockAllThreats) ? ai_config::kBlockAllThreatsToggle
                                                             : ai_config::kBlockTwoThreatsToggle);
    }
    // With three cells listed, the two-threat card domes the first two and the other card all
    // three. The entries are board cells, not offsets.
    const std::size_t n = is(CardBlockTwoThreats) ? std::min<std::size_t>(2, build.domeCells.size())
                                                  : build.domeCells.size();
    for (std::size_t i = 0; i < n; ++i) c.DomeBuild(Trunc(build.domeCells[i].x), Trunc(build.domeCells[i].y));
  }
  // 7 to 11.
  auto extra = [&](CardId k, const CellPair& pair) {
    // Offsets count from bw, and the builds run one after another, so two multi-builds on the same
    // cell take it from 1 to 3.
    if (is(k) && IsSet(pair)) c.StateBuild(bw->cellX + pair.x, bw->cellY + pair.y);
  };
  extra(CardSecondBuildElsewhere, build.secondBuildElsewhere);
  extra(CardSecondBuildInner, build.secondBuildInner);
  extra(CardSecondBuildSameCell, build.secondBuildSameCell);
  extra(CardMultiBuild, build.multiBuildFirst);
  extra(CardMultiBuild, build.multiBuildSecond);
  // 12.
  if (is(CardBuildUnderNeighbour) && IsSet(build.removeBuild)) {
    const int x = bw->cellX + build.removeBuild.x;
    const int y = bw->cellY + build.removeBuild.y;
    if (IsOnBoard(x, y)) {
      int& v = HeightAt(x, y);
      c.TowerCheck(v);
      v += 1;
      c.Hooks(x, y);
      // In a search node the occupant stays on the raised cell.
      if (executeMode) c.TakeOffBoard(x, y);
      if (v == 4) c.DomeFollowUp(x, y);
    }
  }
  // 13.
  if (is(CardGroundWorkerBuilds) && workerCount == 2 && other != nullptr) {
    for (const CellPair* pair :
         {&build.otherWorkerFirstBuild, &build.otherWorkerSecondBuild, &build.otherWorkerThirdBuild}) {
      if (IsSet(*pair)) c.StateBuild(other->cellX + pair->x, other->cellY + pair->y);
    }
  }
  // 14.
  if (is(CardRemoveBlock) && IsSet(build.removedCell) && IsOnBoard(build.removedCell.x, build.removedCell.y)) {
    int& v = HeightAt(build.removedCell.x, build.removedCell.y);
    // Mirrors TowerCheck, so it must test before the height drops from 4 to 3.
    if (c.towerHeld && v == 4) context.AddCompleteTowers(-1);
    v -= 1;
    c.Hooks(build.removedCell.x, build.removedCell.y);
  }
  // 15.
  if (is(CardMarkedBuild)) {
    // The count belongs to the root player, not the player to move, and is the same one saved at
    // the top. It rises on each build with this card, even without an offset.
    const int p = context.RootPlayer();
    context.AddGuardCount(p);
    if (offsetSet && context.IsGuardedCell(bw->cellX + ox, bw->cellY + oy)) {
      context.RemoveCellMarksNear(bw->cellX + ox, bw->cellY + oy);
    }
    if (executeMode && p >= 0 && p < kMaxPlayers) ShowCounter(context.GuardCount(p));
  }
  // 16.
  if (is(CardRemoveHighNeighbour) && executeMode && IsSet(build.removedWorker)) {
    // The value is an offset from bw to the worker's cell, not a worker index.
    c.TakeOffBoard(bw->cellX + build.removedWorker.x, bw->cellY + build.removedWorker.y);
  }
  // 17.
  if (is(CardBlockDirection) && IsSet(build.direction)) {
    // The context takes the new direction in search as well; only the slider and arrow wait for
    // execute mode.
    context.SetBlockedDirection(build.direction.x, build.direction.y);
    if (executeMode) ShowDirection(build.direction.x, build.direction.y);
  }
  // 18.
  if (is(CardBlockerToken) && IsSet(build.markedCellOffset)) {
    // The token's cell is passed as a board cell: a worker at (1, -1) with offset (0, 1) gives (1,
    // 0).
    context.MoveLastMarkedCell(static_cast<float>(bw->cellX) + build.markedCellOffset.x,
                               static_cast<float>(bw->cellY) + build.markedCellOffset.y);
  }
}

}  // namespace game
