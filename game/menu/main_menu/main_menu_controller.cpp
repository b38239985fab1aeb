/*
 * Runs the main menu: an intro brings in the banners and three mode buttons, a tap chooses a mode,
 * and coroutines animate the menu away before the online menu or the next scene takes over. Start
 * records the rest positions that later moves return to. A tap made before choiceReady is set is
 * kept in pendingChoice, and IntroRoutine opens it at its end. The centre and right choices write
 * the mode settings first, then hold their scene in sceneLoad until WaitAndActivate lets it in.
 * CancelRoutine and BackFromOnlineRoutine bring the buttons home and reconnect them.
 */
#include "game/menu/main_menu/main_menu_controller.h"

#include <utility>

#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/menu/online_menu/online_menu_screen.h"
#include "game/names/scene_names.h"
#include "game/ui/theme.h"
#include "platform/core/core.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = menu_config;
using platform::LeanTween;
using platform::Ref;
using platform::Vector3;

namespace {

std::string S(std::string_view v) { return std::string(v); }
// These easing ids reach setEase as plain numbers, so they must agree with the tween library's own
// numbering.
constexpr int kEaseInQuad = 3;
constexpr int kEaseInOutQuad = 4;
constexpr int kEaseOutBack = 27;
// Held upright the choices come in from this far right of their rest (in
// units of the upright layout, 1080 wide): off the screen.
constexpr float kUprightSlideIn = 1200.0f;
// Frames a held scene load may take to reach its activation point.
constexpr int kMaxLoadFrames = 1200;

void Log(const std::string& line) { platform::Debug::Log("Menu: " + line); }

void SetProtected(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }

// The emitter of a music object; a missing one is reported and skipped.
Ref<platform::StudioEventEmitter> Music(std::string_view name) {
  Ref<platform::StudioEventEmitter> emitter = menu_sound::Emitter(name);
  if (emitter == nullptr) platform::Debug::LogError("Menu: the music object " + S(name) + " is missing");
  return emitter;
}

void StopMusic(std::string_view name) {
  if (auto emitter = Music(name)) emitter->Stop();
}

void SetMusicParameter(std::string_view name, std::string_view parameter, float value) {
  if (auto emitter = Music(name)) emitter->SetParameter(S(parameter), value);
}

void StartMusic(std::string_view name) {
  if (auto emitter = Music(name)) {
    // An emitter that is already playing is not started again, but the volume is applied in both
    // cases.
    MainMenuController::PlayIfNotPlaying(*emitter);
    menu_sound::ApplyMusicVolume(*emitter);
  }
}

// Only the opacity changes here. Whether a group takes taps has to be switched separately, as the
// callers do with set_blocksRaycasts. A null group is skipped, so optional groups can be passed
// without a check.
void Fade(const Ref<platform::CanvasGroup>& group, float to, float time) {
  if (group != nullptr) LeanTween::alphaCanvas(group, to, time);
}

// A null rectangle and one without a group both give null, which Fade accepts.
Ref<platform::CanvasGroup> GroupOf(const Ref<platform::RectTransform>& rect) {
  return rect ? rect->gameObject()->GetComponent<platform::CanvasGroup>() : Ref<platform::CanvasGroup>();
}

// The container is looked up by name on each call. A null result has already been logged, so
// callers just skip their animation.
Ref<platform::RectTransform> PanelContainer() {
  Ref<platform::GameObject> go = platform::GameObject::Find(cfg::kMenuPanelContainerName);
  if (go == nullptr) {
    platform::Debug::LogError("Menu: the panel container is missing");
    return nullptr;
  }
  return go->transform().As<platform::RectTransform>();
}

// The mode buttons' container, hidden (and taking no taps) while it is parked
// off the screen behind the online menu.
void ShowContainer(const Ref<platform::RectTransform>& container, bool shown) {
  if (container == nullptr) return;
  if (Ref<platform::CanvasGroup> group = container->gameObject()->GetComponent<platform::CanvasGroup>()) {
    group->set_alpha(shown ? 1.0f : 0.0f);
    group->set_blocksRaycasts(shown);
  }
}

}  // namespace

MainMenuController::MainMenuController() {
  // Routines started by name must be registered first, and the static does this once for all
  // instances. ToOnlineMenuRoutine, BackFromOnlineRoutine and WaitAndActivate are missing from the
  // list because they are started from their call, not from a name.
  static const bool registered = [] {
    RegisterCoroutine<MainMenuController>(S(cfg::kIntroRoutineName), &MainMenuController::IntroRoutine);
    RegisterCoroutine<MainMenuController>(S(cfg::kOpenLeftRoutineName), &MainMenuController::OpenLeftRoutine);
    RegisterCoroutine<MainMenuController>(S(cfg::kOpenCentreRoutineName), &MainMenuController::OpenCentreRoutine);
    RegisterCoroutine<MainMenuController>(S(cfg::kOpenRightRoutineName), &MainMenuController::OpenRightRoutine);
    RegisterCoroutine<MainMenuController>(S(cfg::kCancelRoutineName), &MainMenuController::CancelRoutine);
    RegisterCoroutine<MainMenuController>(S(cfg::kCentreSceneRoutineName), &MainMenuController::CentreSceneRoutine);
    RegisterCoroutine<MainMenuController>(S(cfg::kRightSceneRoutineName), &MainMenuController::RightSceneRoutine);
    return true;
  }();
  (void)registered;
}

