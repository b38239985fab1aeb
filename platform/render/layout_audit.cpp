#include "platform/render/layout_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/core/device.h"
#include "platform/core/events.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

// The screen rectangle of an interface object (y up).
bool ScreenRectOf(const GameObject& go, Rect& out) {
  auto* rect = dynamic_cast<const RectTransform*>(go.transformRaw());
  if (rect == nullptr) return false;
  Vector3 c[4];
  rect->GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  out = Rect(x0, y0, x1 - x0, y1 - y0);
  return true;
}

std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  for (const GameObject* p = detail::ParentObject(go); p != nullptr; p = detail::ParentObject(p)) {
    path = p->name() + "/" + path;
  }
  return path;
}

bool IsUnder(const GameObject* go, const GameObject* ancestor) {
  for (const GameObject* p = go; p != nullptr; p = detail::ParentObject(p))
    if (p == ancestor) return true;
  return false;
}

std::string TextOf(const Graphic& g) {
  if (auto* t = dynamic_cast<const Text*>(&g)) return t->displayedText();
  if (auto* m = dynamic_cast<const TMP_Text*>(&g)) return m->shownText();
  return {};
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

constexpr float kShownAlpha = 0.02f;

bool GraphicShown(const Graphic& g) {
  if (!g.enabled() || !g.owner()->activeInHierarchy()) return false;
  if (g.EffectiveAlpha() <= kShownAlpha) return false;
  const bool isText = dynamic_cast<const Text*>(&g) != nullptr || dynamic_cast<const TMP_Text*>(&g) != nullptr;
  return !isText || !Blank(TextOf(g));
}

// A picture a button may show in place of words: an image with pixels.
bool ShowsPicture(const Graphic& g) {
  if (auto* image = dynamic_cast<const Image*>(&g)) {
    auto sprite = image->overrideSprite();
    return sprite != nullptr && sprite->texture() != nullptr;
  }
  if (auto* raw = dynamic_cast<const RawImage*>(&g)) return raw->texture() != nullptr;
  return false;
}

struct Target {
  const GameObject* go;
  Selectable* selectable;
  Rect rect;
  std::size_t drawn = 0;  // its place in the draw order
  std::size_t canvas = 0;  // the root canvas it is drawn on
};

// A shown text's words on the screen, in the draw order.
struct ShownText {
  const GameObject* go;
  Rect glyphs;
  std::size_t drawn = 0;
  std::size_t canvas = 0;
  float pixels = 0;  // the font's pixel height: a line's height, a letter about half as wide
};

std::string Format(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f) to (%.0f, %.0f)", r.xMin(), r.yMin(), r.xMax(), r.yMax());
  return buf;
}

}  // namespace

float ShownTextPixelSize(const Graphic& graphic) {
  if (Blank(TextOf(graphic))) return 0.0f;
  return render::ShownTextPixelHeight(graphic);
}

std::string LayoutFault::Describe() const {
  char size[32];
  std::snprintf(size, sizeof size, "%.1f", value);
  switch (kind) {
    case Kind::OffScreen: return object + ": a control not wholly on the screen, at " + Format(rect);
    case Kind::Overlap: return object + ": overlaps the control " + other + " at " + Format(rect);
    case Kind::Blocked: return object + ": its middle is under " + other + ", so a tap there misses it; at " + Format(rect);
    case Kind::NoCaption: return object + ": a button that shows no caption, at " + Format(rect);
    case Kind::SmallText: return object + ": text " + size + " px high, too small to read, at " + Format(rect);
    case Kind::TextOffScreen: return object + ": text runs off the screen, at " + Format(rect);
    case Kind::TextDoesNotFit:
      return object + ": text does not fit its box at " + size + " px (cut or spilling over), box at " + Format(rect);
    case Kind::TextCovered: return object + ": text hidden under the control " + other + ", at " + Format(rect);
  }
  return object;
}

