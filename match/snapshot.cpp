/*
 * Turns a live rules state into a snapshot of plain values: cells, workers, power names and texts,
 * and the status line. The constructor reads everything out of the state once; after that, the
 * JSON output and the comparisons work from the snapshot's own data. The grid and lists sit behind
 * shared pointers, so copies of a snapshot share them. That gives two kinds of equality: Equals
 * and GetHashCode go by pointer, while SameContent compares what the pointers lead to.
 */
#include "match/snapshot.h"

#include <cstdint>

#include "classlib/errors.h"
#include "classlib/json_value.h"
#include "rules/board/board_geometry.h"
#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace match {

namespace {

// Wrapping 32-bit arithmetic for the hash codes.
std::int32_t Mix(std::int32_t hash, std::int32_t term) {
  // Computed unsigned because signed overflow is undefined in C++, while unsigned arithmetic
  // wraps.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 31u +
                                   static_cast<std::uint32_t>(term));
}

// Gives true and false clearly different terms; both are non-zero.
std::int32_t BoolTerm(bool value) { return value ? 1231 : 1237; }

// The pointer's bits folded into 32: the high half (where pointers are 64
// bits) mixed with the low half. Widening first keeps every shift within the
// type's width, whatever the pointer's size.
std::int32_t PointerTerm(const void* p) {
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

// A missing text becomes an empty item and is not skipped, so list positions still match player
// numbers.
classlib::JsonItem OptionalText(const std::optional<std::string>& text) {
  return text ? classlib::JsonItem(*text) : classlib::JsonItem();
}

}  // namespace

std::int32_t TextHash(const std::string& text) {
  std::int32_t h = 0;
  // Reading bytes as unsigned gives the same hash whether plain char is signed or not. For
  // example, "ab" gives 97 * 31 + 98 = 3105, and an empty text gives 0.
  for (unsigned char c : text) h = Mix(h, c);
  return h;
}

// --- CellView ----------------------------------------------------------------

CellView::CellView(int height, bool domed, int workerOwner, int workerSlot, std::string text,
                   std::string name)
    : Height(height),
      Domed(domed),
      WorkerOwner(workerOwner),
      WorkerSlot(workerOwner < 1 ? -1 : workerSlot),
      Text(std::move(text)),
      Name(std::move(name)) {}

// Compares by value, with the numbers ahead of the two texts so that most differences show before
// any text is read.
bool CellView::Equals(const CellView& other) const {
  if (this == &other) return true;
  return WorkerOwner == other.WorkerOwner && WorkerSlot == other.WorkerSlot &&
         Height == other.Height && Domed == other.Domed && Name == other.Name &&
         Text == other.Text;
}

// Mixes exactly the fields that Equals compares. A field added to one must be added to the other,
// or equal cells could get different hashes.
std::int32_t CellView::GetHashCode() const {
  std::int32_t h = 1;
  h = Mix(h, WorkerOwner);
  h = Mix(h, WorkerSlot);
  h = Mix(h, Height);
  h = Mix(h, BoolTerm(Domed));
  h = Mix(h, TextHash(Name));
  h = Mix(h, TextHash(Text));
  return h;
}

// --- WorkerView --------------------------------------------------------------

WorkerView::WorkerView(int x, int y, std::string name, int player, int index, std::string text)
    : X(x),
      Y(y),
      Name(std::move(name)),
      Player(player),
      Index(index),
      IsFirst(index % 2 == 0),
      Text(std::move(text)) {}

// IsFirst is left out because it follows from Index, which is compared.
bool WorkerView::Equals(const WorkerView& other) const {
  if (this == &other) return true;
  return Name == other.Name && Y == other.Y && Index == other.Index && Player == other.Player &&
         X == other.X && Text == other.Text;
}

// Uses the same fields as Equals. Their order affects the result, because each step multiplies
// what came before by 31.
std::int32_t WorkerView::GetHashCode() const {
  std::int32_t h = 1;
  h = Mix(h, TextHash(Name));
  h = Mix(h, Y);
  h = Mix(h, Index);
  h = Mix(h, Player);
  h = Mix(h, X);
  h = Mix(h, TextHash(Text));
  return h;
}

// --- GameSnapshot ------------------------------------------------------------

