// The simple computer choosers: each picks one cell (a placement, a card
// action's target, a step, a build) by a fixed score and a random tie-break
// and hands it to the turn flow as a tap would, through the tapped cell.
//
// Every random draw is bounded: after kMaxRandomDraws draws without a cell
// that passes, the cells are tried in grid order, and when none passes the
// choice is "no cell" (-10, -10). A grid chooser whose filter passes no cell
// chooses no cell either (never the worker's own cell), and no chooser
// chooses a cell off the board.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "game/controller/actions/action_steps.h"
#include "game/controller/choosers.h"
#include "platform/core/math.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/names/turn_flow_config.h"
#include "game/controller/game_manager_internal.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

// Marks a grid entry that no filter passed. It must stay below any real score, or PickBest would
// take a scored cell for an empty one.
constexpr int kUnscored = -100000;

// The upper bound is exclusive: R(1, 9) gives 1 to 8, and callers pass max + 1 or a list's size.
int R(int a, int b) { return platform::Random::Range(a, b); }

// A cell that passes `accept`: random draws first (x, then y), then grid order.
CellPair DrawCell(const std::function<bool(int, int)>& accept) {
  // `accept` may run many times on the same cell, so it must be a plain test without side effects.
  for (int draw = 0; draw < GameManager::kMaxRandomDraws; ++draw) {
    // x is drawn before y, and both are drawn even if x alone would fail. Changing this changes
    // which cells a seeded generator yields.
    const int x = R(kBoardMin, kBoardMax + 1);
    const int y = R(kBoardMin, kBoardMax + 1);
    if (accept(x, y)) return {x, y};
  }
  // The scan makes an empty result conclusive: it finds a lone passing cell that the draws missed.
  for (int x = kBoardMin; x <= kBoardMax; ++x) {
    for (int y = kBoardMin; y <= kBoardMax; ++y) {
      if (accept(x, y)) return {x, y};
    }
  }
  return {};
}

// Gives null for an index out of range as well as for an empty slot. Negative values are ruled out
// before the cast, which would turn them into huge indices. The pointer is borrowed from the
// player list.
const Worker* WorkerOf(const std::vector<PlayerState>& players, int p, int w) {
  if (p < 0 || static_cast<std::size_t>(p) >= players.size()) return nullptr;
  const PlayerState& player = players[static_cast<std::size_t>(p)];
  if (w < 0 || static_cast<std::size_t>(w) >= player.workers.size()) return nullptr;
  return player.workers[static_cast<std::size_t>(w)].get();
}

// Gives 2 for an inner cell, 1 on an edge and 0 in a corner: (1, 1) is 2, (2, -1) is 1, (2, 2) is
// 0. Off-board cells are not detected, as (-3, -1) also gives 2, so callers check the board
// themselves.
int EdgeTerms(int tx, int ty) { return (std::abs(ty) != 2 ? 1 : 0) + (std::abs(tx) != 2 ? 1 : 0); }

// The tie-break over a score grid: every best-scored cell in grid order (first
// index outer), one drawn. Entries still unscored are not candidates.
template <std::size_t N>
bool PickBest(const std::array<std::array<int, N>, N>& grid, int offset, int& outA, int& outB) {
  int best = kUnscored;
  for (const auto& column : grid) {
    for (int v : column) best = std::max(best, v);
  }
  // Nothing was scored: outA and outB stay untouched, and the caller keeps its "no cell".
  if (best == kUnscored) return false;
  std::vector<int> as, bs;
  for (std::size_t a = 0; a < N; ++a) {
    for (std::size_t b = 0; b < N; ++b) {
      if (grid[a][b] == best) {
        // Turns a grid index back into a coordinate: with offset 2, index 0 is -2 and index 4 is
        // 2. `as` and `bs` grow together, so one drawn index serves both.
        as.push_back(static_cast<int>(a) - offset);
        bs.push_back(static_cast<int>(b) - offset);
      }
    }
  }
  // At least one entry equals the best score here, so the range is not empty. A single candidate
  // still uses up one random draw.
  const int r = R(0, static_cast<int>(as.size()));
  outA = as[static_cast<std::size_t>(r)];
  outB = bs[static_cast<std::size_t>(r)];
  return true;
}

}  // namespace

