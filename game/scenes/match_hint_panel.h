#pragma once
// The hint column of the match scene and the buttons a person taps in the
// match: the hints the controller shows and lays out (each a button with its
// label), the resign hint that resigns the player whose turn it is, and the
// players' turn bubbles that take back the last turn.
#include "platform/core/object.h"

namespace game {
class GameManager;
class PlayerHud;
}  // namespace game

namespace game::scenes {

// Builds the hint container under the interface root with one hidden hint
// object for every hint the controller lays out; the resign hint's button
// calls the controller's resignation.
void BuildHintPanel(const platform::Ref<platform::GameObject>& canvas, GameManager& gm);

// Makes each turn bubble of the HUD a button whose tap asks the HUD for the
// undo of the last turn.
void WireBubbleUndo(PlayerHud& hud);

}  // namespace game::scenes
