#pragma once
// Stand-in for the match setup screen's list of setup entries until that
// screen is built: the entries in list order, each with its card name and
// the flag the screen's own random picks set. The match scene holds the list
// on the object named kSetupEntriesObjectName. The real component replaces
// this header.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace game {

inline constexpr std::string_view kSetupEntriesObjectName = "SetupEntries";

struct SetupEntry {
  std::string name;
  bool picked = false;
  std::vector<std::string> exclusions;
};

class SetupEntryList : public platform::MonoBehaviour {
 public:
  std::vector<SetupEntry> entries;
};

}  // namespace game
