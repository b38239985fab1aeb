#pragma once
// The sound settings overlay: two volume sliders (effects and music) that
// show the square root of the stored volume and store the square of their
// position. It slides down over the screen and stops scaled time while it
// is shown; the effects slider previews the click sound, the music slider
// sets the volume of the four kept music emitters at once.
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class SoundSettingsPanel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Button> openButton;
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Slider> effectsSlider;
  platform::Ref<platform::Slider> musicSlider;
  bool isOpen = false;
  bool previewPlaying = false;

  // True from an open request until the next close request (or until the
  // panel is disabled).
  static inline bool anyOpen = false;

  // The shortest gap between two previews while the effects slider moves.
  static constexpr float kPreviewGapSeconds = 0.6f;

  SoundSettingsPanel();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Open();
  void OnClosePressed();
  void Close();
  void OnEffectsVolumeChanged(float x);
  void OnMusicVolumeChanged(float x);

  platform::IEnumerator ShowRoutine();
  platform::IEnumerator HideRoutine();
  platform::IEnumerator PreviewRoutine();

 private:
  platform::Ref<platform::CanvasGroup> Group() const;
  platform::Ref<platform::RectTransform> Frame() const;
  // Set while this panel holds the time scale at 0.
  bool holdsTimeScale_ = false;
};

}  // namespace game
