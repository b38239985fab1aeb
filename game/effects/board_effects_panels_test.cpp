// The card panels, the prompt translation, the message popup and its undo
// button, the counter badges and the labels.
#include <gtest/gtest.h>

#include <string>

#include "app/localization/localization.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/board/player_hud.h"
#include "game/names/shared_texts.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/effect_scene.h"
#include "game/effects/floating_world_label.h"
#include "game/panels/card_info_panel.h"
#include "platform/tween/lean_tween.h"
#include "game/effects/message_popup.h"
#include "game/ui/world_anchored.h"
#include "game/controller/controller_fields.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using testing::EffectScene;

// The current language is read into the member before the constructor body switches it, and the
// destructor puts it back, so a test leaves the language as it found it even when an assertion
// ends it early.
struct LanguageScope {
  std::string before = app::Localization::CurrentLanguage();
  explicit LanguageScope(const std::string& language) { app::Localization::SetCurrentLanguage(language); }
  ~LanguageScope() { app::Localization::SetCurrentLanguage(before); }
};

// The last argument of Build is the player number by which the coroutines find a panel: the calls
// with 1 move the second panel, the calls with 0 the first.
TEST(CardPanels, EachPlayerReachesItsOwnPanelByNumber) {
  EffectScene scene;
  auto first = CardInfoPanel::Build(nullptr, "PlayerCardPanel1", 0);
  auto second = CardInfoPanel::Build(nullptr, "PlayerCardPanel2", 1);
  EffectScene::Frame();  // their start: both hidden
  // One single tween update of 0.6 s is enough to carry both the slide and the fade to the end
  // values checked below.
  auto settle = [] { platform::LeanTween::update(0.6f, 0.6f); };
  scene.host->StartCoroutine(BoardEffects::SlideInPlayerCardPanel(1));
  scene.host->StartCoroutine(BoardEffects::FadeInPlayerCardPanel(0));
  // Read before any tween time has passed. Sliding in marks its panel as shown in the first step,
  // while fading in only touches the info group and leaves the flag off.
  EXPECT_FALSE(first->shown);
  EXPECT_TRUE(second->shown);
  settle();
  EXPECT_NEAR(second->panel->anchoredPosition().y, 0.0f, 1e-3f);  // slid up into view
  EXPECT_NEAR(second->panelGroup->alpha(), 1.0f, 1e-3f);
  // The faded panel keeps its hidden height of -500 although its info group reaches full alpha:
  // slide and fade work on separate parts.
  EXPECT_NEAR(first->panel->anchoredPosition().y, -500.0f, 1e-3f);
  EXPECT_NEAR(first->infoGroup->alpha(), 1.0f, 1e-3f);
  scene.host->StartCoroutine(BoardEffects::HidePlayerCardPanel(1));
  scene.host->StartCoroutine(BoardEffects::FadeOutPlayerCardPanel(0));
  EXPECT_FALSE(second->shown);
  settle();
  EXPECT_NEAR(second->panel->anchoredPosition().y, -500.0f, 1e-3f);
  EXPECT_NEAR(first->infoGroup->alpha(), 0.0f, 1e-3f);
  // No panel: nothing happens.
  platform::Coroutine none = scene.host->StartCoroutine(BoardEffects::SlideInPlayerCardPanel(5));
  // A number without a panel still gives a valid coroutine, which has ended after one frame.
  EffectScene::Frame();
  EXPECT_FALSE(none.running());
}

// Each row is a prompt and the headline expected for it. In English only the case changes; in
// German a marker phrase is replaced first and the rest is translated piece by piece. When both
// markers occur, only A is handled, so "and the other worker" stays English.
TEST(CardPanels, TitlesAreUpperCasedAndTranslatedInTheTranslatedLanguage) {
  EffectScene scene;
  auto panel = CardInfoPanel::Build(nullptr, "PlayerCardPanel1", 0);
  const struct {
    const char* language;
    const char* text;
    const char* title;
  } cases[] = {
      {"English", "Select a worker", "SELECT A WORKER"},
      {"German", "Select a worker", "WÄHLE EINEN ARBEITER"},
      {"German", "move your worker", "BEWEGE DEIN ARBEITER"},                  // marker A, then the pieces
      {"German", "build with the other worker", "BAUE WITH DER ANDERE ARBEITER"},  // marker B, then the pieces
      {"German", "your worker and the other worker", "DEIN ARBEITER AND THE OTHER WORKER"},  // only A
      {"German", "move", "BEWEGE"},                       // a piece alone: the whole-prompt stage
      {"German", "move fast", "MOVE FAST"},               // neither marker nor key
  };
  // The language scope lives for one pass of the loop, so each row starts from the language that
  // was set before the test.
  for (const auto& c : cases) {
    LanguageScope language(c.language);
    scene.host->StartCoroutine(BoardEffects::SetPlayerCardPanelText(0, c.text));
    // Compared right after the start, with no frame run: the headline has to be set in the
    // coroutine's first step.
    EXPECT_EQ(panel->headline->text(), c.title) << c.language << ": " << c.text;
  }
  // Pins the size of the table, so an entry added or lost by accident shows up here.
  EXPECT_EQ(BoardEffects::PromptTranslations().numbers.size(), 28u);
}

