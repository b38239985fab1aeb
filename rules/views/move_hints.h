#pragma once
// The answer to "what can come next?" while a player enters a move cell by
// cell (GameState::GetMoveHints). Each hint is a separator followed by the
// next piece of a legal move text: the separator that joins that piece in
// the legal text (the step separator, or the carry separator of a carrying
// move), then the cell name, with any forced continuation joined to it.
// Appending a hint to the entered text gives the start of a legal text.
#include <string>
#include <vector>

namespace rules {

struct MoveHintLists {
  // Hints whose step completes a legal move.
  std::vector<std::string> Completing;
  // Hints after whose step the move can go on.
  std::vector<std::string> Continuing;
};

}  // namespace rules
