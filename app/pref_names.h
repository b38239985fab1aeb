#pragma once
// Stored settings that more than one subsystem writes or reads: each key and
// the texts it holds are defined here once, and every writer and reader uses
// these constants, so a writer and its reader cannot drift apart.
#include <array>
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
// The off texts that earlier versions stored for a switch whose pair is now
// "true"/"false"; read as off.
inline constexpr std::string_view kOldOffTexts[] = {"off"};

// Whether a stored switch text means on: its pair's on text, or an on text
// of earlier versions.
constexpr bool IsOn(std::string_view stored, std::string_view onText) {
  if (stored == onText) return true;
  for (std::string_view old : kOldOnTexts) {
    if (stored == old) return true;
  }
  return false;
}

// Whether a stored switch text means off: its pair's off text, or an off
// text of earlier versions. A switch that counts as on unless it is off
// reads with this.
constexpr bool IsOff(std::string_view stored, std::string_view offText) {
  if (stored == offText) return true;
  for (std::string_view old : kOldOffTexts) {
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


// ---- the game-mode flags (pair "true"/"false") ----
// Every road into a match writes all five before the scene it loads: the
// mode menu, the match set-up's quick start, the online menu's lobby, the
// match finder's online start and a map stage. The player set-up, the player
// type selector, the lobby and the match scene read them.
inline constexpr std::string_view kOnlineModeFlagKey = "mode.online";
inline constexpr std::string_view kLocalMatchModeFlagKey = "mode.localMatch";
inline constexpr std::string_view kCardDealModeFlagKey = "mode.cardDeal";
// The analysis flag: on, the match scene is an analysis board (the start-up
// makes no players, piece taps are ignored and each frame ends at the match's
// kind gate). Only its on text turns it on; nothing stored is a played match.
inline constexpr std::string_view kAnalysisModeFlagKey = "mode.analysis";
// The map-mode flag: true for a stage match of the progression map (the
// card-detail mode). The match counts as a map match unless it holds the
// false text (or the off text of earlier versions).
inline constexpr std::string_view kMapModeFlagKey = "mode.cardDetail";
// The five in their writing order.
inline constexpr std::array<std::string_view, 5> kGameModeFlagKeys = {
    kOnlineModeFlagKey, kLocalMatchModeFlagKey, kCardDealModeFlagKey, kAnalysisModeFlagKey, kMapModeFlagKey};
inline constexpr std::string_view kModeFlagOn = kTrueLower;
inline constexpr std::string_view kModeFlagOff = kFalseLower;

// Whether a stored game-mode flag is on.
constexpr bool ModeFlagOn(std::string_view stored) { return IsOn(stored, kModeFlagOn); }
// Whether the stored analysis flag makes the match an analysis board.
constexpr bool AnalysisModeFromFlag(std::string_view stored) { return ModeFlagOn(stored); }
// Whether the stored map-mode flag makes a map match (on unless off).
constexpr bool MapModeFromFlag(std::string_view stored) { return !IsOff(stored, kModeFlagOff); }

// The time per move of a match (seconds), which the set-up stores and every
// match the controller makes for the match (its own, the computer's, the
// scratch and evaluation copies) is started with.
inline constexpr std::string_view kTimePerMoveKey = "match.timePerMove";
// The request that the online managers reset the network, and its text,
// which the match and player set-up screens leave on their way out.
inline constexpr std::string_view kNetworkResetKey = "online.networkReset";
inline constexpr std::string_view kNetworkResetText = "reset";
// The random-seat switch of the next match.
inline constexpr std::string_view kRandomSeatKey = "match.randomSeat";

}  // namespace app::prefs
