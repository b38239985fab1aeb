#pragma once
// The dome toggle a person taps before a build. Where the rules engine lists
// a dome below the top level for the person to move (the cards that dome at
// any level), the toggle's hint is offered while the worker builds; with the
// toggle on, the next build tap on a cell below the top level is played as
// that dome, and the build turns the toggle off again.
#include "game/controller/game_manager.h"

namespace game::dome_toggle {

// The scene's dome toggle (on the tap-board hint), or null without one.
platform::Ref<platform::Toggle> SceneToggle();
// The rules engine lists, for a person to move, a dome on a cell whose
// presented level is below the top one.
bool LowDomeOffered(GameManager& gm);
// Shows the toggle's hint when LowDomeOffered.
void Offer(GameManager& gm);
// A person's build tap on (x, y) at level h is a dome by the toggle: the
// toggle is on, the level below the top and the rules engine lists the dome.
bool DomeByToggle(GameManager& gm, int x, int y, int h);
// The rules engine lists a dome on (x, y) (with or without its builder).
bool DomeListed(GameManager& gm, int x, int y);
// The person's dome by the toggle is played on (x, y): the build step builds
// the dome there, and the toggle goes off and its hint away.
void Built(GameManager& gm, int x, int y);

}  // namespace game::dome_toggle
