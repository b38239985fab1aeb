#pragma once
// The online role screen: two role buttons that start online play as host
// or as client, two return buttons back to the mode menu, a popup with its
// own close button, and a hint that fades in when no button has been
// pressed within the first 12 s. In a friend match only the client button
// shows, centred, and no hint.
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class NetworkRelay;

class HintDelayScreen : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Button> clientButton;
  platform::Ref<platform::Button> firstReturnButton;
  platform::Ref<platform::Button> secondReturnButton;
  platform::Ref<platform::CanvasGroup> popupGroup;
  platform::Ref<platform::Button> popupCloseButton;
  platform::Ref<platform::CanvasGroup> hintGroup;
  platform::Ref<platform::Button> hostButton;
  float elapsed = 0;
  bool hintSuppressed = false;
  // Opened from the online menu for a new public match: the host button is
  // offered too (otherwise only while a kept session of this device hosts).
  bool offerHosting = false;

  HintDelayScreen();
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnFirstReturnButton();
  void OnSecondReturnButton();
  void OnClientButton() { SelectRole(1); }
  void OnHostButton() { SelectRole(0); }
  void OnPopupCloseButton();
  void SelectRole(int role);

  platform::IEnumerator ClosePopupRoutine();
  platform::IEnumerator OpenPopupRoutine();
  static platform::IEnumerator WaitFrameRoutine();
  static platform::Ref<NetworkRelay> FindLocalRelay();

 private:
  platform::Ref<platform::RectTransform> PopupBody() const;
  bool FriendMatch() const;
};

}  // namespace game
