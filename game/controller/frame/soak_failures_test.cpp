// Seeded computer matches through the frame loop that once left the soak
// standing or the two boards apart, one row per cause: the holder (seat
// one, against the plain rules) plays the opening plies of its match, every
// ply keeping the presented board, the history and the player to move the
// rules engine's, and the match goes on past the ply where it used to stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/testing/computer_match_runner.h"
#include "rules/cell_codec.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

struct SoakFailureCase {
  std::string card;
  unsigned seed;
  std::size_t plies;  // the match is played (soundly) this far, or to its end
  const char* cause;
  std::string other = "";  // the opponent's card
  // Where set, the road the row is about: the ply where the history first
  // shows it (or npos). It must show within `plies`, and the match stops
  // two plies past it.
  std::size_t (*road)(const std::vector<std::string>& history) = nullptr;
  // Where set, the computers' first texts (a fixed opening to the road).
  std::vector<std::string> opening = {};
};

void PrintTo(const SoakFailureCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed << ": " << c.cause; }

class SoakFailures : public ::testing::TestWithParam<SoakFailureCase> {};

TEST_P(SoakFailures, TheMatchPlaysOnWithBothBoardsTogether) {
  const SoakFailureCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the frames run many times slower: a few rows only.
  if ((c.card != "Anvil" && c.card != "Chain" && c.card != "Vise") || !c.opening.empty()) {
    GTEST_SKIP() << "a lighter run under the sanitizer";
  }
#endif
  testing::ComputerMatchOptions o;
  o.maxPlies = c.plies;
  o.opening = c.opening;
  if (c.road != nullptr) {
    o.enough = [&c](GameManager&, const std::vector<std::string>& history) {
      const std::size_t at = c.road(history);
      return at != std::string::npos && history.size() >= at + 3;
    };
  }
#if defined(__SANITIZE_ADDRESS__)
  o.secondsLimit = 90;
#else
  o.secondsLimit = 60;
#endif
  const testing::ComputerMatchOutcome m = testing::PlayComputerMatch(c.seed, c.card, c.other, o);
  SCOPED_TRACE(c.card + " (" + c.cause + "): " + std::to_string(m.history.size()) + " plies in " +
               std::to_string(m.frames) + " frames, last " + m.Last());
  EXPECT_EQ(m.failure, "");
  if (m.decided) {
    EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
  } else if (c.road == nullptr) {
    EXPECT_GE(m.history.size(), c.plies);
  }
  if (c.road != nullptr) {
    EXPECT_NE(c.road(m.history), std::string::npos) << "the row's road never showed";
  }
}

bool IsPlainBuild(const std::string& t) { return t.size() == 7 && (t.starts_with("blok:") || t.starts_with("dome:")); }

