/*
 * Builds the random key tables and hands out one shared set per player count. Each number comes
 * from a single generator that starts from the same name, so the order of the fills decides the
 * values: adding, moving or widening a fill changes the tables drawn after it. Make can copy
 * tables from a previous set, while For passes none and keeps the finished sets in a map behind a
 * mutex.
 */
#include "rules/key_tables.h"

#include <map>
#include <mutex>

#include "classlib/errors.h"
#include "classlib/system_random.h"
#include "classlib/random_util.h"

namespace rules {

namespace {

// The generator's seed is the hash of the state's class name, so the tables
// are the same in every run.
constexpr const char* kSeedName = "GameState";

std::int64_t RandomKey(classlib::SystemRandom& random) { return classlib::RandomUtil::Next64(random); }

template <std::size_t N>
void FillRow(classlib::SystemRandom& random, std::array<std::int64_t, N>& row, int width) {
  for (int i = 0; i < width; ++i) row[static_cast<std::size_t>(i)] = RandomKey(random);
}

template <std::size_t Rows, std::size_t N>
void FillTable(classlib::SystemRandom& random, std::array<std::array<std::int64_t, N>, Rows>& table,
               int rows, int width) {
  for (int r = 0; r < rows; ++r) FillRow(random, table[static_cast<std::size_t>(r)], width);
}

}  // namespace

std::shared_ptr<const KeyTables> KeyTables::Make(int playerCount, const KeyTables* previous) {
  if (playerCount < 1 || playerCount > kMaxPlayers) {
    throw classlib::ArgumentOutOfRangeError("key tables for " + std::to_string(playerCount) +
                                            " players");
  }
  auto tables = std::make_shared<KeyTables>();
  tables->PlayerCount = playerCount;
  classlib::SystemRandom random = classlib::RandomUtil::RandomForName(kSeedName);
  // One row more than there are players, as row 0 is no player's. Two players draw 3 of the 4
  // rows, and the last row stays zero.
  const int rows = playerCount + 1;
  // The cell tables do not depend on the player count: always reusable.
  if (previous != nullptr) {
    tables->CellKeys = previous->CellKeys;
  } else {
    FillTable(random, tables->CellKeys, 8, kCells);
  }
  // A copied table draws nothing, so the tables drawn after it start earlier in the sequence than
  // in a fresh build.
  bool sameRows = previous != nullptr && previous->PlayerCount == playerCount;
  if (sameRows) {
    tables->SideKeys = previous->SideKeys;
    tables->WorkerKeys = previous->WorkerKeys;
    tables->WorkerSlotKeys = previous->WorkerSlotKeys;
  } else {
    FillRow(random, tables->SideKeys, rows);
    FillTable(random, tables->WorkerKeys, rows, kCells);
    FillTable(random, tables->WorkerSlotKeys, rows, 5);
  }
  if (previous != nullptr) {
    tables->TokenKeys = previous->TokenKeys;
  } else {
    FillTable(random, tables->TokenKeys, 12, kCells);
  }
  if (sameRows) {
    tables->CounterKeys = previous->CounterKeys;
  } else {
    FillTable(random, tables->CounterKeys, rows, 32);
  }
  return tables;
}

std::shared_ptr<const KeyTables> KeyTables::For(int playerCount) {
  static std::mutex mutex;
  static std::map<int, std::shared_ptr<const KeyTables>> made;
  std::lock_guard<std::mutex> lock(mutex);
  // The lookup inserts an empty pointer for a new count. If Make throws, that pointer stays empty
  // and the next call tries again.
  auto& entry = made[playerCount];
  if (!entry) entry = Make(playerCount, nullptr);
  return entry;
}

}  // namespace rules
