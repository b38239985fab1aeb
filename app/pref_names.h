#pragma once
// Stored settings that more than one subsystem writes or reads: each key and
// the texts it holds are defined here once, and every writer and reader uses
// these constants, so a writer and its reader cannot drift apart.
#include <string_view>

namespace app::prefs {

// ---- switch texts ----
// Two pairs of truth texts. Each switch keeps to one pair; a reader compares
// with the texts of its switch's pair.
inline constexpr std::string_view kTrue = "True";
inline constexpr std::string_view kFalse = "False";
inline constexpr std::string_view kTrueLower = "true";
inline constexpr std::string_view kFalseLower = "false";

// The on texts that earlier versions stored for a switch; read as on, so a
// data folder written before keeps its switches.
inline constexpr std::string_view kOldOnTexts[] = {"on", "shown"};

// Whether a stored switch text means on: its pair's on text, or an on text
// of earlier versions.
constexpr bool IsOn(std::string_view stored, std::string_view onText) {
  if (stored == onText) return true;
  for (std::string_view old : kOldOnTexts) {
    if (stored == old) return true;
  }
  return false;
}

// ---- keys ----
// The sound switch (pair "True"/"False", a plain preference): sounds and
// music play while it is on.
inline constexpr std::string_view kSoundSwitchKey = "Sound";
// The background-search flag (pair "True"/"False"): on while a match search
// of the online scene goes on behind the menus. The online waiting screen
// sets it when the player goes back to the menu during a search; the match
// finder and the first-launch defaults set it off. The menus keep their
// carried-over objects, the online menu offers to cancel the search and the
// map holds back its stages while it is on.
inline constexpr std::string_view kBackgroundSearchKey = "KeepMenuObjects";

}  // namespace app::prefs