// Also used to store "no cell", which overwrites the coordinates of an earlier tap.
void GameManager::Internals::SetTappedCell(GameManager& gm, CellPair cell) {
  ControllerFields::Turn(gm).tappedCellX = cell.x;
  ControllerFields::Turn(gm).tappedCellY = cell.y;
}

// The branches go from special to general: no player, the pair-win card, first worker on the
// board, second, then later ones. Each leaves its result in `choice`, which starts as "no cell"
// and is written once at the end.
void GameManager::ChoosePlacementCell() {
  const int p = GetPlacementPlayerIndex();
  const PlayerState* player = PlayerAt(p);
  CellPair choice;
  auto freeCell = [this](int x, int y) { return IsCellFree(board.players, x, y); };
  auto goodFreeCell = [this, p, &freeCell](int x, int y) { return freeCell(x, y) && Choosers::IsGoodPlacementCell(*this, p, x, y); };
  if (player == nullptr) {
    // No placing player: nothing to place.
  } else if (cards::Is(player->cardName, cards::PairWinCard)) {
    choice = DrawCell([this, player, &freeCell](int x, int y) {
      if (!freeCell(x, y)) return false;
      if (turn.placedWorkers >= seats.totalWorkers || !cards::Is(player->cardName, cards::PairWinCard)) return true;
      // The holder's first worker goes on the border, where at least one coordinate is 2 or -2.
      if (!player->HasWorkerInSlot(0)) return std::abs(x) == 2 || std::abs(y) == 2;
      if (!player->HasWorkerInSlot(1)) {
        const Worker& first = *player->workers[0];
        // The second worker goes on the border line facing the first. With the first on (2, -1)
        // only x = -2 passes, as y would have to be 1, which is no border. With the first in
        // corner (2, 2), both x = -2 and y = -2 pass.
        return (std::abs(x) == 2 && x == -first.cellX) || (std::abs(y) == 2 && y == -first.cellY);
      }
      return true;
    });
  } else if (turn.placedWorkers == 0) {
    static constexpr CellPair kAroundCentre[8] = {{-1, 1}, {-1, 0}, {-1, -1}, {0, 1},
                                                  {0, -1}, {1, 1},  {1, 0},  {1, -1}};
    // The draw of 1 to 8 is shifted to index 0 to 7. If that cell is taken, any free cell on the
    // board will do.
    choice = kAroundCentre[R(1, 9) - 1];
    if (!freeCell(choice.x, choice.y)) choice = DrawCell(freeCell);
  } else if (turn.placedWorkers == 1) {
    const int holder = GetPlayerIndexWithCard(cards::AdjacentPlacementCard);
    // When another player holds the adjacent-placement card, only 1 and 2 can be drawn, which
    // leaves out the mirrored cell of the last case.
    const int e = holder != kNone && holder != p ? R(1, 3) : R(1, 4);
    // Without a worker in slot 0 the choice stays "no cell", fails the board test below and
    // becomes a random free cell.
    if (player->HasWorkerInSlot(0)) {
      const int fx = player->workers[0]->cellX;
      const int fy = player->workers[0]->cellY;
      // A neighbour that would land on coordinate 2 goes to 0 instead. For a first worker on (1,
      // 0) the three cases give (0, 0), (1, 1) and (-1, 0).
      if (e == 1) choice = {fx + 1 == 2 ? 0 : fx + 1, fy};
      else if (e == 2) choice = {fx, fy + 1 == 2 ? 0 : fy + 1};
      else choice = {-fx, -fy == 2 ? 0 : -fy};
    }
    // The table's cell may be off the board or taken (by the first worker
    // itself, at the centre): then any free cell.
    if (!IsOnBoard(choice.x, choice.y) || !freeCell(choice.x, choice.y)) choice = DrawCell(freeCell);
  } else {
    const int holder = GetPlayerIndexWithCard(cards::AdjacentPlacementCard);
    // Without the card in another player's hands, a later worker needs a free cell that is also a
    // good one, with no tie to the player's earlier workers.
    if (holder == kNone || holder == p) {
      choice = DrawCell(goodFreeCell);
    } else {
      // Under another player's adjacent-placement card, the slot being filled decides: slot 0 is
      // placed freely among good cells, later slots are tied to the worker before them.
      const int slot = ActionSteps::GetPlacementWorkerSlot(*this);
      if (slot == 0) choice = DrawCell(goodFreeCell);
      if (slot >= 1 && player->HasWorkerInSlot(static_cast<std::size_t>(slot - 1))) {
        const Worker& previous = *player->workers[static_cast<std::size_t>(slot - 1)];
        // Diagonals count here. With the previous worker on (-2, -2), the candidates are (-2, -1),
        // (-1, -2) and (-1, -1); its own cell drops out because it is not free.
        choice = DrawCell([&](int x, int y) {
          return freeCell(x, y) && std::abs(x - previous.cellX) <= 1 && std::abs(y - previous.cellY) <= 1;
        });
      }
    }
  }
  Internals::SetTappedCell(*this, choice);
  // Cleared on each path, even when no cell was found.
  seats.stepFlag = false;
}

