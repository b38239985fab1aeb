/*
 * Turns the POSIX locale variables into culture names, unless an override has been set, in which
 * case that is reported instead.
 */
#include "app/localization/system_locale.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace app {
namespace {

// Guards g_override, which is read and replaced under this lock.
std::mutex g_overrideMutex;
std::optional<SystemLocaleNames> g_override;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string FirstLocaleVariable(const SystemLocale::EnvLookup& lookup) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty lookup means the process environment is read.
    const char* value = lookup ? lookup(name) : std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

std::string SystemLocale::CultureNameFromPosixLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t cut = locale.find_first_of(".@");
  // Cuts at whichever mark comes first: "de_DE.UTF-8@euro" becomes "de_DE", and "C.UTF-8" becomes
  // "C", which the next line maps to the empty name.
  if (cut != std::string_view::npos) locale = locale.substr(0, cut);
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  std::string language;
  std::string territory;
  const std::size_t underscore = locale.find_first_of("_-");
  language = Lower(locale.substr(0, underscore));
  if (underscore != std::string_view::npos) territory = std::string(locale.substr(underscore + 1));
  for (char c : language)
    if (!std::isalpha(static_cast<unsigned char>(c))) return {};
  if (language.size() < 2 || language.size() > 3) return {};
  for (char& c : territory) {
    // A malformed territory costs only itself: "de_D!" gives "de", whereas a malformed language
    // gives an empty name.
    if (!std::isalnum(static_cast<unsigned char>(c))) return language;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return territory.empty() ? language : language + "-" + territory;
}

SystemLocaleNames SystemLocale::FromEnvironment(const EnvLookup& lookup) {
  SystemLocaleNames names;
  names.CurrentCulture = CultureNameFromPosixLocale(FirstLocaleVariable(lookup));
  names.CurrentUICulture = names.CurrentCulture;
  return names;
}

SystemLocaleNames SystemLocale::Current() {
  {
    // The inner block releases the lock before the environment is read.
    std::lock_guard lock(g_overrideMutex);
    if (g_override) return *g_override;
  }
  return FromEnvironment();
}

void SystemLocale::SetOverride(std::optional<SystemLocaleNames> names) {
  std::lock_guard lock(g_overrideMutex);
  g_override = std::move(names);
}

}  // namespace app
