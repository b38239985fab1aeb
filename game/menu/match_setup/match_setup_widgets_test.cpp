// The set-up screen's widgets and side roads: the featured card panel, the
// player type selector, the entry list, the card video, the quick match of
// the card-detail mode and the online hand-over.
#include <gtest/gtest.h>

#include "classlib/errors.h"
#include "classlib/text.h"
#include "game/menu/match_setup/featured_card_panel.h"
#include "game/menu/match_setup/local_clock.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/menu/match_setup/player_type_selector.h"
#include "game/records/setup_entry.h"
#include "game/menu/match_setup/setup_list_item.h"
#include "game/scenes/match_setup_scene.h"
#include "game/names/shared_texts.h"
#include "game/testing/local_host_relay.h"
#include "game/menu/localized_screen_builder.h"
#include "game/testing/relay_trace.h"
#include "game/testing/match_setup_fixture.h"
#include "platform/core/core.h"
#include "platform/core/device.h"
#include "platform/core/input.h"
#include "platform/render/render.h"
#include "platform/services/social.h"
#include "platform/services/video.h"

namespace game {
namespace {

namespace cfg = match_setup_config;
using platform::GameObject;
using platform::Ref;

class MatchSetupWidgetsTest : public testing::MatchSetupFixture {
 protected:
  Ref<FeaturedCardPanel> Featured() const {
    return screen().featuredItem != nullptr ? screen().featuredItem->GetComponent<FeaturedCardPanel>() : nullptr;
  }
  Ref<PlayerTypeSelector> Selector(std::string_view name) const {
    return GameObject::Find(name)->GetComponent<PlayerTypeSelector>();
  }
};

TEST_F(MatchSetupWidgetsTest, TheFeaturedCardIsTheWeeksCardWithItsCountdown) {
  Store(cfg::kGuidedKey, cfg::kOffText);
  Open(cfg::kMainMenuMode);
  const Ref<FeaturedCardPanel> panel = Featured();
  ASSERT_TRUE(panel);
  // Day 80: week 11; the countable cards numbered in name order from 1.
  int count = 0;
  std::vector<std::string> counted;
  for (const SetupEntry& e : entries().entries)
    if (e.availableByDefault && e.category != cfg::kBaseCategory && e.category != cfg::kCardDetailCategory &&
        e.name != cfg::kPinnedEntry)
      counted.push_back(e.name), ++count;
  ASSERT_GT(count, 11);
  EXPECT_EQ(Stored(cfg::kFeaturedCardKey), counted[10]);
  EXPECT_EQ(panel->cardName, counted[10]);
  EXPECT_EQ(panel->countdownText->text(), "3d 14h");
  // The panel stands in the row above the list, whatever the list's length.
  const Ref<GameObject> row = GameObject::Find(cfg::kFeaturedParent);
  EXPECT_EQ(panel->transform()->parent()->gameObject(), row);
  EXPECT_NEAR(row->transform()->position().y - screen().gridRoot->transform()->position().y,
              -240.0f * screen().gridRoot->transform()->lossyScale().y, 1e-3f);  // 6 - 80 mod 7 days, 24 - 10 hours
  // The countdown's edges: the first day of a block at midnight (a whole
  // day carries into the days), its last day at midnight and at 23 o'clock.
  EXPECT_EQ(panel->Countdown(77, 0), "7d 0h");
  EXPECT_EQ(panel->Countdown(76, 0), "1d 0h");
  EXPECT_EQ(panel->Countdown(76, 23), "1h");
  ASSERT_TRUE(panel->pictureImage->overrideSprite());
  // The pivot stands at four times the picture's size (a quirk kept as it is).
  const Ref<platform::Texture2D> picture = entries().entries[static_cast<std::size_t>(IndexOf(panel->cardName))].previewTexture;
  EXPECT_EQ(panel->pictureImage->overrideSprite()->pivot(),
            (platform::Vector2{4.0f * static_cast<float>(picture->width()), 4.0f * static_cast<float>(picture->height())}));
}

// In a year's first six days no card is chosen: last week's card stays
// featured, and a device that never stored one shows the list without the
// featured row (before, an empty panel with no card stood above the list).
TEST_F(MatchSetupWidgetsTest, InTheYearsFirstDaysLastWeeksCardStaysOrTheListGoesWithoutTheRow) {
  match_setup::SetLocalDateSource([] { return match_setup::LocalDate{3, 10}; });
  Store(cfg::kGuidedKey, cfg::kOffText);
  Open(cfg::kMainMenuMode);
  EXPECT_FALSE(screen().hasFeaturedRow);
  EXPECT_FALSE(Featured());
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag(cfg::kFeaturedPanelTag).empty());
  EXPECT_TRUE(Stored(cfg::kFeaturedCardKey).empty());

