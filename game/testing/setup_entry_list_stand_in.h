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
  // What the players' card info panels show: the name compared with the
  // stored card, the rule texts and notes of each language, two pictures.
  std::string cardName;
  std::string firstLanguageCardText;
  std::string secondLanguageCardText;
  std::string firstLanguageNote;
  std::string secondLanguageNote;
  platform::Ref<platform::Texture2D> mainPicture;
  platform::Ref<platform::Texture2D> sidePicture;
};

class SetupEntryList : public platform::MonoBehaviour {
 public:
  std::vector<SetupEntry> entries;
};

}  // namespace game
