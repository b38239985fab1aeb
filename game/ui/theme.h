#pragma once
// The game's one look: the colours, type sizes, spacing, button shapes and
// panel backgrounds every screen takes. Sizes are in layout units of a 1920
// by 1080 screen (24 units are 16 pixels on a 1280 by 720 screen).
//
// A button wears a rounded face and shows its state: lighter under the mouse,
// darker and sunk while pressed, grey and faint while it is out of use. The
// look follows the colour the screens give its face, so a screen that
// recolours a button (a swatch, a chosen mark) keeps its colour.
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game::ui::theme {

// ---- colours ----
// The screens' backdrop, a deep blue-grey, and the panels over it.
inline constexpr platform::Color kScreenBack{0.09f, 0.11f, 0.17f, 1.0f};
inline constexpr platform::Color kPanelBack{0.15f, 0.18f, 0.27f, 0.97f};
// A panel inside a panel (a table's heading row, a group of switches).
inline constexpr platform::Color kInsetBack{0.20f, 0.24f, 0.35f, 1.0f};
// Every other row of a list, faintly lighter.
inline constexpr platform::Color kRowBack{0.19f, 0.22f, 0.32f, 1.0f};
// The shade over a screen under a dialog.
inline constexpr platform::Color kShade{0.0f, 0.0f, 0.0f, 0.62f};
// The faces of the buttons: the one main action, the others, and a quiet
// one (back, close).
inline constexpr platform::Color kPrimaryFace{0.95f, 0.76f, 0.30f, 1.0f};
inline constexpr platform::Color kSecondaryFace{0.56f, 0.76f, 0.93f, 1.0f};
inline constexpr platform::Color kQuietFace{0.36f, 0.41f, 0.53f, 1.0f};
inline constexpr platform::Color kGoFace{0.30f, 0.70f, 0.44f, 1.0f};
// Words: light on the dark panels, dark on the light faces, muted for hints.
inline constexpr platform::Color kTextLight{0.97f, 0.96f, 0.92f, 1.0f};
inline constexpr platform::Color kTextDark{0.10f, 0.09f, 0.14f, 1.0f};
inline constexpr platform::Color kTextMuted{0.72f, 0.75f, 0.83f, 1.0f};
inline constexpr platform::Color kAccent{0.95f, 0.76f, 0.30f, 1.0f};

// ---- type sizes ----
inline constexpr int kTitleSize = 72;
inline constexpr int kHeadingSize = 52;
inline constexpr int kCaptionSize = 40;
inline constexpr int kBodySize = 34;
inline constexpr int kSmallSize = 30;

// ---- spacing ----
inline constexpr float kGap = 24.0f;       // between two controls
inline constexpr float kPad = 40.0f;       // inside a panel, from its edge
inline constexpr float kRowHeight = 96.0f; // a row of a list or form
inline constexpr float kButtonHeight = 100.0f;
// The radius of the rounded corners, in layout units.
inline constexpr float kCornerRadius = 18.0f;

// ---- button states ----
enum class ButtonState { Normal, Hover, Pressed, Disabled };
// The face colour a button of `face` shows in `state`.
platform::Color FaceIn(platform::Color face, ButtonState state);

// The rounded, sliced shape the button faces and panels wear (one per device).
platform::Ref<platform::Sprite> RoundedSprite();

// Gives a button its rounded face (its target image) and the look that shows
// its state; `face` sets the face colour unless it is fully clear.
void StyleButton(const platform::Ref<platform::Button>& button, platform::Color face = {0, 0, 0, 0});
// The same for a toggle or a slider: their target image shows the state.
void StyleSelectable(const platform::Ref<platform::Selectable>& selectable);
// Gives an image the rounded panel shape, in `colour`.
void StylePanel(const platform::Ref<platform::Image>& image, platform::Color colour = kPanelBack);
// Styles every button, toggle and slider under `root` that has no look yet:
// the screens built before the theme existed take it in one pass.
void StyleTree(const platform::Ref<platform::GameObject>& root);

// Whether the screen is taller than wide: the layouts then stack what stands
// side by side.
bool Upright();

// Shows a button's state on its face: the colour of the face as the screen
// set it, lighter, darker or faint by the state.
class ButtonLook : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Selectable> target;
  platform::Ref<platform::Image> face;
  // The caption, dimmed while the button is out of use.
  platform::Ref<platform::Text> caption;

  ButtonState state() const { return state_; }
  void LateUpdate() override;

 private:
  ButtonState Measure();
  ButtonState state_ = ButtonState::Normal;
  platform::Color base_{1, 1, 1, 1};
  platform::Color applied_{-1, -1, -1, -1};
  platform::Color captionBase_{1, 1, 1, 1};
  platform::Color captionApplied_{-1, -1, -1, -1};
  platform::Vector3 mouseSeen_{-1e9f, -1e9f, 0};
  bool mouseMoved_ = false;
};

}  // namespace game::ui::theme