// Gives null for a missing rectangle as well as for an object without a button, so one test at the
// caller covers both.
Ref<platform::Button> MainMenuController::ButtonOf(const Ref<platform::RectTransform>& rect) const {
  return rect ? rect->gameObject()->GetComponent<platform::Button>() : Ref<platform::Button>();
}

Ref<platform::Button> MainMenuController::HomeButtonWidget() const {
  return homeButton ? homeButton->gameObject()->GetComponent<platform::Button>() : Ref<platform::Button>();
}

Ref<platform::CanvasGroup> MainMenuController::HomeGroup() const {
  return homeButton ? homeButton->gameObject()->GetComponent<platform::CanvasGroup>() : Ref<platform::CanvasGroup>();
}

// The cancel button sits on the same object as its canvas group, so one field serves both.
Ref<platform::Button> MainMenuController::CancelButton() const {
  return cancelGroup ? cancelGroup->gameObject()->GetComponent<platform::Button>() : Ref<platform::Button>();
}

// Copies the pressed sprite from the button's own sprite state onto its image, so the chosen
// button looks pressed although no finger is on it.
void MainMenuController::ShowPressedSprite(const Ref<platform::RectTransform>& rect) const {
  if (Ref<platform::Button> button = ButtonOf(rect))
    if (Ref<platform::Image> image = button->gameObject()->GetComponent<platform::Image>())
      image->set_overrideSprite(button->spriteState().pressedSprite);
}

// BackFromOnlineRoutine uses this to replace the pressed sprite that the left choice put on.
void MainMenuController::ShowDisabledSprite(const Ref<platform::RectTransform>& rect) const {
  if (Ref<platform::Button> button = ButtonOf(rect))
    if (Ref<platform::Image> image = button->gameObject()->GetComponent<platform::Image>())
      image->set_overrideSprite(button->spriteState().disabledSprite);
}

// A signed-in user gets a half-second fade, while otherwise the group vanishes at once and takes
// no taps. It runs again on the way back from the online menu, because the left choice fades the
// group out.
void MainMenuController::ShowPlatformUserGroup() {
  if (platformUserGroup == nullptr) return;
  if (platform::Social::localUser().authenticated()) {
    LeanTween::alphaCanvas(platformUserGroup, 1, 0.5f);
    platformUserGroup->set_blocksRaycasts(true);
  } else {
    platformUserGroup->set_alpha(0);
    platformUserGroup->set_blocksRaycasts(false);
  }
}

// BackFromOnlineRoutine undoes both settings when the online menu is left.
void MainMenuController::HideHomeButton() {
  if (Ref<platform::CanvasGroup> group = HomeGroup()) {
    group->set_alpha(0);
    group->set_interactable(false);
  }
}

void MainMenuController::Start() {
  const std::string keep = S(cfg::kKeepFlagKey);
  // A missing key counts as off, so the carried objects survive only when the flag is present and
  // switched on.
  if (!app::ProtectedPrefs::HasKey(keep) || !app::prefs::IsOn(app::ProtectedPrefs::GetString(keep), app::prefs::kTrue)) {
    for (std::string_view name : {cfg::kCarriedObjectFirst, cfg::kCarriedObjectSecond})
      if (Ref<platform::GameObject> carried = platform::GameObject::Find(name)) platform::Object::Destroy(carried);
  }
  if (optionToggle != nullptr) optionToggle->gameObject()->SetActive(true);
  ShowPlatformUserGroup();
  // The four sides are allowed or barred before auto-rotation is switched on, so that it finds
  // only the two landscape ones open.
  platform::Screen::set_autorotateToLandscapeLeft(true);
  platform::Screen::set_autorotateToLandscapeRight(true);
  platform::Screen::set_autorotateToPortrait(false);
  platform::Screen::set_autorotateToPortraitUpsideDown(false);
  platform::Screen::set_orientation(platform::ScreenOrientation::AutoRotation);
  platform::Screen::set_sleepTimeout(platform::SleepTimeout::NeverSleep);
  if (centreLoadingGroup != nullptr) centreLoadingGroup->set_alpha(0);
  if (rightLoadingGroup != nullptr) rightLoadingGroup->set_alpha(0);
  // The banners rest 100 below where the scene places them: one laid out at y 400 gets the home y
  // 300. Only the stored target changes here; IntroRoutine does the moving.
  if (bannerOne != nullptr) bannerOneHome = bannerOne->localPosition() + Vector3(0, -100, 0);
  if (bannerTwo != nullptr) bannerTwoHome = bannerTwo->localPosition() + Vector3(0, -100, 0);
  // The rest positions must be read before the intro starts, because it moves the buttons away
  // from them.
  if (leftModeButton != nullptr) leftHome = leftModeButton->localPosition();
  if (centreModeButton != nullptr) centreHome = centreModeButton->localPosition();
  if (rightModeButton != nullptr) rightHome = rightModeButton->localPosition();
  // Cancel begins invisible and inert; OpenCentreRoutine fades it in and makes it pressable.
  if (cancelGroup != nullptr) {
    cancelGroup->set_alpha(0);
    cancelGroup->set_blocksRaycasts(false);
  }
  if (Ref<platform::Button> cancel = CancelButton()) cancel->set_interactable(false);
  // When the player is to return to the online menu the intro is left out, and Update picks up the
  // same switch.
  if (app::ProtectedPrefs::GetString(S(cfg::kReturnToOnlineKey)) != cfg::kSwitchOn)
    StartCoroutine(S(cfg::kIntroRoutineName));
  // Only x is read, as the backdrop is scaled evenly on all axes when BackFromOnlineRoutine
  // restores it.
  if (backdrop != nullptr) backdropScale = backdrop->localScale().x;
  Log("backdrop scale " + std::to_string(backdropScale));
}