GameSnapshot::GameSnapshot(const rules::GameState& s) {
  CurrentPlayer = s.GetCurrentPlayer();
  TurnCount = s.TurnCount;
  Winner = s.Result;

  const rules::BoardGeometry& g = s.GetGeometry();
  const std::vector<int>& dims = g.Dimensions();
  // Tested before dims[0] and dims[1] are read, as the index operator does no checking of its own.
  if (dims.size() < 2) {
    throw classlib::IndexOutOfRangeError("the board geometry has fewer than two dimensions");
  }
  const int width = dims[0];
  const int height = dims[1];
  // One column per x, created up front; the loops below append to them.
  auto cells = std::make_shared<CellGrid>(static_cast<std::size_t>(width));
  for (auto& column : *cells) column.reserve(static_cast<std::size_t>(height));
  // With y on the outside, each pass adds one cell to every column, so a column's entries end up
  // in y order and the grid is read as [x][y].
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int cell = g.CoordsToIndex({x, y});
      const int v = s.Cells[static_cast<std::size_t>(cell)];
      // A height above 3 marks a dome, and the height is passed on unchanged: a cell of height 4
      // is stored as 4 and domed.
      const int h = rules::CellCodec::Height(v);
      (*cells)[static_cast<std::size_t>(x)].emplace_back(h, h > 3, rules::CellCodec::WorkerOwner(v),
                                                         rules::CellCodec::WorkerSlot(v),
                                                         s.TokenText(cell), g.CellName(cell));
    }
  }
  Cells = cells;

  auto workers = std::make_shared<WorkerLists>();
  auto names = std::make_shared<TextSlots>();
  auto texts = std::make_shared<TextSlots>();
  // Runs from 0 up to and including the player count, so each list is indexed directly by player
  // number and has one more entry than there are players.
  for (int p = 0; p <= s.GetPlayerCount(); ++p) {
    workers->emplace_back();
    const rules::WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(p)];
    for (int j = 0; j < row.size(); ++j) {
      const int cell = row[j];
      // A negative cell means the worker is not on the board. It still gets an entry, with
      // coordinates -1, so that Index keeps matching its position in the row.
      if (cell < 0) {
        workers->back().emplace_back(-1, -1, g.CellName(-1), p, j, std::string());
      } else {
        const std::vector<int> xy = g.IndexToCoords(cell);
        workers->back().emplace_back(xy.at(0), xy.at(1), g.CellName(cell), p, j,
                                     s.CellFlagText(cell));
      }
    }
    const rules::PowerDefinition* power = s.Powers[static_cast<std::size_t>(p)];
    // Both lists get an empty entry for a player without a power; skipping it would shift the
    // entries of the players after it.
    if (power == nullptr) {
      names->emplace_back();
      texts->emplace_back();
    } else {
      names->emplace_back(power->Name());
      // The power's state for this player (its flag, counters, choices),
      // not the fixed description of the power.
      texts->emplace_back(rules::PlayerPower::DescribeForPlayer(*power, s, p));
    }
  }
  Workers = workers;
  PowerNames = names;
  PowerTexts = texts;
  StatusText = s.StatusText();
}

// A negative coordinate turns into a huge unsigned index, so at() throws for it just as it does
// for one that is too large.
const CellView& GameSnapshot::CellAt(int x, int y) const {
  return Cells->at(static_cast<std::size_t>(x)).at(static_cast<std::size_t>(y));
}

