#include "game/scenes/pre_match_scene.h"

#include <cstdlib>
#include <string>

#include "app/protected_prefs.h"
#include "game/names/end_of_match_config.h"
#include "game/names/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/online/online_matchmaker.h"
#include "game/panels/animated_status_text.h"
#include "game/scenes/match_scene.h"
#include "game/scenes/match_setup_scene.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/menu_screens_common.h"
#include "game/names/scene_names.h"
#include "game/ui/layout.h"
#include "platform/core/core.h"
#include "platform/core/debug.h"
#include "platform/net/network.h"
#include "platform/ui/ui.h"

namespace game::scenes {

using platform::GameObject;
using platform::Ref;

namespace {

// The match finder's status shows while the other player is still awaited:
// once both players' objects are here it has nothing more to say.
class FinderStatusShow : public platform::MonoBehaviour {
 public:
  Ref<platform::Text> label;
  void LateUpdate() override {
    if (label == nullptr) return;
    const bool waiting = GameObject::FindGameObjectsWithTag(std::string(config::kPlayerTag)).size() < 2;
    if (label->enabled() != waiting) label->set_enabled(waiting);
    // A notice of the finder (a joined match was full) stands in place of
    // the searching text until the search has found the other player.
    const std::string& notice = OnlineMatchmaker::searchNotice();
    if (const Ref<AnimatedStatusText> cycling = gameObject()->GetComponent<AnimatedStatusText>())
      if (cycling->enabled() != notice.empty()) cycling->set_enabled(notice.empty());
    if (!notice.empty() && label->text() != notice) label->set_text(notice);
  }
};

// The status line above the set-up's buttons (layout units of its canvas).
void AddFinderStatus() {
  const Ref<GameObject> canvas = GameObject::Find(match_setup_config::kCanvasName);
  if (canvas == nullptr) return;
  Ref<GameObject> object = GameObject::NewUI(std::string(kFinderStatusName));
  object->transform()->SetParent(canvas->transform(), false);
  // Over the buttons, which hang from the canvas's foot.
  const Ref<platform::RectTransform> rect = object->GetComponent<platform::RectTransform>();
  rect->set_sizeDelta({900.0f, 56.0f});
  rect->set_anchorMin({0.5f, 0.0f});
  rect->set_anchorMax({0.5f, 0.0f});
  rect->set_anchoredPosition({-470.0f, 278.0f});
  Ref<platform::Text> label = object->AddComponent<platform::Text>();
  label->set_fontSize(30);
  label->set_alignment(platform::TextAnchor::MiddleCenter);
  label->set_color({1.0f, 0.86f, 0.45f, 1.0f});
  label->set_raycastTarget(false);
  object->AddComponent<AnimatedStatusText>();
  object->AddComponent<FinderStatusShow>()->label = label;
  // Held upright: under the notice line, over the player types.
  const auto layout = ui::OrientedLayoutOf(canvas);
  layout->PlaceUpright(object, {{0.5f, 1.0f}, {0.0f, -872.0f}, {900.0f, 56.0f}});
  layout->Apply();
}

// When the match finder cannot search (no match directory answers, or it
// refuses the match), the person is told at once in words, over the whole
// screen, and offered the way back to the menu: the back button leaves the
// online session as the variant screen's leave does.
class FinderTroubleShow : public platform::MonoBehaviour {
 public:
  Ref<GameObject> panel;
  Ref<platform::Text> reason;
  void LateUpdate() override {
    if (panel == nullptr) return;
    const std::string& why = OnlineMatchmaker::searchFailure();
    const bool show = !why.empty();
    if (show && reason != nullptr) {
      const std::string text = std::string(kFinderTroubleReasonLead) + why + ".";
      if (reason->text() != text) reason->set_text(text);
    }
    if (panel->activeSelf() != show) panel->SetActive(show);
  }
};

void AddFinderTrouble() {
  const Ref<GameObject> canvas = AddCanvas(kFinderTroubleCanvasName);
  canvas->GetComponent<platform::Canvas>()->set_sortingOrder(100);
  // The backdrop takes every tap meant for the screens under it.
  Ref<GameObject> panel = UiObject(kFinderTroubleName, canvas, {0, 0}, {0, 0});
  Stretch(panel);
  panel->AddComponent<platform::Image>()->set_color({0.04f, 0.05f, 0.09f, 0.82f});
  Ref<GameObject> box = UiObject("Box", panel, {0, 0}, {1400, 520});
  box->AddComponent<platform::Image>()->set_color({0.16f, 0.18f, 0.28f, 1.0f});
  UiLabel("Title", box, {0, 170}, {1300, 80}, kFinderTroubleTitle, kCaptionSize + 8);
  Ref<platform::Text> reason = UiLabel("Reason", box, {0, 70}, {1340, 70}, "", kSmallTextSize);
  UiLabel("Advice", box, {0, -10}, {1340, 70}, kFinderTroubleAdvice, kSmallTextSize);
  Ref<platform::Button> back = UiButton(kFinderBackButtonName, box, {0, -160}, {520, 120}, kFinderBackCaption);
  back->onClick().AddListener([] {
    // The finder ends the online session on this and goes to the menu.
    app::ProtectedPrefsCopy::SetString(std::string(config::kOnlineMatchStateKey),
                                       std::string(config::kMatchStateEndNow));
  });
  panel->SetActive(false);
  auto show = canvas->AddComponent<FinderTroubleShow>();
  show->panel = panel;
  show->reason = reason;
}

}  // namespace

void BuildPreMatchScene() {
  // The host's card set-up (the set-up screen in the online mode, with its
  // camera): its confirmation sends the two cards to the variant screens.
  BuildMatchSetupScene();
  // Online, the way out is the variant screen's leave button (shown also
  // while that screen is hidden), which also leaves the match: the set-up
  // screen's own way back is not offered.
  if (const Ref<GameObject> back = GameObject::Find(kSetupBackButton)) back->SetActive(false);
  AddFinderStatus();
  BuildVariantChoiceScreen();
  AddFinderTrouble();
  // The finder stays across the loads of the online flow (this scene is
  // loaded again once both players are here), so a device has one.
  if (platform::NetworkManager::singleton() != nullptr) return;
  RegisterRelayPlayerPrefab(kOnlinePlayerPrefab);
  Ref<GameObject> finderObject = GameObject::New(std::string(kMatchFinderObjectName));
  auto finder = finderObject->AddComponent<OnlineMatchmaker>();
  finder->playerPrefab = platform::Resources::Load<GameObject>(std::string(kOnlinePlayerPrefab));
  // The port a host listens on: TOWERS_GAME_PORT when it names one (two
  // games on one machine, or the port a firewall lets through); 0 lets the
  // system pick a free one, which the match names to the guest.
  if (const char* text = std::getenv("TOWERS_GAME_PORT"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (*end == '\0' && port >= 0 && port <= 65535) {
      finder->networkPort = static_cast<int>(port);
    } else {
      platform::Debug::LogWarning("TOWERS_GAME_PORT is not a port number from 0 to 65535; the usual port is used");
    }
  }
  // The local address it listens on: TOWERS_GAME_ADDRESS when set (a host
  // for this machine alone: 127.0.0.1), every local address otherwise.
  if (const char* address = std::getenv("TOWERS_GAME_ADDRESS"); address != nullptr && *address != '\0')
    finder->serverBindAddress = address;
}

void RegisterPreMatchScene() {
  platform::SceneManager::RegisterScene(std::string(kOnlineSceneName), [] { BuildPreMatchScene(); });
  // The online match: the match scene, which the controller plays online
  // from the settings the finder wrote at the online start.
  platform::SceneManager::RegisterScene(std::string(kOnlineMatchSceneName), [] { BuildMatchScene(); });
}

}  // namespace game::scenes
