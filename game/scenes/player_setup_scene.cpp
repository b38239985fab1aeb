#include "game/scenes/player_setup_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/names/player_colours.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/menu/player_setup/player_setup_screen.h"
#include "game/records/card_catalog.h"
#include "game/names/scene_names.h"
#include "game/scenes/screen_canvas.h"
#include "game/scores/service_bridge.h"
#include "game/ui/layout.h"
#include "game/ui/theme.h"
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

// The caption of a player's type toggle says what the player is: a person
// (the toggle on) or the computer at the level its icon shows.
// A name field shows that it takes typing: a yellow face while focused.
class FocusedFieldFace : public platform::MonoBehaviour {
 public:
  Ref<platform::InputField> field;
  Ref<platform::Image> face;

  void Update() override {
    if (field == nullptr || face == nullptr) return;
    face->set_color(field->isFocused() ? platform::Color(1.0f, 0.93f, 0.62f, 1.0f)
                                       : platform::Color(0.95f, 0.95f, 0.95f, 1.0f));
  }
};

class PlayerTypeCaption : public platform::MonoBehaviour {
 public:
  Ref<platform::Toggle> toggle;
  Ref<platform::Image> icon;
  Ref<platform::Text> caption;
  std::array<Ref<platform::Sprite>, 5> sprites;

  void LateUpdate() override {
    if (toggle == nullptr || caption == nullptr) return;
    std::string text = S(cfg::kHumanText);
    if (!toggle->isOn()) {
      text = "Computer";
      for (std::size_t k = 0; k < sprites.size(); ++k)
        if (icon != nullptr && icon->sprite() != nullptr && icon->sprite() == sprites[k])
          text += ": " + S(cfg::kAiModeTexts[k]);
    }
    if (caption->text() != text) caption->set_text(text);
  }
};

// A drop-down that a click steps to its next choice: the list a tap opens
// is not drawn, so a person picks the player count by clicking through it.
class StepOnClick : public platform::MonoBehaviour {
 public:
  Ref<platform::Dropdown> dropdown;

  void Update() override {
    if (dropdown == nullptr) return;
    if (dropdown->IsExpanded()) {
      dropdown->Hide();
      // A choice made while the list was open stands; else the click steps.
      const int count = static_cast<int>(dropdown->options().size());
      if (dropdown->value() == last_ && count > 1) dropdown->set_value((dropdown->value() + 1) % count);
    }
    last_ = dropdown->value();
  }

 private:
  int last_ = 0;
};

// Text sizes in layout units (24 is the least that reads).
constexpr int kCaptionSize = 30;

Ref<platform::Text> Caption(const Ref<GameObject>& parent, std::string_view text, Vector2 size,
                            Vector2 at = {0.0f, 0.0f}, int fontSize = kCaptionSize,
                            platform::TextAnchor align = platform::TextAnchor::MiddleCenter) {
  Ref<GameObject> label = Element(parent, "Text", at, size);
  Ref<platform::Text> t = label->AddComponent<platform::Text>();
  t->set_text(S(text));
  t->set_raycastTarget(false);
  t->set_fontSize(fontSize);
  t->set_alignment(align);
  return t;
}

Ref<platform::Button> MakeButton(const Ref<GameObject>& canvas, std::string_view name, std::string_view text,
                                 Vector2 position, Vector2 size, platform::Color colour) {
  Ref<GameObject> object = Element(canvas, name, position, size);
  object->AddComponent<platform::Image>()->set_color(colour);
  Caption(object, text, size);
  Ref<platform::Button> button = object->AddComponent<platform::Button>();
  ui::theme::StyleButton(button);
  return button;
}

// A hint in a name field while it is empty: what to type there.
class FieldHint : public platform::MonoBehaviour {
 public:
  Ref<platform::InputField> field;
  Ref<platform::Text> hint;
  void LateUpdate() override {
    if (field == nullptr || hint == nullptr) return;
    const bool shown = field->isActiveAndEnabled() && field->text().empty();
    if (hint->enabled() != shown) hint->set_enabled(shown);
  }
};

