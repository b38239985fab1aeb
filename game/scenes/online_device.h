#pragma once
// One device of a seeded online match in its own process: it finds the other
// device through the match directory (the host creates the match, the guest
// lists and joins it), both play the same placement, then each plays a
// seeded legal text on its own turn through its relay until the match is
// decided or the ply limit is reached; the other device replays every text.
// Every wait is bounded; the device stops by itself and prints one line,
// "history <plies> <hash>", that both devices must agree on.
#include <cstdint>
#include <string>

namespace game {

struct OnlineDeviceOptions {
  bool host = true;
  std::string directoryAddress = "127.0.0.1";
  uint16_t directoryPort = 7776;
  // The host's listening port; 0: a free one the system picks (the match
  // directory tells the guest).
  uint16_t gamePort = 0;
  unsigned seed = 1;
  int maxPlies = 80;
  int frameLimit = 60000;  // frames of about 1 ms
};

// 0 when the match was played to its end (or the ply limit) in step with the
// other device; another code names the step that failed.
// A guest the host refused in words (the match is full) gets code 10 and
// those words in `historyLine`.
int RunOnlineDevice(const OnlineDeviceOptions& options, std::string& historyLine);

}  // namespace game
