/*
 * Runs the settings panel and the mode menu, two panels that take each other's place by sliding
 * and fading. The menu slides away, waits half a second, then finds the settings panel by name and
 * opens it; closing that panel either brings the menu back or returns to the title. Both work on
 * the same four card group toggles, and the mode buttons are usable only while at least one of
 * these is on. Choices pass to the next scene through stored settings, which are written before
 * the scene is loaded. Routines started by name must first be registered, which the constructors
 * do.
 */
#include "game/panels/settings_screen.h"

#include "game/names/page_addresses.h"

#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/ui/sliding_panels.h"
#include "game/panels/title_panels_config.h"
#include "game/names/scene_names.h"
#include "game/panels/title_intro.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = settings_config;
namespace tc = title_config;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }

void Click() { GameManager::PlaySoundOneShot(S(tc::kClickSound)); }

// Only the exact on text counts as on. The switch is read from the backend under the store, not
// through GetString as the other settings here are.
bool SoundOn() {
  return app::ProtectedPrefs::Store().Backend().GetString(S(tc::kSoundSwitchKey)) == tc::kSoundOnText;
}

// Gives null both when the object is missing and when it has no emitter, so callers need a single
// test.
Ref<platform::StudioEventEmitter> MenuMusic() {
  const Ref<GameObject> o = GameObject::Find(tc::kMenuMusicObject);
  return o != nullptr ? o->GetComponent<platform::StudioEventEmitter>() : nullptr;
}

Ref<TitleIntro> Title() {
  const Ref<GameObject> o = GameObject::Find(tc::kTitleObjectName);
  return o != nullptr ? o->GetComponent<TitleIntro>() : nullptr;
}

// The three mode buttons usable exactly when one of the four card groups is on.
void SetModeButtons(const std::array<Ref<platform::Button>, 3>& buttons) {
  // A toggle missing from the scene counts as off. If none of the four is found, all three buttons
  // become unusable.
  bool anyOn = false;
  for (std::size_t k = 0; k < 4; ++k) {
    const Ref<platform::Toggle> t = CardGroupToggle(tc::kCardGroupKeys[k]);
    if (t != nullptr && t->isOn()) anyOn = true;
  }
  for (const Ref<platform::Button>& b : buttons)
    if (b != nullptr) b->set_interactable(anyOn);
}

}  // namespace

// The key does two jobs: it is the name of the toggle's object in the scene and the key of its
// stored state. Renaming one without the other breaks the link between them.
Ref<platform::Toggle> CardGroupToggle(std::string_view key) {
  const Ref<GameObject> o = GameObject::Find(key);
  return o != nullptr ? o->GetComponent<platform::Toggle>() : nullptr;
}

bool CardGroupStoredOn(std::string_view key) {
  // A group that was never stored counts as on, so on a first run all groups are chosen and the
  // mode buttons are usable.
  if (!app::ProtectedPrefs::HasKey(S(key))) return true;
  return app::ProtectedPrefs::GetString(S(key)) == tc::kToggleOnText;
}

// ---- SettingsScreen ----

SettingsScreen::SettingsScreen() {
  // The static initialiser runs once, at the first construction, so further panels do not register
  // again. HideRoutine is not registered because it is started directly, with its argument.
  static const bool registered = [] {
    RegisterCoroutine<SettingsScreen>(S(cfg::kShowRoutine), &SettingsScreen::ShowRoutine);
    return true;
  }();
  (void)registered;
}

Ref<platform::RectTransform> SettingsScreen::Rect() const { return GetComponent<platform::RectTransform>(); }

void SettingsScreen::Start() {
  app::ProtectedPrefs::SetString(S(tc::kGameModeKey), S(tc::kMenuModeValue));
  // The menu has to be found before the block below, since CloseAndRestore shows it through this
  // field.
  if (const Ref<GameObject> o = GameObject::Find(tc::kModeMenuObjectName)) modeMenu = o->GetComponent<ModeMenuScreen>();
  if (app::ProtectedPrefs::GetString(S(tc::kReturnToModeMenuKey)) == tc::kFlagOnText) {
    // The flag works once: it is cleared before the panel closes, so the next start does not jump
    // to the mode menu again.
    app::ProtectedPrefs::SetString(S(tc::kReturnToModeMenuKey), S(tc::kFlagOffText));
    refreshLayoutOnReset = false;
    // No click sound here, because no button was pressed.
    CloseAndRestore(false);
  }
}

