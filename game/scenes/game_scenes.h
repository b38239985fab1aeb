#pragma once
// Registers every scene of the game (and the prefabs they use) with the
// engine, so that any screen can load any other by name. Idempotent.
#include <string>

namespace game::scenes {

void RegisterGameScenes();
// The scene the game starts in: the title screen where it is registered,
// else the first scene that is.
std::string FirstSceneName();

}  // namespace game::scenes
