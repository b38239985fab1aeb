#pragma once
// The player set-up scene: the screen with its card catalogue and score
// bridge, and the canvas with every widget the screen looks up by name,
// wired to the screen's handlers where the scene binds them.
namespace game::scenes {

// Registers the scene under its name (idempotent).
void RegisterPlayerSetupScene();
// Creates the scene's objects in the active scene, laid out for the current
// screen size.
void BuildPlayerSetupScene();

}  // namespace game::scenes
