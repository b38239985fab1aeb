#pragma once
// The read-only picture of one rules state that the match hands to the game
// side after every change: cells, workers, whose turn, status, powers, turn
// count and result. A snapshot copies what it shows and keeps no reference to
// the state, so later moves do not change it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classlib/json_item.h"

namespace rules {
class GameState;
}

namespace match {

// One cell as the board shows it.
class CellView {
 public:
  // A cell without a worker (owner below 1) stores slot -1.
  CellView(int height, bool domed, int workerOwner, int workerSlot, std::string text,
           std::string name);

  int Height;  // height state: 0-3 blocks, 4-7 domed
  bool Domed;
  int WorkerOwner;  // 0 none
  int WorkerSlot;   // -1 without a worker
  std::string Text;
  std::string Name;

  bool Equals(const CellView& other) const;
  std::int32_t GetHashCode() const;
  friend bool operator==(const CellView& a, const CellView& b) { return a.Equals(b); }
};

// One worker slot of one player.
class WorkerView {
 public:
  WorkerView(int x, int y, std::string name, int player, int index, std::string text);

  int X;  // column, -1 off the board
  int Y;  // row, -1 off the board
  std::string Name;
  int Player;
  int Index;
  bool IsFirst;  // even slot
  std::string Text;

  bool Equals(const WorkerView& other) const;
  std::int32_t GetHashCode() const;
  friend bool operator==(const WorkerView& a, const WorkerView& b) { return a.Equals(b); }
};

// 31-based hash of a text (the same for equal texts in every run).
std::int32_t TextHash(const std::string& text);

class GameSnapshot {
 public:
  using CellGrid = std::vector<std::vector<CellView>>;  // [column][row]
  using WorkerLists = std::vector<std::vector<WorkerView>>;
  using TextSlots = std::vector<std::optional<std::string>>;

  explicit GameSnapshot(const rules::GameState& state);
  virtual ~GameSnapshot() = default;

  // The containers are shared between copies of one snapshot and never
  // changed; Equals compares them by identity.
  std::shared_ptr<const CellGrid> Cells;
  std::shared_ptr<const WorkerLists> Workers;  // entry p: player p's workers
  int CurrentPlayer = 0;
  std::string StatusText;
  std::shared_ptr<const TextSlots> PowerNames;  // entry p: player p's power
  std::shared_ptr<const TextSlots> PowerTexts;
  int TurnCount = 0;
  int Winner = 0;

  const CellView& CellAt(int x, int y) const;
  int Width() const { return static_cast<int>(Cells->size()); }
  int Height() const { return Cells->empty() ? 0 : static_cast<int>(Cells->front().size()); }

  // The snapshot as a JSON object (see SnapshotJson below for the keys).
  virtual classlib::JsonObject ToJsonItem() const;
  // The same as indented JSON text.
  virtual std::string ToJson() const;

  // Equality of the shown contents (everything but the turn count, like
  // Equals), for callers that compare two pictures of one position.
  bool SameContent(const GameSnapshot& other) const;
  // True for copies of one snapshot: the same containers, the same current
  // player, status and winner. Two snapshots made apart are not equal.
  bool Equals(const GameSnapshot& other) const;
  std::int32_t GetHashCode() const;
};

// Keys of the snapshot's JSON form.
struct SnapshotJson {
  static constexpr const char* kCurrentPlayer = "currentPlayer";
  static constexpr const char* kTurnCount = "turnCount";
  static constexpr const char* kWinner = "winner";
  static constexpr const char* kStatus = "status";
  static constexpr const char* kCells = "cells";  // list of columns of cell objects
  static constexpr const char* kWorkers = "workers";  // per player number a list
  static constexpr const char* kPowerNames = "powerNames";  // per player number, null for none
  static constexpr const char* kPowerTexts = "powerTexts";
  static constexpr const char* kHeight = "height";
  static constexpr const char* kDomed = "domed";
  static constexpr const char* kWorkerOwner = "workerOwner";
  static constexpr const char* kWorkerSlot = "workerSlot";
  static constexpr const char* kText = "text";
  static constexpr const char* kName = "name";
  static constexpr const char* kX = "x";
  static constexpr const char* kY = "y";
  static constexpr const char* kPlayer = "player";
  static constexpr const char* kIndex = "index";
};

}  // namespace match
