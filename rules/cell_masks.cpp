#include "rules/cell_masks.h"

#include <bit>
#include <cstddef>

#include "rules/cell_codec.h"
#include "rules/game_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rules {

CellMasks CellMasks::Read(const std::array<int, KeyTables::kCells>& cells) {
  static_assert(KeyTables::kCells == 25);
  CellMasks m;
  int c = 0;
#if defined(__SSE2__)
  // The first 24 cells, eight to a vector: each word is cut to the bits read
  // here (flag 16 moved down to bit 11, free after the cut), so that two
  // vectors of words pack into one of halves; two of those pack into bytes,
  // whose sign bits give 16 mask bits at once.
  constexpr int kKeptBits = CellCodec::kHeightMask | CellCodec::kWorkerOwnerMask | CellCodec::kTokenOwnerMask;
  constexpr int kFlag16Shift = 5;
  constexpr int kMovedFlag16 = CellCodec::kFlag16 >> kFlag16Shift;
  static_assert((kKeptBits & kMovedFlag16) == 0 && (kKeptBits | kMovedFlag16) < 0x8000);
  static_assert(GameState::kOccupiedOrDomedMask < 0x40);
  const __m128i zero = _mm_setzero_si128();
  const __m128i keptBits = _mm_set1_epi32(kKeptBits);
  const __m128i movedFlag16 = _mm_set1_epi32(kMovedFlag16);
  auto cut = [&](__m128i w) {
    return _mm_or_si128(_mm_and_si128(w, keptBits), _mm_and_si128(_mm_srli_epi32(w, kFlag16Shift), movedFlag16));
  };
  __m128i seen = zero;
  __m128i halves[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data() + 8 * i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data() + 8 * i + 4));
    seen = _mm_or_si128(seen, _mm_or_si128(low, high));
    halves[i] = _mm_packs_epi32(cut(low), cut(high));
  }
  // The sign bits of 24 halves as mask bits.
  auto signs = [&](auto select) {
    const int first = _mm_movemask_epi8(_mm_packs_epi16(select(halves[0]), select(halves[1])));
    const int last = _mm_movemask_epi8(_mm_packs_epi16(select(halves[2]), zero)) & 0xFF;
    return first | last << 16;
  };
  // The cells with none of the bits.
  auto without = [&](int bits) {
    const __m128i selected = _mm_set1_epi16(static_cast<short>(bits));
    return signs([&](__m128i v) { return _mm_cmpeq_epi16(_mm_and_si128(v, selected), zero); });
  };
  constexpr int kDone = (1 << 24) - 1;
  m.bit0 = signs([](__m128i v) { return _mm_slli_epi16(v, 15); });
  m.bit1 = signs([](__m128i v) { return _mm_slli_epi16(v, 14); });
  m.domed = signs([](__m128i v) { return _mm_slli_epi16(v, 13); });
  m.flag16 = signs([](__m128i v) { return _mm_slli_epi16(v, 15 - std::countr_zero(unsigned{kMovedFlag16})); });
  m.occupied = ~without(GameState::kOccupiedOrDomedMask) & kDone;
  m.workers = ~without(CellCodec::kWorkerOwnerMask) & kDone;
  m.tokens = ~without(CellCodec::kTokenOwnerMask) & kDone;
  seen = _mm_or_si128(seen, _mm_shuffle_epi32(seen, 0x4E));
  seen = _mm_or_si128(seen, _mm_shuffle_epi32(seen, 0xB1));
  m.seen = _mm_cvtsi128_si32(seen);
  c = 24;
#endif
  for (; c < KeyTables::kCells; ++c) {
    const int w = cells[static_cast<std::size_t>(c)];
    m.bit0 |= (w & 1) << c;
    m.bit1 |= ((w >> 1) & 1) << c;
    m.domed |= ((w >> 2) & 1) << c;
    m.occupied |= static_cast<int>((w & GameState::kOccupiedOrDomedMask) != 0) << c;
    m.workers |= static_cast<int>((w & CellCodec::kWorkerOwnerMask) != 0) << c;
    m.tokens |= static_cast<int>((w & CellCodec::kTokenOwnerMask) != 0) << c;
    m.flag16 |= static_cast<int>((w & CellCodec::kFlag16) != 0) << c;
    m.seen |= w;
  }
  return m;
}

}  // namespace rules
