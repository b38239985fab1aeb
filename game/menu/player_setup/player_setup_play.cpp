// Leaving the player set-up screen: the local match's play handler (checks,
// then the stored set-up and the match scene), the four online handlers
// (the device's profile and one lobby request) and the way back.
#include <array>

#include "game/menu/player_setup/card_compatibility.h"
#include "game/menu/player_setup/player_setup_internal.h"
#include "game/menu/player_setup/player_setup_screen.h"
#include "game/records/card_catalog.h"
#include "game/names/scene_names.h"
#include "match/game_match.h"
#include "platform/core/scene.h"

namespace game {

using namespace player_setup;
using platform::GameObject;
using platform::Ref;

namespace {

void LoadScene(std::string_view name) { platform::SceneManager::LoadScene(S(name)); }

}  // namespace

// Takes two card texts as stored. ConfirmPlayersAndPlay leaves out pairs with an empty card, so it
// asks here just about two chosen cards.
bool PlayerSetupScreen::CardsCompatible(const std::string& first, const std::string& second) const {
  // In a scene with the match controller its card definitions decide;
  // elsewhere the rules engine's combination rules do.
  if (GameObject::Find(match::GameMatch::kControllerObjectName) != nullptr) {
    return CardCatalog::AreCardsCompatible(first, second);
  }
  return CardCatalog::AreCardsCompatible(RulesCardDefinitions(), first, second);
}

// Shows a message in the picker's name text, switching that object on first because it may be
// hidden. The result is the constant false, which ConfirmPlayersAndPlay ignores. A missing text
// object throws, so callers need a Guarded around them.
bool PlayerSetupScreen::MarkerMessage(const std::string& text) {
  SetChildActive(cfg::kPickerNameText, true);
  ChildWidget<platform::Text>(cfg::kPickerNameText)->set_text(text);
  return false;
}

// Works in two phases: first look-ups and checks that write no setting, then storing and the scene
// change. A failed check shows its message and returns from the lambda, which leaves the player on
// this screen. A missing widget throws out to Guarded, which logs it.
void PlayerSetupScreen::ConfirmPlayersAndPlay() {
  Guarded("Play", [&] {
    // The arrays below have three slots, so the count must not exceed 3. With two players the
    // third slot stays null, and the loops and pairs must keep away from it.
    const int count = PlayerCountFromDropdown();
    std::array<Ref<platform::InputField>, 3> fields;
    std::array<Ref<platform::Text>, 3> labels;
    std::array<Ref<platform::Toggle>, 3> cardToggles;
    for (int n = 1; n <= count; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      fields[i] = ChildWidget<platform::InputField>(cfg::NameField(n));
      labels[i] = ChildWidget<platform::Text>(cfg::PlayerName(n));
      cardToggles[i] = ChildWidget<platform::Toggle>(cfg::CardToggle(n));
    }
    // The checks come first: a set-up that fails one is not stored, and the
    // player is told what to change.
    std::vector<std::pair<int, int>> pairs = {{1, 2}};
    // Pairs with player 3 are added only for three players; with two they would dereference the
    // null third slot.
    if (count == 3) pairs = {{1, 2}, {2, 3}, {1, 3}};
    for (const auto& [a, b] : pairs) {
      // Names are compared as typed, before defaults are filled in. Two empty fields therefore
      // count as the same name and stop here, so at most one seat can reach the default-name step
      // below.
      if (fields[static_cast<std::size_t>(a - 1)]->text() == fields[static_cast<std::size_t>(b - 1)]->text()) {
        MarkerMessage(S(cfg::kSameNamesText));
        return;
      }
    }
    for (const auto& [a, b] : pairs) {
      if (labels[static_cast<std::size_t>(a - 1)]->color() == labels[static_cast<std::size_t>(b - 1)]->color()) {
        MarkerMessage(S(cfg::kSameColoursText));
        return;
      }
    }
    for (int n = 1; n <= count; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      // A label that still reads exactly "Player 2" is taken as a seat without a chosen card. That
      // is refused if the seat's card toggle is on and accepted if it is off.
      if (labels[i]->text() == cfg::kDefaultTexts[i] && cardToggles[i]->isOn()) {
        MarkerMessage(S(cfg::kNoCardChosenText));
        return;
      }
    }
    std::vector<std::pair<int, int>> cardPairs = {{1, 2}};
    if (count == 3) cardPairs = {{1, 2}, {1, 3}, {3, 2}};
    for (const auto& [a, b] : cardPairs) {
      const std::string first = Stored(cfg::kPlayerCardKeys[static_cast<std::size_t>(a - 1)]);
      const std::string second = Stored(cfg::kPlayerCardKeys[static_cast<std::size_t>(b - 1)]);
      // A seat without a stored card has nothing to clash with, so its pairs are skipped.
      if (!first.empty() && !second.empty() && !CardsCompatible(first, second)) {
        MarkerMessage(S(cfg::kIncompatibleCardsText));
        return;
      }
    }

    // 1-4: the set-up as the match start-up reads it.
    Store(cfg::kPlayModeKey, cfg::kOfflinePlayMode);
    Store(cfg::kLocalPlayerCountKey, std::to_string(count));
    // The same text names the widget and the setting: NameField(n) was the look-up name above and
    // is the key here. Renaming the scene object would also change the key that the match start-up
    // reads.
    for (int n = 1; n <= count; ++n) Store(cfg::NameField(n), fields[static_cast<std::size_t>(n - 1)]->text());
    for (int n = 1; n <= count; ++n) Store(cfg::ColourButton(n), ColourText(labels[static_cast<std::size_t>(n - 1)]->color()));
    // The order has to match kAiModeTexts, because the index links the two: if the icon shows
    // aiModeSprite3, k is 2 and kAiModeTexts[2] is stored.
    const Ref<platform::Sprite> sprites[5] = {aiModeSprite1, aiModeSprite2, aiModeSprite3, aiModeSprite4, aiModeSprite5};
    for (int n = 1; n <= count; ++n) {
      const std::string typeName = cfg::TypeToggle(n);
      const Ref<GameObject> typeObject = CanvasChild(typeName);
      // The toggle being on means a human; otherwise the computer level is read back from the
      // picture on the toggle's icon.
      if (ComponentOf<platform::Toggle>(typeObject, typeName)->isOn()) {
        Store(typeName, cfg::kHumanText);
      } else if (const Ref<platform::Transform> icon = typeObject->transform()->Find(cfg::kIconChildName)) {
        const Ref<platform::Image> image = icon->GetComponent<platform::Image>();
        const platform::Sprite* shown = image != nullptr ? image->sprite().get() : nullptr;
        for (std::size_t k = 0; k < 5; ++k) {
          // Sprites are compared by identity, not by content. The null test comes first because an
          // icon without a sprite would otherwise match an unassigned aiModeSprite.
          if (shown != nullptr && shown == sprites[k].get()) {
            Store(typeName, cfg::kAiModeTexts[k]);
            break;
          }
        }
      }
      Store(cfg::CardToggle(n), cardToggles[static_cast<std::size_t>(n - 1)]->isOn() ? cfg::kCardText : cfg::kNoCardText);
    }
    // 9. An empty name becomes the player's default.
    for (int n = 1; n <= count; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      if (!fields[i]->text().empty()) continue;
      // The default goes into the field and over the empty text stored earlier, so screen and
      // setting agree. An empty second seat becomes "Player 2".
      fields[i]->set_text(S(cfg::kDefaultTexts[i]));
      Store(cfg::NameField(n), cfg::kDefaultTexts[i]);
    }
    // 10.
    Store(cfg::kNetworkResetKey, cfg::kNetworkResetText);
    // Comes last because the match reads these settings; an exception further up skips the load.
    LoadScene(scenes::kMatchSceneName);
  });
}

// Shared by the four online handlers, which call it inside Guarded since its look-ups can throw.
// Find and create pass true, so an empty rating gets the default; refresh and join pass false and
// leave it alone. The name is stored even when it is empty, so handlers that need one check it
// themselves.
void PlayerSetupScreen::StoreOnlineProfile(bool ratingStep) {
  Store(cfg::kOnlinePlayerCountKey, PlayerCountFromDropdown() == 3 ? "3" : "2");
  Store(cfg::kOnlineNameKey, ChildWidget<platform::InputField>(cfg::NameField(1))->text());
  if (ratingStep && Stored(cfg::kRatingKey).empty()) Store(cfg::kRatingKey, cfg::kDefaultRatingText);
  Store(cfg::kOnlineColourKey, ColourText(ChildWidget<platform::Text>(cfg::PlayerName(1))->color()));
}

void PlayerSetupScreen::ConfirmProfileAndPlay() {
  Guarded("Find a match", [&] {
    StoreOnlineProfile(true);
    // The check follows the storing on purpose of keeping the profile: with an empty name the
    // count, rating and colour are saved, but no request is made and the scene stays.
    if (ChildWidget<platform::InputField>(cfg::NameField(1))->text().empty()) return;
    Store(cfg::kFindRequestKey, cfg::kFindRequestText);
    LoadScene(scenes::kMatchSceneName);
  });
}

// Follows the same path as ConfirmProfileAndPlay, including the stop on an empty name, but leaves
// the create request.
void PlayerSetupScreen::ConfirmProfileVariants() {
  Guarded("Create a lobby match", [&] {
    StoreOnlineProfile(true);
    if (ChildWidget<platform::InputField>(cfg::NameField(1))->text().empty()) return;
    Store(cfg::kCreateRequestKey, cfg::kCreateRequestText);
    LoadScene(scenes::kMatchSceneName);
  });
}

// Needs no name. The old entries are overwritten with empty text, 20 times 3 keys, before the
// request is stored and the scene loads, so no stale match is left in the settings.
void PlayerSetupScreen::ConfirmProfileAndRefreshList() {
  Guarded("Refresh the lobby", [&] {
    StoreOnlineProfile(false);
    for (int n = 1; n <= cfg::kLobbyEntryCount; ++n) {
      for (std::string_view suffix : cfg::kLobbySuffixes) Store(S(cfg::kLobbyPrefix) + std::to_string(n) + S(suffix), "");
    }
    Store(cfg::kRefreshRequestKey, cfg::kRefreshRequestText);
    LoadScene(scenes::kMatchSceneName);
  });
}

void PlayerSetupScreen::ConfirmProfileAndJoin() {
  Guarded("Join a lobby match", [&] {
    const Ref<platform::Dropdown> list = Widget<platform::Dropdown>(cfg::kMatchListDropdown);
    // Checked before anything is stored, so pressing join on an empty list changes no setting.
    if (list->options().empty()) return;
    StoreOnlineProfile(false);
    Store(cfg::kJoinRequestKey, cfg::kJoinRequestText);
    // The drop-down counts from 0 and the stored choice from 1: the third option has value 2 and
    // is stored as "3".
    Store(cfg::kJoinEntryKey, std::to_string(list->value() + 1));
    LoadScene(scenes::kMatchSceneName);
  });
}

// Stores nothing itself, so names typed but not confirmed are not saved by going back.
void PlayerSetupScreen::ReturnToMenu() { LoadScene(scenes::kMenuSceneName); }

}  // namespace game
