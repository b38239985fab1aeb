#pragma once
// The symbol coding of one cell of the analysis board editor: a digit is a
// free cell of that height ("0" to "7"; 4 is a dome), a worker symbol a
// worker of its player on its level (0 to 3). The editor's fields, the
// board text of AIController::BoardToString and the turn log share it.
#include <optional>
#include <string>

namespace game {

struct CellCode {
  int player = -1;  // -1: no worker
  int height = 0;
};

// The meaning of a field's first character; nothing for an empty text or a
// character outside the coding.
std::optional<CellCode> DecodeCell(const std::string& text);
// The text of a cell: its height, or the worker symbol for a worker of
// player 0 or 1 on level 0 to 3; nothing for any other combination.
std::optional<std::string> EncodeCell(int player, int height);

}  // namespace game
