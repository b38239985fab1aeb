// Card roads that random matches by taps do not reach, played through the
// board hot-seat from a steered or fixed opening: the worker the extra-worker
// card adds after a dome (in its holder's turn and in the other player's),
// the wins by a card's own rule (five complete towers, the pattern of four
// blocked cells, no win on an edge cell for the guard card's opponent), and
// the leap card's leap onto a corner. After every step the presented board,
// the history, the player to move and the bridge's match are the rules
// engine's (the fixture's `Difference`).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/board/player_hud.h"
#include "game/effects/effect_log.h"
#include "game/records/card_table.h"
#include "game/scenes/match_scene.h"
#include "game/testing/roads_tap_fixture.h"
#include "match/snapshot.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/random_games.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

bool IsMove(const std::string& t) { return t.size() == 6 && t.substr(2, 2) == "->"; }

std::string Joined(const std::vector<std::string>& texts, std::size_t from = 0) {
  std::string out;
  for (std::size_t k = from; k < texts.size(); ++k) out += texts[k] + " ";
  return out;
}

class UnseenRoads : public RoadsTapFixture {
 protected:
  // The taps take the opening's texts in order, then `after` (when set).
  void SteerBy(std::vector<std::string> opening, std::function<bool(const std::string&)> after = {}) {
    prefer = [this, opening = std::move(opening), after = std::move(after)](const std::string& t) {
      const std::size_t n = History().size();
      if (n < opening.size()) return t == opening[n];
      return after ? after(t) : false;
    };
  }

  int HeightOf(const std::string& cell) {
    const testing::RoadCell c = testing::CellOf(cell);
    return gm.Board().HeightAt(c.x, c.y);
  }

  // Pieces of the player on the board.
  int PiecesOf(int player) {
    int n = 0;
    for (const auto& w : gm.Board().players[static_cast<std::size_t>(player)].workers) {
      if (w != nullptr && std::abs(w->cellX) <= 2 && std::abs(w->cellY) <= 2) ++n;
    }
    return n;
  }

  // The match is over for `seat` in the rules engine and on the screen: the
  // controller's winner, and the end presented with the winner's card panel.
  void ExpectWinOnScreen(int seat, const std::string& what) {
    Settle();
    platform::Engine::RunFrames(3);
    EXPECT_EQ(fx.match().GetSnapshot().Winner, seat + 1) << what;
    EXPECT_TRUE(fx.match().CurrentState()->IsGameOver()) << what;
    EXPECT_TRUE(gm.Seats().isGameOver) << what;
    EXPECT_TRUE(gm.Board().players[static_cast<std::size_t>(seat)].won) << what;
    EXPECT_FALSE(gm.Board().players[static_cast<std::size_t>(1 - seat)].won) << what;
    EXPECT_TRUE(gm.endPresentationShown) << what;
    bool panel = false;
    for (const StartedEffectRoutine& e : StartedEffectRoutines()) {
      if (e.name == "FadeInPlayerCardPanel" && e.player == seat) panel = true;
    }
    EXPECT_TRUE(panel) << what << ": the winner's card panel is not shown";
  }
};

// --- The extra-worker card: a worker added after a dome ----------------

enum class AfterDome { kAdd, kDecline };

struct AddedWorkerCase {
  std::string name;
  unsigned seed;
  AfterDome choice;
  // Workers added (or declined, with the card action's button) in the
  // holder's own turn and in the other player's, at least.
  int own = 0;
  int other = 0;
};

void PrintTo(const AddedWorkerCase& c, std::ostream* os) { *os << c.name; }

class AddedWorkersByTaps : public UnseenRoads, public ::testing::WithParamInterface<AddedWorkerCase> {};

