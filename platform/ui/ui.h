#pragma once
// Interface widgets as component models: what the screens set and read
// (texts, sprites, colours, values, listeners) with the widgets' own rules
// (a toggle notifies only on a change, a slider clamps, a dropdown refreshes
// its caption); the renderer (platform/render/draw_list.h) draws them. Taps are method calls: Button::Press,
// Toggle::Click, InputField::SimulateTyping/SimulateSubmit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Sprite;
class Texture;
class Material;
class Camera;
class CanvasRenderer;

// A font asset (only its name and size matter here).
class Font : public Asset {
 public:
  Font() = default;
  explicit Font(std::string fontName, int size = 14) : fontSize_(size) { set_name(std::move(fontName)); }
  int fontSize() const { return fontSize_; }

 private:
  int fontSize_ = 14;
};

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Keeps an alpha multiplier and colour per drawn element (set by fades).
class CanvasRenderer : public Component {
 public:
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  Color GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  bool cull() const { return cull_; }
  void set_cull(bool value) { cull_ = value; }

 private:
  float alpha_ = 1.0f;
  Color color_ = Color::white();
  bool cull_ = false;
};

// Graphics are what the pointer hits: while enabled, marked as a raycast
// target and not under a canvas group that lets rays through.
class Graphic : public MonoBehaviour, public IUiRaycastTarget {
 public:
  bool IsRaycastTarget() const override;
  int RaycastSortOrder() const override;
  Color color() const { return color_; }
  virtual void set_color(const Color& c) { color_ = c; }
  Ref<Material> material() const { return material_; }
  void set_material(const Ref<Material>& m) { material_ = m; }
  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool v) { ChangeHitField(raycastTarget_, v); }
  virtual Ref<Texture> mainTexture() const { return nullptr; }
  // Sizes the rectangle to the content (an image to its sprite's pixels, a
  // raw image to its texture's); other graphics have no content size. Every
  // call is counted.
  virtual void SetNativeSize() { ++nativeSizeCalls_; }
  int nativeSizeCalls() const { return nativeSizeCalls_; }
  // The CanvasRenderer of this object, added when missing.
  Ref<CanvasRenderer> canvasRenderer() const;
  // Sets the CanvasRenderer alpha at once (no fade is drawn).
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  // The alpha a viewer would see: colour alpha x canvas renderer alpha x the
  // alpha of every canvas group above (up to one that ignores its parents).
  float EffectiveAlpha() const;

 private:
  Color color_ = Color::white();
  Ref<Material> material_;
  bool raycastTarget_ = true;
  int nativeSizeCalls_ = 0;
};

// The words a text shows for what the code gave it. The application may
// install a translation (the current language's words for a caption);
// without one a text shows what it was given. Every change of the
// translation starts a new generation, and each text takes the new words
// the next time it is drawn or asked, so every open screen follows it.
class TextTranslation {
 public:
  using Translator = std::function<std::string(const std::string&)>;
  // An empty translator removes it.
  static void Install(Translator translator);
  // The installed translation now gives other words (a language change).
  static void Changed();
  static std::uint64_t Generation();
  static std::string Translate(const std::string& source);
};

// The shown words of one text, worked out once per generation.
class ShownWords {
 public:
  const std::string& Of(const std::string& source, bool translate) const;
  void Forget() { generation_ = 0; }

 private:
  mutable std::string shown_;
  mutable std::uint64_t generation_ = 0;
};

