// The button actions of the application manager, the menu fade, the
// code-generation trial and (in a developer build) the developer actions.
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

#include "app/localization/localization_config.h"
#include "app/manager/app_manager.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "classlib/formats.h"
#include "classlib/stopwatch.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

using C = AppManagerConfig;
using platform::Debug;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view v) { return std::string(v); }

// An off switch is stored as its own text and not removed, so the key exists either way.
void SetSwitch(std::string_view key, bool on) {
  ProtectedPrefs::SetString(S(key), S(on ? C::SwitchTrueText : C::SwitchFalseText));
}

// Writes all six switches in the order of ModeSwitchKeys, so choosing one mode also turns off
// whatever was chosen before.
void SetModeSwitches(const std::array<bool, 6>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) SetSwitch(C::ModeSwitchKeys[i], values[i]);
}

// Throws instead of returning null, which lets callers chain straight on to the object; the
// message names what was looked for.
Ref<GameObject> RequireObject(std::string_view name) {
  Ref<GameObject> found = GameObject::Find(name);
  if (found == nullptr) throw classlib::NullReferenceError("No object named " + S(name));
  return found;
}

// ShowAuxPanel depends on this lookup finding a child that HideAuxPanel has deactivated.
Ref<platform::Transform> RequireUiChild(std::string_view child) {
  Ref<platform::Transform> found = RequireObject(C::UiRootName)->transform()->Find(child);
  if (found == nullptr) throw classlib::NullReferenceError("No interface child named " + S(child));
  return found;
}

}  // namespace

