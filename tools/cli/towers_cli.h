#pragma once
// The command-line game over streams: a person against the computer (the
// default), JSON commands line by line (--json), or computer against
// computer (--self-play N). The program in tools/ passes its arguments and
// standard streams; tests pass string streams.
#include <iosfwd>
#include <string>
#include <vector>

namespace match {

// Returns the process exit code: 0, or 2 for bad arguments.
int RunTowersCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);

// The usage text.
std::string TowersCliUsage();

}  // namespace match