class Text : public Graphic {
 public:
  // What the code gave it (the caption in the first language).
  const std::string& text() const { return text_; }
  virtual void set_text(std::string t) {
    text_ = std::move(t);
    shown_.Forget();
  }
  // What is drawn: the text in the current language.
  const std::string& shownText() const { return shown_.Of(text_, translatable_); }
  // Off for words a person typed or named (an input field's text).
  bool translatable() const { return translatable_; }
  void set_translatable(bool v) {
    translatable_ = v;
    shown_.Forget();
  }
  Ref<Font> font() const { return font_; }
  void set_font(const Ref<Font>& f) { font_ = f; }
  int fontSize() const { return fontSize_; }
  void set_fontSize(int s) { fontSize_ = s; }
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle s) { fontStyle_ = s; }
  bool supportRichText() const { return richText_; }
  void set_supportRichText(bool v) { richText_ = v; }
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a) { alignment_ = a; }
  bool resizeTextForBestFit() const { return bestFit_; }
  void set_resizeTextForBestFit(bool v) { bestFit_ = v; }
  int resizeTextMinSize() const { return minSize_; }
  void set_resizeTextMinSize(int v) { minSize_ = v; }
  int resizeTextMaxSize() const { return maxSize_; }
  void set_resizeTextMaxSize(int v) { maxSize_ = v; }
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float v) { lineSpacing_ = v; }
  // The shown text without rich-text tags when rich text is on.
  std::string displayedText() const;

 private:
  std::string text_;
  ShownWords shown_;
  bool translatable_ = true;
  Ref<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  bool richText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;
  float lineSpacing_ = 1.0f;
};

// The text-mesh-pro style interface text (TMP_Text and its drawn forms).
enum class TextAlignmentOptions {
  TopLeft = 257, Top = 258, TopRight = 260,
  Left = 513, Center = 514, Right = 516,
  BottomLeft = 1025, Bottom = 1026, BottomRight = 1028,
};

class TMP_Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  virtual void SetText(std::string t) {
    text_ = std::move(t);
    shown_.Forget();
  }
  void set_text(std::string t) { SetText(std::move(t)); }
  const std::string& shownText() const { return shown_.Of(text_, translatable_); }
  void set_translatable(bool v) {
    translatable_ = v;
    shown_.Forget();
  }
  Ref<Font> font() const { return font_; }
  void set_font(const Ref<Font>& f) { font_ = f; }
  float fontSize() const { return fontSize_; }
  void set_fontSize(float s) { fontSize_ = s; }
  bool richText() const { return richText_; }
  void set_richText(bool v) { richText_ = v; }
  TextAlignmentOptions alignment() const { return alignment_; }
  void set_alignment(TextAlignmentOptions a) { alignment_ = a; }
  bool enableAutoSizing() const { return autoSize_; }
  void set_enableAutoSizing(bool v) { autoSize_ = v; }
  float fontSizeMax() const { return fontSizeMax_; }
  void set_fontSizeMax(float v) { fontSizeMax_ = v; }

 private:
  std::string text_;
  Ref<Font> font_;
  float fontSize_ = 36.0f;
  bool richText_ = true;
  TextAlignmentOptions alignment_ = TextAlignmentOptions::TopLeft;
  bool autoSize_ = false;
  float fontSizeMax_ = 72.0f;
  ShownWords shown_;
  bool translatable_ = true;
};
class TextMeshProUGUI : public TMP_Text {};
class TextMeshPro : public TMP_Text {};

