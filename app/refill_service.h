#pragma once
// The timed refill service: a component that lives for the whole run. At its
// first wake on a device it writes the defaults of the refill counter (10)
// and of the refill start timestamp; at every start it sets the counter to
// 100. Both live in the protected store, so they outlast the process.
//
// It also carries the attachment form of the problem report mail.
#include <chrono>
#include <functional>
#include <string>

#include "app/saved_game.h"

#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace app {

struct RefillSettings {
  std::string counterKey = "RefillCounter";
  std::string startTimestampKey = "RefillStartTime";
  std::string savedGameName{kSavedGameName};
  int firstLaunchCount = 10;
  int startCount = 100;
};

class RefillService : public platform::MonoBehaviour {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The instance that survives scene loads (null before the first wake).
  static platform::Ref<RefillService> instance();

  static void Configure(RefillSettings settings);
  static RefillSettings Settings();
  // The clock of the start timestamp (the system clock by default).
  static void SetClock(Clock clock);
  // Asks the saved-games service to write the saved values; on this platform
  // that service is inert, so the default does nothing.
  static void SetSavedGameRequest(std::function<void(const std::string& savedGameName)> request);

  // Numbers the log copies of the report mail in this run.
  int attachmentCount = 0;

  void Awake() override;
  void Start() override { CatchUp(); }
  void CatchUp();

  // The attachment form of the problem report: sends in its first step, ends
  // after one more frame.
  platform::IEnumerator ReportMailRoutine(std::string bodyText, std::string subject);

  // The local date and time in the default text form, M/d/yyyy h:mm:ss AM.
  static std::string FormatTimestamp(std::chrono::system_clock::time_point when);
};

}  // namespace app
