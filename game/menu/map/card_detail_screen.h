#pragma once
// The node detail screen: opened over the map for one node, it shows the
// node's card (name and portrait) and its two or three stages (play entry,
// picture, position icon, kind badge, opponent). A stage starts a computer
// match in the match scene; after a won stage the map reopens the screen,
// which records what the win brings (the next stage, the card, the node
// done) and closes itself.
#include <array>
#include <string>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class PanelFader;
class ScreenDataAsset;
class SetupEntryList;
class SwipeListScreen;

class CardDetailScreen : public platform::MonoBehaviour {
 public:
  platform::Ref<ScreenDataAsset> nodeData;
  platform::Ref<SetupEntryList> cardList;
  platform::Ref<platform::Image> portrait;
  std::vector<platform::Ref<platform::CanvasGroup>> stageGroups;
  std::vector<platform::Ref<platform::Button>> stageButtons;
  std::vector<platform::Ref<platform::Image>> stagePictures;
  std::vector<platform::Ref<platform::GameObject>> scoreGroups;
  std::vector<platform::Ref<platform::Graphic>> scoreGraphics;
  std::vector<platform::Ref<platform::GameObject>> opponentLabels;
  std::vector<platform::Ref<platform::Behaviour>> closeDisabled;
  std::vector<platform::Ref<platform::Image>> stageIcons;
  platform::Ref<platform::CanvasGroup> introCover;
  std::array<int, 3> stageStates{};
  platform::Ref<platform::Text> nameText;
  std::vector<platform::Ref<platform::GameObject>> kindBadges;
  platform::Ref<SwipeListScreen> mapScreen;
  bool closing = false;
  platform::Ref<PanelFader> loadingPanel;
  std::string specialLabel;

  CardDetailScreen();

  // ---- set-up ----
  void Setup(const platform::Ref<ScreenDataAsset>& data, const std::string& nodeKey, int resultStage, bool fromMap);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  platform::IEnumerator IntroRoutine();
  void InitStageStates();
  void ApplyStageKindMaterials();
  int FindEntryIndex(const std::string& text) const;
  std::string StageKey(int stage) const;
  static std::string StageKindLabel(int kind);

  // ---- play, results, close ----
  void OnPlayStage(int stage);
  void OnStageIconTapped(int stage);
  void Close();
  void HandleStageResult(const platform::Ref<ScreenDataAsset>& data, int stage);
  void AwardCard(const platform::Ref<ScreenDataAsset>& data);
  void ShowRewardNotice(const std::string& cardName);
  void StartStageMatch(const std::string& playerCard, const std::string& opponentCard, const std::string& kindText,
                       int level);
  void Update() override;
  platform::IEnumerator PlayStageRoutine(int stage);
  platform::IEnumerator StageStartTransitionRoutine();
  platform::IEnumerator LoadMatchSceneRoutine();
  platform::IEnumerator CloseRoutine();

 private:
  void SetSpecialLabelByLanguage();
  std::string DisplayNameOf(const std::string& upperName) const;
  int StageCountOnScreen() const { return static_cast<int>(stageGroups.size()); }
};

}  // namespace game