std::vector<LayoutFault> AuditLayout(const LayoutAuditOptions& options) {
  detail::RunScreenLayout();
  std::vector<LayoutFault> faults;
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  const float tol = options.tolerance;
  const float minText =
      options.minTextPixels >= 0 ? options.minTextPixels : 14.0f * std::min(std::max(sw, sh) / 1280.0f, std::min(sw, sh) / 720.0f);
  const Rect screen(0, 0, sw, sh);
  auto inside = [&](const Rect& r) {
    return r.xMin() >= -tol && r.yMin() >= -tol && r.xMax() <= sw + tol && r.yMax() <= sh + tol;
  };
  auto overlaps = [](const Rect& a, const Rect& b, float by) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > by && h > by;
  };

  std::vector<Ref<Canvas>> roots;
  for (const Ref<Canvas>& c : Object::FindObjectsOfType<Canvas>()) {
    if (c->enabled() && c->isRootCanvas() && c->renderMode() != RenderMode::WorldSpace) roots.push_back(c);
  }
  std::vector<Target> targets;
  std::vector<ShownText> texts;
  // Graphics over most of the screen (a dialog's shade), in the draw order.
  std::vector<ShownText> shades;
  std::size_t order = 0, canvas = 0;
  for (const Ref<Canvas>& root : roots) {
    ++canvas;
    detail::VisitTree(root->owner(), false, [&](const GameObject& go) {
      ++order;
      for (const auto& comp : go.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (g == nullptr || !GraphicShown(*g)) continue;
        if (Blank(TextOf(*g))) {
          Rect over;
          if (ScreenRectOf(go, over) && over.width * over.height >= 0.5f * sw * sh) shades.push_back({&go, over, order, canvas});
          continue;
        }
        Rect r;
        if (!ScreenRectOf(go, r) || !overlaps(r, screen, 0.0f)) continue;
        const float px = ShownTextPixelSize(*g);
        if (px + 0.5f < minText) {
          LayoutFault f;
          f.kind = LayoutFault::Kind::SmallText;
          f.object = PathOf(&go);
          f.rect = r;
          f.value = px;
          faults.push_back(f);
        }
        if (!render::ShownTextFits(*g)) {
          LayoutFault f;
          f.kind = LayoutFault::Kind::TextDoesNotFit;
          f.object = PathOf(&go);
          f.rect = r;
          f.value = px;
          faults.push_back(f);
        }
        const Rect glyphs = render::ShownTextBounds(*g);
        if (glyphs.width > 0 && glyphs.height > 0) texts.push_back({&go, glyphs, order, canvas, px});
        if (glyphs.width > 0 && glyphs.height > 0 && !inside(glyphs)) {
          LayoutFault f;
          f.kind = LayoutFault::Kind::TextOffScreen;
          f.object = PathOf(&go);
          f.rect = glyphs;
          faults.push_back(f);
        }
      }
      for (const auto& comp : go.components()) {
        auto* s = dynamic_cast<Selectable*>(comp.get());
        if (s == nullptr || !s->isActiveAndEnabled() || !s->IsInteractable()) continue;
        // Shown: something under it is drawn.
        bool shown = false, caption = false;
        detail::VisitTree(&go, false, [&](const GameObject& part) {
          for (const auto& pc : part.components()) {
            auto* g = dynamic_cast<Graphic*>(pc.get());
            if (g == nullptr || !GraphicShown(*g)) continue;
            shown = true;
            if (!Blank(TextOf(*g)) || ShowsPicture(*g)) caption = true;
          }
          return true;
        });
        Rect r;
        if (!shown || !ScreenRectOf(go, r)) continue;
        targets.push_back({&go, s, r, order, canvas});
        if (dynamic_cast<Button*>(s) != nullptr && !caption) {
          LayoutFault f;
          f.kind = LayoutFault::Kind::NoCaption;
          f.object = PathOf(&go);
          f.rect = r;
          faults.push_back(f);
        }
        break;
      }
      return true;
    });
  }

  const float screenArea = sw * sh;
  std::vector<bool> reachable(targets.size(), false);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Target& t = targets[i];
    if (!inside(t.rect)) {
      LayoutFault f;
      f.kind = LayoutFault::Kind::OffScreen;
      f.object = PathOf(t.go);
      f.rect = t.rect;
      faults.push_back(f);
    }
    const Vector2 middle = t.rect.center();
    if (middle.x < 0 || middle.y < 0 || middle.x >= sw || middle.y >= sh) continue;
    const auto hits = EventSystem::current()->RaycastAll(middle);
    if (hits.empty()) {
      // Drawn, but nothing there takes a tap (no graphic that is a raycast
      // target, or a canvas group that lets taps through).
      LayoutFault f;
      f.kind = LayoutFault::Kind::Blocked;
      f.object = PathOf(t.go);
      f.other = "nothing: no part of it takes a tap";
      f.rect = t.rect;
      faults.push_back(f);
      continue;
    }
    const GameObject* top = hits.front().gameObject.get();
    if (IsUnder(top, t.go)) {
      reachable[i] = true;
      continue;
    }
    // The pointer's event goes to the nearest handler above what it hits.
    auto handlerOf = [](const GameObject* hit) {
      return detail::FindHandlerObject(const_cast<GameObject*>(hit), [](Component* c) {
        return dynamic_cast<IPointerClickHandler*>(c) != nullptr || dynamic_cast<IPointerDownHandler*>(c) != nullptr ||
               dynamic_cast<IDragHandler*>(c) != nullptr;
      });
    };
    const GameObject* handler = handlerOf(top);
    if (handler != nullptr && IsUnder(t.go, handler)) {
      reachable[i] = true;  // inside a larger control that takes the tap for it
      continue;
    }
    // Under a dialog: a shade over most of the screen lies between the
    // control and what is on top (a dialog's own frame or buttons).
    bool covered = false;
    for (const RaycastResult& hit : hits) {
      const GameObject* go = hit.gameObject.get();
      if (IsUnder(go, t.go)) break;
      Rect over;
      if (ScreenRectOf(*go, over) && over.width * over.height >= 0.5f * screenArea) {
        covered = true;
        break;
      }
    }
    if (covered) continue;
    LayoutFault f;
    f.kind = LayoutFault::Kind::Blocked;
    f.object = PathOf(t.go);
    f.other = PathOf(handler != nullptr ? handler : top);
    f.rect = t.rect;
    faults.push_back(f);
  }
  // A text a control drawn after it on the same canvas covers for more than
  // a quarter of its words, or over most of their height across more than
  // a letter's width (the end of a line hidden under a corner button), unless
  // a shade over most of the screen lies between. A control's own captions
  // are drawn over it, so they never count.
  for (const ShownText& t : options.hiddenText ? texts : std::vector<ShownText>{}) {
    // Under a dialog's shade it is not meant to be read.
    if (std::any_of(shades.begin(), shades.end(), [&](const ShownText& shade) {
          return shade.canvas == t.canvas && shade.drawn > t.drawn && !IsUnder(t.go, shade.go);
        }))
      continue;
    for (const Target& c : targets) {
      if (c.canvas != t.canvas || c.drawn <= t.drawn || IsUnder(t.go, c.go)) continue;
      const float w = std::min(t.glyphs.xMax(), c.rect.xMax()) - std::max(t.glyphs.xMin(), c.rect.xMin());
      const float h = std::min(t.glyphs.yMax(), c.rect.yMax()) - std::max(t.glyphs.yMin(), c.rect.yMin());
      if (w <= tol || h <= tol) continue;
      const bool most = w * h > 0.25f * t.glyphs.width * t.glyphs.height;
      const bool letters = h > 0.5f * std::min(t.glyphs.height, t.pixels) && w > 0.5f * t.pixels;
      if (!most && !letters) continue;
      LayoutFault f;
      f.kind = LayoutFault::Kind::TextCovered;
      f.object = PathOf(t.go);
      f.other = PathOf(c.go);
      f.rect = t.glyphs;
      faults.push_back(f);
      break;
    }
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (!reachable[i]) continue;
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      if (!reachable[j]) continue;
      const Target &a = targets[i], &b = targets[j];
      if (IsUnder(a.go, b.go) || IsUnder(b.go, a.go)) continue;
      if (!overlaps(a.rect, b.rect, tol)) continue;
      LayoutFault f;
      f.kind = LayoutFault::Kind::Overlap;
      f.object = PathOf(a.go);
      f.other = PathOf(b.go);
      f.rect = a.rect;
      faults.push_back(f);
    }
  }
  return faults;
}

std::string AuditLayoutText(const LayoutAuditOptions& options) {
  std::string text;
  for (const LayoutFault& f : AuditLayout(options)) text += f.Describe() + "\n";
  return text;
}

}  // namespace platform
