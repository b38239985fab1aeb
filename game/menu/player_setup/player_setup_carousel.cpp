// The player set-up screen's card carousel (five slots across the canvas:
// the centred card large on the card holder, a small card on each side, the
// rest parked at the far left), its eased one-step slide, the picker's
// opening layout; and the per-frame input and the card picker that drive it.
#include <cmath>

#include "game/menu/player_setup/player_setup_internal.h"
#include "game/menu/player_setup/player_setup_screen.h"
#include "game/records/card_catalog.h"
#include "game/names/scene_names.h"
#include "game/scores/service_bridge.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"

namespace game {

using namespace player_setup;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

// Looks the canvas up again on each call, so its size is read as it is now. The slides below take
// one copy of width and height at their start and keep it until they end.
Ref<platform::RectTransform> CanvasRect() {
  const Ref<GameObject> canvas = Canvas();
  return ComponentOf<platform::RectTransform>(canvas, cfg::kCanvasName);
}

Ref<platform::Transform> HolderTransform() { return FindActive(cfg::kCardHolderName)->transform(); }

// Turns a player's label name into the key that player's card is stored under, for players 1 to 3.
// Any other name gives an empty string, which ToggleCardPicker treats like a player without a
// stored card.
std::string CardKeyOfLabel(const std::string& labelName) {
  for (int n = 1; n <= 3; ++n) {
    if (labelName == cfg::PlayerName(n)) return S(cfg::kPlayerCardKeys[static_cast<std::size_t>(n - 1)]);
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------- geometry

Vector2 PlayerSetupScreen::SlotPosition(Slot slot, float w, float h) {
  // Neighbouring slots lie two fifths of the width apart. The results are offsets of a card's
  // top-left corner, which holds only with the anchors and pivot PrepareCard sets. On a 1920-wide
  // canvas a small card at the right slot runs from 1536 to 1920 and so ends at the canvas edge.
  float x = 0.0f;
  switch (slot) {
    case Slot::FarLeft: x = -2.0f * w / 5.0f; break;
    case Slot::Left: x = 0.0f; break;
    case Slot::Centre: x = 2.0f * w / 5.0f; break;
    case Slot::Right: x = 4.0f * w / 5.0f; break;
    case Slot::FarRight: x = 6.0f * w / 5.0f; break;
  }
  return {x, -h / 4.0f};
}

// Card sizes follow the canvas's width (its units), as the slot positions do.
Vector2 PlayerSetupScreen::SmallCardSize() const {
  // The width is cut to a whole number before an integer division, so card widths are whole units:
  // 1923.7 becomes 1923 and then 384. The height is not rounded.
  const int width = static_cast<int>(CanvasRect()->rect().width) / 5;
  return {static_cast<float>(width), cardAspect * static_cast<float>(width)};
}

Vector2 PlayerSetupScreen::LargeCardSize() const {
  const int width = static_cast<int>(CanvasRect()->rect().width) / 4;
  return {static_cast<float>(width), cardAspect * static_cast<float>(width)};
}

// The index must lie within the catalogue: at() throws otherwise, also for -1, which becomes a
// huge unsigned value.
Ref<platform::RectTransform> PlayerSetupScreen::CardRect(int card) const {
  const Ref<GameObject>& object = cardCatalog->cardObjects.at(static_cast<std::size_t>(card));
  if (object == nullptr) Missing("card object", std::to_string(card));
  return ComponentOf<platform::RectTransform>(object, object->name());
}

// Tells whether card i stands in the given relation to centre card c, with the row closed into a
// ring. With few cards several relations hold at once: for two cards and c = 0, card 1 is both
// Left and Right, so the order in which callers ask matters.
bool PlayerSetupScreen::Is(Case kase, int i, int c) const {
  const int n = CardCount();
  switch (kase) {
    case Case::Centre: return i == c;
    case Case::Left: return i == c - 1 || (c == 0 && i == n - 1);
    case Case::Right: return i == c + 1 || (i == 0 && n == c + 1);
    // The two extra tests are the wraps past the last card. With nine cards, c = 7 makes card 0
    // the second right, and c = 8 makes it card 1.
    case Case::SecondRight: return i == c + 2 || (i == 0 && n == c + 2) || (i == 1 && n == c + 1);
    case Case::SecondLeft: return i == c - 2 || (c == 0 && i == n - 2) || (c == 1 && i == n - 1);
    case Case::None: return false;
  }
  return false;
}

// Gives the first relation that holds. With four cards and c = 0, card 2 is second on both sides
// and is reported as SecondRight.
PlayerSetupScreen::Case PlayerSetupScreen::CaseOf(int i, int c) const {
  // The order of the tests decides for fewer than five cards.
  for (Case k : {Case::Centre, Case::Left, Case::Right, Case::SecondRight, Case::SecondLeft}) {
    if (Is(k, i, c)) return k;
  }
  return Case::None;
}

// Shows the card and pins its anchors and pivot to the top-left corner. It must run before a
// position is set, since SlotPosition counts from that corner and its negative y points downwards.
void PlayerSetupScreen::PrepareCard(int card) {
  cardCatalog->cardObjects[static_cast<std::size_t>(card)]->SetActive(true);
  const Ref<platform::RectTransform> rect = CardRect(card);
  rect->set_anchorMin({0.0f, 1.0f});
  rect->set_anchorMax({0.0f, 1.0f});
  rect->set_pivot({0.0f, 1.0f});
}

// Shows the card's object name and its text from the catalogue, or a blank when the list of texts
// is shorter. ToggleCardPicker later reads the name back from this widget and stores it, so what
// is written here decides which card the player gets.
void PlayerSetupScreen::SetCentreTexts(int card, bool onlyWhenShown) {
  const Ref<GameObject> nameObject = CanvasChild(cfg::kPickerNameText);
  if (onlyWhenShown && !nameObject->activeInHierarchy()) return;
  ComponentOf<platform::Text>(nameObject, cfg::kPickerNameText)
      ->set_text(cardCatalog->cardObjects[static_cast<std::size_t>(card)]->name());
  const std::size_t i = static_cast<std::size_t>(card);
  ChildWidget<platform::Text>(cfg::kPickerCardText)->set_text(i < cardCatalog->cardTexts.size() ? cardCatalog->cardTexts[i] : "");
}

// Places all cards at once without a slide. If cardIndex is -1 no card is centred and card 0
// counts as the right neighbour, since 0 == c + 1.
void PlayerSetupScreen::FirstLayout(bool alwaysSetTexts) {
  const Ref<platform::RectTransform> canvas = CanvasRect();
  const float w = canvas->rect().width;
  const float h = canvas->rect().height;
  const int c = cardIndex;
  for (int i = 0; i < CardCount(); ++i) {
    PrepareCard(i);
    const Ref<platform::RectTransform> rect = CardRect(i);
    if (i == c) {
      rect->SetParent(HolderTransform(), false);
      rect->set_anchoredPosition(SlotPosition(Slot::Centre, w, h));
      // The flag is turned round on the way: alwaysSetTexts becomes onlyWhenShown = false, so the
      // texts are written even while the name text is hidden.
      SetCentreTexts(i, !alwaysSetTexts);
      rect->set_sizeDelta(LargeCardSize());
    } else if (Is(Case::Right, i, c)) {
      // Right is tested before Left here, the reverse of CaseOf, which decides the place of the
      // other card when there are just two.
      rect->set_anchoredPosition(SlotPosition(Slot::Right, w, h));
      rect->set_sizeDelta(SmallCardSize());
    } else if (Is(Case::Left, i, c)) {
      rect->set_anchoredPosition(SlotPosition(Slot::Left, w, h));
      rect->set_sizeDelta(SmallCardSize());
    } else {
      rect->SetParent(canvas, false);
      rect->set_anchoredPosition(SlotPosition(Slot::FarLeft, w, h));
      rect->set_sizeDelta(LargeCardSize());
    }
  }
  // Replaces the -1 that stands for "not laid out yet", so a later SlideCardsRoutine compares
  // indices instead of laying out again.
  previousCardIndex = cardIndex;
}

// ---------------------------------------------------------------- the slide

platform::IEnumerator PlayerSetupScreen::SlideCardsRoutine(float speed) {
  // The step routines wait on this flag straight after starting this one. It has to be cleared
  // before the first yield, or they would see the value left by the previous step and go on at
  // once.
  isCardStepDone = false;
  bool slides = false;
  // -1 asks for a fresh layout rather than a slide. Texts change only if the name text is visible,
  // and picker input is opened here as well.
  if (previousCardIndex == -1) {
    FirstLayout(false);
    isPickerInputReady = true;
  } else if (cardIndex != previousCardIndex) {
    const int n = CardCount();
    const int c = cardIndex;
    const int p = previousCardIndex;
    // True when the cards travel right, that is when an earlier card becomes the centre. The index
    // comparison is reversed at the ends: with nine cards, 0 to 8 is a move right although the
    // index grows, and 8 to 0 is a move left although it falls.
    const bool right = (c < p && !(p == n - 1 && c == 0)) || (c == n - 1 && p == 0);
    const std::string direction = S(right ? cfg::kDirectionRight : cfg::kDirectionLeft);
    const Ref<platform::RectTransform> canvas = CanvasRect();
    const float w = canvas->rect().width;
    const float h = canvas->rect().height;
    for (int i = 0; i < n; ++i) {
      PrepareCard(i);
      const Ref<platform::RectTransform> rect = CardRect(i);
      // Each direction moves four cards: the second neighbour on the far
      // side of the move stays parked.
      Case kase = Case::None;
      for (Case k : {Case::Centre, Case::Left, Case::Right, right ? Case::SecondRight : Case::SecondLeft}) {
        if (Is(k, i, c)) {
          kase = k;
          break;
        }
      }
      Slot slot = Slot::FarLeft;
      bool large = true;
      switch (kase) {
        // Cards are first put in the slot they come from, one short of their goal, and
        // CardSlideRoutine takes them on. The new centre therefore starts small in a side slot.
        case Case::Centre:
          rect->SetParent(HolderTransform(), false);
          slot = right ? Slot::Left : Slot::Right;
          large = false;
          // The texts change as the slide begins, so confirming halfway through picks the incoming
          // card.
          SetCentreTexts(i, true);
          break;
        case Case::Left:
          rect->SetParent(canvas, false);
          slot = right ? Slot::FarLeft : Slot::Centre;
          // The new left neighbour starts large only when it was the centre until now, which is
          // the case on a move left. On a move right it comes in small from the far left. The
          // Right case mirrors this.
          large = !right;
          break;
        case Case::Right:
          rect->SetParent(canvas, false);
          slot = right ? Slot::Centre : Slot::FarRight;
          large = right;
          break;
        // Just one of these two can occur in a given move, as the loop above tests the one that
        // matches the direction. That card leaves its side slot for the far slot beyond it.
        case Case::SecondRight:
        case Case::SecondLeft:
          rect->SetParent(canvas, false);
          slot = right ? Slot::Right : Slot::Left;
          large = false;
          break;
        case Case::None:
          rect->SetParent(canvas, false);
          break;
      }
      // Sets position and size outright, so a card still under way from an earlier slide jumps to
      // its new starting slot.
      rect->set_anchoredPosition(SlotPosition(slot, w, h));
      rect->set_sizeDelta(large ? LargeCardSize() : SmallCardSize());
      if (kase != Case::None) {
        slides = true;
        StartCoroutine(CardSlideRoutine(i, direction, speed));
      }
    }
  }
  // Marks the move as taken: another call with the same cardIndex finds no difference and starts
  // no slide.
  previousCardIndex = cardIndex;
  if (!slides) {
    // Nothing moves (a first layout, the same card, a single card): the step
    // is done at once, so that nobody waits for a slide that never comes.
    isCardStepDone = true;
    co_return;
  }
  while (!isCardStepDone) co_yield nullptr;
  co_yield 0;
}

platform::IEnumerator PlayerSetupScreen::CardSlideRoutine(int card, std::string direction, float speed) {
  // Counts seconds multiplied by speed and ends at 1, so a slide lasts 1 / speed seconds; speed 3
  // needs a third of a second.
  float elapsed = 0.0f;
  const float duration = 1.0f;
  const Ref<platform::RectTransform> canvas = CanvasRect();
  const float w = canvas->rect().width;
  const float h = canvas->rect().height;
  const bool right = direction == cfg::kDirectionRight;
  // Worked out again from cardIndex rather than passed in. It is kept for the whole slide, so that
  // the loop below can notice when the centre has changed.
  const Case kase = CaseOf(card, cardIndex);
  if (kase != Case::None) {
    bool moves = true;
    bool sizes = false;
    Slot from = Slot::FarLeft;
    Slot to = Slot::FarLeft;
    // Small to large suits the new centre. The side cards swap the two, as they can only shrink.
    Vector2 fromSize = SmallCardSize();
    Vector2 toSize = LargeCardSize();
    switch (kase) {
      case Case::Centre:
        from = right ? Slot::Left : Slot::Right;
        to = Slot::Centre;
        sizes = true;
        break;
      case Case::Left:
        from = right ? Slot::FarLeft : Slot::Centre;
        to = Slot::Left;
        // Only a card coming out of the centre shrinks; one arriving from the far slot is small
        // already and keeps its size.
        sizes = !right;
        std::swap(fromSize, toSize);
        break;
      case Case::Right:
        from = right ? Slot::Centre : Slot::FarRight;
        to = Slot::Right;
        sizes = right;
        std::swap(fromSize, toSize);
        break;
      case Case::SecondRight:
        // On a move the other way this card has no part in the slide, so the loop merely lets the
        // time pass.
        moves = right;
        from = Slot::Right;
        to = Slot::FarRight;
        break;
      case Case::SecondLeft:
        moves = !right;
        from = Slot::Left;
        to = Slot::FarLeft;
        break;
      case Case::None:
        break;
    }
    const Ref<platform::RectTransform> rect = CardRect(card);
    // Stops early once cardIndex has moved on and this card has another role, so that an old slide
    // does not go on pulling it towards a slot that no longer fits.
    while (elapsed < duration && CaseOf(card, cardIndex) == kase) {
      elapsed += platform::Time::deltaTime() * speed;
      // Clamping makes the last pass use exactly t = 1, so the card lands on its slot even when a
      // long frame overshoots. A quarter of the way through, t is 0.15625: a card going from 1536
      // to 768 is then at 1416.
      const float t = platform::Mathf::SmoothStep(0.0f, 1.0f, platform::Mathf::Clamp01(elapsed));
      if (moves) rect->set_anchoredPosition(Vector2::Lerp(SlotPosition(from, w, h), SlotPosition(to, w, h), t));
      if (sizes) rect->set_sizeDelta(Vector2::Lerp(fromSize, toSize, t));
      co_yield nullptr;
    }
  }
  // All slides of a step share this flag. They start together with the same speed, so the first to
  // end speaks for the others. The loop yields after its last placement, so the flag rises a frame
  // after the cards have arrived.
  isCardStepDone = true;
  co_yield 0;
}

platform::IEnumerator PlayerSetupScreen::PickerOpenRoutine() {
  // The layout is done at once, but input stays closed until the touch is over. Otherwise the
  // release of the opening tap could count as a choice of the middle card.
  FirstLayout(true);
  // The tap that opened the picker is not a swipe: its end point becomes
  // the swipe start, once it has ended.
  while (platform::Input::touchCount() > 0) {
    const platform::Touch touch = platform::Input::GetTouch(0);
    if (touch.phase == platform::TouchPhase::Ended) {
      touchStart = touch.position;
      break;
    }
    co_yield nullptr;
  }
  // With no touch down, as when a mouse opened the picker, this is reached without waiting.
  isPickerInputReady = true;
  co_yield 0;
}

// ---------------------------------------------------------------- input and the picker

void PlayerSetupScreen::Update() {
  Guarded("Player set-up frame", [&] {
    const bool online = ModeOn(cfg::kOnlineModeKey);
    // 1, 2: the two score boards, one after the other.
    if (online && !ratingBoardRequested) {
      // Set before the lookup, so the request is made once even when no component is found.
      ratingBoardRequested = true;
      ratingScoreBoard = GetComponent<scores::ServiceBridge>();
      if (ratingScoreBoard != nullptr) {
        ratingScoreBoard->boardName = S(cfg::kRatingBoardName);
        ratingScoreBoard->Initialize();
        ratingScoreBoard->FetchEntries();
      }
    }
    // Waits for the first board's result. Both boards use the same component lookup, and setting
    // boardName sooner could change it under a fetch still running.
    if (online && !winsBoardRequested && ratingScoreBoard != nullptr && ratingScoreBoard->resultReceived) {
      winsBoardRequested = true;
      winsScoreBoard = GetComponent<scores::ServiceBridge>();
      winsScoreBoard->boardName = S(cfg::kWinsBoardName);
      winsScoreBoard->Initialize();
      winsScoreBoard->FetchEntries();
    }
    // 3.
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) {
      platform::SceneManager::LoadScene(S(scenes::kMenuSceneName));
    }
    // 4.
    if (online) RefreshMatchList();
    // 5.
    if (isCardPickerOpen && isPickerInputReady) {
      if (platform::Input::GetKeyDown(platform::KeyCode::LeftArrow)) StartCoroutine(PreviousCardsRoutine(1));
      if (platform::Input::GetKeyDown(platform::KeyCode::RightArrow)) StartCoroutine(NextCardsRoutine(1));
      // The picker is open here, so the toggle closes it. That clears isCardPickerOpen, and a key
      // held down does not toggle it again in the next frame.
      if (platform::Input::GetKeyDown(platform::KeyCode::KeypadEnter) || platform::Input::GetKey(cfg::kSecondConfirmKey)) {
        ToggleCardPicker(pickerTargetLabel);
      } else if (cardIndex >= 0 && cardCatalog != nullptr && cardIndex < CardCount() &&
                 cardCatalog->cardObjects[static_cast<std::size_t>(cardIndex)] != nullptr) {
        const Ref<GameObject> shown = GameObject::Find(cardCatalog->cardObjects[static_cast<std::size_t>(cardIndex)]->name());
        const Ref<platform::RectTransform> rect = shown != nullptr ? shown->GetComponent<platform::RectTransform>() : nullptr;
        const platform::Vector3 mouse = platform::Input::mousePosition();
        if (rect != nullptr && platform::Input::GetMouseButtonUp(0) &&
            platform::RectTransformUtility::RectangleContainsScreenPoint(rect, {mouse.x, mouse.y})) {
          ToggleCardPicker(pickerTargetLabel);
        }
      }
      if (platform::Input::touchCount() > 0) {
        const int width = platform::Screen::width();
        const int eighth = width / 8;
        for (const platform::Touch& touch : platform::Input::touches()) {
          if (touch.fingerId != 0) continue;
          if (touch.phase == platform::TouchPhase::Began) {
            swipeConsumed = false;
            touchStart = touch.position;
          }
          // A swipe is judged once, when the finger lifts. A screen narrower than eight pixels
          // gives an eighth of 0 and is skipped, which avoids a division by zero.
          if (touch.phase != platform::TouchPhase::Ended || swipeConsumed || eighth <= 0) continue;
          const float dx = touch.position.x - touchStart.x;
          // Distance in eighths of the screen, rounded. At width 1000 an eighth is 125: dx = -188
          // is 1.504 and gives two steps to later cards. To the right the threshold is a tenth, so
          // dx = 101 already counts, and 0.808 rounds to one step.
          const int steps = std::abs(platform::Mathf::RoundToInt(dx / static_cast<float>(eighth)));
          if (dx < -static_cast<float>(eighth)) {
            StartCoroutine(NextCardsRoutine(steps));
          } else if (dx > static_cast<float>(width / 10)) {
            StartCoroutine(PreviousCardsRoutine(steps));
          }
        }
      }
    } else if (hideCardsWhenClosed && cardCatalog != nullptr) {
      // 6.
      for (const Ref<GameObject>& card : cardCatalog->cardObjects)
        if (card != nullptr) card->SetActive(false);
    }
  });
}

// Opens or closes the picker depending on isCardPickerOpen. The label name says whose card is
// being chosen; Update passes the remembered one back when closing.
void PlayerSetupScreen::ToggleCardPicker(const std::string& labelName) {
  Guarded("Card picker", [&] {
    const bool three = PlayerCountFromDropdown() == 3;
    const int players = three ? 3 : 2;
    if (!isCardPickerOpen) {
      // Opening: the picker takes the screen and centres the player's card.
      isPickerInputReady = false;
      pickerTargetLabel = labelName;
      isCardPickerOpen = true;
      const std::string key = CardKeyOfLabel(labelName);
      // Without a stored card the picker starts at card 0. With one, cardIndex simply carries over
      // from the last use; the stored name is not looked up in the catalogue.
      if (key.empty() || Stored(key).empty()) cardIndex = 0;
      if (cardIndex >= CardCount()) cardIndex = 0;
      // Asks for a fresh layout. It must be set before PickerOpenRoutine starts, whose FirstLayout
      // overwrites it.
      previousCardIndex = -1;
      SetChildActive(cfg::kPickerNameText, true);
      SetChildActive(cfg::kPickerCardText, true);
      for (int n = 1; n <= players; ++n) SetChildActive(cfg::CardToggle(n), false);
      for (int n = 1; n <= players; ++n) SetChildActive(cfg::CardButton(n), false);
      SetButtonShown(S(cfg::kLocalModeButton), false);
      SetButtonShown(S(cfg::kBrowseModeButton), false);
      SetDropdownShown(S(cfg::kPlayerCountDropdown), false);
      for (int n = 1; n <= players; ++n) SetChildActive(cfg::PlayerName(n), false);
      for (int n = 1; n <= players; ++n) SetChildActive(cfg::TypeToggle(n), false);
      for (int n = 1; n <= players; ++n) SetChildActive(cfg::NameField(n), false);
      for (int n = 1; n <= players; ++n) SetChildActive(cfg::ColourButton(n), false);
      StartCoroutine(PickerOpenRoutine());
      return;
    }
    // Closing: the set-up comes back and the player gets the centred card.
    SetButtonShown(S(cfg::kLocalModeButton), true);
    SetButtonShown(S(cfg::kBrowseModeButton), true);
    SetDropdownShown(S(cfg::kPlayerCountDropdown), true);
    for (int n = 1; n <= players; ++n) {
      SetChildActive(cfg::PlayerName(n), true);
      SetChildActive(cfg::TypeToggle(n), true);
      SetChildActive(cfg::NameField(n), true);
      SetChildActive(cfg::ColourButton(n), true);
    }
    isCardPickerOpen = false;
    for (int n = 1; n <= players; ++n) SetChildActive(cfg::CardToggle(n), true);
    // A card button comes back only for players whose card toggle is on.
    for (int n = 1; n <= players; ++n) {
      if (ChildWidget<platform::Toggle>(cfg::CardToggle(n))->isOn()) SetChildActive(cfg::CardButton(n), true);
    }
    const std::string name = ChildWidget<platform::Text>(cfg::kPickerNameText)->text();
    // Goes through all three names whatever the player count. A label that matches none leaves
    // both the labels and the stored cards unchanged.
    for (int n = 1; n <= 3; ++n) {
      if (labelName != cfg::PlayerName(n)) continue;
      const auto i = static_cast<std::size_t>(n - 1);
      ChildWidget<platform::Text>(cfg::PlayerName(n))->set_text(S(cfg::kLabelPrefixes[i]) + name + S(cfg::kLabelSuffix));
      Store(cfg::kPlayerCardKeys[i], name);
      break;
    }
    SetChildActive(cfg::kPickerNameText, false);
    SetChildActive(cfg::kPickerCardText, false);
  });
}

// Moves the index by one and wraps: with nine cards 8 goes to 0, and 0 goes to 8. The wrap jumps
// to the end card rather than taking a remainder, so delta must be +1 or -1. The old index is kept
// because SlideCardsRoutine derives the direction from it.
void PlayerSetupScreen::StepCard(int delta) {
  const int n = CardCount();
  if (n <= 0) return;
  previousCardIndex = cardIndex;
  cardIndex += delta;
  if (cardIndex < 0) cardIndex = n - 1;
  if (cardIndex >= n) cardIndex = 0;
}

// Uses steps both as the number of moves and as their speed, so a swipe over three cards takes
// about one second in all, like a single step. Zero steps do nothing.
platform::IEnumerator PlayerSetupScreen::NextCardsRoutine(int steps) {
  for (int count = 0; count < steps; ++count) {
    StepCard(+1);
    // cardIndex has already changed, so this frame lets a slide still running see that and stop
    // before the next one places the cards.
    co_yield nullptr;
    StartCoroutine(SlideCardsRoutine(static_cast<float>(steps)));
    while (!isCardStepDone) co_yield nullptr;
  }
  co_yield 0;
}

platform::IEnumerator PlayerSetupScreen::PreviousCardsRoutine(int steps) {
  for (int count = 0; count < steps; ++count) {
    StepCard(-1);
    co_yield nullptr;
    StartCoroutine(SlideCardsRoutine(static_cast<float>(steps)));
    while (!isCardStepDone) co_yield nullptr;
  }
  co_yield 0;
}

void PlayerSetupScreen::RefreshMatchList() {
  Guarded("Match list", [] {
    const Ref<platform::Dropdown> list = Widget<platform::Dropdown>(cfg::kMatchListDropdown);
    // The position in the player count dropdown selects the marker to look for: 0 lists the
    // two-player matches, 1 the three-player ones, and any other value leaves the list empty.
    const int count = Widget<platform::Dropdown>(cfg::kPlayerCountDropdown)->value();
    // The list is rebuilt every frame; the entry the player chose stays chosen.
    const int chosen = list->value();
    list->ClearOptions();
    std::vector<platform::Dropdown::OptionData> options;
    for (int n = 1; n <= cfg::kLobbyEntryCount; ++n) {
      const std::string entry = Stored(S(cfg::kLobbyPrefix) + std::to_string(n) + S(cfg::kLobbySuffixes[0]));
      if (entry.empty()) continue;
      if ((count == 0 && entry.find(cfg::kTwoPlayerListMarker) != std::string::npos) ||
          (count == 1 && entry.find(cfg::kThreePlayerListMarker) != std::string::npos)) {
        options.emplace_back(entry);
      }
    }
    list->AddOptions(options);
    // The choice is restored by its position in the list. Setting it without notification keeps
    // the rebuild from looking like a new choice by the player in each frame.
    list->SetValueWithoutNotify(chosen);
    list->RefreshShownValue();
  });
}

}  // namespace game
