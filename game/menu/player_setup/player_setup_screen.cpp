// The player set-up screen's start-up: the catalogue, the wiring of its
// controls, the three mode set-ups, the player-count switch, the show and
// hide of named buttons and dropdowns, the platform user's picture; and the
// option toggles, colour swatches and card-choice buttons of each player row.
#include "game/menu/player_setup/player_setup_screen.h"

#include <algorithm>
#include <cstdio>

#include "game/model/player_state.h"
#include "game/ui/card_pictures.h"
#include "game/menu/player_setup/player_setup_internal.h"
#include "game/records/card_catalog.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/social.h"

namespace game {

using namespace player_setup;
using platform::GameObject;
using platform::Ref;

namespace {

// Clamping keeps the table index in range: player 0 reads entry 0 and player 7 reads entry 2. The
// table holds channels from 0 to 255, so a stored 51 becomes 0.2; alpha is fixed at fully opaque.
platform::Color DefaultColour(int player) {
  const auto& c = cfg::kDefaultColours[static_cast<std::size_t>(std::clamp(player, 1, 3) - 1)];
  return {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f, static_cast<float>(c[2]) / 255.0f,
          1.0f};
}

// A stored colour text, or the player's default when it is empty or not a
// colour text (a damaged value is logged).
platform::Color StoredColour(std::string_view key, int player) {
  // An empty text takes the default silently, because nothing has been chosen yet. Only a text
  // that is present but cannot be read leaves a line in the log.
  const std::string text = Stored(key);
  platform::Color colour;
  if (PlayerSetupScreen::ReadColourText(text, colour)) return colour;
  if (!text.empty()) platform::Debug::LogWarning("A stored colour is not a colour text, the default is shown: \"" + text + "\"");
  return DefaultColour(player);
}

// Builds the label of a player's row from the stored card: the default text when no card is
// stored, otherwise prefix, card and suffix. The player number is not clamped here, so it must be
// 1 to 3.
std::string LabelTextOf(int player) {
  const std::string card = Stored(cfg::kPlayerCardKeys[static_cast<std::size_t>(player - 1)]);
  if (card.empty()) return S(cfg::kDefaultTexts[static_cast<std::size_t>(player - 1)]);
  return S(cfg::kLabelPrefixes[static_cast<std::size_t>(player - 1)]) + card + S(cfg::kLabelSuffix);
}

// Only "2" and an empty text mean two players. Any other text counts as three, so "3" gives true
// and so would "4".
bool ThreePlayersStored(std::string_view key) {
  const std::string count = Stored(key);
  return count != "2" && !count.empty();
}

// The three helpers below skip an object that lacks the component, unlike ComponentOf, where a
// missing widget stops the operation. That lets callers use them on widgets that have no text or
// image.
void SetRendererAlpha(const Ref<GameObject>& object, float alpha) {
  if (const Ref<platform::CanvasRenderer> r = First<platform::CanvasRenderer>(object)) r->SetAlpha(alpha);
}

void SetFirstTextEnabled(const Ref<GameObject>& object, bool enabled) {
  if (const Ref<platform::Text> t = First<platform::Text>(object)) t->set_enabled(enabled);
}

void SetFirstImageEnabled(const Ref<GameObject>& object, bool enabled) {
  if (const Ref<platform::Image> i = First<platform::Image>(object)) i->set_enabled(enabled);
}

// A toggle put out of use: off (its listeners are not told: nothing of the
// player's choice changes), disabled and invisible.
void ToggleOutOfUse(std::string_view name) {
  const Ref<GameObject> object = CanvasChild(name);
  const Ref<platform::Toggle> toggle = ComponentOf<platform::Toggle>(object, name);
  // Telling the listeners would run CycleOption, which for a card toggle empties the player's
  // stored card and resets the label.
  toggle->SetIsOnWithoutNotify(false);
  toggle->set_enabled(false);
  SetRendererAlpha(object, 0.0f);
  SetFirstTextEnabled(object, false);
  SetFirstImageEnabled(object, false);
}

// Hides a name field without deactivating its object or changing the text in it.
void FieldOutOfUse(std::string_view name) {
  const Ref<GameObject> object = CanvasChild(name);
  ComponentOf<platform::InputField>(object, name)->set_enabled(false);
  SetRendererAlpha(object, 0.0f);
  SetFirstTextEnabled(object, false);
}

Ref<platform::Image> IconOf(const Ref<GameObject>& toggle, std::string_view name) {
  const Ref<platform::Transform> icon = toggle->transform()->Find(cfg::kIconChildName);
  // Missing has to end the operation here, since the next line uses the icon without another
  // check.
  if (icon == nullptr) Missing("icon of the toggle", name);
  return ComponentOf<platform::Image>(icon->gameObject(), cfg::kIconChildName);
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::string PlayerSetupScreen::ColourText(const platform::Color& colour) {
  // Channels are written in the order red, green, blue, and alpha is dropped. For example (1, 0.5,
  // 0) gives 255, 127.5 rounded to the even 128, and 0, so the text is "255128000".
  std::string text;
  for (float channel : {colour.r, colour.g, colour.b}) {
    // The clamp keeps each channel to three digits: 1.2 would give 306 and is written as 255. The
    // nine-digit format and the four-byte buffer, three digits and the terminator, both depend on
    // it.
    const int value = std::clamp(platform::Mathf::RoundToInt(channel * 255.0f), 0, 255);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", value);
    text += digits;
  }
  return text;
}

// The colour argument is written only on success, so a caller's value survives a text that cannot
// be read.
bool PlayerSetupScreen::ReadColourText(const std::string& text, platform::Color& colour) {
  const std::optional<platform::Color> parsed = PlayerState::ParseColour(text);
  if (!parsed) return false;
  colour = *parsed;
  return true;
}

// Gives 0 while there is no catalogue, so it can be called before Start has found one. Null
// entries in the catalogue's list are counted too.
int PlayerSetupScreen::CardCount() const {
  return cardCatalog != nullptr ? static_cast<int>(cardCatalog->cardObjects.size()) : 0;
}

// The first dropdown entry, value 0, means two players; any other entry means three. The set-ups
// write the same mapping when they restore a stored count.
int PlayerSetupScreen::PlayerCountFromDropdown() const {
  return Widget<platform::Dropdown>(cfg::kPlayerCountDropdown)->value() != 0 ? 3 : 2;
}

// ---------------------------------------------------------------- start-up

void PlayerSetupScreen::Start() {
  // Everything runs inside one guarded block, so a missing widget ends the rest of the start-up,
  // and the steps after it are not done.
  Guarded("Player set-up start", [&] {
    isCardBrowserOpen = false;
    cardCatalog = GetComponent<CardCatalog>();
    if (cardCatalog == nullptr) Missing("card catalogue on", gameObject()->name());
    // The catalogue is built here only if it has no cards yet. It must be filled before the loop
    // below, which prepares each card for the canvas.
    if (cardCatalog->cardObjects.empty()) cardCatalog->Rebuild();
    // The carousel places its cards as interface rectangles with a picture,
    // on the canvas.
    const Ref<GameObject> canvas = Canvas();
    // Each part is added only where it is absent, so cards that already have a rectangle, a parent
    // or a picture keep theirs.
    for (std::size_t i = 0; i < cardCatalog->cardObjects.size(); ++i) {
      const Ref<GameObject>& card = cardCatalog->cardObjects[i];
      // A null entry is skipped but keeps its place, because the index i also selects the card's
      // picture below.
      if (card == nullptr) continue;
      if (card->GetComponent<platform::RectTransform>() == nullptr) {
        const Ref<platform::RectTransform> rect = card->AddComponent<platform::RectTransform>();
        // Anchors and pivot all sit at the top left corner, so a card's position is the offset of
        // its own top left corner from that of its parent.
        rect->set_anchorMin({0.0f, 1.0f});
        rect->set_anchorMax({0.0f, 1.0f});
        rect->set_pivot({0.0f, 1.0f});
      }
      if (card->transform()->parent() == nullptr) card->transform()->SetParent(canvas->transform(), false);
      if (card->GetComponent<platform::Image>() == nullptr) {
        // The card's own picture, in the card's proportions.
        const Ref<platform::Texture2D> picture = scenes::CardPicture(static_cast<int>(i), 120, 206);
        card->AddComponent<platform::Image>()->set_sprite(
            platform::Sprite::Create(picture, platform::Rect(0, 0, 120, 206), {0.5f, 0.5f}));
      }
    }
    // The controls are wired before the mode set-up, so the toggles that the set-up changes
    // already run CycleOption, which brings icons, card buttons and labels into line.
    WireControls();
    // The modes are tested in this order and the first one that is on wins. If none is on, the
    // controls stay wired but no mode set-up is done.
    if (LocalModeOn()) {
      SetUpLocalMode();
      hideCardsWhenClosed = true;
    } else if (ModeOn(cfg::kOnlineModeKey)) {
      SetUpOnlineMode();
      hideCardsWhenClosed = false;
    } else if (ModeOn(cfg::kCardDealModeKey)) {
      SetUpCardDealMode();
      hideCardsWhenClosed = false;
    }
    // Player 1 chooses a colour as the others do, from the start (the card
    // deal mode shows no colour buttons at all).
  });
}

// Puts the swatches and picker texts into their hidden starting state, then connects every control
// of the player rows to its handler. A control that cannot be found stops the wiring at that
// point.
void PlayerSetupScreen::WireControls() {
  SetSwatchesVisible(false);
  SetChildActive(cfg::kPickerNameText, false);
  SetChildActive(cfg::kPickerCardText, false);
  auto button = [](std::string_view name) { return ChildWidget<platform::Button>(name); };
  auto toggle = [](std::string_view name) { return ChildWidget<platform::Toggle>(name); };
  // Only the listeners this screen adds are replaced; those of the scene stay.
  auto rewireClick = [this](const Ref<platform::Button>& b, void (PlayerSetupScreen::*method)()) {
    // Removing the method before adding it keeps it registered once even if the wiring runs again.
    // Registered twice, a single click would run the handler twice.
    b->onClick().RemoveListener(this, method);
    b->onClick().AddListener(this, method);
  };
  // The same matters more for toggles: CycleOption steps to the next mode on a change, so a second
  // registration could step again for one click.
  auto rewireValue = [this](const Ref<platform::Toggle>& t, void (PlayerSetupScreen::*method)(bool)) {
    t->onValueChanged().RemoveListener(this, method);
    t->onValueChanged().AddListener(this, method);
  };
  rewireClick(button(cfg::ColourButton(1)), &PlayerSetupScreen::ChooseColorForPlayer1);
  rewireClick(button(cfg::ColourButton(2)), &PlayerSetupScreen::ChooseColorForPlayer2);
  rewireClick(button(cfg::ColourButton(3)), &PlayerSetupScreen::ChooseColorForPlayer3);
  // The order must match kSwatchButtons: handler k + 1 reads the colour of button k, so a swapped
  // entry would apply the colour of a different swatch from the one pressed.
  void (PlayerSetupScreen::*swatches[6])() = {
      &PlayerSetupScreen::OnSwatch1Clicked, &PlayerSetupScreen::OnSwatch2Clicked, &PlayerSetupScreen::OnSwatch3Clicked,
      &PlayerSetupScreen::OnSwatch4Clicked, &PlayerSetupScreen::OnSwatch5Clicked, &PlayerSetupScreen::OnSwatch6Clicked};
  for (std::size_t k = 0; k < 6; ++k) rewireClick(button(cfg::kSwatchButtons[k]), swatches[k]);
  rewireValue(toggle(cfg::TypeToggle(1)), &PlayerSetupScreen::OnPlayer1TypeChanged);
  rewireValue(toggle(cfg::TypeToggle(2)), &PlayerSetupScreen::OnPlayer2TypeChanged);
  rewireValue(toggle(cfg::TypeToggle(3)), &PlayerSetupScreen::OnPlayer3TypeChanged);
  rewireValue(toggle(cfg::CardToggle(1)), &PlayerSetupScreen::OnPlayer1CardToggleChanged);
  rewireValue(toggle(cfg::CardToggle(2)), &PlayerSetupScreen::OnPlayer2CardToggleChanged);
  rewireValue(toggle(cfg::CardToggle(3)), &PlayerSetupScreen::OnPlayer3CardToggleChanged);
  rewireClick(button(cfg::CardButton(1)), &PlayerSetupScreen::OnPlayer1CardButtonClicked);
  rewireClick(button(cfg::CardButton(2)), &PlayerSetupScreen::OnPlayer2CardButtonClicked);
  rewireClick(button(cfg::CardButton(3)), &PlayerSetupScreen::OnPlayer3CardButtonClicked);
}

// Restores a local match from the stored values. The order matters: the player count comes first,
// because it resets the whole row of player 3, and the type and card steps at the end then set
// that row's toggles from storage.
void PlayerSetupScreen::SetUpLocalMode() {
  // 1.
  SetButtonShown(S(cfg::kLocalModeButton), true);
  // The profile picture belongs to the online profile.
  SetChildActive(cfg::kProfilePicture, false);
  for (std::string_view b : cfg::kOnlineButtons) SetButtonShown(S(b), false);
  SetDropdownShown(S(cfg::kMatchListDropdown), false);
  for (std::string_view b : cfg::kCardModeButtons) SetButtonShown(S(b), false);
  // 2.
  const bool three = ThreePlayersStored(cfg::kLocalPlayerCountKey);
  // The dropdown has to hold the count before ApplyPlayerCount runs, since that method reads the
  // dropdown and not the stored text.
  Widget<platform::Dropdown>(cfg::kPlayerCountDropdown)->set_value(three ? 1 : 0);
  ApplyPlayerCount();
  // 3-5.
  for (int n = 1; n <= 3; ++n) ChildWidget<platform::InputField>(cfg::NameField(n))->set_text(Stored(cfg::NameField(n)));
  for (int n = 1; n <= 3; ++n) ChildWidget<platform::Text>(cfg::PlayerName(n))->set_text(LabelTextOf(n));
  for (int n = 1; n <= 3; ++n) {
    ChildWidget<platform::Text>(cfg::PlayerName(n))->set_color(StoredColour(cfg::ColourButton(n), n));
  }
  // Indexed in step with kAiModeTexts, so that table must not hold more than these five entries.
  const Ref<platform::Sprite> sprites[5] = {aiModeSprite1, aiModeSprite2, aiModeSprite3, aiModeSprite4, aiModeSprite5};
  auto applyType = [&](int n) {
    const std::string name = cfg::TypeToggle(n);
    const Ref<GameObject> object = CanvasChild(name);
    const Ref<platform::Toggle> toggle = ComponentOf<platform::Toggle>(object, name);
    const std::string type = Stored(name);
    for (std::size_t k = 0; k < cfg::kAiModeTexts.size(); ++k) {
      if (type == cfg::kAiModeTexts[k]) {
        // The toggle goes off before the sprite is set, because the listener CycleOption puts the
        // first mode's sprite on the icon for the off state. With the third mode text stored, k is
        // 2: the listener shows sprite 1, then the next line shows sprite 3.
        toggle->set_isOn(false);
        IconOf(object, name)->set_sprite(sprites[k]);
        return;
      }
    }
    // Any text that is not one of the mode texts, an empty one included, leaves the toggle on,
    // which stands for a human player.
    toggle->set_isOn(true);
  };
  auto applyCardOption = [&](int n, bool allowed) {
    const std::string name = cfg::CardToggle(n);
    // The card option is on unless the player is not allowed one or the stored text is exactly
    // kNoCardText.
    const bool withCard = allowed && Stored(name) != cfg::kNoCardText;
    // Turning this off runs CycleOption, which empties the stored card and puts the default text
    // back on the label. The button is still set directly below, for a toggle that already had the
    // right state and told no listener.
    ChildWidget<platform::Toggle>(name)->set_isOn(withCard);
    SetChildActive(cfg::CardButton(n), withCard);
  };
  // 6-8.
  applyType(1);
  applyCardOption(1, true);
  applyType(2);
  applyCardOption(2, true);
  // 9, 10.
  if (three) {
    applyType(3);
  } else {
    // With two players the stored type of player 3 is not read; the toggle is simply left off.
    ChildWidget<platform::Toggle>(cfg::TypeToggle(3))->set_isOn(false);
  }
  // With two players the card option is refused whatever is stored, so the toggle is off and the
  // card button inactive.
  applyCardOption(3, three);
}

// Leaves one usable row, that of player 1, with a name and a colour but no type or card choice.
// The other two rows are hidden control by control.
void PlayerSetupScreen::SetUpOnlineMode() {
  // 1, 2.
  SetButtonShown(S(cfg::kLocalModeButton), false);
  for (std::string_view b : cfg::kOnlineButtons) SetButtonShown(S(b), true);
  SetDropdownShown(S(cfg::kMatchListDropdown), true);
  for (std::string_view b : cfg::kCardModeButtons) SetButtonShown(S(b), false);
  // The online count has its own key, so a change of the local count does not show up here.
  Widget<platform::Dropdown>(cfg::kPlayerCountDropdown)->set_value(ThreePlayersStored(cfg::kOnlinePlayerCountKey) ? 1 : 0);
  // 3.
  if (Stored(cfg::kRatingKey).empty()) Store(cfg::kRatingKey, cfg::kDefaultRatingText);
  // Read after the default has been stored above, so the label shows a rating even on the first
  // visit.
  ChildWidget<platform::Text>(cfg::PlayerName(1))
      ->set_text(S(cfg::kRatingPrefix) + Stored(cfg::kRatingKey) + S(cfg::kLabelSuffix));
  // 4-6.
  ToggleOutOfUse(cfg::TypeToggle(1));
  ToggleOutOfUse(cfg::CardToggle(1));
  // The card toggles are switched off without telling listeners, so CycleOption does not hide the
  // card buttons here; each one is deactivated directly.
  SetChildActive(cfg::CardButton(1), false);
  SetButtonShown(cfg::ColourButton(2), false);
  for (int n = 2; n <= 3; ++n) {
    FieldOutOfUse(cfg::NameField(n));
    ChildWidget<platform::Text>(cfg::PlayerName(n))->set_enabled(false);
    ToggleOutOfUse(cfg::TypeToggle(n));
    ToggleOutOfUse(cfg::CardToggle(n));
    SetChildActive(cfg::CardButton(n), false);
    // The button of player 2 was hidden before the loop, and this pass hides that of player 3. The
    // button of player 1 stays in use, since the online profile has a colour.
    if (n == 2) SetButtonShown(cfg::ColourButton(3), false);
  }
  // 7.
  const Ref<platform::InputField> name = ChildWidget<platform::InputField>(cfg::NameField(1));
  const platform::ILocalUser& user = platform::Social::localUser();
  // A signed-in user's name comes from the platform and is locked, and the picture is fetched in
  // the background. Without a sign-in the stored name is shown and can be edited.
  if (user.authenticated()) {
    name->set_text(user.userName());
    name->set_interactable(false);
    name->set_enabled(false);
    StartCoroutine(LoadProfileImageRoutine());
  } else {
    name->set_text(Stored(cfg::kOnlineNameKey));
    name->set_interactable(true);
    name->set_enabled(true);
  }
  // 8.
  ChildWidget<platform::Text>(cfg::PlayerName(1))->set_color(StoredColour(cfg::kOnlineColourKey, 1));
}

// Strips the rows down to their labels, since cards are dealt here rather than chosen by each
// player. Names, colours, types and card choices are deactivated as whole objects, not merely made
// invisible.
void PlayerSetupScreen::SetUpCardDealMode() {
  // 1.
  SetButtonShown(S(cfg::kLocalModeButton), false);
  SetChildActive(cfg::kProfilePicture, false);
  for (std::string_view b : cfg::kOnlineButtons) SetButtonShown(S(b), false);
  SetDropdownShown(S(cfg::kMatchListDropdown), false);
  SetDropdownShown(S(cfg::kPlayerCountDropdown), true);
  for (std::string_view b : cfg::kCardModeButtons) SetButtonShown(S(b), true);
  SetButtonShown(S(cfg::kBrowseModeButton), true);
  // 2.
  SetChildActive(cfg::kPickerNameText, true);
  SetChildActive(cfg::kPickerCardText, true);
  for (int n = 1; n <= 3; ++n) SetChildActive(cfg::CardButton(n), false);
  for (int n = 1; n <= 3; ++n) SetChildActive(cfg::CardToggle(n), false);
  // 3, 4.
  const bool three = PlayerCountFromDropdown() == 3;
  for (int n = 1; n <= 3; ++n) {
    SetChildActive(cfg::PlayerName(n), n < 3 || three);
    // The text is set even when label 3 is inactive, so it is already right when ApplyPlayerCount
    // shows the label later.
    ChildWidget<platform::Text>(cfg::PlayerName(n))->set_text(S(cfg::kDefaultTexts[static_cast<std::size_t>(n - 1)]));
    SetChildActive(cfg::NameField(n), false);
    SetChildActive(cfg::ColourButton(n), false);
    SetChildActive(cfg::TypeToggle(n), false);
  }
  // 5.
  ChildWidget<platform::Text>(cfg::kPickerNameText)->set_text("");
  ChildWidget<platform::Text>(cfg::kPickerCardText)->set_text("");
}

// Brings the row of player 3 into line with the dropdown. Players 1 and 2 are always present, so
// their rows are not touched, and the online mode changes nothing here.
void PlayerSetupScreen::ApplyPlayerCount() {
  Guarded("Player count", [&] {
    const bool three = Widget<platform::Dropdown>(cfg::kPlayerCountDropdown)->value() != 0;
    // The card deal mode returns early because only the label of player 3 is left there. Its
    // colour button has been deactivated, and SetButtonShown below looks for an active object.
    if (ModeOn(cfg::kCardDealModeKey)) {
      SetChildActive(cfg::PlayerName(3), three);
      return;
    }
    if (!LocalModeOn()) return;
    const Ref<GameObject> field = CanvasChild(cfg::NameField(3));
    const Ref<GameObject> typeObject = CanvasChild(cfg::TypeToggle(3));
    const Ref<GameObject> cardObject = CanvasChild(cfg::CardToggle(3));
    const Ref<platform::Toggle> type = ComponentOf<platform::Toggle>(typeObject, cfg::TypeToggle(3));
    const Ref<platform::Toggle> card = ComponentOf<platform::Toggle>(cardObject, cfg::CardToggle(3));
    if (three) {
      // A widget's enabled state, its renderer alpha and its text are switched separately, so all
      // three must be restored to undo what the two-player branch hides.
      SetButtonShown(cfg::ColourButton(3), true);
      ComponentOf<platform::InputField>(field, cfg::NameField(3))->set_enabled(true);
      SetRendererAlpha(field, 1.0f);
      SetFirstTextEnabled(field, true);
      ChildWidget<platform::Text>(cfg::PlayerName(3))->set_enabled(true);
      type->set_enabled(true);
      SetRendererAlpha(typeObject, 1.0f);
      SetFirstTextEnabled(typeObject, true);
      // The stored type is compared with the type key's suffix, as the
      // scene's switch always has.
      if (Stored(cfg::TypeToggle(3)) == cfg::kTypeSuffix) {
        SetFirstImageEnabled(typeObject, true);
        type->set_isOn(false);
      } else {
        SetFirstImageEnabled(typeObject, false);
        type->set_isOn(true);
      }
      card->set_enabled(true);
      SetRendererAlpha(cardObject, 1.0f);
      SetFirstTextEnabled(cardObject, true);
      // The image is set here as well as by CycleOption, which uses the same rule of image on when
      // toggle off. This covers a toggle that already has the wanted state.
      if (Stored(cfg::CardToggle(3)) == cfg::kNoCardText) {
        SetFirstImageEnabled(cardObject, true);
        card->set_isOn(false);
      } else {
        SetFirstImageEnabled(cardObject, false);
        card->set_isOn(true);
      }
      SetChildActive(cfg::CardButton(3), true);
    } else {
      SetButtonShown(cfg::ColourButton(3), false);
      ComponentOf<platform::InputField>(field, cfg::NameField(3))->set_enabled(false);
      SetRendererAlpha(field, 0.0f);
      SetFirstTextEnabled(field, false);
      ChildWidget<platform::Text>(cfg::PlayerName(3))->set_enabled(false);
      type->set_enabled(false);
      SetRendererAlpha(typeObject, 0.0f);
      SetFirstTextEnabled(typeObject, false);
      SetFirstImageEnabled(typeObject, false);
      type->set_isOn(false);
      card->set_enabled(false);
      SetRendererAlpha(cardObject, 0.0f);
      SetFirstTextEnabled(cardObject, false);
      SetFirstImageEnabled(cardObject, false);
      card->set_isOn(false);
      SetChildActive(cfg::CardButton(3), false);
    }
  });
}

// Hides a button by disabling it and making it invisible while its object stays active. FindActive
// can therefore find it again when it is to be shown; a button deactivated with SetChildActive
// must be reactivated first.
void PlayerSetupScreen::SetButtonShown(const std::string& name, bool shown) {
  const Ref<GameObject> object = FindActive(name);
  ComponentOf<platform::Button>(object, name)->set_enabled(shown);
  SetRendererAlpha(object, shown ? 1.0f : 0.0f);
  SetFirstTextEnabled(object, shown);
}

// Works as SetButtonShown does, for a dropdown. The selected value is kept while it is hidden, so
// PlayerCountFromDropdown still has something to read.
void PlayerSetupScreen::SetDropdownShown(const std::string& name, bool shown) {
  const Ref<GameObject> object = FindActive(name);
  ComponentOf<platform::Dropdown>(object, name)->set_enabled(shown);
  SetRendererAlpha(object, shown ? 1.0f : 0.0f);
  SetFirstTextEnabled(object, shown);
}

platform::IEnumerator PlayerSetupScreen::LoadProfileImageRoutine() {
  // The picture is asked for once a frame, for a bounded time: a service
  // that never delivers one leaves the default picture.
  const float limit = platform::Time::unscaledTime() + cfg::kProfileImageLimitSeconds;
  for (;;) {
    // The picture is checked before the time limit, so one that arrives on the very last frame is
    // still used.
    const Ref<platform::Texture2D> picture = platform::Social::localUser().image();
    if (picture != nullptr) {
      const Ref<platform::Sprite> sprite = platform::Sprite::Create(
          picture, platform::Rect(0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())),
          {0.5f, 0.5f});
      // The guard keeps a missing picture widget from breaking out of the coroutine; it is
      // reported and the routine ends normally.
      Guarded("Profile picture", [&] { Widget<platform::Image>(cfg::kProfilePicture)->set_sprite(sprite); });
      co_yield nullptr;
      co_return;
    }
    // Unscaled time is used, so a paused or slowed game clock does not lengthen the wait.
    if (platform::Time::unscaledTime() > limit) {
      platform::Debug::LogWarning("The platform user's picture did not arrive; the profile shows none");
      co_return;
    }
    co_yield nullptr;
  }
}

// ---------------------------------------------------------------- option toggles and buttons

void PlayerSetupScreen::OnPlayer1TypeChanged(bool) { CycleOption(cfg::TypeToggle(1)); }
// The new state passed by the toggle is ignored in these six handlers: CycleOption reads it from
// the toggle itself, because it may change the state again while it runs.
void PlayerSetupScreen::OnPlayer2TypeChanged(bool) { CycleOption(cfg::TypeToggle(2)); }
void PlayerSetupScreen::OnPlayer3TypeChanged(bool) { CycleOption(cfg::TypeToggle(3)); }
void PlayerSetupScreen::OnPlayer1CardToggleChanged(bool) { CycleOption(cfg::CardToggle(1)); }
void PlayerSetupScreen::OnPlayer2CardToggleChanged(bool) { CycleOption(cfg::CardToggle(2)); }
void PlayerSetupScreen::OnPlayer3CardToggleChanged(bool) { CycleOption(cfg::CardToggle(3)); }

void PlayerSetupScreen::ChooseColorForPlayer1() { ChooseColorFor(1); }
void PlayerSetupScreen::ChooseColorForPlayer2() { ChooseColorFor(2); }
void PlayerSetupScreen::ChooseColorForPlayer3() { ChooseColorFor(3); }

// The player is recorded only after the swatches have been shown. If a swatch is missing, the
// operation stops and the earlier choice of player stays.
void PlayerSetupScreen::ChooseColorFor(int player) {
  Guarded("Colour choice", [&] {
    SetSwatchesVisible(true);
    colorPickPlayer = player;
  });
}

namespace {
// The colour is taken from the button's own normal state, so what the player sees is what is
// applied, and restyling a swatch in the scene needs no change here. The index k runs from 0 to 5.
platform::Color SwatchColour(std::size_t k) {
  return Widget<platform::Button>(cfg::kSwatchButtons[k])->colors().normalColor;
}
}  // namespace

void PlayerSetupScreen::OnSwatch1Clicked() { Guarded("Swatch", [&] { ApplySwatchColor(SwatchColour(0)); }); }
void PlayerSetupScreen::OnSwatch2Clicked() { Guarded("Swatch", [&] { ApplySwatchColor(SwatchColour(1)); }); }
void PlayerSetupScreen::OnSwatch3Clicked() { Guarded("Swatch", [&] { ApplySwatchColor(SwatchColour(2)); }); }
void PlayerSetupScreen::OnSwatch4Clicked() { Guarded("Swatch", [&] { ApplySwatchColor(SwatchColour(3)); }); }
void PlayerSetupScreen::OnSwatch5Clicked() { Guarded("Swatch", [&] { ApplySwatchColor(SwatchColour(4)); }); }
void PlayerSetupScreen::OnSwatch6Clicked() { Guarded("Swatch", [&] { ApplySwatchColor(SwatchColour(5)); }); }

// The label's object name tells the picker which player the card is for.
void PlayerSetupScreen::OnPlayer1CardButtonClicked() { ToggleCardPicker(cfg::PlayerName(1)); }
void PlayerSetupScreen::OnPlayer2CardButtonClicked() { ToggleCardPicker(cfg::PlayerName(2)); }
void PlayerSetupScreen::OnPlayer3CardButtonClicked() { ToggleCardPicker(cfg::PlayerName(3)); }

// Handles any change of a type or card toggle, by the player or by code. It must cope with being
// entered again, since switching the toggle off in the mode step calls it a second time before the
// first call has finished.
void PlayerSetupScreen::CycleOption(const std::string& name) {
  Guarded("Option toggle", [&] {
    const Ref<GameObject> object = FindActive(name);
    const Ref<platform::Toggle> toggle = ComponentOf<platform::Toggle>(object, name);
    // 1. The type toggles step human -> modes 1..5 -> human. Setting the
    // toggle off inside a rule runs this handler again for the off state
    // before the next mode's sprite is set.
    if (name == cfg::TypeToggle(1) || name == cfg::TypeToggle(2) || name == cfg::TypeToggle(3)) {
      const Ref<platform::Image> icon = IconOf(object, name);
      const Ref<platform::Sprite> sprites[5] = {aiModeSprite1, aiModeSprite2, aiModeSprite3, aiModeSprite4,
                                                aiModeSprite5};
      // Taken before anything changes, because the nested run for the off state replaces the
      // icon's sprite with the first mode's. The pointer is only compared, never followed.
      const platform::Sprite* shown = icon->sprite().get();
      // A click on a type toggle showing mode 2 turns it on with k = 1. It is then switched off
      // again, the nested run shows sprite 1, and sprite 3 is set last, so the row now stands at
      // mode 3.
      if (toggle->isOn()) {
        for (int k = 0; k < 5; ++k) {
          // The null test keeps an icon without a sprite from matching a sprite field that was
          // left unassigned.
          if (shown == nullptr || shown != sprites[k].get()) continue;
          // After the fifth mode, k = 4, nothing is switched back: the toggle stays on and the
          // player is human again.
          if (k < 4) {
            toggle->set_isOn(false);
            icon->set_sprite(sprites[k + 1]);
          }
          // Stopping at the first match limits a click to one step, even if the same sprite is
          // assigned to two modes.
          break;
        }
      } else {
        // Coming from human, the toggle has just gone off, so the cycle starts at the first mode.
        icon->set_sprite(sprites[0]);
      }
    }
    // 2.
    SetFirstImageEnabled(object, !toggle->isOn());
    // 3.
    for (int n = 1; n <= 3; ++n) {
      // A type toggle matches none of these names and passes through the loop without effect.
      if (name != cfg::CardToggle(n)) continue;
      if (toggle->isOn()) {
        SetChildActive(cfg::CardButton(n), true);
      } else {
        SetChildActive(cfg::CardButton(n), false);
        // Dropping the card clears both the label and the stored value. LabelTextOf gives this
        // same default text for an empty card, so the label reads the same when the screen is next
        // opened.
        ChildWidget<platform::Text>(cfg::PlayerName(n))->set_text(S(cfg::kDefaultTexts[static_cast<std::size_t>(n - 1)]));
        Store(cfg::kPlayerCardKeys[static_cast<std::size_t>(n - 1)], "");
      }
    }
  });
}

// Only hides or shows the swatches; the player recorded for the choice is left as it was.
void PlayerSetupScreen::SetSwatchesVisible(bool visible) {
  for (std::string_view swatch : cfg::kSwatchButtons) SetButtonShown(S(swatch), visible);
}

// Closes the swatches and colours the chosen player's label. Nothing is stored here: until the
// screen is confirmed, the label is what carries the choice.
void PlayerSetupScreen::ApplySwatchColor(const platform::Color& color) {
  SetSwatchesVisible(false);
  // The field starts at -1, so a swatch pressed before any colour button ends here, with the
  // swatches already hidden.
  if (colorPickPlayer < 1 || colorPickPlayer > 3) {
    platform::Debug::LogWarning("A colour swatch was pressed before a player's colour button");
    return;
  }
  Widget<platform::Text>(cfg::PlayerName(colorPickPlayer))->set_color(color);
}

}  // namespace game
