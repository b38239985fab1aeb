/*
 * Starts a private match between two friends: one player draws a six-digit code, the other types
 * it in. Both ways pass CommonStart, write the request to the preferences and then load the
 * pre-match scene. The panel's two popups open and close in coroutines that wait for their tweens.
 * While the panel slides out, busy holds back the actions that would collide with it, and SlideIn
 * later undoes the hidden state that slide leaves behind.
 */
#include "game/panels/friend_match_panel.h"

#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>

#include "app/protected_prefs.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/names/online_config.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/gui_utility.h"

namespace game {

namespace on = overlays::online;
namespace mm = config::matchmaker;
using platform::CanvasGroup;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view text) { return std::string(text); }

// Back starts this coroutine by its name, so the text here and there must match; the registration
// runs during static initialisation.
const bool kRegistered = [] {
  platform::MonoBehaviour::RegisterCoroutine<FriendMatchPanel>("BackRoutine", &FriendMatchPanel::BackRoutine);
  return true;
}();

// The box is the popup's second child. With fewer than two children the result is null and the
// callers skip the scaling.
Ref<platform::RectTransform> BoxOf(const Ref<CanvasGroup>& popup) {
  if (popup == nullptr || popup->transform()->childCount() < 2) return nullptr;
  return popup->transform()->GetChild(1)->GetComponent<platform::RectTransform>();
}

void SetInteractable(const Ref<platform::Button>& b, bool value) {
  if (b != nullptr) b->set_interactable(value);
}

}  // namespace

std::string FriendMatchPanel::NewCode() {
  // Rejection sampling keeps every code equally likely.
  constexpr std::uint32_t kCodes = 1000000;
  // 4294 x 1000000 = 4294000000. Values from there up cover only part of a further million, so
  // keeping them would favour the codes below 967296.
  constexpr std::uint32_t kLimit = (0xFFFFFFFFu / kCodes) * kCodes;
  // A draw is thrown away about once in 4400 times, so 64 rejected draws in a row practically do
  // not happen with a working source.
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::uint32_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
      throw std::runtime_error("the system's random source failed");
    if (value >= kLimit) continue;
    // A draw of 4293000042 gives 42, padded to 000042. The remainder has at most six digits, so
    // the padding length cannot go below zero.
    std::string code = std::to_string(value % kCodes);
    return std::string(6 - code.size(), '0') + code;
  }
  throw std::runtime_error("the system's random source gave no usable value");
}

