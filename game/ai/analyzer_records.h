#pragma once
// The plain records of the move-search analyser: its board copy (the
// players' cards and workers, heights, occupancy, the player to move) and
// one move or build step. Cells are 0..4 on both axes (board x + 2).
#include <array>
#include <string>
#include <vector>

namespace game {

struct SearchWorker {
  int x = 0;  // 0..4 (board x + 2)
  int y = 0;
  // 0 idle, 1 to move, 2 to build, 3 done.
  int phase = 0;
  std::string cardName;
  void AdvancePhase();
};

struct SearchPlayer {
  std::string cardName;
  std::vector<SearchWorker> workers;
};

// The analyser's position record.
struct AiSearchContext {
  // [x][y], x and y 0..4; levels 0-3, 4 a dome.
  std::array<std::array<int, 5>, 5> heights{};
  std::array<std::array<bool, 5>, 5> occupancy{};
  int playerCount = 0;
  int currentPlayer = 0;
  std::vector<SearchPlayer> players;
};

// One move or build step of the analyser. `mover` is the side to move on
// the analyser's board when the step was made; `score` the ordering score
// the generation gives it; `priority` marks a step taken from the cutoff
// table.
struct StepRecord {
  int kind = 0;  // 1 move, 2 build
  int fromX = 0;
  int fromY = 0;
  int toX = 0;
  int toY = 0;
  int player = 0;
  int worker = 0;
  int mover = 0;
  int score = 0;
  bool priority = false;

  StepRecord() = default;
  StepRecord(int kind, int player, int worker, int fromX, int fromY, int toX, int toY, int mover,
             int score)
      : kind(kind), fromX(fromX), fromY(fromY), toX(toX), toY(toY), player(player), worker(worker),
        mover(mover), score(score) {}
  static StepRecord CopyFrom(const StepRecord& s) { return s; }
};

}  // namespace game
