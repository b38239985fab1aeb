/*
 * Runs the animated title: it loads the sound banks, plays the intro, keeps the layers swaying,
 * and can send everything back to its start pose. Awake poses the scene and starts the bank
 * loading, then Start launches IntroRoutine, which in turn starts the splash, fly-in and music
 * coroutines. These run side by side and meet only through shared state: the sound switch tells
 * the music that the banks are ready, reentered picks the short or the long intro, and idleStarted
 * keeps the endless tweens from being added twice. Scene references are mostly tested for null
 * before use, so a missing object drops its own part of the animation and the rest goes on.
 */
#include "game/menu/title/title_screen.h"

#include <cmath>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/panels/settings_screen.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = menu_config;
using platform::LeanTween;
using platform::Ref;
using platform::Vector3;

namespace {

std::string S(std::string_view v) { return std::string(v); }

// These numbers go straight to setEase, so they must match the tween library's own numbering of
// its curves.
constexpr int kEaseInOutQuad = 4;
constexpr int kEaseOutQuad = 2;
constexpr int kEaseInQuart = 8;
constexpr int kEaseOutQuart = 9;
constexpr int kEaseOutElastic = 30;
constexpr float kNarrowAspect = 1.35f;

// True for landscape screens close to square, both limits included: 1350 by 1000 gives 1.35 and
// counts, 16:9 gives about 1.78 and does not, and an upright 9:16 gives about 0.56 and does not.
// Without a main camera the answer is false, so the wide sizes apply.
bool Narrow() {
  Ref<platform::Camera> camera = platform::Camera::main();
  // Held upright the title has a layout of its own, with room for both.
  return camera != nullptr && camera->aspect() <= kNarrowAspect && camera->aspect() >= 1.0f;
}

// An empty reference passes through as an empty result, so callers need one null test for both the
// object and its rectangle.
Ref<platform::RectTransform> Rect(const Ref<platform::GameObject>& go) {
  return go ? go->transform().As<platform::RectTransform>() : Ref<platform::RectTransform>();
}

Ref<platform::CanvasGroup> Group(const Ref<platform::GameObject>& go) {
  return go ? go->GetComponent<platform::CanvasGroup>() : Ref<platform::CanvasGroup>();
}

void SetAlpha(const Ref<platform::CanvasGroup>& group, float alpha) {
  if (group != nullptr) group->set_alpha(alpha);
}

// Sway: z angle and half period; bob: target and delay (layer index 0-based).
struct Sway {
  int layer;
  float angle, halfPeriod;
};
struct Bob {
  int layer;
  Vector3 target;
  float delay;
};
// The layer numbers index TitleScreen::layers directly. The first entry turns layer 11 to -10
// degrees in 5 seconds and back in another 5, a cycle of 10 seconds.
constexpr std::array<Sway, 6> kSways = {{{11, -10, 5}, {1, 5, 6}, {2, -5, 18}, {10, -4, 1.5f}, {5, 6, 2}, {6, -5, 2}}};
// Each target lies a little below the same layer's entry in FlyInTargets: layer 8 lands at y 137
// and bobs down to 127, layer 11 goes from 53 to 43, layer 7 from 100 to 92. Change the two tables
// together, or the bob begins with a visible drift.
const std::array<Bob, 3> kBobs = {{{8, Vector3(-372, 127, 0), 0}, {11, Vector3(-208, 43, 0), 0.1f},
                                   {7, Vector3(363, 92, 3), 1.25f}}};

// The error format with {0} to {3} replaced by the arguments.
std::string FormatBankError(const std::array<std::string, 4>& args) {
  std::string out(cfg::kBankErrorFormat);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // Replaces the first occurrence of each mark; a mark the format lacks is passed over, so its
    // argument just does not appear.
    if (const std::size_t at = out.find(mark); at != std::string::npos) out.replace(at, mark.size(), args[i]);
  }
  return out;
}

}  // namespace

