// The card pair panel: which cards it shows, when it shows itself at start,
// the badge pop-in and the slide-away.
#include "game/panels/panel_fader.h"

#include <gtest/gtest.h>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/names/board_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/names/controller_config.h"
#include "game/names/network_config.h"
#include "game/records/setup_entry.h"
#include "match/game_match.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/tween/lean_tween.h"
#include "game/model/presentation_state.h"

namespace game {
namespace {

namespace cfg = panel_fader_config;
using platform::GameObject;
using platform::Ref;

class PanelFaderTest : public ::testing::Test {
 protected:
  // Declared first so that it is destroyed last, after the references below.
  platform::testing::ScopedEngine engine;
  Ref<GameObject> object;
  Ref<PanelFader> panel;
  Ref<platform::CanvasGroup> group;
  Ref<platform::Text> firstNameChild;

  void SetUp() override {
    app::Localization::SetCurrentLanguage(std::string(board_config::kFirstLanguage));
    auto list = GameObject::New("Entries")->AddComponent<SetupEntryList>();
    // "Hermit" and "Einsiedler" differ, so a label shows which language was used.
    list->entries = {Entry("Hermit", "Hermit", "Einsiedler", "Moves twice."),
                     Entry("Tinker", "Tinker", "Bastler", "Builds a dome."),
                     Entry("Sage", "Sage", "Weiser", "Reads ahead.")};
    object = GameObject::NewUI(std::string(config::kCardPanelObjectName));
    group = object->AddComponent<platform::CanvasGroup>();
    panel = object->AddComponent<PanelFader>();
    panel->cardList = list;
    panel->firstImage = Child<platform::Image>("FirstImage");
    panel->secondImage = Child<platform::Image>("SecondImage");
    panel->firstTextLabel = Child<platform::Text>("FirstText");
    panel->secondTextLabel = Child<platform::Text>("SecondText");
    panel->firstNameLabel = Child<platform::Text>("FirstName");
    panel->secondNameLabel = Child<platform::Text>("SecondName");
    auto shadow = GameObject::NewUI("Shadow");
    // Makes the shadow the first child of the name label, the place where the panel looks for a
    // second text.
    shadow->transform()->SetParent(panel->firstNameLabel->transform(), false);
    firstNameChild = shadow->AddComponent<platform::Text>();
    auto badge = GameObject::NewUI("Badge");
    badge->transform()->SetParent(object->transform(), false);
    // The badge starts invisible and at half size, so that the pop-in has something visible to
    // change.
    badge->AddComponent<platform::CanvasGroup>()->set_alpha(0.0f);
    panel->badge = badge->AddComponent<platform::Image>();
    // The glow is written to the badge's material, so the badge gets one of its own to read back.
    panel->badge->set_material(platform::Material::New());
    badge->transform()->set_localScale({0.5f, 0.5f, 0.5f});
  }
  static SetupEntry Entry(std::string name, std::string first, std::string second, std::string text) {
    SetupEntry e;
    e.name = std::move(name);
    e.englishName = std::move(first);
    e.germanName = std::move(second);
    e.cardText = std::move(text);
    // Width and height differ, so that a sprite made with the two swapped would be noticed.
    e.badgeTexture = platform::Texture2D::New(8, 4);
    return e;
  }
  template <class T>
  Ref<T> Child(const char* name) {
    auto o = GameObject::NewUI(name);
    o->transform()->SetParent(object->transform(), false);
    return o->AddComponent<T>();
  }
  static void Cards(const std::string& first, const std::string& second) {
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), first);
    app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), second);
  }
  static void ShownAtStart(std::string_view mode, std::string_view cover) {
    app::ProtectedPrefs::SetString(std::string(cfg::kGameModeKey), std::string(mode));
    app::ProtectedPrefs::SetString(std::string(cfg::kLoadingCoverKey), std::string(cover));
  }
  // Turns seconds into frames of 0.02 s. Adding 0.5 rounds to the nearest count: a quotient of
  // 24.999 still gives 25 frames, where plain truncation would give 24.
  static void RunFor(float seconds) { platform::Engine::RunFrames(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f); }
};

