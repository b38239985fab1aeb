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
    {{40, 107, 235}, {250, 143, 30}, {219, 56, 107}, {133, 77, 219}, {56, 168, 82}, {242, 240, 232}}};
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

// The piece index a chosen colour wears. A stored colour keeps each channel
// to 1/255, so a row matches within half a step of it.
inline int PieceIndexFor(const platform::Color& c) {
  constexpr float kHalfStep = 0.6f / 255.0f;
  for (const Row& row : kRows) {
    const platform::Color k = row.chosen.ToColor();
    if (std::fabs(c.r - k.r) < kHalfStep && std::fabs(c.g - k.g) < kHalfStep && std::fabs(c.b - k.b) < kHalfStep &&
        std::fabs(c.a - 1.0f) < kHalfStep)
      return row.piece;
  }
  return kFallbackPiece;
}

inline platform::Color PieceColour(std::size_t index) { return kPieceColours[index % kPieceColours.size()].ToColor(); }

}  // namespace game::player_colours