// The base class is initialised before the members, so the message is built from path_ while it
// still holds its text; only afterwards is it moved into the path member.
BankLoadError::BankLoadError(std::string label, std::string path_, platform::fmod::RESULT result_)
    : classlib::Error(FormatBankError({label, path_, AudioResultName(result_), AudioResultText(result_)})),
      path(std::move(path_)),
      result(result_) {}

std::string AudioResultName(platform::fmod::RESULT result) {
  using R = platform::fmod::RESULT;
  switch (result) {
    case R::OK: return "OK";
    case R::ERR_FILE_NOTFOUND: return "ERR_FILE_NOTFOUND";
    case R::ERR_INVALID_HANDLE: return "ERR_INVALID_HANDLE";
    case R::ERR_INVALID_PARAM: return "ERR_INVALID_PARAM";
    case R::ERR_EVENT_ALREADY_LOADED: return "ERR_EVENT_ALREADY_LOADED";
    case R::ERR_EVENT_NOTFOUND: return "ERR_EVENT_NOTFOUND";
  }
  // Codes without a case above still give something to search the log for: a code of 99 becomes
  // "RESULT 99".
  return "RESULT " + std::to_string(static_cast<int>(result));
}

std::string AudioResultText(platform::fmod::RESULT result) {
  using R = platform::fmod::RESULT;
  switch (result) {
    case R::OK: return "No errors.";
    case R::ERR_FILE_NOTFOUND: return "File not found.";
    case R::ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case R::ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case R::ERR_EVENT_ALREADY_LOADED: return "The specified bank has already been loaded.";
    case R::ERR_EVENT_NOTFOUND: return "The requested event, parameter, bus or vca could not be found.";
  }
  return "Unknown error.";
}

// Indexed like FlyInTargets and layers, so the three must keep the same order. Most layers differ
// from their target in depth alone, for example layer 0 from z 90 to 0; layers 7, 8, 9 and 11 also
// start 100 units higher.
const std::array<Vector3, TitleScreen::kLayerCount>& TitleScreen::StartPoses() {
  static const std::array<Vector3, kLayerCount> poses = {
      Vector3(-791, -106, 90), Vector3(-593, -995, 180), Vector3(-82, -2565, 180), Vector3(0, -367, 90),
      Vector3(-584, 20, 90),   Vector3(602, -83, 90),    Vector3(-518, -37, 90),   Vector3(363, 200, 600),
      Vector3(-372, 237, 600), Vector3(-14, -25, 650),   Vector3(419, -352, 400),  Vector3(-208, 153, 650),
      Vector3(0, -559, 2200),  Vector3(0, 0, 2500)};
  return poses;
}

const std::array<Vector3, TitleScreen::kLayerCount>& TitleScreen::FlyInTargets() {
  static const std::array<Vector3, kLayerCount> targets = {
      Vector3(-791, -106, 0), Vector3(-593, -995, 0), Vector3(-82, -2565, 0), Vector3(0, -367, 0),
      Vector3(-584, 20, 0),   Vector3(602, -83, 0),   Vector3(-518, -37, 0),  Vector3(363, 100, 0),
      Vector3(-372, 137, 0),  Vector3(-14, -125, 0),  Vector3(419, -352, 0),  Vector3(-208, 53, 0),
      Vector3(0, -559, 0),    Vector3(0, 0, 0)};
  return targets;
}

TitleScreen::TitleScreen() {
  // The static initialiser runs once per process, however many title screens are built.
  // ResetToStartPose, StartNamedRoutine and PlayIntroByName start these routines by the names
  // registered here, so a name that is dropped or changed breaks its caller at run time, not at
  // compile time.
  static const bool registered = [] {
    RegisterCoroutine<TitleScreen>(S(cfg::kIdleSwayRoutineName), &TitleScreen::IdleSwayRoutine);
    RegisterCoroutine<TitleScreen>(S(cfg::kDismissRoutineName), &TitleScreen::DismissRoutine);
    RegisterCoroutine<TitleScreen>(S(cfg::kIntroReplayRoutineName), &TitleScreen::IntroReplayRoutine);
    return true;
  }();
  (void)registered;
}

