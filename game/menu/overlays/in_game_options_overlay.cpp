/*
 * Runs the options panel of a match: it slides a box in and out, stores the two volumes and offers
 * the ways to resume, leave, restart or replay. OnEnable attaches the open button and the sliders,
 * while the panel's own buttons are attached only once the opening animation has ended and
 * detached as soon as closing begins. The isOpen flag spans opening, display and closing, and
 * guards both routines. Opening usually stops game time, so the animations and waits here run in
 * real time. Leaving or restarting an unfinished match goes through a confirmation overlay; a
 * finished one is handled directly.
 */
#include "game/menu/overlays/in_game_options_overlay.h"

#include <cmath>

#include "app/manager/app_manager_config.h"
#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/effects/board_effects.h"
#include "game/menu/overlays/confirm_overlays.h"
#include "game/panels/in_game_menu_panel.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/tween/lean_tween.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace cfg = overlays;
using C = app::AppManagerConfig;
using platform::CanvasGroup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view text) { return std::string(text); }

// Only the routines started by name need an entry. ConfigureButtonsRoutine and SoundPreviewRoutine
// are started from the coroutine object itself and need none.
const bool kRegistered = [] {
  using O = InGameOptionsOverlay;
  platform::MonoBehaviour::RegisterCoroutine<O>("OpenRoutine", &O::OpenRoutine);
  platform::MonoBehaviour::RegisterCoroutine<O>("CloseRoutine", &O::CloseRoutine);
  platform::MonoBehaviour::RegisterCoroutine<O>(S(cfg::kLeaveRoutine), &O::LeaveRoutine);
  return true;
}();

// The column of the box: the first button's middle and the step between rows.
constexpr float kColumnTop = 300.0f;
constexpr float kColumnStep = 110.0f;

// A volume that was never stored counts as full.
float StoredVolume(std::string_view key) { return app::ProtectedPrefs::GetFloatOrDefault(S(key), 1.0f); }

void SetShown(const Ref<platform::Button>& button, bool shown) {
  if (button != nullptr) button->gameObject()->SetActive(shown);
}

// Any index outside the player list, -1 included, answers false. The sign is tested before the
// cast, which would turn -1 into a huge unsigned number.
bool IsComputer(const GameManager& gm, int player) {
  return player >= 0 && static_cast<std::size_t>(player) < gm.Board().players.size() &&
         gm.Board().players[static_cast<std::size_t>(player)].isComputer;
}

}  // namespace

// The box is found by position, as the second child, so the order of the panel's children matters.
// Callers must expect null.
Ref<platform::RectTransform> InGameOptionsOverlay::Box() const {
  if (transform()->childCount() < 2) return nullptr;
  return transform()->GetChild(1)->GetComponent<platform::RectTransform>();
}

void InGameOptionsOverlay::Start() {
  if (const Ref<CanvasGroup> g = GetComponent<CanvasGroup>()) {
    g->set_alpha(0.0f);
    // An invisible group would still catch taps, so raycasts are switched off too and reach the
    // match behind it.
    g->set_blocksRaycasts(false);
  }
  if (const Ref<platform::RectTransform> box = Box()) box->set_anchoredPosition({0.0f, cfg::kBoxHiddenY});
}

void InGameOptionsOverlay::OnEnable() {
  if (openButton != nullptr) openButton->onClick().AddListener(this, &InGameOptionsOverlay::Open);
  if (soundSlider != nullptr) soundSlider->onValueChanged().AddListener(this, &InGameOptionsOverlay::SetSoundVolume);
  if (musicSlider != nullptr) musicSlider->onValueChanged().AddListener(this, &InGameOptionsOverlay::SetMusicVolume);
  for (std::string_view key : {C::SoundVolumeKey, C::MusicVolumeKey}) {
    // Only a missing key is filled in, so a volume the player has set to 0 stays 0.
    if (!app::ProtectedPrefs::HasKey(S(key))) app::ProtectedPrefs::SetFloat(S(key), 1.0f);
  }
  // The actions are attached first, so a stored volume that differs from a
  // slider's position runs its action once.
  if (soundSlider != nullptr) soundSlider->set_value(std::sqrt(StoredVolume(C::SoundVolumeKey)));
  // The slider shows the square root of the stored volume because the setters store the square: a
  // position of 0.5 is stored as 0.25 and comes back as 0.5. Changing one side alone would make
  // the sliders jump each time the panel is enabled.
  if (musicSlider != nullptr) musicSlider->set_value(std::sqrt(StoredVolume(C::MusicVolumeKey)));
  StartCoroutine(ConfigureButtonsRoutine());
}

