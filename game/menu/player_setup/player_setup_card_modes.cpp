// The player set-up screen's card modes: the card browser, the spinning
// draw, the four-card draw and the pooled pick, with the card reset they
// share and the conflict test that keeps players' cards apart. Every draw
// picks from the cards still possible, so a draw with too few cards left
// stops instead of drawing for ever.
#include <algorithm>

#include "game/menu/player_setup/player_setup_internal.h"
#include "game/menu/player_setup/player_setup_screen.h"
#include "game/records/card_catalog.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"

namespace game {

using namespace player_setup;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

Ref<platform::RectTransform> CanvasRectOf() {
  const Ref<GameObject> canvas = Canvas();
  return ComponentOf<platform::RectTransform>(canvas, cfg::kCanvasName);
}

void SetPickerName(const std::string& text) { Widget<platform::Text>(cfg::kPickerNameText)->set_text(text); }
void SetPickerCard(const std::string& text) { Widget<platform::Text>(cfg::kPickerCardText)->set_text(text); }

void SetLabel(int number, const std::string& text) {
  ChildWidget<platform::Text>(cfg::PlayerName(number))->set_text(text);
}

// A tap that begins and ends on finger 0 in this wait, or a mouse press.
struct StartTap {
  // Kept between frames, because a finger goes down in one frame and comes up in a later one, so a
  // wait needs one StartTap for its whole length. The release of a finger that was down before the
  // wait finds it false and does not count.
  bool armed = false;
  bool Seen() {
    bool confirmed = false;
    for (const platform::Touch& touch : platform::Input::touches()) {
      if (touch.fingerId != 0) continue;
      if (touch.phase == platform::TouchPhase::Began) armed = true;
      if (armed && touch.phase == platform::TouchPhase::Ended) confirmed = true;
    }
    if (platform::Input::GetMouseButtonDown(0)) confirmed = true;
    return confirmed;
  }
};

// Whether a screen point lies on the active scene object of that name.
bool OnObject(const std::string& name, Vector2 point) {
  const Ref<GameObject> object = GameObject::Find(name);
  const Ref<platform::RectTransform> rect = object != nullptr ? object->GetComponent<platform::RectTransform>() : nullptr;
  return rect != nullptr && platform::RectTransformUtility::RectangleContainsScreenPoint(rect, point);
}

Vector2 MousePoint() {
  const platform::Vector3 m = platform::Input::mousePosition();
  return {m.x, m.y};
}

}  // namespace

std::string PlayerSetupScreen::PlayerLabelText(int number, const std::string& card) const {
  return S(cfg::kPlayerNumberPrefix) + std::to_string(number) + S(cfg::kNameSeparator) + card + S(cfg::kLabelSuffix);
}

// The draws keep the menu hidden until their last step, so a second draw cannot be started from it
// while one is using cardIndex and the card objects.
void PlayerSetupScreen::HideMenu() {
  SetButtonShown(S(cfg::kBrowseModeButton), false);
  SetDropdownShown(S(cfg::kPlayerCountDropdown), false);
  for (std::string_view b : cfg::kCardModeButtons) SetButtonShown(S(b), false);
}

void PlayerSetupScreen::ShowMenu() {
  SetButtonShown(S(cfg::kBrowseModeButton), true);
  SetDropdownShown(S(cfg::kPlayerCountDropdown), true);
  for (std::string_view b : cfg::kCardModeButtons) SetButtonShown(S(b), true);
}

void PlayerSetupScreen::ShowPickerTexts() {
  SetChildActive(cfg::kPickerNameText, true);
  SetChildActive(cfg::kPickerCardText, true);
}

void PlayerSetupScreen::RestoreLabels() {
  for (int n = 1; n <= 3; ++n) SetLabel(n, S(cfg::kDefaultTexts[static_cast<std::size_t>(n - 1)]));
}

// Undoes what an earlier mode left on the cards: shown, resized, turned, or with another pivot.
// Positions are not touched, because the modes place the cards themselves.
void PlayerSetupScreen::ResetCardObjects() {
  for (int i = 0; i < CardCount(); ++i) {
    cardCatalog->cardObjects[static_cast<std::size_t>(i)]->SetActive(false);
    const Ref<platform::RectTransform> rect = CardRect(i);
    rect->set_sizeDelta(SmallCardSize());
    rect->set_pivot({0.0f, 1.0f});
    rect->set_localEulerAngles({0.0f, 0.0f, 0.0f});
  }
}

