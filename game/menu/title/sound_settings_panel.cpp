/*
 * Runs the volume overlay: opening and closing go through two coroutines that slide and fade the
 * panel while scaled time stands at 0, so their tweens and waits use real time. isOpen follows the
 * panel itself and changes inside the routines, while the shared anyOpen follows the requests and
 * changes at once. The sliders write squared positions to the protected settings, from which the
 * sound helpers take their volumes. Disabling the panel undoes whatever an unfinished routine
 * would have left behind.
 */
#include "game/menu/title/sound_settings_panel.h"

#include <cmath>

#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = menu_config;
using platform::LeanTween;
using platform::Ref;

namespace {
std::string S(std::string_view v) { return std::string(v); }
constexpr int kEaseOutBack = 27;
constexpr int kEaseInBack = 26;
}  // namespace

SoundSettingsPanel::SoundSettingsPanel() {
  // The static makes the registration run once for the whole program, at the first panel built.
  // Open and Close start the routines by these names, so the names must be registered before
  // either is called.
  static const bool registered = [] {
    RegisterCoroutine<SoundSettingsPanel>(S(cfg::kSoundShowRoutineName), &SoundSettingsPanel::ShowRoutine);
    RegisterCoroutine<SoundSettingsPanel>(S(cfg::kSoundHideRoutineName), &SoundSettingsPanel::HideRoutine);
    return true;
  }();
  (void)registered;
}

Ref<platform::CanvasGroup> SoundSettingsPanel::Group() const { return gameObject()->GetComponent<platform::CanvasGroup>(); }

// The frame is by position the second child, so the order of the panel's children matters. With
// fewer than two children it is null, and callers skip the slide.
Ref<platform::RectTransform> SoundSettingsPanel::Frame() const {
  if (transform()->childCount() < 2) return nullptr;
  return transform()->GetChild(1).As<platform::RectTransform>();
}

void SoundSettingsPanel::Awake() {
  if (Ref<platform::CanvasGroup> group = Group()) {
    group->set_alpha(0);
    group->set_blocksRaycasts(false);
  }
  if (Ref<platform::RectTransform> frame = Frame()) frame->set_localPosition(platform::Vector3(0, 1080, 0));
}

void SoundSettingsPanel::OnEnable() {
  using app::ProtectedPrefs;
  // A missing volume is stored as full, so that other readers of these keys find a value as well.
  for (std::string_view key : {cfg::kEffectsVolumeKey, cfg::kMusicVolumeKey})
    if (!ProtectedPrefs::HasKey(S(key))) ProtectedPrefs::SetFloat(S(key), 1.0f);
  // The sliders are set before their listeners are added below; the other way round, merely
  // showing the stored values would write them back and play a preview. A stored 0.25 puts the
  // slider at 0.5.
  if (effectsSlider != nullptr)
    effectsSlider->set_value(std::sqrt(ProtectedPrefs::GetFloatOrDefault(S(cfg::kEffectsVolumeKey), 1.0f)));
  if (musicSlider != nullptr)
    musicSlider->set_value(std::sqrt(ProtectedPrefs::GetFloatOrDefault(S(cfg::kMusicVolumeKey), 1.0f)));
  if (openButton != nullptr) openButton->onClick().AddListener(this, &SoundSettingsPanel::Open);
  if (effectsSlider != nullptr) effectsSlider->onValueChanged().AddListener(this, &SoundSettingsPanel::OnEffectsVolumeChanged);
  if (musicSlider != nullptr) musicSlider->onValueChanged().AddListener(this, &SoundSettingsPanel::OnMusicVolumeChanged);
}

void SoundSettingsPanel::OnDisable() {
  if (openButton != nullptr) openButton->onClick().RemoveAllListeners();
  if (closeButton != nullptr) closeButton->onClick().RemoveAllListeners();
  if (effectsSlider != nullptr) effectsSlider->onValueChanged().RemoveAllListeners();
  if (musicSlider != nullptr) musicSlider->onValueChanged().RemoveAllListeners();
  // A panel disabled while open must not leave the game paused or the back
  // key ignored: it gives back the time scale it held and its open flag.
  if (holdsTimeScale_) {
    platform::Time::set_timeScale(1.0f);
    holdsTimeScale_ = false;
  }
  // The flag is shared by all panels, so a panel that was not open leaves it alone.
  if (isOpen) anyOpen = false;
  isOpen = false;
  // A preview cut short by the disabling cannot clear this flag itself, and left set it would
  // block every later preview.
  previewPlaying = false;
  if (Ref<platform::CanvasGroup> group = Group()) {
    group->set_alpha(0);
    group->set_blocksRaycasts(false);
  }
}

void SoundSettingsPanel::Open() {
  anyOpen = true;
  menu_sound::PlayOneShot(cfg::kClickSound);
  // The show routine sets isOpen before its first wait, so a second press plays the click again
  // but starts no second slide.
  if (!isOpen) StartCoroutine(S(cfg::kSoundShowRoutineName));
}