// A negative child means the splash object's own group, which covers the whole splash. A child
// number at or past the child count gives null, which SetAlpha and the callers' tests accept.
Ref<platform::CanvasGroup> TitleScreen::SplashGroup(int child) const {
  if (splash == nullptr) return nullptr;
  if (child < 0) return Group(splash);
  if (splash->transform()->childCount() <= child) return nullptr;
  return Group(splash->transform()->GetChild(child)->gameObject());
}

Ref<platform::RectTransform> TitleScreen::Half(bool first) const {
  if (openingGroup == nullptr) return nullptr;
  Ref<platform::Transform> half = openingGroup->Find(first ? cfg::kFirstHalfName : cfg::kSecondHalfName);
  return half ? half.As<platform::RectTransform>() : Ref<platform::RectTransform>();
}

void TitleScreen::PutLayersInStartPose() {
  for (int i = 0; i < kLayerCount; ++i)
    if (layers[i] != nullptr) layers[i]->set_localPosition(StartPoses()[i]);
}

void TitleScreen::Awake() {
  // Runs before anything else so that the rest of the title has a language to work with.
  if (app::Localization::CurrentLanguage().empty()) {
    app::Localization::SetCurrentLanguage(S(cfg::kEnglishLanguage));
    platform::Debug::Log("Title: no language set, using " + S(cfg::kEnglishLanguage));
  }
  if (!platform::RuntimeManager::HasBanksLoaded()) {
    // The switch is a stored preference, so "on" may be left from an earlier run. It has to be off
    // before MenuMusicRoutine looks at it, or the music would start with no banks loaded.
    platform::PlayerPrefs::SetString(S(cfg::kSoundSwitchKey), S(cfg::kSoundOff));
    platform::RuntimeManager::LoadNativeLibrary();
  }
  // The clock counts from the start of the program, so a title that wakes after the first second
  // is taken as a return from another scene. This must be settled here, because IntroRoutine,
  // started from Start, branches on it.
  if (platform::Time::time() > 1.0f) reentered = true;

  SetAlpha(SplashGroup(-1), 1);
  SetAlpha(Group(helpSettingsPanel), 0);
  SetAlpha(newsGuideGroup, 0);
  // SplashRoutine grows this child from 0.9 back to full size.
  if (splash != nullptr && splash->transform()->childCount() > 1)
    splash->transform()->GetChild(1)->set_localScale(Vector3(0.9f, 0.9f, 0.9f));
  // Scale zero is the starting point of the growth in IntroRoutine, which also makes the two
  // buttons active again.
  for (const Ref<platform::GameObject>& popup : {titleRecordsButton, titlePlayButton}) {
    if (popup == nullptr) continue;
    popup->transform()->set_localScale(Vector3::zero());
    popup->SetActive(false);
  }
  if (risingPanel != nullptr) risingPanel->set_anchoredPosition(platform::Vector2(0, -800));
  if (openingGroup != nullptr) {
    openingGroup->set_anchoredPosition(platform::Vector2(0, 0));
    SetAlpha(Group(openingGroup->gameObject()), 1);
  }
  PutLayersInStartPose();

  if (!platform::RuntimeManager::HasBanksLoaded()) {
    platform::Debug::Log("Title: loading the sound banks");
    // Runs alongside the intro, which does not wait for it; only the music does.
    StartCoroutine(LoadBanksRoutine());
  }
}

