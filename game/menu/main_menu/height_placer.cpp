/*
 * Sets its object's height once, in Start, from an object found by name, and does not follow that
 * object afterwards.
 */
#include "game/menu/main_menu/height_placer.h"

#include "game/menu/menu_config.h"
#include "platform/core/core.h"

namespace game {

void HeightPlacer::Start() {
  platform::Ref<platform::GameObject> music = platform::GameObject::Find(menu_config::kMatchMusicObjectName);
  if (music == nullptr) {
    platform::Debug::LogError("HeightPlacer: the match music object is missing; the object stays in place");
    return;
  }
  // With the music object at y 10 and an offset of 3.5 the result is y 13.5.
  const platform::Vector3 own = transform()->position();
  transform()->set_position(
      platform::Vector3(own.x, music->transform()->position().y + menu_config::kHeightAboveMusic, own.z));
}

}  // namespace game
