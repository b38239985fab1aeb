#pragma once
// The localization manager. It owns the one current language of the
// application, restores or detects it when a manager is enabled, and keeps
// the translation table of that language: for every translation name, the
// value that the translation sources offer for the current language or,
// failing that, for the manager's default language. Localized components
// look values up in the table and redraw when LocalizationChanged is raised.
//
// Several managers may be enabled at once (one per scene that has one); all
// of the state that matters is static and survives scene loads. The table is
// rebuilt at once by a language switch and by enabling or disabling a
// manager, and at most once per frame (by the first manager to update) after
// sources attach or detach.
//
// The chosen language is stored through the protected preference store when
// an enabled manager has SaveLanguage on. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/localization/loc_translation_record.h"
#include "app/localization/loc_translation_source.h"
#include "platform/core/object.h"

namespace app {

class LocToken;
class LocPhrase;

enum class LanguageDetectMode : std::int32_t {
  None = 0,              // no detection
  SystemLanguage = 1,    // the system language's name ("German")
  CurrentCulture = 2,    // the formatting culture's name ("de-DE")
  CurrentUICulture = 3,  // the user-interface culture's name
};

// A language a manager knows, with the alias names (culture names or
// system-language names) under which detection recognises it.
struct LocLanguageInfo {
  std::string Name;
  std::vector<std::string> Cultures;
};
using LocLanguageInfoPtr = std::shared_ptr<LocLanguageInfo>;

class Localization : public platform::MonoBehaviour {
 public:
  Localization() = default;
  // A copy (Instantiate) has the settings but is not registered.
  Localization(const Localization& other);
  ~Localization() override;

  // ---- settings of this manager ----
  // Used when no language can be restored or detected; also the secondary
  // language of every rebuild.
  std::string DefaultLanguage;
  LanguageDetectMode DetectMode = LanguageDetectMode::SystemLanguage;
  // Restore the saved language on enable; save it on a switch (any enabled
  // manager with it on).
  bool SaveLanguage = true;
  std::vector<LocLanguageInfoPtr>& Languages() { return languages_; }
  std::vector<LocPrefabEntry>& Prefabs() { return prefabs_; }

  // ---- the current language ----
  static const std::string& CurrentLanguage();
  // Switches when the name differs from the current one: rebuild, then save.
  // An equal name does nothing at all. A name no source or language list
  // knows is still taken (texts fall back to the default language) and logged.
  static void SetCurrentLanguage(const std::string& language);

  // ---- the table ----
  // Asks for a rebuild at the next per-frame update of any enabled manager.
  static void MarkTranslationsDirty();
  static bool TranslationsDirty();
  // Without `force` nothing happens unless a rebuild is pending.
  static void RebuildTranslations(bool force);
  // The record of the name, created when missing (keeps its identity across
  // rebuilds); null for an empty name.
  static LocTranslationRecordPtr GetOrAddTranslation(const std::string& name);
  // The record of the name, or null.
  static LocTranslationRecordPtr GetTranslation(const std::string& name);
  // The record's text, else `fallback`; with `replaceTokens`, token
  // references are replaced.
  static std::string GetTranslationText(const std::string& name, const std::string& fallback = {},
                                        bool replaceTokens = true);
  static const std::unordered_map<std::string, LocTranslationRecordPtr>& Translations();
  static const std::unordered_map<std::string, LocLanguageInfoPtr>& LanguagesByName();

  // ---- tokens ----
  // The first token registered under a name wins; the registry is rebuilt
  // with the table.
  static void RegisterToken(const std::string& name, LocToken* token);
  static LocToken* FindToken(const std::string& name);
  static const std::unordered_map<std::string, platform::Ref<LocToken>>& Tokens();
  // Sets the value of the named token; without one, creates it when
  // `allowCreation` (it joins the registry at the next rebuild).
  static void SetToken(const std::string& name, const std::string& value, bool allowCreation = true);
  static std::string GetTokenValue(const std::string& name, const std::string& fallback = {});
  // New token / phrase objects under the first enabled manager; a manager
  // object is created when none is enabled.
  static platform::Ref<LocToken> CreateToken(const std::string& name);
  static platform::Ref<LocPhrase> CreatePhrase(const std::string& name);

  // ---- managers ----
  // Enabled managers, in the order they were enabled.
  static const std::vector<Localization*>& Instances();
  static bool AnySavesLanguage();

  // Raised at the end of every rebuild. Returns an id for removal.
  using ChangedHandler = std::function<void()>;
  static int AddLocalizationChanged(ChangedHandler handler);
  static void RemoveLocalizationChanged(int id);
  static std::size_t LocalizationChangedCount();

  // What SetLanguage calls on the application manager's object (found by
  // name) to refresh the language-dependent texts; the application manager
  // installs it. Without one, SetLanguage only clicks and switches.
  using RefreshHandler = std::function<void(const platform::Ref<platform::GameObject>&)>;
  static void SetRefreshLanguageHandler(RefreshHandler handler);

  // ---- instance operations ----
  // The game's language switch: click sound (when the sound switch is on),
  // switch, then the application manager's refresh; the click and the
  // refresh happen also when the language does not change.
  void SetLanguage(const std::string& language);
  // SetLanguage with the object name of the manager at that position of
  // Instances; out of range does nothing.
  void SetLanguageByIndex(int index);
  platform::Ref<LocToken> AddToken(const std::string& name);
  platform::Ref<LocPhrase> AddPhrase(const std::string& name);
  // Searches Languages from the last record to the first.
  bool TryGetLanguage(const std::string& name) const;
  bool TryGetLanguage(const std::string& name, LocLanguageInfoPtr& info) const;
  // The record of the name (found, or appended); its aliases are replaced.
  LocLanguageInfoPtr AddLanguage(const std::string& name, std::vector<std::string> cultures);
  // The language matched by the alias (exact text), or "" when none.
  std::string FindLanguageByAlias(const std::string& alias) const;
  void AddPrefab(const platform::Ref<platform::Object>& root);
  // Deletes the saved language.
  void ClearSave();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Runs the detection of the enable step (restore, detect, default) when
  // the current language is empty.
  void DetectLanguage();

  // Forgets the current language, the table, the registries, the handlers and
  // any pending rebuild (tests; managers stay registered).
  static void ResetStaticState();

 private:
  void CollectTranslations();

  std::vector<LocLanguageInfoPtr> languages_;
  std::vector<LocPrefabEntry> prefabs_;
  bool registered_ = false;
};

}  // namespace app
