#pragma once
// The title screen of the first scene: the animated title (splash, fourteen
// layers flying in from depth, the opening group sliding apart, the rising
// panel, two pop-up buttons, the idle sway), the audio bank loading that
// must finish before any sound plays, the first-launch defaults, the music
// emitters kept across scene loads and the menu music.
#include <array>
#include <string>

#include "classlib/errors.h"
#include "platform/audio/audio.h"
#include "platform/audio/emitter.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/panels/title_intro.h"

namespace game {

class SettingsScreen;

// A bank whose load call answered neither success nor "already loaded".
class BankLoadError : public classlib::Error {
 public:
  BankLoadError(std::string label, std::string path, platform::fmod::RESULT result);
  std::string path;
  platform::fmod::RESULT result;
};

// The name and the text of an audio result code.
std::string AudioResultName(platform::fmod::RESULT result);
std::string AudioResultText(platform::fmod::RESULT result);

class TitleScreen : public TitleIntro {
 public:
  static constexpr int kLayerCount = 14;
  // How long the menu music waits for the sound switch.
  static constexpr float kMusicWaitSeconds = 60.0f;
  // How long one bank may take to report itself loaded.
  static constexpr float kBankWaitSeconds = 30.0f;

  bool reentered = false;
  platform::Ref<platform::GameObject> helpButton, newsButton, cardGuideButton;
  platform::Ref<platform::GameObject> titlePlayButton, titleRecordsButton;
  platform::Ref<platform::GameObject> titlePlayButtonEffect, titleRecordsButtonEffect;
  platform::Ref<platform::GameObject> helpSettingsPanel;
  platform::Ref<platform::GameObject> splash;
  platform::Ref<platform::RectTransform> risingPanel;
  platform::Ref<platform::RectTransform> openingGroup;
  platform::Ref<platform::CanvasGroup> newsGuideGroup;
  platform::Ref<platform::GameObject> narrowScaledObject;
  std::array<platform::Ref<platform::RectTransform>, kLayerCount> layers;
  platform::Ref<SettingsScreen> settingsScreen;
  bool idleStarted = false;

  // False while a first-entry intro shows its splash; kept across loads.
  static inline bool introReady = false;

  // Each layer's start pose and fly-in target (index 0 is the first layer).
  static const std::array<platform::Vector3, kLayerCount>& StartPoses();
  static const std::array<platform::Vector3, kLayerCount>& FlyInTargets();

  TitleScreen();
  void Awake() override;
  void Start() override;

  void ResetToStartPose();
  void StartNamedRoutine();
  void PlayIntroByName(bool skip) override;
  static void EnsurePlaying(platform::StudioEventEmitter& emitter);

  platform::IEnumerator LoadBanksRoutine();
  platform::IEnumerator MenuMusicRoutine();
  platform::IEnumerator IntroRoutine(bool skip);
  platform::IEnumerator SplashRoutine();
  platform::IEnumerator FlyInRoutine(bool skip);
  platform::IEnumerator IdleSwayRoutine();
  platform::IEnumerator DismissRoutine();
  platform::IEnumerator ReturnToStartRoutine();
  platform::IEnumerator IntroReplayRoutine() { return IntroRoutine(false); }

  // The first-launch defaults and the kept music objects.
  static void WriteFirstLaunchDefaults();
  static void KeepMusicObjects();

 private:
  void SetButtonsEnabled(bool enabled);
  void PutLayersInStartPose();
  void StartIdleSway();
  void StartIdleBob();
  platform::Ref<platform::CanvasGroup> SplashGroup(int child) const;
  platform::Ref<platform::RectTransform> Half(bool first) const;
};

}  // namespace game
