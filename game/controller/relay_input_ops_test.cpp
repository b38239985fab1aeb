/*
 * Checks how the relay operations treat indices outside the match's lists and how the special
 * entry's list is opened, using a match started by the controller fixture. State is prepared
 * through ControllerFields, the operation is called directly with no network involved, and the
 * result is read back through the controller's read-only accessors. The first test runs a table of
 * calls that must leave the state alone; the second follows one list through three openings in a
 * row, so its steps depend on their order.
 */
#include "game/controller/relay_input_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/records/card_names.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

class RelayInputOpsTest : public ::testing::Test, public testing::ControllerFixture {
 protected:
  void SetUp() override { StartMatch(); }
};

// A message body checks its indices first; an operation called with one out
// of range anyway changes nothing (and writes nothing outside the lists).
TEST_F(RelayInputOpsTest, AnIndexOutsideTheMatchsListsChangesNothing) {
  // A pool list of two entries makes index 2 the first one past the end, while specialEntryOptions
  // stays null for the missing-list case.
  ControllerFields::CardRules(gm()).slotEntries = std::make_shared<std::vector<CardOption>>(2);
  // Both flags start false because RemotePlayerCardSet raises them; had they been true already, a
  // wrongly accepted seat would go unnoticed.
  gm().setup.setupStarted = gm().setup.matchCreated = false;
  const int seats = static_cast<int>(gm().Board().players.size());
  const std::string card(cards::CounterHintCard.name());
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"a counted action of no seat", [&] { relay_input::RemoteLinkedActionCounted(gm(), kMaxPlayers); }},
      {"a counted action of seat -1", [&] { relay_input::RemoteLinkedActionCounted(gm(), -1); }},
      {"the name of no seat", [&] { relay_input::RemotePlayerShown(gm(), seats, "name", {}, 7); }},
      {"the card of no seat", [&] { relay_input::RemotePlayerCardSet(gm(), seats, card); }},
      {"an option past the list", [&] { relay_input::PoolOptionOffered(gm(), 2, CardOption{"x", 3}); }},
      {"an option of a missing list", [&] { relay_input::SpecialEntryOptionOffered(gm(), 0, CardOption{"x", 3}); }},
      {"an option assigned past the list", [&] { relay_input::PoolOptionAssigned(gm(), 0, 2); }},
      {"an option assigned to no seat", [&] { relay_input::PoolOptionAssigned(gm(), seats, 0); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    // The snapshots are taken anew for each call and hold copies. The option list is copied by its
    // contents, since a copied pointer would compare the list with itself.
    const PerPlayer<int> counters = gm().CardRules().cardCounter;
    const std::vector<CardOption> options = *gm().CardRules().slotEntries;
    const std::string firstCard = gm().Board().players[0].cardName;
    call();
    EXPECT_EQ(gm().CardRules().cardCounter, counters);
    EXPECT_EQ(*gm().CardRules().slotEntries, options);
    EXPECT_EQ(gm().CardRules().specialEntryOptions, nullptr);
    EXPECT_EQ(gm().CardRules().optionIndex, kNone);
    EXPECT_EQ(gm().Board().players[0].cardName, firstCard);
    EXPECT_FALSE(gm().setup.setupStarted || gm().setup.matchCreated);
  }
}

// Opening list B always ends the wait for it and clears its choice; a list
// that exists keeps its entries, and a new one is made only when asked.
TEST_F(RelayInputOpsTest, OpeningListBEndsTheWaitAndKeepsAListThatExists) {
  ControllerFields::CardRules(gm()).specialEntryOptionIndex = 1;
  ControllerFields::Turn(gm()).awaitingNetwork = true;
  // With no slot count the choice and the wait are cleared, yet no list appears.
  relay_input::SpecialEntryListOpened(gm(), std::nullopt);
  EXPECT_EQ(gm().CardRules().specialEntryOptions, nullptr);
  EXPECT_EQ(gm().CardRules().specialEntryOptionIndex, kNone);
  EXPECT_FALSE(gm().Turn().awaitingNetwork);

  relay_input::SpecialEntryListOpened(gm(), 3);
  ASSERT_NE(gm().CardRules().specialEntryOptions, nullptr);
  relay_input::SpecialEntryOptionOffered(gm(), 2, CardOption{"kept", 5});
  ControllerFields::Turn(gm()).awaitingNetwork = true;
  // Asks for 1 slot while a list of 3 exists. The size must stay 3 and the entry in slot 2 must
  // survive, and the wait set again just above must still end.
  relay_input::SpecialEntryListOpened(gm(), 1);
  ASSERT_EQ(gm().CardRules().specialEntryOptions->size(), 3u);
  EXPECT_EQ((*gm().CardRules().specialEntryOptions)[2], (CardOption{"kept", 5}));
  EXPECT_FALSE(gm().Turn().awaitingNetwork);
}

}  // namespace
}  // namespace game