classlib::JsonObject GameSnapshot::ToJsonItem() const {
  classlib::JsonObject out;
  out.Set(SnapshotJson::kCurrentPlayer, classlib::JsonItem(CurrentPlayer));
  out.Set(SnapshotJson::kTurnCount, classlib::JsonItem(TurnCount));
  out.Set(SnapshotJson::kWinner, classlib::JsonItem(Winner));
  out.Set(SnapshotJson::kStatus, classlib::JsonItem(StatusText));
  // The cells are nested as columns by x and then y. A cell carries no coordinates, so readers
  // must rely on its position in the lists or on its name.
  classlib::JsonList columns;
  for (const auto& column : *Cells) {
    classlib::JsonList list;
    for (const CellView& c : column) {
      classlib::JsonObject cell;
      cell.Set(SnapshotJson::kName, classlib::JsonItem(c.Name));
      cell.Set(SnapshotJson::kHeight, classlib::JsonItem(c.Height));
      cell.Set(SnapshotJson::kDomed, classlib::JsonItem(c.Domed));
      cell.Set(SnapshotJson::kWorkerOwner, classlib::JsonItem(c.WorkerOwner));
      cell.Set(SnapshotJson::kWorkerSlot, classlib::JsonItem(c.WorkerSlot));
      cell.Set(SnapshotJson::kText, classlib::JsonItem(c.Text));
      list.Add(classlib::JsonItem(cell));
    }
    columns.Add(classlib::JsonItem(list));
  }
  out.Set(SnapshotJson::kCells, classlib::JsonItem(columns));
  classlib::JsonList players;
  // Row 0 is written too, so the position in this list is the player number.
  for (const auto& row : *Workers) {
    classlib::JsonList list;
    for (const WorkerView& w : row) {
      classlib::JsonObject worker;
      worker.Set(SnapshotJson::kX, classlib::JsonItem(w.X));
      worker.Set(SnapshotJson::kY, classlib::JsonItem(w.Y));
      worker.Set(SnapshotJson::kName, classlib::JsonItem(w.Name));
      worker.Set(SnapshotJson::kPlayer, classlib::JsonItem(w.Player));
      worker.Set(SnapshotJson::kIndex, classlib::JsonItem(w.Index));
      worker.Set(SnapshotJson::kText, classlib::JsonItem(w.Text));
      list.Add(classlib::JsonItem(worker));
    }
    players.Add(classlib::JsonItem(list));
  }
  out.Set(SnapshotJson::kWorkers, classlib::JsonItem(players));
  classlib::JsonList names;
  for (const auto& n : *PowerNames) names.Add(OptionalText(n));
  out.Set(SnapshotJson::kPowerNames, classlib::JsonItem(names));
  classlib::JsonList texts;
  for (const auto& t : *PowerTexts) texts.Add(OptionalText(t));
  out.Set(SnapshotJson::kPowerTexts, classlib::JsonItem(texts));
  return out;
}

std::string GameSnapshot::ToJson() const { return classlib::JsonValue::Serialize(classlib::JsonItem(ToJsonItem())); }

// Compares the values behind the pointers, so two snapshots taken separately from the same
// position match. TurnCount is ignored: the same position reached at another turn still counts as
// the same content. Both snapshots must have their grids and lists.
bool GameSnapshot::SameContent(const GameSnapshot& other) const {
  return *Cells == *other.Cells && *Workers == *other.Workers &&
         CurrentPlayer == other.CurrentPlayer && *PowerTexts == *other.PowerTexts &&
         *PowerNames == *other.PowerNames && StatusText == other.StatusText &&
         Winner == other.Winner;
}

// Compares the shared pointers and not their contents. A copy equals its source, but two snapshots
// built separately differ even if SameContent holds. TurnCount is not compared here either.
bool GameSnapshot::Equals(const GameSnapshot& other) const {
  if (this == &other) return true;
  // Comes after the identity test, so a snapshot without a grid can still be compared with itself.
  if (!Cells) throw classlib::NullReferenceError("the snapshot has no cell grid");
  return Cells == other.Cells && Workers == other.Workers && CurrentPlayer == other.CurrentPlayer &&
         PowerTexts == other.PowerTexts && PowerNames == other.PowerNames &&
         StatusText == other.StatusText && Winner == other.Winner;
}

// Follows Equals by hashing addresses, so copies agree. The value differs from one run to the next
// and must not be stored or used as a key for the position.
std::int32_t GameSnapshot::GetHashCode() const {
  if (!Cells) throw classlib::NullReferenceError("the snapshot has no cell grid");
  std::int32_t h = PointerTerm(Cells.get());
  h = Mix(h, PointerTerm(Workers.get()));
  h = Mix(h, CurrentPlayer);
  h = Mix(h, PointerTerm(PowerTexts.get()));
  h = Mix(h, PointerTerm(PowerNames.get()));
  h = Mix(h, TextHash(StatusText));
  h = Mix(h, Winner);
  // Adds the same constant to every hash, so equal snapshots still agree; unsigned again so that
  // the sum may wrap.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(h) + 1742810335u);
}

}  // namespace match
