#pragma once
// The rules-engine match, the background threads and the mode.
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "match/game_match.h"
#include "match/snapshot.h"

namespace game {

// What one agent thread leaves: its answer (none when the agent gave none)
// or the error it died of, both written before `finished` is set (release).
struct AgentAnswer {
  std::atomic<bool> finished{false};
  std::optional<std::string> text;
  std::exception_ptr error;
};

struct MatchLinks {
  // The match every move is played on; none until a match is set up.
  std::unique_ptr<match::GameMatch> match;
  std::shared_ptr<match::GameSnapshot> matchSnapshot;
  std::optional<std::string> modeText;
  std::thread aiThread;
  std::thread agentThread;
  // The agent's answer: the empty text while waiting, none when the agent
  // gave none, otherwise its move text. Main thread only: it is copied from
  // `agentAnswer` once that thread has finished.
  std::optional<std::string> pendingMoveText;
  // The answer of the thread in `agentThread`.
  std::shared_ptr<AgentAnswer> agentAnswer;
  std::thread evalThread;
  // Set by the evaluation thread when its result is in; a new evaluation
  // waits for the last one's thread before it resets the evaluation match.
  std::shared_ptr<std::atomic<bool>> evalFinished;
  bool turnUntouched = true;
  // The record lines of the match log (record_lines.cpp): how many history
  // entries are written, and a match that follows them to know each mover.
  std::size_t recordedMoves = 0;
  std::unique_ptr<match::GameMatch> recordProbe;
  int recordMover = -1;  // the player (1-based) of the last written text
  bool turnChangeSwitch = true;
  int mode = 1;  // presentation and music mode, 1 or 2
};

}  // namespace game
