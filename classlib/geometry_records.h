#pragma once
// The small records in which the board geometry keeps its description of the
// board: one CellInfo per cell, named directions, named sets of directions and
// named lists of cells. Arrays handed to a record are shared, not copied, so a
// record sees the geometry's own per-cell rows.
#include <memory>
#include <string>
#include <vector>

namespace classlib {

using IntArray = std::shared_ptr<std::vector<int>>;
using DoubleArray = std::shared_ptr<std::vector<double>>;

// A named list of cells.
class NamedCellList {
 public:
  explicit NamedCellList(std::string name) : Name(std::move(name)) {}
  NamedCellList(std::string name, std::vector<int> members)
      : Members(std::move(members)), Name(std::move(name)) {}

  bool Contains(int cell) const;
  // Appends the cell and returns the new member array.
  const std::vector<int>& Add(int cell);
  // A new array of length n holding the first min(old length, n) entries of
  // the old one, padded with 0.
  static std::vector<int> Resize(const std::vector<int>& array, int n);

  std::vector<int> Members;
  std::string Name;
};

// A named direction: the column change and the row change of one step.
struct DirectionEntry {
  DirectionEntry(std::string name, std::vector<int> delta)
      : Name(std::move(name)), Delta(std::move(delta)) {}

  std::string Name;
  std::vector<int> Delta;
};

// A named set of direction numbers.
struct DirectionSet {
  DirectionSet(std::string name, std::vector<int> members)
      : Members(std::move(members)), Name(std::move(name)) {}

  std::vector<int> Members;
  std::string Name;
};

using NamedCellListPtr = std::shared_ptr<NamedCellList>;

// The per-cell record of the board geometry.
class CellInfo {
 public:
  CellInfo() = default;
  CellInfo(int index, std::string name, IntArray directionNeighbours,
           std::vector<NamedCellListPtr> lists, IntArray coords,
           DoubleArray normalized, bool removed, IntArray lineLengths);

  int Index() const { return index_; }
  const std::string& Name() const { return name_; }
  // The cell's coordinates, column first.
  const IntArray& Coords() const { return coords_; }
  const IntArray& Coordinates() const { return coords_; }
  // Per direction the neighbouring cell or -1 (the geometry's own row).
  const IntArray& DirectionNeighbours() const { return directionNeighbours_; }
  // The geometry's named cell lists that contain this cell, in list order.
  const std::vector<NamedCellListPtr>& Lists() const { return lists_; }
  const DoubleArray& Normalized() const { return normalized_; }
  bool Removed() const { return removed_; }
  // Per direction the length of the whole board line through the cell.
  const IntArray& LineLengths() const { return lineLengths_; }

  void SetIndex(int value) { index_ = value; }
  void SetName(std::string value) { name_ = std::move(value); }
  void SetDirectionNeighbours(IntArray value) { directionNeighbours_ = std::move(value); }
  void SetLists(std::vector<NamedCellListPtr> value) { lists_ = std::move(value); }
  void SetCoords(IntArray value) { coords_ = std::move(value); }
  void SetNormalized(DoubleArray value) { normalized_ = std::move(value); }
  void SetRemoved(bool value) { removed_ = value; }
  void SetLineLengths(IntArray value) { lineLengths_ = std::move(value); }

  // True when the given coordinates equal the cell's, element by element.
  bool HasCoords(const std::vector<int>& coords) const;
  bool HasCoordinates(const std::vector<int>& coords) const { return HasCoords(coords); }
  // A new record holding the same values; the arrays are shared.
  std::shared_ptr<CellInfo> Clone() const;

 private:
  int index_ = 0;
  std::string name_;
  IntArray directionNeighbours_;
  std::vector<NamedCellListPtr> lists_;
  IntArray coords_;
  DoubleArray normalized_;
  bool removed_ = false;
  IntArray lineLengths_;
};

using CellInfoPtr = std::shared_ptr<CellInfo>;

// The abstract base of the board geometry: the operations the rest of the
// system may call on any geometry.
class GeometryMarker {
 public:
  GeometryMarker() = default;
  virtual ~GeometryMarker() = default;
  GeometryMarker(const GeometryMarker&) = delete;
  GeometryMarker& operator=(const GeometryMarker&) = delete;

  virtual int DirectionCount() const = 0;
  virtual const std::string& DirectionName(int direction) const = 0;
  virtual int Opposite(int direction) const = 0;
  virtual int CellCount() const = 0;
  virtual const std::string& CellName(int cell) const = 0;
  virtual const CellInfo& CellByName(const std::string& name) const = 0;
  virtual int CoordsToIndex(const std::vector<int>& coords) const = 0;
};

using BoardGeometryBase = GeometryMarker;

}  // namespace classlib
