/*
 * Holds the shared localization state and rebuilds the translation table from the enabled managers
 * and the translation sources. A language switch, or a manager being enabled or disabled, forces
 * RebuildTranslations at once, while a dirty mark waits for the next Update. The rebuild empties
 * the registries, lets each manager run its sources, which fill the table through
 * GetOrAddTranslation, and then raises the change handlers. The current language must be set
 * before a rebuild starts, because CollectTranslations reads it from the shared state.
 */
#include "app/localization/localization.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/localization/loc_phrase.h"
#include "app/localization/loc_token.h"
#include "app/localization/localization_config.h"
#include "app/localization/system_locale.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "platform/audio/audio.h"
#include "platform/core/device.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

// One instance serves all managers. `recycled` holds the records of the previous table by name
// until the next rebuild, `pending` remembers a requested rebuild, and `collecting` is true only
// while sources build.
struct State {
  std::vector<Localization*> instances;
  std::unordered_map<std::string, platform::Ref<LocToken>> tokens;
  std::unordered_map<std::string, LocLanguageInfoPtr> languagesByName;
  std::unordered_map<std::string, LocTranslationRecordPtr> translations;
  std::unordered_map<std::string, LocTranslationRecordPtr> recycled;
  std::vector<std::pair<int, Localization::ChangedHandler>> changed;
  int nextHandlerId = 1;
  std::string current;
  bool pending = false;
  bool collecting = false;
  Localization::RefreshHandler refresh;
};

// Never destroyed: managers and sources may still unregister while the
// process shuts down.
State& S() {
  static auto* state = new State();
  return *state;
}

void RaiseChanged() {
  State& s = S();
  if (s.changed.empty()) return;
  // The ids are copied first because a handler may add or remove handlers while the raise runs.
  // One added during the raise is not in the copy and waits for the next raise.
  std::vector<int> ids;
  ids.reserve(s.changed.size());
  for (const auto& entry : s.changed) ids.push_back(entry.first);
  for (int id : ids) {
    // A display that unsubscribed during the raise (disabled by an earlier
    // handler) is not called any more: it may be gone.
    auto it = std::find_if(s.changed.begin(), s.changed.end(), [id](const auto& e) { return e.first == id; });
    if (it == s.changed.end()) continue;
    // Called through a copy: a handler that removes itself, or adds another and makes the vector
    // grow, would otherwise destroy or move the function that is running.
    Localization::ChangedHandler handler = it->second;
    try {
      handler();
    } catch (const std::exception& e) {
      // One broken display must not keep the others from redrawing.
      classlib::Log::Error(std::string("Localization: a display failed to redraw: ") + e.what());
    }
  }
}

// True when a translation source or a language list offers the language.
bool IsKnownLanguage(const std::string& language) {
  // The answer depends on the last rebuild, since both the language lists and the contributions
  // counted here are filled by it.
  const State& s = S();
  if (s.languagesByName.count(language)) return true;
  for (const auto& [name, record] : s.translations)
    if (record->CountLanguage(language) > 0) return true;
  return false;
}

void PlayClick() {
  PrefsBackend& plain = ProtectedPrefs::Store().Backend();
  // Anything but the exact on value means silence, and the audio system is then not touched at
  // all.
  if (plain.GetString(std::string(LocalizationConfig::SoundSwitchKey)) != LocalizationConfig::SoundOnValue) return;
  try {
    platform::EventInstance click =
        platform::RuntimeManager::CreateInstance(std::string(LocalizationConfig::ClickEventPath));
    click.setVolume(ProtectedPrefs::GetFloat(std::string(LocalizationConfig::SoundVolumeKey)));
    click.start();
    // Not kept: released now, it goes once it has played.
    click.release();
  } catch (const std::exception& e) {
    classlib::Log::Warning(std::string("Localization: the click sound could not be played: ") + e.what());
  }
}

}  // namespace

// ---- construction ----

