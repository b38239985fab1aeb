#pragma once
// The panel that asks whether to leave the application, the blinker of the
// count bubbles, and the local-notification requests (on this platform the
// facade schedules nothing: it logs and returns the request's id).
//
// Main thread only.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

namespace quit_panel_config {
inline constexpr std::string_view kMessageChildName = "Message";
inline constexpr std::string_view kQuitRoutine = "QuitPanel.QuitRoutine";
inline constexpr std::string_view kCloseRoutine = "QuitPanel.CloseRoutine";
inline constexpr std::string_view kClickSound = "event:/UI/Click";
}  // namespace quit_panel_config

class QuitPanel : public platform::MonoBehaviour {
 public:
  bool busy = false;

  QuitPanel();
  void Start() override;
  void PopInChild(std::string message);
  // Button actions; each works once (nothing while a routine runs).
  void Quit();
  void Cancel();
  platform::IEnumerator PopInRoutine(std::string message);
  platform::IEnumerator QuitRoutine();
  platform::IEnumerator CloseRoutine();
};

// Makes every count bubble blink three times at one-second steps, then
// leaves them shown.
class PopupBlinker : public platform::MonoBehaviour {
 public:
  void Start() override;
  platform::IEnumerator BlinkRoutine();
};

namespace notification_config {
inline constexpr std::string_view kChannelName = "reminders";
inline constexpr std::string_view kWarningText = "Local notifications are not delivered on this platform";
inline constexpr std::string_view kResourcePrefix = "notify_";
inline constexpr std::string_view kHelpLink = "https://towers-game.example/help";
inline constexpr std::string_view kNewsLink = "https://towers-game.example/news";
inline constexpr std::string_view kReminderTitle = "Your towers are waiting";
inline constexpr std::string_view kReminderBody = "A new match is one tap away.";
inline constexpr std::string_view kRefillTitle = "A token is ready";
inline constexpr std::string_view kRefillBody = "Your refill has come in.";
inline constexpr std::string_view kChallengeTitle = "Weekly challenge";
inline constexpr std::string_view kChallengeBody = "New stages have opened on the map.";
inline constexpr std::string_view kChallengeDetail = "Visit the map to see them.";
}  // namespace notification_config

class NotificationRequest : public platform::MonoBehaviour {
 public:
  struct Params {
    int id = 0;
    std::chrono::milliseconds delay{0};
    std::string title;
    std::string body;
    std::string detail;
    int level = 0;
    platform::Color colour{1, 1, 1, 1};
    std::string channel;
  };
  enum class ResourceKind { Icon, Sound, Badge };

  // Button actions.
  void OpenHelpLink();
  void OpenNewsLink();
#ifdef TOWERS_DEVELOPER_BUILD
  // The test requests: developer builds only.
  void SendTestReminder();
  void SendTestRefillNotice();
  void SendTestChallengeNotice();
#endif

  static int NewId();
  static int SendNotification(std::chrono::milliseconds delay, const std::string& title, const std::string& message,
                              int level, const platform::Color& colour);
  static int SendOnChannel(std::chrono::milliseconds delay, const std::string& title, const std::string& message,
                           int level, const platform::Color& colour);
  // Logs one warning and returns the request's id; nothing is scheduled.
  static int Send(const Params& request);
  static int ColourToRgb(const platform::Color& colour);
  static std::string ResourceName(ResourceKind kind);
};

}  // namespace game
