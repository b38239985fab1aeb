#pragma once
// Panels that move in and out of view with tweens: the banner that passes
// across the screen (`SlidingPanel`), the menu panel that drops in from above
// with its Game Center buttons (`SlideInPanel`), and the title scene's side
// drawer whose travel grows with the screen's aspect (`AspectLayoutHelper`).
// Positions are anchored positions in canvas units.
#include <string_view>

#include "game/names/board_config.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace sliding_config {
// The scripted-sequence switch that holds the banner back, and its on text.
inline constexpr std::string_view kScriptSwitchKey = board_config::kScriptModeKey;
inline constexpr std::string_view kScriptSwitchOn = board_config::kScriptModeOnText;
inline constexpr float kBannerOffset = 1400.0f;
inline constexpr float kBodyHiddenY = 1080.0f;
// The companion panel a menu panel hides while open, and the canvas object.
inline constexpr std::string_view kCompanionPanelName = "MainButtons";
inline constexpr std::string_view kCanvasName = "Canvas";
inline constexpr float kDrawerParkedX = 345.0f;
inline constexpr float kDrawerAspectTravel = 350.0f;
}  // namespace sliding_config

class SlidingPanel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::RectTransform> rectTransform;

  void Awake() override;
  // Side 0 enters from the left and leaves to the right, side 1 the mirror;
  // any other side moves nothing. Nothing new while the scripted sequence is
  // on; each call stops the pass before it.
  void SlideIn(int side);
  platform::IEnumerator PassRoutine(int side);
};

class SlideInPanel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Button> openButton;
  platform::Ref<platform::Button> achievementsButton;
  platform::Ref<platform::Button> leaderboardButton;
  bool isOpen = false;
  // A panel is open (follows the presses, not the routines); the back key
  // does nothing while it is set.
  static inline bool AnyOpen = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Open();
  void Close();
  void ShowAchievements();
  void ShowLeaderboards();
  platform::IEnumerator ShowRoutine();
  platform::IEnumerator HideRoutine();

 private:
  platform::Ref<platform::RectTransform> Body() const;
  platform::Ref<platform::CanvasGroup> Companion() const;
};

class AspectLayoutHelper : public platform::MonoBehaviour {
 public:
  bool shown = false;

  void Start() override { Park(); }
  void Park();
  void Refresh();
  void SlideOut();
  platform::IEnumerator SlideInRoutine();
};

}  // namespace game
