#pragma once
// The per-match state of the action resolution (the routine that plays one
// movement step out on the presented board) that no older group holds: who
// moved, what the cards recorded about the step, and which of the step's card
// achievements each player has reported in this match.
#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "game/model/board_types.h"

namespace game {

// Per player (two seats) and worker slot (up to four workers).
using WorkerMarks = std::array<std::array<bool, kMaxPlayers>, kPairPlayers>;

// A move of the follow card's holder that more than one of its other workers
// may follow into the cell left: the move waits, its followers marked on the
// board, until the person taps one of them.
struct FollowerChoice {
  bool open = false;
  int player = kNone;
  int worker = kNone;
  CellPair from;  // the mover's cell
  CellPair to;    // the cell it moves to
  std::vector<CellPair> followers;  // the cells of the workers that may follow
  CellPair chosen;  // the follower tapped (no cell until then)
  std::size_t plies = 0;  // the history's length when the choice opened
};

struct ResolutionState {
  bool pendingStepCheck = false;
  int lastActingWorker = kNone;
  // A pending extra turn is being played (set and cleared by the turn advance).
  bool extraTurnActive = false;
  PerPair<int> recordedMover = {kNone, kNone};
  // The both-workers walk is in progress (its hint is checked each step).
  bool walkModeActive = false;
  WorkerMarks walkedWorkers{};
  WorkerMarks movedWorkerMarks{};
  PerPair<bool> stepTallyFlags{};
  // The long jump passed a cell not held by the jumper.
  PerPair<bool> jumpOverOther{};
  // The cell built before the move (build-before-move card).
  CellPair preBuildCell;
  bool wrapUsed = false;
  // The text of the turn's first step (start cell, step separator, target).
  std::string firstStepText;
  // The worker the pull card pulls and the worker the take-vacated card moves.
  int pullPlayer = kNone;
  int pullWorker = kNone;
  int takerPlayer = kNone;
  int takerWorker = kNone;
  FollowerChoice followerChoice;

  // Reported in this match, per player.
  PerPair<bool> markedDescentReported{};
  PerPair<bool> preBuildLandingReported{};
  PerPair<bool> watchedClimbReported{};
  PerPair<bool> pullFromAboveReported{};
  PerPair<bool> strikeHighReported{};
  PerPair<bool> slideAcrossReported{};
  PerPair<bool> pushDownTwoReported{};
  PerPair<bool> takeVacatedReported{};
  PerPair<bool> linkToTopReported{};

  // The card action sequence: the block-two-threats card's saved worker,
  // power flags and step count; the once-per-match powers of the
  // remove-high and edge-build cards; the turn's under-build scan and the
  // second card's takeover.
  int blockThreatWorker = kNone;
  PerPair<bool> blockThreatUsed{};
  PerPair<bool> blockThreatDone{};
  PerPair<int> blockThreatSteps{};
  PerPair<bool> removeHighUsed{};
  PerPair<bool> edgeBuildUsed{};
  PerPair<bool> edgeBuildThisTurn{};
  bool underBuildChecked = false;
  bool secondCardTurn = false;

  // Scene assets of the walk hint (kept over the match reset).
  platform::Ref<platform::Sprite> walkHintSpriteBoth;
  platform::Ref<platform::Sprite> walkHintSpriteOne;

  void ResetForMatch() {
    platform::Ref<platform::Sprite> both = walkHintSpriteBoth;
    platform::Ref<platform::Sprite> one = walkHintSpriteOne;
    *this = ResolutionState{};
    walkHintSpriteBoth = both;
    walkHintSpriteOne = one;
  }
};

}  // namespace game
