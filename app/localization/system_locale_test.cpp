#include "app/localization/system_locale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace app {
namespace {

TEST(SystemLocale, CultureNamesFromPosixLocales) {
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de-DE"}, {"en_US", "en-US"},       {"fr", "fr"},
      {"ca_ES@valencia", "ca-ES"}, {"pt_BR.utf8@x", "pt-BR"}, {"C", ""},
      {"POSIX", ""},            {"C.UTF-8", ""},          {"", ""},
      {"EN_gb", "en-GB"},       {"x", ""},                {"1234", ""},
  };
  for (const auto& [locale, culture] : cases)
    EXPECT_EQ(SystemLocale::CultureNameFromPosixLocale(locale), culture) << locale;
}

TEST(SystemLocale, SystemLanguageNamesFromCultures) {
  const std::pair<const char*, const char*> cases[] = {
      {"en-US", "English"},          {"de", "German"},           {"nb-NO", "Norwegian"},
      {"hu-HU", "Hungarian"},        {"sr-RS", "SerboCroatian"}, {"zh-CN", "ChineseSimplified"},
      {"zh-TW", "ChineseTraditional"}, {"zh", "Chinese"},        {"pt-BR", "Portuguese"},
      {"", "Unknown"},               {"xx-YY", "Unknown"},
  };
  for (const auto& [culture, language] : cases)
    EXPECT_EQ(SystemLocale::SystemLanguageFromCulture(culture), language) << culture;
}

TEST(SystemLocale, VariablesAreTakenInPrecedenceOrder) {
  std::map<std::string, std::string> env;
  auto lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  env["LANG"] = "fr_FR.UTF-8";
  EXPECT_EQ(SystemLocale::FromEnvironment(lookup).SystemLanguage, "French");
  env["LC_MESSAGES"] = "it_IT.UTF-8";
  EXPECT_EQ(SystemLocale::FromEnvironment(lookup).CurrentCulture, "it-IT");
  env["LC_ALL"] = "";  // set but empty: skipped
  EXPECT_EQ(SystemLocale::FromEnvironment(lookup).CurrentUICulture, "it-IT");
  env["LC_ALL"] = "es_ES";
  const SystemLocaleNames names = SystemLocale::FromEnvironment(lookup);
  EXPECT_EQ(names.SystemLanguage, "Spanish");
  EXPECT_EQ(names.CurrentCulture, "es-ES");
  EXPECT_EQ(names.CurrentUICulture, "es-ES");
  env = {{"LANG", "C"}};
  const SystemLocaleNames invariant = SystemLocale::FromEnvironment(lookup);
  EXPECT_EQ(invariant.SystemLanguage, "Unknown");
  EXPECT_EQ(invariant.CurrentCulture, "");
}

TEST(SystemLocale, OverrideReplacesTheEnvironment) {
  SystemLocaleNames names;
  names.SystemLanguage = "Dutch";
  names.CurrentCulture = "nl-NL";
  SystemLocale::SetOverride(names);
  EXPECT_EQ(SystemLocale::Current().SystemLanguage, "Dutch");
  SystemLocale::SetOverride(std::nullopt);
  EXPECT_EQ(SystemLocale::Current().SystemLanguage, SystemLocale::FromEnvironment().SystemLanguage);
}

}  // namespace
}  // namespace app
