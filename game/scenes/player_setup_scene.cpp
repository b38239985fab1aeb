#include "game/scenes/player_setup_scene.h"

#include <array>
#include <string>

#include "game/board/player_colours.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/menu/player_setup/player_setup_screen.h"
#include "game/records/card_catalog.h"
#include "game/scenes/scene_names.h"
#include "game/scores/service_bridge.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game::scenes {

namespace {

namespace cfg = player_setup_config;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

std::string S(std::string_view text) { return std::string(text); }

// A user-interface object under `parent`, anchored by its top-left corner at
// `position` (canvas units from the canvas's top-left corner).
Ref<GameObject> Element(const Ref<GameObject>& parent, std::string_view name, Vector2 position, Vector2 size) {
  Ref<GameObject> object = GameObject::NewUI(S(name));
  object->transform()->SetParent(parent->transform(), false);
  auto rect = object->GetComponent<platform::RectTransform>();
  rect->set_anchorMin({0.0f, 1.0f});
  rect->set_anchorMax({0.0f, 1.0f});
  rect->set_pivot({0.0f, 1.0f});
  rect->set_anchoredPosition(position);
  rect->set_sizeDelta(size);
  object->AddComponent<platform::CanvasRenderer>();
  return object;
}

Ref<platform::Text> Caption(const Ref<GameObject>& parent, std::string_view text, Vector2 size) {
  Ref<GameObject> label = Element(parent, "Text", {0.0f, 0.0f}, size);
  Ref<platform::Text> t = label->AddComponent<platform::Text>();
  t->set_text(S(text));
  t->set_raycastTarget(false);
  return t;
}

Ref<platform::Button> MakeButton(const Ref<GameObject>& canvas, std::string_view name, std::string_view text,
                                 Vector2 position, Vector2 size, platform::Color colour) {
  Ref<GameObject> object = Element(canvas, name, position, size);
  object->AddComponent<platform::Image>()->set_color(colour);
  Caption(object, text, size);
  return object->AddComponent<platform::Button>();
}

Ref<platform::Toggle> MakeToggle(const Ref<GameObject>& canvas, std::string_view name, std::string_view firstChild,
                                 std::string_view text, Vector2 position, Vector2 size) {
  Ref<GameObject> object = Element(canvas, name, position, size);
  // The first image under the toggle is its icon or check mark.
  Ref<GameObject> mark = Element(object, firstChild, {0.0f, 0.0f}, {size.y, size.y});
  Ref<platform::Image> image = mark->AddComponent<platform::Image>();
  image->set_color({0.25f, 0.25f, 0.3f, 1.0f});
  // The caption takes taps, so that a tap anywhere on the toggle reaches it
  // (its mark is hidden in some states).
  Caption(object, text, size)->set_raycastTarget(true);
  Ref<platform::Toggle> toggle = object->AddComponent<platform::Toggle>();
  toggle->SetIsOnWithoutNotify(true);
  return toggle;
}

Ref<platform::Dropdown> MakeDropdown(const Ref<GameObject>& canvas, std::string_view name, Vector2 position,
                                     Vector2 size, std::vector<std::string> options) {
  Ref<GameObject> object = Element(canvas, name, position, size);
  object->AddComponent<platform::Image>()->set_color({0.85f, 0.85f, 0.9f, 1.0f});
  Ref<platform::Text> caption = Caption(object, "", size);
  Ref<platform::Dropdown> dropdown = object->AddComponent<platform::Dropdown>();
  dropdown->set_captionText(caption);
  dropdown->AddOptions(options);
  dropdown->RefreshShownValue();
  return dropdown;
}

Ref<platform::Sprite> ModeSprite(int mode) {
  Ref<platform::Texture2D> texture = platform::Texture2D::New(8, 8);
  const float shade = 0.2f + 0.15f * static_cast<float>(mode);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, {shade, 0.3f, 1.0f - shade, 1.0f});
  Ref<platform::Sprite> sprite = platform::Sprite::Create(texture, platform::Rect(0, 0, 8, 8), {0.5f, 0.5f});
  sprite->set_name("ComputerMode" + std::to_string(mode));
  return sprite;
}

// The six swatch colours: the piece colours the workers wear.
platform::Color SwatchColour(std::size_t k) {
  return player_colours::PieceColour(static_cast<std::size_t>(player_colours::kSwatchPieces[k]));
}

}  // namespace

