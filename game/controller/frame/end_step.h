#pragma once
// The end-of-step button of the hint column: the controller shows it while
// a person's step may go on (a second build, an extra move, a card's extra
// that the rules engine offers beside the end of the step); a tap on it
// declines what is left and the turn goes on as the rules engine says.
#include <string>
#include <string_view>

#include "game/controller/actions/card_roles.h"
#include "game/controller/game_manager.h"

namespace game::end_step {

inline constexpr std::string_view kEndStepHint = config::roles::kSpecialMoveOfferHint;

// A person's walk of several steps held on the board: the selected worker
// stands where the steps so far have taken it, the rules engine lists the
// walk as a whole move and has not played it yet (the card lets it go on
// from there). The button ends the move where the worker stands.
bool WalkHeld(GameManager& gm);
// The held walk's steps so far as the rules engine lists the move ("b3->a4"
// for the worker that left b3 and stands on a4); empty when none is held.
std::string HeldWalk(GameManager& gm);

// Whether a tap on the button acts now: a person on this device is on turn,
// the match goes on and no step is playing out.
bool Open(GameManager& gm);
// The tap: a held walk ends where the worker stands (CommitSelectedMove);
// where the rules engine offers the end of the step, it is played
// (EndSpecialStep); otherwise the card's own decline (PassCardStep: a
// held second build is played as the one level it is). Nothing when the
// button is not open.
void Press(GameManager& gm);

}  // namespace game::end_step
