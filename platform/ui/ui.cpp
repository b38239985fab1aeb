/*
 * Implements the interface controls: graphics, translated text, buttons, toggles, sliders, input
 * fields, dropdowns, scroll areas and canvas lookup. Pointer events end in the same setters that
 * code calls; those setters limit the value, store it, refresh what is shown and then call the
 * listeners, so a listener sees finished state. Whether a control reacts depends on itself and on
 * the canvas groups found by walking up its parents. The translator with its generation counter
 * and the one open dropdown are shared by the whole process.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"

namespace platform {

namespace {

// Number of UTF-8 characters in the first `bytes` bytes.
std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  // Continuation bytes have the form 10xxxxxx, so counting the other bytes counts characters: a
  // two-byte letter adds one.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first `chars` characters of a UTF-8 text.
std::string Utf8Prefix(const std::string& s, std::size_t chars) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // The cut falls where the next character starts, so none is split: two characters of a text
      // with lengths 1, 2 and 1 are its first three bytes.
      if (count == chars) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

std::string Utf8DropLast(const std::string& s) {
  if (s.empty()) return s;
  // Steps back over continuation bytes to the start of the last character, so one backspace
  // removes all its bytes.
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return s.substr(0, i);
}

}  // namespace

// ---- canvas groups ---------------------------------------------------------

namespace {
// Walks from the object itself up to the root and hands over the enabled groups on the way; the
// visitor returns false to end the walk.
template <class F>
void ForEachGroupAbove(const GameObject* object, F&& visit) {
  for (const GameObject* go = object; go; go = detail::ParentObject(go)) {
    for (const Ref<CanvasGroup>& g : go->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g)) return;
    }
  }
}
}  // namespace

// Nested groups multiply: 0.5 inside 0.5 gives 0.25. A group that ignores its parents still counts
// itself, then ends the walk.
float CanvasGroupAlpha(const GameObject* object) {
  float alpha = 1.0f;
  ForEachGroupAbove(object, [&](const CanvasGroup& g) {
    alpha *= g.alpha();
    return !g.ignoreParentGroups();
  });
  return alpha;
}

bool CanvasGroupsAllowInteraction(const GameObject* object) {
  bool allowed = true;
  // The first group that forbids interaction settles the answer. A group that ignores its parents
  // shields the object from whatever is set above it.
  ForEachGroupAbove(object, [&](const CanvasGroup& g) {
    if (!g.interactable()) allowed = false;
    return allowed && !g.ignoreParentGroups();
  });
  return allowed;
}

bool CanvasGroupsBlockRaycasts(const GameObject* object) {
  bool blocks = true;
  ForEachGroupAbove(object, [&](const CanvasGroup& g) {
    if (!g.blocksRaycasts()) blocks = false;
    return blocks && !g.ignoreParentGroups();
  });
  return blocks;
}

// ---- Graphic ---------------------------------------------------------------

bool Graphic::IsRaycastTarget() const {
  GameObject* go = owner();
  return raycastTarget_ && isActiveAndEnabled() && go && CanvasGroupsBlockRaycasts(go);
}

int Graphic::RaycastSortOrder() const {
  // The walk goes upwards and each canvas found overwrites the last, so the outermost one remains;
  // with no canvas the order is 0.
  int order = 0;
  for (const GameObject* go = owner(); go; go = detail::ParentObject(go))
    if (auto c = go->GetComponent<Canvas>()) order = c->sortingOrder();  // the root canvas decides
  return order;
}

// Adds the renderer on first use, so the result is null only when the graphic has no owner.
Ref<CanvasRenderer> Graphic::canvasRenderer() const {
  GameObject* go = owner();
  if (!go) return nullptr;
  if (auto r = go->GetComponent<CanvasRenderer>()) return r;
  return go->AddComponent<CanvasRenderer>();
}

// There is no fade over time: the end value is set at once.
void Graphic::CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) {
  if (auto r = canvasRenderer()) r->SetAlpha(alpha);
}

void Graphic::CrossFadeColor(const Color& target, float /*duration*/, bool /*ignoreTimeScale*/, bool useAlpha) {
  if (auto r = canvasRenderer()) {
    Color c = target;
    // Keeps the renderer's present alpha, so that only the colour changes.
    if (!useAlpha) c.a = r->GetColor().a;
    r->SetColor(c);
  }
}

