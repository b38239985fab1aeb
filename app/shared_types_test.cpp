#include "app/shared_types.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_set>

namespace app {
namespace {

TEST(GridPointTest, HashAndEquality) {
  EXPECT_EQ(GridPoint(1, 2).GetHashCode(), 65538);
  EXPECT_EQ(GridPoint(-1, 0).GetHashCode(), -65536);
  EXPECT_NE(GridPoint(2, 1).GetHashCode(), GridPoint(1, 2).GetHashCode());
  EXPECT_TRUE(GridPoint(3, 4).Equals(std::any(GridPoint(3, 4))));
  EXPECT_FALSE(GridPoint(3, 4).Equals(std::any(GridPoint(4, 3))));
  EXPECT_FALSE(GridPoint(3, 4).Equals(std::any(IntPair(3, 4))));
  EXPECT_FALSE(GridPoint(3, 4).Equals(std::any()));

  std::unordered_set<GridPoint> set = {{0, 0}, {1, 2}, {2, 1}};
  EXPECT_EQ(set.count(GridPoint(1, 2)), 1u);
  EXPECT_EQ(set.size(), 3u);
}

struct Node {
  std::string name;
};

TEST(GameCollectionUtilTest, SpanByIdentity) {
  auto a = std::make_shared<Node>(Node{"a"});
  auto b = std::make_shared<Node>(Node{"b"});
  auto c = std::make_shared<Node>(Node{"c"});
  auto d = std::make_shared<Node>(Node{"d"});
  auto twinOfB = std::make_shared<Node>(Node{"b"});
  const std::list<std::shared_ptr<Node>> seq = {a, b, c, d};
  using P = std::shared_ptr<Node>;

  const auto bc = GameCollectionUtil::Span<P>(seq, b, c);
  EXPECT_EQ(bc.size(), 2u);
  EXPECT_EQ(bc.count(b) + bc.count(c), 2u);
  EXPECT_THROW(GameCollectionUtil::Span<P>(seq, c, b), classlib::ArgumentError);
  EXPECT_THROW(GameCollectionUtil::Span<P>(seq, twinOfB, c), classlib::ArgumentError);
  const auto bb = GameCollectionUtil::Span<P>(std::list<P>{}, b, b);
  EXPECT_EQ(bb.size(), 1u);
  EXPECT_EQ(bb.count(b), 1u);
}

TEST(GameCollectionUtilTest, BuildAddRemove) {
  const std::vector<int> values = {1, 2, 3, 4, 2};
  auto map = GameCollectionUtil::FromArray(values);
  EXPECT_EQ(map.size(), 4u);
  EXPECT_EQ(map.at(3), 3);
  const auto odd = GameCollectionUtil::FromSequenceExcept<int>(values, [](int v) { return v % 2 == 0; });
  EXPECT_EQ(odd.size(), 2u);
  GameCollectionUtil::AddOne(map, 9);
  const std::vector<int> gone = {1, 9};
  GameCollectionUtil::RemoveAll(map, &gone);
  EXPECT_EQ(map.size(), 3u);
  const std::vector<int>* missing = nullptr;
  EXPECT_THROW(GameCollectionUtil::AddAll(map, missing), classlib::NullReferenceError);
  EXPECT_THROW(GameCollectionUtil::RemoveAll(map, missing), classlib::NullReferenceError);
  EXPECT_EQ(GameCollectionUtil::FromSingle(5).count(5), 1u);
  EXPECT_TRUE(GameCollectionUtil::Create<int>().empty());
}

struct Shade {
  int level;
  static const Shade Light;
  static const Shade Dark;
  static std::vector<const Shade*> DeclaredConstants() { return {&Light, &Dark}; }
};
const Shade Shade::Light{1};
const Shade Shade::Dark{2};

TEST(NamedConstantTest, BuiltOnceAndCached) {
  const auto& first = NamedConstant::GetAll<Shade>();
  const auto& second = NamedConstant::GetAll<Shade>();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(first.count(&Shade::Dark), 1u);
}

TEST(ListUtilTest, RemoveAtShifting) {
  std::vector<int> a = {1, 2, 3, 4};
  ListUtil::RemoveAtShifting(a, 1);
  EXPECT_EQ(a, (std::vector<int>{1, 3, 4}));
  ListUtil::RemoveAtShifting(a, 2);
  EXPECT_EQ(a, (std::vector<int>{1, 3}));
  EXPECT_THROW(ListUtil::RemoveAtShifting(a, 2), classlib::IndexOutOfRangeError);
}

TEST(AiPlayerRecordTest, EmptyAfterConstruction) {
  const AiPlayerRecord<GridPoint> record;
  EXPECT_FALSE(record.workers.has_value());
  EXPECT_EQ(record.cardName, "");
  EXPECT_EQ(record.secondCardName, "");
}

TEST(IsIndexValueTest, IntegersOnly) {
  EXPECT_FALSE(IsIndexValue(std::any()));
  EXPECT_TRUE(IsIndexValue(std::any(3)));
  EXPECT_TRUE(IsIndexValue(std::any(std::uint8_t{3})));
  EXPECT_TRUE(IsIndexValue(std::any(3L)));
  EXPECT_FALSE(IsIndexValue(std::any(3.0)));
  EXPECT_FALSE(IsIndexValue(std::any(std::string("north"))));
}

}  // namespace
}  // namespace app