// ---------------------------------------------------------------- entry operations

void PlayerSetupScreen::StartSpinDraw() {
  Guarded("Spinning draw", [&] {
    HideMenu();
    ShowPickerTexts();
    RestoreLabels();
    ResetCardObjects();
    cardIndex = 0;
    previousCardIndex = -1;
    // Set before the coroutine starts, because the routine clears it at its end and can get there
    // without a single wait when no card is left for the first player; set afterwards, it would
    // stay on.
    isCardPickerOpen = true;
    StartCoroutine(SpinDrawRoutine());
  });
}

void PlayerSetupScreen::StartFourCardDraw() {
  Guarded("Four-card draw", [&] {
    HideMenu();
    ShowPickerTexts();
    RestoreLabels();
    ResetCardObjects();
    StartCoroutine(FourCardDrawRoutine());
  });
}

void PlayerSetupScreen::StartPoolPick() {
  Guarded("Pooled pick", [&] {
    HideMenu();
    ShowPickerTexts();
    RestoreLabels();
    ResetCardObjects();
    cardIndex = 0;
    previousCardIndex = -1;
    StartCoroutine(PoolPickRoutine());
  });
}

void PlayerSetupScreen::ResetCardLayout() {
  Guarded("Card reset", [&] {
    HideMenu();
    RestoreLabels();
    ResetCardObjects();
  });
}

void PlayerSetupScreen::ToggleCardBrowser() {
  Guarded("Card browser", [&] {
    if (!isCardBrowserOpen) {
      isCardBrowserOpen = true;
      SetButtonShown(S(cfg::kBrowseModeButton), false);
      SetDropdownShown(S(cfg::kPlayerCountDropdown), false);
      // The button at index 4 stays visible, since it is the one that calls this method again to
      // close the browser.
      for (std::size_t k = 0; k < 4; ++k) SetButtonShown(S(cfg::kCardModeButtons[k]), false);
      ShowPickerTexts();
      for (int n = 1; n <= 3; ++n) SetChildActive(cfg::PlayerName(n), false);
      ResetCardObjects();
      cardIndex = 0;
      previousCardIndex = -1;
      StartCoroutine(BrowseRoutine());
      return;
    }
    isCardBrowserOpen = false;
    SetButtonShown(S(cfg::kBrowseModeButton), true);
    SetDropdownShown(S(cfg::kPlayerCountDropdown), true);
    for (std::size_t k = 0; k < 4; ++k) SetButtonShown(S(cfg::kCardModeButtons[k]), true);
    RestoreLabels();
    SetChildActive(cfg::PlayerName(1), true);
    SetChildActive(cfg::PlayerName(2), true);
    SetChildActive(cfg::kPickerNameText, false);
    SetChildActive(cfg::kPickerCardText, false);
    ResetCardObjects();
    SetChildActive(cfg::PlayerName(3), PlayerCountFromDropdown() == 3);
  });
}

platform::IEnumerator PlayerSetupScreen::BrowseRoutine() {
  while (isCardBrowserOpen) {
    if (platform::Input::GetKeyDown(platform::KeyCode::LeftArrow)) StepCard(-1);
    if (platform::Input::GetKeyDown(platform::KeyCode::RightArrow)) StepCard(+1);
    // Whole pixels, from an integer division. On a screen 1000 wide it is 100, so a finger going
    // from 500 to 399 steps a card and one going to 400 does not.
    const float tenth = static_cast<float>(platform::Screen::width() / 10);
    for (const platform::Touch& touch : platform::Input::touches()) {
      if (touch.fingerId != 0) continue;
      if (touch.phase == platform::TouchPhase::Began || touch.phase == platform::TouchPhase::Ended) {
        swipeConsumed = false;
        touchStart = touch.position;
      } else if ((touch.phase == platform::TouchPhase::Moved || touch.phase == platform::TouchPhase::Stationary) &&
                 !swipeConsumed) {
        const float dx = touch.position.x - touchStart.x;
        if (dx < -tenth) {
          // One step per touch: further moves are ignored until the finger lifts, however far it
          // goes. Dragging left brings the next card, dragging right the one before.
          swipeConsumed = true;
          StepCard(+1);
        } else if (dx > tenth) {
          swipeConsumed = true;
          StepCard(-1);
        }
      }
    }
    StartCoroutine(SlideCardsRoutine(1.0f));
    co_yield nullptr;
  }
  co_yield 0;
}