// Each listener added in OnEnable is removed here, so enabling the panel again does not attach it
// twice. The flag and the group are reset directly because no close routine is started on this
// path.
void InGameOptionsOverlay::OnDisable() {
  DetachPanelButtons();
  if (openButton != nullptr) openButton->onClick().RemoveListener(this, &InGameOptionsOverlay::Open);
  if (soundSlider != nullptr) soundSlider->onValueChanged().RemoveListener(this, &InGameOptionsOverlay::SetSoundVolume);
  if (musicSlider != nullptr) musicSlider->onValueChanged().RemoveListener(this, &InGameOptionsOverlay::SetMusicVolume);
  isOpen = false;
  if (const Ref<CanvasGroup> g = GetComponent<CanvasGroup>()) {
    g->set_alpha(0.0f);
    g->set_blocksRaycasts(false);
  }
}

// Both callers check openButton first; this method uses it without a test.
bool InGameOptionsOverlay::FollowCamera() {
  const bool ready = BoardEffects::cameraReady;
  openButton->set_interactable(ready);
  // Its face keeps its colour; it shows a little faded while it waits.
  if (const Ref<platform::Graphic> g = openButton->targetGraphic()) {
    platform::Color c = g->color();
    c.a = ready ? 1.0f : 0.75f;
    g->set_color(c);
  }
  return ready;
}

// Again at the frame's end: the camera may have been taken later in the
// frame (the match decided), and a frame must not show the button usable
// while the next one ignores the tap it invited.
void InGameOptionsOverlay::LateUpdate() {
  if (openButton != nullptr) FollowCamera();
}

void InGameOptionsOverlay::Update() {
  if (openButton == nullptr) return;
  const bool ready = FollowCamera();
  // The back key does what the screen's buttons do: it opens the options
  // (the way out of the match), and closes them again as their first button.
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) {
    // Closing does not depend on the camera, but opening does, and it also needs the button to be
    // visible, so the key cannot open the panel when the button could not.
    if (isOpen)
      Resume();
    else if (ready && openButton->gameObject()->activeInHierarchy())
      Open();
  }
}

void InGameOptionsOverlay::AttachPanelButtons() {
  // Removing first means that however often this runs, each button holds its action once and one
  // tap acts once.
  DetachPanelButtons();  // never twice
  if (resumeButton != nullptr) resumeButton->onClick().AddListener(this, &InGameOptionsOverlay::Resume);
  if (leaveButton != nullptr) leaveButton->onClick().AddListener(this, &InGameOptionsOverlay::Leave);
  if (restartButton != nullptr) restartButton->onClick().AddListener(this, &InGameOptionsOverlay::Restart);
  // Both restart buttons share one action. Whether the restart is paid for is decided later, in
  // the confirmation overlay.
  if (restartCostButton != nullptr) restartCostButton->onClick().AddListener(this, &InGameOptionsOverlay::Restart);
  if (rematchButton != nullptr) rematchButton->onClick().AddListener(this, &InGameOptionsOverlay::Rematch);
}

void InGameOptionsOverlay::DetachPanelButtons() {
  if (resumeButton != nullptr) resumeButton->onClick().RemoveListener(this, &InGameOptionsOverlay::Resume);
  if (leaveButton != nullptr) leaveButton->onClick().RemoveListener(this, &InGameOptionsOverlay::Leave);
  if (restartButton != nullptr) restartButton->onClick().RemoveListener(this, &InGameOptionsOverlay::Restart);
  if (restartCostButton != nullptr) restartCostButton->onClick().RemoveListener(this, &InGameOptionsOverlay::Restart);
  if (rematchButton != nullptr) rematchButton->onClick().RemoveListener(this, &InGameOptionsOverlay::Rematch);
}

