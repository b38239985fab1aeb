// Plays a card's match hot-seat through the board as a person does: taps
// on the worker and the cell each legal text names, or the pass and
// end-of-step buttons, with frames stepped until input is free; after every
// step the presented board, the history, the player to move and the
// bridge's match are compared with the rules engine's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    // Every worker slot the rules engine gives is placed (three for a
    // three-worker card).
    gm.seats.totalWorkers = 0;
    for (const PlayerState& player : gm.board.players) gm.seats.totalWorkers += static_cast<int>(player.workers.size());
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
    // As the match scene sets it: a turn whose only way on is the resign is
    // lost by force.
    gm.scene.autoResignEnabled = true;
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
      // A player who resigned has its workers taken off the board.
      if (gm.board.players[p].outFlag) continue;
      const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
      for (std::size_t k = 0; k < views.size(); ++k) {
        if (views[k].X < 0) continue;
        const Worker* w = k < gm.board.players[p].workers.size() ? gm.board.players[p].workers[k].get() : nullptr;
        if (w == nullptr || w->cellX != views[k].X - 2 || w->cellY != views[k].Y - 2) {
          return "worker " + std::to_string(p) + "/" + std::to_string(k);
        }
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

  // The cell token of the token card waits for its holder after the
  // placements: taps on free cells beside it walk it, its button confirms.
  bool CellTokenOpen() const {
    return gm.cardRules.cellMarkerObject != nullptr && gm.cardRules.cellMarkerObject->activeSelf() &&
           !gm.cardRules.cellMarkerPlaced;
  }

  RoadCell CellTokenCell() const {
    const platform::Vector3 p = gm.cardRules.cellMarkerObject->transform()->position();
    const float s = gm.geometry.cellSize;
    return {static_cast<int>(std::lround(p.x / s)), static_cast<int>(std::lround(p.z / s))};
  }

  // The cells to tap, one beside the other over free cells, that walk the
  // cell token to `to` (empty when it stands there or cannot get there).
  std::vector<RoadCell> CellTokenPath(RoadCell to) {
    const RoadCell from = CellTokenCell();
    auto index = [](RoadCell c) { return (c.x + 2) * kBoardSize + (c.y + 2); };
    std::vector<int> came(kBoardSize * kBoardSize, -1);
    std::vector<RoadCell> queue{from};
    came[static_cast<std::size_t>(index(from))] = index(from);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const RoadCell c = queue[q];
      for (const RoadCell d : {RoadCell{1, 0}, RoadCell{-1, 0}, RoadCell{0, 1}, RoadCell{0, -1}}) {
        const RoadCell n{c.x + d.x, c.y + d.y};
        if (std::abs(n.x) > 2 || std::abs(n.y) > 2 || came[static_cast<std::size_t>(index(n))] >= 0) continue;
        if (!gm.IsCellFree(gm.board.players, n.x, n.y)) continue;
        came[static_cast<std::size_t>(index(n))] = index(c);
        queue.push_back(n);
      }
    }
    std::vector<RoadCell> path;
    if (came[static_cast<std::size_t>(index(to))] < 0) return path;
    for (RoadCell c = to; index(c) != index(from);) {
      path.insert(path.begin(), c);
      const int k = came[static_cast<std::size_t>(index(c))];
      c = {k / kBoardSize - 2, k % kBoardSize - 2};
    }
    return path;
  }

  // The area token of the zone card waits for its holder's confirmation
  // before any worker is placed.
  bool AreaTokenOpen() const {
    return gm.cardRules.zoneObject != nullptr && gm.cardRules.zoneObject->activeSelf() && !gm.cardRules.zonePlaced;
  }

  // The taps (or the button) that play the text; false when a person has no
  // way to play it here (a dome below the top level needs the dome toggle,
  // a chain of several steps is tapped step by step).
  bool Tappable(const std::string& t) {
    if (t == "pass" || t == "done") return true;
    if (t.starts_with("tokn:") && CellTokenOpen()) {
      const RoadCell c = CellOf(t.substr(5, 2));
      const RoadCell at = CellTokenCell();
      return (c.x == at.x && c.y == at.y) || !CellTokenPath(c).empty();
    }
    if (t.starts_with("dome:") && t.size() >= 7) {
      const RoadCell c = CellOf(t.substr(5, 2));
      return gm.board.HeightAt(c.x, c.y) == 3;
    }
    const std::vector<std::string> cells = CellsIn(t);
    if (cells.empty() || cells.size() > 2) return false;
    return true;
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
    if (t.starts_with("tokn:") && CellTokenOpen()) {
      for (const RoadCell c : CellTokenPath(CellOf(t.substr(5, 2)))) {
        TapCellTop(c);
        Settle();
      }
      gm.SyncOnePoint(false);  // the token's confirm button
      return;
    }
    const std::vector<std::string> cells = CellsIn(t);
    const int p = gm.turn.currentPlayer;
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
    if (AreaTokenOpen()) {
      gm.SyncFourPoints(false);  // the area token's confirm button
      if (!Settle()) {
        out.broken = "input stays blocked after the area token";
        return false;
      }
    }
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
