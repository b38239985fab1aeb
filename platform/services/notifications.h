#pragma once
// Local notifications, kept (not shown): the scheduled list lives in
// <data folder>/notifications.txt so it survives a restart.
#include <chrono>
#include <string>
#include <vector>

namespace platform {

struct LocalNotification {
  std::chrono::system_clock::time_point fireDate{};
  std::string alertTitle;
  std::string alertBody;
  int applicationIconBadgeNumber = 0;
};

class NotificationServices {
 public:
  static void ScheduleLocalNotification(const LocalNotification& notification);
  static void CancelAllLocalNotifications();
  // In fire-date order (ties in scheduling order).
  static std::vector<LocalNotification> scheduledLocalNotifications();
  // Notifications whose fire date is at or before `now` (recorded as shown
  // and removed from the schedule).
  static std::vector<LocalNotification> TakeDue(std::chrono::system_clock::time_point now);

  // Set-up: the list is reloaded from <folder>/notifications.txt (default:
  // the engine layer's data folder). Engine::Reset forgets the list in memory.
  // A damaged line, or one whose fire date the clock cannot hold (before 1677
  // or after April 2262), is skipped with a warning.
  static void UseDataFolder(const std::string& folder);
  static void Reset();
};

// Analytics: each custom event is appended to <data folder>/analytics.log as
// one JSON line {"time_ms":..., "event":name, "values":{...}}.
enum class AnalyticsResult { Ok = 0, NotInitialized = 1, AnalyticsDisabled = 2, InvalidData = 6 };

class AnalyticsValue {
 public:
  AnalyticsValue(const char* text) : text_(text ? text : ""), quoted_(true) {}
  AnalyticsValue(std::string text) : text_(std::move(text)), quoted_(true) {}
  AnalyticsValue(bool b) : text_(b ? "true" : "false") {}
  AnalyticsValue(int v) : text_(std::to_string(v)) {}
  AnalyticsValue(long v) : text_(std::to_string(v)) {}
  AnalyticsValue(long long v) : text_(std::to_string(v)) {}
  AnalyticsValue(double v);
  AnalyticsValue(float v) : AnalyticsValue(static_cast<double>(v)) {}
  const std::string& text() const { return text_; }
  bool quoted() const { return quoted_; }

 private:
  std::string text_;
  bool quoted_ = false;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<std::pair<std::string, AnalyticsValue>> values;  // in the caller's order
};

class Analytics {
 public:
  static AnalyticsResult CustomEvent(const std::string& name,
                                     const std::vector<std::pair<std::string, AnalyticsValue>>& values = {});
  static const std::vector<AnalyticsEvent>& Events();
  static void UseDataFolder(const std::string& folder);
  static std::string LogPath();
  static void Reset();
};

}  // namespace platform
