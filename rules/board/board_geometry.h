#pragma once
// The board as a grid of named cells: neighbours along numbered directions,
// rays, line lengths, cell and direction names, and named groups of directions
// and of cells. One geometry is built per game from the board settings and
// shared read-only by every copy of the game state.
//
// Only the 5 by 5 board without wrap-around is accepted: the move generators
// work on the fixed 5 by 5 tables of BoardTables, so any other board would
// silently mis-index them. Init refuses other settings with NotSupportedError.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "classlib/geometry_records.h"
#include "rules/board/ordered_map.h"

namespace classlib {
class JsonItem;
class JsonObject;
}  // namespace classlib

namespace rules {

// Configuration texts of the geometry.
struct GeometryTexts {
  static constexpr std::string_view kBoardKey = "board";
  static constexpr std::string_view kSizeKey = "size";
  static constexpr std::string_view kRowsKey = "rows";
  static constexpr std::string_view kColumnsKey = "columns";
  static constexpr std::string_view kWrapPath = "wrap";
  static constexpr std::string_view kDefaultRowsText = "same as size";
  static constexpr std::string_view kNoCell = "--";
  static constexpr std::string_view kSetSuffix = "ward";
  static constexpr std::string_view kPairSeparator = "-";
  static constexpr std::string_view kPairSuffix = "-rim";
  static constexpr std::string_view kAllDirections = "all";
  static constexpr std::string_view kAllDirectionsAlt = "around";
  static constexpr std::string_view kOrthogonalSet = "orthogonal";
  static constexpr std::string_view kDiagonalSet = "diagonal";
};

class BoardGeometry : public classlib::GeometryMarker {
 public:
  // The only board size the rules support.
  static constexpr int kSupportedSize = 5;

  BoardGeometry();
  ~BoardGeometry() override = default;

  // Builds every table from the board settings map (absent = null item).
  // The game argument is not used. NotSupportedError for a missing board map,
  // a size other than 5 by 5 or any wrap-around; the errors of MarkWrap for a
  // malformed wrap entry.
  virtual void Init(const void* game, const classlib::JsonItem& board);

  // --- queries ---
  int DirectionCount() const override { return static_cast<int>(directions_.size()); }
  // IndexOutOfRangeError outside the direction list.
  const std::string& DirectionName(int direction) const override;
  int Opposite(int direction) const override;
  int CellCount() const override { return cellCount_; }
  // The no-cell text for -1; IndexOutOfRangeError for other indices off the board.
  const std::string& CellName(int cell) const override;
  // KeyNotFoundError for a name that is no cell.
  const classlib::CellInfo& CellByName(const std::string& name) const override;
  // The index of a cell name, or -1 (no error).
  int FindCell(std::string_view name) const;
  int CoordsToIndex(const std::vector<int>& coords) const override;
  virtual std::string FormatCellName(int cell) const;
  virtual std::vector<int> IndexToCoords(int cell) const;
  virtual bool IsInside(const std::vector<int>& coords) const;
  bool IsOpen(const std::vector<int>& coords) const;
  virtual int Step(int cell, const classlib::DirectionEntry& entry) const;
  virtual std::vector<double> NormalizeCoords(const std::vector<int>& coords) const;
  virtual int FindDirection(const std::vector<int>& delta) const;
  const classlib::CellInfo& CellAt(int cell) const;
  const classlib::DirectionSet& DirectionSetByName(std::string_view name) const;
  const classlib::NamedCellList& CellListByName(std::string_view name) const;
  int MaxLineLength(int cell, const std::vector<int>& dirs) const;
  std::string Describe() const;
  // Size key -> 8, row and column keys -> the default row/column text.
  virtual classlib::JsonObject DefaultSettings() const;
  // A new array of the four axis entries: (0,+1), (0,-1), (-1,0), (+1,0).
  virtual std::vector<classlib::DirectionEntry> AxisDirections() const;

  // Whether a value is of one of the eleven numeric kinds.
  template <typename T>
  static constexpr bool IsIndexValue(const T* value);
  static bool IsIndexValue(const classlib::JsonItem& value);