// A text drawn as a mesh in the 3D scene, not on a canvas.
class TextMesh : public Component {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string t) {
    text_ = std::move(t);
    shown_.Forget();
  }
  const std::string& shownText() const { return shown_.Of(text_, true); }
  Ref<Font> font() const { return font_; }
  void set_font(const Ref<Font>& f) { font_ = f; }
  int fontSize() const { return fontSize_; }
  void set_fontSize(int s) { fontSize_ = s; }
  Color color() const { return color_; }
  void set_color(const Color& c) { color_ = c; }
  bool richText() const { return richText_; }
  void set_richText(bool v) { richText_ = v; }
  TextAnchor anchor() const { return anchor_; }
  void set_anchor(TextAnchor a) { anchor_ = a; }
  enum class Alignment { Left = 0, Center = 1, Right = 2 };
  Alignment alignment() const { return alignment_; }
  void set_alignment(Alignment a) { alignment_ = a; }
  float characterSize() const { return characterSize_; }
  void set_characterSize(float v) { characterSize_ = v; }

 private:
  std::string text_;
  Ref<Font> font_;
  int fontSize_ = 0;
  Color color_ = Color::white();
  bool richText_ = true;
  TextAnchor anchor_ = TextAnchor::UpperLeft;
  Alignment alignment_ = Alignment::Left;
  float characterSize_ = 1.0f;
  ShownWords shown_;
};

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  Ref<Sprite> sprite() const { return sprite_; }
  void set_sprite(const Ref<Sprite>& s) { sprite_ = s; }
  // The override when set, else the sprite.
  Ref<Sprite> overrideSprite() const { return overrideSprite_.object() ? overrideSprite_ : sprite_; }
  void set_overrideSprite(const Ref<Sprite>& s) { overrideSprite_ = s; }
  Type type() const { return type_; }
  void set_type(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void set_fillMethod(FillMethod m) { fillMethod_ = m; }
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void set_fillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }
  bool fillClockwise() const { return fillClockwise_; }
  void set_fillClockwise(bool v) { fillClockwise_ = v; }
  int fillOrigin() const { return fillOrigin_; }
  void set_fillOrigin(int v) { fillOrigin_ = v; }
  bool preserveAspect() const { return preserveAspect_; }
  void set_preserveAspect(bool v) { preserveAspect_ = v; }
  // The shown sprite's texture.
  Ref<Texture> mainTexture() const override;
  // The rectangle takes the shown sprite's size in pixels, its anchors
  // joined so that the size holds whatever the parent's; without a sprite
  // the rectangle stays as it is.
  void SetNativeSize() override;

 private:
  Ref<Sprite> sprite_;
  Ref<Sprite> overrideSprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  int fillOrigin_ = 0;
  bool preserveAspect_ = false;
};

class RawImage : public Graphic {
 public:
  Ref<Texture> texture() const { return texture_; }
  void set_texture(const Ref<Texture>& t) { texture_ = t; }
  Ref<Texture> mainTexture() const override { return texture_; }
  Rect uvRect() const { return uvRect_; }
  void set_uvRect(const Rect& r) { uvRect_ = r; }
  // The rectangle takes the shown share of the texture's size in pixels.
  void SetNativeSize() override;

 private:
  Ref<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  static ColorBlock defaultColorBlock() { return {}; }
};

struct SpriteState {
  Ref<Sprite> highlightedSprite;
  Ref<Sprite> pressedSprite;
  Ref<Sprite> selectedSprite;
  Ref<Sprite> disabledSprite;
};

class Selectable : public MonoBehaviour {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

  bool interactable() const { return interactable_; }
  void set_interactable(bool v) { interactable_ = v; }
  // Interactable, and no canvas group above forbids interaction.
  bool IsInteractable() const;
  // Active in the hierarchy and enabled.
  bool IsActive() const { return isActiveAndEnabled(); }
  const ColorBlock& colors() const { return colors_; }
  void set_colors(const ColorBlock& c) { colors_ = c; }
  const SpriteState& spriteState() const { return spriteState_; }
  void set_spriteState(const SpriteState& s) { spriteState_ = s; }
  Transition transition() const { return transition_; }
  void set_transition(Transition t) { transition_ = t; }
  // The graphic that shows the state; by default the Image on this object.
  Ref<Graphic> targetGraphic() const;
  void set_targetGraphic(const Ref<Graphic>& g) { targetGraphic_ = g; }
  Ref<Image> image() const { return targetGraphic().As<Image>(); }
  void set_image(const Ref<Image>& i) { targetGraphic_ = i; }
  void Select();
  bool selected() const { return selected_; }

 private:
  bool interactable_ = true;
  ColorBlock colors_;
  SpriteState spriteState_;
  Transition transition_ = Transition::ColorTint;
  Ref<Graphic> targetGraphic_;
  bool selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData& eventData) override;
  using ButtonClickedEvent = UIEvent<>;
  ButtonClickedEvent& onClick() { return onClick_; }
  // A tap: runs the listeners when the button is active and interactable.
  // Returns whether it did.
  bool Press();

 private:
  ButtonClickedEvent onClick_;
};

class Toggle;

class ToggleGroup : public MonoBehaviour {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void set_allowSwitchOff(bool v) { allowSwitchOff_ = v; }
  void RegisterToggle(const Ref<Toggle>& toggle);
  void UnregisterToggle(const Ref<Toggle>& toggle);
  // Turns every other toggle of the group off.
  void NotifyToggleOn(const Ref<Toggle>& toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Ref<Toggle>> ActiveToggles() const;
  Ref<Toggle> GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);

