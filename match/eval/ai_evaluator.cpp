/*
 * Reads weights, cell values and power bonuses from the settings once, and scores positions
 * quickly from worker heights and opponent distance alone, without using those weights. The
 * constructor fills the bonuses by definition index, so a lookup by power id has to convert the id
 * first. After construction the methods here leave the evaluator's members unchanged, which lets
 * copies of a state share one object. InstallEvaluator registers the factory through which a state
 * gets its evaluator, and EvaluatorOf hands that evaluator back as its concrete type.
 */
#include "match/eval/ai_evaluator.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "match/eval/eval_tables.h"
#include "classlib/json_value.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace match {

namespace {

// A negative value would become a huge index, so callers rule out negatives first.
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

// 32-bit arithmetic that wraps, as the scores are defined to.
int WrapAdd(int a, int b) {
  // The sum is taken unsigned because signed overflow is undefined: 2147483647 + 1 gives
  // -2147483648 here.
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrapMul(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The member pointer lets one loop in the constructor fill every integer weight listed below.
struct WeightSetting {
  const char* key;
  int EvalWeights::*field;
  int factor;
};

// In the order they are read; the factor scales the setting.
constexpr WeightSetting kWeightSettings[] = {
    {"evalReach", &EvalWeights::Reach, 1},
    {"evalOptions", &EvalWeights::Option, 1},
    {"evalCellValue", &EvalWeights::CellValue, 1},
    {"evalWorkers", &EvalWeights::Worker, 1},
    {"evalDeniedCells", &EvalWeights::DeniedCell, 1},
    {"evalClimb", &EvalWeights::Climb, 1},
    {"evalTowers", &EvalWeights::Tower, 10},
    {"evalTowerRing", &EvalWeights::TowerRing, 10},
    {"evalCounter", &EvalWeights::Counter, 10},
    {"evalPairCounter", &EvalWeights::PairCounter, 10},
    {"evalPairClose", &EvalWeights::PairClose, 10},
    {"evalCappedBlocks", &EvalWeights::CappedBlock, 10},
    {"evalLevelOne", &EvalWeights::LevelOne, 1},
    {"evalSharedReach", &EvalWeights::SharedReach, 1},
    {"evalMarkedNeighbours", &EvalWeights::MarkedNeighbour, 10},
    {"evalGroup", &EvalWeights::Group, 1},
    {"evalStepDown", &EvalWeights::StepDown, 1},
    {"evalThirdWorker", &EvalWeights::ThirdWorker, 1},
    {"evalBlockPairs", &EvalWeights::BlockPair, 1},
    {"evalGroundRing", &EvalWeights::GroundRing, 1},
    {"evalWindow", &EvalWeights::Window, 1},
    {"evalSpecialReach", &EvalWeights::SpecialReach, 10},
    {"evalSpecialMiss", &EvalWeights::SpecialMiss, 10},
    {"evalMarkedCells", &EvalWeights::MarkedCell, 1},
    {"evalFlank", &EvalWeights::Flank, 10},
    {"evalClimbStart", &EvalWeights::ClimbStart, 1},
    {"evalDiminishingCounter", &EvalWeights::DiminishingCounter, 10},
    {"evalPush", &EvalWeights::Push, 10},
};

// The power weights are kept by definition index.
constexpr int kDefFixedBonusLow = rules::DefIndexOf(rules::PowerId::FROST);
constexpr int kDefFixedBonusHigh = rules::DefIndexOf(rules::PowerId::OSPREY);
constexpr int kFixedBonusLow = 160;
constexpr int kFixedBonusHigh = 400;

using P = rules::PowerId;
// The size must match the list: a missing entry would be zero-filled and mark whichever power has
// id 0.
constexpr std::array<rules::PowerId, 20> kChoiceFivePowers = {
    P::GALE, P::LEVER, P::BEAVER, P::TIDE, P::CHAIN, P::IBEX, P::FROST, P::NEWT, P::HAIL,
    P::SAPLING, P::SALAMANDER, P::WALRUS, P::UPDRAFT, P::MAGPIE, P::AWL, P::ANVIL, P::FLOCK,
    P::VISE, P::QUAIL, P::FERRET};

// Kept by definition index, as IsChoiceFivePower reads it.
constexpr std::array<bool, AIEvaluator::kPowerCount> MakeChoiceFive() {
  std::array<bool, AIEvaluator::kPowerCount> set{};
  for (rules::PowerId power : kChoiceFivePowers) set[U(rules::DefIndexOf(power))] = true;
  return set;
}
// Built at compile time, so a definition index outside the table stops the build instead of
// writing past the end.
constexpr std::array<bool, AIEvaluator::kPowerCount> kChoiceFive = MakeChoiceFive();

}  // namespace

AIEvaluator::AIEvaluator(const rules::GameState&, const classlib::JsonItem& settings) {
  for (const WeightSetting& s : kWeightSettings) {
    // The default is divided by the factor before it is offered as the fallback, so an absent key
    // gives it back: 450 / 10 = 45, then 45 * 10 = 450. A default under factor 10 must therefore
    // be a multiple of 10, or the division drops its last digit.
    weights_.*(s.field) = classlib::JsonValue::GetInt(settings, s.key, weights_.*(s.field) / s.factor) * s.factor;
  }
  // The fallbacks of these four settings are literals that replace the initialisers in
  // EvalWeights, so a default changed there must be changed here too.
  weights_.SmartOrdering = classlib::JsonValue::GetBool(settings, kSmartOrderingKey, false);
  weights_.CheckTurnPassed = classlib::JsonValue::GetBool(settings, kCheckTurnPassedKey, false);
  weights_.UseShortForm = classlib::JsonValue::GetBool(settings, kUseShortFormKey, false);
  weights_.PromoteLimit = classlib::JsonValue::GetInt(settings, kPromoteLimitKey, 3);

  std::optional<std::vector<int32_t>> values = classlib::JsonValue::GetList<int32_t>(settings, kCellValuesKey);
  if (values && !values->empty()) {
    if (values->size() < levelValues_.size()) {
      // Reachable cells have levels 0 to 3; a shorter list could not value them.
      throw classlib::ArgumentError("the evaluator's cell values need one entry per level 0 to 3, got " +
                                    std::to_string(values->size()));
    }
    // A longer list is kept whole for CellValues(), though only its first four entries reach
    // levelValues_.
    cellValues_.assign(values->begin(), values->end());
    classlib::Log::Debug("evaluator: cell values from the settings");
  } else {
    cellValues_.assign(kDefaultCellValues.begin(), kDefaultCellValues.end());
  }
  // Both branches above leave at least four entries, so this copy cannot read past the end.
  std::copy_n(cellValues_.begin(), levelValues_.size(), levelValues_.begin());

  const int defaultPowerWeight = classlib::JsonValue::GetInt(settings, kDefaultPowerWeightKey, kDefaultPowerWeight);
  for (int def = 0; def < kPowerCount; ++def) {
    const rules::PowerDefinition& d = rules::PowerDefinition::Definition(def);
    if ((d.Flags() & rules::GameState::kPowerFlag) == 0) continue;
    // Powers without the flag keep a weight of 0. With no settings a flagged power gets 16 * 137 =
    // 2192.
    powerWeights_[U(def)] = WrapMul(16, classlib::JsonValue::GetInt(settings, d.ToString() + kPowerWeightSuffix,
                                                          defaultPowerWeight));
  }
  // Written after the loop so that these two replace what it stored; settings cannot change them,
  // and they are not multiplied by 16.
  powerWeights_[U(kDefFixedBonusLow)] = kFixedBonusLow;
  powerWeights_[U(kDefFixedBonusHigh)] = kFixedBonusHigh;
}

int AIEvaluator::BonusFor(int powerId) const {
  using rules::PowerId;
  // The bonus map covers the ids up to WHIRLWIND's, and KESTREL's; LODESTONE,
  // LEVER and the ids after KESTREL have no entry and add nothing.
  if (powerId < 0 || powerId > rules::ToInt(PowerId::KESTREL)) return 0;
  const auto id = static_cast<PowerId>(powerId);
  if (id == PowerId::LODESTONE || id == PowerId::LEVER) return 0;
  // The table is not in id order: id 29, for instance, is read at entry 42.
  return powerWeights_[U(rules::DefIndexOf(id))];
}

const AIEvaluator::ClimbTableType& AIEvaluator::ClimbTable() { return kClimbValues; }
const AIEvaluator::ClimbTableType& AIEvaluator::ClimbTableAlt() { return kClimbValuesAlt; }

bool AIEvaluator::IsChoiceFivePower(int definitionIndex) {
  // The range checks come first, so an index such as -1 or 102 gives false without touching the
  // table.
  return definitionIndex >= 0 && definitionIndex < kPowerCount && kChoiceFive[U(definitionIndex)];
}

std::vector<int> AIEvaluator::EvaluateShort(const rules::GameState& state) const {
  std::vector<int> scores(U(state.PlayerCount + 1), 0);
  EvaluateShort(state, scores);
  return scores;
}

void AIEvaluator::EvaluateShort(const rules::GameState& state, std::span<int> scores) const {
  const int n = state.PlayerCount;
  // Entry 0 is cleared as well; the buffer needs PlayerCount + 1 entries, and anything beyond them
  // is left alone.
  std::fill_n(scores.begin(), n + 1, 0);
  for (int p = 1; p <= n; ++p) {
    int a = 0;
    for (int c : state.WorkerCells[U(p)]) {
      if (c < 0) continue;
      const int h = state.HeightAt(c);
      if (h == 3) {
        // Overwrites what earlier workers added, and leaving the loop keeps later workers from
        // wrapping the maximum into a negative score.
        a = std::numeric_limits<int>::max();
        break;
      }
      if (h > 3) continue;
      // King-move distances on the 5 by 5 board are at most 4, so f is 1 as soon as another player
      // has a placed worker. With none, the distance is 10000 and f is 2500.
      const int f = std::max(1, NearestOpponentDistance(state, p, c) / 4);
      // Only levels 0 to 2 get here, since 3 and above were handled earlier.
      const int w = h == 0 ? 1 : h == 1 ? 100 : 10000;
      for (int m : EvalTables::Neighbours[U(c)]) {
        const int word = state.Cells[U(m)];
        // Stays 10 for an occupied neighbour, a lower one, or one too high to climb. As h is at
        // most 2, a domed cell matches neither case below.
        int k = 10;
        if (!rules::CellCodec::HasWorker(word)) {
          const int hm = rules::CellCodec::Height(word);
          if (hm == h) {
            k = 11;
          } else if (hm == h + 1) {
            k = 20;
          }
        }
        // Wrapping is reachable: with no opponent placed, a level 2 worker adds 2500 * 10000 * 20
        // = 500000000 for each neighbour one level up, so five of them exceed the int range.
        a = WrapAdd(a, WrapMul(WrapMul(f, w), k));
      }
    }
    scores[U(p)] = a;
  }
}

int AIEvaluator::NearestOpponentDistance(const rules::GameState& state, int player, int cell) {
  int best = 10000;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q == player) continue;
    for (int w : state.WorkerCells[U(q)]) {
      if (w < 0) continue;
      best = std::min(best, EvalTables::CellDistance[U(cell)][U(w)]);
    }
  }
  return best;
}

