#pragma once
// The look-ahead views of the rules: each names the goal that the player
// view's probe looks for in the positions a player's legal actions reach.
//
//   LinkClaimView: a player bound by a link claim keeps the named worker of
//     the claiming player next to its own named worker.
//   StepUpView: a player who must move up when able did move up this turn.
//   OutcomeView: the game is still open or won by the player.
//
// A view is made for one probe and dropped after it; it never changes the
// viewed state (PrepareCopy works on the probe's copy).
#include <array>
#include <cstddef>

#include "rules/views/player_view.h"

namespace rules {

class LinkClaimView : public PlayerView {
 public:
  // Reads the claim from the claiming player's record. NullReferenceError
  // when no player claims a link on this one or the claimant has no record,
  // IndexOutOfRangeError when the record is empty.
  LinkClaimView(GameState* state, int player);

  // The probe's copy runs without the pending mark, so that a broken link
  // does not end the probed turns by elimination.
  void PrepareCopy(GameState& copy) override;
  bool KeepOthers() const override { return HighEntry; }
  // Both named workers on the board and side by side (no wrap-around).
  // IndexOutOfRangeError for a slot outside a player's workers.
  bool GoalReached(const GameState& s) const override;
  // For the unlimited mover (THUNDER) between its moves: its plain paths
  // only carry one of its own workers over free cells, so the link after
  // each one follows from the cell the path ends on. Any other power,
  // action or flag that could move, remove or displace a worker, change the
  // power flag, end the turn or fail gives -1.
  int LeafValue(const GameState& s, const GameAction* const* begin,
                const GameAction* const* end) const override;
  // Between two moves of the unlimited mover. When the worker to move next
  // is not the linked one, none of its paths, the end of its moves or its
  // elimination makes a broken link whole. When it is, on a board with no
  // free tower to climb to the top, no links and no slides, its paths land
  // on the cells its path search reaches; the link is whole after one iff
  // one of them is beside the claimant's worker.
  // With none beside it, a step that goes deeper from each path to the
  // other worker's moves is worth 2 as well, as long as the link is broken
  // (no phase change to building).
  int UnlistedValue(GameState& s, bool last, bool goalEnds, bool nextLast) const override;

  // Plain paths of the mover (and its phase changes) keep the turn open;
  // the link after them follows from the cell the path ends on.
  bool PredictStep(const GameState& s, const GameAction& a, bool& goal, bool& flagged) const override;
  bool PrepareStep(const GameState& s) override;
  // A plain path that leaves the mover building with the link broken and
  // the power flag clear, against the chaining power in a two-player game:
  // the path changes nothing else that BuildLeafValue reads, and no build
  // mends the link, so the step after it is worth 2.
  int PredictDeeper(const GameState& s, const GameAction& a, bool goal, bool flagged) const override;

 private:
  // What the actions of the step being looked at share (set by
  // PrepareStep): the state, the linked workers' cells, the link and the
  // flag before the action.
  struct StepContext {
    const GameState* State = nullptr;
    int LinkedCell = -1;
    int OtherCell = -1;
    bool Goal = false;
    bool Flagged = false;
  };
  StepContext step_;
  // Where a plain path (a single step, or a prefix path and steps on from
  // it) of S starts and ends, and whether its last step climbs onto level 3;
  // false for any other action. Paths are kept for the step being looked at
  // (walkEpoch_ names it), as the longer paths share their prefixes.
  struct PathEnd {
    int From = -1;
    int At = -1;
    bool Climbed = false;
  };
  bool WalkPath(const GameState& s, const GameAction& a, PathEnd& out) const;
  struct WalkEntry {
    const GameAction* Action = nullptr;
    unsigned Epoch = 0;
    PathEnd End;
    bool Plain = false;
  };
  static constexpr std::size_t kWalkSlots = 64;
  mutable std::array<WalkEntry, kWalkSlots> walks_{};
  mutable unsigned walkEpoch_ = 1;
  static constexpr int kUnknown = -1;
  static constexpr int kSkipped = -2;
  // Whether the link holds after the action on S (0 or 1), for a plain path
  // of the mover's own worker over free cells (climbing to the top only
  // when topClimbs: it may end the game) or a change to a quiet move phase;
  // kSkipped for an elimination, kUnknown for anything else. S must pass
  // PlainMoverState.
  int ActionGoal(const GameState& s, const GameAction& a, bool goalNow, bool topClimbs, int linkedCell,
                 int otherCell) const;
  // The conditions all shortcuts need: the unlimited mover to play, no
  // near ban, no move-order records, no result, the claim as read and both
  // slots on the rows.
  bool PlainMoverState(const GameState& s) const;
  // A last-level step on the unlimited mover's build phase in a two-player
  // game against the chaining power: a plain build moves no worker, nor does
  // the turn's end (an elimination with one opponent left only sets the
  // result) or the opponent's start of turn, and neither sets the mover's
  // power flag, so each build meets the goal iff the state does. -1 for any
  // other state, an action other than a build or an elimination, the flag
  // set, or a tower interruption.
  int BuildLeafValue(const GameState& s, const GameAction* const* begin, const GameAction* const* end) const;
  // The gates of BuildLeafValue on the state alone.
  bool PlainBuildState(const GameState& s) const;

 public:

  // The claiming player (in a two-player game the opponent).
  int Other;
  // The viewed player's named worker, and the claimant's.
  int OwnSlot;
  int OtherSlot;
  // The claim names a second slot or carries the held mark (entry above 7).
  bool HighEntry;
  // The claim entry itself, as read from the record.
  int Entry;
};

class StepUpView : public PlayerView {
 public:
  StepUpView(GameState* state, int player) : PlayerView(state, player) {}
  bool KeepOthers() const override { return false; }
  // A worker of the player moved up during the turn.
  bool GoalReached(const GameState& s) const override {
    return (s.TurnFlags & turn_flags::kMovedUp) != 0;
  }
  // Only removes modes: ANVIL and THUNDER and the deep modes 6 and 7 probe
  // one action deep.
  int ProbeMode(const PowerDefinition& d) const override;
};

class OutcomeView : public PlayerView {
 public:
  OutcomeView(GameState* state, int player) : PlayerView(state, player) {}
  bool GoalReached(const GameState& s) const override {
    return s.Result == GameBase::kNoResult || s.Result == Player;
  }
  int ProbeMode(const PowerDefinition&) const override { return 7; }
};

}  // namespace rules
