/*
 * Routes log lines to one replaceable sink, or to standard error when none is set. Sink and echo
 * level live in a single shared state whose mutex is held for the whole of a write, the sink call
 * included. LogCapture builds on this by installing a sink that appends to its own list.
 */
#include "classlib/log.h"

#include <cstdio>
#include <mutex>

namespace classlib {
namespace {

struct LogState {
  std::mutex mutex;
  Log::Sink sink;
  LogLevel echo_level = LogLevel::Warning;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a value outside the four enumerators, such as a cast integer.
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::string text(message);
  // The mutex is not recursive and stays locked during the sink call, so a sink must not call back
  // into Log.
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.sink) {
    s.sink(level, text);
    return;
  }
  if (level >= s.echo_level) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  }
}

Log::Sink Log::SetSink(Sink sink) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  Sink previous = std::move(s.sink);
  s.sink = std::move(sink);
  return previous;
}

void Log::SetEchoLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.echo_level = level;
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

LogCapture::LogCapture() : state_(new State) {
  State* st = state_;
  // The sink runs under the log's own lock; the capture's lock guards readers.
  previous_ = Log::SetSink([st](LogLevel level, const std::string& text) {
    std::lock_guard<std::mutex> lock(st->mutex);
    st->lines.push_back({level, text});
  });
}

LogCapture::~LogCapture() {
  // The sink goes first: SetSink waits for a write in progress, so nothing can reach state_ when
  // it is deleted. Nested captures must end in reverse order for the right sink to return.
  Log::SetSink(std::move(previous_));
  delete state_;
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Copied under the lock, so the caller can iterate while other threads write.
  return state_->lines;
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const Line& line : state_->lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const Line& line : state_->lines) {
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace classlib
