/*
 * Looks up a player's indicator image by its scene name on every call and sets its visibility and
 * sprite, keeping no reference between calls.
 */
#include "game/panels/panel_indicator.h"

#include "platform/core/debug.h"
#include "platform/ui/ui.h"

namespace game {

void PanelIndicator::SetIndicator(int index, bool useFirstSprite, bool visible) {
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(IndicatorName(index));
  const platform::Ref<platform::Image> image = object != nullptr ? object->GetComponent<platform::Image>() : nullptr;
  if (image == nullptr) {
    platform::Debug::LogWarning("no indicator image " + IndicatorName(index));
    return;
  }
  // Only the image is switched, not its object, which stays active for the next lookup by name.
  image->set_enabled(visible);
  image->set_sprite(useFirstSprite ? firstSprite : secondSprite);
}

}  // namespace game
