// The set-up screen's frame: the notice popup kept in place, the list grid,
// the page switch and confirm buttons by mode and choice, the back key; the
// page switch, the video button and its reveal, the quick match of the
// card-detail mode and the menu music.
#include "game/effects/board_effects.h"
#include "game/menu/match_setup/match_setup_internal.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "game/panels/panel_fader.h"
#include "game/panels/online_menu_panel.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"

namespace game {

using namespace match_setup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

// The computer opponent's mode of a level text "1" to "5"; any other text
// is kept as it is.
std::string ComputerModeOfLevel(const std::string& level) {
  // The length test comes first, so indexing level[0] is valid and an empty text falls through
  // unchanged. Level "3" gives index 2 of kAiModes, while "0", "6" and "10" come back as they are.
  if (level.size() == 1 && level[0] >= '1' && level[0] <= '5')
    return S(cfg::kAiModes[static_cast<std::size_t>(level[0] - '1')]);
  return level;
}

}  // namespace

// Runs again on each frame in which Update finds the popup, so it sets fixed values only; a
// relative move or scale here would add up from frame to frame. The popup must not be null, but a
// missing popupParent or RectTransform just skips that part.
void MatchSetupScreen::LayOutNoticePopup(const GameObjectRef& popup) {
  if (popupParent != nullptr) popup->transform()->SetParent(popupParent->transform(), false);
  if (const Ref<platform::RectTransform> rect = popup->GetComponent<platform::RectTransform>()) {
    // Each call changes one axis and reads the other back, so the four together set the left,
    // right, top and bottom insets. Equal insets on opposite sides keep the popup centred between
    // its anchors.
    rect->set_offsetMin({2080.0f, rect->offsetMin().y});
    rect->set_offsetMax({-2080.0f, rect->offsetMax().y});
    rect->set_offsetMax({rect->offsetMax().x, -1029.0f});
    rect->set_offsetMin({rect->offsetMin().x, 1029.0f});
  }
  popup->transform()->set_localScale({1.25f, 1.25f, 1.25f});
}

// The order of the steps matters for the buttons: steps 4, 6 and 7 may all set the confirm button
// in one frame, and the last one to write wins. In the online mode that is always step 7.
void MatchSetupScreen::Update() {
  // 1. The notice popup.
  if (const GameObjectRef popup = GameObject::Find(cfg::kNoticePopup)) LayOutNoticePopup(popup);
  // 2. Search focus.
  if (const GameObjectRef field = GameObject::Find(cfg::kSearchField)) {
    if (const Ref<platform::InputField> input = field->GetComponent<platform::InputField>();
        input != nullptr && input->isFocused())
      ClearSearchHint();
  }
  // 3. The grid.
  const float top = hasFeaturedRow ? cfg::kTopFeatured : cfg::kTopPlain;
  const std::vector<GameObjectRef> items = GameObject::FindGameObjectsWithTag(cfg::kListItemTag);
  // The cell follows from the item's place in the tag search alone, four to a row. Item 5 lands in
  // column 1 (5 % 4) of row 1 (5 / 4), one column step right of the first cell and one row step
  // down.
  for (std::size_t j = 0; j < items.size(); ++j) {
    const float x = static_cast<float>(j % 4) * cfg::kColumnStep;
    const float y = top - static_cast<float>(j / 4) * cfg::kRowStep;
    const platform::Vector3 local{x + cfg::kFirstColumnX, y, 0.0f};
    if (items[j]->transform()->localPosition() != local) items[j]->transform()->set_localPosition(local);
    if (const Ref<platform::RectTransform> rect = items[j]->GetComponent<platform::RectTransform>()) {
      const platform::Vector2 anchored{x + cfg::kFirstColumnX + cfg::kAnchoredOffsetX, y};
      if (rect->anchoredPosition() != anchored) rect->set_anchoredPosition(anchored);
    }
  }
  // 4. The choice-required modes.
  const std::string mode = GameMode();
  if (mode == cfg::kSecondLocalMode || (mode == cfg::kOnlineMode && !FriendMatch())) {
    // Choice 0 counts as not chosen yet in these modes. Both buttons are set on every frame, so
    // they lock again if a choice goes back to 0.
    SetButtonInteractable(pageSwitchButton, playerOneChoice != 0);
    SetButtonInteractable(confirmButton, playerTwoChoice != 0);
  }
  // 5. The back key.
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) {
    PlayClick();
    // While a video is open the key closes only that. RevealPanel clears videoOpen, so the next
    // press leaves the scene.
    if (videoOpen) {
      RevealPanel();
    } else {
      platform::SceneManager::LoadScene(S(mode == cfg::kCardDetailMode ? cfg::kCardDetailScene : cfg::kMenuScene));
    }
  }
  // 6. The guided set-up.
  if (Guided()) {
    // The guided step only ever unlocks: a page counts as chosen once its name label has text, and
    // an empty label leaves the button as it was.
    if (playerOneNameLabel != nullptr && !playerOneNameLabel->text().empty())
      SetButtonInteractable(pageSwitchButton, true);
    if (playerTwoNameLabel != nullptr && !playerTwoNameLabel->text().empty()) SetButtonInteractable(confirmButton, true);
  }
  // 7. Online readiness.
  if (mode == cfg::kOnlineMode) {
    const bool two = GameObject::FindGameObjectsWithTag(cfg::kPlayerObjectTag).size() == 2;
    // Exactly two player objects are needed, so one or three keep the button locked. A friend
    // match is spared the test of player two's choice. The result is written either way and
    // replaces what the earlier steps set.
    const bool ready = two && Stored(cfg::kSharedStatusKey) == cfg::kSharedStatusOff &&
                       !(!FriendMatch() && playerTwoChoice == 0);
    SetButtonInteractable(confirmButton, ready);
  }
}

