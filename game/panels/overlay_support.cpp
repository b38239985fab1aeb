#include "game/panels/overlay_support.h"

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/panels/overlay_panels_config.h"
#include "match/game_match.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game::overlays {

using platform::GameObject;
using platform::Ref;

namespace {
std::string S(std::string_view text) { return std::string(text); }
}  // namespace

Ref<GameManager> FindController() {
  const Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
  return object != nullptr ? object->GetComponent<GameManager>() : nullptr;
}

Ref<GameObject> FindCanvas() { return GameObject::Find(kCanvasName); }

bool SoundOn() {
  using C = app::AppManagerConfig;
  return app::ProtectedPrefs::Store().Backend().GetString(S(C::SoundSwitchKey)) == C::BoolTrueText;
}

void Click() { GameManager::PlaySoundOneShot(S(kClickSound)); }

platform::StudioEventEmitter* Emitter(std::string_view objectName) {
  const Ref<GameObject> object = GameObject::Find(objectName);
  if (object == nullptr) return nullptr;
  const Ref<platform::StudioEventEmitter> emitter = object->GetComponent<platform::StudioEventEmitter>();
  return emitter.get();
}

float MusicVolume() {
  return app::ProtectedPrefs::GetFloatOrDefault(S(app::AppManagerConfig::MusicVolumeKey), 1.0f);
}

Ref<GameObject> MessagePopupObject() { return GameObject::Find(kMessagePopupName); }

Ref<GameObject> InstantiateUnder(std::string_view prefabPath, const Ref<GameObject>& parent) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(prefabPath));
  if (prefab == nullptr || parent == nullptr) {
    platform::Debug::LogWarning("Cannot show \"" + S(prefabPath) + "\": " +
                                (prefab == nullptr ? "no such prefab" : "no parent object"));
    return nullptr;
  }
  return platform::Object::Instantiate(prefab, parent->transform(), false);
}

Ref<GameObject> FirstCanvasObject() {
  const Ref<platform::Canvas> canvas = platform::Object::FindObjectOfType<platform::Canvas>();
  return canvas != nullptr ? canvas->gameObject() : nullptr;
}

bool MapMode() {
  if (const Ref<GameManager> gm = FindController()) return gm->seats.reportEligible;
  return app::ProtectedPrefs::GetString(S(kMapModeKey)) != kMapModeOff;
}

}  // namespace game::overlays
