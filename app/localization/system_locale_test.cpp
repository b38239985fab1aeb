/*
 * Checks how POSIX locale texts become culture names, which environment variable wins, and how an
 * override takes the place of the environment. The middle test reads a map through an injected
 * lookup, so the machine's own variables play no part; the last one uses process-wide state and
 * clears it again.
 */
#include "app/localization/system_locale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace app {
namespace {

TEST(SystemLocale, CultureNamesFromPosixLocales) {
  // Encoding and modifier are dropped and letter case is normalised; a text without a usable
  // language gives the empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de-DE"}, {"en_US", "en-US"},       {"fr", "fr"},
      {"ca_ES@valencia", "ca-ES"}, {"pt_BR.utf8@x", "pt-BR"}, {"C", ""},
      {"POSIX", ""},            {"C.UTF-8", ""},          {"", ""},
      {"EN_gb", "en-GB"},       {"x", ""},                {"1234", ""},
  };
  for (const auto& [locale, culture] : cases)
    EXPECT_EQ(SystemLocale::CultureNameFromPosixLocale(locale), culture) << locale;
}

TEST(SystemLocale, VariablesAreTakenInPrecedenceOrder) {
  std::map<std::string, std::string> env;
  // Captures the map by reference, so each assignment below shows at the next call; null stands
  // for an unset variable.
  auto lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  env["LANG"] = "fr_FR.UTF-8";
  EXPECT_EQ(SystemLocale::FromEnvironment(lookup).CurrentCulture, "fr-FR");
  env["LC_MESSAGES"] = "it_IT.UTF-8";
  EXPECT_EQ(SystemLocale::FromEnvironment(lookup).CurrentCulture, "it-IT");
  env["LC_ALL"] = "";  // set but empty: skipped
  EXPECT_EQ(SystemLocale::FromEnvironment(lookup).CurrentUICulture, "it-IT");
  env["LC_ALL"] = "es_ES";
  const SystemLocaleNames names = SystemLocale::FromEnvironment(lookup);
  EXPECT_EQ(names.CurrentCulture, "es-ES");
  EXPECT_EQ(names.CurrentUICulture, "es-ES");
  env = {{"LANG", "C"}};
  const SystemLocaleNames invariant = SystemLocale::FromEnvironment(lookup);
  EXPECT_EQ(invariant.CurrentCulture, "");
}

TEST(SystemLocale, OverrideReplacesTheEnvironment) {
  SystemLocaleNames names;
  names.CurrentCulture = "nl-NL";
  names.CurrentUICulture = "nl-BE";
  SystemLocale::SetOverride(names);
  EXPECT_EQ(SystemLocale::Current().CurrentUICulture, "nl-BE");
  SystemLocale::SetOverride(std::nullopt);
  // Compared with the live environment because the machine's locale is not known here.
  EXPECT_EQ(SystemLocale::Current().CurrentCulture, SystemLocale::FromEnvironment().CurrentCulture);
}

}  // namespace
}  // namespace app
