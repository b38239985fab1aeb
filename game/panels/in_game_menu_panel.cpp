/*
 * Runs the end of a match: two panel layouts that animate in and then start the next match or
 * leave, and a small component that restarts a match without a panel. Enabling a panel attaches
 * its button handlers and starts its open routine; a click starts the chosen action and destroys
 * the panel. Play again and swap lead to GameManager::BeginMatch. Leaving leads to RunLeaveFlow,
 * which passes its decision on through the stored return destination and match state. The builder
 * at the end creates both layouts in code and fills in the fields the panels animate.
 */
#include "game/panels/in_game_menu_panel.h"

#include "app/protected_prefs.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/online_leave.h"
#include "game/effects/board_effects.h"
#include "game/effects/message_popup.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "game/records/save_data_sync.h"
#include "game/names/scene_names.h"
#include "platform/core/debug.h"
#include "platform/net/network_manager.h"
#include "platform/core/scene.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"
#include "game/model/presentation_state.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {

namespace cfg = overlays;
using platform::CanvasGroup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;
using platform::RectTransform;
using platform::StudioEventEmitter;
using platform::Vector3;

namespace {

// The names in the config are string views while the platform and preference calls take
// std::string, hence this copy at the call sites.
std::string S(std::string_view text) { return std::string(text); }

// The constant exists for the side effect of its initialiser: it registers the leave routines
// before a button can start one by name. Both classes use the same name, so each needs its own
// entry with its own method.
const bool kRegistered = [] {
  platform::MonoBehaviour::RegisterCoroutine<InGameMenuPanel>(S(cfg::kLeaveRoutine), &InGameMenuPanel::LeaveRoutine);
  platform::MonoBehaviour::RegisterCoroutine<InGameMenuPanelResultGroups>(S(cfg::kLeaveRoutine), &InGameMenuPanelResultGroups::LeaveRoutine);
  return true;
}();

// Returns null for a missing object, so a caller needs one test to cover both the object and its
// component. RectOf follows the same pattern.
Ref<CanvasGroup> GroupOf(const Ref<GameObject>& object) {
  return object != nullptr ? object->GetComponent<CanvasGroup>() : nullptr;
}
Ref<RectTransform> RectOf(const Ref<GameObject>& object) {
  return object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
}

// Writes the whole local position: y and z become 0 along with the new x, so an offset set earlier
// in y is lost.
void SetLocalX(const Ref<GameObject>& object, float x) {
  if (object != nullptr) object->transform()->set_localPosition({x, 0.0f, 0.0f});
}

// A scene need not hold each emitter the leave flow names; a missing one is skipped here and in
// the two helpers below.
void Stop(std::string_view name) {
  if (StudioEventEmitter* e = cfg::Emitter(name)) e->Stop();
}
void SetParameter(std::string_view name, std::string_view parameter, float value) {
  if (StudioEventEmitter* e = cfg::Emitter(name)) e->SetParameter(S(parameter), value);
}
// The volume goes to the event instance and not to the emitter, so the leave flow calls this after
// it has started the music.
void SetVolume(std::string_view name, float volume) {
  if (StudioEventEmitter* e = cfg::Emitter(name)) e->EventInstance().setVolume(volume);
}

// The start-up of both kinds: hidden, the title at scale 0, the figures
// outside and the banners transparent.
void HideParts(platform::MonoBehaviour& panel, const Ref<GameObject>& title, const Ref<GameObject>& left,
               const Ref<GameObject>& right, const Ref<GameObject>& leftBanner, const Ref<GameObject>& rightBanner) {
  // The open routines fade this same group back to 1, so a panel without a CanvasGroup on its root
  // skips both the hiding and the fade.
  if (const Ref<CanvasGroup> root = panel.GetComponent<CanvasGroup>()) root->set_alpha(0.0f);
  if (title != nullptr) title->transform()->set_localScale(Vector3::zero());
  // The left figure starts on the right and the right one on the left. The open routines then move
  // them to -175 and 175, so the two cross on their way in.
  SetLocalX(left, 235.0f);
  SetLocalX(right, -235.0f);
  for (const Ref<GameObject>& banner : {leftBanner, rightBanner}) {
    if (const Ref<CanvasGroup> g = GroupOf(banner)) g->set_alpha(0.0f);
  }
}

// Steps 1 and 2 of both open routines and the first part of step 3: the
// popup closed and the panel's effect spawned, under the scene's effects
// object where it has one, else under the panel itself.
void SpawnEffect(Ref<GameObject>& spawned, std::string_view prefab, const Ref<GameObject>& panel) {
  if (const Ref<GameObject> popup = cfg::MessagePopupObject()) {
    if (const Ref<MessagePopup> p = popup->GetComponent<MessagePopup>()) p->OnCloseClicked();
  }
  // The effect may end up outside the panel's own hierarchy, where destroying the panel would not
  // remove it. That is why the new object is handed back through `spawned`, for the panel to
  // destroy separately.
  const Ref<GameObject> parent = GameObject::Find(cfg::kSpawnParentName);
  spawned = cfg::InstantiateUnder(prefab, parent != nullptr ? parent : panel);
}

// The leave paths of a finished match: the card choice cleared and the
// match music stopped before the leave flow.
void PrepareLeave() {
  // This goes to ProtectedPrefs, while the leave flow writes its destination and match state
  // through ProtectedPrefsCopy. Keep the two apart when adding keys.
  app::ProtectedPrefs::SetString(S(cfg::kCardChoiceKey), S(cfg::kCardChoiceCleared));
  if (cfg::SoundOn()) Stop(cfg::kMatchMusicName);
}

// Does nothing for a player who is not signed in. The saving flag is raised before the saved game
// is opened, so that code run by the opening already sees a save under way and not a load.
void RequestSave() {
  if (!platform::Social::localUser().authenticated()) return;
  SaveDataSync::saving() = true;
  SaveDataSync::OpenSavedGame(S(cfg::kSaveName));
}

// Online the host deals the cards of the next match: a swap asked on one
// side alone would not be the match both play, so only "Play again" and
// "Leave" are offered there.
// "Leave" moves up into the swap's place.
void HideSwapOnline(const Ref<platform::Button>& swap, const Ref<platform::Button>& leave) {
  // The test for an active swap button makes a second call do nothing once the button is hidden.
  // With the prefab's layout, swap sits at y -80 and "Leave" at -200, so "Leave" moves to -80 and
  // closes the gap. Copying the anchored position works because both buttons are placed from the
  // same anchor.
  const Ref<GameManager> gm = cfg::FindController();
  if (swap == nullptr || gm == nullptr || !gm->Seats().isOnline || !swap->gameObject()->activeSelf()) return;
  swap->gameObject()->SetActive(false);
  const Ref<RectTransform> from = swap->GetComponent<RectTransform>();
  const Ref<RectTransform> to = leave != nullptr ? leave->GetComponent<RectTransform>() : nullptr;
  if (from != nullptr && to != nullptr) to->set_anchoredPosition(from->anchoredPosition());
}

}  // namespace

