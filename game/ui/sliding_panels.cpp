/*
 * Animates three pieces of interface: a banner that crosses the screen, a panel that opens over a
 * companion panel, and a drawer that slides sideways. Each sequence is a coroutine that starts
 * tweens and then waits for a fixed time rather than for the tween, so a tween's duration and the
 * wait after it have to be changed together. In SlideInPanel, isOpen follows the routines and
 * decides whether Open and Close may start one, while AnyOpen is switched at once by the calls
 * themselves.
 */
#include "game/ui/sliding_panels.h"

#include <string>

#include "app/protected_prefs.h"
#include "platform/core/camera.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = sliding_config;
using platform::LeanTween;
using platform::Ref;
using platform::WaitForSeconds;
using platform::WaitForSecondsRealtime;

namespace {

// Runs during static initialisation, so the routines are known by name before Open or Close asks
// for them. The names must match the strings passed to StartCoroutine.
const bool kRegistered = [] {
  platform::MonoBehaviour::RegisterCoroutine<SlideInPanel>("ShowRoutine", &SlideInPanel::ShowRoutine);
  platform::MonoBehaviour::RegisterCoroutine<SlideInPanel>("HideRoutine", &SlideInPanel::HideRoutine);
  return true;
}();

}  // namespace

// ---- SlidingPanel ----

void SlidingPanel::Awake() { rectTransform = GetComponent<platform::RectTransform>(); }

void SlidingPanel::SlideIn(int side) {
  // Ends a pass still under way, whose pending exit move would otherwise pull the banner away
  // during the new one. This happens even when the switch below then prevents a new pass.
  StopAllCoroutines();
  if (board_config::ScriptModeOn(app::ProtectedPrefs::GetStringOrDefault(std::string(cfg::kScriptSwitchKey), ""))) return;
  StartCoroutine(PassRoutine(side));
}

// The banner enters from one side and leaves by the other. For side 0 it starts at -kBannerOffset,
// reaches 0 after 0.3 s, rests until 1 s has passed and goes on to +kBannerOffset. Any side other
// than 0 or 1 moves nothing.
platform::IEnumerator SlidingPanel::PassRoutine(int side) {
  if (rectTransform == nullptr) rectTransform = GetComponent<platform::RectTransform>();
  if ((side == 0 || side == 1) && rectTransform != nullptr) {
    const float from = side == 0 ? -cfg::kBannerOffset : cfg::kBannerOffset;
    rectTransform->set_anchoredPosition({from, 0.0f});
    LeanTween::moveX(rectTransform, 0.0f, 0.3f).setEase(4);
    co_yield WaitForSeconds(1.0f);
    LeanTween::moveX(rectTransform, -from, 0.3f).setEase(4);
  }
  co_yield nullptr;
}

// ---- SlideInPanel ----

Ref<platform::RectTransform> SlideInPanel::Body() const {
  // The body is the second child, so the order of the children matters. With fewer than two the
  // callers skip the movement and still fade the group.
  if (transform()->childCount() < 2) return nullptr;
  return transform()->GetChild(1)->GetComponent<platform::RectTransform>();
}

Ref<platform::CanvasGroup> SlideInPanel::Companion() const {
  // Searched by name at each use, so nothing is held between calls; the callers accept a null
  // result.
  const Ref<platform::GameObject> o = platform::GameObject::Find(std::string(cfg::kCompanionPanelName));
  return o != nullptr ? o->GetComponent<platform::CanvasGroup>() : nullptr;
}

void SlideInPanel::Start() {
  if (const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>()) {
    g->set_alpha(0.0f);
    // Alpha alone would leave an invisible panel catching clicks meant for what lies beneath it.
    g->set_blocksRaycasts(false);
  }
  if (const Ref<platform::RectTransform> body = Body()) body->set_localPosition({0.0f, cfg::kBodyHiddenY, 0.0f});
  if (platform::GameObject::Find(std::string(cfg::kCanvasName)) != nullptr && achievementsButton != nullptr)
    achievementsButton->gameObject()->SetActive(platform::Social::localUser().authenticated());
}

void SlideInPanel::OnEnable() {
  // Only the open button is bound here; the buttons inside the panel are bound by ShowRoutine once
  // it has slid in.
  if (openButton != nullptr) openButton->onClick().AddListener(this, &SlideInPanel::Open);
}

void SlideInPanel::OnDisable() {
  if (openButton != nullptr) openButton->onClick().RemoveListener(this, &SlideInPanel::Open);
  if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &SlideInPanel::Close);
  if (achievementsButton != nullptr)
    achievementsButton->onClick().RemoveListener(this, &SlideInPanel::ShowAchievements);
  if (leaderboardButton != nullptr) leaderboardButton->onClick().RemoveListener(this, &SlideInPanel::ShowLeaderboards);
  // Disabling counts as closing, so that Open can start ShowRoutine again after the panel is
  // enabled.
  isOpen = false;
  if (const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>()) {
    g->set_alpha(0.0f);
    g->set_blocksRaycasts(false);
  }
}

void SlideInPanel::Open() {
  AnyOpen = true;
  if (!isOpen) StartCoroutine(std::string("ShowRoutine"));
}