// The on/off switch is read from the plain store behind ProtectedPrefs, while the volume goes
// through ProtectedPrefs itself. A sound failure is logged and swallowed, so the button's real
// action still follows.
void AppManager::PlayClickSound() {
  PrefsBackend& plain = ProtectedPrefs::Store().Backend();
  if (plain.GetString(S(C::SoundSwitchKey)) != C::BoolTrueText) return;
  try {
    platform::EventInstance click = platform::RuntimeManager::CreateInstance(S(C::ClickEventPath));
    click.setVolume(ProtectedPrefs::GetFloat(S(C::SoundVolumeKey)));
    click.start();
    // Giving the instance back right after the start means that no handle has to be kept for a
    // short click.
    click.release();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}

void AppManager::PlayClick() { PlayClickSound(); }

// The text of the third mode switch key serves twice: as the preference to turn on and as the name
// of the button object whose picture changes.
void AppManager::ChooseModeA() {
  PlayClickSound();
  SetModeSwitches({false, false, true, false, false, false});
  Debug::Log("Play mode chosen");
  StartCoroutine(ButtonSceneRoutine(S(C::ModeScene), pressedSpriteA, S(C::ModeSwitchKeys[2])));
}

// Turns on the first mode switch alone and empties the saved slots before the scene loads, so the
// mode scene starts without the earlier choices. It loads directly, with no click sound and no
// pressed picture.
void AppManager::ChooseModeB() {
  SetModeSwitches({true, false, false, false, false, false});
  Debug::Log("Play mode chosen");
  // Slots are numbered from 1, and each has one key per suffix, made of prefix, number and suffix.
  for (int i = 1; i <= C::SlotCount; ++i)
    for (std::string_view suffix : C::SlotSuffixes)
      ProtectedPrefs::SetString(S(C::SlotPrefix) + std::to_string(i) + S(suffix), "");
  platform::SceneManager::LoadScene(S(C::ModeScene));
}

void AppManager::OpenSceneB() { platform::SceneManager::LoadScene(S(C::BadgeScene)); }

void AppManager::OpenSceneC() {
  PlayClickSound();
  // The time scale is global and outlives a scene change, so a paused or slowed value would carry
  // over into the next scene.
  platform::Time::set_timeScale(1.0f);
  StartCoroutine(ButtonSceneRoutine(S(C::SceneC), pressedSpriteB, S(C::NoButton)));
}

void AppManager::OpenSceneD() {
  PlayClickSound();
  platform::Time::set_timeScale(1.0f);
  // Records the menu as the scene to return to; this has to be stored before the new scene can
  // read it.
  ProtectedPrefs::SetString(S(C::ReturnSceneKey), S(C::MenuScene));
  StartCoroutine(ButtonSceneRoutine(S(C::SceneD), pressedSpriteB, S(C::NoButton)));
}

// Opens the same scene as OpenSceneD but leaves the stored return scene and the time scale
// untouched.
void AppManager::OpenSceneD2() { platform::SceneManager::LoadScene(S(C::SceneD)); }

void AppManager::OpenSceneE() {
  ProtectedPrefs::SetString(S(C::SceneESettingKey), S(C::SceneESettingValue));
  // Turns on the fourth mode switch without clearing the other five, unlike the two mode choices
  // above.
  SetSwitch(C::ModeSwitchKeys[3], true);
  platform::SceneManager::LoadScene(S(C::SceneE));
}

void AppManager::StartNamedRoutine() { StartCoroutine(MenuFadeRoutine()); }

// The panel goes first: if it is missing, the exception leaves the controller's switch unchanged.
// Without a match controller only the panel changes.
void AppManager::HideAuxPanel() {
  RequireUiChild(C::AuxChildName)->gameObject()->SetActive(false);
  if (MatchControllerLink* controller = FindMatchController()) controller->SetAuxSwitchC(false);
}

void AppManager::ShowAuxPanel() {
  RequireUiChild(C::AuxChildName)->gameObject()->SetActive(true);
  if (MatchControllerLink* controller = FindMatchController()) controller->SetAuxSwitchC(true);
}

// Does nothing while the player is signed out, as does ShowAchievements.
void AppManager::ShowLeaderboards() {
  if (platform::Social::localUser().authenticated()) platform::Social::ShowLeaderboardUI();
}

void AppManager::ShowAchievements() {
  if (platform::Social::localUser().authenticated()) platform::Social::ShowAchievementsUI();
}

// Shows the pressed picture on the named button and then loads the scene. NoButton skips the
// picture step. A missing object, button or image throws before the load, so the current scene
// stays. The texts are taken by value because the coroutine may outlive the caller's arguments.
platform::IEnumerator AppManager::ButtonSceneRoutine(std::string sceneName, Ref<platform::Sprite> sprite,
                                                     std::string buttonName) {
  if (buttonName != C::NoButton) {
    Ref<platform::Button> button = RequireObject(buttonName)->GetComponent<platform::Button>();
    if (button == nullptr) throw classlib::NullReferenceError("No button on " + buttonName);
    Ref<platform::Image> image = button->image();
    if (image == nullptr) throw classlib::NullReferenceError("No image on " + buttonName);
    image->set_sprite(sprite);
  }
  platform::SceneManager::LoadScene(sceneName);
  co_yield 0;
}

// Fades two canvas groups out and a third in, then hands over to ButtonSceneRoutine for the change
// to the badge scene.
platform::IEnumerator AppManager::MenuFadeRoutine() {
  PlayClickSound();
  RequireObject(C::FadeObjectA)->transform()->set_localScale(platform::Vector3(1, 1, 1));
  Ref<platform::CanvasGroup> groupA = RequireObject(C::FadeObjectA)->GetComponent<platform::CanvasGroup>();
  Ref<platform::CanvasGroup> groupB = RequireObject(C::FadeObjectB)->GetComponent<platform::CanvasGroup>();
  Ref<platform::CanvasGroup> groupC = RequireObject(C::FadeObjectC)->GetComponent<platform::CanvasGroup>();
  // All three groups are checked before any fade starts, so a missing one does not leave the menu
  // half faded.
  if (groupA == nullptr || groupB == nullptr || groupC == nullptr)
    throw classlib::NullReferenceError("A fade object has no canvas group");
  // Input is switched off at once, not at the end of the fade, so the vanishing groups do not take
  // clicks meanwhile.
  groupB->set_blocksRaycasts(false);
  groupC->set_blocksRaycasts(false);
  platform::LeanTween::alphaCanvas(groupC, 0.0f, 0.5f);
  platform::LeanTween::alphaCanvas(groupB, 0.0f, 0.5f);
  platform::LeanTween::alphaCanvas(groupA, 1.0f, 0.5f);
  // Equal to the length of the three fades, so the scene change begins as they end; change both
  // together.
  co_yield platform::WaitForSeconds(0.5f);
  StartCoroutine(ButtonSceneRoutine(S(C::BadgeScene), fadeSprite, S(C::FadeButtonName)));
  co_yield nullptr;
}

// Chooses the way back from the stored game mode. The online mode loads no scene here: it either
// tells the host that this seat leaves or, without a relay, stores the leave state. Two other
// modes have scenes of their own, and everything else returns to the menu.
void AppManager::GoBack() {
  PlayClickSound();
  const std::string mode = ProtectedPrefs::GetString(S(C::GameModeKey));
  if (mode == C::OnlineModeValue) {
    MatchControllerLink* controller = FindMatchController();
    if (controller != nullptr && controller->isOnline() && controller->hasLocalRelay()) {
      Debug::Log("Leaving the online match");
      controller->SendPlayerLeft(controller->localPlayer());
    } else {
      ProtectedPrefs::SetString(S(C::OnlineStateKey), S(C::OnlineLeaveValue));
    }
    return;
  }
  if (mode == C::ModeValueB) {
    platform::SceneManager::LoadScene(S(C::BadgeScene));
    return;
  }
  // The fifth mode switch key doubles as the stored mode and as the name of the scene to load.
  if (mode == C::ModeSwitchKeys[4]) {
    platform::SceneManager::LoadScene(mode);
    return;
  }
  // Stays -1 for a mode outside the setup list. The position matters below: any match sets the
  // setup switch, index 2 also asks for a list refresh, and from index 2 up the second reminder
  // may be turned on.
  int setupIndex = -1;
  for (std::size_t i = 0; i < C::SetupModeValues.size(); ++i)
    if (mode == C::SetupModeValues[i]) setupIndex = static_cast<int>(i);
  if (setupIndex >= 0) SetSwitch(C::SetupSwitchKey, true);
  if (setupIndex == 2) ProtectedPrefs::SetString(S(C::ListRefreshKey), S(C::BoolTrueText));
  platform::SceneManager::LoadScene(S(C::MenuScene));
  // The first reminder takes precedence: when it is on, it is turned off and the second is left
  // alone in this call. Only otherwise do the later setup modes turn on the second.
  if (ProtectedPrefs::GetString(S(C::ReminderSwitchA)) == C::BoolTrueText)
    ProtectedPrefs::SetString(S(C::ReminderSwitchA), S(C::BoolFalseText));
  else if (setupIndex >= 2)
    ProtectedPrefs::SetString(S(C::ReminderSwitchB), S(C::BoolTrueText));
}

// Unlike GoBack, this needs a match controller and throws without one. The opponent's debug log is
// closed before the seat leaves, and the match log is flushed last, after the leave message or
// state has been issued.
void AppManager::LeaveMatch() {
  MatchControllerLink* controller = FindMatchController();
  if (controller == nullptr) throw classlib::NullReferenceError("No match controller");
  controller->CloseAiDebugLogIfOn();
  if (controller->isOnline() && controller->hasLocalRelay()) {
    Debug::Log("Leaving the online match");
    controller->SendPlayerLeft(controller->localPlayer());
  } else {
    ProtectedPrefs::SetString(S(C::OnlineStateKey), S(C::OnlineLeaveValue));
  }
  controller->FlushMatchLog();
}

void AppManager::ReportScore(std::int64_t score, const std::string& leaderboard) {
  Debug::Log("Reporting score " + std::to_string(score) + " to " + leaderboard);
  // The callback is a static function, so the answer needs no living manager.
  platform::Social::ReportScore(score, leaderboard, &AppManager::LogSocialResult);
}

void AppManager::LogSocialResult(bool success) {
  Debug::Log(success ? "Score reported" : "Score report failed");
}

void AppManager::ReplayEmitter(platform::StudioEventEmitter& emitter) {
  // Starts as STOPPED, so if the query leaves the variable untouched the emitter is played. Any
  // state other than PLAYING leads to a new start.
  platform::PLAYBACK_STATE state = platform::PLAYBACK_STATE::STOPPED;
  emitter.EventInstance().getPlaybackState(state);
  if (state != platform::PLAYBACK_STATE::PLAYING) emitter.Play();
}

// Adds 1 to 6 to the six time digits, each modulo 10, and joins them in reverse. Minute 7, second
// 45 and millisecond 123 give the digits 0 7 4 5 1 2, shifted 1 9 7 9 6 8, and so the code 869791.
std::string AppManager::TrialCode(int minute, int second, int millisecond) {
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  const std::string m = two(minute), s = two(second);
  const std::string msText = std::to_string(millisecond);
  // Uses the first two digits of the unpadded number: 5 gives 05, 45 gives 45, and 450 gives 45 as
  // well.
  const std::string f = msText.size() == 1 ? "0" + msText : msText.substr(0, 2);
  auto digit = [](char c, int add) { return static_cast<char>('0' + (c - '0' + add) % 10); };
  const char c1 = digit(m[0], 1), c2 = digit(m[1], 2), c3 = digit(s[0], 3), c4 = digit(s[1], 4),
             c5 = digit(f[0], 5), c6 = digit(f[1], 6);
  return std::string{c6, c5, c4, c3, c2, c1};
}

// Logs one code per pass and yields in between, so the frame loop goes on during the 1000 passes.
platform::IEnumerator AppManager::CodeTrialRoutine() {
  for (int pass = 0; pass < 1000; ++pass) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // The calendar fields stop at seconds, so the milliseconds within the current second come from
    // the epoch count modulo 1000.
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    Debug::Log(TrialCode(utc.tm_min, utc.tm_sec, ms));
    co_yield platform::WaitForSeconds(0.001f);
  }
}

