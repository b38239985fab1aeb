#pragma once
// The tests drive the real match scene with the game program's driver.
#include "game/scenes/match_scene_driver.h"

namespace game::testing {

using MatchSceneDriver = scenes::MatchSceneDriver;

}  // namespace game::testing
