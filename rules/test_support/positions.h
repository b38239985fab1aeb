#pragma once
// Test positions: a two-player state set up from settings, with workers put
// directly on the board.
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "classlib/log.h"
#include "rules/game_state.h"

namespace rules::test_support {

// Settings text for two players holding the named powers.
inline std::string PowerSettings(const std::string& first, const std::string& second,
                                 const std::string& extra = "") {
  return R"({"players": 2, "namesGiven": true, "names": [")" + first + R"(", ")" + second + R"("])" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

// A state whose workers stand on the given cells (slot order per player),
// waiting for the player to move.
inline GameState Position(const std::string& settings, std::initializer_list<int> first,
                          std::initializer_list<int> second, int toMove = 1) {
  GameState s = GameState::FromSettingsJson(settings);
  int slot = 0;
  for (int c : first) s.PutWorker(1, slot++, c);
  slot = 0;
  for (int c : second) s.PutWorker(2, slot++, c);
  s.SetTurn(toMove, TurnPhase::Get(PhaseId::MOVE));
  return s;
}

class QuietTest : public ::testing::Test {
 protected:
  QuietTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

}  // namespace rules::test_support
