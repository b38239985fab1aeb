#include "classlib/geometry_records.h"

#include <algorithm>

namespace classlib {

bool NamedCellList::Contains(int cell) const {
  return std::find(Members.begin(), Members.end(), cell) != Members.end();
}

const std::vector<int>& NamedCellList::Add(int cell) {
  Members.push_back(cell);
  return Members;
}

std::vector<int> NamedCellList::Resize(const std::vector<int>& array, int n) {
  std::vector<int> result(static_cast<size_t>(std::max(n, 0)), 0);
  std::copy_n(array.begin(), std::min(array.size(), result.size()), result.begin());
  return result;
}

CellInfo::CellInfo(int index, std::string name, IntArray directionNeighbours,
                   std::vector<NamedCellListPtr> lists, IntArray coords,
                   DoubleArray normalized, bool removed, IntArray lineLengths)
    : index_(index),
      name_(std::move(name)),
      directionNeighbours_(std::move(directionNeighbours)),
      lists_(std::move(lists)),
      coords_(std::move(coords)),
      normalized_(std::move(normalized)),
      removed_(removed),
      lineLengths_(std::move(lineLengths)) {}

bool CellInfo::HasCoords(const std::vector<int>& coords) const {
  if (!coords_) return false;
  return *coords_ == coords;
}

std::shared_ptr<CellInfo> CellInfo::Clone() const {
  return std::make_shared<CellInfo>(*this);
}

}  // namespace classlib
