#pragma once
// The linked tokens on the board: the two tokens of the card whose worker
// steps from one onto the other. The rules engine holds them; the board's
// linked cells (the controller's lists A, which its move taps and the
// pieces' jumps read) and the token pieces follow it.
#include <vector>

#include "platform/core/math.h"

namespace game {

class GameManager;

namespace linked_tokens {

// The cells (x, y in -2..2) of the linked tokens the rules engine has for
// player `player` (0-based) now: none, one or both.
std::vector<platform::Vector2> EngineCells(const GameManager& gm, int player);

// Per frame: where the rules engine's position has changed (a token set,
// moved on, or taken back by an undo), the holder's linked cells become its
// two tokens (none while only one stands: a step goes on from a token only
// to the other) and the token pieces stand on the engine's tokens.
void Follow(GameManager& gm);

}  // namespace linked_tokens
}  // namespace game