void InGameOptionsOverlay::Resume() {
  cfg::Click();
  CloseIfOpen();
}

void InGameOptionsOverlay::Leave() {
  cfg::Click();
  const Ref<GameManager> gm = cfg::FindController();
  // While the match is running the question is asked first, and the confirmation overlay then
  // clears the card choice, stops the music and leaves. A finished match, or a scene without a
  // controller, has nothing to lose, so the same steps follow here without a question.
  if (gm != nullptr && !gm->Seats().isGameOver) {
    cfg::InstantiateUnder(cfg::kLeaveConfirmPrefab, cfg::FindCanvas());
    return;
  }
  app::ProtectedPrefs::SetString(S(cfg::kCardChoiceKey), S(cfg::kCardChoiceCleared));
  if (cfg::SoundOn()) {
    if (platform::StudioEventEmitter* music = cfg::Emitter(cfg::kMatchMusicName)) music->Stop();
  }
  StartCoroutine(S(cfg::kLeaveRoutine));
}

// Without a controller only the click is heard. A finished match restarts at once and no cost is
// taken; an unfinished one asks through the confirmation overlay, and this panel stays open below
// it until the player has chosen.
void InGameOptionsOverlay::RestartOrRematch(bool rematch) {
  cfg::Click();
  const Ref<GameManager> gm = cfg::FindController();
  if (gm == nullptr) return;
  if (gm->Seats().isGameOver) {
    // This only starts the close, which goes on for half a second while the end panels are
    // destroyed and the new match begins.
    CloseIfOpen();
    // The finished match's end panel goes with it.
    for (const Ref<InGameMenuPanel>& panel : platform::Object::FindObjectsOfType<InGameMenuPanel>()) {
      // The spawned object is destroyed separately, before the panel that holds the reference to
      // it.
      if (panel->spawnedObject != nullptr) Destroy(panel->spawnedObject);
      Destroy(panel->gameObject());
    }
    for (const Ref<InGameMenuPanelResultGroups>& panel : platform::Object::FindObjectsOfType<InGameMenuPanelResultGroups>()) {
      if (panel->spawnedObject != nullptr) Destroy(panel->spawnedObject);
      Destroy(panel->gameObject());
    }
    gm->BeginMatch(rematch);
    return;
  }
  if (const Ref<GameObject> overlay = cfg::InstantiateUnder(cfg::kRestartConfirmPrefab, cfg::FindCanvas())) {
    // The same prefab serves both questions, so the overlay must be told which one it is asking.
    if (const Ref<RestartConfirmOverlay> confirm = overlay->GetComponent<RestartConfirmOverlay>())
      confirm->SetRematch(rematch);
  }
}

void InGameOptionsOverlay::Restart() { RestartOrRematch(false); }
void InGameOptionsOverlay::Rematch() { RestartOrRematch(true); }

void InGameOptionsOverlay::Open() {
  if (const Ref<GameManager> gm = cfg::FindController()) {
    // The problem report's status from an earlier report.
    gm->ClearReportStatus();
  }
  if (const Ref<GameObject> popup = cfg::MessagePopupObject()) Destroy(popup);
  cfg::Click();
  // The buttons are set up again on every opening, since the refill counter, the cost and the
  // players' state may have changed since the last time.
  StartCoroutine(ConfigureButtonsRoutine());
  if (!isOpen) StartCoroutine(S("OpenRoutine"));
}

void InGameOptionsOverlay::SetSoundVolume(float x) {
  // Squaring gives finer control at the quiet end: the slider's middle, 0.5, gives a volume of
  // 0.25.
  app::ProtectedPrefs::SetFloat(S(C::SoundVolumeKey), x * x);
  // Dragging the slider calls this many times, and the flag keeps the previews from piling up. The
  // volume is stored first, because the preview reads it back from the preferences.
  if (!previewPlaying) StartCoroutine(SoundPreviewRoutine());
}