void SoundSettingsPanel::OnClosePressed() {
  menu_sound::PlayOneShot(cfg::kClickSound);
  Close();
}

void SoundSettingsPanel::Close() {
  // isOpen stays true until the hide routine has finished, about half a second later.
  if (isOpen) StartCoroutine(S(cfg::kSoundHideRoutineName));
  anyOpen = false;
}

void SoundSettingsPanel::OnEffectsVolumeChanged(float x) {
  // Squaring gives finer steps at the quiet end: position 0.5 stores 0.25, and 0.1 stores 0.01.
  app::ProtectedPrefs::SetFloat(S(cfg::kEffectsVolumeKey), x * x);
  if (!previewPlaying) StartCoroutine(PreviewRoutine());
}

void SoundSettingsPanel::OnMusicVolumeChanged(float x) {
  app::ProtectedPrefs::SetFloat(S(cfg::kMusicVolumeKey), x * x);
  // The volume is stored even with the sound off; only the playing emitters are left as they are.
  if (!menu_sound::SoundOn()) return;
  for (std::string_view name : {cfg::kMenuMusicName, cfg::kThirdMusicName, cfg::kOnlineMusicName, cfg::kSecondMusicName}) {
    if (Ref<platform::StudioEventEmitter> emitter = menu_sound::Emitter(name)) menu_sound::ApplyMusicVolume(*emitter);
  }
}

platform::IEnumerator SoundSettingsPanel::ShowRoutine() {
  isOpen = true;
  platform::Time::set_timeScale(0);
  holdsTimeScale_ = true;
  if (Ref<platform::CanvasGroup> group = Group()) LeanTween::alphaCanvas(group, 1, 0.25f).setIgnoreTimeScale(true);
  if (Ref<platform::RectTransform> frame = Frame())
    LeanTween::moveY(frame, 0, 0.5f).setEase(kEaseOutBack).setIgnoreTimeScale(true);
  co_yield platform::WaitForSecondsRealtime(0.5f);
  // The close button starts to listen after the slide has ended, so the panel cannot be closed
  // halfway in.
  if (closeButton != nullptr) closeButton->onClick().AddListener(this, &SoundSettingsPanel::OnClosePressed);
  if (Ref<platform::CanvasGroup> group = Group()) group->set_blocksRaycasts(true);
  co_yield nullptr;
}

platform::IEnumerator SoundSettingsPanel::HideRoutine() {
  // Removed first, so that a second press during the slide cannot start another hide.
  if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &SoundSettingsPanel::OnClosePressed);
  if (Ref<platform::RectTransform> frame = Frame())
    LeanTween::moveY(frame, 1080, 0.5f).setEase(kEaseInBack).setIgnoreTimeScale(true);
  // The frame slides alone for 0.25 s and the fade takes the other 0.25 s, so both end together at
  // 0.5 s.
  co_yield platform::WaitForSecondsRealtime(0.25f);
  if (Ref<platform::CanvasGroup> group = Group()) LeanTween::alphaCanvas(group, 0, 0.25f).setIgnoreTimeScale(true);
  co_yield platform::WaitForSecondsRealtime(0.25f);
  if (Ref<platform::CanvasGroup> group = Group()) group->set_blocksRaycasts(false);
  isOpen = false;
  // Time goes back to exactly 1, whatever the scale was before the panel opened.
  platform::Time::set_timeScale(1.0f);
  holdsTimeScale_ = false;
  co_yield nullptr;
}

platform::IEnumerator SoundSettingsPanel::PreviewRoutine() {
  if (!menu_sound::SoundOn()) co_return;
  previewPlaying = true;
  platform::EventInstance instance;
  try {
    instance = platform::RuntimeManager::CreateInstance(S(cfg::kClickSound));
  } catch (const std::exception& error) {
    platform::Debug::LogException(error);
    previewPlaying = false;
    co_return;
  }
  instance.setVolume(menu_sound::EffectsVolume());
  instance.start();
  platform::PLAYBACK_STATE state = platform::PLAYBACK_STATE::STOPPED;
  instance.getPlaybackState(state);
  const float started = platform::Time::realtimeSinceStartup();
  // An instance that is stopped right after its start is not playing, so the flag is cleared at
  // once and the next slider move may try again.
  if (state == platform::PLAYBACK_STATE::STOPPED) {
    previewPlaying = false;
    co_return;
  }
  co_yield nullptr;
  // The instance plays on after the gap; the routine ends then, so that a
  // sound that never stops cannot keep it alive.
  for (;;) {
    // Real time is used because scaled time stands still while the panel is open. With a 2 s
    // click, a two-second drag starts previews at about 0, 0.6, 1.2 and 1.8 s; a shorter click
    // frees the flag as soon as it ends.
    if (platform::Time::realtimeSinceStartup() - started >= kPreviewGapSeconds) {
      previewPlaying = false;
      co_return;
    }
    instance.getPlaybackState(state);
    if (state == platform::PLAYBACK_STATE::STOPPED) {
      previewPlaying = false;
      co_return;
    }
    co_yield nullptr;
  }
}

}  // namespace game
