#pragma once
// Small helpers the set-up screen's source files share.
#include <string>
#include <string_view>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/records/setup_entry.h"
#include "platform/audio/emitter.h"
#include "platform/core/object.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game::match_setup {

namespace cfg = match_setup_config;

inline std::string S(std::string_view text) { return std::string(text); }
inline std::string Stored(std::string_view key) { return app::ProtectedPrefs::GetString(S(key)); }
inline void Store(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }
inline std::string Upper(std::string_view text) { return classlib::ToUpperInvariant(text); }
inline std::string GameMode() { return Stored(cfg::kGameModeKey); }
inline bool ModeIs(std::string_view mode) { return GameMode() == mode; }
inline bool Guided() { return board_config::ScriptModeOn(Stored(cfg::kGuidedKey)); }
inline bool GuidedOff() { return board_config::ScriptModeOff(Stored(cfg::kGuidedKey)); }
inline bool FriendMatch() { return Stored(cfg::kFriendFlagKey) == cfg::kFriendFlagOn; }
inline bool SoundOn() { return platform::PlayerPrefs::GetString(S(cfg::kSoundSwitchKey)) == cfg::kSwitchOnText; }
inline float MusicVolume() { return app::ProtectedPrefs::GetFloatOrDefault(S(cfg::kMusicVolumeKey), 1.0f); }
inline bool LanguageIsEnglish() { return app::Localization::CurrentLanguage() == cfg::kEnglishLanguage; }
inline bool LanguageIsGerman() { return app::Localization::CurrentLanguage() == cfg::kGermanLanguage; }
// A card a draw may give: one with a power, never the random entry, the
// blank or the no-card entry.
inline bool IsDrawableCard(const SetupEntry& e) {
  const std::string upper = Upper(e.name);
  return e.availableByDefault && !IsRandomEntry(e) && upper != Upper(cfg::kBlankEntry) &&
         upper != Upper(cfg::kNoCardEntry);
}
inline std::string PlayerKey(int number, std::string_view suffix) {
  return S(cfg::kPlayerPrefix) + std::to_string(number) + S(suffix);
}

inline platform::Ref<platform::StudioEventEmitter> EmitterNamed(std::string_view name) {
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(name);
  return object != nullptr ? object->GetComponent<platform::StudioEventEmitter>() : nullptr;
}

// The text label on the first child of an object (a button's caption).
inline platform::Ref<platform::Text> FirstChildText(const platform::Ref<platform::GameObject>& object) {
  if (object == nullptr || object->transform()->childCount() == 0) return nullptr;
  return object->transform()->GetChild(0)->GetComponent<platform::Text>();
}

inline platform::Ref<platform::CanvasGroup> GroupOf(const platform::Ref<platform::Component>& component) {
  return component != nullptr ? component->GetComponent<platform::CanvasGroup>() : nullptr;
}

inline void SetAlpha(const platform::Ref<platform::Component>& component, float alpha) {
  if (const platform::Ref<platform::CanvasGroup> group = GroupOf(component)) group->set_alpha(alpha);
}

// A sprite of the whole texture, pivot at its centre.
platform::Ref<platform::Sprite> WholeSprite(const platform::Ref<platform::Texture2D>& texture,
                                            platform::Vector2 pivot = {0.5f, 0.5f});
// A sprite of a picture from the resources (null when it is missing).
platform::Ref<platform::Sprite> ResourceSprite(std::string_view path);
// The one-shot sound, when the sound switch is on.
void PlaySound(std::string_view path);
// The card achievement mark key of a card.
std::string MarkKey(const std::string& cardName, bool markA);

}  // namespace game::match_setup
