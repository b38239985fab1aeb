/*
 * Keeps a list of scheduled notifications and a log of analytics events for the current device.
 * Notifications live in memory in fire-date order, are read from a text file on first use and are
 * written back whole after a change. Analytics events are kept in memory and also appended to a
 * log as one JSON object a line. Both work in memory alone when there is no folder, and both are
 * cleared by a hook on the engine's reset phase.
 */
#include "platform/services/notifications.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/services/file_util.h"

namespace platform {

namespace {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20; they
  // pass through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

long long ToMs(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The clock's ticks are finer than milliseconds, so it spans fewer of them
// than a 64-bit count can hold (about the years 1677 to 2262 here): a stored
// date outside that span cannot become a time point without overflowing.
bool FitsTheClock(long long ms) {
  using Clock = std::chrono::system_clock;
  // The cast rounds toward zero, so both limits lie inside the clock's range and convert back
  // without overflow.
  const long long lowest = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::min()).count();
  const long long highest = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
  return ms >= lowest && ms <= highest;
}

struct NotificationState {
  std::string folder;
  bool loaded = false;
  std::vector<LocalNotification> scheduled;

  // A folder set through UseDataFolder wins over the device's data folder. An empty result means
  // nothing is read or saved.
  std::string Path() const {
    const std::string base = folder.empty() ? DataFolder::path() : folder;
    return base.empty() ? std::string() : (std::filesystem::path(base) / "notifications.txt").string();
  }

  // Reads the store once, until loaded is cleared. A bad line is logged and skipped, so it does
  // not cost the rest of the list.
  void Load() {
    if (loaded) return;
    loaded = true;
    scheduled.clear();
    const std::string path = Path();
    if (path.empty()) return;
    auto text = ReadFileIfExists(path);
    if (!text) return;
    std::istringstream in(*text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (line.empty() || line[0] == '#') continue;
      const std::vector<std::string> f = SplitFields(line);
      try {
        if (f.size() == 4) {
          std::size_t used = 0;
          const long long ms = std::stoll(f[0], &used);
          // Checked before the time point is built, since that conversion multiplies the count and
          // could overflow. The used count rejects trailing characters: "12x" parses as 12 but
          // uses 2 of 3, so it gets the general warning below.
          if (used == f[0].size() && !FitsTheClock(ms)) {
            classlib::Log::Warning("notification store " + path + ": line " + std::to_string(number) +
                                   " ignored: the fire date " + f[0] + " is outside the dates this clock can hold");
            continue;
          }
          if (used == f[0].size()) {
            LocalNotification n;
            n.fireDate = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
            n.applicationIconBadgeNumber = std::stoi(f[1]);
            n.alertTitle = f[2];
            n.alertBody = f[3];
            scheduled.push_back(std::move(n));
            continue;
          }
        }
      } catch (const std::logic_error&) {
      }
      classlib::Log::Warning("notification store " + path + ": line " + std::to_string(number) + " ignored");
    }
    // The list is kept in fire-date order (scheduling and TakeDue rely on it);
    // a file written elsewhere may list its dates in any order.
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
  }

