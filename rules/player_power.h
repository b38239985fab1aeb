#pragma once
// The per-power rule hooks. Wherever a player's power may change a decision of
// the rules, the engine calls the hook for the acting player's definition;
// each hook switches on the power id, and an id it does not list gets the
// plain rules. The hooks keep no state: everything lives in the GameState.
#include <string>
#include <vector>

#include "rules/powers/power_data.h"
#include "rules/turn_phase.h"

namespace rules {

class GameState;
class PowerDefinition;

struct PlayerPower {
  // The four cells of LYNX's pattern, as offsets from an anchor in rows
  // and columns 0-2: the four orthogonal neighbours of the cell diagonally
  // above-right of the anchor.
  static constexpr int kPatternOffsets[4] = {1, 5, 7, 11};
  // TORTOISE's record at set-up: none of its three tokens is placed.
  static constexpr int kTortoiseRecord[3] = {-1, -1, -1};
  // WREN's counter during its bonus turn: not 3, so the bonus turn's build
  // earns no further bonus.
  static constexpr int kWrenBonusTurn = 4;

  // Steps one turn may take (more than 1 selects the multi-step generator).
  static int ActionAllowance(const PowerDefinition& d, const GameState& s, int player);
  // The phase a turn starts in.
  static const TurnPhase& StartPhase(const PowerDefinition& d, GameState& s, int player);
  static void SetUp(const PowerDefinition& d, GameState& s, int player);
  static void EndTurn(const PowerDefinition& d, GameState& s, int player);
  static void OnEliminated(const PowerDefinition& d, GameState& s, int player);
  // Applied to bits 9 and up of every cell when the holder is eliminated.
  static int EliminationCellMask(const PowerDefinition& d);
  static void AddPlacementActions(const PowerDefinition& d, GameState& s, int player);
  static void AddFirstPlacementActions(const PowerDefinition& d, GameState& s, int player);
  static void AddExtraMoves(const PowerDefinition& d, GameState& s, int player);
  static void AddExtraBuilds(const PowerDefinition& d, GameState& s, int player);
  // Whether the power has extra moves or builds to add at all.
  static bool AddsExtraMoves(PowerId power);
  static bool AddsExtraBuilds(PowerId power);
  static const TurnPhase& PhaseAfterMove(const PowerDefinition& d, GameState& s, int player,
                                         int from, int to, const TurnPhase& next);
  static bool MayContinueAfterMove(const PowerDefinition& d, const GameState& s, int player);
  static bool CanStepUp(const PowerDefinition& d, GameState& s, int player);
  static bool StepUpByProbe(const PowerDefinition& d, const GameState& s, int player);
  static bool ProbeAllowed(const PowerDefinition& d, const GameState& s);
  // Generates the current player's legal actions, then runs the probes.
  static void RebuildAndProbe(const PowerDefinition& d, GameState& s);
  static void RunProbes(const PowerDefinition& d, GameState& s, int player, int mode);
  static void AdjustStatusText(const PowerDefinition& d, const GameState& s, int player,
                               const TurnPhase& phase, std::string& text);
  // The per-player power line of the match snapshot, and its variable part.
  static std::string DescribeForPlayer(const PowerDefinition& d, const GameState& s, int player);
  static std::string StateText(const PowerDefinition& d, const GameState& s, int player, int flags);
  static const std::vector<int>& WorkerSlotTable(const PowerDefinition& d);

  // The move generators of single powers, shared with the step-up test: in
  // test mode they add nothing and answer whether a move goes up.
  static bool AddJumpMoves(GameState& s, int player, bool test);
  static bool AddSwapMoves(GameState& s, int player, bool test);
  static bool AddPushMoves(GameState& s, int player, bool test);
  static bool AddForcedLeapMoves(GameState& s, int player, bool test);
  // A copy of player i's worker cells without the one the player's record
  // names for i.
  static std::vector<int> OtherWorkersMasked(const GameState& s, int player, int other);
};

}  // namespace rules