void InGameOptionsOverlay::SetMusicVolume(float x) {
  app::ProtectedPrefs::SetFloat(S(C::MusicVolumeKey), x * x);
  // The volume is stored even when the sound is off; only the change to the music already playing
  // is skipped.
  if (cfg::SoundOn()) {
    if (platform::StudioEventEmitter* music = cfg::Emitter(cfg::kMatchMusicName))
      music->EventInstance().setVolume(StoredVolume(C::MusicVolumeKey));
  }
}

void InGameOptionsOverlay::CloseIfOpen() {
  // isOpen stays true until the close has finished, and a panel that was never opened is left
  // alone.
  if (isOpen) StartCoroutine(S("CloseRoutine"));
}

platform::IEnumerator InGameOptionsOverlay::OpenRoutine() {
  // Set before the first wait, so that another Open during the animation does not start this
  // routine again.
  isOpen = true;
  // Over whatever the match shows now, its end panel stepping aside; the
  // questions it asks come up over it in turn.
  transform()->SetAsLastSibling();
  SetEndPanelsAside(true);
  const Ref<GameManager> gm = cfg::FindController();
  // Time stops for offline matches and for online ones marked private. An online match without
  // that mark keeps running behind the panel.
  const bool publicOnline = gm != nullptr && gm->Seats().isOnline &&
                            !app::prefs::IsOn(app::ProtectedPrefsCopy::GetString(S(config::kPrivateMatchKey)), config::kPrivateMatchOn);
  if (!publicOnline) platform::Time::set_timeScale(0.0f);
  if (const Ref<CanvasGroup> g = GetComponent<CanvasGroup>()) LeanTween::alphaCanvas(g, 1.0f, 0.25f).setIgnoreTimeScale(true);
  if (const Ref<platform::RectTransform> box = Box())
    LeanTween::moveY(box, 0.0f, 0.5f).setEaseOutBack().setIgnoreTimeScale(true);
  co_yield platform::WaitForSecondsRealtime(0.5f);
  // The buttons come alive only when the box has arrived, so a tap during the slide does nothing.
  AttachPanelButtons();
  if (const Ref<CanvasGroup> g = GetComponent<CanvasGroup>()) g->set_blocksRaycasts(true);
}

// The box slides for 0.5 s and the fade fills the second half of that time, 0.25 s after a wait of
// 0.25 s, so both end together. LeaveRoutine and CloseRoutine both go through here.
platform::IEnumerator InGameOptionsOverlay::CloseSteps() {
  DetachPanelButtons();
  if (const Ref<platform::RectTransform> box = Box())
    LeanTween::moveY(box, cfg::kBoxHiddenY, 0.5f).setEaseInBack().setIgnoreTimeScale(true);
  co_yield platform::WaitForSecondsRealtime(0.25f);
  if (const Ref<CanvasGroup> g = GetComponent<CanvasGroup>()) LeanTween::alphaCanvas(g, 0.0f, 0.25f).setIgnoreTimeScale(true);
  co_yield platform::WaitForSecondsRealtime(0.25f);
  if (const Ref<CanvasGroup> g = GetComponent<CanvasGroup>()) g->set_blocksRaycasts(false);
  // The state is restored only after the panel is out of sight: the end panels come back and game
  // time runs again.
  isOpen = false;
  SetEndPanelsAside(false);
  platform::Time::set_timeScale(1.0f);
}

