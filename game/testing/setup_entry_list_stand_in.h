#pragma once
// Stand-in for the match setup screen's list of setup entries until that
// screen is built: the entries in list order, each with its card name and
// the flag the screen's own random picks set. The match scene holds the list
// on the object named kSetupEntriesObjectName. The real component replaces
// this header.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

inline constexpr std::string_view kSetupEntriesObjectName = "SetupEntries";

struct SetupEntry {
  std::string name;
  bool picked = false;
  std::vector<std::string> exclusions;
  // What the card pair panel shows: the display name in each language, the
  // card text of the current language and the large picture.
  std::string firstLanguageText;
  std::string secondLanguageText;
  std::string cardText;
  platform::Ref<platform::Texture2D> picture;
  // What the title panels and records screens read: the title, the small
  // picture, the card group (the fourth group is a flag, the others a group
  // text) and the address of the card's video (empty when it has none).
  std::string title;
  platform::Ref<platform::Texture2D> smallPicture;
  bool fourthGroup = false;
  std::string group;
  std::string videoPath;
  // The card's pack, and the two flags that make it count for the map's
  // completion achievement.
  std::string pack;
  bool flagA = false;
  bool flagB = false;
  // What the online variant screen shows: the display name in each
  // language, the card picture and the badge.
  std::string textA;
  std::string textB;
  platform::Ref<platform::Texture2D> itemTexture;
  platform::Ref<platform::Texture2D> badgeTexture;
};

class SetupEntryList : public platform::MonoBehaviour {
 public:
  std::vector<SetupEntry> entries;
};

}  // namespace game
