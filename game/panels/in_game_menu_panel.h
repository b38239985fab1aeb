#pragma once
// The end-of-match panels of the match scene (two layouts: with a map-mode
// play-again button, and with two result groups), their one leave flow, and
// the match restarter. A panel offers play again, play again with the cards
// exchanged, and leave; it animates itself in and is destroyed by the
// action taken.
#include <string>

#include "game/controller/panel_views.h"
#include "platform/audio/emitter.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

// The leave flow of every way out of a match: the computer opponent's log
// closed, the return destination and the music chosen, the other device
// told in an online match, and the match state marked as left for the match
// finder, which performs the exit. `confirmOverlayMusic`: the online case
// starts the node music instead of the menu music (the leave confirmation's
// form).
void RunLeaveFlow(bool confirmOverlayMusic);

class InGameMenuPanel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> titleObject;
  platform::Ref<platform::GameObject> leftFigure;
  platform::Ref<platform::GameObject> rightFigure;
  platform::Ref<platform::Button> playAgainButton;
  platform::Ref<platform::Button> mapPlayAgainButton;
  platform::Ref<platform::Button> swapButton;
  platform::Ref<platform::Button> leaveButton;
  platform::Ref<platform::GameObject> leftBanner;
  platform::Ref<platform::GameObject> rightBanner;
  platform::Ref<platform::GameObject> spawnedObject;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPlayAgainClicked();
  void OnSwapAndPlayClicked();
  void BeginWithChoice(int choice);
  void OnLeaveClicked();
  platform::IEnumerator OpenRoutine();
  platform::IEnumerator BeginMatchRoutine(int choice);
  platform::IEnumerator LeaveRoutine();
  // Plays the emitter unless its event is playing (a missing one is skipped).
  static void PlayEmitterIfStopped(platform::StudioEventEmitter* emitter);

 private:
  bool mapModeButtonAdded_ = false;
};

class InGameMenuPanelResultGroups : public EndPanelView {
 public:
  platform::Ref<platform::GameObject> titleObject;
  platform::Ref<platform::GameObject> leftFigure;
  platform::Ref<platform::GameObject> rightFigure;
  platform::Ref<platform::Button> playAgainButton;
  platform::Ref<platform::Button> swapButton;
  platform::Ref<platform::Button> leaveButton;
  platform::Ref<platform::GameObject> leftBanner;
  platform::Ref<platform::GameObject> rightBanner;
  platform::Ref<platform::CanvasGroup> outGroup;
  platform::Ref<platform::CanvasGroup> standingGroup;
  platform::Ref<platform::GameObject> spawnedObject;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPlayAgainClicked();
  void OnSwapAndPlayClicked();
  void BeginWithChoice(int choice);
  void OnLeaveClicked();
  // The first children of both result groups made opaque.
  void SetPanelsOpaque() override;
  platform::IEnumerator OpenRoutine();
  platform::IEnumerator BeginMatchRoutine(int choice);
  platform::IEnumerator LeaveRoutine();
};

class MatchRestarter : public platform::MonoBehaviour {
 public:
  void RestartSwapped();
  void Restart(int choice);
  platform::IEnumerator RestartRoutine(int choice);
};

namespace end_panels {
// The two layouts' prefabs as the match scene registers them (a panel of
// each kind with every part it animates), under `path`, headed by `title`.
void RegisterPanelPrefab(const std::string& path, bool secondKind, const std::string& title);
}  // namespace end_panels

}  // namespace game
