/*
 * Builds the list of named cards from the card table and answers questions about names, pairs and
 * fixed card sets. Registration appends to three parallel vectors with cardCount as the next free
 * slot, so the vectors and the counter have to change together. Name lookups normalise the query
 * first, while the set tests compare names exactly. Compatibility is settled by the card
 * definitions when they list both cards, and otherwise by the rules' check on names the lookup
 * knows.
 */
#include "game/records/card_catalog.h"

#include "rules/powers/combinations.h"

#include <algorithm>
#include <cctype>

#include "classlib/errors.h"
#include "game/names/turn_flow_config.h"

namespace game {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values other than EOF, which a plain char can hold; hence
  // the inner cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty `from` would be found again and again and the loop would not end. The search below
  // resumes behind the inserted text, so a replacement that contains `from` is not replaced again.
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

template <std::size_t N>
bool InNumberSet(const std::array<int, N>& numbers, std::string_view name) {
  for (int number : numbers) {
    if (CatalogCardName(number - 1) == name) return true;
  }
  return false;
}

// The first-step normalisation of a query: upper case, spaces dropped only.
std::string QueryKey(std::string_view query) {
  return ReplaceAll(Upper(query), catalog_config::kNormaliseSpaceFrom, catalog_config::kNormaliseSpaceTo);
}

}  // namespace

std::string CardCatalog::CardName(int index) { return std::string(CatalogCardName(index)); }

std::string CardCatalog::CardText(int index) { return std::string(CatalogCardText(index)); }

void CardCatalog::ResizeObjects(std::vector<platform::Ref<platform::GameObject>>& array, int length) {
  // A negative length is raised to 0 first, as the cast would turn it into a huge size.
  array.resize(static_cast<std::size_t>(std::max(0, length)));
}

void CardCatalog::ResizeTexts(std::vector<std::string>& array, int length) {
  array.resize(static_cast<std::size_t>(std::max(0, length)));
}

void CardCatalog::RegisterCard(int index) {
  // The new size comes from cardCount, not from the vectors: a vector longer than cardCount + 1
  // would lose its tail here.
  ResizeObjects(cardObjects, cardCount + 1);
  ResizeTexts(cardNames, cardCount + 1);
  ResizeTexts(cardTexts, cardCount + 1);
  const std::string name = CardName(index);
  platform::Ref<platform::GameObject> marker = platform::GameObject::New(name);
  marker->SetActive(false);
  marker->set_tag(std::string(catalog_config::kCardTag));
  const std::size_t at = static_cast<std::size_t>(cardCount);
  cardObjects[at] = marker;
  cardNames[at] = name;
  cardTexts[at] = CardText(index);
  ++cardCount;
}

void CardCatalog::RegisterRange(int first, int last) {
  // Numbers are one above indices: 5..6 registers indices 4 and 5, while 5..4 starts at 4, which
  // is not below 4, and registers nothing.
  for (int index = first - 1; index < last; ++index) RegisterCard(index);
}

void CardCatalog::Rebuild() {
  RegisterRange(baseRange.first, baseRange.second);
  for (const Range& range : extraRanges) {
    if (range.first != 0 && range.second != 0) RegisterRange(range.first, range.second);
  }
}

void CardCatalog::FillFromCardTable() {
  if (cardObjects.empty() && cardNames.empty()) Rebuild();
  // The pool is reset even when the cards were already there, so a narrowed or widened pool has to
  // be set after this call.
  optionPool = DefaultOptionPool();
}

std::string CardCatalog::FindRegisteredName(std::string_view query) const {
  const std::string key = QueryKey(query);
  for (const platform::Ref<platform::GameObject>& object : cardObjects) {
    if (object == nullptr) continue;
    // Compares the marker's current name, not the entry in cardNames, which keeps the name given
    // at registration.
    if (Upper(object->name()) == key) return object->name();
  }
  return {};
}

