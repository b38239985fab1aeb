#include "game/scenes/pre_match_scene.h"

#include <string>

#include "game/controller/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/online/online_matchmaker.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/menu_screens_common.h"
#include "game/scenes/scene_names.h"
#include "platform/core/core.h"
#include "platform/net/network.h"

namespace game::scenes {

using platform::GameObject;
using platform::Ref;

void BuildPreMatchScene() {
  AddMenuCamera();
  BuildVariantChoiceScreen();
  // The finder stays across the loads of the online flow (this scene is
  // loaded again once both players are here), so a device has one.
  if (platform::NetworkManager::singleton() != nullptr) return;
  platform::Resources::RegisterPrefab(std::string(kOnlinePlayerPrefab), [] {
    Ref<GameObject> go = GameObject::New("Player");
    go->set_tag(std::string(config::kPlayerTag));
    go->AddComponent<platform::NetworkIdentity>();
    go->AddComponent<NetworkRelay>();
    return go;
  });
  Ref<GameObject> finderObject = GameObject::New(std::string(kMatchFinderObjectName));
  auto finder = finderObject->AddComponent<OnlineMatchmaker>();
  finder->playerPrefab = platform::Resources::Load<GameObject>(std::string(kOnlinePlayerPrefab));
}

void RegisterPreMatchScene() {
  platform::SceneManager::RegisterScene(std::string(kOnlineSceneName), [] { BuildPreMatchScene(); });
}

}  // namespace game::scenes
