#pragma once
// The action model: the abstract base of every action, the flag pair, and the
// shape classes that fix which cells an action names, how its text is formed
// and how two actions compare. Actions are immutable once built. They live in
// the action pool of the state that generated them (see action_pool.h), so
// generating a legal list allocates nothing per action.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rules {

class GameState;
class TurnPhase;

// The concrete class of an action, kept in the base so that the application
// can dispatch and check the class without a dynamic cast.
enum class ActionClass : std::uint8_t {
  kNone,
  kMove,
  kLineMove,
  kCarryMove,
  kBuildBlock,
  kBuildDome,
  kPlaceWorker,
  kPass,
  kSetPhase,
  kSwitchChoice,
  kMarkerSetup,
  kRemoval,
  kCompound,
  kPlaceToken,
  kSwapMove,
  kCounterStep,
  kPushMove,
  kDomeShift,
  kRaiseCell,
  kLowerBlock,
  kRemoveHighWorker,
  kShiftMarker,
  kPlaceMarker,
  kMoveSharedToken,
  kSwapWorkers,
  kLowerAll,
  kBuildOption,
  kElimination,
  kDirectionChoice,
};

class FlagPair {
 public:
  bool First() const { return first_; }
  bool Second() const { return second_; }
  // One of the four shared instances.
  static const FlagPair& Of(bool first, bool second);

 private:
  constexpr FlagPair(bool first, bool second) : first_(first), second_(second) {}
  bool first_;
  bool second_;
};

class GameAction {
 public:
  static constexpr int kMinValue = -2147483647 - 1;

  explicit GameAction(std::int64_t key) : key_(key) {}
  virtual ~GameAction() = default;
  GameAction(const GameAction&) = delete;
  GameAction& operator=(const GameAction&) = delete;

  virtual int SortOrder() const { return 10; }
  virtual bool IsFlagged() const { return false; }
  virtual int Group() const = 0;
  virtual int Kind() const = 0;
  virtual bool Matches(const GameState& state, int value) const;
  virtual int From(const GameState& state) const = 0;
  virtual int To(const GameState& state) const = 0;
  virtual std::vector<int> AffectedCells(const GameState& state) const;
  // The key of the position the action leads to; -1 carries no key. The
  // state may be absent.
  virtual std::int64_t Key(const GameState* state) const;
  // 0 for the same action, a negative value otherwise.
  virtual int CompareTo(const GameAction* other) const;
  virtual std::string Describe(const GameState& state) const = 0;
  virtual const FlagPair& Flags() const;
  virtual int Extra() const;
  virtual int ActionCode() const = 0;

  bool TouchesCell(const GameState& state, int cell) const;

  // The stored key and class, for the hot paths.
  std::int64_t KeyField() const { return key_; }
  ActionClass Class() const { return class_; }

 protected:
  int CompareKeys(const GameAction* other) const;
  std::int64_t key_;
  ActionClass class_ = ActionClass::kNone;
};

// Kind 1: an action on one target cell.
class TargetCellAction : public GameAction {
 public:
  TargetCellAction(std::int64_t key, int cell) : GameAction(key), Cell(cell) {}
  int Group() const override { return 0; }
  int Kind() const override { return 1; }
  int From(const GameState&) const override { return -1; }
  int To(const GameState&) const override { return Cell; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
  virtual int GetCell() const { return Cell; }
  const int Cell;
};

// Kind 2: a cell named after the mark separator.
class PrefixedCellAction : public GameAction {
 public:
  PrefixedCellAction(std::int64_t key, int cell) : GameAction(key), Cell(cell) {}
  bool IsFlagged() const override { return true; }
  int Group() const override { return 1; }
  int Kind() const override { return 2; }
  int From(const GameState&) const override { return Cell; }
  int To(const GameState&) const override { return -1; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
  virtual int GetCell() const { return Cell; }
  const int Cell;
};

// The steps of a composite action, in order (a view into the action).
class StepList {
 public:
  StepList(const GameAction* const* steps, std::size_t count) : steps_(steps), count_(count) {}
  const GameAction* const* begin() const { return steps_; }
  const GameAction* const* end() const { return steps_ + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const GameAction* operator[](std::size_t i) const { return steps_[i]; }

 private:
  const GameAction* const* steps_;
  std::size_t count_;
};

// Kind 4: an ordered list of steps applied one after the other. Made in an
// action pool, it keeps a few steps inline; longer step lists, a cell list
// and a text live in the same pool (given as pointers that stay valid as long
// as the action), so the action owns nothing that needs freeing.
class CompositeAction : public GameAction {
 public:
  static constexpr std::size_t kInlineSteps = 4;
  // Steps beyond kInlineSteps are not copied: the pointer is kept. The
  // separator is a text that outlives the action (a literal).
  CompositeAction(std::int64_t key, const GameAction* const* steps, std::size_t stepCount,
                  const int* cellList, std::size_t cellCount, bool hasCellList, int fromCell,
                  int toCell, const char* text, std::size_t textLength, bool hasText,
                  const char* separator)
      : GameAction(key),
        FromCell(fromCell),
        ToCell(toCell),
        steps_(steps),
        stepCount_(stepCount),
        cellList_(cellList),
        cellCount_(cellCount),
        text_(text),
        textLength_(textLength),
        separator_(separator),
        hasCellList_(hasCellList),
        hasText_(hasText) {
    if (stepCount <= kInlineSteps) {
      for (std::size_t i = 0; i < stepCount; ++i) inlineSteps_[i] = steps[i];
      steps_ = inlineSteps_;
    }
  }
  int Group() const override { return 7; }
  int Kind() const override { return 4; }
  int Extra() const override { return 0; }
  int From(const GameState&) const override { return FromCell; }
  int To(const GameState&) const override { return ToCell; }
  std::vector<int> AffectedCells(const GameState& state) const override;
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
  StepList Steps() const { return StepList(steps_, stepCount_); }

