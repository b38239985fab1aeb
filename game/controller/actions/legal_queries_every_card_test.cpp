// The shape queries and the move hints against the rules engine's legal list
// on random positions of every card: for each card a few matches (the card
// on either side, against a seeded other card) are played with random legal
// texts, and in every position on the way each query gives the answer the
// engine's list implies.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/testing/power_cards.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/actions/scratch_match.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::ControllerFixture;

std::string Cell(int x, int y) { return ControllerFixture::Cell(x, y); }

bool IsBuild(std::string_view t) { return t.starts_with("blok:") || t.starts_with("dome:"); }

// What the engine's list says, read as the list's own texts mean it.
struct Listed {
  std::vector<std::string> texts;
  template <typename Test>
  bool Any(Test test) const {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return test(std::string_view(t)); });
  }
  // A swap or shift ("c3<>c4") by the worker on the cell.
  bool PairFrom(const std::string& cell) const {
    return Any([&](std::string_view t) { return t.size() == 6 && t.substr(0, 4) == cell + "<>"; });
  }
  // A one-step move ("c3->c4") of the worker on the cell.
  bool StepFrom(const std::string& cell) const {
    return Any([&](std::string_view t) { return t.size() == 6 && t.substr(0, 4) == cell + "->"; });
  }
  // A placement or other one-cell action on the cell.
  bool OneCell(const std::string& cell) const {
    return Any([&](std::string_view t) { return t == cell; });
  }
  // A one-step move of any worker onto the cell, or a short two-cell action
  // ("c3:c4") ending on it.
  bool StepOnto(const std::string& cell) const {
    return Any([&](std::string_view t) {
      return (t.size() == 6 && t.substr(2) == "->" + cell) || (t.size() == 5 && t.substr(2) == ":" + cell);
    });
  }
  // A short one-cell action (":c4").
  bool ShortOn(const std::string& cell) const {
    return Any([&](std::string_view t) { return t == ":" + cell; });
  }
  // A move whose card step (after ",") starts on the cell.
  bool CardStepFrom(const std::string& cell) const {
    return Any([&](std::string_view t) { return t.size() > 12 && t[6] == ',' && t.substr(7, 2) == cell; });
  }
  bool OneStepOntoCorner() const {
    return Any([](std::string_view t) {
      if (t.size() != 6 || t.substr(2, 2) != "->") return false;
      const std::string_view to = t.substr(4);
      return to == "a1" || to == "a5" || to == "e1" || to == "e5";
    });
  }
  bool AnyPair() const {
    return Any([](std::string_view t) { return t.size() == 6 && t.substr(2, 2) == "<>"; });
  }
  // The builds on offer, a plain one or one naming its builder.
  int Builds() const {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
      return IsBuild(t) && (t.size() == 7 || (t.size() == 16 && t.substr(7, 7) == " using "));
    }));
  }
  // A move of the worker on the cell.
  bool MoveFrom(const std::string& cell) const {
    return Any([&](std::string_view t) { return t.size() >= 6 && t.substr(0, 4) == cell + "->"; });
  }
};

struct Mismatches {
  std::map<std::string, int> count;
  std::map<std::string, std::string> example;
  void Add(const std::string& what, const std::string& where) {
    if (count[what]++ == 0) example[what] = where;
  }
  std::string Report() const {
    std::ostringstream out;
    for (const auto& [what, n] : count) out << what << " x" << n << " (" << example.at(what) << ")\n";
    return out.str();
  }
};

