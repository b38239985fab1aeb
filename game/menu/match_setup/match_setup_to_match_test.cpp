// From the set-up screen into the match: cards chosen by taps on both pages
// and the computer's level stepped on the type selector arrive in the
// started match, against the computer and between two people.
#include <gtest/gtest.h>

#include "classlib/text.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/panels/panel_fader.h"
#include "game/scenes/match_setup_scene.h"
#include "game/testing/match_setup_fixture.h"
#include "match/game_match.h"
#include "platform/core/core.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/board_state.h"

namespace game {
namespace {

namespace cfg = match_setup_config;
using platform::GameObject;
using platform::Ref;

class MatchSetupToMatchTest : public testing::MatchSetupFixture {
 protected:
  void TearDown() override {
    GameManager::logWriter().Close();
    MatchSetupFixture::TearDown();
  }
  // What the menu stores before it opens the set-up screen of a local match.
  void OpenLocalMatchSetup() {
    Store(cfg::kOnlineModeKey, cfg::kOnlineModeOff);
    Store(cfg::kLocalMatchModeKey, cfg::kModeFlagOn);
    Store(cfg::kGuidedKey, cfg::kOffText);
    Open(cfg::kMainMenuMode);
    StepSeconds(1.3f);
  }
  // Two listed cards that may meet in a match.
  std::pair<std::string, std::string> CompatiblePair() const {
    for (const SetupEntry& a : entries().entries) {
      if (Item(a.name) == nullptr || a.name == cfg::kRandomEntryName || a.name == cfg::kPinnedEntry) continue;
      for (const SetupEntry& b : entries().entries) {
        if (b.name == a.name || Item(b.name) == nullptr || b.name == cfg::kRandomEntryName) continue;
        if (b.name == cfg::kPinnedEntry) continue;
        if (std::count(a.excludedPartners.begin(), a.excludedPartners.end(), b.name) == 0 &&
            std::count(b.excludedPartners.begin(), b.excludedPartners.end(), a.name) == 0)
          return {a.name, b.name};
      }
    }
    return {};
  }
  // Confirms, waits for the match scene, begins the match as its start panel
  // does, and steps until the controller has made its players and match.
  Ref<GameManager> ConfirmAndStartMatch() {
    EXPECT_TRUE(Press(cfg::kConfirmButton));
    StepSeconds(3.2f);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, cfg::kMatchScene);
    platform::Engine::Step(kFrame);
    const Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
    if (object == nullptr) return nullptr;
    const Ref<GameManager> gm = object->GetComponent<GameManager>();
    GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>()->isHidden = true;
    gm->BeginMatch(false);
    for (int i = 0; i < 300 && !gm->setup.firstPromptShown; ++i) platform::Engine::Step(kFrame);
    return gm;
  }
};

TEST_F(MatchSetupToMatchTest, CardsAndTheComputersLevelChosenOnTheScreenArriveInTheStartedMatch) {
  OpenLocalMatchSetup();
  const auto [first, second] = CompatiblePair();
  ASSERT_FALSE(first.empty());
  TapItem(first);
  StepSeconds(0.6f);
  Press(cfg::kPageSwitchButton);
  StepSeconds(0.6f);
  TapItem(second);
  StepSeconds(0.6f);
  // Player two becomes the computer at its second strength.
  const std::string next = std::string(scenes::kPlayerTwoTypeSelector) + std::string(scenes::kTypeNextButtonSuffix);
  EXPECT_TRUE(Press(next));
  EXPECT_TRUE(Press(next));
  EXPECT_EQ(Shown(std::string(scenes::kPlayerTwoTypeSelector) + "/TypeName"), "COMPUTER 2");

  const Ref<GameManager> gm = ConfirmAndStartMatch();
  ASSERT_TRUE(gm);
  ASSERT_EQ(gm->Board().players.size(), 2u);
  EXPECT_EQ(gm->Board().players[0].cardName, first);
  EXPECT_EQ(gm->Board().players[1].cardName, second);
  EXPECT_FALSE(gm->Board().players[0].isComputer);
  EXPECT_TRUE(gm->Board().players[1].isComputer);
  EXPECT_EQ(gm->StoredPlayerType(1), cfg::kAiModes[1]);
  EXPECT_EQ(gm->Board().players[0].displayName, cfg::kFirstPlayerDefaultName);
  EXPECT_NEAR(gm->Board().players[1].colour.r, 1.0f, 1e-6);
  ASSERT_TRUE(gm->Links().match);
  const std::vector<std::string>& powers = gm->Links().match->PowerNames();
  ASSERT_EQ(powers.size(), 2u);
  EXPECT_EQ(classlib::ToUpperInvariant(powers[0]), classlib::ToUpperInvariant(first));
  EXPECT_EQ(classlib::ToUpperInvariant(powers[1]), classlib::ToUpperInvariant(second));
}

TEST_F(MatchSetupToMatchTest, AHotSeatMatchWithARandomCardForPlayerTwoGetsACompatibleDrawnCard) {
  OpenLocalMatchSetup();
  const auto [first, unused] = CompatiblePair();
  TapItem(first);
  StepSeconds(0.6f);
  Press(cfg::kPageSwitchButton);
  StepSeconds(0.6f);
  TapItem(cfg::kRandomEntryName);
  StepSeconds(0.6f);
  const std::vector<std::string> excluded = entries().entries[static_cast<std::size_t>(IndexOf(first))].excludedPartners;
  const Ref<GameManager> gm = ConfirmAndStartMatch();
  ASSERT_TRUE(gm);
  ASSERT_EQ(gm->Board().players.size(), 2u);
  EXPECT_FALSE(gm->Board().players[0].isComputer || gm->Board().players[1].isComputer);
  EXPECT_EQ(gm->Board().players[0].cardName, first);
  const std::string drawn = gm->Board().players[1].cardName;
  ASSERT_FALSE(drawn.empty());
  EXPECT_NE(classlib::ToUpperInvariant(drawn), cfg::kRandomEntry);
  EXPECT_EQ(std::count(excluded.begin(), excluded.end(), drawn), 0) << drawn;
  ASSERT_TRUE(gm->Links().match);
  EXPECT_EQ(gm->Links().match->PowerNames().size(), 2u);
}

// The set-up screen names both seats by their default names; the prompt
// line of the started match names the player on turn by that label once.
TEST_F(MatchSetupToMatchTest, TheDefaultNamesAreSaidOnceOnThePromptLine) {
  OpenLocalMatchSetup();
  const auto [first, second] = CompatiblePair();
  TapItem(first);
  StepSeconds(0.6f);
  Press(cfg::kPageSwitchButton);
  StepSeconds(0.6f);
  TapItem(second);
  StepSeconds(0.6f);
  const Ref<GameManager> gm = ConfirmAndStartMatch();
  ASSERT_TRUE(gm);
  ASSERT_TRUE(gm->Presentation().playerInfoLabel);
  const std::string line = gm->Presentation().playerInfoLabel->text();
  EXPECT_NE(line.find(std::string(cfg::kFirstPlayerDefaultName) + ":"), std::string::npos) << line;
  EXPECT_EQ(line.find("(player"), std::string::npos) << line;
}

}  // namespace
}  // namespace game
