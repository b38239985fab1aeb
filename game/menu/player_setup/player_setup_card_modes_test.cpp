// The card-deal mode as players use it: the card browser, the spinning
// draw, the four-card draw and the pooled pick, each ending with the
// players' cards in their labels and the menu back; draws that run out of
// fitting cards stop instead of drawing for ever.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/menu/player_setup/card_compatibility.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/testing/player_setup_fixture.h"

namespace game {
namespace {

namespace cfg = player_setup_config;
using platform::KeyCode;
using testing::PlayerSetupFixture;

bool Compatible(const std::string& a, const std::string& b) {
  return CardCatalog::AreCardsCompatible(RulesCardDefinitions(), a, b);
}

std::vector<std::string> ActiveCards(PlayerSetupFixture& f) {
  std::vector<std::string> names;
  for (const auto& card : f.catalog().cardObjects)
    if (card->activeSelf()) names.push_back(card->name());
  return names;
}

void ExpectMenuShown(bool shown) {
  EXPECT_EQ(PlayerSetupFixture::ButtonShown(cfg::kBrowseModeButton), shown);
  for (std::string_view b : cfg::kCardModeButtons) EXPECT_EQ(PlayerSetupFixture::ButtonShown(b), shown) << b;
}

// The card after the label's "Player N: " part.
std::string CardOfLabel(int player) {
  const std::string text = PlayerSetupFixture::Label(player)->text();
  const std::string prefix = "Player " + std::to_string(player) + ": ";
  return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : std::string();
}

TEST(PlayerSetupCardModesTest, TheConflictTestFindsTwinsAndCardsThatMayNotMeet) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal);
  f.Load();
  const auto& names = f.catalog().cardNames;
  int a = -1, b = -1;
  for (int i = 0; i < static_cast<int>(names.size()) && a < 0; ++i)
    for (int j = 0; j < static_cast<int>(names.size()); ++j)
      if (i != j && !Compatible(names[static_cast<std::size_t>(i)], names[static_cast<std::size_t>(j)])) {
        a = i;
        b = j;
        break;
      }
  ASSERT_GE(a, 0);
  EXPECT_FALSE(f.screen().HasCardConflict({-1, -1, -1}));
  EXPECT_TRUE(f.screen().HasCardConflict({3, -1, 3}));
  EXPECT_TRUE(f.screen().HasCardConflict({a, b}));
  EXPECT_TRUE(f.screen().HasCardConflict({-1, b, a}));
  EXPECT_FALSE(f.screen().HasCardConflict({a, -1}));
}

TEST(PlayerSetupCardModesTest, TheCardDealModeShowsOnlyLabelsAndTheCardButtons) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal);
  f.Load();
  EXPECT_FALSE(f.screen().hideCardsWhenClosed);
  ExpectMenuShown(true);
  EXPECT_FALSE(PlayerSetupFixture::ButtonShown(cfg::kLocalModeButton));
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(f.Child(cfg::PlayerName(n))->activeSelf(), n < 3);
    EXPECT_EQ(f.Label(n)->text(), cfg::kDefaultTexts[static_cast<std::size_t>(n - 1)]);
    EXPECT_FALSE(f.Child(cfg::NameField(n))->activeSelf());
    EXPECT_FALSE(f.Child(cfg::TypeToggle(n))->activeSelf());
    EXPECT_FALSE(f.Child(cfg::CardToggle(n))->activeSelf());
  }
  EXPECT_TRUE(f.Child(cfg::kPickerNameText)->activeSelf());
  EXPECT_EQ(PlayerSetupFixture::PickerName(), "");
  // Three players on the dropdown show the third label.
  f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->set_value(1);
  EXPECT_TRUE(f.Child(cfg::PlayerName(3))->activeSelf());
}