// Runs the popup in a started match with the log open, because pressing the undo button is checked
// through the lines it leaves there. The interface root is made last and is the object the popup
// is expected to hang under.
class MessagePopups : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  void SetUp() override {
    fx.StartMatch();
    fx.OpenLog();
    ControllerFields::Seats(fx.gm()).isOnline = false;
    GameObject::New(std::string(config::kInterfaceRootName));
  }
  // Searches by name on each call and uses the result at once, so a popup has to be in the scene.
  // To watch one disappear, keep the returned reference instead.
  Ref<MessagePopup> Popup() { return GameObject::Find(config::kMessagePopupName)->GetComponent<MessagePopup>(); }
};

// The third argument decides whether an undo is offered. Here it is false, so the button child
// exists but is switched off.
TEST_F(MessagePopups, ShowsTheTextUnderTheCanvas) {
  fx.gm().StartCoroutine(BoardEffects::ShowMessagePopup("The match is saved", false, false, ""));
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Popup()->ShownText(), "THE MATCH IS SAVED");
  EXPECT_FALSE(Popup()->closing);
  EXPECT_EQ(Popup()->transform()->parent()->gameObject()->name(), config::kInterfaceRootName);
  // Without an undo to offer, no button that would do nothing.
  EXPECT_FALSE(Popup()->transform()->Find(effects::kPopupButtonChild)->gameObject()->activeSelf());
}

// With an undo offered, the last argument is the text that pressing the button leaves in the
// newest log line.
TEST_F(MessagePopups, TheButtonClosesThePopupAndTakesBackTheTurn) {
  fx.gm().StartCoroutine(BoardEffects::ShowMessagePopup("Take it back?", false, true, "undo by button"));
  // Kept in a variable because the check after the frames needs a reference that turns null once
  // the popup is destroyed.
  Ref<MessagePopup> popup = Popup();
  EXPECT_TRUE(popup->closing);  // its own close handler stays out of the way
  auto button = popup->transform()->Find(effects::kPopupButtonChild)->GetComponent<platform::Button>();
  ASSERT_TRUE(button->Press());
  EXPECT_TRUE(popup->closing);  // closed by the undo request
  // 60 frames of 0.02 s make 1.2 s, time enough for the popup to close and be destroyed.
  platform::Engine::RunFrames(60, 0.02f);
  EXPECT_EQ(popup, nullptr);
  const auto lines = fx.LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("undo by button"), std::string::npos);
}

