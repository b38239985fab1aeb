#pragma once
// The progression map screen: a tall, vertically scrolled map of nodes in
// eight sections. It places the map on the node last opened (or the lowest
// available one), bounds the scrolling by the furthest unlocked node, tours
// the nodes a won stage has just opened, zooms into a node while its detail
// screen is open, and reopens the detail of a node whose stage was just won.
#include <string>
#include <vector>

#include "platform/audio/emitter.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class ItemStateScreen;
class SetupEntryList;

class SwipeListScreen : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> mapContent;
  platform::Ref<platform::CanvasGroup> zoomGroup;
  platform::Ref<SetupEntryList> cardList;
  platform::Ref<platform::ScrollRect> scrollRect;
  bool resultPending = false;
  bool detailOpen = false;
  platform::Ref<platform::CanvasGroup> introCover;
  platform::Ref<platform::CanvasGroup> blinkGroup;
  float scrollLimit = -10340.0f;
  bool scrollEnabled = false;
  std::vector<platform::Ref<ItemStateScreen>> tourNodes;
  // How long the opening scroll takes: 0.5 s, or 2 s after a result.
  float focusDuration = 0.5f;

  void Start() override;
  platform::IEnumerator StartRoutine();
  void Update() override;
  void FocusMap();
  platform::IEnumerator TourRoutine();
  platform::IEnumerator FocusNodeRoutine(std::string nodeName);
  platform::IEnumerator ResumeMapRoutine();
  void OnBackClicked();
  void EnableScrolling() { scrollEnabled = true; }
  bool IsResultPending() const { return resultPending; }
  void ShowNotice(const std::string& cardName);
  void LogNodeNames();
  void SpendRefillUnit();
  platform::IEnumerator IdleRoutine();
  static platform::IEnumerator ShowPopupRoutine(std::string text, bool placed);
  static void PlayEmitterIfStopped(const platform::Ref<platform::StudioEventEmitter>& emitter);
  // The last character of the current-stage setting as a digit (0 when the
  // setting is missing, empty or does not end in a digit).
  static int LastPlayedLevel();

  // The section offset that shows a node; a node outside the eight sections
  // counts as the start node's.
  static float SectionOffsetOf(const ItemStateScreen& node);
  // The scroll target for a node (section offset less its own y, lowered on
  // wide screens for the special nodes).
  static float TargetYOf(const ItemStateScreen& node);
  static float ScreenRatio();

 private:
  void MakeOpenNodeMarker();
};

}  // namespace game
