// The card detail popup: the texts of the current language, the action
// button hidden, inert or working by kind and mode, the picture sized by
// its placeholder, the appearance and the two ways it goes away.
#include "game/menu/localized_screen_builder.h"

#include <gtest/gtest.h>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "game/scenes/menu_screens_common.h"
#include "game/names/scene_names.h"
#include "game/testing/menu_screens_fixture.h"

namespace game {
namespace {

namespace cfg = menu_config;
using platform::Ref;
using testing::MenuScreensFixture;

std::string S(std::string_view v) { return std::string(v); }

// Builds a complete popup for each test on top of the menu fixture, and keeps the placeholder
// texture so that its size is known to the checks.
class LocalizedScreenBuilderTest : public ::testing::Test {
 protected:
  Ref<LocalizedScreenBuilder> Popup() {
    Ref<platform::GameObject> canvas = scenes::AddCanvas("PopupCanvas");
    Ref<platform::GameObject> root = scenes::UiObject("CardPopup", canvas);
    // The root is inactive while the fields are filled, because OnEnable connects only buttons
    // that are already set. Adding the component to an active object would leave both buttons
    // without listeners.
    root->SetActive(false);
    auto popup = root->AddComponent<LocalizedScreenBuilder>();
    popup->closeButton = scenes::UiButton("PopupClose", root, {300, 200});
    popup->actionButton = scenes::UiButton("PopupAction", root, {0, -200});
    popup->body = scenes::UiObject("PopupBody", root);
    popup->fade = root->AddComponent<platform::CanvasGroup>();
    popup->titleText = scenes::UiTextWithShadow("PopupTitle", popup->body, {0, 150});
    popup->subtitleText = scenes::UiTextWithShadow("PopupSubtitle", popup->body, {0, 100});
    popup->sceneLabelText = scenes::UiTextWithShadow("PopupScene", popup->body, {0, 50});
    popup->pictureImage = scenes::UiObject("PopupPicture", popup->body)->AddComponent<platform::Image>();
    // The size differs from the pictures the tests pass in, so a sprite rectangle of 64 shows that
    // it came from the placeholder.
    placeholder = platform::Texture2D::New(64, 96);
    popup->pictureImage->set_overrideSprite(platform::Sprite::Create(placeholder, platform::Rect(0, 0, 64, 96), {0.5f, 0.5f}));
    root->SetActive(true);
    return popup;
  }
  // Reads the first child, the same place SetWithShadow writes to; the text must have such a
  // child.
  static std::string Shadow(const Ref<platform::Text>& text) {
    return text->transform()->GetChild(0)->gameObject()->GetComponent<platform::Text>()->text();
  }
  MenuScreensFixture fx;
  Ref<platform::Texture2D> placeholder;
};

// Follows an ordinary card from Build through its appearance to the press of the action button,
// with German as the language.
TEST_F(LocalizedScreenBuilderTest, AnOrdinaryCardShowsItsCategoryAndItsActionOnlyRemovesThePopup) {
  app::Localization::SetCurrentLanguage(S(cfg::kGermanLanguage));
  auto popup = Popup();
  // The first argument is meant to leave no trace in the title, and "base" takes the branch that
  // joins the name and the category.
  popup->Build("IGNORED", "OTTER", "base", "GROUND CARDS", platform::Texture2D::New(200, 300), false);
  const auto& b = LocalizedScreenBuilder::GermanTexts();
  EXPECT_EQ(popup->titleText->text(), S(b[0]) + "OTTER" + b[3] + "GROUND CARDS" + b[4]);
  EXPECT_EQ(Shadow(popup->titleText), popup->titleText->text());
  EXPECT_EQ(popup->subtitleText->text(), b[6]);
  EXPECT_EQ(popup->sceneLabelText->text(), b[5]);
  // The placeholder's size fixes the picture's rectangle.
  EXPECT_EQ(popup->pictureImage->overrideSprite()->rect().width, 64.0f);
  // The texture is the new one, 200 wide, although the rectangle checked above is 64 wide.
  EXPECT_EQ(popup->pictureImage->overrideSprite()->texture()->width(), 200);
  // The scale tween takes 1 second and the fade half of that, so after 1.1 seconds both are at
  // their end values.
  fx.Seconds(1.1f);
  EXPECT_FLOAT_EQ(popup->fade->alpha(), 1.0f);
  EXPECT_NEAR(popup->body->transform()->localScale().x, 0.8f, 0.01f);
  ASSERT_TRUE(popup->actionButton->Press());
  // Destruction is not expected to show until frames have run; after that the reference compares
  // equal to null.
  fx.Frames(2);
  EXPECT_EQ(popup, nullptr);
  EXPECT_EQ(fx.loadedScenes().size(), 0u);
}

// Each of the two reasons for hiding the action is tried on its own, next to a case with neither,
// and then the visible button is pressed.
TEST_F(LocalizedScreenBuilderTest, TheSpecialKindHidesOrOpensTheCardDetailScene) {
  struct Case {
    std::string_view mode;
    bool hide;
    bool actionShown;
  };
  for (const Case& c : {Case{cfg::kMainMenuMode, false, true}, Case{cfg::kMainMenuMode, true, false},
                        Case{cfg::kCardDetailMode, false, false}}) {
    app::ProtectedPrefs::SetString(S(cfg::kGameModeKey), S(c.mode));
    auto popup = Popup();
    // The kind is given in lower case here and in mixed case further down, so both spellings must
    // reach the special branch.
    popup->Build("", "HARE", "cardgallery", "", platform::Texture2D::New(10, 10), c.hide);
    const auto& a = LocalizedScreenBuilder::EnglishTexts();
    EXPECT_EQ(popup->titleText->text(), S(a[0]) + "HARE" + a[1]);
    EXPECT_EQ(popup->subtitleText->text(), a[2]);
    EXPECT_EQ(Shadow(popup->subtitleText), a[2]);
    EXPECT_EQ(popup->actionButton->gameObject()->activeSelf(), c.actionShown) << c.mode << c.hide;
    // The popup is destroyed and a frame is run before the next case builds its own under the same
    // object names.
    platform::Object::Destroy(popup->gameObject());
    fx.Frames(1);
  }
  // With the action shown, it opens the card-detail scene.
  app::ProtectedPrefs::SetString(S(cfg::kGameModeKey), S(cfg::kMainMenuMode));
  auto popup = Popup();
  popup->Build("", "HARE", "CardGallery", "", platform::Texture2D::New(10, 10), false);
  ASSERT_TRUE(popup->actionButton->Press());
  fx.Frames(2);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kCardDetailSceneName);
}

// Checks the online mode and the card-detail scene together: the button is still active but inert
// and transparent, and the label follows the scene, not the card's kind.
TEST_F(LocalizedScreenBuilderTest, OnlineTheActionIsInertAndInTheCardDetailSceneTheLabelSaysSo) {
  app::ProtectedPrefs::SetString(S(cfg::kGameModeKey), S(cfg::kOnlineMode));
  // The scene is entered before Build, which reads the active scene's name once when it chooses
  // the label.
  fx.Enter(scenes::kCardDetailSceneName);
  auto popup = Popup();
  popup->Build("", "VOLE", "base", "GROUND", platform::Texture2D::New(10, 10), false);
  EXPECT_TRUE(popup->actionButton->gameObject()->activeSelf());
  EXPECT_FALSE(popup->actionButton->interactable());
  EXPECT_FLOAT_EQ(popup->actionButton->gameObject()->GetComponent<platform::Image>()->color().a, 0.0f);
  EXPECT_EQ(popup->sceneLabelText->text(), LocalizedScreenBuilder::EnglishTexts()[7]);
  // The close button lets it shrink away in half a second.
  ASSERT_TRUE(popup->closeButton->Press());
  // At 0.4 seconds the 0.5-second shrink is still running and the popup exists; 0.2 seconds later,
  // at 0.6, it must be gone.
  fx.Seconds(0.4f);
  EXPECT_NE(popup, nullptr);
  fx.Seconds(0.2f);
  EXPECT_EQ(popup, nullptr);
}

}  // namespace
}  // namespace game
