/*
 * Plays the map's small effects as coroutines: a routine starts tweens, which run on by
 * themselves, and then waits for a time matched to their length before its next step. Start()
 * hides an effect and the play methods bring it up; the flying item and the count end by
 * destroying their own object. The node fade uses no coroutine: once a frame it works out each
 * node's alpha and tap blocking anew from world rectangles, so it keeps no state between frames.
 */
#include "game/menu/map/map_widgets.h"

#include <algorithm>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/protected_prefs.h"
#include "game/menu/map/item_state_screen.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/swipe_list_screen.h"
#include "game/panels/reward_effects.h"
#include "platform/core/core.h"
#include "platform/tween/lean_tween.h"
#include "platform/tween/spline.h"

namespace game {

namespace cfg = map_widgets_config;
using platform::LeanTween;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

namespace {

std::string S(std::string_view v) { return std::string(v); }

Ref<platform::CanvasGroup> OwnGroup(const platform::Component& c) { return c.GetComponent<platform::CanvasGroup>(); }

}  // namespace

// ---- PopInElement ----

void PopInElement::Start() { transform()->set_localScale(Vector3::zero()); }

// The dot can be destroyed while the routine is suspended, so the reference is tested again after
// a wait before it is used.
platform::IEnumerator PopInElement::AnimateRoutine(Ref<PopInElement> element) {
  co_yield WaitForSeconds(0.1f);
  if (element == nullptr) co_return;
  const bool resultShown = app::ProtectedPrefs::GetIntOrDefault(S(map_config::kStageResultKey), 0) == 1;
  // Without a reason to animate the dot takes its final half size in one step. Either the dot's
  // own flag or a stored stage result of 1 makes it pop in; a result never stored counts as 0.
  if (!element->animate() && !resultShown) {
    element->transform()->set_localScale({0.5f, 0.5f, 0.5f});
    co_yield nullptr;
    co_return;
  }
  element->transform()->set_localScale(Vector3::zero());
  for (int i = 0; i <= 10; ++i) {
    if (element == nullptr) co_return;
    // Eleven steps from 0 to 0.5: i = 5 gives 0.25, and the full size is reached after ten waits,
    // nominally 0.25 s.
    const float s = 0.5f * static_cast<float>(i) / 10.0f;
    element->transform()->set_localScale({s, s, s});
    co_yield WaitForSeconds(0.025f);
  }
}

void PopInElement::StartAnimate() { StartCoroutine(AnimateRoutine(Ref<PopInElement>(this))); }

// ---- MoveToTargetElement ----

void MoveToTargetElement::Start() {
  if (itemGroup != nullptr) itemGroup->set_alpha(0.0f);
  if (backdropGroup != nullptr) backdropGroup->set_alpha(0.0f);
  if (item != nullptr) item->set_localScale(Vector3::zero());
}

// Nominal timeline in seconds: backdrop in 0 to 0.5, item grows 0.5 to 1.5 and holds until 2.5,
// flies until 3.25 while shrinking until 3.5, backdrop out until 4.0, then the object goes. A
// changed tween length needs its wait changed too.
platform::IEnumerator MoveToTargetElement::AnimateRoutine(Ref<MoveToTargetElement> element,
                                                          Ref<platform::GameObject> target) {
  if (element == nullptr) co_return;
  if (element->backdropGroup != nullptr) LeanTween::alphaCanvas(element->backdropGroup, 0.5f, 0.5f);
  co_yield WaitForSeconds(0.5f);
  if (element->item != nullptr) LeanTween::scale(element->item, {2.0f, 2.0f, 2.0f}, 1.0f).setEaseOutBack();
  if (element->itemGroup != nullptr) LeanTween::alphaCanvas(element->itemGroup, 1.0f, 1.0f).setEaseOutBack();
  co_yield WaitForSeconds(2.0f);
  // With no target, or one destroyed during the hold, the item shrinks where it is.
  if (target != nullptr) {
    const Vector3 to = target->transform()->position();
    if (element->item != nullptr) LeanTween::move(element->item->gameObject(), to, 0.75f).setEaseInOutQuad();
    // The group is moved separately only when it sits on another object than the item; otherwise
    // two move tweens would drive the same transform.
    if (element->itemGroup != nullptr && (element->item == nullptr ||
                                          element->itemGroup->gameObject() != element->item->gameObject()))
      LeanTween::move(element->itemGroup->gameObject(), to, 0.75f).setEaseInOutQuad();
  }
  if (element->item != nullptr) LeanTween::scale(element->item, Vector3::zero(), 1.0f).setEaseInBack();
  if (element->itemGroup != nullptr) LeanTween::alphaCanvas(element->itemGroup, 0.0f, 1.0f).setEaseInBack();
  co_yield WaitForSeconds(1.0f);
  if (element->backdropGroup != nullptr) LeanTween::alphaCanvas(element->backdropGroup, 0.0f, 0.5f);
  co_yield WaitForSeconds(0.5f);
  Destroy(element->gameObject());
}

void MoveToTargetElement::PlayTo(const Ref<platform::GameObject>& target) {
  StartCoroutine(AnimateRoutine(Ref<MoveToTargetElement>(this), target));
}

// ---- CountLabel ----

void CountLabel::Start() {
  if (const Ref<platform::CanvasGroup> g = OwnGroup(*this)) g->set_alpha(0.0f);
}

// Shows the number as given, so 6 reads "+6 refills"; the token limit applies only in
// CollectRoutine. Taps are blocked from the start of the fade-in, not from its end.
void CountLabel::SetCount(int n) {
  count = n;
  if (label != nullptr) label->set_text(S(cfg::kCountPrefix) + std::to_string(n) + S(cfg::kCountSuffix));
  if (const Ref<platform::CanvasGroup> g = OwnGroup(*this)) {
    LeanTween::alphaCanvas(g, 1.0f, 0.75f);
    g->set_blocksRaycasts(true);
  }
}

// The routine sets the flag before its first wait and nothing clears it, so a label pays out once
// and further calls are ignored.
void CountLabel::Collect() {
  if (collecting) return;
  StartCoroutine(CollectRoutine());
}

platform::IEnumerator CountLabel::CollectRoutine() {
  collecting = true;
  const Ref<platform::GameObject> target = platform::GameObject::Find(S(map_config::kRefillTargetName));
  // Clamped to 0 through 15: a count of 40 sends 15 tokens, -3 sends none.
  const int tokens = std::min(std::max(count, 0), cfg::kMaxTokens);
  for (int k = 0; k < tokens; ++k) {
    const Ref<platform::GameObject> prefab = platform::Resources::Load<platform::GameObject>(S(map_config::kRefillTokenPrefab));
    if (prefab != nullptr) {
      const Ref<platform::GameObject> token = Instantiate(prefab, transform(), false);
      token->transform()->set_localScale({2.0f, 2.0f, 2.0f});
      token->transform()->set_localPosition({static_cast<float>(platform::Random::Range(-320, 320)),
                                             static_cast<float>(platform::Random::Range(-50, 50)) + 120.0f, 0.0f});
      const Vector3 s = token->transform()->position();
      // Without a refill counter in the scene the token flies only the small offset added below.
      Vector3 e = target != nullptr ? target->transform()->position() : s;
      e = e + Vector3(static_cast<float>(platform::Random::Range(-24, 16)), 3.5f, 0.0f);
      // Shifts the noise sampling, so tokens wobble differently even between similar ends.
      const float seed = static_cast<float>(platform::Random::Range(0, 100));
      std::vector<Vector3> points{s};
      // These points follow the straight line with a wobble of about 7.5 units either way. t stops
      // at 24/25, and the exact end is added after the loop, making 27 points with the start.
      for (int i = 0; i < 25; ++i) {
        const float t = static_cast<float>(i) / 25.0f;
        points.push_back({s.x + t * (e.x - s.x) - 7.5f + 15.0f * platform::Mathf::PerlinNoise(t + seed, 0.0f),
                          s.y + t * (e.y - s.y) - 7.5f + 15.0f * platform::Mathf::PerlinNoise(0.0f, t + seed), s.z});
      }
      points.push_back(e);
      if (const Ref<OptionSwitcher> flyer = token->GetComponent<OptionSwitcher>())
        flyer->StartRoutine(platform::LTSpline(points, true), true);
    }
    co_yield WaitForSeconds(0.125f);
  }
  co_yield WaitForSeconds(1.75f);
  if (const Ref<platform::CanvasGroup> g = OwnGroup(*this)) {
    LeanTween::alphaCanvas(g, 0.0f, 0.75f);
    g->set_blocksRaycasts(false);
  }
  // The first wait covers the fade, the second keeps the invisible object for another 0.75 s.
  co_yield WaitForSeconds(0.75f);
  co_yield WaitForSeconds(0.75f);
  Destroy(gameObject());
  co_yield nullptr;
}

// ---- MapViewFade ----

namespace {

// Takes the minimum and maximum of two opposite corners, so a mirrored rectangle still gets a
// positive size.
platform::Rect WorldRectOf(const platform::RectTransform& r) {
  Vector3 c[4];
  r.GetWorldCorners(c);
  const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  return platform::Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

void MapViewFade::LateUpdate() { Apply(); }

void MapViewFade::Apply() {
  if (content == nullptr || view == nullptr) return;
  const platform::Rect v = WorldRectOf(*view);
  // Layout height, against the world height in `v`; a view without height uses a scale of 1
  // instead of dividing by zero.
  const float height = view->rect().height;
  // World units (screen pixels) per layout unit.
  const float scale = height > 0.0f ? v.height / height : 1.0f;
  const float top = v.yMax() - topInset * scale;
  // At least one unit, because the inset is divided by it; a `fadeBand` of 0 gives a nearly hard
  // edge.
  const float band = std::max(1.0f, fadeBand * scale);
  const bool covered = screen != nullptr && screen->detailOpen;
  for (const Ref<ItemStateScreen>& node : content->GetComponentsInChildren<ItemStateScreen>()) {
    const Ref<platform::CanvasGroup> group = node->GetComponent<platform::CanvasGroup>();
    const Ref<platform::RectTransform> rect = node->GetComponent<platform::RectTransform>();
    if (group == nullptr || rect == nullptr) continue;
    const platform::Rect n = WorldRectOf(*rect);
    // The smallest distance from the node to an edge of the usable view, negative once any side
    // sticks out. With a band of 40, a node 10 units inside gets alpha 0.25. An open detail forces
    // -1, which hides every node handled here.
    const float inset = covered ? -1.0f
                                : std::min({n.xMin() - v.xMin(), v.xMax() - n.xMax(), n.yMin() - v.yMin(), top - n.yMax()});
    group->set_alpha(std::clamp(inset / band, 0.0f, 1.0f));
    // A partly faded node still takes taps; one touching the edge has alpha 0 and takes none.
    group->set_blocksRaycasts(inset > 0.0f);
  }
}

}  // namespace game
