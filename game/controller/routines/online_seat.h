#pragma once
// The seat an online match gives this device, from its stored settings.

namespace game {

// A friend match's seat follows the variant its screen drew or was given
// (the first variant sets the cards up and takes the first seat); a public
// match's host takes the first seat and its guest the second. `unknown` is
// returned for a friend match whose variant is not known yet.
int OnlineSeatFromSettings(int unknown);

}  // namespace game
