// The match set-up screen played as a person plays it: the scene built by
// its builder, list items tapped at their screen points, the page switch and
// confirm buttons pressed, frames stepped through the screen's tweens; what
// the pages show and what the screen stores for the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/start_config.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/menu/match_setup/setup_list_item.h"
#include "game/panels/panel_fader.h"
#include "game/scenes/match_setup_scene.h"
#include "game/testing/match_setup_fixture.h"
#include "game/testing/scene_driver.h"
#include "match/game_match.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"

namespace game {
namespace {

namespace cfg = match_setup_config;
using platform::GameObject;
using platform::Ref;

class MatchSetupScreenTest : public testing::MatchSetupFixture {
 protected:
  // A main-menu match of two people on this device.
  void OpenMainMenu() {
    Store(cfg::kGuidedKey, cfg::kOffText);
    Open(cfg::kMainMenuMode);
  }
  std::string PlayerCard(int player) const { return Stored(player == 0 ? cfg::kFirstCardKey : cfg::kSecondCardKey); }
  const SetupEntry& Entry(int index) const { return entries().entries[static_cast<std::size_t>(index)]; }
  Ref<SetupListItem> ListItem(std::string_view name) const {
    const Ref<GameObject> item = Item(name);
    return item != nullptr ? item->GetComponent<SetupListItem>() : nullptr;
  }
  // A listed card other than the given ones, without excluded partners among them.
  std::string ListedCardOtherThan(std::initializer_list<std::string> others) const {
    for (const SetupEntry& e : entries().entries) {
      if (e.name == cfg::kRandomEntryName || e.name == cfg::kPinnedEntry || Item(e.name) == nullptr) continue;
      bool clash = false;
      for (const std::string& o : others) clash = clash || o == e.name;
      if (!clash) return e.name;
    }
    return {};
  }
};

TEST_F(MatchSetupScreenTest, StartUpStoresTheLocalProfileShowsTheGroupSwitchesAndZoomsIn) {
  // Whatever an earlier screen stored is overwritten with the local pair.
  Store(cfg::kPlayerCountKey, "3");
  Store(std::string(cfg::kPlayerPrefix) + "1" + std::string(cfg::kNameSuffix), "Someone");
  // Group B was turned off; group C holds a text that is not the on text;
  // group A and the flagged cards were never stored.
  Store(cfg::kAdvancedGroupKey, cfg::kGroupOffText);
  Store(cfg::kGentleGroupKey, "maybe");
  OpenMainMenu();
  EXPECT_EQ(Stored(cfg::kPlayerCountKey), "2");
  EXPECT_EQ(Stored("Player1.name"), cfg::kFirstPlayerDefaultName);
  EXPECT_EQ(Stored("Player2.name"), cfg::kSecondPlayerDefaultName);
  EXPECT_EQ(Stored("Player1.colour"), "104219250");
  EXPECT_EQ(Stored("Player2.colour"), "255174136");
  EXPECT_EQ(Stored(cfg::kFirstPlayerTypeKey), cfg::kHumanPlayerText);
  EXPECT_EQ(Stored(cfg::kSecondPlayerTypeKey), cfg::kHumanPlayerText);
  EXPECT_EQ(Stored("Player1.cardOption"), cfg::kCardOptionCard);
  EXPECT_EQ(Stored(cfg::kAnalysisFlagKey), cfg::kAnalysisOff);

  auto isOn = [](const Ref<GameObject>& t) { return t->GetComponent<platform::Toggle>()->isOn(); };
  EXPECT_TRUE(isOn(screen().basicGroupToggle) && isOn(screen().basicGroupToggleAlt));
  EXPECT_FALSE(isOn(screen().advancedGroupToggle) || isOn(screen().advancedGroupToggleAlt));
  EXPECT_FALSE(isOn(screen().gentleGroupToggle) || isOn(screen().gentleGroupToggleAlt));
  EXPECT_TRUE(isOn(screen().flaggedToggle));
  // The random entry is not chosen: the switches are not shown.
  EXPECT_FALSE(screen().basicGroupToggle->activeSelf());
  EXPECT_EQ(screen().searchField->text(), cfg::kEnglishTexts.searchPlaceholder);

  // The opening zoom: five times as large, back to one in a second while the
  // cover fades; the list panel fades in after the first card is drawn.
  EXPECT_GT(screen().introPanel->transform()->localScale().x, 4.0f);
  StepSeconds(1.3f);
  EXPECT_NEAR(screen().introPanel->transform()->localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(screen().fadeGroup->alpha(), 0.0f, 1e-4f);
  EXPECT_NEAR(screen().screenGroup->alpha(), 1.0f, 1e-4f);
  EXPECT_TRUE(screen().screenGroup->blocksRaycasts());
  const std::string png = CaptureFrame("match_setup_start.png");
  EXPECT_FALSE(png.empty());
}

TEST_F(MatchSetupScreenTest, TheListLaysItsItemsOutFourToARowBelowTheFeaturedCard) {
  OpenMainMenu();
  // The random item first, then the pinned card (the list sorts it first),
  // then the offered cards in name order.
  ASSERT_GE(screen().itemObjects.size(), 9u);
  EXPECT_EQ(screen().itemNames[0], cfg::kRandomEntryName);
  EXPECT_EQ(std::count(screen().itemNames.begin(), screen().itemNames.end(), cfg::kRandomEntryName), 1);
  EXPECT_EQ(screen().itemNames[1], cfg::kPinnedEntry);
  for (std::size_t k = 3; k < screen().itemNames.size(); ++k)
    EXPECT_LT(screen().itemNames[k - 1], screen().itemNames[k]);
  // The featured card takes a row above the list (main-menu mode, not guided).
  ASSERT_TRUE(screen().hasFeaturedRow);
  ASSERT_TRUE(screen().featuredItem);
  platform::Engine::Step(kFrame);
  const std::vector<Ref<GameObject>> items = GameObject::FindGameObjectsWithTag(cfg::kListItemTag);
  ASSERT_GE(items.size(), 6u);
  EXPECT_EQ(items[5]->transform()->localPosition(), (platform::Vector3{-160, -1121, 0}));
  EXPECT_EQ(items[5]->GetComponent<platform::RectTransform>()->anchoredPosition(), (platform::Vector2{470, -1121}));
  const float rows = std::ceil(static_cast<float>(screen().itemObjects.size()) * 0.25f);
  EXPECT_FLOAT_EQ(screen().gridRoot->GetComponent<platform::RectTransform>()->sizeDelta().y,
                  rows * 432.14285f + 480.0f);
}

TEST_F(MatchSetupScreenTest, TheRandomChoiceIsNeverDrawnNorTheCardOfTheWeek) {
  OpenMainMenu();
  std::vector<SetupEntry>& entries = screen().entryList->entries;
  // Every group on: the random choice is still no candidate of a draw.
  for (std::string_view key : {cfg::kBasicGroupKey, cfg::kAdvancedGroupKey, cfg::kGentleGroupKey, cfg::kFlaggedKey})
    app::ProtectedPrefs::SetString(std::string(key), std::string(cfg::kGroupOnText));
  for (int i : screen().BuildRandomCandidates(0)) EXPECT_FALSE(IsRandomEntry(entries[static_cast<std::size_t>(i)]));
  // A list whose only counted card is the random choice has no card of the week.
  for (SetupEntry& e : entries)
    if (!IsRandomEntry(e)) e.availableByDefault = false;
  screen().ShowFeaturedCard();
  EXPECT_FALSE(screen().hasFeaturedRow);
}

TEST_F(MatchSetupScreenTest, BothPlayersStartWithACompatibleRandomCardOfTheOffer) {
  for (int run = 0; run < 5; ++run) {
    OpenMainMenu();
    const SetupEntry* one = &Entry(screen().playerOneChoice);
    const SetupEntry* two = &Entry(screen().playerTwoChoice);
    EXPECT_NE(screen().playerOneChoice, screen().playerTwoChoice);
    for (const SetupEntry* e : {one, two}) {
      EXPECT_TRUE(e->available) << e->name;
      EXPECT_FALSE(e->flagged) << e->name;
      EXPECT_NE(e->name, cfg::kRandomEntryName);
      EXPECT_NE(e->name, cfg::kPinnedEntry);
    }
    EXPECT_EQ(std::count(one->excludedPartners.begin(), one->excludedPartners.end(), two->name), 0);
    EXPECT_EQ(PlayerCard(0), classlib::ToUpperInvariant(one->name));
    EXPECT_EQ(PlayerCard(1), classlib::ToUpperInvariant(two->name));
    EXPECT_EQ(screen().choosingPlayer, 0);
    platform::SceneManager::LoadScene(std::string(scenes::kMatchSetupSceneName));
    platform::Engine::Step(kFrame);
  }
}

TEST_F(MatchSetupScreenTest, TapsChooseEachPlayersCardOnItsPageAndTheOtherPlayerLosesTheExcludedCards) {
  OpenMainMenu();
  StepSeconds(1.3f);  // the list panel takes taps after its fade
  // Player one taps a card that excludes others.
  std::string excluding;
  for (const SetupEntry& e : entries().entries) {
    if (e.excludedPartners.empty() || Item(e.name) == nullptr || e.flagged) continue;
    // Player two's random first card may have made it unavailable to player one.
    if (ListItem(e.name) == nullptr || ListItem(e.name)->unavailableForFirst) continue;
    bool listed = false;
    for (const std::string& p : e.excludedPartners) listed = listed || Item(p) != nullptr;
    if (listed) {
      excluding = e.name;
      break;
    }
  }
  ASSERT_FALSE(excluding.empty());
  TapItem(excluding);
  StepSeconds(0.6f);  // the portrait fades in
  EXPECT_EQ(screen().playerOneChoice, IndexOf(excluding));
  EXPECT_EQ(Shown(cfg::kPlayerOneNameLabel), classlib::ToUpperInvariant(excluding));
  EXPECT_EQ(PlayerCard(0), classlib::ToUpperInvariant(excluding));
  EXPECT_EQ(Shown(cfg::kPlayerOneTextLabel).rfind("\n", 0), 0u);
  const SetupEntry& chosen = Entry(IndexOf(excluding));
  std::string blocked;
  for (const std::string& p : chosen.excludedPartners)
    if (Item(p) != nullptr) blocked = p;
  ASSERT_TRUE(ListItem(blocked));
  EXPECT_TRUE(ListItem(blocked)->unavailableForSecond);

  // The page switch brings page two to the front in half a second.
  EXPECT_TRUE(Press(cfg::kPageSwitchButton));
  EXPECT_EQ(screen().choosingPlayer, 1);
  EXPECT_EQ(Shown("PageSwitchButton/Caption"), cfg::kEnglishTexts.promptDefault);
  StepSeconds(0.55f);
  EXPECT_NEAR(screen().introPanel->transform()->localPosition().x, -2560.0f, 1e-2f);
  // The excluded card is dimmed for player two and refuses the tap.
  EXPECT_EQ(Item(blocked)->GetComponent<platform::Image>()->color().a, 0.5f);
  const int before = screen().playerTwoChoice;
  TapItem(blocked);
  EXPECT_EQ(screen().playerTwoChoice, before);
  EXPECT_TRUE(ListItem(blocked)->pressTracked);  // the press stays tracked

  // Player two takes the same card as player one: the item gets the frame
  // of both choices and blinks.
  TapItem(excluding);
  StepSeconds(0.6f);
  EXPECT_EQ(screen().playerTwoChoice, IndexOf(excluding));
  EXPECT_EQ(PlayerCard(1), classlib::ToUpperInvariant(excluding));
  const Ref<platform::Image> frame =
      Item(excluding)->transform()->GetChild(0)->GetComponent<platform::Image>();
  ASSERT_TRUE(frame->sprite());
  EXPECT_EQ(frame->sprite()->texture(), platform::Resources::Load<platform::Texture2D>(std::string(cfg::kBothChoicesFrame)));
  EXPECT_TRUE(ListItem(excluding)->blinkActive);

  // A drag of more than ten units chooses nothing; exactly ten still chooses.
  const std::string other = ListedCardOtherThan({excluding, blocked});
  ASSERT_FALSE(other.empty());
  TapItem(other, {10.5f, 0.0f});
  EXPECT_EQ(screen().playerTwoChoice, IndexOf(excluding));
  StepSeconds(0.1f);
  TapItem(other, {6.0f, 8.0f});
  EXPECT_EQ(screen().playerTwoChoice, IndexOf(other));
  // Two page switches in a row bring the strip back.
  StepSeconds(0.6f);
  Press(cfg::kPageSwitchButton);
  StepSeconds(0.55f);
  EXPECT_EQ(screen().choosingPlayer, 0);
  EXPECT_NEAR(screen().introPanel->transform()->localPosition().x, 0.0f, 1e-2f);
  const std::string png = CaptureFrame("match_setup_chosen.png");
  EXPECT_FALSE(png.empty());
}

// The big picture on the page is the card just chosen, not the one before:
// of the two pictures there, the one drawn on top holds the new card.
TEST_F(MatchSetupScreenTest, TheBigPictureShowsTheCardJustChosen) {
  OpenMainMenu();
  StepSeconds(1.3f);
  const std::string first = ListedCardOtherThan({});
  const std::string second = ListedCardOtherThan({first});
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  for (const std::string& card : {first, second}) {
    TapItem(card);
    StepSeconds(0.6f);
    const Ref<platform::Image> preview = screen().playerOnePreviewImage;
    const Ref<platform::Image> copy = screen().playerOneCardImage;
    const Ref<platform::Image> top =
        copy->transform()->GetSiblingIndex() > preview->transform()->GetSiblingIndex() ? copy : preview;
    ASSERT_TRUE(top->overrideSprite()) << card;
    EXPECT_EQ(top->overrideSprite()->texture(), Entry(IndexOf(card)).previewTexture) << card;
  }
}

TEST_F(MatchSetupScreenTest, TheRandomEntryShowsTheGroupSwitchesAndTheLastSwitchCannotGoOff) {
  OpenMainMenu();
  StepSeconds(1.3f);
  TapItem(cfg::kRandomEntryName);
  StepSeconds(0.6f);
  EXPECT_TRUE(screen().basicGroupToggle->activeSelf());
  EXPECT_FALSE(screen().basicGroupToggleAlt->activeSelf());
  // Turning every switch off on page one turns all four on again, on both pages.
  for (const Ref<GameObject>& t : {screen().basicGroupToggle, screen().gentleGroupToggle, screen().advancedGroupToggle})
    t->GetComponent<platform::Toggle>()->set_isOn(false);
  EXPECT_EQ(Stored(cfg::kBasicGroupKey), cfg::kGroupOffText);
  EXPECT_FALSE(screen().advancedGroupToggleAlt->GetComponent<platform::Toggle>()->isOn());
  screen().flaggedToggle->GetComponent<platform::Toggle>()->set_isOn(false);
  for (const Ref<GameObject>& t : {screen().basicGroupToggle, screen().basicGroupToggleAlt, screen().gentleGroupToggle,
                                   screen().gentleGroupToggleAlt, screen().advancedGroupToggle, screen().advancedGroupToggleAlt,
                                   screen().flaggedToggle, screen().flaggedToggleAlt})
    EXPECT_TRUE(t->GetComponent<platform::Toggle>()->isOn()) << t->name();
  for (std::string_view key : {cfg::kBasicGroupKey, cfg::kAdvancedGroupKey, cfg::kGentleGroupKey, cfg::kFlaggedKey})
    EXPECT_EQ(Stored(key), cfg::kGroupOnText) << key;
  // Choosing another card hides the switches again.
  TapItem(ListedCardOtherThan({}));
  EXPECT_FALSE(screen().basicGroupToggle->activeSelf());
}

TEST_F(MatchSetupScreenTest, TypingIntoTheSearchShowsTheMatchingCardsAndThePageSwitchClearsIt) {
  OpenMainMenu();
  StepSeconds(1.3f);
  Type("ha");
  EXPECT_EQ(screen().searchField->text(), "HA");
  int shown = 0;
  for (const Ref<GameObject>& item : screen().itemObjects) {
    const SetupListItem& li = *item->GetComponent<SetupListItem>();
    const SetupEntry* e = nullptr;
    for (const SetupEntry& x : entries().entries)
      if (classlib::ToUpperInvariant(x.englishName) == classlib::ToUpperInvariant(li.displayText)) e = &x;
    ASSERT_TRUE(e);
    const bool matches = classlib::ToUpperInvariant(li.displayText).find("HA") != std::string::npos ||
                         classlib::ToUpperInvariant(e->cardText).find("HA") != std::string::npos;
    EXPECT_EQ(item->activeSelf(), matches) << li.displayText;
    shown += item->activeSelf() ? 1 : 0;
  }
  EXPECT_GT(shown, 0);
  EXPECT_FLOAT_EQ(screen().gridRoot->GetComponent<platform::RectTransform>()->sizeDelta().y,
                  std::ceil(static_cast<float>(shown) / 4.0f) * 432.14285f + 480.0f);
  // The page switch clears the search and writes the hint back without filtering.
  screen().searchField->DeactivateInputField();
  Press(cfg::kPageSwitchButton);
  EXPECT_EQ(screen().searchField->text(), cfg::kEnglishTexts.searchPlaceholder);
  EXPECT_TRUE(screen().searchArmed);
  for (const Ref<GameObject>& item : screen().itemObjects) EXPECT_TRUE(item->activeSelf());
}

TEST_F(MatchSetupScreenTest, ConfirmingPresentsThePairAndLoadsTheMatchThreeSecondsLater) {
  OpenMainMenu();
  StepSeconds(1.3f);
  const std::string first = PlayerCard(0), second = PlayerCard(1);
  EXPECT_TRUE(Press(cfg::kConfirmButton));
  // The presentation: pictures shown, the pages slide to the middle.
  StepSeconds(1.05f);
  EXPECT_NEAR(screen().introPanel->transform()->localPosition().x, -1275.0f, 1e-2f);
  EXPECT_EQ(Stored(cfg::kCardPanelStateKey), cfg::kCardPanelOpen);
  EXPECT_EQ(screen().cardPanel->firstCard, first);
  EXPECT_EQ(screen().cardPanel->secondCard, second);
  Store(cfg::kAnalysisFlagKey, cfg::kModeFlagOn);
  StepSeconds(1.5f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
  StepSeconds(0.6f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, cfg::kMatchScene);
  EXPECT_EQ(Stored(cfg::kAnalysisFlagKey), cfg::kAnalysisOff);
  EXPECT_EQ(Stored(cfg::kNetworkResetKey), cfg::kNetworkResetValue);
  EXPECT_EQ(PlayerCard(0), first);
  EXPECT_EQ(PlayerCard(1), second);
}

// The menu's tutorial switch: the guided set-up lists the card-less entry
// alone, both players take it, and the match it starts is the tutorial (its
// script loaded, its opening played behind the loading notice).
TEST_F(MatchSetupScreenTest, TheGuidedSetUpStartsTheTutorialMatch) {
  // What the menu leaves for a match on this device, then its tutorial switch.
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  app::ProtectedPrefsCopy::SetString(std::string(cfg::kGuidedKey), std::string(cfg::kOnText));
  Open(cfg::kMainMenuMode);
  StepSeconds(1.3f);
  int listed = 0;
  for (const SetupEntry& e : entries().entries) listed += Item(e.name) != nullptr ? 1 : 0;
  EXPECT_EQ(listed, 1);
  ASSERT_NE(Item(cfg::kBlankEntry), nullptr);
  TapItem(cfg::kBlankEntry);
  StepSeconds(0.6f);
  ASSERT_TRUE(Press(cfg::kPageSwitchButton));
  StepSeconds(0.6f);
  TapItem(cfg::kBlankEntry);
  StepSeconds(0.6f);
  ASSERT_TRUE(Press(cfg::kConfirmButton));
  StepSeconds(3.0f);
  ASSERT_EQ(platform::SceneManager::GetActiveScene().name, cfg::kMatchScene);
  const Ref<GameObject> controller = GameObject::Find(match::GameMatch::kControllerObjectName);
  ASSERT_NE(controller, nullptr);
  const Ref<GameManager> gm = controller->GetComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  // The match's introduction runs first; the opening starts after it.
  platform::Engine::RunUntil([&] { return gm->Presentation().sequenceFastForwarding; }, 4000);
  EXPECT_EQ(gm->Support().sequenceList.size(), 33u);
  EXPECT_TRUE(gm->Presentation().sequenceFastForwarding);  // the opening plays
  EXPECT_NE(GameObject::Find(routines::tutorial::kNoticeObjectName), nullptr);
}

TEST_F(MatchSetupScreenTest, TheBackKeyLeavesForTheMenuOrTheCardDetail) {
  platform::SceneManager::RegisterScene(std::string(cfg::kMenuScene), [] {});
  OpenMainMenu();
  platform::Input::InjectKeyPress(platform::KeyCode::Escape);
  platform::Engine::RunFrames(2, kFrame);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, cfg::kMenuScene);
  platform::SceneManager::RegisterScene(std::string(cfg::kCardDetailScene), [] {});
  Open(cfg::kCardDetailMode);
  EXPECT_FALSE(screen().playerTwoVideoButton->enabled());
  platform::Input::InjectKeyPress(platform::KeyCode::Escape);
  platform::Engine::RunFrames(2, kFrame);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, cfg::kCardDetailScene);
}

}  // namespace
}  // namespace game
