#pragma once
// The frame loop and the frame clock.
//
// One frame (Engine::Step) runs, in order:
//   1. time advances (Time.time by deltaTime x timeScale, the unscaled clocks
//      by deltaTime, frameCount by one);
//   2. input for the frame is taken (what tests injected since the last frame),
//      then the Input hooks run (interface pointer events);
//   3. pending Awake/OnEnable and Start calls run;
//   4. Update of every active, enabled behaviour, in creation order;
//   5. coroutines resume (next-frame, timed, predicate and nested waits);
//   6. the Tweens hooks run (the tween library registers one);
//   7. LateUpdate of every active, enabled behaviour;
//   8. end-of-frame waits resume, then the EndOfFrame hooks run;
//   9. deferred destroys happen, then a pending scene switch: the new
//      scene's objects get Awake/OnEnable and Start at once (so the frame
//      drawn after the switch shows them started), then what their Start
//      destroyed goes; the FrameEnd hooks run last (screen capture, saving
//      preferences).
// Tests drive frames with a fixed deltaTime; the clock never reads the wall
// (Engine::Run, the program's main loop, paces frames by it).
//
// Everything here acts on the current device (device_context.h).
// Main-thread only.
#include <functional>
#include <string>

namespace platform {

enum class FramePhase {
  Input,       // after the frame's input is taken
  Tweens,      // after coroutines, before LateUpdate
  EndOfFrame,  // after end-of-frame waits, before deferred destroys
  FrameEnd,    // after destroys and a scene switch
  Reset,       // inside Engine::Reset, after the objects are gone
};

// How Engine::Run paces its frames and when it stops.
struct RunOptions {
  // Real time: frames are paced at this rate and each frame's deltaTime is
  // the wall-clock time since the last one (at most maxDeltaTime). 0: as fast
  // as possible, each frame with fixedDeltaTime.
  float framesPerSecond = 60;
  float fixedDeltaTime = 1.0f / 60.0f;
  float maxDeltaTime = 1.0f / 3.0f;  // a long stall counts as this much
  int maxFrames = -1;                // stop after this many frames; -1: no limit
  std::function<bool()> stop;        // checked before each frame
  // SIGINT and SIGTERM end the loop after the current frame (the handler only
  // sets a flag). A second signal while shutting down acts as usual. The
  // earlier handlers are put back when Run returns.
  bool handleStopSignals = true;
};

class Engine {
 public:
  static constexpr float kDefaultDeltaTime = 1.0f / 60.0f;

  static void Step(float deltaTime = kDefaultDeltaTime);
  static void RunFrames(int frames, float deltaTime = kDefaultDeltaTime);
  // Steps until `done()` is true (checked before each frame) or `maxFrames`
  // frames have run; returns whether `done()` became true.
  static bool RunUntil(const std::function<bool()>& done, int maxFrames, float deltaTime = kDefaultDeltaTime);
  // Destroys every object (their OnDisable/OnDestroy run), drops coroutines,
  // assets, registered scenes and prefabs, resets the clock, input, screen,
  // application state and preferences (which reload from the data folder on
  // next use), then runs the Reset hooks. Hooks and the coroutine name
  // registry survive.
  static void Reset();

  // Adds code that runs at a point of every frame of the current device;
  // returns an id for RemoveHook. Hooks survive Reset; they run in the order
  // added.
  static int AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(int id);

  // Delivers OnApplicationPause / OnApplicationFocus to every active behaviour.
  static void SetApplicationPause(bool paused);
  static void SetApplicationFocus(bool focused);
  // OnApplicationQuit to every active behaviour, then every object is
  // destroyed and preferences are saved. Application::isPlaying turns false.
  // A program that ends normally without it (leaves main or calls exit)
  // gets it from an exit hook, for every live device.
  static void Shutdown();

  // The program's main loop, on the current device: runs frames until
  // Application::Quit, options.stop, options.maxFrames or a stop signal,
  // then Shutdown. Returns the exit code for main: Application::quitExitCode
  // after Quit, 128 + the signal number after a signal, else 0. Bad options
  // raise classlib::ArgumentError.
  static int Run(const RunOptions& options = {});
  // The stop signal Run caught (0 while none).
  static int stopSignal();

  static bool inFrame();
  // Number of live GameObjects in the scene (assets excluded), for tests.
  static int objectCount();
  static int coroutineCount();
};

class Time {
 public:
  static float time();               // scaled seconds since start
  static float deltaTime();          // this frame's scaled step
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();  // the unscaled frame clock
  static float timeSinceLevelLoad();
  static float smoothDeltaTime() { return deltaTime(); }
  static float fixedDeltaTime() { return 0.02f; }
  static int frameCount();
  static float timeScale();
  // Negative values are refused (argument error).
  static void set_timeScale(float scale);
  // Double-precision clocks for the engine layer's own waits.
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
};

}  // namespace platform
