#pragma once
// The card catalogue's 66 cards: catalogue index, card name and the power the
// card plays with. A card that plays with a power is named by the power's
// display name and described by the power's text, so the card shown, the
// power the rules engine plays and the name the controller compares are one
// text. One card (the option card) plays with no power of its own: its holder
// takes the card of an option it selects.
#include <array>
#include <cstddef>
#include <string_view>

#include "rules/powers/power_data.h"

namespace game {

inline constexpr std::size_t kCatalogCardCount = 66;

struct CardRow {
  int index;
  std::string_view name;
  // Raw name of the power the card plays with; empty for the option card.
  std::string_view powerRawName;
};

inline constexpr std::array<CardRow, kCatalogCardCount> kCardRows = {{
    {0, "Plain", "PLAIN"},         {1, "Chisel", "CHISEL"},       {2, "Badger", "BADGER"},
    {3, "Monsoon", "MONSOON"},     {4, "Ibex", "IBEX"},           {5, "Otter", "OTTER"},
    {6, "Plumb", "PLUMB"},         {7, "Bellows", "BELLOWS"},     {8, "Hourglass", "HOURGLASS"},
    {9, "Termite", "TERMITE"},     {10, "Hare", "HARE"},          {11, "Beaver", "BEAVER"},
    {12, "Heron", "HERON"},        {13, "Vole", "VOLE"},          {14, "Salamander", "SALAMANDER"},
    {15, "Gull", "GULL"},          {16, "Updraft", "UPDRAFT"},    {17, "Scythe", "SCYTHE"},
    {18, "Tide", "TIDE"},          {19, "Mirror", "MIRROR"},      {20, "Gale", "GALE"},
    {21, "Thaw", "THAW"},          {22, "Magpie", "MAGPIE"},      {23, "Quail", "QUAIL"},
    {24, "Ladder", "LADDER"},      {25, "Owl", "OWL"},            {26, "Mallet", "MALLET"},
    {27, "Cyclone", "CYCLONE"},    {28, "Drizzle", "DRIZZLE"},    {29, "Lynx", "LYNX"},
    {30, "Weaver", "WEAVER"},      {31, "Kestrel", "KESTREL"},    {32, "Sextant", "SEXTANT"},
    {33, "Quarry", "QUARRY"},      {34, "Trowel", "TROWEL"},      {35, "Fog", "FOG"},
    {36, "Walrus", "WALRUS"},      {37, "Hail", "HAIL"},          {38, "Abacus", "ABACUS"},
    {39, "Ferret", "FERRET"},      {40, "Lodestone", "LODESTONE"}, {41, "Saw", "SAW"},
    {42, "Flock", "FLOCK"},        {43, "Rasp", "RASP"},          {44, "Vise", "VISE"},
    {45, "Sapling", "SAPLING"},    {46, "Wildcard", ""},          {47, "Mole", "MOLE"},
    {48, "Stoat", "STOAT"},        {49, "Zebu", "ZEBU"},          {50, "Drought", "DROUGHT"},
    {51, "Anvil", "ANVIL"},        {52, "Magnet", "MAGNET"},      {53, "Frost", "FROST"},
    {54, "Lever", "LEVER"},        {55, "Beacon", "BEACON"},      {56, "Breeze", "BREEZE"},
    {57, "Drill", "DRILL"},        {58, "Winch", "WINCH"},        {59, "Thunder", "THUNDER"},
    {60, "Tongs", "TONGS"},        {61, "Prism", "PRISM"},        {62, "Chain", "CHAIN"},
    {63, "Lantern", "LANTERN"},    {64, "Kiln", "KILN"},          {65, "Wedge", "WEDGE"},
}};

// The text of the option card, which has no power text to show.
inline constexpr std::string_view kOptionCardText =
    "Before play draws a few cards and plays on with the one it picks.";

namespace card_detail {

// The definition index of the power with this raw name, or -1. (An index,
// not a pointer: comparing addresses is not a constant expression everywhere.)
constexpr int FindPower(std::string_view raw) {
  for (const rules::PowerRow& row : rules::kPowerRows) {
    if (std::string_view(row.RawName) == raw) return row.Def;
  }
  return -1;
}

constexpr bool TableConsistent() {
  for (std::size_t i = 0; i < kCatalogCardCount; ++i) {
    const CardRow& row = kCardRows[i];
    if (row.index != static_cast<int>(i) || row.name.empty()) return false;
    if (!row.powerRawName.empty() && FindPower(row.powerRawName) < 0) return false;
    for (std::size_t k = 0; k < i; ++k) {
      if (kCardRows[k].name == row.name) return false;
    }
  }
  return true;
}

}  // namespace card_detail

static_assert(card_detail::TableConsistent(),
              "rows in index order, distinct names, every named power exists");

// The card name at a catalogue index; empty outside 0..65.
constexpr std::string_view CatalogCardName(int index) {
  return index >= 0 && index < static_cast<int>(kCatalogCardCount) ? kCardRows[static_cast<std::size_t>(index)].name
                                                                   : std::string_view();
}

// The card's text: its power's text, or the option card's own text.
constexpr std::string_view CatalogCardText(int index) {
  if (index < 0 || index >= static_cast<int>(kCatalogCardCount)) return {};
  const CardRow& row = kCardRows[static_cast<std::size_t>(index)];
  if (row.powerRawName.empty()) return kOptionCardText;
  return rules::kPowerRows[static_cast<std::size_t>(card_detail::FindPower(row.powerRawName))].Text;
}

// The catalogue index of a card name (exact text), or -1.
constexpr int CatalogIndexOf(std::string_view name) {
  for (const CardRow& row : kCardRows) {
    if (row.name == name) return row.index;
  }
  return -1;
}

}  // namespace game