// Switches between the two players' pages, except in two modes that use the same button for
// something else and return early: the card-detail mode starts a match, and the online menu mode
// hands the press to its panel. Neither changes choosingPlayer.
void MatchSetupScreen::SwitchPage() {
  if (Guided() && playerTwoChoice == -1) {
    StartCoroutine(BoardEffects::SpawnEffectAtPointScaled(false, 0, true, GameObject::Find(cfg::kPointerAnchor), 0.0f,
                                                          500.0f, 0.0f));
  }
  const std::string mode = GameMode();
  if (mode == cfg::kCardDetailMode) {
    StartQuickMatch(Stored(cfg::kFirstCardKey), Stored(cfg::kCardDetailCardKey), Stored(cfg::kCardDetailLevelKey));
    return;
  }
  // The placeholder is ordinary text in the field, so it has to be compared to tell a typed search
  // from the hint. A typed search is dropped by filtering with empty text, and the hint goes back
  // in last, once searchArmed is off.
  if (searchField != nullptr && !searchField->text().empty() && searchField->text() != searchPlaceholder) {
    searchField->set_text("");
    FilterListBySearch("");
    searchArmed = false;
    searchField->set_text(searchPlaceholder);
  }
  if (mode == cfg::kOnlineMenuMode) {
    PlayClick();
    if (const GameObjectRef menu = GameObject::Find(cfg::kOnlineMenuObject)) {
      if (const Ref<OnlineMenuPanel> panel = menu->GetComponent<OnlineMenuPanel>()) panel->InvokeNamedAction();
    }
    return;
  }
  const int previous = choosingPlayer;
  choosingPlayer = previous == 0 ? 1 : 0;
  const bool modeC = mode == cfg::kOnlineMode || mode == cfg::kSecondLocalMode;
  // True when the page being opened is player one's. Going from player 0 to player 1 it is false,
  // so player one's images get alpha 0, player two's get 1 and the intro panel slides to -2560.
  const bool toOne = previous != 0;
  SetAlpha(playerOneCardImage, toOne ? 1.0f : 0.0f);
  SetAlpha(playerOnePreviewImage, toOne ? 1.0f : 0.0f);
  SetAlpha(playerTwoCardImage, toOne ? 0.0f : 1.0f);
  SetAlpha(playerTwoPreviewImage, toOne ? 0.0f : 1.0f);
  auto parentAlpha = [](const Ref<platform::Button>& b, float alpha) {
    if (b == nullptr || b->transform()->parent() == nullptr) return;
    // The alpha goes to the canvas group on the button's parent, so whatever else sits under that
    // parent fades with it. A missing button, parent or group is skipped.
    if (const Ref<platform::CanvasGroup> g = b->transform()->parent()->GetComponent<platform::CanvasGroup>())
      g->set_alpha(alpha);
  };
  parentAlpha(playerOneVideoButton, toOne ? 1.0f : 0.0f);
  parentAlpha(playerTwoVideoButton, toOne ? 0.0f : 1.0f);
  if (toOne) {
    SetCaption(pageSwitchButton, modeC ? chooseRivalCardCaption : toPlayerTwoCaption);
    PlaySound(cfg::kPageOneSound);
  } else {
    SetCaption(pageSwitchButton, modeC ? chooseOwnCardCaption : promptDefault);
    PlaySound(cfg::kPageTwoSound);
  }
  if (introPanel != nullptr) LeanTween::moveLocalX(introPanel, toOne ? 0.0f : -2560.0f, 0.5f).setEase(18);
}

