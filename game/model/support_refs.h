#pragma once
// Support objects and component references. The AI, bridge,
// analyser and HUD components come with their subsystems; until then they are
// held as plain behaviours.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

struct SupportRefs {
  // The remote score service's bridge of the scene; may be absent.
  platform::Ref<platform::MonoBehaviour> serviceBridge;
  // The bridge has been asked for the local player's entry.
  bool serviceFetchStarted = false;
  std::vector<std::string> sequenceList;
  platform::Ref<platform::Sprite> directionSprite;
  platform::Ref<platform::Sprite> cornerIconSprite;
  platform::Ref<platform::Sprite> counterIconSprite;
  platform::Ref<platform::Sprite> cardHintSprite;
  platform::Ref<platform::Sprite> finishHintSprite;
  platform::Ref<platform::MonoBehaviour> aiController;
  platform::Ref<platform::MonoBehaviour> searchAnalyzer;
  platform::Ref<platform::MonoBehaviour> aiBridge;
  platform::Ref<platform::MonoBehaviour> hud;
  bool listSwitch = false;
  // The pass hint's image and label (scene settings).
  platform::Ref<platform::Sprite> passHintSprite;
  std::string passHintLabelText = "Pass";
};

}  // namespace game
