/*
 * Builds the 5 by 5 geometry from board settings and pins down its numbering: cells count along a
 * row first, and the eight directions turn in steps of 45 degrees. The fixture cases query one
 * initialised geometry for names, neighbours, rays, direction sets and cell lists, and one of them
 * compares it with the fixed BoardTables. The settings cases call Init themselves, because they
 * are about which settings it accepts and which error it raises for the others. Init fills the
 * tables, so it comes before any query on a geometry.
 */
#include "rules/board/board_geometry.h"

#include <gtest/gtest.h>

#include "classlib/errors.h"
#include "classlib/json_item.h"
#include "classlib/json_value.h"
#include "rules/board/board_tables.h"

namespace rules {
namespace {

using classlib::JsonItem;
using classlib::JsonList;
using classlib::JsonObject;

// The result is itself an item, so a board can be nested as a value inside another map.
classlib::JsonItem Board(std::initializer_list<classlib::JsonObject::Entry> entries) { return classlib::JsonItem(classlib::JsonObject(entries)); }

class GeometryTest : public ::testing::Test {
 protected:
  // Runs on a fresh geometry before each fixture case. Rows and columns are left out, so they have
  // to follow from size.
  void SetUp() override { geometry_.Init(nullptr, Board({{"kind", classlib::JsonItem("square")}, {"size", classlib::JsonItem(5)}})); }

  // The table holds one pointer per cell, hence the dereference; the caller gets a copy of the
  // row.
  std::vector<int> Neighbours(int cell) const { return *geometry_.DirectionNeighbours()[cell]; }
  std::vector<int> List(const std::string& name) const { return geometry_.CellListByName(name).Members; }
  const std::string& Dir(int d) const { return geometry_.DirectionName(d); }
  std::string Pair(int d, int e) const { return Dir(d) + "-" + Dir(e) + "-rim"; }