void MatchSetupScreen::PlayCardVideo() {
  if (screenGroup != nullptr) {
    screenGroup->set_alpha(0.0f);
    // A group with alpha 0 still catches taps, so raycasts are turned off as well.
    // UnblockSetupPanel is called later, from RevealPanel.
    screenGroup->set_blocksRaycasts(false);
  }
  if (platform::Application::internetReachability() == platform::NetworkReachability::NotReachable) {
    const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kNoConnectionPrefab));
    const GameObjectRef canvas = GameObject::Find(cfg::kCanvasName);
    if (prefab != nullptr && canvas != nullptr) {
      platform::Object::Instantiate(prefab, canvas->transform());
    } else {
      platform::Debug::LogError("set-up screen: no connection notice to show");
    }
    return;
  }
  if (SoundOn()) {
    PlayClick();
    SetEmitterVolumes({cfg::kMenuMusic, cfg::kThirdMusic, cfg::kSecondMusic}, 0.0f);
  }
  // The test keeps a second press from starting the routine again while a video is open.
  if (!videoOpen) StartCoroutine(S(cfg::kPlayCardVideoRoutine));
}

void MatchSetupScreen::RevealPanel() {
  if (screenGroup != nullptr && (ModeIs(cfg::kMainMenuMode) || ModeIs(cfg::kFirstLocalMode))) {
    LeanTween::alphaCanvas(screenGroup, 1.0f, 0.25f).setDelay(1.0f);
    // The delay matches that of the fade, so the panel is unblocked as the fade begins, a quarter
    // of a second before it is fully visible.
    LeanTween::delayedCall(1.0f, [self = Ref<MatchSetupScreen>(this)] {
      if (self != nullptr) self->UnblockSetupPanel();
    });
  }
  videoOpen = false;
  if (SoundOn()) {
    PlayClick();
    // Gives the volume back to the same three emitters that PlayCardVideo silenced.
    SetEmitterVolumes({cfg::kMenuMusic, cfg::kSecondMusic, cfg::kThirdMusic}, MusicVolume());
  }
  StartCoroutine(S(cfg::kCloseVideoRoutine));
}

