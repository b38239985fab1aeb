/*
 * Runs the video panel from its click handlers through the coroutines that slide it, fade it and
 * start a video. Opening looks the panel up by object name, so the clicked object need not be the
 * panel itself. A video click checks the network first, then hands a path to PlayVideoRoutine,
 * which starts HideRoutine beside itself. Scene objects are looked up on each use, and a missing
 * one skips just its own step.
 */
#include "game/panels/online_menu_panel.h"

#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "platform/core/device.h"
#include "platform/services/video.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = overlays;
namespace on = overlays::online;
using platform::CanvasGroup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view text) { return std::string(text); }

// Registers at static initialisation, so StartCoroutine can find both routines by text. The names
// must match the strings passed to it below.
const bool kRegistered = [] {
  platform::MonoBehaviour::RegisterCoroutine<OnlineMenuPanel>("ShowRoutine", &OnlineMenuPanel::ShowRoutine);
  platform::MonoBehaviour::RegisterCoroutine<OnlineMenuPanel>("HideRoutine", &OnlineMenuPanel::HideRoutine);
  return true;
}();

void SetMusicVolume(float volume) {
  for (std::string_view name : {cfg::kMenuMusicName, cfg::kMapMusicName}) {
    if (platform::StudioEventEmitter* e = cfg::Emitter(name)) e->EventInstance().setVolume(volume);
  }
}

bool Offline() {
  return platform::Application::internetReachability() == platform::NetworkReachability::NotReachable;
}

}  // namespace

std::string OnlineMenuPanel::VideoAddress(const std::string& path) {
  // A path such as "videos/online-tips.mp4" gets the base address. One that starts with "http"
  // passes unchanged, and so does one of three characters or fewer, including an empty one.
  if (path.size() > 3 && path.compare(0, on::kWebPrefix.size(), on::kWebPrefix) != 0)
    return S(on::kVideoBaseAddress) + path;
  return path;
}

void OnlineMenuPanel::Start() {
  if (panelGroup != nullptr) {
    panelGroup->set_alpha(0.0f);
    panelGroup->set_blocksRaycasts(false);
  }
  // Parks the panel at the same height HideRoutine moves it back to; change the two together.
  if (panelRoot != nullptr) panelRoot->set_localPosition({0.0f, 2900.0f, 0.0f});
}

void OnlineMenuPanel::InvokeNamedAction() { StartCoroutine(S("ShowRoutine")); }

void OnlineMenuPanel::OnOpenClicked() {
  cfg::Click();
  if (const Ref<GameObject> object = GameObject::Find(on::kVideoPanelName)) {
    if (const Ref<OnlineMenuPanel> panel = object->GetComponent<OnlineMenuPanel>()) panel->InvokeNamedAction();
  }
}

void OnlineMenuPanel::OnFirstVideoClicked() {
  // Offline, the notice is all that happens: the music keeps its volume and the panel stays open.
  if (Offline()) {
    cfg::InstantiateUnder(on::kNoConnectionPrefab, GameObject::Find(on::kMenuCanvasName));
    return;
  }
  cfg::Click();
  StartCoroutine(PlayVideoRoutine(S(on::kFirstVideoPath)));
}

void OnlineMenuPanel::OnSecondVideoClicked() {
  if (Offline()) {
    cfg::InstantiateUnder(on::kNoConnectionPrefab, GameObject::Find(on::kMenuCanvasName));
    return;
  }
  cfg::Click();
  StartCoroutine(PlayVideoRoutine(S(on::kSecondVideoPath)));
}

void OnlineMenuPanel::OnCloseClicked() {
  cfg::Click();
  if (cfg::SoundOn()) SetMusicVolume(cfg::MusicVolume());
  StartCoroutine(S("HideRoutine"));
}

platform::IEnumerator OnlineMenuPanel::ShowRoutine() {
  if (panelGroup != nullptr) {
    panelGroup->set_blocksRaycasts(true);
    LeanTween::alphaCanvas(panelGroup, 1.0f, 0.5f);
  }
  if (panelRoot != nullptr) LeanTween::moveY(panelRoot, 0.0f, 0.75f).setEaseOutBack();
  co_yield nullptr;
}

platform::IEnumerator OnlineMenuPanel::HideRoutine() {
  if (panelGroup != nullptr) LeanTween::alphaCanvas(panelGroup, 0.0f, 0.5f);
  if (panelRoot != nullptr) LeanTween::moveY(panelRoot, 2900.0f, 0.75f).setEaseOutBack();
  // The wait matches the 0.5 second fade, so the panel goes on catching taps until it is
  // invisible. The slide takes 0.75 seconds and ends after this routine.
  co_yield platform::WaitForSeconds(0.5f);
  if (panelGroup != nullptr) panelGroup->set_blocksRaycasts(false);
  co_yield nullptr;
}

// The path is taken by value because the coroutine outlives the caller's temporary string; a
// reference would dangle after the first wait.
platform::IEnumerator OnlineMenuPanel::PlayVideoRoutine(std::string path) {
  if (cfg::SoundOn()) SetMusicVolume(0.0f);
  StartCoroutine(S("HideRoutine"));
  const Ref<GameObject> screen = GameObject::Find(on::kScreenGroupName);
  const Ref<CanvasGroup> screenGroup = screen != nullptr ? screen->GetComponent<CanvasGroup>() : nullptr;
  if (screenGroup != nullptr) {
    screenGroup->set_blocksRaycasts(false);
    LeanTween::alphaCanvas(screenGroup, 0.0f, 0.25f);
  }
  // Lets the menu screen finish its fade before the player starts; the panel's own fade still has
  // about 0.25 seconds to run.
  co_yield platform::WaitForSeconds(0.25f);
  const std::string address = VideoAddress(path);
  if (const Ref<GameObject> overlay = GameObject::Find(on::kVideoOverlayName)) {
    if (const Ref<platform::Transform> info = overlay->transform()->Find(on::kVideoInfoName)) {
      if (const Ref<CanvasGroup> g = info->GetComponent<CanvasGroup>()) {
        g->set_alpha(1.0f);
        g->set_blocksRaycasts(true);
      }
    }
  }
  // The player is required; without it the video is skipped (logged by the
  // lookup of the scene that lacks it).
  if (const Ref<GameObject> player = GameObject::Find(on::kVideoPlayerName)) {
    if (const Ref<platform::VideoStreamPlayer> p = player->GetComponent<platform::VideoStreamPlayer>()) p->PlayUrl(address);
  }
  co_yield nullptr;
}

}  // namespace game
