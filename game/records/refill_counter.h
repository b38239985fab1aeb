#pragma once
// The timed consumable: a stored count of units, 10 at first, full at 15,
// one more every 900 seconds after a stored start time. `RefillMeter` shows
// the count as an image fill and a number; `RefillCounter` shows the time
// to the next unit, spends units and schedules a local notification for the
// moment the count is full again. Adding the refilled units is the refill
// service's work (app/refill_service.h), which shares the counter and start
// keys; it stores 100 when it catches up, shown here as a full count.
//
// The count never goes below 0 and the remaining time is never negative; a
// start text that does not parse counts as long ago (a unit is due). The
// start is stored in one fixed format (the refill service's), whatever the
// device's language. Spending replaces only the refill notification: other
// scheduled notifications stay.
//
// Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"
#include "game/ui/world_anchored.h"

namespace game {

namespace refill_config {
inline constexpr int kInitialCount = 10;
inline constexpr int kCapacity = 15;
inline constexpr int kIntervalSeconds = 900;
inline constexpr int kEmptyToFullSeconds = kCapacity * kIntervalSeconds;  // 13500
// The notifications switch is the application's one
// (app::AppManagerConfig::NotificationSwitchKey, offered on the title's
// settings); the kind of notification last scheduled and the value stored
// for the refill notification.
inline constexpr std::string_view kPendingNotificationKey = "PendingNotification";
inline constexpr std::string_view kRefillMarker = "refill";
inline constexpr std::string_view kFullText = "Full";
// days d hours h / hours h minutes min / minutes min seconds s
inline constexpr std::string_view kDaysUnit1 = " d ";
inline constexpr std::string_view kDaysUnit2 = " h";
inline constexpr std::string_view kHoursUnit1 = " h ";
inline constexpr std::string_view kHoursUnit2 = " min";
inline constexpr std::string_view kMinutesUnit1 = " min ";
inline constexpr std::string_view kMinutesUnit2 = " s";
inline constexpr std::string_view kSpendLogPrefix = "Refill: seconds until full ";
inline constexpr std::string_view kNotificationTitle = "Towers";
inline constexpr std::string_view kNotificationBody = "Your moves are full again. Come and play!";
}  // namespace refill_config

class RefillMeter : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Image> fillImage;
  platform::Ref<platform::Text> countLabel;
  float capacity = static_cast<float>(refill_config::kCapacity);
  bool initialized = false;

  void Initialize();
  // Shows the stored count (10 when missing or damaged), at most the capacity.
  void Refresh();
};

class RefillCounter : public platform::MonoBehaviour {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  platform::Ref<TextSetter> timeLabel;
  platform::Ref<RefillMeter> meter;
  float refillInterval = 0.0f;
  int days = 0;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;

  // The local clock of the start times and the remaining time (null: the
  // system clock).
  static void SetClock(Clock clock);
  static std::chrono::system_clock::time_point Now();

  void Start() override;
  // The time to the next unit, or the full text.
  std::string GetRemainingTimeText();
  // Spends n units (a negative n adds units); the count stays at 0 or more.
  void Spend(int n);
  void Refresh();
  float RefillInterval() const { return refillInterval; }

  // Seconds since the stored start, within the 32-bit range; the whole range
  // when the start text does not parse.
  static std::int32_t ElapsedSeconds();
  // The start texts of the refill service: M/d/yyyy h:mm:ss AM (local time).
  static std::optional<std::chrono::system_clock::time_point> ParseStart(std::string_view text);
};

}  // namespace game