std::string CardCatalog::FindCardName(std::string_view query) {
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(config::kCardCatalogObjectName);
  const platform::Ref<CardCatalog> catalog = object == nullptr ? nullptr : object->GetComponent<CardCatalog>();
  if (catalog != nullptr && !catalog->cardObjects.empty()) return catalog->FindRegisteredName(query);
  const std::string key = QueryKey(query);
  for (const CardRow& row : kCardRows) {
    if (Upper(row.name) == key) return std::string(row.name);
  }
  return {};
}

std::string CardCatalog::FullyNormalise(std::string_view text) {
  // Spaces go first so that those made from underscores survive: "a _b" becomes "A_B" and then "A
  // B"; the other order would give "AB".
  std::string out = ReplaceAll(Upper(text), catalog_config::kNormaliseSpaceFrom, catalog_config::kNormaliseSpaceTo);
  return ReplaceAll(std::move(out), catalog_config::kNormaliseUnderscoreFrom, catalog_config::kNormaliseUnderscoreTo);
}

bool CardCatalog::AreCardsCompatible(const CardDefinitionSet& definitions, std::string_view first,
                                     std::string_view second) {
  const std::string a = FullyNormalise(first);
  const std::string b = FullyNormalise(second);
  int ia = -1;
  int ib = -1;
  // There is no early exit: a later entry with the same name overwrites the index found before.
  for (std::size_t i = 0; i < definitions.entries.size(); ++i) {
    const std::string name = FullyNormalise(definitions.entries[i].name);
    if (name == a) ia = static_cast<int>(i);
    if (name == b) ib = static_cast<int>(i);
  }
  if (ia < 0 || ib < 0) {
    // Cards the definitions do not list are judged by the rules' own
    // combination check (an empty set would otherwise refuse every pair).
    const std::string firstCard = FindCardName(first);
    const std::string secondCard = FindCardName(second);
    if (firstCard.empty() || secondCard.empty()) return false;
    return rules::CheckCombination({firstCard, secondCard}).empty();
  }
  // An exclusion written on one side is enough, so both entries are searched, each for the other
  // card.
  for (const std::string& excluded : definitions.entries[static_cast<std::size_t>(ia)].excludedCards) {
    if (FullyNormalise(excluded) == b) return false;
  }
  for (const std::string& excluded : definitions.entries[static_cast<std::size_t>(ib)].excludedCards) {
    if (FullyNormalise(excluded) == a) return false;
  }
  return true;
}

namespace {

CardCatalog::SceneDefinitionsSource sceneDefinitionsSource = nullptr;

}  // namespace

void CardCatalog::SetSceneDefinitionsSource(SceneDefinitionsSource source) { sceneDefinitionsSource = source; }

bool CardCatalog::AreCardsCompatible(std::string_view first, std::string_view second) {
  // The source is asked afresh on each call, so changed definitions take effect at once. A null
  // set raises below, whereas an empty one goes on to the rules' check.
  const CardDefinitionSet* definitions = sceneDefinitionsSource == nullptr ? nullptr : sceneDefinitionsSource();
  if (definitions == nullptr) {
    throw classlib::InvalidOperationError("card compatibility: the scene has no match controller");
  }
  return AreCardsCompatible(*definitions, first, second);
}

bool CardCatalog::IsSpecialCard(std::string_view name) {
  return InNumberSet(catalog_config::kSpecialNumbers, name);
}

bool CardCatalog::IsExtendedCard(std::string_view name) {
  return InNumberSet(catalog_config::kExtendedNumbers, name) || name == catalog_config::kExtendedExtraName;
}

bool CardCatalog::IsInOptionPoolSet(std::string_view name) {
  return InNumberSet(catalog_config::kOptionPoolNumbers, name);
}

bool CardCatalog::IsOptionPoolCard(std::string_view name) const {
  // Unlike IsInOptionPoolSet, this reads the instance's own pool, which may differ from the fixed
  // numbers.
  return std::find(optionPool.begin(), optionPool.end(), name) != optionPool.end();
}

std::vector<std::string> CardCatalog::DefaultOptionPool() {
  std::vector<std::string> pool;
  for (int number : catalog_config::kOptionPoolNumbers) pool.emplace_back(CatalogCardName(number - 1));
  return pool;
}

}  // namespace game
