#pragma once
// The per-player indicator images the controller switches during a turn:
// the images are scene objects named by a prefix and the player number
// (index + 1); the indicator gives them one of two sprites and shows or
// hides them. The controller sees it as its CardIndicatorView.
#include <string>
#include <string_view>

#include "game/controller/panel_views.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

class PanelIndicator : public CardIndicatorView {
 public:
  static constexpr std::string_view kIndicatorPrefix = "PlayerIndicator";

  platform::Ref<platform::Sprite> firstSprite;
  platform::Ref<platform::Sprite> secondSprite;

  // The indicator of player `index`: visible or not, with the first sprite or
  // the second. A missing indicator object is logged and skipped.
  void SetIndicator(int index, bool useFirstSprite, bool visible) override;
  static std::string IndicatorName(int index) { return std::string(kIndicatorPrefix) + std::to_string(index + 1); }
};

}  // namespace game
