#pragma once
// A copy of the controller's match for questions the live match must not be
// changed for (the move hints of a partly entered move): a rules match set up
// with the two players' powers and the live match's history replayed on it.
//
// The copy is kept per thread and reused while the powers, the time setting
// and the history it was made from stay the same; a history that has grown
// is played on forward. So every answer is the one a fresh copy would give,
// without replaying the whole match for each question.
#include <optional>
#include <string>

#include "match/game_match.h"
#include "rules/views/move_hints.h"

namespace game {

class GameManager;

namespace scratch {

// The copy of `gm`'s match, or null (logged) when there is no match, fewer
// than two players, or the history does not replay. The rules engine's
// progress log is off while it replays and comes back as it was.
match::GameMatch* MatchCopy(GameManager& gm);
// The hints of the copy for `player` (0-based) and the entered text; empty
// lists when there is no copy or the rules engine refuses the text.
rules::MoveHintLists Hints(GameManager& gm, int player, const std::string& entered);
// Drops the kept copy (tests, and the benchmark's cold case).
void Forget();

}  // namespace scratch

}  // namespace game