// Without a controller both `online` and `mapMode` are false, so the flow takes the last branch,
// back to the menu. `sentLeave` records whether the relay took the leave; if it did, the match
// state is not written and the direct scene load is skipped.
void RunLeaveFlow(bool confirmOverlayMusic) {
  bool sentLeave = false;
  const Ref<GameManager> gm = cfg::FindController();
  // The computer opponent's log is closed when its settings keep one.
  if (gm != nullptr) {
    if (const Ref<AIController> ai = gm->GetComponent<AIController>()) {
      if (!ai->configPath.empty()) {
        // The settings file is opened again here before the key is read. The log is flushed and
        // closed when the key reads as on and a log object exists.
        ai->config.Open(ai->configPath);
        const std::string log = ai->config.ReadValue(S(ai_config::kSection), S(ai_config::kDebugKey), S(ai_config::kOff));
        if (log == ai_config::kOn && ai->turnLog != nullptr) {
          ai->turnLog->flush();
          ai->turnLog->close();
        }
      }
    }
  }
  // Both facts are copied out before anything is stopped or sent, and the rest of the flow decides
  // by these copies.
  const bool online = gm != nullptr && gm->Seats().isOnline;
  const bool mapMode = gm != nullptr && gm->Seats().reportEligible;
  const bool sound = cfg::SoundOn();
  const float volume = cfg::MusicVolume();
  auto setReturn = [](std::string_view value) {
    app::ProtectedPrefsCopy::SetString(S(config::kReturnDestinationKey), S(value));
  };
  // Map mode is tested first and wins over online. A match that is both returns to the map and
  // sends no relay command, but `online` still selects the match state written further down.
  if (mapMode) {
    setReturn(scenes::kMapSceneName);
    platform::Debug::Log(S(cfg::kLogLeaveMap));
    if (sound) {
      Stop(cfg::kMenuMusicName);
      Stop(cfg::kNodeMusicName);
      Stop(cfg::kFurtherMusicName);
      // The other tracks are stopped before this one starts, so two do not overlap. Music that is
      // already playing is left to run on and does not restart from its beginning.
      InGameMenuPanel::PlayEmitterIfStopped(cfg::Emitter(cfg::kMapMusicName));
      SetVolume(cfg::kMapMusicName, volume);
      SetParameter(cfg::kMapMusicName, cfg::kMapParameter, 0.0f);
      platform::Debug::Log(S(cfg::kLogMusic));
    }
  } else if (online) {
    // An online leave stores an empty destination, which also clears whatever an earlier match
    // left under the key.
    setReturn("");
    platform::Debug::Log(S(cfg::kLogLeaveOnline));
    if (sound) {
      Stop(cfg::kMapMusicName);
      SetParameter(cfg::kMapMusicName, cfg::kMapParameter, 0.0f);
      // The two forms mirror each other: one stops the menu music and starts the node music, the
      // other does the reverse. The further music is stopped in both.
      if (confirmOverlayMusic) {
        Stop(cfg::kMenuMusicName);
        Stop(cfg::kFurtherMusicName);
        InGameMenuPanel::PlayEmitterIfStopped(cfg::Emitter(cfg::kNodeMusicName));
        SetVolume(cfg::kNodeMusicName, volume);
      } else {
        Stop(cfg::kNodeMusicName);
        Stop(cfg::kFurtherMusicName);
        InGameMenuPanel::PlayEmitterIfStopped(cfg::Emitter(cfg::kMenuMusicName));
        SetParameter(cfg::kMenuMusicName, cfg::kReturnModeParameter, 1.0f);
        SetVolume(cfg::kMenuMusicName, volume);
      }
      platform::Debug::Log(S(cfg::kLogMusic));
    }
    // `online` is true only when a controller was found, so `gm` can be dereferenced here. If the
    // relay does not take the command, `sentLeave` stays false and the match state written below
    // carries the leave instead.
    if (SendLeaveThroughRelay(*gm)) {
      sentLeave = true;
      platform::Debug::Log(S(cfg::kLogLeaveSent));
    }
  } else {
    setReturn(cfg::kReturnToMenu);
    platform::Debug::Log(S(cfg::kLogLeaveMenu));
    if (sound) {
      Stop(cfg::kMapMusicName);
      SetParameter(cfg::kMapMusicName, cfg::kMapParameter, 0.0f);
      Stop(cfg::kNodeMusicName);
      Stop(cfg::kFurtherMusicName);
      InGameMenuPanel::PlayEmitterIfStopped(cfg::Emitter(cfg::kMenuMusicName));
      // The menu music gets 0 here and 1 in the online branch, so the same track is told which
      // kind of match the player comes back from.
      SetParameter(cfg::kMenuMusicName, cfg::kReturnModeParameter, 0.0f);
      SetVolume(cfg::kMenuMusicName, volume);
      platform::Debug::Log(S(cfg::kLogMusic));
    }
  }
  // The match finder leaves an online match once the other device is gone
  // (or at once on a client); with nobody to wait for, at once.
  if (!sentLeave)
    app::ProtectedPrefsCopy::SetString(S(config::kOnlineMatchStateKey),
                                       S(online ? config::kMatchStateEndWhenAlone : config::kMatchStateEndNow));
  // The log is flushed before the scene load below, which can take the controller away with the
  // scene.
  GameManager::logWriter().Flush();
  // A match of this device alone, with no network manager running to take
  // the request: the leave goes where it asked at once, so the player is not
  // left on the finished board.
  if (!sentLeave && !online && platform::NetworkManager::singleton() == nullptr) {
    // The requests written above are withdrawn before the scene changes: otherwise a network
    // manager started later would find them and leave a second time. As the destination is cleared
    // too, the scene is picked from `mapMode` and not read back from the preferences.
    app::ProtectedPrefsCopy::SetString(S(config::kOnlineMatchStateKey), S(config::kMatchStateEnded));
    setReturn("");
    platform::SceneManager::LoadScene(S(mapMode ? scenes::kMapSceneName : scenes::kMenuSceneName));
  }
}

