#pragma once
// The packed cell word of the rules state.
//   bits 0-2   height state: 0-3 blocks, a dome adds 4
//   bits 3-5   owner (player number) of the worker standing here, 0 none
//   bits 6-8   that worker's slot in its owner's worker row
//   bits 9-10  owner of the token lying here, 0 none
//   bits 11-12 the token's slot
//   bit 13     cell flag A (travels with the worker)
//   bit 14     the shared token
//   bits 15-16 power flags that travel with the worker
//   bits 17-18 cell marks 1 and 2
// No accessor checks its range: callers pass words they read from the board.
#include <cstdint>

namespace rules {

struct CellCodec {
  static constexpr int kHeightMask = 0x7;
  static constexpr int kDomeBit = 0x4;
  static constexpr int kWorkerOwnerMask = 0x38;
  static constexpr int kWorkerMask = 0x1F8;
  static constexpr int kTokenOwnerMask = 0x600;
  static constexpr int kTokenMask = 0x1E00;
  static constexpr int kFlagA = 0x2000;
  static constexpr int kSharedToken = 0x4000;
  static constexpr int kFlag15 = 0x8000;
  static constexpr int kFlag16 = 0x10000;
  static constexpr int kMark1 = 0x20000;
  static constexpr int kMark2 = 0x40000;
  // Worker owner and slot plus the flags that travel with a worker.
  static constexpr int kClearWorkerMask = 0x1A1F8;
  static constexpr int kTravellingFlags = 0x1A000;
  // The height state and the worker (bits 0-8).
  static constexpr int kHeightAndWorkerMask = 0x1FF;
  // The bits above the token: the shared token, flags 15 and 16 and the two
  // cell marks (bits 14-18).
  static constexpr int kUpperMarks = 0x7C000;
  // The upper marks and the height state.
  static constexpr int kMarksAndHeight = kUpperMarks | kHeightMask;
  // The marks that steer a worker leaving the cell.
  static constexpr int kStepMarks = kFlag15 | kMark1 | kMark2;

  static constexpr int Height(int cell) { return cell & 7; }
  static constexpr bool IsDomed(int cell) { return (cell & kDomeBit) != 0; }
  static constexpr int WorkerOwner(int cell) { return (cell >> 3) & 7; }
  static constexpr int WorkerSlot(int cell) { return (cell >> 6) & 7; }
  static constexpr bool HasWorker(int cell) { return (cell & kWorkerOwnerMask) != 0; }
  // Everything above bit 8 (logical shift).
  static constexpr int TokenField(int cell) {
    return static_cast<int>(static_cast<std::uint32_t>(cell) >> 9);
  }
  static constexpr int TokenOwner(int cell) { return TokenField(cell) & 3; }
  static constexpr int TokenSlot(int cell) { return (TokenField(cell) >> 2) & 3; }
  static constexpr bool HasToken(int cell) { return (cell & kTokenOwnerMask) != 0; }
  static constexpr int Pack(int tokenField, int workerSlot, int workerOwner, int height) {
    return tokenField << 9 | workerSlot << 6 | workerOwner << 3 | height;
  }
};

}  // namespace rules
