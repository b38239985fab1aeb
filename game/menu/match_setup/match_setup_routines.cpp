// The set-up screen's routines: the confirmation with its presentation and
// hand-over to the match, the quick match's presentation and held scene
// load; the portrait fade and the card video.
#include "game/controller/game_manager.h"
#include "game/menu/match_setup/match_setup_internal.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "game/records/setup_entry.h"
#include "game/online/network_relay.h"
#include "game/panels/panel_fader.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/core/engine.h"
#include "platform/services/video.h"
#include "platform/tween/lean_tween.h"

namespace game {

using namespace match_setup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;
using platform::WaitForSeconds;

namespace {

// These four modes share the local match scene; ConfirmSetupRoutine uses this test to choose it.
bool IsLocalMode(const std::string& mode) {
  return mode == cfg::kFirstLocalMode || mode == cfg::kSecondLocalMode || mode == cfg::kThirdLocalMode ||
         mode == cfg::kFourthLocalMode;
}

}  // namespace

// Plays the presentation, except online, and then leaves by one of three ways: the local match
// scene, the notice to the relay, or the match scene for the remaining modes. The two flags say
// which cards were drawn and matter only for the relay's notice.
platform::IEnumerator MatchSetupScreen::ConfirmSetupRoutine(bool firstDrawn, bool secondDrawn) {
  PlayClick();
  if (!ModeIs(cfg::kOnlineMode)) {
    // The presentation: both pictures, no video buttons, the pages to the middle.
    for (const Ref<platform::Image>& image :
         {playerOneCardImage, playerOnePreviewImage, playerTwoCardImage, playerTwoPreviewImage})
      SetAlpha(image, 1.0f);
    SetAlpha(playerOneVideoButton, 0.0f);
    SetAlpha(playerTwoVideoButton, 0.0f);
    if (introPanel != nullptr) LeanTween::moveLocalX(introPanel, -1275.0f, 1.0f).setEase(18);
    // Lasts as long as the slide started above, so the card panel appears once the pages have
    // arrived.
    co_yield WaitForSeconds(1.0f);
    Store(cfg::kCardPanelStateKey, cfg::kCardPanelOpen);
    if (cardPanel != nullptr) cardPanel->PlayAppear();
    if (SoundOn()) {
      if (const Ref<platform::StudioEventEmitter> menu = EmitterNamed(cfg::kMenuMusic)) {
        menu->SetParameter(S(cfg::kMusicStageParameter), 1.0f);
        menu->EventInstance().setVolume(MusicVolume());
      }
      if (const Ref<platform::StudioEventEmitter> second = EmitterNamed(cfg::kSecondMusic))
        second->SetParameter(S(cfg::kMusicStageParameter), 1.0f);
      platform::Debug::Log("set-up screen: music to the match stage");
    }
    co_yield WaitForSeconds(2.0f);
  }
  // Read after the waits, so the way out follows the mode that is stored about three seconds into
  // the presentation.
  const std::string mode = GameMode();
  if (IsLocalMode(mode)) {
    platform::SceneManager::LoadScene(S(cfg::kLocalMatchScene));
    co_return;
  }
  if (mode == cfg::kOnlineMode) {
    std::string firstNotice, secondNotice;
    const std::string firstShown = playerOneNameLabel != nullptr ? Upper(playerOneNameLabel->text()) : std::string();
    const std::string secondShown = playerTwoNameLabel != nullptr ? Upper(playerTwoNameLabel->text()) : std::string();
    if (entryList != nullptr) {
      // Turns the names on the labels back into the entries' own names, so that the notice does
      // not depend on the language shown. A German label is compared with germanName, for example,
      // but e.name is what goes out. A label that matches no entry leaves its notice empty.
      for (const SetupEntry& e : entryList->entries) {
        if (!LanguageIsEnglish() && !LanguageIsGerman()) continue;
        const std::string text = Upper(LanguageIsEnglish() ? e.englishName : e.germanName);
        if (text == firstShown) firstNotice = Upper(e.name);
        if (text == secondShown) secondNotice = Upper(e.name);
      }
    }
    const Ref<NetworkRelay> relay = GameManager::FindLocalRelay();
    if (relay == nullptr) {
      platform::Debug::LogError("set-up screen: no local relay; the card notice is not sent");
      co_return;
    }
    relay->CallCmdShowVariantNotice(firstNotice, secondNotice, firstDrawn, secondDrawn);
    co_yield nullptr;
    co_return;
  }
  // Both values are stored before the load, so that they are in place when the match scene starts.
  Store(cfg::kAnalysisFlagKey, cfg::kAnalysisOff);
  Store(cfg::kNetworkResetKey, cfg::kNetworkResetValue);
  platform::SceneManager::LoadScene(S(cfg::kMatchScene));
  co_yield nullptr;
}

// The same presentation without the mode test and without a scene change. It takes about three
// seconds, one for the slide and two after the card panel appears.
platform::IEnumerator MatchSetupScreen::PresentSetupRoutine() {
  for (const Ref<platform::Image>& image :
       {playerOneCardImage, playerOnePreviewImage, playerTwoCardImage, playerTwoPreviewImage})
    SetAlpha(image, 1.0f);
  SetAlpha(playerOneVideoButton, 0.0f);
  SetAlpha(playerTwoVideoButton, 0.0f);
  if (introPanel != nullptr) LeanTween::moveLocalX(introPanel, -1275.0f, 1.0f).setEase(18);
  co_yield WaitForSeconds(1.0f);
  Store(cfg::kCardPanelStateKey, cfg::kCardPanelOpen);
  if (cardPanel != nullptr) cardPanel->PlayAppear();
  if (SoundOn()) {
    if (const Ref<platform::StudioEventEmitter> menu = EmitterNamed(cfg::kMenuMusic)) {
      menu->SetParameter(S(cfg::kMusicStageParameter), 1.0f);
      menu->EventInstance().setVolume(MusicVolume());
    }
    if (const Ref<platform::StudioEventEmitter> second = EmitterNamed(cfg::kSecondMusic))
      second->SetParameter(S(cfg::kMusicStageParameter), 1.0f);
    platform::Debug::Log("set-up screen: music to the match stage");
  }
  co_yield WaitForSeconds(2.0f);
}

platform::IEnumerator MatchSetupScreen::LoadMatchSceneRoutine() {
  platform::Debug::Log("set-up screen: loading the match");
  float elapsed = 0.0f;
  const std::shared_ptr<platform::AsyncOperation> load = platform::SceneManager::LoadSceneAsync(S(cfg::kMatchScene));
  if (load == nullptr) co_return;
  // Activation is held back so that a quick load does not cut in early. The loop adds up frame
  // times and allows the switch once more than 4 seconds have passed, which at 60 frames a second
  // is after about 240 frames. A slower load then activates as soon as it is ready.
  load->set_allowSceneActivation(false);
  while (!load->isDone()) {
    elapsed += platform::Time::deltaTime();
    if (elapsed > 4.0f) load->set_allowSceneActivation(true);
    co_yield nullptr;
  }
  co_yield nullptr;
}

platform::IEnumerator MatchSetupScreen::ShowPortraitRoutine(int index) {
  pickIdle = true;
  const Ref<platform::Image> portrait = choosingPlayer != 0 ? playerTwoPreviewImage : playerOnePreviewImage;
  if (portrait != nullptr) {
    // A fade still running from an earlier pick would go on changing the alpha, so it is cancelled
    // before the picture is made transparent and faded in again. An entry without a preview
    // texture keeps the sprite already set.
    LeanTween::cancel(portrait->gameObject());
    platform::Color c = portrait->color();
    c.a = 0.0f;
    portrait->set_color(c);
    if (const Ref<platform::RectTransform> rect = portrait->GetComponent<platform::RectTransform>())
      LeanTween::alpha(rect, 1.0f, 0.5f).setEase(2);
    if (const SetupEntry* e = EntryAt(index)) {
      if (e->previewTexture != nullptr) portrait->set_overrideSprite(WholeSprite(e->previewTexture));
    }
  }
  co_yield WaitForSeconds(0.5f);
  co_yield nullptr;
}

platform::IEnumerator MatchSetupScreen::PlayCardVideoRoutine() {
  std::string comparison, address;
  if (entryList != nullptr) {
    for (const SetupEntry& e : entryList->entries) {
      if (LanguageIsEnglish()) {
        comparison = Upper(e.englishName);
      } else if (LanguageIsGerman()) {
        comparison = Upper(e.germanName);
      }
      // The empty Ref at the end makes the whole expression a temporary, and binding it to a const
      // reference keeps it alive for this pass of the loop. It is null when choosingPlayer is
      // neither 0 nor 1.
      const Ref<platform::Text>& label =
          choosingPlayer == 0 ? playerOneNameLabel : (choosingPlayer == 1 ? playerTwoNameLabel : Ref<platform::Text>());
      if (label == nullptr) continue;
      if (comparison == Upper(label->text())) {
        address = e.videoAddress;
        break;
      }
    }
  }
  // Covers both a label that matched no entry and a matching entry without a video; nothing is
  // opened in either case.
  if (address.empty()) {
    co_yield nullptr;
    co_yield nullptr;
    co_return;
  }
  StartCoroutine(OpenVideoRoutine(address));
  co_yield nullptr;
}

// The address is taken by value because the coroutine goes on after its first wait, when the
// caller's local string may be gone; a reference could then dangle.
platform::IEnumerator MatchSetupScreen::OpenVideoRoutine(std::string address) {
  videoOpen = true;
  const GameObjectRef panel = GameObject::Find(cfg::kIntroPanel);
  const Ref<platform::CanvasGroup> group = panel != nullptr ? panel->GetComponent<platform::CanvasGroup>() : nullptr;
  if (group == nullptr) {
    platform::Debug::LogError("set-up screen: no intro panel for the video");
    co_return;
  }
  // Clicks are cut off before the fade starts, so the panel cannot be used while it disappears.
  group->set_blocksRaycasts(false);
  LeanTween::alphaCanvas(group, 0.0f, 0.25f);
  co_yield WaitForSeconds(0.25f);
  // An address that already starts with the complete prefix is used as it is; a longer one without
  // it counts as relative and gets the base address in front.
  if (address.size() >= 4 && address.substr(0, 4) != cfg::kCompleteAddressPrefix)
    address = S(cfg::kVideoBaseAddress) + address;
  if (const GameObjectRef frame = GameObject::Find(cfg::kVideoFrame)) {
    if (const Ref<platform::Transform> child = frame->transform()->Find(cfg::kVideoFrameChild)) {
      if (const Ref<platform::CanvasGroup> g = child->GetComponent<platform::CanvasGroup>()) {
        g->set_alpha(1.0f);
        g->set_blocksRaycasts(true);
      }
    }
  }
  const GameObjectRef playerObject = GameObject::Find(cfg::kVideoPlayer);
  const Ref<platform::VideoStreamPlayer> player =
      playerObject != nullptr ? playerObject->GetComponent<platform::VideoStreamPlayer>() : nullptr;
  if (player == nullptr) {
    platform::Debug::LogError("set-up screen: no video player");
    co_return;
  }
  player->PlayUrl(address);
  co_yield nullptr;
}

// Undoes OpenVideoRoutine: the player is stopped first, then the frame is hidden and stops taking
// clicks, and the intro panel comes back last. Each object is looked up anew and skipped when it
// is not found.
platform::IEnumerator MatchSetupScreen::CloseVideoRoutine() {
  videoOpen = false;
  if (const GameObjectRef playerObject = GameObject::Find(cfg::kVideoPlayer)) {
    if (const Ref<platform::VideoStreamPlayer> player = playerObject->GetComponent<platform::VideoStreamPlayer>())
      player->Stop();
  }
  if (const GameObjectRef frame = GameObject::Find(cfg::kVideoFrame)) {
    if (const Ref<platform::Transform> child = frame->transform()->Find(cfg::kVideoFrameChild)) {
      if (const Ref<platform::CanvasGroup> g = child->GetComponent<platform::CanvasGroup>()) {
        g->set_alpha(0.0f);
        g->set_blocksRaycasts(false);
      }
    }
  }
  if (popupParent != nullptr && !popupParent->activeSelf()) {
    popupParent->SetActive(true);
    if (const Ref<platform::CanvasGroup> g = popupParent->GetComponent<platform::CanvasGroup>()) g->set_alpha(1.0f);
  }
  // Only the main menu mode brings this object back. Its alpha is set to full even when it was
  // active already, since it may be active and still transparent.
  if (ModeIs(cfg::kMainMenuMode) && modeRestoreObject != nullptr) {
    if (!modeRestoreObject->activeSelf()) modeRestoreObject->SetActive(true);
    if (const Ref<platform::CanvasGroup> g = modeRestoreObject->GetComponent<platform::CanvasGroup>()) g->set_alpha(1.0f);
  }
  const GameObjectRef panel = GameObject::Find(cfg::kIntroPanel);
  if (const Ref<platform::CanvasGroup> group = panel != nullptr ? panel->GetComponent<platform::CanvasGroup>() : nullptr) {
    // Clicks are allowed again as the fade begins, a quarter of a second before the panel is fully
    // visible.
    group->set_blocksRaycasts(true);
    LeanTween::alphaCanvas(group, 1.0f, 0.25f);
    co_yield WaitForSeconds(0.25f);
  }
  co_yield nullptr;
}

}  // namespace game