// ---- InGameMenuPanel ----

void InGameMenuPanel::PlayEmitterIfStopped(StudioEventEmitter* emitter) {
  // A missing emitter is skipped: the menu scenes' music may not exist yet.
  if (emitter == nullptr) return;
  // Calling Play on a running emitter could start the track over, so one that is playing is left
  // alone.
  if (!emitter->IsPlaying()) emitter->Play();
}

void InGameMenuPanel::Start() { HideParts(*this, titleObject, leftFigure, rightFigure, leftBanner, rightBanner); }

// Each listener added here is removed again in OnDisable. Without that pairing, disabling and
// enabling the panel would leave a button with two handlers, and one click would start two
// matches.
void InGameMenuPanel::OnEnable() {
  if (playAgainButton != nullptr) playAgainButton->onClick().AddListener(this, &InGameMenuPanel::OnPlayAgainClicked);
  if (swapButton != nullptr) swapButton->onClick().AddListener(this, &InGameMenuPanel::OnSwapAndPlayClicked);
  if (leaveButton != nullptr) leaveButton->onClick().AddListener(this, &InGameMenuPanel::OnLeaveClicked);
  HideSwapOnline(swapButton, leaveButton);
  mapModeButtonAdded_ = false;
  // The two play-again buttons share one place on the panel, so one has to be hidden. Both lead to
  // the same handler; just the caption differs.
  if (cfg::MapMode() && mapPlayAgainButton != nullptr) {
    mapPlayAgainButton->onClick().AddListener(this, &InGameMenuPanel::OnPlayAgainClicked);
    mapModeButtonAdded_ = true;
    mapPlayAgainButton->gameObject()->SetActive(true);
    if (playAgainButton != nullptr) playAgainButton->gameObject()->SetActive(false);
  } else if (mapPlayAgainButton != nullptr) {
    mapPlayAgainButton->gameObject()->SetActive(false);
  }
  StartCoroutine(OpenRoutine());
}

