#pragma once
// Stand-in for the online relay `NetworkRelay` (the networked behaviour on
// every player's network object) until online play is built: the few
// messages the controller's relay, sound and start-up entry points send.
// Commands really travel to the host and remote calls back to every device
// over the engine layer's network; the clear-highlights command is only
// recorded. The real relay replaces this header; the names stay.
#include <string>
#include <vector>

#include "platform/net/network.h"

namespace game {

class NetworkRelay : public platform::NetworkBehaviour {
 public:
  // Ids of the stand-in's messages in the engine's delegate table.
  static constexpr int kCmdPlaySoundOneShot = 0x47A0E101;
  static constexpr int kRpcPlaySoundOneShot = 0x47A0E102;
  static constexpr int kCmdIncrementSyncedInt = 0x47A0E103;

  // The commands sent through this relay, by name, in order.
  std::vector<std::string> sentCommands;

  void CallCmdClearCellHighlights() { sentCommands.push_back("ClearCellHighlights"); }
  void CallCmdPlaySoundOneShot(const std::string& path);
  void CallCmdIncrementSyncedInt();

  // Host bodies and the remote-call body.
  void CmdPlaySoundOneShot(const std::string& path);
  void RpcPlaySoundOneShot(const std::string& path);
  // Finds the controller by its object name and counts one more ready device.
  void CmdIncrementSyncedInt();

  static bool Register();
};

}  // namespace game