#ifdef TOWERS_DEVELOPER_BUILD

namespace {
// Throws when no match layer has registered; otherwise the caller owns the new match.
std::unique_ptr<MatchHandle> NewDeveloperMatch() {
  const MatchLayerLink& link = GetMatchLayerLink();
  if (!link.newMatch) throw classlib::InvalidOperationError("No match layer for developer games");
  return link.newMatch();
}
}  // namespace

void AppManager::SubmitSliderScore() {
  Ref<platform::Slider> slider = RequireUiChild(C::SliderChildName)->GetComponent<platform::Slider>();
  if (slider == nullptr) throw classlib::NullReferenceError("No slider");
  const float value = slider->value();
  // Checked before the cast, which would silently cut 12.5 down to 12.
  if (value != std::floor(value)) throw classlib::FormatError("The slider value is not a whole number");
  ReportScore(static_cast<std::int64_t>(value), S(C::RatingLeaderboard));
}

void AppManager::CompleteAchievementA() { platform::Social::ReportProgress(S(C::AchievementA), 100.0, [](bool) {}); }
void AppManager::CompleteAchievementB() { platform::Social::ReportProgress(S(C::AchievementB), 100.0, [](bool) {}); }

// Lets the agent play both sides with the same power and logs the duration.
void AppManager::TimeAgentGame() {
  Debug::Log("Timed agent game");
  std::unique_ptr<MatchHandle> match = NewDeveloperMatch();
  Debug::Log("Match made");
  match->NewGameDefault(1, -1, 6, S(C::BenchmarkPower), S(C::BenchmarkPower), -1.0);
  Debug::Log("Game started");
  Debug::Log("Playing");
  classlib::Stopwatch watch;
  // Started after the game is set up, so the figure covers the agent's choices and the playing of
  // the moves.
  watch.Start();
  // A game ends within the rules' ply limit; the bound guards a faulty agent.
  for (int ply = 0; match->WinnerCode() == 0 && ply < 10000; ++ply) {
    std::optional<std::string> move = match->RequestAgentMove();
    // Without a move the state would not change and the loop would ask again until its bound.
    if (!move) throw classlib::InvalidOperationError("The agent gave no move");
    match->PlayMove(*move);
  }
  Debug::Log("Game took ms: " + classlib::FormatGeneral(watch.ElapsedMillisecondsExact()));
}

// Plays uniformly chosen legal moves until there is a winner or the bound is reached. Each move is
// logged before it is played, so the log still names the move that made PlayMove throw.
void AppManager::PlayRandomGame() {
  Debug::Log("Random game");
  std::unique_ptr<MatchHandle> match = NewDeveloperMatch();
  Debug::Log("Match made");
  match->NewGameDefault(1, -1, -1, "", "", 0.1);
  Debug::Log("Game started");
  Debug::Log("Playing");
  Debug::Log("Rules state: " + match->StateDescription());
  // Seeded from the clock, so runs differ; the logged moves are the record of a particular game.
  std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int counter = 0; match->WinnerCode() == 0 && counter < 10000; ++counter) {
    std::vector<std::string> legal = match->LegalMoveTexts();
    // Must precede the draw: size() - 1 on an empty list would wrap to a huge upper bound.
    if (legal.empty()) throw classlib::InvalidOperationError("No legal move");
    const std::string move = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
    Debug::Log("Move " + std::to_string(counter) + ": " + move);
    match->PlayMove(move);
    Debug::Log("Played " + move + ": " + match->StatusText());
  }
}

#endif  // TOWERS_DEVELOPER_BUILD

}  // namespace app
