/*
 * Turns the board settings into the lookup tables of a 5 by 5 board: neighbours, rays, line
 * lengths, named direction sets, named cell lists and one record per cell. Init runs the builders
 * in a fixed order, since each stage reads what earlier ones stored, and Step is the basic move
 * from which neighbours and edges are derived. The base class works on whatever directions_ holds;
 * SquareBoardGeometry fills it with eight compass steps before Init is called. Settings that the
 * fixed move tables cannot serve are refused with an exception.
 */
#include "rules/board/board_geometry.h"

#include <algorithm>
#include <cctype>

#include "classlib/errors.h"
#include "classlib/json_item.h"
#include "classlib/json_value.h"

namespace rules {
namespace {

using classlib::DirectionEntry;
using classlib::JsonItem;
using classlib::JsonObject;
using classlib::JsonValue;

// The casts to unsigned char matter because std::tolower is undefined for negative values other
// than EOF.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A static string lets CellName return a reference that stays valid after the call.
const std::string& NoCellText() {
  static const std::string text(GeometryTexts::kNoCell);
  return text;
}

}  // namespace

BoardGeometry::BoardGeometry() = default;

// The order is binding: the size fixes cellCount_, the removed flags must exist before Step reads
// them, the rays follow the neighbour rows, and the cell records come last because they collect
// the cell lists and line lengths. directions_ must be filled beforehand, as ReadWrap sizes its
// flags from it.
void BoardGeometry::Init(const void* /*game*/, const classlib::JsonItem& board) {
  ReadSize(board);
  ReadWrap(board);
  CreateRemovedFlags();
  BuildNeighbours();
  DefineDirectionSets();
  DefineCellLists();
  BuildRayTables();
  BuildCells();
}

classlib::JsonObject BoardGeometry::DefaultSettings() const {
  classlib::JsonObject defaults;
  defaults.Set(GeometryTexts::kSizeKey, classlib::JsonItem(int32_t{8}));
  defaults.Set(GeometryTexts::kRowsKey, classlib::JsonItem(GeometryTexts::kDefaultRowsText));
  defaults.Set(GeometryTexts::kColumnsKey, classlib::JsonItem(GeometryTexts::kDefaultRowsText));
  return defaults;
}

// Resolves the size in two stages: size falls back to 8, then rows and columns fall back to that
// size. A size of 5 alone therefore gives 5 by 5, while rows of 5 alone leaves columns at 8 and is
// refused.
void BoardGeometry::ReadSize(const classlib::JsonItem& board) {
  // Without a board map the board would default to 8 by 8, which the fixed
  // 5 by 5 move tables cannot serve; refuse it rather than mis-index them.
  if (board.IsNull()) {
    throw classlib::NotSupportedError(
        "the game settings have no board entry; only a 5 by 5 board is supported");
  }
  classlib::JsonObject defaults = DefaultSettings();
  const int64_t size = classlib::JsonValue::GetLongOr(board, GeometryTexts::kSizeKey, classlib::JsonItem(defaults));
  defaults.Set(GeometryTexts::kRowsKey, classlib::JsonItem::Long(size));
  defaults.Set(GeometryTexts::kColumnsKey, classlib::JsonItem::Long(size));
  const int64_t rows = classlib::JsonValue::GetLongOr(board, GeometryTexts::kRowsKey, classlib::JsonItem(defaults));
  const int64_t columns =
      classlib::JsonValue::GetLongOr(board, GeometryTexts::kColumnsKey, classlib::JsonItem(defaults));
  if (rows != kSupportedSize || columns != kSupportedSize) {
    throw classlib::NotSupportedError("a board of " + std::to_string(columns) + " by " +
                                      std::to_string(rows) +
                                      " cells is not supported; only 5 by 5 is");
  }
  boardSettings_.Set(GeometryTexts::kRowsKey, rows);
  boardSettings_.Set(GeometryTexts::kColumnsKey, columns);
  boardSettings_.Set(GeometryTexts::kSizeKey, size);
  // Columns come first, so coordinate 0 is the column and coordinate 1 the row; every index
  // calculation relies on this.
  dimensions_ = {static_cast<int>(columns), static_cast<int>(rows)};
  cellCount_ = dimensions_[0] * dimensions_[1];
}

// Accepts a list of items, a list of texts, one flag for all directions, or a single index or
// name. No entry, or false, leaves all directions unwrapped and passes.
void BoardGeometry::ReadWrap(const classlib::JsonItem& board) {
  wrap_.assign(directions_.size(), false);
  const classlib::JsonItem value = classlib::JsonValue::GetByPath(board, GeometryTexts::kWrapPath);
  if (value.IsNull()) return;
  if (value.IsList()) {
    for (const classlib::JsonItem& element : value.AsList()) MarkWrap(element);
  } else if (value.IsTextList()) {
    for (const std::string& element : value.AsTextList()) MarkWrap(classlib::JsonItem(element));
  } else if (value.IsBool()) {
    wrap_.assign(directions_.size(), value.AsBool());
  } else {
    MarkWrap(value);
  }
  // A wrapped direction has rays and lines without end, and the move tables
  // have no wrapped board; refuse it instead of building an unusable geometry.
  for (size_t d = 0; d < wrap_.size(); ++d) {
    if (wrap_[d]) {
      throw classlib::NotSupportedError("wrap-around boards are not supported (direction " +
                                        directions_[d].Name + ")");
    }
  }
}

// Kinds not named here return false, after which MarkWrap considers the value only as text.
bool BoardGeometry::IsIndexValue(const classlib::JsonItem& value) {
  switch (value.Kind()) {
    case classlib::JsonKind::Int32:
    case classlib::JsonKind::Float:
    case classlib::JsonKind::Double:
    case classlib::JsonKind::Decimal:
      return true;
    default:
      return false;
  }
}

// With eight directions, 7 marks west, 8 is ignored and -1 throws. A name matches regardless of
// case, and an unknown name marks nothing.
void BoardGeometry::MarkWrap(const classlib::JsonItem& value) {
  if (IsIndexValue(value)) {
    const std::optional<int32_t> direction = value.ReadInt32();
    if (!direction) {
      throw classlib::InvalidCastError("a wrap direction must be a 32-bit integer");
    }
    if (*direction >= DirectionCount()) return;
    if (*direction < 0) {
      throw classlib::IndexOutOfRangeError("wrap direction " + std::to_string(*direction) +
                                           " is negative");
    }
    wrap_[static_cast<size_t>(*direction)] = true;
    return;
  }
  if (value.IsText()) {
    for (size_t d = 0; d < directions_.size(); ++d) {
      if (EqualsIgnoreCase(directions_[d].Name, value.AsText())) wrap_[d] = true;
    }
  }
}

void BoardGeometry::CreateRemovedFlags() { removed_.assign(static_cast<size_t>(cellCount_), false); }

// Peels off one coordinate per dimension, column first: cell 13 gives 13 % 5 = 3, then 13 / 5 = 2,
// so {3, 2}. There is no range check; cell 27 would come out as {2, 0}.
std::vector<int> BoardGeometry::IndexToCoords(int cell) const {
  std::vector<int> coords(dimensions_.size(), 0);
  int rest = cell;
  for (size_t k = 0; k < dimensions_.size(); ++k) {
    // Avoids a division by zero while a dimension is still 0.
    if (dimensions_[k] == 0) break;
    coords[k] = rest % dimensions_[k];
    rest /= dimensions_[k];
  }
  return coords;
}

// The inverse of IndexToCoords, working from the last coordinate down: {3, 2} gives 2, then 2 * 5
// + 3 = 13. Coordinates off the board yield a wrong but plausible cell, so test them with IsInside
// first.
int BoardGeometry::CoordsToIndex(const std::vector<int>& coords) const {
  int result = 0;
  for (size_t k = coords.size(); k-- > 0;) {
    result = result * dimensions_[k] + coords[k];
  }
  return result;
}

bool BoardGeometry::IsInside(const std::vector<int>& coords) const {
  for (size_t k = 0; k < coords.size() && k < dimensions_.size(); ++k) {
    if (coords[k] < 0 || coords[k] >= dimensions_[k]) return false;
  }
  return true;
}

bool BoardGeometry::IsOpen(const std::vector<int>& coords) const {
  // The inside test has to come first, as it guards the index into removed_.
  return IsInside(coords) && !removed_[static_cast<size_t>(CoordsToIndex(coords))];
}

// Returns the adjacent open cell, or -1 when the step leaves the board or lands on a removed cell.
int BoardGeometry::Step(int cell, const classlib::DirectionEntry& entry) const {
  std::vector<int> coords = IndexToCoords(cell);
  for (size_t k = 0; k < coords.size() && k < entry.Delta.size(); ++k) coords[k] += entry.Delta[k];
  // Tested on coordinates, not on the index: east of cell 4 is {5, 0}, whose index 5 is a real
  // cell at the start of the next row.
  if (!IsInside(coords)) return -1;
  const int next = CoordsToIndex(coords);
  return removed_[static_cast<size_t>(next)] ? -1 : next;
}

// Stores one row per cell with an entry for every direction, -1 where there is no neighbour.
// BuildCells passes these same shared rows to the cell records.
void BoardGeometry::BuildNeighbours() {
  const int n = DirectionCount();
  directionNeighbours_.clear();
  for (int i = 0; i < cellCount_; ++i) {
    auto row = std::make_shared<std::vector<int>>(static_cast<size_t>(n), -1);
    for (int d = 0; d < n; ++d) {
      int next = Step(i, directions_[static_cast<size_t>(d)]);
      // A wrapped step off the edge lands at the opposite end of the line, found by walking
      // backwards until no cell follows.
      if (next == -1 && wrap_[static_cast<size_t>(d)]) {
        // Unreachable while wrapping is refused; kept bounded all the same.
        const classlib::DirectionEntry& back = directions_[static_cast<size_t>(Opposite(d))];
        next = i;
        for (int steps = 0; steps < cellCount_; ++steps) {
          const int further = Step(next, back);
          if (further == -1) break;
          next = further;
        }
      }
      (*row)[static_cast<size_t>(d)] = next;
    }
    directionNeighbours_.push_back(std::move(row));
  }
}

// These share their steps with compass directions, up with north for example, and serve as second
// names for sets and lists.
std::vector<classlib::DirectionEntry> BoardGeometry::AxisDirections() const {
  return {classlib::DirectionEntry("up", {0, 1}), classlib::DirectionEntry("down", {0, -1}),
          classlib::DirectionEntry("left", {-1, 0}), classlib::DirectionEntry("right", {1, 0})};
}

void BoardGeometry::AddDirectionSet(std::string_view name, const std::vector<int>& dirs) {
  directionSets_.Set(name, classlib::DirectionSet(std::string(name), dirs));
}

// Compares just the coordinates given in delta and returns the first direction that agrees, or -1.
int BoardGeometry::FindDirection(const std::vector<int>& delta) const {
  for (size_t d = 0; d < directions_.size(); ++d) {
    const std::vector<int>& own = directions_[d].Delta;
    bool same = true;
    for (size_t k = 0; k < delta.size(); ++k) {
      if (k >= own.size() || own[k] != delta[k]) {
        same = false;
        break;
      }
    }
    if (same) return static_cast<int>(d);
  }
  return -1;
}

// Two directions match when they share a nonzero component and oppose each other in none. North
// {0, 1} matches northeast {1, 1}; northeast and northwest oppose in the column, and north and
// east share nothing.
bool BoardGeometry::DirectionMatches(const classlib::DirectionEntry& a, const classlib::DirectionEntry& b) {
  const size_t n = std::min(a.Delta.size(), b.Delta.size());
  bool shared = false;
  for (size_t k = 0; k < n; ++k) {
    if (a.Delta[k] != 0 && b.Delta[k] != 0 && a.Delta[k] != b.Delta[k]) return false;
  }
  for (size_t k = 0; k < n; ++k) {
    if (a.Delta[k] != 0 && a.Delta[k] == b.Delta[k]) shared = true;
  }
  return shared;
}

// On the square board the set for north holds directions 0, 1 and 2, and the one for northeast
// holds 1, 2 and 3.
void BoardGeometry::AddMatchingSet(const classlib::DirectionEntry& entry) {
  std::vector<int> dirs;
  for (int d = 0; d < DirectionCount(); ++d) {
    if (DirectionMatches(entry, directions_[static_cast<size_t>(d)])) dirs.push_back(d);
  }
  AddDirectionSet(entry.Name + std::string(GeometryTexts::kSetSuffix), dirs);
}

// A plain name gives a single direction, while the name with the suffix gives all directions that
// match it. Axis names are added as plain sets only if some direction has exactly that step.
void BoardGeometry::DefineDirectionSets() {
  const int n = DirectionCount();
  for (int d = 0; d < n; ++d) AddDirectionSet(directions_[static_cast<size_t>(d)].Name, {d});
  const std::vector<classlib::DirectionEntry> axes = AxisDirections();
  for (const classlib::DirectionEntry& axis : axes) {
    const int d = FindDirection(axis.Delta);
    if (d >= 0) AddDirectionSet(axis.Name, {d});
  }
  for (const classlib::DirectionEntry& direction : directions_) AddMatchingSet(direction);
  for (const classlib::DirectionEntry& axis : axes) AddMatchingSet(axis);
  std::vector<int> all;
  for (int d = 0; d < n; ++d) all.push_back(d);
  AddDirectionSet(GeometryTexts::kAllDirections, all);
  AddDirectionSet(GeometryTexts::kAllDirectionsAlt, all);
}

// Builds two lists for one direction. The suffixed name holds the cells with no step that way; the
// plain name holds the cells where the longest lines end. For north both are the top row, but for
// northeast the first is the top row plus the right column, nine cells, and the second is cell 24
// alone.
void BoardGeometry::AddEdgeLists(const classlib::DirectionEntry& entry) {
  std::vector<int> edge;
  std::vector<int> best(static_cast<size_t>(cellCount_), 0);
  int longest = -1;
  for (int i = 0; i < cellCount_; ++i) {
    if (removed_[static_cast<size_t>(i)]) continue;
    if (Step(i, entry) == -1) edge.push_back(i);
    int length = 1;
    int last = i;
    // The length bound ends the walk even if the steps were ever to form a cycle.
    for (int next = Step(i, entry); next != -1 && length <= cellCount_; next = Step(next, entry)) {
      ++length;
      last = next;
    }
    // Several starts end at the same cell, so the longest run is kept: cell 24 is reached along
    // northeast from 0, 6, 12 and 18, and the run from 0 gives 5.
    best[static_cast<size_t>(last)] = std::max(best[static_cast<size_t>(last)], length);
    longest = std::max(longest, length);
  }
  std::vector<int> far;
  for (int i = 0; i < cellCount_; ++i) {
    // Removed cells keep 0 and so never equal the longest run, which is at least 1 when an open
    // cell exists and -1 otherwise.
    if (best[static_cast<size_t>(i)] == longest) far.push_back(i);
  }
  const std::string edgeName = entry.Name + std::string(GeometryTexts::kSetSuffix);
  cellLists_.Set(edgeName, std::make_shared<classlib::NamedCellList>(edgeName, std::move(edge)));
  cellLists_.Set(entry.Name, std::make_shared<classlib::NamedCellList>(entry.Name, std::move(far)));
}

// The edge lists must come first, because the pair lists are intersections of them.
void BoardGeometry::DefineCellLists() {
  for (const classlib::DirectionEntry& direction : directions_) AddEdgeLists(direction);
  for (const classlib::DirectionEntry& axis : AxisDirections()) AddEdgeLists(axis);
  const int n = DirectionCount();
  const std::string suffix(GeometryTexts::kSetSuffix);
  for (int d = 0; d < n; ++d) {
    const std::string& first = directions_[static_cast<size_t>(d)].Name;
    // The modulo closes the circle, pairing the last direction with the first: west with
    // northwest.
    const std::string& second = directions_[static_cast<size_t>((d + 1) % n)].Name;
    const classlib::NamedCellListPtr* a = cellLists_.Find(first + suffix);
    const classlib::NamedCellListPtr* b = cellLists_.Find(second + suffix);
    std::vector<int> both;
    if (a != nullptr && b != nullptr) {
      for (int cell : (*a)->Members) {
        if ((*b)->Contains(cell)) both.push_back(cell);
      }
    }
    const std::string name = first + std::string(GeometryTexts::kPairSeparator) + second +
                             std::string(GeometryTexts::kPairSuffix);
    cellLists_.Set(name, std::make_shared<classlib::NamedCellList>(name, std::move(both)));
  }
}

// Flattens the neighbour rows into faster lookups. Neighbour and direction lists are filled
// together, so equal positions in both belong to the same step; directions without a neighbour are
// skipped and keep an empty ray.
void BoardGeometry::BuildRayTables() {
  const int n = DirectionCount();
  neighbourLists_.assign(static_cast<size_t>(cellCount_), {});
  validDirections_.assign(static_cast<size_t>(cellCount_), {});
  rays_.assign(static_cast<size_t>(cellCount_), std::vector<std::vector<int>>(static_cast<size_t>(n)));
  for (int i = 0; i < cellCount_; ++i) {
    for (int d = 0; d < n; ++d) {
      const int next = Neighbour(i, d);
      if (next < 0) continue;
      neighbourLists_[static_cast<size_t>(i)].push_back(next);
      validDirections_[static_cast<size_t>(i)].push_back(d);
      std::vector<int>& ray = rays_[static_cast<size_t>(i)][static_cast<size_t>(d)];
      // A ray starts at the neighbour, so the cell itself is not in it.
      for (int c = next; c != -1 && static_cast<int>(ray.size()) < cellCount_; c = Neighbour(c, d)) {
        ray.push_back(c);
      }
    }
  }
}

// Counts the cells of the whole line through the cell, itself included, by walking both ways, so
// opposite directions get equal values. For cell 1, northeast adds three cells and southwest none,
// giving 4.
std::vector<int> BoardGeometry::LineLengths(int cell) const {
  CheckCell(cell);
  const int n = DirectionCount();
  std::vector<int> lengths(static_cast<size_t>(n), 1);
  for (int d = 0; d < n; ++d) {
    int count = 1;
    for (int c = Neighbour(cell, d); c != -1 && count <= cellCount_; c = Neighbour(c, d)) ++count;
    const int back = Opposite(d);
    for (int c = Neighbour(cell, back); c != -1 && count <= 2 * cellCount_; c = Neighbour(c, back)) {
      ++count;
    }
    lengths[static_cast<size_t>(d)] = count;
  }
  return lengths;
}

// Maps the range from 0 up to the dimension onto -1 up to 1: on five columns, 0 becomes -1, 2
// becomes -0.2 and 4 becomes 0.6.
std::vector<double> BoardGeometry::NormalizeCoords(const std::vector<int>& coords) const {
  std::vector<double> result(coords.size(), 0.0);
  for (size_t k = 0; k < coords.size() && k < dimensions_.size(); ++k) {
    result[k] = (2.0 * coords[k]) / dimensions_[k] - 1.0;
  }
  return result;
}

// Scans every list, so DefineCellLists must have run before.
std::vector<classlib::NamedCellListPtr> BoardGeometry::ListsContaining(int cell) const {
  std::vector<classlib::NamedCellListPtr> result;
  for (const auto& [name, list] : cellLists_) {
    if (list->Contains(cell)) result.push_back(list);
  }
  return result;
}

// Column letter followed by the row counted from 1: cell 13 is {3, 2} and becomes d3. Apart from
// -1 the index is not checked.
std::string BoardGeometry::FormatCellName(int cell) const {
  if (cell == -1) return NoCellText();
  const std::vector<int> coords = IndexToCoords(cell);
  std::string name(1, static_cast<char>('a' + coords[0]));
  name += std::to_string(coords[1] + 1);
  return name;
}

void BoardGeometry::BuildCells() {
  cellNames_.clear();
  cellRecords_.clear();
  for (int i = 0; i < cellCount_; ++i) {
    cellNames_.push_back(FormatCellName(i));
    const std::vector<int> coords = IndexToCoords(i);
    cellRecords_.push_back(std::make_shared<classlib::CellInfo>(
        i, cellNames_.back(), directionNeighbours_[static_cast<size_t>(i)], ListsContaining(i),
        std::make_shared<std::vector<int>>(coords),
        std::make_shared<std::vector<double>>(NormalizeCoords(coords)),
        removed_[static_cast<size_t>(i)], std::make_shared<std::vector<int>>(LineLengths(i))));
  }
  // The name index shares the record pointers, so a lookup by name and one by index reach the same
  // object.
  for (const classlib::CellInfoPtr& record : cellRecords_) cellsByName_.Set(record->Name(), record);
}

// This rejects -1 as well, which is why CellName handles that value before calling it.
void BoardGeometry::CheckCell(int cell) const {
  if (cell < 0 || cell >= cellCount_) {
    throw classlib::IndexOutOfRangeError("cell " + std::to_string(cell) + " is not on the board");
  }
}

const std::string& BoardGeometry::DirectionName(int direction) const {
  if (direction < 0 || direction >= DirectionCount()) {
    throw classlib::IndexOutOfRangeError("no direction " + std::to_string(direction));
  }
  return directions_[static_cast<size_t>(direction)].Name;
}

// Relies on directions being listed around the circle, opposites half the count apart: north, 1,
// gives 5, south, and west, 7, gives 11 % 8 = 3, east.
int BoardGeometry::Opposite(int direction) const {
  const int n = DirectionCount();
  return (direction + n / 2) % n;
}

const std::string& BoardGeometry::CellName(int cell) const {
  if (cell == -1) return NoCellText();
  CheckCell(cell);
  return cellNames_[static_cast<size_t>(cell)];
}

// For names that must exist, as an unknown one throws; FindCell answers -1 for the same case.
const classlib::CellInfo& BoardGeometry::CellByName(const std::string& name) const {
  const classlib::CellInfoPtr* record = cellsByName_.Find(name);
  if (record == nullptr) throw classlib::KeyNotFoundError("no cell named '" + name + "'");
  return **record;
}

int BoardGeometry::FindCell(std::string_view name) const {
  const classlib::CellInfoPtr* record = cellsByName_.Find(name);
  return record == nullptr ? -1 : (*record)->Index();
}

const classlib::CellInfo& BoardGeometry::CellAt(int cell) const {
  CheckCell(cell);
  return *cellRecords_[static_cast<size_t>(cell)];
}

const classlib::DirectionSet& BoardGeometry::DirectionSetByName(std::string_view name) const {
  return directionSets_.At(name);
}

// The plain direction name and the suffixed one select different lists, as laid down in
// AddEdgeLists.
const classlib::NamedCellList& BoardGeometry::CellListByName(std::string_view name) const {
  return *cellLists_.At(name);
}

// Reads the line lengths stored in the cell record. An empty direction list gives 0, which no real
// line has, since a line counts its own cell.
int BoardGeometry::MaxLineLength(int cell, const std::vector<int>& dirs) const {
  const classlib::CellInfo& record = CellAt(cell);
  int best = 0;
  for (int d : dirs) {
    if (d < 0 || d >= DirectionCount()) {
      throw classlib::IndexOutOfRangeError("no direction " + std::to_string(d));
    }
    best = std::max(best, (*record.LineLengths())[static_cast<size_t>(d)]);
  }
  return best;
}

// Cuts the links in both directions, so neither the cell nor its neighbours lead to each other.
// Only the flag and the neighbour rows change; rays, neighbour lists and line lengths stay as Init
// built them.
void BoardGeometry::RemoveCell(int cell) {
  CheckCell(cell);
  removed_[static_cast<size_t>(cell)] = true;
  std::vector<int>& row = *directionNeighbours_[static_cast<size_t>(cell)];
  for (int d = 0; d < DirectionCount(); ++d) {
    // Read before the entry is cleared, because the neighbour's row still has to be found through
    // it.
    const int next = row[static_cast<size_t>(d)];
    if (next < 0) continue;
    row[static_cast<size_t>(d)] = -1;
    (*directionNeighbours_[static_cast<size_t>(next)])[static_cast<size_t>(Opposite(d))] = -1;
  }
}

// Describes the kind of board and its defaults, not the settings that were read.
std::string BoardGeometry::Describe() const {
  return classlib::JsonValue::BraceJoin({
      classlib::JsonValue::FormatKeyValue("kind", GeometryTexts::kBoardKey),
      classlib::JsonValue::FormatKeyValue("class", "SquareBoardGeometry"),
      classlib::JsonValue::FormatKeyValue("directions", std::to_string(DirectionCount())),
      classlib::JsonValue::FormatKeyValue("defaults", classlib::JsonValue::DescribeShape(classlib::JsonItem(DefaultSettings()))),
      classlib::JsonValue::FormatKeyValue("options", classlib::JsonValue::FormatKeyValue("wrap", "off")),
  });
}

// ---- SquareBoardGeometry ----

SquareBoardGeometry::SquareBoardGeometry() {
  // Once around the cell, starting with the step to the lower column and the
  // higher row; the same numbering as BoardTables' direction offsets.
  directions_ = {classlib::DirectionEntry("northwest", {-1, 1}), classlib::DirectionEntry("north", {0, 1}),
                 classlib::DirectionEntry("northeast", {1, 1}),  classlib::DirectionEntry("east", {1, 0}),
                 classlib::DirectionEntry("southeast", {1, -1}), classlib::DirectionEntry("south", {0, -1}),
                 classlib::DirectionEntry("southwest", {-1, -1}), classlib::DirectionEntry("west", {-1, 0})};
}

// The base sets are built first. The index lists depend on the constructor's order, in which
// straight steps have odd numbers and diagonal ones even numbers.
void SquareBoardGeometry::DefineDirectionSets() {
  BoardGeometry::DefineDirectionSets();
  AddDirectionSet(GeometryTexts::kOrthogonalSet, {1, 3, 5, 7});
  AddDirectionSet(GeometryTexts::kDiagonalSet, {0, 2, 4, 6});
}

}  // namespace rules
