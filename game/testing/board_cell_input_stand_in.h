#include "game/board/board_cell_input.h"
