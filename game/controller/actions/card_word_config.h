#pragma once
// The card words: the texts of a card's own choice that name no cell, each
// played by a screen button while the rules engine offers it, and the names
// the card-effect code of the controller uses for the cards whose effects
// change the board by themselves.
#include <string_view>

#include "game/records/card_names.h"
#include "rules/actions/move_text_literals.h"

namespace game::config::card_words {

// The rules engine's texts of the choices (its legal list holds them as they
// are): every building lowered one level instead of the move; a charge
// banked instead of the move, or instead of the build; two charges spent on
// a turn of the other worker; the wind token swung back to the centre after
// a build (the swinging wind card; its swing out is a click on the cell
// beside the builder that way).
inline constexpr std::string_view kLowerAll = rules::texts::kLowerAllText;
inline constexpr std::string_view kCountUp = "count up";
inline constexpr std::string_view kSaveOne = "save one";
inline constexpr std::string_view kSpendTwo = "spend two";
inline constexpr std::string_view kWindBack = rules::texts::kStayText;
inline constexpr std::string_view kWords[] = {kLowerAll, kCountUp, kSaveOne, kSpendTwo, kWindBack};

constexpr bool IsCardWord(std::string_view text) {
  for (std::string_view w : kWords) {
    if (w == text) return true;
  }
  return false;
}

// The button of each word (in the words' order), shown while its word is
// offered to the person on turn, and the child that carries its label.
inline constexpr std::string_view kWindBackHint = "HintCardWordWindBack";
inline constexpr std::string_view kWordHints[] = {"HintCardWordLower", "HintCardWordCount", "HintCardWordSave",
                                                  "HintCardWordSpend", kWindBackHint};
inline constexpr std::string_view kWordLabelChild = "Label";

// A cell's marker floats this far above its top.
inline constexpr float kMarkerLift = 0.1f;
inline constexpr std::string_view kWorkerRemovedSound = "event:/Board/KnockOff";
inline constexpr std::string_view kLogPrefixCardWord = "Card word: ";
inline constexpr std::string_view kDebugCardWordAdvance = "Card word: the turn goes on to the next player";
inline constexpr std::string_view kDebugCardWordRefused = "Card word refused: ";

// The card whose holder pulls an opposing worker next to it into the cell
// its moving worker leaves (a move text with a follow-up, "c3->b4&d4=>c3").
inline constexpr cards::CardId kPullCard{64};
// The card whose turn end takes lower opposing workers next to its workers
// off the board and raises their cells.
inline constexpr cards::CardId kTurnEndCrushCard = cards::LowerTargetCard;

}  // namespace game::config::card_words
