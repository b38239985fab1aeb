/*
 * Lets the player close a pause panel, leave the match or restart it, each from a small overlay
 * that wires its own buttons when it starts. A tap goes through a handler that first checks busy,
 * plays the click and then starts a coroutine by name; a restart that costs nothing is carried out
 * in the handler itself. The close routines share CloseSteps. The restart also works with the
 * options panel, which it closes, and with the stored refill counter, which it lowers before the
 * new match begins.
 */
#include "game/menu/overlays/confirm_overlays.h"

#include <algorithm>

#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/menu/overlays/in_game_options_overlay.h"
#include "game/panels/in_game_menu_panel.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "game/records/save_data_sync.h"
#include "game/menu/map/noise_effect_spawner.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"
#include "game/model/seat_state.h"

namespace game {

namespace cfg = overlays;
using platform::CanvasGroup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view text) { return std::string(text); }

// This runs during static initialisation, before any overlay exists. Routines are started by name,
// so each string here must match the one passed to StartCoroutine. The same name can serve several
// classes because the registration is made per class.
const bool kRegistered = [] {
  platform::MonoBehaviour::RegisterCoroutine<PauseOverlay>("CloseRoutine", &PauseOverlay::CloseRoutine);
  platform::MonoBehaviour::RegisterCoroutine<LeaveConfirmOverlay>("CloseRoutine", &LeaveConfirmOverlay::CloseRoutine);
  platform::MonoBehaviour::RegisterCoroutine<LeaveConfirmOverlay>(S(cfg::kLeaveRoutine), &LeaveConfirmOverlay::LeaveRoutine);
  platform::MonoBehaviour::RegisterCoroutine<RestartConfirmOverlay>("CloseRoutine", &RestartConfirmOverlay::CloseRoutine);
  platform::MonoBehaviour::RegisterCoroutine<RestartConfirmOverlay>("SpendRoutine", &RestartConfirmOverlay::SpendRoutine);
  return true;
}();

// The overlay's fade-in; the confirmations' runs while the game is paused.
void FadeIn(platform::MonoBehaviour& overlay, bool ignoreTimeScale) {
  // Without a CanvasGroup the overlay simply shows at once. The alpha goes to 0 before the tween
  // starts, so the panel does not flash at full strength first.
  if (const Ref<CanvasGroup> g = overlay.GetComponent<CanvasGroup>()) {
    g->set_alpha(0.0f);
    LeanTween::alphaCanvas(g, 1.0f, 0.5f).setIgnoreTimeScale(ignoreTimeScale);
  }
}

// The button child of that name gets the action.
template <class T>
void Wire(T& overlay, std::string_view child, void (T::*action)()) {
  // A missing child or a child without a Button is skipped silently, so renaming a button in the
  // prefab leaves it without an action.
  if (const Ref<platform::Transform> t = overlay.transform()->Find(child)) {
    if (const Ref<platform::Button> b = t->template GetComponent<platform::Button>()) b->onClick().AddListener(&overlay, action);
  }
}

// Every overlay's close: time runs again, the panel fades (in game time)
// and is destroyed.
platform::IEnumerator CloseSteps(platform::MonoBehaviour& overlay, bool& busy) {
  // The flag is the overlay's own field, passed by reference, and stays true until the object is
  // destroyed, so a second tap cannot start another close.
  busy = true;
  // This has to come before the wait: WaitForSeconds counts game time and would not finish while
  // the time scale is 0.
  platform::Time::set_timeScale(1.0f);
  if (const Ref<CanvasGroup> g = overlay.GetComponent<CanvasGroup>()) LeanTween::alphaCanvas(g, 0.0f, 0.5f);
  co_yield platform::WaitForSeconds(0.5f);
  // Destruction comes last because the routine runs on this overlay and still uses it up to here.
  platform::Object::Destroy(overlay.gameObject());
}