  const std::string kept = entries().entries.back().name;
  Store(cfg::kFeaturedCardKey, kept);
  Open(cfg::kMainMenuMode);
  EXPECT_TRUE(screen().hasFeaturedRow);
  ASSERT_TRUE(Featured());
  EXPECT_EQ(Featured()->cardName, kept);
}

TEST_F(MatchSetupWidgetsTest, TheFeaturedPanelsButtonsChooseTheCardOpenItsDetailAndFollowWhoHoldsIt) {
  Store(cfg::kGuidedKey, cfg::kOffText);
  Open(cfg::kMainMenuMode);
  StepSeconds(1.3f);
  const Ref<FeaturedCardPanel> panel = Featured();
  ASSERT_TRUE(panel);
  // Player two's first card is another one than the week's.
  if (screen().playerTwoChoice == IndexOf(panel->cardName)) screen().playerTwoChoice = 0;
  // The info button before the card is chosen opens its detail at once
  // (a button that answers), and chooses nothing.
  EXPECT_EQ(panel->rememberedIndex, -1);
  EXPECT_TRUE(panel->infoButton->Press());
  EXPECT_EQ(panel->rememberedIndex, -1);
  {
    const Ref<GameObject> early = GameObject::Find(cfg::kDetailPopupName);
    ASSERT_TRUE(early);
    const Ref<LocalizedScreenBuilder> detail = early->GetComponent<LocalizedScreenBuilder>();
    ASSERT_TRUE(detail && detail->closeButton);
    EXPECT_TRUE(detail->closeButton->Press());
    StepSeconds(0.6f);
    EXPECT_FALSE(GameObject::Find(cfg::kDetailPopupName));
  }
  EXPECT_TRUE(panel->chooseButton->Press());
  const int index = IndexOf(panel->cardName);
  EXPECT_EQ(panel->rememberedIndex, index);
  EXPECT_EQ(screen().playerOneChoice, index);
  platform::Engine::Step(kFrame);
  EXPECT_EQ(panel->stateImage->sprite(), panel->chosenByFirstSprite);
  EXPECT_TRUE(panel->blinkActive);
  // Now the info button opens the card detail, once.
  EXPECT_TRUE(panel->infoButton->Press());
  EXPECT_TRUE(panel->infoButton->Press());
  const Ref<GameObject> popup = GameObject::Find(cfg::kDetailPopupName);
  ASSERT_TRUE(popup);
  const Ref<LocalizedScreenBuilder> detail = popup->GetComponent<LocalizedScreenBuilder>();
  // One popup, built for the featured card (its kind is the card's category).
  EXPECT_EQ(platform::Object::FindObjectsOfType<LocalizedScreenBuilder>().size(), 1u);
  const int featured = entries().IndexOf(panel->cardName);
  ASSERT_GE(featured, 0);
  EXPECT_EQ(detail->kind, classlib::ToUpperInvariant(entries().entries[static_cast<std::size_t>(featured)].category));
  EXPECT_EQ(popup->transform()->localScale().x, 3.0f);
  // The popup covers the screen until it is closed.
  ASSERT_TRUE(detail->closeButton);
  EXPECT_TRUE(detail->closeButton->Press());
  StepSeconds(0.6f);
  EXPECT_FALSE(GameObject::Find(cfg::kDetailPopupName));
  // Player one takes another card: the panel forgets its card and stops blinking.
  for (const SetupEntry& e : entries().entries) {
    if (e.name == panel->cardName || Item(e.name) == nullptr || e.name == cfg::kRandomEntryName) continue;
    TapItem(e.name);
    break;
  }
  platform::Engine::Step(kFrame);
  EXPECT_EQ(panel->rememberedIndex, -1);
  EXPECT_EQ(panel->stateImage->sprite(), panel->plainSprite);
  EXPECT_FALSE(panel->blinkActive);
  EXPECT_EQ(panel->blinkGroup->alpha(), 1.0f);
}

TEST_F(MatchSetupWidgetsTest, TheTypeSelectorStepsThroughSixTypesAndStoresTheSeatsType) {
  Open(cfg::kMainMenuMode);
  const Ref<PlayerTypeSelector> two = Selector(scenes::kPlayerTwoTypeSelector);
  two->Cycle(-1);  // back from the person: the strongest computer
  EXPECT_EQ(two->typeIndex, 5);
  EXPECT_EQ(Stored("Player2.mode"), cfg::kAiModes[4]);
  EXPECT_EQ(two->typeText->text(), player_type_config::kTypeNamesEnglish[5]);
  const Ref<platform::Material> before = two->firstTinted->material();
  two->Cycle(1);
  EXPECT_EQ(two->typeIndex, 0);
  EXPECT_EQ(Stored("Player2.mode"), cfg::kHumanPlayerText);
  EXPECT_NE(two->firstTinted->material(), before);  // a new material every time
  EXPECT_EQ(two->firstTinted->material()->GetVector(std::string(player_type_config::kHueProperty)).x, 0.0f);
  two->Cycle(3);
  EXPECT_FLOAT_EQ(two->secondTinted->material()->GetVector(std::string(player_type_config::kHueProperty)).x, -0.4f);
  // A shown text that names no type is stored as it is.
  two->typeText->set_text("SOMEONE");
  two->StoreShown();
  EXPECT_EQ(Stored("Player2.mode"), "SOMEONE");
  // A stored type that matches nothing changes nothing.
  Store(cfg::kSecondPlayerTypeKey, "unknown");
  two->ApplyStored();
  EXPECT_EQ(two->typeIndex, 3);
  // Guided: the arrows do nothing, and the stored types are the person and the first computer.
  Store(cfg::kGuidedKey, cfg::kOnText);
  two->Cycle(1);
  EXPECT_EQ(two->typeIndex, 3);
  two->ApplyStored();
  EXPECT_EQ(two->typeIndex, 1);
  EXPECT_EQ(Stored("Player2.mode"), cfg::kAiModes[0]);
  // The on text that earlier versions stored guides the same.
  Store(cfg::kGuidedKey, "on");
  two->Cycle(1);
  EXPECT_EQ(two->typeIndex, 1);
  // A selector of no seat logs and does nothing.
  Store(cfg::kGuidedKey, cfg::kOffText);
  two->playerNumber = 3;
  two->Cycle(1);
  EXPECT_EQ(two->typeIndex, 1);
}

TEST(SetupEntryListTest, FindsByNameIgnoringCaseAndSortsByOrder) {
  platform::testing::ScopedEngine engine;
  auto list = GameObject::New("Entries")->AddComponent<SetupEntryList>();
  for (auto [name, order] : std::vector<std::pair<std::string, int>>{{"Gale", 3}, {"Hare", 1}, {"Owl", 2}}) {
    SetupEntry e;
    e.name = name;
    e.order = order;
    list->entries.push_back(e);
  }
  EXPECT_EQ(list->IndexOf("hARE"), 1);
  EXPECT_EQ(list->IndexOf("Fox"), -1);
  EXPECT_EQ(SetupEntryList::CompareByOrder(nullptr, &list->entries[0]), 0);
  list->SortByOrder();
  EXPECT_EQ(list->entries[0].name, "Hare");
  EXPECT_EQ(list->entries[2].name, "Gale");
  EXPECT_THROW(list->RemoveAt(3), classlib::ArgumentOutOfRangeError);
  list->RemoveAt(0);
  EXPECT_EQ(list->entries.size(), 2u);
}

TEST_F(MatchSetupWidgetsTest, TheVideoButtonPlaysTheCardsVideoAndTheBackKeyClosesIt) {
  Store(cfg::kGuidedKey, cfg::kOffText);
  Open(cfg::kMainMenuMode);
  StepSeconds(1.3f);
  // Player one's card gets a short video address: the base address goes before it.
  const int chosen = screen().playerOneChoice;
  entries().entries[static_cast<std::size_t>(chosen)].videoAddress = "hare.mp4";
  screen().cursorIndex = chosen;
  screen().ConfirmListSelection(chosen, false);
  EXPECT_TRUE(screen().playerOneVideoButton->enabled());
  EXPECT_EQ(Shown("PlayerOneVideo/Caption"), cfg::kEnglishTexts.buttonTextAlt);
  EXPECT_TRUE(Press(cfg::kPlayerOneVideoButton));
  StepSeconds(0.3f);
  EXPECT_TRUE(screen().videoOpen);
  const Ref<platform::VideoStreamPlayer> player =
      GameObject::Find(cfg::kVideoPlayer)->GetComponent<platform::VideoStreamPlayer>();
  EXPECT_EQ(player->url(), std::string(cfg::kVideoBaseAddress) + "hare.mp4");
  EXPECT_EQ(GameObject::Find(cfg::kVideoFrame)->transform()->Find(cfg::kVideoFrameChild)->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f);
  // The back key closes the video and keeps the scene.
  platform::Input::InjectKeyPress(platform::KeyCode::Escape);
  StepSeconds(0.4f);
  EXPECT_FALSE(screen().videoOpen);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(GameObject::Find(cfg::kIntroPanel)->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
  // Without the internet the button shows the no-connection notice and no video.
  platform::Application::set_internetReachability(platform::NetworkReachability::NotReachable);
  Press(cfg::kPlayerOneVideoButton);
  StepSeconds(0.3f);
  EXPECT_FALSE(screen().videoOpen);
  EXPECT_TRUE(GameObject::Find("NoConnection(Clone)") || GameObject::Find("NoConnection"));
}

TEST_F(MatchSetupWidgetsTest, TheCardDetailPageSwitchStartsAQuickMatchHeldForFourSeconds) {
  platform::Social::localUser().Authenticate(nullptr);
  Store(cfg::kCardDetailCardKey, "Owl");
  Store(cfg::kCardDetailLevelKey, "3");
  Open(cfg::kCardDetailMode);
  // The passed card is player two's; the random entry is not listed.
  EXPECT_EQ(screen().playerTwoChoice, IndexOf("Owl"));
  EXPECT_EQ(Item(cfg::kRandomEntryName), nullptr);
  EXPECT_EQ(Shown("PageSwitchButton/Caption"), cfg::kEnglishTexts.playCaption);
  StepSeconds(1.3f);
  const std::string first = Stored(cfg::kFirstCardKey);
  EXPECT_TRUE(Press(cfg::kPageSwitchButton));
  EXPECT_EQ(screen().choosingPlayer, 0);  // the page stays
  EXPECT_EQ(Stored(cfg::kSecondCardKey), "OWL");
  EXPECT_EQ(Stored(cfg::kFirstCardKey), first);
  EXPECT_EQ(Stored(cfg::kSecondPlayerTypeKey), std::string(cfg::kPlayerTypeText) + "3");
  EXPECT_EQ(Stored("Player2.mode"), cfg::kAiModes[2]);
  EXPECT_EQ(Stored(cfg::kOnlineModeKey), cfg::kOnlineModeOff);
  EXPECT_EQ(Stored(cfg::kOnlineModeFlagKey), cfg::kModeFlagOff);
  EXPECT_EQ(Stored(cfg::kCardDetailModeKey), cfg::kModeFlagOn);
  EXPECT_EQ(Stored(cfg::kGuidedKey), cfg::kOffText);
  EXPECT_EQ(Stored("Player1.name"), platform::Social::localUser().userName());
  // The match scene is held back until more than four seconds have passed.
  StepSeconds(3.9f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
  StepSeconds(0.3f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, cfg::kMatchScene);
}

TEST_F(MatchSetupWidgetsTest, OnlineTheConfirmButtonWaitsForBothPlayersAndNoVideoIsShown) {
  Store(cfg::kFriendFlagKey, cfg::kFriendFlagOn);
  Store(cfg::kSharedStatusKey, cfg::kSharedStatusOff);
  Open(cfg::kOnlineMode);
  EXPECT_FALSE(screen().playerOneVideoButton->enabled());
  EXPECT_FALSE(screen().playerTwoVideoButton->enabled());
  auto confirmOn = [] { return GameObject::Find(cfg::kConfirmButton)->GetComponent<platform::Button>()->interactable(); };
  platform::Engine::Step(kFrame);
  EXPECT_FALSE(confirmOn());
  auto a = GameObject::New("PlayerA");
  a->set_tag(std::string(cfg::kPlayerObjectTag));
  platform::Engine::Step(kFrame);
  EXPECT_FALSE(confirmOn());
  auto b = GameObject::New("PlayerB");
  b->set_tag(std::string(cfg::kPlayerObjectTag));
  platform::Engine::Step(kFrame);
  EXPECT_TRUE(confirmOn());  // friends: whatever player two holds
  // Confirming without a local relay sends nothing and loads nothing.
  StepSeconds(1.3f);
  Press(cfg::kConfirmButton);
  StepSeconds(3.5f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
}

TEST_F(MatchSetupWidgetsTest, OnlineTheConfirmationSendsTheCardNoticeAtOnceAndLoadsNothing) {
  Store(config::kNetworkRoleKey, config::kHostRole);
  Open(cfg::kOnlineMode);
  const Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_TRUE(relay);
  // Both pages show the list's first card; a public match: nobody is drawn.
  const std::string shown = Shown(cfg::kPlayerOneNameLabel);
  ASSERT_FALSE(shown.empty());
  screen().ConfirmSetup();
  const auto notices = testing::RelayCommandArgs<relay::args::ShowVariantNotice>(*relay, "ShowVariantNotice");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(std::get<0>(notices[0]), classlib::ToUpperInvariant(entries().entries[0].name));
  EXPECT_EQ(std::get<1>(notices[0]), classlib::ToUpperInvariant(entries().entries[0].name));
  EXPECT_FALSE(std::get<2>(notices[0]));
  EXPECT_FALSE(std::get<3>(notices[0]));
  // No presentation: the pages stay where they are, and no scene is loaded.
  StepSeconds(3.5f);
  EXPECT_NEAR(screen().introPanel->transform()->localPosition().x, 0.0f, 1e-3f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
}

TEST_F(MatchSetupWidgetsTest, AListItemIgnoresEndedTouchesWhileThePreviewRuns) {
  Store(cfg::kGuidedKey, cfg::kOffText);
  Open(cfg::kMainMenuMode);
  StepSeconds(1.3f);
  std::string card;
  for (const SetupEntry& e : entries().entries)
    if (Item(e.name) != nullptr && IndexOf(e.name) != screen().playerOneChoice && e.name != cfg::kRandomEntryName &&
        !Item(e.name)->GetComponent<SetupListItem>()->unavailableForFirst)
      card = e.name;
  ASSERT_FALSE(card.empty());
  screen().pickIdle = false;
  TapItem(card);
  EXPECT_NE(screen().playerOneChoice, IndexOf(card));
  EXPECT_TRUE(Item(card)->GetComponent<SetupListItem>()->pressTracked);
  // SetUnavailable(false) leaves the colour to the next frame.
  const Ref<SetupListItem> item = Item(card)->GetComponent<SetupListItem>();
  item->SetUnavailable(0, true);
  EXPECT_EQ(Item(card)->GetComponent<platform::Image>()->color().a, 0.5f);
  item->SetUnavailable(0, false);
  EXPECT_EQ(Item(card)->GetComponent<platform::Image>()->color().a, 0.5f);
  platform::Engine::Step(kFrame);
  EXPECT_EQ(Item(card)->GetComponent<platform::Image>()->color().a, 1.0f);
}

// The screen laid out on a laptop's screen, a phone's wide one and the
// screen its units are drawn for: the page switch, the confirmation, the way
// back and the achievements lie whole on the screen, apart from one another,
// and a click where the page switch shows turns the page.
TEST_F(MatchSetupWidgetsTest, TheScreenButtonsLieOnTheScreenAtEachSizeAndAClickThereTurnsThePage) {
  const struct {
    int width, height;
  } sizes[] = {{1280, 720}, {2340, 1080}, {1920, 1080}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    platform::Screen::SetResolution(size.width, size.height);
    Open(cfg::kMainMenuMode);
    StepSeconds(1.5f);  // the screen fades in
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    std::vector<platform::Rect> seen;
    for (const std::string_view name : {cfg::kPageSwitchButton, cfg::kConfirmButton, scenes::kSetupBackButton,
                                        scenes::kSetupAchievementsButton}) {
      SCOPED_TRACE(std::string(name));
      const Ref<GameObject> button = GameObject::Find(name);
      ASSERT_TRUE(button);
      platform::Vector3 c[4];
      button->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
      EXPECT_GE(c[0].x, 0.0f);
      EXPECT_GE(c[0].y, 0.0f);
      EXPECT_LE(c[2].x, w);
      EXPECT_LE(c[2].y, h);
      const platform::Rect r(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
      for (const platform::Rect& other : seen) EXPECT_FALSE(r.Overlaps(other));
      seen.push_back(r);
    }
    ASSERT_EQ(screen().GetChoosingPlayer(), 0);
    const platform::Vector3 at = GameObject::Find(cfg::kPageSwitchButton)->transform()->position();
    platform::Input::InjectClick({at.x, at.y});
    StepSeconds(0.1f);
    EXPECT_EQ(screen().GetChoosingPlayer(), 1);
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The list's window: the cards that lie wholly in it are drawn and take
// taps, the others neither; a drag up the window scrolls the later cards in
// and, at the end of the list, no further; scrolled to a card, the window
// shows it.
TEST_F(MatchSetupWidgetsTest, TheListWindowShowsTheCardsInItAndScrollsWithinTheList) {
  Store(cfg::kGuidedKey, cfg::kOffText);
  Open(cfg::kMainMenuMode);
  StepSeconds(1.5f);
  const std::vector<Ref<GameObject>> items = GameObject::FindGameObjectsWithTag(std::string(cfg::kListItemTag));
  ASSERT_GT(items.size(), 12u);
  auto drawn = [](const Ref<GameObject>& item) { return item->GetComponent<platform::Image>()->enabled(); };
  const Ref<GameObject> first = items.front(), last = items.back();
  EXPECT_TRUE(drawn(first));
  EXPECT_FALSE(drawn(last));
  EXPECT_FALSE(last->GetComponent<platform::Image>()->IsRaycastTarget());
  const Ref<GameObject> view = GameObject::Find("SetupListView");
  ASSERT_TRUE(view);
  platform::Vector3 w[4];
  view->GetComponent<platform::RectTransform>()->GetWorldCorners(w);
  // A long drag up: the grid stops with its last row in the window.
  const platform::Vector2 from{(w[0].x + w[2].x) / 2, w[0].y + 20};
  platform::Input::InjectTouch(0, platform::TouchPhase::Began, from);
  platform::Engine::Step(kFrame);
  for (int k = 1; k <= 20; ++k) {
    platform::Input::InjectTouch(0, platform::TouchPhase::Moved, from + platform::Vector2{0, 400.0f * k});
    platform::Engine::Step(kFrame);
  }
  platform::Input::InjectTouch(0, platform::TouchPhase::Ended, from + platform::Vector2{0, 8000});
  platform::Engine::Step(kFrame);
  EXPECT_FALSE(drawn(first));
  EXPECT_TRUE(drawn(last));
  platform::Vector3 c[4];
  last->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
  EXPECT_GE(c[0].y, w[0].y - 2.0f);
  EXPECT_LE(c[0].y, w[0].y + 0.2f * (w[1].y - w[0].y));  // the last row sits at the window's foot
  // Scrolled back to the first card.
  scenes::RevealSetupListItem(first);
  EXPECT_TRUE(drawn(first));
  EXPECT_FALSE(drawn(last));
}

// A mouse click on a card chooses it as a finger's tap does.
TEST_F(MatchSetupWidgetsTest, AClickOnACardChoosesIt) {
  Store(cfg::kGuidedKey, cfg::kOffText);
  Open(cfg::kMainMenuMode);
  StepSeconds(1.5f);
  std::string card;
  for (const SetupEntry& e : entries().entries)
    if (Item(e.name) != nullptr && IndexOf(e.name) != screen().playerOneChoice && e.name != cfg::kRandomEntryName &&
        !Item(e.name)->GetComponent<SetupListItem>()->unavailableForFirst)
      card = e.name;
  ASSERT_FALSE(card.empty());
  scenes::RevealSetupListItem(Item(card));
  platform::Input::InjectClick(ScreenPointOf(Item(card)));
  StepSeconds(0.1f);
  EXPECT_EQ(screen().playerOneChoice, IndexOf(card));
}

}  // namespace
}  // namespace game
