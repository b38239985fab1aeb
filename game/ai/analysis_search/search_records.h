#pragma once
// The plain records of the analysis mode's search: a move candidate, a build
// record, a search node, the workers of a state snapshot and a cell pick of
// the analysis panel (the analyser's board copy and step record, which this
// header passes on, are game/ai/analyzer_records.h).
//
// Cells are (x, y) in -2..2. In the move and build records -10 marks an
// unset cell, direction or offset and -1 an unset player or worker; a float
// used as a cell, index or offset is truncated toward zero when read.
#include <array>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "game/ai/analyzer_records.h"
#include "game/model/board_types.h"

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
// generation fills it and whose move block reads it (ai/analysis_search/card_ids.h).
struct AiMoveCandidate {
  Vector2 direction = kNoCellPoint;        // the mover's step (dx, dy)
  Vector2 secondDirection = kNoCellPoint;  // CardMoveBoth: the other worker's step
  int chosenPlayer = kNone;                // CardPullOpponent: the worker pulled into
  int chosenWorker = kNone;                //   the cell the mover leaves
  CellPair extraStep;                      // CardSecondStep: the second step, from the first step's end
  CellPair raiseBeforeMove;                // CardRaiseThenMove: offset of the level-2 cell raised first
  CellPair buildBeforeMove;                // CardBuildBeforeMove: offset of the build before the step
  std::vector<Vector2> climbWalk;          // CardChainToTop: the climb walk after the step
  bool climbWalkUsed = false;              //   the walk reached its goal
  std::vector<Vector2> workerSet;          // CardPickOpponents: (player, worker) of each chosen worker
  std::vector<Vector2> perimeterWalk;      // CardEdgeRun: the perimeter walk after the step
  bool perimeterWalkUsed = false;          //   the walk reached its goal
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
  CellPair secondBuildElsewhere;        // CardSecondBuildElsewhere (offset from the node's worker)
  CellPair secondBuildSameCell;         // CardSecondBuildSameCell
  CellPair secondBuildInner;            // CardSecondBuildInner
  CellPair otherWorkerFirstBuild;       // CardGroundWorkerBuilds: builds by the other worker, in order
  CellPair otherWorkerSecondBuild;
  CellPair otherWorkerThirdBuild;
  CellPair removeBuild;                 // CardBuildUnderNeighbour: its occupant leaves the board (execute)
  CellPair removedWorker;               // CardRemoveHighNeighbour: the cell whose worker leaves (execute)
  CellPair direction;                   // CardBlockDirection: -1, 0 or 1 each
  CellPair multiBuildFirst;             // CardMultiBuild: first and second further build
  CellPair multiBuildSecond;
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

}  // namespace game