// A good cell is straight next to a counted worker and not at a barred distance from the spacing
// card's holder. Occupancy is not tested, so callers pair this with a free-cell test.
bool GameManager::Choosers::IsGoodPlacementCell(const GameManager& gm, int p, int x, int y) {
  const PlayerState* self = gm.PlayerAt(p);
  // The player's own workers count as neighbours only with one of these two cards as second card;
  // the first card is not looked at.
  const bool countOwn = self != nullptr && (cards::Is(self->secondCardName, cards::MarkedTargetCard) ||
                                            cards::Is(self->secondCardName, cards::WinCellClaimCard));
  bool neighbour = false;
  for (std::size_t i = 0; i < gm.board.players.size() && !neighbour; ++i) {
    if (static_cast<int>(i) == p && !countOwn) continue;
    for (const platform::Ref<Worker>& w : gm.board.players[i].workers) {
      if (w == nullptr) continue;
      // Same column or same row, at most one cell apart. Beside a worker on (0, 0), (1, 0) passes
      // but the diagonal (1, 1) does not.
      if ((x == w->cellX && std::abs(y - w->cellY) <= 1) || (y == w->cellY && std::abs(x - w->cellX) <= 1)) {
        neighbour = true;
        break;
      }
    }
  }
  // With no counted worker on the board, no cell is good, and the caller's draw ends in "no cell".
  if (!neighbour) return false;
  // The spacing rule binds the other players, so the holder itself skips it.
  const int holder = gm.GetPlayerIndexWithCard(cards::PlacementSpacingCard);
  if (holder == kNone || holder == p) return true;
  for (const platform::Ref<Worker>& w : gm.board.players[static_cast<std::size_t>(holder)].workers) {
    if (w == nullptr) continue;
    const int ax = std::abs(w->cellX - x), ay = std::abs(w->cellY - y);
    // Bars exactly two steps in a straight or diagonal line. From (0, 0), (0, 2) and (2, 2) are
    // barred, while (1, 1) and (2, 1) are allowed.
    if ((ax == 2 && ay == 0) || (ax == 0 && ay == 2) || (ax == 2 && ay == 2)) return false;
  }
  return true;
}

bool GameManager::Choosers::ChooseLegalOneCellAction(GameManager& gm) {
  const CellPair choice = DrawCell([&gm](int x, int y) { return gm.HasOneCellActionAt(gm.board.players, gm.board.heights, x, y); });
  Internals::SetTappedCell(gm, choice);
  gm.seats.stepFlag = false;
  // A drawn cell lies on the board, so x equals kNoCell only when nothing passed.
  return choice.x != kNoCell;
}