void InGameMenuPanel::OnDisable() {
  if (playAgainButton != nullptr) playAgainButton->onClick().RemoveListener(this, &InGameMenuPanel::OnPlayAgainClicked);
  if (swapButton != nullptr) swapButton->onClick().RemoveListener(this, &InGameMenuPanel::OnSwapAndPlayClicked);
  if (leaveButton != nullptr) leaveButton->onClick().RemoveListener(this, &InGameMenuPanel::OnLeaveClicked);
  if (mapPlayAgainButton != nullptr)
    mapPlayAgainButton->onClick().RemoveListener(this, &InGameMenuPanel::OnPlayAgainClicked);
  mapModeButtonAdded_ = false;
}

// The routine takes 0 for the same deal and any other value for a swap, as it passes `choice != 0`
// to BeginMatch.
void InGameMenuPanel::OnPlayAgainClicked() {
  cfg::Click();
  StartCoroutine(BeginMatchRoutine(0));
}
void InGameMenuPanel::OnSwapAndPlayClicked() {
  cfg::Click();
  StartCoroutine(BeginMatchRoutine(1));
}
// Starts the same routine for code that has already made the choice, without the click that the
// button handlers add.
void InGameMenuPanel::BeginWithChoice(int choice) { StartCoroutine(BeginMatchRoutine(choice)); }

void InGameMenuPanel::OnLeaveClicked() {
  cfg::Click();
  const Ref<GameManager> gm = cfg::FindController();
  const Ref<GameObject> canvas = cfg::FindCanvas();
  // A match still in progress gets a confirmation first, which needs a canvas to sit under. In the
  // other cases the leave starts directly. The panel goes away either way, so the confirmation has
  // to carry on without it.
  if (gm != nullptr && canvas != nullptr && !gm->Seats().isGameOver) {
    cfg::InstantiateUnder(cfg::kLeaveConfirmPrefab, canvas);
  } else {
    PrepareLeave();
    // Started by its registered name and not by a direct call; the names must match the
    // registration at the top.
    StartCoroutine(S(cfg::kLeaveRoutine));
  }
  if (spawnedObject != nullptr) Destroy(spawnedObject);
  Destroy(gameObject());
}