void InGameOptionsOverlay::SetEndPanelsAside(bool aside) {
  if (!aside) {
    for (const Ref<CanvasGroup>& g : asideGroups_) {
      // Null groups are never added to the list, so this test is for those whose panel has been
      // destroyed since, as RestartOrRematch does while the panel is closing.
      if (g == nullptr) continue;
      g->set_alpha(1.0f);
      g->set_blocksRaycasts(true);
    }
    // Emptied so that the next opening collects the panels present at that time.
    asideGroups_.clear();
    return;
  }
  const auto setAside = [this](const Ref<CanvasGroup>& g) {
    if (g == nullptr) return;
    g->set_alpha(0.0f);
    g->set_blocksRaycasts(false);
    // The group is remembered here because only the groups hidden by this call are to be shown
    // again on closing.
    asideGroups_.push_back(g);
  };
  for (const Ref<InGameMenuPanel>& panel : platform::Object::FindObjectsOfType<InGameMenuPanel>())
    setAside(panel->GetComponent<CanvasGroup>());
  for (const Ref<InGameMenuPanelResultGroups>& panel : platform::Object::FindObjectsOfType<InGameMenuPanelResultGroups>())
    setAside(panel->GetComponent<CanvasGroup>());
}

platform::IEnumerator InGameOptionsOverlay::CloseRoutine() { co_yield CloseSteps(); }

platform::IEnumerator InGameOptionsOverlay::LeaveRoutine() {
  co_yield CloseSteps();
  // By now CloseSteps has finished, so the time scale is back at 1 when the leave flow starts.
  RunLeaveFlow(false);
  co_yield nullptr;
}

platform::IEnumerator InGameOptionsOverlay::ConfigureButtonsRoutine() {
  // Bounded by the panel's own life: it waits for the controller of its scene.
  Ref<GameManager> gm = cfg::FindController();
  // Looks again once per frame, so the buttons keep their earlier state until a controller is
  // found.
  while (gm == nullptr) {
    co_yield nullptr;
    gm = cfg::FindController();
  }
  if (removedOnStart != nullptr) Destroy(removedOnStart);
  const int placer = gm->GetPlacementPlayerIndex();
  // -1 stands for no player, both for the current turn and for the placement. A computer in either
  // role is enough to hide the restart choices.
  const bool computerSide = (gm->Turn().currentPlayer != -1 && IsComputer(*gm, gm->Turn().currentPlayer)) ||
                            (placer != -1 && IsComputer(*gm, placer));
  const int cost = app::ProtectedPrefs::GetInt(S(cfg::kStageCostKey));
  // The cases are tested in order and exactly one applies. Online or computer matches offer no
  // restart at all; reportEligible with a cost gives the cost button alone, and without a cost the
  // plain restart alone; otherwise restart and rematch are both shown. With a cost of 3, a counter
  // of 5 makes the cost button usable and a counter of 2 leaves it visible but disabled.
  if (gm->Seats().isOnline || computerSide) {
    SetShown(restartCostButton, false);
    SetShown(restartButton, false);
    SetShown(rematchButton, false);
  } else if (gm->Seats().reportEligible && cost != 0) {
    SetShown(restartCostButton, true);
    if (costLabel != nullptr) costLabel->set_text(S(cfg::kCostPrefix) + std::to_string(cost));
    // The button follows the counter each time the panel opens, so that a
    // refilled counter makes it usable again.
    if (restartCostButton != nullptr)
      restartCostButton->set_interactable(app::ProtectedPrefs::GetInt(S(cfg::kRefillCounterKey)) >= cost);
    SetShown(restartButton, false);
    SetShown(rematchButton, false);
  } else if (gm->Seats().reportEligible) {
    SetShown(restartCostButton, false);
    SetShown(restartButton, true);
    SetShown(rematchButton, false);
  } else {
    SetShown(restartCostButton, false);
    SetShown(restartButton, true);
    SetShown(rematchButton, true);
  }
  // Must come after the buttons are shown or hidden, because the layout counts only the active
  // ones.
  ArrangeColumn();
  co_yield nullptr;
}

