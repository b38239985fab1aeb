/*
 * Checks registration, name lookup, the fixed sets and pair compatibility of the card catalogue.
 * The fixture supplies one empty catalogue under the object name that the static lookup searches
 * for, so a test must register cards before it expects any in it. The compatibility tests pass a
 * definition set by hand or, in one case, take it from a scene controller. Many expected names are
 * drawn from the table by index, which keeps those assertions independent of the card wording.
 */
#include "game/records/card_catalog.h"

#include <gtest/gtest.h>

#include "game/controller/game_manager.h"
#include "rules/powers/combinations.h"

#include <algorithm>
#include <set>

#include "classlib/errors.h"
#include "game/names/turn_flow_config.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"

namespace game {
namespace {

class CardCatalogTest : public ::testing::Test {
 protected:
  CardCatalogTest() {
    catalog = platform::GameObject::New(std::string(config::kCardCatalogObjectName))->AddComponent<CardCatalog>();
  }
  // Declared before the reference, so the engine exists when the constructor body makes the
  // catalogue object and is destroyed after the reference is gone.
  platform::testing::ScopedEngine engine;
  platform::Ref<CardCatalog> catalog;
};

TEST_F(CardCatalogTest, RebuildRegistersTheSixtySixCardsAsInactiveTaggedMarkers) {
  EXPECT_EQ(catalog->cardCount, 0);
  EXPECT_EQ(catalog->baseRange, (CardCatalog::Range{1, 66}));
  catalog->Rebuild();
  ASSERT_EQ(catalog->cardCount, 66);
  ASSERT_EQ(catalog->cardObjects.size(), 66u);
  ASSERT_EQ(catalog->cardTexts.size(), 66u);
  for (int k = 0; k < 66; ++k) {
    const auto at = static_cast<std::size_t>(k);
    EXPECT_EQ(catalog->cardNames[at], CardCatalog::CardName(k));
    EXPECT_EQ(catalog->cardTexts[at], CardCatalog::CardText(k));
    EXPECT_FALSE(catalog->cardObjects[at]->activeSelf());
    EXPECT_EQ(catalog->cardObjects[at]->tag(), catalog_config::kCardTag);
    EXPECT_EQ(catalog->cardObjects[at]->name(), CardCatalog::CardName(k));
  }
  // The markers are inactive, so a name search among active objects misses them.
  EXPECT_EQ(platform::GameObject::Find(CardCatalog::CardName(3)), nullptr);
  // A second rebuild registers everything again, in the same order.
  catalog->Rebuild();
  ASSERT_EQ(catalog->cardCount, 132);
  // Entry 66 + k must repeat card k, which shows that registration appends and neither overwrites
  // nor skips duplicates.
  for (int k = 0; k < 66; ++k) EXPECT_EQ(catalog->cardNames[static_cast<std::size_t>(66 + k)], CardCatalog::CardName(k));
}

TEST_F(CardCatalogTest, RangesAndTableEnds) {
  struct Case {
    int first, last;
    std::vector<std::string> names;
  };
  // Each case gives first, last and the expected names. For 66..67 the indices are 65 and 66, and
  // the second lies past the table, so its name is empty; 0..1 does the same below the table with
  // index -1.
  const std::vector<Case> cases = {
      {5, 4, {}},
      {1, 0, {}},
      {1, 1, {CardCatalog::CardName(0)}},
      {66, 67, {CardCatalog::CardName(65), ""}},
      {0, 1, {"", CardCatalog::CardName(0)}},
  };
  for (const Case& c : cases) {
    auto fresh = platform::GameObject::New("Fresh")->AddComponent<CardCatalog>();
    fresh->RegisterRange(c.first, c.last);
    EXPECT_EQ(fresh->cardNames, c.names) << c.first << ".." << c.last;
    EXPECT_EQ(fresh->cardCount, static_cast<int>(c.names.size()));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      if (c.names[i].empty()) {
        EXPECT_EQ(fresh->cardTexts[i], "");
      }
    }
  }
  EXPECT_EQ(CardCatalog::CardName(41), std::string(kCardRows[41].name));
  EXPECT_EQ(CardCatalog::CardName(42), std::string(kCardRows[42].name));
  EXPECT_EQ(CardCatalog::CardName(66), "");
  EXPECT_EQ(CardCatalog::CardName(-1), "");
  EXPECT_EQ(CardCatalog::CardText(-1), "");

