// The move half of a search node on the search state: the card blocks, the
// step of a worker, the win tests, the linked-cell move, the wrap and slide
// of a step, and the board picture.
#include <cstdlib>

#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/grid_steps.h"
#include "game/ai/analysis_search/search_state.h"
#include "game/ai/analysis_search/search_state_config.h"
#include "game/ai/analysis_search/search_state_internal.h"
#include "game/model/player_state.h"

namespace game {

using namespace ai_cards;
using ai_detail::HeightOrGround;
using ai_detail::IsPerimeter;

namespace ai_detail {

void SwitchOnPowerToggle(std::string_view toggleName) {
  const platform::Ref<platform::GameObject> panel = platform::GameObject::Find(ai_config::kAnalysisPanelName);
  if (panel == nullptr) return;
  const platform::Ref<platform::Transform> child = panel->transform()->Find(toggleName);
  if (child == nullptr) return;
  if (const platform::Ref<platform::Toggle> toggle = child->GetComponent<platform::Toggle>(); toggle != nullptr) {
    toggle->set_isOn(true);
  }
}

}  // namespace ai_detail

namespace {

struct MoveContext {
  AiSearchState& s;
  SearchContext& ctx;
  std::string_view moverCard;
  bool executeMode;
  int perimeterHolder;
  bool linkHeld;
  bool towerHeld;
  bool guardHeld;

  bool Is(CardId card) const { return moverCard == card.name(); }

  // The state build at (x, y), with the power toggle of the card that made
  // it (none: empty name).
  void StateBuild(int x, int y, std::string_view toggle) {
    if (!IsOnBoard(x, y)) return;
    int& h = s.HeightAt(x, y);
    if (towerHeld && h == 3) ctx.AddCompleteTowers(1);
    h += 1;
    if (linkHeld && ctx.IsLinkedCell(x, y)) ctx.RemoveCellMarkAt(x, y);
    if (guardHeld && ctx.IsGuardedCell(x, y)) s.guardedBuild = true;
    if (executeMode) {
      if (!toggle.empty()) ai_detail::SwitchOnPowerToggle(toggle);
      if (h == 4) {
        s.domeBuilt = true;
        s.domeCellX = x;
        s.domeCellY = y;
      }
    }
    if (h == 4 && ctx.SomebodyHolds(CardDrawnPower)) ctx.StepDrawnOption(executeMode);
  }

  bool Wins(int start, int end, int ex, int ey) const {
    if (perimeterHolder != kNone && !Is(CardNoPerimeterWin) && IsPerimeter(ex, ey)) return false;
    if (start == 2 && end == 3) return true;
    if (start == 1 && end == 3 && Is(CardClimbTwo)) return true;
    return linkHeld && ctx.IsLinkedCell(ex, ey) && end == 3;
  }

  // A step of worker k of the player to move by a direction.
  void StepWorker(int k, Vector2 direction) {
    Worker* w = s.WorkerAt(s.currentPlayer, k);
    if (w == nullptr) return;
    const int start = w->level;
    const Vector2 d = s.SlideStep(ctx, {static_cast<float>(w->cellX), static_cast<float>(w->cellY)}, direction);
    w->cellX += Trunc(d.x);
    w->cellY += Trunc(d.y);
    w->level = HeightOrGround(s.heights, w->cellX, w->cellY);
    AiSearchState::TryMoveWorker(s.players, s.heights, *w, ctx);
    if (Wins(start, w->level, w->cellX, w->cellY)) s.winText = ai_detail::WinText(s.currentPlayer, k);
  }

  // The move of one worker by a step as the standard move makes it: wrapped
  // for the wrap card, else lengthened by a slide. Returns the level reached
  // before any linked-cell move.
  int WrapOrSlide(Worker& w, int dx, int dy) {
    const int x0 = w.cellX;
    const int y0 = w.cellY;
    const Vector2 v = AiSearchState::WrapStep(moverCard, x0, y0, dx, dy);
    if (Trunc(v.x) != x0 + dx || Trunc(v.y) != y0 + dy) {
      w.cellX = Trunc(v.x);
      w.cellY = Trunc(v.y);
    } else {
      const Vector2 d = s.SlideStep(ctx, {static_cast<float>(x0), static_cast<float>(y0)},
                                    {static_cast<float>(dx), static_cast<float>(dy)});
      w.cellX += Trunc(d.x);
      w.cellY += Trunc(d.y);
    }
    const int l = HeightOrGround(s.heights, w.cellX, w.cellY);
    w.level = l;
    AiSearchState::TryMoveWorker(s.players, s.heights, w, ctx);
    return l;
  }