void MainMenuController::OnEnable() {
  if (Ref<platform::Button> home = HomeButtonWidget()) home->onClick().AddListener(this, &MainMenuController::OnHomeButton);
  if (Ref<platform::Button> cancel = CancelButton()) cancel->onClick().AddListener(this, &MainMenuController::OnCancelButton);
  if (auto b = ButtonOf(leftModeButton)) b->onClick().AddListener(this, &MainMenuController::OnLeftModeButton);
  if (auto b = ButtonOf(centreModeButton)) b->onClick().AddListener(this, &MainMenuController::OnCentreModeButton);
  if (auto b = ButtonOf(rightModeButton)) b->onClick().AddListener(this, &MainMenuController::OnRightModeButton);
}

// This clears the buttons completely, including listeners added elsewhere in code, so other code
// should not count on its own listeners on these five buttons surviving a disable.
void MainMenuController::OnDisable() {
  for (const Ref<platform::Button>& b :
       {HomeButtonWidget(), CancelButton(), ButtonOf(leftModeButton), ButtonOf(centreModeButton), ButtonOf(rightModeButton)})
    if (b != nullptr) b->onClick().RemoveAllListeners();
}

void MainMenuController::Update() {
  if (app::ProtectedPrefs::GetString(S(cfg::kReturnToOnlineKey)) != cfg::kSwitchOn) return;
  // The switch is cleared before the online menu is opened; left on, it would open the menu again
  // on every frame.
  SetProtected(cfg::kReturnToOnlineKey, cfg::kSwitchOff);
  // The intro, which normally sets this flag, did not run on this path.
  choiceReady = true;
  if (onlineMenu != nullptr) onlineMenu->StartWithIndex(1);
}

void MainMenuController::PlayIfNotPlaying(platform::StudioEventEmitter& emitter) { menu_sound::PlayIfNotPlaying(emitter); }

// An image that is a raycast target catches the taps meant for what lies beneath it. Without a
// blocker object the call does nothing. BackFromOnlineRoutine lifts the block.
void MainMenuController::BlockInput() {
  Ref<platform::GameObject> blocker = platform::GameObject::Find(cfg::kInputBlockerName);
  if (Ref<platform::Image> image = blocker ? blocker->GetComponent<platform::Image>() : Ref<platform::Image>())
    image->set_raycastTarget(true);
}

void MainMenuController::UnblockInput() {
  Ref<platform::GameObject> blocker = platform::GameObject::Find(cfg::kInputBlockerName);
  if (Ref<platform::Image> image = blocker ? blocker->GetComponent<platform::Image>() : Ref<platform::Image>())
    image->set_raycastTarget(false);
}

// The index is the value the button handlers store in pendingChoice: 0 for left, 1 for centre, 2
// for right. Any other value opens nothing.
void MainMenuController::OpenChoice(int index) {
  HideHomeButton();
  switch (index) {
    case 0: StartCoroutine(S(cfg::kOpenLeftRoutineName)); break;
    case 1: StartCoroutine(S(cfg::kOpenCentreRoutineName)); break;
    case 2: StartCoroutine(S(cfg::kOpenRightRoutineName)); break;
    default: break;
  }
}