void SlideInPanel::Close() {
  // isOpen is still true until HideRoutine finishes, so this test does not tell an open panel from
  // one on its way out.
  if (isOpen) StartCoroutine(std::string("HideRoutine"));
  AnyOpen = false;
}

void SlideInPanel::ShowAchievements() {
  if (platform::Social::localUser().authenticated()) platform::Social::ShowAchievementsUI();
}

void SlideInPanel::ShowLeaderboards() {
  if (platform::Social::localUser().authenticated()) platform::Social::ShowLeaderboardUI();
}

// Hides the companion, fades and slides the panel in, then binds its buttons and lets the group
// take clicks last, so nothing in it can be pressed while it moves.
platform::IEnumerator SlideInPanel::ShowRoutine() {
  if (const Ref<platform::CanvasGroup> c = Companion()) {
    c->set_alpha(0.0f);
    c->set_blocksRaycasts(false);
  }
  // Set before the first wait, so a second Open during the animation starts no second routine.
  isOpen = true;
  const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>();
  if (g != nullptr) LeanTween::alphaCanvas(g, 1.0f, 0.25f).setIgnoreTimeScale(true);
  if (const Ref<platform::RectTransform> body = Body())
    LeanTween::moveY(body, 0.0f, 0.5f).setIgnoreTimeScale(true).setEaseOutBack();
  // Real time, like the tweens above, so the panel also opens while the time scale is 0; a scaled
  // wait would never end then.
  co_yield WaitForSecondsRealtime(0.5f);
  // Removed first, so that a button bound on an earlier opening runs its
  // handler once per click.
  if (closeButton != nullptr) {
    closeButton->onClick().RemoveListener(this, &SlideInPanel::Close);
    closeButton->onClick().AddListener(this, &SlideInPanel::Close);
  }
  if (leaderboardButton != nullptr) {
    leaderboardButton->onClick().RemoveListener(this, &SlideInPanel::ShowLeaderboards);
    leaderboardButton->onClick().AddListener(this, &SlideInPanel::ShowLeaderboards);
  }
  if (achievementsButton != nullptr) {
    achievementsButton->onClick().RemoveListener(this, &SlideInPanel::ShowAchievements);
    achievementsButton->onClick().AddListener(this, &SlideInPanel::ShowAchievements);
  }
  if (g != nullptr) g->set_blocksRaycasts(true);
  co_yield nullptr;
}

platform::IEnumerator SlideInPanel::HideRoutine() {
  // Unbound first, so that another click during the slide does not start this routine again.
  if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &SlideInPanel::Close);
  if (const Ref<platform::RectTransform> body = Body())
    LeanTween::moveY(body, cfg::kBodyHiddenY, 0.5f).setIgnoreTimeScale(true).setEaseInBack();
  // The body moves for 0.5 s and the fade takes the second half of it, so both end together.
  co_yield WaitForSecondsRealtime(0.25f);
  const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>();
  if (g != nullptr) LeanTween::alphaCanvas(g, 0.0f, 0.25f).setIgnoreTimeScale(true);
  co_yield WaitForSecondsRealtime(0.25f);
  // Clicks stay blocked from what lies beneath until the panel has faded out.
  if (g != nullptr) g->set_blocksRaycasts(false);
  isOpen = false;
  co_yield nullptr;
  // The companion comes back one step after the panel is marked closed.
  if (const Ref<platform::CanvasGroup> c = Companion()) {
    c->set_alpha(1.0f);
    c->set_blocksRaycasts(true);
  }
}

// ---- AspectLayoutHelper ----

void AspectLayoutHelper::Park() {
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
    LeanTween::moveX(r, cfg::kDrawerParkedX, 0.1f).setEaseOutBack();
}

void AspectLayoutHelper::Refresh() { StartCoroutine(SlideInRoutine()); }

void AspectLayoutHelper::SlideOut() {
  if (!shown) return;
  // Cleared as the tween starts, so a repeated call does not restart the movement.
  shown = false;
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
    LeanTween::moveX(r, cfg::kDrawerParkedX, 1.0f).setEaseInQuad();
}

platform::IEnumerator AspectLayoutHelper::SlideInRoutine() {
  // A drawer already out stays where it is, so repeated refreshes do not replay the slide.
  if (shown) {
    co_yield nullptr;
    co_return;
  }
  co_yield WaitForSeconds(0.1f);
  const Ref<platform::Camera> camera = platform::Camera::main();
  // Without a main camera the screen is taken to be 16 by 9.
  const float aspect = camera != nullptr ? camera->aspect() : 16.0f / 9.0f;
  // The travel grows with the aspect: at 2.0 the drawer ends two kDrawerAspectTravel to the left
  // of its parked place, at 1.5 one and a half.
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
    LeanTween::moveX(r, cfg::kDrawerParkedX - cfg::kDrawerAspectTravel * aspect, 1.0f).setEaseOutBack();
  // Set as the slide begins, not when it ends, so SlideOut works from this moment on.
  shown = true;
  co_yield nullptr;
}

}  // namespace game
