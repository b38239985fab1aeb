// Card option lists, the choice of an option and the hand-over of the turn,
// on matches played through the controller fixture.
#include "game/controller/match_steps.h"
#include "game/testing/relay_trace.h"
#include "game/testing/local_host_relay.h"
#include <gtest/gtest.h>

#include <set>

#include "app/protected_prefs.h"
#include "platform/core/math.h"
#include "game/records/card_names.h"
#include "game/names/shared_texts.h"
#include "game/names/turn_flow_config.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_geometry_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/records/card_catalog.h"

namespace game {
namespace {

using testing::ControllerFixture;

// The names of the effect routines started, in order.
std::vector<std::string> EffectRoutines() {
  std::vector<std::string> names;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) names.push_back(r.name);
  return names;
}

// Each test gets its own match fixture and a filled catalogue. Held cards, seats and flags are
// written through ControllerFields, the draw functions are called directly, and the lists are then
// read back from the card rules state.
class CardOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes the random draws the same in every run, so checks that depend on the
    // spread of the draws cannot pass one time and fail the next.
    platform::Random::InitState(99);
    auto object = platform::GameObject::New(std::string(config::kCardCatalogObjectName));
    catalog = object->AddComponent<CardCatalog>();
    catalog->FillFromCardTable();
  }
  // Goes through the rules state on every call, so a check made after a redraw sees the current
  // list. The pointer is dereferenced without a test, so draw a list first.
  std::vector<CardOption>& PoolOptions() { return *fx.gm().CardRules().slotEntries; }
  std::vector<CardOption>& SpecialEntryOptions() { return *fx.gm().CardRules().specialEntryOptions; }

  ControllerFixture fx;
  platform::Ref<CardCatalog> catalog;
};

// A card counts as held whether it is a player's first or second card: entry 0 of the pool goes to
// player 0 as first card, entry 3 to player 1 as second card. Repeated draws must each leave out
// both and start from a fresh list.
TEST_F(CardOptionsTest, PoolOptionsHoldEachUnheldPoolCardOnce) {
  const std::string held0 = catalog->optionPool[0];
  const std::string held1 = catalog->optionPool[3];
  fx.StartMatch(held0, "");
  ControllerFields::Board(fx.gm()).players[1].secondCardName = held1;
  for (int round = 0; round < 20; ++round) {
    game::GameManager::MatchSteps::DrawOptionPoolCards(fx.gm());
    std::set<std::string> names;
    for (const CardOption& o : PoolOptions()) {
      EXPECT_TRUE(catalog->IsOptionPoolCard(o.cardName));
      // The stored index points into cardNames, the whole catalogue, and not into optionPool.
      EXPECT_EQ(catalog->cardNames[static_cast<std::size_t>(o.catalogIndex)], o.cardName);
      names.insert(o.cardName);
    }
    EXPECT_EQ(PoolOptions().size(), catalog->optionPool.size() - 2);
    // The set drops duplicates, so equal sizes mean that no card was offered twice.
    EXPECT_EQ(names.size(), PoolOptions().size());
    EXPECT_FALSE(names.count(held0) || names.count(held1));
  }
}

TEST_F(CardOptionsTest, EveryPoolCardHeldGivesAnEmptyListAndASelectionOnlyClearsTheWait) {
  // Cutting the pool down to the two cards dealt on the next line leaves nothing to offer.
  catalog->optionPool = {std::string(cards::LowerTargetCard.name()), std::string(cards::HigherTargetCard.name())};
  fx.StartMatch(std::string(cards::LowerTargetCard.name()), std::string(cards::HigherTargetCard.name()));
  GameManager& gm = fx.gm();
  // A chosen option becomes the first card of the player whose second card is OptionSelectCard.
  // Giving it to player 0 makes the unchanged first card below a real check.
  ControllerFields::Board(gm).players[0].secondCardName = std::string(cards::OptionSelectCard.name());
  game::GameManager::MatchSteps::DrawOptionPoolCards(gm);
  EXPECT_TRUE(PoolOptions().empty());
  // Set by hand, so that finding it false afterwards shows the selection itself cleared it.
  ControllerFields::Turn(gm).awaitingNetwork = true;
  gm.SelectCardOption(-1, true);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_EQ(gm.Board().players[0].cardName, cards::LowerTargetCard.name());
  EXPECT_EQ(gm.CardRules().optionIndex, kNone);
}

