#pragma once
// The online menu of the menu scene: quick match, the friend match panel,
// the lobby, and close; the online progress track, the notice of an
// opponent who timed out, the pending refill rewards, and the cancel of a
// search still running in the background. Choices go to the online scene
// only through stored settings, which the match finder reads.
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "game/panels/friend_panel_host.h"

namespace game {

class MainMenuController;
class FriendMatchPanel;

class OnlineMenuScreen : public FriendPanelHost {
 public:
  platform::Ref<platform::CanvasGroup> menuGroup;
  platform::Ref<platform::Button> quickMatchButton;
  platform::Ref<platform::Button> friendButton;
  platform::Ref<platform::Button> lobbyButton;
  platform::Ref<platform::Button> closeButton;
  platform::Ref<MainMenuController> mainMenu;
  platform::Ref<FriendMatchPanel> friendPanel;
  platform::Ref<platform::CanvasGroup> overlayGroup;
  platform::Ref<platform::RectTransform> progressTrack;
  platform::Ref<platform::CanvasGroup> progressGroup;
  platform::Ref<platform::GameObject> effectParent;
  platform::Ref<platform::Graphic> menuGraphic;
  std::string quickMatchText;
  std::string cancelSearchText;
  std::string opponentLeftText;
  std::string noConnectionText;

  OnlineMenuScreen();
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnQuickMatchClicked();
  void OnFriendMatchClicked();
  void OnLobbyClicked();
  void OnCloseClicked();
  void StartWithIndex(int instant) override;
  platform::Ref<platform::CanvasGroup> OverlayGroup() const override { return overlayGroup; }
  void ShowMessagePopup(const std::string& text, bool placed);

  platform::IEnumerator PulseRoutine();
  platform::IEnumerator FriendSparkRoutine();
  platform::IEnumerator AmbientEffectRoutine();
  platform::IEnumerator OpenRoutine(int instant);
  platform::IEnumerator ShowProgressRoutine(bool instant);
  platform::IEnumerator FadeInProgressRoutine(float delay, float duration);
  platform::IEnumerator CloseRoutine();
  platform::IEnumerator OpenFriendPanelRoutine();
  platform::IEnumerator ShowPendingRewardsRoutine();

  // The online menu's prefabs (notices, popup, count label, the effects,
  // which remove themselves) and a menu with its friend panel under
  // `canvas`, as the menu scene holds them.
  static void RegisterPrefabs();
  static platform::Ref<OnlineMenuScreen> Build(const platform::Ref<platform::GameObject>& canvas,
                                               const platform::Ref<MainMenuController>& mainMenu);

 private:
  // The background-search flag holds its on value.
  static bool SearchInBackground();
  bool Offline() const;
};

}  // namespace game
