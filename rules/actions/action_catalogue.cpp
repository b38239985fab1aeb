/*
 * Puts together the move texts of the actions and defines the constructors that need a check or a
 * fixed text. The Describe methods join cell names from the GameState with literals from texts::,
 * while choice actions hand a ready text to ChoiceAction when made. For compound moves,
 * BuildWithLists copies what the short-lived builder owns into the action pool, and
 * CompoundAction::Describe later forms the text from the stored parts.
 */
#include "rules/actions/action_catalogue.h"

#include <algorithm>

#include "classlib/errors.h"
#include "rules/actions/action_pool.h"
#include "rules/board/board_tables.h"
#include "rules/game_state.h"

namespace rules {

// The separator alone tells a chosen step from a continuation. LineMoveAction inherits this text,
// so its Via cell is not shown.
std::string MoveAction::Describe(const GameState& state) const {
  return state.CellName(FromCell) +
         (ContinuationFlag ? texts::kContinuationSeparator : texts::kStepSeparator) +
         state.CellName(ToCell);
}

// Only the first PathLength entries count: with from 3 and both via and to 8, PathCells is {3, 8,
// -1} and the result is [3, 8], without the filler.
std::vector<int> LineMoveAction::AffectedCells(const GameState&) const {
  return std::vector<int>(PathCells.begin(), PathCells.begin() + PathLength);
}

std::string CarryMoveAction::Describe(const GameState& state) const {
  return state.CellName(FromCell) +
         (ContinuationFlag ? texts::kCarryContinuationSeparator : texts::kCarrySeparator) +
         state.CellName(ToCell);
}

namespace {
std::string BuildText(const GameState& state, const char* prefix, int cell, int secondCell) {
  std::string text = prefix + state.CellName(cell);
  if (secondCell >= 0) {
    text += texts::kSecondCellSeparator;
    text += state.CellName(secondCell);
  }
  return text;
}
}  // namespace

std::string BuildBlockAction::Describe(const GameState& state) const {
  return BuildText(state, texts::kBlockPrefix, Cell, SecondCell);
}

std::string BuildDomeAction::Describe(const GameState& state) const {
  return BuildText(state, texts::kDomePrefix, Cell, SecondCell);
}

PassAction::PassAction(std::int64_t key) : ChoiceAction(key, 11, texts::kPassText) {
  class_ = ActionClass::kPass;
}

// Called from the constructor's initialiser list, so a bad option throws before an action exists.
// The returned reference points into a static array and stays valid.
const std::string& SwitchChoiceAction::OptionText(int option) {
  static const std::array<std::string, 8> kTexts = [] {
    std::array<std::string, 8> t;
    for (int i = 0; i < 8; ++i) t[static_cast<std::size_t>(i)] = texts::kSwitchTexts[i];
    return t;
  }();
  if (option < 0 || option >= 8) {
    throw classlib::IndexOutOfRangeError("switch option " + std::to_string(option) +
                                         " is not 0 to 7");
  }
  return kTexts[static_cast<std::size_t>(option)];
}

SwitchChoiceAction::SwitchChoiceAction(std::int64_t key, int option,
                                       std::array<bool, 2> workerSwitches, bool lowerSwitch)
    : ChoiceAction(key, option, OptionText(option)),
      WorkerSwitches(workerSwitches),
      LowerSwitch(lowerSwitch) {
  class_ = ActionClass::kSwitchChoice;
}

// Packs the switches as bits, 1 and 2 for the workers and 4 for lowerSwitch: {true, false} with
// lowerSwitch true gives option 5. The sum stays within 0 to 7, so it passes the range check in
// OptionText.
SwitchChoiceAction::SwitchChoiceAction(std::int64_t key, std::array<bool, 2> workerSwitches,
                                       bool lowerSwitch)
    : SwitchChoiceAction(key,
                         (workerSwitches[0] ? 1 : 0) + (workerSwitches[1] ? 2 : 0) +
                             (lowerSwitch ? 4 : 0),
                         workerSwitches, lowerSwitch) {}

MarkerSetupAction::MarkerSetupAction(std::int64_t key, int oldCell, int newCell, int markerValue,
                                     std::vector<int> record, const TurnPhase* nextPhase)
    : ChoiceAction(key, 0, texts::kMarkerSetupText),
      OldCell(oldCell),
      NewCell(newCell),
      MarkerValue(markerValue),
      Record(std::move(record)),
      NextPhase(nextPhase) {
  class_ = ActionClass::kMarkerSetup;
}

std::string RemovalAction::Describe(const GameState& state) const {
  return texts::kRemovalPrefix + state.CellName(Cell);
}

PlaceTokenAction::PlaceTokenAction(std::int64_t key, int cell, int variant, const char* prefix,
                                   const TurnPhase* nextPhase)
    : TargetCellAction(key, cell),
      NextPhase(nextPhase),
      Variant(variant),
      Prefix(prefix != nullptr ? prefix : texts::kTokenDefaultPrefix) {
  class_ = ActionClass::kPlaceToken;
}

std::string PlaceTokenAction::Describe(const GameState& state) const {
  // Prefix is not null here, since the constructor puts the default text in place of a null
  // pointer.
  return std::string(Prefix) + state.CellName(Cell);
}

// ToCell is named twice, first as the end of the mover's step and then as the start of the push
// that ends on PushCell.
std::string PushMoveAction::Describe(const GameState& state) const {
  return state.CellName(FromCell) + texts::kStepSeparator + state.CellName(ToCell) +
         texts::kPushSeparator + state.CellName(ToCell) + texts::kContinuationSeparator +
         state.CellName(PushCell);
}

std::string DomeShiftAction::Describe(const GameState& state) const {
  return state.CellName(FromCell) + texts::kStepSeparator + state.CellName(ToCell) +
         texts::kContinuationSeparator + state.CellName(OtherCell);
}

std::string RaiseCellAction::Describe(const GameState& state) const {
  return texts::kRaisePrefix + state.CellName(Cell);
}

std::string LowerBlockAction::Describe(const GameState& state) const {
  return texts::kPairSeparator + state.CellName(Cell);
}

std::string RemoveHighWorkerAction::Describe(const GameState& state) const {
  return texts::kHighRemovalPrefix + state.CellName(Cell);
}

namespace {
// The base constructor needs the origin cell before the body can run, so the range check sits in a
// function called from the initialiser list, ahead of the table lookup.
int SharedTokenFrom(int direction) {
  if (direction < 0 || direction > 8) {
    throw classlib::IndexOutOfRangeError("direction " + std::to_string(direction) +
                                         " is not 0 to 8");
  }
  return BoardTables::DirectionMarkCell[static_cast<std::size_t>(direction)];
}
}  // namespace

MoveSharedTokenAction::MoveSharedTokenAction(std::int64_t key, int direction,
                                             const TurnPhase* nextPhase)
    : StepAction(key, SharedTokenFrom(direction), BoardTables::CenterCell),
      NextPhase(nextPhase),
      Direction(direction) {
  class_ = ActionClass::kMoveSharedToken;
}

std::string MoveSharedTokenAction::Describe(const GameState& state) const {
  // 8 passes the range check but is answered here, so DirectionName is asked only for 0 to 7.
  if (Direction == 8) return texts::kStayText;
  return state.DirectionName(Direction);
}

LowerAllAction::LowerAllAction(std::int64_t key) : ChoiceAction(key, 0, texts::kLowerAllText) {
  class_ = ActionClass::kLowerAll;
}

// BuildOptionAction passes option 10 too, so the option number does not identify an action; the
// action code does.
EliminationAction::EliminationAction(std::int64_t key)
    : ChoiceAction(key, 10, texts::kEliminationText) {
  class_ = ActionClass::kElimination;
}

const CompoundAction* CompoundActionBuilder::BuildWithLists(std::int64_t key, int from, int to,
                                                            const TurnPhase* nextPhase) {
  // Up to kInline steps are passed straight from the builder, so the action has to keep its own
  // copy of them: inline_ goes away with the builder.
  const GameAction* const* steps = inline_;
  if (count_ > kInline) {
    // Add copies the inline steps to more_ on the first overflow, so more_ then holds all count_
    // steps in order and fills the array exactly.
    const GameAction** copy = pool_.MakeArray<const GameAction*>(count_);
    std::copy(more_.begin(), more_.end(), copy);
    steps = copy;
  }
  const int* cells = nullptr;
  // An empty list stays a null pointer with length 0; hasCellList_ still tells a list cleared on
  // purpose from one never set.
  if (!cellList_.empty()) {
    int* copy = pool_.MakeArray<int>(cellList_.size());
    std::copy(cellList_.begin(), cellList_.end(), copy);
    cells = copy;
  }
  const char* text = "";
  if (!text_.empty()) {
    // No closing zero is copied, so the text can only be read together with its length.
    char* copy = pool_.MakeArray<char>(text_.size());
    std::copy(text_.begin(), text_.end(), copy);
    text = copy;
  }
  return pool_.Make<CompoundAction>(key, steps, count_, cells, cellList_.size(), hasCellList_, from,
                                    to, activeCell_, text, text_.size(), hasText_, separator_,
                                    nextPhase, moveText_);
}

std::string CompoundAction::Describe(const GameState& state) const {
  if (!moveText_.active) return CompositeAction::Describe(state);
  const MoveTextParts& m = moveText_;
  std::string text;
  // Without a prefix, first must be set, as it is used unchecked; its own text then stands for the
  // way to target.
  if (m.prefix != nullptr) {
    text = m.prefix->Describe(state) + (m.carried ? texts::kCarrySeparator : texts::kStepSeparator) +
           state.CellName(m.target);
  } else {
    text = m.first->Describe(state);
  }
  // A part that goes no further repeats the cell before it: target 7, continuation 12, slideEnd 12
  // adds cell 12 once. With a real target, a continuation left at -1 would differ from it and be
  // looked up as a cell.
  if (m.continuation != m.target) {
    text += m.carried ? texts::kCarryContinuationSeparator : texts::kContinuationSeparator;
    text += state.CellName(m.continuation);
  }
  if (m.slideEnd != m.continuation) {
    // The slide takes the plain separator even in a carried move.
    text += texts::kContinuationSeparator;
    text += state.CellName(m.slideEnd);
  }
  return text;
}

}  // namespace rules