// A build straight after a build: the second build of one turn.
std::size_t SecondBuild(const std::vector<std::string>& history) {
  for (std::size_t k = 1; k < history.size(); ++k) {
    if (IsPlainBuild(history[k - 1]) && IsPlainBuild(history[k])) return k;
  }
  return std::string::npos;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoakFailures,
    ::testing::Values(
        // A text of the card's own shape at the start of the turn that no
        // worker's road shows (a build before the move naming its builder):
        // played whole, the board follows.
        SoakFailureCase{"Anvil", 1, 7, "a build before the move, named builder"},
        // A plain move of the push card's holder is no push.
        SoakFailureCase{"Walrus", 1, 10, "a plain move of the push card"},
        // The rules engine keeps the computer on turn after its build (a
        // token, a direction, a further move): the computer decides it.
        SoakFailureCase{"Chain", 1, 8, "a token after the build"},
        SoakFailureCase{"Gale", 1, 8, "a direction after the build"},
        SoakFailureCase{"Ibex", 1, 14, "a further move after the build"},
        // The turn-start check foresees a turn that cannot be completed while
        // the rules engine still lists steps: the computer plays on.
        SoakFailureCase{"Vise", 1, 7, "no resignation the rules engine does not take"},
        // After the charge card's dome the match agent chooses for the
        // opponent: its pass is the opponent's step, and the holder moves
        // next, as in the rules engine.
        SoakFailureCase{"Hourglass", 1, 24, "the opponent's pass after a dome"},
        // The copy card's holder plays with the slide card for a turn: the
        // slide card's own holder still moves without sliding.
        SoakFailureCase{"Drought", 1, 24, "a slide under the card copy", "Frost"},
        // The holder's slid move and its build are played whole; its further
        // move after the build still ends the turn, as in the rules engine.
        SoakFailureCase{"Ibex", 1, 16, "a further move after texts played whole", "Frost"},
        // The computer's further build off the edge after its first build:
        // the turn waits for its decision instead of ending under it (the
        // end declined the build while the search read the bridge's match).
        SoakFailureCase{"Saw", 1, 40, "the computer's further build", "Thunder", SecondBuild,
                        {"a4", "e1", "e4", "d5", "a4->b3", "blok:c3", "blok:b2"}},
        // The worker-sequence card's first worker moves and leaves the
        // other one boxed in a corner: the computer resigns (it used to wait
        // for a tap on the person's notice).
        SoakFailureCase{"Vise", 1, 7, "a boxed second worker", "Termite", nullptr, {"a3", "a1", "b1", "b2", "a3->a2"}},
        // The extra-worker card's dome leaves no cell to bring its worker
        // back on: its pass hands the turn on, and the next player (the
        // worker-sequence card) starts its turn plainly.
        SoakFailureCase{"Vise", 1, 26, "the turn after the extra-worker card's pass", "Termite", nullptr,
                        {"c5", "a4", "c3", "e5", "a4->b4", "c5->b5", "blok:b3 using b4", "blok:c5", "e5->d5",
                         "blok:c5", "b4->a5", "b5->c4", "blok:d4 using c4", "blok:b5", "d5->e5", "blok:d4", "c4->d5",
                         "a5->b4", "blok:e4 using d5", "blok:c5", "c3->c4", "dome:c5"}},
        // Under the forced climb the move-other holder's only step may be an
        // opposing worker's move: the selection its own worker stands for is
        // kept, and the move is played.
        SoakFailureCase{"Updraft", 1, 20, "an opposing worker's move as the only step", "Lodestone"},
        // The mark card's move from marked cell to marked cell where the dome
        // card is held is played whole: its piece ends on the last cell.
        SoakFailureCase{"Plumb", 1, 11, "the mark card's hops beside the dome card", "Mallet"},
        // The turn handed over after the charge card's dome is played with the
        // receiver's own card, as in the rules engine: the raise card's raise
        // under its worker is shown.
        SoakFailureCase{"Hourglass", 4, 42, "the raise card's raise in a handed-over turn", "Rasp", nullptr,
                        {"b2", "c3", "d2", "c5", "b2->b1", "blok:a1", "d2->d3", "blok:e2", "b1->b2", "blok:b1",
                         "c5->b4", "blok:a4", "c3->d2", "blok:c1", "d3->c2", "blok:d1", "d2->c1", "blok:b1", "c2->d1",
                         "blok:e2", "b2->b3", "blok:c4", "b4->c4", "blok:d5", "b3->c3", "blok:d3", "d1->e2", "blok:d3",
                         "c3->b3", "blok:b2", "e2->e1", "blok:e1", "c1->d1", "blok:c2", "e1->e2", "blok:d3", "d1->c2",
                         "dome:d3", "e2->d2", "blok:d2"}},
        // A dome in that handed-over turn is a plain dome: the charge card's
        // holder moves next, with no pass prompt.
        SoakFailureCase{"Hourglass", 5, 57, "a dome in a handed-over turn", "Rasp", nullptr,
                        {"b2", "c3", "d2", "c4", "b2->b1", "blok:a1", "d2->d1", "blok:e2", "c3->d4", "blok:e5",
                         "c4->b4", "blok:b5", "b1->c1", "blok:b2", "d1->c2", "blok:b2", "c1->b1", "blok:a2", "c2->c1",
                         "blok:c1", "b1->a1", "blok:a2", "b4->c4", "blok:c4", "a1->b2", "blok:a2", "c1->b1", "dome:a2",
                         "d4->d3", "blok:e3", "pass", "d3->d4", "blok:e4", "b1->c2", "blok:d3", "d4->d3", "blok:e4",
                         "c4->d4", "blok:e4", "d3->e3", "blok:d3", "c2->d2", "blok:d3", "e3->e2", "blok:e3", "d4->c4",
                         "blok:c5", "b2->c1", "blok:c2", "d2->c2", "blok:c2", "e2->e3", "dome:e4", "c4->d4", "dome:d3"}},
        // After the charge card's dome the match agent chooses for the
        // named-builder card's holder, whose turn may start with a build
        // naming its builder: the builder's cell names the player who takes
        // the turn (the answer was refused, and the controller kept the
        // charge card's holder on turn).
        SoakFailureCase{"Tongs", 6, 20, "a named build after the charge card's dome", "Hourglass", nullptr,
                        {"d2", "b4", "d1", "c3", "blok:a4 using b4", "blok:e3 using d2", "d1->c2", "blok:b2",
                         "blok:e1 using d2", "blok:a3 using b4", "c3->b2", "blok:a3", "blok:a3 using b4",
                         "blok:d1 using d2", "b2->b3", "dome:a3"}},
        // The lift card's build once more after moving down, on a cell away
        // from its worker.
        SoakFailureCase{"Lever", 3, 40, "a further build away from the worker", "Hourglass", nullptr,
                        {"d2", "c3", "b2", "c5", "c3->b4", "blok:a4", "c5->c4", "blok:d5", "b4->a4", "blok:b4",
                         "c4->b4", "blok:c3", "a4->b3", "blok:c4", "done", "b2->c3", "blok:c4", "d2->d3", "blok:c4",
                         "c3->d2", "blok:c3", "d3->d4", "blok:c3", "d2->c2", "dome:c3", "pass", "c2->d2", "blok:d1",
                         "b3->a4", "blok:b3", "b4->b3", "dome:c4", "pass", "b3->b4", "blok:a5", "a4->a3", "blok:b2",
                         "blok:d1"}}),
    [](const ::testing::TestParamInfo<SoakFailureCase>& i) {
      return i.param.card + (i.param.other.empty() ? "" : "_" + i.param.other) +
             (i.param.opening.empty() ? "" : "_opening" + std::to_string(i.param.opening.size()));
    });