  Worker* At(float player, float worker) const { return s.WorkerAt(Trunc(player), Trunc(worker)); }
  void PlaceOn(Worker* w, int x, int y) const {
    if (w == nullptr) return;
    w->cellX = x;
    w->cellY = y;
    w->level = HeightOrGround(s.heights, x, y);
  }
};

}  // namespace

void AiSearchState::ApplyMove(int workerIndex, const AiMoveCandidate& move, bool saveControllerValues,
                              bool executeMode, SearchContext& context) {
  // 1. The match values a move or build may change.
  if (saveControllerValues) {
    const CellPair direction = context.BlockedDirection();
    savedDirectionX = direction.x;
    savedDirectionY = direction.y;
    savedMovedUpPlayer = currentPlayer;
    savedMovedUp = context.MovedUpFlag(currentPlayer);
    savedGuardPlayer = context.RootPlayer();
    savedGuardCount = context.GuardCount(savedGuardPlayer);
    savedTowerCount = context.CompleteTowers();
    savedOptionIndex = context.OptionIndex();
    savedValues = context.CaptureValues();
    hasSavedValues = true;
  }
  // 2, 3. The mover, its card and the four holders, read once.
  Worker* m = WorkerAt(currentPlayer, workerIndex);
  if (m == nullptr) return;
  MoveContext c{*this,
                context,
                CurrentCard(),
                executeMode,
                context.HolderOf(CardNoPerimeterWin),
                context.SomebodyHolds(CardLinkCells),
                context.SomebodyHolds(CardFiveTowers),
                context.SomebodyHolds(CardMarkedBuild)};
  const std::string moverCard(c.moverCard);  // the card stays the mover's even if an option step renames it
  c.moverCard = moverCard;

  // 1. A level-2 cell raised before the step.
  if (c.Is(CardRaiseThenMove) && IsSet(move.raiseBeforeMove)) {
    c.StateBuild(m->cellX + move.raiseBeforeMove.x, m->cellY + move.raiseBeforeMove.y, ai_config::kRaiseThenMoveToggle);
  }
  // 2. The extra piece's build from a perimeter cell.
  if (c.Is(CardEdgeBuild) && IsSet(move.edgeBuildDirection) && IsSet(move.edgeBuildCell)) {
    c.StateBuild(Trunc(move.edgeBuildCell.x) + Trunc(move.edgeBuildDirection.x),
                 Trunc(move.edgeBuildCell.y) + Trunc(move.edgeBuildDirection.y), ai_config::kEdgeBuildToggle);
  }
  // 3. A build before the step.
  if (c.Is(CardBuildBeforeMove) && IsSet(move.buildBeforeMove)) {
    c.StateBuild(m->cellX + move.buildBeforeMove.x, m->cellY + move.buildBeforeMove.y, {});
  }
  // 4. The pulled worker takes the mover's cell.
  if (c.Is(CardPullOpponent) && move.chosenPlayer != kNone && move.chosenWorker != kNone) {
    if (Worker* o = WorkerAt(move.chosenPlayer, move.chosenWorker); o != nullptr) {
      o->cellX = m->cellX;
      o->cellY = m->cellY;
      o->level = m->level;
      TryMoveWorker(players, heights, *o, context);
    }
  }
  // 5. The occupant of the target takes the mover's cell.
  if (c.Is(CardSwap) && IsSet(move.direction)) {
    const int dx = Trunc(move.direction.x);
    const int dy = Trunc(move.direction.y);
    const int tx = m->cellX + dx;
    const int ty = m->cellY + dy;
    if (!context.IsCellFree(players, tx, ty)) {
      if (Worker* o = WorkerAt(SearchContext::PlayerIndexAt(players, tx, ty), SearchContext::WorkerIndexAt(players, tx, ty));
          o != nullptr) {
        o->cellX -= dx;
        o->cellY -= dy;
        o->level = HeightOrGround(heights, o->cellX, o->cellY);
        TryMoveWorker(players, heights, *o, context);
      }
    }
  }
  // 6. The chosen opponent workers take the level of their cells.
  if (c.Is(CardPickOpponents) && !IsSet(move.direction.x) && !IsSet(move.direction.y)) {
    for (const Vector2& pw : move.workerSet) {
      if (Worker* o = c.At(pw.x, pw.y); o != nullptr) o->level = HeightOrGround(heights, o->cellX, o->cellY);
    }
  }
  // 7. The flipped worker is put on its cell.
  if (c.Is(CardFlipOpponent) && IsSet(move.placedWorker) && IsSet(move.placedCell)) {
    c.PlaceOn(c.At(move.placedWorker.x, move.placedWorker.y), Trunc(move.placedCell.x), Trunc(move.placedCell.y));
  }
  // 8. Opponent workers sent into corners.
  if (c.Is(CardCornerOpponents) && !move.placements.empty()) {
    if (executeMode) ai_detail::SwitchOnPowerToggle(ai_config::kCornerOpponentsToggle);
    for (const Vector4& e : move.placements) c.PlaceOn(c.At(e.x, e.y), Trunc(e.z), Trunc(e.w));
  }
  // 9. The standard move.
  if (IsSet(move.direction)) {
    const int dx = Trunc(move.direction.x);
    const int dy = Trunc(move.direction.y);
    const int s = m->level;
    const int x0 = m->cellX;
    const int y0 = m->cellY;
    if (c.Is(CardPushBack)) {
      const int tx = x0 + dx;
      const int ty = y0 + dy;
      const int p = SearchContext::PlayerIndexAt(players, tx, ty);
      if (p != currentPlayer && p != kNone && context.HasChainStepThrough(players, x0, y0, dx, dy)) {
        Worker* o = WorkerAt(p, SearchContext::WorkerIndexAt(players, tx, ty));
        // A push that would leave the board leaves the pushed worker where
        // it stands.
        if (o != nullptr && IsOnBoard(tx + dx, ty + dy)) {
          o->cellX = tx + dx;
          o->cellY = ty + dy;
          o->level = HeightOrGround(heights, o->cellX, o->cellY);
        }
      }
    }
    const int l = c.WrapOrSlide(*m, dx, dy);
    const int e = m->level;
    if (c.Is(CardStepDownWin) && e == s - 2 &&
        !(c.perimeterHolder != kNone && IsPerimeter(m->cellX, m->cellY))) {
      downWinWorker = workerIndex;
    } else {
      downWinWorker = kNone;
    }
    winText = c.Wins(s, e, m->cellX, m->cellY) ? ai_detail::WinText(currentPlayer, workerIndex) : std::string();
    if (c.Is(CardMovedUpFlag)) context.SetMovedUpFlag(currentPlayer, l == s + 1);
  }
  // 10. Both workers walk.
  if (c.Is(CardWalkBoth)) {
    for (const Vector2& d : move.worker0Steps) c.StepWorker(0, d);
    for (const Vector2& d : move.worker1Steps) c.StepWorker(1, d);
  }
  // 11. And each builds once.
  if (c.Is(CardWalkBoth) && IsSet(move.worker0Build)) {
    if (Worker* w0 = WorkerAt(currentPlayer, 0); w0 != nullptr) {
      c.StateBuild(w0->cellX + Trunc(move.worker0Build.x), w0->cellY + Trunc(move.worker0Build.y), {});
    }
    if (Worker* w1 = WorkerAt(currentPlayer, 1); w1 != nullptr && IsSet(move.worker1Build)) {
      c.StateBuild(w1->cellX + Trunc(move.worker1Build.x), w1->cellY + Trunc(move.worker1Build.y), {});
    }
  }
  // 12. The climb walk after the step.
  if (c.Is(CardChainToTop) && move.climbWalkUsed) {
    for (const Vector2& d : move.climbWalk) c.StepWorker(workerIndex, d);
    if (executeMode) ai_detail::SwitchOnPowerToggle(ai_config::kChainToTopToggle);
  }
  // 13. The perimeter walk after the step.
  if (c.Is(CardEdgeRun) && move.perimeterWalkUsed) {
    for (const Vector2& d : move.perimeterWalk) c.StepWorker(workerIndex, d);
  }
  // 14. The other worker's step.
  if (c.Is(CardMoveBoth) && IsSet(move.secondDirection)) {
    const int k = workerIndex == 0 ? 1 : 0;
    if (Worker* o = WorkerAt(currentPlayer, k); o != nullptr) {
      const int s = o->level;
      c.WrapOrSlide(*o, Trunc(move.secondDirection.x), Trunc(move.secondDirection.y));
      if (c.Wins(s, o->level, o->cellX, o->cellY)) winText = ai_detail::WinText(currentPlayer, k);
    }
  }
  // 15. The second step.
  if (c.Is(CardSecondStep) && IsSet(move.extraStep)) {
    c.StepWorker(workerIndex, {static_cast<float>(move.extraStep.x), static_cast<float>(move.extraStep.y)});
  }
  // 16. The worker beyond the step leaves the board (execute mode only).
  if (c.Is(CardStrikeBeyond) && executeMode && IsSet(move.direction)) {
    const int dx = Trunc(move.direction.x);
    const int dy = Trunc(move.direction.y);
    if (context.CanMoveInDirection(players, heights, m->cellX, m->cellY, dx, dy, false, false)) {
      const int tx = m->cellX + dx;
      const int ty = m->cellY + dy;
      if (Worker* o = WorkerAt(SearchContext::PlayerIndexAt(players, tx, ty), SearchContext::WorkerIndexAt(players, tx, ty));
          o != nullptr) {
        o->cellX = 4;
        o->cellY = 4;
      }
    }
  }
}

bool AiSearchState::TryMoveWorker(const std::vector<PlayerState>& players, const BoardTable<int>& heights, Worker& worker,
                                  const SearchContext& context) {
  return AiGridSteps::ApplyCellLink(players, heights, worker, context);
}

Vector2 AiSearchState::WrapStep(std::string_view cardName, int x, int y, int dx, int dy) {
  int nx = x + dx;
  int ny = y + dy;
  if (cardName == CardWrapAround.name() && !IsOnBoard(nx, ny)) {
    if (std::abs(nx) >= 3) {
      if (dx >= 1) nx -= 5;
      if (dx <= -1) nx += 5;
    }
    if (std::abs(ny) >= 3) {
      if (dy >= 1) ny -= 5;
      if (dy <= -1) ny += 5;
    }
  }
  return {static_cast<float>(nx), static_cast<float>(ny)};
}

Vector2 AiSearchState::SlideStep(const SearchContext& context, Vector2 from, Vector2 direction) const {
  if (!context.SomebodyHolds(CardSlideOpponents) || CurrentCard() == CardSlideOpponents.name()) return direction;
  const int fx = Trunc(from.x);
  const int fy = Trunc(from.y);
  const int dx = Trunc(direction.x);
  const int dy = Trunc(direction.y);
  int k = 2;
  while (k <= 5) {
    const int cx = fx + k * dx;
    const int cy = fy + k * dy;
    const int px = fx + (k - 1) * dx;
    const int py = fy + (k - 1) * dy;
    if (!IsOnBoard(cx, cy) || !IsOnBoard(px, py)) break;
    if (HeightAt(cx, cy) > HeightAt(px, py) || !context.IsCellFree(players, cx, cy)) break;
    ++k;
  }
  return {direction.x * static_cast<float>(k - 1), direction.y * static_cast<float>(k - 1)};
}

std::string AiSearchState::DescribeBoard() const {
  std::string text;
  for (int y = 2; y >= -2; --y) {
    for (int x = -2; x <= 2; ++x) {
      const int p = SearchContext::PlayerIndexAt(players, x, y);
      const int h = HeightAt(x, y);
      if (p == kNone) {
        text += std::to_string(h);
      } else if ((p == 0 || p == 1) && h >= 0 && h <= 3) {
        text += p == 0 ? ai_config::kFirstPlayerMarks[static_cast<std::size_t>(h)]
                       : ai_config::kSecondPlayerMarks[static_cast<std::size_t>(h)];
      }
    }
    text += ai_config::kRowEnd;
  }
  return text;
}

}  // namespace game