// Timeline from opening: the fade ends at 0.25 s, when the title starts to grow, reaching full
// size at 1.5 s. At 0.75 s the effect, the figures and the left banner start; at 1.75 s the right
// banner and the left figure's sway; at 2.75 s the right figure's sway. Parts that are not set are
// skipped, but the waits stay the same.
platform::IEnumerator InGameMenuPanel::OpenRoutine() {
  if (const Ref<CanvasGroup> root = GetComponent<CanvasGroup>()) LeanTween::alphaCanvas(root, 1.0f, 0.25f);
  for (const Ref<GameObject>& banner : {leftBanner, rightBanner}) {
    if (const Ref<CanvasGroup> g = GroupOf(banner)) LeanTween::alphaCanvas(g, 1.0f, 1.0f);
  }
  co_yield platform::WaitForSeconds(0.25f);
  if (titleObject != nullptr) LeanTween::scale(titleObject, Vector3::one(), 1.25f).setEaseOutBack();
  co_yield platform::WaitForSeconds(0.5f);
  SpawnEffect(spawnedObject, cfg::kEndPanelEffectPrefab, gameObject());
  if (const Ref<RectTransform> r = RectOf(leftFigure)) LeanTween::moveX(r, -175.0f, 2.5f).setEaseInOutQuad();
  if (const Ref<RectTransform> r = RectOf(rightFigure)) LeanTween::moveX(r, 175.0f, 2.5f).setEaseInOutQuad();
  // A swing takes 2 s one way and the right banner starts 1 s later, so the banners move half a
  // swing apart and not in step.
  if (const Ref<RectTransform> r = RectOf(leftBanner)) LeanTween::moveX(r, -291.0f, 2.0f).setLoopPingPong().setEaseInOutQuad();
  co_yield platform::WaitForSeconds(1.0f);
  if (const Ref<RectTransform> r = RectOf(rightBanner)) LeanTween::moveX(r, 331.0f, 2.0f).setLoopPingPong().setEaseInOutQuad();
  // The figures still travel until 3.25 s, so the sway begins on the way in. The two sways have
  // different lengths, 6.22 s and 5.21 s, and so drift against each other.
  if (leftFigure != nullptr) LeanTween::rotateZ(leftFigure, 11.3f, 6.22f).setLoopPingPong().setEaseInOutBounce();
  co_yield platform::WaitForSeconds(1.0f);
  if (rightFigure != nullptr) LeanTween::rotateZ(rightFigure, -10.55f, 5.21f).setLoopPingPong().setEaseInOutBounce();
  co_yield nullptr;
}

// The camera and lighting reset runs to its end before the new match begins. The save request in
// map mode also comes before BeginMatch, while the finished match is still the current one.
platform::IEnumerator InGameMenuPanel::BeginMatchRoutine(int choice) {
  co_yield StartCoroutine(BoardEffects::ResetCameraAndLighting());
  if (cfg::MapMode()) RequestSave();
  if (const Ref<GameManager> gm = cfg::FindController()) gm->BeginMatch(choice != 0);
  // The effect is destroyed on its own because it may hang under the scene's effects object.
  if (spawnedObject != nullptr) Destroy(spawnedObject);
  Destroy(gameObject());
  co_yield nullptr;
}

// With no controller there is no match to leave, and nothing is written. Otherwise the whole flow
// runs before the first yield, which matters because the click handler destroys the panel right
// after starting this.
platform::IEnumerator InGameMenuPanel::LeaveRoutine() {
  if (cfg::FindController() == nullptr) {
    co_yield nullptr;
    co_return;
  }
  RunLeaveFlow(false);
  co_yield nullptr;
}

// ---- InGameMenuPanelResultGroups ----

void InGameMenuPanelResultGroups::Start() { HideParts(*this, titleObject, leftFigure, rightFigure, leftBanner, rightBanner); }

