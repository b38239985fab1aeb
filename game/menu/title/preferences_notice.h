#pragma once
// The title screen's word to the player when the saved settings were found
// damaged at start-up: whether any settings could be kept, that the others are
// back to their defaults, and where the damaged file was kept. Hidden when
// the settings read whole.
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/prefs.h"
#include "platform/ui/ui.h"

namespace game {

namespace preferences_notice_config {
inline constexpr std::string_view kObjectName = "PreferencesNotice";
inline constexpr std::string_view kDamagedLead = "Your saved settings were damaged.";
inline constexpr std::string_view kNoneKept = "None of them could be read; the game starts with its defaults.";
inline constexpr std::string_view kSomeKept =
    "The game kept the settings it could read; the others are back to their defaults.";
inline constexpr std::string_view kKeptAsideLead = "A copy of the damaged file is kept as ";
inline constexpr std::string_view kTapToClose = "Tap to close.";
}  // namespace preferences_notice_config

class PreferencesNotice : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Text> label;
  platform::Ref<platform::Button> closeButton;

  void Start() override;
  void OnDestroy() override;
  void Close();
  // The words for a report; empty when the settings read whole.
  static std::string TextFor(const platform::PlayerPrefsLoadReport& report);
};

}  // namespace game
