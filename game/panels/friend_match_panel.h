#pragma once
// The private-match panel of the online menu: one friend creates a six-digit
// match code, the other types it; either way the panel writes the online
// settings the match finder reads and loads the online scene.
#include <optional>
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "game/panels/friend_panel_host.h"

namespace game {

class FriendMatchPanel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Button> createButton;
  platform::Ref<platform::InputField> codeInput;
  platform::Ref<platform::Button> joinButton;
  platform::Ref<platform::Button> backButton;
  platform::Ref<FriendPanelHost> onlineMenu;
  bool busy = false;
  platform::Ref<platform::CanvasGroup> messageGroup;
  platform::Ref<platform::Text> messageLabel;
  platform::Ref<platform::Button> messageOkButton;
  platform::Ref<platform::CanvasGroup> noticeGroup;
  platform::Ref<platform::Button> noticeOkButton;

  void OnEnable() override;
  void OnDisable() override;
  void CreateCode();
  void JoinWithCode();
  void Back();
  void SlideIn();
  void CloseMessage();
  void CloseNotice();

  platform::IEnumerator ShowMessageRoutine(std::string text);
  platform::IEnumerator CloseMessageRoutine();
  platform::IEnumerator ShowNoticeRoutine();
  platform::IEnumerator CloseNoticeRoutine();
  platform::IEnumerator BackRoutine();

  // A new match code: six decimal digits from the system's strong random
  // source (a code a stranger could guess would let them into the match).
  static std::string NewCode();
  // A typed code is exactly six decimal digits, nothing else.
  static bool IsValidCode(const std::string& text);

 private:
  bool CommonStart();
  void WriteSettings(bool creator, const std::string& code);
};

}  // namespace game
