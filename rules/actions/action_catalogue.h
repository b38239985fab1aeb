#pragma once
// The concrete action classes, one per action code. Each derives from one
// shape of game_action.h, adds its fields and describes itself as a move text.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "rules/actions/action_pool.h"
#include "rules/actions/game_action.h"
#include "rules/actions/move_text_literals.h"
#include "rules/board/board_tables.h"

namespace rules {

namespace codes {
inline constexpr int kMove = 1000;
inline constexpr int kBuildBlock = 1001;
inline constexpr int kBuildDome = 1002;
inline constexpr int kPlaceWorker = 1003;
inline constexpr int kPass = 1004;
inline constexpr int kSetPhase = 1005;
inline constexpr int kSwitchChoice = 1006;
inline constexpr int kMarkerSetup = 1007;
inline constexpr int kRemoval = 1008;
inline constexpr int kCompound = 1009;
inline constexpr int kPlaceToken = 1010;
inline constexpr int kSwapMove = 1011;
inline constexpr int kCounterStep = 1012;
inline constexpr int kPushMove = 1013;
inline constexpr int kDomeShift = 1014;
inline constexpr int kRaiseCell = 1015;
inline constexpr int kLowerBlock = 1016;
inline constexpr int kRemoveHighWorker = 1017;
inline constexpr int kShiftMarker = 1018;
inline constexpr int kPlaceMarker = 1019;
inline constexpr int kMoveSharedToken = 1020;
inline constexpr int kSwapWorkers = 1021;
inline constexpr int kLowerAll = 1022;
inline constexpr int kBuildOption = 1023;
inline constexpr int kCarryMove = 1024;
inline constexpr int kElimination = 1025;
inline constexpr int kDirectionChoice = 1030;
}  // namespace codes

// 1000: one worker step.
class MoveAction : public StepAction {
 public:
  MoveAction(std::int64_t key, int from, int to, bool continuation, const TurnPhase* nextPhase)
      : StepAction(key, from, to), NextPhase(nextPhase), ContinuationFlag(continuation) {
    class_ = ActionClass::kMove;
  }
  int ActionCode() const override { return codes::kMove; }
  std::string Describe(const GameState& state) const override;
  const FlagPair& Flags() const override { return FlagPair::Of(ContinuationFlag, false); }
  // False on a player's own chosen step; true on forced, sliding and
  // displacing steps, which the application treats as displacements.
  virtual bool Continuation() const { return ContinuationFlag; }
  virtual int Destination() const { return GetToCell(); }
  // The direction from the origin to a (wrapped) neighbouring target, -1
  // when the target is no neighbour.
  virtual int Direction() const {
    return BoardTables::DirectionTo[static_cast<std::size_t>(FromCell)][static_cast<std::size_t>(ToCell)];
  }

  const TurnPhase* const NextPhase;
  const bool ContinuationFlag;
};

// 1000: the move to a cell two steps away on a line.
class LineMoveAction : public MoveAction {
 public:
  LineMoveAction(std::int64_t key, int from, int to, bool continuation, int via, int direction,
                 const TurnPhase* nextPhase)
      : MoveAction(key, from, to, continuation, nextPhase),
        Via(via),
        LineDirection(direction),
        PathCells(via == to ? std::array<int, 3>{from, to, -1} : std::array<int, 3>{from, via, to}),
        PathLength(via == to ? 2 : 3) {
    class_ = ActionClass::kLineMove;
  }
  int Destination() const override { return Via; }
  int Direction() const override { return LineDirection; }
  std::vector<int> AffectedCells(const GameState& state) const override;

