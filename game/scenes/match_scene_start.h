#pragma once
// What begins the scene's first match: once the match scene is built and its
// objects have woken, the controller begins a match with the players and
// cards the screens before it stored. Later matches in the same scene begin
// from the end-of-match and restart panels.
#include "platform/core/object.h"

namespace game::scenes {

class MatchSceneStart : public platform::MonoBehaviour {
 public:
  void Start() override;
  bool begun = false;
};

}  // namespace game::scenes