// The guided switch and the music change at once, even when the choice itself has to wait for the
// end of the intro.
void MainMenuController::OnLeftModeButton() {
  app::ProtectedPrefsCopy::SetString(S(cfg::kGuidedSwitchKey), S(cfg::kGuidedOffText));
  Log("guided off");
  if (menu_sound::SoundOn()) {
    StopMusic(cfg::kMenuMusicName);
    StopMusic(cfg::kSecondMusicName);
    StopMusic(cfg::kThirdMusicName);
    SetMusicParameter(cfg::kThirdMusicName, cfg::kThirdMusicParameter, 0);
    StartMusic(cfg::kOnlineMusicName);
    Log("online music");
  }
  menu_sound::PlayOneShot(cfg::kClickSound);
  if (choiceReady) {
    HideHomeButton();
    StartCoroutine(S(cfg::kOpenLeftRoutineName));
    return;
  }
  // During the intro the tap is only remembered. Input is blocked and this button's listener is
  // taken off, so that no second tap changes the choice before IntroRoutine opens it.
  BlockInput();
  if (auto b = ButtonOf(leftModeButton)) {
    b->onClick().RemoveListener(this, &MainMenuController::OnLeftModeButton);
    b->set_interactable(false);
  }
  ShowPressedSprite(leftModeButton);
  pendingChoice = 0;
}

void MainMenuController::OnCentreModeButton() {
  menu_sound::PlayOneShot(cfg::kClickSound);
  if (menu_sound::SoundOn()) {
    StopMusic(cfg::kThirdMusicName);
    SetMusicParameter(cfg::kThirdMusicName, cfg::kThirdMusicParameter, 0);
    StopMusic(cfg::kOnlineMusicName);
    StopMusic(cfg::kSecondMusicName);
    // The menu music goes on without a restart and only its layer parameter rises to 1;
    // ReturnFromOnlineMenu sets it back to 0.
    if (auto menu = Music(cfg::kMenuMusicName)) {
      PlayIfNotPlaying(*menu);
      menu->SetParameter(S(cfg::kMusicLayerParameter), 1);
      menu_sound::ApplyMusicVolume(*menu);
    }
    Log("menu music, second layer");
  }
  if (choiceReady) {
    HideHomeButton();
    // A missing toggle counts as guided off.
    const bool guided = optionToggle != nullptr && optionToggle->isOn();
    app::ProtectedPrefsCopy::SetString(S(cfg::kGuidedSwitchKey), S(guided ? cfg::kGuidedOnText : cfg::kGuidedOffText));
    Log(guided ? "guided on" : "guided off");
    StartCoroutine(S(cfg::kOpenCentreRoutineName));
    return;
  }
  Log("centre pressed during the intro");
  BlockInput();
  if (auto b = ButtonOf(centreModeButton)) {
    b->onClick().RemoveListener(this, &MainMenuController::OnCentreModeButton);
    b->set_interactable(false);
  }
  pendingChoice = 1;
}

void MainMenuController::OnRightModeButton() {
  app::ProtectedPrefsCopy::SetString(S(cfg::kGuidedSwitchKey), S(cfg::kGuidedOffText));
  Log("guided off");
  menu_sound::PlayOneShot(cfg::kClickSound);
  if (menu_sound::SoundOn()) {
    StopMusic(cfg::kMenuMusicName);
    StopMusic(cfg::kOnlineMusicName);
    StopMusic(cfg::kSecondMusicName);
    StartMusic(cfg::kThirdMusicName);
    SetMusicParameter(cfg::kThirdMusicName, cfg::kThirdMusicParameter, 0);
    Log("card-detail music");
  }
  if (choiceReady) {
    HideHomeButton();
    StartCoroutine(S(cfg::kOpenRightRoutineName));
    return;
  }
  // This is the same deferral as for the left button, with 2 as the remembered choice.
  BlockInput();
  if (auto b = ButtonOf(rightModeButton)) {
    b->onClick().RemoveListener(this, &MainMenuController::OnRightModeButton);
    b->set_interactable(false);
  }
  ShowPressedSprite(rightModeButton);
  pendingChoice = 2;
}