// Rows whose step the search takes seldom early in a match: the holder's
// plain move is steered to a legal text of the card's own shape where one
// is listed, and the match is played a few plies past it.
struct SteeredCase {
  std::string card;
  const char* cause;
  std::function<bool(GameManager& gm, const std::string& text)> shape;
  std::string other = "";  // the opponent's card
  std::size_t within = 40;  // plies the match may take to list the step
  unsigned seeds = 1;       // seeds tried in turn until one lists it
  // A fixed opening the computer's choices are replaced with while the
  // match lists them (a position where the step is listed early).
  std::vector<std::string> opening = {};
};

// The placements of a match where the holder's d2 may jump the other
// player's c3 at once: the search's own placements, under AddressSanitizer
// on a loaded machine, led to no jump within the plies.
const std::vector<std::string> kJumpPlacements = {"b2", "d2", "c3", "d4"};

void PrintTo(const SteeredCase& c, std::ostream* os) { *os << c.card << ": " << c.cause; }

class SoakFailuresSteered : public ::testing::TestWithParam<SteeredCase> {};

TEST_P(SoakFailuresSteered, TheCardsStepKeepsBothBoardsTogether) {
  const SteeredCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (c.card != "Stoat") GTEST_SKIP() << "a lighter run under the sanitizer";
#endif
  std::string steered;
  testing::ComputerMatchOptions o;
  o.secondsLimit = 60;
  o.opening = c.opening;
  o.eachFrame = [&](GameManager& gm, AIEngineBridge& bridge) {
    if (!steered.empty() || bridge.state.load() != kBridgeAccepted || gm.Turn().currentPlayer != 0 ||
        gm.Turn().stepTaken || gm.Links().match == nullptr || bridge.chosenMove.size() != 6 ||
        bridge.chosenMove.substr(2, 2) != "->") {
      return;
    }
    for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
      if (c.shape(gm, legal.Text)) {
        bridge.chosenMove = steered = legal.Text;
        return;
      }
    }
  };
  o.enough = [&](GameManager&, const std::vector<std::string>& history) {
    if (steered.empty()) return history.size() >= c.within;
    for (std::size_t k = 0; k + 3 < history.size(); ++k) {
      if (history[k] == steered) return true;
    }
    return false;
  };
  // Seeds in turn (where the row allows more than one) until a match lists
  // the step; each match stops soundly a few plies past it.
  for (unsigned seed = 1; seed <= c.seeds && steered.empty(); ++seed) {
    const testing::ComputerMatchOutcome m = testing::PlayComputerMatch(seed, c.card, c.other, o);
    SCOPED_TRACE(c.card + " (" + c.cause + ") seed " + std::to_string(seed) + ": steered to '" + steered + "', " +
                 std::to_string(m.history.size()) + " plies, last " + m.Last());
    EXPECT_EQ(m.failure, "");
    if (m.decided) {
      EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
    }
  }
  EXPECT_FALSE(steered.empty()) << "the card's step was never listed";
}

