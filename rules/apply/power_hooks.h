#pragma once
// Which powers have a rule of their own in the application of an action and
// in the end of a turn, by power id, so that the appliers test one table entry
// and skip the per-power cases of every other power. Each set lists exactly
// the powers that the cases of one applier name; a power added to such a case
// must be added here as well (powers named by definition index are converted
// to their ids).
#include <array>
#include <cstdint>
#include <initializer_list>

#include "rules/powers/power_data.h"

namespace rules::power_hooks {

// Bits of a power's hook byte.
inline constexpr std::uint8_t kMoveBeforeBan = 1;   // own step: counter/record update
inline constexpr std::uint8_t kMoveAfterBan = 2;    // own step: win test or effect
inline constexpr std::uint8_t kDisplacing = 4;      // a displaced opposing worker
inline constexpr std::uint8_t kAfterBuild = 8;      // after a block or a dome
inline constexpr std::uint8_t kEndTurn = 16;        // the end-of-turn rule

namespace detail {
struct Entry {
  std::uint8_t bit;
  std::initializer_list<int> ids;
  std::initializer_list<int> defs;
};

constexpr std::array<std::uint8_t, kPowerCount> Make(std::initializer_list<Entry> entries) {
  std::array<std::uint8_t, kPowerCount> t{};
  for (const Entry& e : entries) {
    for (int id : e.ids) t[static_cast<std::size_t>(id)] |= e.bit;
    for (int def : e.defs) t[static_cast<std::size_t>(PowerIdOf(def))] |= e.bit;
  }
  return t;
}

inline constexpr std::array<std::uint8_t, kPowerCount> kTable = Make({
    {kMoveBeforeBan, {40, 51, 84, 86, 90}, {}},
    {kMoveAfterBan, {1, 3, 9, 16, 21, 26, 31, 76, 77, 92}, {}},
    {kDisplacing, {48, 52, 56}, {}},
    {kAfterBuild, {40, 71, 72, 73, 74, 76, 77, 87}, {59, 61}},
    {kEndTurn, {28, 36, 45, 47, 52, 71, 72, 73, 74, 76, 77, 84, 86, 87, 91}, {}},
});
}  // namespace detail

inline std::uint8_t Of(int powerId) { return detail::kTable[static_cast<std::size_t>(powerId)]; }
inline bool Has(int powerId, std::uint8_t bit) { return (Of(powerId) & bit) != 0; }

}  // namespace rules::power_hooks
