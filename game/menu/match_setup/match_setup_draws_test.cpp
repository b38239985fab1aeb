// The set-up screen's card pools and random draws, on the scene's own
// screen: every draw is made among the cards still left and stops when
// none is left; player two's random card never clashes with player one's.
#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/text.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/testing/match_setup_fixture.h"
#include "platform/core/core.h"

namespace game {
namespace {

namespace cfg = match_setup_config;
using platform::GameObject;

class MatchSetupDrawsTest : public testing::MatchSetupFixture {
 protected:
  void SetUp() override {
    MatchSetupFixture::SetUp();
    Store(cfg::kGuidedKey, cfg::kOffText);
    for (std::string_view key : {cfg::kBasicGroupKey, cfg::kAdvancedGroupKey, cfg::kGentleGroupKey, cfg::kFlaggedKey})
      Store(key, cfg::kGroupOnText);
  }
  SetupEntry& At(std::string_view name) { return entries().entries[static_cast<std::size_t>(IndexOf(name))]; }
  int AvailableCount() {
    return static_cast<int>(std::count_if(entries().entries.begin(), entries().entries.end(),
                                          [](const SetupEntry& e) { return e.available; }));
  }
  // Names of `count` catalogue entries of group A (not the pinned one).
  std::vector<std::string> GroupACards(std::size_t count) {
    std::vector<std::string> names;
    for (const SetupEntry& e : entries().entries)
      if (e.group == cfg::kBasicGroupName && !e.flagged && e.name != cfg::kPinnedEntry &&
          e.name != cfg::kRandomEntryName && names.size() < count)
        names.push_back(e.name);
    return names;
  }
};

TEST_F(MatchSetupDrawsTest, TheEntryDrawStopsWhenNoCardMayBeDrawnAndLeavesTheStoredCards) {
  Open(cfg::kMainMenuMode);
  Store(cfg::kFirstCardKey, "KEPT1");
  Store(cfg::kSecondCardKey, "KEPT2");
  Store(cfg::kPairedDrawKey, cfg::kGroupOffText);
  // No entry passes the switches: only the flagged cards are on, and none is flagged.
  for (std::string_view key : {cfg::kBasicGroupKey, cfg::kAdvancedGroupKey, cfg::kGentleGroupKey}) Store(key, cfg::kGroupOffText);
  for (SetupEntry& e : entries().entries) e.flagged = false;
  screen().PickRandomCards();
  EXPECT_EQ(Stored(cfg::kFirstCardKey), "KEPT1");
  EXPECT_EQ(Stored(cfg::kSecondCardKey), "KEPT2");
  // No switch on at all: both players get the blank entry.
  Store(cfg::kFlaggedKey, cfg::kGroupOffText);
  screen().PickRandomCards();
  EXPECT_EQ(Stored(cfg::kFirstCardKey), cfg::kBlankEntry);
  EXPECT_EQ(Stored(cfg::kSecondCardKey), cfg::kBlankEntry);
}

TEST_F(MatchSetupDrawsTest, TheEntryDrawTakesAnAdmittedFirstCardAndASecondItDoesNotExclude) {
  Open(cfg::kMainMenuMode);
  Store(cfg::kPairedDrawKey, cfg::kGroupOffText);
  Store(cfg::kFlaggedKey, cfg::kGroupOffText);
  for (int run = 0; run < 40; ++run) {
    screen().PickRandomCards();
    const SetupEntry& first = At(Stored(cfg::kFirstCardKey));
    const SetupEntry& second = At(Stored(cfg::kSecondCardKey));
    EXPECT_FALSE(first.flagged) << first.name;
    EXPECT_NE(first.name, cfg::kNoCardEntry);
    EXPECT_EQ(std::count(first.excludedPartners.begin(), first.excludedPartners.end(), second.name), 0);
    if (!first.excludedPartners.empty() && first.name != cfg::kPinnedEntry) {
      EXPECT_NE(first.name, second.name);
    }
  }
}

TEST_F(MatchSetupDrawsTest, APairedDrawGivesARulesPairThatTheListHoldsCardsFor) {
  Open(cfg::kMainMenuMode);
  Store(cfg::kPairedDrawKey, cfg::kGroupOnText);
  for (int run = 0; run < 20; ++run) {
    Store(cfg::kFirstCardKey, "");
    screen().PickRandomCards();
    const std::string first = Stored(cfg::kFirstCardKey), second = Stored(cfg::kSecondCardKey);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_NE(entries().IndexOf(first), -1) << first;
    EXPECT_NE(entries().IndexOf(second), -1) << second;
  }
}

// With any one group on, both draws give a pair of real cards of that group
// that may meet: never the random entry, the blank or an entry without a
// power, and the flagged switch alone draws from the flagged cards (not a
// set of the rules' own).
TEST_F(MatchSetupDrawsTest, AnyOneGroupAloneGivesAPairOfItsRealCards) {
  Open(cfg::kMainMenuMode);
  const std::string_view keys[4] = {cfg::kBasicGroupKey, cfg::kAdvancedGroupKey, cfg::kGentleGroupKey, cfg::kFlaggedKey};
  const std::string_view groups[3] = {cfg::kBasicGroupName, cfg::kAdvancedGroupName, cfg::kGentleGroupName};
  for (int on = 0; on < 4; ++on) {
    for (std::string_view paired : {cfg::kGroupOffText, cfg::kGroupOnText}) {
      SCOPED_TRACE(std::string(keys[on]) + ", paired " + std::string(paired));
      for (int k = 0; k < 4; ++k) Store(keys[k], k == on ? cfg::kGroupOnText : cfg::kGroupOffText);
      Store(cfg::kPairedDrawKey, paired);
      for (int run = 0; run < 60; ++run) {
        Store(cfg::kFirstCardKey, "");
        Store(cfg::kSecondCardKey, "");
        screen().PickRandomCards();
        const std::string names[2] = {Stored(cfg::kFirstCardKey), Stored(cfg::kSecondCardKey)};
        for (const std::string& name : names) {
          ASSERT_NE(IndexOf(name), -1) << "drew \"" << name << "\"";
          const SetupEntry& e = At(name);
          EXPECT_TRUE(e.availableByDefault) << name;
          EXPECT_FALSE(classlib::ToUpperInvariant(name) == cfg::kRandomEntry) << name;
          if (on == 3) {
            EXPECT_TRUE(e.flagged) << name;
          } else {
            EXPECT_FALSE(e.flagged) << name;
            EXPECT_EQ(e.group, groups[on]) << name;
          }
        }
        const SetupEntry& first = At(names[0]);
        EXPECT_EQ(std::count(first.excludedPartners.begin(), first.excludedPartners.end(), names[1]), 0)
            << names[0] << " / " << names[1];
      }
    }
  }
}

TEST_F(MatchSetupDrawsTest, TheGroupOfferStopsShortWhenTooFewCardsQualify) {
  Open(cfg::kSecondLocalMode);
  // Only three cards of group A, and only group A is on.
  const std::vector<std::string> keep = GroupACards(3);
  ASSERT_EQ(keep.size(), 3u);
  for (SetupEntry& e : entries().entries)
    if (std::find(keep.begin(), keep.end(), e.name) == keep.end() && e.group == cfg::kBasicGroupName) e.group = "elsewhere";
  for (std::string_view key : {cfg::kAdvancedGroupKey, cfg::kGentleGroupKey, cfg::kFlaggedKey}) Store(key, cfg::kGroupOffText);
  screen().BuildGroupOffer();
  EXPECT_EQ(AvailableCount(), 3);
  for (const std::string& name : keep) EXPECT_TRUE(At(name).available) << name;
  // Only the flagged switch on, with no flagged card: nothing is offered.
  Store(cfg::kBasicGroupKey, cfg::kGroupOffText);
  Store(cfg::kFlaggedKey, cfg::kGroupOnText);
  for (SetupEntry& e : entries().entries) e.flagged = false;
  screen().BuildGroupOffer();
  EXPECT_EQ(AvailableCount(), 0);
}

TEST_F(MatchSetupDrawsTest, TheOnlineOfferTakesTwelveDistinctCardsAndStopsWhenACategoryRunsOut) {
  Open(cfg::kOnlineMode);
  screen().BuildOnlineOffer();
  EXPECT_EQ(AvailableCount(), 12);
  EXPECT_FALSE(At(cfg::kPinnedEntry).available);
  // Every base card already offered: a further draw of the base category adds nothing.
  for (SetupEntry& e : entries().entries)
    if (e.category == cfg::kBaseCategory && e.name != cfg::kPinnedEntry) e.available = true;
  const int before = AvailableCount();
  screen().OfferRandomOfCategory(std::string(cfg::kBaseCategory));
  EXPECT_EQ(AvailableCount(), before);
}

TEST_F(MatchSetupDrawsTest, PlayerTwosRandomCardNeverClashesWithTheCardPlayerOneChose) {
  Open(cfg::kMainMenuMode);
  StepSeconds(1.3f);
  // Player one holds a card that excludes others; the only cards left to
  // draw are one it excludes and one it does not.
  std::string holder, excluded, allowed;
  for (const SetupEntry& e : entries().entries) {
    if (e.excludedPartners.empty() || e.group != cfg::kBasicGroupName) continue;
    holder = e.name;
    excluded = e.excludedPartners.front();
    break;
  }
  ASSERT_FALSE(holder.empty());
  for (const SetupEntry& e : entries().entries) {
    if (e.name == holder || e.name == excluded || e.name == cfg::kRandomEntryName || e.name == cfg::kPinnedEntry)
      continue;
    if (std::count(At(holder).excludedPartners.begin(), At(holder).excludedPartners.end(), e.name) == 0 &&
        e.availableByDefault) {
      allowed = e.name;
      break;
    }
  }
  ASSERT_FALSE(allowed.empty());
  for (SetupEntry& e : entries().entries) e.available = e.name == excluded || e.name == allowed;
  for (int run = 0; run < 30; ++run) {
    screen().choosingPlayer = 0;
    screen().playerOneChoice = IndexOf(holder);
    screen().playerTwoChoice = IndexOf(cfg::kRandomEntryName);
    screen().ConfirmSetup();
    EXPECT_EQ(screen().playerTwoChoice, IndexOf(allowed));
    EXPECT_EQ(Stored(cfg::kSecondCardKey), classlib::ToUpperInvariant(allowed));
  }
  // With nothing left to draw, player two keeps the random choice and the
  // confirmation still goes on.
  for (SetupEntry& e : entries().entries) e.available = false;
  screen().playerTwoChoice = IndexOf(cfg::kRandomEntryName);
  screen().ConfirmSetup();
  EXPECT_EQ(screen().playerTwoChoice, IndexOf(cfg::kRandomEntryName));
}

TEST_F(MatchSetupDrawsTest, ARandomStartWithNothingToDrawShowsTheFirstEntry) {
  // No card is offered: the first choices have nothing to draw from.
  Open(cfg::kMenuScene);  // an unnamed mode builds the list
  for (SetupEntry& e : entries().entries) e.available = false;
  Store(cfg::kGameModeKey, cfg::kMainMenuMode);
  screen().PrepareChoices();
  EXPECT_EQ(screen().choosingPlayer, 0);
  EXPECT_EQ(Shown(cfg::kPlayerOneNameLabel), classlib::ToUpperInvariant(entries().entries[0].englishName));
}

TEST_F(MatchSetupDrawsTest, WithTheKeepFlagTheMainMenuConfirmationShowsOneNoticeAndStartsNoMatch) {
  Store(cfg::kKeepFlagKey, cfg::kSwitchOnText);
  Open(cfg::kMainMenuMode);
  StepSeconds(1.3f);
  Press(cfg::kConfirmButton);
  Press(cfg::kConfirmButton);
  int notices = 0;
  for (const auto& o : platform::Object::FindObjectsOfType<platform::Transform>())
    if (o->gameObject()->name() == cfg::kNoticePopup) ++notices;
  EXPECT_EQ(notices, 1);
  const platform::Ref<GameObject> notice = GameObject::Find(cfg::kNoticePopup);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->transform()->parent()->gameObject(), screen().popupParent);
  EXPECT_EQ(notice->transform()->localScale().x, 1.25f);
  StepSeconds(3.5f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
}

TEST_F(MatchSetupDrawsTest, InTheSecondLocalModeThePageSwitchWaitsForPlayerOnesChoice) {
  Open(cfg::kSecondLocalMode);
  StepSeconds(1.3f);
  EXPECT_EQ(screen().playerOneChoice, 0);
  auto interactable = [](std::string_view name) {
    return GameObject::Find(name)->GetComponent<platform::Button>()->interactable();
  };
  EXPECT_FALSE(interactable(cfg::kPageSwitchButton));
  EXPECT_FALSE(interactable(cfg::kConfirmButton));
  std::string card;
  for (std::size_t k = 0; k < screen().itemObjects.size() && card.empty(); ++k) {
    if (screen().itemObjects[k]->name() != std::string(cfg::kListItemPrefix) + "0") card = screen().itemNames[k];
  }
  ASSERT_FALSE(card.empty());
  TapItem(card);
  EXPECT_NE(screen().playerOneChoice, 0);
  platform::Engine::Step(kFrame);  // the next frame enables it
  EXPECT_TRUE(interactable(cfg::kPageSwitchButton));
  EXPECT_EQ(Shown("ConfirmButton/Caption"), cfg::kEnglishTexts.readyCaption);
}

TEST_F(MatchSetupDrawsTest, TheFirstLocalModeDrawsAPairShowsItAndConfirmsWithoutATap) {
  Store(cfg::kPairedDrawKey, cfg::kGroupOnText);
  Open(cfg::kFirstLocalMode);
  // The rules' pair is stored in traded places and each page shows the card
  // stored under the other player's key, which the label step then stores
  // under its own: page two shows (and stores) what was drawn for player one.
  const std::string first = Stored(cfg::kFirstCardKey), second = Stored(cfg::kSecondCardKey);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(Shown(cfg::kPlayerOneNameLabel), first);
  EXPECT_EQ(Shown(cfg::kPlayerTwoNameLabel), second);
  EXPECT_EQ(screen().confirmButton->transform()->GetChild(0)->GetComponent<platform::Text>()->text(),
            cfg::kEnglishTexts.playCaption);
  // The confirmation hid the list panel at once.
  EXPECT_FALSE(screen().screenGroup->gameObject()->activeSelf());
  EXPECT_FALSE(GameObject::Find(cfg::kMenuModeObjectA));
  // Confirmed at once: the local match scene follows the 3 s presentation.
  StepSeconds(2.9f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scenes::kMatchSetupSceneName);
  Store(cfg::kNetworkResetKey, "untouched");
  StepSeconds(0.3f);
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name, cfg::kLocalMatchScene);
  EXPECT_EQ(Stored(cfg::kNetworkResetKey), "untouched");  // a local mode writes no reset request
}

TEST_F(MatchSetupDrawsTest, TheGuidedStartLeavesBothPagesEmptyAndTheButtonsLocked) {
  Store(cfg::kGuidedKey, cfg::kOnText);
  Open(cfg::kMainMenuMode);
  EXPECT_FALSE(screen().hasFeaturedRow);
  EXPECT_EQ(screen().playerOneChoice, -1);
  EXPECT_EQ(Shown(cfg::kPlayerOneNameLabel), "");
  EXPECT_EQ(Shown(cfg::kPlayerTwoNameLabel), "");
  // Only the blank entry (the tutorial's match without cards) is listed.
  ASSERT_EQ(screen().itemNames.size(), 1u);
  EXPECT_EQ(screen().itemNames.front(), cfg::kBlankEntry);
  platform::Engine::Step(kFrame);
  EXPECT_FALSE(GameObject::Find(cfg::kPageSwitchButton)->GetComponent<platform::Button>()->interactable());
  EXPECT_FALSE(GameObject::Find(cfg::kConfirmButton)->GetComponent<platform::Button>()->interactable());
}

}  // namespace
}  // namespace game