bool Jump(GameManager&, const std::string& t) {
  if (t.size() != 6 || t.substr(2, 2) != "->") return false;
  const Vector2 a = GameManager::NotationToCell(t.substr(0, 2));
  const Vector2 b = GameManager::NotationToCell(t.substr(4, 2));
  return std::abs(a.x - b.x) > 1.5f || std::abs(a.y - b.y) > 1.5f;
}

bool TwoSteps(GameManager&, const std::string& t) {
  return t.size() == 10 && t.substr(2, 2) == "->" && t.substr(6, 2) == "->";
}

bool OpposingWorkerMove(GameManager& gm, const std::string& t) {
  if (t.size() != 6 || t.substr(2, 2) != "->") return false;
  const Vector2 a = GameManager::NotationToCell(t.substr(0, 2));
  const int owner = GameManager::GetPlayerIndexAt(gm.Board().players, static_cast<int>(a.x) - 2, static_cast<int>(a.y) - 2);
  return owner != kNone && owner != gm.Turn().currentPlayer;
}

// A move of a worker the tagging card has tagged onto a level-3 cell (the
// rules engine counts no climb win of a tagged worker).
bool TaggedClimb(GameManager& gm, const std::string& t) {
  if (t.size() != 6 || t.substr(2, 2) != "->" || gm.Links().match == nullptr) return false;
  const rules::GameState* state = gm.Links().match->CurrentState();
  const Vector2 to = GameManager::NotationToCell(t.substr(4, 2));
  if (state == nullptr || gm.Board().heights[static_cast<int>(to.x)][static_cast<int>(to.y)] != 3) return false;
  for (int c = 0; c < kBoardSize * kBoardSize; ++c) {
    if ((state->Cells[static_cast<std::size_t>(c)] & rules::CellCodec::kFlag16) != 0 &&
        state->CellName(c) == t.substr(0, 2)) {
      return true;
    }
  }
  return false;
}

INSTANTIATE_TEST_SUITE_P(Table, SoakFailuresSteered,
                         ::testing::Values(
                             // A move of two steps in one text: played whole.
                             SteeredCase{"Cyclone", "a two-step move", TwoSteps},
                             // The same beside the dome card, whose two-part shapes are no walk.
                             SteeredCase{"Cyclone", "a two-step move beside the dome card", TwoSteps, "Mallet"},
                             // A move of two cells is no tap beside the worker: played whole.
                             SteeredCase{"Stoat", "a jump over a worker", Jump, "", 40, 1, kJumpPlacements},
                             // The same beside the wrap card, whose edge steps span the board.
                             SteeredCase{"Stoat", "a jump beside the wrap card", Jump, "Ferret", 40, 1, kJumpPlacements},
                             // The opposing worker's move: its piece follows.
                             SteeredCase{"Lodestone", "an opposing worker moved", OpposingWorkerMove},
                             // The tagged worker's climb onto level 3 wins nothing.
                             SteeredCase{"Tide", "a tagged worker's climb", TaggedClimb, "Sextant", 120, 8}),
                         [](const ::testing::TestParamInfo<SteeredCase>& i) {
                           return i.param.card + (i.param.other.empty() ? "" : "_" + i.param.other);
                         });

}  // namespace
}  // namespace game