void SettingsScreen::OnEnable() {
  // Removing the listeners first keeps one of each per button, however often this runs.
  OnDisable();
  if (linkButton != nullptr) {
    // The card guide's button only where this installation sets its page.
    linkButton->gameObject()->SetActive(!pages::Address(pages::kCardGuideVariable).empty());
    linkButton->onClick().AddListener(this, &SettingsScreen::OpenLink);
  }
  if (modeSceneButton != nullptr) modeSceneButton->onClick().AddListener(this, &SettingsScreen::StartModeScene);
  if (backButton != nullptr) backButton->onClick().AddListener(this, &SettingsScreen::CloseWithSound);
  if (secondSceneButton != nullptr) secondSceneButton->onClick().AddListener(this, &SettingsScreen::StartSecondScene);
  if (titleButton != nullptr) titleButton->onClick().AddListener(this, &SettingsScreen::CloseToTitle);
}

// Also called directly before a scene is loaded, so that the buttons do nothing more while the
// change is under way. It therefore has to bear being run twice.
void SettingsScreen::OnDisable() {
  if (linkButton != nullptr) linkButton->onClick().RemoveListener(this, &SettingsScreen::OpenLink);
  if (modeSceneButton != nullptr) modeSceneButton->onClick().RemoveListener(this, &SettingsScreen::StartModeScene);
  if (backButton != nullptr) backButton->onClick().RemoveListener(this, &SettingsScreen::CloseWithSound);
  if (secondSceneButton != nullptr)
    secondSceneButton->onClick().RemoveListener(this, &SettingsScreen::StartSecondScene);
  if (titleButton != nullptr) titleButton->onClick().RemoveListener(this, &SettingsScreen::CloseToTitle);
}

// The panel goes with its scene (left through the panel's records or card
// guide): the next title's panel is not open until it opens.
void SettingsScreen::OnDestroy() { IsOpen = false; }

void SettingsScreen::Open() {
  // This has to come first. A hide routine still in its half-second wait would otherwise fade the
  // cover, and perhaps release the taps, of the panel that has just opened.
  StopClosing();
  IsOpen = true;
  if (layoutHelper != nullptr) layoutHelper->Refresh();
  if (openerButton != nullptr) openerButton->set_interactable(false);
  Click();
  StartCoroutine(S(cfg::kShowRoutine));
  // Everything below concerns music only; with the sound off the panel is already on its way in.
  if (!SoundOn()) return;
  platform::Debug::Log(S(cfg::kOpenLogLine));
  if (const Ref<platform::StudioEventEmitter> music = MenuMusic()) {
    // The emitter is started before its event instance is given a volume and a parameter. The
    // parameter stays at 0 while the panel is open, and CloseToTitle sets it to 1.
    EnsureEmitterPlaying(music);
    music->EventInstance().setVolume(app::ProtectedPrefs::GetFloatOrDefault(S(tc::kMusicVolumeKey), 1.0f));
    music->EventInstance().setParameterValue(tc::kMenuMusicParameter, 0.0f);
  }
}

void SettingsScreen::CloseToTitle() {
  if (layoutHelper != nullptr) layoutHelper->SlideOut();
  // Undoes the lock that Open put on this button.
  if (openerButton != nullptr) openerButton->set_interactable(true);
  Click();
  if (SoundOn()) {
    platform::Debug::Log(S(cfg::kCloseLogLine));
    if (const Ref<platform::StudioEventEmitter> music = MenuMusic()) music->SetParameter(S(tc::kMenuMusicParameter), 1.0f);
  }
  if (const Ref<TitleIntro> title = Title()) title->PlayIntroByName(true);
  // The handle is kept so that StopClosing can end the routine if the panel is opened again too
  // soon.
  hiding_ = StartCoroutine(HideRoutine(true));
  // The panel counts as closed at once, although it is still fading and sliding.
  IsOpen = false;
}

void SettingsScreen::CloseWithSound() { CloseAndRestore(true); }

