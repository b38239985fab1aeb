// The players' colour table: the colours players wear in a match are apart
// whatever was chosen or stored.
#include "game/names/player_colours.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace game::player_colours {
namespace {

using platform::Color;

Color Of(Rgb c) { return c.ToColor(); }

TEST(PlayerColoursTest, ThePlayersOfAMatchWearPiecesApartWhateverWasChosen) {
  const Color none{};                  // never chosen
  const Color odd{0.1f, 0.2f, 0.3f, 1.0f};  // stored, but not in the table
  struct Case {
    std::string what;
    std::vector<Color> chosen;
    std::vector<int> pieces;  // the piece each wears
  };
  const std::vector<Case> cases = {
      {"the set-up's defaults", {Of({104, 219, 250}), Of({216, 201, 198}), Of({255, 174, 136})}, {0, 4, 1}},
      {"the same colour twice", {Of(kPieceColours[1]), Of(kPieceColours[1])}, {1, 0}},
      {"nothing stored", {none, none, none}, {0, 1, 4}},
      {"unknown colours", {odd, odd}, {0, 1}},
      {"the second's seat colour taken", {Of(kPieceColours[1]), none}, {1, 0}},
      {"swatches kept as chosen", {Of(kPieceColours[3]), Of(kPieceColours[5])}, {3, 5}},
  };
  for (const Case& c : cases) {
    std::set<int> worn;
    for (std::size_t p = 0; p < c.chosen.size(); ++p) {
      const Color colour = WornColour(c.chosen, p);
      EXPECT_EQ(PieceIndexFor(colour), c.pieces[p]) << c.what << ", player " << p;
      worn.insert(PieceIndexFor(colour));
    }
    EXPECT_EQ(worn.size(), c.chosen.size()) << c.what;
  }
  // A colour chosen and known is worn as it was chosen, to the channel.
  const Color chosen = Of({255, 174, 136});
  const Color worn = WornColour({chosen}, 0);
  EXPECT_FLOAT_EQ(worn.r, chosen.r);
  EXPECT_FLOAT_EQ(worn.b, chosen.b);
}

}  // namespace
}  // namespace game::player_colours