bool AIEvaluator::AnyAltTablePower(const rules::GameState& state) {
  for (int p = 1; p <= state.PlayerCount; ++p) {
    const rules::PowerDefinition* d = state.Powers[U(p)];
    if (d != nullptr && (d->Id() == rules::PowerId::NEWT || d->Id() == rules::PowerId::QUARRY))
      return true;
  }
  return false;
}

void AIEvaluator::Swap(std::span<int> values, int i, int j) { std::swap(values[U(i)], values[U(j)]); }

void AIEvaluator::EndTurnProbe(rules::GameState& state) const {
  state.RunEndOfTurn();
}

bool AIEvaluator::TurnPassed(const rules::GameState& state) const {
  if (!weights_.CheckTurnPassed) return true;
  // With two players and player 2 eliminated, the turn comes back to player 1 and this is false.
  return state.NextPlayer() != state.CurrentPlayer;
}

void InstallEvaluator() {
  static std::once_flag once;
  // Only the first call registers the maker; concurrent callers wait until it is done.
  std::call_once(once, [] {
    rules::SetEvaluatorMaker([](const rules::GameState& state, const classlib::JsonItem& settings) {
      return std::make_shared<const AIEvaluator>(state, settings);
    });
  });
}

const AIEvaluator& EvaluatorOf(const rules::GameState& state) {
  // The cast gives null both for a missing evaluator and for one of another type, so one check
  // covers both. The returned reference does not keep the evaluator alive; a state must still hold
  // it.
  const auto* evaluator = dynamic_cast<const AIEvaluator*>(state.Evaluator.get());
  if (evaluator == nullptr) throw classlib::InvalidOperationError("the state has no match evaluator");
  return *evaluator;
}

}  // namespace match
