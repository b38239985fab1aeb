#pragma once
// The computer opponent's judge of positions. A rules state makes one
// evaluator when it is set up from its settings and shares it with every copy
// made of it, so searches on several threads may use one evaluator at once:
// it is read-only after construction and keeps no generator of its own (the
// random move order draws from a generator per thread, or from the caller's).
//
// What the searches call (all take the state to judge; the state's own
// forwarding operations EvaluateAll, QuickEvaluate, TurnHasPassed and
// EndTurnNow call these):
//   Evaluate(state)            one score per player number, entry 0 unused;
//                              a higher score is better for that player.
//   Evaluate(state, scores)    the same into the caller's buffer (at least
//                              PlayerCount + 1 entries): no allocation.
//   EvaluateShort(state)       the quick form from the workers' heights.
//   OrderMoves(state)          legal-move indices in the order to try; one
//                              entry restricts the search to that move.
//   OrderMoves(state, random, order)  the same with the caller's generator,
//                              into a reused vector.
// Evaluate and OrderMoves set the state's move-generation options (they run
// the rules' step queries), so the state is passed by non-const reference.
#include <array>
#include <span>
#include <vector>

#include "classlib/json_item.h"
#include "rules/state_evaluator.h"

namespace classlib {
class SystemRandom;
}

namespace rules {
class GameState;
}

namespace match {

// The weights and switches, read once from the settings.
struct EvalWeights {
  int Reach = 27;               // distinct cells a player can step to
  int Option = 30;              // step candidates plus placed workers
  int CellValue = 209;          // sum of cell values of the reachable cells
  int Worker = 93;              // placed workers
  int DeniedCell = 14;          // cells only the other players reach
  int Climb = 230;              // best climb value of a safe worker
  int Tower = 450;              // CHISEL: complete towers
  int TowerRing = 500;          // RAVEN
  int Counter = 670;            // HOURGLASS
  int PairCounter = 1200;       // ABACUS
  int PairClose = 700;          // ABACUS
  int CappedBlock = 500;        // YAK
  int LevelOne = 60;            // TROWEL
  int SharedReach = 40;         // TROWEL
  int MarkedNeighbour = 270;    // BEACON and FLARE
  int Group = 80;               // LANTERN
  int StepDown = 0;             // HERON
  int ThirdWorker = 70;         // TORTOISE
  int BlockPair = 0;            // PRISM
  int GroundRing = 90;          // HARE
  int Window = 20;              // LYNX
  int SpecialReach = 1150;      // linked-token game option
  int SpecialMiss = 500;        // linked-token game option
  int MarkedCell = 35;          // COMPASS
  int Flank = 0;                // WEAVER
  int ClimbStart = 40;          // TIDE
  int DiminishingCounter = 320; // SCYTHE
  int Push = 200;               // KESTREL
  bool SmartOrdering = false;   // sort the random move order by action kind
  bool CheckTurnPassed = false; // TurnPassed compares players
  bool UseShortForm = false;    // Evaluate answers the short evaluation
  int PromoteLimit = 3;         // most actions moved to the front
};

class AIEvaluator : public rules::StateEvaluator {
 public:
  static constexpr int kPowerCount = 102;
  // Climb values [level of the worker's cell 0-3][level of the target 0-7].
  using ClimbTableType = std::array<std::array<int, 8>, 4>;
  // The value of a step from one level to another: a climb onto level 3 wins,
  // climbing is worth more than staying, stepping down is worth little.
  static constexpr ClimbTableType kClimbValues = {{
      {1, 3, 0, 0, 0, 0, 0, 0},
      {0, 2, 5, 0, 0, 0, 0, 0},
      {0, 1, 3, 10, 0, 0, 0, 0},
      {0, 0, 1, 2, 0, 0, 0, 0},
  }};
  // The same while the holder may still climb two levels in one step.
  static constexpr ClimbTableType kClimbValuesAlt = {{
      {1, 3, 6, 0, 0, 0, 0, 0},
      {0, 2, 5, 10, 0, 0, 0, 0},
      {0, 1, 3, 10, 0, 0, 0, 0},
      {0, 0, 1, 2, 0, 0, 0, 0},
  }};

