#pragma once
// A bare bitboard implementation of the plain rules (no powers): the
// speed-of-light baseline the rules engine's playouts are measured against.
// One ply is one decision, as in the engine: a move, then a build.
#include <array>
#include <bit>
#include <cstdint>

namespace bench {

class BitboardBaseline {
 public:
  // Workers: player 0 on cells a and b, player 1 on cells c and d.
  BitboardBaseline(int a, int b, int c, int d) {
    for (int cell = 0; cell < 25; ++cell) {
      int col = cell % 5, row = cell / 5;
      uint32_t mask = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          if (!dr && !dc) continue;
          int r = row + dr, cc = col + dc;
          if (r >= 0 && r < 5 && cc >= 0 && cc < 5) mask |= 1u << (r * 5 + cc);
        }
      neighbours_[cell] = mask;
    }
    start_workers_ = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                      static_cast<uint8_t>(d)};
  }

  // Plays one random game to its end; returns the plies played. The winner
  // (1 or 2, 0 at the ply limit) goes to *winner.
  int Playout(uint64_t& rng, int* winner) {
    std::array<uint8_t, 25> height{};
    uint32_t domes = 0;
    std::array<uint8_t, 4> workers = start_workers_;
    int player = 0;
    int plies = 0;
    *winner = 0;
    while (plies < 300) {
      uint32_t occupied = 0;
      for (uint8_t w : workers) occupied |= 1u << w;
      // Move: every (worker, target) pair in worker then cell order.
      uint32_t targets[2];
      int total = 0;
      for (int k = 0; k < 2; ++k) {
        int from = workers[player * 2 + k];
        uint32_t t = neighbours_[from] & ~occupied & ~domes;
        uint32_t allowed = 0;
        for (uint32_t m = t; m; m &= m - 1) {
          int cell = std::countr_zero(m);
          if (height[cell] <= height[from] + 1) allowed |= 1u << cell;
        }
        targets[k] = allowed;
        total += std::popcount(allowed);
      }
      if (total == 0) {  // no move: the player drops out and the other wins
        *winner = 2 - player;
        return plies + 1;
      }
      int pick = static_cast<int>(Next(rng) % static_cast<uint64_t>(total));
      int k = pick < std::popcount(targets[0]) ? 0 : 1;
      if (k == 1) pick -= std::popcount(targets[0]);
      uint32_t m = targets[k];
      for (int i = 0; i < pick; ++i) m &= m - 1;
      int to = std::countr_zero(m);
      int from = workers[player * 2 + k];
      workers[player * 2 + k] = static_cast<uint8_t>(to);
      ++plies;
      if (height[to] == 3 && height[from] < 3) {
        *winner = player + 1;
        return plies;
      }
      if (plies >= 300) break;
      // Build next to the moved worker.
      occupied = 0;
      for (uint8_t w : workers) occupied |= 1u << w;
      uint32_t builds = neighbours_[to] & ~occupied & ~domes;
      int count = std::popcount(builds);
      if (count > 0) {
        int b = static_cast<int>(Next(rng) % static_cast<uint64_t>(count));
        for (int i = 0; i < b; ++i) builds &= builds - 1;
        int cell = std::countr_zero(builds);
        if (height[cell] == 3) domes |= 1u << cell;
        else ++height[cell];
        ++plies;
      }
      player ^= 1;
    }
    return plies;
  }

  static uint64_t Next(uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }

 private:
  std::array<uint32_t, 25> neighbours_{};
  std::array<uint8_t, 4> start_workers_{};
};

}  // namespace bench
