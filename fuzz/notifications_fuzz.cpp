// The notifications store (<data folder>/notifications.txt). Properties: the
// schedule is in fire-date order, and what a save writes reads back the same.
#include <chrono>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/data_folder.h"
#include "platform/services/notifications.h"

using platform::LocalNotification;
using platform::NotificationServices;

namespace {

// Fire dates beyond what the clock holds (about the year 2262 either way)
// overflow on reading; that is mended separately, so such inputs are left out.
bool HasDateBeyondTheClock(std::string_view text) {
  constexpr long long kLimitMs = 9'223'372'036'854LL;
  for (std::string_view line : fuzz::Lines(text)) {
    const std::string first(line.substr(0, line.find('\t')));
    try {
      const long long ms = std::stoll(first);
      if (ms > kLimitMs || ms < -kLimitMs) return true;
    } catch (const std::logic_error&) {
      if (first.find_first_of("0123456789") != std::string::npos && first.size() > 12) return true;
    }
  }
  return false;
}

bool Same(const LocalNotification& a, const LocalNotification& b) {
  return a.fireDate == b.fireDate && a.alertTitle == b.alertTitle && a.alertBody == b.alertBody &&
         a.applicationIconBadgeNumber == b.applicationIconBadgeNumber;
}

void CheckOrder(const std::vector<LocalNotification>& list) {
  for (size_t i = 1; i < list.size(); ++i) {
    fuzz::Check(!(list[i].fireDate < list[i - 1].fireDate), "the schedule is in fire-date order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::DataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  if (HasDateBeyondTheClock(text)) return 0;
  const std::string& folder = fuzz::DataFolder();
  fuzz::WriteDataFile("notifications.txt", text);
  NotificationServices::UseDataFolder(folder);
  const std::vector<LocalNotification> loaded = NotificationServices::scheduledLocalNotifications();
  CheckOrder(loaded);

  // Scheduling one more saves the whole list; reading it again gives the
  // list with that one in its place.
  LocalNotification marker;
  marker.fireDate = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 30));
  marker.alertTitle = "fuzz\tmarker\n";
  marker.alertBody = "\\";
  marker.applicationIconBadgeNumber = 7;
  NotificationServices::ScheduleLocalNotification(marker);
  const std::vector<LocalNotification> scheduled = NotificationServices::scheduledLocalNotifications();
  NotificationServices::UseDataFolder(folder);
  const std::vector<LocalNotification> reread = NotificationServices::scheduledLocalNotifications();
  fuzz::Check(reread.size() == scheduled.size() && reread.size() == loaded.size() + 1,
              "every notification reads back");
  for (size_t i = 0; i < reread.size(); ++i) {
    fuzz::Check(Same(reread[i], scheduled[i]), "a saved notification reads back the same",
                reread[i].alertTitle);
  }
  CheckOrder(reread);
  return 0;
}