// Returns a worker slot, or kNone if the player or all of its workers are missing. It does not
// select the worker; apart from clearing stepFlag, the result is left to the caller.
int GameManager::Choosers::ChooseWorkerToMove(GameManager& gm, int p) {
  gm.seats.stepFlag = false;
  const PlayerState* player = gm.PlayerAt(p);
  if (player == nullptr) return kNone;
  // Free level-3 cells that other players' workers on level 2 stand next to. A cell appears once
  // for each worker that can climb to it.
  const std::vector<Vector2> climbs =
      gm.ListClimbCells(gm.board.players, gm.board.heights, p, config::kTargetCellKind, 2, false);
  std::vector<int> indices, scores;
  for (std::size_t i = 0; i < player->workers.size(); ++i) {
    const Worker* w = player->workers[i].get();
    if (w == nullptr) continue;
    const int k = static_cast<int>(i);
    // An ordinary legal step adds 1. A step up by one level adds 3, as both counts include it.
    int score = Choosers::ScoreClimbSteps(gm, p, k) + Choosers::CountLegalSteps(gm, p, k);
    for (const Vector2& c : climbs) {
      // Two cells is the reach of one step plus a neighbouring cell. The 1000 per climb outweighs
      // the step terms, which reach 24 at most (eight steps of 3).
      if (std::abs(static_cast<int>(c.x) - w->cellX) <= 2 && std::abs(static_cast<int>(c.y) - w->cellY) <= 2) {
        score += 1000;
      }
    }
    // Empty slots are skipped, so a position in `scores` need not be the slot number; `indices`
    // maps it back.
    indices.push_back(k);
    scores.push_back(score);
  }
  if (indices.empty()) return kNone;
  // The random draw applies only when all scores are equal. If just some share the top score,
  // max_element takes the first: scores 8, 8, 5 give the first worker.
  if (std::all_of(scores.begin(), scores.end(), [&](int s) { return s == scores.front(); })) {
    return indices[static_cast<std::size_t>(R(0, static_cast<int>(indices.size())))];
  }
  const auto best = std::max_element(scores.begin(), scores.end());
  return indices[static_cast<std::size_t>(best - scores.begin())];
}

// Shared by the two step scorers: it either counts the steps that pass the move rules, or gives 2
// for each of them that rises exactly one level. A missing worker scores 0.
int GameManager::Internals::CountStepsOf(GameManager& gm, int p, int w, bool climbScore) {
  const Worker* worker = WorkerOf(gm.Board().players, p, w);
  if (worker == nullptr) return 0;
  int total = 0;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      if (!gm.CheckMoveRules(gm.Board().players, gm.Board().heights, gm.Turn().currentPlayer, gm.Turn().selectedWorker, worker->cellX,
                          worker->cellY, dx, dy, false, false, false, true)) {
        continue;
      }
      if (!climbScore) {
        ++total;
        continue;
      }
      const int tx = worker->cellX + dx, ty = worker->cellY + dy;
      // Both cells are checked first, so heights are read only on the board. Level steps, descents
      // and larger rises add nothing.
      if (IsOnBoard(tx, ty) && IsOnBoard(worker->cellX, worker->cellY) &&
          gm.Board().HeightAt(tx, ty) == gm.Board().HeightAt(worker->cellX, worker->cellY) + 1) {
        total += 2;
      }
    }
  }
  return total;
}

int GameManager::Choosers::ScoreClimbSteps(GameManager& gm, int p, int w) { return Internals::CountStepsOf(gm, p, w, true); }
int GameManager::Choosers::CountLegalSteps(GameManager& gm, int p, int w) { return Internals::CountStepsOf(gm, p, w, false); }

