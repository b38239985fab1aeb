// The card picker and its carousel as a player uses them: the picker opens
// on a player's card, arrow keys and swipes step the cards with the eased
// one-second slide, Enter or a tap on the middle card chooses it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/menu/player_setup/player_setup_config.h"
#include "game/names/scene_names.h"
#include "game/testing/player_setup_fixture.h"

namespace game {
namespace {

namespace cfg = player_setup_config;
using platform::KeyCode;
using platform::Vector2;
using testing::PlayerSetupFixture;

// Screen 1000 x 600, whose canvas is 1920 x 1152 units (the 1920 by 1080
// layout scaled to fit, taller on that screen): slots at x = -768, 0, 768,
// 1536, 2304 and y = -288; small cards 384 wide, large ones 480.
constexpr float kFarLeft = -768.0f, kLeft = 0.0f, kCentre = 768.0f, kRight = 1536.0f, kFarRight = 2304.0f;
constexpr float kSlotY = -288.0f;
constexpr float kAspect = 1.7140266f;
const Vector2 kSmall{384.0f, 384.0f * kAspect};
const Vector2 kLarge{480.0f, 480.0f * kAspect};

void ExpectSlot(PlayerSetupFixture& f, int card, float x, Vector2 size) {
  EXPECT_NEAR(f.CardPosition(card).x, x, 1e-3) << "card " << card;
  EXPECT_NEAR(f.CardPosition(card).y, kSlotY, 1e-3) << "card " << card;
  EXPECT_NEAR(f.CardSize(card).x, size.x, 1e-3) << "card " << card;
  EXPECT_NEAR(f.CardSize(card).y, size.y, 1e-3) << "card " << card;
}

TEST(PlayerSetupPickerTest, OpeningLaysTheCardsOutAroundThePlayersCard) {
  PlayerSetupFixture f;
  f.Load();
  const int n = static_cast<int>(f.catalog().cardObjects.size());
  ASSERT_TRUE(f.Press(cfg::CardButton(1)));
  f.Frames(1);
  auto& s = f.screen();
  EXPECT_TRUE(s.isCardPickerOpen);
  EXPECT_TRUE(s.isPickerInputReady);
  EXPECT_EQ(s.cardIndex, 0);
  EXPECT_EQ(s.pickerTargetLabel, cfg::PlayerName(1));
  // The set-up rows make way for the carousel.
  for (int p = 1; p <= 2; ++p) {
    EXPECT_FALSE(f.Child(cfg::PlayerName(p))->activeSelf());
    EXPECT_FALSE(f.Child(cfg::TypeToggle(p))->activeSelf());
    EXPECT_FALSE(f.Child(cfg::NameField(p))->activeSelf());
    EXPECT_FALSE(f.Child(cfg::CardToggle(p))->activeSelf());
    EXPECT_FALSE(f.Child(cfg::CardButton(p))->activeSelf());
  }
  // With two players the third row is left as it was.
  EXPECT_TRUE(f.Child(cfg::PlayerName(3))->activeSelf());
  EXPECT_FALSE(PlayerSetupFixture::ButtonShown(cfg::kLocalModeButton));
  ExpectSlot(f, 0, kCentre, kLarge);
  ExpectSlot(f, 1, kRight, kSmall);
  ExpectSlot(f, n - 1, kLeft, kSmall);
  for (int i : {2, 5, n - 2}) ExpectSlot(f, i, kFarLeft, kLarge);
  EXPECT_EQ(f.catalog().cardObjects[0]->transform()->parent()->gameObject()->name(), cfg::kCardHolderName);
  EXPECT_EQ(PlayerSetupFixture::PickerName(), f.catalog().cardNames[0]);
  EXPECT_EQ(f.Get<platform::Text>(cfg::kPickerCardText)->text(), f.catalog().cardTexts[0]);
  const std::string png = f.Capture("player_setup_picker.png");
  EXPECT_FALSE(png.empty());
}

TEST(PlayerSetupPickerTest, AnArrowStepSlidesFourCardsOneSlotInOneSecond) {
  PlayerSetupFixture f;
  f.Load();
  const int n = static_cast<int>(f.catalog().cardObjects.size());
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  platform::Input::InjectKeyPress(KeyCode::RightArrow);
  // The step routine waits a frame before the slide starts.
  int frames = 0;
  while (std::abs(f.CardPosition(1).x - kRight) < 1e-2f && frames < 5) {
    f.Frames(1);
    ++frames;
  }
  ASSERT_LT(frames, 5);
  EXPECT_EQ(f.screen().cardIndex, 1);
  // Eased: a smoothstep over one second of frames.
  int moving = 1;
  while (moving < 30) {
    f.Frames(1);
    ++moving;
  }
  const float e = 30.0f / 60.0f;
  const float t = 3 * e * e - 2 * e * e * e;
  EXPECT_NEAR(f.CardPosition(1).x, kRight + (kCentre - kRight) * t, 1.0f);
  EXPECT_NEAR(f.CardPosition(0).x, kCentre + (kLeft - kCentre) * t, 1.0f);
  f.Frames(29);
  EXPECT_NE(f.CardPosition(1).x, kCentre);  // not yet: 59 frames
  f.Frames(3);
  // The new centre came in from the right; each of four cards moved a slot.
  ExpectSlot(f, 1, kCentre, kLarge);
  ExpectSlot(f, 0, kLeft, kSmall);
  ExpectSlot(f, 2, kRight, kSmall);
  EXPECT_NEAR(f.CardPosition(n - 1).x, kFarLeft, 1e-3);
  for (int i : {3, 7, n - 2}) ExpectSlot(f, i, kFarLeft, kLarge);
  EXPECT_TRUE(f.screen().isCardStepDone);
  EXPECT_EQ(PlayerSetupFixture::PickerName(), f.catalog().cardNames[1]);
}

TEST(PlayerSetupPickerTest, TheStepsWrapAroundBothEnds) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 9);
  f.Load();
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  f.Key(KeyCode::LeftArrow);
  f.Seconds(1.2f);
  EXPECT_EQ(f.screen().cardIndex, 8);
  // From card 0 to the last, the cards move right: the new centre comes in
  // from the left slot and card 0 goes to the right one.
  ExpectSlot(f, 8, kCentre, kLarge);
  ExpectSlot(f, 0, kRight, kSmall);
  ExpectSlot(f, 7, kLeft, kSmall);
  EXPECT_NEAR(f.CardPosition(1).x, kFarRight, 1e-3);
  f.Key(KeyCode::RightArrow);
  f.Seconds(1.2f);
  EXPECT_EQ(f.screen().cardIndex, 0);
  ExpectSlot(f, 0, kCentre, kLarge);
  ExpectSlot(f, 8, kLeft, kSmall);
}