// Writes the whole match set-up to the store, then starts the presentation and the scene load.
// Keep new settings above the StartCoroutine calls, so that they are stored before either routine
// runs.
void MatchSetupScreen::StartQuickMatch(const std::string& firstCard, const std::string& secondCard,
                                       const std::string& level) {
  if (cardPanel != nullptr) {
    if (const Ref<platform::CanvasGroup> g = cardPanel->GetComponent<platform::CanvasGroup>()) g->set_blocksRaycasts(true);
  }
  platform::ILocalUser& user = platform::Social::localUser();
  Store(cfg::kPlayerCountKey, cfg::kLocalPlayerCount);
  Store(PlayerKey(1, cfg::kNameSuffix), user.authenticated() ? user.userName() : S(cfg::kFirstPlayerDefaultName));
  Store(PlayerKey(2, cfg::kNameSuffix), cfg::kSecondPlayerDefaultName);
  Store(PlayerKey(1, cfg::kColourSuffix), cfg::kFirstPlayerColour);
  Store(PlayerKey(2, cfg::kColourSuffix), cfg::kSecondPlayerColour);
  Store(cfg::kAnalysisFlagKey, cfg::kAnalysisOff);
  Store(cfg::kFirstPlayerTypeKey, cfg::kHumanPlayerText);
  Store(PlayerKey(1, cfg::kCardOptionSuffix), cfg::kCardOptionCard);
  // This key takes the level text as given, joined to a fixed prefix, while the per-seat key
  // further down takes the mapped computer mode. For level "2" that is the prefix plus "2" here
  // and kAiModes[1] there.
  Store(cfg::kSecondPlayerTypeKey, S(cfg::kPlayerTypeText) + level);
  Store(PlayerKey(2, cfg::kCardOptionSuffix), cfg::kCardOptionCard);
  // Card names are stored in upper case, so compare against these keys in upper case too.
  Store(cfg::kFirstCardKey, Upper(firstCard));
  Store(cfg::kSecondCardKey, Upper(secondCard));
  Store(cfg::kOnlineModeKey, cfg::kOnlineModeOff);
  Store(cfg::kOnlineModeFlagKey, cfg::kModeFlagOff);
  Store(cfg::kLocalMatchModeKey, cfg::kModeFlagOn);
  Store(cfg::kCardDealModeKey, cfg::kModeFlagOff);
  Store(cfg::kAnalysisFlagKey, cfg::kAnalysisOff);
  Store(cfg::kCardDetailModeKey, cfg::kModeFlagOn);
  Store(cfg::kGuidedKey, cfg::kOffText);
  Store(cfg::kNetworkResetKey, cfg::kNetworkResetValue);
  // The match scene tells a person from the computer by the per-seat type.
  Store(PlayerKey(1, cfg::kPlayerTypeSuffix), cfg::kHumanPlayerText);
  Store(PlayerKey(2, cfg::kPlayerTypeSuffix), ComputerModeOfLevel(level));
  platform::Debug::Log("set-up screen: quick match against the computer, level " + level);
  // Both routines are started in the same call, so the load routine does not wait here for the
  // presentation to end.
  StartCoroutine(PresentSetupRoutine());
  StartCoroutine(S(cfg::kLoadMatchSceneRoutine));
}

void MatchSetupScreen::ResumeMenuMusic() {
  if (!SoundOn()) return;
  const bool online = ModeIs(cfg::kOnlineMode);
  const std::string_view name = online ? cfg::kOnlineMusic : cfg::kMenuMusic;
  if (const Ref<platform::StudioEventEmitter> emitter = EmitterNamed(name)) {
    // Only the online emitter is started when it is not playing. The menu emitter just has its
    // layer parameter and volume set.
    if (online) PlayIfStopped(*emitter);
    emitter->SetParameter(S(cfg::kMusicLayerParameter), 0.0f);
    emitter->EventInstance().setVolume(MusicVolume());
  } else {
    platform::Debug::LogWarning("set-up screen: no music emitter " + S(name));
  }
  platform::Debug::Log(online ? "set-up screen: online music resumed" : "set-up screen: menu music resumed");
}

void MatchSetupScreen::PlayIfStopped(platform::StudioEventEmitter& emitter) {
  if (!IsEmitterPlaying(emitter)) emitter.Play();
}

bool MatchSetupScreen::IsEmitterPlaying(const platform::StudioEventEmitter& emitter) {
  // Starts as STOPPED, so a query that leaves the variable untouched reads as not playing.
  platform::PLAYBACK_STATE state = platform::PLAYBACK_STATE::STOPPED;
  emitter.EventInstance().getPlaybackState(state);
  // PLAYING alone counts; in any other state PlayIfStopped calls Play.
  return state == platform::PLAYBACK_STATE::PLAYING;
}

}  // namespace game
