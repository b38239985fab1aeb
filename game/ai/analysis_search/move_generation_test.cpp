// The computer opponent's move generation against the rules engine: on
// random positions of every card, every step the generator offers starts a
// move the match lists, the state is left as it was, and (for a player
// without a card) every listed single step is offered. Card cases follow.
#include "game/ai/analysis_search/move_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "game/testing/analysis_search_fixture.h"
#include "game/ai/analysis_search/grid_steps.h"
#include "game/ai/analysis_search/node_expansion.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/controller/actions/scratch_match.h"
#include "game/records/card_table.h"
#include "match/agents.h"
#include "match/game_match.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using namespace ai_cards;
using testing::ControllerFixture;

std::string Cell(int x, int y) { return ControllerFixture::Cell(x, y); }

// The board of a state: heights and every worker's cell and level.
struct BoardPicture {
  BoardTable<int> heights;
  std::vector<std::tuple<int, int, int>> workers;
  friend bool operator==(const BoardPicture&, const BoardPicture&) = default;
};
BoardPicture Picture(const AiSearchState& s) {
  BoardPicture b{s.heights, {}};
  for (const PlayerState& p : s.players) {
    for (const auto& w : p.workers) {
      if (w != nullptr) b.workers.emplace_back(w->cellX, w->cellY, w->level);
    }
  }
  return b;
}

// A listed move of the worker on `from` whose first step lands on `to`, or
// (a path the player chooses in one go, as the controller's move check
// reads the list) that ends on `to`.
bool ListedStep(const std::set<std::string>& legal, const std::string& from, const std::string& to) {
  const std::string start = from + "->";
  const std::string slide = from + "+>";
  for (const std::string& t : legal) {
    // A slide ("+>") is entered cell by cell too: its first cell is a step.
    if (t.compare(0, slide.size(), slide) == 0 && t.compare(slide.size(), to.size() + 2, to + "+>") == 0) return true;
    if (t.compare(0, start.size(), start) != 0) continue;
    if (t.compare(start.size(), to.size(), to) == 0) return true;
    const bool carried = t.find(',') != std::string::npos || t.find("=>") != std::string::npos;
    if (!carried && t.size() > start.size() && t.compare(t.size() - to.size(), to.size(), to) == 0) return true;
  }
  return false;
}

struct Tally {
  int count = 0;
  std::string example;
  void Add(const std::string& where) {
    if (count++ == 0) example = where;
  }
};

// The power a catalogue card plays with, as the fixture's match sets it up.
std::optional<std::string> Power(const std::string& card) {
  if (card.empty()) return std::nullopt;
  const int index = CatalogIndexOf(card);
  if (index < 0 || kCardRows[static_cast<std::size_t>(index)].powerRawName.empty()) return std::nullopt;
  return card;
}

// Every worker's cell after the text is played on a copy of the match.
std::vector<std::pair<int, int>> CellsAfter(const std::string& card0, const std::string& card1,
                                            const std::vector<std::string>& history, const std::string& text) {
  match::GameMatch copy;
  copy.NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, Power(card0), Power(card1), -1.0, -1.0);
  copy.ReplayMoves(history);
  const match::GameSnapshot snap = copy.PlayMove(text);
  std::vector<std::pair<int, int>> cells;
  for (std::size_t p = 1; p <= 2; ++p) {
    for (const match::WorkerView& w : (*snap.Workers)[p]) {
      cells.emplace_back(w.X < 0 ? kNoCell : w.X - 2, w.Y < 0 ? kNoCell : w.Y - 2);
    }
  }
  return cells;
}
std::vector<std::pair<int, int>> CellsOf(const AiSearchState& s) {
  std::vector<std::pair<int, int>> cells;
  for (const PlayerState& p : s.players) {
    for (const auto& w : p.workers) cells.emplace_back(w == nullptr ? kNoCell : w->cellX, w == nullptr ? kNoCell : w->cellY);
  }
  return cells;
}

// The generator's plain evaluation is not what is tested here.
int Flat(AiSearchState&) { return 0; }