TEST(PlayerSetupPickerTest, SwipesStepByEighthsOfTheScreenWidth) {
  struct Case {
    int width;
    float dx;
    int steps;  // + later cards, - earlier ones
  };
  const Case cases[] = {{1000, -124, 0}, {1000, -126, 1}, {1000, 99, 0},  {1000, 101, -1},
                        {1000, 187, -1}, {1000, 188, -2}, {800, -250, 2}, {800, -350, 4}};
  for (const Case& c : cases) {
    PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 12, c.width, 600);
    f.Load();
    f.Press(cfg::CardButton(2));
    f.Frames(1);
    f.Swipe(static_cast<float>(c.width) / 2.0f, c.dx);
    f.Seconds(1.5f);
    EXPECT_EQ(f.screen().cardIndex, (c.steps + 12) % 12) << "width " << c.width << ", dx " << c.dx;
    EXPECT_NEAR(f.CardPosition(f.screen().cardIndex).x, 2.0f * f.CanvasWidth() / 5.0f, 1e-3);
  }
  // Only the first finger counts.
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 12);
  f.Load();
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  f.Swipe(500.0f, -300.0f, 1);
  f.Seconds(1.0f);
  EXPECT_EQ(f.screen().cardIndex, 0);
}

TEST(PlayerSetupPickerTest, EnterOrATapOnTheMiddleCardChoosesIt) {
  PlayerSetupFixture f;
  f.Load();
  // Enter.
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  f.Key(KeyCode::RightArrow);
  f.Seconds(1.2f);
  const std::string second = f.catalog().cardNames[1];
  f.Key(KeyCode::KeypadEnter);
  EXPECT_FALSE(f.screen().isCardPickerOpen);
  EXPECT_EQ(f.Label(1)->text(), "Player 1: " + second);
  EXPECT_EQ(f.Stored(cfg::kPlayerCardKeys[0]), second);
  EXPECT_TRUE(f.Child(cfg::PlayerName(1))->activeSelf());
  EXPECT_TRUE(f.Child(cfg::CardButton(1))->activeSelf());
  EXPECT_TRUE(f.Child(cfg::ColourButton(1))->activeSelf());  // back after the first picker
  EXPECT_FALSE(f.Child(cfg::kPickerNameText)->activeSelf());
  f.Frames(1);
  for (const auto& card : f.catalog().cardObjects) EXPECT_FALSE(card->activeSelf());

  // A tap: a side card does nothing, the middle card is chosen. A player
  // without a stored card starts at the first card.
  f.Press(cfg::CardButton(2));
  f.Frames(1);
  EXPECT_EQ(f.screen().cardIndex, 0);
  f.Tap(f.CardPoint(1));
  EXPECT_TRUE(f.screen().isCardPickerOpen);
  f.Tap(f.CardPoint(0));
  EXPECT_FALSE(f.screen().isCardPickerOpen);
  EXPECT_EQ(f.Label(2)->text(), "Player 2: " + f.catalog().cardNames[0]);
  EXPECT_EQ(f.Stored(cfg::kPlayerCardKeys[1]), f.catalog().cardNames[0]);
  // Player 1 has a stored card: the picker keeps the last centred card.
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  EXPECT_EQ(f.screen().cardIndex, 0);
  f.Key(KeyCode::RightArrow);
  f.Seconds(1.2f);
  f.Key(KeyCode::KeypadEnter);
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  EXPECT_EQ(f.screen().cardIndex, 1);
}