  const int Via;
  const int LineDirection;
  // [from, to] when via is to, else [from, via, to].
  const std::array<int, 3> PathCells;
  const int PathLength;
};

// 1024: a step that carries something along.
class CarryMoveAction : public MoveAction {
 public:
  CarryMoveAction(std::int64_t key, int from, int to, bool continuation, int carriedBits,
                  const TurnPhase* nextPhase)
      : MoveAction(key, from, to, continuation, nextPhase), CarriedBits(carriedBits) {
    class_ = ActionClass::kCarryMove;
  }
  int ActionCode() const override { return codes::kCarryMove; }
  std::string Describe(const GameState& state) const override;
  const FlagPair& Flags() const override { return FlagPair::Of(ContinuationFlag, true); }
  const int CarriedBits;
};

// 1001: a block on a cell; SecondCell is the builder's cell or -1.
class BuildBlockAction : public TargetCellAction {
 public:
  BuildBlockAction(std::int64_t key, int cell, int secondCell, const TurnPhase* nextPhase)
      : TargetCellAction(key, cell), NextPhase(nextPhase), SecondCell(secondCell) {
    class_ = ActionClass::kBuildBlock;
  }
  int ActionCode() const override { return codes::kBuildBlock; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
  const int SecondCell;
};

// 1002: a dome on a cell.
class BuildDomeAction : public TargetCellAction {
 public:
  BuildDomeAction(std::int64_t key, int cell, int secondCell, const TurnPhase* afterBuildPhase,
                  const TurnPhase* interruptionPhase)
      : TargetCellAction(key, cell),
        InterruptionPhase(interruptionPhase),
        AfterBuildPhase(afterBuildPhase),
        SecondCell(secondCell) {
    class_ = ActionClass::kBuildDome;
  }
  int ActionCode() const override { return codes::kBuildDome; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const InterruptionPhase;
  const TurnPhase* const AfterBuildPhase;
  const int SecondCell;
};

// 1003: a worker placed on a cell.
class PlaceWorkerAction : public TargetCellAction {
 public:
  PlaceWorkerAction(std::int64_t key, int cell, const TurnPhase* nextPhase)
      : TargetCellAction(key, cell), NextPhase(nextPhase) {
    class_ = ActionClass::kPlaceWorker;
  }
  int ActionCode() const override { return codes::kPlaceWorker; }
  const TurnPhase* const NextPhase;
};

// 1004: pass the turn.
class PassAction : public ChoiceAction {
 public:
  explicit PassAction(std::int64_t key);
  int ActionCode() const override { return codes::kPass; }
};

// 1005: go to a given phase (the end of turn, mostly).
class SetPhaseAction : public FixedTextAction14 {
 public:
  SetPhaseAction(std::int64_t key, const TurnPhase* phase) : FixedTextAction14(key), Phase(phase) {
    class_ = ActionClass::kSetPhase;
  }
  int ActionCode() const override { return codes::kSetPhase; }
  const TurnPhase* const Phase;
};

// 1006: the three switches of a token choice.
class SwitchChoiceAction : public ChoiceAction {
 public:
  SwitchChoiceAction(std::int64_t key, int option, std::array<bool, 2> workerSwitches,
                     bool lowerSwitch);
  SwitchChoiceAction(std::int64_t key, std::array<bool, 2> workerSwitches, bool lowerSwitch);
  int ActionCode() const override { return codes::kSwitchChoice; }
  virtual bool AnySet() const { return WorkerSwitches[0] || WorkerSwitches[1] || LowerSwitch; }
  static const std::string& OptionText(int option);

