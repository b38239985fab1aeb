#pragma once
// What the in-game menu asks of the controller about the other device, so
// that the panels need not know the relay: the leave sent through this
// device's relay, and whether the other player has begun the next match.
namespace game {

class GameManager;

// Sends this device's leave for its seat through the local relay; false
// where no relay is there (an offline match).
bool SendLeaveThroughRelay(const GameManager& gm);

// Online, once the match is decided: on the host a guest's relay counted into
// the next match; on a guest the host's count of this match fell back, so the
// host began the next.
bool OtherPlayerPlaysAgain(const GameManager& gm);

}  // namespace game
