#pragma once
// The card option record is built (game/records/card_option.h); this header
// only forwards to it for the includes that still name it.
#include "game/records/card_option.h"
