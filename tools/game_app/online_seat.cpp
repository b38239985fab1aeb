/*
 * Turns the program's arguments into game::OnlineDeviceOptions, hands them to
 * game::RunOnlineDevice and reports how that went. The arguments are read from left to right, each
 * option taking the one after it as its value, and the first that does not fit ends the run with
 * code 2 before a match is begun. The result line goes to `out` only for code 0; reasons go to
 * `err`.
 */
#include "tools/game_app/online_seat.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include "game/scenes/online_device.h"

namespace game_app {
namespace {

// strtol stops at the first character it cannot read, so "77x" fails the end test, and a number
// too large for a long comes back as the largest long, which lies above each `hi` used here. Empty
// text is refused first: strtol would give 0 for it, which --seed would accept.
bool Whole(const std::string& text, long lo, long hi, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

bool WantsOnlineSeat(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--online") return true;
  return false;
}

int RunOnlineSeat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  game::OnlineDeviceOptions o;
  bool roleGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // A missing value becomes empty text, which each option's own check refuses, so no branch
    // needs `hasValue` again.
    const std::string v = hasValue ? args[i + 1] : std::string();
    long n = 0;
    if (a == "--online") {
      if (v != "host" && v != "guest") {
        err << "towers_game: --online needs the seat to take: host or guest.\n";
        return 2;
      }
      o.host = v == "host";
      roleGiven = true;
      ++i;
    } else if (a == "--directory") {
      const auto colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0 || !Whole(v.substr(colon + 1), 1, 65535, n)) {
        err << "towers_game: --directory needs the match directory's address and port, as 127.0.0.1:7776.\n";
        return 2;
      }
      o.directoryAddress = v.substr(0, colon);
      o.directoryPort = static_cast<uint16_t>(n);
      ++i;
    } else if (a == "--game-port") {
      if (!Whole(v, 1, 65535, n)) {
        err << "towers_game: --game-port needs a port number from 1 to 65535.\n";
        return 2;
      }
      o.gamePort = static_cast<uint16_t>(n);
      ++i;
    } else if (a == "--seed") {
      if (!Whole(v, 0, 1000000000, n)) {
        err << "towers_game: --seed needs a whole number from 0 to 1000000000.\n";
        return 2;
      }
      o.seed = static_cast<unsigned>(n);
      ++i;
    } else if (a == "--plies") {
      if (!Whole(v, 1, 1000, n)) {
        err << "towers_game: --plies needs a number of moves from 1 to 1000.\n";
        return 2;
      }
      o.maxPlies = static_cast<int>(n);
      ++i;
    } else {
      err << "towers_game: unknown option '" << a << "' (of the online seat)\n" << kOnlineSeatUsage;
      return 2;
    }
  }
  // `args` may hold valid options but no --online; without this check the default of `o.host`
  // would pick the seat.
  if (!roleGiven) {
    err << "towers_game: --online needs the seat to take: host or guest.\n";
    return 2;
  }
  std::string line;
  const int code = game::RunOnlineDevice(o, line);
  if (code != 0) {
    err << (code == 10 ? std::string("Could not reach the other player through the match directory at ")
                       : "The online match stopped before its end (step " + std::to_string(code) + "); directory ")
        << o.directoryAddress << ":" << o.directoryPort << ".\n";
    if (code == 10)
      err << "Is the match directory running there (build/tools/towers_match_directory), and is the other player's "
             "program started with the same --directory?\n";
    return code;
  }
  out << line << "\n";
  return 0;
}

}  // namespace game_app