void SettingsScreen::CloseAndRestore(bool withSound) {
  if (withSound) Click();
  // With false the screen group goes on blocking taps after the panel has faded; only the way back
  // to the title releases it.
  hiding_ = StartCoroutine(HideRoutine(false));
  if (modeMenu != nullptr) modeMenu->StartShow();
  // The toggles go back to their stored states, so changes that were not saved are dropped. For
  // example, a group stored as off but switched on since is off again.
  for (std::string_view key : tc::kCardGroupKeys)
    if (const Ref<platform::Toggle> t = CardGroupToggle(key)) t->set_isOn(CardGroupStoredOn(key));
  // Must follow the loop, as it reads the toggles. The direct call also covers the case where no
  // toggle changed.
  RefreshModeButtons();
}

void SettingsScreen::RefreshModeButtons() {
  std::array<Ref<platform::Button>, 3> buttons;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // A button that is not found stays null in the array, and SetModeButtons passes over it.
    if (const Ref<GameObject> o = GameObject::Find(cfg::kModeButtonNames[i])) buttons[i] = o->GetComponent<platform::Button>();
  }
  SetModeButtons(buttons);
}

void SettingsScreen::OpenLink() {
  Click();
  // The address is looked up again at the press; if it is empty, only the click is heard.
  const std::string address = pages::Address(pages::kCardGuideVariable);
  if (!address.empty()) platform::Application::OpenURL(address);
}

void SettingsScreen::StartModeScene() {
  Click();
  OnDisable();
  // Stored before the load, so that the value is in place whenever the next scene reads it.
  app::ProtectedPrefs::SetString(S(tc::kGameModeKey), S(tc::kSettingsSceneModeValue));
  platform::SceneManager::LoadScene(S(scenes::kMatchSetupSceneName));
}

void SettingsScreen::StartSecondScene() {
  Click();
  OnDisable();
  // The mode value below is the same one that the menu's third button stores; this flag is what
  // tells the two apart in the settings.
  app::ProtectedPrefs::SetString(S(tc::kSecondSceneKey), S(tc::kFlagOnText));
  app::ProtectedPrefs::SetString(S(tc::kGameModeKey), S(tc::kModeValues[2]));
  platform::SceneManager::LoadScene(S(scenes::kRecordsSceneName));
}

// Sets the shown state at once, without tweens. It cancels none either, so a tween still running
// will write over these values.
void SettingsScreen::ResetPanels() {
  if (refreshLayoutOnReset && layoutHelper != nullptr) layoutHelper->Refresh();
  if (screenGroup != nullptr) {
    screenGroup->set_blocksRaycasts(true);
    screenGroup->set_alpha(1.0f);
  }
  if (coverGroup != nullptr) coverGroup->set_alpha(1.0f);
  if (panelGroup != nullptr) {
    panelGroup->set_alpha(1.0f);
    panelGroup->set_blocksRaycasts(true);
  }
  if (const Ref<platform::RectTransform> r = Rect()) r->set_localPosition(platform::Vector3::zero());
}

void SettingsScreen::EnsureEmitterPlaying(const Ref<platform::StudioEventEmitter>& emitter) {
  if (emitter == nullptr) return;
  // Starting from STOPPED means that the emitter is played if the query leaves the variable
  // untouched. Any state other than PLAYING also leads to Play.
  platform::PLAYBACK_STATE state = platform::PLAYBACK_STATE::STOPPED;
  emitter->EventInstance().getPlaybackState(state);
  if (state != platform::PLAYBACK_STATE::PLAYING) emitter->Play();
}

void SettingsScreen::StopClosing() {
  if (hiding_.running()) StopCoroutine(hiding_);
  hiding_ = platform::Coroutine();
  // Stopping the routine does not stop the tweens it has started, so the slide is cancelled here
  // and the fades below, through the object of each group.
  if (const Ref<platform::RectTransform> r = Rect()) LeanTween::cancel(r);
  for (const Ref<platform::CanvasGroup>& g : {screenGroup, panelGroup, coverGroup})
    if (g != nullptr) LeanTween::cancel(g->gameObject());
}

