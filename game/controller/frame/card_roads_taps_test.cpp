// The cards' own roads played through the board, hot-seat: a person taps
// the worker and the cell each legal text names (the card's extra step, its
// removal, its token, its ranged or corner action, its build by a named
// worker) or presses the pass or the end-of-step button, frames are stepped
// until input is free, and after every step the presented board, the
// history and the player to move are the rules engine's, and the bridge's
// match has followed.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/testing/power_cards.h"
#include "game/records/card_table.h"
#include "game/testing/roads_tap_fixture.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

struct RoadCase {
  std::string card;
  unsigned seed;
  int plies;    // plies to play by taps
  int special;  // of them at least this many of the card's own texts
  int buildPairs = 0;  // and this many second builds tapped in one turn
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }



class CardRoadsByTaps : public RoadsTapFixture, public ::testing::WithParamInterface<RoadCase> {};

// A card's match by taps from the placements on: every ply the taps play
// keeps the board, the history, the player to move and the bridge's match
// the rules engine's; the card's own texts come up on the way.
TEST_P(CardRoadsByTaps, PlayThroughTheBoard) {
  const RoadCase& c = GetParam();
  const RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies";
  EXPECT_GE(r.plies, c.plies) << c.card;
  EXPECT_GE(r.special, c.special) << c.card << ": the card's own texts played: " << texts;
  EXPECT_GE(r.buildPairs, c.buildPairs) << c.card << ": no second build was tapped";
}

// The cards' roads: cards whose holders may take an extra after the build
// or end their step there (the turn end declines the extra when the road
// goes no further, and the end-of-step is played on both matches), cards
// whose build ends the turn in the rules engine while the controller's card
// rules would go on, and a plain card beside them.
INSTANTIATE_TEST_SUITE_P(Table, CardRoadsByTaps,
                         ::testing::Values(RoadCase{"Chain", 3, 16, 1}, RoadCase{"Quarry", 3, 16, 1},
                                           RoadCase{"Drought", 3, 16, 1}, RoadCase{"Breeze", 3, 16, 1},
                                           RoadCase{"Otter", 3, 12, 0}, RoadCase{"Bellows", 3, 30, 1},
                                           RoadCase{"Scythe", 3, 30, 1}, RoadCase{"Salamander", 3, 30, 0},
                                           RoadCase{"Mallet", 3, 30, 0}),
                         [](const ::testing::TestParamInfo<RoadCase>& i) { return i.param.card; });

class CardRoadsSurvey : public RoadsTapFixture, public ::testing::WithParamInterface<std::string> {};

// Each card's match by taps, one line per card: how far its road goes (a
// survey for a person, not part of the suite's run).
TEST_P(CardRoadsSurvey, DISABLED_Card) {
  const RoadResult r = PlayRoad(GetParam(), 3, 40);
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  std::printf("ROAD %-12s plies=%d special=%d [%s] %s\n", GetParam().c_str(), r.plies, r.special, texts.c_str(),
              r.broken.c_str());
  std::fflush(stdout);
}

using testing::AllPowerCards;

INSTANTIATE_TEST_SUITE_P(All, CardRoadsSurvey, ::testing::ValuesIn(AllPowerCards()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });


class WorkerTapUnderAButton : public RoadsTapFixture {};

// A button over a worker's head takes a tap there, so the road's worker tap
// goes to a part of the piece the button leaves free and still selects it.
TEST_F(WorkerTapUnderAButton, TapsThePieceBesideTheButton) {
  std::mt19937 random(3);
  RoadResult out;
  Begin("Chain", "");
  while (gm.Turn().placedWorkers < gm.Seats().totalWorkers && Ply(random, out)) {
  }
  ASSERT_EQ(out.broken, "");
  ASSERT_TRUE(Settle());
  const int mover = gm.Turn().currentPlayer;
  std::string move;
  for (const std::string& t : fx.LegalTexts())
    if (t.size() == 6 && t.substr(2, 2) == "->") move = t;
  ASSERT_FALSE(move.empty());
  const int index = WorkerOn(mover, testing::CellOf(move.substr(0, 2)));
  ASSERT_NE(index, kNone);
  const platform::Ref<Worker> worker =
      ControllerFields::Board(gm).players.at(static_cast<std::size_t>(mover)).workers.at(static_cast<std::size_t>(index));
  // The head: the first spot the worker tap tries.
  const platform::Vector3 head = platform::Camera::main()->WorldToScreenPoint(worker->transform()->position() +
                                                                              platform::Vector3{0.0f, 1.2f, 0.0f});
  const platform::Ref<platform::GameObject> canvas = platform::GameObject::NewUI("Over the board");
  canvas->AddComponent<platform::Canvas>()->set_sortingOrder(1000);
  const platform::Ref<platform::GameObject> e = platform::GameObject::NewUI("button");
  e->transform()->SetParent(canvas->transform());
  auto rect = e->GetComponent<platform::RectTransform>();
  rect->set_position({head.x, head.y, 0.0f});
  rect->set_sizeDelta({12.0f, 12.0f});
  e->AddComponent<platform::Image>();
  int presses = 0;
  e->AddComponent<platform::Button>()->onClick().AddListener([&] { ++presses; });
  TapWorkerPiece(mover, index);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(worker->tapCalls, 1);
  EXPECT_EQ(SelectedPiece(), worker.get());
  platform::Object::DestroyImmediate(canvas);
}

}  // namespace
}  // namespace game