void TitleScreen::Start() {
  if (Narrow()) {
    if (narrowScaledObject != nullptr) narrowScaledObject->transform()->set_localScale(Vector3::one() * 0.5f);
    if (helpButton != nullptr) helpButton->transform()->set_localScale(Vector3::one() * 0.6375f);
  }
  bool skip = false;
  const std::string key = S(cfg::kSettingsReturnKey);
  // The flag is set back as soon as it is read, so one return from the settings skips one fly-in
  // and the next visit to the title plays it in full.
  if (app::ProtectedPrefs::HasKey(key) && app::ProtectedPrefs::GetString(key) == cfg::kOnText) {
    app::ProtectedPrefs::SetString(key, S(cfg::kOffText));
    if (settingsScreen != nullptr) settingsScreen->ResetPanels();
    skip = true;
  }
  StartCoroutine(IntroRoutine(skip));
  app::ProtectedPrefs::SetString(S(cfg::kListJumpTargetKey), "");
  app::ProtectedPrefs::SetString(S(cfg::kFocusedItemKey), "");
}

void TitleScreen::WriteFirstLaunchDefaults() {
  using app::ProtectedPrefs;
  const std::string music = S(cfg::kMusicVolumeKey), effects = S(cfg::kEffectsVolumeKey);
  const std::string first = S(cfg::kFirstChallengeStateKey), second = S(cfg::kSecondChallengeStateKey);
  if (!ProtectedPrefs::HasKey(music)) ProtectedPrefs::SetFloat(music, 1.0f);
  if (!ProtectedPrefs::HasKey(effects)) ProtectedPrefs::SetFloat(effects, 1.0f);
  // A missing or zero first state marks a first launch, and then both volumes go to 1 even if they
  // were stored: a leftover music volume of 0.3 becomes 1. With a first state of 2, a stored
  // volume of 0.25 stays. Running this again changes nothing, since the state is 1 by then, which
  // is why several paths may call it.
  if (!ProtectedPrefs::HasKey(first) || ProtectedPrefs::GetInt(first) == 0) {
    ProtectedPrefs::SetInt(first, 1);
    ProtectedPrefs::SetFloat(effects, 1.0f);
    ProtectedPrefs::SetFloat(music, 1.0f);
  }
  if (!ProtectedPrefs::HasKey(second) || ProtectedPrefs::GetInt(second) == 0) ProtectedPrefs::SetInt(second, 1);
}

void TitleScreen::KeepMusicObjects() {
  for (std::string_view name : {cfg::kMenuMusicName, cfg::kThirdMusicName, cfg::kOnlineMusicName, cfg::kSecondMusicName}) {
    // Objects not present in the scene are skipped. The kept ones survive scene loads, so music
    // can carry on when the player leaves the title.
    if (Ref<platform::GameObject> object = platform::GameObject::Find(name)) platform::Object::DontDestroyOnLoad(object);
  }
}

void TitleScreen::EnsurePlaying(platform::StudioEventEmitter& emitter) { menu_sound::PlayIfNotPlaying(emitter); }

void TitleScreen::SetButtonsEnabled(bool enabled) {
  for (const Ref<platform::GameObject>& go : {titlePlayButton, titleRecordsButton, helpButton, newsButton, cardGuideButton}) {
    if (go == nullptr) continue;
    // Switches the button component and leaves the object's visibility alone, so the buttons can
    // be seen growing before they react to a press.
    if (Ref<platform::Button> button = go->GetComponent<platform::Button>()) button->set_enabled(enabled);
  }
}

