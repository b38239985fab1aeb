#pragma once
// The answer to "what can come next?" while a player enters a move cell by
// cell (GameState::GetMoveHints). Each hint is a separator followed by the
// next piece of a legal move text: the separator that joins that piece in
// the legal text (the step separator, or the carry separator of a carrying
// move), then the cell name, with any forced continuation joined to it.
//
// Hints are cut from the texts of the state's legal list, the texts a play
// is matched against: the entered text followed by a completing hint is a
// legal text, and followed by a continuing hint it is the start of a longer
// legal text, up to a separator. A hint may be both. The legal list keeps
// one path per landing cell, so a cell next to the last entered step is not
// offered when the legal move to it takes another path (after c3->b4, no
// ->c4 when the legal move to c4 is c3->c4): tapping it would give a text
// the match refuses. Hints come in the order of the last entered cell's step
// targets; in the opening move phase, the worker's one-step moves to another
// level come first (so such a step may be listed twice). A player other than
// the one to move, or a phase without moves, gets no hints.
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
