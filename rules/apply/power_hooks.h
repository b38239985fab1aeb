#pragma once
// Which powers have a rule of their own in the application of an action and
// in the end of a turn, by power id, so that the appliers test one table entry
// and skip the per-power cases of every other power. Each set lists exactly
// the powers that the cases of one applier name; a power added to such a case
// must be added here as well.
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
inline constexpr std::uint8_t kCounterEndTurn = 32; // that rule only sets the counter

namespace detail {
struct Entry {
  std::uint8_t bit;
  std::initializer_list<PowerId> powers;
};

constexpr std::array<std::uint8_t, kPowerCount> Make(std::initializer_list<Entry> entries) {
  std::array<std::uint8_t, kPowerCount> t{};
  for (const Entry& e : entries) {
    for (PowerId power : e.powers) t[IndexOf(power)] |= e.bit;
  }
  return t;
}

using P = PowerId;
inline constexpr std::array<std::uint8_t, kPowerCount> kTable = Make({
    {kMoveBeforeBan, {P::TORTOISE, P::YAK, P::SLEET, P::THUNDER, P::LEVER}},
    {kMoveAfterBan,
     {P::HARE, P::OTTER, P::ANT, P::TIDE, P::TROWEL, P::GULL, P::OWL, P::TONGS, P::VISE, P::WEDGE}},
    {kDisplacing, {P::TAPIR, P::ZEBU, P::WEATHERVANE}},
    {kAfterBuild,
     {P::TORTOISE, P::BELLOWS, P::SAW, P::AWL, P::SCYTHE, P::TONGS, P::VISE, P::CYCLONE,
      P::WEATHERVANE, P::MIRROR}},
    {kEndTurn,
     {P::LYNX, P::WREN, P::PANGOLIN, P::SALAMANDER, P::ZEBU, P::BELLOWS, P::SAW, P::AWL, P::SCYTHE,
      P::TONGS, P::VISE, P::SLEET, P::THUNDER, P::CYCLONE, P::KESTREL}},
    {kCounterEndTurn,
     {P::WREN, P::ZEBU, P::BELLOWS, P::SAW, P::AWL, P::SCYTHE, P::TONGS, P::VISE, P::SLEET, P::THUNDER,
      P::CYCLONE}},
});
}  // namespace detail

inline std::uint8_t Of(PowerId power) { return detail::kTable[IndexOf(power)]; }
inline bool Has(PowerId power, std::uint8_t bit) { return (Of(power) & bit) != 0; }

}  // namespace rules::power_hooks
