// Card roads played through the board, hot-seat, for the cards whose player
// goes on with another of its workers once one has moved: the other
// worker's move (Thunder, Tongs) and a build by a worker that did not move
// (Winch, and Thunder after its moves). A person taps the other worker, then
// the cell; after every step the presented board, the history, the player
// to move and the bridge's match are the rules engine's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/testing/roads_tap_fixture.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

struct OtherWorkerCase {
  std::string card;
  unsigned seed;
  int plies;         // plies to play by taps
  int otherMoves;    // of them at least this many moves by the worker that did not move first
  int namedBuilds;   // and this many builds by a worker the player named with a tap
  int twoBuilds = 0;  // and this many turns of two builds, one by each worker
};

void PrintTo(const OtherWorkerCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

bool IsMove(const std::string& t) { return t.size() >= 6 && t.substr(2, 2) == "->"; }

// Moves of a turn by a worker other than the one that moved before it in
// the same turn: the move starts away from where the previous move ended.
int OtherWorkerMovesIn(const std::vector<std::string>& h) {
  int n = 0;
  for (std::size_t k = 1; k < h.size(); ++k) {
    if (IsMove(h[k - 1]) && IsMove(h[k]) && h[k].substr(0, 2) != h[k - 1].substr(h[k - 1].size() - 2)) ++n;
  }
  return n;
}

// Builds named for a worker that did not make the last move before them
// (the end of the moves, "done", may come between).
int NamedBuildsIn(const std::vector<std::string>& h) {
  const std::string separator = " using ";
  int n = 0;
  for (std::size_t k = 1; k < h.size(); ++k) {
    const std::size_t at = h[k].find(separator);
    const std::size_t m = h[k - 1] == "done" && k >= 2 ? k - 2 : k - 1;
    if (at == std::string::npos || !IsMove(h[m])) continue;
    const std::string builder = h[k].substr(at + separator.size());
    if (builder != h[m].substr(h[m].size() - 2)) ++n;
  }
  return n;
}

std::string Texts(const RoadResult& r) {
  std::string texts;
  for (const std::string& t : r.ownTexts) texts += t + " ";
  for (const std::string& t : r.specialTexts) texts += t + " ";
  return texts;
}

class OtherWorkerRoadsByTaps : public RoadsTapFixture, public ::testing::WithParamInterface<OtherWorkerCase> {};

TEST_P(OtherWorkerRoadsByTaps, PlayThroughTheBoard) {
  const OtherWorkerCase& c = GetParam();
  steerToOwnRoad = true;
  const RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  const std::vector<std::string> h = History();
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies: " << Texts(r);
  EXPECT_GE(r.plies, c.plies) << c.card;
  EXPECT_GE(OtherWorkerMovesIn(h), c.otherMoves) << c.card << ": the other worker's moves played: " << Texts(r);
  EXPECT_GE(NamedBuildsIn(h), c.namedBuilds) << c.card << ": builds by a worker that did not move: " << Texts(r);
  EXPECT_GE(r.buildPairs, c.twoBuilds) << c.card << ": turns of two builds: " << Texts(r);
}

// Thunder: after a move the other worker moves, the two take turns until
// the player is done, and the build is made by the worker the player taps;
// its later turns start with both workers free to move (seed 2).
// Tongs: after a move the other worker moves in place of the build, which
// ends the turn; or each worker builds once, and nothing moves. Winch: after the move one of the workers that did not move
// builds.
INSTANTIATE_TEST_SUITE_P(Table, OtherWorkerRoadsByTaps,
                         ::testing::Values(OtherWorkerCase{"Thunder", 3, 40, 3, 1}, OtherWorkerCase{"Thunder", 2, 40, 3, 0},
                                           OtherWorkerCase{"Tongs", 3, 40, 2, 0, 1},
                                           OtherWorkerCase{"Winch", 3, 30, 0, 3}),
                         [](const ::testing::TestParamInfo<OtherWorkerCase>& i) {
                           return i.param.card + "Seed" + std::to_string(i.param.seed);
                         });

class OtherWorkerRoadsSurvey : public RoadsTapFixture, public ::testing::WithParamInterface<std::string> {};

// The three cards' matches by taps, one line per card and seed (a survey for
// a person, not part of the suite's run; ROADS_SEED picks the match).
TEST_P(OtherWorkerRoadsSurvey, DISABLED_Card) {
  steerToOwnRoad = true;
  const char* seed = std::getenv("ROADS_SEED");
  RoadResult r;
  std::mt19937 random(seed != nullptr ? static_cast<unsigned>(std::atoi(seed)) : 3u);
  lastPlayer = -1;
  Begin(GetParam(), "");
  const bool trace = std::getenv("ROADS_TRACE") != nullptr;
  while (r.plies < 40) {
    if (trace) {
      Settle();
      std::string w;
      for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
        for (const auto& x : gm.Board().players[p].workers) {
          if (x != nullptr) w += std::to_string(p) + ":" + x->stateText + (x->canAct ? "+" : "-") + (x->selected ? "*" : "") + " ";
        }
      }
      std::printf("  cur=%d sel=%d [%s] last=%s\n", gm.Turn().currentPlayer, gm.Turn().selectedWorker, w.c_str(),
                  History().empty() ? "" : History().back().c_str());
    }
    if (!Ply(random, r)) break;
  }
  const std::vector<std::string> h = History();
  std::printf("OTHER %-8s plies=%d other=%d named=%d two-builds=%d [%s] %s\n", GetParam().c_str(), r.plies,
              OtherWorkerMovesIn(h), NamedBuildsIn(h), r.buildPairs, Texts(r).c_str(), r.broken.c_str());
  std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(All, OtherWorkerRoadsSurvey, ::testing::Values("Thunder", "Tongs", "Winch"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// The board as a person sees it once Thunder's first worker has moved and
// the other worker is tapped: a frame captured for a person to look at
// (not part of the suite's run).
TEST_F(RoadsTapFixture, DISABLED_ThunderOtherWorkerTappedCapture) {
  Begin("Thunder", "");
  for (const char* cell : {"b3", "d2", "b4", "d1"}) {
    Perform(cell);
    ASSERT_TRUE(Settle());
  }
  Perform("b3->a4");
  ASSERT_TRUE(Settle());
  TapWorkerPiece(0, WorkerOn(0, testing::CellOf("d2")));
  ASSERT_TRUE(Settle());
  const std::string png = fx.CaptureFrame("thunder_other_worker.png");
  // The data folder goes with the test: ROADS_CAPTURE_TO keeps a copy.
  if (const char* to = std::getenv("ROADS_CAPTURE_TO")) {
    std::filesystem::copy_file(png, to, std::filesystem::copy_options::overwrite_existing);
  }
  TapCellTop(testing::CellOf("c3"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(History().back(), "d2->c3");
  EXPECT_EQ(Difference(), "");
}

}  // namespace
}  // namespace game
