// Plays a card's match hot-seat through the board as a person does: taps
// on the worker and the cell each legal text names, or the pass and
// end-of-step buttons, with frames stepped until input is free; after every
// step the presented board, the history, the player to move and the
// bridge's match are compared with the rules engine's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/board/board_cell_input.h"
#include "game/board/board_config.h"
#include "game/board/worker.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/game_manager.h"
#include "game/testing/board_taps.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "rules/game_state.h"

namespace game::testing {

struct RoadCell {
  int x;
  int y;
};

inline RoadCell CellOf(std::string_view name) {
  const Vector2 c = GameManager::NotationToCell(name);
  return {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2};
}

// The cell names inside a move text, in order.
inline std::vector<std::string> CellsIn(std::string_view t) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    const bool letter = t[i] >= 'a' && t[i] <= 'e';
    const bool digit = t[i + 1] >= '1' && t[i + 1] <= '5';
    const bool alone = (i == 0 || !(t[i - 1] >= 'a' && t[i - 1] <= 'z')) &&
                       (i + 2 >= t.size() || !(t[i + 2] >= '0' && t[i + 2] <= '9'));
    if (letter && digit && alone) {
      cells.emplace_back(t.substr(i, 2));
      ++i;
    }
  }
  return cells;
}

// A text of the plain rules' shapes (placement, one step, plain build).
inline bool PlainShape(std::string_view t) {
  if (t.size() == 2) return true;
  if (t.size() == 6 && t.substr(2, 2) == "->") return true;
  return t.size() == 7 && (t.starts_with("blok:") || t.starts_with("dome:"));
}

struct RoadResult {
  int plies = 0;     // plies played by taps
  int special = 0;   // of them, texts of the card's own shapes
  std::vector<std::string> specialTexts;
  int buildPairs = 0;  // a build played right after a build of the same turn
  std::string broken;  // a text the taps did not play, and why
};

class RoadsTapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ProtectedPrefs::SetString(std::string(board_config::kMatchKindKey), std::string(config::frame::kMatchKindBoard));
    app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), "");
    rules::GameState::SetVerbose(false);
  }

  void Begin(const std::string& card0, const std::string& card1) {
    fx.StartMatch(card0, card1);
    // The card a player holds comes back into force at every turn change.
    for (PlayerState& player : gm.board.players) player.secondCardName = player.cardName;
    fx.BuildBoard();
    fx.UseBuildingPrefabs();
    bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
    gm.support.aiBridge = bridge;
    gm.links.modeText = "0";
    bridge->modeName = "Relaxed";
    ASSERT_TRUE(bridge->ResyncMatches(""));
    gm.seats.isOnline = false;
    gm.seats.randomSeat = true;
    for (PlayerState& p : gm.board.players) p.isComputer = false;
    gm.turn.currentPlayer = kNone;
    gm.cardRules.matchBegun = false;
    gm.cardRules.scriptFlag = false;
    gm.busy[BusyFlag::boardReady] = true;
  }

  bool Settle(int maxFrames = 600) {
    platform::Engine::RunFrames(2);
    int held = 0;
    for (int f = 0; f < maxFrames; ++f) {
      const bool blocked = gm.IsInputBlocked(true);
      if (!blocked && !gm.busy[BusyFlag::turnSwitchPending]) return true;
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

  // The presented board, the player to move and the bridge's match are the
  // rules engine's: where they differ, or empty.
  std::string Difference() {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    for (int c = 0; c < kBoardSize; ++c) {
      for (int r = 0; r < kBoardSize; ++r) {
        const match::CellView& cell = s.CellAt(c, r);
        if (gm.board.heights[c][r] != (cell.Domed ? 4 : cell.Height)) {
          return "height of " + ControllerFixture::Cell(c - 2, r - 2);
        }
      }
    }
    for (std::size_t p = 0; p < gm.board.players.size(); ++p) {
      const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
      const auto& pieces = gm.board.players[p].workers;
      std::vector<std::pair<int, int>> engineCells, pieceCells;
      for (const match::WorkerView& v : views) {
        if (v.X >= 0) engineCells.emplace_back(v.X - 2, v.Y - 2);
      }
      for (const auto& w : pieces) {
        if (w != nullptr && std::abs(w->cellX) <= 2 && std::abs(w->cellY) <= 2) pieceCells.emplace_back(w->cellX, w->cellY);
      }
      for (std::size_t k = 0; k < views.size(); ++k) {
        if (views[k].X < 0) continue;
        const Worker* w = k < pieces.size() ? pieces[k].get() : nullptr;
        if (w != nullptr && w->cellX == views[k].X - 2 && w->cellY == views[k].Y - 2) continue;
        // A worker taken off the board leaves a gap among the engine's
        // workers, while the controller closes up its list: the same pieces
        // on the same cells are what counts.
        std::sort(engineCells.begin(), engineCells.end());
        std::sort(pieceCells.begin(), pieceCells.end());
        if (engineCells.size() == views.size() || engineCells != pieceCells) {
          return "worker " + std::to_string(p) + "/" + std::to_string(k);
        }
        break;
      }
    }
    if (!gm.seats.isGameOver && s.CurrentPlayer > 0 && gm.turn.placedWorkers >= gm.seats.totalWorkers &&
        gm.turn.currentPlayer != s.CurrentPlayer - 1) {
      return "the controller's player to move is " + std::to_string(gm.turn.currentPlayer);
    }
    if (bridge->match1 != nullptr && bridge->match1->GetHistoryCopy() != History()) return "the bridge's match";
    return {};
  }

  // Taps a point on the cell's top that the camera sees unhidden.
  void TapCellTop(RoadCell c) { fx.TapScreen(CellTopScreenPoint(gm, c.x, c.y)); }

  int WorkerOn(int player, RoadCell c) {
    if (player < 0 || static_cast<std::size_t>(player) >= gm.board.players.size()) return kNone;
    const PlayerState& p = gm.board.players[static_cast<std::size_t>(player)];
    for (std::size_t k = 0; k < p.workers.size(); ++k) {
      if (p.workers[k] != nullptr && p.workers[k]->cellX == c.x && p.workers[k]->cellY == c.y) {
        return static_cast<int>(k);
      }
    }
    return kNone;
  }

  // The taps (or the button) that play the text; false when a person has no
  // way to play it here (a dome below the top level needs the dome toggle,
  // a chain of several steps is tapped step by step).
  bool Tappable(const std::string& t) {
    if (t == "pass" || t == "done") return true;
    if (t.starts_with("dome:") && t.size() >= 7) {
      const RoadCell c = CellOf(t.substr(5, 2));
      return gm.board.HeightAt(c.x, c.y) == 3;
    }
    const std::vector<std::string> cells = CellsIn(t);
    if (MoveChain(t, cells)) return true;
    if (cells.empty() || cells.size() > 2) return false;
    return true;
  }

  // A move of several steps, "a1->b2->c3": the worker, then each cell of
  // the walk in turn.
  static bool MoveChain(const std::string& t, const std::vector<std::string>& cells) {
    if (cells.size() < 3) return false;
    std::string joined = cells.front();
    for (std::size_t k = 1; k < cells.size(); ++k) joined += "->" + cells[k];
    return joined == t;
  }

  // The selected worker of the player to move stands on the cell.
  bool SelectedWorkerOn(RoadCell c) {
    const int p = gm.turn.currentPlayer;
    const int w = gm.turn.selectedWorker;
    return p >= 0 && w >= 0 && WorkerOn(p, c) == w;
  }

  void Perform(const std::string& t) {
    if (t == "pass") {
      gm.PlayPassMove(false);
      return;
    }
    if (t == "done") {
      gm.PlaySpecialMoveA(false);
      return;
    }
    const std::vector<std::string> cells = CellsIn(t);
    const int p = gm.turn.currentPlayer;
    // A walk whose steps the card holds back for a further one: the worker
    // stands on the end cell and the player ends the move there with the
    // finish button.
    const bool walk = MoveChain(t, cells) || (cells.size() == 2 && t == cells.front() + "->" + cells.back());
    if (walk && SelectedWorkerOn(CellOf(cells.back())) && WorkerOn(p, CellOf(cells.front())) == kNone) {
      gm.CommitSelectedMove(false);
      return;
    }
    if (MoveChain(t, cells)) {
      // Taps the worker, then each cell it has not reached yet, letting each
      // step play out; a step taken already is not tapped again.
      std::size_t at = 0;
      for (std::size_t k = cells.size(); k-- > 0;) {
        if (SelectedWorkerOn(CellOf(cells[k]))) {
          at = k;
          break;
        }
      }
      if (at == 0) {
        const int w = WorkerOn(p, CellOf(cells.front()));
        if (w != kNone && gm.turn.selectedWorker != w) fx.TapWorker(p, w);
      }
      const std::size_t before = History().size();
      for (std::size_t k = at + 1; k < cells.size(); ++k) {
        TapCellTop(CellOf(cells[k]));
        if (k + 1 < cells.size()) Settle();
      }
      // The walk is held back for a further step: it ends here.
      Settle();
      if (History().size() == before && SelectedWorkerOn(CellOf(cells.back()))) gm.CommitSelectedMove(false);
      return;
    }
    std::string target = cells.back();
    std::string from = cells.size() == 2 ? cells.front() : std::string();
    if (t.find(" using ") != std::string::npos) std::swap(target, from);
    if (!from.empty()) {
      const int w = WorkerOn(p, CellOf(from));
      if (w != kNone) {
        const Worker* piece = gm.board.players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)].get();
        if (gm.turn.selectedWorker != w || piece == nullptr || !piece->selected) fx.TapWorker(p, w);
      }
    }
    TapCellTop(CellOf(target));
  }

  // One ply by taps: a text the rules engine offers, the card's own shapes
  // first. False when the match is over or the taps did not play it.
  bool Ply(std::mt19937& random, RoadResult& out) {
    if (!Settle()) {
      out.broken = "input stays blocked";
      return false;
    }
    if (gm.seats.isGameOver) return false;
    const std::vector<std::string> legal = fx.LegalTexts();
    if (legal.empty()) return false;
    std::vector<std::string> special, plain;
    for (const std::string& t : legal) {
      if (t == "resign" || !Tappable(t)) continue;
      (PlainShape(t) ? plain : special).push_back(t);
    }
    if (special.empty() && plain.empty()) {
      out.broken = "nothing a person can tap among " + std::to_string(legal.size()) + " texts, first '" + legal[0] + "'";
      return false;
    }
    const bool takeSpecial = !special.empty() && (plain.empty() || random() % 4 != 0);
    const std::vector<std::string>& pool = takeSpecial ? special : plain;
    const std::string t = pool[random() % pool.size()];
    const std::size_t before = History().size();
    Perform(t);
    if (!Settle()) {
      out.broken = "input stays blocked after '" + t + "'";
      return false;
    }
    const std::vector<std::string> h = History();
    if (h.size() == before) {
      // A first tap of a step may only select; a second round of taps plays it.
      Perform(t);
      Settle();
    }
    const std::vector<std::string> after = History();
    if (after.size() == before) {
      const int w = gm.turn.selectedWorker;
      const Worker* piece = w >= 0 && gm.turn.currentPlayer >= 0
                                ? gm.board.players[static_cast<std::size_t>(gm.turn.currentPlayer)].workers[static_cast<std::size_t>(w)].get()
                                : nullptr;
      out.broken = "'" + t + "' was not played (selected worker " + std::to_string(w) + " in '" +
                   (piece != nullptr ? piece->stateText : std::string("-")) + "')";
      return false;
    }
    ++out.plies;
    for (std::size_t k = before; k < after.size(); ++k) {
      if (!PlainShape(after[k]) && after[k] != "resign") {
        ++out.special;
        if (out.specialTexts.size() < 4) out.specialTexts.push_back(after[k]);
      }
    }
    auto isBuild = [](const std::string& t) { return t.starts_with("blok:") || t.starts_with("dome:"); };
    for (std::size_t k = std::max<std::size_t>(before, 1); k < after.size(); ++k) {
      if (isBuild(after[k]) && isBuild(after[k - 1])) ++out.buildPairs;
    }
    const std::string diff = Difference();
    if (!diff.empty()) {
      out.broken = "after '" + after.back() + "': " + diff;
      return false;
    }
    return true;
  }

  RoadResult PlayRoad(const std::string& card, unsigned seed, int maxPlies) {
    RoadResult out;
    std::mt19937 random(seed);
    Begin(card, "");
    while (out.plies < maxPlies && Ply(random, out)) {
    }
    return out;
  }

  ControllerFixture fx;
  GameManager& gm = fx.gm();
  platform::Ref<AIEngineBridge> bridge;
};

}  // namespace game::testing