TEST(PlayerSetupCardModesTest, TheBrowserPagesWithKeysAndOneStepPerSwipe) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal, 9);
  f.Load();
  ASSERT_TRUE(f.Press(cfg::kBrowseModeButton));
  auto& s = f.screen();
  EXPECT_TRUE(s.isCardBrowserOpen);
  EXPECT_FALSE(f.Child(cfg::PlayerName(1))->activeSelf());
  EXPECT_TRUE(PlayerSetupFixture::ButtonShown(cfg::kCardModeButtons[4]));  // closes the browser
  EXPECT_FALSE(PlayerSetupFixture::ButtonShown(cfg::kCardModeButtons[0]));
  f.Frames(1);
  EXPECT_NEAR(f.CardPosition(0).x, 0.4f * f.CanvasWidth(), 1e-3);
  // The left arrow on the first card shows the last one.
  f.Key(KeyCode::LeftArrow);
  EXPECT_EQ(s.cardIndex, 8);
  f.Seconds(1.1f);
  EXPECT_NEAR(f.CardPosition(8).x, 0.4f * f.CanvasWidth(), 1e-3);
  EXPECT_EQ(PlayerSetupFixture::PickerName(), f.catalog().cardNames[8]);
  f.Key(KeyCode::RightArrow);
  EXPECT_EQ(s.cardIndex, 0);
  f.Seconds(1.1f);
  // A finger moved more than a tenth of the width steps once, however far.
  const float y = 300.0f;
  platform::Input::InjectTouch(0, platform::TouchPhase::Began, {500.0f, y});
  f.Frames(1);
  platform::Input::InjectTouch(0, platform::TouchPhase::Moved, {399.0f, y});
  f.Frames(1);
  EXPECT_EQ(s.cardIndex, 1);
  platform::Input::InjectTouch(0, platform::TouchPhase::Moved, {100.0f, y});
  f.Frames(1);
  EXPECT_EQ(s.cardIndex, 1);
  platform::Input::InjectTouch(0, platform::TouchPhase::Ended, {100.0f, y});
  f.Frames(2);
  // Another finger does nothing.
  platform::Input::InjectTouch(1, platform::TouchPhase::Began, {500.0f, y});
  f.Frames(1);
  platform::Input::InjectTouch(1, platform::TouchPhase::Moved, {200.0f, y});
  f.Frames(1);
  platform::Input::InjectTouch(1, platform::TouchPhase::Ended, {200.0f, y});
  f.Frames(2);
  EXPECT_EQ(s.cardIndex, 1);
  // Closed with three players on the dropdown: all three labels are back.
  f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->set_value(1);
  ASSERT_TRUE(f.Press(cfg::kCardModeButtons[4]));
  f.Frames(2);
  EXPECT_FALSE(s.isCardBrowserOpen);
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(f.Child(cfg::PlayerName(n))->activeSelf());
  EXPECT_FALSE(f.Child(cfg::kPickerNameText)->activeSelf());
  ExpectMenuShown(true);
  EXPECT_TRUE(ActiveCards(f).empty());
}

TEST(PlayerSetupCardModesTest, TheSpinningDrawRunsTheCarouselToEachPlayersCard) {
  for (int seed : {3, 11, 29}) {
    PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal, 9);
    f.Load();
    platform::Random::InitState(seed);
    ASSERT_TRUE(f.Press(cfg::kCardModeButtons[0]));
    EXPECT_TRUE(f.screen().isCardPickerOpen);
    ExpectMenuShown(false);
    // The centred cards on the way to player 1's card.
    std::vector<int> path = {0};
    for (int i = 0; i < 60 * 20 && CardOfLabel(1).empty(); ++i) {
      if (f.screen().cardIndex != path.back()) path.push_back(f.screen().cardIndex);
      f.Frames(1);
    }
    const std::string first = CardOfLabel(1);
    ASSERT_FALSE(first.empty()) << seed;
    const int target = path.back();
    ASSERT_NE(target, 0) << "never the centred card";
    EXPECT_EQ(first, f.catalog().cardNames[static_cast<std::size_t>(target)]);
    // Forward only when that way is shorter by two (ahead) or not longer (behind).
    const int fwd = target;
    const int back = 9 - target;
    const bool forward = fwd < back - 1;
    for (std::size_t k = 1; k < path.size(); ++k) {
      EXPECT_EQ(path[k], (path[k - 1] + (forward ? 1 : 8)) % 9) << "seed " << seed << " step " << k;
    }
    for (int i = 0; i < 60 * 20 && f.screen().isCardPickerOpen; ++i) f.Frames(1);
    const std::string second = CardOfLabel(2);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(Compatible(first, second));
    EXPECT_FALSE(f.screen().isCardPickerOpen);
    EXPECT_TRUE(ActiveCards(f).empty());
    ExpectMenuShown(true);
  }
}

TEST(PlayerSetupCardModesTest, ADrawWithNoFittingCardLeftStops) {
  // One card: the spinning draw never draws the centred card, so nothing is
  // left for the first player.
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal, 1);
  f.Load();
  const int before = platform::Engine::coroutineCount();
  ASSERT_TRUE(f.Press(cfg::kCardModeButtons[0]));
  f.Seconds(1.0f);
  EXPECT_EQ(f.Label(1)->text(), "Player 1");
  EXPECT_FALSE(f.screen().isCardPickerOpen);
  ExpectMenuShown(true);
  EXPECT_EQ(platform::Engine::coroutineCount(), before);
}

