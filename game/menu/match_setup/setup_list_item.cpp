/*
 * Turns a press on one card into a choice on the set-up screen and keeps the card's name, colour
 * and blink in step with that screen. OnPointerDown records where a press began; Update decides at
 * its release whether it was a tap, then repaints the card and calls RefreshHighlight. The blink
 * is a routine that restarts itself for as long as blinkActive holds. Start must have found the
 * screen first: without it, presses are ignored and Update refreshes only the name.
 */
#include "game/menu/match_setup/setup_list_item.h"

#include "game/menu/match_setup/match_setup_screen.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/input.h"
#include "platform/tween/lean_tween.h"

namespace game {

using platform::Color;
using platform::LeanTween;

namespace {
const Color kDimmed{0.5f, 0.5f, 0.5f, 0.5f};
}

// Player 0 is the first and 1 the second; any other number changes nothing. Clearing a flag does
// not repaint here, since Update picks the colour again for whoever is choosing.
void SetupListItem::SetUnavailable(int player, bool on) {
  if (player == 0) {
    unavailableForFirst = on;
  } else if (player == 1) {
    unavailableForSecond = on;
  } else {
    return;
  }
  if (on) SetImageColour(kDimmed);
}

void SetupListItem::ShowGroupBadge(bool flagged) {
  if (flagged && groupBadge != nullptr) groupBadge->set_alpha(1.0f);
}

void SetupListItem::Start() {
  if (const platform::Ref<platform::Camera> camera = platform::Camera::main())
    screen = camera->GetComponent<MatchSetupScreen>();
  if (screen == nullptr) platform::Debug::LogError("A set-up list item found no set-up screen on the main camera");
  const platform::Vector3 at = transform()->position();
  // An item laid out at y 300 starts at 205, with its depth set to 0.
  transform()->set_position({at.x, at.y - kStartDrop, 0.0f});
}

void SetupListItem::OnPointerDown(platform::PointerEventData& eventData) {
  if (screen == nullptr) return;
  // The cursor moves on the press itself, before it is known whether this is a tap or a drag.
  screen->cursorIndex = index;
  pressStart = eventData.position;
  pressTracked = true;
}

bool SetupListItem::UnavailableToChooser() const {
  if (screen == nullptr) return false;
  return (screen->choosingPlayer == 0 && unavailableForFirst) || (screen->choosingPlayer == 1 && unavailableForSecond);
}

void SetupListItem::Update() {
  if (nameLabel != nullptr && nameLabel->text() != displayText) nameLabel->set_text(displayText);
  if (screen == nullptr) return;
  // A press ends with the first finger lifted, or without fingers with the
  // mouse button let go (a click chooses as a tap does).
  const bool touchEnded =
      platform::Input::touchCount() > 0 && platform::Input::GetTouch(0).phase == platform::TouchPhase::Ended;
  // The mouse counts only when there are no touches, so one release is not read from both sources.
  const bool clickEnded = platform::Input::touchCount() == 0 && platform::Input::GetMouseButtonUp(0);
  if (pressTracked && (touchEnded || clickEnded) && screen->pickIdle) {
    // A tap on a card the choosing player may not take keeps the press and
    // leaves the colour as it is this frame.
    if (UnavailableToChooser()) return;
    if (touchEnded) {
      pressEnd = platform::Input::GetTouch(0).position;
    } else {
      const platform::Vector3 mouse = platform::Input::mousePosition();
      pressEnd = {mouse.x, mouse.y};
    }
    // A release exactly 10 away is still a tap: from (100, 100) to (106, 108) chooses, one unit
    // further is a drag.
    if ((pressEnd - pressStart).magnitude() > kTapDistance) {
      pressTracked = false;
      return;
    }
    screen->ConfirmListSelection(index, true);
    pressTracked = false;
  }
  SetImageColour(UnavailableToChooser() ? kDimmed : Color::white());
  RefreshHighlight();
}

void SetupListItem::RefreshHighlight() {
  if (screen == nullptr) return;
  if (index == screen->playerOneChoice || index == screen->playerTwoChoice) {
    if (!blinkActive) StartBlink();
  } else if (blinkActive) {
    StopBlink();
  }
  // A card that is not blinking is held at full alpha, whatever a finished or cut-off blink left
  // behind.
  if (!blinkActive && blinkGroup != nullptr) blinkGroup->set_alpha(1.0f);
}

void SetupListItem::StartBlink() {
  blinkActive = true;
  LeanTween::cancel(gameObject());
  if (blinkGroup != nullptr) blinkGroup->set_alpha(1.0f);
  StartCoroutine(BlinkRoutine());
}

void SetupListItem::StopBlink() {
  blinkActive = false;
  LeanTween::cancel(gameObject());
  if (blinkGroup != nullptr) blinkGroup->set_alpha(1.0f);
}

// One cycle lasts a second, half fading down to 0.125 and half back to 1. The flag is tested again
// after each wait, so a StopBlink in between keeps the next fade from starting.
platform::IEnumerator SetupListItem::BlinkRoutine() {
  if (blinkActive && blinkGroup != nullptr) {
    LeanTween::alphaCanvas(blinkGroup, 0.125f, 0.5f).setEase(3);
    co_yield platform::WaitForSeconds(0.5f);
  }
  if (blinkActive && blinkGroup != nullptr) {
    LeanTween::alphaCanvas(blinkGroup, 1.0f, 0.5f).setEase(2);
    co_yield platform::WaitForSeconds(0.5f);
  }
  // The next cycle only while the item is still chosen: one cycle at a time.
  if (blinkActive) StartCoroutine(BlinkRoutine());
  co_yield nullptr;
}

void SetupListItem::SetImageColour(const Color& colour) {
  if (const platform::Ref<platform::Image> image = GetComponent<platform::Image>()) image->set_color(colour);
}

}  // namespace game
