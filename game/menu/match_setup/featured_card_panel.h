#pragma once
// The card of the week above the set-up list: its picture, a label and the
// time left until the week's card changes. Its choose button chooses the
// card like a tap on it in the list; its info button opens the card detail
// once the choosing player holds it. A card chosen with the button shows
// who holds it and blinks until nobody does.
//
// Main thread only.
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class MatchSetupScreen;

namespace featured_card_config {
struct Texts {
  std::string_view flaggedLabel, plainLabel, dayUnit, hourUnit;
};
inline constexpr Texts kEnglishTexts = {"SPECIAL CARD OF THE WEEK", "CARD OF THE WEEK", "d ", "h"};
inline constexpr Texts kGermanTexts = {"SONDERKARTE DER WOCHE", "KARTE DER WOCHE", "T ", "Std"};
}  // namespace featured_card_config

class FeaturedCardPanel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Image> pictureImage;
  platform::Ref<platform::Button> chooseButton;
  platform::Ref<MatchSetupScreen> screen;
  int entryIndex = -1;
  std::string cardName;
  int rememberedIndex = -1;
  platform::Ref<platform::Button> infoButton;
  std::string label;
  platform::Ref<platform::Text> labelText;
  platform::Ref<platform::Text> countdownText;
  platform::Ref<platform::Image> stateImage;
  platform::Ref<platform::Sprite> plainSprite, chosenBySecondSprite, chosenByFirstSprite, chosenByBothSprite;
  bool blinkActive = false;
  platform::Ref<platform::CanvasGroup> blinkGroup;
  std::string flaggedLabel, plainLabel, dayUnit, hourUnit;

  FeaturedCardPanel();
  void Setup(const std::string& name, platform::Ref<MatchSetupScreen> setupScreen);
  void Choose();
  void ShowInfo();
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void StartBlink();
  void StopBlink();
  platform::IEnumerator BlinkRoutine();
  // The countdown text for a day of the year and an hour.
  std::string Countdown(int dayOfYear, int hour) const;

 private:
  void TakeLanguageTexts();
};

}  // namespace game
