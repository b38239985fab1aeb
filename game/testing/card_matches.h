// What the computer's soaks and the decision benchmark share: the options
// they read from the environment and their loop over the catalogue's cards,
// one whole match of a card against another card (or the plain rules) with
// every decision asked of the caller.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/game_match.h"

namespace game::testing {

// A comma-separated list in the environment variable (empty when unset).
std::vector<std::string> ListFromEnv(const char* key);
// Whether the name is in the list; an empty list picks every name.
bool Picked(const std::vector<std::string>& list, std::string_view name);
// The whole number in the environment variable (at least 1), else the fallback.
int IntFromEnv(const char* key, int fallback);
// Whether the environment variable is "1".
bool FlagFromEnv(const char* key);

// Calls `each` with the name of every catalogue card that has a power and
// that `picked` names (every one for an empty list), in catalogue order.
void ForEachPowerCard(const std::vector<std::string>& picked, const std::function<void(const std::string&)>& each);

// How a match ended.
struct CardMatchEnd {
  enum class Kind { kWon, kNoMove, kPlyCap, kStopped };
  Kind kind = Kind::kPlyCap;
  int winner = 0;  // the winning seat (kWon)
  int mover = 0;   // the seat that had no move to offer (kNoMove)
  int plies = 0;   // the texts played
};

// One match: `card` in seat 1, `other` in seat 2 (empty: the plain rules),
// the agent seeded with `seed` and set up at `level`. Each decision is asked
// of `choose` (the match at the position, its snapshot) until a seat wins, a
// seat has no legal text to offer (none, the fallback text or an illegal
// one), `maxPlies` texts have been played, or `goOn` (after each text, when
// given) says to stop.
CardMatchEnd PlayCardMatch(
    const std::string& card, const std::string& other, const match::AiLevel* level, int seed, int maxPlies,
    const std::function<std::optional<std::string>(match::GameMatch&, const match::GameSnapshot&)>& choose,
    const std::function<bool(const match::GameMatch&)>& goOn = {});

}  // namespace game::testing
