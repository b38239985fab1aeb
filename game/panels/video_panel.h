#pragma once
// A menu panel that plays a video from a configured address: opening hides
// its open button, fades the screen behind it out and the panel in, mutes
// the scene's music (while the sound is on) and a quarter second later plays
// the video in the scene's streaming player; closing (its button or the
// hub's video-close event) stops the video, restores the screen and gives
// the music its stored volume back.
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class VideoPanel : public platform::MonoBehaviour {
 public:
  VideoPanel();

  platform::Ref<platform::Button> openButton;
  platform::Ref<platform::Button> secondOpenButton;
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::CanvasGroup> panelGroup;
  platform::Ref<platform::CanvasGroup> contentGroup;
  platform::Ref<platform::Component> openExtra;
  platform::Ref<platform::GameObject> closedExtra;
  std::string videoUrl;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Open();
  void Close();
  platform::IEnumerator OpenRoutine();
  platform::IEnumerator CloseRoutine();
};

}  // namespace game