Localization::Localization(const Localization& other)
    : MonoBehaviour(other),
      DefaultLanguage(other.DefaultLanguage),
      DetectMode(other.DetectMode),
      SaveLanguage(other.SaveLanguage),
      prefabs_(other.prefabs_) {
  // The copy gets language records of its own.
  for (const auto& info : other.languages_) languages_.push_back(std::make_shared<LocLanguageInfo>(*info));
}

// Covers a manager destroyed while still registered, so that no dangling pointer stays in the
// list. Unlike OnDisable, this starts no rebuild.
Localization::~Localization() {
  if (registered_) {
    auto& list = S().instances;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
  }
}

// ---- static state ----

const std::string& Localization::CurrentLanguage() { return S().current; }

const std::vector<Localization*>& Localization::Instances() { return S().instances; }

const std::unordered_map<std::string, LocTranslationRecordPtr>& Localization::Translations() {
  return S().translations;
}

const std::unordered_map<std::string, LocLanguageInfoPtr>& Localization::LanguagesByName() {
  return S().languagesByName;
}

const std::unordered_map<std::string, platform::Ref<LocToken>>& Localization::Tokens() { return S().tokens; }

void Localization::SetCurrentLanguage(const std::string& language) {
  State& s = S();
  // This also keeps a repeated choice from writing to the preference store or redrawing every
  // display.
  if (language == s.current) return;
  s.current = language;
  RebuildTranslations(true);
  // Checked only after the rebuild, when the table describes the new language. With neither
  // records nor language lists loaded there is nothing to compare with, so no warning is logged.
  if (!IsKnownLanguage(language) && (!s.translations.empty() || !s.languagesByName.empty())) {
    classlib::Log::Warning("Localization: language \"" + language +
                           "\" is offered by no translation source or language list; "
                           "texts fall back to the default language");
  }
  if (!AnySavesLanguage()) return;
  try {
    ProtectedPrefs::SetString(std::string(LocalizationConfig::LanguageKey), language);
  } catch (const std::exception& e) {
    // The switch stands for this run; only the next launch will not know it.
    classlib::Log::Error("Localization: the language \"" + language + "\" could not be saved: " + e.what());
  }
}

void Localization::MarkTranslationsDirty() { S().pending = true; }

bool Localization::TranslationsDirty() { return S().pending; }

void Localization::RebuildTranslations(bool force) {
  State& s = S();
  if (!s.pending && !force) return;
  // A source that loads its file while it builds asks for a rebuild of its
  // own; the running one already takes in what it loaded. Rebuilding inside
  // the rebuild would rebuild the table under the sources still building
  // (and, for a file that yields no entries, never stop).
  if (s.collecting) return;
  // Cleared before the sources run, so a MarkTranslationsDirty made while they build is kept and
  // leads to another rebuild at a later Update.
  s.pending = false;

  // Drops the records that the previous rebuild did not take up again. This must come before the
  // loop, which refills the map with the present table.
  s.recycled.clear();
  for (auto& [name, record] : s.translations) {
    // Anyone still holding the record sees it emptied here and filled again if a source offers the
    // name. A name that no source offers any more leaves such a holder with an empty record.
    record->Reset();
    s.recycled.emplace(name, record);
  }
  s.tokens.clear();
  s.languagesByName.clear();
  s.translations.clear();

  struct CollectingScope {
    explicit CollectingScope(State& st) : state(st) { state.collecting = true; }
    ~CollectingScope() { state.collecting = false; }
    State& state;
  };
  {
    // The scope lowers the flag even if a source throws; left up, it would block every later
    // rebuild. It ends before the handlers are raised, so a handler may start a rebuild of its
    // own.
    CollectingScope scope(s);
    // Iterates a copy, because a source may enable or disable a manager while it builds and so
    // change the list.
    const std::vector<Localization*> managers = s.instances;
    for (Localization* manager : managers) manager->CollectTranslations();
  }
  // Every interface text takes its words again (a caption's words follow
  // the current language).
  platform::TextTranslation::Changed();
  RaiseChanged();
}

