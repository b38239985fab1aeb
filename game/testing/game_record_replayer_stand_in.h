#pragma once
// Stand-in for the game-record replayer until the replay tools are built:
// only its count of replayed record moves, which the after-step handler
// raises when it plays an automatic pass. The real component replaces this
// header; the name stays.
namespace game {

struct GameRecordReplayer {
  static int& replayedCount() {
    static int count = 0;
    return count;
  }
};

}  // namespace game
