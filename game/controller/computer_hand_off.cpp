// The computer's hand-off: what the bridge reads of the controller, taken
// here on the controller's side as a copy, so that game/ai reads nothing of
// the controller.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/game_manager.h"
#include "platform/core/object.h"

namespace game {

void AIEngineBridge::Initialize() {
  platform::Ref<platform::GameObject> controller = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  gameManager = controller != nullptr ? controller->GetComponent<GameManager>() : nullptr;
  state.store(kBridgeIdle);
}

bool AIEngineBridge::ResyncMatches(std::string_view modeText) {
  BridgeMatchCopy copy;
  GameManager* gm = gameManager.get();
  if (gm != nullptr) {
    copy.match = gm->links.match.get();
    copy.modeText = gm->links.modeText.value_or(std::string());
    copy.powers.reserve(gm->board.players.size());
    for (const PlayerState& p : gm->board.players) copy.powers.push_back(GameManager::MapCardName(p.cardName));
    copy.log = [gm](std::string_view line) { gm->AddLogLine(line); };
  }
  return RebuildMatches(modeText, copy);
}

}  // namespace game