// Follows one badge through its life: it pops up with 3, drops to 2, pulses on an unchanged 2 and
// is removed.
TEST(CounterBadges, PopUpdateAndRemove) {
  EffectScene scene;
  // The match HUD's own panels.
  auto canvas = GameObject::NewUI("Canvas");
  auto hudObject = GameObject::NewUI("Hud");
  hudObject->transform()->SetParent(canvas->transform(), false);
  Ref<PlayerHud> hud = hudObject->AddComponent<PlayerHud>();
  // This creates playerTwoPanel, which the badge of player 1 is attached to, so it must come
  // before the badge is popped.
  hud->BuildPanels();
  const Ref<GameObject> panel = hud->playerTwoPanel;
  ASSERT_NE(panel, nullptr);
  scene.host->StartCoroutine(BoardEffects::PopPlayerNumberBadge(3, 1));
  // The tag joins the name of card 17, the player number counted from one and a suffix, so player
  // 1 gives "2".
  const std::string tag = std::string(CatalogCardName(17)) + "2" + std::string(effects::kCounterTagSuffix);
  auto badges = GameObject::FindGameObjectsWithTag(tag);
  ASSERT_EQ(badges.size(), 1u);
  Ref<GameObject> badge = badges[0];
  EXPECT_EQ(badge->transform()->parent(), panel->transform());
  // A rectangle of the interface, placed by the panel's corner.
  const Ref<platform::RectTransform> rect = badge->GetComponent<platform::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->anchorMin(), platform::Vector2(0.0f, 0.0f));
  // The badge starts at scale zero and has grown to full size 1.05 s later.
  EXPECT_EQ(badge->transform()->localScale(), Vector3::zero());
  auto text = badge->transform()->GetChild(0)->GetComponent<platform::Text>();
  EXPECT_EQ(text->text(), "3");
  EffectScene::RunFor(1.05f);
  EXPECT_EQ(badge->transform()->localScale(), Vector3::one());

  auto up = badge->transform()->GetChild(1)->GetChild(0)->GetComponent<platform::ParticleSystem>();
  auto down = badge->transform()->GetChild(1)->GetChild(1)->GetComponent<platform::ParticleSystem>();
  // The counts are taken after the pop and compared as differences, so plays from before the
  // update do not matter.
  const int upBefore = up->playCount(), downBefore = down->playCount();
  platform::Coroutine update = scene.host->StartCoroutine(BoardEffects::UpdatePlayerCounterLabels(2, 1));
  EXPECT_EQ(text->text(), "2");
  // Going from 3 to 2 is a decrease: the second particle system plays once and the first stays
  // quiet.
  EXPECT_EQ(down->playCount(), downBefore + 1);
  EXPECT_EQ(up->playCount(), upBefore);
  EffectScene::RunFor(0.55f);
  EXPECT_FALSE(update.running());
  // The same number: a pulse without particles.
  scene.host->StartCoroutine(BoardEffects::UpdatePlayerCounterLabels(2, 1));
  EXPECT_EQ(down->playCount(), downBefore + 1);
  EXPECT_EQ(up->playCount(), upBefore);
  EffectScene::RunFor(0.6f);
  scene.host->StartCoroutine(BoardEffects::RemovePlayerCounterLabels(1));
  EffectScene::RunFor(0.6f);
  EXPECT_EQ(badge, nullptr);
}

TEST(Labels, FloatingLabelsFollowTheirTargetAndGoTogether) {
  EffectScene scene;
  auto canvas = GameObject::New("Canvas");
  // This child holds the first place under the canvas, so finding a label at index 0 later proves
  // that labels are put in front of it.
  GameObject::New("First")->transform()->SetParent(canvas->transform(), false);
  GameObject::New(std::string(effects::kPopupAnchorName))->transform()->SetParent(canvas->transform(), false);
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  scene.host->StartCoroutine(BoardEffects::ShowFloatingLabelOver(worker, true, 1));
  scene.host->StartCoroutine(BoardEffects::ShowFloatingLabelOver(worker, false, 0));
  auto labels = platform::Object::FindObjectsOfType<FloatingWorldLabel>();
  ASSERT_EQ(labels.size(), 2u);
  // Both calls name the same worker, and the second label does not replace the first.
  for (const auto& label : labels) {
    EXPECT_EQ(label->target, worker);
    EXPECT_EQ(label->transform()->parent(), canvas->transform());
  }
  EXPECT_EQ(canvas->transform()->GetChild(0)->GetComponent<FloatingWorldLabel>() != nullptr, true);
  scene.host->StartCoroutine(BoardEffects::DismissAllFloatingLabels());
  EffectScene::RunFor(0.8f);
  EXPECT_TRUE(platform::Object::FindObjectsOfType<FloatingWorldLabel>().empty());
}

TEST(Labels, TheModelLabelShowsFourAboveTheModel) {
  EffectScene scene;
  GameObject::New(std::string(config::kInterfaceRootName));
  auto worker = scene.Worker("Worker0_0", {2, 0, 2});
  scene.host->StartCoroutine(BoardEffects::ShowLabelOverModel(worker));
  auto labels = platform::Object::FindObjectsOfType<WorldAnchoredLabel>();
  ASSERT_EQ(labels.size(), 1u);
  // The label's point keeps the worker's x and z and lies at 4.8 for a worker standing at height
  // 0.
  EXPECT_EQ(labels[0]->worldPoint, (Vector3{2, 4.8f, 2}));
  // Its show over (2 s shown, 1 s shrinking), it is gone: one appears at
  // every turn change.
  EffectScene::RunFor(2.8f);
  // The two runs bracket the 3 s show: at 2.8 s the label is still shrinking, at 3.2 s it has been
  // removed.
  EXPECT_EQ(platform::Object::FindObjectsOfType<WorldAnchoredLabel>().size(), 1u);
  EffectScene::RunFor(0.4f);
  EXPECT_TRUE(platform::Object::FindObjectsOfType<WorldAnchoredLabel>().empty());
}

}  // namespace
}  // namespace game
