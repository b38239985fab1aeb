// The players' card info panels: what they show of the stored card in each
// language and match kind, and their slide and details layouts.
#include "game/panels/card_info_panel.h"

#include <gtest/gtest.h>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/controller/game_manager.h"
#include "game/panels/overlay_panels_config.h"
#include "match/game_match.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/tween/lean_tween.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

namespace cfg = overlays;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }
// The seconds are cut down to whole frames of 0.02 and one frame is added, so a run never falls
// short: 0.55 gives 27 + 1 = 28 frames, or 0.56 seconds.
void RunFor(float seconds) { platform::Engine::RunFrames(static_cast<int>(seconds / 0.02f) + 1, 0.02f); }

struct LanguageScope {
  // Initialised before the constructor's body runs, so it holds the language from before the
  // switch. The destructor puts it back even when an ASSERT leaves the test early.
  std::string before = app::Localization::CurrentLanguage();
  explicit LanguageScope(const std::string& language) { app::Localization::SetCurrentLanguage(language); }
  ~LanguageScope() { app::Localization::SetCurrentLanguage(before); }
};

class CardInfoPanelTest : public ::testing::Test {
 protected:
  // One test also calls this by hand after an engine reset, so it has to build the whole starting
  // state: the entry list under its fixed object name and both stored card names.
  void SetUp() override {
    list = GameObject::New(S(kSetupEntriesObjectName))->AddComponent<SetupEntryList>();
    SetupEntry plain;
    plain.name = "Climber";
    plain.englishName = "Climber";
    plain.germanName = "Kletterer";
    plain.firstLanguageCardText = "Moves up two levels.";
    plain.secondLanguageCardText = "Steigt zwei Stufen.";
    plain.mainPicture = plain.sidePicture = platform::Texture2D::New(8, 4);
    // Being a copy, the second entry keeps the first one's German name, second-language text and
    // pictures; only the fields set below differ.
    SetupEntry noted = plain;
    noted.name = "Mason";
    noted.englishName = "Mason";
    noted.firstLanguageCardText = "Builds twice.";
    noted.firstLanguageNote = "Not on the same cell.";
    list->entries = {plain, noted};
    // The stored names differ in case from the entries, "climber" for "Climber" and "MASON" for
    // "Mason", so the tests pass only if names are matched without regard to case.
    app::ProtectedPrefs::SetString(S(cfg::kFirstCardKey), "climber");
    app::ProtectedPrefs::SetString(S(cfg::kSecondCardKey), "MASON");
  }
  // A controller with two players, online or not.
  void AddController(bool online) {
    auto gm = GameObject::New(S(match::GameMatch::kControllerObjectName))->AddComponent<GameManager>();
    // The board needs its two players before the lines below index them.
    ControllerFields::Board(*gm).players.resize(2);
    ControllerFields::Board(*gm).players[0].displayName = "Ann";
    ControllerFields::Board(*gm).players[0].rating = 1480;
    ControllerFields::Board(*gm).players[1].displayName = "Ben";
    ControllerFields::Board(*gm).players[1].rating = 1520;
    ControllerFields::Seats(*gm).isOnline = online;
  }
  std::pair<Ref<CardInfoPanel>, Ref<CardInfoPanel>> Panels() {
    auto a = CardInfoPanel::Build(nullptr, "PlayerCardPanel1", 0);
    auto b = CardInfoPanel::Build(nullptr, "PlayerCardPanel2", 1);
    // A frame has to pass before the pair is returned, because the tests read the texts and
    // pictures straight away.
    platform::Engine::Step(0.02f);
    return {a, b};
  }
  static float X(const Ref<platform::Component>& c) {
    return c->GetComponent<platform::RectTransform>()->anchoredPosition().x;
  }

  // Declared before the list and therefore destroyed after it, so the list's reference is released
  // while the engine still exists.
  platform::testing::ScopedEngine engine;
  Ref<SetupEntryList> list;
};