  // Rewrites the whole file. A failure is logged and not thrown, so the list in memory stands even
  // when the disk copy is older. Load skips the heading because it starts with '#'.
  void Save() {
    if (Path().empty()) return;
    std::ostringstream out;
    out << "# scheduled notifications v1: fire date (ms since 1970 UTC), badge, title, body\n";
    for (const LocalNotification& n : scheduled) {
      out << ToMs(n.fireDate) << '\t' << n.applicationIconBadgeNumber << '\t' << EscapeField(n.alertTitle) << '\t'
          << EscapeField(n.alertBody) << '\n';
    }
    try {
      WriteFileAtomic(Path(), out.str());
    } catch (const std::exception& e) {
      classlib::Log::Error(std::string("notifications not saved: ") + e.what());
    }
  }
};

void HookReset();

// Gives the state without reading the file, for UseDataFolder, which must set the folder first,
// and for Reset, which would discard what was read.
NotificationState& RawState() {
  HookReset();
  return Device::Current().State<NotificationState>();
}

// Changes to the list go through here: saving a list that was not loaded first would overwrite the
// stored notifications.
NotificationState& N() {
  NotificationState& state = RawState();
  state.Load();
  return state;
}

struct AnalyticsState {
  std::string folder;
  std::vector<AnalyticsEvent> events;
};

AnalyticsState& A() {
  HookReset();
  return Device::Current().State<AnalyticsState>();
}

// Once per device.
struct ResetHooked {
  // Kept apart from the two service states, because their Reset replaces them whole and would
  // clear the flag, and the hook would be added again.
  bool hooked = false;
};

void HookReset() {
  bool& hooked = Device::Current().State<ResetHooked>().hooked;
  if (hooked) return;
  // Set before the hook is added. When the hook runs, both Reset calls come back through HookReset
  // and return early.
  hooked = true;
  Engine::AddHook(FramePhase::Reset, [] {
    NotificationServices::Reset();
    Analytics::Reset();
  });
}

}  // namespace

void NotificationServices::ScheduleLocalNotification(const LocalNotification& notification) {
  NotificationState& s = N();
  // upper_bound places a new entry after those with the same date, so equal dates keep their
  // scheduling order: 20 added to 10, 20, 30 goes in just before 30.
  auto at = std::upper_bound(s.scheduled.begin(), s.scheduled.end(), notification.fireDate,
                             [](auto t, const LocalNotification& n) { return t < n.fireDate; });
  s.scheduled.insert(at, notification);
  s.Save();
}

void NotificationServices::CancelAllLocalNotifications() {
  NotificationState& s = N();
  s.scheduled.clear();
  s.Save();
}

std::vector<LocalNotification> NotificationServices::scheduledLocalNotifications() { return N().scheduled; }

std::vector<LocalNotification> NotificationServices::TakeDue(std::chrono::system_clock::time_point now) {
  NotificationState& s = N();
  // A notification due exactly now is included: with dates 10, 20, 30 and now = 20, the first two
  // are taken.
  auto end = std::upper_bound(s.scheduled.begin(), s.scheduled.end(), now,
                              [](auto t, const LocalNotification& n) { return t < n.fireDate; });
  // Copied before the erase, which removes the entries. Saving then keeps them from being returned
  // again after a restart, and no file is written when nothing is due.
  std::vector<LocalNotification> due(s.scheduled.begin(), end);
  if (!due.empty()) {
    s.scheduled.erase(s.scheduled.begin(), end);
    s.Save();
  }
  return due;
}

void NotificationServices::UseDataFolder(const std::string& folder) {
  NotificationState& s = RawState();
  s.folder = folder;
  // Forces a fresh read, which replaces the list in memory with that of the new folder.
  s.loaded = false;
  s.Load();
}

void NotificationServices::Reset() {
  NotificationState& s = RawState();
  // The folder choice goes too, so the next use reads from the device's data folder.
  s = NotificationState{};  // read again from the data folder on next use
}

AnalyticsValue::AnalyticsValue(double v) {
  // JSON has no form for infinity or NaN.
  if (!std::isfinite(v)) {
    text_ = "null";
    return;
  }
  std::ostringstream out;
  // Fifteen significant digits keep 0.1 as 0.1 instead of showing its binary rounding error.
  out.precision(15);
  out << v;
  text_ = out.str();
}

// An empty name is refused before anything is recorded. Otherwise the event is kept in memory
// first and the result is Ok even if the log cannot be written.
AnalyticsResult Analytics::CustomEvent(const std::string& name,
                                       const std::vector<std::pair<std::string, AnalyticsValue>>& values) {
  if (name.empty()) return AnalyticsResult::InvalidData;
  AnalyticsState& s = A();
  s.events.push_back(AnalyticsEvent{name, values});
  const std::string path = LogPath();
  if (path.empty()) return AnalyticsResult::Ok;
  std::string line = "{\"time_ms\":" + std::to_string(ToMs(std::chrono::system_clock::now())) +
                     ",\"event\":" + JsonString(name) + ",\"values\":{";
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) line += ',';
    first = false;
    // Unquoted text goes in as it stands, so it must already be valid JSON, such as a number or
    // null.
    line += JsonString(key) + ':' + (value.quoted() ? JsonString(value.text()) : value.text());
  }
  line += "}}";
  try {
    AppendLine(path, line);
  } catch (const std::exception& e) {
    classlib::Log::Warning(std::string("analytics event not logged: ") + e.what());
  }
  return AnalyticsResult::Ok;
}

const std::vector<AnalyticsEvent>& Analytics::Events() { return A().events; }
// Changes only where later events are logged; those already in memory stay.
void Analytics::UseDataFolder(const std::string& folder) { A().folder = folder; }

std::string Analytics::LogPath() {
  const std::string base = A().folder.empty() ? DataFolder::path() : A().folder;
  return base.empty() ? std::string() : (std::filesystem::path(base) / "analytics.log").string();
}

// Drops the events in memory and the chosen folder; the log file itself is left alone.
void Analytics::Reset() { A() = AnalyticsState{}; }

}  // namespace platform