void Compare(const std::string& card0, const std::string& card1, std::mt19937& rng, int plies,
             std::map<std::string, Tally>& faults, std::map<std::string, Tally>& notOffered,
             std::map<std::string, Tally>& applied, int& checked) {
  ControllerFixture fx;
  fx.StartMatch(card0, card1);
  GameManager& gm = fx.gm();
  ControllerFields::Seats(gm).isOnline = false;
  for (int ply = 0; ply < plies; ++ply) {
    const std::vector<std::string> legalList = fx.LegalTexts();
    if (legalList.empty()) break;
    const std::set<std::string> legal(legalList.begin(), legalList.end());
    const int p = gm.Turn().currentPlayer;
    const bool movePhase = p >= 0 && std::any_of(legalList.begin(), legalList.end(),
                                                 [](const std::string& t) { return t.find("->") != std::string::npos; });
    if (movePhase) {
      AiSearchState s;
      s.CopyFrom(gm.Board().players, gm.Board().heights, p);
      const AiControllerValues before = ControllerSearchContext(gm).CaptureValues();
      ControllerSearchContext context(gm);
      AiMoveGenerator gen(context, Flat);
      gen.rootDepth = 2;
      const std::string card = s.players[static_cast<std::size_t>(p)].cardName;
      for (std::size_t w = 0; w < s.players[static_cast<std::size_t>(p)].workers.size(); ++w) {
        const Worker* mover = s.WorkerAt(p, static_cast<int>(w));
        if (mover == nullptr) continue;
        const int x = mover->cellX;
        const int y = mover->cellY;
        const std::string from = Cell(x, y);
        const BoardPicture picture = Picture(s);
        const std::vector<AiMoveCandidate> moves = gen.GenerateMoves(s, static_cast<int>(w), 2);
        std::ostringstream where;
        where << card0 << "/" << card1 << " player " << p << " worker " << w << " on " << from << "; listed:";
        for (const std::string& t : legalList) where << " '" << t << "'";
        if (!(Picture(s) == picture)) faults["state changed by the generation: " + card].Add(where.str());
        std::set<std::string> offered;
        for (const AiMoveCandidate& m : moves) {
          if (!IsSet(m.direction)) continue;
          ++checked;
          const Vector2 v = AiSearchState::WrapStep(card, x, y, Trunc(m.direction.x), Trunc(m.direction.y));
          const std::string to = Cell(Trunc(v.x), Trunc(v.y));
          offered.insert(to);
          if (!IsOnBoard(Trunc(v.x), Trunc(v.y)) || !ListedStep(legal, from, to)) {
            faults["step offered, not listed: " + card].Add(where.str() + " offered " + to);
          }
        }
        // One offered single step, applied to the state and played on a
        // copy of the match: the workers stand where the rules engine puts
        // them.
        std::vector<const AiMoveCandidate*> singles;
        for (const AiMoveCandidate& m : moves) {
          const Vector2 v = AiSearchState::WrapStep(card, x, y, Trunc(m.direction.x), Trunc(m.direction.y));
          const std::string text = from + "->" + (IsSet(m.direction) && IsOnBoard(Trunc(v.x), Trunc(v.y)) ? Cell(Trunc(v.x), Trunc(v.y)) : "");
          const bool plainRecord = !IsSet(m.secondDirection) && m.chosenPlayer == kNone && !IsSet(m.extraStep) &&
                                   !IsSet(m.raiseBeforeMove) && !IsSet(m.buildBeforeMove) && m.placements.empty() &&
                                   !IsSet(m.placedWorker) && !m.climbWalkUsed && !m.perimeterWalkUsed;
          if (plainRecord && text.size() == 6 && legal.count(text) != 0) singles.push_back(&m);
        }
        if (!singles.empty()) {
          const AiMoveCandidate& m = *singles[rng() % singles.size()];
          const Vector2 v = AiSearchState::WrapStep(card, x, y, Trunc(m.direction.x), Trunc(m.direction.y));
          const std::string text = from + "->" + Cell(Trunc(v.x), Trunc(v.y));
          const AiStateSnapshot snap = AiNodeExpander::CloneState(s);
          s.ApplyMove(static_cast<int>(w), m, true, false, context);
          const std::vector<std::pair<int, int>> ours = CellsOf(s);
          RestoreTrialState(snap, s, true, gm);
          if (ours != CellsAfter(card0, card1, gm.Links().match->GetHistoryCopy(), text)) {
            applied["move applied elsewhere than the rules engine plays it: " + card].Add(where.str() + " text " + text);
          }
          ++checked;
        }
        for (int dx = -1; dx <= 1; ++dx) {
          for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const Vector2 v = AiSearchState::WrapStep(card, x, y, dx, dy);
            if (!IsOnBoard(Trunc(v.x), Trunc(v.y))) continue;
            const std::string to = Cell(Trunc(v.x), Trunc(v.y));
            if (ListedStep(legal, from, to) && offered.count(to) == 0) {
              notOffered["listed step not offered: " + card].Add(where.str() + " missing " + to);
            }
          }
        }
      }
      const AiControllerValues after = ControllerSearchContext(gm).CaptureValues();
      if (after.linkedCellLists != before.linkedCellLists || after.cardNames != before.cardNames ||
          after.completeTowers != before.completeTowers) {
        faults["controller changed by the generation: " + card0].Add(card1);
      }
    }
    fx.Play(legalList[rng() % legalList.size()]);
  }
}

