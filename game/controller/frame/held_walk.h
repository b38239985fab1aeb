#pragma once
// A person's walk of several steps, entered cell by cell for the cards whose
// one move may go on over several cells (the marks walker, the ground
// walker, the level walker, the chain walker): while the rules engine lists
// a longer walk through the cells stepped so far, the step is held on the
// board (the piece stands on the cell, the steps are collected in the card
// rules' action text, marked held) and nothing is played; the walk is played whole where
// it cannot go on, or where the person ends it there (the end-step button).
// Nothing is played while a walk is held, so an undo takes it back as the
// untouched turn it still is.
#include <string>

#include "game/controller/game_manager.h"

namespace game::held_walk {

// Whether the player's moves are entered so: a person holding one of the
// walking cards.
bool Applies(const GameManager& gm, int player);

// The walk after a step from (wx, wy) onto (bx, by): the walk held so far
// (else the worker's cell) and the cell, joined as the legal texts join
// them; empty when no legal move starts so.
std::string Extended(GameManager& gm, int wx, int wy, int bx, int by);

// Whether a legal move goes on from the end of `walk`.
bool GoesOn(GameManager& gm, const std::string& walk);

// A walk of `player`'s is held on the board now.
bool Holding(const GameManager& gm, int player);

}  // namespace game::held_walk
