// The game side's queries against the rules engine on random positions of
// every card: a move or build the controller allows is one the rules engine
// lists, and the other way round.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/controller/actions/queries_config.h"
#include "game/controller/actions/scratch_match.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::ControllerFixture;

std::string Cell(int x, int y) { return ControllerFixture::Cell(x, y); }

// What the rules engine's list says, read without the controller's code.
struct Listed {
  std::set<std::string> texts;
  bool Has(const std::string& t) const { return texts.count(t) != 0; }
  // A move of the worker on `from` whose first step lands on `to`, or (for
  // a path the player chooses in one go) that ends on `to`. A card whose
  // move is entered step by step asks for the next step only; a move that a
  // forced step carries on ("=>", or a card step after ",") counts for the
  // cell the player steps onto.
  bool MoveTo(const std::string& from, const std::string& to, bool stepByStep) const {
    const std::string start = from + "->";
    const std::string slide = from + "+>";
    for (const std::string& t : texts) {
      // A slide ("+>") is entered cell by cell too: its first cell is a step.
      if (t.compare(0, slide.size(), slide) == 0 && t.compare(slide.size(), to.size() + 2, to + "+>") == 0) return true;
      if (t.compare(0, start.size(), start) != 0) continue;
      if (t.compare(start.size(), to.size(), to) == 0) return true;
      const bool carried = t.find(',') != std::string::npos || t.find("=>") != std::string::npos;
      if (!stepByStep && !carried && t.size() > start.size() && t.compare(t.size() - to.size(), to.size(), to) == 0)
        return true;
    }
    return false;
  }
  // A block or dome on `to`, by anyone or by the worker on `by`.
  bool Build(const std::string& to, const std::string& by) const {
    for (const char* prefix : {"blok:", "dome:"}) {
      const std::string b = prefix + to;
      if (Has(b) || Has(b + " using " + by)) return true;
    }
    return false;
  }
};

struct Mismatch {
  int count = 0;
  std::string example;
};

// Plays `plies` random legal moves from a fresh match of the two cards and
// compares the queries in every position on the way.
void Compare(const std::string& card0, const std::string& card1, std::mt19937& rng, int plies,
             std::map<std::string, Mismatch>& out, int& checked) {
  ControllerFixture fx;
  fx.StartMatch(card0, card1);
  GameManager& gm = fx.gm();
  ControllerFields::Seats(gm).isOnline = false;
  for (int ply = 0; ply < plies; ++ply) {
    const std::vector<std::string> legal = fx.LegalTexts();
    if (legal.empty()) break;
    const Listed listed{std::set<std::string>(legal.begin(), legal.end())};
    const int p = gm.Turn().currentPlayer;
    if (p >= 0) {
      const PlayerState& player = gm.Board().players[static_cast<std::size_t>(p)];
      // The cards whose moves are entered one step at a time.
      const bool stepByStep = cards::Is(player.cardName, cards::ReturnBanCard) ||
                              cards::Is(player.cardName, cards::PerimeterStepCard) ||
                              cards::Is(player.cardName, cards::SameLevelSecondMoveCard) ||
                              cards::Is(player.cardName, cards::FlaggedStepCard);
      for (std::size_t w = 0; w < player.workers.size(); ++w) {
        if (player.workers[w] == nullptr) continue;
        const int x = player.workers[w]->cellX;
        const int y = player.workers[w]->cellY;
        const std::string from = Cell(x, y);
        for (int dx = -1; dx <= 1; ++dx) {
          for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            // Off the board only the edge-wrapping card has a target: the
            // cell the step comes back in on, across the board.
            auto wrapped = [](int c) { return c > kBoardMax ? c - kBoardSize : c < kBoardMin ? c + kBoardSize : c; };
            const bool wraps = cards::Is(player.cardName, cards::EdgeWrapCard);
            if (!IsOnBoard(x + dx, y + dy) && !wraps) {
              if (gm.CheckMoveRules(gm.Board().players, gm.Board().heights, p, static_cast<int>(w), x, y, dx, dy, false,
                                    false, false, false))
                ++out["move off the board: " + card0].count;
              continue;
            }
            const std::string to = Cell(wrapped(x + dx), wrapped(y + dy));
            const bool move = gm.CheckMoveRules(gm.Board().players, gm.Board().heights, p, static_cast<int>(w), x, y, dx,
                                                dy, false, false, false, false);
            const bool build = gm.CheckBuildRules(gm.Board().players, gm.Board().heights, p, static_cast<int>(w), x, y,
                                                  dx, dy);
            ++checked;
            std::ostringstream where;
            where << card0 << "/" << card1 << ", player " << p << " " << from << "->" << to << " after "
                  << gm.Links().match->GetHistoryCopy().size() << " moves; listed:";
            for (const std::string& t : legal) where << " '" << t << "'";
            if (move != listed.MoveTo(from, to, stepByStep)) {
              Mismatch& m = out[std::string(move ? "move allowed, not listed: " : "move listed, refused: ") + card0];
              if (m.count++ == 0) m.example = where.str();
            }
            if (build != listed.Build(to, from)) {
              Mismatch& m = out[std::string(build ? "build allowed, not listed: " : "build listed, refused: ") + card0];
              if (m.count++ == 0) m.example = where.str();
            }
          }
        }
      }
    }
    // The one-cell and two-cell queries, on every cell.
    for (int x = kBoardMin; x <= kBoardMax; ++x) {
      for (int y = kBoardMin; y <= kBoardMax; ++y) {
        const std::string cell = Cell(x, y);
        bool stepFrom = false;
        bool stepOnto = false;
        for (const std::string& t : legal) {
          stepFrom = stepFrom || (t.size() == 6 && t.compare(0, 4, cell + "->") == 0);
          stepOnto = stepOnto || (t.size() == 6 && t.compare(2, 4, "->" + cell) == 0);
        }
        if (gm.HasOneCellActionAt(gm.Board().players, gm.Board().heights, x, y) != listed.Has(cell))
          ++out["one-cell action: " + card0].count;
        if (gm.HasLegalMoveAt(gm.Board().players, gm.Board().heights, x, y) != stepFrom)
          ++out["step from: " + card0].count;
        if (gm.HasMoveOnto(x, y) != stepOnto) ++out["step onto: " + card0].count;
      }
    }
    fx.Play(legal[rng() % legal.size()]);
  }
}

TEST(RuleQueriesRandomTest, QueriesAnswerAsTheRulesEngineListsOnRandomPositionsOfEveryCard) {
  std::mt19937 rng(20261227);
  std::map<std::string, Mismatch> mismatches;
  int checked = 0;
  for (int round = 0; round < 2; ++round) {
    for (const CardRow& row : kCardRows) {
      const std::string card(row.name);
      const std::string other(kCardRows[rng() % kCardRows.size()].name);
      // The card on either side, against a random one and against none.
      Compare(card, other, rng, 60, mismatches, checked);
      Compare(other, card, rng, 60, mismatches, checked);
      Compare(card, "", rng, 30, mismatches, checked);
    }
  }
  scratch::Forget();
  std::ostringstream report;
  for (const auto& [what, m] : mismatches) report << what << " x" << m.count << " (" << m.example << ")\n";
  EXPECT_TRUE(mismatches.empty()) << report.str();
  EXPECT_GT(checked, 10000);
}

}  // namespace
}  // namespace game