// The buttons start at 0, 0.125 and 0.25 seconds and each moves for 1 second. The waits add up to
// 1.25 seconds, so the choices open just as the last button arrives. Across, the banners take 2
// seconds and are still settling then.
platform::IEnumerator MainMenuController::IntroRoutine() {
  // Held upright the banners and the choices stand in one column, each in a
  // row of its own: a banner rising from below or a choice dropping from
  // above would cross (or, bouncing, cover) the rows next to it. There the
  // banners fade in where they rest and the choices slide in from the side,
  // along their own rows; across, they rise and drop as before.
  const bool upright = ui::theme::Upright();
  for (const auto& [banner, home] : {std::pair{bannerOne, bannerOneHome}, std::pair{bannerTwo, bannerTwoHome}}) {
    if (banner == nullptr) continue;
    if (upright) {
      banner->set_localPosition(home);
      if (Ref<platform::CanvasGroup> group = GroupOf(banner)) {
        group->set_alpha(0);
        Fade(group, 1, 1);
      }
    } else {
      // The banner starts 1000 below its home, so one with the home y 300 rises from -700.
      banner->set_localPosition(home - Vector3(0, 1000, 0));
      LeanTween::move(banner, home, 2).setEase(kEaseOutBack);
    }
  }
  Fade(infoGroup, 1, 0.5f);
  const Vector3 away = upright ? Vector3(kUprightSlideIn, 0, 0) : Vector3(0, 2200, 0);
  // All three are moved away before the first tween starts; otherwise the centre and right buttons
  // would stand at rest during the short waits and then jump.
  if (leftModeButton != nullptr) leftModeButton->set_localPosition(leftHome + away);
  if (centreModeButton != nullptr) centreModeButton->set_localPosition(centreHome + away);
  if (rightModeButton != nullptr) rightModeButton->set_localPosition(rightHome + away);
  if (leftModeButton != nullptr) LeanTween::move(leftModeButton, leftHome, 1).setEase(kEaseOutBack);
  co_yield platform::WaitForSeconds(0.125f);
  if (centreModeButton != nullptr) LeanTween::move(centreModeButton, centreHome, 1).setEase(kEaseOutBack);
  co_yield platform::WaitForSeconds(0.125f);
  if (rightModeButton != nullptr) LeanTween::move(rightModeButton, rightHome, 1).setEase(kEaseOutBack);
  co_yield platform::WaitForSeconds(1.0f);
  for (const Ref<platform::RectTransform>& rect : {leftModeButton, centreModeButton, rightModeButton})
    if (auto b = ButtonOf(rect)) b->set_interactable(true);
  choiceReady = true;
  // The value -1 means that nothing was tapped during the intro. Otherwise choiceReady is
  // withdrawn again before the remembered choice opens, so another tap cannot open a second one.
  if (pendingChoice != -1) {
    choiceReady = false;
    OpenChoice(pendingChoice);
  }
}

// Brings the left button to the centre, waits for it to arrive and then hands over to the online
// menu. The listener taken off here is put back by BackFromOnlineRoutine.
platform::IEnumerator MainMenuController::OpenLeftRoutine() {
  BlockInput();
  choiceReady = false;
  if (cancelGroup != nullptr) cancelGroup->set_blocksRaycasts(true);
  if (auto b = ButtonOf(leftModeButton)) {
    b->onClick().RemoveListener(this, &MainMenuController::OnLeftModeButton);
    b->set_interactable(false);
  }
  ShowPressedSprite(leftModeButton);
  if (leftModeButton != nullptr) {
    // The last sibling is drawn on top, so the button passes over its neighbours on the way to the
    // centre.
    leftModeButton->SetAsLastSibling();
    // The target takes x and y from the centre button's rest position, but z from the button's
    // own, less 500.
    LeanTween::move(leftModeButton, Vector3(centreHome.x, centreHome.y, leftHome.z - 500), 1).setEase(kEaseOutBack);
  }
  Fade(infoGroup, 0, 0.5f);
  Fade(platformUserGroup, 0, 0.5f);
  if (platformUserGroup != nullptr) platformUserGroup->set_blocksRaycasts(false);
  // The wait matches the 1-second move above.
  co_yield platform::WaitForSeconds(1.0f);
  if (auto b = ButtonOf(leftModeButton)) b->set_interactable(true);
  ContinueLeftChoice();
}

void MainMenuController::ContinueLeftChoice() {
  ShowPressedSprite(leftModeButton);
  StartCoroutine(ToOnlineMenuRoutine());
}

platform::IEnumerator MainMenuController::ToOnlineMenuRoutine() {
  Ref<platform::RectTransform> container = PanelContainer();
  ShowPressedSprite(leftModeButton);
  if (container != nullptr) LeanTween::moveY(container, 2300, 1.5f).setEase(kEaseInQuad);
  if (backdrop != nullptr) {
    LeanTween::scale(backdrop, Vector3(4, 4, 4), 1);
    LeanTween::moveY(backdrop, 900, 1);
    LeanTween::color(backdrop, platform::Color::black(), 2);
  }
  Fade(GroupOf(bannerOne), 0, 1);
  Fade(GroupOf(bannerTwo), 0, 1);
  // The container's move takes 1.5 seconds, so it has left the view before it is hidden and the
  // online menu starts. The backdrop's 2-second darkening goes on behind the new menu.
  co_yield platform::WaitForSeconds(1.5f);
  ShowContainer(container, false);
  if (onlineMenu != nullptr) onlineMenu->StartWithIndex(0);
  co_yield platform::WaitForSeconds(1.0f);
}

// Unlike the side choices this one does not wait for a move: the button is already in the centre,
// so ContinueCentreChoice follows in the same step.
platform::IEnumerator MainMenuController::OpenCentreRoutine() {
  Fade(platformUserGroup, 0, 0.5f);
  if (platformUserGroup != nullptr) platformUserGroup->set_blocksRaycasts(false);
  Log("opening the local match");
  BlockInput();
  choiceReady = false;
  if (cancelGroup != nullptr) cancelGroup->set_blocksRaycasts(true);
  if (auto b = ButtonOf(centreModeButton)) {
    b->onClick().RemoveListener(this, &MainMenuController::OnCentreModeButton);
    b->set_interactable(false);
  }
  if (centreModeButton != nullptr) centreModeButton->SetAsLastSibling();
  Fade(infoGroup, 0, 0.5f);
  Fade(cancelGroup, 1, 0.5f);
  // Cancel is made pressable here because Start left it switched off.
  if (Ref<platform::Button> cancel = CancelButton()) cancel->set_interactable(true);
  if (auto b = ButtonOf(centreModeButton)) b->set_interactable(true);
  ContinueCentreChoice();
  co_yield nullptr;
}