float Graphic::EffectiveAlpha() const {
  float alpha = color_.a;
  if (GameObject* go = owner()) {
    // Looks the renderer up without adding one, so reading the alpha changes nothing on the
    // object. A colour of 0.5 under a group of 0.5 gives 0.25.
    if (auto r = go->GetComponent<CanvasRenderer>()) alpha *= r->GetAlpha();
    alpha *= CanvasGroupAlpha(go);
  }
  return alpha;
}

Ref<Texture> Image::mainTexture() const {
  Ref<Sprite> shown = overrideSprite();
  if (!shown) return nullptr;
  return shown->texture();
}

namespace {

// Joins the anchors (at the lower one) and gives the rectangle that size.
void SizeRectangle(GameObject* owner, float width, float height) {
  auto* rect = owner != nullptr ? dynamic_cast<RectTransform*>(owner->transformRaw()) : nullptr;
  if (rect == nullptr) return;
  // With both anchors at one point sizeDelta is the size itself; with stretched anchors it would
  // be added to the span between them.
  rect->set_anchorMax(rect->anchorMin());
  rect->set_sizeDelta({width, height});
}

}  // namespace

void Image::SetNativeSize() {
  Graphic::SetNativeSize();
  const Ref<Sprite> shown = overrideSprite();
  if (!shown) return;
  SizeRectangle(owner(), shown->rect().width, shown->rect().height);
}

void RawImage::SetNativeSize() {
  Graphic::SetNativeSize();
  if (!texture_) return;
  // The part shown counts, not the whole texture: 256 pixels with a uvRect width of 0.5 make 128
  // units.
  SizeRectangle(owner(), static_cast<float>(texture_->width()) * uvRect_.width,
                static_cast<float>(texture_->height()) * uvRect_.height);
}

namespace {
TextTranslation::Translator& InstalledTranslator() {
  // Built on first use, so a translator can be installed even while other statics are still being
  // set up.
  static TextTranslation::Translator translator;
  return translator;
}
// Starts at 1: a text's cache of generation 0 is always stale.
std::uint64_t translationGeneration = 1;
}  // namespace

void TextTranslation::Install(Translator translator) {
  InstalledTranslator() = std::move(translator);
  // Raises the generation, so that words cached under the former translator are translated again
  // when next read.
  Changed();
}

void TextTranslation::Changed() { ++translationGeneration; }

std::uint64_t TextTranslation::Generation() { return translationGeneration; }

std::string TextTranslation::Translate(const std::string& source) {
  const Translator& translator = InstalledTranslator();
  return translator ? translator(source) : source;
}

const std::string& ShownWords::Of(const std::string& source, bool translate) const {
  if (!translate || !InstalledTranslator()) return source;
  // Only generations are compared, not the source, so new source text shows once the cached
  // generation is stale. The returned reference points to this cache, or to `source` when nothing
  // is translated.
  if (generation_ != translationGeneration) {
    shown_ = TextTranslation::Translate(source);
    generation_ = translationGeneration;
  }
  return shown_;
}

std::string Text::displayedText() const {
  const std::string& shown = shownText();
  if (!richText_) return shown;
  // Drops <b>, </color>, <size=20> and the like; a '<' that starts no tag stays.
  std::string out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '<') {
      const std::size_t close = shown.find('>', i);
      if (close != std::string::npos) {
        // Reduces a tag to its bare name: "</color>" and "<color=red>" both become "color".
        // "<size=20>Hi</size>" thus shows as "Hi", while an unknown name such as "<x>" is kept as
        // text.
        std::string tag = shown.substr(i + 1, close - i - 1);
        if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
        tag = tag.substr(0, tag.find('='));
        if (tag == "b" || tag == "i" || tag == "color" || tag == "size" || tag == "material" || tag == "quad") {
          i = close;
          continue;
        }
      }
    }
    out += shown[i];
  }
  return out;
}

