#pragma once
// The card pair panel: the two players' chosen cards side by side (picture,
// card text behind a fixed prefix, display name), with a badge that pops in
// with a glow and a burst of particles. The match set-up and detail screens
// show it while a match starts; with `showOnStart` it shows the pair as the
// match scene starts, and with `autoDismiss` it slides away once the match's
// scripted sequence (when on) has begun. The controller reads `isHidden`
// (its CardPanelGate).
#include <string>
#include <string_view>
#include <vector>

#include "app/manager/app_manager_config.h"
#include "game/controller/panel_views.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

class SetupEntryList;

namespace panel_fader_config {
inline constexpr std::string_view kFirstTextPrefix = "1: ";
inline constexpr std::string_view kSecondTextPrefix = "2: ";
inline constexpr std::string_view kGlowProperty = "_GlowColor";
// The stored game mode and the three modes whose scene shows the pair at start.
// One setting with the application's key: the menu writes it, the set-up
// screen and the match scene read it.
inline constexpr std::string_view kGameModeKey = app::AppManagerConfig::GameModeKey;
inline constexpr std::string_view kPlayMode = app::AppManagerConfig::SetupModeValues[0];
inline constexpr std::string_view kStageMode = "stage";
inline constexpr std::string_view kOnlineMode = app::AppManagerConfig::OnlineModeValue;
// The loading cover: set to its shown value by the screens that start a match.
inline constexpr std::string_view kLoadingCoverKey = "menu.loadingCover";
inline constexpr std::string_view kLoadingCoverShown = "shown";
inline constexpr std::string_view kAppearSound = "event:/UI/PanelAppear";
}  // namespace panel_fader_config

class PanelFader : public CardPanelGate {
 public:
  platform::Ref<SetupEntryList> cardList;
  std::string firstCard;
  std::string secondCard;
  platform::Ref<platform::Image> firstImage, secondImage;
  platform::Ref<platform::Text> firstTextLabel, secondTextLabel;
  platform::Ref<platform::Text> firstNameLabel, secondNameLabel;
  bool showOnStart = false;
  bool autoDismiss = false;
  std::vector<platform::Ref<platform::ParticleSystem>> particles;
  platform::Ref<platform::Graphic> badge;
  std::vector<platform::Ref<platform::GameObject>> hideOnAppear;

  void Start() override;
  // Alpha 0.001 (not 0), interactable and blocking: the panel takes input at
  // once while still practically invisible.
  void ShowPanel();
  // Fills both card slots from the players' stored cards.
  void MarkChosenCards();
  // The appear sound, the cards, input on, the listed objects off, a fade in
  // over 0.5 s and the badge pop-in.
  void PlayAppear();
  platform::IEnumerator AppearRoutine();
  void SetGlow(float v);
  void StartDismiss();
  platform::IEnumerator DismissRoutine();

 private:
  platform::Ref<platform::CanvasGroup> Group() const;
};

}  // namespace game