// Words over the online match list while it holds no match: that there
// is none yet and how to look again.
class EmptyListHint : public platform::MonoBehaviour {
 public:
  Ref<platform::Dropdown> list;
  Ref<platform::Text> hint;
  void LateUpdate() override {
    if (list == nullptr || hint == nullptr) return;
    const bool shown = list->isActiveAndEnabled() && list->options().empty();
    if (hint->enabled() != shown) hint->set_enabled(shown);
  }
};

class FigureWhileNoPicture : public platform::MonoBehaviour {
 public:
  Ref<platform::Image> picture;
  Ref<platform::Image> figure;
  void LateUpdate() override {
    if (picture == nullptr || figure == nullptr) return;
    const bool none = picture->sprite() == nullptr;
    if (figure->enabled() != none) figure->set_enabled(none);
  }
};

// The picture that stands for a player without a profile picture of their
// own: a head and shoulders, light on the square's grey.
Ref<platform::Sprite> FigureSprite() {
  constexpr int kSize = 48;
  Ref<platform::Texture2D> texture = platform::Texture2D::New(kSize, kSize);
  const platform::Color back{0.3f, 0.33f, 0.4f, 1.0f}, figure{0.72f, 0.75f, 0.83f, 1.0f};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f - kSize / 2.0f, py = static_cast<float>(y) + 0.5f;
      const bool head = std::hypot(px, py - 30.0f) < 9.0f;
      // The shoulders: the top half of an ellipse standing on the foot.
      const bool body = py < 20.0f && (px * px) / (17.0f * 17.0f) + ((py - 2.0f) * (py - 2.0f)) / (17.0f * 17.0f) < 1.0f;
      texture->SetPixel(x, y, head || body ? figure : back);
    }
  texture->Apply();
  return platform::Sprite::Create(texture, platform::Rect(0, 0, kSize, kSize), {0.5f, 0.5f});
}

// A toggle put out of use (disabled) shows nothing of itself: its mark and
// face go with it, through a canvas group over the toggle.
class HiddenWhileOutOfUse : public platform::MonoBehaviour {
 public:
  Ref<platform::Toggle> toggle;
  Ref<platform::CanvasGroup> group;
  void LateUpdate() override {
    if (toggle == nullptr || group == nullptr) return;
    const float alpha = toggle->enabled() ? 1.0f : 0.0f;
    if (group->alpha() != alpha) group->set_alpha(alpha);
  }
};

Ref<platform::Toggle> MakeToggle(const Ref<GameObject>& canvas, std::string_view name, std::string_view firstChild,
                                 std::string_view text, Vector2 position, Vector2 size) {
  Ref<GameObject> object = Element(canvas, name, position, size);
  // The first image under the toggle is its icon or check mark.
  Ref<GameObject> mark = Element(object, firstChild, {0.0f, 0.0f}, {size.y, size.y});
  Ref<platform::Image> image = mark->AddComponent<platform::Image>();
  ui::theme::StylePanel(image, {0.25f, 0.25f, 0.3f, 1.0f});
  // The face beside the mark, under the caption.
  const Vector2 rest{size.x - size.y - 8.0f, size.y};
  Ref<platform::Image> face = Element(object, "Face", {size.y + 8.0f, 0.0f}, rest)->AddComponent<platform::Image>();
  ui::theme::StylePanel(face, ui::theme::kQuietFace);
  face->set_raycastTarget(false);
  // The caption takes taps, so that a tap anywhere on the toggle reaches it
  // (its mark is hidden in some states).
  Caption(object, text, rest, {size.y + 8.0f, 0.0f})->set_raycastTarget(true);
  Ref<platform::Toggle> toggle = object->AddComponent<platform::Toggle>();
  toggle->SetIsOnWithoutNotify(true);
  toggle->set_targetGraphic(face);
  ui::theme::StyleSelectable(toggle);
  Ref<HiddenWhileOutOfUse> hidden = object->AddComponent<HiddenWhileOutOfUse>();
  hidden->toggle = toggle;
  hidden->group = object->AddComponent<platform::CanvasGroup>();
  return toggle;
}

