/*
 * Passes lines to Log until the window's quota is used up, then only counts them until Flush
 * reports the count. At least one line per window gets through, because the constructor raises
 * smaller quotas to 1.
 */
#include "classlib/log_budget.h"

#include <algorithm>

namespace classlib {

LogBudget::LogBudget(std::string source, int lines, std::chrono::milliseconds window)
    : source_(std::move(source)), lines_(std::max(lines, 1)), window_(window) {}

LogBudget::~LogBudget() { Flush(); }

void LogBudget::Write(LogLevel level, std::string_view message) {
  const auto now = std::chrono::steady_clock::now();
  if (linesInWindow_ == 0 || now - windowStart_ >= window_) {
    // The old window's summary goes out before the new line and does not use up quota. With a
    // quota of 2, five quick writes log two lines, and the sixth, in a later window, first reports
    // 3.
    Flush();
    windowStart_ = now;
    linesInWindow_ = 0;
  }
  if (linesInWindow_ < lines_) {
    ++linesInWindow_;
    Log::Write(level, message);
    return;
  }
  ++heldBack_;
  ++heldBackTotal_;
  // The summary takes the highest level among the lines held back.
  heldLevel_ = std::max(heldLevel_, level);
}

void LogBudget::Flush() {
  if (heldBack_ == 0) return;
  Log::Write(heldLevel_, source_ + ": " + std::to_string(heldBack_) + " more lines like the last were not logged");
  heldBack_ = 0;
  heldLevel_ = LogLevel::Debug;
}

}  // namespace classlib
