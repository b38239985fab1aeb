// The program's main loop (Engine::Run) and its handling of stop signals.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace platform {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

// The first stop signal only sets the flag; a second one takes the default
// action, so that it ends a program whose shutdown is stuck. (The handler
// does the fall-back itself rather than through SA_RESETHAND, which the
// thread checker's deferred delivery can lose.)
extern "C" void OnStopSignal(int signo) {
  if (g_stopSignal != 0) {
    std::signal(signo, SIG_DFL);
    std::raise(signo);
    return;
  }
  g_stopSignal = signo;
}

// Installs the stop handler for SIGINT and SIGTERM while it lives.
class StopSignals {
 public:
  explicit StopSignals(bool on) : on_(on) {
    if (!on_) return;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
  }
  ~StopSignals() {
    if (!on_) return;
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  bool on_;
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

int Engine::stopSignal() { return g_stopSignal; }

int Engine::Run(const RunOptions& options) {
  if (!Finite(options.framesPerSecond) || options.framesPerSecond < 0 || options.framesPerSecond > 10000)
    throw classlib::ArgumentError("Engine::Run needs a frame rate from 0 (as fast as possible) to 10000 a second");
  if (!Finite(options.fixedDeltaTime) || options.fixedDeltaTime < 0)
    throw classlib::ArgumentError("Engine::Run needs a fixed deltaTime of zero or more");
  if (!Finite(options.maxDeltaTime) || options.maxDeltaTime <= 0)
    throw classlib::ArgumentError("Engine::Run needs a positive longest deltaTime");
  if (inFrame()) throw classlib::InvalidOperationError("Engine::Run called from inside a frame");

  using Clock = std::chrono::steady_clock;
  g_stopSignal = 0;
  int frames = 0;
  try {
    StopSignals signals(options.handleStopSignals);
    const bool realTime = options.framesPerSecond > 0;
    const auto interval = realTime ? std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / options.framesPerSecond))
                                   : Clock::duration::zero();
    auto next = Clock::now();
    auto last = next - interval;  // the first frame counts as one interval
    for (;;) {
      if (g_stopSignal != 0 || Application::quitRequested()) break;
      if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
      if (options.stop && options.stop()) break;
      float dt = options.fixedDeltaTime;
      if (realTime) {
        // Waits for the frame in short naps, so that a stop signal is seen
        // soon at any frame rate; a late frame does not make the following
        // ones hurry to catch up.
        for (auto now = Clock::now(); now < next && g_stopSignal == 0; now = Clock::now())
          std::this_thread::sleep_for(std::min<Clock::duration>(next - now, std::chrono::milliseconds(20)));
        if (g_stopSignal != 0) break;
        const auto start = Clock::now();
        next = (start - next > interval ? start : next) + interval;
        dt = std::min(options.maxDeltaTime, std::chrono::duration<float>(start - last).count());
        last = start;
      }
      Step(dt);
      ++frames;
    }
  } catch (...) {
    Shutdown();  // what was changed is still saved
    throw;
  }
  const int signo = g_stopSignal;
  if (signo != 0)
    classlib::Log::Info("Stopping on signal " + std::to_string(signo) + " after " + std::to_string(frames) + " frames");
  Shutdown();
  if (signo != 0) return 128 + signo;
  return Application::quitRequested() ? Application::quitExitCode() : 0;
}

}  // namespace platform
