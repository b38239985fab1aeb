#pragma once
// The opposing worker's move that the drill card's holder may make after its
// build (the rules engine's "to move an opposing worker", with the end of
// the step beside it): a person taps the opposing worker, then the cell it
// goes to, then builds beside that worker, and that build ends the turn.
#include "game/controller/game_manager.h"
#include "platform/core/coroutine.h"

namespace game::opposing_move {

// A person holding the drill card is to move, and the rules engine lists
// moves of opposing workers for it: the holder's turn waits for the choice
// (on every device of an online match).
bool Waits(GameManager& gm);
// As Waits, and the holder plays on this device (online, its own seat): the
// taps and the hint are this device's.
bool Offered(GameManager& gm);
// The opposing worker on (x, y) may be moved now by the holder's taps.
bool MayChoose(GameManager& gm, int x, int y);
// The rules engine lists a build on (x, y) (the holder's build beside the
// opposing worker it has moved).
bool BuildListedAt(GameManager& gm, int x, int y);
// The opposing worker's move, then the turn end where the rules engine has
// handed the turn on (not where the holder has built beside the worker in
// the meantime: that build's own road ends the turn).
platform::IEnumerator AfterMove(GameManager& gm, platform::IEnumerator move, int player, int worker);
// Online, on every device: the move of `player`'s worker that a relay
// message asks for; where the holder on turn moves an opposing worker, the
// turn ends after it as the holder's device ends it (see AfterMove).
platform::IEnumerator RemoteMove(GameManager& gm, int player, int worker, int x, int y);

}  // namespace game::opposing_move
