/*
 * Spends units from a count in the protected store and turns the stored start text into a time to
 * the next unit. Count and start are read from the store whenever they are needed, so the
 * component fields hold display values and no second copy of the count. Spend writes the start
 * text first, then the count, and only then works out the time to full, because that sum reads
 * both back. Start and Spend each ask for a cloud save after their write and before the redraw.
 */
#include "game/records/refill_counter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

#include "app/localization/localization.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "app/refill_service.h"
#include "game/names/shared_texts.h"
#include "game/records/save_data_sync.h"
#include "platform/core/debug.h"
#include "platform/services/notifications.h"
#include "platform/services/social.h"

namespace game {

namespace rc = refill_config;
using app::ProtectedPrefs;

namespace {

// The function-local static is built on first use, so the clock can be set before any component
// exists. It begins empty, which Now() takes as a request for the system clock.
RefillCounter::Clock& ClockSlot() {
  static RefillCounter::Clock clock;
  return clock;
}

// Both keys come from the refill service's settings, so this code and the service read and write
// the same entries.
std::string CounterKey() { return app::RefillService::Settings().counterKey; }
std::string StartKey() { return app::RefillService::Settings().startTimestampKey; }

// Does nothing unless the local user is signed in. The saving flag is set before the open request
// because OnSavedGameOpened reads it to choose between exporting and loading.
void RequestCloudSave() {
  if (!platform::Social::localUser().authenticated()) return;
  SaveDataSync::saving() = true;
  SaveDataSync::OpenSavedGame(std::string(config::kSavedGameName));
}

// Recognises the refill notification by its exact title and body. If either text changes, one
// scheduled with the old text no longer matches and Spend keeps it beside the new one.
bool IsRefillNotification(const platform::LocalNotification& n) {
  return n.alertTitle == rc::kNotificationTitle && n.alertBody == rc::kNotificationBody;
}

// Reads an unsigned decimal number at `at`, moving past it.
bool ReadNumber(std::string_view text, std::size_t& at, int& value) {
  const std::size_t start = at;
  value = 0;
  // At most five digits are taken, so the value stays at or below 99999 and cannot overflow an
  // int. A sixth digit is left in place, where the next Expect refuses it. The cast matters
  // because isdigit is undefined for negative char values.
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 5) {
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  return at > start;
}

// Moves past the character only when it matches; on a mismatch or at the end of the text the
// position stays.
bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

void RefillCounter::SetClock(Clock clock) { ClockSlot() = std::move(clock); }

std::chrono::system_clock::time_point RefillCounter::Now() {
  return ClockSlot() ? ClockSlot()() : std::chrono::system_clock::now();
}

std::optional<std::chrono::system_clock::time_point> RefillCounter::ParseStart(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  std::size_t at = 0;
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  // The chain depends on left-to-right evaluation: each call starts where the last one stopped,
  // and the first failure ends the parse. "1/2/2026 3:04:05 PM" leaves the position at "PM".
  if (!ReadNumber(text, at, month) || !Expect(text, at, '/') || !ReadNumber(text, at, day) ||
      !Expect(text, at, '/') || !ReadNumber(text, at, year) || !Expect(text, at, ' ') ||
      !ReadNumber(text, at, hour) || !Expect(text, at, ':') || !ReadNumber(text, at, minute) ||
      !Expect(text, at, ':') || !ReadNumber(text, at, second) || !Expect(text, at, ' ')) {
    return std::nullopt;
  }
  const std::string_view half = text.substr(at);
  // Minute and second need no lower bound, since ReadNumber accepts no sign. The hour runs from 1
  // to 12, so 0 and 13 are both refused.
  if ((half != "AM" && half != "PM") || month < 1 || month > 12 || day < 1 || day > 31 || hour < 1 || hour > 12 ||
      minute > 59 || second > 59 || year < 1900) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  // The remainder turns 12 into 0 before the half-day is added: 12 AM gives 0, 12 PM gives 12 and
  // 3 PM gives 15.
  local.tm_hour = hour % 12 + (half == "PM" ? 12 : 0);
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value makes mktime decide whether daylight saving time applies at that date.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}

std::int32_t RefillCounter::ElapsedSeconds() {
  const std::optional<std::chrono::system_clock::time_point> start = ParseStart(ProtectedPrefs::GetString(StartKey()));
  // The largest value makes any real interval look over, so the remaining time becomes 0 and Spend
  // finds no seconds left to full.
  if (!start) return std::numeric_limits<std::int32_t>::max();
  // Negative when the start lies in the future, for example after the device clock was set back.
  // The subtraction is done in 64 bits and clamped, so a distant date cannot wrap.
  const long long elapsed = std::chrono::duration_cast<std::chrono::seconds>(Now() - *start).count();
  return static_cast<std::int32_t>(std::clamp<long long>(elapsed, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
}

void RefillMeter::Initialize() {
  initialized = true;
  capacity = static_cast<float>(rc::kCapacity);
  fillImage = gameObject()->GetComponent<platform::Image>();
  countLabel = gameObject()->GetComponentInChildren<platform::Text>(true);
}

// Initialises on demand, so a counter may refresh the meter before anything else has touched it. A
// stored count of 100 shows as 15 with a fill of 1; a count of 10 fills 10/15 of the image.
void RefillMeter::Refresh() {
  if (!initialized) Initialize();
  const int count = ProtectedPrefs::GetIntOrDefault(CounterKey(), rc::kInitialCount);
  const float shown = capacity < static_cast<float>(count) ? capacity : static_cast<float>(count);
  if (fillImage != nullptr) fillImage->set_fillAmount(std::floor(shown) / capacity);
  if (countLabel != nullptr) countLabel->set_text(std::to_string(static_cast<int>(shown)));
}

void RefillCounter::Start() {
  refillInterval = static_cast<float>(rc::kIntervalSeconds);
  // The key test keeps an existing count across launches. The write comes before Refresh because
  // GetRemainingTimeText reads the count without giving a default.
  if (!ProtectedPrefs::HasKey(CounterKey())) ProtectedPrefs::SetInt(CounterKey(), rc::kInitialCount);
  RequestCloudSave();
  Refresh();
}

// At or above capacity the full text returns at once and the four time fields keep their last
// values. Otherwise they are reset and filled from the seconds left in the current interval.
std::string RefillCounter::GetRemainingTimeText() {
  if (ProtectedPrefs::GetInt(CounterKey()) >= rc::kCapacity)
    return app::Localization::GetTranslationText("refill.full", std::string(rc::kFullText));
  const std::int32_t elapsed = ElapsedSeconds();
  days = hours = minutes = seconds = 0;
  // A unit that is already due (the refill service adds it) shows as no
  // time left, never as a negative time.
  long long rem = std::max(0LL, static_cast<long long>(rc::kIntervalSeconds) - elapsed);
  // Each step takes the whole units and passes on the rest. A start 10860 seconds ahead leaves 900
  // + 10860 = 11760 seconds: 0 days, 3 hours, then 960 seconds, which is 16 minutes and 0 seconds.
  days = static_cast<int>(rem / 86400);
  rem %= 86400;
  hours = static_cast<int>(rem / 3600);
  rem %= 3600;
  minutes = static_cast<int>(rem / 60);
  seconds = static_cast<int>(rem % 60);
  if (days >= 1) return std::to_string(days) + std::string(rc::kDaysUnit1) + std::to_string(hours) + std::string(rc::kDaysUnit2);
  if (hours >= 1) {
    return std::to_string(hours) + std::string(rc::kHoursUnit1) + std::to_string(minutes) + std::string(rc::kHoursUnit2);
  }
  return std::to_string(minutes) + std::string(rc::kMinutesUnit1) + std::to_string(seconds) +
         std::string(rc::kMinutesUnit2);
}

void RefillCounter::Spend(int n) {
  if (n == 0) return;
  const int count = ProtectedPrefs::GetInt(CounterKey());
  // The start is rewritten only when leaving exactly full. Below full an interval is already
  // running, and restarting it would lose the time waited so far.
  if (count == rc::kCapacity) ProtectedPrefs::SetString(StartKey(), app::RefillService::FormatTimestamp(Now()));
  // Subtracting in 64 bits keeps extreme values of n from overflowing before the clamp brings the
  // result back into range.
  const long long next = static_cast<long long>(count) - n;
  ProtectedPrefs::SetInt(CounterKey(), static_cast<int>(std::clamp<long long>(next, 0, std::numeric_limits<std::int32_t>::max())));
  RequestCloudSave();
  if (meter != nullptr) meter->Refresh();

  const long long counted = ProtectedPrefs::GetInt(CounterKey());
  // Whole intervals from empty to full, less those already held, less the time waited. With 10
  // units and 100 seconds elapsed: 13500 - 9000 - 100 = 4400.
  const long long toFull = std::max(
      0LL, static_cast<long long>(rc::kEmptyToFullSeconds) - rc::kIntervalSeconds * counted - ElapsedSeconds());
  platform::Debug::Log(std::string(rc::kSpendLogPrefix) + std::to_string(toFull));

  const std::string setting(app::AppManagerConfig::NotificationSwitchKey);
  if (ProtectedPrefs::HasKey(setting) && ProtectedPrefs::GetString(setting) == app::AppManagerConfig::NotificationOnText) {
    // Only the refill notification is replaced; the others are kept.
    std::vector<platform::LocalNotification> kept;
    // The others are copied before the cancel call, which clears them along with the refill
    // notification, and are scheduled again afterwards.
    for (const platform::LocalNotification& other : platform::NotificationServices::scheduledLocalNotifications()) {
      if (!IsRefillNotification(other)) kept.push_back(other);
    }
    platform::NotificationServices::CancelAllLocalNotifications();
    for (const platform::LocalNotification& other : kept) platform::NotificationServices::ScheduleLocalNotification(other);
    // Zero means the count is already full or due to be, so no notification is scheduled for the
    // present moment.
    if (toFull > 0) {
      platform::LocalNotification note;
      note.fireDate = Now() + std::chrono::seconds(toFull);
      note.alertTitle = std::string(rc::kNotificationTitle);
      note.alertBody = std::string(rc::kNotificationBody);
      platform::NotificationServices::ScheduleLocalNotification(note);
    }
  }
  // Written after every non-zero spend, whether or not the notification switch is on.
  ProtectedPrefs::SetString(std::string(rc::kPendingNotificationKey), std::string(rc::kRefillMarker));
}

void RefillCounter::Refresh() {
  if (meter != nullptr) meter->Refresh();
  if (timeLabel != nullptr) timeLabel->SetText(GetRemainingTimeText());
}

}  // namespace game
