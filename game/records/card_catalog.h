#pragma once
// The card catalogue: the game's list of named cards. Registering a card
// creates an inactive marker object named with the card's name (tagged with
// the card tag) and appends its name and text; cards are never removed, and
// registering a range twice registers its cards twice. The names and texts
// come from the card table (records/card_table.h).
//
// Lookups: a card name given in any letter case is mapped to the name as the
// catalogue holds it; two cards are compatible unless a card definition of
// the match controller excludes the other; three fixed sets of card numbers
// (card number n is catalogue index n - 1) mark special, extended and
// option-pool cards.
//
// Main thread only (it creates scene objects).
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "game/records/card_table.h"

namespace game {

namespace catalog_config {
// The tag of every card marker object.
inline constexpr std::string_view kCardTag = "CatalogCard";
// The name normalisation: upper case, then spaces dropped, then underscores
// made spaces. The controller makes the underscores spaces itself before it
// asks for a name (its stored card choices keep underscores for spaces).
inline constexpr std::string_view kNormaliseSpaceFrom = " ";
inline constexpr std::string_view kNormaliseSpaceTo = "";
inline constexpr std::string_view kNormaliseUnderscoreFrom = "_";
inline constexpr std::string_view kNormaliseUnderscoreTo = " ";
// The one member of the extended set that is no catalogue card: the random
// choice of the set-up screens.
inline constexpr std::string_view kExtendedExtraName = "Random";
// Card numbers (1-66) of the three fixed sets.
inline constexpr std::array<int, 10> kSpecialNumbers = {19, 20, 23, 24, 26, 33, 39, 46, 50, 53};
inline constexpr std::array<int, 30> kExtendedNumbers = {4,  5,  6,  8,  9,  11, 12, 13, 14, 15,
                                                         16, 17, 21, 25, 28, 29, 34, 36, 37, 38,
                                                         40, 41, 42, 44, 45, 47, 48, 49, 52, 54};
inline constexpr std::array<int, 10> kOptionPoolNumbers = {4, 5, 6, 8, 11, 14, 28, 48, 49, 54};
}  // namespace catalog_config

// A card definition of the match controller: the card's name and the names
// of the cards that may not meet it in one match.
struct CardDefinition {
  std::string name;
  std::vector<std::string> excludedCards;
};

struct CardDefinitionSet {
  std::vector<CardDefinition> entries;
};

class CardCatalog : public platform::MonoBehaviour {
 public:
  using Range = std::pair<int, int>;
  static constexpr int kExtraRangeCount = 5;

  // --- fields, in order ---
  std::vector<platform::Ref<platform::GameObject>> cardObjects;
  int cardCount = 0;
  std::vector<std::string> cardNames;
  std::vector<std::string> cardTexts;
  Range baseRange{1, static_cast<int>(kCatalogCardCount)};
  std::array<Range, kExtraRangeCount> extraRanges{};
  // The names that pass IsOptionPoolCard: the option-pool set's cards. A
  // scene or a test may narrow or widen the pool.
  std::vector<std::string> optionPool = DefaultOptionPool();

  // Name and text of catalogue index 0..65 (name tables A and B, text tables
  // C and D); the empty text for any other index.
  static std::string CardName(int index);
  static std::string CardText(int index);

  // Registers the cards of numbers first..last in ascending order; nothing
  // when first - 1 is not below last. Numbers outside 1..66 register cards
  // with empty names and texts.
  void RegisterRange(int first, int last);
  // The base range, then each extra range whose ends are both non-zero.
  void Rebuild();
  // The match scene's catalogue: rebuilt when it holds no card yet (a
  // second call adds nothing), with the option pool of the fixed set.
  void FillFromCardTable();

  // The number of registered names (the length of cardNames).
  int CardCount() const { return static_cast<int>(cardNames.size()); }

  // The registered card whose name in upper case equals the query in upper
  // case with the first normalisation applied; the object's own name, first
  // match in registration order; the empty text when none matches.
  std::string FindRegisteredName(std::string_view query) const;
  // The same lookup for callers without a catalogue at hand: the scene's
  // catalogue (found by its object name) when it holds cards, otherwise the
  // 66 cards of the table in catalogue order, as a rebuilt catalogue holds
  // them.
  static std::string FindCardName(std::string_view query);

  // Whether the two cards may meet in one match, by the card definitions of
  // the scene's match controller (the last definition with a card's name
  // counts); false when either card has no definition. Raises
  // classlib::InvalidOperationError when the scene has no controller.
  static bool AreCardsCompatible(std::string_view first, std::string_view second);
  // Where the call above finds the scene controller's definitions: the
  // controller registers a function that returns them, or nullptr when the
  // scene has no controller.
  using SceneDefinitionsSource = const CardDefinitionSet* (*)();
  static void SetSceneDefinitionsSource(SceneDefinitionsSource source);
  // The same over an explicit definition set.
  static bool AreCardsCompatible(const CardDefinitionSet& definitions, std::string_view first,
                                 std::string_view second);

  // Membership by exact, case-sensitive name.
  static bool IsSpecialCard(std::string_view name);
  static bool IsExtendedCard(std::string_view name);
  bool IsOptionPoolCard(std::string_view name) const;
  static bool IsInOptionPoolSet(std::string_view name);
  static std::vector<std::string> DefaultOptionPool();

  // Replace the array by one of the given length holding the old elements,
  // in order, as far as they fit.
  static void ResizeObjects(std::vector<platform::Ref<platform::GameObject>>& array, int length);
  static void ResizeTexts(std::vector<std::string>& array, int length);

  // Upper case (ASCII; card names are ASCII), the first and then the second
  // replacement pair.
  static std::string FullyNormalise(std::string_view text);

 private:
  void RegisterCard(int index);
};

}  // namespace game
