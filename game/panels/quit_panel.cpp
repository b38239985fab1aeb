/*
 * Runs the quit panel, a blinker for popups and the helpers for notification requests. The panel
 * fades in on Start, and then Quit or Cancel starts a coroutine that fades it out and either ends
 * the application or destroys the panel. Both set `busy`, which makes further presses do nothing.
 * Time scale matters throughout: the panel may stand over a paused game, so each step either
 * ignores the scale or comes after it is set back to 1. The notification helpers fill a Params
 * record with a fresh id and pass it to Send, which logs a warning and returns that id.
 */
#include "game/panels/quit_panel.h"

#include <algorithm>

#include "game/controller/game_manager.h"
#include "game/board/animated_popup.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/system/culture.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"

namespace game {

namespace cfg = quit_panel_config;
namespace ncfg = notification_config;
using platform::LeanTween;
using platform::Ref;

namespace {
std::string S(std::string_view v) { return std::string(v); }
}  // namespace

// ---- QuitPanel ----

QuitPanel::QuitPanel() {
  // A static local is initialised once, at the first construction, so the two routines are
  // registered a single time and before anything starts them by name.
  static const bool registered = [] {
    RegisterCoroutine<QuitPanel>(S(cfg::kQuitRoutine), &QuitPanel::QuitRoutine);
    RegisterCoroutine<QuitPanel>(S(cfg::kCloseRoutine), &QuitPanel::CloseRoutine);
    return true;
  }();
  (void)registered;
}

void QuitPanel::Start() {
  if (const auto group = GetComponent<platform::CanvasGroup>(); group != nullptr) {
    group->set_alpha(0.0f);
    // Ignores the time scale, since at scale zero the fade would otherwise never move.
    LeanTween::alphaCanvas(group, 1.0f, 0.5f).setIgnoreTimeScale(true);
  }
}

void QuitPanel::PopInChild(std::string message) { StartCoroutine(PopInRoutine(std::move(message))); }

void QuitPanel::Quit() {
  // The routines set `busy` and nothing clears it: once the panel is on its way out, neither
  // button acts again.
  if (busy) return;
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  StartCoroutine(S(cfg::kQuitRoutine));
}

void QuitPanel::Cancel() {
  if (busy) return;
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  StartCoroutine(S(cfg::kCloseRoutine));
}

// The message is taken by value, so the coroutine owns its text and does not depend on the
// caller's string.
platform::IEnumerator QuitPanel::PopInRoutine(std::string message) {
  const Ref<platform::Transform> child = transform()->Find(cfg::kMessageChildName);
  const Ref<platform::Text> text = child != nullptr ? child->GetComponent<platform::Text>() : nullptr;
  if (text != nullptr) {
    text->set_text(platform::CultureInfo::CurrentCulture().ToUpper(message));
  } else {
    // A missing message child is only logged; the panel still slides in.
    platform::Debug::LogError("The quit panel has no message child \"" + S(cfg::kMessageChildName) + "\"");
  }
  if (const auto rect = GetComponent<platform::RectTransform>(); rect != nullptr) {
    LeanTween::moveY(rect, 0.0f, 1.0f).setEaseOutBack();
  }
  co_yield nullptr;
}

platform::IEnumerator QuitPanel::QuitRoutine() {
  busy = true;
  if (const auto group = GetComponent<platform::CanvasGroup>(); group != nullptr) {
    LeanTween::alphaCanvas(group, 0.0f, 0.5f).setIgnoreTimeScale(true);
  }
  // Waits in real time to match the fade, which also ignores the time scale.
  co_yield platform::WaitForSecondsRealtime(0.5f);
  platform::Time::set_timeScale(1.0f);
  platform::Application::Quit();
  co_yield nullptr;
}

platform::IEnumerator QuitPanel::CloseRoutine() {
  busy = true;
  // Must come before the fade and the wait below: both run in scaled time and would never finish
  // in a paused game.
  platform::Time::set_timeScale(1.0f);
  if (const auto group = GetComponent<platform::CanvasGroup>(); group != nullptr) {
    LeanTween::alphaCanvas(group, 0.0f, 0.5f);
  }
  co_yield platform::WaitForSeconds(0.5f);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

// ---- PopupBlinker ----

void PopupBlinker::Start() { StartCoroutine(BlinkRoutine()); }

// After one second it sets hidden, shown, hidden, shown, hidden, one second each, and ends on
// shown after about six seconds.
platform::IEnumerator PopupBlinker::BlinkRoutine() {
  co_yield platform::WaitForSeconds(1.0f);
  bool visible = false;
  for (int i = 0; i < 5; ++i) {
    AnimatedPopup::SetAllAlpha(visible);
    co_yield platform::WaitForSeconds(1.0f);
    visible = !visible;
  }
  // The fifth step left the popups hidden, so they have to be shown again here.
  AnimatedPopup::SetAllAlpha(true);
  co_yield nullptr;
}

// ---- NotificationRequest ----

void NotificationRequest::OpenHelpLink() { platform::Application::OpenURL(S(ncfg::kHelpLink)); }
void NotificationRequest::OpenNewsLink() { platform::Application::OpenURL(S(ncfg::kNewsLink)); }

#ifdef TOWERS_DEVELOPER_BUILD
void NotificationRequest::SendTestReminder() {
  SendNotification(std::chrono::seconds(5), S(ncfg::kReminderTitle), S(ncfg::kReminderBody), 0, {1.0f, 0.3f, 0.15f, 1.0f});
}

void NotificationRequest::SendTestRefillNotice() {
  SendOnChannel(std::chrono::seconds(5), S(ncfg::kRefillTitle), S(ncfg::kRefillBody), 4, {0.0f, 0.6f, 1.0f, 1.0f});
}

void NotificationRequest::SendTestChallengeNotice() {
  // Filled in by hand because its detail text differs from its body, whereas the two helpers below
  // use one message for both.
  Params p;
  p.id = NewId();
  p.delay = std::chrono::seconds(5);
  p.title = S(ncfg::kChallengeTitle);
  p.body = S(ncfg::kChallengeBody);
  p.detail = S(ncfg::kChallengeDetail);
  p.level = 3;
  p.colour = {0.0f, 0.5f, 0.0f, 1.0f};
  p.channel = S(ncfg::kChannelName);
  Send(p);
}
#endif

// Drawn from the non-negative int range, so no counter has to be stored.
int NotificationRequest::NewId() { return platform::Random::Range(0, 2147483647); }

int NotificationRequest::SendNotification(std::chrono::milliseconds delay, const std::string& title,
                                          const std::string& message, int level, const platform::Color& colour) {
  Params p;
  p.id = NewId();
  p.delay = delay;
  p.title = title;
  p.body = message;
  p.detail = message;
  p.level = level;
  p.colour = colour;
  return Send(p);
}

int NotificationRequest::SendOnChannel(std::chrono::milliseconds delay, const std::string& title,
                                       const std::string& message, int level, const platform::Color& colour) {
  Params p;
  p.id = NewId();
  p.delay = delay;
  p.title = title;
  p.body = message;
  p.detail = message;
  p.level = level;
  p.colour = colour;
  // The one difference from SendNotification, which leaves the channel at its default.
  p.channel = S(ncfg::kChannelName);
  return Send(p);
}

int NotificationRequest::Send(const Params& request) {
  platform::Debug::LogWarning(ncfg::kWarningText);
  return request.id;
}

// Packs red, green and blue into one int and drops alpha. Clamping keeps each channel within 0 to
// 255, so none spills into its neighbour, and fractions are cut off: 1.0, 0.3 and 0.15 become 255,
// 76 and 38, together 0xFF4C26.
int NotificationRequest::ColourToRgb(const platform::Color& colour) {
  auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  return (channel(colour.r) << 16) | (channel(colour.g) << 8) | channel(colour.b);
}

std::string NotificationRequest::ResourceName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Icon: return S(ncfg::kResourcePrefix) + "icon";
    case ResourceKind::Sound: return S(ncfg::kResourcePrefix) + "sound";
    case ResourceKind::Badge: return S(ncfg::kResourcePrefix) + "badge";
  }
  // Reached only by a value outside the three kinds, which gets the bare prefix.
  return S(ncfg::kResourcePrefix);
}

}  // namespace game