void InGameOptionsOverlay::ArrangeColumn() {
  // The shown buttons from the top of the box down, the two volume rows
  // (their labels beside them) under the last one.
  float y = kColumnTop;
  // The problem report's button comes last, whatever the match's state.
  const Ref<platform::Transform> column = resumeButton != nullptr ? resumeButton->transform()->parent() : nullptr;
  // This button has no field of its own and is looked up by name beside the resume button; without
  // it the column simply ends earlier.
  const Ref<platform::Transform> reportPart = column != nullptr ? column->Find(S(cfg::kReportOpenButtonName)) : nullptr;
  const Ref<platform::Button> reportButton =
      reportPart != nullptr ? reportPart->gameObject()->GetComponent<platform::Button>() : nullptr;
  for (const Ref<platform::Button>& button :
       {resumeButton, leaveButton, restartButton, restartCostButton, rematchButton, reportButton}) {
    // A hidden button takes no row, so no gap is left. With resume, leave, restart and rematch
    // shown, the rows lie at 300, 190, 80 and -30, and y ends at -140.
    if (button == nullptr || !button->gameObject()->activeSelf()) continue;
    if (const Ref<platform::RectTransform> r = button->GetComponent<platform::RectTransform>())
      r->set_anchoredPosition({r->anchoredPosition().x, y});
    y -= kColumnStep;
  }
  // A quarter step of extra space sets the volume rows apart: -140 becomes -167.5.
  y -= kColumnStep / 4.0f;
  // A part of the box by name, moved to height y.
  const auto moveTo = [](const Ref<platform::Transform>& parent, const std::string& name, float at) {
    if (parent == nullptr) return;
    if (const Ref<platform::Transform> part = parent->Find(name))
      if (const Ref<platform::RectTransform> r = part->gameObject()->GetComponent<platform::RectTransform>())
        r->set_anchoredPosition({r->anchoredPosition().x, at});
  };
  // The sound rows' heading and its rule, when the box has them.
  const Ref<platform::Transform> box = soundSlider != nullptr ? soundSlider->transform()->parent() : nullptr;
  if (box != nullptr && box->Find("SoundHeading") != nullptr) {
    moveTo(box, "SoundHeading", y + 20.0f);
    moveTo(box, "SoundRule", y - 10.0f);
    // The heading takes less than a full row. From -167.5, it goes to -147.5, its rule to -177.5,
    // and the first slider to -233.5.
    y -= kColumnStep * 0.6f;
  }
  for (const Ref<platform::Slider>& slider : {soundSlider, musicSlider}) {
    if (slider == nullptr) continue;
    const Ref<platform::Transform> row = slider->transform();
    if (const Ref<platform::RectTransform> r = slider->GetComponent<platform::RectTransform>())
      r->set_anchoredPosition({r->anchoredPosition().x, y});
    // Its label before it and its value after it.
    moveTo(row->parent(), slider->gameObject()->name() + "Label", y);
    moveTo(row->parent(), slider->gameObject()->name() + "Value", y);
    y -= kColumnStep;
  }
}

platform::IEnumerator InGameOptionsOverlay::SoundPreviewRoutine() {
  // Leaves before the flag is set, so a preview that cannot play does not block later ones.
  if (!cfg::SoundOn() || !platform::RuntimeManager::HasEvent(S(cfg::kClickSound))) co_return;
  previewPlaying = true;
  platform::EventInstance sound = platform::RuntimeManager::CreateInstance(S(cfg::kClickSound));
  sound.setVolume(StoredVolume(C::SoundVolumeKey));
  sound.start();
  // Starting from STOPPED means that if the query leaves the value unchanged, the loop is skipped
  // and the flag is cleared at once.
  platform::PLAYBACK_STATE state = platform::PLAYBACK_STATE::STOPPED;
  sound.getPlaybackState(state);
  // Real time is used because the open panel may have stopped game time, and the limit would then
  // never be reached.
  const float started = platform::Time::realtimeSinceStartup();
  // The preview lock ends when the sound stops or, at the latest, 0.6 s after
  // it started (the whole elapsed time, however long the sound).
  while (state != platform::PLAYBACK_STATE::STOPPED) {
    co_yield nullptr;
    if (platform::Time::realtimeSinceStartup() - started >= 0.6f) break;
    sound.getPlaybackState(state);
  }
  previewPlaying = false;
  // Every preview creates its own instance, so each must be released here, also when the loop
  // ended at the time limit.
  sound.release();
}

}  // namespace game
