#pragma once
// Stand-ins for the interface widgets and small scene components that the
// board effects call, until the widget library is built: each keeps only
// what the effects set, and removes itself where the real one would.
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "game/board/camera_controllers.h"
#include "platform/core/object.h"

namespace game {

// Stand-in for a player's card panel: its slide and fade state and title.
class CardInfoPanel : public platform::MonoBehaviour {
 public:
  bool shown = false;
  bool detailsShown = false;
  std::string title;
  void SlideIn() { shown = true; }
  void SlideOut() { shown = false; }
  void FadeInDetails() { detailsShown = true; }
  void FadeOutDetails() { detailsShown = false; }
  void SetTitle(const std::string& text) { title = text; }
  // The two players' texts shown on the panel, and its alpha.
  bool detailsOnline = false;
  std::string firstText, secondText;
  float alpha = 0.0f;
  void ShowCardDetails(bool online, std::string first, std::string second) {
    detailsOnline = online;
    firstText = std::move(first);
    secondText = std::move(second);
  }
  void FadeTo(float a) { alpha = a; }
};

}  // namespace game