void RegisterPlayerSetupScene() {
  platform::SceneManager::RegisterScene(S(kPlayerSetupSceneName), [] { BuildPlayerSetupScene(); });
}

void BuildPlayerSetupScene() {
  const float width = static_cast<float>(platform::Screen::width());
  const float height = static_cast<float>(platform::Screen::height());

  // The screen, its card catalogue and the score-board bridge.
  Ref<GameObject> screenObject = GameObject::New(S(cfg::kScreenObjectName));
  screenObject->AddComponent<CardCatalog>();
  screenObject->AddComponent<scores::ServiceBridge>();
  Ref<PlayerSetupScreen> screen = screenObject->AddComponent<PlayerSetupScreen>();
  screen->aiModeSprite1 = ModeSprite(1);
  screen->aiModeSprite2 = ModeSprite(2);
  screen->aiModeSprite3 = ModeSprite(3);
  screen->aiModeSprite4 = ModeSprite(4);
  screen->aiModeSprite5 = ModeSprite(5);
  PlayerSetupScreen* s = screen.get();

  // The canvas covers the screen: one canvas unit is one pixel, so screen
  // points fall on the widgets they show over.
  Ref<GameObject> canvas = GameObject::NewUI(S(cfg::kCanvasName));
  canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  auto canvasRect = canvas->GetComponent<platform::RectTransform>();
  canvasRect->set_sizeDelta({width, height});
  canvasRect->set_anchoredPosition({width / 2.0f, height / 2.0f});
  Ref<GameObject> background = Element(canvas, "Background", {0.0f, 0.0f}, {width, height});
  background->AddComponent<platform::Image>()->set_color({0.12f, 0.14f, 0.2f, 1.0f});
  background->GetComponent<platform::Image>()->set_raycastTarget(false);

  // The player rows.
  const float rowHeight = height / 8.0f;
  const Vector2 cell{width / 7.0f, rowHeight * 0.8f};
  for (int n = 1; n <= 3; ++n) {
    const float y = -rowHeight * static_cast<float>(n);
    Ref<GameObject> label = Element(canvas, cfg::PlayerName(n), {width * 0.02f, y}, {width * 0.2f, cell.y});
    label->AddComponent<platform::Text>()->set_text(S(cfg::kDefaultTexts[static_cast<std::size_t>(n - 1)]));
    Ref<GameObject> field = Element(canvas, cfg::NameField(n), {width * 0.24f, y}, cell);
    field->AddComponent<platform::Image>()->set_color({0.95f, 0.95f, 0.95f, 1.0f});
    Ref<platform::Text> fieldText = Caption(field, "", cell);
    field->AddComponent<platform::InputField>()->set_textComponent(fieldText);
    MakeButton(canvas, cfg::ColourButton(n), "Colour", {width * 0.40f, y}, {cell.x * 0.6f, cell.y},
               {0.6f, 0.6f, 0.65f, 1.0f});
    MakeToggle(canvas, cfg::TypeToggle(n), cfg::kIconChildName, "Computer", {width * 0.52f, y}, cell);
    MakeToggle(canvas, cfg::CardToggle(n), "Checkmark", "Card", {width * 0.68f, y}, cell);
    MakeButton(canvas, cfg::CardButton(n), "Choose card", {width * 0.84f, y}, {cell.x * 0.9f, cell.y},
               {0.8f, 0.7f, 0.4f, 1.0f});
  }
  // Icons start hidden: every player starts as a person.
  for (int n = 1; n <= 3; ++n) {
    canvas->transform()->Find(cfg::TypeToggle(n))->Find(cfg::kIconChildName)->GetComponent<platform::Image>()->set_enabled(false);
  }

  // The picker's texts.
  Ref<GameObject> pickerName = Element(canvas, cfg::kPickerNameText, {width * 0.3f, -height * 0.08f}, {width * 0.4f, cell.y});
  pickerName->AddComponent<platform::Text>();
  Ref<GameObject> pickerCard = Element(canvas, cfg::kPickerCardText, {width * 0.2f, -height * 0.88f}, {width * 0.6f, cell.y});
  pickerCard->AddComponent<platform::Text>();

  // The buttons along the bottom; the scene binds the screen's handlers.
  const float bottom = -height + rowHeight * 0.9f;
  const platform::Color plain{0.55f, 0.7f, 0.85f, 1.0f};
  MakeButton(canvas, cfg::kLocalModeButton, "Play", {width * 0.8f, bottom}, cell, {0.4f, 0.8f, 0.45f, 1.0f})
      ->onClick()
      .AddListener(s, &PlayerSetupScreen::ConfirmPlayersAndPlay);
  MakeButton(canvas, cfg::kBackButton, "Back", {width * 0.02f, bottom}, cell, plain)
      ->onClick()
      .AddListener(s, &PlayerSetupScreen::ReturnToMenu);
  void (PlayerSetupScreen::*online[4])() = {&PlayerSetupScreen::ConfirmProfileAndPlay,
                                            &PlayerSetupScreen::ConfirmProfileVariants,
                                            &PlayerSetupScreen::ConfirmProfileAndRefreshList,
                                            &PlayerSetupScreen::ConfirmProfileAndJoin};
  const std::array<std::string_view, 4> onlineTexts = {"Find a match", "New match", "Refresh", "Join"};
  for (std::size_t k = 0; k < 4; ++k) {
    MakeButton(canvas, cfg::kOnlineButtons[k], onlineTexts[k],
               {width * (0.2f + 0.15f * static_cast<float>(k)), bottom - rowHeight * 0.0f}, cell, plain)
        ->onClick()
        .AddListener(s, online[k]);
  }
  MakeDropdown(canvas, cfg::kMatchListDropdown, {width * 0.3f, -rowHeight * 4.5f}, {width * 0.4f, cell.y}, {});
  MakeDropdown(canvas, cfg::kPlayerCountDropdown, {width * 0.02f, -rowHeight * 4.5f}, cell, {"2 players", "3 players"})
      ->onValueChanged()
      .AddListener(s, "ApplyPlayerCount", [s](int) { s->ApplyPlayerCount(); });
  void (PlayerSetupScreen::*modes[5])() = {&PlayerSetupScreen::StartSpinDraw, &PlayerSetupScreen::StartFourCardDraw,
                                           &PlayerSetupScreen::StartPoolPick, &PlayerSetupScreen::ResetCardLayout,
                                           &PlayerSetupScreen::ToggleCardBrowser};
  const std::array<std::string_view, 5> modeTexts = {"Spin", "Four cards", "Pool", "Reset", "Close"};
  for (std::size_t k = 0; k < 5; ++k) {
    MakeButton(canvas, cfg::kCardModeButtons[k], modeTexts[k],
               {width * (0.2f + 0.13f * static_cast<float>(k)), -rowHeight * 5.6f}, {cell.x * 0.9f, cell.y}, plain)
        ->onClick()
        .AddListener(s, modes[k]);
  }
  MakeButton(canvas, cfg::kBrowseModeButton, "Browse", {width * 0.02f, -rowHeight * 5.6f}, cell, plain)
      ->onClick()
      .AddListener(s, &PlayerSetupScreen::ToggleCardBrowser);
  for (std::size_t k = 0; k < 6; ++k) {
    Ref<platform::Button> swatch = MakeButton(canvas, cfg::kSwatchButtons[k], "",
                                              {width * (0.3f + 0.07f * static_cast<float>(k)), -rowHeight * 6.6f},
                                              {width * 0.05f, width * 0.05f}, SwatchColour(k));
    platform::ColorBlock colours = swatch->colors();
    colours.normalColor = SwatchColour(k);
    swatch->set_colors(colours);
  }
  // The centred card's holder lies over the whole canvas, above the widgets.
  Ref<GameObject> holder = GameObject::NewUI(S(cfg::kCardHolderName));
  holder->transform()->SetParent(canvas->transform(), false);
  auto holderRect = holder->GetComponent<platform::RectTransform>();
  holderRect->set_anchorMin({0.0f, 0.0f});
  holderRect->set_anchorMax({1.0f, 1.0f});
  holderRect->set_sizeDelta({0.0f, 0.0f});
  Element(canvas, cfg::kProfilePicture, {width * 0.9f, -height * 0.02f}, {width * 0.08f, width * 0.08f})
      ->AddComponent<platform::Image>()
      ->set_color({0.3f, 0.33f, 0.4f, 1.0f});
}

}  // namespace game::scenes