// The holder (seat 0) holds the card; both players build domes when they
// can. After a dome the holder taps a free cell the rules engine offers (a
// new piece goes down there) or declines with the card action's button; the
// turn that was interrupted then goes on, the holder's or the other's.
TEST_P(AddedWorkersByTaps, PlayTheAddedWorker) {
  const AddedWorkerCase& c = GetParam();
  prefer = [&c](const std::string& t) {
    return t.starts_with("dome:") || (c.choice == AfterDome::kAdd ? t.size() == 2 : t == "done");
  };
  RoadResult r;
  std::mt19937 random(c.seed);
  lastPlayer = -1;
  Begin("Termite", "");
  int own = 0, other = 0, after = -1;
  std::string seen;
  while (r.plies < 120 && after != 0) {
    ASSERT_TRUE(Settle());
    const bool pending = gm.Turn().placedWorkers >= gm.Seats().totalWorkers && !gm.CardRules().extraWorkerPlayers.empty();
    const int turnOf = gm.Turn().currentPlayer;
    const int before = PiecesOf(0);
    if (pending && turnOf == 1) {
      // The holder acts in the other player's turn: the screen's panel of
      // the player to act is the holder's.
      const auto* hud = dynamic_cast<const PlayerHud*>(gm.Support().hud.get());
      ASSERT_NE(hud, nullptr);
      EXPECT_EQ(hud->activePanelIndex, 0) << "the other player's panel is shown while the holder adds its worker";
    }
    if (!Ply(random, r)) break;
    const std::string last = History().back();
    const bool added = last.size() == 2;
    if (pending && (added || last == "done")) {
      EXPECT_EQ(added, c.choice == AfterDome::kAdd) << last;
      (turnOf == 0 ? own : other) += 1;
      seen += (turnOf == 0 ? "own:" : "other:") + last + " ";
      EXPECT_EQ(PiecesOf(0), before + (added ? 1 : 0)) << "the holder's pieces after " << last;
    }
    // A few plies more once the road is seen: the turns go on.
    if (after < 0 && own >= c.own && other >= c.other) after = 4;
    if (after > 0) --after;
  }
  EXPECT_EQ(r.broken, "") << c.name << " after " << r.plies << " plies: " << seen;
  EXPECT_GE(own, c.own) << seen;
  EXPECT_GE(other, c.other) << seen;
  EXPECT_EQ(after, 0) << "the road ended early: " << seen;
  // The holder's pieces are the rules engine's workers.
  const match::GameSnapshot end = fx.match().GetSnapshot();
  int engineWorkers = 0;
  for (const match::WorkerView& v : (*end.Workers)[1]) engineWorkers += v.X >= 0 ? 1 : 0;
  EXPECT_EQ(PiecesOf(0), engineWorkers);
}

// Seed 3: the holder's own domes; seed 2: the other player's dome first,
// then the holder's (the tap comes in the other player's turn).
// Under the address checks the two rows of the other player's turn, which
// also add or decline in the holder's own.
INSTANTIATE_TEST_SUITE_P(Table, AddedWorkersByTaps,
                         ::testing::Values(
#if !defined(__SANITIZE_ADDRESS__)
                             AddedWorkerCase{"AddedInOwnTurn", 3, AfterDome::kAdd, 2, 0},
#endif
                             AddedWorkerCase{"AddedInTheOthersTurn", 2, AfterDome::kAdd, 1, 1},
                             AddedWorkerCase{"DeclinedInBothTurns", 2, AfterDome::kDecline, 1, 1}),
                         [](const ::testing::TestParamInfo<AddedWorkerCase>& i) { return i.param.name; });