// A check box's picture, 32 pixels square: a light box with a green tick
// (`tick`) or a red cross.
Ref<platform::Sprite> BoxSprite(bool tick) {
  constexpr int kSize = 32;
  Ref<platform::Texture2D> texture = platform::Texture2D::New(kSize, kSize);
  const platform::Color paper{0.93f, 0.94f, 0.96f, 1.0f}, rim{0.45f, 0.48f, 0.56f, 1.0f};
  const platform::Color ink = tick ? platform::Color{0.16f, 0.62f, 0.3f, 1.0f} : platform::Color{0.82f, 0.22f, 0.2f, 1.0f};
  // Distance of (x, y) from the segment a-b.
  auto near = [](float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const bool edge = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
      const float d = tick ? std::min(near(px, py, 7, 17, 13, 9), near(px, py, 13, 9, 25, 24))
                           : std::min(near(px, py, 8, 8, 24, 24), near(px, py, 8, 24, 24, 8));
      texture->SetPixel(x, y, edge ? rim : d < 2.2f ? ink : paper);
    }
  texture->Apply();
  return platform::Sprite::Create(texture, platform::Rect(0, 0, kSize, kSize), {0.5f, 0.5f});
}

// The card toggle's box says what it holds: a cross while the player plays
// without a card (its first image, which the screen shows while the toggle
// is off), a tick while with one.
class CardBoxLook : public platform::MonoBehaviour {
 public:
  Ref<platform::Toggle> toggle;
  Ref<platform::Image> cross;
  Ref<platform::Image> tick;
  void LateUpdate() override {
    if (toggle == nullptr || cross == nullptr || tick == nullptr) return;
    // A toggle out of use shows nothing of itself.
    if (!toggle->enabled()) {
      if (tick->enabled()) tick->set_enabled(false);
      return;
    }
    const bool on = toggle->isOn();
    if (cross->enabled() == on) cross->set_enabled(!on);
    if (tick->enabled() != on) tick->set_enabled(on);
  }
};

// Gives the card toggle `name` its ticked and crossed box.
void LookOfCardBox(const Ref<GameObject>& canvas, const std::string& name) {
  const Ref<platform::Transform> object = canvas->transform()->Find(name);
  if (object == nullptr) return;
  const Ref<platform::Toggle> toggle = object->GetComponent<platform::Toggle>();
  const Ref<platform::Transform> mark = object->Find("Checkmark");
  if (toggle == nullptr || mark == nullptr) return;
  const Ref<platform::Image> cross = mark->GetComponent<platform::Image>();
  cross->set_sprite(BoxSprite(false));
  cross->set_color(platform::Color::white());
  cross->set_raycastTarget(false);
  const Vector2 size = mark->GetComponent<platform::RectTransform>()->sizeDelta();
  Ref<platform::Image> tick = Element(object->gameObject(), "Tick", {0.0f, 0.0f}, size)->AddComponent<platform::Image>();
  tick->set_sprite(BoxSprite(true));
  tick->set_raycastTarget(false);
  auto look = object->gameObject()->AddComponent<CardBoxLook>();
  look->toggle = toggle;
  look->cross = cross;
  look->tick = tick;
}

