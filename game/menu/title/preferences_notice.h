#pragma once
// The title screen's word to the player when the saved settings were found
// damaged at start-up: whether any settings could be kept, that the others are
// back to their defaults, and where the damaged file was kept. Hidden when
// the settings read whole. The watcher beside it shows the same card, once a
// run, when settings or match logs cannot be saved.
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
inline constexpr std::string_view kSettingsNotSaved = "Your settings cannot be saved right now.";
inline constexpr std::string_view kLogsNotSaved = "Match logs cannot be saved right now.";
inline constexpr std::string_view kNotSavedHint =
    "The device may be full, or the game's folder cannot be written.\nThe game goes on and keeps trying.";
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

// Shows the notice, once in a run of the program, when a save of the
// settings or a write of the match log has failed.
class SaveProblemWatcher : public platform::MonoBehaviour {
 public:
  platform::Ref<PreferencesNotice> notice;

  void Update() override;
  // The words for the two problems (each empty when there is none); empty
  // when both are.
  static std::string TextFor(const std::string& settingsProblem, const std::string& logProblem);
  // Whether the person was told in this run (tests start a new run).
  static bool told;
};

}  // namespace game
