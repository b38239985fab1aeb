#pragma once
// The beacon card's shift after its holder's build: where the worker that
// built stands on the card's token, the rules engine offers to shift the
// token one straight step with the worker on it ("c3<>c4"), beside the end
// of the step. A person taps the cell the token goes to; the end-of-step
// button leaves it where it stands. A computer holder decides on it as on
// any further step: its chosen shift is shown as the person's tap is.
#include <string>

#include "game/controller/game_manager.h"
#include "platform/core/coroutine.h"

namespace game::token_shift {

// A person holding the beacon card is to move, and the rules engine lists a
// shift of the token from the cell of `player`'s `worker`: the turn waits
// for the tap or the button (on every device of an online match).
bool Waits(GameManager& gm, int player, int worker);
// A person holding the beacon card is to move, and the rules engine lists a
// shift of the token: the index of `player`'s worker on the token (the one
// that goes with it, the builder or the other worker), or -1.
int PersonShifter(GameManager& gm, int player);
// As Waits, and the holder plays on this device (online, its own seat): the
// tap and the button are this device's.
bool Offered(GameManager& gm, int player, int worker);
// A computer holding the beacon card is on turn in the rules engine, which
// lists a shift of the token: the index of `player`'s worker on the token
// (the one that goes with it), or -1.
int ComputerShifter(GameManager& gm, int player);
// `text` is a shift the rules engine lists for the computer holder
// `player` on turn: its worker on the token and the cell (x, y) they go to.
bool ComputerShift(GameManager& gm, int player, const std::string& text, int& worker, int& x, int& y);
// The rules engine's shift text from (wx, wy) to (x, y) for the beacon
// card's holder on turn, or empty where it lists no such shift.
std::string TextFor(GameManager& gm, int wx, int wy, int x, int y);
// The last text of the match is the shift of `player`'s `worker` onto
// (x, y), made by the beacon card's holder on turn (online, every device
// then shows it on the worker's move message).
bool Played(GameManager& gm, int player, int worker, int x, int y);
// The shift played: the token's level and the token follow the rules
// engine's board, the worker steps onto the new cell with it, and the turn
// ends as the rules engine has handed it on.
platform::IEnumerator Shifted(GameManager& gm, int player, int worker, int x, int y);

}  // namespace game::token_shift