// Looks for workers standing exactly on `level` with a free neighbour one level higher. `own`
// selects either player p's workers or everybody else's.
std::vector<Vector2> GameManager::ListClimbCells(const std::vector<PlayerState>& players, const BoardTable<int>& h,
                                                 int p, std::string_view kind, int level, bool own) const {
  std::vector<Vector2> cells;
  for (std::size_t i = 0; i < players.size(); ++i) {
    // With own true this keeps only player p; with own false it skips only player p.
    if ((static_cast<int>(i) == p) != own) continue;
    for (const platform::Ref<Worker>& w : players[i].workers) {
      // Coordinates run from -2 to 2 and the table from 0 to 4, hence the + 2. The board test must
      // come before the read.
      if (w == nullptr || !IsOnBoard(w->cellX, w->cellY) || h[w->cellX + 2][w->cellY + 2] != level) continue;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const int nx = w->cellX + dx, ny = w->cellY + dy;
          if ((dx == 0 && dy == 0) || !IsOnBoard(nx, ny)) continue;
          if (h[nx + 2][ny + 2] != level + 1 || !IsCellFree(board.players, nx, ny)) continue;
          // The worker's cell is added once per climb open to it, so it can repeat. A kind that is
          // neither of the two yields an empty list.
          if (kind == config::kWorkerCellKind) {
            cells.push_back({static_cast<float>(w->cellX), static_cast<float>(w->cellY)});
          } else if (kind == config::kTargetCellKind) {
            cells.push_back({static_cast<float>(nx), static_cast<float>(ny)});
          }
        }
      }
    }
  }
  return cells;
}

// Unlike ListClimbCells, this asks only where workers stand, not whether they can climb, so each
// matching worker gives one entry.
std::vector<Vector2> GameManager::Choosers::ListWorkerCellsAtLevel(const GameManager&, const std::vector<PlayerState>& players,
                                                         const BoardTable<int>& h, int p, int level, bool own) {
  std::vector<Vector2> cells;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if ((static_cast<int>(i) == p) != own) continue;
    for (const platform::Ref<Worker>& w : players[i].workers) {
      if (w == nullptr || !IsOnBoard(w->cellX, w->cellY) || h[w->cellX + 2][w->cellY + 2] != level) continue;
      cells.push_back({static_cast<float>(w->cellX), static_cast<float>(w->cellY)});
    }
  }
  return cells;
}

// Rates building on a cell by who could climb there now and who could once it is a level higher.
// Opponents weigh twice as much as the player's own workers. Positions and heights come from the
// arguments, so a trial board can be passed in.
int GameManager::Choosers::ScoreBuildTarget(const GameManager& gm, const std::vector<PlayerState>& players, const BoardTable<int>& h, int p, int w,
                                  int dx, int dy) {
  const Worker* worker = WorkerOf(players, p, w);
  if (worker == nullptr) return 0;
  int s = 0;
  const int wx = worker->cellX, wy = worker->cellY;
  // The edge-wrap card's holder scores each axis carried across the edge.
  const int stepX = dx, stepY = dy;
  // May change dx and dy in place, so the target is worked out afterwards. The saved step shows
  // which axes were carried over, each worth 4.
  ApplyEdgeWrap(players[static_cast<std::size_t>(p)].cardName, wx, wy, dx, dy);
  s += 4 * ((dx != stepX ? 1 : 0) + (dy != stepY ? 1 : 0));
  const int tx = wx + dx, ty = wy + dy;
  if (!IsOnBoard(tx, ty)) return s;  // no height off the board
  const int height = h[tx + 2][ty + 2];
  // `at` matches climbs ending on this very cell; `near` matches workers on it or next to it,
  // diagonals included.
  auto at = [tx, ty](const Vector2& c) { return static_cast<int>(c.x) == tx && static_cast<int>(c.y) == ty; };
  auto near = [tx, ty](const Vector2& c) {
    return std::abs(static_cast<int>(c.x) - tx) <= 1 && std::abs(static_cast<int>(c.y) - ty) <= 1;
  };
  auto count = [](const std::vector<Vector2>& cells, auto test) {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), test));
  };
  const std::string_view target = config::kTargetCellKind;
  // A worker on (-2, -1) building with step (3, 1) targets (1, 0). If that is level 3 and one
  // opponent on level 2 can climb there, the score is 400.
  if (height == 3) {
    s += 400 * count(gm.ListClimbCells(players, h, p, target, 2, false), at);
    s -= 200 * count(gm.ListClimbCells(players, h, p, target, 2, true), at);
  }
  // Taking a level-1 opponent's climb earns 200, but one more level here would offer a climb to
  // level-2 workers nearby. One such opponent and no level-1 climber gives -400.
  if (height == 2) {
    s += 200 * count(gm.ListClimbCells(players, h, p, target, 1, false), at);
    s -= 100 * count(gm.ListClimbCells(players, h, p, target, 1, true), at);
    s -= 400 * count(Choosers::ListWorkerCellsAtLevel(gm, players, h, p, 2, false), near);
    s += 200 * count(Choosers::ListWorkerCellsAtLevel(gm, players, h, p, 2, true), near);
  }
  // One more level would make this a level-2 cell, a climb for level-1 workers beside it: bad for
  // opponents' workers, good for the player's own.
  if (height == 1) {
    s -= 200 * count(Choosers::ListWorkerCellsAtLevel(gm, players, h, p, 1, false), near);
    s += 100 * count(Choosers::ListWorkerCellsAtLevel(gm, players, h, p, 1, true), near);
  }
  return s;
}