// Plays random legal texts on the match (the controller's board following
// it) and compares the queries in each position.
void Compare(const std::string& card0, const std::string& card1, unsigned seed, int plies, Mismatches& out) {
  ControllerFixture fx;
  fx.StartMatch(card0, card1);
  GameManager& gm = fx.gm();
  ControllerFields::Seats(gm).isOnline = false;
  std::mt19937 rng(seed);
  const GameManager::Players& P = gm.Board().players;
  const GameManager::Heights& H = gm.Board().heights;
  for (int ply = 0; ply < plies; ++ply) {
    const std::vector<std::string> legal = fx.LegalTexts();
    if (legal.empty()) break;
    const Listed listed{legal};
    std::ostringstream where;
    where << card0 << "/" << card1 << " after " << fx.match().GetHistoryCopy().size() << " moves; listed:";
    for (const std::string& t : legal) where << " '" << t << "'";
    const std::string at = where.str();
    for (int x = kBoardMin; x <= kBoardMax; ++x) {
      for (int y = kBoardMin; y <= kBoardMax; ++y) {
        const std::string cell = Cell(x, y);
        if (gm.HasLegalMoveAt(P, H, x, y) != listed.StepFrom(cell)) out.Add("HasLegalMoveAt " + cell, at);
        if (gm.HasOneCellActionAt(P, H, x, y) != listed.OneCell(cell)) out.Add("HasOneCellActionAt " + cell, at);
        if (gm.HasOneCellActionWithOrigin(P, 0, 0, 0, x, y) != listed.OneCell(cell)) out.Add("HasOneCellActionWithOrigin " + cell, at);
        if (gm.HasMoveOnto(x, y) != listed.StepOnto(cell)) out.Add("HasMoveOnto " + cell, at);
        // The offset queries from the cell below and to the left: the
        // target is the cell (x, y) itself; off the board nothing matches.
        for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{-1, 0}}) {
          const int sx = x - dx;
          const int sy = y - dy;
          if (gm.HasTwoCellActionFrom(P, H, sx, sy, dx, dy) != listed.PairFrom(cell)) out.Add("HasTwoCellActionFrom", at);
          if (gm.HasShortActionShapedOn(P, H, sx, sy, dx, dy) != listed.ShortOn(cell)) out.Add("HasShortActionShapedOn", at);
          if (gm.HasShortActionTextOn(P, H, sx, sy, dx, dy) != listed.ShortOn(cell)) out.Add("HasShortActionTextOn", at);
          if (gm.HasChainStepThrough(P, 0, sx, sy, dx, dy) != listed.CardStepFrom(cell)) out.Add("HasChainStepThrough", at);
        }
      }
    }
    // Off the board no text names the target.
    if (gm.HasTwoCellActionFrom(P, H, kBoardMax, 0, 1, 0) || gm.HasShortActionShapedOn(P, H, kBoardMax, 0, 1, 0) ||
        gm.HasShortActionTextOn(P, H, kBoardMax, 0, 1, 0) || gm.HasChainStepThrough(P, 0, kBoardMax, 0, 1, 0))
      out.Add("offset query off the board", at);
    if (gm.HasStepOntoCorner() != listed.OneStepOntoCorner()) out.Add("HasStepOntoCorner", at);
    // The move hints of the player to move: a worker still has options when
    // the list holds a move of it, a swap or shift by it, or a build (for
    // some cards any of their own steps, below); the
    // build count is the list's.
    const int p = gm.Turn().currentPlayer;
    if (p >= 0 && gm.Turn().placedWorkers >= gm.Seats().totalWorkers) {
      const PlayerState& player = P[static_cast<std::size_t>(p)];
      for (std::size_t w = 0; w < player.workers.size(); ++w) {
        if (player.workers[w] == nullptr) continue;
        const int x = player.workers[w]->cellX;
        const int y = player.workers[w]->cellY;
        if (!IsOnBoard(x, y)) continue;
        // The marker card's shifts are options of either worker, and so are
        // the long moves (a push, a leap, the third worker's) of the cards
        // that make them.
        const std::string& card = player.cardName;
        const bool markerShift = cards::Is(card, cards::PlaceNextCard) && listed.AnyPair();
        const bool longMove = (cards::Is(card, cards::PushThroughCard) || cards::Is(card, cards::LeapTargetCard) ||
                               cards::Is(card, cards::ThreeWorkerCard)) &&
                              listed.Any([](std::string_view t) { return t.size() == 13; });
        const bool options = listed.MoveFrom(Cell(x, y)) || listed.PairFrom(Cell(x, y)) || markerShift || longMove ||
                             listed.Builds() > 0;
        if ((gm.QueryMoveHints(p, static_cast<int>(w)) > 0) != options)
          out.Add("QueryMoveHints " + std::string(options ? "none, listed" : "some, none listed") + ": " + player.cardName,
                  at + " worker on " + Cell(x, y));
        if (gm.ComputeMoveHints(p, config::kWorkerStateActive, x, y) != listed.Builds())
          out.Add("ComputeMoveHints builds: " + player.cardName, at);
      }
    }
    fx.Play(legal[rng() % legal.size()]);
  }
}

using testing::AllPowerCards;

class LegalQueriesEveryCard : public ::testing::TestWithParam<std::string> {
 protected:
  void TearDown() override { scratch::Forget(); }
};

TEST_P(LegalQueriesEveryCard, AnswerAsTheEngineLists) {
  const std::string& card = GetParam();
  const std::vector<std::string> cards = AllPowerCards();
  Mismatches mismatches;
  // Two seeds; the card on either side of a seeded other card.
  for (unsigned seed : {7u, 31u}) {
    std::mt19937 pick(seed + static_cast<unsigned>(card.size()));
    const std::string other = cards[pick() % cards.size()];
    Compare(card, other, seed, 24, mismatches);
    Compare(other, card, seed + 1, 24, mismatches);
  }
  EXPECT_TRUE(mismatches.count.empty()) << mismatches.Report();
}

INSTANTIATE_TEST_SUITE_P(Cards, LegalQueriesEveryCard, ::testing::ValuesIn(AllPowerCards()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace game
