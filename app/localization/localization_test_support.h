#pragma once
// Shared set-up of the localization tests: a fresh engine, preferences in
// memory, a clean manager state and a fixed locale.
#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <vector>

#include "app/localization/loc_phrase.h"
#include "app/localization/loc_token.h"
#include "app/localization/localization.h"
#include "app/localization/system_locale.h"
#include "app/prefs_backend.h"
#include "app/protected_prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace app::testing {

class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() {
    ProtectedPrefs::SetBackend(&prefs);
    Localization::ResetStaticState();
    platform::Application::set_systemLanguage(platform::SystemLanguage::English);
    SystemLocaleNames names;
    names.CurrentCulture = "en-US";
    names.CurrentUICulture = "en-GB";
    SystemLocale::SetOverride(names);
    platform::RuntimeManager::Reset();
    platform::RuntimeManager::RegisterEvent({"event:/UI/Click", 0.2, false, {}});
    Localization::AddLocalizationChanged([this] { ++changes; });
  }
  ~LocalizationTest() override {
    // Objects go first (their disable callbacks still see the state), then the
    // shared state is cleared for the next test.
    platform::Engine::Reset();
    Localization::ResetStaticState();
    SystemLocale::SetOverride(std::nullopt);
    ProtectedPrefs::SetBackend(nullptr);
  }

  // A manager on an object of its own, configured before it is enabled.
  template <class Configure>
    requires std::invocable<Configure, Localization&>
  platform::Ref<Localization> MakeManager(const std::string& objectName, Configure configure) {
    auto object = platform::GameObject::New(objectName);
    object->SetActive(false);
    auto manager = object->AddComponent<Localization>();
    configure(*manager);
    object->SetActive(true);
    return manager;
  }
  platform::Ref<Localization> MakeManager(const std::string& objectName, const std::string& defaultLanguage) {
    return MakeManager(objectName, [&](Localization& m) { m.DefaultLanguage = defaultLanguage; });
  }

  // A text phrase with (language, text) entries, enabled at once.
  platform::Ref<LocPhrase> MakePhrase(const std::string& name,
                                      const std::vector<std::pair<std::string, std::string>>& entries) {
    auto object = platform::GameObject::New(name);
    object->SetActive(false);
    auto phrase = object->AddComponent<LocPhrase>();
    for (const auto& [language, text] : entries) phrase->AddEntry(language, text);
    object->SetActive(true);
    return phrase;
  }

  platform::Ref<LocToken> MakeToken(const std::string& name, const std::string& value) {
    auto token = platform::GameObject::New(name)->AddComponent<LocToken>();
    token->SetValue(value);
    return token;
  }

  static std::string TextOf(const std::string& name) {
    auto record = Localization::GetTranslation(name);
    if (!record || !record->Data.IsText()) return "<none>";
    return *record->Data.Text();
  }

  MemoryPrefs prefs;
  platform::testing::ScopedEngine engine;
  // LocalizationChanged raised since the test began.
  int changes = 0;
};

}  // namespace app::testing