// Picks are card indices, with -1 for a place not filled yet, so a half-finished draw can be
// tested: {3, -1, 3} conflicts, {3, -1, -1} does not. An index beyond the catalogue's names makes
// at() throw.
bool PlayerSetupScreen::HasCardConflict(const std::vector<int>& picks) const {
  for (std::size_t i = 0; i < picks.size(); ++i) {
    for (std::size_t j = i + 1; j < picks.size(); ++j) {
      if (picks[i] == -1 || picks[j] == -1) continue;
      if (picks[i] == picks[j]) return true;
      const std::string& a = cardCatalog->cardNames.at(static_cast<std::size_t>(picks[i]));
      const std::string& b = cardCatalog->cardNames.at(static_cast<std::size_t>(picks[j]));
      if (!CardsCompatible(a, b)) return true;
    }
  }
  return false;
}

namespace {

// The cards that could take place `at` of the picks without a conflict
// (and, when `avoid` is a card, other than it); one is drawn at random.
int DrawCandidate(const PlayerSetupScreen& screen, std::vector<int>& picks, std::size_t at, int avoid) {
  // Each card in turn is written into the picks and the whole list is tested, so the choice fits
  // everything drawn before. On success the drawn card stays in the list, on failure the place
  // goes back to -1; callers rely on this.
  std::vector<int> candidates;
  for (int card = 0; card < screen.CardCount(); ++card) {
    if (card == avoid) continue;
    picks[at] = card;
    if (!screen.HasCardConflict(picks)) candidates.push_back(card);
  }
  picks[at] = -1;
  if (candidates.empty()) return -1;
  // The integer Range leaves out its upper bound, so the size is the right limit. The empty list
  // has to be ruled out first, as index 0 would not exist.
  const int drawn = candidates[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))];
  picks[at] = drawn;
  return drawn;
}

}  // namespace

// ---------------------------------------------------------------- the spinning draw

platform::IEnumerator PlayerSetupScreen::SpinDrawRoutine() {
  const int players = PlayerCountFromDropdown();
  std::vector<int> picks(static_cast<std::size_t>(players), -1);
  // The draw moves the carousel itself: the cards are laid out first.
  StartCoroutine(SlideCardsRoutine(cfg::kSpinStepSpeed));
  for (int player = 0; player < players; ++player) {
    // Passing cardIndex as the card to avoid makes the carousel move at least one step for each
    // player. With a single card in the catalogue nothing is left and the draw stops.
    const int target = DrawCandidate(*this, picks, static_cast<std::size_t>(player), cardIndex);
    if (target < 0) {
      SetPickerName(S(cfg::kNoCardsLeftText));
      platform::Debug::LogWarning("The spinning draw found no card left for player " + std::to_string(player + 1));
      break;
    }
    const int n = CardCount();
    const int i = cardIndex;
    bool forward = false;
    if (target > i) {
      const int f = target - i;
      const int b = i - target + n;
      // f and b are the steps to the target going forwards and backwards round the ring. With the
      // target ahead, forward has to be shorter by at least two: among 9 cards from card 0, card 3
      // gives 3 < 5 and goes forward, card 4 gives 4 < 4 and goes back.
      forward = f < b - 1;
    } else {
      const int f = target - i + n;
      const int b = i - target;
      // With the target behind, a tie also goes forward: among 8 cards from 6 to 2, f and b are
      // both 4 and 3 < 4 holds. Either direction arrives, as StepCard wraps round at the ends.
      forward = f - 1 < b;
    }
    while (cardIndex != target) {
      StepCard(forward ? +1 : -1);
      StartCoroutine(SlideCardsRoutine(cfg::kSpinStepSpeed));
      // The limit covers one step, not the whole spin, and uses unscaled time so that a changed
      // time scale does not stretch it.
      const float limit = platform::Time::unscaledTime() + cfg::kSpinArrivalLimitSeconds;
      for (;;) {
        // The width is read again on every frame, so a canvas that changes size during the slide
        // does not spoil the arrival test. At a width of 1000 the card has arrived between 398 and
        // 402.
        const float width = CanvasRectOf()->rect().width;
        if (std::abs(CardRect(cardIndex)->anchoredPosition().x - 2.0f * width / 5.0f) <= 2.0f) break;
        // Running out of time ends the wait but not the spin: cardIndex goes on to the target, so
        // the label is right even if the animation lagged.
        if (platform::Time::unscaledTime() > limit) {
          platform::Debug::LogWarning("The spinning draw went on without its card arriving");
          break;
        }
        co_yield nullptr;
      }
    }
    SetLabel(player + 1, PlayerLabelText(player + 1, cardCatalog->cardObjects[static_cast<std::size_t>(cardIndex)]->name()));
    co_yield platform::WaitForSeconds(2.0f);
  }
  SetPickerName("");
  SetPickerCard("");
  isCardPickerOpen = false;
  for (const Ref<GameObject>& card : cardCatalog->cardObjects) card->SetActive(false);
  ShowMenu();
  co_yield 0;
}