// Loads the banks strictly one after another and turns the sound switch on only after the last. A
// timeout or a failed load leaves the routine early, so the switch keeps the "off" that Awake
// wrote.
platform::IEnumerator TitleScreen::LoadBanksRoutine() {
  std::array<std::string, cfg::kBankNames.size()> paths;
  for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = platform::RuntimeManager::GetBankPath(S(cfg::kBankNames[i]));
  platform::Debug::Log("Title: bank files found");
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) platform::Debug::Log("Title: loading bank " + std::to_string(i + 1));
    platform::fmod::Bank bank;
    const platform::fmod::RESULT result =
        platform::RuntimeManager::StudioSystem().loadBankFile(paths[i], 0, bank);
    platform::Debug::Log("Title: bank " + paths[i] + ": " + AudioResultName(result));
    if (result == platform::fmod::RESULT::OK) {
      co_yield nullptr;
      // Real time, so the limit holds even if game time is slowed or paused.
      const float started = platform::Time::realtimeSinceStartup();
      for (;;) {
        // Reset on each turn, so a query that writes nothing counts as still loading and ends in
        // the timeout below.
        platform::fmod::LOADING_STATE state = platform::fmod::LOADING_STATE::LOADING;
        bank.getLoadingState(state);
        if (state == platform::fmod::LOADING_STATE::LOADED) break;
        // A bank that never finishes leaves the sound off, like a failed one.
        if (platform::Time::realtimeSinceStartup() - started > kBankWaitSeconds) {
          platform::Debug::LogError("Title: the " + S(cfg::kBankLabels[i]) + " did not finish loading; sound stays off");
          co_return;
        }
        co_yield nullptr;
      }
    } else if (result != platform::fmod::RESULT::ERR_EVENT_ALREADY_LOADED) {
      // A bank that is already loaded is fine and the loop moves on; any other answer ends the
      // routine here. The intro is a separate coroutine and still runs to its end, without music.
      throw BankLoadError(S(cfg::kBankLabels[i]), paths[i], result);
    }
  }
  platform::Debug::Log("Title: every bank loaded");
  platform::PlayerPrefs::SetString(S(cfg::kSoundSwitchKey), S(cfg::kSoundOn));
}

platform::IEnumerator TitleScreen::MenuMusicRoutine() {
  // The banks load in a few frames; a switch still off after a minute stays
  // off for the run (a bank failed), and the routine gives up.
  const float started = platform::Time::realtimeSinceStartup();
  while (!menu_sound::SoundOn()) {
    if (platform::Time::realtimeSinceStartup() - started > kMusicWaitSeconds) {
      platform::Debug::LogWarning("Title: the sound stays off, no menu music");
      co_return;
    }
    co_yield nullptr;
  }
  // A missing emitter or a failing sound call is logged and costs only the music; the exception
  // does not leave the coroutine.
  try {
    Ref<platform::StudioEventEmitter> menu = menu_sound::Emitter(cfg::kMenuMusicName);
    if (menu == nullptr) throw classlib::NullReferenceError("the menu music emitter is missing");
    EnsurePlaying(*menu);
    menu_sound::Emitter(cfg::kMenuMusicName)->SetParameter(S(cfg::kMusicLayerParameter), 0);
    menu_sound::ApplyMusicVolume(*menu_sound::Emitter(cfg::kMenuMusicName));
    Ref<platform::StudioEventEmitter> second = menu_sound::Emitter(cfg::kSecondMusicName);
    if (second == nullptr) throw classlib::NullReferenceError("the second music emitter is missing");
    second->SetParameter(S(cfg::kMusicStageParameter), 0);
    platform::Debug::Log("Title: menu music started");
  } catch (const std::exception& error) {
    platform::Debug::LogException(error);
  }
}