// A person (seat 1, by taps) against a computer holder (seat 0), from a
// fixed opening (the computer's choices replaced by it): the computer places
// its two workers, then the person its own; the person builds d4 up to a
// dome, and the computer adds its worker beside it in the person's turn,
// through the per-frame update alone. After every ply the fixture compares
// the board with the rules engine's.
TEST_F(UnseenRoads, APersonAgainstTheComputersAddedWorker) {
  const std::vector<std::string> opening = {
      "a2",     "e1",      "c3",     "e5",      "a2->b1", "blok:a2", "e5->e4", "blok:d4", "b1->a2", "blok:b1",
      "e4->e5", "blok:d4", "a2->b1", "blok:a1", "e5->e4", "blok:d4", "b1->a2", "blok:a1", "e4->e5", "dome:d4"};
  SteerBy(opening);
  RoadResult r;
  std::mt19937 random(1);
  lastPlayer = -1;
  Begin("Termite", "");
  ControllerFields::Board(gm).players[0].isComputer = true;
  // While the rules engine's player to act is the computer, frames pass
  // (the search thinks on its thread) until it has played, in bounded time;
  // its choice is the opening's text, and after the dome a cell.
  auto computerPlies = [&]() -> std::string {
    const auto start = std::chrono::steady_clock::now();
    std::size_t seen = History().size();
    while (!gm.Seats().isGameOver && fx.match().GetSnapshot().CurrentPlayer == 1) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) return "the computer did not play";
      if (bridge->state.load() == kBridgeAccepted) {
        if (seen < opening.size()) {
          bridge->chosenMove = opening[seen];
        } else if (bridge->chosenMove == "done") {
          for (const std::string& t : fx.LegalTexts()) {
            if (t.size() == 2) bridge->chosenMove = t;
          }
        }
      }
      platform::Engine::Step(0.2f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      // The bridge's match is compared while no search reads it.
      if (History().size() != seen && !gm.IsInputBlocked(true) && !bridge->SearchRunning() &&
          bridge->state.load() != kBridgeRunning) {
        seen = History().size();
        if (const std::string d = Difference(); !d.empty()) return "after '" + History().back() + "': " + d;
      }
    }
    if (!Settle()) return "input stays blocked";
    for (int f = 0; f < 200 && bridge->SearchRunning(); ++f) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Difference();
  };
  int after = -1;
  while (r.plies < 40 && after != 0 && !gm.Seats().isGameOver) {
    ASSERT_EQ(computerPlies(), "") << Joined(History());
    if (gm.Seats().isGameOver || !Ply(random, r)) break;
    if (History().size() == opening.size()) {
      // The person's dome: the holder acts in the person's turn.
      const auto* hud = dynamic_cast<const PlayerHud*>(gm.Support().hud.get());
      ASSERT_NE(hud, nullptr);
      ASSERT_EQ(computerPlies(), "") << Joined(History());
      const std::vector<std::string> h = History();
      ASSERT_GT(h.size(), opening.size()) << "the holder did not act after the dome";
      EXPECT_EQ(h[opening.size()].size(), 2u) << "the holder added no worker: " << Joined(h, opening.size());
      after = 4;
    }
    if (after > 0) --after;
  }
  EXPECT_EQ(r.broken, "") << Joined(History());
  const std::vector<std::string> h = History();
  ASSERT_GT(h.size(), opening.size()) << Joined(h);
  // Every worker the holder added stands on the board, and no other.
  int cells = 0;
  for (std::size_t k = 4; k < h.size(); ++k) cells += h[k].size() == 2 ? 1 : 0;
  EXPECT_GE(cells, 1);
  EXPECT_EQ(PiecesOf(0), 2 + cells) << Joined(h);
  EXPECT_EQ(PiecesOf(1), 2);
}

