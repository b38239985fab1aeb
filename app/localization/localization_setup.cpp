#include "app/localization/localization_setup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

constexpr ShippedLanguage kShipped[] = {
    {LocalizationConfig::BaseLanguage, LocalizationConfig::BaseLanguageResource, "english.txt"},
    {LocalizationConfig::AlternateLanguage, LocalizationConfig::AlternateLanguageResource, "german.txt"},
};

}  // namespace

std::string LocalizationSetup::ShippedFolder() {
  if (const char* env = std::getenv("TOWERS_RESOURCES"); env != nullptr && *env != '\0')
    return (std::filesystem::path(env) / "localization").string();
  // Next to the sources; see AudioManifest::DefaultPath for why the build names
  // the folder.
#ifdef TOWERS_APP_DIR
  const std::filesystem::path appDir = TOWERS_APP_DIR;
#else
  const std::filesystem::path appDir = std::filesystem::path(__FILE__).parent_path().parent_path();
#endif
  return (appDir / "resources" / "localization").string();
}

int LocalizationSetup::RegisterShippedLanguageFiles(const std::string& folder) {
  int registered = 0;
  for (const ShippedLanguage& shipped : kShipped) {
    const std::filesystem::path path = std::filesystem::path(folder) / shipped.file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      classlib::Log::Warning("Localization: shipped language file " + path.string() + " cannot be read");
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    platform::Resources::RegisterText(std::string(shipped.resource), text.str());
    ++registered;
  }
  return registered;
}

platform::Ref<Localization> LocalizationSetup::CreateManager() {
  auto object = platform::GameObject::New(std::string(LocalizationConfig::ObjectName));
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
  // The files attached after the manager's own enable; take them in now
  // rather than a frame later.
  Localization::RebuildTranslations(true);
  return manager;
}

}  // namespace app
