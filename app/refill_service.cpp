/*
 * Keeps one service component alive across scene loads and seeds its stored entries. Awake settles
 * which instance stays, then writes the start timestamp and the counter if they are absent;
 * CatchUp later overwrites the counter. Settings, clock and saved-game request sit in one shared
 * state behind a mutex and are copied out before use.
 */
#include "app/refill_service.h"

#include <ctime>
#include <mutex>

#include "app/protected_prefs.h"
#include "app/report_mail.h"
#include "classlib/log.h"
#include "platform/services/social.h"

namespace app {
namespace {

struct State {
  std::mutex mutex;
  RefillSettings settings;
  RefillService::Clock clock;
  std::function<void(const std::string&)> savedGameRequest;
  platform::Ref<RefillService> instance;
};

// Built on the first call, so it is ready even if another static initialiser configures the
// service.
State& GetState() {
  static State state;
  return state;
}

}  // namespace

platform::Ref<RefillService> RefillService::instance() { return GetState().instance; }

void RefillService::Configure(RefillSettings settings) {
  std::lock_guard lock(GetState().mutex);
  GetState().settings = std::move(settings);
}

RefillSettings RefillService::Settings() {
  std::lock_guard lock(GetState().mutex);
  return GetState().settings;
}

void RefillService::SetClock(Clock clock) {
  std::lock_guard lock(GetState().mutex);
  GetState().clock = std::move(clock);
}

void RefillService::SetSavedGameRequest(std::function<void(const std::string&)> request) {
  std::lock_guard lock(GetState().mutex);
  GetState().savedGameRequest = std::move(request);
}

std::string RefillService::FormatTimestamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d/%d/%04d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
  return buffer;
}

void RefillService::Awake() {
  State& state = GetState();
  if (state.instance == nullptr) {
    platform::Object::DontDestroyOnLoad(platform::Ref<platform::Object>(gameObject()));
    state.instance = platform::Ref<RefillService>(this);
  } else if (state.instance.get() != this) {
    // A scene that carries its own copy: the first one stays the instance.
    platform::Object::Destroy(platform::Ref<platform::Object>(gameObject()));
  }

  // Settings() takes the state's mutex itself, so it must not be called with that lock held.
  const RefillSettings settings = Settings();
  if (!ProtectedPrefs::HasKey(settings.startTimestampKey)) {
    Clock clock;
    {
      // The clock is copied under the lock and called after it is released, so a clock that calls
      // back into Settings() does not deadlock.
      std::lock_guard lock(state.mutex);
      clock = state.clock;
    }
    ProtectedPrefs::SetString(settings.startTimestampKey,
                              FormatTimestamp(clock ? clock() : std::chrono::system_clock::now()));
  }
  // An existing counter marks a device that has been set up, so the seeding and the saved-game
  // request below are skipped.
  if (ProtectedPrefs::HasKey(settings.counterKey)) return;
  ProtectedPrefs::SetInt(settings.counterKey, settings.firstLaunchCount);
  if (platform::Social::localUser().authenticated()) {
    std::function<void(const std::string&)> request;
    {
      std::lock_guard lock(state.mutex);
      request = state.savedGameRequest;
    }
    if (request) request(settings.savedGameName);
  }
}

// Replaces the count rather than adding to it: with the defaults, 37 becomes 100.
void RefillService::CatchUp() { ProtectedPrefs::SetInt(Settings().counterKey, Settings().startCount); }

// The texts are taken by value because the coroutine can run after the caller's strings are gone.
platform::IEnumerator RefillService::ReportMailRoutine(std::string bodyText, std::string subject) {
  // The routine keeps a handle to its service: it ends quietly when the
  // service is gone.
  platform::Ref<RefillService> self(this);
  int unusedCount = 0;
  ReportMail::SendReportMailWithAttachment(bodyText, subject, self != nullptr ? self->attachmentCount : unusedCount);
  co_yield nullptr;
}

}  // namespace app
