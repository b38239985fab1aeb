#pragma once
// The flags of an online search cycle: the matchmaker keeps them (its
// accessors read these), and the controller's forfeit stops the network
// manager held here and clears them, without including the matchmaker. They
// belong to the device that searches: two devices in one process (as the
// online tests run them) each have theirs.
#include <string>

#include "platform/core/device_context.h"
#include "platform/net/network_manager.h"

namespace game {

struct OnlineSearchFlags {
  platform::Ref<platform::NetworkManager> manager;
  bool matchMakerStarted = false;
  bool listRequested = false;
  // A join or a create asked of the directory and not answered yet.
  bool answerAwaited = false;
  bool bothPlayersSeen = false;
  bool startHandled = false;
  bool opponentMissing = false;
  bool ratingReady = false;
  std::string failure;
  std::string notice;

  // The current device's flags.
  static OnlineSearchFlags& Current() { return platform::Device::Current().State<OnlineSearchFlags>(); }
  // Clears the flags and the failure; the manager stays.
  void Clear() {
    matchMakerStarted = listRequested = answerAwaited = bothPlayersSeen = startHandled = false;
    opponentMissing = ratingReady = false;
    failure.clear();
    notice.clear();
  }
};

}  // namespace game