 private:
  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData& eventData) override;
  using ToggleEvent = UIEvent<bool>;
  bool isOn() const { return isOn_; }
  // Notifies onValueChanged only when the value changes.
  void set_isOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleEvent& onValueChanged() { return onValueChanged_; }
  Ref<ToggleGroup> group() const { return group_; }
  void set_group(const Ref<ToggleGroup>& g);
  // The check mark; shown while on.
  Ref<Graphic> graphic() const { return graphic_; }
  void set_graphic(const Ref<Graphic>& g);
  // A tap: flips the value when active and interactable.
  bool Click();

  void OnDestroy() override;

 private:
  void Set(bool value, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  ToggleEvent onValueChanged_;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
  friend class ToggleGroup;
};

// Pressing or dragging sets the value from the pointer's place along the
// slider's rectangle (screen pixels are the interface's world units).
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
 public:
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  using SliderEvent = UIEvent<float>;
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  float value() const { return value_; }
  // Clamped to min..max (and rounded with wholeNumbers); notifies only on a
  // change.
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float minValue() const { return minValue_; }
  void set_minValue(float v);
  float maxValue() const { return maxValue_; }
  void set_maxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool v);
  float normalizedValue() const;
  void set_normalizedValue(float v);
  Direction direction() const { return direction_; }
  void set_direction(Direction d) { direction_ = d; }
  SliderEvent& onValueChanged() { return onValueChanged_; }
  Ref<RectTransform> fillRect() const { return fillRect_; }
  void set_fillRect(const Ref<RectTransform>& r) { fillRect_ = r; }
  Ref<RectTransform> handleRect() const { return handleRect_; }
  void set_handleRect(const Ref<RectTransform>& r) { handleRect_ = r; }

 private:
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 position);
  float value_ = 0.0f;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  SliderEvent onValueChanged_;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
};

// Writes a text into a Text or TMP_Text (whichever the graphic is).
void SetGraphicText(const Ref<Graphic>& graphic, const std::string& text);
std::string GetGraphicText(const Ref<Graphic>& graphic);

class InputField : public Selectable, public IPointerClickHandler {
 public:
  // A tap focuses the field.
  void OnPointerClick(PointerEventData& eventData) override;
  using InputEvent = UIEvent<std::string>;
  enum class ContentType { Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
                           Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9 };

  const std::string& text() const { return text_; }
  // Cut to characterLimit (in characters, not bytes); notifies
  // onValueChanged only on a change.
  void set_text(std::string t) { SetText(std::move(t), true); }
  void SetTextWithoutNotify(std::string t) { SetText(std::move(t), false); }
  int characterLimit() const { return characterLimit_; }
  void set_characterLimit(int n);
  ContentType contentType() const { return contentType_; }
  void set_contentType(ContentType c) { contentType_ = c; }
  bool readOnly() const { return readOnly_; }
  void set_readOnly(bool v) { readOnly_ = v; }
  bool isFocused() const { return focused_; }
  // The child text that shows the value (kept in step with it).
  Ref<Graphic> textComponent() const { return textComponent_; }
  void set_textComponent(const Ref<Graphic>& g);
  Ref<Graphic> placeholder() const { return placeholder_; }
  void set_placeholder(const Ref<Graphic>& g) { placeholder_ = g; }
  InputEvent& onValueChanged() { return onValueChanged_; }
  InputEvent& onEndEdit() { return onEndEdit_; }
  InputEvent& onSubmit() { return onSubmit_; }

  // Focus (refused when inactive or not interactable).
  void ActivateInputField();
  // Loses focus; ends the edit (onEndEdit) when it had focus.
  void DeactivateInputField();
  // Keyboard input while focused: appends (respecting the limit and read-only).
  void SimulateTyping(const std::string& typed);
  // Backspace while focused: removes the last character.
  void SimulateBackspace();
  // Return while focused: onSubmit, then the edit ends (onEndEdit).
  void SimulateSubmit();