TEST_F(CardOptionsTest, SpecialEntryOptionsHaveOneSpecialEntryAndSevenDistinctCards) {
  fx.StartMatch();
  std::set<int> specialSlots;
  for (int round = 0; round < 60; ++round) {
    game::GameManager::MatchSteps::DrawCardListWithSpecialEntry(fx.gm());
    // Fatal on purpose, as the loop below indexes slots 0 to 7.
    ASSERT_EQ(SpecialEntryOptions().size(), 8u);
    std::set<int> indices;
    for (std::size_t slot = 0; slot < 8; ++slot) {
      const CardOption& o = SpecialEntryOptions()[slot];
      if (o.catalogIndex == kNone) {
        specialSlots.insert(static_cast<int>(slot));
        EXPECT_TRUE(o.cardName.empty());
      } else {
        indices.insert(o.catalogIndex);
        EXPECT_EQ(catalog->cardNames[static_cast<std::size_t>(o.catalogIndex)], o.cardName);
      }
    }
    // Special entries are kept out of this set, so seven distinct indices in eight slots leave
    // room for one special entry at most.
    EXPECT_EQ(indices.size(), 7u);
  }
  // Over the 60 draws the special entry must turn up in at least five of the eight slots.
  EXPECT_GT(specialSlots.size(), 4u);  // the special slot moves
}

TEST_F(CardOptionsTest, SpecialEntryOptionsEndWithASmallCatalogue) {
  fx.StartMatch();
  // With three names left, the list ends early: three cards and the special entry make four, not
  // eight.
  catalog->cardNames.resize(3);
  game::GameManager::MatchSteps::DrawCardListWithSpecialEntry(fx.gm());
  ASSERT_EQ(SpecialEntryOptions().size(), 4u);
  std::set<int> indices;
  for (const CardOption& o : SpecialEntryOptions()) indices.insert(o.catalogIndex);
  // Compared as sets, because the order of the entries is random.
  EXPECT_EQ(indices, (std::set<int>{kNone, 0, 1, 2}));
  // No catalogue at all: the special entry alone.
  catalog->gameObject()->set_name("Elsewhere");
  // Only the object's name has changed and the component still exists, so the shorter list shows
  // that the draw finds the catalogue by object name.
  game::GameManager::MatchSteps::DrawCardListWithSpecialEntry(fx.gm());
  ASSERT_EQ(SpecialEntryOptions().size(), 1u);
  EXPECT_EQ(SpecialEntryOptions()[0].catalogIndex, kNone);
}

TEST_F(CardOptionsTest, SelectionsWalkThroughPoolOptions) {
  fx.StartMatch();
  GameManager& gm = fx.gm();
  ControllerFields::Board(gm).players[1].secondCardName = std::string(cards::OptionSelectCard.name());
  game::GameManager::MatchSteps::DrawOptionPoolCards(gm);
  ASSERT_GE(PoolOptions().size(), 2u);
  // An index of -1 asks for the next option: from none chosen to entry 0, then to entry 1. The
  // true marks a call that has arrived from the relay and is applied at once, while false is a
  // local request.
  gm.SelectCardOption(-1, true);
  EXPECT_EQ(gm.Board().players[1].cardName, PoolOptions()[0].cardName);
  gm.SelectCardOption(-1, true);
  EXPECT_EQ(gm.Board().players[1].cardName, PoolOptions()[1].cardName);
  EXPECT_EQ(gm.CardRules().optionIndex, 1);
  // A peer's index outside the list, at either end, changes nothing.
  for (int bad : {static_cast<int>(PoolOptions().size()), 1000, -2, -1000}) {
    // Set again on every pass, since each refused call clears it. A bad index must still end the
    // wait.
    ControllerFields::Turn(gm).awaitingNetwork = true;
    gm.SelectCardOption(bad, true);
    EXPECT_FALSE(gm.Turn().awaitingNetwork);
    EXPECT_EQ(gm.CardRules().optionIndex, 1);
    EXPECT_EQ(gm.Board().players[1].cardName, PoolOptions()[1].cardName);
  }
}

