#pragma once
// Stand-in for the online layer's `NetworkRelay` (each player's networked
// relay object) until online play is built: the network state the controller
// reads of it, and a record of the commands the controller sends through it.
// The real relay replaces this header; it reads the network layer's own
// state and sends the commands to the host.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace game {

class NetworkRelay : public platform::MonoBehaviour {
 public:
  // The network layer's state of the relay's object.
  bool isServer = false;
  bool isClient = false;
  bool hasConnectionToClient = false;
  bool hasConnectionToServer = false;

  struct SentCommand {
    std::string name;
    int seat = -1;
    int count = 0;
    float time = 0.0f;
  };
  std::vector<SentCommand> sent;

  void CallCmdSwitchPlayerPanelB() { sent.push_back({"SwitchPlayerPanelB", -1, 0, 0.0f}); }
};

}  // namespace game
