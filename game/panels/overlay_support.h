#pragma once
// What the match overlays, the end-of-match panels and the online menu
// share: the scene objects they find by name, the sound switch and volumes,
// and prefab instances under a parent.
#include <string>
#include <string_view>

#include "platform/audio/emitter.h"
#include "platform/core/object.h"

namespace game {
class GameManager;
}

namespace game::overlays {

platform::Ref<GameManager> FindController();
platform::Ref<platform::GameObject> FindCanvas();
// The stored sound switch (a plain preference) holds its on text.
bool SoundOn();
// The click sound as a one-shot.
void Click();
// The emitter on the named scene object; none when either is missing.
platform::StudioEventEmitter* Emitter(std::string_view objectName);
// The stored music volume, 1 when missing.
float MusicVolume();
// The message popup object when one is shown.
platform::Ref<platform::GameObject> MessagePopupObject();
// An instance of the resource's prefab under `parent` (its local placement
// kept); none, logged, when the prefab or the parent is missing.
platform::Ref<platform::GameObject> InstantiateUnder(std::string_view prefabPath,
                                                     const platform::Ref<platform::GameObject>& parent);
// The first canvas of the scene's object (the online scenes' no-connection
// and busy notices go under it); none when the scene has no canvas.
platform::Ref<platform::GameObject> FirstCanvasObject();
// The map-mode flag: the controller's when there is one, else the stored one.
bool MapMode();

}  // namespace game::overlays
