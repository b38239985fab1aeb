#pragma once
// Timers, settings status and messages.
#include <chrono>
#include <string>

namespace game {

struct TimersMessages {
  // settingsStatus values: 2 idle, 0 while the AI settings file is read,
  // 1 after it, 3 once a player has left.
  static constexpr int kSettingsIdle = 2;

  float turnTimeLimit = 45.0f;
  int settingsStatus = kSettingsIdle;
  float settingsCount = 3.0f;
  float turnTimeLeftInTurn = 0.0f;
  float turnTimeLeftOutOfTurn = 0.0f;
  float turnTimeShown = 0.0f;
  std::chrono::system_clock::time_point turnClockReference{};
  bool messageShown = false;
  std::string messageText;
  bool messagePending = false;
  bool messageSwitch = false;
  std::string messageDetail;
  // The timer limits of the card steps' timed effects (seconds), set at
  // every match start-up.
  float timerLimit = 1.0f;
  float secondTimerLimit = 1.0f;

  void ResetForMatch() {
    turnTimeLimit = 45.0f;
    settingsStatus = kSettingsIdle;
    settingsCount = 3.0f;
    messageText.clear();
    messagePending = false;
    messageSwitch = false;
    messageDetail.clear();
  }
};

}  // namespace game