// On a first entry the splash has the screen for 3.5 seconds, the panels fade in at 6, and the
// buttons work from 7. On a later entry the splash is hidden at once and the pop-up buttons start
// growing without any wait, while the fly-in is still running.
platform::IEnumerator TitleScreen::IntroRoutine(bool skip) {
  SetButtonsEnabled(false);
  // Copied before the first wait, because PlayIntroByName can set reentered while this routine is
  // suspended; the particle effects below should follow the kind of entry that began here.
  const bool firstEntry = !reentered;
  if (reentered) {
    WriteFirstLaunchDefaults();
    KeepMusicObjects();
    StartCoroutine(MenuMusicRoutine());
    SetAlpha(SplashGroup(-1), 0);
    StartCoroutine(FlyInRoutine(skip));
    SetAlpha(Group(helpSettingsPanel), 1);
    SetAlpha(newsGuideGroup, 1);
  } else {
    // The flag is static and outlives the screen, so a first entry has to clear it; later entries
    // leave it true.
    introReady = false;
    SettingsScreen::IsOpen = false;
    StartCoroutine(SplashRoutine());
    co_yield platform::WaitForSeconds(3.5f);
    introReady = true;
    // A first entry plays the fly-in in full, whatever skip says.
    StartCoroutine(FlyInRoutine(false));
    WriteFirstLaunchDefaults();
    KeepMusicObjects();
    StartCoroutine(MenuMusicRoutine());
    co_yield platform::WaitForSeconds(2.5f);
    if (Ref<platform::CanvasGroup> a = Group(helpSettingsPanel)) LeanTween::alphaCanvas(a, 1, 0.25f);
    if (newsGuideGroup != nullptr) LeanTween::alphaCanvas(newsGuideGroup, 1, 0.25f);
  }
  // The pop-up buttons.
  if (titleRecordsButton != nullptr) titleRecordsButton->SetActive(true);
  if (titlePlayButton != nullptr) titlePlayButton->SetActive(true);
  if (firstEntry && titlePlayButtonEffect != nullptr)
    if (auto particles = titlePlayButtonEffect->GetComponent<platform::ParticleSystem>()) particles->Play();
  // The size both pop-up buttons grow to over 2 seconds, the records button starting 0.25 seconds
  // after the play button.
  const float s = Narrow() ? 0.6f : 0.8f;
  if (Ref<platform::RectTransform> a = Rect(titlePlayButton)) LeanTween::scale(a, Vector3(s, s, s), 2).setEase(kEaseOutElastic);
  co_yield platform::WaitForSeconds(0.25f);
  if (firstEntry && titleRecordsButtonEffect != nullptr)
    if (auto particles = titleRecordsButtonEffect->GetComponent<platform::ParticleSystem>()) particles->Play();
  if (Ref<platform::RectTransform> b = Rect(titleRecordsButton)) LeanTween::scale(b, Vector3(s, s, s), 2).setEase(kEaseOutElastic);
  co_yield platform::WaitForSeconds(0.75f);
  // Comes 1 second after the play button starts to grow, so presses count before the elastic
  // growth has settled.
  SetButtonsEnabled(true);
  co_yield nullptr;
}

// Child 1 starts growing at 0.25 seconds and fades from 2.25 to 3.25. Child 0 fades from 3.75 to
// 4.25, just as the fly-in's own tweens begin: IntroRoutine starts that routine at 3.5 and it
// waits another 0.25.
platform::IEnumerator TitleScreen::SplashRoutine() {
  co_yield platform::WaitForSeconds(0.25f);
  if (splash != nullptr && splash->transform()->childCount() > 1) {
    Ref<platform::RectTransform> child = splash->transform()->GetChild(1).As<platform::RectTransform>();
    if (child != nullptr) LeanTween::scale(child, Vector3::one(), 2).setEase(kEaseInOutQuad);
  }
  co_yield platform::WaitForSeconds(2.0f);
  if (Ref<platform::CanvasGroup> g = SplashGroup(1)) LeanTween::alphaCanvas(g, 0, 1);
  co_yield platform::WaitForSeconds(1.5f);
  if (Ref<platform::CanvasGroup> g = SplashGroup(0)) LeanTween::alphaCanvas(g, 0, 0.5f);
}