  const std::array<bool, 2> WorkerSwitches;
  const bool LowerSwitch;
};

// 1007: a token moved to a new cell, with the player's new record.
class MarkerSetupAction : public ChoiceAction {
 public:
  MarkerSetupAction(std::int64_t key, int oldCell, int newCell, int markerValue,
                    std::vector<int> record, const TurnPhase* nextPhase);
  int ActionCode() const override { return codes::kMarkerSetup; }
  const int OldCell;
  const int NewCell;
  const int MarkerValue;
  const std::vector<int> Record;
  const TurnPhase* const NextPhase;
};

// 1008: the power's cell action.
class RemovalAction : public TargetCellAction {
 public:
  RemovalAction(std::int64_t key, int cell, const TurnPhase* nextPhase)
      : TargetCellAction(key, cell), NextPhase(nextPhase) {
    class_ = ActionClass::kRemoval;
  }
  int ActionCode() const override { return codes::kRemoval; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
};

// The text of a multi-step move, put together only when it is asked for: the
// prefix's text (or the first step's, without a prefix), then the cells the
// move reaches after it, each with its separator. Generation builds many
// such moves that are never shown.
struct MoveTextParts {
  bool active = false;
  const GameAction* prefix = nullptr;
  const GameAction* first = nullptr;
  bool carried = false;
  int target = -1;
  int continuation = -1;
  int slideEnd = -1;
};

// 1009: a composite move made by CompoundActionBuilder.
class CompoundAction : public CompositeAction {
 public:
  // The step list, cell list and text as for CompositeAction.
  CompoundAction(std::int64_t key, const GameAction* const* steps, std::size_t stepCount,
                 const int* cellList, std::size_t cellCount, bool hasCellList, int from, int to,
                 int activeCell, const char* text, std::size_t textLength, bool hasText,
                 const char* separator, const TurnPhase* nextPhase,
                 const MoveTextParts& moveText = {})
      : CompositeAction(key, steps, stepCount, cellList, cellCount, hasCellList, from, to, text,
                        textLength, hasText, separator),
        NextPhase(nextPhase),
        ActiveCell(activeCell),
        moveText_(moveText) {
    class_ = ActionClass::kCompound;
  }
  int ActionCode() const override { return codes::kCompound; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
  // -2 leaves the active cell as the steps left it.
  const int ActiveCell;

 private:
  MoveTextParts moveText_;
};

// 1010: a token placed on a cell.
class PlaceTokenAction : public TargetCellAction {
 public:
  // The prefix is a text of static lifetime (nullptr: the default one), so
  // that making an action allocates nothing.
  PlaceTokenAction(std::int64_t key, int cell, int variant, const char* prefix,
                   const TurnPhase* nextPhase);
  PlaceTokenAction(std::int64_t key, int cell, const TurnPhase* nextPhase)
      : PlaceTokenAction(key, cell, 0, nullptr, nextPhase) {}
  int ActionCode() const override { return codes::kPlaceToken; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
  const int Variant;
  const char* const Prefix;
};

// 1011: two workers change places.
class SwapMoveAction : public CellPairAction {
 public:
  SwapMoveAction(std::int64_t key, int from, int to, const TurnPhase* nextPhase)
      : CellPairAction(key, from, to), NextPhase(nextPhase) {
    class_ = ActionClass::kSwapMove;
  }
  int ActionCode() const override { return codes::kSwapMove; }
  const TurnPhase* const NextPhase;
};

// 1012: the player's counter changes by a step.
class CounterStepAction : public ChoiceAction {
 public:
  CounterStepAction(std::int64_t key, int step, std::string text, const TurnPhase* nextPhase)
      : ChoiceAction(key, step + 3, std::move(text)), NextPhase(nextPhase), Step(step) {
    class_ = ActionClass::kCounterStep;
  }
  int ActionCode() const override { return codes::kCounterStep; }
  const TurnPhase* const NextPhase;
  const int Step;
};

// 1013: a step that pushes the worker on the target one cell on.
class PushMoveAction : public StepAction {
 public:
  PushMoveAction(std::int64_t key, int from, int to, int pushCell, const TurnPhase* nextPhase)
      : StepAction(key, from, to), NextPhase(nextPhase), PushCell(pushCell) {
    class_ = ActionClass::kPushMove;
  }
  int ActionCode() const override { return codes::kPushMove; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
  const int PushCell;
};

// 1014: a step that shifts a dome to another cell.
class DomeShiftAction : public StepAction {
 public:
  DomeShiftAction(std::int64_t key, int from, int to, int otherCell, const TurnPhase* nextPhase)
      : StepAction(key, from, to), NextPhase(nextPhase), OtherCell(otherCell) {
    class_ = ActionClass::kDomeShift;
  }
  int ActionCode() const override { return codes::kDomeShift; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
  const int OtherCell;
};

// 1015: a block of two levels.
class RaiseCellAction : public TargetCellAction {
 public:
  RaiseCellAction(std::int64_t key, int cell, const TurnPhase* nextPhase)
      : TargetCellAction(key, cell), NextPhase(nextPhase) {
    class_ = ActionClass::kRaiseCell;
  }
  int ActionCode() const override { return codes::kRaiseCell; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
};

// 1016: a building lowered.
class LowerBlockAction : public OriginCellAction {
 public:
  LowerBlockAction(std::int64_t key, int cell, const TurnPhase* nextPhase)
      : OriginCellAction(key, cell), NextPhase(nextPhase) {
    class_ = ActionClass::kLowerBlock;
  }
  int ActionCode() const override { return codes::kLowerBlock; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
};

// 1017: a worker removed from a high cell.
class RemoveHighWorkerAction : public OriginCellAction {
 public:
  RemoveHighWorkerAction(std::int64_t key, int cell, const TurnPhase* nextPhase)
      : OriginCellAction(key, cell), NextPhase(nextPhase) {
    class_ = ActionClass::kRemoveHighWorker;
  }
  int ActionCode() const override { return codes::kRemoveHighWorker; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
};

// 1018: the marker cell shifted.
class ShiftMarkerAction : public StepAction {
 public:
  ShiftMarkerAction(std::int64_t key, int from, int to, const TurnPhase* nextPhase)
      : StepAction(key, from, to), NextPhase(nextPhase) {
    class_ = ActionClass::kShiftMarker;
  }
  int ActionCode() const override { return codes::kShiftMarker; }
  const TurnPhase* const NextPhase;
};

// 1019: the marker cell set.
class PlaceMarkerAction : public StepAction {
 public:
  PlaceMarkerAction(std::int64_t key, int from, int to, const TurnPhase* nextPhase)
      : StepAction(key, from, to), NextPhase(nextPhase) {
    class_ = ActionClass::kPlaceMarker;
  }
  int ActionCode() const override { return codes::kPlaceMarker; }
  const TurnPhase* const NextPhase;
};

// 1020: the shared token moved to a direction (8 = the centre).
class MoveSharedTokenAction : public StepAction {
 public:
  MoveSharedTokenAction(std::int64_t key, int direction, const TurnPhase* nextPhase);
  int ActionCode() const override { return codes::kMoveSharedToken; }
  std::string Describe(const GameState& state) const override;
  const TurnPhase* const NextPhase;
  const int Direction;
};

// 1021: both workers swapped with two workers of another player.
class SwapWorkersAction : public ChoiceAction {
 public:
  SwapWorkersAction(std::int64_t key, int option, std::string text, int firstCell, int secondCell)
      : ChoiceAction(key, option, std::move(text)), FirstCell(firstCell), SecondCell(secondCell) {
    class_ = ActionClass::kSwapWorkers;
  }
  int ActionCode() const override { return codes::kSwapWorkers; }
  const int FirstCell;
  const int SecondCell;
};

// 1022: every building lowered.
class LowerAllAction : public ChoiceAction {
 public:
  explicit LowerAllAction(std::int64_t key);
  int ActionCode() const override { return codes::kLowerAll; }
};

// 1023: a build option with its own text.
class BuildOptionAction : public ChoiceAction {
 public:
  BuildOptionAction(std::int64_t key, std::string text, const TurnPhase* nextPhase)
      : ChoiceAction(key, 10, std::move(text)), NextPhase(nextPhase) {
    class_ = ActionClass::kBuildOption;
  }
  int ActionCode() const override { return codes::kBuildOption; }
  const TurnPhase* const NextPhase;
};

// 1025: the current player drops out.
class EliminationAction : public ChoiceAction {
 public:
  explicit EliminationAction(std::int64_t key);
  int ActionCode() const override { return codes::kElimination; }
};

// 1030: a direction chosen.
class DirectionChoiceAction : public ChoiceAction {
 public:
  DirectionChoiceAction(std::int64_t key, int direction, std::string text,
                        const TurnPhase* nextPhase)
      : ChoiceAction(key, direction, std::move(text)), NextPhase(nextPhase), Direction(direction) {
    class_ = ActionClass::kDirectionChoice;
  }
  int ActionCode() const override { return codes::kDirectionChoice; }
  const TurnPhase* const NextPhase;
  const int Direction;
};

// The classes made per generated action whose members need no destruction.
template <>
inline constexpr bool kPoolSkipsDestructor<MoveAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<LineMoveAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<CarryMoveAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<BuildBlockAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<BuildDomeAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<PlaceWorkerAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<SetPhaseAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<RaiseCellAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<RemovalAction> = true;
template <>
inline constexpr bool kPoolSkipsDestructor<LowerBlockAction> = true;

template <>
inline constexpr bool kPoolSkipsDestructor<CompoundAction> = true;

// Collects the steps of a composite move and builds it in an action pool.
// A builder is a short-lived local: it keeps a few steps inline and touches
// the heap only for long step lists, a cell list or a text.
class CompoundActionBuilder {
 public:
  explicit CompoundActionBuilder(ActionPool& pool) : pool_(pool) {}
  void Add(const GameAction* action) {
    if (count_ < kInline) {
      inline_[count_++] = action;
      return;
    }
    if (more_.empty()) more_.assign(inline_, inline_ + kInline);
    more_.push_back(action);
    ++count_;
  }
  void SetActiveCell(int cell) { activeCell_ = cell; }
  void ClearCells() {
    cellList_.clear();
    hasCellList_ = true;
  }
  void SetText(std::string text) {
    text_ = std::move(text);
    hasText_ = true;
  }
  // The builder is not used again after Build.
  const CompoundAction* Build(std::int64_t key, int from, int to, const TurnPhase* nextPhase) {
    if (count_ > kInline || !cellList_.empty() || !text_.empty()) {
      return BuildWithLists(key, from, to, nextPhase);
    }
    return pool_.Make<CompoundAction>(key, inline_, count_, nullptr, 0, hasCellList_, from, to,
                                      activeCell_, "", 0, hasText_, separator_, nextPhase,
                                      moveText_);
  }
  void SetCells(std::vector<int> cells) {
    cellList_ = std::move(cells);
    hasCellList_ = true;
  }
  // The separator must outlive the action (one of the texts:: literals).
  void SetSeparator(const char* separator) { separator_ = separator; }
  // A text made when asked for, in place of SetText.
  void SetMoveText(const MoveTextParts& parts) { moveText_ = parts; }
  // Kept for callers that know the step count; the inline room needs no
  // reservation.
  void Reserve(std::size_t steps) {
    if (steps > kInline) more_.reserve(steps);
  }

 private:
  // Build for long step lists, a cell list or a text (copied to the pool).
  const CompoundAction* BuildWithLists(std::int64_t key, int from, int to,
                                       const TurnPhase* nextPhase);
  static constexpr std::size_t kInline = CompositeAction::kInlineSteps;
  ActionPool& pool_;
  const GameAction* inline_[kInline];
  std::size_t count_ = 0;
  std::vector<const GameAction*> more_;
  int activeCell_ = -2;
  bool hasText_ = false;
  bool hasCellList_ = false;
  const char* separator_ = texts::kDefaultJoin;
  MoveTextParts moveText_;
  std::string text_;
  std::vector<int> cellList_;
};

}  // namespace rules
