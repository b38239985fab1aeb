/*
 * Checks that the card catalogue, the rules engine's power table and the controller's card
 * constants describe the same cards. The tests walk the tables and resolve rows through the
 * catalogue's lookup functions. They cover what the compile-time table check leaves open: distinct
 * card texts, display names that match the powers, and which indices have a constant.
 */
#include "game/records/card_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <utility>
#include <string>

#include "rules/powers/power_definition.h"
#include "rules/powers/power_data.h"
#include "game/records/card_names.h"

namespace game {
namespace {

TEST(CardTableTest, SixtySixDistinctNamesAndTextsAndNoNameIsAText) {
  // A set drops duplicates, so a size of 66 proves that no name and no text occurs twice.
  std::set<std::string_view> names, texts;
  for (const CardRow& row : kCardRows) {
    names.insert(row.name);
    texts.insert(CatalogCardText(row.index));
    EXPECT_FALSE(CatalogCardText(row.index).empty()) << row.name;
  }
  EXPECT_EQ(names.size(), kCatalogCardCount);
  EXPECT_EQ(texts.size(), kCatalogCardCount);
  for (std::string_view name : names) EXPECT_EQ(texts.count(name), 0u) << name;
}

TEST(CardTableTest, ACardIsNamedByItsPowersDisplayNameSoTheRulesPlayThatPower) {
  int withoutPower = 0;
  for (const CardRow& row : kCardRows) {
    if (row.powerRawName.empty()) {
      ++withoutPower;
      EXPECT_EQ(rules::PowerDefinition::FromName(std::string(row.name)), nullptr);
      continue;
    }
    const rules::PowerDefinition* power = rules::PowerDefinition::FromName(row.powerRawName);
    // ASSERT ends the test here, because the lines below dereference power.
    ASSERT_NE(power, nullptr) << row.name;
    EXPECT_EQ(power->Name(), row.name);
    // Addresses are compared: the raw name and the display name must lead to one definition
    // object, not to two equal ones.
    EXPECT_EQ(&rules::PowerDefinition::ByName(row.name), power);
    EXPECT_EQ(CatalogCardText(row.index), power->Text()) << row.name;
  }
  // Only the option card, whose holder takes another card, has no power.
  EXPECT_EQ(withoutPower, 1);
  EXPECT_TRUE(kCardRows[static_cast<std::size_t>(cards::OptionSelectCard.index)].powerRawName.empty());
}

TEST(CardTableTest, LookupsOutsideTheCatalogueAnswerNothing) {
  EXPECT_EQ(CatalogCardName(-1), "");
  // 66 is the first index past the last card, 65.
  EXPECT_EQ(CatalogCardName(66), "");
  EXPECT_EQ(CatalogCardText(66), "");
  EXPECT_EQ(CatalogIndexOf("Hare"), 10);
  EXPECT_EQ(CatalogIndexOf("hare"), -1);  // exact text
  EXPECT_EQ(CatalogIndexOf(""), -1);
}

TEST(CardNamesTest, FiftyNineConstantsEachTheCatalogueTextAtItsIndex) {
  std::set<int> indices;
  for (const cards::CardId& card : cards::kControllerCards) {
    indices.insert(card.index);
    EXPECT_EQ(card.name(), kCardRows[static_cast<std::size_t>(card.index)].name);
  }
  EXPECT_EQ(std::size(cards::kControllerCards), 59u);
  EXPECT_EQ(indices.size(), 59u);
  // These seven indices have no constant: 66 cards less 7 leaves the 59 counted above.
  for (int unused : {11, 29, 31, 54, 56, 62, 63}) EXPECT_EQ(indices.count(unused), 0u) << unused;
}

TEST(CardNamesTest, WorkerCountsOfTheSlotCardsFitTheirPowers) {
  // (workers at the start, most workers) of the card's power.
  auto counts = [](cards::CardId card) {
    for (const rules::PowerRow& r : rules::kPowerRows) {
      if (std::string_view(r.RawName) == kCardRows[static_cast<std::size_t>(card.index)].powerRawName) {
        return std::pair<int, int>(r.StartWorkers, r.WorkerCount);
      }
    }
    // (0, 0) fits no expectation below, so a card whose power is not found fails the test.
    return std::pair<int, int>(0, 0);
  };
  for (cards::CardId card : {cards::MarkedTargetCard, cards::WinCellClaimCard, cards::ThreeWorkerCard}) {
    EXPECT_EQ(counts(card), (std::pair<int, int>(3, 3))) << card.name();
  }
  // The extra-worker card grows to four, the one-slot card by one.
  EXPECT_EQ(counts(cards::ExtraWorkerCard), (std::pair<int, int>(2, 4)));
  EXPECT_EQ(counts(cards::OneCellActionCard), (std::pair<int, int>(2, 3)));
}

TEST(CardNamesTest, TheSecondWorkerCardsNameOccursInNoOtherCardName) {
  // Some rules look for it inside a card name.
  for (const CardRow& row : kCardRows) {
    // The card's own row would match at position 0.
    if (row.index == cards::SecondWorkerCard.index) continue;
    EXPECT_EQ(row.name.find(cards::SecondWorkerCard.name()), std::string_view::npos) << row.name;
  }
}

}  // namespace
}  // namespace game
