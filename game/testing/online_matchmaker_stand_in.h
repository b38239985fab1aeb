#pragma once
// Stand-ins for the public match finder's static connection state
// (`OnlineMatchmaker`) and the saved-games glue (`SaveDataSync`) until online
// play and the save data are built: the fields the controller's leave
// handling and statistics touch. The real classes replace this header.
#include <string>

#include "platform/core/ref.h"
#include "platform/net/network_manager.h"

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

struct SaveDataSync {
  static bool& saving() {
    static bool flag = false;
    return flag;
  }
  static int& openRequests() {
    static int count = 0;
    return count;
  }
  // The platform's saved-games service is not connected: the request is
  // counted and does nothing else.
  static void OpenSavedGame(const std::string& /*name*/) { ++openRequests(); }
};

}  // namespace game
