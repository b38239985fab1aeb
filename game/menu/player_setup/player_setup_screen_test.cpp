// The player set-up screen of a local match as a person uses it: the stored
// set-up shown at start, the type toggle's cycle, the card toggle, the
// colour swatches, and the play button's checks and what it stores.
#include <gtest/gtest.h>

#include "app/protected_prefs.h"
#include "game/menu/player_setup/card_compatibility.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/names/scene_names.h"
#include "game/testing/player_setup_fixture.h"

namespace game {
namespace {

namespace cfg = player_setup_config;
using testing::PlayerSetupFixture;

// Takes channels as whole numbers from 0 to 255, the range the stored colour texts use, and gives
// an opaque colour.
platform::Color Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

// Reaches the level icon through the type toggle's transform. No step checks for null, so call it
// after Load, when the screen's objects stand.
platform::Ref<platform::Image> Icon(int player) {
  return PlayerSetupFixture::Child(cfg::TypeToggle(player))
      ->transform()
      ->Find(cfg::kIconChildName)
      ->GetComponent<platform::Image>();
}

TEST(PlayerSetupStartTest, TheStoredSetUpIsShown) {
  PlayerSetupFixture f;
  // Everything is stored before Load, because the screen reads its set-up when it starts; a value
  // stored afterwards would come too late for these checks.
  f.Store(cfg::kLocalPlayerCountKey, "3");
  f.Store(cfg::NameField(1), "Ann");
  f.Store(cfg::NameField(2), "Ben");
  // A colour is stored as nine digits, three for each channel, so this is plain black and a valid
  // choice, not a missing value.
  f.Store(cfg::ColourButton(1), "000000000");
  f.Store(cfg::ColourButton(2), "12");  // damaged: the default colour
  // The level texts count from 0, so index 2 is the third level and goes with aiModeSprite3 below.
  f.Store(cfg::TypeToggle(1), cfg::kAiModeTexts[2]);
  f.Store(cfg::TypeToggle(2), "anything");
  f.Store(cfg::CardToggle(2), cfg::kNoCardText);
  f.Store(cfg::kPlayerCardKeys[0], "Tide");
  f.Load();
  auto& s = f.screen();

  // The dropdown counts from two players: a stored "3" is index 1, and a stored "2" is index 0.
  EXPECT_EQ(f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->value(), 1);
  EXPECT_EQ(f.Get<platform::InputField>(cfg::NameField(1))->text(), "Ann");
  // The label is made from the player's number and card; the stored name Ann shows in the input
  // field, not here.
  EXPECT_EQ(f.Label(1)->text(), "Player 1: Tide");
  EXPECT_EQ(f.Label(2)->text(), "Player 2");
  EXPECT_EQ(f.Label(1)->color(), Rgb(0, 0, 0));
  // "12" has too few digits for a colour, so player 2 falls back to the default, just as player 3
  // does with nothing stored.
  EXPECT_EQ(f.Label(2)->color(), Rgb(216, 201, 198));
  EXPECT_EQ(f.Label(3)->color(), Rgb(255, 174, 136));
  // Player 1 is the third computer level; player 2, with a type that is no
  // level, a person.
  EXPECT_FALSE(f.Get<platform::Toggle>(cfg::TypeToggle(1))->isOn());
  EXPECT_EQ(Icon(1)->sprite(), s.aiModeSprite3);
  EXPECT_TRUE(Icon(1)->enabled());
  EXPECT_TRUE(f.Get<platform::Toggle>(cfg::TypeToggle(2))->isOn());
  EXPECT_FALSE(Icon(2)->enabled());
  // Player 2 plays without a card: no card button; players 1 and 3 have one.
  EXPECT_FALSE(f.Get<platform::Toggle>(cfg::CardToggle(2))->isOn());
  EXPECT_FALSE(f.Child(cfg::CardButton(2))->activeSelf());
  EXPECT_TRUE(f.Child(cfg::CardButton(1))->activeSelf());
  EXPECT_TRUE(f.Child(cfg::CardButton(3))->activeSelf());
  // The local mode's buttons; player 1 has a colour button as the others do.
  EXPECT_TRUE(PlayerSetupFixture::ButtonShown(cfg::kLocalModeButton));
  for (std::string_view b : cfg::kOnlineButtons) EXPECT_FALSE(PlayerSetupFixture::ButtonShown(b));
  for (std::string_view b : cfg::kCardModeButtons) EXPECT_FALSE(PlayerSetupFixture::ButtonShown(b));
  for (std::string_view b : cfg::kSwatchButtons) EXPECT_FALSE(PlayerSetupFixture::ButtonShown(b));
  EXPECT_TRUE(f.Child(cfg::ColourButton(1))->activeSelf());
  EXPECT_FALSE(f.Child(cfg::kPickerNameText)->activeSelf());
  EXPECT_TRUE(s.hideCardsWhenClosed);
  EXPECT_EQ(s.cardCatalog->cardObjects.size(), kCatalogCardCount);
  // The picture is checked for being there; its pixels are not compared.
  EXPECT_FALSE(f.Capture("player_setup_local.png").empty());
}

// Two edge cases of the mode keys: with more than one on, local goes before online, and with none
// on, local is the fallback.
TEST(PlayerSetupStartTest, TheFirstModeThatIsOnIsSetUp) {
  {
    // Local and online both on: the local set-up.
    PlayerSetupFixture f(PlayerSetupFixture::Mode::Local);
    // The fixture has already switched the local mode on, so this line makes two modes on at once.
    f.Store(cfg::kOnlineModeKey, cfg::kModeOnText);
    f.Load();
    EXPECT_TRUE(PlayerSetupFixture::ButtonShown(cfg::kLocalModeButton));
    EXPECT_FALSE(PlayerSetupFixture::ButtonShown(cfg::kOnlineButtons[0]));
    EXPECT_TRUE(f.screen().hideCardsWhenClosed);
  }
  {
    // None on: the local set-up, so that one mode's controls show and not
    // those of all three at once.
    PlayerSetupFixture f(PlayerSetupFixture::Mode::None);
    f.Load();
    EXPECT_TRUE(f.screen().hideCardsWhenClosed);
    EXPECT_TRUE(PlayerSetupFixture::ButtonShown(cfg::kLocalModeButton));
    for (std::string_view b : cfg::kOnlineButtons) EXPECT_FALSE(PlayerSetupFixture::ButtonShown(b));
    for (std::string_view b : cfg::kCardModeButtons) EXPECT_FALSE(PlayerSetupFixture::ButtonShown(b));
    for (std::string_view b : cfg::kSwatchButtons) EXPECT_FALSE(PlayerSetupFixture::ButtonShown(b));
    EXPECT_TRUE(f.Child(cfg::ColourButton(1))->activeSelf());
    EXPECT_FALSE(f.Child(cfg::kPickerNameText)->activeSelf());
  }
}

TEST(PlayerSetupStartTest, CardsAreSizedFromTheTruncatedFifthOfTheCanvas) {
  // A phone's screen: the canvas is 1920.96 units wide, a card the whole
  // units' fifth.
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal, 4, 1334, 750);
  f.Load();
  // The width must carry a fraction above one half for the sizes below to prove truncation:
  // 1920.96 cut to 1920 gives 384, while rounding to 1921 would give 384.2 and no cut at all
  // 384.192.
  ASSERT_GT(f.CanvasWidth(), 1920.5f);
  ASSERT_TRUE(f.Press(cfg::kCardModeButtons[3]));  // the card reset
  for (int i = 0; i < 4; ++i) {
    // The tolerance of 0.001 is fine enough to tell 384 from 384.192. The height follows from the
    // width: 384 times 1.7140266 is about 658.19.
    EXPECT_NEAR(f.CardSize(i).x, 384.0f, 1e-3);
    EXPECT_NEAR(f.CardSize(i).y, 384.0f * 1.7140266f, 1e-2);
    EXPECT_FALSE(f.catalog().cardObjects[static_cast<std::size_t>(i)]->activeSelf());
  }
  EXPECT_FALSE(PlayerSetupFixture::ButtonShown(cfg::kBrowseModeButton));
}

TEST(PlayerSetupStartTest, TwoStoredPlayersLeaveTheThirdRowOutOfUse) {
  // An empty count is read as the smallest match, two players, so both texts must give the same
  // screen.
  for (const char* count : {"", "2"}) {
    PlayerSetupFixture f;
    f.Store(cfg::kLocalPlayerCountKey, count);
    f.Load();
    EXPECT_EQ(f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->value(), 0) << count;
    EXPECT_FALSE(f.Get<platform::Toggle>(cfg::TypeToggle(3))->isOn());
    EXPECT_FALSE(f.Get<platform::Toggle>(cfg::CardToggle(3))->isOn());
    EXPECT_FALSE(f.Child(cfg::CardButton(3))->activeSelf());
    EXPECT_FALSE(f.Get<platform::InputField>(cfg::NameField(3))->enabled());
    EXPECT_FALSE(PlayerSetupFixture::ButtonShown(cfg::ColourButton(3)));
    // Three players on the dropdown bring the row back.
    f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->set_value(1);
    // No frame is run after the dropdown changes, so the row has to come back within the change
    // callback itself.
    EXPECT_TRUE(f.Get<platform::InputField>(cfg::NameField(3))->enabled());
    EXPECT_TRUE(f.Get<platform::Toggle>(cfg::TypeToggle(3))->enabled());
    EXPECT_TRUE(f.Child(cfg::CardButton(3))->activeSelf());
    EXPECT_TRUE(PlayerSetupFixture::ButtonShown(cfg::ColourButton(3)));
  }
}

TEST(PlayerSetupToggleTest, TheTypeToggleStepsThroughTheFiveLevelsAndBackToAPerson) {
  PlayerSetupFixture f;
  // The play button at the end loads this scene by name, so it is registered first; a builder that
  // does nothing is enough.
  platform::SceneManager::RegisterScene("Match", [] {});
  f.Load();
  auto& s = f.screen();
  const platform::Ref<platform::Sprite> sprites[5] = {s.aiModeSprite1, s.aiModeSprite2, s.aiModeSprite3,
                                                      s.aiModeSprite4, s.aiModeSprite5};
  auto toggle = f.Get<platform::Toggle>(cfg::TypeToggle(2));
  // The toggle starts on, as a person. Clicks one to five leave it off and move the icon through
  // sprites 0 to 4; the sixth, after the loop, turns it on again and hides the icon.
  for (int mode = 0; mode < 5; ++mode) {
    ASSERT_TRUE(f.Click(cfg::TypeToggle(2)));
    EXPECT_FALSE(toggle->isOn()) << mode;
    EXPECT_EQ(Icon(2)->sprite(), sprites[mode]) << mode;
    EXPECT_TRUE(Icon(2)->enabled()) << mode;
  }
  ASSERT_TRUE(f.Click(cfg::TypeToggle(2)));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FALSE(Icon(2)->enabled());

  // Played: a person and the fourth level are stored by their texts.
  for (int k = 0; k < 4; ++k) f.Click(cfg::TypeToggle(1));
  // The names must differ and both card toggles must be off here, or the play button's checks
  // would show a message and store nothing.
  f.TypeName(1, "Ann");
  f.TypeName(2, "Ben");
  f.Click(cfg::CardToggle(1));
  f.Click(cfg::CardToggle(2));
  ASSERT_TRUE(f.Press(cfg::kLocalModeButton));
  // Four clicks from a person end at index 3, the fourth level. Player 2 went round all six steps
  // and is a person again.
  EXPECT_EQ(f.Stored(cfg::TypeToggle(1)), cfg::kAiModeTexts[3]);
  EXPECT_EQ(f.Stored(cfg::TypeToggle(2)), cfg::kHumanText);
  EXPECT_EQ(f.Stored(cfg::CardToggle(1)), cfg::kNoCardText);
}

TEST(PlayerSetupToggleTest, TurningTheCardOffForgetsTheChosenCard) {
  PlayerSetupFixture f;
  f.Store(cfg::kPlayerCardKeys[1], "Gale");
  f.Load();
  EXPECT_EQ(f.Label(2)->text(), "Player 2: Gale");
  ASSERT_TRUE(f.Click(cfg::CardToggle(2)));
  EXPECT_EQ(f.Label(2)->text(), "Player 2");
  // The stored card is cleared by the click itself, without waiting for the play button.
  EXPECT_EQ(f.Stored(cfg::kPlayerCardKeys[1]), "");
  EXPECT_FALSE(f.Child(cfg::CardButton(2))->activeSelf());
  // Turning the card on again brings back the card button but not Gale: the choice has to be made
  // anew.
  ASSERT_TRUE(f.Click(cfg::CardToggle(2)));
  EXPECT_TRUE(f.Child(cfg::CardButton(2))->activeSelf());
  EXPECT_EQ(f.Label(2)->text(), "Player 2");
}

TEST(PlayerSetupToggleTest, ASwatchColoursThePlayerOfTheLastColourButton) {
  PlayerSetupFixture f;
  f.Store(cfg::kLocalPlayerCountKey, "3");
  f.Load();
  // The expected colour is read from the swatch itself, so the test does not depend on the
  // palette's values.
  const platform::Color third = f.Get<platform::Button>(cfg::kSwatchButtons[2])->colors().normalColor;
  const platform::Color before = f.Label(3)->color();
  EXPECT_FALSE(f.Press(cfg::kSwatchButtons[2]));  // hidden swatches do not react
  ASSERT_TRUE(f.Press(cfg::ColourButton(3)));
  for (std::string_view b : cfg::kSwatchButtons) EXPECT_TRUE(PlayerSetupFixture::ButtonShown(b));
  // A second colour button pressed while the swatches are open takes over the choice: player 2
  // gets the colour and player 3 keeps the old one.
  ASSERT_TRUE(f.Press(cfg::ColourButton(2)));
  ASSERT_TRUE(f.Press(cfg::kSwatchButtons[2]));
  EXPECT_EQ(f.Label(2)->color(), third);
  EXPECT_EQ(f.Label(3)->color(), before);
  // One choice closes the swatches, so the next one needs a colour button again.
  for (std::string_view b : cfg::kSwatchButtons) EXPECT_FALSE(PlayerSetupFixture::ButtonShown(b));
}

TEST(PlayerSetupColourTextTest, ChannelsAreRoundedHalvesToEvenAndPadded) {
  EXPECT_EQ(PlayerSetupScreen::ColourText(Rgb(104, 219, 250)), "104219250");
  // 0.5 times 255 is 127.5, a half that goes to the even 128; the zero channel is padded to "000"
  // so that the text keeps its nine digits.
  EXPECT_EQ(PlayerSetupScreen::ColourText({0.5f, 0.0f, 1.0f, 1.0f}), "128000255");
  platform::Color c;
  EXPECT_TRUE(PlayerSetupScreen::ReadColourText("104219250", c));
  EXPECT_EQ(c, Rgb(104, 219, 250));
  // Refused in turn: no digits, too few, ten of them, a letter in the last place, and a first
  // channel of 300, which is above 255.
  for (const char* bad : {"", "12", "1042192500", "10421925x", "300000000"}) {
    EXPECT_FALSE(PlayerSetupScreen::ReadColourText(bad, c)) << bad;
  }
}

// Two cards that may not meet in one match, by the rules engine.
std::pair<std::string, std::string> IncompatiblePair() {
  // Takes the first card that excludes another and pairs it with the first card it excludes. If no
  // card excludes any, the pair is empty, and the caller has to check for that.
  for (const CardDefinition& d : RulesCardDefinitions().entries) {
    if (!d.excludedCards.empty()) return {d.name, d.excludedCards.front()};
  }
  return {};
}

// Each case breaks one rule and names the message expected for it. Two empty names count as the
// same, so names are compared as typed, before an empty one is replaced by a default such as
// "Player 1".
TEST(PlayerSetupPlayTest, AFailedCheckTellsThePlayerAndStoresNothing) {
  const auto [cardA, cardB] = IncompatiblePair();
  ASSERT_FALSE(cardA.empty());
  struct Case {
    const char* what;
    std::string name1, name2, card1, card2;
    bool sameColour;
    std::string_view message;
  };
  const Case cases[] = {
      {"same names", "Ann", "Ann", "Tide", "Gale", false, cfg::kSameNamesText},
      {"both names empty", "", "", "Tide", "Gale", false, cfg::kSameNamesText},
      {"same colours", "Ann", "Ben", "Tide", "Gale", true, cfg::kSameColoursText},
      {"a card toggle on without a card", "Ann", "Ben", "Tide", "", false, cfg::kNoCardChosenText},
      {"incompatible cards", "Ann", "Ben", cardA, cardB, false, cfg::kIncompatibleCardsText},
  };
  for (const Case& c : cases) {
    // Each case gets a new fixture, so that no typed name, colour or message is left from the case
    // before.
    PlayerSetupFixture f;
    f.Store(cfg::kPlayerCardKeys[0], c.card1);
    f.Store(cfg::kPlayerCardKeys[1], c.card2);
    f.Load();
    f.TypeName(1, c.name1);
    f.TypeName(2, c.name2);
    if (c.sameColour) {
      f.Press(cfg::ColourButton(2));
      // Both players end up with the first swatch. Choosing hides the swatches, so they have to be
      // opened a second time for player 1.
      f.Press(cfg::kSwatchButtons[0]);
      f.screen().ChooseColorFor(1);  // player 1's colour button waits for the picker
      f.Press(cfg::kSwatchButtons[0]);
    }
    ASSERT_TRUE(f.Press(cfg::kLocalModeButton)) << c.what;
    // A scene change shows after a frame, not at the press, so the frames are run before the scene
    // name is checked; otherwise a wrongly started match could go unnoticed.
    f.Frames(2);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kPlayerSetupSceneName) << c.what;
    EXPECT_TRUE(f.Child(cfg::kPickerNameText)->activeSelf()) << c.what;
    EXPECT_EQ(PlayerSetupFixture::PickerName(), c.message) << c.what;
    // The case stored cards but no count and no name, so either key could come only from the play
    // button.
    EXPECT_FALSE(app::ProtectedPrefs::HasKey(std::string(cfg::kLocalPlayerCountKey))) << c.what;
    EXPECT_FALSE(app::ProtectedPrefs::HasKey(cfg::NameField(1))) << c.what;
  }
}

