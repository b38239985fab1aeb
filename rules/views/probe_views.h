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
#include "match/eval/player_view.h"

namespace rules {

class LinkClaimView : public match::PlayerView {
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

  // The claiming player (in a two-player game the opponent).
  int Other;
  // The viewed player's named worker, and the claimant's.
  int OwnSlot;
  int OtherSlot;
  // The claim names a second slot or carries the held mark (entry above 7).
  bool HighEntry;
};

class StepUpView : public match::PlayerView {
 public:
  StepUpView(GameState* state, int player) : PlayerView(state, player) {}
  bool KeepOthers() const override { return false; }
  // A worker of the player moved up during the turn.
  bool GoalReached(const GameState& s) const override { return (s.TurnFlags & 2) != 0; }
  // Only removes modes: powers 60 and 86 and the deep modes 6 and 7 probe
  // one action deep.
  int ProbeMode(const PowerDefinition& d) const override;
};

class OutcomeView : public match::PlayerView {
 public:
  OutcomeView(GameState* state, int player) : PlayerView(state, player) {}
  bool GoalReached(const GameState& s) const override {
    return s.Result == GameBase::kNoResult || s.Result == Player;
  }
  int ProbeMode(const PowerDefinition&) const override { return 7; }
};

}  // namespace rules
