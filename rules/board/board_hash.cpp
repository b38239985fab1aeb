/*
 * Builds the key table and the symbol table at compile time and answers hash queries by XOR of
 * table entries. A board's hash is the XOR of one key per cell, so a change of state folds the old
 * key out and the new one in. The sequence of generator draws fixes every key, so altering the
 * generator or its order of use changes the hashes. The tables are constant, so calls share no
 * changing state.
 */
#include "rules/board/board_hash.h"

#include <algorithm>
#include <string>

#include "classlib/errors.h"
#include "classlib/text.h"

namespace rules {
namespace {

// Knuth's subtractive generator in Numerical Recipes' ran3 form (modulus
// 2^31 - 1, second index 31), seeded with 0.
class Ran3 {
 public:
  // Slots 1 to 55 are used and slot 0 stays idle. As 21 and 55 have no common factor, (21 * i) %
  // 55 visits each of 1 to 54 exactly once.
  constexpr explicit Ran3(int32_t seed) {
    constexpr int32_t kModulus = 2147483647;
    int32_t mj = 161803398 - (seed < 0 ? -seed : seed);
    table_[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i <= 54; ++i) {
      const int ii = (21 * i) % 55;
      table_[ii] = mk;
      mk = mj - mk;
      if (mk < 0) mk += kModulus;
      mj = table_[ii];
    }
    for (int pass = 0; pass < 4; ++pass) {
      for (int i = 1; i <= 55; ++i) {
        table_[i] -= table_[1 + (i + 30) % 55];
        if (table_[i] < 0) table_[i] += kModulus;
      }
    }
  }

  constexpr double Sample() {
    constexpr int32_t kModulus = 2147483647;
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    // Both entries lie in 0 to 2^31 - 2, so the difference fits in 32 bits and, once corrected, is
    // in that range again. The result stays below 1, which keeps Draw16 below 65536.
    int32_t r = table_[inext_] - table_[inextp_];
    if (r < 0) r += kModulus;
    table_[inext_] = r;
    return r * (1.0 / 2147483647);
  }

  // An integer 0..65535.
  constexpr uint64_t Draw16() { return static_cast<uint64_t>(Sample() * 65536); }

 private:
  int32_t table_[56] = {};
  int inext_ = 0;
  // Starts 31 ahead of inext_; both advance together and wrap from 55 to 1, so the distance around
  // the ring never changes.
  int inextp_ = 31;
};

constexpr std::array<uint64_t, BoardHash::kKeyCount> MakeKeys() {
  Ran3 random(0);
  std::array<uint64_t, BoardHash::kKeyCount> keys{};
  for (uint64_t& key : keys) {
    // Separate statements fix the order of the draws, which the operands of one expression would
    // not. The first draw becomes the top 16 bits.
    const uint64_t a = random.Draw16();
    const uint64_t b = random.Draw16();
    const uint64_t c = random.Draw16();
    const uint64_t d = random.Draw16();
    key = a << 48 | b << 32 | c << 16 | d;
  }
  return keys;
}

// Computed by the compiler, so there is nothing to build at run time.
constexpr std::array<uint64_t, BoardHash::kKeyCount> kKeys = MakeKeys();

constexpr std::array<int8_t, 128> MakeSymbolTable() {
  // Zero-filled, so a character that is no symbol reads as state 0.
  std::array<int8_t, 128> table{};
  for (size_t k = 0; k < BoardHash::kSymbols.size(); ++k) {
    table[static_cast<size_t>(BoardHash::kSymbols[k])] =
        static_cast<int8_t>(BoardHash::kSymbolStates[k]);
  }
  return table;
}

constexpr std::array<int8_t, 128> kSymbolTable = MakeSymbolTable();

// Sorted first, so that the check takes n log n steps (a pairwise check takes
// more steps than a compiler evaluates by default).
constexpr bool KeysDistinctAndNonZero() {
  std::array<uint64_t, BoardHash::kKeyCount> sorted = kKeys;
  std::sort(sorted.begin(), sorted.end());
  if (sorted[0] == 0) return false;
  return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}
static_assert(KeysDistinctAndNonZero(), "a change of any one cell must change the hash");

[[noreturn]] void BadIndex(int cell, int state) {
  throw classlib::IndexOutOfRangeError("no board hash key for cell " + std::to_string(cell) +
                                       " in state " + std::to_string(state));
}

inline uint64_t KeyAt(int cell, int state) {
  // 64-bit so that a huge cell number cannot wrap into the table.
  const int64_t index = static_cast<int64_t>(cell) * BoardHash::kStates + state;
  // Only the combined index is checked: cell 0 in state 16 gives 16 and yields the key of cell 1
  // in state 0.
  if (index < 0 || index >= BoardHash::kKeyCount) BadIndex(cell, state);
  return kKeys[static_cast<size_t>(index)];
}

}  // namespace

const std::array<uint64_t, BoardHash::kKeyCount>& BoardHash::Keys() { return kKeys; }

uint64_t BoardHash::Key(int cell, int state) { return KeyAt(cell, state); }

uint64_t BoardHash::UpdateCell(uint64_t hash, int cell, int stateA, int stateB) {
  const uint64_t a = KeyAt(cell, stateA);
  const uint64_t b = KeyAt(cell, stateB);
  // Equal states cancel out and leave the hash as it was.
  return hash ^ a ^ b;
}

uint64_t BoardHash::UpdateTwoCells(uint64_t hash, int cell1, int stateA1, int stateB1, int cell2,
                                   int stateA2, int stateB2) {
  const uint64_t a1 = KeyAt(cell1, stateA1);
  const uint64_t b1 = KeyAt(cell1, stateB1);
  const uint64_t a2 = KeyAt(cell2, stateA2);
  const uint64_t b2 = KeyAt(cell2, stateB2);
  return hash ^ a1 ^ b1 ^ a2 ^ b2;
}

int BoardHash::StateOfSymbol(char32_t symbol) {
  // The symbol is unsigned, so one comparison keeps every code from 128 up out of the table.
  return symbol < kSymbolTable.size() ? kSymbolTable[symbol] : 0;
}

uint64_t BoardHash::HashOfBoardText(std::string_view text) {
  const std::u16string units = classlib::Utf8ToUtf16(text);
  if (units.size() < static_cast<size_t>(kCells)) {
    throw classlib::ArgumentOutOfRangeError("a board text needs 25 characters, not " +
                                            std::to_string(units.size()));
  }
  uint64_t hash = 0;
  for (int cell = 0; cell < kCells; ++cell) {
    // Needs no range check: the state is at most 13, so the largest index is 24 * 16 + 13 = 397.
    hash ^= kKeys[static_cast<size_t>(cell * kStates +
                                      StateOfSymbol(units[static_cast<size_t>(cell)]))];
  }
  return hash;
}

}  // namespace rules