void MainMenuController::OnPlayersButton() {
  if (sceneLoad != nullptr) return;  // a choice is already on its way
  menu_sound::PlayOneShot(cfg::kClickSound);
  Log("players' set-up chosen");
  WriteModeSettings(false);
  SetProtected(cfg::kGameModeKey, cfg::kMainMenuMode);
  platform::SceneManager::LoadScene(S(scenes::kPlayerSetupSceneName));
}

void MainMenuController::OnAnalysisButton() {
  if (sceneLoad != nullptr) return;
  menu_sound::PlayOneShot(cfg::kClickSound);
  Log("analysis board chosen");
  WriteModeSettings(false);
  // This must come after WriteModeSettings, which switches the analysis flag off.
  SetProtected(cfg::kAnalysisFlagKey, cfg::kModeFlagOn);
  SetProtected(cfg::kGameModeKey, cfg::kMainMenuMode);
  platform::SceneManager::LoadScene(S(scenes::kMatchSceneName));
}

// Writes each of these flags whether on or off, so none is left over from an earlier mode. The
// game mode key is not among them, and callers that need it write it themselves. The local match
// flag is on even for card detail.
void MainMenuController::WriteModeSettings(bool cardDetail) {
  SetProtected(cfg::kOnlineModeKey, cfg::kModeFlagOff);
  SetProtected(cfg::kPlayModeKey, cfg::kOfflinePlayMode);
  SetProtected(cfg::kLocalMatchModeKey, cfg::kModeFlagOn);
  SetProtected(cfg::kCardDealModeKey, cfg::kModeFlagOff);
  SetProtected(cfg::kAnalysisFlagKey, cfg::kModeFlagOff);
  SetProtected(cfg::kCardDetailModeKey, cardDetail ? cfg::kModeFlagOn : cfg::kModeFlagOff);
}

void MainMenuController::ContinueCentreChoice() {
  Log("local match chosen");
  if (auto b = ButtonOf(centreModeButton)) b->set_interactable(false);
  if (backdrop != nullptr) {
    LeanTween::scale(backdrop, Vector3(4, 4, 4), 1.5f);
    LeanTween::moveY(backdrop, -1600, 1.5f);
    LeanTween::color(backdrop, platform::Color::white(), 0.5f).setDelay(1);
  }
  // The left button's x is kept because the right button's sideways target is measured from it.
  // With the left button at x -400 the two head for -7400 and 6600. Without a left button the base
  // is 0.
  float leftWorldX = 0;
  if (leftModeButton != nullptr) {
    const Vector3 world = leftModeButton->position();
    leftWorldX = world.x;
    LeanTween::moveY(leftModeButton, world.y - 5000, 2).setEase(kEaseInOutQuad);
    LeanTween::moveX(leftModeButton, world.x - 7000, 2).setEase(kEaseInOutQuad);
    // Growing to six times their size while they leave makes the side buttons seem to rush past
    // the viewer.
    LeanTween::scale(leftModeButton, Vector3::one() * 6, 2).setEase(kEaseInOutQuad);
  }
  if (rightModeButton != nullptr) {
    const Vector3 world = rightModeButton->position();
    LeanTween::moveY(rightModeButton, world.y - 5000, 2).setEase(kEaseInOutQuad);
    LeanTween::moveX(rightModeButton, leftWorldX + 7000, 2).setEase(kEaseInOutQuad);
    LeanTween::scale(rightModeButton, Vector3::one() * 6, 2).setEase(kEaseInOutQuad);
  }
  for (const Ref<platform::RectTransform>& banner : {bannerOne, bannerTwo})
    if (banner != nullptr) LeanTween::moveY(banner, banner->position().y - 5000, 2).setEase(kEaseInOutQuad);
  // The settings are stored before the scene routine starts, so they are in place when the next
  // scene comes up.
  WriteModeSettings(false);
  choiceReady = false;
  SetProtected(cfg::kGameModeKey, cfg::kMainMenuMode);
  StartCoroutine(S(cfg::kCentreSceneRoutineName));
}

// Expects sceneLoad to hold a load whose activation was switched off. It waits for the load to be
// ready and then lets the scene in; a null load is logged and ends the routine.
platform::IEnumerator MainMenuController::WaitAndActivate() {
  if (sceneLoad == nullptr) {
    platform::Debug::LogError("Menu: the next scene could not be loaded");
    co_return;
  }
  // A held load stops at progress 0.9 and does not report itself done, so waiting for isDone alone
  // would run into the frame limit. At 60 frames a second that limit is 20 seconds.
  for (int frame = 0; !sceneLoad->isDone() && sceneLoad->progress() < 0.9f; ++frame) {
    if (frame >= kMaxLoadFrames) {
      platform::Debug::LogError("Menu: the next scene did not load in time");
      co_return;
    }
    co_yield nullptr;
  }
  sceneLoad->set_allowSceneActivation(true);
  // The routine stays here until the activated load has finished.
  co_yield sceneLoad;
}