TEST_F(CardInfoPanelTest, OnlineEachPanelShowsItsOwnPlayersLabelAfterTheCardName) {
  LanguageScope language(S(cfg::kFirstLanguage));
  AddController(true);
  auto [a, b] = Panels();
  const std::string sep(cfg::kCaptionSeparator);
  EXPECT_EQ(a->titleLabel->text(), "Climber" + sep + CardInfoPanel::PlayerLabel("Ann", 1480) + sep);
  // Here the label is written out instead of built with PlayerLabel, which pins its form: the
  // name, then the rating in brackets.
  EXPECT_EQ(b->titleLabel->text(), "Mason" + sep + "Ben (1520)" + sep);
  // The rule text, and the note when there is one.
  EXPECT_EQ(a->descriptionLabel->text(), sep + "Moves up two levels." + sep);
  EXPECT_EQ(b->descriptionLabel->text(), sep + "Builds twice." + sep + S(cfg::kNoteOpen) + S(cfg::kFirstNoteHeading) +
                                             S(cfg::kNoteClose) + "Not on the same cell.");
  // The pictures, with their pivots by side.
  ASSERT_TRUE(a->mainImage->overrideSprite());
  EXPECT_EQ(a->mainImage->nativeSizeCalls(), 1);
  // The expected pivot is 0.425 times the texture's width of 8, so 3.4 for the first player and
  // -3.4 for the second.
  EXPECT_NEAR(a->sideImage->overrideSprite()->pivot().x, 0.425f * 8, 1e-3f);
  EXPECT_NEAR(b->sideImage->overrideSprite()->pivot().x, -0.425f * 8, 1e-3f);
  // Hidden below the screen until the board effects slide it in.
  EXPECT_EQ(a->panel->anchoredPosition().y, cfg::kPanelHiddenY);
  EXPECT_EQ(a->panelGroup->alpha(), 0.0f);
}

TEST_F(CardInfoPanelTest, OfflineOrWithoutAControllerOnlyTheNameAndOtherLanguagesKeepTheDescription) {
  {
    // The inner block puts the language back and releases both panels before the engine is reset
    // below.
    LanguageScope language(S(cfg::kSecondLanguage));
    AddController(false);
    auto [a, b] = Panels();
    // Offline the title is the bare name without separator or rating, while the rule text keeps
    // its separator on both sides.
    EXPECT_EQ(a->titleLabel->text(), "Kletterer");
    EXPECT_EQ(a->descriptionLabel->text(), S(cfg::kCaptionSeparator) + "Steigt zwei Stufen." + S(cfg::kCaptionSeparator));
  }
  // The reset takes the offline controller away along with the entry list, so SetUp must run again
  // before panels can be built without a controller.
  platform::Engine::Reset();
  SetUp();
  LanguageScope language("Klingon");
  auto [a, b] = Panels();  // no controller
  EXPECT_EQ(a->titleLabel->text(), "");
  EXPECT_EQ(a->descriptionLabel->text(), "");
  EXPECT_TRUE(a->mainImage->overrideSprite());  // the pictures are still replaced
  // A card that names no entry leaves what the panel shows.
  a->titleLabel->SetText("kept");
  app::ProtectedPrefs::SetString(S(cfg::kFirstCardKey), "Nobody");
  a->ShowCardDetails(false, "", "");
  EXPECT_EQ(a->titleLabel->text(), "kept");
}

TEST_F(CardInfoPanelTest, AnEntryThatCannotBeShownIsReportedAndWhatWasSetStays) {
  LanguageScope language(S(cfg::kFirstLanguage));
  // Only the first entry loses its side picture; the second holds its own reference from SetUp.
  // The title and main picture are expected to survive because they are set before the missing one
  // is reached.
  list->entries[0].sidePicture = nullptr;
  classlib::LogCapture log;
  auto [a, b] = Panels();
  EXPECT_EQ(a->titleLabel->text(), "Climber");
  EXPECT_TRUE(a->mainImage->overrideSprite());
  EXPECT_FALSE(a->sideImage->overrideSprite());
  EXPECT_TRUE(log.Contains("could not show \"Climber\""));
}

