#pragma once
// The card text list of the application manager: one entry per card with its
// name and the texts that screens show for it, in the game's two languages,
// and the nine tables that fill those texts from (card name, text) pairs.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

struct CardTextEntry {
  // The card's name, the key of every table. No name (nullopt) is a missing
  // object: the table operations stop with a NullReferenceError there.
  std::optional<std::string> Name;
  std::string Caption;
  std::string DisplayName;
  std::string FirstText;
  std::string FirstTextAlternate;
  std::string FirstTextBase;
  std::string Group;
  std::string GroupLabelA;
  std::string GroupLabelB;
  std::string SecondText;
  std::string SecondTextBase;
  std::string SecondTextAlternate;
  // Admits the card to the weekly featured-card choice.
  bool IsActive = true;
};

// The engine asset that holds the entries, in the order set up with the scene.
struct CardTextTable {
  std::vector<CardTextEntry> Entries;
};

using CardTextPair = std::pair<std::string_view, std::string_view>;

// The name forms the tables compare: the name with every occurrence of a
// pattern replaced by the replacement text (ordinal, left to right, not
// overlapping).
struct CardNameForms {
  static constexpr std::string_view FirstPattern = ".alt";
  static constexpr std::string_view SecondPattern = ".v2";
  static constexpr std::string_view Replacement = "";
  // Applied once more to the first form in the dumps.
  static constexpr std::string_view DumpPattern = " ";
  static constexpr std::string_view DumpReplacement = "_";
  static std::string First(std::string_view name);
  static std::string Second(std::string_view name);
};

std::string ReplaceAllOrdinal(std::string_view text, std::string_view pattern, std::string_view replacement);

// The data: list L (69 names) and list S (60 names, 58 of L in L's order and
// two more), and the texts of each table.
namespace card_text_data {
std::span<const std::string_view> ListL();
std::span<const std::string_view> ListS();
std::span<const CardTextPair> FirstTexts();           // list L, base language
std::span<const CardTextPair> FirstTextsAlternate();  // list L
std::span<const CardTextPair> Captions();             // list L
std::span<const CardTextPair> GroupLabelsA();         // list L in label order
std::span<const CardTextPair> GroupLabelsB();
std::span<const CardTextPair> SecondTexts();  // list S, base language
std::span<const CardTextPair> SecondTextsAlternate();
}  // namespace card_text_data

}  // namespace app
