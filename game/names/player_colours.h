#pragma once
// The players' colours: one table. A player's chosen colour (the one the
// set-up screens store and show) picks one of six piece colours, which the
// worker figures wear; the six differ in hue and brightness, so that every
// player of a match reads apart on the board. The set-up's swatches are the
// piece colours themselves, and the colours the game stores by default
// (the set-up's defaults, the online seats) map to distinct ones.
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace game::player_colours {

struct Rgb {
  int r, g, b;
  constexpr platform::Color ToColor() const {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
  }
};

// The piece colours, by material index: blue, orange, raspberry, purple,
// green, ivory.
inline constexpr std::array<Rgb, 6> kPieceColours = {
    {{36, 92, 220}, {250, 143, 30}, {219, 56, 107}, {133, 77, 219}, {56, 168, 82}, {242, 240, 232}}};
// The piece colour of a chosen colour that is not in the table.
inline constexpr int kFallbackPiece = 4;

// The set-up's six swatches, in their order on the screen (red, green, blue,
// yellow, purple, white as a person names them), as piece indices.
inline constexpr std::array<int, 6> kSwatchPieces = {2, 4, 0, 1, 3, 5};

// The chosen colours the game knows and the piece each wears: the soft
// colours stored by default, then the piece colours themselves.
struct Row {
  Rgb chosen;
  int piece;
};
inline constexpr std::array<Row, 12> kRows = {{{{226, 237, 231}, 5},
                                               {{104, 219, 250}, 0},
                                               {{255, 201, 250}, 2},
                                               {{216, 201, 198}, 4},
                                               {{255, 174, 136}, 1},
                                               {{197, 198, 255}, 3},
                                               {kPieceColours[0], 0},
                                               {kPieceColours[1], 1},
                                               {kPieceColours[2], 2},
                                               {kPieceColours[3], 3},
                                               {kPieceColours[4], 4},
                                               {kPieceColours[5], 5}}};

// The seats' chosen colours where no one chose (a board laid out without the
// set-up): blue, orange, green, purple.
inline constexpr std::array<Rgb, 4> kSeatColours = {{{104, 219, 250}, {255, 174, 136}, {216, 201, 198}, {197, 198, 255}}};

// The piece index of a chosen colour in the table, -1 for one it lacks. A
// stored colour keeps each channel to 1/255, so a row matches within half a
// step of it.
inline int KnownPieceIndex(const platform::Color& c) {
  constexpr float kHalfStep = 0.6f / 255.0f;
  for (const Row& row : kRows) {
    const platform::Color k = row.chosen.ToColor();
    if (std::fabs(c.r - k.r) < kHalfStep && std::fabs(c.g - k.g) < kHalfStep && std::fabs(c.b - k.b) < kHalfStep &&
        std::fabs(c.a - 1.0f) < kHalfStep)
      return row.piece;
  }
  return -1;
}

// The piece index a chosen colour wears.
inline int PieceIndexFor(const platform::Color& c) {
  const int known = KnownPieceIndex(c);
  return known >= 0 ? known : kFallbackPiece;
}

inline platform::Color PieceColour(std::size_t index) { return kPieceColours[index % kPieceColours.size()].ToColor(); }

// The colour player `player` of a match wears, given every player's chosen
// colour in seat order: its own where that is in the table and no earlier
// player wears the same piece; otherwise its seat's colour, or the first
// piece colour no earlier player wears. So the players of a match always
// wear colours apart, whatever was stored.
inline platform::Color WornColour(const std::vector<platform::Color>& chosen, std::size_t player) {
  std::array<bool, kPieceColours.size()> taken{};
  platform::Color worn{};
  for (std::size_t p = 0; p <= player && p < chosen.size(); ++p) {
    int piece = KnownPieceIndex(chosen[p]);
    platform::Color colour = chosen[p];
    if (piece < 0 || taken[static_cast<std::size_t>(piece)]) {
      const Rgb seat = kSeatColours[p % kSeatColours.size()];
      piece = KnownPieceIndex(seat.ToColor());
      colour = seat.ToColor();
      for (std::size_t k = 0; taken[static_cast<std::size_t>(piece)] && k < kPieceColours.size(); ++k) {
        piece = static_cast<int>(k);
        colour = kPieceColours[k].ToColor();
      }
    }
    taken[static_cast<std::size_t>(piece)] = true;
    worn = colour;
  }
  return worn;
}

}  // namespace game::player_colours