platform::IEnumerator SettingsScreen::ShowRoutine() {
  if (screenGroup != nullptr) {
    // Taps are blocked from the first moment, not only once the fade is done.
    screenGroup->set_blocksRaycasts(true);
    LeanTween::alphaCanvas(screenGroup, 1.0f, 0.5f);
  }
  if (panelGroup != nullptr) {
    LeanTween::alphaCanvas(panelGroup, 1.0f, 0.5f);
    panelGroup->set_blocksRaycasts(true);
  }
  // The slide outlasts the fades by a quarter of a second, and its easing runs a little past the
  // shown position before settling there.
  if (const Ref<platform::RectTransform> r = Rect()) LeanTween::moveY(r, cfg::kShownY, 0.75f).setEaseOutBack();
  if (coverGroup != nullptr) coverGroup->set_alpha(1.0f);
  co_yield nullptr;
}

platform::IEnumerator SettingsScreen::HideRoutine(bool release) {
  if (screenGroup != nullptr) LeanTween::alphaCanvas(screenGroup, 0.0f, 0.5f);
  if (const Ref<platform::RectTransform> r = Rect()) LeanTween::moveY(r, cfg::kHiddenY, 0.75f).setEaseOutBack();
  if (panelGroup != nullptr) {
    LeanTween::alphaCanvas(panelGroup, 0.0f, 0.5f);
    panelGroup->set_blocksRaycasts(false);
  }
  // The wait matches the 0.5 s fade: the cover starts to fade only when the panel is gone and is
  // clear after about 1 s, while the slide ends at 0.75 s.
  co_yield platform::WaitForSeconds(0.5f);
  if (coverGroup != nullptr) LeanTween::alphaCanvas(coverGroup, 0.0f, 0.5f);
  // Comes after the wait, so that taps cannot reach what lies beneath while the panel is still
  // visible.
  if (release && screenGroup != nullptr) screenGroup->set_blocksRaycasts(false);
  co_yield nullptr;
}

// ---- ModeMenuScreen ----

ModeMenuScreen::ModeMenuScreen() {
  static const bool registered = [] {
    RegisterCoroutine<ModeMenuScreen>(S(cfg::kShowRoutine), &ModeMenuScreen::ShowRoutine);
    RegisterCoroutine<ModeMenuScreen>(S(cfg::kHideAndOpenSettingsRoutine), &ModeMenuScreen::HideAndOpenSettingsRoutine);
    return true;
  }();
  (void)registered;
}

void ModeMenuScreen::Start() {
  auto child = [this](int i) -> Ref<platform::Button> {
    // Guards the index: with four children the valid ones are 0 to 3, so child(4) gives null and
    // the settings button stays unset. Child 0 is not used.
    if (transform()->childCount() <= i) return nullptr;
    return transform()->GetChild(i)->GetComponent<platform::Button>();
  };
  if (modeButton1 == nullptr) modeButton1 = child(1);
  if (modeButton2 == nullptr) modeButton2 = child(2);
  if (modeButton3 == nullptr) modeButton3 = child(3);
  if (settingsButton == nullptr) settingsButton = child(4);
  // The buttons taken here were not there when the menu was enabled.
  Subscribe();
}

void ModeMenuScreen::OnEnable() { Subscribe(); }

void ModeMenuScreen::OnDisable() { Unsubscribe(); }

// Runs on enabling and again from Start, so it first removes what an earlier call added.
void ModeMenuScreen::Subscribe() {
  Unsubscribe();
  if (modeButton1 != nullptr) modeButton1->onClick().AddListener(this, &ModeMenuScreen::StartFirstMode);
  if (modeButton2 != nullptr) modeButton2->onClick().AddListener(this, &ModeMenuScreen::StartSecondMode);
  if (modeButton3 != nullptr) modeButton3->onClick().AddListener(this, &ModeMenuScreen::StartThirdMode);
  if (settingsButton != nullptr) settingsButton->onClick().AddListener(this, &ModeMenuScreen::OpenSettings);
  // A toggle change refreshes the mode buttons at once.
  for (std::size_t k = 0; k < 4; ++k)
    if (const Ref<platform::Toggle> t = CardGroupToggle(title_config::kCardGroupKeys[k]))
      t->onValueChanged().AddListener(this, "RefreshModeButtons", [this](bool) { RefreshModeButtons(); });
}

