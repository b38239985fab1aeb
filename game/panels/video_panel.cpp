/*
 * Runs the panel's opening and closing as two mirrored transitions. Enabling the behaviour ties
 * its buttons and a hub event to Open and Close, and disabling it takes the same listeners off.
 * Both calls hand over to coroutines: the opening one waits out the fades before it plays, and the
 * closing one does its work ahead of its single yield. The player is looked up by object name at
 * each use, so no reference to it is held in between.
 */
#include "game/panels/video_panel.h"

#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "game/panels/card_selection_screen.h"
#include "game/panels/title_panels_config.h"
#include "platform/services/video.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace vc = video_config;
namespace tc = title_config;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }
constexpr const char* kCloseRoutine = "CloseRoutine";

bool SoundOn() {
  return app::ProtectedPrefs::Store().Backend().GetString(S(tc::kSoundSwitchKey)) == tc::kSoundOnText;
}

Ref<platform::VideoStreamPlayer> Player() {
  const Ref<platform::GameObject> o = platform::GameObject::Find(vc::kPlayerObjectName);
  return o != nullptr ? o->GetComponent<platform::VideoStreamPlayer>() : nullptr;
}

}  // namespace

VideoPanel::VideoPanel() {
  // Close starts its routine by name, so the name must be bound before the first close; the static
  // initialiser binds it once however many panels are made.
  static const bool registered = [] {
    RegisterCoroutine<VideoPanel>(kCloseRoutine, &VideoPanel::CloseRoutine);
    return true;
  }();
  (void)registered;
}

void VideoPanel::Start() {
  if (panelGroup != nullptr) {
    panelGroup->set_alpha(0.0f);
    // Transparency alone would leave the invisible panel catching taps.
    panelGroup->set_blocksRaycasts(false);
  }
}

void VideoPanel::OnEnable() {
  // Taking the listeners off first keeps one registration of each if this runs twice without a
  // disable between; otherwise one tap could call Open twice.
  OnDisable();
  if (openButton != nullptr) openButton->onClick().AddListener(this, &VideoPanel::Open);
  if (closeButton != nullptr) closeButton->onClick().AddListener(this, &VideoPanel::Close);
  if (secondOpenButton != nullptr) secondOpenButton->onClick().AddListener(this, &VideoPanel::Open);
  app::MessageHub::Subscribe(S(vc::kCloseEventName), this, &VideoPanel::Close);
}

void VideoPanel::OnDisable() {
  if (openButton != nullptr) openButton->onClick().RemoveListener(this, &VideoPanel::Open);
  if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &VideoPanel::Close);
  if (secondOpenButton != nullptr) secondOpenButton->onClick().RemoveListener(this, &VideoPanel::Open);
  app::MessageHub::Unsubscribe(S(vc::kCloseEventName), this, &VideoPanel::Close);
}

void VideoPanel::Open() {
  if (openButton != nullptr) openButton->gameObject()->SetActive(false);
  if (contentGroup != nullptr) LeanTween::alphaCanvas(contentGroup, 0.0f, 0.25f);
  if (openExtra != nullptr) openExtra->gameObject()->SetActive(true);
  if (closedExtra != nullptr) closedExtra->SetActive(false);
  if (panelGroup != nullptr) {
    LeanTween::alphaCanvas(panelGroup, 1.0f, 0.25f);
    panelGroup->set_blocksRaycasts(true);
  }
  StartCoroutine(OpenRoutine());
}

platform::IEnumerator VideoPanel::OpenRoutine() {
  if (SoundOn()) SetMusicVolume(0.0f, vc::kMusicObjectNames.size());
  // The wait equals the 0.25 s fades begun in Open, so playback starts as they end.
  co_yield platform::WaitForSeconds(0.25f);
  if (const Ref<platform::VideoStreamPlayer> player = Player()) player->PlayUrl(videoUrl);
}

void VideoPanel::Close() { StartCoroutine(kCloseRoutine); }

platform::IEnumerator VideoPanel::CloseRoutine() {
  if (openButton != nullptr) openButton->gameObject()->SetActive(true);
  if (contentGroup != nullptr) LeanTween::alphaCanvas(contentGroup, 1.0f, 0.25f);
  if (openExtra != nullptr) openExtra->gameObject()->SetActive(false);
  if (closedExtra != nullptr) closedExtra->SetActive(true);
  if (const Ref<platform::VideoStreamPlayer> player = Player()) player->Stop();
  if (panelGroup != nullptr) {
    LeanTween::alphaCanvas(panelGroup, 0.0f, 0.25f);
    panelGroup->set_blocksRaycasts(false);
  }
  // The volume is read from the stored preference, not from a value saved at opening, so a change
  // made meanwhile is honoured.
  if (SoundOn())
    SetMusicVolume(app::ProtectedPrefs::GetFloatOrDefault(S(tc::kMusicVolumeKey), 1.0f), vc::kMusicObjectNames.size());
  // This yield makes the function a coroutine; without one it would be a plain function that
  // returns no value.
  co_yield nullptr;
}

}  // namespace game
