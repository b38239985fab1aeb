#pragma once
// The options panel of the match scene: resume, leave, restart (with its
// cost in map mode), rematch with the players' choices exchanged, and the
// two volume sliders. While it is open the game is paused, except in a
// public online match; its tweens ignore the time scale and its waits count
// real time.
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class InGameOptionsOverlay : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Button> resumeButton;
  platform::Ref<platform::Button> leaveButton;
  platform::Ref<platform::Button> restartButton;
  platform::Ref<platform::Button> restartCostButton;
  platform::Ref<platform::Button> rematchButton;
  platform::Ref<platform::Button> openButton;
  platform::Ref<platform::Slider> soundSlider;
  platform::Ref<platform::Slider> musicSlider;
  bool isOpen = false;
  platform::Ref<platform::Text> costLabel;
  platform::Ref<platform::GameObject> removedOnStart;
  bool previewPlaying = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

  void Resume();
  void Leave();
  void Restart();
  void Rematch();
  void Open();
  void SetSoundVolume(float x);
  void SetMusicVolume(float x);
  // Closes the panel when it is open; the confirmation overlays call it.
  void CloseIfOpen();

  platform::IEnumerator OpenRoutine();
  platform::IEnumerator CloseRoutine();
  platform::IEnumerator LeaveRoutine();
  platform::IEnumerator ConfigureButtonsRoutine();
  platform::IEnumerator SoundPreviewRoutine();

  // The panel in the match scene under `canvas`, with its open button; the
  // prefabs of the confirmation overlays and the pause overlay registered.
  static platform::Ref<InGameOptionsOverlay> Build(const platform::Ref<platform::GameObject>& canvas);
  static void RegisterPrefabs();

 private:
  // The open button usable only while the camera stands still; its state.
  bool FollowCamera();
  void AttachPanelButtons();
  void DetachPanelButtons();
  void RestartOrRematch(bool rematch);
  platform::IEnumerator CloseSteps();
  platform::Ref<platform::RectTransform> Box() const;
  // Stacks the shown buttons and the volume rows down the box.
  void ArrangeColumn();
  // The end panel steps aside while the panel is open, and comes back.
  void SetEndPanelsAside(bool aside);
  std::vector<platform::Ref<platform::CanvasGroup>> asideGroups_;
};

}  // namespace game