  const int FromCell;
  const int ToCell;

 private:
  const GameAction* const* steps_;
  std::size_t stepCount_;
  const GameAction* inlineSteps_[kInlineSteps];
  const int* cellList_;
  std::size_t cellCount_;
  const char* text_;
  std::size_t textLength_;
  const char* separator_;
  bool hasCellList_;
  bool hasText_;
};

// Kind 5: two cells joined by the pair separator.
class CellPairAction : public GameAction {
 public:
  CellPairAction(std::int64_t key, int fromCell, int toCell)
      : GameAction(key), FromCell(fromCell), ToCell(toCell) {}
  int Group() const override { return 4; }
  int Kind() const override { return 5; }
  int From(const GameState&) const override { return FromCell; }
  int To(const GameState&) const override { return ToCell; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
  virtual int GetToCell() const { return ToCell; }
  virtual int GetFromCell() const { return FromCell; }
  const int FromCell;
  const int ToCell;
};

// Kind 9: a fixed text without cells.
class FixedTextAction : public GameAction {
 public:
  explicit FixedTextAction(std::int64_t key) : GameAction(key) {}
  int SortOrder() const override { return 100; }
  int Group() const override { return 8; }
  int Kind() const override { return 9; }
  int Extra() const override { return 1; }
  int From(const GameState&) const override { return -1; }
  int To(const GameState&) const override { return -1; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
};

// Kind 6.
class FixedTextAction6 : public FixedTextAction {
 public:
  explicit FixedTextAction6(std::int64_t key) : FixedTextAction(key) {}
  int Kind() const override { return 6; }
  int CompareTo(const GameAction* other) const override;
};

// Kind 14.
class FixedTextAction14 : public FixedTextAction {
 public:
  explicit FixedTextAction14(std::int64_t key) : FixedTextAction(key) {}
  int Kind() const override { return 14; }
  int CompareTo(const GameAction* other) const override;
};

// Kind 7: origin and target are the same cell.
class SameCellAction : public GameAction {
 public:
  SameCellAction(std::int64_t key, int cell) : GameAction(key), Cell(cell) {}
  int Group() const override { return 2; }
  int Kind() const override { return 7; }
  int From(const GameState&) const override { return Cell; }
  int To(const GameState&) const override { return Cell; }
  int CompareTo(const GameAction* other) const override;
  virtual int GetCell() const { return Cell; }
  const int Cell;
};

// Kind 8: a choice among numbered options with a text.
class ChoiceAction : public GameAction {
 public:
  ChoiceAction(std::int64_t key, int option, std::string text)
      : GameAction(key), Option(option), Text(std::move(text)) {}
  int Group() const override { return 6; }
  int Kind() const override { return 8; }
  int Extra() const override { return 0; }
  int From(const GameState&) const override { return -1; }
  int To(const GameState&) const override { return -1; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
  virtual int GetOption() const { return Option; }
  virtual const std::string& OptionName() const { return OptionNameOf(Option); }
  // The option-name prefix followed by the option number, 0 to 11.
  static const std::string& OptionNameOf(int option);

  const int Option;
  const std::string Text;
};

// Kind 10: an action on the cell it starts from.
class OriginCellAction : public GameAction {
 public:
  OriginCellAction(std::int64_t key, int cell) : GameAction(key), Cell(cell) {}
  int Group() const override { return 1; }
  int Kind() const override { return 10; }
  int From(const GameState&) const override { return Cell; }
  int To(const GameState&) const override { return -1; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
  virtual int GetCell() const { return Cell; }
  const int Cell;
};

// Kind 11: two cells joined by the mark separator.
class MarkedPairAction : public GameAction {
 public:
  MarkedPairAction(std::int64_t key, int fromCell, int toCell)
      : GameAction(key), FromCell(fromCell), ToCell(toCell) {}
  bool IsFlagged() const override { return true; }
  int Group() const override { return 3; }
  int Kind() const override { return 11; }
  int From(const GameState&) const override { return FromCell; }
  int To(const GameState&) const override { return ToCell; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
  virtual int GetToCell() const { return ToCell; }
  virtual int GetFromCell() const { return FromCell; }
  const int FromCell;
  const int ToCell;
};

// Kind 12: a flagged fixed text.
class FlaggedTextAction : public GameAction {
 public:
  explicit FlaggedTextAction(std::int64_t key) : GameAction(key) {}
  bool IsFlagged() const override { return true; }
  bool Matches(const GameState&, int) const override { return true; }
  int Extra() const override { return 0; }
  int Group() const override { return 5; }
  int Kind() const override { return 12; }
  int From(const GameState&) const override { return -1; }
  int To(const GameState&) const override { return -1; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
};

// Kind 13: a step from one cell to another.
class StepAction : public GameAction {
 public:
  StepAction(std::int64_t key, int fromCell, int toCell)
      : GameAction(key), FromCell(fromCell), ToCell(toCell) {}
  int Group() const override { return 3; }
  int Kind() const override { return 13; }
  int From(const GameState&) const override { return FromCell; }
  int To(const GameState&) const override { return ToCell; }
  int CompareTo(const GameAction* other) const override;
  std::string Describe(const GameState& state) const override;
  virtual int GetToCell() const { return ToCell; }
  virtual int GetFromCell() const { return FromCell; }
  const int FromCell;
  const int ToCell;
};

}  // namespace rules