// Edge terms plus an optional bonus for one exact height. A negative heightBonusAt switches the
// bonus off.
int GameManager::Internals::ScoreStep(const GameManager& gm, int p, int w, int dx, int dy, int heightBonusAt, int bonus) {
  const Worker* worker = WorkerOf(gm.Board().players, p, w);
  if (worker == nullptr) return 0;
  const int tx = worker->cellX + dx, ty = worker->cellY + dy;
  int s = EdgeTerms(tx, ty);
  if (heightBonusAt >= 0 && IsOnBoard(tx, ty) && gm.Board().HeightAt(tx, ty) == heightBonusAt) s += bonus;
  return s;
}

// With a bonus of 5, a level-4 cell even in a corner (5) beats an inner cell of another height
// (2).
int GameManager::Choosers::ScoreDomeStep(const GameManager& gm, int p, int w, int dx, int dy) { return Internals::ScoreStep(gm, p, w, dx, dy, 4, 5); }
int GameManager::Choosers::ScoreStepByEdge(const GameManager& gm, int p, int w, int dx, int dy) { return Internals::ScoreStep(gm, p, w, dx, dy, -1, 0); }
// An inner level-2 cell scores 4. A level-2 corner scores 2 and so ties with an inner cell of
// another height.
int GameManager::Choosers::ScoreBuildStep(const GameManager& gm, int p, int w, int dx, int dy) { return Internals::ScoreStep(gm, p, w, dx, dy, 2, 2); }

int GameManager::Choosers::ScoreCellByEdgeAndLevel(const GameManager& gm, int, int, int x, int y) {
  return EdgeTerms(x, y) + (IsOnBoard(x, y) && gm.board.HeightAt(x, y) == 2 ? 2 : 0);
}

// Common body of the step and build choosers: scores each passing offset around the worker, picks
// one of the best and stores it as a board cell. `filter` and `score` take offsets, and run only
// if the worker exists, so the callers' lambdas can use it without a null test.
void GameManager::Internals::ChooseAroundWorker(GameManager& gm, int p, int w, int radius,
                                                const std::function<bool(int, int)>& filter,
                                                const std::function<int(int, int)>& score) {
  const Worker* worker = WorkerOf(gm.Board().players, p, w);
  CellPair choice;
  if (worker != nullptr) {
    const int wx = worker->cellX, wy = worker->cellY;
    auto fill = [&](auto& grid) {
      for (auto& column : grid) column.fill(kUnscored);
      for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
          // The filter sees only on-board cells other than the worker's own, and the score is
          // computed only for cells that pass it.
          if ((dx == 0 && dy == 0) || !IsOnBoard(wx + dx, wy + dy) || !filter(dx, dy)) continue;
          grid[static_cast<std::size_t>(dx + radius)][static_cast<std::size_t>(dy + radius)] = score(dx, dy);
        }
      }
      int dx = 0, dy = 0;
      // The picked offset is added to the worker's cell. With no candidate, `choice` stays "no
      // cell" rather than offset (0, 0).
      if (PickBest(grid, radius, dx, dy)) choice = {wx + dx, wy + dy};
    };
    // A grid needs 2 * radius + 1 entries per side: 3 for radius 1, 9 for radius 4. Any other
    // radius also uses the 9 by 9 grid, so it must not exceed 4.
    if (radius == 1) {
      std::array<std::array<int, 3>, 3> grid{};
      fill(grid);
    } else {
      std::array<std::array<int, 9>, 9> grid{};
      fill(grid);
    }
  }
  SetTappedCell(gm, choice);
}