// Runs once per enabled manager. Prefab sources build for their own manager only, but the attached
// sources are global and build again for each manager, with that manager's default language as the
// secondary one. With two managers, an attached source therefore builds twice in one rebuild.
void Localization::CollectTranslations() {
  State& s = S();
  for (const auto& info : languages_) {
    if (!info || info->Name.empty()) continue;
    // emplace keeps the first entry, so when two managers list the same language, the record of
    // the manager enabled earlier stays.
    s.languagesByName.emplace(info->Name, info);
  }
  // Copied so that all sources of this pass get the same pair, even if one of them changes the
  // current language while it builds.
  const std::string primary = s.current;
  const std::string secondary = DefaultLanguage;
  for (const LocPrefabEntry& entry : prefabs_) {
    for (const auto& source : entry.Sources)
      if (LocTranslationSource* live = source.get()) live->BuildTranslations(primary, secondary);
  }
  // The copy keeps the iteration valid when a source attaches or detaches others. A source
  // attached during the loop is not in the copy, but its Attach has marked the table dirty.
  const std::vector<LocTranslationSource*> sources = LocTranslationSource::AllSources();
  for (LocTranslationSource* source : sources) {
    // Skip a source that detached while an earlier one built.
    const auto& now = LocTranslationSource::AllSources();
    if (std::find(now.begin(), now.end(), source) == now.end()) continue;
    source->BuildTranslations(primary, secondary);
  }
}

LocTranslationRecordPtr Localization::GetOrAddTranslation(const std::string& name) {
  if (name.empty()) return nullptr;
  State& s = S();
  if (auto it = s.translations.find(name); it != s.translations.end()) return it->second;
  LocTranslationRecordPtr record;
  // Reusing the old object is what keeps record identity: a component that holds the record of a
  // name from before the rebuild sees the new value without looking it up again.
  if (auto it = s.recycled.find(name); it != s.recycled.end()) {
    record = std::move(it->second);
    s.recycled.erase(it);
  } else {
    record = std::make_shared<LocTranslationRecord>(name);
  }
  s.translations.emplace(name, record);
  return record;
}

LocTranslationRecordPtr Localization::GetTranslation(const std::string& name) {
  if (name.empty()) return nullptr;
  const State& s = S();
  auto it = s.translations.find(name);
  return it == s.translations.end() ? nullptr : it->second;
}

std::string Localization::GetTranslationText(const std::string& name, const std::string& fallback,
                                             bool replaceTokens) {
  const std::string* text = &fallback;
  LocTranslationRecordPtr record = GetTranslation(name);
  // A record whose data is not text is treated like a missing one, and the fallback is used.
  // Tokens are replaced in the fallback as well.
  if (record && record->Data.IsText()) text = record->Data.Text();
  if (!replaceTokens) return *text;
  return LocTranslationRecord::ReplaceTokens(text, nullptr, nullptr);
}

// ---- tokens ----

void Localization::RegisterToken(const std::string& name, LocToken* token) {
  if (name.empty() || token == nullptr) return;
  S().tokens.emplace(name, platform::Ref<LocToken>(token));
}

LocToken* Localization::FindToken(const std::string& name) {
  const State& s = S();
  auto it = s.tokens.find(name);
  return it == s.tokens.end() ? nullptr : it->second.get();
}

void Localization::SetToken(const std::string& name, const std::string& value, bool allowCreation) {
  if (name.empty()) return;
  if (LocToken* token = FindToken(name)) {
    token->SetValue(value);
    return;
  }
  if (!allowCreation) return;
  if (platform::Ref<LocToken> created = CreateToken(name)) created->SetValue(value);
}

