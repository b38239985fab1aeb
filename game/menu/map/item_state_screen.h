#pragma once
// A node of the progression map: one card challenge of two or three stages.
// Its state (0 locked, 1 available, 2 done) is stored under its object name;
// a done node opens its locked successors, and the dotted paths towards them
// appear ring by ring. Tapping an available node zooms the map in and opens
// the node's detail screen over it.
#include <string>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class PopInElement;
class ScreenDataAsset;
class SwipeListScreen;

class ItemStateScreen : public platform::MonoBehaviour {
 public:
  platform::Ref<ScreenDataAsset> nodeData;
  // Set in the scene: the nodes this one opens when it is done.
  std::vector<platform::Ref<ItemStateScreen>> successors;
  // Built on creation: the nodes that list this one as a successor.
  std::vector<platform::Ref<ItemStateScreen>> predecessors;
  // One list of dots per successor, in the order of `successors`.
  std::vector<std::vector<platform::Ref<PopInElement>>> pathDots;
  // The node is available when nothing is stored yet.
  bool openAtStart = false;
  // The largest dot count of any path drawn from this node.
  int dotCountMax = 0;
  int state = 0;
  // Child 0's group: shown (raycasts on) while locked.
  platform::Ref<platform::CanvasGroup> cover;
  // The content child's group, may be missing.
  platform::Ref<platform::CanvasGroup> openLook;
  // The done mark's group, may be missing.
  platform::Ref<platform::CanvasGroup> completedMark;
  platform::Ref<SwipeListScreen> mapScreen;
  bool verbose = false;
  // Just opened by a completion: the unlock animation still has to play.
  bool revealPending = false;
  bool keepCovered = false;
  // The done mark fades in later and must not be shown at once.
  bool markDeferred = false;
  bool revealStarted = false;

  // ---- state, look, successors and paths ----
  std::string StateKey() const;
  void LoadState();
  void Awake() override;
  void LinkPredecessors();
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void ApplyStateLook();
  void OpenSuccessors();
  void BuildPathDots();
  void ApplyAchievedLook();
  static bool HasCardFlag(bool second, const std::string& recordName);
  void DeferCompletedMark();
  bool IsCovered() const;
  platform::Ref<SwipeListScreen> Holder() const { return mapScreen; }
  // The last character of the current-stage setting as a digit; 0 when the
  // setting is missing, empty or does not end in a digit.
  static int PlayedStageIndex();

  // ---- selection, detail, reveal and unlock ----
  void OnNodeClicked();
  void OpenDetail(int resultStage);
  void StartPathReveal(const std::vector<std::vector<platform::Ref<PopInElement>>>* paths);
  void KeepCovered();
  void PlayUnlockAnimation();
  void ReleaseFadedCover();
  platform::IEnumerator OpenDetailAfterFocusRoutine(std::string nodeName);
  platform::IEnumerator OpenDetailRoutine(int resultStage);
  platform::IEnumerator PathRevealRoutine();
  platform::IEnumerator StartRoutine();
  platform::IEnumerator UnlockAnimationRoutine();
  platform::IEnumerator DoneMarkRoutine();

 private:
  void ShowOpen();
  void ShowCovered();
  platform::Ref<platform::GameObject> CreateDetail(int resultStage, bool fromMap);
  void SetButtonsListening(bool on);
};

}  // namespace game