// ---------------------------------------------------------------- the four-card draw

platform::IEnumerator PlayerSetupScreen::FourCardDrawRoutine() {
  const Ref<platform::RectTransform> canvas = CanvasRectOf();
  const float width = canvas->rect().width;
  const float height = canvas->rect().height;
  const int players = PlayerCountFromDropdown();
  std::vector<std::string> chosen(static_cast<std::size_t>(players));
  // Four places per player in one list: slot s of player p is at 4 * p + s, so the second player's
  // last slot is 7. Sharing the list keeps every later card apart from all those dealt before,
  // kept or not.
  std::vector<int> dealt(static_cast<std::size_t>(4 * players), -1);
  for (int player = 0; player < players; ++player) {
    SetPickerName(S(cfg::kPlayerNumberPrefix) + std::to_string(player + 1) + S(cfg::kFourCardPromptSuffix));
    StartTap tap;
    while (!tap.Seen()) co_yield nullptr;
    SetPickerName("");
    int shown = 0;
    for (int slot = 0; slot < 4; ++slot) {
      const std::size_t at = static_cast<std::size_t>(4 * player + slot);
      const int drawn = DrawCandidate(*this, dealt, at, -1);
      // The remaining slots stay at -1, which the keep test skips. The player chooses from what
      // was dealt, and later players still get their turn.
      if (drawn < 0) {
        SetPickerName(S(cfg::kNoCardsLeftText));
        platform::Debug::LogWarning("The four-card draw has no card left for slot " + std::to_string(slot + 1));
        break;
      }
      ++shown;
      cardCatalog->cardObjects[static_cast<std::size_t>(drawn)]->SetActive(true);
      const Ref<platform::RectTransform> rect = CardRect(drawn);
      rect->set_anchoredPosition({width * static_cast<float>(2 * slot + 1) / 9.0f, height * -2.0f / 5.0f});
      rect->set_pivot({0.5f, 0.5f});
      // Seconds since the flip began. The last frame can overshoot, say from 0.98 to 1.03, and the
      // clamp then still ends at exactly 0 degrees.
      float flip = 0.0f;
      do {
        flip += platform::Time::deltaTime();
        rect->set_localEulerAngles(
            platform::Vector3::Lerp({0.0f, -180.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, platform::Mathf::Clamp01(flip)));
        co_yield nullptr;
      } while (flip < 1.0f);
      if (slot < 3) co_yield platform::WaitForSeconds(1.0f);
    }
    // A player with no card dealt has nothing to keep.
    bool kept = shown == 0;
    // Releases are looked at from here on, so a tap during the flips keeps nothing. A tap beside
    // the cards leaves kept false and the wait goes on.
    while (!kept) {
      auto keepAt = [&](Vector2 point) {
        for (int j = 0; j < 4; ++j) {
          const int card = dealt[static_cast<std::size_t>(4 * player + j)];
          if (card < 0) continue;
          const std::string& name = cardCatalog->cardObjects[static_cast<std::size_t>(card)]->name();
          if (OnObject(name, point)) {
            chosen[static_cast<std::size_t>(player)] = name;
            kept = true;
          }
        }
      };
      for (const platform::Touch& touch : platform::Input::touches()) {
        if (touch.phase == platform::TouchPhase::Ended && touch.fingerId == 0) keepAt(touch.position);
      }
      if (platform::Input::GetMouseButtonUp(0)) keepAt(MousePoint());
      co_yield nullptr;
    }
    co_yield nullptr;
    for (const Ref<GameObject>& card : cardCatalog->cardObjects) card->SetActive(false);
  }
  // Labels are written after all players have had their turn; an empty name means no card was
  // dealt to that player and gives the default text.
  for (int j = 0; j < players; ++j) {
    const std::string& name = chosen[static_cast<std::size_t>(j)];
    SetLabel(j + 1, name.empty() ? S(cfg::kDefaultTexts[static_cast<std::size_t>(j)]) : PlayerLabelText(j + 1, name));
  }
  ShowMenu();
  co_yield 0;
}

// ---------------------------------------------------------------- the pooled pick

platform::IEnumerator PlayerSetupScreen::PoolPickRoutine() {
  const int players = PlayerCountFromDropdown();
  const Ref<platform::RectTransform> canvas = CanvasRectOf();
  const float width = canvas->rect().width;
  const float height = canvas->rect().height;
  std::vector<int> pool;
  SetPickerName(S(cfg::kPoolStartPrompt));
  {
    StartTap tap;
    while (!tap.Seen()) co_yield nullptr;
  }
  SetPickerName("");
  // The start counts a mouse press, but cards are added on a mouse release; the short wait gives
  // that release time to pass, so that the starting click does not add a card as well.
  co_yield platform::WaitForSeconds(0.2f);

  // The pool: each player in turn centres a card and adds it with a tap on
  // it or Enter; a card already in the pool is refused.
  for (int poolPlayer = 0; poolPlayer < players; ++poolPlayer) {
    bool touchArmed = false;
    bool confirmed = false;
    SetPickerName(S(cfg::kPlayerNumberPrefix) + std::to_string(poolPlayer + 1) + S(cfg::kNameSeparator) +
                  S(cfg::kPoolAddPrompt));
    while (!confirmed) {
      if (platform::Input::GetKeyDown(platform::KeyCode::LeftArrow)) StepCard(-1);
      if (platform::Input::GetKeyDown(platform::KeyCode::RightArrow)) StepCard(+1);
      bool wanted = platform::Input::GetKeyDown(platform::KeyCode::KeypadEnter) ||
                    platform::Input::GetKeyDown(platform::KeyCode::Return);
      // A wider threshold than the browser's, again in whole pixels: on a screen 1000 wide a move
      // of 125 does nothing and 126 steps a card.
      const int eighth = platform::Screen::width() / 8;
      // Taken after the arrow keys but before the touches, so a tap is tested against the card the
      // keys left in the centre. An index outside the catalogue gives an empty name, which turns
      // tapping off.
      const std::string centred = cardIndex >= 0 && cardIndex < CardCount()
                                      ? cardCatalog->cardObjects[static_cast<std::size_t>(cardIndex)]->name()
                                      : std::string();
      for (const platform::Touch& touch : platform::Input::touches()) {
        if (touch.fingerId != 0) continue;
        if (touch.phase == platform::TouchPhase::Began) {
          swipeConsumed = false;
          touchArmed = true;
          touchStart = touch.position;
        } else if (touch.phase == platform::TouchPhase::Ended && touchArmed) {
          // A touch that did not swipe and ends on the centred card adds it.
          if (!swipeConsumed && !centred.empty() && OnObject(centred, touch.position)) wanted = true;
          touchArmed = false;
          swipeConsumed = false;
          touchStart = touch.position;
        } else if (((touch.phase == platform::TouchPhase::Moved && touchArmed) ||
                    touch.phase == platform::TouchPhase::Stationary) &&
                   !swipeConsumed) {
          const float dx = touch.position.x - touchStart.x;
          if (dx < -static_cast<float>(eighth)) {
            swipeConsumed = true;
            StepCard(+1);
          } else if (dx > static_cast<float>(eighth)) {
            swipeConsumed = true;
            StepCard(-1);
          }
        }
      }
      if (platform::Input::GetMouseButtonUp(0) && !centred.empty() && OnObject(centred, MousePoint())) wanted = true;
      if (wanted && cardIndex >= 0) {
        if (std::find(pool.begin(), pool.end(), cardIndex) != pool.end()) {
          SetPickerName(S(cfg::kPoolDuplicateText));
        } else {
          confirmed = true;
          // Leaving here skips the slide below, so no new pass is started on the card the turn
          // animation is about to place.
          break;
        }
      }
      StartCoroutine(SlideCardsRoutine(1.0f));
      co_yield nullptr;
    }
    pool.push_back(cardIndex);
    SetPickerName("");
    const Ref<platform::RectTransform> rect = CardRect(cardIndex);
    rect->set_pivot({0.5f, 1.0f});
    co_yield nullptr;
    for (float turn = 0.0f; turn < 1.0f;) {
      turn += platform::Time::deltaTime();
      rect->set_anchoredPosition({width * 0.5f, rect->anchoredPosition().y});
      rect->set_localEulerAngles(
          platform::Vector3::Lerp({0.0f, 0.0f, 0.0f}, {0.0f, 180.0f, 0.0f}, platform::Mathf::Clamp01(turn)));
      co_yield nullptr;
    }
    // The card goes back to the carousel unturned, because the next player pages through the same
    // cards from card 0, pooled ones included.
    rect->set_localEulerAngles({0.0f, 0.0f, 0.0f});
    rect->set_pivot({0.0f, 1.0f});
    previousCardIndex = -1;
    cardIndex = 0;
  }

  // The pool laid out side by side.
  for (int i = 0; i < CardCount(); ++i) {
    cardCatalog->cardObjects[static_cast<std::size_t>(i)]->SetActive(false);
    const Ref<platform::RectTransform> rect = CardRect(i);
    rect->set_sizeDelta(SmallCardSize());
    rect->set_localEulerAngles({0.0f, 0.0f, 0.0f});
  }
  for (std::size_t j = 0; j < pool.size(); ++j) {
    cardCatalog->cardObjects[static_cast<std::size_t>(pool[j])]->SetActive(true);
    const Ref<platform::RectTransform> rect = CardRect(pool[j]);
    rect->set_sizeDelta(SmallCardSize());
    // Every player added one card, so three places serve three players: 100, 300 and 500 on a
    // canvas 900 wide.
    if (j < 3) rect->set_anchoredPosition({width * static_cast<float>(2 * j + 1) / 9.0f, height * -2.0f / 5.0f});
  }

  // The picks: the second player, then the third, each take a pool card.
  for (int pickPlayer = 1; pickPlayer < players; ++pickPlayer) {
    SetPickerName(S(cfg::kPlayerNumberPrefix) + std::to_string(pickPlayer + 1) + S(cfg::kPickPromptSuffix));
    SetPickerCard("");
    bool confirmed = false;
    while (!confirmed) {
      auto pickAt = [&](Vector2 point) {
        for (std::size_t j = 0; j < pool.size(); ++j) {
          const std::string& name = cardCatalog->cardObjects[static_cast<std::size_t>(pool[j])]->name();
          if (!OnObject(name, point)) continue;
          SetLabel(pickPlayer + 1, PlayerLabelText(pickPlayer + 1, name));
          cardCatalog->cardObjects[static_cast<std::size_t>(pool[j])]->SetActive(false);
          // Erasing moves the later cards down a place, so the loop has to end here. The card is
          // also hidden, and the next player cannot hit it.
          pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(j));
          confirmed = true;
          break;
        }
      };
      for (const platform::Touch& touch : platform::Input::touches()) {
        // Testing confirmed before each source keeps a player to one card, even when a tap is
        // reported as a touch and as a mouse release in the same frame.
        if (!confirmed && touch.phase == platform::TouchPhase::Ended && touch.fingerId == 0) pickAt(touch.position);
      }
      if (!confirmed && platform::Input::GetMouseButtonUp(0)) pickAt(MousePoint());
      co_yield nullptr;
    }
  }

  co_yield platform::WaitForSeconds(1.0f);
  for (int card : pool) {
    const Ref<GameObject>& object = cardCatalog->cardObjects[static_cast<std::size_t>(card)];
    if (!object->activeSelf()) continue;
    SetLabel(1, S(cfg::kLabelPrefixes[0]) + object->name() + S(cfg::kLabelSuffix));
    object->SetActive(false);
  }
  SetPickerName("");
  ShowMenu();
  co_yield 0;
}

}  // namespace game
