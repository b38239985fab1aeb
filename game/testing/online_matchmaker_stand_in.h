#pragma once
// Stand-in for the public match finder's static connection state
// (`OnlineMatchmaker`) until online play is built: the fields the
// controller's leave handling touches. The real class replaces this header.
// The saved-games glue is the real `SaveDataSync` (records/save_data_sync.h),
// included here for the callers that still reach it through this header.
#include <string>

#include "platform/core/ref.h"
#include "platform/net/network_manager.h"
#include "game/records/save_data_sync.h"

namespace game {

struct OnlineMatchmaker {
  static platform::Ref<platform::NetworkManager>& networkManager() {
    static platform::Ref<platform::NetworkManager> manager;
    return manager;
  }
  static int& stateValue() {
    static int value = 0;
    return value;
  }
  static bool& oneShotA() {
    static bool flag = false;
    return flag;
  }
  static bool& oneShotB() {
    static bool flag = false;
    return flag;
  }
};

}  // namespace game