  // Extra ranges with a zero end are skipped.
  catalog->baseRange = {1, 2};
  // One zero end is enough to skip a range, so of these three just 10..11 adds cards, at indices 9
  // and 10.
  catalog->extraRanges[0] = {0, 10};
  catalog->extraRanges[1] = {10, 0};
  catalog->extraRanges[2] = {10, 11};
  catalog->Rebuild();
  EXPECT_EQ(catalog->cardNames, (std::vector<std::string>{CardCatalog::CardName(0), CardCatalog::CardName(1),
                                                          CardCatalog::CardName(9), CardCatalog::CardName(10)}));
}

TEST_F(CardCatalogTest, FindCardNameIgnoresLetterCaseAndSpacesAndReturnsTheHeldName) {
  // No cards registered yet: the card table answers, as a rebuilt catalogue would.
  EXPECT_EQ(CardCatalog::FindCardName("hOURglass"), "Hourglass");
  // From here the static lookup finds a scene catalogue that holds cards and searches its markers
  // instead of the table.
  catalog->Rebuild();
  const std::string name = CardCatalog::CardName(12);
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(catalog->FindRegisteredName(lower), name);
  EXPECT_EQ(catalog->FindRegisteredName(" " + lower + " "), name);
  EXPECT_EQ(CardCatalog::FindCardName(lower), name);
  EXPECT_EQ(catalog->FindRegisteredName("no such card"), "");
  EXPECT_EQ(catalog->FindRegisteredName(""), "");
  // The third normalisation is the caller's: an underscore stays and misses.
  EXPECT_EQ(catalog->FindRegisteredName("_" + lower), "");
  // The catalogue's own objects count: a renamed marker is found by its new name.
  catalog->cardObjects[12]->set_name("Renamed");
  EXPECT_EQ(CardCatalog::FindCardName("RENAMED"), "Renamed");
}

TEST_F(CardCatalogTest, FixedSetsAreExactAndKeepTheirShape) {
  int special = 0, extended = 0, pool = 0;
  for (int k = 0; k < 66; ++k) {
    const std::string name = CardCatalog::CardName(k);
    const bool s = CardCatalog::IsSpecialCard(name), e = CardCatalog::IsExtendedCard(name);
    const bool o = CardCatalog::IsInOptionPoolSet(name);
    special += s;
    extended += e;
    pool += o;
    EXPECT_FALSE(s && e) << name;
    if (o) {
      EXPECT_TRUE(e) << name;
    }
  }
  // A number listed twice in a set would still match one card, so the total would fall short of
  // the array's length.
  EXPECT_EQ(special, 10);
  EXPECT_EQ(extended, 30);
  EXPECT_EQ(pool, 10);
  EXPECT_TRUE(CardCatalog::IsExtendedCard(catalog_config::kExtendedExtraName));
  const std::string special19 = CardCatalog::CardName(18);
  std::string lower = special19;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The sets compare exact text, so the lower-case form of a member is refused, unlike in the name
  // lookups.
  EXPECT_TRUE(CardCatalog::IsSpecialCard(special19));
  EXPECT_FALSE(CardCatalog::IsSpecialCard(lower));
  // No Rebuild is needed: the pool is filled by the member's default initialiser, not by
  // registration.
  EXPECT_TRUE(catalog->IsOptionPoolCard(CardCatalog::CardName(3)));  // card 4
  EXPECT_FALSE(catalog->IsOptionPoolCard(CardCatalog::CardName(0)));
}

TEST(CardCompatibilityTest, AnExclusionInEitherDirectionAndTheLastDefinitionCount) {
  const std::string x = CardCatalog::CardName(1), y = CardCatalog::CardName(2), z = CardCatalog::CardName(3);
  CardDefinitionSet set;
  // Only y carries an exclusion, so asking in both orders exercises the search of the first card's
  // entry and of the second's.
  set.entries = {{x, {}}, {y, {x}}, {z, {}}};
  EXPECT_FALSE(CardCatalog::AreCardsCompatible(set, x, y));
  EXPECT_FALSE(CardCatalog::AreCardsCompatible(set, y, x));
  EXPECT_TRUE(CardCatalog::AreCardsCompatible(set, x, z));
  EXPECT_TRUE(CardCatalog::AreCardsCompatible(set, z, x));
  EXPECT_TRUE(CardCatalog::AreCardsCompatible(set, x, x));
  // Letter case and the normalisation pairs do not matter.
  std::string lower = z;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(CardCatalog::AreCardsCompatible(set, lower, x));
  // No definition: never compatible.
  EXPECT_FALSE(CardCatalog::AreCardsCompatible(set, x, "Nobody"));
  // Real cards the definitions do not list (the match scene may hold none)
  // are judged as the rules judge their powers.
  const CardDefinitionSet none;
  // Counts refused pairs so that the check after the loops fails if the comparison met none; the
  // loops alone would pass even if no pair were ever refused.
  int refused = 0;
  for (int i = 0; i < 66; ++i) {
    for (int j = 0; j < 66; ++j) {
      const std::string a = CardCatalog::CardName(i), b = CardCatalog::CardName(j);
      // Pairs are compared where GameManager::MapCardName yields a result for both names; the
      // others are passed over.
      if (a.empty() || b.empty() || !GameManager::MapCardName(a) || !GameManager::MapCardName(b)) continue;
      const bool allowed = rules::CheckCombination({a, b}).empty();
      refused += allowed ? 0 : 1;
      ASSERT_EQ(CardCatalog::AreCardsCompatible(none, a, b), allowed) << a << " / " << b;
    }
  }
  EXPECT_GT(refused, 0);
  // A card that excludes itself.
  set.entries.push_back({z, {z}});
  // The entry just added for z sits at index 3 and replaces the one at index 2, so z now excludes
  // itself.
  EXPECT_FALSE(CardCatalog::AreCardsCompatible(set, z, z));
  // The last definition of a name wins: a later x without exclusions does
  // not lift y's exclusion, but a later y without one does.
  set.entries.push_back({y, {}});
  // The empty y entry at index 4 is the one consulted, so the exclusion of x at index 1 no longer
  // applies.
  EXPECT_TRUE(CardCatalog::AreCardsCompatible(set, x, y));
}

TEST(CardCompatibilityTest, ReadsTheSceneControllersDefinitions) {
  platform::testing::ScopedEngine engine;
  const std::string x = CardCatalog::CardName(4), y = CardCatalog::CardName(5);
  // No controller exists yet, so the call must raise instead of falling back to the rules' check.
  EXPECT_THROW(CardCatalog::AreCardsCompatible(x, y), classlib::InvalidOperationError);
  testing::ControllerFixture fx;
  ControllerFields::CardDefinitions(fx.gm()).entries = {{x, {y}}, {y, {}}};
  EXPECT_FALSE(CardCatalog::AreCardsCompatible(x, y));
  // Editing the live set in place shows that the next call reads the controller's current
  // definitions and no earlier copy.
  ControllerFields::CardDefinitions(fx.gm()).entries[0].excludedCards.clear();
  EXPECT_TRUE(CardCatalog::AreCardsCompatible(y, x));
}

TEST(CardOptionTest, StartsEmpty) {
  CardOption option;
  EXPECT_EQ(option.cardName, "");
  EXPECT_EQ(option.catalogIndex, 0);
}

}  // namespace
}  // namespace game
