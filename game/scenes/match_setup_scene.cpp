#include "game/scenes/match_setup_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/controller/frame/achievement_keys.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/frame/frame_config.h"
#include "game/menu/match_setup/featured_card_panel.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "game/menu/match_setup/player_type_selector.h"
#include "game/records/setup_entry.h"
#include "game/menu/match_setup/setup_list_item.h"
#include "game/panels/panel_fader.h"
#include "game/records/card_catalog.h"
#include "classlib/text.h"
#include "game/records/card_table.h"
#include "game/menu/localized_screen_builder.h"
#include "game/panels/online_menu_panel.h"
#include "game/ui/card_pictures.h"
#include "game/scenes/screen_canvas.h"
#include "game/ui/layout.h"
#include "game/ui/theme.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/services/video.h"
#include "platform/ui/ui.h"
#include "rules/powers/combinations.h"

namespace game::scenes {

namespace cfg = match_setup_config;
using platform::GameObject;
using platform::Ref;

namespace {

// The screen's content is authored in content units, 2.5 to a layout unit
// (the list's grid, the page slide and the notice's offsets are in these
// units); its root is scaled down to the 1920 by 1080 layout.
constexpr float kContentScale = 0.4f;
constexpr float U = 1.0f / kContentScale;  // content units per layout unit
constexpr float kContentWidth = 1920.0f * U, kContentHeight = 1080.0f * U;
// The list's grid is drawn half as large again, so that a card and its name
// can be read.
constexpr float kGridScale = 1.5f;
// How far apart the two pages lie (the page switch slides by this much).
constexpr float kPageStep = 2560.0f;

// Colours of the screen.
const platform::Color kButtonFace{0.16f, 0.34f, 0.58f, 1.0f};
const platform::Color kConfirmFace{0.18f, 0.55f, 0.30f, 1.0f};
const platform::Color kQuietFace{0.30f, 0.34f, 0.42f, 1.0f};
const platform::Color kCaptionColour{1.0f, 1.0f, 1.0f, 1.0f};
const platform::Color kBackdrop{0.10f, 0.13f, 0.20f, 1.0f};

std::string S(std::string_view text) { return std::string(text); }

Ref<GameObject> UI(const Ref<GameObject>& parent, std::string_view name, platform::Vector2 size = {100, 100},
                   platform::Vector3 at = {}) {
  auto object = GameObject::NewUI(S(name));
  if (parent != nullptr) object->transform()->SetParent(parent->transform(), false);
  if (auto rect = object->GetComponent<platform::RectTransform>()) rect->set_sizeDelta(size);
  object->transform()->set_localPosition(at);
  return object;
}

// The same in layout units (converted to content units).
Ref<GameObject> UIL(const Ref<GameObject>& parent, std::string_view name, platform::Vector2 size, platform::Vector2 at) {
  return UI(parent, name, {size.x * U, size.y * U}, {at.x * U, at.y * U, 0.0f});
}

// An award mark: the screen reaches its picture through a selectable, which
// is switched off so that the mark shows as a picture, never as a control
// that takes a tap and does nothing.
Ref<platform::Selectable> AwardMark(const Ref<GameObject>& mark) {
  auto selectable = mark->AddComponent<platform::Button>();
  selectable->set_enabled(false);
  return selectable;
}

// A picture of one colour, for the frames and cards of the scene.
Ref<platform::Texture2D> Plain(int w, int h, platform::Color c) {
  auto t = platform::Texture2D::New(w, h);
  t->SetPixels(std::vector<platform::Color>(static_cast<std::size_t>(w * h), c));
  t->Apply();
  return t;
}

// A frame of one colour around a clear middle, in the proportions of a list
// card, so that the card's picture shows through it.
Ref<platform::Texture2D> FramePicture(platform::Color c) {
  constexpr int w = 28, h = 40, line = 2;
  auto t = platform::Texture2D::New(w, h);
  std::vector<platform::Color> px(static_cast<std::size_t>(w * h), platform::Color{0, 0, 0, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < line || y < line || x >= w - line || y >= h - line) px[static_cast<std::size_t>(y * w + x)] = c;
  t->SetPixels(px);
  t->Apply();
  return t;
}

void Stretch(const Ref<GameObject>& object) {
  const Ref<platform::RectTransform> rect = object->GetComponent<platform::RectTransform>();
  rect->set_anchorMin({0.0f, 0.0f});
  rect->set_anchorMax({1.0f, 1.0f});
  rect->set_sizeDelta({0.0f, 0.0f});
  rect->set_anchoredPosition({0.0f, 0.0f});
}

// A text of `fontSize` units of its own parent (content units, or grid units
// under the grid), white, centred; it takes no taps.
Ref<platform::Text> Label(const Ref<GameObject>& parent, std::string_view name, platform::Vector3 at = {},
                          platform::Vector2 size = {1000, 150}, int fontSize = 60,
                          platform::TextAnchor align = platform::TextAnchor::MiddleCenter) {
  auto text = UI(parent, name, size, at)->AddComponent<platform::Text>();
  text->set_raycastTarget(false);
  text->set_fontSize(fontSize);
  text->set_alignment(align);
  text->set_color(kCaptionColour);
  return text;
}

// A text in layout units: its box, its place and its font size.
Ref<platform::Text> LabelL(const Ref<GameObject>& parent, std::string_view name, platform::Vector2 at,
                           platform::Vector2 size, float fontSize,
                           platform::TextAnchor align = platform::TextAnchor::MiddleCenter) {
  return Label(parent, name, {at.x * U, at.y * U, 0.0f}, {size.x * U, size.y * U},
               static_cast<int>(std::lround(fontSize * U)), align);
}

// A button with a coloured face and its caption as its first child (the
// screen writes captions there).
Ref<platform::Button> TextButton(const Ref<GameObject>& parent, std::string_view name, platform::Vector3 at,
                                 platform::Vector2 size, std::string_view caption, int fontSize,
                                 platform::Color face = kButtonFace, float unitsPerLayoutUnit = U) {
  auto object = UI(parent, name, size, at);
  object->AddComponent<platform::Image>()->set_color(face);
  auto button = object->AddComponent<platform::Button>();
  auto text = Label(object, "Caption", {}, {size.x * 0.94f, size.y * 0.9f}, fontSize);
  text->set_text(S(caption));
  // Long captions (the modes write some) shrink to fit, never below the
  // smallest size that reads (24 layout units).
  text->set_resizeTextForBestFit(true);
  text->set_resizeTextMaxSize(fontSize);
  text->set_resizeTextMinSize(std::min(fontSize, static_cast<int>(std::ceil(24.0f * unitsPerLayoutUnit))));
  // The theme's face: rounded, lighter under the mouse, darker pressed, grey
  // and its caption faint while out of use.
  ui::theme::StyleButton(button);
  return button;
}

// The same in layout units.
Ref<platform::Button> TextButtonL(const Ref<GameObject>& parent, std::string_view name, platform::Vector2 at,
                                  platform::Vector2 size, std::string_view caption, float fontSize,
                                  platform::Color face = kButtonFace) {
  return TextButton(parent, name, {at.x * U, at.y * U, 0.0f}, {size.x * U, size.y * U}, caption,
                    static_cast<int>(std::lround(fontSize * U)), face);
}

// A card-group switch: a face with the group's name and a bar under it that
// shows while the group is on.
Ref<platform::Toggle> GroupToggle(const Ref<GameObject>& parent, std::string_view name, std::string_view caption,
                                  platform::Vector2 at) {
  // As wide as the row allows (the switches stand 148 apart), so that the
  // longest group name fits at every size.
  auto object = UIL(parent, name, {144, 60}, at);
  object->AddComponent<platform::Image>()->set_color(kQuietFace);
  auto toggle = object->AddComponent<platform::Toggle>();
  auto text = LabelL(object, "Caption", {0, 4}, {142, 44}, 24);
  text->set_text(S(caption));
  auto bar = UIL(object, "OnBar", {128, 6}, {0, -24})->AddComponent<platform::Image>();
  bar->set_color({1.0f, 0.85f, 0.3f, 1.0f});
  bar->set_raycastTarget(false);
  toggle->set_graphic(bar);
  return toggle;
}

// The content takes the canvas's whole shape (a taller screen's canvas is
// taller than the layout), in its own units.
class ContentFollowsCanvas : public platform::MonoBehaviour {
 public:
  void Fit() {
    const Ref<platform::Transform> parent = transform()->parent();
    const Ref<platform::RectTransform> canvas = parent != nullptr ? parent.As<platform::RectTransform>() : nullptr;
    const Ref<platform::RectTransform> own = GetComponent<platform::RectTransform>();
    if (canvas == nullptr || own == nullptr) return;
    const platform::Vector2 want{canvas->rect().width * U, canvas->rect().height * U};
    if (own->sizeDelta() != want) own->set_sizeDelta(want);
  }
  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }
};

// Hangs an object laid out around the middle of the 1920 by 1080 layout from
// its parent's top (edge 1) or foot (edge 0) instead, where it stays on a
// taller screen.
void HangFrom(const Ref<GameObject>& object, float edge) {
  const Ref<platform::RectTransform> rect = object->GetComponent<platform::RectTransform>();
  const platform::Vector3 at = object->transform()->localPosition();
  rect->set_anchorMin({0.5f, edge});
  rect->set_anchorMax({0.5f, edge});
  rect->set_anchoredPosition({at.x, at.y + (edge > 0.5f ? -0.5f : 0.5f) * kContentHeight});
}

// Shows a page of the set-up only while it is the one in front: its alpha
// follows how far the page slide has carried it from the middle, and a page
// away from the middle takes no taps.
class SetupPageShow : public platform::MonoBehaviour {
 public:
  Ref<GameObject> intro;
  Ref<platform::CanvasGroup> group;
  int page = 0;
  void LateUpdate() override {
    if (intro == nullptr || group == nullptr) return;
    const float offset = intro->transform()->localPosition().x + static_cast<float>(page) * kPageStep;
    const float alpha = platform::Mathf::Clamp01(1.0f - std::abs(offset) / (0.5f * kPageStep));
    group->set_alpha(alpha);
    group->set_blocksRaycasts(alpha > 0.5f);
  }
};

// The card list's window: a drag (or the mouse wheel) scrolls the grid up
// and down within its rows, and a card or row that does not lie wholly in
// the window is not drawn and takes no taps.
class SetupListView : public platform::MonoBehaviour,
                      public platform::IBeginDragHandler,
                      public platform::IDragHandler,
                      public platform::IEndDragHandler {
 public:
  Ref<platform::RectTransform> grid;
  float offset = 0.0f;  // content units of the window scrolled past the top

  void OnBeginDrag(platform::PointerEventData&) override {}
  void OnDrag(platform::PointerEventData& eventData) override {
    const float perUnit = PixelsPerUnit();
    if (perUnit > 0.0f) offset += eventData.delta.y / perUnit;
    Place();
  }
  void OnEndDrag(platform::PointerEventData&) override {}

  // Scrolls by as much as brings the object (a child of the grid) wholly
  // into the window.
  void Reveal(const Ref<platform::RectTransform>& item) {
    const float perUnit = PixelsPerUnit();
    if (item == nullptr || !(perUnit > 0.0f)) return;
    platform::Vector3 w[4], c[4];
    Own()->GetWorldCorners(w);
    item->GetWorldCorners(c);
    const float margin = 8.0f;
    if (c[1].y > w[1].y) offset -= (c[1].y - w[1].y + margin) / perUnit;
    if (c[0].y < w[0].y) offset += (w[0].y - c[0].y + margin) / perUnit;
    Place();
    Clip();
  }

  void LateUpdate() override {
    const platform::Vector2 wheel = platform::Input::mouseScrollDelta();
    if (wheel.y != 0.0f && Contains(platform::Input::mousePosition())) offset -= wheel.y * 200.0f;
    Place();
    Clip();
  }

 private:
  const Ref<platform::RectTransform> Own() const { return GetComponent<platform::RectTransform>(); }
  // Screen pixels per content unit of the window.
  float PixelsPerUnit() const {
    const Ref<platform::RectTransform> rect = Own();
    if (rect == nullptr || rect->rect().height <= 0.0f) return 0.0f;
    platform::Vector3 c[4];
    rect->GetWorldCorners(c);
    return (c[1].y - c[0].y) / rect->rect().height;
  }
  bool Contains(platform::Vector3 point) const {
    platform::Vector3 c[4];
    Own()->GetWorldCorners(c);
    return point.x >= c[0].x && point.x <= c[2].x && point.y >= c[0].y && point.y <= c[2].y;
  }
  void Place() {
    if (grid == nullptr) return;
    const float window = Own()->rect().height;
    const float content = grid->rect().height * kGridScale + 40.0f;
    offset = std::clamp(offset, 0.0f, std::max(0.0f, content - window));
    const platform::Vector2 at{0.0f, offset - 20.0f};
    if (grid->anchoredPosition() != at) grid->set_anchoredPosition(at);
  }
  void Clip() {
    if (grid == nullptr) return;
    platform::Vector3 w[4];
    Own()->GetWorldCorners(w);
    const float tolerance = 2.0f;
    for (int i = 0; i < grid->childCount(); ++i) {
      const Ref<platform::Transform> child = grid->GetChild(i);
      const Ref<platform::RectTransform> rect = child.As<platform::RectTransform>();
      if (rect == nullptr || !child->gameObject()->activeSelf()) continue;
      platform::Vector3 c[4];
      rect->GetWorldCorners(c);
      const bool inside = c[0].y >= w[0].y - tolerance && c[1].y <= w[1].y + tolerance;
      for (const Ref<platform::Graphic>& g : child->gameObject()->GetComponentsInChildren<platform::Graphic>(true)) {
        if (g->enabled() != inside) g->set_enabled(inside);
      }
    }
  }
};

void RegisterPrefabs() {
  platform::Resources::RegisterPrefab(S(cfg::kListItemPrefab), [] {
    auto item = GameObject::NewUI("ListItem");
    item->set_tag(S(cfg::kListItemTag));
    // Anchored at the content's top-left corner: the anchored position is
    // the local one moved right by half the content's width.
    const Ref<platform::RectTransform> rect = item->GetComponent<platform::RectTransform>();
    rect->set_sizeDelta({cfg::kItemWidth, cfg::kItemHeight});
    rect->set_anchorMin({0.0f, 1.0f});
    rect->set_anchorMax({0.0f, 1.0f});
    // The card's picture; its frame (the first child) lies around it.
    item->AddComponent<platform::Image>();
    auto blink = item->AddComponent<platform::CanvasGroup>();
    auto frame = UI(item, "Frame", {cfg::kItemWidth, cfg::kItemHeight})->AddComponent<platform::Image>();
    frame->set_raycastTarget(false);
    frame->set_sprite(platform::Sprite::Create(FramePicture({0.2f, 0.2f, 0.25f, 1}), {0, 0, 28, 40}, {0.5f, 0.5f}));
    auto badge = UI(item, "Badge", {60, 60}, {cfg::kItemWidth / 2 - 40, cfg::kItemHeight / 2 - 40, 0});
    auto badgeGroup = badge->AddComponent<platform::CanvasGroup>();
    badgeGroup->set_alpha(0.0f);
    auto star = badge->AddComponent<platform::Image>();
    star->set_color({1.0f, 0.8f, 0.2f, 1.0f});
    star->set_raycastTarget(false);
    // The card's name on a dark band across its foot.
    auto band = UI(item, "NameBand", {cfg::kItemWidth - 16, 96}, {0, -cfg::kItemHeight / 2 + 58, 0});
    auto bandImage = band->AddComponent<platform::Image>();
    bandImage->set_color({0.05f, 0.07f, 0.12f, 0.85f});
    bandImage->set_raycastTarget(false);
    // 40 grid units are 24 layout units.
    auto name = Label(band, "Name", {}, {cfg::kItemWidth - 24, 92}, 44);
    name->set_resizeTextForBestFit(true);
    name->set_resizeTextMaxSize(44);
    name->set_resizeTextMinSize(36);  // the longest names fit the band
    auto component = item->AddComponent<SetupListItem>();
    component->blinkGroup = blink;
    component->groupBadge = badgeGroup;
    component->nameLabel = name;
    return item;
  });
  platform::Resources::RegisterPrefab(S(cfg::kFeaturedPanelPrefab), [] {
    // Laid out in grid units (the panel hangs in the list's grid).
    constexpr float g = U / kGridScale;  // grid units per layout unit
    auto panel = GameObject::NewUI("FeaturedPanel");
    panel->set_tag(S(cfg::kFeaturedPanelTag));
    panel->GetComponent<platform::RectTransform>()->set_sizeDelta({1260, 440});
    auto component = panel->AddComponent<FeaturedCardPanel>();
    component->blinkGroup = panel->AddComponent<platform::CanvasGroup>();
    auto back = UI(panel, "Background", {1260, 440})->AddComponent<platform::Image>();
    back->set_color({0.14f, 0.18f, 0.28f, 1.0f});
    back->set_raycastTarget(false);
    component->pictureImage = UI(panel, "Picture", {260, 390}, {-470, 0, 0})->AddComponent<platform::Image>();
    component->pictureImage->set_raycastTarget(false);
    const int font = static_cast<int>(std::ceil(26.0f * g));
    component->chooseButton =
        TextButton(panel, cfg::kFeaturedButtonPath, {40, -120, 0}, {560, 130}, "CHOOSE THIS CARD", font,
                   kButtonFace, g);
    component->infoButton = TextButton(panel, "InfoButton", {450, -120, 0}, {200, 130}, "INFO", font, kQuietFace, g);
    component->labelText = Label(panel, "Label", {130, 130, 0}, {960, 90}, font);
    component->countdownText = Label(panel, "Countdown", {130, 40, 0}, {960, 80}, static_cast<int>(std::ceil(24.0f * g)));
    component->stateImage = UI(panel, "State", {60, 60}, {-280, 150, 0})->AddComponent<platform::Image>();
    component->stateImage->set_raycastTarget(false);
    component->plainSprite = platform::Sprite::Create(Plain(4, 4, {0.6f, 0.6f, 0.6f, 1}), {0, 0, 4, 4}, {0.5f, 0.5f});
    component->chosenByFirstSprite = platform::Sprite::Create(Plain(4, 4, {0.41f, 0.86f, 0.98f, 1}), {0, 0, 4, 4}, {0.5f, 0.5f});
    component->chosenBySecondSprite = platform::Sprite::Create(Plain(4, 4, {1, 0.68f, 0.53f, 1}), {0, 0, 4, 4}, {0.5f, 0.5f});
    component->chosenByBothSprite = platform::Sprite::Create(Plain(4, 4, {1, 1, 1, 1}), {0, 0, 4, 4}, {0.5f, 0.5f});
    component->stateImage->set_sprite(component->plainSprite);
    return panel;
  });
  platform::Resources::RegisterPrefab(S(cfg::kNoticePopupPrefab), [] {
    // Laid out by the screen over its popup parent (content units, stretched
    // between offsets, then scaled by 1.25).
    auto popup = GameObject::NewUI(S(cfg::kNoticePopup));
    Stretch(popup);
    auto back = popup->AddComponent<platform::Image>();
    back->set_color({0.12f, 0.16f, 0.26f, 0.97f});
    auto text = Label(popup, "Text", {}, {600, 600}, 60);
    text->set_text("Finish the open menu first.");
    return popup;
  });
  platform::Resources::RegisterPrefab(S(cfg::kNoConnectionPrefab), [] {
    // Under the screen's canvas, in layout units.
    auto popup = GameObject::NewUI("NoConnection");
    popup->GetComponent<platform::RectTransform>()->set_sizeDelta({1000, 220});
    auto back = popup->AddComponent<platform::Image>();
    back->set_color({0.12f, 0.16f, 0.26f, 0.97f});
    auto text = UI(popup, "Text", {940, 200})->AddComponent<platform::Text>();
    text->set_raycastTarget(false);
    text->set_fontSize(34);
    text->set_alignment(platform::TextAnchor::MiddleCenter);
    text->set_text("No connection: the card video needs the internet.");
    return popup;
  });
  platform::Resources::RegisterPrefab(S(cfg::kDetailPopupPrefab), [] {
    // Shown under the screen's canvas at three times its size, its body
    // grown to 0.8 of that: 2.4 layout units to a unit of the body.
    auto popup = GameObject::NewUI(S(cfg::kDetailPopupName));
    auto builder = popup->AddComponent<LocalizedScreenBuilder>();
    // A shade over the whole screen, whatever its shape.
    auto shade = UI(popup, "Shade", {760, 560})->AddComponent<platform::Image>();
    shade->set_color({0.0f, 0.0f, 0.0f, 0.6f});
    builder->fade = shade->gameObject()->AddComponent<platform::CanvasGroup>();
    auto body = UI(popup, "Body", {560, 330});
    builder->body = body;
    // The body only shows; the shade under it takes the taps beside the
    // buttons.
    auto bodyImage = body->AddComponent<platform::Image>();
    bodyImage->set_color({0.12f, 0.16f, 0.26f, 1.0f});
    bodyImage->set_raycastTarget(false);
    auto text = [&](std::string_view name, platform::Vector3 at, platform::Vector2 size, int fontSize) {
      auto t = UI(body, name, size, at)->AddComponent<platform::Text>();
      t->set_fontSize(fontSize);
      t->set_alignment(platform::TextAnchor::MiddleLeft);
      t->set_raycastTarget(false);
      return t;
    };
    // The picture takes the card's picture in the placeholder's size.
    builder->pictureImage = UI(body, "Picture", {100, 150}, {-190, 10, 0})->AddComponent<platform::Image>();
    builder->pictureImage->set_overrideSprite(
        platform::Sprite::Create(Plain(120, 180, {0.3f, 0.3f, 0.35f, 1}), {0, 0, 120, 180}, {0.5f, 0.5f}));
    builder->pictureImage->set_raycastTarget(false);
    builder->titleText = text("Title", {70, 110, 0}, {380, 44}, 16);
    auto shadow = UI(builder->titleText->gameObject(), "Shadow", {380, 44}, {1, -1, 0})->AddComponent<platform::Text>();
    shadow->set_fontSize(16);
    shadow->set_alignment(platform::TextAnchor::MiddleLeft);
    shadow->set_color({0, 0, 0, 0.5f});
    shadow->set_raycastTarget(false);
    builder->subtitleText = text("Subtitle", {70, 60, 0}, {380, 34}, 11);
    // The action leads where its label says; the close button closes.
    auto action = UI(body, "Action", {190, 40}, {10, -120, 0});
    action->AddComponent<platform::Image>()->set_color(kButtonFace);
    builder->actionButton = action->AddComponent<platform::Button>();
    builder->sceneLabelText = UI(action, "Label", {180, 36})->AddComponent<platform::Text>();
    builder->sceneLabelText->set_fontSize(11);
    builder->sceneLabelText->set_alignment(platform::TextAnchor::MiddleCenter);
    builder->sceneLabelText->set_raycastTarget(false);
    auto close = UI(body, "Close", {130, 40}, {190, -120, 0});
    close->AddComponent<platform::Image>()->set_color(kQuietFace);
    builder->closeButton = close->AddComponent<platform::Button>();
    auto closeText = UI(close, "Label", {120, 36})->AddComponent<platform::Text>();
    closeText->set_text("CLOSE");
    closeText->set_fontSize(11);
    closeText->set_alignment(platform::TextAnchor::MiddleCenter);
    closeText->set_raycastTarget(false);
    return popup;
  });
  const std::pair<std::string_view, platform::Color> frames[] = {
      {cfg::kPlainFrame, {0.2f, 0.2f, 0.25f, 1}},      {cfg::kBothMarksFrame, {0.9f, 0.8f, 0.2f, 1}},
      {cfg::kFirstChoiceFrame, {0.41f, 0.86f, 0.98f, 1}}, {cfg::kSecondChoiceFrame, {1, 0.68f, 0.53f, 1}},
      {cfg::kBothChoicesFrame, {1, 1, 1, 1}}};
  for (const auto& [path, colour] : frames) {
    platform::Resources::RegisterAsset(S(path), [c = colour]() -> Ref<platform::Object> { return FramePicture(c); });
  }
}

// The card entries of the card table: the pinned plain card first, then the
// random choice, then every other card; groups by the catalogue's sets.
void FillEntries(SetupEntryList& list) {
  std::vector<std::string> names;
  for (const CardRow& row : kCardRows)
    if (!row.powerRawName.empty()) names.push_back(S(row.name));
  for (const CardRow& row : kCardRows) {
    SetupEntry e;
    e.name = S(row.name);
    e.englishName = e.germanName = classlib::ToUpperInvariant(e.name);
    e.title = e.name;
    e.order = row.index;
    e.cardText = S(CatalogCardText(row.index));
    const bool special = CardCatalog::IsSpecialCard(e.name);
    const bool extended = CardCatalog::IsExtendedCard(e.name);
    // The offers' categories: the special cards, the extended set, the rest.
    e.category = S(special ? cfg::kGentleGroupName : (extended ? cfg::kAdvancedGroupName : cfg::kBasicGroupName));
    // The draws' groups: the special cards are their own (flagged) group
    // within the first; the third group is the option pool's cards, so that
    // each group alone still holds cards to draw.
    const bool optionPool = CardCatalog::IsInOptionPoolSet(e.name);
    e.group = S(optionPool ? cfg::kGentleGroupName : (extended ? cfg::kAdvancedGroupName : cfg::kBasicGroupName));
    e.englishCategoryLabel = e.germanCategoryLabel = e.group;
    e.flagged = special;
    e.availableByDefault = !row.powerRawName.empty();
    e.available = e.availableByDefault;
    // The card's own picture, on its page (drawn five times as large) and
    // in the list.
    e.previewTexture = CardPicture(row.index, 120, 180);
    e.itemTexture = e.previewTexture;
    e.badgeTexture = e.previewTexture;
    // The match's card panels: the card's picture, its small copy beside it,
    // and the rule text (one text serves both languages).
    e.mainPicture = e.previewTexture;
    e.sidePicture = CardPicture(row.index, 60, 90);
    e.firstLanguageCardText = e.secondLanguageCardText = e.cardText;
    if (!row.powerRawName.empty()) {
      for (const std::string& other : names) {
        if (other != e.name && !rules::CheckCombination({e.name, other}).empty()) e.excludedPartners.push_back(other);
      }
    }
    list.entries.push_back(std::move(e));
  }
  SetupEntry random;
  random.name = S(cfg::kRandomEntryName);
  random.englishName = "RANDOM CARD";
  random.germanName = "ZUFALLSKARTE";
  random.cardText = "A card drawn for you when the match starts.";
  random.order = -1;
  random.group = S(cfg::kBasicGroupName);
  random.availableByDefault = random.available = true;
  random.previewTexture = GroupPicture(3, 120, 180);
  random.badgeTexture = random.previewTexture;
  random.itemTexture = random.previewTexture;
  list.entries.push_back(std::move(random));
  // The tutorial's entry: a match without cards. Only the guided list
  // (the tutorial's set-up) shows it; no draw or offer takes it.
  SetupEntry blank;
  blank.name = S(cfg::kBlankEntry);
  blank.englishName = "NO CARD";
  blank.germanName = "KEINE KARTE";
  blank.cardText = "The tutorial's match: both players play without a card.";
  blank.order = -2;
  blank.group = S(cfg::kBasicGroupName);
  blank.availableByDefault = blank.available = false;
  blank.previewTexture = CardPicture(0, 120, 180);
  blank.badgeTexture = blank.previewTexture;
  blank.itemTexture = blank.previewTexture;
  blank.mainPicture = blank.previewTexture;
  blank.sidePicture = CardPicture(0, 60, 90);
  blank.firstLanguageCardText = blank.secondLanguageCardText = blank.cardText;
  list.entries.push_back(std::move(blank));
}

// One player's page, in layout units around its middle: whose page it is,
// the chosen card's picture, name, group picture and rule text, its marks,
// the video button and (for the random card) the card-group switches.
void BuildPage(MatchSetupScreen& screen, const Ref<GameObject>& intro, int page) {
  const bool one = page == 0;
  auto root = UI(intro, one ? "PageOne" : "PageTwo", {1000 * U, 680 * U}, {one ? 0.0f : kPageStep, 0, 0});
  auto show = root->AddComponent<SetupPageShow>();
  show->intro = intro;
  show->page = page;
  show->group = root->AddComponent<platform::CanvasGroup>();
  LabelL(root, "Heading", {0, 285}, {960, 64}, 38, platform::TextAnchor::MiddleLeft)
      ->set_text(classlib::ToUpperInvariant(S(one ? cfg::kFirstPlayerDefaultName : cfg::kSecondPlayerDefaultName)));
  // The card's picture (120 by 180 units), drawn at five times its size.
  auto preview = UI(root, one ? cfg::kPlayerOnePreview : cfg::kPlayerTwoPreview, {120, 180}, {-330 * U, 20 * U, 0});
  preview->transform()->set_localScale({5.0f, 5.0f, 1.0f});
  // Both show nothing until a card's picture is put in them.
  const Ref<platform::Sprite> clear = platform::Sprite::Create(Plain(1, 1, {0, 0, 0, 0}), {0, 0, 1, 1}, {0.5f, 0.5f});
  auto previewImage = preview->AddComponent<platform::Image>();
  previewImage->set_raycastTarget(false);
  previewImage->set_sprite(clear);
  preview->AddComponent<platform::CanvasGroup>();
  auto card = UI(root, one ? cfg::kPlayerOneCard : cfg::kPlayerTwoCard, {120, 180}, {-330 * U, 20 * U, 0});
  card->transform()->set_localScale({5.0f, 5.0f, 1.0f});
  auto cardImage = card->AddComponent<platform::Image>();
  cardImage->set_raycastTarget(false);
  cardImage->set_sprite(clear);
  card->AddComponent<platform::CanvasGroup>();
  // The card image keeps the last picture while the preview fades the new
  // one in over it: it is drawn first, under the preview.
  card->transform()->SetSiblingIndex(preview->transform()->GetSiblingIndex());
  // The card's name, over a dark copy of itself a little below.
  auto title = LabelL(root, one ? "PlayerOneTitle" : "PlayerTwoTitle", {110, 216}, {560, 72}, 46,
                      platform::TextAnchor::MiddleLeft);
  title->set_color({0.0f, 0.0f, 0.0f, 0.6f});
  auto name = Label(title->gameObject(), one ? cfg::kPlayerOneNameLabel : cfg::kPlayerTwoNameLabel,
                    {-4, 6, 0}, {560 * U, 72 * U}, static_cast<int>(46 * U), platform::TextAnchor::MiddleLeft);
  auto text = LabelL(root, one ? cfg::kPlayerOneTextLabel : cfg::kPlayerTwoTextLabel, {110, 10}, {560, 320}, 28,
                     platform::TextAnchor::UpperLeft);
  text->set_resizeTextForBestFit(true);
  text->set_resizeTextMaxSize(static_cast<int>(28 * U));
  text->set_resizeTextMinSize(static_cast<int>(24 * U));
  // The badge holds the card's picture too (for the pair panel), which the
  // page already shows large: it is kept, unseen.
  auto badge = UIL(root, one ? cfg::kPlayerOneBadge : cfg::kPlayerTwoBadge, {48, 72}, {440, 216});
  badge->AddComponent<platform::CanvasGroup>()->set_alpha(0.0f);
  UI(badge, "Picture", {120, 180})->AddComponent<platform::Image>()->set_raycastTarget(false);
  auto marks = UIL(root, "Marks", {150, 60}, {-330, -210});
  // The award marks are pictures of what was won with the card (see
  // AwardMark): a tap goes through them.
  auto markA = UIL(marks, "MarkA", {56, 56}, {-36, 0});
  markA->AddComponent<platform::Image>()->set_raycastTarget(false);
  auto markB = UIL(marks, "MarkB", {56, 56}, {36, 0});
  markB->AddComponent<platform::Image>()->set_raycastTarget(false);
  // What the two marks are; shown and hidden with them.
  LabelL(markB, "MarksTitle", {150, 0}, {220, 50}, 24, platform::TextAnchor::MiddleLeft)->set_text("AWARDS WON");
  auto videoFrame = UIL(root, one ? "VideoFrameOne" : "VideoFrameTwo", {300, 76}, {230, -200});
  videoFrame->AddComponent<platform::CanvasGroup>();
  auto video = TextButtonL(videoFrame, one ? cfg::kPlayerOneVideoButton : cfg::kPlayerTwoVideoButton, {}, {300, 76},
                           "", 28);
  // Hidden until a card with a video is chosen (the screen shows it then).
  video->gameObject()->AddComponent<platform::CanvasGroup>()->set_alpha(0.0f);
  video->set_enabled(false);
  video->onClick().AddListener(&screen, &MatchSetupScreen::PlayCardVideo);
  auto toggles = UIL(root, "Groups", {600, 60}, {150, -290});
  auto a = GroupToggle(toggles, one ? "GroupA" : "GroupAAlt", classlib::ToUpperInvariant(S(cfg::kBasicGroupName)), {-222, 0});
  // Says what the switches are for; shown and hidden with the first of them.
  LabelL(a->gameObject(), "GroupsTitle", {222, 56}, {600, 44}, 26)->set_text("DRAW THE CARD FROM THESE GROUPS");
  auto c = GroupToggle(toggles, one ? "GroupC" : "GroupCAlt", classlib::ToUpperInvariant(S(cfg::kGentleGroupName)), {-74, 0});
  auto b = GroupToggle(toggles, one ? "GroupB" : "GroupBAlt", classlib::ToUpperInvariant(S(cfg::kAdvancedGroupName)), {74, 0});
  auto f = GroupToggle(toggles, one ? "Flagged" : "FlaggedAlt", "SPECIAL", {222, 0});
  if (one) {
    screen.playerOneNameLabel = name;
    screen.playerOneTextLabel = text;
    screen.playerOnePreviewImage = preview->GetComponent<platform::Image>();
    screen.playerOneCardImage = card->GetComponent<platform::Image>();
    screen.playerOneMarkA = AwardMark(markA);
    screen.playerOneMarkB = AwardMark(markB);
    screen.playerOneVideoButton = video;
    screen.basicGroupToggle = a->gameObject();
    screen.gentleGroupToggle = c->gameObject();
    screen.advancedGroupToggle = b->gameObject();
    screen.flaggedToggle = f->gameObject();
  } else {
    screen.playerTwoNameLabel = name;
    screen.playerTwoTextLabel = text;
    screen.playerTwoPreviewImage = preview->GetComponent<platform::Image>();
    screen.playerTwoCardImage = card->GetComponent<platform::Image>();
    screen.playerTwoMarkA = AwardMark(markA);
    screen.playerTwoMarkB = AwardMark(markB);
    screen.playerTwoVideoButton = video;
    screen.basicGroupToggleAlt = a->gameObject();
    screen.gentleGroupToggleAlt = c->gameObject();
    screen.advancedGroupToggleAlt = b->gameObject();
    screen.flaggedToggleAlt = f->gameObject();
  }
}

// One player's type: whose it is, the previous and next buttons around the
// type's name. The type's name is the selector's first text.
void BuildTypeSelector(const Ref<GameObject>& parent, std::string_view name, int player, platform::Vector2 at) {
  auto root = UIL(parent, name, {480, 76}, at);
  auto selector = root->AddComponent<PlayerTypeSelector>();
  selector->playerNumber = player;
  selector->typeText = LabelL(root, "TypeName", {62, 0}, {176, 70}, 26);
  const platform::Color colour = player == 1 ? platform::Color{0.41f, 0.86f, 0.98f, 1} : platform::Color{1, 0.68f, 0.53f, 1};
  selector->firstTinted = UIL(root, "PictureA", {128, 6}, {-174, -32})->AddComponent<platform::Image>();
  selector->firstTinted->set_color(colour);
  selector->secondTinted = UIL(root, "PictureB", {6, 56}, {-240, 0})->AddComponent<platform::Image>();
  selector->secondTinted->set_color(colour);
  selector->firstTinted->set_raycastTarget(false);
  selector->secondTinted->set_raycastTarget(false);
  auto next = TextButtonL(root, S(name) + S(kTypeNextButtonSuffix), {190, 0}, {64, 64}, ">", 32);
  next->onClick().AddListener([selector] {
    if (selector != nullptr) selector->Cycle(1);
  });
  auto previous = TextButtonL(root, S(name) + S(kTypePreviousButtonSuffix), {-66, 0}, {64, 64}, "<", 32);
  previous->onClick().AddListener([selector] {
    if (selector != nullptr) selector->Cycle(-1);
  });
  LabelL(root, "Whose", {-170, 4}, {130, 60}, 26, platform::TextAnchor::MiddleLeft)
      ->set_text(classlib::ToUpperInvariant(S(player == 1 ? cfg::kFirstPlayerDefaultName : cfg::kSecondPlayerDefaultName)));
}

// The card achievements this device earned and its online rating, over the
// set-up, with a close button. (A signed-in player also gets the platform's
// own list.)
class AchievementsPanel : public platform::MonoBehaviour {
 public:
  Ref<platform::Text> body;

