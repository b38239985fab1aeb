#pragma once
// Stand-in for the online menu panel (`OnlineMenuPanel`, the UI panels'
// part) until it is built: counts the named action the set-up screen's page
// switch starts in the online-menu mode. The real panel replaces this header.
#include "platform/core/object.h"

namespace game {

class OnlineMenuPanel : public platform::MonoBehaviour {
 public:
  int namedActions = 0;
  void InvokeNamedAction() { ++namedActions; }
};

}  // namespace game