TEST(PlayerSetupCardModesTest, TheFourCardDrawDealsTwelveDistinctFittingCardsToThreePlayers) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal);
  f.Load();
  f.Get<platform::Dropdown>(cfg::kPlayerCountDropdown)->set_value(1);
  ASSERT_TRUE(f.Press(cfg::kCardModeButtons[1]));
  std::vector<std::string> dealt;
  std::vector<std::string> kept;
  for (int player = 1; player <= 3; ++player) {
    EXPECT_EQ(PlayerSetupFixture::PickerName(), "Player " + std::to_string(player) + std::string(cfg::kFourCardPromptSuffix));
    f.Tap({10.0f, 10.0f});  // the start tap
    f.Seconds(7.5f);        // four flips of a second and the pauses between them
    const std::vector<std::string> four = ActiveCards(f);
    ASSERT_EQ(four.size(), 4u) << player;
    // Laid out at 1/9, 3/9, 5/9 and 7/9 of the width, face up.
    std::set<int> xs;
    for (int i = 0; i < static_cast<int>(f.catalog().cardObjects.size()); ++i) {
      if (!f.catalog().cardObjects[static_cast<std::size_t>(i)]->activeSelf()) continue;
      xs.insert(static_cast<int>(std::lround(f.CardPosition(i).x * 9.0f / f.CanvasWidth())));
      EXPECT_NEAR(f.CardPosition(i).y, -0.4f * f.CanvasHeight(), 1e-3);
      const auto rect = f.catalog().cardObjects[static_cast<std::size_t>(i)]->GetComponent<platform::RectTransform>();
      EXPECT_NEAR(rect->localEulerAngles().y, 0.0f, 1e-3);
    }
    EXPECT_EQ(xs, (std::set<int>{1, 3, 5, 7}));
    if (player == 1) {
      EXPECT_FALSE(f.Capture("player_setup_four_cards.png").empty());
    }
    dealt.insert(dealt.end(), four.begin(), four.end());
    // The player keeps the third card by tapping it.
    int third = -1;
    for (int i = 0; i < static_cast<int>(f.catalog().cardObjects.size()); ++i) {
      if (f.catalog().cardObjects[static_cast<std::size_t>(i)]->activeSelf() &&
          std::lround(f.CardPosition(i).x * 9.0f / f.CanvasWidth()) == 5)
        third = i;
    }
    ASSERT_GE(third, 0);
    kept.push_back(f.catalog().cardNames[static_cast<std::size_t>(third)]);
    f.Tap({5.0f, 5.0f});  // a tap beside the cards keeps nothing
    EXPECT_EQ(ActiveCards(f).size(), 4u);
    f.Tap(f.CardPoint(third));
    f.Frames(2);
  }
  ASSERT_EQ(dealt.size(), 12u);
  EXPECT_EQ(std::set<std::string>(dealt.begin(), dealt.end()).size(), 12u);
  for (std::size_t i = 0; i < dealt.size(); ++i)
    for (std::size_t j = i + 1; j < dealt.size(); ++j) EXPECT_TRUE(Compatible(dealt[i], dealt[j])) << dealt[i] << dealt[j];
  for (int player = 1; player <= 3; ++player) EXPECT_EQ(CardOfLabel(player), kept[static_cast<std::size_t>(player - 1)]);
  ExpectMenuShown(true);
}

TEST(PlayerSetupCardModesTest, TheFourCardDrawWithTooFewCardsDealsWhatIsLeft) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal, 5);
  f.Load();
  ASSERT_TRUE(f.Press(cfg::kCardModeButtons[1]));
  f.Tap({10.0f, 10.0f});
  f.Seconds(7.5f);
  ASSERT_EQ(ActiveCards(f).size(), 4u);
  int card = -1;
  for (int i = 0; i < 5; ++i)
    if (f.catalog().cardObjects[static_cast<std::size_t>(i)]->activeSelf()) card = i;
  f.Tap(f.CardPoint(card));
  f.Frames(2);
  f.Tap({10.0f, 10.0f});
  f.Seconds(7.5f);
  const std::vector<std::string> left = ActiveCards(f);
  EXPECT_LE(left.size(), 1u);
  EXPECT_EQ(PlayerSetupFixture::PickerName(), cfg::kNoCardsLeftText);
  if (left.size() == 1) {
    for (int i = 0; i < 5; ++i)
      if (f.catalog().cardObjects[static_cast<std::size_t>(i)]->activeSelf()) f.Tap(f.CardPoint(i));
  }
  f.Frames(3);
  ExpectMenuShown(true);
  EXPECT_EQ(CardOfLabel(1), f.catalog().cardNames[static_cast<std::size_t>(card)]);
}