void ModeMenuScreen::Unsubscribe() {
  if (modeButton1 != nullptr) modeButton1->onClick().RemoveListener(this, &ModeMenuScreen::StartFirstMode);
  if (modeButton2 != nullptr) modeButton2->onClick().RemoveListener(this, &ModeMenuScreen::StartSecondMode);
  if (modeButton3 != nullptr) modeButton3->onClick().RemoveListener(this, &ModeMenuScreen::StartThirdMode);
  if (settingsButton != nullptr) settingsButton->onClick().RemoveListener(this, &ModeMenuScreen::OpenSettings);
  // Lambdas cannot be compared, so the toggle listeners are removed by owner and name; the name
  // must match the one used in Subscribe. Toggles that have gone by now are skipped.
  for (std::size_t k = 0; k < 4; ++k)
    if (const Ref<platform::Toggle> t = CardGroupToggle(title_config::kCardGroupKeys[k]))
      t->onValueChanged().RemoveListener(this, "RefreshModeButtons");
}

void ModeMenuScreen::StartFirstMode() { StartMode(tc::kModeValues[0]); }
void ModeMenuScreen::StartSecondMode() { StartMode(tc::kModeValues[1]); }
void ModeMenuScreen::StartThirdMode() { StartMode(tc::kModeValues[2]); }

// All three modes load the same scene and differ only in the stored value.
void ModeMenuScreen::StartMode(std::string_view value) {
  Click();
  // Saved before the scene and its toggles go; CardGroupStoredOn reads these values back later.
  SaveCardGroupToggles();
  app::ProtectedPrefs::SetString(S(tc::kGameModeKey), S(value));
  platform::SceneManager::LoadScene(S(scenes::kMatchSetupSceneName));
}

void ModeMenuScreen::SaveCardGroupToggles() {
  for (std::string_view key : tc::kCardGroupKeys) {
    const Ref<platform::Toggle> t = CardGroupToggle(key);
    if (t == nullptr) continue;  // a scene without that toggle stores nothing for it
    app::ProtectedPrefs::SetString(S(key), S(t->isOn() ? tc::kToggleOnText : tc::kToggleOffText));
  }
}

void ModeMenuScreen::OpenSettings() {
  Click();
  if (const Ref<TitleIntro> title = Title()) title->PlayIntroByName(true);
  StartCoroutine(S(cfg::kHideAndOpenSettingsRoutine));
}

void ModeMenuScreen::RefreshModeButtons() { SetModeButtons({modeButton1, modeButton2, modeButton3}); }

// Lets the settings panel start the routine on the menu itself, so that it runs as the menu's own
// and not as one of the closing panel.
void ModeMenuScreen::StartShow() { StartCoroutine(S(cfg::kShowRoutine)); }

platform::IEnumerator ModeMenuScreen::ShowRoutine() {
  if (screenGroup != nullptr) screenGroup->set_blocksRaycasts(true);
  for (const Ref<platform::CanvasGroup>& g : {screenGroup, coverGroup, panelGroup})
    if (g != nullptr) LeanTween::alphaCanvas(g, 1.0f, 0.5f);
  if (panelGroup != nullptr) panelGroup->set_blocksRaycasts(true);
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
    LeanTween::moveY(r, cfg::kShownY, 0.75f).setEaseOutBack();
  // The layout is refreshed once the fades have ended, with 0.25 s of the slide still to go.
  co_yield platform::WaitForSeconds(0.5f);
  if (layoutHelper != nullptr) layoutHelper->Refresh();
  co_yield nullptr;
}

platform::IEnumerator ModeMenuScreen::HideAndOpenSettingsRoutine() {
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
    LeanTween::moveY(r, cfg::kHiddenY, 0.75f).setEaseOutBack();
  // It fades as it goes and takes no taps until it shows again: on a screen
  // taller than the layout (held upright) its resting place above still
  // reaches into the top of the screen, over the title's buttons.
  if (panelGroup != nullptr) {
    LeanTween::alphaCanvas(panelGroup, 0.0f, 0.5f);
    panelGroup->set_blocksRaycasts(false);
  }
  // Half a second is the length of the fade, so the menu is invisible before the settings panel
  // starts to come in.
  co_yield platform::WaitForSeconds(0.5f);
  if (const Ref<GameObject> o = GameObject::Find(tc::kSettingsObjectName)) {
    if (const Ref<SettingsScreen> settings = o->GetComponent<SettingsScreen>()) settings->Open();
  }
  co_yield nullptr;
}

}  // namespace game
