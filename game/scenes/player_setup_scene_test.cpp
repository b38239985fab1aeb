// From the player set-up screen into a started match: names typed, a colour
// chosen, each player's card picked in the carousel (arrow keys and Enter,
// a swipe and a tap), play pressed; the match scene loads and the started
// match holds the players and cards chosen on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/names/controller_config.h"
#include "game/names/shared_texts.h"
#include "game/menu/player_setup/card_compatibility.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/panels/panel_fader.h"
#include "game/scenes/match_scene.h"
#include "game/testing/player_setup_fixture.h"
#include "match/game_match.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/records/card_catalog.h"

namespace game {
namespace {

namespace cfg = player_setup_config;
using platform::GameObject;
using platform::KeyCode;
using platform::Ref;
using testing::PlayerSetupFixture;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Plays the screen as two people would and returns the started controller.
struct ChosenSetUp {
  std::string card1, card2;
  platform::Color colour2;
};

Ref<GameManager> PlayToTheMatch(PlayerSetupFixture& f, bool secondIsComputer, ChosenSetUp& chosen) {
  f.TypeName(1, "Ann");
  f.TypeName(2, "Ben");
  f.Press(cfg::ColourButton(2));
  f.Press(cfg::kSwatchButtons[1]);
  chosen.colour2 = f.Label(2)->color();
  if (secondIsComputer) f.Click(cfg::TypeToggle(2));  // the first computer level
  // Player 1: two cards on with the arrow key, chosen with Enter.
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  f.Key(KeyCode::RightArrow);
  f.Seconds(1.1f);
  f.Key(KeyCode::RightArrow);
  f.Seconds(1.1f);
  chosen.card1 = PlayerSetupFixture::PickerName();
  f.Key(KeyCode::KeypadEnter);
  // Player 2: a swipe to the left of 2.8 eighths moves three cards on; a tap
  // on the middle card chooses it.
  f.Press(cfg::CardButton(2));
  f.Frames(1);
  f.Swipe(700.0f, -350.0f);
  f.Seconds(1.5f);
  chosen.card2 = PlayerSetupFixture::PickerName();
  f.Tap(f.CardPoint(f.screen().cardIndex));
  EXPECT_FALSE(f.screen().isCardPickerOpen);
  EXPECT_EQ(f.Label(2)->text(), "Player 2: " + chosen.card2);
  EXPECT_TRUE(CardCatalog::AreCardsCompatible(RulesCardDefinitions(), chosen.card1, chosen.card2));

  EXPECT_TRUE(f.Press(cfg::kLocalModeButton));
  f.Frames(2);  // the match scene loads at the end of the frame; Start runs in the next
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSceneName);
  const Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
  if (object == nullptr) return nullptr;
  Ref<GameManager> gm = object->GetComponent<GameManager>();
  GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>()->isHidden = true;
  gm->BeginMatch(false);
  for (int i = 0; i < 240 && !gm->setup.firstPromptShown; ++i) platform::Engine::Step();
  EXPECT_TRUE(gm->setup.firstPromptShown);
  return gm;
}

class PlayerSetupToMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes::RegisterMatchScene();
    platform::Application::set_internetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  void TearDown() override { GameManager::logWriter().Close(); }
};

TEST_F(PlayerSetupToMatchTest, AHotSeatMatchStartsWithThePlayersAndCardsOfTheScreen) {
  PlayerSetupFixture f;
  scenes::RegisterMatchScene();
  f.Load();
  ChosenSetUp chosen;
  const Ref<GameManager> gm = PlayToTheMatch(f, false, chosen);
  ASSERT_TRUE(gm);
  EXPECT_EQ(chosen.card1, CardCatalog::CardName(2));
  EXPECT_EQ(chosen.card2, CardCatalog::CardName(3));
  EXPECT_EQ(chosen.card1, f.Stored(config::kCardKeyFirst));
  ASSERT_EQ(gm->Board().players.size(), 2u);
  const PlayerState& p1 = gm->Board().players[0];
  const PlayerState& p2 = gm->Board().players[1];
  EXPECT_EQ(p1.displayName, "Ann");
  EXPECT_EQ(p2.displayName, "Ben");
  EXPECT_EQ(p1.colour, platform::Color(104.0f / 255.0f, 219.0f / 255.0f, 250.0f / 255.0f, 1.0f));
  EXPECT_NEAR(p2.colour.r, chosen.colour2.r, 0.5f / 255.0f);
  EXPECT_NEAR(p2.colour.g, chosen.colour2.g, 0.5f / 255.0f);
  EXPECT_FALSE(p1.isComputer || p2.isComputer);
  EXPECT_FALSE(gm->Seats().isOnline);
  EXPECT_EQ(p1.cardName, chosen.card1);
  EXPECT_EQ(p2.cardName, chosen.card2);
  // The rules match plays with the two cards' powers.
  ASSERT_TRUE(gm->Links().match);
  const std::vector<std::string>& powers = gm->Links().match->PowerNames();
  ASSERT_GE(powers.size(), 2u);
  EXPECT_EQ(Upper(powers[0]), Upper(chosen.card1));
  EXPECT_EQ(Upper(powers[1]), Upper(chosen.card2));
}

TEST_F(PlayerSetupToMatchTest, AComputerTypeMakesTheSecondSeatTheComputer) {
  PlayerSetupFixture f;
  scenes::RegisterMatchScene();
  f.Load();
  ChosenSetUp chosen;
  const Ref<GameManager> gm = PlayToTheMatch(f, true, chosen);
  ASSERT_TRUE(gm);
  EXPECT_EQ(f.Stored(cfg::TypeToggle(2)), cfg::kAiModeTexts[0]);
  ASSERT_EQ(gm->Board().players.size(), 2u);
  EXPECT_FALSE(gm->Board().players[0].isComputer);
  EXPECT_TRUE(gm->Board().players[1].isComputer);
  EXPECT_EQ(gm->Board().players[1].cardName, chosen.card2);
}

TEST_F(PlayerSetupToMatchTest, ThreePlayersChosenOnTheDropdownArriveInTheMatch) {
  PlayerSetupFixture f;
  scenes::RegisterMatchScene();
  f.Load();
  // The player-count dropdown opened and its second option chosen.
  const auto count = f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown);
  ASSERT_TRUE(platform::EventSystem::Click(count->gameObject()));
  count->set_value(1);
  EXPECT_TRUE(f.Get<platform::InputField>(cfg::NameField(3))->enabled());
  f.TypeName(1, "Ann");
  f.TypeName(2, "Ben");
  f.TypeName(3, "Cal");
  for (int n = 1; n <= 3; ++n) f.Click(cfg::CardToggle(n));  // everybody without a card
  ASSERT_TRUE(f.Press(cfg::kLocalModeButton));
  EXPECT_EQ(f.Stored(cfg::kLocalPlayerCountKey), "3");
  f.Frames(2);
  const Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
  ASSERT_TRUE(object);
  const Ref<GameManager> gm = object->GetComponent<GameManager>();
  GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>()->isHidden = true;
  gm->BeginMatch(false);
  for (int i = 0; i < 240 && !gm->setup.firstPromptShown; ++i) platform::Engine::Step();
  ASSERT_EQ(gm->Board().players.size(), 3u);
  EXPECT_EQ(gm->Board().players[2].displayName, "Cal");
  EXPECT_EQ(gm->Board().players[2].colour,
            platform::Color(255.0f / 255.0f, 174.0f / 255.0f, 136.0f / 255.0f, 1.0f));
}

}  // namespace
}  // namespace game
