#pragma once
// Stand-ins for what the turn outcome calls in subsystems that are not built
// yet: the
// worker piece's behaviour (recorded, then done by the piece), the HUD's turn indicator, the effect coroutine
// EffectWrapperRoutineB, the board effects, the
// local relay's commands (the saved-game sync is SaveDataSync of
// game/online/online_matchmaker.h). Each records its call, so
// tests can see what the outcome asked for; each is replaced by the real
// member or component when its subsystem lands, with the same name and
// arguments. The turn advance's stand-in (GameManager::AdvanceTurn in
// turn_stand_ins.cpp) records its calls here too.
#include <algorithm>
#include <optional>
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

// The controller's player actions and turn advance.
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

// The board effects started by the outcome.
struct BoardEffectCalls {
  static bool& focusDone() {
    static bool done = true;
    return done;
  }
  static void FocusCameraOnWorker(Worker& w, int) {
    NeighbourCalls::Record("FocusCameraOnWorker", w.gameObject()->name(), {w.slotIndex});
  }
  static void SpawnMarkerAboveWorker(Worker& w, bool) {
    NeighbourCalls::Record("SpawnMarkerAboveWorker", {}, {w.slotIndex});
  }
  static void PlayerCardPanel(std::string_view what, int player, std::string text = {}) {
    NeighbourCalls::Record(std::string(what), std::move(text), {player});
  }
};

}  // namespace game