std::string Localization::GetTokenValue(const std::string& name, const std::string& fallback) {
  LocToken* token = name.empty() ? nullptr : FindToken(name);
  // The fallback covers both an unknown token and a known one that has no value yet.
  if (token && token->Value) return *token->Value;
  return fallback;
}

namespace {
Localization* FirstManagerOrCreate() {
  if (S().instances.empty()) {
    platform::Ref<platform::GameObject> object =
        platform::GameObject::New(std::string(LocalizationConfig::ObjectName));
    object->AddComponent<Localization>();
  }
  // A new manager enters the list only through its own OnEnable, so the list is checked again
  // before front() is used.
  if (S().instances.empty()) {
    classlib::Log::Error("Localization: no manager is enabled and none could be created");
    return nullptr;
  }
  return S().instances.front();
}
}  // namespace

platform::Ref<LocToken> Localization::CreateToken(const std::string& name) {
  Localization* manager = FirstManagerOrCreate();
  return manager ? manager->AddToken(name) : nullptr;
}

platform::Ref<LocPhrase> Localization::CreatePhrase(const std::string& name) {
  Localization* manager = FirstManagerOrCreate();
  return manager ? manager->AddPhrase(name) : nullptr;
}

// ---- managers and handlers ----

bool Localization::AnySavesLanguage() {
  for (const Localization* manager : S().instances)
    if (manager->SaveLanguage) return true;
  return false;
}

int Localization::AddLocalizationChanged(ChangedHandler handler) {
  State& s = S();
  // Ids count up from 1 and are not reused, not even after ResetStaticState, so removing with an
  // old id cannot hit a newer handler.
  const int id = s.nextHandlerId++;
  s.changed.emplace_back(id, std::move(handler));
  return id;
}

void Localization::RemoveLocalizationChanged(int id) {
  auto& list = S().changed;
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}

std::size_t Localization::LocalizationChangedCount() { return S().changed.size(); }

void Localization::SetRefreshLanguageHandler(RefreshHandler handler) { S().refresh = std::move(handler); }

void Localization::ResetStaticState() {
  State& s = S();
  s.tokens.clear();
  s.languagesByName.clear();
  s.translations.clear();
  s.recycled.clear();
  s.changed.clear();
  s.current.clear();
  s.pending = false;
  s.refresh = nullptr;
}

// ---- instance operations ----

void Localization::SetLanguage(const std::string& language) {
  PlayClick();
  SetCurrentLanguage(language);
  platform::Ref<platform::GameObject> appManager =
      platform::GameObject::Find(LocalizationConfig::AppManagerObjectName);
  if (appManager && S().refresh) {
    // Copied so that a handler which installs or clears the refresh handler does not destroy
    // itself while it runs.
    RefreshHandler refresh = S().refresh;
    refresh(appManager);
  }
}

void Localization::SetLanguageByIndex(int index) {
  const auto& list = S().instances;
  // The position refers to the present order of enabled managers, so it shifts when an earlier one
  // is disabled.
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  SetLanguage(list[static_cast<std::size_t>(index)]->name());
}

platform::Ref<LocToken> Localization::AddToken(const std::string& name) {
  if (name.empty()) return nullptr;
  platform::Ref<platform::GameObject> object = platform::GameObject::New(name);
  object->transform()->SetParent(transform(), false);
  return object->AddComponent<LocToken>();
}

platform::Ref<LocPhrase> Localization::AddPhrase(const std::string& name) {
  if (name.empty()) return nullptr;
  platform::Ref<platform::GameObject> object = platform::GameObject::New(name);
  object->transform()->SetParent(transform(), false);
  return object->AddComponent<LocPhrase>();
}

bool Localization::TryGetLanguage(const std::string& name) const {
  LocLanguageInfoPtr ignored;
  return TryGetLanguage(name, ignored);
}