// The comparison with the rules engine catches a piece the rules engine has
// no worker for: after the placements by taps, a third piece of the holder
// on a free cell (as a worker placed in the other player's stead would be).
TEST_F(UnseenRoads, AnExtraPieceOnTheBoardIsADifference) {
  RoadResult r;
  std::mt19937 random(1);
  lastPlayer = -1;
  Begin("Termite", "");
  while (gm.Turn().placedWorkers < gm.Seats().totalWorkers) ASSERT_TRUE(Ply(random, r)) << r.broken;
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Difference(), "");
  std::string free;
  for (const char* t : {"a1", "e5", "a5", "e1"}) {
    if (WorkerOn(0, testing::CellOf(t)) == kNone && WorkerOn(1, testing::CellOf(t)) == kNone) free = t;
  }
  ASSERT_FALSE(free.empty());
  const testing::RoadCell c = testing::CellOf(free);
  std::vector<platform::Ref<Worker>>& pieces = ControllerFields::Board(gm).players[0].workers;
  pieces.resize(pieces.size() + 1);
  pieces.back() = scenes::PlaceWorkerPiece(gm, 0, static_cast<int>(pieces.size()) - 1, c.x, c.y);
  ASSERT_NE(pieces.back(), nullptr);
  EXPECT_NE(Difference(), "") << "a third piece of the holder on " << free;
}

