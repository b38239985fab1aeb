#pragma once
// A budget of log lines for one source that a peer can make talk (refused
// messages, refused sends): at most `lines` lines go out per window; the
// rest are counted and go out as one summary line, with the first line of a
// later window or when the budget is flushed (and at its end).
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "classlib/log.h"

namespace classlib {

class LogBudget {
 public:
  static constexpr int kDefaultLines = 10;
  static constexpr std::chrono::milliseconds kDefaultWindow{1000};

  explicit LogBudget(std::string source, int lines = kDefaultLines,
                     std::chrono::milliseconds window = kDefaultWindow);
  ~LogBudget();
  LogBudget(const LogBudget&) = delete;
  LogBudget& operator=(const LogBudget&) = delete;

  void Write(LogLevel level, std::string_view message);
  // Writes the summary of the lines held back, if any.
  void Flush();
  // Lines held back since the start.
  uint64_t heldBack() const { return heldBackTotal_; }

 private:
  std::string source_;
  int lines_;
  std::chrono::milliseconds window_;
  std::chrono::steady_clock::time_point windowStart_{};
  int linesInWindow_ = 0;
  uint64_t heldBack_ = 0;
  uint64_t heldBackTotal_ = 0;
  LogLevel heldLevel_ = LogLevel::Debug;
};

}  // namespace classlib
