/*
 * Loads the shipped texts of both languages from disk into the resource registry, then builds a
 * manager whose child sources read them back from there. Registration has to come before
 * CreateManager, because the sources load their text by resource path and a missing one only logs
 * a warning. Both steps walk the same table, so a text is loaded from the path it was registered
 * under. The caption catalog is filled during registration and hooked in once the manager is
 * active.
 */
#include "app/localization/localization_setup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/localization/caption_catalog.h"
#include "app/localization/loc_language_csv.h"
#include "app/localization/localization_config.h"
#include "classlib/log.h"
#include "platform/core/scene.h"

namespace app {
namespace {

struct ShippedLanguage {
  std::string_view language;
  std::string_view resource;
  std::string_view file;
};

// A further row here would be registered and given a child source, but its aliases are added
// separately in CreateManager.
constexpr ShippedLanguage kShipped[] = {
    {LocalizationConfig::BaseLanguage, LocalizationConfig::BaseLanguageResource, "english.txt"},
    {LocalizationConfig::AlternateLanguage, LocalizationConfig::AlternateLanguageResource, "german.txt"},
};
// The words of the screens' captions in the other language (the base
// language shows them as written).
constexpr std::string_view kAlternateCaptionsFile = "captions-german.txt";

}  // namespace

std::string LocalizationSetup::ShippedFolder() {
  // An empty variable counts as unset; otherwise the result would be the relative path
  // "localization".
  if (const char* env = std::getenv("TOWERS_RESOURCES"); env != nullptr && *env != '\0')
    return (std::filesystem::path(env) / "localization").string();
  // In the source tree (the build gives its absolute path).
  return (std::filesystem::path(TOWERS_SOURCE_DIR) / "app" / "resources" / "localization").string();
}

int LocalizationSetup::RegisterShippedLanguageFiles(const std::string& folder) {
  int registered = 0;
  for (const ShippedLanguage& shipped : kShipped) {
    const std::filesystem::path path = std::filesystem::path(folder) / shipped.file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      classlib::Log::Warning("Localization: shipped language file " + path.string() + " cannot be read");
      // One unreadable file does not hold up the other, so the result can be 0, 1 or 2.
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    platform::Resources::RegisterText(std::string(shipped.resource), text.str());
    ++registered;
  }
  CaptionCatalog& captions = CaptionCatalog::Of(std::string(LocalizationConfig::AlternateLanguage));
  // Emptied before the file is opened, so a repeated call does not build on the words of the
  // previous one.
  captions.Clear();
  const std::filesystem::path path = std::filesystem::path(folder) / kAlternateCaptionsFile;
  if (std::ifstream in(path, std::ios::binary); in) {
    std::ostringstream text;
    text << in.rdbuf();
    if (const std::string problems = captions.Read(text.str()); !problems.empty())
      classlib::Log::Warning("Localization: caption file " + path.string() + ": " + problems);
  } else {
    classlib::Log::Warning("Localization: caption file " + path.string() +
                           " cannot be read; the screens' captions stay in " +
                           std::string(LocalizationConfig::BaseLanguage));
  }
  // Counts language files only; a missing or faulty caption file shows up in the log alone.
  return registered;
}

platform::Ref<Localization> LocalizationSetup::CreateManager() {
  auto object = platform::GameObject::New(std::string(LocalizationConfig::ObjectName));
  // Kept inactive while it is configured, so that the manager is enabled with its default language
  // and aliases already in place.
  object->SetActive(false);
  auto manager = object->AddComponent<Localization>();
  manager->DefaultLanguage = std::string(LocalizationConfig::BaseLanguage);
  manager->DetectMode = LanguageDetectMode::SystemLanguage;
  manager->AddLanguage(std::string(LocalizationConfig::BaseLanguage),
                       {"English", "en", "en-US", "en-GB", "en-AU", "en-CA", "en-IE", "en-NZ"});
  manager->AddLanguage(std::string(LocalizationConfig::AlternateLanguage),
                       {"German", "de", "de-DE", "de-AT", "de-CH", "de-LU", "de-LI"});
  for (const ShippedLanguage& shipped : kShipped) {
    auto child = platform::GameObject::New(std::string(shipped.language));
    child->transform()->SetParent(object->transform(), false);
    auto file = child->AddComponent<LocLanguageCSV>();
    file->Language = std::string(shipped.language);
    file->Source = platform::Resources::Load<platform::TextAsset>(std::string(shipped.resource));
    if (!file->Source) {
      classlib::Log::Warning("Localization: language file resource \"" + std::string(shipped.resource) +
                             "\" not found; " + file->Language + " texts fall back to the default language");
    }
  }
  object->SetActive(true);
  CaptionCatalog::InstallAsTextTranslation();
  // The files attached after the manager's own enable; take them in now
  // rather than a frame later.
  Localization::RebuildTranslations(true);
  return manager;
}

}  // namespace app
