#include "game/board/worker.h"