platform::IEnumerator MainMenuController::CentreSceneRoutine() {
  Log("loading the set-up scene");
  ShowPressedSprite(centreModeButton);
  sceneLoad = platform::SceneManager::LoadSceneAsync(S(scenes::kMatchSetupSceneName));
  // Activation is held back right after the load is requested; otherwise the new scene could
  // replace the menu in the middle of its animation.
  if (sceneLoad != nullptr) sceneLoad->set_allowSceneActivation(false);
  if (centreModeButton != nullptr) LeanTween::moveZ(centreModeButton, -1800, 2).setEase(kEaseInQuad);
  if (centreLoadingGroup != nullptr) LeanTween::alphaCanvas(centreLoadingGroup, 1, 0.25f).setDelay(1);
  // The loading group starts after 1 second and fades for 0.25, so it is fully visible when this
  // wait ends. The button's 2-second move may be cut short by the scene change.
  co_yield platform::WaitForSeconds(1.25f);
  // Yielding the inner routine makes this one wait for it.
  co_yield WaitAndActivate();
}

// Takes the same course as OpenLeftRoutine, with the right button moving to the centre, but ends
// in a scene load and not in the online menu.
platform::IEnumerator MainMenuController::OpenRightRoutine() {
  BlockInput();
  choiceReady = false;
  if (cancelGroup != nullptr) cancelGroup->set_blocksRaycasts(true);
  if (auto b = ButtonOf(rightModeButton)) {
    b->onClick().RemoveListener(this, &MainMenuController::OnRightModeButton);
    b->set_interactable(false);
  }
  ShowPressedSprite(rightModeButton);
  if (rightModeButton != nullptr) {
    rightModeButton->SetAsLastSibling();
    LeanTween::move(rightModeButton, Vector3(centreHome.x, centreHome.y, rightHome.z - 500), 1).setEase(kEaseOutBack);
  }
  Fade(infoGroup, 0, 0.5f);
  co_yield platform::WaitForSeconds(1.0f);
  if (auto b = ButtonOf(rightModeButton)) b->set_interactable(true);
  ContinueRightChoice();
}

void MainMenuController::ContinueRightChoice() {
  ShowPressedSprite(rightModeButton);
  if (auto b = ButtonOf(rightModeButton)) b->set_interactable(false);
  // This is the one call that switches the card-detail flag on.
  WriteModeSettings(true);
  choiceReady = false;
  StartCoroutine(S(cfg::kRightSceneRoutineName));
}

platform::IEnumerator MainMenuController::RightSceneRoutine() {
  Ref<platform::RectTransform> container = PanelContainer();
  ShowPressedSprite(rightModeButton);
  if (container != nullptr) LeanTween::moveY(container, -2300, 2).setEase(kEaseInQuad);
  if (backdrop != nullptr) {
    LeanTween::scale(backdrop, Vector3(2, 2, 2), 1.5f);
    LeanTween::color(backdrop, platform::Color::white(), 2);
  }
  Fade(GroupOf(bannerTwo), 0, 1);
  Fade(GroupOf(bannerOne), 0, 1);
  Fade(rightLoadingGroup, 1, 1.5f);
  // Here the load begins only after the wait, when the loading group has become fully visible,
  // whereas the centre choice loads during its animation. The container and the backdrop's colour
  // need 2 seconds and are still changing at this point.
  co_yield platform::WaitForSeconds(1.5f);
  sceneLoad = platform::SceneManager::LoadSceneAsync(S(scenes::kCardDetailSceneName));
  if (sceneLoad != nullptr) sceneLoad->set_allowSceneActivation(false);
  co_yield WaitAndActivate();
}

void MainMenuController::OnCancelButton() { StartCoroutine(S(cfg::kCancelRoutineName)); }