platform::IEnumerator TitleScreen::FlyInRoutine(bool skip) {
  // Every duration below is multiplied by k, so skipping runs the same tweens with zero time and
  // ends in the same poses as the full fly-in.
  const float k = skip ? 0.0f : 1.0f;
  const float layerTime = 10.0f * k;
  co_yield platform::WaitForSeconds(reentered ? 0.0f : 0.25f * k);
  if (risingPanel != nullptr) LeanTween::move(risingPanel, Vector3::zero(), 6 * k).setEase(kEaseOutQuart);
  if (openingGroup != nullptr) {
    LeanTween::move(openingGroup, Vector3(0, 1000, -1500), 12 * k).setEase(kEaseOutQuart);
    if (openingGroup->childCount() > 0)
      LeanTween::move(openingGroup->GetChild(0)->gameObject(), Vector3(0, 0, -200), 12 * k).setEase(kEaseOutQuart);
    if (Ref<platform::RectTransform> second = Half(false))
      LeanTween::move(second, Vector3(-1000, 0, 0), 4 * k).setEase(kEaseInOutQuad);
    if (Ref<platform::RectTransform> first = Half(true))
      LeanTween::move(first, Vector3(1000, 0, 0), 4 * k).setEase(kEaseInOutQuad);
    // The parted halves fade as they slide: where the screen is taller or
    // wider than the layout they would stay in sight as two dark panels.
    if (Ref<platform::CanvasGroup> group = Group(openingGroup->gameObject()))
      LeanTween::alphaCanvas(group, 0, 4 * k).setEase(kEaseInOutQuad);
  }
  for (int i = 0; i < kLayerCount; ++i) {
    if (layers[i] == nullptr) continue;
    // Layer 0 arrives after 1 second, the others after 10.
    LeanTween::move(layers[i], FlyInTargets()[i], i == 0 ? 1 * k : layerTime).setEase(kEaseOutQuart);
  }
  // On a replay the endless tweens already exist; starting them again would stack a second set on
  // the same layers.
  if (idleStarted) {
    co_yield nullptr;
    co_return;
  }
  // Set before the wait below, so another start during those 10 seconds finds it taken.
  idleStarted = true;
  // The sway can overlap the fly-in because it turns the layers while the fly-in moves them. The
  // bob moves them too, so it waits until they have landed.
  StartIdleSway();
  co_yield platform::WaitForSeconds(layerTime);
  StartIdleBob();
  co_yield nullptr;
}

void TitleScreen::StartIdleSway() {
  for (const Sway& sway : kSways) {
    if (layers[sway.layer] == nullptr) continue;
    // A loop count of -1 repeats without end, and ping-pong plays every second pass backwards, so
    // the layer returns smoothly instead of jumping to its first angle.
    LeanTween::rotateZ(layers[sway.layer]->gameObject(), sway.angle, sway.halfPeriod)
        .setEase(kEaseInOutQuad)
        .setLoopCount(-1)
        .setLoopPingPong();
  }
}

void TitleScreen::StartIdleBob() {
  for (const Bob& bob : kBobs) {
    if (layers[bob.layer] == nullptr) continue;
    LeanTween::moveLocal(layers[bob.layer]->gameObject(), bob.target, 3)
        .setEase(kEaseInOutQuad)
        .setDelay(bob.delay)
        .setLoopCount(-1)
        .setLoopPingPong();
  }
}

// The idle part of FlyInRoutine on its own, sharing its idleStarted guard. The wait of 10 seconds
// equals the full fly-in time of the layers.
platform::IEnumerator TitleScreen::IdleSwayRoutine() {
  if (idleStarted) {
    co_yield nullptr;
    co_return;
  }
  idleStarted = true;
  StartIdleSway();
  co_yield platform::WaitForSeconds(10.0f);
  StartIdleBob();
  co_yield nullptr;
}

platform::IEnumerator TitleScreen::DismissRoutine() {
  // Must come first: it cancels every running tween, so the ones started below would be lost if it
  // came later. It also ends the sway and the bob, and since idleStarted stays true they do not
  // come back on this screen.
  LeanTween::cancelAll();
  for (const Ref<platform::GameObject>& popup : {titleRecordsButton, titlePlayButton})
    if (Ref<platform::RectTransform> r = Rect(popup)) LeanTween::scale(r, Vector3::zero(), 0.25f).setEase(kEaseOutQuad);
  // Matches the shrink time above, so the buttons vanish only once they have reached scale zero.
  co_yield platform::WaitForSeconds(0.25f);
  if (titlePlayButton != nullptr) titlePlayButton->SetActive(false);
  if (titleRecordsButton != nullptr) titleRecordsButton->SetActive(false);
  SetAlpha(newsGuideGroup, 0);
  SetAlpha(Group(helpSettingsPanel), 0);
  StartCoroutine(ReturnToStartRoutine());
}

