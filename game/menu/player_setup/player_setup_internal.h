#pragma once
// The player set-up screen's widget look-ups and setting helpers, shared by
// its source files. A widget that is not in the scene raises
// classlib::NullReferenceError naming it; the screen's entry points catch it
// and log it, so the operation stops there and the screen goes on.
#include <exception>
#include <string>
#include <string_view>

#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "platform/core/debug.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game::player_setup {

namespace cfg = player_setup_config;

inline std::string S(std::string_view text) { return std::string(text); }

inline std::string Stored(std::string_view key) { return app::ProtectedPrefs::GetString(S(key)); }
inline void Store(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }
inline bool ModeOn(std::string_view key) { return app::prefs::ModeFlagOn(Stored(key)); }
// The local match: stored as the mode, or taken when no mode is stored (the
// screen then shows one mode's controls, not all of them at once).
inline bool LocalModeOn() {
  return ModeOn(player_setup_config::kLocalMatchModeKey) ||
         (!ModeOn(player_setup_config::kOnlineModeKey) && !ModeOn(player_setup_config::kCardDealModeKey));
}

[[noreturn]] inline void Missing(std::string_view what, std::string_view name) {
  throw classlib::NullReferenceError("The player set-up scene has no " + S(what) + " \"" + S(name) + "\"");
}

// An active object by name.
inline platform::Ref<platform::GameObject> FindActive(std::string_view name) {
  platform::Ref<platform::GameObject> object = platform::GameObject::Find(name);
  if (object == nullptr) Missing("active object", name);
  return object;
}

inline platform::Ref<platform::GameObject> Canvas() { return FindActive(cfg::kCanvasName); }

// A child of the canvas by name (inactive ones too).
inline platform::Ref<platform::GameObject> CanvasChild(std::string_view name) {
  const platform::Ref<platform::Transform> child = Canvas()->transform()->Find(name);
  if (child == nullptr) Missing("canvas child", name);
  return child->gameObject();
}

template <class T>
platform::Ref<T> ComponentOf(const platform::Ref<platform::GameObject>& object, std::string_view name) {
  platform::Ref<T> component = object->GetComponent<T>();
  if (component == nullptr) Missing("widget component on", name);
  return component;
}

// A widget of an active object found by name.
template <class T>
platform::Ref<T> Widget(std::string_view name) {
  return ComponentOf<T>(FindActive(name), name);
}

// A widget of a canvas child (active or not).
template <class T>
platform::Ref<T> ChildWidget(std::string_view name) {
  return ComponentOf<T>(CanvasChild(name), name);
}

inline void SetChildActive(std::string_view name, bool active) { CanvasChild(name)->SetActive(active); }

// Runs an entry point of the screen; a missing widget or another failure is
// logged and stops only that entry point.
template <class F>
void Guarded(std::string_view what, F&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    platform::Debug::LogError(S(what) + ": " + error.what());
  }
}

// The first component of a kind on an object or below it (inactive too).
template <class T>
platform::Ref<T> First(const platform::Ref<platform::GameObject>& object) {
  return object->GetComponentInChildren<T>(true);
}

}  // namespace game::player_setup