// Unlike the first layout there is no map-mode button here; instead the outcome of the match picks
// one of two result groups.
void InGameMenuPanelResultGroups::OnEnable() {
  if (playAgainButton != nullptr) playAgainButton->onClick().AddListener(this, &InGameMenuPanelResultGroups::OnPlayAgainClicked);
  if (swapButton != nullptr) swapButton->onClick().AddListener(this, &InGameMenuPanelResultGroups::OnSwapAndPlayClicked);
  if (leaveButton != nullptr) leaveButton->onClick().AddListener(this, &InGameMenuPanelResultGroups::OnLeaveClicked);
  HideSwapOnline(swapButton, leaveButton);
  if (outGroup != nullptr && standingGroup != nullptr) {
    const Ref<GameManager> gm = cfg::FindController();
    // The list is checked for being empty before its first entry is read. With no controller or no
    // players the standing group is shown. The flag read is that of player 0, whichever seat this
    // device plays.
    const bool firstOut = gm != nullptr && !gm->Board().players.empty() && gm->Board().players[0].outFlag;
    (firstOut ? outGroup : standingGroup)->set_alpha(1.0f);
  }
  StartCoroutine(OpenRoutine());
}

void InGameMenuPanelResultGroups::OnDisable() {
  if (playAgainButton != nullptr) playAgainButton->onClick().RemoveListener(this, &InGameMenuPanelResultGroups::OnPlayAgainClicked);
  if (swapButton != nullptr) swapButton->onClick().RemoveListener(this, &InGameMenuPanelResultGroups::OnSwapAndPlayClicked);
  if (leaveButton != nullptr) leaveButton->onClick().RemoveListener(this, &InGameMenuPanelResultGroups::OnLeaveClicked);
}

void InGameMenuPanelResultGroups::OnPlayAgainClicked() {
  cfg::Click();
  StartCoroutine(BeginMatchRoutine(0));
}
void InGameMenuPanelResultGroups::OnSwapAndPlayClicked() {
  cfg::Click();
  StartCoroutine(BeginMatchRoutine(1));
}
// Same entry as in the first layout: 0 keeps the cards, any other value swaps them.
void InGameMenuPanelResultGroups::BeginWithChoice(int choice) { StartCoroutine(BeginMatchRoutine(choice)); }

void InGameMenuPanelResultGroups::OnLeaveClicked() {
  cfg::Click();
  const Ref<GameManager> gm = cfg::FindController();
  // A finished match is left at once; with the match still running the player is asked first.
  if (gm != nullptr && gm->Seats().isGameOver) {
    PrepareLeave();
    StartCoroutine(S(cfg::kLeaveRoutine));
  } else {
    cfg::InstantiateUnder(cfg::kLeaveConfirmPrefab, cfg::FindCanvas());
  }
  Destroy(gameObject());
}

// The prefab builds each headline at alpha 0 and the open routine does not raise it, so headlines
// stay hidden until this is called. The child count is tested because GetChild(0) needs a child;
// the groups' own alpha is left as OnEnable set it.
void InGameMenuPanelResultGroups::SetPanelsOpaque() {
  for (const Ref<CanvasGroup>& group : {outGroup, standingGroup}) {
    if (group == nullptr || group->transform()->childCount() == 0) continue;
    if (const Ref<CanvasGroup> first = group->transform()->GetChild(0)->GetComponent<CanvasGroup>()) first->set_alpha(1.0f);
  }
}

// Same waits as the first layout, but the figures snap in within 0.5 s and arrive at 1.25 s,
// before the first sway starts at 1.75 s.
platform::IEnumerator InGameMenuPanelResultGroups::OpenRoutine() {
  if (const Ref<CanvasGroup> root = GetComponent<CanvasGroup>()) LeanTween::alphaCanvas(root, 1.0f, 0.25f);
  for (const Ref<GameObject>& banner : {leftBanner, rightBanner}) {
    if (const Ref<CanvasGroup> g = GroupOf(banner)) LeanTween::alphaCanvas(g, 1.0f, 1.0f);
  }
  co_yield platform::WaitForSeconds(0.25f);
  if (titleObject != nullptr) LeanTween::scale(titleObject, Vector3::one(), 1.25f).setEaseOutBack();
  co_yield platform::WaitForSeconds(0.5f);
  SpawnEffect(spawnedObject, cfg::kEndPanelBEffectPrefab, gameObject());
  if (const Ref<RectTransform> r = RectOf(leftFigure)) LeanTween::moveX(r, -175.0f, 0.5f).setEaseOutBack();
  if (const Ref<RectTransform> r = RectOf(rightFigure)) LeanTween::moveX(r, 175.0f, 0.5f).setEaseOutBack();
  if (const Ref<RectTransform> r = RectOf(leftBanner)) LeanTween::moveX(r, -291.0f, 2.0f).setLoopPingPong().setEaseInOutQuad();
  co_yield platform::WaitForSeconds(1.0f);
  if (const Ref<RectTransform> r = RectOf(rightBanner)) LeanTween::moveX(r, 331.0f, 2.0f).setLoopPingPong().setEaseInOutQuad();
  if (leftFigure != nullptr) LeanTween::rotateZ(leftFigure, 5.0f, 4.0f).setLoopPingPong().setEaseInOutQuad();
  co_yield platform::WaitForSeconds(1.0f);
  if (rightFigure != nullptr) LeanTween::rotateZ(rightFigure, -5.0f, 4.0f).setLoopPingPong().setEaseInOutQuad();
  co_yield nullptr;
}

