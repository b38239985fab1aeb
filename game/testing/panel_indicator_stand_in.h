#pragma once
// The per-player indicator is the UI panels' real component.
#include "game/panels/panel_indicator.h"