bool Localization::TryGetLanguage(const std::string& name, LocLanguageInfoPtr& info) const {
  // Searching backwards lets the later of two records with the same name win. On a miss `info` is
  // set to null, whatever it held before.
  for (auto it = languages_.rbegin(); it != languages_.rend(); ++it) {
    if (*it && (*it)->Name == name) {
      info = *it;
      return true;
    }
  }
  info = nullptr;
  return false;
}

LocLanguageInfoPtr Localization::AddLanguage(const std::string& name, std::vector<std::string> cultures) {
  LocLanguageInfoPtr info;
  if (!TryGetLanguage(name, info)) {
    info = std::make_shared<LocLanguageInfo>();
    info->Name = name;
    languages_.push_back(info);
  }
  // The record is shared with the languagesByName registry once a rebuild has listed it, so new
  // aliases show there without another rebuild.
  info->Cultures = std::move(cultures);
  return info;
}

// Later records win, and within a record the name is tested before its aliases. If "German" and a
// later "Austrian" both list "de-DE", the result is "Austrian".
std::string Localization::FindLanguageByAlias(const std::string& alias) const {
  for (auto it = languages_.rbegin(); it != languages_.rend(); ++it) {
    const LocLanguageInfoPtr& info = *it;
    if (!info) continue;
    if (info->Name == alias) return info->Name;
    for (auto c = info->Cultures.rbegin(); c != info->Cultures.rend(); ++c)
      if (*c == alias) return info->Name;
  }
  return {};
}

void Localization::AddPrefab(const platform::Ref<platform::Object>& root) {
  for (const LocPrefabEntry& entry : prefabs_)
    if (entry.Root == root) return;
  // A new entry starts with an empty Sources list and contributes nothing to a rebuild until
  // RebuildSources has filled it.
  LocPrefabEntry entry;
  entry.Root = root;
  prefabs_.push_back(std::move(entry));
}

void Localization::ClearSave() { ProtectedPrefs::DeleteKey(std::string(LocalizationConfig::LanguageKey)); }

// Tries the saved language, then detection, then the default, each only while the current language
// is still empty. With CurrentCulture and a locale of "de-DE", a record "German" with that alias
// makes "German" current. The result is neither saved nor built here; OnEnable does the rebuild.
void Localization::DetectLanguage() {
  State& s = S();
  if (s.current.empty() && SaveLanguage) s.current = ProtectedPrefs::GetString(std::string(LocalizationConfig::LanguageKey));
  if (s.current.empty()) {
    const SystemLocaleNames locale = SystemLocale::Current();
    std::string found;
    bool detect = true;
    switch (DetectMode) {
      case LanguageDetectMode::SystemLanguage:
        found = platform::SystemLanguageName(platform::Application::systemLanguage());
        break;
      case LanguageDetectMode::CurrentCulture:
        found = locale.CurrentCulture;
        // An empty culture name skips the search, so it cannot match a record with an empty name
        // or alias.
        detect = !found.empty();
        break;
      case LanguageDetectMode::CurrentUICulture:
        found = locale.CurrentUICulture;
        detect = !found.empty();
        break;
      default:
        detect = false;
        break;
    }
    // No match gives an empty string, which lets the next step take the default language.
    if (detect) s.current = FindLanguageByAlias(found);
  }
  if (s.current.empty()) s.current = DefaultLanguage;
}

void Localization::OnEnable() {
  if (!registered_) {
    // Registered before the rebuild, which visits only the managers in this list; otherwise this
    // manager's languages and prefabs would be left out.
    S().instances.push_back(this);
    registered_ = true;
  }
  DetectLanguage();
  RebuildTranslations(true);
}

void Localization::OnDisable() {
  if (registered_) {
    auto& list = S().instances;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
  }
  // Runs after the removal, so this manager's languages and prefab sources leave the table. When
  // the last manager goes, nobody collects and the table ends up empty.
  RebuildTranslations(true);
}

// The first manager to update clears the pending flag, so the others return at once in the same
// frame.
void Localization::Update() { RebuildTranslations(false); }

}  // namespace app