TEST(PlayerSetupPickerTest, WithOneCardAStepEndsAtOnce) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 1);
  f.Load();
  f.Press(cfg::CardButton(1));
  f.Frames(2);
  const int before = platform::Engine::coroutineCount();
  f.Key(KeyCode::RightArrow);
  f.Frames(3);
  EXPECT_TRUE(f.screen().isCardStepDone);
  EXPECT_EQ(platform::Engine::coroutineCount(), before);  // no step routine left waiting
  ExpectSlot(f, 0, kCentre, kLarge);
}

TEST(PlayerSetupPickerTest, FewCardsTakeTheirNeighbourPlacesInTheTestedOrder) {
  {
    // Two cards: the other card is the right neighbour in the first layout.
    PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 2);
    f.Load();
    f.Press(cfg::CardButton(1));
    f.Frames(1);
    ExpectSlot(f, 1, kRight, kSmall);
  }
  {
    // No centred card: card 0 takes the right slot, the others are parked.
    PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 6);
    f.Load();
    f.screen().cardIndex = -1;
    f.screen().previousCardIndex = -1;
    f.screen().StartCoroutine(f.screen().SlideCardsRoutine(1.0f));
    ExpectSlot(f, 0, kRight, kSmall);
    for (int i = 1; i < 6; ++i) ExpectSlot(f, i, kFarLeft, kLarge);
  }
}

TEST(PlayerSetupPickerTest, TheOpeningTapIsNoSwipeAndHoldsInputUntilItEnds) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 12);
  f.Load();
  platform::Input::InjectTouch(0, platform::TouchPhase::Began, {900.0f, 100.0f});
  f.Frames(1);
  ASSERT_TRUE(f.Press(cfg::CardButton(1)));
  f.Frames(3);
  EXPECT_TRUE(f.screen().isCardPickerOpen);
  EXPECT_FALSE(f.screen().isPickerInputReady);
  platform::Input::InjectTouch(0, platform::TouchPhase::Ended, {650.0f, 100.0f});
  f.Frames(2);
  EXPECT_TRUE(f.screen().isPickerInputReady);
  EXPECT_EQ(f.screen().touchStart, (Vector2{650.0f, 100.0f}));
  f.Seconds(1.0f);
  EXPECT_EQ(f.screen().cardIndex, 0);  // the opening tap moved nothing
}

TEST(PlayerSetupPickerTest, AStepOfSpeedThreeTakesAThirdOfASecondAndEnterStopsItMidway) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 12);
  f.Load();
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  auto& s = f.screen();
  s.StartCoroutine(s.NextCardsRoutine(3));
  // Each of the three steps slides for a third of a second (20 frames).
  f.Frames(1);
  EXPECT_EQ(s.cardIndex, 1);
  f.Frames(19);
  EXPECT_NEAR(f.CardPosition(1).x, kCentre, 0.5f);
  int frames = 20;
  while (!(s.cardIndex == 3 && std::abs(f.CardPosition(3).x - kCentre) < 1e-3) && frames < 120) {
    f.Frames(1);
    ++frames;
  }
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 66);
  // Enter while a step still slides: the name shown is stored.
  f.Key(KeyCode::RightArrow);
  f.Frames(20);
  EXPECT_EQ(s.cardIndex, 4);
  EXPECT_GT(f.CardPosition(4).x, kCentre + 1.0f);
  const std::string shown = PlayerSetupFixture::PickerName();
  EXPECT_EQ(shown, f.catalog().cardNames[4]);
  f.Key(KeyCode::KeypadEnter);
  EXPECT_FALSE(s.isCardPickerOpen);
  EXPECT_EQ(f.Stored(cfg::kPlayerCardKeys[0]), shown);
}

TEST(PlayerSetupPickerTest, WithTheNameTextHiddenAStepLeavesTheTexts) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::Local, 12);
  f.Load();
  f.Press(cfg::CardButton(1));
  f.Frames(1);
  f.Child(cfg::kPickerNameText)->SetActive(false);
  f.Key(KeyCode::RightArrow);
  f.Seconds(1.2f);
  EXPECT_NEAR(f.CardPosition(1).x, kCentre, 1e-3);
  EXPECT_EQ(PlayerSetupFixture::PickerName(), f.catalog().cardNames[0]);
  EXPECT_EQ(f.Get<platform::Text>(cfg::kPickerCardText)->text(), f.catalog().cardTexts[0]);
}

TEST(PlayerSetupPickerTest, EscapeGoesBackToTheMenu) {
  PlayerSetupFixture f;
  platform::SceneManager::RegisterScene(std::string(scenes::kMenuSceneName), [] {});
  f.Load();
  f.Press(cfg::CardButton(1));
  f.Key(KeyCode::Escape);
  f.Frames(1);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMenuSceneName);
}

}  // namespace
}  // namespace game
