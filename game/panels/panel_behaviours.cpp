/*
 * Drives three small behaviours: a button that stops the streamed video and fades a panel back in,
 * an input field whose submitted lines join a log with their time, and an object that bursts into
 * particles on a quick tap. Their timed work runs in coroutines. The log's clock is shared by all
 * the inputs, while the tap timer and sound flag belong to the tapped object.
 */
#include "game/panels/panel_behaviours.h"

#include <cstdio>

#include "game/controller/game_manager.h"
#include "game/panels/watched_sound.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/render/render.h"
#include "platform/services/video.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = panel_behaviours_config;
using platform::GameObject;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::function<std::tm()>& Clock() {
  // Made on first use and shared by the whole program, so SetClock affects every input at once; an
  // empty function given there restores LocalNow.
  static std::function<std::tm()> clock = LocalNow;
  return clock;
}

std::string TwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// The text without its oldest lines beyond `keep`.
std::string KeepNewestLines(const std::string& text, int keep) {
  int lines = 0;
  // Walks back from the end, passing over a newline that is the last character, since no line
  // follows it. With keep 2 and lines a, b and c, each ended by a newline, the one after b counts
  // one, the one after a counts two, and the text from b on is returned.
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == '\n' && i + 1 < text.size() && ++lines >= keep) return text.substr(i + 1);
  }
  return text;
}

}  // namespace

// ---- VideoStopButton ----

VideoStopButton::VideoStopButton() {
  // The static local registers the routine once, with the first button built, however many follow.
  static const bool registered = [] {
    RegisterCoroutine<VideoStopButton>(S(cfg::kStopRoutine), &VideoStopButton::StopRoutine);
    return true;
  }();
  (void)registered;
}

void VideoStopButton::StopVideo() { StartCoroutine(S(cfg::kStopRoutine)); }

platform::IEnumerator VideoStopButton::StopRoutine() {
  const Ref<GameObject> playerObject = GameObject::Find(cfg::kVideoPlayerName);
  const Ref<platform::VideoStreamPlayer> player =
      playerObject != nullptr ? playerObject->GetComponent<platform::VideoStreamPlayer>() : nullptr;
  if (player != nullptr) {
    platform::Debug::Log(S(cfg::kStopLogText) + std::to_string(player->sliderValue()));
    player->Stop();
  } else {
    platform::Debug::LogError("No video player \"" + S(cfg::kVideoPlayerName) + "\" to stop");
  }
  const Ref<GameObject> panel = GameObject::Find(cfg::kVideoPanelName);
  const Ref<platform::CanvasGroup> group = panel != nullptr ? panel->GetComponent<platform::CanvasGroup>() : nullptr;
  if (group != nullptr) {
    group->set_blocksRaycasts(true);
    platform::LeanTween::alphaCanvas(group, 1.0f, 0.25f);
  } else {
    platform::Debug::LogError("No panel \"" + S(cfg::kVideoPanelName) + "\" to bring back");
  }
  co_yield platform::WaitForSeconds(0.25f);
  co_yield nullptr;
}

// ---- TimestampedLineInput ----

void TimestampedLineInput::SetClock(std::function<std::tm()> clock) { Clock() = clock ? std::move(clock) : LocalNow; }

void TimestampedLineInput::OnEnable() {
  // Paired with OnDisable: without the removal there, each re-enabling would add another listener
  // and one submit would append several lines.
  if (input != nullptr) input->onSubmit().AddListener(this, &TimestampedLineInput::AppendLine);
}

void TimestampedLineInput::OnDisable() {
  if (input != nullptr) input->onSubmit().RemoveListener(this, &TimestampedLineInput::AppendLine);
}

void TimestampedLineInput::AppendLine(std::string typed) {
  // The typed text is this method's own copy, so clearing the field first does not lose it.
  if (input != nullptr) input->set_text("");
  const std::tm now = Clock()();
  if (output != nullptr) {
    std::string text = output->text();
    text += S(cfg::kLineOpening) + TwoDigits(now.tm_hour) + S(cfg::kLineSeparator) + TwoDigits(now.tm_min) +
            S(cfg::kLineSeparator) + TwoDigits(now.tm_sec) + S(cfg::kLineClosing) + typed + S(cfg::kLineEnd);
    output->set_text(KeepNewestLines(text, cfg::kMaxLogLines));
  }
  if (input != nullptr) {
    input->ActivateInputField();
    // The field lets go of the focus once its submit handlers have run; take
    // it again in the next frame so that typing goes on.
    if (isActiveAndEnabled()) StartCoroutine(RefocusRoutine());
  }
  if (scroll != nullptr) scroll->set_verticalNormalizedPosition(0.0f);
}

platform::IEnumerator TimestampedLineInput::RefocusRoutine() {
  co_yield nullptr;
  // The field may have gone or regained the focus during the frame, so both are tested again.
  if (input != nullptr && !input->isFocused()) input->ActivateInputField();
}

// ---- TapBurstEffect ----

void TapBurstEffect::Update() { tapTimer += platform::Time::deltaTime(); }

void TapBurstEffect::OnMouseDown() { tapTimer = 0.0f; }

void TapBurstEffect::OnMouseUp() {
  if (platform::EventSystem::current()->IsPointerOverGameObject()) return;
  const Ref<platform::Renderer> renderer = GetComponent<platform::Renderer>();
  // BurstRoutine hides the renderer, so an object that has burst ignores further taps while it
  // stays hidden.
  if (renderer == nullptr || !renderer->enabled()) return;
  // The timer was set to zero at the press, so it holds the length of the hold; a long one is no
  // tap.
  if (tapTimer < cfg::kQuickTapSeconds && !locked) StartCoroutine(BurstRoutine());
}

platform::IEnumerator TapBurstEffect::BurstRoutine() {
  if (const Ref<platform::ParticleSystem> particles = GetComponentInChildren<platform::ParticleSystem>();
      particles != nullptr) {
    if (const Ref<platform::Renderer> renderer = GetComponent<platform::Renderer>(); renderer != nullptr) {
      renderer->set_enabled(false);
    }
    particles->Play();
    if (!soundPlaying) StartCoroutine(SoundRoutine());
  }
  co_yield platform::WaitForSeconds(1.0f);
  co_yield nullptr;
}

platform::IEnumerator TapBurstEffect::SoundRoutine() {
  // Leaves before the flag is raised, so a tap with the sound off does not block a later sound.
  if (!SoundSwitchOn()) co_return;
  soundPlaying = true;
  GameManager::PlaySoundOneShot(S(cfg::kTapSound));
  // While the flag is up, BurstRoutine starts no second sound. The watched routine gets the flag's
  // address, so this component must stay alive while it runs.
  co_yield WatchedSoundRoutine(S(cfg::kBurstSound), &soundPlaying);
  soundPlaying = false;
}

}  // namespace game
