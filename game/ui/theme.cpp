#include "game/ui/theme.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"

namespace game::ui::theme {

using platform::Color;
using platform::GameObject;
using platform::Ref;

namespace {

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Same(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

// The rounded shape, made once per device: a white square with soft-edged
// round corners, sliced so that the corners keep their size.
struct ThemeSprites {
  Ref<platform::Sprite> rounded;
  Ref<platform::Sprite> sunk;
  Ref<platform::Sprite> faded;
};

constexpr int kSpriteSize = 48;
constexpr float kSpriteRadius = 18.0f;

// `sunk`: a shadow along the inside of the top edge, as a key pressed in;
// `fade`: the alpha of the whole shape.
Ref<platform::Sprite> MakeRounded(bool sunk = false, float fade = 1.0f) {
  Ref<platform::Texture2D> texture = platform::Texture2D::New(kSpriteSize, kSpriteSize);
  const float r = kSpriteRadius;
  for (int y = 0; y < kSpriteSize; ++y) {
    for (int x = 0; x < kSpriteSize; ++x) {
      // The distance past the rounded edge, for a pixel-wide soft border.
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float cx = std::clamp(px, r, kSpriteSize - r), cy = std::clamp(py, r, kSpriteSize - r);
      const float d = std::hypot(px - cx, py - cy) - (r - 0.5f);
      const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f) * fade;
      float shade = 1.0f;
      if (sunk) {
        // Rows near the top (y up) darker, and the rim all round a little.
        const float fromTop = static_cast<float>(kSpriteSize) - py;
        if (fromTop < 7.0f) shade = 0.55f + 0.45f * (fromTop / 7.0f);
        if (d > -4.0f) shade = std::min(shade, 0.8f);
      }
      texture->SetPixel(x, y, Color(shade, shade, shade, alpha));
    }
  }
  texture->set_wrapMode(platform::TextureWrapMode::Clamp);
  texture->Apply();
  const float b = kSpriteRadius + 2.0f;
  auto sprite = platform::Sprite::Create(texture, platform::Rect(0, 0, kSpriteSize, kSpriteSize), {0.5f, 0.5f}, 100.0f,
                                         platform::Vector4(b, b, b, b));
  sprite->set_name(sunk ? "ThemeRoundedSunk" : fade < 1.0f ? "ThemeRoundedFaded" : "ThemeRounded");
  return sprite;
}

// Whether `object` is `target` or lies under it.
bool Within(GameObject* object, GameObject* target) {
  for (platform::Transform* t = object ? object->transformRaw() : nullptr; t != nullptr; t = t->parentRaw())
    if (t->owner() == target) return true;
  return false;
}

Ref<platform::Text> CaptionOf(const Ref<GameObject>& object) {
  if (const auto caption = object->transform()->Find("Caption")) return caption->GetComponent<platform::Text>();
  return object->GetComponentInChildren<platform::Text>();
}

void AddLook(const Ref<platform::Selectable>& selectable, const Ref<platform::Image>& face) {
  if (selectable == nullptr || face == nullptr) return;
  const Ref<GameObject> object = selectable->gameObject();
  if (object->GetComponent<ButtonLook>() != nullptr) return;
  auto look = object->AddComponent<ButtonLook>();
  look->target = selectable;
  look->face = face;
  look->caption = CaptionOf(object);
}

}  // namespace

Color FaceIn(Color face, ButtonState state) {
  switch (state) {
    case ButtonState::Normal:
      return face;
    case ButtonState::Hover:
      return Lerp(face, Color(1, 1, 1, face.a), 0.22f);
    case ButtonState::Pressed:
      return Color(face.r * 0.68f, face.g * 0.68f, face.b * 0.68f, face.a);
    case ButtonState::Disabled: {
      const float grey = 0.30f * face.r + 0.59f * face.g + 0.11f * face.b;
      const Color flat(grey * 0.55f + 0.2f, grey * 0.55f + 0.21f, grey * 0.55f + 0.24f, face.a * 0.55f);
      return flat;
    }
  }
  return face;
}

Ref<platform::Sprite> RoundedSprite() {
  ThemeSprites& sprites = platform::Device::Current().State<ThemeSprites>();
  if (sprites.rounded == nullptr) sprites.rounded = MakeRounded();
  return sprites.rounded;
}

void StyleButton(const Ref<platform::Button>& button, Color face) {
  if (button == nullptr) return;
  Ref<platform::Image> image = button->image();
  if (image == nullptr) return;
  if (face.a > 0.0f) image->set_color(face);
  // A face with a picture of its own (a swatch, a card) keeps it.
  if (image->sprite() == nullptr) {
    image->set_sprite(RoundedSprite());
    image->set_type(platform::Image::Type::Sliced);
    // The shapes a screen may show for a button it marks as pressed or
    // out of use (the menu marks the chosen mode so).
    ThemeSprites& sprites = platform::Device::Current().State<ThemeSprites>();
    if (sprites.sunk == nullptr) sprites.sunk = MakeRounded(true);
    if (sprites.faded == nullptr) sprites.faded = MakeRounded(false, 0.5f);
    platform::SpriteState states = button->spriteState();
    if (states.pressedSprite == nullptr) states.pressedSprite = sprites.sunk;
    if (states.disabledSprite == nullptr) states.disabledSprite = sprites.faded;
    button->set_spriteState(states);
  }
  if (const auto caption = CaptionOf(button->gameObject())) {
    if (caption->fontStyle() == platform::FontStyle::Normal) caption->set_fontStyle(platform::FontStyle::Bold);
  }
  AddLook(button, image);
}

void StyleSelectable(const Ref<platform::Selectable>& selectable) {
  if (selectable == nullptr) return;
  if (auto button = selectable.As<platform::Button>()) {
    StyleButton(button);
    return;
  }
  AddLook(selectable, selectable->image());
}

void StylePanel(const Ref<platform::Image>& image, Color colour) {
  if (image == nullptr) return;
  image->set_color(colour);
  if (image->sprite() == nullptr) {
    image->set_sprite(RoundedSprite());
    image->set_type(platform::Image::Type::Sliced);
  }
}

void StyleTree(const Ref<GameObject>& root) {
  if (root == nullptr) return;
  for (const auto& button : root->GetComponentsInChildren<platform::Button>(true)) StyleButton(button);
  for (const auto& toggle : root->GetComponentsInChildren<platform::Toggle>(true)) StyleSelectable(toggle);
}

bool Upright() { return platform::Screen::height() > platform::Screen::width(); }

ButtonState ButtonLook::Measure() {
  if (!target->IsInteractable()) return ButtonState::Disabled;
  const platform::Vector3 mouse = platform::Input::mousePosition();
  if (mouse.x != mouseSeen_.x || mouse.y != mouseSeen_.y) {
    // The first position seen is where the mouse rests before anyone moves
    // it (a screen without a mouse): no hover until it moves.
    if (mouseSeen_.x > -1e8f) mouseMoved_ = true;
    mouseSeen_ = mouse;
  }
  GameObject* self = gameObject().get();
  auto over = [self](platform::Vector2 point) {
    const std::vector<platform::RaycastResult> hits = platform::EventSystem::current()->RaycastAll(point);
    return !hits.empty() && Within(hits.front().gameObject.get(), self);
  };
  for (const platform::Touch& touch : platform::Input::touches())
    if (touch.phase != platform::TouchPhase::Ended && touch.phase != platform::TouchPhase::Canceled &&
        over(touch.position))
      return ButtonState::Pressed;
  const bool held = platform::Input::GetMouseButton(0);
  if (!mouseMoved_ && !held) return ButtonState::Normal;
  if (!over({mouse.x, mouse.y})) return ButtonState::Normal;
  return held ? ButtonState::Pressed : ButtonState::Hover;
}

void ButtonLook::LateUpdate() {
  if (target == nullptr || face == nullptr) return;
  // A colour the screen set since the last frame is the new base.
  if (!Same(face->color(), applied_)) base_ = face->color();
  state_ = Measure();
  applied_ = FaceIn(base_, state_);
  // A screen that already fades the button out of use (a canvas group of its
  // own) is not faded twice: the face only turns grey.
  const auto group = gameObject()->GetComponent<platform::CanvasGroup>();
  const bool fadedByScreen = group != nullptr && group->alpha() < 0.99f;
  if (state_ == ButtonState::Disabled && fadedByScreen) applied_.a = base_.a;
  face->set_color(applied_);
  if (caption != nullptr) {
    if (!Same(caption->color(), captionApplied_)) captionBase_ = caption->color();
    Color c = captionBase_;
    if (state_ == ButtonState::Disabled && !fadedByScreen) c.a *= 0.5f;
    captionApplied_ = c;
    caption->set_color(c);
  }
}

}  // namespace game::ui::theme
