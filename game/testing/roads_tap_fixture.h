// Plays a card's match hot-seat through the board as a person does: taps
// on the worker and the cell each legal text names, or the pass and
// end-of-step buttons, with frames stepped until input is free; after every
// step the presented board, the history, the player to move and the
// bridge's match are compared with the rules engine's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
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
  // Plies of the card's own road in plain shapes: a text the plain rules
  // would refuse here ("!" before it), or an extra step, a move or build by
  // the same player where a plain turn has ended or goes to the build ("+").
  int own = 0;
  std::vector<std::string> ownTexts;
  std::vector<std::string> untapped;  // a few offered texts no tap plays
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

  // The taps (or the button) that play the text; false when a person has no
  // way to play it here (a dome below the top level needs the dome toggle,
  // a chain of several steps is tapped step by step).
  bool Tappable(const std::string& t) {
    if (t == "pass" || t == "done") return true;
    if (t.starts_with("dome:") && t.size() >= 7) {
      const RoadCell c = CellOf(t.substr(5, 2));
      return gm.board.HeightAt(c.x, c.y) == 3;
    }
    // A step that pushes a worker on or slides on: the person taps the
    // worker and the cell of the step; the rest follows by itself.
    if (CarriedOn(t)) return true;
    const std::vector<std::string> cells = CellsIn(t);
    if (cells.empty() || cells.size() > 2) return false;
    return true;
  }

  // A one-step move that forced steps carry on: a push ("b1->c1!c1=>d1") or
  // a slide ("b2->b3=>b4", "b2->b3,b3=>b5").
  static bool CarriedOn(std::string_view t) {
    if (t.size() <= 6 || !IsMoveText(t)) return false;
    if (t[6] == '!' || t.substr(6, 2) == "=>") return true;
    return t.size() >= 11 && t[6] == ',' && t.substr(7, 2) == t.substr(4, 2) && t.substr(9, 2) == "=>";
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
    std::string target = CarriedOn(t) ? cells[1] : cells.back();
    std::string from = cells.size() == 2 || CarriedOn(t) ? cells.front() : std::string();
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

  static bool IsMoveText(std::string_view t) { return t.size() >= 6 && t.substr(2, 2) == "->"; }
  static bool IsBuildText(std::string_view t) { return t.starts_with("blok:") || t.starts_with("dome:"); }

  // Whether the plain rules allow a text of the plain shapes in the engine's
  // position: a one-step move onto a free, undomed neighbour at most one
  // level up; a block onto a free, undomed neighbour of one of the player's
  // workers below the top level, a dome onto the top level only.
  static bool PlainAllows(const match::GameSnapshot& s, std::string_view t) {
    if (!PlainShape(t) || t.size() == 2) return true;
    auto at = [](std::string_view name) { return std::pair<int, int>{name[0] - 'a', name[1] - '1'}; };
    auto level = [&](std::pair<int, int> c) {
      const match::CellView& v = s.CellAt(c.first, c.second);
      return v.Domed ? 4 : v.Height;
    };
    auto occupied = [&](std::pair<int, int> c) { return s.CellAt(c.first, c.second).WorkerOwner > 0; };
    auto near = [](std::pair<int, int> a, std::pair<int, int> b) {
      return a != b && std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
    };
    const std::size_t p = static_cast<std::size_t>(s.CurrentPlayer);
    if (IsMoveText(t)) {
      const auto from = at(t.substr(0, 2));
      const auto to = at(t.substr(4, 2));
      return near(from, to) && !occupied(to) && level(to) < 4 && level(to) - level(from) <= 1;
    }
    const auto to = at(t.substr(5, 2));
    if (occupied(to) || level(to) >= 4 || (t.starts_with("dome:") ? level(to) != 3 : level(to) == 3)) return false;
    if (p >= s.Workers->size()) return false;
    for (const match::WorkerView& w : (*s.Workers)[p]) {
      if (w.X >= 0 && near({w.X, w.Y}, to)) return true;
    }
    return false;
  }

  // Whether the text leads on to an extra step of the same player: after a
  // build the player is still to move, after a move a further move is
  // offered (tried on a copy of the engine's state).
  bool LeadsToExtraStep(std::string_view t) {
    if (!IsMoveText(t) && !IsBuildText(t)) return false;
    const rules::GameState* current = fx.match().CurrentState();
    if (current == nullptr) return false;
    rules::GameState copy(*current);
    const int before = match::GameSnapshot(copy).CurrentPlayer;
    try {
      copy.PlayMoveTextOrThrow(t);
    } catch (const std::exception&) {
      return false;
    }
    const match::GameSnapshot after(copy);
    if (after.Winner != 0 || after.CurrentPlayer != before) return false;
    if (IsBuildText(t)) return true;
    for (const rules::GameAction* a : copy.LegalActions()) {
      if (IsMoveText(a->Describe(copy))) return true;
    }
    return false;
  }

  // The texts the plain rules would offer in this step that the rules engine
  // does not list in any form (a card forbids them): moves of the player's
  // workers while moves are offered, builds beside the worker that moved
  // while builds are offered.
  static std::vector<std::string> PlainRefused(const match::GameSnapshot& s, const std::vector<std::string>& legal,
                                               const std::vector<std::string>& history) {
    std::vector<std::string> out;
    const std::size_t p = static_cast<std::size_t>(s.CurrentPlayer);
    if (p == 0 || p >= s.Workers->size()) return out;
    auto name = [](int c, int r) { return std::string{static_cast<char>('a' + c), static_cast<char>('1' + r)}; };
    auto listed = [&](const std::string& t) {
      return std::any_of(legal.begin(), legal.end(), [&](const std::string& l) { return l.starts_with(t); });
    };
    const bool moves = std::any_of(legal.begin(), legal.end(), [](const std::string& l) { return IsMoveText(l); });
    const bool builds = std::any_of(legal.begin(), legal.end(), [](const std::string& l) { return IsBuildText(l); });
    std::vector<std::pair<int, int>> from;
    if (moves && !builds) {
      for (const match::WorkerView& w : (*s.Workers)[p]) {
        if (w.X >= 0) from.emplace_back(w.X, w.Y);
      }
    } else if (builds && !moves && !history.empty() && IsMoveText(history.back()) && history.back().size() == 6) {
      from.emplace_back(history.back()[4] - 'a', history.back()[5] - '1');
    } else {
      return out;
    }
    for (const auto& [x, y] : from) {
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const int c = x + dx;
          const int r = y + dy;
          if ((dx == 0 && dy == 0) || c < 0 || c > 4 || r < 0 || r > 4) continue;
          const match::CellView& v = s.CellAt(c, r);
          if (v.Domed || v.WorkerOwner > 0) continue;
          std::string t;
          if (moves) {
            if (v.Height - s.CellAt(x, y).Height <= 1) t = name(x, y) + "->" + name(c, r);
          } else {
            t = (v.Height == 3 ? "dome:" : "blok:") + name(c, r);
          }
          if (!t.empty() && !listed(t)) out.push_back(t);
        }
      }
    }
    return out;
  }

  // Taps a text the rules engine does not list: nothing may be played and
  // the board stays the engine's. False (with the fault in `out`) otherwise.
  bool TapRefused(const std::string& t, RoadResult& out) {
    const std::size_t before = History().size();
    Perform(t);
    if (!Settle()) {
      out.broken = "input stays blocked after the refused '" + t + "'";
      return false;
    }
    const std::vector<std::string> h = History();
    if (h.size() != before) {
      out.broken = "a tap on the refused '" + t + "' played '" + h.back() + "'";
      return false;
    }
    const std::string diff = Difference();
    if (!diff.empty()) {
      out.broken = "after the refused '" + t + "': " + diff;
      return false;
    }
    ++out.own;
    if (out.ownTexts.size() < 4) out.ownTexts.push_back("x" + t);
    return true;
  }

  // A plain win: a move up from the second level onto the third.
  static bool PlainWin(const match::GameSnapshot& s, std::string_view t) {
    if (!IsMoveText(t) || t.size() != 6) return false;
    const match::CellView& from = s.CellAt(t[0] - 'a', t[1] - '1');
    const match::CellView& to = s.CellAt(t[4] - 'a', t[5] - '1');
    return from.Height == 2 && to.Height == 3 && !to.Domed;
  }

  // Whether the text wins the match for the player to move by a rule other
  // than the plain one (tried on a copy of the engine's state).
  bool WinsByCard(const match::GameSnapshot& position, std::string_view t) {
    const rules::GameState* current = fx.match().CurrentState();
    if (current == nullptr || PlainWin(position, t)) return false;
    rules::GameState copy(*current);
    try {
      copy.PlayMoveTextOrThrow(t);
    } catch (const std::exception&) {
      return false;
    }
    return match::GameSnapshot(copy).Winner == position.CurrentPlayer;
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
    const match::GameSnapshot position = fx.match().GetSnapshot();
    std::vector<std::string> special, plain, ownSteps;
    const std::vector<std::string> played = History();
    // Where a card forbids a step the plain rules allow, the person's tap on
    // it is refused first, now and then.
    if (steerToOwnRoad && gm.turn.placedWorkers >= gm.seats.totalWorkers) {
      const std::vector<std::string> refused = PlainRefused(position, legal, played);
      if (!refused.empty() && random() % 2 == 0 && !TapRefused(refused[random() % refused.size()], out)) return false;
    }
    // The same player goes on where a plain turn has ended (after a build)
    // or goes to its build (after a move): the steps offered are extra.
    const std::string previous = played.empty() ? std::string() : played.back();
    const bool goesOn = lastPlayer == position.CurrentPlayer && gm.turn.placedWorkers >= gm.seats.totalWorkers;
    for (const std::string& t : legal) {
      if (t != "resign" && !Tappable(t) && out.untapped.size() < 4 &&
          std::find(out.untapped.begin(), out.untapped.end(), t) == out.untapped.end())
        out.untapped.push_back(t);
      if (t == "resign" || !Tappable(t)) continue;
      const bool extra = goesOn && ((IsBuildText(previous) && (IsMoveText(t) || IsBuildText(t))) ||
                                    (IsMoveText(previous) && IsMoveText(t)));
      if (steerToOwnRoad && PlainShape(t) &&
          (extra || !PlainAllows(position, t) || LeadsToExtraStep(t) || WinsByCard(position, t))) {
        ownSteps.push_back(t);
        continue;
      }
      (!PlainShape(t) ? special : plain).push_back(t);
    }
    if (!ownSteps.empty() && random() % 4 != 0) {
      special = ownSteps;
    } else {
      special.insert(special.end(), ownSteps.begin(), ownSteps.end());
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
    const bool placing = gm.turn.placedWorkers < gm.seats.totalWorkers || t.size() == 2;
    for (std::size_t k = before; k < after.size(); ++k) {
      const std::string& e = after[k];
      const bool step = IsMoveText(e) || IsBuildText(e);
      const bool extra = step && !placing && k > 0 && lastPlayer == position.CurrentPlayer &&
                         (IsBuildText(after[k - 1]) || (IsMoveText(after[k - 1]) && IsMoveText(e)));
      const bool refused = k == before && PlainShape(e) && !PlainAllows(position, e);
      if (extra || refused) {
        ++out.own;
        if (out.ownTexts.size() < 4) out.ownTexts.push_back((extra ? "+" : "!") + e);
      }
    }
    if (const match::GameSnapshot now = fx.match().GetSnapshot();
        now.Winner == position.CurrentPlayer && after.size() > before && !PlainWin(position, after[before])) {
      ++out.own;
      if (out.ownTexts.size() < 4) out.ownTexts.push_back("w" + after[before]);
    }
    lastPlayer = position.CurrentPlayer;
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
    lastPlayer = -1;
    Begin(card, "");
    while (out.plies < maxPlies && Ply(random, out)) {
    }
    return out;
  }

  // Prefer, besides the card's own shapes, plain-shaped texts the plain
  // rules refuse and steps that lead to an extra step of the same player.
  bool steerToOwnRoad = false;
  int lastPlayer = -1;  // the engine's player who played the last ply

  ControllerFixture fx;
  GameManager& gm = fx.gm();
  platform::Ref<AIEngineBridge> bridge;
};

}  // namespace game::testing