// Sends the three buttons home and makes them usable again after the 1-second move. Cancel is
// switched off first, so it cannot be pressed twice.
platform::IEnumerator MainMenuController::CancelRoutine() {
  choiceReady = false;
  if (Ref<platform::Button> cancel = CancelButton()) cancel->set_interactable(false);
  for (const Ref<platform::RectTransform>& rect : {rightModeButton, centreModeButton, leftModeButton}) {
    if (rect == nullptr) continue;
    // All listeners are taken off, not just the chosen button's. The other two buttons still have
    // theirs, and adding them again below would make one tap run the handler twice.
    if (auto b = ButtonOf(rect)) b->onClick().RemoveAllListeners();
    // Each button goes to the front of the sibling list in turn, so the order grows from right, to
    // centre, right, to left, centre, right. That leaves the left button drawn first and the right
    // one above the others.
    rect->SetAsFirstSibling();
  }
  if (leftModeButton != nullptr) LeanTween::move(leftModeButton, leftHome, 1).setEase(kEaseOutBack);
  if (centreModeButton != nullptr) LeanTween::move(centreModeButton, centreHome, 1).setEase(kEaseOutBack);
  if (rightModeButton != nullptr) LeanTween::move(rightModeButton, rightHome, 1).setEase(kEaseOutBack);
  Fade(cancelGroup, 0, 0.5f);
  co_yield platform::WaitForSeconds(1.0f);
  if (cancelGroup != nullptr) cancelGroup->set_blocksRaycasts(false);
  // Taps are accepted only once the move is over, so a new choice cannot start from a half-way
  // position.
  choiceReady = true;
  if (auto b = ButtonOf(leftModeButton)) b->onClick().AddListener(this, &MainMenuController::OnLeftModeButton);
  if (auto b = ButtonOf(centreModeButton)) b->onClick().AddListener(this, &MainMenuController::OnCentreModeButton);
  if (auto b = ButtonOf(rightModeButton)) b->onClick().AddListener(this, &MainMenuController::OnRightModeButton);
}

void MainMenuController::ReturnFromOnlineMenu() {
  if (menu_sound::SoundOn()) {
    StopMusic(cfg::kThirdMusicName);
    SetMusicParameter(cfg::kThirdMusicName, cfg::kThirdMusicParameter, 0);
    StopMusic(cfg::kOnlineMusicName);
    StopMusic(cfg::kSecondMusicName);
    if (auto menu = Music(cfg::kMenuMusicName)) {
      PlayIfNotPlaying(*menu);
      // Back on the main menu the music returns to its first layer, which the centre choice had
      // raised to 1.
      menu->SetParameter(S(cfg::kMusicLayerParameter), 0);
      menu_sound::ApplyMusicVolume(*menu);
    }
    Log("back to the menu music");
  }
  StartCoroutine(BackFromOnlineRoutine());
}

// Reverses ToOnlineMenuRoutine: the backdrop and the container come back first, then the left
// button goes home, and input is opened last.
platform::IEnumerator MainMenuController::BackFromOnlineRoutine() {
  ShowPlatformUserGroup();
  ShowDisabledSprite(leftModeButton);
  if (backdrop != nullptr) {
    // The scale comes from the value read in Start, since the way out enlarged the backdrop to 4.
    LeanTween::scale(backdrop, Vector3::one() * backdropScale, 1);
    LeanTween::moveY(backdrop, 0, 1);
    LeanTween::color(backdrop, platform::Color::white(), 1);
  }
  if (Ref<platform::RectTransform> container = PanelContainer()) {
    // The container was made transparent when it was parked, so it must be shown before it moves
    // back into view.
    ShowContainer(container, true);
    LeanTween::moveY(container, 0, 1.5f).setEase(kEaseInQuad);
  }
  co_yield platform::WaitForSeconds(0.5f);
  Fade(GroupOf(bannerOne), 1, 1);
  Fade(GroupOf(bannerTwo), 1, 1);
  Fade(infoGroup, 1, 0.5f);
  Fade(centreLoadingGroup, 0, 0.5f);
  // Together with the half second before it, this wait covers the container's 1.5-second move, so
  // the home button appears when the panel is in place.
  co_yield platform::WaitForSeconds(1.0f);
  if (Ref<platform::CanvasGroup> home = HomeGroup()) {
    home->set_alpha(1);
    home->set_interactable(true);
  }
  if (cancelGroup != nullptr) cancelGroup->set_blocksRaycasts(false);
  if (leftModeButton != nullptr) LeanTween::move(leftModeButton, leftHome, 1).setEase(kEaseOutBack);
  Fade(cancelGroup, 0, 0.5f);
  co_yield platform::WaitForSeconds(0.75f);
  // The button drops behind its neighbours three quarters of the way through its move home; the
  // two waits together last as long as that move.
  if (leftModeButton != nullptr) leftModeButton->SetAsFirstSibling();
  co_yield platform::WaitForSeconds(0.25f);
  // OpenLeftRoutine removed this listener, and without it the left button would no longer react.
  if (auto b = ButtonOf(leftModeButton)) b->onClick().AddListener(this, &MainMenuController::OnLeftModeButton);
  choiceReady = true;
  // The block is lifted only after the buttons are at rest and the left listener is back.
  UnblockInput();
  if (Ref<platform::Button> cancel = CancelButton()) cancel->set_interactable(true);
  if (auto b = ButtonOf(leftModeButton)) b->set_interactable(true);
  co_yield nullptr;
}

void MainMenuController::OnHomeButton() {
  // While the online menu is open a tap on home is dropped before the click sound and the scene
  // change.
  if (onlineMenuOpen) return;
  menu_sound::PlayOneShot(cfg::kClickSound);
  platform::SceneManager::LoadScene(S(scenes::kTitleSceneName));
}

}  // namespace game
