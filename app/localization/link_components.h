#pragma once
// Small components that scenes attach to buttons and objects: LinkTo opens the
// game's web page or moves to the previous or next scene of the build list,
// OpenUrl opens an address given by the button, SceneMarker makes an object
// findable by its name while it is enabled.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/object.h"

namespace app {

enum class LinkTarget : std::int32_t { WebPage = 0, PreviousScene = 1, NextScene = 2 };

class LinkTo : public platform::MonoBehaviour {
 public:
  // The fixed web page of WebPage links.
  static constexpr std::string_view kWebPage = "https://towers.example.org/";

  LinkTarget Link = LinkTarget::WebPage;

  // Button event: follows the link. Scene links do nothing in a scene that is
  // not in the build list; they wrap around at both ends.
  void Open();
  // The active scene's build index; -1 when the build list holds another
  // scene under that index.
  static int GetCurrentSceneIndex();
  static int GetSceneCount();
  static void LoadSceneAt(int buildIndex);
  // Scene links are shown (and clickable, through the object's canvas group)
  // only when they can go somewhere. Run when the link is enabled.
  void RefreshVisibility();

  void OnEnable() override { RefreshVisibility(); }
};

class OpenUrl : public platform::MonoBehaviour {
 public:
  // Button event: hands the address to the system's URL opener.
  void Open(const std::string& address);
};

class SceneMarker : public platform::MonoBehaviour {
 public:
  SceneMarker() = default;
  // A copy (Instantiate) registers on its own enable.
  SceneMarker(const SceneMarker& other) : MonoBehaviour(other), Target(other.Target) {}

  // What the users that find the marker read.
  platform::Ref<platform::Object> Target;

  // Enabled markers by object name.
  static const std::unordered_map<std::string, SceneMarker*>& MarkersByName();
  static SceneMarker* Find(const std::string& name);

  // Registers under the object's name; a name already registered is
  // reported and the marker stays unregistered.
  void OnEnable() override;
  // Removes the entry of the remembered name when it is this marker's.
  void OnDisable() override;
  ~SceneMarker() override;
  bool IsRegistered() const { return registered_; }

 private:
  std::string registeredName_;
  bool registered_ = false;
};

}  // namespace app