TEST(PlayerSetupCardModesTest, ThePooledPickRefusesTwinsAndGivesTheFirstPlayerTheCardLeft) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal, 8);
  f.Load();
  ASSERT_TRUE(f.Press(cfg::kCardModeButtons[2]));
  EXPECT_EQ(PlayerSetupFixture::PickerName(), cfg::kPoolStartPrompt);
  f.Tap({10.0f, 10.0f});
  f.Seconds(0.5f);
  // Player 1 adds the first card with Enter; it moves to the middle and turns.
  f.Key(KeyCode::KeypadEnter);
  f.Frames(30);
  const auto rect0 = f.catalog().cardObjects[0]->GetComponent<platform::RectTransform>();
  EXPECT_NEAR(f.CardPosition(0).x, f.CanvasWidth() * 0.5f, 1e-3);
  EXPECT_NEAR(rect0->localEulerAngles().y, 90.0f, 4.0f);
  f.Seconds(1.0f);
  EXPECT_NEAR(rect0->localEulerAngles().y, 0.0f, 1e-3);
  // Player 2 starts again at the first card, which is in the pool already.
  EXPECT_EQ(f.screen().cardIndex, 0);
  f.Key(KeyCode::KeypadEnter);
  EXPECT_EQ(PlayerSetupFixture::PickerName(), cfg::kPoolDuplicateText);
  f.Key(KeyCode::RightArrow);
  f.Seconds(1.1f);
  f.Tap(f.CardPoint(1));
  f.Seconds(1.5f);
  // The pool side by side; player 2 takes the second card.
  EXPECT_EQ(ActiveCards(f), (std::vector<std::string>{f.catalog().cardNames[0], f.catalog().cardNames[1]}));
  EXPECT_NEAR(f.CardPosition(0).x, f.CanvasWidth() / 9.0f, 1e-3);
  EXPECT_NEAR(f.CardPosition(1).x, f.CanvasWidth() * 3.0f / 9.0f, 1e-3);
  EXPECT_EQ(PlayerSetupFixture::PickerName(), "Player 2" + std::string(cfg::kPickPromptSuffix));
  f.Tap(f.CardPoint(1));
  EXPECT_EQ(CardOfLabel(2), f.catalog().cardNames[1]);
  f.Seconds(1.2f);
  EXPECT_EQ(CardOfLabel(1), f.catalog().cardNames[0]);
  EXPECT_TRUE(ActiveCards(f).empty());
  ExpectMenuShown(true);
}

TEST(PlayerSetupCardModesTest, InThePoolAFingerStepsOnlyBeyondAnEighthAndOncePerTouch) {
  PlayerSetupFixture f(PlayerSetupFixture::Mode::CardDeal, 8);
  f.Load();
  ASSERT_TRUE(f.Press(cfg::kCardModeButtons[2]));
  // A touch that ends without beginning in the wait does not start the pick.
  platform::Input::InjectTouch(0, platform::TouchPhase::Ended, {10.0f, 10.0f});
  f.Frames(2);
  EXPECT_EQ(PlayerSetupFixture::PickerName(), cfg::kPoolStartPrompt);
  f.Tap({10.0f, 10.0f});
  f.Seconds(0.5f);
  auto& s = f.screen();
  const float y = 300.0f;
  auto move = [&](float from, float to) {
    platform::Input::InjectTouch(0, platform::TouchPhase::Began, {from, y});
    f.Frames(1);
    platform::Input::InjectTouch(0, platform::TouchPhase::Moved, {to, y});
    f.Frames(1);
    platform::Input::InjectTouch(0, platform::TouchPhase::Moved, {to - 300.0f, y});
    f.Frames(1);
    platform::Input::InjectTouch(0, platform::TouchPhase::Ended, {to - 300.0f, y});
    f.Frames(2);
  };
  move(600.0f, 475.0f);  // exactly an eighth, then on: one step in all
  EXPECT_EQ(s.cardIndex, 1);
  platform::Input::InjectTouch(0, platform::TouchPhase::Began, {600.0f, y});
  f.Frames(1);
  platform::Input::InjectTouch(0, platform::TouchPhase::Moved, {475.0f, y});
  f.Frames(2);
  EXPECT_EQ(s.cardIndex, 1);  // an eighth is not enough
  platform::Input::InjectTouch(0, platform::TouchPhase::Ended, {475.0f, y});
  f.Frames(2);
}

}  // namespace
}  // namespace game
