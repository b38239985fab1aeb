/*
 * Keeps two sets of transform values for each registered rectangle, landscape and upright, and
 * writes the set that theme::Upright() asks for. The registering calls only append an item and
 * reset upright_; the transforms change at the next Apply, called directly or by Update. Apply
 * sets the scaler first and then walks the items in the order they were added, so the later of two
 * items for one rectangle wins. Row and Column touch no objects: they compute placements that a
 * caller can hand to Place.
 */
#include "game/ui/layout.h"

#include "game/ui/theme.h"
#include "platform/core/device.h"

namespace game::ui {

using platform::Ref;
using platform::Vector2;

namespace {

OrientedLayout::Raw RawOf(const Ref<platform::RectTransform>& rect) {
  return {rect->anchorMin(), rect->anchorMax(), rect->anchoredPosition(), rect->sizeDelta()};
}

OrientedLayout::Raw RawFor(const Ref<platform::RectTransform>& rect, const Placement& p) {
  // The position is of the middle; the transform's is of its pivot.
  const Vector2 pivot = rect->pivot();
  // With a pivot of (0, 0.5), a width of 200 and a middle at x = 0, the pivot lands at 0 + (0 -
  // 0.5) * 200 = -100. A centred pivot changes nothing.
  const Vector2 at{p.position.x + (pivot.x - 0.5f) * p.size.x, p.position.y + (pivot.y - 0.5f) * p.size.y};
  // Both anchors are the same point, so sizeDelta is the full size and does not depend on the
  // parent's.
  return {p.anchor, p.anchor, at, p.size};
}

void Put(const Ref<platform::RectTransform>& rect, const OrientedLayout::Raw& raw) {
  rect->set_anchorMin(raw.anchorMin);
  rect->set_anchorMax(raw.anchorMax);
  rect->set_anchoredPosition(raw.position);
  rect->set_sizeDelta(raw.size);
}

}  // namespace

void OrientedLayout::Place(const Ref<platform::GameObject>& object, Placement wide, Placement upright) {
  if (object == nullptr) return;
  const auto rect = object->transform().As<platform::RectTransform>();
  if (rect == nullptr) return;
  items.push_back({rect, RawFor(rect, wide), RawFor(rect, upright)});
  // -1 equals neither 0 nor 1, so the next Update applies the new item even if the screen has not
  // turned.
  upright_ = -1;
}

void OrientedLayout::PlaceUpright(const Ref<platform::GameObject>& object, Placement upright) {
  if (object == nullptr) return;
  const auto rect = object->transform().As<platform::RectTransform>();
  if (rect == nullptr) return;
  // The landscape values are read here, once, so the rectangle must stand in its landscape place
  // when this is called.
  items.push_back({rect, RawOf(rect), RawFor(rect, upright)});
  upright_ = -1;
}

void OrientedLayout::ScaleUpright(const Ref<platform::GameObject>& object, float factor) {
  if (object == nullptr) return;
  const auto rect = object->transform().As<platform::RectTransform>();
  if (rect == nullptr) return;
  Item item{rect, RawOf(rect), RawOf(rect)};
  item.scaleOnly = true;
  // One factor stands for both axes: Apply writes it to x and y and sets z to 1.
  item.wideScale = rect->localScale().x;
  item.uprightScale = factor;
  items.push_back(item);
  upright_ = -1;
}

void OrientedLayout::ResizeUpright(const Ref<platform::GameObject>& object, Vector2 size) {
  if (object == nullptr) return;
  const auto rect = object->transform().As<platform::RectTransform>();
  if (rect == nullptr) return;
  Item item{rect, RawOf(rect), RawOf(rect)};
  item.upright.size = size;
  item.sizeOnly = true;
  items.push_back(item);
  upright_ = -1;
}

void OrientedLayout::Apply() {
  const bool now = theme::Upright();
  upright_ = now ? 1 : 0;
  if (scaler != nullptr) {
    const Vector2 reference = now ? Vector2{kUprightWidth, kUprightHeight} : Vector2{1920.0f, 1080.0f};
    if (scaler->referenceResolution().x != reference.x || scaler->referenceResolution().y != reference.y)
      scaler->set_referenceResolution(reference);
    // Runs on each Apply, even when the reference resolution was already right, and before the
    // items are placed.
    scaler->Apply();
  }
  for (const Item& item : items) {
    if (item.rect == nullptr) continue;
    if (item.scaleOnly) {
      const float k = now ? item.uprightScale : item.wideScale;
      item.rect->set_localScale({k, k, 1.0f});
      continue;
    }
    if (item.sizeOnly) {
      item.rect->set_sizeDelta(now ? item.upright.size : item.wide.size);
      continue;
    }
    Put(item.rect, now ? item.upright : item.wide);
  }
}

void OrientedLayout::Update() {
  if (upright_ != (theme::Upright() ? 1 : 0)) Apply();
}

Ref<OrientedLayout> OrientedLayoutOf(const Ref<platform::GameObject>& canvas) {
  if (canvas == nullptr) return nullptr;
  if (auto layout = canvas->GetComponent<OrientedLayout>()) return layout;
  auto layout = canvas->AddComponent<OrientedLayout>();
  // Looked up only when the layout is made; without a scaler on the canvas, Apply just places the
  // items.
  layout->scaler = canvas->GetComponent<platform::CanvasScaler>();
  return layout;
}

std::vector<Placement> Row(const std::vector<Vector2>& sizes, Vector2 centre, float gap, Vector2 anchor) {
  float total = 0;
  for (const Vector2& s : sizes) total += s.x;
  // The test matters because size() - 1 is unsigned and would wrap to a huge number for an empty
  // list.
  if (!sizes.empty()) total += gap * static_cast<float>(sizes.size() - 1);
  std::vector<Placement> out;
  // Starts at the left edge. Widths 100 and 200 with a gap of 20 around 0 make 320, so x starts at
  // -160 and the middles fall at -110 and 60.
  float x = centre.x - total * 0.5f;
  for (const Vector2& s : sizes) {
    out.push_back({anchor, {x + s.x * 0.5f, centre.y}, s});
    x += s.x + gap;
  }
  return out;
}

std::vector<Placement> Column(const std::vector<Vector2>& sizes, Vector2 centre, float gap, Vector2 anchor) {
  float total = 0;
  for (const Vector2& s : sizes) total += s.y;
  if (!sizes.empty()) total += gap * static_cast<float>(sizes.size() - 1);
  std::vector<Placement> out;
  // Starts at the top edge and goes down, as y grows upwards. Heights 100 and 200 with a gap of 20
  // around 0 put the middles at 110 and -60.
  float y = centre.y + total * 0.5f;
  for (const Vector2& s : sizes) {
    out.push_back({anchor, {centre.x, y - s.y * 0.5f}, s});
    y -= s.y + gap;
  }
  return out;
}

}  // namespace game::ui
