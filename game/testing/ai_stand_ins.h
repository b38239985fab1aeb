#pragma once
// Stand-in for the computer-move bridge component until it is built:
// `AIEngineBridge` with its first rules-engine match. The real component
// replaces this header; name and field stay.
#include <memory>

#include "match/game_match.h"
#include "platform/core/object.h"

namespace game {

class AIEngineBridge : public platform::MonoBehaviour {
 public:
  std::unique_ptr<match::GameMatch> match;
};

}  // namespace game
