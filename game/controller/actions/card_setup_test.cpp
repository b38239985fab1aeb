/*
 * Runs the card set-up of a match through GameManager and checks what it leaves behind. Each
 * fixture test stores choices in the protected prefs, fills the set-up entry list if a draw is
 * wanted, calls ResolveRandomCards and then reads the board, the card rules, the prefs or the log.
 * The prefs are shared by key rather than held by the fixture, so SetUp blanks both card keys
 * before a test stores its own. Tests of the log open it before the cards are resolved and flush
 * the writer before reading the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "platform/core/math.h"
#include "game/controller/controller_fields.h"
#include "game/testing/relay_trace.h"
#include "game/controller/actions/queries_config.h"
#include "game/names/network_config.h"
#include "game/names/turn_flow_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/names/shared_texts.h"
#include "game/records/card_catalog.h"
#include "game/records/card_option.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/records/setup_entry.h"
#include "game/model/scene_settings.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using testing::ControllerFixture;

std::string S(std::string_view text) { return std::string(text); }

TEST(MapCardNameTest, ACatalogueCardPlaysItsOwnPowerAndNothingElseHasOne) {
  EXPECT_EQ(GameManager::MapCardName("Plain"), std::optional<std::string>("Plain"));
  EXPECT_EQ(GameManager::MapCardName("Ferret"), std::optional<std::string>("Ferret"));
  EXPECT_EQ(GameManager::MapCardName("Wedge"), std::optional<std::string>("Wedge"));
  EXPECT_EQ(GameManager::MapCardName("plain"), std::nullopt);  // exact text only
  EXPECT_EQ(GameManager::MapCardName(""), std::nullopt);
  EXPECT_EQ(GameManager::MapCardName("Wildcard"), std::nullopt);  // the option card plays its option
  EXPECT_EQ(GameManager::MapCardName(config::kRandomCardMarker), std::nullopt);
  // Every power name given to a new match is one the rules engine knows.
  for (const CardRow& row : kCardRows) {
    const std::optional<std::string> power = GameManager::MapCardName(row.name);
    if (!power) continue;
    match::GameMatch m;
    // MapCardName hands back the row's own name, not its powerRawName, so this proves that the
    // engine accepts the catalogue name itself. Rows without a power were skipped above.
    EXPECT_NO_THROW(m.NewGame(&match::AgentKind::Kind0(), nullptr, 2, 0, power, std::nullopt, -1.0, 0.1)) << row.name;
  }
}

class CardSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    ControllerFields::Seats(gm).isOnline = false;
    // An empty stored choice returns before it touches the player, so a name already on the board
    // would survive the resolve and show up as a result.
    ControllerFields::Board(gm).players[0].cardName.clear();
    ControllerFields::Board(gm).players[1].cardName.clear();
    // The draw finds this list by the object's name; without the object the pool is empty.
    entries = platform::GameObject::New(S(kSetupEntriesObjectName))->AddComponent<SetupEntryList>();
    Store(config::kCardKeyFirst, "");
    Store(config::kCardKeySecond, "");
    // Every catalogue card is known to the compatibility test and compatible.
    ControllerFields::CardDefinitions(gm).entries.clear();
    for (const CardRow& row : kCardRows) ControllerFields::CardDefinitions(gm).entries.push_back({std::string(row.name), {}});
  }
  // The two cards may not play together.
  void Exclude(const std::string& a, const std::string& b) {
    // The ban is entered on a's definition only. Callers pass the first player's card as a, the
    // order in which the set-up asks about the pair.
    for (CardDefinition& d : ControllerFields::CardDefinitions(gm).entries) {
      if (d.name == a) d.excludedCards.push_back(b);
    }
  }
  static void Store(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }
  static std::string Stored(std::string_view key) { return app::ProtectedPrefs::GetString(S(key)); }
  void Entries(const std::vector<std::pair<std::string, bool>>& list) {
    entries->entries.clear();
    for (const auto& [name, picked] : list) {
      SetupEntry e;
      e.name = name;
      e.available = picked;
      entries->entries.push_back(e);
    }
  }
  const std::string& Card(int p) { return gm.Board().players[static_cast<std::size_t>(p)].cardName; }

  ControllerFixture fx;
  // Bound from fx, so it must stay declared after it.
  GameManager& gm = fx.gm();
  platform::Ref<SetupEntryList> entries;
};

TEST_F(CardSetupTest, FixedChoicesAreTakenInTheCataloguesSpelling) {
  Store(config::kCardKeyFirst, "FERRET");
  Store(config::kCardKeySecond, "NO_SUCH_CARD");
  gm.ResolveRandomCards();
  EXPECT_EQ(Card(0), "Ferret");
  EXPECT_EQ(gm.Board().players[0].secondCardName, "Ferret");
  EXPECT_EQ(Card(1), "");  // unknown: no card, and later no power
  // Only a draw writes the key; a fixed choice leaves the stored text in its own spelling.
  EXPECT_EQ(Stored(config::kCardKeyFirst), "FERRET");
}

TEST_F(CardSetupTest, ARandomChoiceDrawsOnlyPickedEntriesAndStoresAndSendsTheDraw) {
  // Three of the five can be drawn: Vole is not available, and the random entry is left out
  // although it is marked available.
  Entries({{"Hare", true}, {"Vole", false}, {"random", true}, {"Otter", true}, {"Ibex", true}});
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(S(config::kNetworkRoleKey), S(config::kHostRole));
  std::set<std::string> drawn;
  // Fixed seeds make the run repeatable, and 40 of them give each of the three cards room to turn
  // up.
  for (int seed = 0; seed < 40; ++seed) {
    platform::Random::InitState(seed);
    // The draw replaces the marker with the drawn name. Without storing it again, the second pass
    // would take that name as a fixed choice and draw nothing.
    Store(config::kCardKeyFirst, config::kRandomCardMarker);
    gm.ResolveRandomCards();
    drawn.insert(Card(0));
    // The draw is stored in upper case, while the board gets the catalogue's spelling of it.
    EXPECT_EQ(Stored(config::kCardKeyFirst), Card(0) == "Hare" ? "HARE" : Card(0) == "Otter" ? "OTTER" : "IBEX");
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"Hare", "Otter", "Ibex"}));  // never the unpicked or the marker
  const auto choices = testing::RelayCommandArgs<relay::args::StoreCardChoice>(*relay, "StoreCardChoice");
  // One command for each draw of the first player; the second player's key is empty and sends
  // nothing.
  ASSERT_EQ(choices.size(), 40u);
  EXPECT_EQ(std::get<0>(choices[0]), config::kCardKeyFirst);
}

TEST_F(CardSetupTest, AnIncompatibleSecondDrawIsDrawnAgainAndTheLoopEnds) {
  Store(config::kCardKeyFirst, "Hare");
  Store(config::kCardKeySecond, config::kRandomCardMarker);
  Entries({{"Vole", true}, {"Otter", true}});
  Exclude("Hare", "Vole");
  for (int seed = 0; seed < 10; ++seed) {
    platform::Random::InitState(seed);
    Store(config::kCardKeySecond, config::kRandomCardMarker);
    // If Vole comes up, the marker is put back, the name is cleared and the card is drawn again,
    // until Otter comes or the limit on draws is reached.
    gm.ResolveRandomCards();
    EXPECT_EQ(Card(0), "Hare");  // the first card is never drawn again
    EXPECT_EQ(Card(1), "Otter");
    EXPECT_EQ(Stored(config::kCardKeySecond), "OTTER");
  }
  // No compatible card at all: the draws stop and the last one is kept.
  Exclude("Hare", "Otter");
  Store(config::kCardKeySecond, config::kRandomCardMarker);
  gm.ResolveRandomCards();
  // With both cards banned, the draw limit ends the loop. Which card was drawn last depends on the
  // random state, so either will do.
  EXPECT_TRUE(Card(1) == "Otter" || Card(1) == "Vole");
  // A fixed incompatible choice is kept as it is.
  Store(config::kCardKeySecond, "Vole");
  // A fixed choice reports that nothing was drawn, which ends the loop after one pass.
  gm.ResolveRandomCards();
  EXPECT_EQ(Card(1), "Vole");
}

TEST_F(CardSetupTest, NothingToDrawKeepsTheCard) {
  Entries({{"Vole", false}, {"RANDOM", true}});
  // Set on the board directly, because a failed draw falls back on the name already there.
  ControllerFields::Board(gm).players[0].cardName = "Otter";
  Store(config::kCardKeyFirst, config::kRandomCardMarker);
  gm.ResolveRandomCards();
  EXPECT_EQ(Card(0), "Otter");
}

TEST_F(CardSetupTest, EachCardsOwnSetUp) {
  Store(config::kCardKeyFirst, S(cards::WinCellClaimCard.name()));
  Store(config::kCardKeySecond, S(cards::CounterHintCard.name()));
  gm.ResolveRandomCards();
  EXPECT_EQ(gm.CardRules().zoneCardHolder, 0);
  EXPECT_EQ(gm.Board().players[0].workerCount, 3);  // offline: three workers
  EXPECT_EQ(gm.CardRules().cardCounter[1], 2);
  EXPECT_EQ(gm.CardRules().transparentWorkersHolder, kNone);
  Store(config::kCardKeySecond, S(cards::TransparentWorkersCard.name()));
  gm.ResolveRandomCards();
  // The holder is a player index counted from 0, so 1 is the second player.
  EXPECT_EQ(gm.CardRules().transparentWorkersHolder, 1);
}

TEST_F(CardSetupTest, TheOptionCardsHolderPlaysTheFirstDrawnOption) {
  platform::GameObject::New(S(config::kCardCatalogObjectName))->AddComponent<CardCatalog>()->FillFromCardTable();
  Store(config::kCardKeyFirst, S(cards::OptionSelectCard.name()));
  gm.ResolveRandomCards();
  ASSERT_NE(gm.CardRules().slotEntries, nullptr);
  ASSERT_FALSE(gm.CardRules().slotEntries->empty());
  // The index is raised once after the options are drawn, so it stood at -1 just before.
  EXPECT_EQ(gm.CardRules().optionIndex, 0);
  EXPECT_EQ(Card(0), (*gm.CardRules().slotEntries)[0].cardName);
  // The second name is copied before the option replaces the first, so it still tells who holds
  // the option card.
  EXPECT_EQ(gm.Board().players[0].secondCardName, cards::OptionSelectCard.name());
}

TEST_F(CardSetupTest, ThePlayersBoxNamesEachCardAndWhoPlaysIt) {
  fx.OpenLog();
  Store(config::kCardKeyFirst, "Hare");
  Store(config::kCardKeySecond, "Vole");
  Store(config::kPlayerTypeKey2, "[computer, good]");
  // This flag makes the box read the stored type; a human player gets the default card's name
  // instead.
  ControllerFields::Board(gm).players[1].isComputer = true;
  gm.ResolveRandomCards();
  GameManager::logWriter().Flush();
  std::ifstream in(gm.Scene().logFilePath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string first = S(config::kSetupLogLabel1) + "Hare (" + S(cards::DefaultCard.name()) + ")";
  const std::string second = S(config::kSetupLogLabel2) + "Vole ([computer, good])";
  ASSERT_NE(text.find(first), std::string::npos) << text;
  EXPECT_NE(text.find(second), std::string::npos) << text;
  // Each line is filled out to the box's width.
  const std::size_t at = text.find(first);
  // A short line is completed with the filler's own text from that column on, and the line break
  // follows it.
  EXPECT_EQ(text.find('\n', at) - at, config::kFillerText.size());
}

TEST_F(CardSetupTest, AThreePlayerBoxNamesTheThirdPlayerToo) {
  fx.OpenLog();
  Store(config::kCardKeyFirst, "Hare");
  Store(config::kCardKeySecond, "Vole");
  // The box counts the smaller of this number and the size of the players list, so both must be 3.
  ControllerFields::Scene(gm).playerCount = 3;
  ControllerFields::Board(gm).players.resize(3);
  // Stored choices are resolved for the first two players only; the third keeps the name set here.
  ControllerFields::Board(gm).players[2].cardName = "Mole";
  ControllerFields::Board(gm).players[2].isComputer = true;
  Store(S(config::kPlayerTag) + "3" + S(config::card_actions::kComputerModeKeySuffix), "[computer, fair]");
  gm.ResolveRandomCards();
  GameManager::logWriter().Flush();
  std::ifstream in(gm.Scene().logFilePath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string third = "| Player 3: Mole ([computer, fair])";
  ASSERT_NE(text.find(third), std::string::npos) << text;
  // The third line sits between the second and the closing rule.
  EXPECT_LT(text.find(S(config::kSetupLogLabel2)), text.find(third));
  // The text above has 35 characters, so the filler supplies the rest from its index 35.
  EXPECT_EQ(text.find('\n', text.find(third)) - text.find(third), config::kFillerText.size());
}

}  // namespace
}  // namespace game
