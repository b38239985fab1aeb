#pragma once
// The plain records of the computer opponent's search and of the move-search
// analyser: a move candidate, a build record, a search node, the workers of
// a state snapshot, a cell pick of the analysis panel, and the analyser's
// board copy and step record.
//
// Cells are (x, y) in -2..2. In the move and build records -10 marks an
// unset cell, direction or offset and -1 an unset player or worker; a float
// used as a cell, index or offset is truncated toward zero when read.
#include <array>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "game/controller/state/board_types.h"

namespace game {

using platform::Vector2;
using platform::Vector4;

// One worker of a state snapshot: its level and cell.
struct AiSimWorker {
  int level = 0;
  int x = 0;
  int y = 0;
};

// A cell read from the analysis panel's cell fields; the reader sets -10
// before it scans.
struct AiCellPick {
  int x = 0;
  int y = 0;
  int level = 0;
};

// A float record value as a cell, index or offset.
constexpr int Trunc(float v) { return static_cast<int>(v); }
constexpr bool IsSet(float v) { return v != static_cast<float>(kNoCell); }
constexpr bool IsSet(const Vector2& v) { return IsSet(v.x) && IsSet(v.y); }
constexpr bool IsSet(const CellPair& c) { return c.x != kNoCell && c.y != kNoCell; }

// One move of a worker of the player to move: the mover's step and the
// extras a card adds. The card beside each group is the one whose move
// generation fills it and whose move block reads it (ai/card_ids.h).
struct AiMoveCandidate {
  Vector2 direction = kNoCellPoint;        // the mover's step (dx, dy)
  Vector2 secondDirection = kNoCellPoint;  // CardMoveBoth: the other worker's step
  int chosenPlayer = kNone;                // CardPullOpponent: the worker pulled into
  int chosenWorker = kNone;                //   the cell the mover leaves
  CellPair extraStep;                      // CardSecondStep: the second step, from the first step's end
  CellPair preBuildA;                      // CardRaiseThenMove: offset of the level-2 cell raised first
  CellPair preBuildB;                      // CardBuildBeforeMove: offset of the build before the step
  std::vector<Vector2> stepsA;             // CardChainToTop: the climb walk after the step
  bool stepsAUsed = false;                 //   the walk reached its goal
  std::vector<Vector2> workerSet;          // CardPickOpponents: (player, worker) of each chosen worker
  std::vector<Vector2> stepsB;             // CardEdgeRun: the perimeter walk after the step
  bool stepsBUsed = false;                 //   the walk reached its goal
  Vector2 placedWorker = kNoCellPoint;     // CardFlipOpponent: (player, worker) flipped
  Vector2 placedCell = kNoCellPoint;       //   and the cell it is put on
  std::vector<Vector2> worker0Steps;       // CardWalkBoth: the walks of workers 0 and 1
  std::vector<Vector2> worker1Steps;
  Vector2 worker0Build = kNoCellPoint;     //   and their build offsets after the walks
  Vector2 worker1Build = kNoCellPoint;
  Vector2 edgeBuildCell = kNoCellPoint;    // CardEdgeBuild: the perimeter cell of the extra piece
  Vector2 edgeBuildDirection = kNoCellPoint;  //   and the offset it builds on
  std::vector<Vector4> placements;         // CardCornerOpponents: (player, worker, x, y) per worker sent to a corner
};

// The build half of a search node: the ordinary build and every card's own
// way of building. Read only by AiSearchState::ApplyBuild.
struct TurnRecord {
  Vector2 buildOffset = kNoCellPoint;   // the ordinary build, from its builder
  Vector2 secondBuild = kNoCellPoint;   // CardMoveBoth: a build by the other worker
  int worker = kNone;                   // builder of the ordinary build; -1 the node's worker
  CellPair removedCell;                 // CardRemoveBlock: absolute cell that loses a level
  bool domeBuild = false;               // CardDomeAnyLevel: dome the ordinary build cell first
  bool secondWorkerDome = false;        // CardWorkerOneDomes: dome at worker 1 instead
  CellPair extraBuildA;                 // CardSecondBuildElsewhere (offset from the node's worker)
  CellPair extraBuildB;                 // CardSecondBuildSameCell
  CellPair extraBuildC;                 // CardSecondBuildInner
  CellPair otherBuildA;                 // CardGroundWorkerBuilds: builds by the other worker
  CellPair otherBuildB;
  CellPair otherBuildC;
  CellPair removeBuild;                 // CardBuildUnderNeighbour: its occupant leaves the board (execute)
  CellPair removedWorker;               // CardRemoveHighNeighbour: the cell whose worker leaves (execute)
  CellPair direction;                   // CardBlockDirection: -1, 0 or 1 each
  CellPair extraBuildD;                 // CardMultiBuild: first and second further build
  CellPair extraBuildE;
  std::vector<Vector2> domeCells;       // CardBlockAllThreats, CardBlockTwoThreats: absolute cells
  Vector2 generatorCell = kNoCellPoint; // CardLinkCells: filled by the build generator, not applied
  Vector2 markedCellOffset = kNoCellPoint;  // CardBlockerToken: written into the marked-cell list
  Vector2 swapWithFirst = kNoCellPoint;     // CardSwapWithOpponents: (player, worker) swapping with worker 0
  Vector2 swapWithSecond = kNoCellPoint;    //   and with worker 1
  std::vector<Vector2> loweredCells;    // CardLowerNeighbourCells: offsets from the other worker
  Vector2 chosenPair = kNoCellPoint;    // CardMarkOpponent: the (player, worker) the controller keeps
};

// One child turn of the search: a worker, its move, its build and its
// static score (seen from the root player).
struct AiSearchNode {
  int worker = kNone;
  AiMoveCandidate move;
  TurnRecord build;
  int score = 0;
};

// --- the move-search analyser's board copy and step ---

struct SearchWorker {
  int x = 0;  // 0..4 (board x + 2)
  int y = 0;
  // 0 idle, 1 to move, 2 to build, 3 done.
  int phase = 0;
  std::string cardName;
  void AdvancePhase();
};

struct SearchPlayer {
  std::string cardName;
  std::vector<SearchWorker> workers;
};

// The analyser's position record.
struct AiSearchContext {
  // [x][y], x and y 0..4; levels 0-3, 4 a dome.
  std::array<std::array<int, 5>, 5> heights{};
  std::array<std::array<bool, 5>, 5> occupancy{};
  int playerCount = 0;
  int currentPlayer = 0;
  std::vector<SearchPlayer> players;
};

// One move or build step of the analyser. `mover` is the side to move on
// the analyser's board when the step was made; `score` the ordering score
// the generation gives it; `priority` marks a step taken from the cutoff
// table.
struct StepRecord {
  int kind = 0;  // 1 move, 2 build
  int fromX = 0;
  int fromY = 0;
  int toX = 0;
  int toY = 0;
  int player = 0;
  int worker = 0;
  int mover = 0;
  int score = 0;
  bool priority = false;

  StepRecord() = default;
  StepRecord(int kind, int player, int worker, int fromX, int fromY, int toX, int toY, int mover,
             int score)
      : kind(kind), fromX(fromX), fromY(fromY), toX(toX), toY(toY), player(player), worker(worker),
        mover(mover), score(score) {}
  static StepRecord CopyFrom(const StepRecord& s) { return s; }
};

}  // namespace game