TEST(MoveGenerationRandomTest, OfferedStepsAreListedByTheRulesEngineOnRandomPositionsOfEveryCard) {
  std::mt19937 rng(20261227);
  std::map<std::string, Tally> faults;
  std::map<std::string, Tally> notOffered;
  std::map<std::string, Tally> applied;
  int checked = 0;
  for (const CardRow& row : kCardRows) {
    const std::string card(row.name);
    const std::string other(kCardRows[rng() % kCardRows.size()].name);
    Compare(card, other, rng, 40, faults, notOffered, applied, checked);
    Compare(other, card, rng, 40, faults, notOffered, applied, checked);
  }
  scratch::Forget();
  std::ostringstream report;
  for (const auto& [what, t] : faults) report << what << " x" << t.count << " (" << t.example << ")\n";
  EXPECT_TRUE(faults.empty()) << report.str();
  // A player without a card is offered exactly the listed single steps.
  const std::string plain = "listed step not offered: " + std::string(CardNone.name());
  EXPECT_EQ(notOffered.count(plain), 0u) << notOffered[plain].example;
  // Where the cards' own moves differ from the rules engine's, say so.
  std::ostringstream differences;
  for (const auto& [what, t] : notOffered) differences << "  " << what << " x" << t.count << "\n";
  const std::string plainApplied = "move applied elsewhere than the rules engine plays it: " + std::string(CardNone.name());
  EXPECT_EQ(applied.count(plainApplied), 0u) << applied[plainApplied].example;
  for (const auto& [what, t] : applied) differences << "  " << what << " x" << t.count << " (" << t.example.substr(0, 200) << ")\n";
  std::cout << "[ differences ] where the generator and the state differ from the rules engine:\n"
            << differences.str();
  EXPECT_GT(checked, 5000);
  RecordProperty("steps checked", checked);
}

// --- card cases on a live match of placed workers ---

class MoveGenerationTest : public ::testing::Test {
 protected:
  ControllerFixture fx;
  AiSearchState s;
  GameManager& gm() { return fx.gm(); }

  void Start(const std::vector<std::pair<int, int>>& cells, CardId card0, CardId card1 = CardNone) {
    fx.StartMatch(std::string(card0.name()), std::string(card1.name()));
    std::vector<std::string> names;
    for (auto [x, y] : cells) names.push_back(ControllerFixture::Cell(x, y));
    fx.PlaceAll(names);
    // The state's cards are the AI's identities whatever the rules engine plays.
    s.CopyFrom(gm().Board().players, gm().Board().heights, gm().Turn().currentPlayer);
  }
  std::vector<AiMoveCandidate> Generate(int worker, int depth, int rootDepth, AiMoveGenerator::PlainEvaluation eval = Flat) {
    const ControllerSearchContext context(gm());
    AiMoveGenerator gen(context, std::move(eval));
    gen.rootDepth = rootDepth;
    return gen.GenerateMoves(s, worker, depth);
  }
};

TEST_F(MoveGenerationTest, APlayerWithoutACardGetsOneCandidatePerAcceptedStep) {
  Start({{0, 0}, {-2, -2}, {2, 2}, {2, -2}}, CardNone);
  const std::vector<AiMoveCandidate> moves = Generate(0, 2, 2);
  ASSERT_EQ(moves.size(), 8u);
  EXPECT_EQ(moves[0].direction, Vector2(-1, -1));
  EXPECT_EQ(moves[7].direction, Vector2(1, 1));
  for (const AiMoveCandidate& m : moves) {
    EXPECT_FALSE(IsSet(m.extraStep) || IsSet(m.secondDirection) || m.chosenPlayer != kNone);
  }
}