TEST_F(CardOptionsTest, OnlineSelectionIsSentAndWaitsForTheRelay) {
  fx.StartMatch();
  GameManager& gm = fx.gm();
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Board(gm).players[0].secondCardName = std::string(cards::OptionSelectCard.name());
  game::GameManager::MatchSteps::DrawOptionPoolCards(gm);
  // Without a relay nothing is sent and nothing changes.
  gm.SelectCardOption(3, false);
  EXPECT_EQ(gm.CardRules().optionIndex, kNone);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  gm.SelectCardOption(3, false);
  const auto options = testing::RelayCommandArgs<relay::args::SelectCardOption>(*relay, "SelectCardOption");
  ASSERT_EQ(options.size(), 1u);
  // The call was given 3, yet 0 is sent: nothing had been chosen, so the next option is the first
  // entry.
  EXPECT_EQ(std::get<0>(options[0]), 0);
  EXPECT_TRUE(gm.Turn().awaitingNetwork);
  // Sending does not touch the card; it changes when the call comes back.
  EXPECT_TRUE(gm.Board().players[0].cardName.empty());
  // The relay's call comes back with the sent index.
  gm.SelectCardOption(0, true);
  EXPECT_EQ(gm.Board().players[0].cardName, PoolOptions()[0].cardName);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
}

// Adds a position in which player 0 is to move and holds the hand-over card. The name and rating
// are distinct values, so the tests can recognise them in the saved fields.
class HandOverTest : public CardOptionsTest {
 protected:
  void SetUp() override {
    // The override replaces the base version, so it must be called here, and first, to have the
    // seed and catalogue ready before the match starts.
    CardOptionsTest::SetUp();
    fx.StartMatch(std::string(cards::HandOverCard.name()), "");
    fx.PlaceAll({"a1", "b2", "e5", "d4"});
    // A fatal failure in SetUp keeps the test body from running, so no test starts from the wrong
    // player's turn.
    ASSERT_EQ(fx.gm().Turn().currentPlayer, 0);
    ControllerFields::Board(fx.gm()).players[0].displayName = "Ann";
    ControllerFields::Board(fx.gm()).players[0].rating = 1600;
  }
};

TEST_F(HandOverTest, TheLocalSeatFollowsTheTurn) {
  GameManager& gm = fx.gm();
  // The local seat is the one to move, so it passes to player 1 along with the turn.
  ControllerFields::Seats(gm).localPlayer = 0;
  ControllerFields::Turn(gm).awaitingNetwork = true;
  fx.OpenLog();
  const platform::Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  ControllerFields::Support(gm).aiBridge = bridge;
  // Any non-zero state would do: a released bridge goes back to 0, as the next test shows.
  bridge->state = 3;
  gm.HandOverTurn(1);
  EXPECT_EQ(gm.Seats().localPlayer, 1);
  EXPECT_EQ(gm.Seats().handOverTarget, 1);
  EXPECT_EQ(gm.Seats().savedCurrentPlayer, 0);
  EXPECT_EQ(gm.Seats().savedPlayerName, "Ann");
  EXPECT_EQ(gm.Seats().handOverValue, 1600);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  // The turn advance began the hand-over: player 1 plays now, with the plain
  // card, and the request is taken.
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  EXPECT_TRUE(gm.CardRules().cardSwapActive);
  EXPECT_FALSE(gm.CardRules().handOverSwitch);
  EXPECT_EQ(gm.Board().players[1].cardName, cards::DefaultCard.name());
  // The player other than 1 (player 0) holds the hand-over card: the
  // computer bridge is not released.
  EXPECT_EQ(bridge->state, 3);
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 tests for a prefix. The log counts players from one, so player 1 appears
  // as 2.
  EXPECT_EQ(lines[0].rfind(std::string(config::kHandOverLogPrefix) + "2", 0), 0u);
  EXPECT_EQ(EffectRoutines().front(), "DestroyCellIndicatorsC");
}

