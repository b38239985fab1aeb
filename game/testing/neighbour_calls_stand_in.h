#pragma once
// A record of calls that tests read (NeighbourCalls), and two pass-through
// wrappers that record before they forward to the real code: the HUD's turn
// indicator (PlayerActions::RefreshTurnIndicator) and the worker piece's
// indicator refresh and stop (WorkerCalls). The board effects are started
// directly now; tests read them from StartedEffectRoutines
// (game/testing/started_effects.h).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game/controller/state/player_state.h"
#include "game/records/card_table.h"
#include "game/online/online_matchmaker.h"
#include "game/board/board_config.h"
#include "game/board/player_hud.h"
#include "game/board/worker.h"

namespace game {

class GameManager;

struct NeighbourCall {
  std::string name;
  std::string text;
  std::vector<int> values;
};

struct NeighbourCalls {
  static std::vector<NeighbourCall>& log() {
    static std::vector<NeighbourCall> calls;
    return calls;
  }
  static void Record(std::string name, std::string text = {}, std::vector<int> values = {}) {
    log().push_back({std::move(name), std::move(text), std::move(values)});
  }
  static int Count(std::string_view name) {
    return static_cast<int>(std::count_if(log().begin(), log().end(),
                                          [&](const NeighbourCall& c) { return c.name == name; }));
  }
  static int Count(std::string_view name, std::string_view text) {
    return static_cast<int>(std::count_if(log().begin(), log().end(), [&](const NeighbourCall& c) {
      return c.name == name && c.text == text;
    }));
  }
  static void Reset() {
    log().clear();
  }
};

// The HUD's turn indicator.
struct PlayerActions {
  // Recorded, then shown on the scene's HUD when there is one.
  static void RefreshTurnIndicator() {
    NeighbourCalls::Record("RefreshTurnIndicator");
    if (auto object = platform::GameObject::Find(board_config::kHudObjectName)) {
      if (auto hud = object->GetComponent<PlayerHud>()) hud->RefreshTurnIndicator();
    }
  }
};

// The worker piece's behaviour: the piece's own operations, with the calls
// recorded for the tests that count them.
struct WorkerCalls {
  static void RefreshIndicators(Worker& w) {
    NeighbourCalls::Record("RefreshIndicators", {}, {w.slotIndex});
    w.RefreshIndicators();
  }
  static void StopAndHide(Worker& w) {
    NeighbourCalls::Record("StopAndHide", {}, {w.slotIndex});
    w.StopAllCoroutines();
    w.HideIndicatorSet1();
  }
};

}  // namespace game
