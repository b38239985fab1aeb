#pragma once
// Stand-in for the online relay `NetworkRelay` (the networked behaviour on
// every player's network object) until online play is built: the messages
// the controller sends through it. The play-sound and ready-count commands
// really travel to the host and remote calls back to every device over the
// engine layer's network; the other commands are only recorded, for tests to
// read. The real relay replaces this header; the names stay.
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
  void CallCmdUndoLastTurn() { sentCommands.push_back("UndoLastTurn"); }
  void CallCmdPlaySoundOneShot(const std::string& path);
  void CallCmdIncrementSyncedInt();

  // Host bodies and the remote-call body.
  void CmdPlaySoundOneShot(const std::string& path);
  void RpcPlaySoundOneShot(const std::string& path);
  // Finds the controller by its object name and counts one more ready device.
  void CmdIncrementSyncedInt();

  static bool Register();

  // Recorded commands with their values.
  struct SentCommand {
    std::string name;
    int seat = -1;
    int count = 0;
    float time = 0.0f;
  };
  std::vector<SentCommand> sent;
  void CallCmdSyncHistoryCount(int seat, int count) { sent.push_back({"SyncHistoryCount", seat, count, 0.0f}); }
  void CallCmdHandlePlayerLeft(int seat) { sent.push_back({"HandlePlayerLeft", seat, 0, 0.0f}); }
  void CallCmdSyncRemainingTime(float time) { sent.push_back({"SyncRemainingTime", -1, 0, time}); }
  void CallCmdSwitchPlayerPanelB() { sent.push_back({"SwitchPlayerPanelB", -1, 0, 0.0f}); }
  std::vector<int> selectOptionCommands;  // CallCmdSelectCardOption(index)
  std::vector<int> resignCommands;        // CallCmdResign(seat)
  void CallCmdSelectCardOption(int index) { selectOptionCommands.push_back(index); }
  void CallCmdResign(int seat) { resignCommands.push_back(seat); }
};

// Test support: a network manager on this device that hosts a match over the
// in-memory network, with a player object carrying the relay; frames are
// stepped (at most a bounded number) until the relay exists. The host's own
// player is both server and client with connections both ways, so it is the
// local relay for either stored role.
platform::Ref<NetworkRelay> StartLocalHostRelay();

}  // namespace game