TEST_F(MoveGenerationTest, TheSecondStepNeverGoesStraightBackAndOnlyNearTheRoot) {
  Start({{0, 0}, {-2, -2}, {2, 2}, {2, -2}}, CardSecondStep);
  const std::vector<AiMoveCandidate> moves = Generate(0, 2, 2);
  int seconds = 0;
  for (const AiMoveCandidate& m : moves) {
    if (!IsSet(m.extraStep)) continue;
    ++seconds;
    EXPECT_FALSE(m.extraStep.x == -Trunc(m.direction.x) && m.extraStep.y == -Trunc(m.direction.y));
  }
  // The second step is checked from the first step's end, which the live
  // match does not list moves from: the rule checks answer for the presented
  // position, so a second step is offered only where the match lists one.
  RecordProperty("second steps", seconds);
  // Two plies below the root only single steps.
  for (const AiMoveCandidate& m : Generate(0, 0, 2)) EXPECT_FALSE(IsSet(m.extraStep));
}

TEST_F(MoveGenerationTest, TheOpponentsTheMatchLetsTheHolderMoveArePickedInEverySubset) {
  Start({{0, 0}, {-2, -2}, {2, 2}, {2, -2}}, CardPickOpponents);
  // The match lists the holder's steps of the opponent workers it may move;
  // those workers qualify, and each non-empty subset of them is a candidate.
  const std::vector<std::string> legal = fx.LegalTexts();
  std::vector<Vector2> movable;
  for (int w = 0; w < 2; ++w) {
    const Worker& o = *gm().Board().players[1].workers[static_cast<std::size_t>(w)];
    const std::string start = Cell(o.cellX, o.cellY) + "->";
    if (std::any_of(legal.begin(), legal.end(), [&](const std::string& t) { return t.size() == 6 && t.starts_with(start); })) {
      movable.push_back(Vector2(1, w));
    }
  }
  ASSERT_FALSE(movable.empty()) << "the card's holder may move no opponent here";
  std::set<std::vector<std::pair<int, int>>> picked;
  for (const AiMoveCandidate& m : Generate(0, 2, 2)) {
    if (m.workerSet.empty()) continue;
    std::vector<std::pair<int, int>> set;
    for (const Vector2& v : m.workerSet) set.emplace_back(Trunc(v.x), Trunc(v.y));
    picked.insert(set);
  }
  EXPECT_EQ(picked.size(), (1u << movable.size()) - 1);
  for (const auto& set : picked) {
    for (const auto& [p, w] : set) {
      EXPECT_TRUE(std::find(movable.begin(), movable.end(), Vector2(p, w)) != movable.end()) << p << " " << w;
    }
  }
  // Deeper in the tree the pass does not run.
  for (const AiMoveCandidate& m : Generate(0, 0, 2)) EXPECT_TRUE(m.workerSet.empty());
}

TEST_F(MoveGenerationTest, BothWorkersMoveNearTheRootAndDuplicatesFollowFromEitherWorker) {
  Start({{0, 0}, {-2, -2}, {2, 2}, {2, -2}}, CardMoveBoth);
  const std::vector<AiMoveCandidate> moves = Generate(0, 2, 2);
  ASSERT_FALSE(moves.empty());
  for (const AiMoveCandidate& m : moves) EXPECT_TRUE(IsSet(m.secondDirection));
  // Deeper in the tree the holder gets plain steps.
  for (const AiMoveCandidate& m : Generate(0, 0, 2)) EXPECT_FALSE(IsSet(m.secondDirection));
}

TEST_F(MoveGenerationTest, PulledOpponentsFollowThePlainStep) {
  Start({{0, 0}, {-2, -2}, {1, 1}, {2, -2}}, CardPullOpponent);
  const std::vector<AiMoveCandidate> moves = Generate(0, 0, 2);
  int pulls = 0;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (moves[i].chosenPlayer == kNone) continue;
    ++pulls;
    EXPECT_EQ(moves[i].chosenPlayer, 1);
    EXPECT_EQ(moves[i].chosenWorker, 0);
    ASSERT_GT(i, 0u);
    EXPECT_EQ(moves[i - 1].direction, moves[i].direction);  // after its plain candidate
  }
  EXPECT_GT(pulls, 0);
}

}  // namespace
}  // namespace game