void GameManager::Choosers::ChooseAiMove(GameManager& gm, int p, int w) {
  const Worker* worker = WorkerOf(gm.board.players, p, w);
  Internals::ChooseAroundWorker(
      gm, p, w, 1,
      [&](int dx, int dy) {
        return gm.CheckNeighbourRule(gm.board.players, gm.board.heights, gm.turn.currentPlayer,
                                               worker->cellX, worker->cellY, dx, dy);
      },
      [&](int dx, int dy) { return Choosers::ScoreStepByEdge(gm, p, w, dx, dy); });
}

// No rule is checked, so occupied neighbours count too. From corner (-2, -2) the two edge
// neighbours score 1 and (-1, -1) scores 2, so it is picked each time.
void GameManager::Choosers::ChooseInnerStep(GameManager& gm, int p, int w) {
  Internals::ChooseAroundWorker(
      gm, p, w, 1, [](int, int) { return true; }, [&](int dx, int dy) { return Choosers::ScoreStepByEdge(gm, p, w, dx, dy); });
}

// Radius 4 spans the board from any cell (-2 + 4 = 2), so builds beyond the neighbouring cells are
// considered if the rules allow them.
void GameManager::Choosers::ChooseBuildTarget(GameManager& gm, int p, int w) {
  const Worker* worker = WorkerOf(gm.board.players, p, w);
  Internals::ChooseAroundWorker(
      gm, p, w, 4,
      [&](int dx, int dy) {
        return gm.CheckBuildRules(gm.board.players, gm.board.heights, gm.turn.currentPlayer, w,
                                            worker->cellX, worker->cellY, dx, dy);
      },
      [&](int dx, int dy) { return Choosers::ScoreBuildStep(gm, p, w, dx, dy); });
}

void GameManager::Choosers::ChooseLegalStepTarget(GameManager& gm, int p, int w) {
  const Worker* worker = WorkerOf(gm.board.players, p, w);
  Internals::ChooseAroundWorker(
      gm, p, w, 1,
      [&](int dx, int dy) { return gm.HasMoveOnto(worker->cellX + dx, worker->cellY + dy); },
      [&](int dx, int dy) { return Choosers::ScoreCellByEdgeAndLevel(gm, 0, 0, worker->cellX + dx, worker->cellY + dy); });
}

// Scans the whole board instead of the surroundings of one worker, so the grid is indexed by cell
// and PickBest's offset is 2. If no cell passes the test, "no cell" is stored.
void GameManager::Choosers::ChooseOpponentWorkerCell(GameManager& gm, int p) {
  std::array<std::array<int, kBoardSize>, kBoardSize> grid{};
  for (auto& column : grid) column.fill(kUnscored);
  for (int x = kBoardMin; x <= kBoardMax; ++x) {
    for (int y = kBoardMin; y <= kBoardMax; ++y) {
      if (game::GameManager::ActionSteps::AiCandidateTest(gm, p, x, y)) grid[x + 2][y + 2] = Choosers::ScoreCellByEdgeAndLevel(gm, 0, 0, x, y);
    }
  }
  CellPair choice;
  int x = 0, y = 0;
  if (PickBest(grid, 2, x, y)) choice = {x, y};
  Internals::SetTappedCell(gm, choice);
}

void GameManager::Choosers::ChooseRandomSpecialAction(GameManager& gm) {
  // The draw is 0 or 1, so the two actions are equally likely and exactly one of them runs.
  if (R(0, 2) == 1) {
    gm.DeclineCardAction(false);
  } else {
    gm.StartSpecialMove(false);
  }
}

}  // namespace game
