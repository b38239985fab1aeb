#pragma once
// One card of the set-up screen's list: a short tap (or a mouse click)
// chooses its card for the choosing player, a card unavailable to that player
// refuses the tap and is dimmed, a chosen card blinks, and a flagged card
// shows its badge.
//
// Main thread only.
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/events.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class MatchSetupScreen;

class SetupListItem : public platform::MonoBehaviour, public platform::IPointerDownHandler {
 public:
  int index = 0;
  platform::Ref<platform::CanvasGroup> groupBadge;
  platform::Ref<MatchSetupScreen> screen;
  bool unavailableForFirst = false;
  bool unavailableForSecond = false;
  platform::Vector2 pressStart{};
  platform::Vector2 pressEnd{};
  bool pressTracked = false;
  std::string entryName;
  std::string displayText;
  platform::Ref<platform::CanvasGroup> blinkGroup;
  bool blinkActive = false;
  // The text that shows the card's name on the item (kept to displayText).
  platform::Ref<platform::Text> nameLabel;

  // Moves more than this far between press and release make a drag.
  static constexpr float kTapDistance = 10.0f;
  static constexpr float kStartDrop = 95.0f;

  void SetUnavailable(int player, bool on);
  void ShowGroupBadge(bool flagged);
  const std::string& GetEntryName() const { return entryName; }
  void SetEntryName(std::string name) { entryName = std::move(name); }
  const std::string& GetDisplayText() const { return displayText; }
  void SetDisplayText(std::string text) { displayText = std::move(text); }

  void Start() override;
  void OnPointerDown(platform::PointerEventData& eventData) override;
  void Update() override;
  void RefreshHighlight();
  void StartBlink();
  void StopBlink();
  platform::IEnumerator BlinkRoutine();

 private:
  bool UnavailableToChooser() const;
  void SetImageColour(const platform::Color& colour);
};

}  // namespace game
