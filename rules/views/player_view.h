#pragma once
// The view of one player in a rules state, the base of the look-ahead probe
// views: it plays the player's legal actions on copies of the state, as far
// as they keep the same turn, and classifies what it finds with the goal
// test a subclass supplies.
//
// Probe results (0-3): 0 a successor met the goal where the probe stops,
// with the player's power flag (0x2000) clear, or set already when the view
// was made; 1 the goal was met only where that flag had become set; 2 no
// explored successor met the goal; 3 as 2, with the flag set in some
// explored successor.
#include "rules/game_state.h"

namespace rules {

class PlayerView {
 public:
  // The probe never goes deeper than this many plies below the viewed state
  // (a turn whose actions keep the same turn could otherwise go on forever).
  static constexpr int kMaxProbePlies = 24;
  // The long-move power (THUNDER) is cut off earlier.
  static constexpr int kLongMovePlies = 6;
  // The probe-in-progress mark in the turn flags.
  static constexpr int kProbeMark = 4;

  // NullReferenceError without a state, IndexOutOfRangeError for a player
  // outside the flag words.
  PlayerView(rules::GameState* state, int player);
  virtual ~PlayerView() = default;

  // Adjusts the probe's copy before a probe starts; the base does nothing.
  virtual void PrepareCopy(rules::GameState& copy);
  // The continue value of probe modes 5 and 7.
  virtual int GoalValue() const { return 1; }
  // Whether the detailed probe keeps the actions that met no goal.
  virtual bool KeepOthers() const { return true; }
  virtual bool GoalReached(const rules::GameState& state) const = 0;
  // 5 while the player's power flag is set, otherwise by the power id.
  virtual int ProbeMode(const rules::PowerDefinition& definition) const;
  // The value of a last-level probe step on S over the given actions, worked
  // out without applying them, or -1 when the view cannot be sure of it (the
  // step then applies each action). The base never is.
  virtual int LeafValue(const rules::GameState& s, const rules::GameAction* const* begin,
                        const rules::GameAction* const* end) const;
  // The value of a probe step on all of S's actions, worked out before S's
  // legal list is built, or -1 when the list must be looked at. Asked for a
  // last-level step (`last`), or for a step that ends with value 0 at a
  // successor meeting the goal with the flag clear and goes deeper from the
  // others (`goalEnds`), whose deeper steps are last-level ones when
  // `nextLast`. The base never knows.
  virtual int UnlistedValue(rules::GameState& s, bool last, bool goalEnds, bool nextLast) const;
  // Whether the view knows, without applying A to S, that the result leaves
  // the game open in the same turn; then sets whether it meets the goal and
  // whether the player's power flag is set in it. The base never does.
  virtual bool PredictStep(const rules::GameState& s, const rules::GameAction& a, bool& goal,
                           bool& flagged) const;
  // Called once before a probe step looks at S's actions: whether
  // PredictStep may know any of them (the view may note what they share).
  virtual bool PrepareStep(const rules::GameState& s);
  // The value of the last-level step on the successor of A on S, an action
  // PredictStep knew (with the goal and flag it gave), worked out without
  // applying A; -1 when the view cannot be sure of it. The base never is.
  virtual int PredictDeeper(const rules::GameState& s, const rules::GameAction& a, bool goal,
                            bool flagged) const;

  // The player's prospects, probed on a copy of the state marked as a probe
  // copy. Errors of the rules (applying an action) pass through.
  int ProbeOutcome();
  // One probe step on S in mode m: all of S's legal actions, or only the
  // given one.
  int ProbeActions(rules::GameState& s, int mode, const rules::GameAction* single);
  // ProbeActions exploring the successors strictly in action order, each one
  // as deep as it goes before the next: the same value, found more slowly.
  // ProbeActions falls back to it when an action fails, so that the same
  // error comes out; also the reference for comparing.
  int ProbeActionsInOrder(rules::GameState& s, int mode, const rules::GameAction* single);
  // The probe mode, narrowed by the phase and turn flags of the state.
  int EffectiveMode(const rules::PowerDefinition& definition) const;
  // Probes each legal action of the viewed state and rewrites its legal list:
  // the actions that met the goal, then the elimination actions, then (when
  // no action met the goal with the flag clear and KeepOthers) the actions
  // that met nothing. A non-zero keepAll rewrites the list even when no
  // action met the goal. Does nothing on a probe copy or when the effective
  // mode is 0. The probe mark is removed again even when a probe fails.
  void ProbeOutcomeDetailed(int keepAll);

  // The names the probe's description uses for the same operations.
  bool IsGoal(const rules::GameState& state) const { return GoalReached(state); }
  int ContinueValue() const { return GoalValue(); }
  bool KeepDeferred() const { return KeepOthers(); }

  rules::GameState* State;
  int Player;
  // Whether ProbeActions may use LeafValue, UnlistedValue and
  // PredictStep; off, every action is applied (the reference the shortcuts
  // are compared with).
  bool Shortcuts = true;
  // Bit 0x2000 of the player's flag word when the view was made.
  bool PowerFlag;

 private:
  // What one probe step in a mode does with its successors: whether it may
  // go deeper, the mode it goes deeper in, and the continue values of a
  // successor that missed or met the goal.
  struct StepPlan {
    bool Recurse = true;
    int Next = 0;
    int OnMiss = 0;
    int OnGoal = 0;
  };
  // What a successor means to the step: met the goal (the flag clear, or set
  // when the view was made), met it with the flag set since, to be explored
  // deeper, or nothing.
  enum class StepOutcome { kMet, kMetFlagged, kDeeper, kNothing };
  StepPlan PlanStep(int mode) const;
  StepOutcome ClassifyStep(const rules::GameState& s, const rules::GameState& c, const rules::GameAction& a,
                           int mode, const StepPlan& plan) const;
  // The same from what is known of the successor: whether it is open in the
  // same turn, meets the goal, and has the flag set.
  StepOutcome Classify(bool open, bool goal, bool flagged, const rules::GameAction& a, int mode,
                       const StepPlan& plan) const;
  // Whether the state is within the probe's ply reach below the viewed one.
  bool BelowReach(const rules::GameState& s) const;
};

}  // namespace rules
