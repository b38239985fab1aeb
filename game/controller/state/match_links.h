#pragma once
// The rules-engine match, the background threads and the mode.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "match/game_match.h"
#include "match/snapshot.h"

namespace game {

struct MatchLinks {
  // The match every move is played on; none until a match is set up.
  std::unique_ptr<match::GameMatch> match;
  std::shared_ptr<match::GameSnapshot> matchSnapshot;
  std::optional<std::string> modeText;
  std::thread aiThread;
  std::thread agentThread;
  // Written by the agent thread; read only after that thread has ended.
  std::optional<std::string> pendingMoveText;
  std::thread evalThread;
  // Set by the evaluation thread when its result is in; a new evaluation
  // waits for the last one's thread before it resets the evaluation match.
  std::shared_ptr<std::atomic<bool>> evalFinished;
  bool turnUntouched = true;
  bool turnChangeSwitch = true;
  int mode = 1;  // presentation and music mode, 1 or 2
};

}  // namespace game
