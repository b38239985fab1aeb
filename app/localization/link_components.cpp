/*
 * Follows links between scenes or to a web address, and keeps one shared table of enabled markers
 * by object name. Scene links work from the active scene's checked build index, both to choose the
 * target and to decide whether the link shows. The table holds plain pointers it does not own, so
 * a marker has to take its entry out before it goes.
 */
#include "app/localization/link_components.h"

#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace app {

// ---- LinkTo ----

int LinkTo::GetCurrentSceneIndex() {
  const platform::Scene active = platform::SceneManager::GetActiveScene();
  if (active.buildIndex < 0) return active.buildIndex;
  // The index may belong to a scene of another name; -1 then keeps the links from stepping on from
  // the wrong place.
  if (platform::SceneManager::GetSceneNameByBuildIndex(active.buildIndex) != active.name) return -1;
  return active.buildIndex;
}

int LinkTo::GetSceneCount() { return platform::SceneManager::sceneCountInBuildSettings(); }

void LinkTo::LoadSceneAt(int buildIndex) { platform::SceneManager::LoadScene(buildIndex, platform::LoadSceneMode::Single); }

void LinkTo::Open() {
  switch (Link) {
    case LinkTarget::NextScene: {
      const int index = GetCurrentSceneIndex();
      if (index < 0) return;
      // With 3 scenes, index 2 would lead to 3, which is past the end, so scene 0 is loaded.
      LoadSceneAt(index + 1 < GetSceneCount() ? index + 1 : 0);
      break;
    }
    case LinkTarget::PreviousScene: {
      int index = GetCurrentSceneIndex();
      if (index < 0) return;
      // From scene 0 of 3 the index becomes 3, and the load below takes 2.
      if (index == 0) index = GetSceneCount();
      LoadSceneAt(index - 1);
      break;
    }
    case LinkTarget::WebPage:
      platform::Application::OpenURL(std::string(kWebPage));
      break;
    default:
      break;
  }
}

void LinkTo::RefreshVisibility() {
  if (Link != LinkTarget::PreviousScene && Link != LinkTarget::NextScene) return;
  auto group = GetComponent<platform::CanvasGroup>();
  if (!group) return;
  // With one scene, wrapping would lead back to the same scene, so the link is hidden.
  const bool shown = GetCurrentSceneIndex() >= 0 && GetSceneCount() > 1;
  group->set_alpha(shown ? 1.0f : 0.0f);
  group->set_blocksRaycasts(shown);
  group->set_interactable(shown);
}

// ---- OpenUrl ----

void OpenUrl::Open(const std::string& address) { platform::Application::OpenURL(address); }

// ---- SceneMarker ----

namespace {
std::unordered_map<std::string, SceneMarker*>& Markers() {
  // The map is never destroyed, so markers that go away during program exit still find it.
  static auto* markers = new std::unordered_map<std::string, SceneMarker*>();
  return *markers;
}
}  // namespace

const std::unordered_map<std::string, SceneMarker*>& SceneMarker::MarkersByName() { return Markers(); }

SceneMarker* SceneMarker::Find(const std::string& name) {
  auto it = Markers().find(name);
  return it == Markers().end() ? nullptr : it->second;
}

void SceneMarker::OnEnable() {
  // The name is remembered so that the entry can still be found if the object is renamed
  // meanwhile.
  registeredName_ = name();
  if (!Markers().emplace(registeredName_, this).second) {
    classlib::Log::Error("SceneMarker: the name \"" + registeredName_ +
                         "\" is already registered by another marker; this one stays unregistered");
    registered_ = false;
    return;
  }
  registered_ = true;
}

void SceneMarker::OnDisable() {
  // Only this marker's own entry: a duplicate that failed to register must
  // not take the first marker's entry with it.
  if (!registered_) return;
  auto it = Markers().find(registeredName_);
  if (it != Markers().end() && it->second == this) Markers().erase(it);
  registered_ = false;
}

// Covers a marker destroyed while registered; after an earlier disable the call does nothing.
SceneMarker::~SceneMarker() { OnDisable(); }

}  // namespace app
