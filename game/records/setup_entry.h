#pragma once
// The cards the set-up screens can offer: one SetupEntry per card, held in
// order by a SetupEntryList on the object named kSetupEntriesObjectName. The
// list outlives scene loads (the set-up scene keeps it), so the offered set
// (`available`) lasts for the run and the match scene draws its random
// cards from it.
#include <string>
#include <string_view>
#include <vector>

#include "game/names/card_choice_names.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

inline constexpr std::string_view kSetupEntriesObjectName = "SetupEntries";

// The name of the random choice's entry: the text the match reads as a card
// choice that asks for a drawn card. It stands in the list so that a player
// can choose "a random card", but it is no card: it is offered once, is
// never the featured card and is never drawn.
inline constexpr std::string_view kRandomEntryName = names::kRandomCardChoice;

struct SetupEntry {
  std::string name;
  std::string germanName;
  std::string englishName;
  int order = 0;
  platform::Ref<platform::Texture2D> previewTexture;
  platform::Ref<platform::Texture2D> itemTexture;
  std::string cardText;
  bool available = false;
  bool availableByDefault = false;
  bool flagged = false;
  std::string category;
  std::string englishCategoryLabel;
  std::string germanCategoryLabel;
  std::string group;
  std::string secondText;
  std::vector<std::string> excludedPartners;
  platform::Ref<platform::Texture2D> badgeTexture;
  std::string videoAddress;
  // Further fields that other screens read: the card's title text, its pack
  // (the map's earnable pack is one), and the two flags that make it count
  // for the map's completion achievement when both are set.
  std::string title;
  std::string pack;
  bool completionFlagA = false;
  bool completionFlagB = false;
  // What the players' card panels in the match show: the rule text and a
  // note in each language, and two more pictures.
  std::string firstLanguageCardText;
  std::string secondLanguageCardText;
  std::string firstLanguageNote;
  std::string secondLanguageNote;
  platform::Ref<platform::Texture2D> mainPicture;
  platform::Ref<platform::Texture2D> sidePicture;
};

// The entry is the random choice (its name, in any letter case).
bool IsRandomEntry(const SetupEntry& entry);

class SetupEntryList : public platform::MonoBehaviour {
 public:
  std::vector<SetupEntry> entries;

  // The first entry whose name equals `name` ignoring letter case; -1 when none.
  int IndexOf(std::string_view name) const;
  // Sorts by `order` (entries of equal order may change places).
  void SortByOrder();
  // ArgumentOutOfRangeError for an index outside the list.
  void RemoveAt(int index);
  // 1, -1 or 0 by `order`; 0 when either entry is missing.
  static int CompareByOrder(const SetupEntry* a, const SetupEntry* b);
};

}  // namespace game
