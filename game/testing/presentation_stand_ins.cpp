// Stand-ins for members that the presentation and the turn steps call and
// other parts build: the turn-start presentation of a turn with a player, the
// move prompt, the synchronised toggle's sender and the step coroutines'
// bodies. Each records its call (PresentationCalls) and does the
// least the tests need.
#include <string>

#include "platform/core/coroutine.h"
#include "game/controller/controller_config.h"
#include "rules/game_state.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/online/network_relay.h"
#include "game/testing/presentation_stand_ins.h"

namespace game {

namespace {

void Record(std::string call) { testing::PresentationCalls::Get().calls.push_back(std::move(call)); }

}  // namespace


void GameManager::SendSyncValueToNetwork(bool value) { Record(std::string("SendSyncValueToNetwork:") + (value ? "1" : "0")); }


}  // namespace game