TEST_F(PanelFaderTest, ThePlayersCardsFillTheirSlotsInTheCurrentLanguage) {
  // Stored in lower case on purpose: the match with "Tinker" and "Sage" must ignore case.
  Cards("tinker", "sage");
  panel->MarkChosenCards();
  EXPECT_EQ(panel->firstCard, "TINKER");
  EXPECT_EQ(panel->firstTextLabel->text(), std::string(cfg::kFirstTextPrefix) + "Builds a dome.");
  EXPECT_EQ(panel->firstNameLabel->text(), "TINKER");
  EXPECT_EQ(firstNameChild->text(), "TINKER");
  EXPECT_EQ(panel->secondNameLabel->text(), "SAGE");
  EXPECT_EQ(panel->secondTextLabel->text(), std::string(cfg::kSecondTextPrefix) + "Reads ahead.");
  ASSERT_NE(panel->firstImage->overrideSprite(), nullptr);
  // The sprite takes the full width of the 8 by 4 texture.
  EXPECT_EQ(panel->firstImage->overrideSprite()->rect().width, 8.0f);

  // The same card for both; then the second language; then an unknown card
  // that leaves its slot as it was.
  Cards("Hermit", "HERMIT");
  panel->MarkChosenCards();
  EXPECT_EQ(panel->firstNameLabel->text(), "HERMIT");
  EXPECT_EQ(panel->secondNameLabel->text(), "HERMIT");
  app::Localization::SetCurrentLanguage(std::string(board_config::kSecondLanguage));
  Cards("Hermit", "Nobody");
  panel->MarkChosenCards();
  EXPECT_EQ(panel->firstNameLabel->text(), "EINSIEDLER");
  // "Nobody" matches no entry, so the slot keeps the text of the previous call, even though the
  // language has changed since.
  EXPECT_EQ(panel->secondNameLabel->text(), "HERMIT");
  // Any other language: empty display names, the child text too.
  app::Localization::SetCurrentLanguage("Klingon");
  panel->MarkChosenCards();
  // The first card is still the Hermit and is found; the empty name comes from the language, not
  // from a failed match.
  EXPECT_EQ(panel->firstNameLabel->text(), "");
  EXPECT_EQ(firstNameChild->text(), "");
}

TEST_F(PanelFaderTest, ItShowsItselfAtStartOnlyInTheThreeModesUnderTheLoadingCover) {
  struct Case {
    std::string_view mode, cover;
    bool shown;
  };
  // The first three cases vary the mode under the cover; the last two break one condition each,
  // first the mode and then the cover.
  for (const Case& c : {Case{cfg::kPlayMode, cfg::kLoadingCoverShown, true},
                        Case{cfg::kStageMode, cfg::kLoadingCoverShown, true},
                        Case{cfg::kOnlineMode, cfg::kLoadingCoverShown, true},
                        Case{"records", cfg::kLoadingCoverShown, false},
                        Case{cfg::kPlayMode, "gone", false}}) {
    ShownAtStart(c.mode, c.cover);
    Cards("Sage", "Tinker");
    // Start runs once per component, so each case needs a panel of its own.
    auto o = GameObject::NewUI("Panel");
    auto g = o->AddComponent<platform::CanvasGroup>();
    auto p = o->AddComponent<PanelFader>();
    p->showOnStart = true;
    p->cardList = panel->cardList;
    p->firstNameLabel = Child<platform::Text>("Name");
    // One frame is enough for Start to run.
    platform::Engine::RunFrames(1);
    EXPECT_EQ(g->alpha(), c.shown ? 1.0f : 0.0f) << c.mode << " " << c.cover;
    EXPECT_EQ(g->blocksRaycasts(), c.shown);
    // A panel that stays hidden does not look up its cards, so its label remains empty.
    EXPECT_EQ(p->firstNameLabel->text(), c.shown ? "SAGE" : "");
    // With `autoDismiss` off the flag stays false in both outcomes, shown or not.
    EXPECT_FALSE(p->isHidden);
  }
}

