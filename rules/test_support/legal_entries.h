#pragma once
// The legal list of a state as comparable entries (text, key, code, number
// of compound steps), and the list built twice: by a copy with the plain
// shortcuts off and by the state itself with them on.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/actions/game_action.h"
#include "rules/game_state.h"

namespace rules::test_support {

struct LegalEntry {
  std::string text;
  std::int64_t key;
  int code;
  int steps;  // compound steps, 0 for a simple action
  bool operator==(const LegalEntry&) const = default;
};

inline std::vector<LegalEntry> LegalEntries(GameState& s) {
  std::vector<LegalEntry> out;
  const int n = s.LegalMoveCount();
  for (int i = 0; i < n; ++i) {
    const GameAction* a = s.LegalActions()[static_cast<std::size_t>(i)];
    const auto* compound = dynamic_cast<const CompositeAction*>(a);
    out.push_back({s.MoveText(i), a->KeyField(), a->ActionCode(),
                   compound != nullptr ? static_cast<int>(compound->Steps().size()) : 0});
  }
  return out;
}

inline std::string ShowEntry(const LegalEntry& e) {
  return e.text + " /" + std::to_string(e.code) + "/" + std::to_string(e.steps) + "/" + std::to_string(e.key);
}

inline std::string ShowEntries(const std::vector<LegalEntry>& list) {
  std::string out;
  for (const LegalEntry& e : list) out += "  " + ShowEntry(e) + "\n";
  return out;
}

struct ShortcutLists {
  std::vector<LegalEntry> general;   // shortcuts off, built by a copy
  std::vector<LegalEntry> shortcut;  // shortcuts on, built by the state
};

// Leaves the shortcuts on.
inline ShortcutLists ListsBothWays(GameState& s) {
  ShortcutLists lists;
  GameState general(s);
  GameState::SetPlainShortcuts(false);
  lists.general = LegalEntries(general);
  GameState::SetPlainShortcuts(true);
  lists.shortcut = LegalEntries(s);
  return lists;
}

}  // namespace rules::test_support