 private:
  void SetText(std::string t, bool notify);
  std::string text_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  bool readOnly_ = false;
  bool focused_ = false;
  Ref<Graphic> textComponent_;
  Ref<Graphic> placeholder_;
  InputEvent onValueChanged_;
  InputEvent onEndEdit_;
  InputEvent onSubmit_;
};
class TMP_InputField : public InputField {};

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  // A tap opens the list (Show); choosing is set_value.
  void OnPointerClick(PointerEventData& eventData) override;
  struct OptionData {
    std::string text;
    Ref<Sprite> image;
    OptionData() = default;
    OptionData(std::string t) : text(std::move(t)) {}
    OptionData(std::string t, Ref<Sprite> i) : text(std::move(t)), image(std::move(i)) {}
  };
  using DropdownEvent = UIEvent<int>;

  const std::vector<OptionData>& options() const { return options_; }
  // Replaces the options; the value is clamped to them (silently) and the
  // caption refreshed.
  void set_options(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();
  int value() const { return value_; }
  // Clamped to the options; notifies only on a change; refreshes the caption.
  void set_value(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  // Shows the current option in the caption text and image.
  void RefreshShownValue();
  Ref<Graphic> captionText() const { return captionText_; }
  void set_captionText(const Ref<Graphic>& g) { captionText_ = g; }
  Ref<Image> captionImage() const { return captionImage_; }
  void set_captionImage(const Ref<Image>& i) { captionImage_ = i; }
  DropdownEvent& onValueChanged() { return onValueChanged_; }
  // Opens the list: rows for the options, drawn on top of the rest of the
  // root canvas (as its last child) under the control, or above it when
  // there is more room there; the current option's row is marked. When not
  // all fit, a window of them shows between a "▲" and a "▼" row that page
  // it (the mouse wheel over the list moves it a row at a time). Opening one
  // list closes any other open list. A click on a row chooses it (as
  // set_value) and closes; a click elsewhere closes without a change.
  void Show();
  // Closes the list (its rows are destroyed).
  void Hide();
  bool IsExpanded() const { return expanded_; }
  // The open list's object (null while closed) and the first option it shows.
  Ref<GameObject> list() const { return list_; }
  int firstShown() const { return first_; }
  // Moves the open list's window to start at `first` (kept in range).
  void ScrollTo(int first);

  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class DropdownListPart;
  void Set(int v, bool notify);
  void BuildRows();
  void Choose(int option);
  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Graphic> captionText_;
  Ref<Image> captionImage_;
  DropdownEvent onValueChanged_;
  bool expanded_ = false;
  Ref<GameObject> list_;
  int first_ = 0;    // the first option shown
  int visible_ = 0;  // how many option rows the window shows
  std::vector<Ref<Image>> rowFaces_;
  std::vector<Ref<Text>> rowLabels_;
};
class TMP_Dropdown : public Dropdown {};

// Dragging moves the content's anchored position along the enabled axes;
// let go with inertia on, it coasts and slows by decelerationRate (the share
// of speed left after one second). The normalised position is kept as set.
class ScrollRect : public MonoBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void LateUpdate() override;
  bool dragging() const { return dragging_; }
  using ScrollRectEvent = UIEvent<Vector2>;
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content() const { return content_; }
  void set_content(const Ref<RectTransform>& r) { content_ = r; }
  Ref<RectTransform> viewport() const { return viewport_; }
  void set_viewport(const Ref<RectTransform>& r) { viewport_ = r; }
  bool horizontal() const { return horizontal_; }
  void set_horizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void set_vertical(bool v) { vertical_ = v; }
  bool inertia() const { return inertia_; }
  void set_inertia(bool v) { inertia_ = v; }
  float decelerationRate() const { return decelerationRate_; }
  void set_decelerationRate(float v) { decelerationRate_ = v; }
  float elasticity() const { return elasticity_; }
  void set_elasticity(float v) { elasticity_ = v; }
  float scrollSensitivity() const { return scrollSensitivity_; }
  void set_scrollSensitivity(float v) { scrollSensitivity_ = v; }
  MovementType movementType() const { return movementType_; }
  void set_movementType(MovementType m) { movementType_ = m; }
  Vector2 velocity() const { return velocity_; }
  void set_velocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero(); }
  // 0..1 on each axis (0 = left / bottom); notifies onValueChanged on a change.
  Vector2 normalizedPosition() const { return normalized_; }
  void set_normalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() const { return normalized_.x; }
  void set_horizontalNormalizedPosition(float v) { set_normalizedPosition({v, normalized_.y}); }
  float verticalNormalizedPosition() const { return normalized_.y; }
  void set_verticalNormalizedPosition(float v) { set_normalizedPosition({normalized_.x, v}); }
  ScrollRectEvent& onValueChanged() { return onValueChanged_; }

 private:
  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float elasticity_ = 0.1f;
  float scrollSensitivity_ = 1.0f;
  MovementType movementType_ = MovementType::Elastic;
  Vector2 velocity_;
  Vector2 normalized_{0.0f, 1.0f};
  ScrollRectEvent onValueChanged_;
  bool dragging_ = false;
};

