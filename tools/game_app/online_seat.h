#pragma once
// The game program's online seat: `towers_game --online host|guest ...`
// takes one seat of a two-player online match. The two programs (on one
// machine or two) find each other through the match directory
// (towers_match_directory): the host creates the match and listens on its
// game port, the guest lists the directory's matches and joins. Both then
// play the same match through the online relay, each choosing the moves of
// its own seat (seeded) and replaying the other's, and stop by themselves
// when the match is decided or the move limit is reached. Each prints one
// line, "history <plies> <hash>", which is the same on both when they
// played the same match.
#include <iosfwd>
#include <string>
#include <vector>

namespace game_app {

// True when the arguments ask for the online seat (they hold --online).
bool WantsOnlineSeat(const std::vector<std::string>& args);

// Reads the online seat's options from `args` (the program's arguments
// without its name), plays the seat and prints the history line to `out`.
// Returns 0 when the match was played in step with the other program, 2 for
// arguments it cannot use (the reason goes to `err`), and another code
// naming the step that failed (10: no connection to the other program).
int RunOnlineSeat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

inline constexpr const char* kOnlineSeatUsage =
    "       towers_game --online host|guest [--directory ADDRESS:PORT] [--game-port P] [--seed N] [--plies N]\n";

}  // namespace game_app
