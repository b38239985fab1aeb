#pragma once
// Configuration texts that several parts of the controller use: the worker
// state tags, the winner message, the resign text, the saved game's name,
// the network role, the player tag and shared scene-object names.
// One definition each, so that every part writes and reads the same text.
#include <string_view>

#include "app/pref_names.h"
#include "app/saved_game.h"
#include "rules/actions/move_text_literals.h"

namespace game::config {

// Worker state tags: a worker that may be chosen, the worker acting in the
// current step, a worker that has finished (and the winning worker).
inline constexpr std::string_view kReadyTag = "WorkerReady";
inline constexpr std::string_view kActiveTag = "WorkerActive";
inline constexpr std::string_view kDoneTag = "WorkerDone";

// The winner message of the player information label: prefix + the winner's
// index + 1 + suffix.
inline constexpr std::string_view kWinPrefix = "Player ";
inline constexpr std::string_view kWinSuffix = " wins!";
// The player information label of a match the rules engine ended at its
// limit of plies: over, and nobody won.
inline constexpr std::string_view kUndecidedMessage = "The move limit is reached: the match ends undecided";

// A played text's line in the per-match log: prefix + text + kLogStatusLead
// + the match's status + kLogLineTail. One lead and one tail for every part
// that writes such a line; the tail also ends the part of a status text
// that the move prompt leaves out.
inline constexpr std::string_view kLogStatusLead = " | ";
inline constexpr std::string_view kLogLineTail = ";";

// The rules engine's resign text.
inline constexpr std::string_view kResignText = rules::texts::kEliminationText;

// The saved game's name.
inline constexpr std::string_view kSavedGameName = app::kSavedGameName;

// The stored network role of this device and its values.
inline constexpr std::string_view kNetworkRoleKey = "online.role";
inline constexpr std::string_view kHostRole = "host";
inline constexpr std::string_view kClientRole = "client";

// The tag of every player's network object.
inline constexpr std::string_view kPlayerTag = "Player";

// The label a seat goes by without a name: the prefix and the seat's number
// from 1 ("Player 1"). The set-up screens give it as the default name of a
// seat left unnamed, and the prompt line names such a seat by it once.
inline constexpr std::string_view kSeatLabelPrefix = "Player ";
// Whether a name is seat `number`'s own label.
constexpr bool IsSeatLabel(std::string_view name, int number) {
  if (number < 1 || !name.starts_with(kSeatLabelPrefix)) return false;
  std::string_view digits = name.substr(kSeatLabelPrefix.size());
  if (digits.empty()) return false;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || value > number) return false;
    value = value * 10 + (c - '0');
  }
  return digits.front() != '0' && value == number;
}

// Scene objects several parts look up by name.
inline constexpr std::string_view kInterfaceRootName = "MatchCanvas";
inline constexpr std::string_view kHintPanelName = "HintPanel";
inline constexpr std::string_view kMessagePopupName = "MessagePopup";
inline constexpr std::string_view kToggleHint = "HintTapBoard";

// The two stored card choices (protected store), first and second seat: the
// card choice writes them, the relay stores a peer's pick in them, the match
// begin and the card panels read them.
inline constexpr std::string_view kCardKeyFirst = "match.card1";
inline constexpr std::string_view kCardKeySecond = "match.card2";

// The stored private-match switch that the online screens write beside the
// private role and code (read through either protected store), and its on
// value.
inline constexpr std::string_view kPrivateMatchKey = "online.privateMatch";
inline constexpr std::string_view kPrivateMatchOn = app::prefs::kTrue;

}  // namespace game::config
