#pragma once
// The culture names ("de-DE") of the formatting and user-interface cultures,
// as the localization manager's detection reads them. On Linux both come from
// the POSIX locale variables, taken in the order LC_ALL, LC_MESSAGES, LANG
// (the first one set and not empty). The system language itself is the
// engine layer's (platform::Application::systemLanguage), read from the same
// variables.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct SystemLocaleNames {
  // Culture names, empty for the invariant culture ("C", "POSIX", nothing set).
  std::string CurrentCulture;
  std::string CurrentUICulture;
};

class SystemLocale {
 public:
  using EnvLookup = std::function<const char*(const char*)>;

  // "de_DE.UTF-8@euro" -> "de-DE"; "C", "POSIX" or an empty text -> "".
  static std::string CultureNameFromPosixLocale(std::string_view locale);
  // Reads the locale variables through `lookup` (getenv by default).
  static SystemLocaleNames FromEnvironment(const EnvLookup& lookup = nullptr);

  // The names in effect: the override when one is set, else the environment.
  static SystemLocaleNames Current();
  // Replaces what Current() reports (tests, or a command-line choice);
  // nullopt returns to the environment.
  static void SetOverride(std::optional<SystemLocaleNames> names);
};

}  // namespace app