// The code stays text because leading zeros count: 000042 is valid, 42 is not.
bool FriendMatchPanel::IsValidCode(const std::string& text) {
  if (text.size() != 6) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void FriendMatchPanel::OnEnable() {
  if (createButton != nullptr) createButton->onClick().AddListener(this, &FriendMatchPanel::CreateCode);
  if (joinButton != nullptr) joinButton->onClick().AddListener(this, &FriendMatchPanel::JoinWithCode);
  if (backButton != nullptr) backButton->onClick().AddListener(this, &FriendMatchPanel::Back);
  if (messageOkButton != nullptr) messageOkButton->onClick().AddListener(this, &FriendMatchPanel::CloseMessage);
  if (noticeOkButton != nullptr) noticeOkButton->onClick().AddListener(this, &FriendMatchPanel::CloseNotice);
}

// Mirrors OnEnable pair by pair; a listener left behind would make its button act twice after the
// panel is enabled again.
void FriendMatchPanel::OnDisable() {
  if (createButton != nullptr) createButton->onClick().RemoveListener(this, &FriendMatchPanel::CreateCode);
  if (joinButton != nullptr) joinButton->onClick().RemoveListener(this, &FriendMatchPanel::JoinWithCode);
  if (backButton != nullptr) backButton->onClick().RemoveListener(this, &FriendMatchPanel::Back);
  if (messageOkButton != nullptr) messageOkButton->onClick().RemoveListener(this, &FriendMatchPanel::CloseMessage);
  if (noticeOkButton != nullptr) noticeOkButton->onClick().RemoveListener(this, &FriendMatchPanel::CloseNotice);
}

// Offline it opens the no-connection prefab and returns false, before the callers have stored or
// loaded anything.
bool FriendMatchPanel::CommonStart() {
  if (busy) return false;
  if (platform::Application::internetReachability() == platform::NetworkReachability::NotReachable) {
    overlays::InstantiateUnder(on::kNoConnectionPrefab, overlays::FirstCanvasObject());
    return false;
  }
  overlays::Click();
  return true;
}

// Every key is written on both paths, so values left by an earlier request cannot mix with this
// one; only the role and the code differ.
void FriendMatchPanel::WriteSettings(bool creator, const std::string& code) {
  auto set = [](std::string_view key, std::string_view value) {
    app::ProtectedPrefsCopy::SetString(S(key), S(value));
  };
  set(mm::kFindRequestKey, mm::kFindRequested);
  set(config::kPrivateMatchKey, config::kPrivateMatchOn);
  set(mm::kPrivateRoleKey, creator ? mm::kCreator : mm::kJoiner);
  set(mm::kCodeNotFoundKey, app::prefs::kFalse);
  set(routines::start::kOwnVariantKey, "");
  set(config::online::kAssignedVariantKey, "");
  set(mm::kPrivateCodeKey, code);
}

void FriendMatchPanel::CreateCode() {
  if (!CommonStart()) return;
  const std::string code = NewCode();
  WriteSettings(true, code);
  platform::SceneManager::LoadScene(S(mm::kPreMatchScene));
  platform::GUIUtility::set_systemCopyBuffer(code);
}

void FriendMatchPanel::JoinWithCode() {
  if (!CommonStart()) return;
  // A missing input field counts as empty text, which fails the length test and leads to the
  // notice.
  const std::string typed = codeInput != nullptr ? codeInput->text() : std::string();
  if (!IsValidCode(typed)) {
    StartCoroutine(ShowNoticeRoutine());
    return;
  }
  WriteSettings(false, typed);
  platform::SceneManager::LoadScene(S(mm::kPreMatchScene));
}

void FriendMatchPanel::Back() {
  if (busy) return;
  overlays::Click();
  StartCoroutine(S("BackRoutine"));
}

void FriendMatchPanel::SlideIn() {
  // During BackRoutine a slide in would fight its tween, and the routine would hide the panel at
  // its end.
  if (busy) return;
  // Shown only while it is in view: parked above the screen it is hidden and takes no taps.
  if (const Ref<CanvasGroup> own = GetComponent<CanvasGroup>()) {
    own->set_alpha(1.0f);
    own->set_blocksRaycasts(true);
  }
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
    LeanTween::moveY(r, 0.0f, 0.75f).setEaseOutBack();
}

void FriendMatchPanel::CloseMessage() { StartCoroutine(CloseMessageRoutine()); }

void FriendMatchPanel::CloseNotice() {
  overlays::Click();
  StartCoroutine(CloseNoticeRoutine());
}

platform::IEnumerator FriendMatchPanel::ShowNoticeRoutine() {
  // The button stays off while the box opens, so closing cannot start over a running opening
  // tween.
  SetInteractable(noticeOkButton, false);
  if (noticeGroup != nullptr) LeanTween::alphaCanvas(noticeGroup, 1.0f, 0.25f);
  if (const Ref<platform::RectTransform> box = BoxOf(noticeGroup)) {
    box->set_localScale(platform::Vector3::zero());
    LeanTween::scale(box, {2.0f, 2.0f, 2.0f}, 0.5f).setEaseOutBack();
  }
  co_yield platform::WaitForSeconds(0.5f);
  if (noticeGroup != nullptr) noticeGroup->set_blocksRaycasts(true);
  SetInteractable(noticeOkButton, true);
}

platform::IEnumerator FriendMatchPanel::CloseNoticeRoutine() {
  SetInteractable(noticeOkButton, false);
  if (noticeGroup != nullptr) LeanTween::alphaCanvas(noticeGroup, 0.0f, 0.25f);
  if (const Ref<platform::RectTransform> box = BoxOf(noticeGroup))
    LeanTween::scale(box, platform::Vector3::zero(), 0.5f).setEaseInBack();
  co_yield platform::WaitForSeconds(0.5f);
  // Taps are held back from the panel beneath until the box has shrunk away.
  if (noticeGroup != nullptr) noticeGroup->set_blocksRaycasts(false);
  SetInteractable(noticeOkButton, true);
}

// The text is taken by value so that the coroutine frame owns it. Raycasts are blocked at once
// here, while the notice blocks them after opening.
platform::IEnumerator FriendMatchPanel::ShowMessageRoutine(std::string text) {
  if (messageGroup != nullptr) messageGroup->set_blocksRaycasts(true);
  SetInteractable(messageOkButton, false);
  if (messageLabel != nullptr) messageLabel->set_text(text);
  if (messageGroup != nullptr) LeanTween::alphaCanvas(messageGroup, 1.0f, 0.25f);
  if (const Ref<platform::RectTransform> box = BoxOf(messageGroup)) {
    box->set_localScale(platform::Vector3::zero());
    LeanTween::scale(box, {2.0f, 2.0f, 2.0f}, 0.5f).setEaseOutBack();
  }
  co_yield platform::WaitForSeconds(0.5f);
  SetInteractable(messageOkButton, true);
}

platform::IEnumerator FriendMatchPanel::CloseMessageRoutine() {
  if (messageGroup != nullptr) LeanTween::alphaCanvas(messageGroup, 0.0f, 0.25f);
  if (const Ref<platform::RectTransform> box = BoxOf(messageGroup))
    LeanTween::scale(box, platform::Vector3::zero(), 0.5f).setEaseInBack();
  co_yield platform::WaitForSeconds(0.5f);
  if (messageGroup != nullptr) messageGroup->set_blocksRaycasts(false);
  SetInteractable(messageOkButton, true);
}

platform::IEnumerator FriendMatchPanel::BackRoutine() {
  busy = true;
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
    LeanTween::moveY(r, 2900.0f, 0.75f).setEaseOutBack();
  if (onlineMenu != nullptr && onlineMenu->OverlayGroup() != nullptr)
    LeanTween::alphaCanvas(onlineMenu->OverlayGroup(), 0.0f, 0.75f);
  // The wait matches both tweens, so the panel turns transparent only after its slide has ended.
  co_yield platform::WaitForSeconds(0.75f);
  if (const Ref<CanvasGroup> own = GetComponent<CanvasGroup>()) {
    own->set_alpha(0.0f);
    own->set_blocksRaycasts(false);
  }
  // Cleared before the menu starts, so a SlideIn that follows is not ignored.
  busy = false;
  if (onlineMenu != nullptr) onlineMenu->StartWithIndex(0);
}

}  // namespace game
