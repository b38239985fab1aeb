#pragma once
// Scene settings and references of the match controller.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace game {

struct SceneSettings {
  platform::Ref<platform::Object> cardCatalog;
  std::string logFilePath;
  int reportValue = 0;
  platform::Ref<platform::GameObject> reportPanel;
  int playerCount = 2;
  // Scene setting: a turn whose only way on is the resign text is lost by force.
  bool autoResignEnabled = false;
  bool evaluationEnabled = false;
  bool evaluationReady = false;
  bool evaluationShown = false;
  std::string musicModeText;
  int workersPerPlayer = 2;  // match reset: 2
  platform::Ref<platform::GameObject> blockPrefabLevel1;
  platform::Ref<platform::GameObject> blockPrefabLevel2;
  platform::Ref<platform::GameObject> blockPrefabLevel3;
  platform::Ref<platform::GameObject> domePrefab;
  platform::Ref<platform::GameObject> cellPrefab;
  platform::Ref<platform::Object> cellInputTarget;
  // The worker piece prefabs, by worker index (a placement may name another
  // index); and the indicator rate every placed worker gets.
  std::vector<platform::Ref<platform::GameObject>> workerPrefabs;
  float indicatorRate = 1.0f;

  void ResetForMatch() { workersPerPlayer = 2; }
};

}  // namespace game
