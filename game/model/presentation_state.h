#pragma once
// Presentation objects of the match.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

struct PresentationState {
  bool cardActionSwitch = false;
  std::vector<platform::Ref<platform::GameObject>> markerObjects;
  // Turn-outcome cache of the match object, keyed by the history length.
  std::unordered_map<std::string, bool> outcomeCache;
  platform::Ref<platform::GameObject> directionIndicatorPrefab;
  platform::Ref<platform::GameObject> claimedCellsMarkerPrefab;
  platform::Ref<platform::GameObject> claimedCellsMarker;
  platform::Ref<platform::GameObject> tokenCellMarkerPrefab;
  platform::Ref<platform::GameObject> tokenCellMarker;
  platform::Ref<platform::Text> playerInfoLabel;
  platform::Ref<platform::Text> statusLabel;
  bool sequenceFastForwarding = false;
  bool sequenceHandedOver = false;
  int sequenceStep = 0;
  // The turn information label, emptied at every turn change.
  platform::Ref<platform::Text> turnInfoLabel;
  // The start-up panel shown when the match scene starts.
  platform::Ref<platform::GameObject> startupPanel;

  void ResetForMatch() {
  }
};

}  // namespace game
