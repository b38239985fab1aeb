#pragma once
// The follow card's move names the worker that follows into the cell left
// ("b3->a4&d2=>b3"). Where the rules engine lists more than one follower for
// a person's move, the move waits after its tap: the followers are marked on
// the board and a tap on one of them (its piece or its cell) picks it, and
// the move is played with that follower. A tap anywhere else drops the
// choice and is taken as usual.
#include <string>
#include <vector>

namespace game {

class GameManager;

namespace follower_choice {

// The texts the rules engine lists for the one-step move `step` ("b3->a4")
// with another worker of the player to move following into the cell left,
// in the engine's order.
std::vector<std::string> FollowTexts(GameManager& gm, const std::string& step);

// The text among `texts` whose follower the person has picked for `step`,
// or empty.
std::string Picked(const GameManager& gm, const std::vector<std::string>& texts, const std::string& step);

// After a person's move tap composed `text`: true when the move waits for
// the follower's tap (the choice is opened and its followers marked); false
// when it is played now (one follower, or the one picked).
bool Awaits(GameManager& gm, int player, int worker, const std::string& text);

// A tap on the piece on cell (x, y): true when it picked a follower (the
// move's target is tapped again for the move to go on).
bool PickAt(GameManager& gm, int x, int y);

// Per frame before the tapped cell is taken: a choice that no longer fits
// the turn is dropped; a tap on a follower's cell picks it; a tap on any
// other cell drops the choice.
void TakeTappedCell(GameManager& gm);

// Closes the choice and takes its marks away.
void Drop(GameManager& gm);

// The hint that asks the person to pick the follower ("Choose a worker",
// in the match's language), shown while the choice is open.
void ShowChoiceHint(GameManager& gm, bool show);

}  // namespace follower_choice
}  // namespace game