// Waits for the camera reset, then begins the match as the first layout does, but asks for no
// save.
platform::IEnumerator InGameMenuPanelResultGroups::BeginMatchRoutine(int choice) {
  co_yield StartCoroutine(BoardEffects::ResetCameraAndLighting());
  if (const Ref<GameManager> gm = cfg::FindController()) gm->BeginMatch(choice != 0);
  if (spawnedObject != nullptr) Destroy(spawnedObject);
  Destroy(gameObject());
  co_yield nullptr;
}

// Has no controller test of its own; RunLeaveFlow treats a missing controller as an offline match.
platform::IEnumerator InGameMenuPanelResultGroups::LeaveRoutine() {
  RunLeaveFlow(false);
  co_yield nullptr;
}

// ---- MatchRestarter ----

void MatchRestarter::RestartSwapped() { StartCoroutine(RestartRoutine(1)); }
// Takes the same choice values as the panels; RestartSwapped is the fixed case of 1.
void MatchRestarter::Restart(int choice) { StartCoroutine(RestartRoutine(choice)); }

// The same reset-then-begin order as the panels use, but nothing is destroyed, so the component
// can restart again later.
platform::IEnumerator MatchRestarter::RestartRoutine(int choice) {
  co_yield StartCoroutine(BoardEffects::ResetCameraAndLighting());
  if (const Ref<GameManager> gm = cfg::FindController()) gm->BeginMatch(choice != 0);
  co_yield nullptr;
}

// ---- prefabs ----

