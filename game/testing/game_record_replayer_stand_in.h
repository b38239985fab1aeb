#pragma once
// Stand-in for the record replayer's shared count until the replay tools are
// built: the number of record moves replayed, which the controller raises
// when it plays an automatic pass. The real replayer replaces this header.
namespace game {

struct GameRecordReplayer {
  static int& replayedCount() {
    static int count = 0;
    return count;
  }
};

}  // namespace game
