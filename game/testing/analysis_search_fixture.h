#pragma once
// A controller and a search state built by hand for the computer opponent's
// tests: two players with two workers each, the cards they hold, and
// heights. The controller's own players get worker records in the same
// slots, so that its occupancy queries count the state's workers.
#include <string>
#include <utility>
#include <vector>

#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/search_state.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game::testing {

struct AiBoard {
  ControllerFixture fx;
  AiSearchState s;
  AiSearchState controllerWorkers;  // owns the controller's worker records

  GameManager& gm() { return fx.gm(); }

  // Workers of player 0 and player 1 at the cells; the cards (catalogue
  // names, empty: none) on both the controller's players and the state's.
  void Make(std::vector<std::pair<int, int>> first, std::vector<std::pair<int, int>> second,
            ai_cards::CardId card0 = ai_cards::CardNone, ai_cards::CardId card1 = ai_cards::CardNone,
            int current = 0) {
    fx.StartMatch();
    GameManager& g = gm();
    ControllerFields::Board(g).players.assign(2, PlayerState{});
    s.players.assign(2, PlayerState{});
    const std::vector<std::pair<int, int>>* cells[2] = {&first, &second};
    const ai_cards::CardId cards[2] = {card0, card1};
    for (std::size_t p = 0; p < 2; ++p) {
      ControllerFields::Board(g).players[p].cardName = std::string(cards[p].name());
      s.players[p].cardName = std::string(cards[p].name());
      for (auto [x, y] : *cells[p]) {
        ControllerFields::Board(g).players[p].workers.push_back(controllerWorkers.NewWorker(x, y, 0));
        s.players[p].workers.push_back(s.NewWorker(x, y, 0));
      }
    }
    s.heights = {};
    s.currentPlayer = current;
    ControllerFields::Turn(g).currentPlayer = current;
    RefreshLevels();
  }
  void SetHeight(int x, int y, int h) {
    s.HeightAt(x, y) = h;
    RefreshLevels();
  }
  void RefreshLevels() {
    for (PlayerState& p : s.players) {
      for (auto& w : p.workers) {
        if (w != nullptr && IsOnBoard(w->cellX, w->cellY)) w->level = s.HeightAt(w->cellX, w->cellY);
      }
    }
  }
  Worker& W(int p, int w) { return *s.WorkerAt(p, w); }
  std::pair<int, int> Cell(int p, int w) { return {W(p, w).cellX, W(p, w).cellY}; }
};

}  // namespace game::testing
