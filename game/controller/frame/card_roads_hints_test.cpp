// The end-of-step button of the match scene's hint column, played through
// the board hot-seat: the cards whose holder may take a step more after its
// build (a second build, an armed extra build, a second level on the same
// cell) show the button while the step may go on, and the person's tap on it
// through the screen ends the step on both matches. After every step the
// presented board, the history, the player to move and the bridge's match
// are the rules engine's, and every turn of the holder starts with the
// cards' step counters at zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/names/shared_texts.h"
#include "game/scenes/match_hint_panel.h"
#include "game/testing/roads_tap_fixture.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

// How the holder ends its step early.
enum class Decline {
  kEnd,       // the end of the step after a build
  kOneLevel,  // the one-level block where a second level may follow
  kNone,      // it takes what the card offers
};

struct EndStepCase {
  std::string card;
  unsigned seed;
  int plies;     // at most this many plies by taps
  Decline decline;
  int endSteps;  // the button is tapped at least this often
};

void PrintTo(const EndStepCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

bool IsBuild(const std::string& t) { return t.starts_with("blok:") || t.starts_with("dome:"); }

class EndStepByTaps : public RoadsTapFixture, public ::testing::WithParamInterface<EndStepCase> {
 protected:
  // The match scene's hint column, under the interface root the board's
  // set-up has made.
  void AddHintColumn() {
    platform::Ref<platform::GameObject> canvas = platform::GameObject::Find(config::kInterfaceRootName);
    if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
    scenes::BuildHintPanel(canvas, gm);
  }
};

// The holder ends its step with the button wherever the engine lets it end
// there (and, for the two-level card, declines the second level so); the
// match goes on with both boards together.
TEST_P(EndStepByTaps, TheButtonEndsTheStep) {
  const EndStepCase& c = GetParam();
  std::mt19937 random(c.seed);
  RoadResult out;
  lastPlayer = -1;
  Begin(c.card, "");
  AddHintColumn();
  const Decline decline = c.decline;
  prefer = [this, decline](const std::string& t) {
    if (fx.match().GetSnapshot().CurrentPlayer != 1) return false;
    const std::vector<std::string> h = History();
    switch (decline) {
      case Decline::kEnd:
        return t == "done" && !h.empty() && IsBuild(h.back());
      case Decline::kOneLevel:
        return t.starts_with("blok:");
      case Decline::kNone:
        return t != "done";
    }
    return false;
  };
  int holderTurns = 0;
  std::string counters;
  while (out.plies < c.plies && (endStepTaps < c.endSteps || holderTurns < 3)) {
    const int before = fx.match().GetSnapshot().CurrentPlayer;
    if (!Ply(random, out)) break;
    // A turn of the holder starts: its step counters are those of a new turn.
    if (before != 1 && fx.match().GetSnapshot().CurrentPlayer == 1 && gm.Turn().placedWorkers >= gm.Seats().totalWorkers) {
      ++holderTurns;
      if (gm.CardRules().cardStepCount != 0 || gm.CardRules().secondBuildStepCount != 0) {
        counters += " turn " + std::to_string(holderTurns) + ": " + std::to_string(gm.CardRules().cardStepCount) + "/" +
                    std::to_string(gm.CardRules().secondBuildStepCount);
      }
    }
  }
  std::string h;
  for (const std::string& t : History()) h += t + " ";
  EXPECT_EQ(out.broken, "") << c.card << " after " << out.plies << " plies: " << h;
  EXPECT_GE(endStepTaps, c.endSteps) << c.card << ": the end-of-step button tapped " << endStepTaps << " times: " << h;
  EXPECT_EQ(counters, "") << c.card << ": the step counters at the holder's turn start";
}

// A second build anywhere but on the first cell (Bellows), an extra build
// armed by the card's button (Magpie; Lever after a move down), the second
// level on the same cell (Mole), and Monsoon's counted moves (no button;
// its counter starts each turn afresh).
INSTANTIATE_TEST_SUITE_P(Table, EndStepByTaps,
                         ::testing::Values(EndStepCase{"Bellows", 3, 30, Decline::kEnd, 3},
                                           EndStepCase{"Mole", 3, 30, Decline::kOneLevel, 2},
                                           EndStepCase{"Magpie", 3, 30, Decline::kEnd, 1},
                                           EndStepCase{"Lever", 4, 40, Decline::kEnd, 1},
                                           EndStepCase{"Monsoon", 3, 20, Decline::kNone, 0}),
                         [](const ::testing::TestParamInfo<EndStepCase>& i) { return i.param.card; });

// The extra build these cards give after the build is declined through the
// card's pass (PassCardStep, which the replay and the per-frame update call
// for a declined card step) as through the end-of-step button: the rules
// engine's end of the step is played and the turn goes on with both boards.
// The two armed cards (Magpie; Lever after a move down) beside the
// second-build card.
struct DeclineCase {
  std::string card;
  unsigned seed;
  int plies;
  int declines;  // the extra is declined at least this often
};

void PrintTo(const DeclineCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

class CardPassDeclines : public RoadsTapFixture, public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(CardPassDeclines, TheExtraBuild) {
  const DeclineCase& c = GetParam();
  std::mt19937 random(c.seed);
  RoadResult out;
  lastPlayer = -1;
  Begin(c.card, "");
  // The holder moves down where it can (after which the lever card's holder
  // may build again).
  prefer = [this](const std::string& t) {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    if (s.CurrentPlayer != 1 || t.size() != 6 || t.substr(2, 2) != "->") return false;
    auto level = [&](std::string_view cell) {
      const match::CellView& v = s.CellAt(cell[0] - 'a', cell[1] - '1');
      return v.Domed ? 4 : v.Height;
    };
    return level(t.substr(4, 2)) < level(t.substr(0, 2));
  };
  int declines = 0;
  std::string failures;
  while (out.plies < c.plies && declines < c.declines && Ply(random, out)) {
    Settle();
    const std::vector<std::string> legal = fx.LegalTexts();
    const std::vector<std::string> h = History();
    if (fx.match().GetSnapshot().CurrentPlayer != 1 || h.empty() || !IsBuild(h.back()) ||
        std::find(legal.begin(), legal.end(), "done") == legal.end()) {
      continue;
    }
    gm.PassCardStep(false);
    if (!Settle()) {
      failures += " input stays blocked after the pass;";
      break;
    }
    ++declines;
    if (History().back() != "done") failures += " the pass played '" + History().back() + "';";
    if (fx.match().GetSnapshot().CurrentPlayer != 2) failures += " the engine kept the holder on turn;";
    const std::string diff = Difference();
    if (!diff.empty()) failures += " " + diff + ";";
    if (!failures.empty()) break;
  }
  std::string h;
  for (const std::string& t : History()) h += t + " ";
  EXPECT_EQ(out.broken, "") << c.card << ": " << h;
  EXPECT_EQ(failures, "") << c.card << ": " << h;
  EXPECT_GE(declines, c.declines) << c.card << ": " << h;
}

INSTANTIATE_TEST_SUITE_P(Table, CardPassDeclines,
                         ::testing::Values(DeclineCase{"Magpie", 3, 30, 2}, DeclineCase{"Lever", 3, 40, 1},
                                           DeclineCase{"Bellows", 3, 30, 2}),
                         [](const ::testing::TestParamInfo<DeclineCase>& i) { return i.param.card; });

}  // namespace
}  // namespace game
