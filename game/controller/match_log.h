#pragma once
// The writer of the per-match log file. One per process (the controller's
// static `logWriter`): it outlives the match scene and is reopened on a new
// file at each match start-up. Every write holds one lock, because the
// computer-move, agent and evaluation threads log exceptions while the main
// thread logs lines; each write is flushed at once so the file survives a
// crash.
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace game {

class MatchLogWriter {
 public:
  // Closes any open file and creates (or empties) the one at `path`.
  // Raises classlib::IoError when the file cannot be created.
  void Open(const std::string& path);
  void Close();
  bool IsOpen() const;
  // Writes the text as it is and flushes. Nothing happens while no file is
  // open. A write the disk refuses (full, gone read-only) is logged once;
  // the texts that come in the growing wait after it are dropped, then
  // writing is tried again.
  void Write(std::string_view text);
  void Flush();
  // Why the last write failed, in words; empty while writes succeed.
  std::string problem() const;

 private:
  // Notes a failed write (mutex_ held).
  void Failed(const std::string& why);

  mutable std::mutex mutex_;
  std::ofstream file_;
  std::string path_;
  std::string problem_;
  std::chrono::steady_clock::time_point retryAt_{};
  std::chrono::steady_clock::duration retryWait_{};
  long dropped_ = 0;
};

}  // namespace game
