#pragma once
// The component that marks a board child as standard scenery: the match
// introduction shows such children again only when the themed board of the
// no-descent card is not in play (the theme keeps them as it left them).
#include "platform/core/object.h"

namespace game {

class StandardScenery : public platform::MonoBehaviour {};

}  // namespace game
