#pragma once
// The title scene's settings panel and mode menu. The settings panel shows
// the five card-group toggles (four card groups and the pair draw; each
// toggle's object is named like its setting's key) and five actions: open
// the help link, start the settings-scene mode, close back to the mode menu,
// open the records scene, close back to the title. The mode menu starts one
// of three game modes (storing the toggles first) or hands over to the
// settings. A toggle reaches storage only through a mode action; closing to
// the mode menu puts the toggles back to what is stored.
#include <array>
#include <string>
#include <string_view>

#include "platform/audio/emitter.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class AspectLayoutHelper;
class ModeMenuScreen;

namespace settings_config {
inline constexpr std::string_view kShowRoutine = "ShowRoutine";
inline constexpr std::string_view kHideRoutine = "HideRoutine";
inline constexpr std::string_view kHideAndOpenSettingsRoutine = "HideAndOpenSettingsRoutine";
inline constexpr std::string_view kOpenLogLine = "Settings: menu music on";
inline constexpr std::string_view kCloseLogLine = "Settings: menu music back to the title";
// The three mode buttons of the mode menu, by object name.
inline constexpr std::array<std::string_view, 3> kModeButtonNames = {"ModeButton1", "ModeButton2", "ModeButton3"};
inline constexpr float kShownY = 0.0f;
inline constexpr float kHiddenY = 1080.0f;
}  // namespace settings_config

class SettingsScreen : public platform::MonoBehaviour {
 public:
  SettingsScreen();

  platform::Ref<platform::CanvasGroup> screenGroup;
  platform::Ref<platform::CanvasGroup> coverGroup;
  platform::Ref<platform::Button> linkButton;         // OpenLink
  platform::Ref<platform::Button> modeSceneButton;    // StartModeScene
  platform::Ref<platform::Button> backButton;         // CloseWithSound
  platform::Ref<platform::Button> secondSceneButton;  // StartSecondScene
  platform::Ref<platform::Button> titleButton;        // CloseToTitle
  platform::Ref<platform::Button> openerButton;
  platform::Ref<AspectLayoutHelper> layoutHelper;
  platform::Ref<platform::CanvasGroup> panelGroup;
  platform::Ref<ModeMenuScreen> modeMenu;
  bool refreshLayoutOnReset = true;

  static inline bool IsOpen = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Open();
  void CloseToTitle();
  void CloseWithSound();
  void CloseAndRestore(bool withSound);
  void RefreshModeButtons();
  void OpenLink();
  void StartModeScene();
  void StartSecondScene();
  void ResetPanels();
  static void EnsureEmitterPlaying(const platform::Ref<platform::StudioEventEmitter>& emitter);
  platform::IEnumerator ShowRoutine();
  platform::IEnumerator HideRoutine(bool release);

 private:
  platform::Ref<platform::RectTransform> Rect() const;
  // Stops a closing still under way (its fades, its slide and the hide
  // routine's last steps), so a panel opened again at once is not left
  // faded or deaf to taps by the close that came before.
  void StopClosing();

  platform::Coroutine hiding_;
};

class ModeMenuScreen : public platform::MonoBehaviour {
 public:
  ModeMenuScreen();

  platform::Ref<platform::CanvasGroup> screenGroup;
  platform::Ref<platform::CanvasGroup> coverGroup;
  platform::Ref<platform::Button> modeButton1, modeButton2, modeButton3;
  platform::Ref<platform::Button> settingsButton;
  platform::Ref<AspectLayoutHelper> layoutHelper;
  platform::Ref<platform::CanvasGroup> panelGroup;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void StartFirstMode();
  void StartSecondMode();
  void StartThirdMode();
  void SaveCardGroupToggles();
  void OpenSettings();
  void RefreshModeButtons();
  void StartShow();
  platform::IEnumerator ShowRoutine();
  platform::IEnumerator HideAndOpenSettingsRoutine();

 private:
  void StartMode(std::string_view value);
  void Subscribe();
  void Unsubscribe();
};

// The toggle of a card-group setting (its object is named like the key).
platform::Ref<platform::Toggle> CardGroupToggle(std::string_view key);
// A card-group setting's stored state: on when missing, else its text is the on text.
bool CardGroupStoredOn(std::string_view key);

}  // namespace game
