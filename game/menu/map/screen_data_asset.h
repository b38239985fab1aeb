#pragma once
// The data of one map node: its card, portrait and, per stage, the computer
// opponent's card, the stage picture, kind (1 to 5) and the level its match
// is played at. The node's stage count is the number of opponents.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

class ScreenDataAsset : public platform::Asset {
 public:
  // Card enumeration names: words joined by '_'.
  std::string card;
  platform::Ref<platform::Texture2D> portraitTexture;
  std::vector<std::string> stageOpponents = std::vector<std::string>(3);
  std::vector<platform::Ref<platform::Texture2D>> stagePictures = std::vector<platform::Ref<platform::Texture2D>>(3);
  std::vector<int> stageKinds = std::vector<int>(3, 0);
  std::vector<int> stageLevels = std::vector<int>(3, 0);

  int StageCount() const { return static_cast<int>(stageOpponents.size()); }
};

}  // namespace game