Ref<platform::Dropdown> MakeDropdown(const Ref<GameObject>& canvas, std::string_view name, Vector2 position,
                                     Vector2 size, std::vector<std::string> options) {
  Ref<GameObject> object = Element(canvas, name, position, size);
  ui::theme::StylePanel(object->AddComponent<platform::Image>(), {0.85f, 0.85f, 0.9f, 1.0f});
  Ref<platform::Text> caption = Caption(object, "", size);
  caption->set_color({0.1f, 0.12f, 0.2f, 1.0f});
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

// A picture of one colour, which a swatch shows as its caption.
Ref<platform::Sprite> SwatchSprite(platform::Color colour) {
  Ref<platform::Texture2D> texture = platform::Texture2D::New(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, colour);
  return platform::Sprite::Create(texture, platform::Rect(0, 0, 4, 4), {0.5f, 0.5f});
}

// The six swatch colours: the piece colours the workers wear.
platform::Color SwatchColour(std::size_t k) {
  return player_colours::PieceColour(static_cast<std::size_t>(player_colours::kSwatchPieces[k]));
}

// The place of an element of `size` whose top-left corner is at `topLeft`
// from the corner `anchor` of the canvas.
ui::Placement At(Vector2 topLeft, Vector2 size, Vector2 anchor = {0.0f, 1.0f}) {
  return {anchor, {topLeft.x + size.x * 0.5f, topLeft.y - size.y * 0.5f}, size};
}

// Held upright the canvas is 1080 units wide: each player's row splits in
// two lines (name, field and colour; type, card and its choice), and the
// rows of buttons under them wrap.
void LayOutUpright(const Ref<GameObject>& canvas) {
  const auto layout = ui::OrientedLayoutOf(canvas);
  auto child = [&](std::string_view name) {
    const Ref<platform::Transform> t = canvas->transform()->Find(S(name));
    return t != nullptr ? t->gameObject() : Ref<GameObject>();
  };
  auto place = [&](std::string_view name, Vector2 topLeft) {
    const Ref<GameObject> object = child(name);
    if (object == nullptr) return;
    const Vector2 size = object->GetComponent<platform::RectTransform>()->sizeDelta();
    layout->PlaceUpright(object, At(topLeft, size));
  };
  for (int n = 1; n <= 3; ++n) {
    const float top = -170.0f - 250.0f * static_cast<float>(n - 1);
    place(cfg::PlayerName(n), {40.0f, top});
    place(cfg::NameField(n), {290.0f, top});
    place(cfg::NameField(n) + ".hint", {302.0f, top});
    place(cfg::ColourButton(n), {670.0f, top});
    place(cfg::TypeToggle(n), {40.0f, top - 115.0f});
    place(cfg::CardToggle(n), {380.0f, top - 115.0f});
    place(cfg::CardButton(n), {640.0f, top - 115.0f});
  }
  if (const Ref<GameObject> name = child(cfg::kPickerNameText))
    layout->PlaceUpright(name, At({40.0f, -40.0f}, {1000.0f, 70.0f}));
  if (const Ref<GameObject> card = child(cfg::kPickerCardText))
    layout->PlaceUpright(card, At({40.0f, -110.0f}, {1000.0f, 160.0f}));
  place(cfg::kPlayerCountDropdown, {40.0f, -930.0f});
  place(cfg::kMatchListDropdown, {40.0f, -1050.0f});
  place(std::string(cfg::kMatchListDropdown) + ".hint", {52.0f, -1050.0f});
  place(cfg::kBrowseModeButton, {40.0f, -1170.0f});
  for (std::size_t k = 0; k < cfg::kCardModeButtons.size(); ++k)
    place(cfg::kCardModeButtons[k], {340.0f + 230.0f * static_cast<float>(k % 3), -1170.0f - 120.0f * static_cast<float>(k / 3)});
  for (std::size_t k = 0; k < cfg::kSwatchButtons.size(); ++k)
    place(cfg::kSwatchButtons[k], {340.0f + 110.0f * static_cast<float>(k), -1430.0f});
  // Along the foot: back and play on the last line, the online requests two
  // by two above it (clear of play: a hidden button still lies where it is).
  const auto foot = [&](std::string_view name, Vector2 topLeft) {
    const Ref<GameObject> object = child(name);
    if (object == nullptr) return;
    const Vector2 size = object->GetComponent<platform::RectTransform>()->sizeDelta();
    layout->PlaceUpright(object, At(topLeft, size, {0.0f, 0.0f}));
  };
  foot(cfg::kBackButton, {40.0f, 130.0f});
  foot(cfg::kLocalModeButton, {660.0f, 130.0f});
  for (std::size_t k = 0; k < cfg::kOnlineButtons.size(); ++k)
    foot(cfg::kOnlineButtons[k], {340.0f + 280.0f * static_cast<float>(k % 2), k < 2 ? 370.0f : 250.0f});
  place(cfg::kProfilePicture, {930.0f, -20.0f});
  layout->Apply();
}

}  // namespace