// The close runs as a coroutine of the options panel, not of the caller, so the caller may destroy
// itself straight afterwards.
void CloseOptions() {
  if (const Ref<InGameOptionsOverlay> options = platform::Object::FindObjectOfType<InGameOptionsOverlay>())
    options->CloseIfOpen();
}

}  // namespace

// ---- PauseOverlay ----

void PauseOverlay::Start() {
  // This fade follows game time, so it advances only while the time scale is above 0.
  FadeIn(*this, false);
  Wire(*this, "Close", &PauseOverlay::Close);
}

void PauseOverlay::Close() {
  if (busy) return;
  cfg::Click();
  StartCoroutine(S("CloseRoutine"));
}

platform::IEnumerator PauseOverlay::CloseRoutine() { co_yield CloseSteps(*this, busy); }

// ---- LeaveConfirmOverlay ----

void LeaveConfirmOverlay::Start() {
  FadeIn(*this, true);
  Wire(*this, "Confirm", &LeaveConfirmOverlay::ConfirmLeave);
  Wire(*this, "Decline", &LeaveConfirmOverlay::Decline);
}

void LeaveConfirmOverlay::ConfirmLeave() {
  if (busy) return;
  cfg::Click();
  // The stored card choice is cleared only once the player confirms; Decline leaves it as it was.
  app::ProtectedPrefs::SetString(S(cfg::kCardChoiceKey), S(cfg::kCardChoiceCleared));
  if (cfg::SoundOn()) {
    if (platform::StudioEventEmitter* music = cfg::Emitter(cfg::kMatchMusicName)) music->Stop();
  }
  StartCoroutine(S(cfg::kLeaveRoutine));
}

void LeaveConfirmOverlay::Decline() {
  if (busy) return;
  cfg::Click();
  StartCoroutine(S("CloseRoutine"));
}

platform::IEnumerator LeaveConfirmOverlay::CloseRoutine() { co_yield CloseSteps(*this, busy); }

// Unlike CloseSteps, this fades and waits in real time, because the time scale may still be 0
// here. Time runs again only after the fade, just before the leave flow starts.
platform::IEnumerator LeaveConfirmOverlay::LeaveRoutine() {
  busy = true;
  if (const Ref<CanvasGroup> g = GetComponent<CanvasGroup>()) LeanTween::alphaCanvas(g, 0.0f, 0.5f).setIgnoreTimeScale(true);
  co_yield platform::WaitForSecondsRealtime(0.5f);
  platform::Time::set_timeScale(1.0f);
  // The overlay stays: the scene change that follows removes it.
  RunLeaveFlow(true);
}

// ---- RestartConfirmOverlay ----

void RestartConfirmOverlay::Start() {
  FadeIn(*this, true);
  Wire(*this, "Confirm", &RestartConfirmOverlay::ConfirmRestart);
  Wire(*this, "Decline", &RestartConfirmOverlay::Decline);
}

// To be called right after the overlay is created, before the player can confirm: the flag decides
// which branch ConfirmRestart takes. False leaves the prefab's own texts in place, and true does
// not change back on a later call with false.
void RestartConfirmOverlay::SetRematch(bool value) {
  rematch = value;
  if (!value) return;
  if (const Ref<platform::Transform> question = transform()->Find("Box/Question"))
    platform::SetGraphicText(question->GetComponent<platform::Graphic>(), S(cfg::kRematchQuestion));
  if (const Ref<platform::Transform> label = transform()->Find("Confirm/Label"))
    platform::SetGraphicText(label->GetComponent<platform::Graphic>(), S(cfg::kRematchConfirm));
}

void RestartConfirmOverlay::Decline() {
  if (busy) return;
  cfg::Click();
  StartCoroutine(S("CloseRoutine"));
}

