#include "app/localization/system_locale.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace app {
namespace {

std::mutex g_overrideMutex;
std::optional<SystemLocaleNames> g_override;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct LanguageName {
  const char* code;
  const char* name;
};

// ISO 639 codes (two-letter, and the three-letter ones without a two-letter
// form that matter here) to the system-language names.
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"zh", "Chinese"},    {"cs", "Czech"},
    {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},
    {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},      {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},
    {"is", "Icelandic"},  {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},
    {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
    {"no", "Norwegian"},  {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
};

std::string FirstLocaleVariable(const SystemLocale::EnvLookup& lookup) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = lookup ? lookup(name) : std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

std::string SystemLocale::CultureNameFromPosixLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t cut = locale.find_first_of(".@");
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
    if (!std::isalnum(static_cast<unsigned char>(c))) return language;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return territory.empty() ? language : language + "-" + territory;
}

std::string SystemLocale::SystemLanguageFromCulture(std::string_view culture) {
  const std::size_t dash = culture.find('-');
  const std::string language = Lower(culture.substr(0, dash));
  const std::string rest =
      dash == std::string_view::npos ? std::string() : Lower(culture.substr(dash + 1));
  if (language == "zh") {
    if (rest == "tw" || rest == "hk" || rest == "mo" || rest.starts_with("hant"))
      return "ChineseTraditional";
    if (rest == "cn" || rest == "sg" || rest.starts_with("hans")) return "ChineseSimplified";
    return "Chinese";
  }
  for (const LanguageName& entry : kLanguages)
    if (language == entry.code) return entry.name;
  return "Unknown";
}

SystemLocaleNames SystemLocale::FromEnvironment(const EnvLookup& lookup) {
  SystemLocaleNames names;
  names.CurrentCulture = CultureNameFromPosixLocale(FirstLocaleVariable(lookup));
  names.CurrentUICulture = names.CurrentCulture;
  names.SystemLanguage = SystemLanguageFromCulture(names.CurrentCulture);
  return names;
}

SystemLocaleNames SystemLocale::Current() {
  {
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
