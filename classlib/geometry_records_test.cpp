#include "classlib/geometry_records.h"

#include <gtest/gtest.h>

namespace classlib {
namespace {

TEST(GeometryRecordsTest, NamedCellListAddContainsResize) {
  NamedCellList list("edge");
  EXPECT_FALSE(list.Contains(0));
  EXPECT_EQ(list.Add(7), std::vector<int>{7});
  list.Add(3);
  list.Add(9);
  EXPECT_EQ(list.Members, (std::vector<int>{7, 3, 9}));
  EXPECT_TRUE(list.Contains(3));
  EXPECT_FALSE(list.Contains(4));
  EXPECT_EQ(NamedCellList::Resize({1, 2, 3}, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(NamedCellList::Resize({1, 2}, 4), (std::vector<int>{1, 2, 0, 0}));
}

TEST(GeometryRecordsTest, CellInfoCoordsAndClone) {
  auto neighbours = std::make_shared<std::vector<int>>(std::vector<int>{1, -1});
  auto coords = std::make_shared<std::vector<int>>(std::vector<int>{2, 3});
  auto lengths = std::make_shared<std::vector<int>>(std::vector<int>{5, 5});
  auto list = std::make_shared<NamedCellList>("row", std::vector<int>{17});
  CellInfo info(17, "c4", neighbours, {list}, coords,
                std::make_shared<std::vector<double>>(std::vector<double>{-0.2, 0.2}), false,
                lengths);
  EXPECT_TRUE(info.HasCoords({2, 3}));
  EXPECT_FALSE(info.HasCoords({3, 2}));
  EXPECT_FALSE(info.HasCoords({2, 3, 0}));

  const std::shared_ptr<CellInfo> copy = info.Clone();
  EXPECT_EQ(copy->Index(), 17);
  EXPECT_EQ(copy->Name(), "c4");
  EXPECT_EQ(copy->DirectionNeighbours().get(), neighbours.get());
  EXPECT_EQ(copy->Coords().get(), coords.get());
  EXPECT_EQ(copy->LineLengths().get(), lengths.get());
  EXPECT_EQ(copy->Lists()[0].get(), list.get());

  CellInfo empty;
  EXPECT_EQ(empty.Index(), 0);
  EXPECT_FALSE(empty.HasCoords({}));
}

}  // namespace
}  // namespace classlib
