// Whole matches played only through the board: a person taps cells to place
// the workers, taps a worker and the cell it moves to, then the cell it
// builds on, and frames are stepped until input is free again. After every
// step the presented board (heights, worker cells), the history and the
// controller's player to move are the rules engine's.
#include <gtest/gtest.h>

#include <optional>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/protected_prefs.h"
#include "game/board/board_cell_input.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/game_manager.h"
#include "game/testing/board_tap_points.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "rules/game_state.h"
#include "match/game_match.h"
#include "match/snapshot.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::ControllerFixture;

std::string S(std::string_view v) { return std::string(v); }

struct Cell {
  int x;
  int y;
};

Cell CellOf(std::string_view name) {
  const Vector2 c = GameManager::NotationToCell(name);
  return {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2};
}

class WholeMatchByTaps : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff));
    app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), "");
    rules::GameState::SetVerbose(false);
  }

  // A fresh match before placement, both players people on this device.
  void Begin(const std::string& card0 = "", const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    fx.BuildBoard();
    // The built levels stand on the board, so a tap on a tall cell lands on
    // its building.
    fx.UseBuildingPrefabs();
    ControllerFields::Seats(gm).isOnline = false;
    ControllerFields::Seats(gm).randomSeat = true;  // offline: the taps of a human player count
    for (PlayerState& p : ControllerFields::Board(gm).players) p.isComputer = false;
    ControllerFields::Turn(gm).currentPlayer = kNone;
    ControllerFields::CardRules(gm).matchBegun = false;
    ControllerFields::CardRules(gm).scriptFlag = false;
    ControllerFields::Busy(gm)[BusyFlag::boardReady] = true;
  }

  // Frames until input is free and no turn change is pending (bounded).
  // A marked turn change ends when the turn bubble's count-down runs out.
  bool Settle(int maxFrames = 600) {
    platform::Engine::RunFrames(2);
    int held = 0;
    for (int f = 0; f < maxFrames; ++f) {
      const bool blocked = gm.IsInputBlocked(true);
      if (!blocked && !gm.Busy()[BusyFlag::turnSwitchPending]) return true;
      held = !blocked ? held + 1 : 0;
      if (held == 3) {
        fx.CountDownTurnBubble();
        held = 0;
      }
      platform::Engine::Step();
    }
    return false;
  }

  std::vector<std::string> History() { return fx.match().GetHistoryCopy(); }

  // What holds input: the set busy flags and the turn fields.
  std::string Holding() {
    std::string text;
    for (std::size_t k = 0; k < kBusyFlagCount; ++k) {
      const BusyFlag f = static_cast<BusyFlag>(k);
      if (f == BusyFlag::boardReady ? !gm.Busy()[f] : gm.Busy()[f]) text += std::string(kBusyFlagNames[k]) + " ";
    }
    text += "blocked=" + std::to_string(gm.IsInputBlocked(true)) + " current=" + std::to_string(gm.Turn().currentPlayer) +
            " placing=" + std::to_string(gm.Turn().placingPlayer) + " placed=" + std::to_string(gm.Turn().placedWorkers) +
            " active=" + std::to_string(gm.Turn().placementActive) + " selected=" + std::to_string(gm.Turn().selectedWorker);
    return text;
  }

  // The presented board is the rules engine's.
  void ExpectBoardIsTheMatchs() {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    for (int c = 0; c < kBoardSize; ++c) {
      for (int r = 0; r < kBoardSize; ++r) {
        const match::CellView& cell = s.CellAt(c, r);
        EXPECT_EQ(gm.Board().heights[c][r], cell.Domed ? 4 : cell.Height) << "cell " << c << "," << r;
      }
    }
    // Each player's workers in play, in order, against that player's pieces
    // on the board, in order: the match keeps an empty slot where a worker
    // was taken, while the board closes its list of pieces up.
    for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
      std::vector<std::pair<int, int>> inPlay, shown;
      for (const match::WorkerView& v : (*s.Workers)[p + 1])
        if (v.X >= 0) inPlay.emplace_back(v.X - 2, v.Y - 2);
      for (const auto& w : gm.Board().players[p].workers)
        if (w != nullptr && std::abs(w->cellX) <= 2 && std::abs(w->cellY) <= 2)  // cells from the middle
          shown.emplace_back(w->cellX, w->cellY);
      EXPECT_EQ(shown, inPlay) << "player " << p << ": the pieces on the board (x, y) against the match's workers";
    }
  }

  // A tap on a cell where a person sees it: on the far part of its top, so
  // that a piece standing on the cell in front does not take the tap.
  // Taps a point on the cell's top that the camera sees unhidden: the cell's
  // own tap object when one is hit first, else a point that no piece hides.
  void TapCellTop(Cell c) { fx.TapScreen(testing::CellTopScreenPoint(gm, c.x, c.y)); }

  // The worker of the player standing on a cell.
  int WorkerOn(int player, Cell c) {
    const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
    for (std::size_t k = 0; k < p.workers.size(); ++k) {
      if (p.workers[k] != nullptr && p.workers[k]->cellX == c.x && p.workers[k]->cellY == c.y) {
        return static_cast<int>(k);
      }
    }
    return kNone;
  }

  // Places every worker by taps on cells the rules engine offers.
  void PlaceByTaps(std::mt19937& random) {
    for (int k = 0; k < gm.Seats().totalWorkers; ++k) {
      SCOPED_TRACE("placement " + std::to_string(k));
      ASSERT_TRUE(Settle()) << "input stays blocked before placement " << k << ": " << Holding();
      std::vector<std::string> cells;
      for (const std::string& t : fx.LegalTexts()) {
        if (t.size() == 2) cells.push_back(t);
      }
      ASSERT_FALSE(cells.empty());
      const std::string cell = cells[random() % cells.size()];
      const std::size_t before = History().size();
      fx.TapCell(CellOf(cell).x, CellOf(cell).y);
      ASSERT_TRUE(Settle()) << Holding();
      ASSERT_EQ(History().size(), before + 1) << "the tap on " << cell << " placed nothing";
      EXPECT_EQ(History().back(), cell);
      ExpectBoardIsTheMatchs();
    }
  }

  // One turn by taps: a move the rules engine offers (a winning one when
  // there is one), then a build. Returns false when the match is over.
  bool TurnByTaps(std::mt19937& random) {
    EXPECT_TRUE(Settle()) << "input stays blocked at the turn start: " << Holding();
    const int p = gm.Turn().currentPlayer;
    EXPECT_EQ(p, fx.match().GetSnapshot().CurrentPlayer - 1);
    std::vector<std::string> moves;
    for (const std::string& t : fx.LegalTexts()) {
      if (t.size() == 6 && t.substr(2, 2) == "->") moves.push_back(t);
    }
    if (moves.empty()) return false;
    std::string move = moves[random() % moves.size()];
    for (const std::string& m : moves) {
      const Cell to = CellOf(m.substr(4, 2));
      if (fx.match().GetSnapshot().CellAt(to.x + 2, to.y + 2).Height == 3) move = m;
    }
    const Cell from = CellOf(move.substr(0, 2));
    const Cell to = CellOf(move.substr(4, 2));
    const int w = WorkerOn(p, from);
    EXPECT_NE(w, kNone) << move;
    if (w == kNone) return false;
    const std::size_t before = History().size();
    fx.TapWorker(p, w);
    EXPECT_EQ(gm.Turn().selectedWorker, w) << "the tap on the worker of " << move.substr(0, 2) << " did not select it";
    TapCellTop(to);
    EXPECT_TRUE(Settle()) << "input stays blocked after the move " << move << ": " << Holding();
    EXPECT_EQ(History().size(), before + 1) << "the move " << move << " was not played; the piece's state is '"
                                            << gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]->stateText
                                            << "': " << Holding();
    if (History().size() != before + 1) {

      return false;
    }
    EXPECT_EQ(History().back(), move);
    ExpectBoardIsTheMatchs();
    if (gm.Seats().isGameOver || fx.match().GetLegalMoveTexts().empty()) return false;
    // The build is tapped with the moved piece in its build state.
    const Worker* moved = gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)].get();
    if (moved == nullptr || moved->stateText != WorkerState::Build) {
      blockedAtBuild = moved != nullptr ? moved->stateText : std::string("(no piece)");
      return false;
    }
    std::vector<std::string> builds;
    for (const std::string& t : fx.LegalTexts()) {
      if (t.size() == 7 && (t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0)) builds.push_back(t);
    }
    EXPECT_FALSE(builds.empty()) << "no build after " << move;
    if (builds.empty()) return false;
    const std::string build = builds[random() % builds.size()];
    const Cell at = CellOf(build.substr(5, 2));
    TapCellTop(at);
    EXPECT_TRUE(Settle()) << "input stays blocked after the build " << build << ": " << Holding();
    EXPECT_EQ(History().size(), before + 2) << "the build " << build << " was not played";
    if (History().size() != before + 2) return false;
    ExpectBoardIsTheMatchs();
    return !gm.Seats().isGameOver;
  }

  ControllerFixture fx;
  GameManager& gm = fx.gm();
  // The state the moved piece was left in when it was not the build state.
  std::string blockedAtBuild;
};

TEST_F(WholeMatchByTaps, APlainMatchFromPlacementToAWin) {
  std::mt19937 random(7);
  Begin();
  PlaceByTaps(random);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Settle());
  ASSERT_NE(gm.Turn().currentPlayer, kNone) << "no first turn after the placements";
  int turns = 0;
  while (turns < 200 && TurnByTaps(random)) {
    ++turns;
    if (HasFailure()) break;
  }
  fx.CaptureFrame("whole_match_by_taps.png");
  // After each move the moved piece is in its build state.
  EXPECT_EQ(blockedAtBuild, "") << "after a move the piece was not in the build state";
  EXPECT_LT(turns, 200);
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_TRUE(fx.match().CurrentState()->IsGameOver());
}

}  // namespace
}  // namespace game
