#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>

#include "classlib/errors.h"
#include "platform/core/world.h"

namespace platform {

namespace {
std::atomic<int> g_nextHook{0};

void ForEachActiveBehaviour(const std::function<void(MonoBehaviour*)>& f) {
  auto& w = detail::World::Get();
  const size_t n = w.behaviours.size();
  for (size_t i = 0; i < n && i < w.behaviours.size(); ++i) {
    MonoBehaviour* mb = w.behaviours[i];
    if (mb && mb->life()->object && mb->enabled() && mb->owner()->activeInHierarchy()) f(mb);
  }
}
}  // namespace

namespace detail {
void RunHooks(FramePhase phase) {
  // Copy: a hook may add or remove hooks.
  auto hooks = World::Get().hooks;
  for (auto& h : hooks)
    if (h.phase == phase) {
      try {
        h.fn();
      } catch (const std::exception& e) {
        LogCallbackError("A frame hook", nullptr, classlib::ErrorText(e).c_str());
      } catch (...) {
        LogCallbackError("A frame hook", nullptr, "unknown exception");
      }
    }
}
bool IsPlaying() { return World::Get().playing; }
}  // namespace detail

void Engine::Step(float deltaTime) {
  auto& w = detail::World::Get();
  if (w.inFrame) throw classlib::InvalidOperationError("Engine::Step called from inside a frame");
  if (!(deltaTime >= 0)) throw classlib::ArgumentError("Engine::Step needs a deltaTime of zero or more");
  w.inFrame = true;
  struct FrameGuard {
    detail::World& w;
    ~FrameGuard() { w.inFrame = false; }
  } guard{w};
  // 1. Time.
  ++w.frameCount;
  w.unscaledDeltaTime = deltaTime;
  w.deltaTime = deltaTime * w.timeScale;
  w.unscaledTime += deltaTime;
  w.time += static_cast<double>(w.deltaTime);
  // 2. Input.
  detail::InputBeginFrame();
  detail::RunHooks(FramePhase::Input);
  // 3. Pending Awake/OnEnable and Start.
  w.FlushPendingAwake();
  w.RunStarts();
  // 4. Update, in creation order.
  for (size_t i = 0; i < w.behaviours.size(); ++i) {
    MonoBehaviour* mb = w.behaviours[i];
    if (mb && mb->startCalled() && mb->enabled() && mb->owner()->activeInHierarchy() && mb->life()->object)
      detail::Guarded("Update", mb, [&] { mb->Update(); });
  }
  // 5. Coroutines.
  w.ResumeRoutines();
  // 6. Tweens.
  detail::RunHooks(FramePhase::Tweens);
  // 7. LateUpdate.
  for (size_t i = 0; i < w.behaviours.size(); ++i) {
    MonoBehaviour* mb = w.behaviours[i];
    if (mb && mb->startCalled() && mb->enabled() && mb->owner()->activeInHierarchy() && mb->life()->object)
      detail::Guarded("LateUpdate", mb, [&] { mb->LateUpdate(); });
  }
  // 8. End of frame.
  w.ResumeEndOfFrame();
  detail::RunHooks(FramePhase::EndOfFrame);
  // 9. Destroys, scene switch (and the new scene's starts).
  w.ProcessDestroys();
  if (detail::ProcessSceneSwitch()) {
    // A loaded scene is not shown before its objects have started (a panel
    // that hides itself in Start is never seen): their Start runs now, and
    // what Start destroyed goes, before the frame is drawn. Their first
    // Update comes in the next frame, and the coroutines they start wait
    // from that frame on, as they would had they started in it.
    w.FlushPendingAwake();
    w.startsAhead = 1;
    w.RunStarts();
    w.startsAhead = 0;
    w.ProcessDestroys();
  }
  w.Compact();
  w.FreeGraveyard();
  detail::SavePrefsAtFrameEnd();
  detail::RunHooks(FramePhase::FrameEnd);
}

void Engine::RunFrames(int frames, float deltaTime) {
  for (int i = 0; i < frames; ++i) Step(deltaTime);
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames, float deltaTime) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step(deltaTime);
  }
  return done();
}

void Engine::Reset() {
  auto& w = detail::World::Get();
  if (w.inFrame) throw classlib::InvalidOperationError("Engine::Reset called from inside a frame");
  w.ClearAll();
  detail::ResetScenes();
  detail::ResetInput();
  detail::ResetDevice();
  detail::ResetPrefs();
  w.playing = true;
  detail::RunHooks(FramePhase::Reset);
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  const int id = ++g_nextHook;
  detail::World::Get().hooks.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemoveHook(int id) {
  auto match = [id](const detail::Hook& h) { return h.id == id; };
  if (std::erase_if(detail::World::Get().hooks, match) > 0) return;
  // Ids are unique across devices: the hook may belong to another one.
  for (Device* d : Device::All())
    if (std::erase_if(d->world().hooks, match) > 0) return;
}

void Engine::SetApplicationPause(bool paused) {
  ForEachActiveBehaviour([&](MonoBehaviour* mb) {
    detail::Guarded("OnApplicationPause", mb, [&] { mb->OnApplicationPause(paused); });
  });
  // A paused program may be stopped without a word: what it changed (also
  // in its pause handlers) is written now.
  if (paused) detail::FlushPrefs();
}

void Engine::SetApplicationFocus(bool focused) {
  ForEachActiveBehaviour([&](MonoBehaviour* mb) {
    detail::Guarded("OnApplicationFocus", mb, [&] { mb->OnApplicationFocus(focused); });
  });
}

void Engine::Shutdown() {
  auto& w = detail::World::Get();
  ForEachActiveBehaviour([&](MonoBehaviour* mb) {
    detail::Guarded("OnApplicationQuit", mb, [&] { mb->OnApplicationQuit(); });
  });
  w.playing = false;
  w.ClearAll();
  detail::ResetPrefs();  // saves what is unsaved
}

bool Engine::inFrame() { return detail::World::Get().inFrame; }

int Engine::objectCount() {
  int n = 0;
  for (GameObject* go : detail::World::Get().objects)
    if (go && go->life()->object && !go->isAsset()) ++n;
  return n;
}

int Engine::coroutineCount() {
  int n = 0;
  for (auto& r : detail::World::Get().routines)
    if (!r->dead) ++n;
  return n;
}

// ---- Time ----

float Time::time() { return static_cast<float>(detail::World::Get().time); }
float Time::deltaTime() { return detail::World::Get().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(detail::World::Get().unscaledTime); }
float Time::unscaledDeltaTime() { return detail::World::Get().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(detail::World::Get().unscaledTime); }
float Time::timeSinceLevelLoad() {
  auto& w = detail::World::Get();
  return static_cast<float>(w.time - w.levelLoadTime);
}
int Time::frameCount() { return detail::World::Get().frameCount; }
float Time::timeScale() { return detail::World::Get().timeScale; }
void Time::set_timeScale(float scale) {
  if (!(scale >= 0)) throw classlib::ArgumentError("Time.timeScale must be zero or more");
  detail::World::Get().timeScale = scale;
}
double Time::timeAsDouble() { return detail::World::Get().time; }
double Time::unscaledTimeAsDouble() { return detail::World::Get().unscaledTime; }

}  // namespace platform
