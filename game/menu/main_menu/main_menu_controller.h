#pragma once
// The mode menu: three large mode buttons (left: the online menu in this
// scene; centre: a local match through the set-up scene; right: the
// card-detail scene), two banners, a backdrop, the home and cancel buttons,
// an information group and the signed-in player's buttons. An intro brings
// in the banners and buttons (held upright, each along its own row); a press
// during it is kept and opened when it ends. Each choice switches the music, brings the chosen button forward,
// clears the screen and hands over or loads the next scene.
#include <memory>

#include "platform/audio/emitter.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace game {

class OnlineMenuScreen;

class MainMenuController : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::RectTransform> bannerOne;
  platform::Ref<platform::RectTransform> leftModeButton;
  platform::Ref<platform::RectTransform> centreModeButton;
  platform::Ref<platform::RectTransform> rightModeButton;
  platform::Ref<platform::RectTransform> bannerTwo;
  platform::Ref<platform::CanvasGroup> cancelGroup;
  platform::Ref<platform::CanvasGroup> centreLoadingGroup;
  platform::Ref<platform::CanvasGroup> rightLoadingGroup;
  platform::Ref<platform::Component> homeButton;
  platform::Vector3 bannerTwoHome, leftHome, centreHome, rightHome, bannerOneHome;
  bool onlineMenuOpen = false;
  bool choiceReady = false;
  int pendingChoice = -1;
  platform::Ref<OnlineMenuScreen> onlineMenu;
  platform::Ref<platform::RectTransform> backdrop;
  platform::Ref<platform::CanvasGroup> infoGroup;
  platform::Ref<platform::Toggle> optionToggle;
  std::shared_ptr<platform::AsyncOperation> sceneLoad;
  float backdropScale = 1.0f;
  platform::Ref<platform::CanvasGroup> platformUserGroup;

  MainMenuController();
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnHomeButton();
  void OnCancelButton();
  void OnLeftModeButton();
  void OnCentreModeButton();
  void OnRightModeButton();
  // The players' set-up of a match on this device (up to three people or
  // computers): the local match's mode settings, then its scene.
  void OnPlayersButton();
  // The analysis board and its editor: a match scene with the analysis flag
  // on (the one switch the match scene and the computer read).
  void OnAnalysisButton();

  void SetOnlineMenuOpen(bool open) { onlineMenuOpen = open; }
  void ReturnFromOnlineMenu();

  static void PlayIfNotPlaying(platform::StudioEventEmitter& emitter);
  static void BlockInput();
  static void UnblockInput();
  void OpenChoice(int index);
  void ContinueLeftChoice();
  void ContinueCentreChoice();
  void ContinueRightChoice();

  platform::IEnumerator IntroRoutine();
  platform::IEnumerator OpenLeftRoutine();
  platform::IEnumerator OpenCentreRoutine();
  platform::IEnumerator OpenRightRoutine();
  platform::IEnumerator CancelRoutine();
  platform::IEnumerator CentreSceneRoutine();
  platform::IEnumerator RightSceneRoutine();
  platform::IEnumerator ToOnlineMenuRoutine();
  platform::IEnumerator BackFromOnlineRoutine();

 private:
  platform::Ref<platform::Button> ButtonOf(const platform::Ref<platform::RectTransform>& rect) const;
  platform::Ref<platform::Button> HomeButtonWidget() const;
  platform::Ref<platform::CanvasGroup> HomeGroup() const;
  platform::Ref<platform::Button> CancelButton() const;
  void ShowPressedSprite(const platform::Ref<platform::RectTransform>& rect) const;
  void ShowDisabledSprite(const platform::Ref<platform::RectTransform>& rect) const;
  void ShowPlatformUserGroup();
  void HideHomeButton();
  void WriteModeSettings(bool cardDetail);
  platform::IEnumerator WaitAndActivate();
};

}  // namespace game
