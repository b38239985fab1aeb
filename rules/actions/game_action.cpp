/*
 * Compares and describes actions and supplies the base-class defaults. CompareTo gives 0 for a
 * match and a negative value otherwise, with kMinValue for a null or another shape. One-cell and
 * two-cell shapes start from the key comparison and take off one per differing cell, while
 * composites compare their steps before their key. The results tell same from different but give
 * no sort order, since swapping the operands never yields a positive value.
 */
#include "rules/actions/game_action.h"

#include "classlib/errors.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"

namespace rules {

const FlagPair& FlagPair::Of(bool first, bool second) {
  // The index takes first as 1 and second as 2, so the order of the entries matters: (false, true)
  // gives 0 + 2, the third pair. Static storage keeps the returned references valid.
  static constexpr FlagPair kPairs[4] = {FlagPair(false, false), FlagPair(true, false),
                                         FlagPair(false, true), FlagPair(true, true)};
  return kPairs[(first ? 1 : 0) + (second ? 2 : 0)];
}

bool GameAction::Matches(const GameState&, int) const { return false; }

std::vector<int> GameAction::AffectedCells(const GameState& state) const {
  int f = From(state);
  int t = To(state);
  // -1 stands for no cell. From 3 and To 7 give {3, 7}, From -1 and To 7 give {7}, and equal cells
  // are listed once.
  if (f == -1 && t == -1) return {};
  if (f == -1) return {t};
  if (t == -1 || t == f) return {f};
  return {f, t};
}

std::int64_t GameAction::Key(const GameState*) const { return key_; }

// Looks at the key alone: actions of different shapes with equal keys give 0 here, so the shape
// overrides add their own cast.
int GameAction::CompareKeys(const GameAction* other) const {
  if (other == nullptr) return kMinValue;
  return other->key_ == key_ ? 0 : -1;
}

int GameAction::CompareTo(const GameAction* other) const { return CompareKeys(other); }

const FlagPair& GameAction::Flags() const { return FlagPair::Of(false, false); }

// Throws unless a shape overrides it, so callers must know the shape before asking.
int GameAction::Extra() const { throw classlib::NotSupportedError(texts::kNotSupportedMessage); }

bool GameAction::TouchesCell(const GameState& state, int cell) const {
  // The call is virtual, so a composite with its own cell list is searched through that list.
  for (int c : AffectedCells(state)) {
    if (c == cell) return true;
  }
  return false;
}

namespace {

template <class Shape>
const Shape* AsShape(const GameAction* other) {
  // A null pointer casts to null, so one check in the caller covers both a missing action and a
  // wrong class. Derived classes pass the cast.
  return dynamic_cast<const Shape*>(other);
}

template <class Shape>
int CompareOneCell(const Shape& self, int base, const GameAction* other) {
  const Shape* o = AsShape<Shape>(other);
  if (o == nullptr) return GameAction::kMinValue;
  // The base is 0 or -1 here, because the null that makes it kMinValue has already returned; the
  // subtraction therefore cannot overflow.
  return base - (o->Cell != self.Cell ? 1 : 0);
}

template <class Shape>
int CompareTwoCells(const Shape& self, int base, const GameAction* other) {
  const Shape* o = AsShape<Shape>(other);
  if (o == nullptr) return GameAction::kMinValue;
  // With equal keys and both cells different the result is 0 - 1 - 1 = -2; a different key as well
  // makes it -3.
  return base - (o->FromCell != self.FromCell ? 1 : 0) - (o->ToCell != self.ToCell ? 1 : 0);
}

}  // namespace

int TargetCellAction::CompareTo(const GameAction* other) const {
  return CompareOneCell(*this, CompareKeys(other), other);
}
std::string TargetCellAction::Describe(const GameState& state) const {
  return state.CellName(To(state));
}

int PrefixedCellAction::CompareTo(const GameAction* other) const {
  return CompareOneCell(*this, CompareKeys(other), other);
}
std::string PrefixedCellAction::Describe(const GameState& state) const {
  return std::string(texts::kMarkSeparator) + state.CellName(From(state));
}

std::vector<int> CompositeAction::AffectedCells(const GameState& state) const {
  // An explicit list wins even when it is empty; the from and to cells are then ignored.
  if (hasCellList_) return std::vector<int>(cellList_, cellList_ + cellCount_);
  return GameAction::AffectedCells(state);
}

int CompositeAction::CompareTo(const GameAction* other) const {
  const CompositeAction* o = AsShape<CompositeAction>(other);
  if (o == nullptr) return kMinValue;
  // Equal counts also keep the index into the other action's steps within bounds below.
  if (o->stepCount_ != stepCount_) return kMinValue;
  for (std::size_t i = 0; i < stepCount_; ++i) {
    int r = steps_[i]->CompareTo(o->steps_[i]);
    // The first differing step decides, so its value is returned unchanged and the keys are not
    // consulted.
    if (r != 0) return r;
  }
  return CompareKeys(other);
}

std::string CompositeAction::Describe(const GameState& state) const {
  // The stored length sets the end of the text, so no terminating zero is needed.
  if (hasText_) return std::string(text_, textLength_);
  std::string out;
  for (std::size_t i = 0; i < stepCount_; ++i) {
    if (i > 0) out += separator_;
    out += steps_[i]->Describe(state);
  }
  return out;
}

int CellPairAction::CompareTo(const GameAction* other) const {
  return CompareTwoCells(*this, CompareKeys(other), other);
}
std::string CellPairAction::Describe(const GameState& state) const {
  return state.CellName(FromCell) + texts::kPairSeparator + state.CellName(ToCell);
}

int FixedTextAction::CompareTo(const GameAction* other) const {
  if (AsShape<FixedTextAction>(other) == nullptr) return kMinValue;
  return CompareKeys(other);
}
std::string FixedTextAction::Describe(const GameState&) const { return texts::kNoCellText; }

int FixedTextAction6::CompareTo(const GameAction* other) const {
  // Narrower than the inherited comparison: a plain FixedTextAction with the same key gives
  // kMinValue here.
  if (AsShape<FixedTextAction6>(other) == nullptr) return kMinValue;
  return CompareKeys(other);
}

int FixedTextAction14::CompareTo(const GameAction* other) const {
  if (AsShape<FixedTextAction14>(other) == nullptr) return kMinValue;
  return CompareKeys(other);
}

int SameCellAction::CompareTo(const GameAction* other) const {
  return CompareOneCell(*this, CompareKeys(other), other);
}

int ChoiceAction::CompareTo(const GameAction* other) const {
  const ChoiceAction* o = AsShape<ChoiceAction>(other);
  // Another option counts as a complete mismatch, not as one point off. The text is not compared.
  if (o == nullptr || o->Option != Option) return kMinValue;
  return CompareKeys(other);
}
std::string ChoiceAction::Describe(const GameState&) const { return Text; }

const std::string& ChoiceAction::OptionNameOf(int option) {
  // Built once, on the first call, and never changed afterwards, so the returned references stay
  // valid.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back(texts::kOptionNamePrefix + std::to_string(i));
    return names;
  }();
  // Must come before the cast below, which would turn a negative option into a huge index.
  if (option < 0 || option >= 12) {
    throw classlib::IndexOutOfRangeError("option " + std::to_string(option) + " is not 0 to 11");
  }
  return kNames[static_cast<std::size_t>(option)];
}

int OriginCellAction::CompareTo(const GameAction* other) const {
  return CompareOneCell(*this, CompareKeys(other), other);
}
std::string OriginCellAction::Describe(const GameState& state) const {
  return state.CellName(From(state));
}

int MarkedPairAction::CompareTo(const GameAction* other) const {
  return CompareTwoCells(*this, CompareKeys(other), other);
}
std::string MarkedPairAction::Describe(const GameState& state) const {
  return state.CellName(FromCell) + texts::kMarkSeparator + state.CellName(ToCell);
}

int FlaggedTextAction::CompareTo(const GameAction* other) const {
  if (AsShape<FlaggedTextAction>(other) == nullptr) return kMinValue;
  return CompareKeys(other);
}
std::string FlaggedTextAction::Describe(const GameState&) const { return texts::kFlaggedText; }

int StepAction::CompareTo(const GameAction* other) const {
  return CompareTwoCells(*this, CompareKeys(other), other);
}
std::string StepAction::Describe(const GameState& state) const {
  return state.CellName(FromCell) + texts::kPairSeparator + state.CellName(ToCell);
}

}  // namespace rules
