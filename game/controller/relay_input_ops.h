#pragma once
// What the relay's message bodies and the analysis board spawner ask of the
// match controller, said in the message's terms: the body has checked the
// sender's seat, the indices, cells and texts before it calls one of these,
// and the operation changes the controller's state as the message says.
// Each takes indices the caller has checked; an index outside the match's
// lists is ignored, never written through.
#include <optional>
#include <string>

#include "game/controller/game_manager.h"
#include "game/records/card_option.h"
#include "platform/core/math.h"

namespace game::relay_input {

// ---- worker selection, clock and steps ----

// The player on turn selected worker `workerIndex` on the sending device.
void RemoteWorkerSelected(GameManager& gm, int workerIndex);

// The sending device's clock shows `seconds` left for the mover.
void RemoteClockSynced(GameManager& gm, float seconds);

// A step of `player` comes with its action text; a walk of the walking cards
// is held here while it goes on, as on the sender's board.
void RemoteActionTextReceived(GameManager& gm, int player, const std::string& text);

// The sender's linked-cell action of `player` used one of the card's counts.
void RemoteLinkedActionCounted(GameManager& gm, int player);

// The sender tapped the cell one step (dx, dy) away; the turn takes it as a
// pending tap.
void RemoteCellTapPending(GameManager& gm, int dx, int dy);

// The sender's worker step ended on cell (x, y), aiming at `target`; the turn
// stops waiting for the network.
void RemoteWorkerStepCompleted(GameManager& gm, int x, int y, platform::Vector2 target);

// The player's worker (player, worker) is picked, or none (kNone, kNone).
void RemoteWorkerMarked(GameManager& gm, int player, int worker);

// ---- the board and the set-up ----

// The host sends every peer the board rebuild: its own board counts as built.
void BoardRebuildSent(GameManager& gm);

// The host's board rebuild arrived: the board counts as built, the host's
// first prompt as every peer's, and the board objects are rebuilt.
void BoardRebuildReceived(GameManager& gm);

// The name, colour and rating of `player` as the network tells them.
void RemotePlayerShown(GameManager& gm, int player, const std::string& name, platform::Color colour, int rating);

// The host dealt `card` (a catalogue card, not the random marker) to
// `player`: the cards are decided, and the card's holder records and worker
// slots are set up.
void RemotePlayerCardSet(GameManager& gm, int player, const std::string& card);

// The host has sent every player's card: its own card resolution has begun.
void RandomCardsSent(GameManager& gm);

// ---- the option lists ----

// The host opens the pool's option list (the cards drawn for the
// option-choosing card) of `count` empty slots (made only where no list
// exists).
void PoolOptionListOpened(GameManager& gm, int count);

// The host opens the list with the special entry: nothing of it is chosen,
// a list of `slots` empty slots is made when given (where none exists), and
// the turn stops waiting for the network.
void SpecialEntryListOpened(GameManager& gm, std::optional<int> slots);

// The host filled entry `entry` of the pool's list or of the special entry's
// list with `option`.
void PoolOptionOffered(GameManager& gm, int entry, const CardOption& option);
void SpecialEntryOptionOffered(GameManager& gm, int entry, const CardOption& option);

// The host assigned entry `optionIndex` of the pool's list to `player` as
// its card.
void PoolOptionAssigned(GameManager& gm, int player, int optionIndex);

// The host draws a new list with the special entry; nothing of it is
// chosen yet.
void SpecialEntryListRedrawn(GameManager& gm);

// ---- counts from the peers ----

// Connection `connectionId` counted its seat into the match once (`own`: the
// host's own connection); the synchronised int counts one more.
void ConnectionCounted(GameManager& gm, int connectionId, bool own);

// The seat `player` reports `plyCount` plies in its match's history.
void PeerHistoryCountReceived(GameManager& gm, int player, int plyCount);

// ---- the analysis board spawner ----

// The analysis board shows the marker group on cell (x, y).
void AnalysisMarkerGroupPlaced(GameManager& gm, int x, int y);

// The analysis board shows the tracker at the corner to the right of and below
// cell (x, y): the four cells around that corner are tracked.
void AnalysisTrackerPlaced(GameManager& gm, int x, int y);

// The analysis board counts `towers` complete towers; they count for the
// match only where a player holds the tower-count card.
void AnalysisTowersCounted(GameManager& gm, int towers);

}  // namespace game::relay_input
