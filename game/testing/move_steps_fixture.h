#pragma once
// A match on the scene's board for the move steps: the workers placed from
// cell names, the pieces standing on their cells, and a step started on the
// controller and run frame by frame until its busy flag clears.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_log.h"
#include "game/testing/controller_fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/services/social.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::testing {

class MoveStepsTest : public ::testing::Test {
 protected:
  ControllerFixture fx;

  void TearDown() override { platform::Social::Reset(); }

  GameManager& gm() { return fx.gm(); }

  // A match with the cards, the workers on the cells (player 0's first), the
  // board built and player 0's turn ready for taps.
  void Begin(const std::string& card0, const std::string& card1, const std::vector<std::string>& cells) {
    fx.StartMatch(card0, card1);
    fx.BuildBoard();
    fx.PlaceAll(cells);
    ControllerFields::Turn(gm()).currentPlayer = 0;
    fx.ReadyForTaps();
    platform::PlayerPrefs::SetString(std::string(effects::kSoundSwitchKey), std::string(effects::kSoundOnValue));
    platform::RuntimeManager::ClearCalls();
    StartedEffectRoutines().clear();
  }

  Worker& W(int p, int k) { return *gm().Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(k)]; }

  // Starts the step and runs frames until the flag clears (false when it
  // never does within the frames).
  bool Run(platform::IEnumerator step, BusyFlag flag, int frames = 900) {
    gm().StartCoroutine(std::move(step));
    return platform::Engine::RunUntil([&] { return !gm().Busy()[flag]; }, frames);
  }

  // A building of `h` levels on (x, y): the height, and the pieces under the
  // board named as the build step names them.
  void Build(int x, int y, int h) {
    ControllerFields::Board(gm()).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = h;
    const platform::Ref<platform::GameObject> board = platform::GameObject::Find(board_config::kBoardObjectName);
    for (int level = 1; level <= h; ++level) {
      auto piece = platform::GameObject::New(config::PieceName(level, x, y));
      piece->transform()->SetParent(board->transform(), false);
      piece->transform()->set_localPosition({gm().Geometry().cellSize * static_cast<float>(x),
                                             gm().GetBuildingHeight(static_cast<float>(level - 1)),
                                             gm().Geometry().cellSize * static_cast<float>(y)});
    }
  }

  static int Effects(std::string_view name) {
    int n = 0;
    for (const auto& e : StartedEffectRoutines()) n += e.name == name ? 1 : 0;
    return n;
  }
  static int Sounds(std::string_view path) {
    int n = 0;
    for (const std::string& p : platform::RuntimeManager::StartedPaths()) n += p == path ? 1 : 0;
    return n;
  }

  // Signs the platform user in and lets the controller report for player 0.
  void SignIn() {
    platform::Social::Reset();
    platform::Social::localUser().Authenticate(nullptr);
    platform::Social::Update();
    ControllerFields::Seats(gm()).reportEligible = true;
  }

  static std::string Cell(int x, int y) { return ControllerFixture::Cell(x, y); }
};

}  // namespace game::testing