  // --- settings keys ---
  static constexpr const char* kCellValuesKey = "evalCellValues";
  static constexpr const char* kDefaultPowerWeightKey = "evalPowerBonus";
  // Per-power bonus key: the power's display name followed by this suffix.
  static constexpr const char* kPowerWeightSuffix = "Bonus";
  static constexpr const char* kSmartOrderingKey = "evalSmartOrdering";
  static constexpr const char* kCheckTurnPassedKey = "evaluatorTurnSwitch";
  static constexpr const char* kUseShortFormKey = "evalShortForm";
  static constexpr const char* kPromoteLimitKey = "evalPromoteLimit";
  static constexpr int kDefaultPowerWeight = 137;
  static constexpr std::array<int, 4> kDefaultCellValues = {1, 3, 6, 4};

  // Reads the weights (absent or mistyped settings keep their defaults). The
  // cell-value list must hold 32-bit integers (InvalidCastError) and cover
  // the four levels (ArgumentError); an empty list counts as absent. The
  // state is not read.
  AIEvaluator(const rules::GameState& state, const classlib::JsonItem& settings);

  std::vector<int> Evaluate(rules::GameState& state) const override;
  void Evaluate(rules::GameState& state, std::span<int> scores) const override;
  std::vector<int> EvaluateShort(const rules::GameState& state) const override;
  void EvaluateShort(const rules::GameState& state, std::span<int> scores) const override;
  std::vector<int> ShortEvaluate(const rules::GameState& state) const { return EvaluateShort(state); }
  // Ends the current turn: the end-of-turn phase, then the turn flow.
  void EndTurnProbe(rules::GameState& state) const override;
  // True when CheckTurnPassed is off; otherwise whether the next player to
  // move differs from the current one.
  bool TurnPassed(const rules::GameState& state) const override;
  // The random order uses a generator of the calling thread.
  std::vector<int> OrderMoves(rules::GameState& state) const override;
  void OrderMoves(rules::GameState& state, classlib::SystemRandom& random,
                  std::vector<int>& order) const override;

  // The 25-bit mask of the cells the player's workers can reach, as the
  // evaluation counts them.
  int ReachMask(rules::GameState& state, int player) const;

  const EvalWeights& Weights() const { return weights_; }
  bool TurnSwitch() const { return weights_.CheckTurnPassed; }
  std::span<const int> CellValues() const { return cellValues_; }
  // The bonus table, indexed by definition index.
  std::span<const int> PowerWeights() const { return powerWeights_; }
  // The bonus of a power id: its own entry of the table; 0 for the ids the
  // bonus map leaves out (89, 90 and those above 91) and for an id that
  // names no power.
  int BonusFor(int powerId) const;

  static const ClimbTableType& ClimbTable();
  static const ClimbTableType& ClimbTableAlt();
  // Whether the definition is one of the opponents against which the
  // direction-choosing power takes its fifth set-up option.
  static bool IsChoiceFivePower(int definitionIndex);

  // The king-move distance to the nearest placed worker of another player;
  // 10000 when there is none.
  static int NearestOpponentDistance(const rules::GameState& state, int player, int cell);
  // Whether any player holds a power that steps diagonally only (NEWT, QUARRY).
  static bool AnyAltTablePower(const rules::GameState& state);
  // Blocks under a cell of the height state: max(0, h - 1), or h - 4 domed.
  static int BlocksBelow(int height) { return height <= 3 ? (height > 1 ? height - 1 : 0) : height - 4; }
  static void Swap(std::span<int> values, int i, int j);

 private:
  EvalWeights weights_;
  std::vector<int> cellValues_;
  // The first four cell values, for the hot path.
  std::array<int, 4> levelValues_{};
  std::array<int, kPowerCount> powerWeights_{};
};

// Registers the evaluator above as the maker of every rules state's
// evaluator. Idempotent; the match layer's entry points (the match object,
// the searches, the commands, self-play) call it, so a state set up after any
// of them exists has an evaluator. A program that sets up states directly
// calls it first.
void InstallEvaluator();

// The evaluator of a state, for what only this evaluator answers (reach
// masks, bonuses, weights); InvalidOperationError when the state has none or
// another kind.
const AIEvaluator& EvaluatorOf(const rules::GameState& state);

}  // namespace match
