#pragma once
// The card catalogue is built (game/records/card_catalog.h); this header
// only forwards to it for the includes that still name it.
#include "game/records/card_catalog.h"