namespace end_panels {

namespace {
namespace look = overlays::look;
constexpr platform::Vector2 kCentre{0.5f, 0.5f};
// The buttons stand 120 apart (y 40, -80, -200), so a height of 96 leaves 24 between them. A
// taller button needs wider steps in the builder below.
constexpr platform::Vector2 kButtonSize{560.0f, 96.0f};

// Passing false to SetParent keeps the child's local values, so it is laid out relative to its new
// parent.
Ref<GameObject> Part(const Ref<GameObject>& parent, const std::string& name) {
  auto child = GameObject::NewUI(name);
  child->transform()->SetParent(parent->transform(), false);
  return child;
}
// The image is added first because the button needs a target graphic before its face is styled.
Ref<platform::Button> ButtonPart(const Ref<GameObject>& parent, const std::string& name, const std::string& caption,
                                 platform::Color face, float y) {
  auto button = Part(parent, name)->AddComponent<platform::Button>();
  button->set_targetGraphic(button->gameObject()->AddComponent<platform::Image>());
  look::Face(button, face, caption);
  look::Place(button->gameObject(), kCentre, {0.0f, y}, kButtonSize);
  return button;
}

// Shows the match's result line (the controller's player info label) on the
// panel once the panel is up.
// Online it also says when the other person has pressed "Play again" (and
// waits for this one).
class ResultLine : public platform::MonoBehaviour {
 public:
  Ref<platform::Text> line;
  Ref<GameObject> otherPlaysAgain;
  // Polls each frame because the result text and the other player's wish can arrive after the
  // panel has opened.
  void Update() override {
    const Ref<GameManager> gm = cfg::FindController();
    if (gm == nullptr) return;
    // Once shown, the notice is not hidden again by this component; the activeSelf test also
    // spares the query from then on.
    if (otherPlaysAgain != nullptr && !otherPlaysAgain->activeSelf() && OtherPlayerPlaysAgain(*gm))
      otherPlaysAgain->SetActive(true);
    if (line == nullptr || gm->Presentation().playerInfoLabel == nullptr) return;
    const std::string result = gm->Presentation().playerInfoLabel->text();
    // An empty label keeps the text the prefab starts with, and an unchanged one is not set again.
    if (!result.empty() && line->text() != result) line->set_text(result);
  }
};
}  // namespace

// The builder runs later, each time the prefab is instantiated, so the lambda keeps its own copies
// of the flag and the title.
void RegisterPanelPrefab(const std::string& path, bool secondKind, const std::string& titleText) {
  platform::Resources::RegisterPrefab(path, [secondKind, titleText] {
    auto root = GameObject::NewUI(secondKind ? "EndPanelB" : "EndPanel");
    look::Fill(root);
    root->AddComponent<CanvasGroup>();
    // The panel's shade over the board: taps stop here.
    root->AddComponent<platform::Image>()->set_color(look::kShade);
    auto box = Part(root, "Box");
    look::Place(box, kCentre, {0.0f, 20.0f}, {920.0f, 640.0f});
    auto face = box->AddComponent<platform::Image>();
    face->set_color(look::kBox);
    // The box takes no taps itself; the shade behind it is what catches them.
    face->set_raycastTarget(false);
    auto title = Part(root, "Title");
    look::Words(title, titleText, 64);
    look::Place(title, kCentre, {0.0f, 270.0f}, {840.0f, 100.0f});
    auto result = Part(root, "Result");
    auto resultLine = result->AddComponent<ResultLine>();
    resultLine->line = look::Words(result, "The match is over.", look::kTextSize);
    look::Place(result, kCentre, {0.0f, 170.0f}, {840.0f, 80.0f});
    auto again = Part(root, "OtherPlaysAgain");
    look::Words(again, "The other player wants to play again.", look::kTextSize);
    look::Place(again, kCentre, {0.0f, 110.0f}, {840.0f, 60.0f});
    again->SetActive(false);
    resultLine->otherPlaysAgain = again;
    auto left = Part(root, "LeftFigure");
    auto right = Part(root, "RightFigure");
    auto leftBanner = Part(root, "LeftBanner");
    // The banners need a CanvasGroup, as HideParts and the open routines change their alpha
    // through it.
    leftBanner->AddComponent<CanvasGroup>();
    auto rightBanner = Part(root, "RightBanner");
    rightBanner->AddComponent<CanvasGroup>();
    if (secondKind) {
      auto panel = root->AddComponent<InGameMenuPanelResultGroups>();
      panel->titleObject = title;
      panel->leftFigure = left;
      panel->rightFigure = right;
      panel->leftBanner = leftBanner;
      panel->rightBanner = rightBanner;
      panel->playAgainButton = ButtonPart(root, "PlayAgain", "Play again", look::kAction, 40.0f);
      panel->swapButton = ButtonPart(root, "SwapAndPlay", "Swap cards, play again", look::kAction, -80.0f);
      panel->leaveButton = ButtonPart(root, "Leave", "Leave", look::kQuiet, -200.0f);
      for (const char* name : {"OutGroup", "StandingGroup"}) {
        auto group = Part(root, name);
        auto g = group->AddComponent<CanvasGroup>();
        g->set_alpha(0.0f);
        // The headline must be the group's first child, since SetPanelsOpaque looks at child 0.
        // Add further children after it.
        Part(group, "Headline")->AddComponent<CanvasGroup>()->set_alpha(0.0f);
        (std::string(name) == "OutGroup" ? panel->outGroup : panel->standingGroup) = g;
      }
    } else {
      auto panel = root->AddComponent<InGameMenuPanel>();
      panel->titleObject = title;
      panel->leftFigure = left;
      panel->rightFigure = right;
      panel->leftBanner = leftBanner;
      panel->rightBanner = rightBanner;
      panel->playAgainButton = ButtonPart(root, "PlayAgain", "Play again", look::kAction, 40.0f);
      // Placed at the same y as "Play again" on purpose: InGameMenuPanel::OnEnable leaves one of
      // the two active.
      panel->mapPlayAgainButton = ButtonPart(root, "PlayAgainMap", "Play this stage again", look::kAction, 40.0f);
      panel->swapButton = ButtonPart(root, "SwapAndPlay", "Swap cards, play again", look::kAction, -80.0f);
      panel->leaveButton = ButtonPart(root, "Leave", "Leave", look::kQuiet, -200.0f);
    }
    return root;
  });
}

}  // namespace end_panels

}  // namespace game
