#pragma once
// The menu's video panel: it drops in from above, and each of its two video
// buttons mutes the music, hides the panel and the screen behind it and
// plays its video (the address completed with the base address) in the
// scene's streaming player; the close button restores the music volume.
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class OnlineMenuPanel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::CanvasGroup> panelGroup;
  platform::Ref<platform::RectTransform> panelRoot;

  void Start() override;
  void InvokeNamedAction();
  void OnOpenClicked();
  void OnFirstVideoClicked();
  void OnSecondVideoClicked();
  void OnCloseClicked();
  platform::IEnumerator ShowRoutine();
  platform::IEnumerator HideRoutine();
  platform::IEnumerator PlayVideoRoutine(std::string path);

  // The address a video path is played from: paths longer than three
  // characters that do not start with the web prefix get the base address.
  static std::string VideoAddress(const std::string& path);
};

}  // namespace game