// The board as a person sees it while the holder adds a worker in the other
// player's turn, and once the piece is down: frames captured for a person to
// look at (not part of the suite's run; ROADS_CAPTURE_TO names a folder that
// keeps copies).
TEST_F(UnseenRoads, DISABLED_AddedWorkerCapture) {
  prefer = [](const std::string& t) { return t.starts_with("dome:") || t.size() == 2; };
  RoadResult r;
  std::mt19937 random(2);
  lastPlayer = -1;
  Begin("Termite", "");
  auto keep = [](const std::string& png) {
    if (const char* to = std::getenv("ROADS_CAPTURE_TO")) {
      std::filesystem::copy_file(png, std::filesystem::path(to) / std::filesystem::path(png).filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  };
  while (r.plies < 60) {
    ASSERT_TRUE(Settle());
    const bool pending = gm.Turn().placedWorkers >= gm.Seats().totalWorkers && !gm.CardRules().extraWorkerPlayers.empty();
    if (pending && gm.Turn().currentPlayer == 1) {
      keep(fx.CaptureFrame("termite_added_worker_prompt.png"));
      ASSERT_TRUE(Ply(random, r)) << r.broken;
      ASSERT_TRUE(Settle());
      keep(fx.CaptureFrame("termite_added_worker_down.png"));
      return;
    }
    ASSERT_TRUE(Ply(random, r)) << r.broken;
  }
  FAIL() << "no worker added in the other player's turn";
}

// --- Wins by a card's own rule -----------------------------------------

struct OwnWinCase {
  std::string card;
  unsigned seed;
  std::vector<std::string> opening;  // texts tapped first, in order
  bool buildTowers = false;          // then domes and blocks on built cells, moves on the ground
  int noWinAt = -1;                  // the ply (history index) of a climb to the top level that wins nothing
  std::function<bool(const match::GameSnapshot&)> byTheCard;  // the position of the card's own win
};

void PrintTo(const OwnWinCase& c, std::ostream* os) { *os << c.card; }

class OwnWinsByTaps : public UnseenRoads, public ::testing::WithParamInterface<OwnWinCase> {};

// The card's holder (seat 0) wins by its own rule, played by taps; the end
// is the rules engine's and is shown on the screen.
TEST_P(OwnWinsByTaps, WinTheCardsWay) {
  const OwnWinCase& c = GetParam();
  if (c.buildTowers) {
    SteerBy(c.opening, [this](const std::string& t) {
      if (t.starts_with("dome:")) return true;
      if (t.starts_with("blok:")) return HeightOf(t.substr(5, 2)) >= 1;
      return IsMove(t) && HeightOf(t.substr(4, 2)) == 0;
    });
  } else {
    SteerBy(c.opening);
  }
  RoadResult r;
  std::mt19937 random(c.seed);
  lastPlayer = -1;
  Begin(c.card, "");
  bool climbed = false;
  while (r.plies < 120 && Ply(random, r)) {
    if (c.noWinAt >= 0 && History().size() == static_cast<std::size_t>(c.noWinAt) + 1) {
      climbed = true;
      const std::string climb = History().back();
      ASSERT_TRUE(Settle());
      EXPECT_EQ(fx.match().GetSnapshot().Winner, 0) << climb << " won in the rules engine";
      EXPECT_FALSE(gm.Seats().isGameOver) << climb << " ended the match on the screen";
      EXPECT_FALSE(gm.Board().players[1].won);
    }
  }
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies: " << Joined(History());
  EXPECT_EQ(climbed, c.noWinAt >= 0);
  ExpectWinOnScreen(0, c.card + ": " + Joined(History()));
  if (const char* to = std::getenv("ROADS_CAPTURE_TO")) {
    const std::string png = fx.CaptureFrame(c.card + "_own_win.png");
    std::filesystem::copy_file(png, std::filesystem::path(to) / std::filesystem::path(png).filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(c.byTheCard(fx.match().GetSnapshot())) << c.card << " did not win its own way: " << Joined(History());
}

int CompleteTowers(const match::GameSnapshot& s) {
  int n = 0;
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 5; ++row) n += s.CellAt(col, row).Height == 7 ? 1 : 0;
  }
  return n;
}

bool Occupied(const match::GameSnapshot& s, std::string_view cell) {
  return s.CellAt(cell[0] - 'a', cell[1] - '1').WorkerOwner > 0;
}

// Five complete towers (built on by both players, the turns steered to
// domes and to blocks on built cells); the four cells around c3 blocked by
// workers at the end of the holder's turn (its second worker steps into the
// last one); the guard card's opponent climbs onto the top level of the edge
// cell c1 and wins nothing, then the holder climbs onto it and wins.
const std::vector<std::string> kLadderOpening = {
    "b1",     "a5",     "e2",     "e5",     "b1->b2", "blok:c1", "e2->e1", "blok:d2", "b2->b1", "blok:c2",
    "e1->d1", "blok:c1", "b1->b2", "blok:c1", "d1->d2", "blok:c2", "a5->a4", "blok:a3", "d2->c2", "blok:d1",
    "a4->a5", "blok:a4", "c2->c1", "blok:d1", "b2->c3", "blok:b2", "c1->d1", "blok:e2", "c3->d2", "blok:e3",
    "e5->e4", "blok:e5", "d2->c2", "blok:b3", "e4->d4", "blok:e4", "c2->c1"};

INSTANTIATE_TEST_SUITE_P(
    Table, OwnWinsByTaps,
    ::testing::Values(
        OwnWinCase{"Chisel", 5, {}, true, -1, [](const match::GameSnapshot& s) { return CompleteTowers(s) >= 5; }},
        OwnWinCase{"Lynx", 1, {"b3", "e3", "c2", "c4", "e3->d3", "blok:e3"}, false, -1,
                   [](const match::GameSnapshot& s) {
                     return Occupied(s, "c2") && Occupied(s, "b3") && Occupied(s, "d3") && Occupied(s, "c4");
                   }},
        OwnWinCase{"Ladder", 1, kLadderOpening, false, 22,
                   [](const match::GameSnapshot& s) { return s.CellAt(2, 0).WorkerOwner == 1; }}),
    [](const ::testing::TestParamInfo<OwnWinCase>& i) { return i.param.card; });

// --- The leap card onto a corner ------------------------------------------

// The catalogue's card at the index of the controller's corner road plays
// the leap of a higher opposing worker over the holder's worker; a leap that
// ends on a corner is played by taps (the opposing piece, then the corner),
// and the holder's move and build follow.
TEST_F(UnseenRoads, TheLeapOntoACornerPlaysByTaps) {
  for (const char* corner : {"a1", "e5"}) {
    SCOPED_TRACE(corner);
    SteerBy({"b2", "e5", "d4", "e1", "e5->e4", "blok:e5", "d4->d3", "blok:c3", "e4->d4", "blok:e4", "d3->c3",
             "blok:d3", std::string("c3=>") + corner});
    RoadResult r;
    std::mt19937 random(1);
    lastPlayer = -1;
    Begin("Zebu", "");
    while (r.plies < 15 && Ply(random, r)) {
    }
    EXPECT_EQ(r.broken, "") << Joined(History());
    const std::vector<std::string> h = History();
    ASSERT_GE(h.size(), 15u) << Joined(h);
    EXPECT_EQ(h[12], std::string("c3=>") + corner);
    EXPECT_EQ(WorkerOn(1, testing::CellOf(corner)), 0) << "the leapt piece is not on " << corner;
    EXPECT_TRUE(IsMove(h[13])) << h[13];
  }
}

// Which catalogue cards' powers offer a text that sends an opposing worker
// onto a corner other than by a leap over the holder's worker, in random
// rules-engine matches against the plain rules; the power that sends
// neighbours to a free corner is played too, to show what such a text is
// (a survey for a person, not part of the suite's run).
TEST(CornerActionSurvey, DISABLED_CatalogueCards) {
  std::vector<std::string> powers;
  for (const CardRow& row : kCardRows) {
    if (!row.powerRawName.empty()) powers.emplace_back(row.powerRawName);
  }
  powers.emplace_back("TAPIR");
  const std::set<std::string> corners = {"a1", "a5", "e1", "e5"};
  for (const std::string& raw : powers) {
    const rules::PowerDefinition* def = nullptr;
    for (const rules::PowerDefinition* d : rules::PowerDefinition::All()) {
      if (d != nullptr && d->RawName() == raw) def = d;
    }
    if (def == nullptr) continue;
    const std::vector<int> ids = {rules::ToInt(def->Id()), rules::ToInt(rules::PowerId::PLAIN)};
    if (!rules::test_support::CombinationAllowed(ids)) continue;
    int sends = 0, leaps = 0, games = 0;
    std::string example;
    for (int seed = 1; seed <= 40; ++seed) {
      rules::GameState s = rules::GameState::FromSettingsJson(rules::test_support::GameSettings(ids, seed));
      ++games;
      std::mt19937 random(static_cast<unsigned>(seed));
      for (int ply = 0; ply < 80 && !s.IsGameOver() && s.LegalMoveCount() > 0; ++ply) {
        if (s.GetCurrentPlayer() == 1) {
          for (int i = 0; i < s.LegalMoveCount(); ++i) {
            // Every "from=>to" of the text that takes an opposing worker onto
            // a corner: a leap over the holder's worker, or a send from
            // further away.
            const std::string t = s.MoveText(i);
            for (std::size_t at = t.find("=>"); at != std::string::npos && at >= 2; at = t.find("=>", at + 2)) {
              if (at + 4 > t.size() || corners.count(t.substr(at + 2, 2)) == 0) continue;
              const int fc = t[at - 2] - 'a', fr = t[at - 1] - '1', tc = t[at + 2] - 'a', tr = t[at + 3] - '1';
              if (fc < 0 || fc > 4 || fr < 0 || fr > 4) continue;
              const int owner = s.WorkerOwnerAt(fc + 5 * fr);
              if (owner == 0 || owner == 1) continue;
              const int dc = std::abs(fc - tc), dr = std::abs(fr - tr);
              const bool leap = (dc == 0 || dc == 2) && (dr == 0 || dr == 2) && std::max(dc, dr) == 2 &&
                                s.WorkerOwnerAt((fc + tc) / 2 + 5 * ((fr + tr) / 2)) == 1;
              if (leap) {
                ++leaps;
              } else if (std::max(dc, dr) > 1) {
                ++sends;
                if (example.empty()) example = t;
              }
            }
          }
        }
        s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(s.LegalMoveCount())));
      }
    }
    std::printf("CORNER %-12s games=%d sends=%d leaps=%d %s\n", raw.c_str(), games, sends, leaps, example.c_str());
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace game