// Plays the fly-in backwards by tweening, in contrast to ResetToStartPose, which sets its poses at
// once. Layer 0 is back after 0.5 seconds and the others after 5, and the routine ends without
// waiting for them.
platform::IEnumerator TitleScreen::ReturnToStartRoutine() {
  for (int i = kLayerCount - 1; i >= 0; --i) {
    if (layers[i] == nullptr) continue;
    LeanTween::move(layers[i], StartPoses()[i], i == 0 ? 0.5f : 5.0f).setEase(kEaseInQuart);
  }
  for (bool first : {true, false})
    if (Ref<platform::RectTransform> half = Half(first)) LeanTween::move(half, Vector3::zero(), 1).setEase(kEaseInOutQuad);
  if (openingGroup != nullptr) {
    if (openingGroup->childCount() > 0)
      LeanTween::move(openingGroup->GetChild(0)->gameObject(), Vector3::zero(), 3).setEase(kEaseOutQuart);
    LeanTween::move(openingGroup, Vector3::zero(), 3).setEase(kEaseOutQuart);
    // Undoes the fade from the fly-in, since the closing halves would otherwise slide together
    // unseen.
    if (Ref<platform::CanvasGroup> group = Group(openingGroup->gameObject())) LeanTween::alphaCanvas(group, 1, 1);
  }
  if (risingPanel != nullptr) LeanTween::move(risingPanel, Vector3(0, -800, 0), 3).setEase(kEaseOutQuart);
  co_yield nullptr;
}

// Puts the title in its start pose without tweens and hides the splash, panels and pop-up buttons.
// It does not cancel running tweens, so those still alive go on moving their layers from the new
// pose.
void TitleScreen::ResetToStartPose() {
  WriteFirstLaunchDefaults();
  KeepMusicObjects();
  StartCoroutine(MenuMusicRoutine());
  SetAlpha(SplashGroup(-1), 0);
  if (openingGroup != nullptr) {
    if (openingGroup->childCount() > 0) openingGroup->GetChild(0)->set_localPosition(Vector3(0, 0, -888.0845f));
    openingGroup->set_localPosition(Vector3::zero());
    SetAlpha(Group(openingGroup->gameObject()), 1);
  }
  if (risingPanel != nullptr) risingPanel->set_localPosition(Vector3(0, -800, 0));
  for (bool first : {true, false})
    if (Ref<platform::RectTransform> half = Half(first)) half->set_localPosition(Vector3::zero());
  PutLayersInStartPose();
  // Does nothing visible if this screen's idle motion has started before, because the routine ends
  // at its idleStarted test.
  StartCoroutine(S(cfg::kIdleSwayRoutineName));
  for (const Ref<platform::GameObject>& popup : {titleRecordsButton, titlePlayButton}) {
    if (popup == nullptr) continue;
    popup->transform()->set_localScale(Vector3::zero());
    popup->SetActive(false);
  }
  SetAlpha(newsGuideGroup, 0);
  SetAlpha(Group(helpSettingsPanel), 0);
}

void TitleScreen::StartNamedRoutine() { StartCoroutine(S(cfg::kDismissRoutineName)); }

void TitleScreen::PlayIntroByName(bool skip) {
  // A caller that wants the intro skipped gets no change at all, not a jump to the end poses.
  if (skip) return;
  // Makes the replay take IntroRoutine's short branch, with no splash and no particles.
  // IntroReplayRoutine passes false for skip, so the layers still take their full 10 seconds.
  reentered = true;
  StartCoroutine(S(cfg::kIntroReplayRoutineName));
}

}  // namespace game