// ---- Selectable, Button ------------------------------------------------------

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  GameObject* go = owner();
  // Without an owner there are no groups to ask, and the control's own flag decides.
  return !go || CanvasGroupsAllowInteraction(go);
}

Ref<Graphic> Selectable::targetGraphic() const {
  if (targetGraphic_) return targetGraphic_;
  return GetComponent<Image>();
}

void Selectable::Select() {
  // Selection is exclusive over all the selectables found, not just those on one canvas.
  for (const Ref<Selectable>& other : Object::FindObjectsOfType<Selectable>()) {
    if (other.get() != this) other->selected_ = false;
  }
  selected_ = true;
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

bool Button::Press() {
  if (!IsActive() || !IsInteractable()) return false;
  onClick_.Invoke();
  return true;
}

// ---- Toggle, ToggleGroup -----------------------------------------------------

void ToggleGroup::RegisterToggle(const Ref<Toggle>& toggle) {
  if (!toggle) return;
  // A toggle is listed once however often it registers.
  if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(const Ref<Toggle>& toggle) {
  // Also sweeps out entries whose toggle has become null.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [&](const Ref<Toggle>& t) { return t == nullptr || t == toggle; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(const Ref<Toggle>& toggle, bool sendCallback) {
  // Works on a copy, because listeners called from set_isOn may add or remove members.
  const std::vector<Ref<Toggle>> members = toggles_;
  for (const Ref<Toggle>& t : members) {
    if (!t || t == toggle) continue;
    if (sendCallback) {
      t->set_isOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<Ref<Toggle>> out;
  for (const Ref<Toggle>& t : toggles_)
    if (t && t->isOn()) out.push_back(t);
  return out;
}

Ref<Toggle> ToggleGroup::GetFirstActiveToggle() const {
  for (const Ref<Toggle>& t : toggles_)
    if (t && t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool saved = allowSwitchOff_;
  // Without this the last toggle still on would switch itself back on in Toggle::Set. The group's
  // own setting returns after the loop.
  allowSwitchOff_ = true;
  const std::vector<Ref<Toggle>> members = toggles_;
  for (const Ref<Toggle>& t : members) {
    if (!t) continue;
    if (sendCallback) {
      t->set_isOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
  allowSwitchOff_ = saved;
}

void Toggle::set_group(const Ref<ToggleGroup>& g) {
  // Leaves the old group first, so that the toggle is never listed in two.
  if (group_) group_->UnregisterToggle(Ref<Toggle>(this));
  group_ = g;
  if (group_) {
    group_->RegisterToggle(Ref<Toggle>(this));
    // A group keeps at most one toggle on.
    if (isOn_ && group_->isActiveAndEnabled()) group_->NotifyToggleOn(Ref<Toggle>(this));
  }
}

void Toggle::set_graphic(const Ref<Graphic>& g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (graphic_) graphic_->canvasRenderer()->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::Set(bool value, bool notify) {
  // Also ends the exchange between toggle and group: one that already has the value does nothing
  // more.
  if (isOn_ == value) return;
  // Stored before the group is told. When A goes on while B is on, B is switched off through its
  // own Set, finds A already on and so may go off. B's listeners hear of it before A's.
  isOn_ = value;
  if (group_ && group_->isActiveAndEnabled() && IsActive()) {
    if (isOn_ || (!group_->AnyTogglesOn() && !group_->allowSwitchOff())) {
      // The last toggle on in a group that forbids all-off stays on.
      const bool changed = !isOn_;
      isOn_ = true;
      group_->NotifyToggleOn(Ref<Toggle>(this), notify);
      if (changed) {
        ShowGraphic();
        return;  // back to its old value: no change to report
      }
    }
  }
  ShowGraphic();
  if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Click();
}

bool Toggle::Click() {
  if (!IsActive() || !IsInteractable()) return false;
  set_isOn(!isOn_);
  return true;
}

void Toggle::OnDestroy() {
  // A destroyed toggle must not stay in the list that the group searches for one that is on.
  if (group_) group_->UnregisterToggle(Ref<Toggle>(this));
}

// ---- Slider ------------------------------------------------------------------

void Slider::Set(float v, bool notify) {
  // The limits may be given in either order; std::clamp needs the lower one first.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float next = std::clamp(v, lo, hi);
  if (wholeNumbers_) next = std::round(next);
  // No change, no event: dragging on past the end of the slider stays silent.
  if (next == value_) return;
  value_ = next;
  if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetFromPointer(Vector2 position) {
  if (!IsActive() || !IsInteractable()) return;
  auto* rect = dynamic_cast<RectTransform*>(owner() ? owner()->transformRaw() : nullptr);
  if (!rect) return;
  Vector3 c[4];
  rect->GetWorldCorners(c);  // bottom-left, top-left, top-right, bottom-right
  const bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
  const float lo = horizontal ? c[0].x : c[0].y;
  const float hi = horizontal ? c[2].x : c[2].y;
  // On a slider from x = 100 to 300 a pointer at 150 gives 0.25, or 0.75 from right to left.
  // Beyond the ends the result is clamped, and a rectangle without extent gives 0 instead of a
  // division by zero.
  float t = hi > lo ? Mathf::Clamp01(((horizontal ? position.x : position.y) - lo) / (hi - lo)) : 0.0f;
  if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1.0f - t;
  set_normalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) { SetFromPointer(eventData.position); }
void Slider::OnDrag(PointerEventData& eventData) { SetFromPointer(eventData.position); }

void Slider::set_minValue(float v) {
  minValue_ = v;
  // Brings the value inside the new limits and reports it if it moved; a value already inside
  // sends no event.
  Set(value_, true);
}

void Slider::set_maxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}

void Slider::set_wholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // Equal limits leave no span to divide by.
  if (maxValue_ == minValue_) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(minValue_, maxValue_, v)); }

// ---- InputField --------------------------------------------------------------

void SetGraphicText(const Ref<Graphic>& graphic, const std::string& text) {
  if (!graphic) return;
  // A graphic that is neither kind of text is left alone.
  if (auto t = graphic.As<Text>()) {
    t->set_text(text);
  } else if (auto tmp = graphic.As<TMP_Text>()) {
    tmp->SetText(text);
  }
}

std::string GetGraphicText(const Ref<Graphic>& graphic) {
  if (auto t = graphic.As<Text>()) return t->text();
  if (auto tmp = graphic.As<TMP_Text>()) return tmp->text();
  return {};
}

void InputField::SetText(std::string t, bool notify) {
  // A limit of 0 means none. It counts characters, not bytes: three two-byte letters fit a limit
  // of 3.
  if (characterLimit_ > 0 && Utf8Length(t) > static_cast<std::size_t>(characterLimit_)) {
    t = Utf8Prefix(t, static_cast<std::size_t>(characterLimit_));
  }
  // Written before the comparison, so the component shows the stored text again even if its own
  // was changed from outside.
  SetGraphicText(textComponent_, t);
  if (t == text_) return;
  text_ = std::move(t);
  if (notify) onValueChanged_.Invoke(text_);
}

void InputField::set_characterLimit(int n) {
  characterLimit_ = std::max(0, n);
  // Cuts text that is already too long for the new limit, with an event if it changed.
  SetText(text_, true);
}

void InputField::set_textComponent(const Ref<Graphic>& g) {
  textComponent_ = g;
  // What a person types is shown as typed, in any language.
  if (auto t = g.As<Text>()) t->set_translatable(false);
  else if (auto tmp = g.As<TMP_Text>()) tmp->set_translatable(false);
  SetGraphicText(textComponent_, text_);
}

void InputField::OnPointerClick(PointerEventData& /*eventData*/) { ActivateInputField(); }

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again does not cause a
  // second end of editing.
  focused_ = false;
  onEndEdit_.Invoke(text_);
}

void InputField::SimulateTyping(const std::string& typed) {
  if (!focused_ || readOnly_) return;
  SetText(text_ + typed, true);
}

void InputField::SimulateBackspace() {
  if (!focused_ || readOnly_) return;
  SetText(Utf8DropLast(text_), true);
}

void InputField::SimulateSubmit() {
  if (!focused_) return;
  // Submit comes before the end of editing. If a listener has already deactivated the field, the
  // next call does nothing.
  onSubmit_.Invoke(text_);
  DeactivateInputField();
}

// ---- Dropdown ----------------------------------------------------------------

void Dropdown::OnPointerClick(PointerEventData& /*eventData*/) {
  if (IsActive() && IsInteractable()) Show();
}

// A part of an open list: the full-screen catcher behind the rows (a click
// there closes), an option row, or a paging row.
class DropdownListPart : public MonoBehaviour, public IPointerClickHandler {
 public:
  // Negative, so they cannot clash with the window places, which count from 0.
  enum Kind { kOutside = -1, kUp = -2, kDown = -3 };
  Ref<Dropdown> owner;
  int slot = kOutside;  // >= 0: the option row at this place in the window

  void OnPointerClick(PointerEventData& /*eventData*/) override {
    // Parts live on until the end of the frame after Hide, so a late click must find the list
    // closed and do nothing.
    if (owner == nullptr || !owner->expanded_) return;
    // Paging moves by a whole window and ScrollTo limits it: with 10 options, 4 visible and the
    // first at 5, down asks for 9 and gets 6.
    if (slot == kOutside) owner->Hide();
    else if (slot == kUp) owner->ScrollTo(owner->first_ - owner->visible_);
    else if (slot == kDown) owner->ScrollTo(owner->first_ + owner->visible_);
    else owner->Choose(owner->first_ + slot);
  }
};

namespace {
Ref<Dropdown>& OpenDropdown() {
  static Ref<Dropdown> open;
  return open;
}

const Color kRowFace{0.96f, 0.96f, 0.96f, 1};
const Color kArrowFace{0.82f, 0.84f, 0.88f, 1};
}  // namespace

void Dropdown::Show() {
  if (expanded_) return;
  // One list is open at a time; the other is closed before this one takes its place.
  if (Ref<Dropdown> other = OpenDropdown(); other != nullptr && other.get() != this) other->Hide();
  // Set before BuildRows, whose last step, ScrollTo, returns early on a closed dropdown.
  expanded_ = true;
  OpenDropdown() = Ref<Dropdown>(this);
  BuildRows();
}

void Dropdown::Hide() {
  expanded_ = false;
  // Another dropdown may be the open one by now; its entry must stay.
  if (OpenDropdown().get() == this) OpenDropdown() = nullptr;
  rowFaces_.clear();
  rowLabels_.clear();
  if (list_ != nullptr) {
    // Gone from hit tests and drawing at once; freed at the end of the frame.
    list_->SetActive(false);
    Object::Destroy(list_);
  }
  list_ = nullptr;
}

void Dropdown::OnDisable() {
  if (expanded_) Hide();
}

void Dropdown::OnDestroy() {
  if (expanded_) Hide();
}

void Dropdown::Choose(int option) {
  // Closes first, so listeners of the new value find the list gone and may open it again.
  Hide();
  set_value(option);
}

void Dropdown::BuildRows() {
  GameObject* self = owner();
  auto* ownRect = self ? dynamic_cast<RectTransform*>(self->transformRaw()) : nullptr;
  if (ownRect == nullptr || options_.empty()) return;
  // The rows go on the outermost canvas (else the outermost interface
  // object), last, so that they draw and take hits over everything on it.
  GameObject* root = nullptr;
  GameObject* outermost = nullptr;
  for (GameObject* go = self; go; go = const_cast<GameObject*>(detail::ParentObject(go))) {
    if (dynamic_cast<RectTransform*>(go->transformRaw()) == nullptr) break;
    outermost = go;
    if (go->GetComponent<Canvas>()) root = go;
  }
  // Never null here: the control itself has a RectTransform, so the walk set `outermost` at least
  // once.
  if (root == nullptr) root = outermost;
  auto* rootRect = dynamic_cast<RectTransform*>(root->transformRaw());
  const Rect area = rootRect->rect();

  Vector3 corners[4];
  ownRect->GetWorldCorners(corners);
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  for (const Vector3& c : corners) {
    // Taken into the root's units, in which the rows are placed; the minimum and maximum give an
    // upright box even if the control is rotated.
    const Vector3 p = rootRect->InverseTransformPoint(c);
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // At least 1, since the space above and below is divided by it.
  const float h = std::max(y1 - y0, 1.0f);
  const int n = static_cast<int>(options_.size());
  const int fitBelow = static_cast<int>((y0 - area.yMin()) / h);
  const int fitAbove = static_cast<int>((area.yMax() - y1) / h);
  bool below = true;
  bool arrows = false;
  if (n <= fitBelow) {
    visible_ = n;
  } else if (n <= fitAbove) {
    visible_ = n;
    below = false;
  } else {
    below = fitBelow >= fitAbove;
    // Two places go to the paging rows. With room for 5 below, 3 above and 8 options, the list
    // opens below with 3 options and 2 arrows, which fills the 5 places.
    visible_ = std::max(1, std::max(fitBelow, fitAbove) - 2);
    arrows = visible_ < n;
    visible_ = std::min(visible_, n);
  }
  // Puts the current option in the middle of the window where it can: option 6 of 8 with 3 visible
  // starts at 5 and shows 5 to 7.
  first_ = std::clamp(value_ - visible_ / 2, 0, n - visible_);
  const int rows = visible_ + (arrows ? 2 : 0);
  // The upper edge of the first row. Opened upwards, the list is raised by its full height, so its
  // last row rests on the control.
  const float top = below ? y0 : y1 + static_cast<float>(rows) * h;

  list_ = GameObject::NewUI("Dropdown List");
  list_->transform()->SetParent(rootRect->transform(), false);
  list_->transform()->SetAsLastSibling();
  if (auto r = list_->GetComponent<RectTransform>()) {
    r->set_anchorMin({0, 0});
    r->set_anchorMax({1, 1});
    r->set_pivot(rootRect->pivot());
    r->set_sizeDelta({0, 0});
    r->set_anchoredPosition({0, 0});
  }
  // Invisible, but IsRaycastTarget does not look at alpha, so clicks beside the rows can land
  // here.
  list_->AddComponent<Image>()->set_color(Color{0, 0, 0, 0});
  // The slot keeps its default, kOutside, so a click here closes the list.
  list_->AddComponent<DropdownListPart>()->owner = Ref<Dropdown>(this);

  // The look of the caption, so that the rows read like the control.
  const Ref<Text> caption = captionText_.As<Text>();
  const Ref<TMP_Text> tmpCaption = captionText_.As<TMP_Text>();
  const int fontSize = caption ? caption->fontSize() : tmpCaption ? static_cast<int>(tmpCaption->fontSize()) : 14;
  const Color ink = captionText_ ? captionText_->color() : Color{0.08f, 0.1f, 0.12f, 1};

  for (int i = 0; i < rows; ++i) {
    const Ref<GameObject> row = GameObject::NewUI("Dropdown Row");
    row->transform()->SetParent(list_->transform(), false);
    if (auto r = row->GetComponent<RectTransform>()) {
      r->set_anchorMin({0, 0});
      r->set_anchorMax({0, 0});
      r->set_pivot({0, 0});
      r->set_sizeDelta({x1 - x0, h});
      // Measured from the root's lower-left corner, whereas x0 and top are relative to its pivot.
      // On a root 1920 wide with a centred pivot xMin is -960, so x0 = -100 becomes 860.
      r->set_anchoredPosition({x0 - area.xMin(), top - static_cast<float>(i + 1) * h - area.yMin()});
    }
    const Ref<Image> background = row->AddComponent<Image>();
    const Ref<DropdownListPart> part = row->AddComponent<DropdownListPart>();
    part->owner = Ref<Dropdown>(this);
    const Ref<GameObject> labelObject = GameObject::NewUI("Label");
    labelObject->transform()->SetParent(row->transform(), false);
    if (auto r = labelObject->GetComponent<RectTransform>()) {
      r->set_anchorMin({0, 0});
      r->set_anchorMax({1, 1});
      r->set_sizeDelta({-16, 0});
      r->set_anchoredPosition({0, 0});
    }
    const Ref<Text> label = labelObject->AddComponent<Text>();
    label->set_fontSize(fontSize);
    if (caption) label->set_font(caption->font());
    label->set_color(ink);
    // Lets the click reach the row, which carries the part that handles it.
    label->set_raycastTarget(false);
    const bool isArrow = arrows && (i == 0 || i == rows - 1);
    if (isArrow) {
      part->slot = i == 0 ? DropdownListPart::kUp : DropdownListPart::kDown;
      background->set_color(kArrowFace);
      label->set_translatable(false);
      label->set_alignment(TextAnchor::MiddleCenter);
      label->set_text(i == 0 ? "\xE2\x96\xB2" : "\xE2\x96\xBC");
    } else {
      // With arrows, row 0 is the upper arrow and row 1 shows window place 0.
      part->slot = arrows ? i - 1 : i;
      label->set_alignment(TextAnchor::MiddleLeft);
      if (caption) label->set_translatable(caption->translatable());
      // Arrow rows stay out of these lists, so an index in them equals the row's slot.
      rowFaces_.push_back(background);
      rowLabels_.push_back(label);
    }
  }
  // Fills in the texts and colours, which the loop above left unset.
  ScrollTo(first_);
}

void Dropdown::ScrollTo(int first) {
  if (!expanded_ || list_ == nullptr) return;
  const int n = static_cast<int>(options_.size());
  // Options can be replaced while the list is open; the inner max keeps the upper limit from going
  // negative, which std::clamp does not allow.
  first_ = std::clamp(first, 0, std::max(0, n - visible_));
  const Ref<Image> face = image();
  const Color current = face ? face->color() : Color{0.7f, 0.8f, 0.95f, 1};
  for (std::size_t i = 0; i < rowLabels_.size(); ++i) {
    const int option = first_ + static_cast<int>(i);
    const bool shown = option < n;
    if (rowLabels_[i] != nullptr) rowLabels_[i]->set_text(shown ? options_[static_cast<std::size_t>(option)].text : "");
    // The chosen option takes the control's own colour, so it stands out from the other rows.
    if (rowFaces_[i] != nullptr) rowFaces_[i]->set_color(option == value_ ? current : kRowFace);
  }
}

void Dropdown::LateUpdate() {
  // Nothing to scroll when the options all fit the window.
  if (!expanded_ || visible_ >= static_cast<int>(options_.size())) return;
  const Vector2 wheel = Input::mouseScrollDelta();
  if (wheel.y > 0.0f) ScrollTo(first_ - 1);
  else if (wheel.y < 0.0f) ScrollTo(first_ + 1);
}

void Dropdown::set_options(std::vector<OptionData> options) {
  options_ = std::move(options);
  // Keeps the index valid for the new list. Listeners are not told, even if the value moved.
  value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.emplace_back(t);
  // The value stays as it was, but the caption may have had nothing to show until now.
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
  const int next = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  if (next == value_) {
    // The caption is refreshed even for an unchanged value, since the option's text may differ; no
    // event goes out.
    RefreshShownValue();
    return;
  }
  value_ = next;
  RefreshShownValue();
  if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // Relies on the setters keeping value_ inside the list whenever it is not empty.
  const OptionData* shown = options_.empty() ? nullptr : &options_[static_cast<std::size_t>(value_)];
  SetGraphicText(captionText_, shown ? shown->text : std::string());
  if (captionImage_) {
    captionImage_->set_sprite(shown ? shown->image : Ref<Sprite>());
    // Hidden for an option without a picture, so that no empty image is drawn.
    captionImage_->set_enabled(shown && shown->image.object() != nullptr);
  }
}

// ---- ScrollRect, Canvas ------------------------------------------------------

void ScrollRect::set_normalizedPosition(Vector2 v) {
  const Vector2 next{Mathf::Clamp01(v.x), Mathf::Clamp01(v.y)};
  // Compared after clamping, so pushing further against an end sends no event.
  if (next.x == normalized_.x && next.y == normalized_.y) return;
  normalized_ = next;
  onValueChanged_.Invoke(normalized_);
}

void ScrollRect::OnBeginDrag(PointerEventData& /*eventData*/) {
  if (!isActiveAndEnabled()) return;
  dragging_ = true;
  // Taking hold of the content stops any glide left from the last drag.
  velocity_ = Vector2::zero();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || !content_) return;
  // The pointer moves in screen pixels; the content moves in the units of
  // its parent, which a scaled canvas makes larger or smaller than a pixel.
  Vector2 scale{1.0f, 1.0f};
  if (const Transform* parent = content_->parentRaw()) {
    const Vector3 s = parent->lossyScale();
    // An axis scaled to almost nothing keeps 1, to avoid dividing by zero. At a factor of 2/3 a
    // move of 20 pixels becomes 30 units.
    if (std::abs(s.x) > 1e-6f) scale.x = s.x;
    if (std::abs(s.y) > 1e-6f) scale.y = s.y;
  }
  const Vector2 step{horizontal_ ? eventData.delta.x / scale.x : 0.0f, vertical_ ? eventData.delta.y / scale.y : 0.0f};
  content_->set_anchoredPosition(content_->anchoredPosition() + step);
  const float dt = Time::unscaledDeltaTime();
  // Unscaled time, so the game's time scale does not affect the speed. A frame of zero length
  // keeps the last velocity.
  if (dt > 0.0f) velocity_ = step / dt;
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) {
  dragging_ = false;
  // With inertia the last velocity stays, and LateUpdate carries the content on.
  if (!inertia_) velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
  if (dragging_ || !inertia_ || !content_) return;
  // Compares squares: below one unit a second the glide ends, as the decay alone would never quite
  // reach zero.
  if (velocity_.sqrMagnitude() < 1.0f) {
    velocity_ = Vector2::zero();
    return;
  }
  const float dt = Time::unscaledDeltaTime();
  content_->set_anchoredPosition(content_->anchoredPosition() + velocity_ * dt);
  // The rate is the share of speed left after one second, whatever the frame rate: at 0.25, two
  // frames of half a second each keep half, which leaves a quarter.
  velocity_ *= std::pow(decelerationRate_, dt);
}

bool Canvas::isRootCanvas() const {
  const GameObject* go = owner();
  // Starts at the parent, so the canvas does not count itself.
  for (go = go ? detail::ParentObject(go) : nullptr; go; go = detail::ParentObject(go))
    if (go->GetComponent<Canvas>()) return false;
  return true;
}

Ref<Canvas> Canvas::rootCanvas() const {
  // Going upwards, each canvas found replaces the one before, so the outermost is returned; a
  // canvas with none above it returns itself.
  Ref<Canvas> root(const_cast<Canvas*>(this));
  for (const GameObject* go = owner(); go; go = detail::ParentObject(go))
    if (auto c = go->GetComponent<Canvas>()) root = c;
  return root;
}

}  // namespace platform