void RegisterPlayerSetupScene() {
  platform::SceneManager::RegisterScene(S(kPlayerSetupSceneName), [] { BuildPlayerSetupScene(); });
}

void BuildPlayerSetupScene() {
  // Laid out in units of a 1920 by 1080 screen, from the canvas's top-left
  // corner; the canvas scales that layout to the screen.
  const float width = kLayoutWidth;
  const float height = kLayoutHeight;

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

  Ref<GameObject> canvas = GameObject::NewUI(S(cfg::kCanvasName));
  canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  canvas->GetComponent<platform::RectTransform>()->set_sizeDelta({width, height});
  ScaleWithScreen(canvas);
  Ref<GameObject> background = Element(canvas, "Background", {0.0f, 0.0f}, {width, height});
  auto backgroundRect = background->GetComponent<platform::RectTransform>();
  backgroundRect->set_anchorMax({1.0f, 1.0f});
  backgroundRect->set_anchorMin({0.0f, 0.0f});
  backgroundRect->set_sizeDelta({0.0f, 0.0f});
  background->AddComponent<platform::Image>()->set_color(ui::theme::kScreenBack);
  background->GetComponent<platform::Image>()->set_raycastTarget(false);

  // The player rows: name, name field, colour, person or computer, with or
  // without a card, and the card.
  const float rowHeight = 100.0f;
  for (int n = 1; n <= 3; ++n) {
    const float y = -150.0f - 130.0f * static_cast<float>(n - 1);
    Ref<GameObject> label = Element(canvas, cfg::PlayerName(n), {40.0f, y}, {230.0f, rowHeight});
    auto labelText = label->AddComponent<platform::Text>();
    labelText->set_text(S(cfg::kDefaultTexts[static_cast<std::size_t>(n - 1)]));
    labelText->set_fontSize(32);
    labelText->set_alignment(platform::TextAnchor::MiddleLeft);
    Ref<GameObject> field = Element(canvas, cfg::NameField(n), {280.0f, y}, {360.0f, rowHeight});
    auto fieldFace = field->AddComponent<platform::Image>();
    ui::theme::StylePanel(fieldFace, {0.95f, 0.95f, 0.95f, 1.0f});
    Ref<platform::Text> fieldText = Caption(field, "", {340.0f, rowHeight}, {12.0f, 0.0f}, 32, platform::TextAnchor::MiddleLeft);
    fieldText->set_color({0.1f, 0.12f, 0.2f, 1.0f});
    auto input = field->AddComponent<platform::InputField>();
    input->set_textComponent(fieldText);
    // A faint hint over the empty field (not a child of it: the field's
    // first text is the one it types into).
    Ref<GameObject> hintObject = Element(canvas, cfg::NameField(n) + ".hint", {292.0f, y}, {340.0f, rowHeight});
    auto hint = hintObject->AddComponent<platform::Text>();
    hint->set_text("Type a name");
    hint->set_fontSize(30);
    hint->set_fontStyle(platform::FontStyle::Italic);
    hint->set_alignment(platform::TextAnchor::MiddleLeft);
    hint->set_color({0.42f, 0.44f, 0.5f, 1.0f});
    hint->set_raycastTarget(false);
    auto fieldHint = hintObject->AddComponent<FieldHint>();
    fieldHint->field = input;
    fieldHint->hint = hint;
    input->set_placeholder(hint);
    auto focus = field->AddComponent<FocusedFieldFace>();
    focus->field = input;
    focus->face = fieldFace;
    MakeButton(canvas, cfg::ColourButton(n), "Colour", {660.0f, y}, {180.0f, rowHeight}, {0.45f, 0.45f, 0.55f, 1.0f});
    MakeToggle(canvas, cfg::TypeToggle(n), cfg::kIconChildName, cfg::kHumanText, {860.0f, y}, {320.0f, rowHeight});
    MakeToggle(canvas, cfg::CardToggle(n), "Checkmark", "Card", {1200.0f, y}, {240.0f, rowHeight});
    MakeButton(canvas, cfg::CardButton(n), "Choose card", {1460.0f, y}, {240.0f, rowHeight}, {0.62f, 0.5f, 0.2f, 1.0f});
  }
  for (int n = 1; n <= 3; ++n) LookOfCardBox(canvas, cfg::CardToggle(n));
  // Icons start hidden: every player starts as a person.
  for (int n = 1; n <= 3; ++n) {
    const Ref<platform::Transform> type = canvas->transform()->Find(cfg::TypeToggle(n));
    const Ref<platform::Image> icon = type->Find(cfg::kIconChildName)->GetComponent<platform::Image>();
    icon->set_enabled(false);
    auto caption = type->gameObject()->AddComponent<PlayerTypeCaption>();
    caption->toggle = type->GetComponent<platform::Toggle>();
    caption->icon = icon;
    caption->caption = type->Find("Text")->GetComponent<platform::Text>();
    caption->sprites = {screen->aiModeSprite1, screen->aiModeSprite2, screen->aiModeSprite3, screen->aiModeSprite4,
                        screen->aiModeSprite5};
  }

  // The picker's texts.
  Ref<GameObject> pickerName = Element(canvas, cfg::kPickerNameText, {width * 0.3f, -height * 0.06f}, {width * 0.4f, 70.0f});
  auto pickerNameText = pickerName->AddComponent<platform::Text>();
  pickerNameText->set_fontSize(40);
  pickerNameText->set_alignment(platform::TextAnchor::MiddleCenter);
  // The centred card's rule text under its name, above the cards (which
  // hang from a quarter of the height down).
  Ref<GameObject> pickerCard = Element(canvas, cfg::kPickerCardText, {width * 0.15f, -height * 0.13f}, {width * 0.7f, 120.0f});
  auto pickerCardText = pickerCard->AddComponent<platform::Text>();
  pickerCardText->set_fontSize(28);
  pickerCardText->set_alignment(platform::TextAnchor::MiddleCenter);

  // The buttons along the bottom, hung from the canvas's foot (a taller
  // screen's canvas is taller); the scene binds the screen's handlers.
  const float bottom = -height + 130.0f;
  const Vector2 cell{260.0f, rowHeight};
  const platform::Color plain{0.16f, 0.34f, 0.58f, 1.0f};
  MakeButton(canvas, cfg::kLocalModeButton, "Play", {1500.0f, bottom}, {380.0f, rowHeight}, {0.18f, 0.55f, 0.3f, 1.0f})
      ->onClick()
      .AddListener(s, &PlayerSetupScreen::ConfirmPlayersAndPlay);
  MakeButton(canvas, cfg::kBackButton, "Back", {40.0f, bottom}, cell, {0.3f, 0.34f, 0.42f, 1.0f})
      ->onClick()
      .AddListener(s, &PlayerSetupScreen::ReturnToMenu);
  void (PlayerSetupScreen::*online[4])() = {&PlayerSetupScreen::ConfirmProfileAndPlay,
                                            &PlayerSetupScreen::ConfirmProfileVariants,
                                            &PlayerSetupScreen::ConfirmProfileAndRefreshList,
                                            &PlayerSetupScreen::ConfirmProfileAndJoin};
  const std::array<std::string_view, 4> onlineTexts = {"Find a match", "New match", "Refresh", "Join"};
  for (std::size_t k = 0; k < 4; ++k) {
    MakeButton(canvas, cfg::kOnlineButtons[k], onlineTexts[k], {340.0f + 280.0f * static_cast<float>(k), bottom}, cell,
               plain)
        ->onClick()
        .AddListener(s, online[k]);
  }
  for (std::string_view name : {cfg::kLocalModeButton, cfg::kBackButton, cfg::kOnlineButtons[0], cfg::kOnlineButtons[1],
                                 cfg::kOnlineButtons[2], cfg::kOnlineButtons[3]}) {
    auto rect = canvas->transform()->Find(S(name))->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({0.0f, 0.0f});
    rect->set_anchoredPosition({rect->anchoredPosition().x, bottom + height});
  }
  MakeDropdown(canvas, cfg::kMatchListDropdown, {340.0f, -560.0f}, {760.0f, rowHeight}, {});
  Ref<platform::Dropdown> playerCount =
      MakeDropdown(canvas, cfg::kPlayerCountDropdown, {40.0f, -560.0f}, cell, {"2 players", "3 players"});
  playerCount->gameObject()->AddComponent<StepOnClick>()->dropdown = playerCount;
  playerCount
      ->onValueChanged()
      .AddListener(s, "ApplyPlayerCount", [s](int) { s->ApplyPlayerCount(); });
  void (PlayerSetupScreen::*modes[5])() = {&PlayerSetupScreen::StartSpinDraw, &PlayerSetupScreen::StartFourCardDraw,
                                           &PlayerSetupScreen::StartPoolPick, &PlayerSetupScreen::ResetCardLayout,
                                           &PlayerSetupScreen::ToggleCardBrowser};
  const std::array<std::string_view, 5> modeTexts = {"Spin", "Four cards", "Pool", "Reset", "Close"};
  for (std::size_t k = 0; k < 5; ++k) {
    // Clear of the browser's right-hand card (from four fifths of the width).
    MakeButton(canvas, cfg::kCardModeButtons[k], modeTexts[k], {340.0f + 220.0f * static_cast<float>(k), -690.0f},
               {200.0f, rowHeight}, plain)
        ->onClick()
        .AddListener(s, modes[k]);
  }
  MakeButton(canvas, cfg::kBrowseModeButton, "Browse", {40.0f, -690.0f}, cell, plain)
      ->onClick()
      .AddListener(s, &PlayerSetupScreen::ToggleCardBrowser);
  for (std::size_t k = 0; k < 6; ++k) {
    Ref<platform::Button> swatch = MakeButton(canvas, cfg::kSwatchButtons[k], "",
                                              {340.0f + 110.0f * static_cast<float>(k), -810.0f}, {90.0f, 90.0f},
                                              SwatchColour(k));
    // A swatch's caption is its colour: a picture of it.
    swatch->GetComponent<platform::Image>()->set_sprite(SwatchSprite(SwatchColour(k)));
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
  // Until a signed-in player's own picture comes, a figure stands for them.
  {
    Ref<GameObject> square = Element(canvas, cfg::kProfilePicture, {1770.0f, -20.0f}, {110.0f, 110.0f});
    Ref<platform::Image> profile = square->AddComponent<platform::Image>();
    profile->set_color({0.3f, 0.33f, 0.4f, 1.0f});
    Ref<platform::Image> figure = Element(square, "Figure", {0.0f, 0.0f}, {110.0f, 110.0f})->AddComponent<platform::Image>();
    figure->set_sprite(FigureSprite());
    figure->set_raycastTarget(false);
    auto stand = square->AddComponent<FigureWhileNoPicture>();
    stand->picture = profile;
    stand->figure = figure;
  }
  // The online match list says so while it is empty.
  {
    Ref<GameObject> hintObject = Element(canvas, std::string(cfg::kMatchListDropdown) + ".hint", {352.0f, -560.0f},
                                         {736.0f, rowHeight});
    auto hint = hintObject->AddComponent<platform::Text>();
    hint->set_text("No open match yet: tap Refresh");
    hint->set_fontSize(30);
    hint->set_fontStyle(platform::FontStyle::Italic);
    hint->set_alignment(platform::TextAnchor::MiddleLeft);
    hint->set_color({0.32f, 0.34f, 0.42f, 1.0f});
    hint->set_raycastTarget(false);
    auto empty = hintObject->AddComponent<EmptyListHint>();
    empty->list = canvas->transform()->Find(S(cfg::kMatchListDropdown))->GetComponent<platform::Dropdown>();
    empty->hint = hint;
  }
  LayOutUpright(canvas);
}

}  // namespace game::scenes