TEST(PlayerSetupPlayTest, PlayStoresTheSetUpAndLoadsTheMatchScene) {
  PlayerSetupFixture f;
  platform::SceneManager::RegisterScene("Match", [] {});
  f.Store(cfg::kPlayerCardKeys[0], "Tide");
  f.Load();
  f.TypeName(2, "Ben");  // player 1 left empty
  f.Click(cfg::CardToggle(2));  // player 2 plays without a card
  ASSERT_TRUE(f.Press(cfg::kLocalModeButton));
  EXPECT_EQ(f.Stored(cfg::kPlayModeKey), cfg::kOfflinePlayMode);
  EXPECT_EQ(f.Stored(cfg::kLocalPlayerCountKey), "2");
  // An empty name is filled in with the default both in the store and in the visible field.
  EXPECT_EQ(f.Stored(cfg::NameField(1)), "Player 1");
  EXPECT_EQ(f.Get<platform::InputField>(cfg::NameField(1))->text(), "Player 1");
  EXPECT_EQ(f.Stored(cfg::NameField(2)), "Ben");
  // Colours that nobody chose are stored too: the default channels 104, 219 and 250 become
  // "104219250".
  EXPECT_EQ(f.Stored(cfg::ColourButton(1)), "104219250");
  EXPECT_EQ(f.Stored(cfg::ColourButton(2)), "216201198");
  EXPECT_EQ(f.Stored(cfg::CardToggle(1)), cfg::kCardText);
  EXPECT_EQ(f.Stored(cfg::CardToggle(2)), cfg::kNoCardText);
  EXPECT_EQ(f.Stored(cfg::kNetworkResetKey), cfg::kNetworkResetText);
  // With two players in the match, nothing is stored for the third row.
  EXPECT_FALSE(app::ProtectedPrefs::HasKey(cfg::NameField(3)));
  // The scene changes in this frame, so the input field above has to be read before it, while the
  // set-up screen still stands.
  f.Frames(1);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, "Match");
}

}  // namespace
}  // namespace game