TEST_F(CardInfoPanelTest, TheDetailsOpenAboveTheCardsWhichStayAndHideThePanelWhileOpen) {
  auto [a, b] = Panels();
  a->SlideIn();
  RunFor(0.55f);
  // Resting positions are noted once the slide has ended, so that the later comparisons show
  // whether opening the details moved a card on either side.
  const float ownX = X(a), picturesX = X(a->pictureGroup), otherX = X(b), otherPicturesX = X(b->pictureGroup);
  EXPECT_NEAR(a->panel->anchoredPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(a->panelGroup->alpha(), 1.0f, 1e-3f);
  a->ToggleDetails();
  RunFor(0.55f);
  EXPECT_TRUE(a->expanded);
  EXPECT_NEAR(a->detailsGroup->alpha(), 1.0f, 1e-3f);
  EXPECT_TRUE(a->detailsGroup->blocksRaycasts());
  EXPECT_NEAR(a->panel->anchoredPosition().y, cfg::kPanelHiddenY, 1e-3f);
  // The cards on the screen do not move.
  EXPECT_NEAR(X(a), ownX, 1e-3f);
  EXPECT_NEAR(X(a->pictureGroup), picturesX, 1e-3f);
  // While expanded a slide-in only marks the panel shown.
  a->SlideOut();
  a->SlideIn();
  RunFor(0.55f);
  // The panel counts as shown although its group is still transparent; the collapse below relies
  // on that to bring it back.
  EXPECT_TRUE(a->shown);
  EXPECT_NEAR(a->panelGroup->alpha(), 0.0f, 1e-3f);
  // Collapsing brings it back; the details fade after their delay.
  a->ToggleDetails();
  RunFor(0.55f);
  EXPECT_NEAR(a->panel->anchoredPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(X(a), ownX, 1e-3f);
  EXPECT_NEAR(X(a->pictureGroup), picturesX, 1e-3f);
  // After 0.56 seconds the details are still more than half visible, and the further 0.26 seconds
  // finish the fade, which shows that it starts late.
  EXPECT_GT(a->detailsGroup->alpha(), 0.5f);
  RunFor(0.25f);
  EXPECT_NEAR(a->detailsGroup->alpha(), 0.0f, 1e-3f);
  // The other side's box opens towards the middle from its corner too.
  b->ToggleDetails();
  RunFor(0.55f);
  EXPECT_NEAR(X(b), otherX, 1e-3f);
  EXPECT_NEAR(X(b->pictureGroup), otherPicturesX, 1e-3f);
  const auto boxX = [](const Ref<CardInfoPanel>& panel) {
    return panel->detailsGroup->GetComponent<platform::RectTransform>()->anchoredPosition().x;
  };
  // Opposite signs mean mirrored boxes: the first player's lies right of its anchor and the
  // second's left.
  EXPECT_GT(boxX(a), 0.0f);
  EXPECT_LT(boxX(b), 0.0f);
}

TEST_F(CardInfoPanelTest, QuickFlipsAndFadesEndInTheLastState) {
  auto [a, b] = Panels();
  a->ToggleDetails();
  platform::Engine::Step(0.02f);
  a->ToggleDetails();  // cancels the details' fade-in before fading out
  RunFor(1.0f);
  EXPECT_NEAR(a->detailsGroup->alpha(), 0.0f, 1e-3f);
  EXPECT_FALSE(a->detailsGroup->blocksRaycasts());
  a->FadeTo(false);
  a->FadeTo(true);
  platform::Engine::Step(0.02f);
  // Both calls fall in the same frame and the later one wins. Exact equality after a single step
  // means no remnant of the fade-out is still pulling the value down.
  EXPECT_EQ(a->pictureGroup->alpha(), 1.0f);
  a->SetTitle("Your turn");
  EXPECT_EQ(a->headline->text(), "YOUR TURN");
}

}  // namespace
}  // namespace game