  // --- tables (the geometry's own, not copies) ---
  const std::vector<classlib::DirectionEntry>& Directions() const { return directions_; }
  const std::vector<bool>& Wrap() const { return wrap_; }
  const std::vector<int>& Dimensions() const { return dimensions_; }
  // Per cell, per direction: the neighbour or -1.
  const std::vector<classlib::IntArray>& DirectionNeighbours() const { return directionNeighbours_; }
  int Neighbour(int cell, int direction) const {
    return (*directionNeighbours_[static_cast<size_t>(cell)])[static_cast<size_t>(direction)];
  }
  const std::vector<std::vector<int>>& NeighbourLists() const { return neighbourLists_; }
  const std::vector<std::vector<std::vector<int>>>& Rays() const { return rays_; }
  const std::vector<std::vector<int>>& ValidDirections() const { return validDirections_; }
  const std::vector<bool>& Removed() const { return removed_; }
  const std::vector<std::string>& CellNames() const { return cellNames_; }
  const std::vector<classlib::CellInfoPtr>& CellRecords() const { return cellRecords_; }
  const OrderedMap<classlib::DirectionSet>& DirectionSets() const { return directionSets_; }
  const OrderedMap<classlib::NamedCellListPtr>& CellLists() const { return cellLists_; }
  // Effective settings: rows, columns, size.
  const OrderedMap<int64_t>& BoardSettings() const { return boardSettings_; }
  const OrderedMap<classlib::CellInfoPtr>& CellsByName() const { return cellsByName_; }

  // --- changing operations (not used after Init) ---
  void AddDirectionSet(std::string_view name, const std::vector<int>& dirs);
  void RemoveCell(int cell);

  // Per direction the length of the whole line through the cell.
  std::vector<int> LineLengths(int cell) const;

 protected:
  virtual void BuildCells();
  virtual void CreateRemovedFlags();
  virtual void BuildRayTables();
  virtual void ReadWrap(const classlib::JsonItem& board);
  virtual void ReadSize(const classlib::JsonItem& board);
  virtual void MarkWrap(const classlib::JsonItem& value);
  virtual void DefineCellLists();
  virtual void DefineDirectionSets();
  virtual void BuildNeighbours();

  void AddMatchingSet(const classlib::DirectionEntry& entry);
  static bool DirectionMatches(const classlib::DirectionEntry& a, const classlib::DirectionEntry& b);
  void AddEdgeLists(const classlib::DirectionEntry& entry);
  std::vector<classlib::NamedCellListPtr> ListsContaining(int cell) const;
  void CheckCell(int cell) const;

  std::vector<classlib::DirectionEntry> directions_;
  std::vector<bool> wrap_;
  std::vector<int> dimensions_;
  int cellCount_ = 0;
  std::vector<classlib::IntArray> directionNeighbours_;
  std::vector<std::vector<int>> neighbourLists_;
  std::vector<std::vector<std::vector<int>>> rays_;
  std::vector<std::vector<int>> validDirections_;
  std::vector<bool> removed_;
  std::vector<std::string> cellNames_;
  std::vector<classlib::CellInfoPtr> cellRecords_;
  OrderedMap<classlib::DirectionSet> directionSets_;
  OrderedMap<classlib::NamedCellListPtr> cellLists_;
  OrderedMap<int64_t> boardSettings_;
  OrderedMap<classlib::CellInfoPtr> cellsByName_;
};

// The geometry with eight directions, numbered as BoardTables numbers them.
class SquareBoardGeometry : public BoardGeometry {
 public:
  SquareBoardGeometry();

 protected:
  void DefineDirectionSets() override;
};

template <typename T>
constexpr bool BoardGeometry::IsIndexValue(const T* value) {
  if (value == nullptr) return false;
  using U = std::remove_cv_t<T>;
  return std::is_same_v<U, int8_t> || std::is_same_v<U, uint8_t> || std::is_same_v<U, int16_t> ||
         std::is_same_v<U, uint16_t> || std::is_same_v<U, int32_t> ||
         std::is_same_v<U, uint32_t> || std::is_same_v<U, int64_t> ||
         std::is_same_v<U, uint64_t> || std::is_same_v<U, float> || std::is_same_v<U, double> ||
         std::is_same_v<U, long double>;
}

}  // namespace rules