TEST_F(HandOverTest, APeerWhoseSeatIsNotToMoveWaitsWithoutASeat) {
  GameManager& gm = fx.gm();
  // Player 0 is to move, so this seat is the waiting one. It loses its seat during the hand-over
  // and the old number is kept in savedLocalPlayer.
  ControllerFields::Seats(gm).localPlayer = 1;
  const platform::Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  ControllerFields::Support(gm).aiBridge = bridge;
  bridge->state = 3;
  gm.HandOverTurn(0);
  EXPECT_EQ(gm.Seats().localPlayer, kNone);
  EXPECT_EQ(gm.Seats().savedLocalPlayer, 1);
  // The named player gets the turn, and the other player than 0 (player 1)
  // does not hold the hand-over card: the bridge is released.
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  EXPECT_EQ(bridge->state, 0);
}

TEST_F(HandOverTest, RandomSeatMakesTheReceivingPlayerHumanForTheTurn) {
  GameManager& gm = fx.gm();
  ControllerFields::Seats(gm).randomSeat = true;
  ControllerFields::Board(gm).players[1].isComputer = true;
  gm.HandOverTurn(1);
  EXPECT_FALSE(gm.Board().players[1].isComputer);
  // The flag records that the computer setting was switched off by the hand-over.
  EXPECT_TRUE(gm.CardRules().handOverSwappedComputer);
}

TEST_F(HandOverTest, APendingPassKeepsTheEarlierTargetAndAnUnknownPlayerIsRefused) {
  GameManager& gm = fx.gm();
  const int turns = gm.Turn().turnCounter;
  // Index 7 names no player, so the call must return before it advances the turn or raises the
  // request.
  gm.HandOverTurn(7);
  EXPECT_EQ(gm.Turn().turnCounter, turns);
  EXPECT_FALSE(gm.CardRules().handOverSwitch);
  ControllerFields::CardRules(gm).passPending = true;
  ControllerFields::Seats(gm).handOverTarget = 1;
  // Asks for player 0 while a pass to player 1 is pending; the stored target wins and player 1
  // moves.
  gm.HandOverTurn(0);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  EXPECT_EQ(gm.Seats().savedCurrentPlayer, kNone);  // nothing saved
}

TEST_F(HandOverTest, CellEffectOverAWorkerAtItsBuildingHeight) {
  GameManager& gm = fx.gm();
  ControllerFields::Geometry(gm).cellSize = 2.0f;
  ControllerFields::Geometry(gm).groundHeight = 1.5f;
  ControllerFields::Geometry(gm).levelHeight1 = 10.0f;
  // Cells run from -2 to 2 and the array from 0 to 4, hence the + 2: b2 is heights[1][1].
  ControllerFields::Board(gm).heights[-1 + 2][-1 + 2] = 1;  // under the worker on b2 = (-1, -1)
  gm.ShowCellEffectAtHeight(0, 1);
  EXPECT_EQ(gm.CardRules().cellEffectPlayer, 0);
  EXPECT_EQ(gm.CardRules().cellEffectWorker, 1);
  // The older tagged effects are destroyed before the new one is spawned. The check is fatal
  // because entry 2 is read next.
  ASSERT_EQ(EffectRoutines(), (std::vector<std::string>{"DestroyTaggedE", "DestroyTaggedH", "SpawnWorkerCellEffectB"}));
  const StartedEffectRoutine& cell = StartedEffectRoutines()[2];
  EXPECT_TRUE(cell.flag);
  EXPECT_EQ(cell.point.x, -2.0f);
  // x and z are cell times cell size, -1 * 2 = -2. The height is 1.5 + 9.5 + 5 + 0.2 = 16.2,
  // spelled out in float terms because the comparison is exact.
  EXPECT_EQ(cell.point.y, 1.5f + 0.95f * 10.0f + 5.0f + 0.2f);
  EXPECT_EQ(cell.point.z, -2.0f);
  // No such worker: nothing happens.
  gm.ShowCellEffectAtHeight(0, 5);
  gm.ShowCellEffectAtHeight(3, 0);
  // Still three routines: a bad worker or player is turned away before even the destroy routines
  // start.
  EXPECT_EQ(EffectRoutines().size(), 3u);
}

}  // namespace
}  // namespace game
