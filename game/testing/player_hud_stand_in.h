#include "game/board/player_hud.h"