  SquareBoardGeometry geometry_;
};

// An index is row * 5 + column; the letter gives the column and the digit the row, counted from 1.
// So c3 is 2 * 5 + 2 = 12.
TEST_F(GeometryTest, CellNamesAndLookup) {
  ASSERT_EQ(geometry_.CellCount(), 25);
  EXPECT_EQ(geometry_.Dimensions(), (std::vector<int>{5, 5}));
  EXPECT_EQ(geometry_.CellName(0), "a1");
  EXPECT_EQ(geometry_.CellName(4), "e1");
  EXPECT_EQ(geometry_.CellName(5), "a2");
  EXPECT_EQ(geometry_.CellName(24), "e5");
  // -1 stands for no cell and has a text of its own; the neighbouring values -2 and 25 are errors.
  EXPECT_EQ(geometry_.CellName(-1), "--");
  EXPECT_THROW(geometry_.CellName(25), classlib::IndexOutOfRangeError);
  EXPECT_THROW(geometry_.CellName(-2), classlib::IndexOutOfRangeError);
  EXPECT_EQ(geometry_.CellByName("c3").Index(), 12);
  EXPECT_THROW(geometry_.CellByName("f1"), classlib::KeyNotFoundError);
  // A miss is -1 here, where CellByName throws. Case matters: c3 is a cell and C3 is not.
  EXPECT_EQ(geometry_.FindCell("e5"), 24);
  EXPECT_EQ(geometry_.FindCell("C3"), -1);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(geometry_.CoordsToIndex(geometry_.IndexToCoords(i)), i);
    EXPECT_EQ(geometry_.CellAt(i).Name(), geometry_.CellName(i));
  }
}

TEST_F(GeometryTest, NeighboursRaysAndLineLengths) {
  // Slots follow the direction numbers: 0 up-left, 1 up, 2 up-right, 3 right, 4 down-right, 5
  // down, 6 down-left, 7 left. From a1 only 1, 2 and 3 stay on the board.
  EXPECT_EQ(Neighbours(0), (std::vector<int>{-1, 5, 6, 1, -1, -1, -1, -1}));
  EXPECT_EQ(Neighbours(12), (std::vector<int>{16, 17, 18, 13, 8, 7, 6, 11}));
  // A ray leaves out its starting cell and runs to the rim, adding 6 per step in direction 2.
  EXPECT_EQ(geometry_.Rays()[0][2], (std::vector<int>{6, 12, 18, 24}));
  EXPECT_TRUE(geometry_.Rays()[0][0].empty());
  EXPECT_EQ(geometry_.LineLengths(0), (std::vector<int>{1, 5, 5, 5, 1, 5, 5, 5}));
  // A line counts the cell itself and both ways from it, so opposite directions agree. Cell b1
  // lies on the diagonal a2-b1 with 2 cells and on b1-c2-d3-e4 with 4.
  EXPECT_EQ(geometry_.LineLengths(1), (std::vector<int>{2, 5, 4, 5, 2, 5, 4, 5}));
  EXPECT_EQ(geometry_.LineLengths(12), std::vector<int>(8, 5));
  EXPECT_EQ(*geometry_.CellAt(1).LineLengths(), geometry_.LineLengths(1));
  EXPECT_EQ(geometry_.ValidDirections()[0], (std::vector<int>{1, 2, 3}));
  // The -1 slots are dropped but direction order is kept, so these entries run parallel to the
  // valid directions 1, 2, 3 above.
  EXPECT_EQ(geometry_.NeighbourLists()[0], (std::vector<int>{5, 6, 1}));
  // Directions 0 and 4 are the two ways along the same line, so the longer lines through b1 do not
  // count.
  EXPECT_EQ(geometry_.MaxLineLength(1, {0, 4}), 2);
  EXPECT_EQ(geometry_.MaxLineLength(1, {}), 0);
  const std::vector<double>& normalized = *geometry_.CellAt(24).Normalized();
  ASSERT_EQ(normalized.size(), 2u);
  EXPECT_DOUBLE_EQ(normalized[0], 0.6);
  EXPECT_DOUBLE_EQ(normalized[1], 0.6);
  EXPECT_DOUBLE_EQ((*geometry_.CellAt(1).Normalized())[0], -0.6);
}

// The move generators index BoardTables, so both sides must number cells and directions alike; a
// single swapped direction would send a step to the wrong cell.
TEST_F(GeometryTest, DirectionsAgreeWithBoardTables) {
  ASSERT_EQ(geometry_.DirectionCount(), 8);
  for (int d = 0; d < 8; ++d) {
    EXPECT_EQ(geometry_.Directions()[d].Delta, (std::vector<int>{BoardTables::DirectionDx[d], BoardTables::DirectionDy[d]}));
    EXPECT_EQ(geometry_.Opposite(d), (d + 4) % 8);
    for (int cell = 0; cell < 25; ++cell) {
      EXPECT_EQ(geometry_.Neighbour(cell, d), BoardTables::NeighbourInDirection[d][cell]);
    }
  }
  EXPECT_THROW(geometry_.DirectionName(8), classlib::IndexOutOfRangeError);
}

TEST_F(GeometryTest, DirectionSets) {
  // Eight direction names and up, down, left and right each give a plain set and a ward set, 24 in
  // all; all, around, orthogonal and diagonal make it 28.
  EXPECT_EQ(geometry_.DirectionSets().Count(), 28);
  EXPECT_EQ(geometry_.DirectionSetByName(Dir(3)).Members, std::vector<int>{3});
  EXPECT_EQ(geometry_.DirectionSetByName("up").Members, std::vector<int>{1});
  EXPECT_EQ(geometry_.DirectionSetByName("down").Members, std::vector<int>{5});
  EXPECT_EQ(geometry_.DirectionSetByName("left").Members, std::vector<int>{7});
  EXPECT_EQ(geometry_.DirectionSetByName("right").Members, std::vector<int>{3});
  // A ward set is the direction with its neighbour on either side, modulo 8 and in ascending
  // order: 7, 0, 1 is stored as 0, 1, 7.
  EXPECT_EQ(geometry_.DirectionSetByName(Dir(0) + "ward").Members, (std::vector<int>{0, 1, 7}));
  EXPECT_EQ(geometry_.DirectionSetByName(Dir(2) + "ward").Members, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(geometry_.DirectionSetByName("upward").Members, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(geometry_.DirectionSetByName("leftward").Members, (std::vector<int>{0, 6, 7}));
  EXPECT_EQ(geometry_.DirectionSetByName("all").Members.size(), 8u);
  EXPECT_EQ(geometry_.DirectionSetByName("orthogonal").Members, (std::vector<int>{1, 3, 5, 7}));
  EXPECT_THROW(geometry_.DirectionSetByName("nowhere"), classlib::KeyNotFoundError);
}

TEST_F(GeometryTest, EdgeFarAndPairLists) {
  // Twelve names with two lists each give 24, and the eight pairs of adjacent directions bring it
  // to 32.
  EXPECT_EQ(geometry_.CellLists().Count(), 32);
  EXPECT_EQ(List(Dir(1) + "ward"), (std::vector<int>{20, 21, 22, 23, 24}));
  EXPECT_EQ(List(Dir(1)), (std::vector<int>{20, 21, 22, 23, 24}));
  // A ward list has the cells from which a step in that direction leaves the board. For the
  // diagonal 2 these are the right column and the top row, with the shared corner 24 listed once.
  EXPECT_EQ(List(Dir(2) + "ward"), (std::vector<int>{4, 9, 14, 19, 20, 21, 22, 23, 24}));
  // The plain list of a diagonal keeps just the corner it points to, while for a straight
  // direction both lists are the same edge.
  EXPECT_EQ(List(Dir(2)), std::vector<int>{24});
  EXPECT_EQ(List(Dir(0) + "ward"), (std::vector<int>{0, 5, 10, 15, 20, 21, 22, 23, 24}));
  EXPECT_EQ(List(Dir(0)), std::vector<int>{20});
  EXPECT_EQ(List(Dir(6)), std::vector<int>{0});
  // A rim holds the cells where steps in both directions leave the board. Direction 0 leaves from
  // the left column and the top row, 1 from the top row alone, so the top row remains.
  EXPECT_EQ(List(Pair(0, 1)), (std::vector<int>{20, 21, 22, 23, 24}));
  EXPECT_EQ(List(Pair(2, 3)), (std::vector<int>{4, 9, 14, 19, 24}));
  EXPECT_EQ(List(Pair(4, 5)), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(List(Pair(6, 7)), (std::vector<int>{0, 5, 10, 15, 20}));
  EXPECT_EQ(List(Pair(7, 0)), (std::vector<int>{0, 5, 10, 15, 20}));
}

// The order is the eight directions, ward list before plain list, then the axis names, then the
// pairs. Directions 0 and 4 appear only as ward lists, because a1 is not the corner either one
// points to.
TEST_F(GeometryTest, ListsOfCornerCellInDefinitionOrder) {
  std::vector<std::string> names;
  for (const auto& list : geometry_.CellAt(0).Lists()) names.push_back(list->Name);
  const std::vector<std::string> expected = {
      Dir(0) + "ward", Dir(4) + "ward", Dir(5) + "ward", Dir(5), Dir(6) + "ward", Dir(6),
      Dir(7) + "ward", Dir(7), "downward", "down", "leftward", "left",
      Pair(4, 5), Pair(5, 6), Pair(6, 7), Pair(7, 0)};
  EXPECT_EQ(names, expected);
}

TEST_F(GeometryTest, RecordsShareTheGeometryRows) {
  const classlib::CellInfo& record = geometry_.CellAt(12);
  // Compares addresses, so an equal copy of the row would fail.
  EXPECT_EQ(record.DirectionNeighbours().get(), geometry_.DirectionNeighbours()[12].get());
  EXPECT_TRUE(record.HasCoords({2, 2}));
  EXPECT_FALSE(record.HasCoords({2, 2, 0}));
}

TEST_F(GeometryTest, DescribeNamesTheBoardAndClass) {
  const std::string text = geometry_.Describe();
  EXPECT_EQ(text.front(), '{');
  EXPECT_NE(text.find("board"), std::string::npos);
  EXPECT_NE(text.find("SquareBoardGeometry"), std::string::npos);
}

TEST(GeometrySettingsTest, HarmlessWrapEntriesBuildThePlainBoard) {
  // None of these marks a direction: false, an empty list, an unknown name, and 8, one past the
  // last direction number.
  const std::vector<classlib::JsonItem> entries = {classlib::JsonItem(false), classlib::JsonItem(classlib::JsonList{}), classlib::JsonItem("sideways"),
                                         classlib::JsonItem(int32_t{8})};
  for (const classlib::JsonItem& wrap : entries) {
    SCOPED_TRACE(classlib::JsonValue::ToText(wrap));
    SquareBoardGeometry geometry;
    geometry.Init(nullptr, Board({{"size", classlib::JsonItem(5)}, {"wrap", wrap}}));
    EXPECT_EQ(geometry.CellCount(), 25);
    for (bool flag : geometry.Wrap()) EXPECT_FALSE(flag);
    // With wrap-around, a step left from a1 would arrive at e1, cell 4.
    EXPECT_EQ(geometry.Neighbour(0, 7), -1);
  }
}

TEST(GeometrySettingsTest, BoardMapFoundAtDepthOfTheSettings) {
  const classlib::JsonItem settings = Board({{"players", classlib::JsonItem(2)}, {"options", Board({{"board", Board({{"size", classlib::JsonItem(5)}})}})}});
  SquareBoardGeometry geometry;
  // Get receives the whole settings and finds the board key inside options, so Init sees the inner
  // map only.
  geometry.Init(nullptr, classlib::JsonValue::Get(settings, GeometryTexts::kBoardKey));
  EXPECT_EQ(geometry.CellCount(), 25);
  EXPECT_EQ(geometry.BoardSettings().At("rows"), 5);

  // The same from settings text, where numbers arrive as parsed values.
  const classlib::JsonItem parsed = classlib::JsonValue::Parse(R"({"seed": 7, "board": {"kind": "square", "size": 5, "wrap": false}})");
  SquareBoardGeometry fromText;
  fromText.Init(nullptr, classlib::JsonValue::Get(parsed, GeometryTexts::kBoardKey));
  EXPECT_EQ(fromText.CellCount(), 25);
  SquareBoardGeometry eight;
  EXPECT_THROW(eight.Init(nullptr, classlib::JsonValue::Get(classlib::JsonValue::Parse(R"({"board": {"size": 8}})"),
                                                         GeometryTexts::kBoardKey)),
               classlib::NotSupportedError);
}

// The move tables are fixed at 5 by 5, so every other board is refused
// instead of being built and then mis-indexed.
TEST(GeometrySettingsTest, RefusesBoardsTheRulesCannotPlay) {
  struct Case {
    const char* what;
    classlib::JsonItem board;
  };
  // From the fourth case on the size is a valid 5, so it is the rows, columns or wrap entry that
  // gets the board refused.
  const std::vector<Case> cases = {
      {"no board map", classlib::JsonItem()},
      {"no size (would default to 8 by 8)", Board({{"kind", classlib::JsonItem("square")}})},
      {"size 8", Board({{"size", classlib::JsonItem(8)}})},
      {"rows 3 columns 4", Board({{"size", classlib::JsonItem(5)}, {"rows", classlib::JsonItem(3)}, {"columns", classlib::JsonItem(4)}})},
      {"columns 6", Board({{"size", classlib::JsonItem(5)}, {"columns", classlib::JsonItem(6)}})},
      {"wrap true", Board({{"size", classlib::JsonItem(5)}, {"wrap", classlib::JsonItem(true)}})},
      {"wrap by number", Board({{"size", classlib::JsonItem(5)}, {"wrap", classlib::JsonItem(3)}})},
      {"wrap by name", Board({{"size", classlib::JsonItem(5)}, {"wrap", classlib::JsonItem("NORTH")}})},
      {"wrap list", Board({{"size", classlib::JsonItem(5)}, {"wrap", classlib::JsonItem(classlib::JsonList{classlib::JsonItem("x"), classlib::JsonItem(1)})}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SquareBoardGeometry geometry;
    EXPECT_THROW(geometry.Init(nullptr, c.board), classlib::NotSupportedError);
  }
}

// A negative or fractional number raises its own error instead of NotSupportedError, unlike 8,
// which is ignored.
TEST(GeometrySettingsTest, MalformedWrapNumbers) {
  SquareBoardGeometry negative;
  EXPECT_THROW(negative.Init(nullptr, Board({{"size", classlib::JsonItem(5)}, {"wrap", classlib::JsonItem(-1)}})),
               classlib::IndexOutOfRangeError);
  SquareBoardGeometry fraction;
  EXPECT_THROW(fraction.Init(nullptr, Board({{"size", classlib::JsonItem(5)}, {"wrap", classlib::JsonItem(1.5)}})),
               classlib::InvalidCastError);
}

TEST(GeometrySettingsTest, IndexValueKinds) {
  const int i = 3;
  const double d = 1.0;
  const char c = 'x';
  const int* none = nullptr;
  EXPECT_TRUE(BoardGeometry::IsIndexValue(&i));
  EXPECT_TRUE(BoardGeometry::IsIndexValue(&d));
  // In C++ char is a type distinct from both int8_t and uint8_t, so it is not among the numeric
  // kinds.
  EXPECT_FALSE(BoardGeometry::IsIndexValue(&c));
  EXPECT_FALSE(BoardGeometry::IsIndexValue(none));
  EXPECT_TRUE(BoardGeometry::IsIndexValue(classlib::JsonItem(2)));
  // The item's kind decides, so text that looks like a number is still text.
  EXPECT_FALSE(BoardGeometry::IsIndexValue(classlib::JsonItem("2")));
  EXPECT_FALSE(BoardGeometry::IsIndexValue(classlib::JsonItem()));
}

}  // namespace
}  // namespace rules