  void Open() {
    int earned = 0;
    for (int k = 1; k <= achievement_keys::kCount; ++k)
      earned += app::ProtectedPrefs::GetString(achievement_keys::Key(k)) == config::frame::kAchievementDoneValue;
    std::string text = app::Localization::GetTranslationText("setup.achievements.earned", "Earned on this device: {n} of {all}",
                                                               /*replaceTokens=*/false);
    for (const auto& [token, value] :
         {std::pair<std::string, int>{"{n}", earned}, std::pair<std::string, int>{"{all}", achievement_keys::kCount}})
      if (const std::size_t at = text.find(token); at != std::string::npos) text.replace(at, token.size(), std::to_string(value));
    text += "\n" + app::Localization::GetTranslationText(
                        "setup.achievements.how", "Each card has a feat of its own: do it in a match to earn it.");
    // What this device keeps of its rated online matches.
    const std::string rating = app::ProtectedPrefs::GetString(std::string(config::kRatingKey));
    const std::string rated = app::ProtectedPrefs::GetString(std::string(config::kRatedCountKey));
    std::string line;
    if (rating.empty() || rated.empty()) {
      line = app::Localization::GetTranslationText("setup.statistics.none", "No rated online match on this device yet.");
    } else {
      line = app::Localization::GetTranslationText("setup.statistics.rating", "Online rating: {rating} after {count} rated matches",
                                                   /*replaceTokens=*/false);
      for (const auto& [token, value] : {std::pair<std::string, std::string>{"{rating}", rating}, std::pair<std::string, std::string>{"{count}", rated}})
        if (const std::size_t at = line.find(token); at != std::string::npos) line.replace(at, token.size(), value);
    }
    if (body != nullptr) body->set_text(text + "\n\n" + line);
    gameObject()->SetActive(true);
    transform()->SetAsLastSibling();
  }
  void Close() { gameObject()->SetActive(false); }
};

Ref<AchievementsPanel> BuildAchievementsPanel(const Ref<GameObject>& parent) {
  auto root = UIL(parent, kAchievementsPanelName, {1100, 520}, {0, 0});
  root->AddComponent<platform::Image>()->set_color({0.12f, 0.14f, 0.2f, 0.98f});
  auto panel = root->AddComponent<AchievementsPanel>();
  auto title = LabelL(root, "AchievementsTitle", {0, 180}, {1000, 80}, 44);
  title->set_text(app::Localization::GetTranslationText("setup.achievements.title", "Achievements and statistics"));
  panel->body = LabelL(root, "AchievementsText", {0, 10}, {1000, 240}, 30);
  auto close = TextButtonL(root, kAchievementsCloseName, {0, -180}, {300, 84},
                           app::Localization::GetTranslationText("setup.achievements.close", "Close"), 30);
  close->onClick().AddListener([panel] {
    if (panel != nullptr) panel->Close();
  });
  root->SetActive(false);
  return panel;
}

// Held upright the canvas is 1080 by 1920 layout units: the player's page
// on top, the player types beside the page switch and the confirmation
// under it, then the search field and the card list down to the foot; the
// pair presented at the confirmation stacks its two cards. Places are given
// in layout units from the top middle of the content (or around its middle).
void LayOutUpright(const Ref<GameObject>& canvas, const Ref<GameObject>& content, const Ref<GameObject>& panel) {
  const auto layout = ui::OrientedLayoutOf(canvas);
  auto find = [](const Ref<GameObject>& parent, std::string_view name) {
    const Ref<platform::Transform> t = parent != nullptr ? parent->transform()->Find(S(name)) : nullptr;
    return t != nullptr ? t->gameObject() : Ref<GameObject>();
  };
  auto top = [&](const Ref<GameObject>& object, platform::Vector2 at, platform::Vector2 size) {
    if (object != nullptr) layout->PlaceUpright(object, {{0.5f, 1.0f}, {at.x * U, at.y * U}, {size.x * U, size.y * U}});
  };
  auto middle = [&](const Ref<GameObject>& object, platform::Vector2 at, platform::Vector2 size) {
    if (object != nullptr) layout->PlaceUpright(object, {{0.5f, 0.5f}, {at.x * U, at.y * U}, {size.x * U, size.y * U}});
  };
  top(find(panel, kSetupBackButton), {-390, -70}, {200, 76});
  top(find(panel, kSetupAchievementsButton), {-110, -70}, {300, 76});
  top(find(content, "SetupPages"), {0, -470}, {1000, 680});
  top(find(panel, cfg::kNoticeObject), {0, -820}, {900, 50});
  top(find(panel, kPlayerOneTypeSelector), {-270, -940}, {480, 76});
  top(find(panel, cfg::kPageSwitchButton), {250, -940}, {420, 84});
  top(find(panel, cfg::kPointerAnchor), {250, -940}, {4, 4});
  top(find(panel, kPlayerTwoTypeSelector), {-270, -1040}, {480, 76});
  top(find(panel, cfg::kConfirmButton), {250, -1040}, {420, 84});
  top(find(panel, cfg::kSearchField), {0, -1140}, {790, 76});
  top(find(panel, "SetupListView"), {0, -1515}, {790, 650});
  top(find(panel, "ListHint"), {0, -1875}, {790, 50});
  // The notice that an open menu comes first stands over the page, clear of
  // the buttons (its parent keeps its size: the notice is laid out in it).
  top(find(content, kPopupParent), {0, -480}, {1920, 1080});
  // The pair: the first card above the second, each with its name over it
  // and its rule under it.
  const Ref<GameObject> pair = find(content, kSetupCardPanel);
  if (pair != nullptr) {
    layout->ResizeUpright(pair, {1080 * U, 1920 * U});
    layout->ResizeUpright(find(pair, "Shade"), {1080 * U, 1920 * U});
    middle(find(pair, "FirstName"), {0, 820}, {900, 80});
    middle(find(pair, "FirstCard"), {0, 590}, {160, 240});
    middle(find(pair, "FirstText"), {0, 320}, {900, 200});
    middle(find(pair, "Versus"), {0, 120}, {200, 100});
    middle(find(pair, "SecondName"), {0, -80}, {900, 80});
    middle(find(pair, "SecondCard"), {0, -310}, {160, 240});
    middle(find(pair, "SecondText"), {0, -580}, {900, 200});
  }
  // The achievements panel within the upright width.
  if (const Ref<GameObject> achievements = find(content, kAchievementsPanelName)) {
    middle(achievements, {0, 0}, {1000, 600});
    middle(find(achievements, "AchievementsTitle"), {0, 200}, {920, 80});
    middle(find(achievements, "AchievementsText"), {0, 10}, {920, 280});
    middle(find(achievements, kAchievementsCloseName), {0, -210}, {300, 84});
  }
  layout->Apply();
}

}  // namespace

void RevealSetupListItem(const Ref<GameObject>& item) {
  if (item == nullptr) return;
  const Ref<platform::Transform> grid = item->transform()->parent();
  const Ref<platform::Transform> view = grid != nullptr ? grid->parent() : nullptr;
  if (view == nullptr) return;
  if (const Ref<SetupListView> list = view->GetComponent<SetupListView>())
    list->Reveal(item->GetComponent<platform::RectTransform>());
}

Ref<SetupEntryList> SetupEntries() {
  if (const Ref<GameObject> kept = GameObject::Find(kSetupEntriesObjectName)) {
    if (const Ref<SetupEntryList> list = kept->GetComponent<SetupEntryList>()) return list;
  }
  auto object = GameObject::New(S(kSetupEntriesObjectName));
  platform::Object::DontDestroyOnLoad(object);
  auto list = object->AddComponent<SetupEntryList>();
  FillEntries(*list);
  return list;
}

void RegisterMatchSetupScene() {
  RegisterPrefabs();
  platform::SceneManager::RegisterScene(S(kMatchSetupSceneName), [] { BuildMatchSetupScene(); });
}

void BuildMatchSetupScene() {
  const Ref<SetupEntryList> entries = SetupEntries();
  auto cameraObject = GameObject::New(S(cfg::kScreenCameraName));
  cameraObject->set_tag("MainCamera");
  cameraObject->AddComponent<platform::Camera>();
  auto screen = cameraObject->AddComponent<MatchSetupScreen>();
  screen->entryList = entries;

  // The canvas scales the 1920 by 1080 layout to the screen; the content
  // under it is in content units (2.5 to a layout unit).
  auto canvas = UI(nullptr, cfg::kCanvasName, {kLayoutWidth, kLayoutHeight});
  canvas->AddComponent<platform::Canvas>();
  ScaleWithScreen(canvas);
  auto backdrop = UI(canvas, "SetupBackdrop", {0, 0});
  Stretch(backdrop);
  auto backdropImage = backdrop->AddComponent<platform::Image>();
  backdropImage->set_color(kBackdrop);
  backdropImage->set_raycastTarget(false);
  auto content = UI(canvas, "SetupContent", {kContentWidth, kContentHeight});
  content->transform()->set_localScale({kContentScale, kContentScale, 1.0f});
  content->AddComponent<ContentFollowsCanvas>()->Fit();

  // The two pages, side by side, on the left; the page in front shows.
  // The page switch slides the pages to x 0 and back, so they hang from a
  // holder where the left of the screen is.
  auto pages = UIL(content, "SetupPages", {1000, 680}, {-470, 90});
  auto intro = UIL(pages, cfg::kIntroPanel, {1000, 680}, {0, 0});
  intro->AddComponent<platform::CanvasGroup>();
  screen->introPanel = intro;
  BuildPage(*screen, intro, 0);
  BuildPage(*screen, intro, 1);
  HangFrom(pages, 1.0f);

  // The list panel (search, featured row, grid, buttons) covers the content.
  auto panel = UI(content, kSetupPanel, {0, 0});
  Stretch(panel);
  screen->screenGroup = panel->AddComponent<platform::CanvasGroup>();
  // The search field and the card list on the right.
  auto search = UIL(panel, cfg::kSearchField, {790, 76}, {490, 486});
  search->AddComponent<platform::Image>()->set_color({0.9f, 0.92f, 0.96f, 1.0f});
  screen->searchField = search->AddComponent<platform::InputField>();
  auto searchText = LabelL(search, "Text", {0, 0}, {760, 70}, 30, platform::TextAnchor::MiddleLeft);
  searchText->set_color({0.1f, 0.12f, 0.2f, 1.0f});
  screen->searchField->set_textComponent(searchText);
  HangFrom(search, 1.0f);
  // The window reaches from under the search field to over the hint, however
  // tall the screen.
  auto view = UIL(panel, "SetupListView", {790, 860}, {490, 18});
  {
    const Ref<platform::RectTransform> rect = view->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0.5f, 0.0f});
    rect->set_anchorMax({0.5f, 1.0f});
    rect->set_sizeDelta({790 * U, -(92 + 128) * U});
    rect->set_anchoredPosition({490 * U, (128 - 92) * 0.5f * U});
  }
  auto viewImage = view->AddComponent<platform::Image>();
  viewImage->set_color({0.06f, 0.08f, 0.13f, 1.0f});
  auto grid = UI(view, cfg::kGridRoot, {cfg::kContentWidth, 0});
  const Ref<platform::RectTransform> gridRect = grid->GetComponent<platform::RectTransform>();
  gridRect->set_anchorMin({0.5f, 1.0f});
  gridRect->set_anchorMax({0.5f, 1.0f});
  gridRect->set_pivot({0.5f, 1.0f});
  gridRect->set_anchoredPosition({0.0f, -20.0f});
  grid->transform()->set_localScale({kGridScale, kGridScale, 1.0f});
  view->AddComponent<SetupListView>()->grid = gridRect;
  auto hint = LabelL(panel, "ListHint", {490, -450}, {790, 50}, 26);
  hint->set_text("DRAG THE LIST TO SEE MORE CARDS");
  HangFrom(hint->gameObject(), 0.0f);
  // The featured row hangs from the content's top edge.
  auto featuredRow = UI(grid, cfg::kFeaturedParent, {1260, 440});
  featuredRow->GetComponent<platform::RectTransform>()->set_anchorMin({0.5f, 1.0f});
  featuredRow->GetComponent<platform::RectTransform>()->set_anchorMax({0.5f, 1.0f});
  featuredRow->transform()->set_localPosition({0, -240, 0});
  screen->gridRoot = grid;
  // The way back and the achievements at the top left; the page switch and
  // the confirmation at the bottom, beside the player types.
  auto back = TextButtonL(panel, kSetupBackButton, {-836, 486}, {200, 76}, "BACK", 30, kQuietFace);
  back->onClick().AddListener(screen.get(), &MatchSetupScreen::GoBack);
  auto achievements = TextButtonL(panel, kSetupAchievementsButton, {-564, 486}, {300, 76}, "ACHIEVEMENTS", 28, kQuietFace);
  achievements->onClick().AddListener(screen.get(), &MatchSetupScreen::ShowAchievements);
  auto pageSwitch = TextButtonL(panel, cfg::kPageSwitchButton, {-240, -364}, {420, 84}, screen->toPlayerTwoCaption, 30);
  pageSwitch->onClick().AddListener(screen.get(), &MatchSetupScreen::SwitchPage);
  auto confirm = TextButtonL(panel, cfg::kConfirmButton, {-240, -466}, {420, 84}, screen->playCaption, 32, kConfirmFace);
  confirm->onClick().AddListener(screen.get(), &MatchSetupScreen::ConfirmSetup);
  UI(panel, cfg::kMenuModeObjectA, {10, 10}, {-2300, 1300, 0});
  UI(panel, cfg::kMenuModeObjectB, {10, 10}, {-2280, 1300, 0});
  auto notice = UIL(panel, cfg::kNoticeObject, {900, 50}, {-470, -282});
  LabelL(notice, "Text", {}, {900, 50}, 28);
  auto pointer = UIL(panel, cfg::kPointerAnchor, {4, 4}, {-240, -364});
  BuildTypeSelector(panel, kPlayerOneTypeSelector, 1, {-700, -364});
  BuildTypeSelector(panel, kPlayerTwoTypeSelector, 2, {-700, -466});
  // The top row hangs from the top, the buttons and player types from the foot.
  for (const Ref<GameObject>& top : {back->gameObject(), achievements->gameObject()}) HangFrom(top, 1.0f);
  for (const Ref<GameObject>& foot :
       {pageSwitch->gameObject(), confirm->gameObject(), notice, pointer,
        panel->transform()->Find(S(kPlayerOneTypeSelector))->gameObject(),
        panel->transform()->Find(S(kPlayerTwoTypeSelector))->gameObject()})
    HangFrom(foot, 0.0f);

  // The card panel that presents the pair, over the whole screen.
  auto cardPanelObject = UI(content, kSetupCardPanel, {kContentWidth, kContentHeight});
  cardPanelObject->AddComponent<platform::CanvasGroup>();
  auto cardPanelBack = UI(cardPanelObject, "Shade", {kContentWidth, kContentHeight})->AddComponent<platform::Image>();
  cardPanelBack->set_color({0.05f, 0.07f, 0.12f, 0.96f});
  auto cardPanel = cardPanelObject->AddComponent<PanelFader>();
  cardPanel->cardList = entries;
  // The group pictures are 400 by 600 units.
  cardPanel->firstImage = UIL(cardPanelObject, "FirstCard", {160, 240}, {-420, 40})->AddComponent<platform::Image>();
  cardPanel->secondImage = UIL(cardPanelObject, "SecondCard", {160, 240}, {420, 40})->AddComponent<platform::Image>();
  for (const Ref<platform::Image>& image : {cardPanel->firstImage, cardPanel->secondImage}) {
    image->transform()->set_localScale({1.2f, 1.2f, 1.0f});
    image->set_raycastTarget(false);
  }
  cardPanel->firstTextLabel = LabelL(cardPanelObject, "FirstText", {-420, -310}, {700, 220}, 28);
  cardPanel->secondTextLabel = LabelL(cardPanelObject, "SecondText", {420, -310}, {700, 220}, 28);
  for (const Ref<platform::Text>& t : {cardPanel->firstTextLabel, cardPanel->secondTextLabel}) {
    t->set_resizeTextForBestFit(true);
    t->set_resizeTextMaxSize(static_cast<int>(28 * U));
    t->set_resizeTextMinSize(static_cast<int>(24 * U));
  }
  cardPanel->firstNameLabel = LabelL(cardPanelObject, "FirstName", {-420, 260}, {700, 80}, 48);
  cardPanel->secondNameLabel = LabelL(cardPanelObject, "SecondName", {420, 260}, {700, 80}, 48);
  LabelL(cardPanelObject, "Versus", {0, 40}, {200, 100}, 60)->set_text("VS");
  screen->cardPanel = cardPanel;
  // Covers, popups, the video.
  auto fade = UI(canvas, kFadeCover, {0, 0});
  Stretch(fade);
  auto cover = fade->AddComponent<platform::Image>();
  cover->set_color(platform::Color::black());
  cover->set_raycastTarget(false);
  screen->fadeGroup = fade->AddComponent<platform::CanvasGroup>();
  auto popupParent = UI(content, kPopupParent, {kContentWidth, kContentHeight});
  popupParent->AddComponent<platform::CanvasGroup>();
  screen->popupParent = popupParent;
  auto restore = UI(content, kModeRestoreObject, {10, 10}, {0, 1300, 0});
  restore->AddComponent<platform::CanvasGroup>();
  screen->modeRestoreObject = restore;
  auto videoFrame = UI(content, cfg::kVideoFrame, {kContentWidth, kContentHeight});
  UI(videoFrame, cfg::kVideoFrameChild, {kContentWidth, kContentHeight})->AddComponent<platform::CanvasGroup>()->set_alpha(0.0f);
  UI(content, cfg::kVideoPlayer, {10, 10}, {2300, 1300, 0})->AddComponent<platform::VideoStreamPlayer>();
  auto mark = [](platform::Color c) { return platform::Sprite::Create(Plain(4, 4, c), {0, 0, 4, 4}, {0.5f, 0.5f}); };
  screen->markAOnPicture = mark({1, 0.85f, 0.2f, 1});
  screen->markBOnPicture = mark({0.2f, 0.85f, 1, 1});
  screen->markAOffPicture = mark({0.3f, 0.3f, 0.3f, 1});
  screen->markBOffPicture = mark({0.35f, 0.35f, 0.35f, 1});
  // Last, so it lies over the set-up while it is open.
  const Ref<AchievementsPanel> achievementsPanel = BuildAchievementsPanel(content);
  if (const Ref<GameObject> opener = GameObject::Find(kSetupAchievementsButton))
    opener->GetComponent<platform::Button>()->onClick().AddListener([achievementsPanel] {
      if (achievementsPanel != nullptr) achievementsPanel->Open();
    });
  LayOutUpright(canvas, content, panel);
}

}  // namespace game::scenes
