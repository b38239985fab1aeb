#pragma once
// The web pages a person can open from the screens (the help, the news, the
// card guide). This installation sets their addresses in the environment;
// a page with no address set (or one that is not a web address) has no
// control on the screens.
#include <cstdlib>
#include <string>
#include <string_view>

namespace game::pages {

inline constexpr std::string_view kHelpVariable = "TOWERS_HELP_URL";
inline constexpr std::string_view kNewsVariable = "TOWERS_NEWS_URL";
inline constexpr std::string_view kCardGuideVariable = "TOWERS_CARD_GUIDE_URL";

// The page's address, or empty when none is set. Only http and https
// addresses are taken: the address goes to the desktop's opener, which must
// not be handed a file or a program to run.
inline std::string Address(std::string_view variable) {
  const char* value = std::getenv(std::string(variable).c_str());
  if (value == nullptr) return {};
  const std::string address = value;
  const bool web = address.starts_with("https://") || address.starts_with("http://");
  if (!web || address.find_first_of(" \t\r\n\"'") != std::string::npos) return {};
  return address;
}

}  // namespace game::pages
