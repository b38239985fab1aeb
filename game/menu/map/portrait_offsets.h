/*
 * A compile-time table of card names with whole-number positions, in no sorted order, so a lookup
 * has to compare names one by one and cannot use a binary search.
 */
#pragma once
// Where each card's portrait sits on the node detail screen: the card's name
// key (upper-cased) and the portrait's anchored position. A card not listed
// keeps the prefab's position.
#include <array>
#include <string_view>

namespace game::map_config {

// The name is a view that owns no text; the rows below point at string literals, which live as
// long as the program.
struct PortraitOffset {
  std::string_view card;
  int x;
  int y;
};

// The size is written out and must follow the rows: one row more than 55 does not compile, while
// one fewer leaves a last entry with an empty name at 0, 0.
inline constexpr std::array<PortraitOffset, 55> kPortraitOffsets = {{
    {"CHISEL", -10, -25},
    {"BADGER", -5, -40},
    {"MONSOON", 20, -30},
    {"IBEX", -40, -20},
    {"OTTER", 10, -75},
    {"PLUMB", 25, -50},
    {"BELLOWS", -20, -35},
    {"HOURGLASS", -30, -25},
    {"TERMITE", 5, -75},
    {"HARE", 10, -65},
    {"BEAVER", 5, -20},
    {"HERON", 5, -5},
    {"VOLE", -20, -80},
    {"SALAMANDER", 10, -50},
    {"GULL", -20, 25},
    {"UPDRAFT", 35, -5},
    {"SCYTHE", -15, -70},
    {"TIDE", 0, -75},
    {"MIRROR", 15, -15},
    {"GALE", -40, -10},
    {"THAW", 15, -15},
    {"MAGPIE", 55, -10},
    {"QUAIL", 50, -75},
    {"LADDER", 30, -70},
    {"OWL", -15, -45},
    {"MALLET", -25, -40},
    {"CYCLONE", 30, -20},
    {"DRIZZLE", 40, -20},
    {"LYNX", -10, -60},
    {"WEAVER", 40, -35},
    {"KESTREL", 0, -35},
    {"SEXTANT", 30, -60},
    {"QUARRY", 50, -20},
    {"TROWEL", 5, -70},
    {"FOG", 25, -65},
    {"WALRUS", -10, -25},
    {"HAIL", 40, -20},
    {"ABACUS", -20, -25},
    {"FERRET", 0, -65},
    {"LODESTONE", 0, -45},
    {"SAW", 5, -25},
    {"FLOCK", 0, -35},
    {"RASP", 5, -50},
    {"VISE", -30, -55},
    {"SAPLING", 5, -5},
    {"MOLE", -15, -70},
    {"STOAT", 0, -35},
    {"ZEBU", -30, -15},
    {"DROUGHT", -35, -40},
    {"ANVIL", 15, -35},
    {"MAGNET", 30, -10},
    {"FROST", -10, -60},
    {"LEVER", 0, -45},
    {"BEACON", 0, -45},
    {"BREEZE", -10, -60},}};

}  // namespace game::map_config
