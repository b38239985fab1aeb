#pragma once
// What the board's effects drive on a player's card panel: it slides into
// view and away, fades its details in and out and takes a new title. The
// panel itself (CardInfoPanel, panels/) implements it, so that the effects
// find it on its object without including the panels.
#include <string>

#include "platform/core/object.h"

namespace game {

class PlayerCardPanel : public platform::MonoBehaviour {
 public:
  virtual void SlideIn() = 0;
  virtual void SlideOut() = 0;
  virtual void FadeInDetails() = 0;
  virtual void FadeOutDetails() = 0;
  virtual void SetTitle(const std::string& text) = 0;
};

}  // namespace game