class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void set_alpha(float a) { alpha_ = Mathf::Clamp01(a); }
  bool interactable() const { return interactable_; }
  void set_interactable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void set_blocksRaycasts(bool v) { ChangeHitField(blocksRaycasts_, v); }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void set_ignoreParentGroups(bool v) { ChangeHitField(ignoreParentGroups_, v); }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// Clips the object's children to its rectangle when drawn; the object's own
// graphic shows only with showMaskGraphic.
class Mask : public Behaviour {
 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void set_showMaskGraphic(bool v) { showMaskGraphic_ = v; }

 private:
  bool showMaskGraphic_ = true;
};

// Clips the object's children to its rectangle when drawn.
class RectMask2D : public Behaviour {};

// The multiplied alpha, and whether interaction / raycasts are allowed, by
// the canvas groups at and above an object.
float CanvasGroupAlpha(const GameObject* object);
bool CanvasGroupsAllowInteraction(const GameObject* object);
bool CanvasGroupsBlockRaycasts(const GameObject* object);

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  RenderMode renderMode() const { return renderMode_; }
  void set_renderMode(RenderMode m) { ChangeHitField(renderMode_, m); }
  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int v) { ChangeHitField(sortingOrder_, v); }
  bool overrideSorting() const { return overrideSorting_; }
  void set_overrideSorting(bool v) { overrideSorting_ = v; }
  float scaleFactor() const { return scaleFactor_; }
  void set_scaleFactor(float v) { scaleFactor_ = v; }
  bool pixelPerfect() const { return pixelPerfect_; }
  void set_pixelPerfect(bool v) { pixelPerfect_ = v; }
  float planeDistance() const { return planeDistance_; }
  void set_planeDistance(float v) { planeDistance_ = v; }
  Ref<Camera> worldCamera() const { return worldCamera_; }
  void set_worldCamera(const Ref<Camera>& c) { worldCamera_ = c; }
  bool isRootCanvas() const;
  Ref<Canvas> rootCanvas() const;
  static void ForceUpdateCanvases() {}

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
  bool pixelPerfect_ = false;
  float planeDistance_ = 100.0f;
  Ref<Camera> worldCamera_;
};

class GridLayoutGroup : public MonoBehaviour {
 public:
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  Vector2 cellSize() const { return cellSize_; }
  void set_cellSize(Vector2 v) { cellSize_ = v; }
  Vector2 spacing() const { return spacing_; }
  void set_spacing(Vector2 v) { spacing_ = v; }
  Constraint constraint() const { return constraint_; }
  void set_constraint(Constraint c) { constraint_ = c; }
  int constraintCount() const { return constraintCount_; }
  void set_constraintCount(int n) { constraintCount_ = n; }

 private:
  Vector2 cellSize_{100, 100};
  Vector2 spacing_;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

// Text outline and shadow effects (their colour and offset only).
class Shadow : public MonoBehaviour {
 public:
  Color effectColor() const { return effectColor_; }
  void set_effectColor(const Color& c) { effectColor_ = c; }
  Vector2 effectDistance() const { return effectDistance_; }
  void set_effectDistance(Vector2 d) { effectDistance_ = d; }

 private:
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
};
class Outline : public Shadow {};

}  // namespace platform