TEST_F(PanelFaderTest, ShowPanelBlocksInputAtOnceAndTheAppearFadesInAndPopsTheBadge) {
  // Lets Start run first. Otherwise it would run in a later frame and hide the panel again after
  // ShowPanel.
  platform::Engine::RunFrames(1);
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
  auto cover = GameObject::New("Cover");
  // The null entry checks that the panel skips gaps in the list.
  panel->hideOnAppear = {cover, nullptr};
  Cards("Sage", "Hermit");
  panel->ShowPanel();
  EXPECT_FLOAT_EQ(group->alpha(), 0.001f);
  EXPECT_TRUE(group->blocksRaycasts());
  EXPECT_TRUE(group->interactable());
  panel->PlayAppear();
  // Checked before any frame runs: the listed objects go off within PlayAppear itself.
  EXPECT_FALSE(cover->activeSelf());
  EXPECT_EQ(panel->secondNameLabel->text(), "HERMIT");
  RunFor(0.5f);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-3f);
  const auto badgeGroup = panel->badge->GetComponent<platform::CanvasGroup>();
  // Two more frames carry the time safely past the routine's first half second, after which the
  // badge becomes visible.
  RunFor(0.04f);
  EXPECT_EQ(badgeGroup->alpha(), 1.0f);
  RunFor(0.48f);  // the pop-in's end: full size and full glow
  // About 1.02 s have passed, and the shrinking begins near 1.0 s. The badge may already be a
  // little below its peak, hence the wide tolerance here and for the glow.
  EXPECT_NEAR(panel->badge->transform()->localScale().x, 1.0f, 0.03f);
  EXPECT_NEAR(panel->badge->material()->GetColor(std::string(cfg::kGlowProperty)).r, 1.0f, 0.05f);
  RunFor(0.6f);  // and back to half
  // At 1.62 s the second pair of tweens, due to end near 1.5 s, is over, so the tolerance can be
  // tight.
  EXPECT_NEAR(panel->badge->transform()->localScale().x, 0.5f, 1e-3f);
  EXPECT_NEAR(panel->badge->material()->GetColor(std::string(cfg::kGlowProperty)).a, 0.5f, 1e-3f);
}

TEST_F(PanelFaderTest, WithoutTheScriptedSequenceItSlidesAwayHalfASecondAfterStart) {
  ShownAtStart(cfg::kPlayMode, cfg::kLoadingCoverShown);
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), "off");
  panel->showOnStart = true;
  panel->autoDismiss = true;
  // The first frame runs Start, which shows the panel and starts the dismissal by itself.
  platform::Engine::RunFrames(1, 0.02f);
  EXPECT_EQ(group->alpha(), 1.0f);
  // 0.5 s, then the slide (1.5 s) and after 1 s of it the fade (0.5 s).
  RunFor(1.6f);
  // After 1.6 s the fade has begun, at 1.5 s, and has taken the input away, but it lasts until 2.0
  // s and the panel does not yet count as hidden.
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_FALSE(panel->isHidden);
  // Brings the total to 2.1 s, just past the end of both slide and fade.
  RunFor(0.5f);
  EXPECT_TRUE(panel->isHidden);
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_NEAR(object->GetComponent<platform::RectTransform>()->anchoredPosition().y, 3000.0f, 1.0f);
}

TEST_F(PanelFaderTest, WithTheScriptedSequenceItWaitsForTheControllerAndItsSequence) {
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), std::string(board_config::kScriptModeOnText));
  platform::Engine::RunFrames(1);
  // Started by hand, since `autoDismiss` is off in this fixture.
  panel->StartDismiss();
  RunFor(3.0f);  // no controller: it keeps waiting
  EXPECT_FALSE(panel->isHidden);
  // The object must carry exactly this name, as the routine finds the controller by it.
  auto gm = GameObject::New(std::string(match::GameMatch::kControllerObjectName))->AddComponent<GameManager>();
  RunFor(3.0f);
  // Three seconds exceed the whole exit of 2.0 s, so a routine that did not wait for the sequence
  // would have finished by now.
  EXPECT_FALSE(panel->isHidden);
  // Either of two flags ends the wait; this test uses the fast-forward one.
  ControllerFields::Presentation(*gm).sequenceFastForwarding = true;
  // 1.9 s falls just short of the 2.0 s exit and the next 0.2 s go past it, which pins down when
  // the flag changes.
  RunFor(1.9f);
  EXPECT_FALSE(panel->isHidden);
  RunFor(0.2f);
  EXPECT_TRUE(panel->isHidden);
}

}  // namespace
}  // namespace game
