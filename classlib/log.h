#pragma once
// The process-wide log. Any thread may write; tests capture lines through a
// sink. Without a sink, lines go to standard error (warnings and errors) or
// are dropped (debug and info) unless echo is switched on.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace classlib {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // Replaces the sink; returns the previous one. An empty sink restores the
  // default behaviour.
  static Sink SetSink(Sink sink);
  // Lines at or above this level reach standard error when no sink is set.
  static void SetEchoLevel(LogLevel level);
};

// Captures every line written while it lives; restores the previous sink on
// destruction. For tests.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  void Clear();

 private:
  struct State;
  State* state_;
  Log::Sink previous_;
};

}  // namespace classlib