// There are three ways through. A rematch starts at once and never looks at the cost. A restart
// with reportEligible set and a non-zero cost must be paid from the refill counter. Any other
// restart starts at once without payment.
void RestartConfirmOverlay::ConfirmRestart() {
  if (busy) return;
  cfg::Click();
  const Ref<GameManager> gm = cfg::FindController();
  if (rematch) {
    CloseOptions();
    if (gm != nullptr) gm->BeginMatch(true);
    Destroy(gameObject());
    return;
  }
  const int cost = app::ProtectedPrefs::GetInt(S(cfg::kStageCostKey));
  // The options panel uses the same two conditions to show its cost button, so both places must
  // change together or the button and the charge would disagree.
  if (gm != nullptr && gm->Seats().reportEligible && cost != 0) {
    // Set here rather than left to the routine, as SpendRoutine does not set it and a second tap
    // would otherwise pay twice.
    busy = true;
    const int counter = app::ProtectedPrefs::GetInt(S(cfg::kRefillCounterKey));
    platform::Debug::Log("Restart of a map stage: refill counter " + std::to_string(counter) + ", cost " +
                         std::to_string(cost));
    if (counter < cost) {
      // Not enough units: nothing is spent and the match goes on.
      platform::Debug::LogWarning("The restart costs more units than the refill counter holds; not restarted");
      StartCoroutine(S("CloseRoutine"));
      return;
    }
    // With a counter of 5 and a cost of 3, 2 is stored and the restart goes on; with a counter of
    // 2 the branch above has already returned and the 2 remains.
    app::ProtectedPrefs::SetInt(S(cfg::kRefillCounterKey), std::max(0, counter - cost));
    if (platform::Social::localUser().authenticated()) {
      // The flag is raised before the call, so it already reads true while the saved game is being
      // opened.
      SaveDataSync::saving() = true;
      SaveDataSync::OpenSavedGame(S(cfg::kSaveName));
    }
    StartCoroutine(S("SpendRoutine"));
    return;
  }
  CloseOptions();
  if (gm != nullptr) gm->BeginMatch(false);
  Destroy(gameObject());
}

platform::IEnumerator RestartConfirmOverlay::CloseRoutine() { co_yield CloseSteps(*this, busy); }

platform::IEnumerator RestartConfirmOverlay::SpendRoutine() {
  platform::Time::set_timeScale(1.0f);
  // The overlay is faded out but kept alive, since this coroutine belongs to it and still has to
  // start the match.
  if (const Ref<CanvasGroup> g = GetComponent<CanvasGroup>())
    LeanTween::alphaCanvas(g, 0.00001f, 0.5f).setIgnoreTimeScale(true);
  // The effect goes beside the overlay, under the same parent, so the overlay's fading CanvasGroup
  // does not hide it.
  const Ref<GameObject> parent =
      transform()->parent() != nullptr ? transform()->parent()->gameObject() : Ref<GameObject>();
  if (const Ref<GameObject> effect = cfg::InstantiateUnder(cfg::kSpendEffectPrefab, parent)) {
    const Ref<NoiseEffectSpawner> spawner = effect->GetComponent<NoiseEffectSpawner>();
    const Ref<GameObject> source = GameObject::Find(cfg::kSpendSourceName);
    const Ref<GameObject> target = GameObject::Find(cfg::kSpendTargetName);
    // The counter was lowered before this routine started, so the spawner receives what is left, 2
    // in the case of 5 units and a cost of 3. If either end of the effect is not found, nothing is
    // spawned and the restart still goes ahead.
    if (spawner != nullptr && source != nullptr && target != nullptr)
      spawner->Spawn(source, app::ProtectedPrefs::GetInt(S(cfg::kRefillCounterKey)),
                     app::ProtectedPrefs::GetInt(S(cfg::kStageCostKey)), target->transform());
  }
  // This waits in game time and relies on the time scale having been set to 1 at the top.
  co_yield platform::WaitForSeconds(2.5f);
  CloseOptions();
  if (const Ref<GameManager> gm = cfg::FindController()) gm->BeginMatch(false);
  Destroy(gameObject());
}

}  // namespace game
