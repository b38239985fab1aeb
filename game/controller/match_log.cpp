// The per-match log: one file per match in the data folder, a line per
// logged event, exception blocks from the background threads, and numbered
// copies for problem reports.
#include "game/controller/match_log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "game/controller/match_steps.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

namespace game {

namespace fs = std::filesystem;

// --- the writer ---

namespace {
constexpr std::chrono::steady_clock::duration kFirstRetryWait = std::chrono::seconds(1);
constexpr std::chrono::steady_clock::duration kLongestRetryWait = std::chrono::seconds(60);
}  // namespace

void MatchLogWriter::Open(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_.is_open()) file_.close();
  file_.clear();
  path_ = path;
  problem_.clear();
  retryAt_ = {};
  retryWait_ = {};
  dropped_ = 0;
  file_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file_.is_open()) throw classlib::IoError("the match log " + path + " could not be created");
}

void MatchLogWriter::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_.is_open()) file_.close();
}

bool MatchLogWriter::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_.is_open();
}

std::string MatchLogWriter::problem() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return problem_;
}

void MatchLogWriter::Failed(const std::string& why) {
  file_.clear();
  const bool first = problem_.empty();
  retryWait_ = first ? kFirstRetryWait : std::min(retryWait_ * 2, kLongestRetryWait);
  retryAt_ = std::chrono::steady_clock::now() + retryWait_;
  problem_ = "the match log " + path_ + " cannot be written: " + why;
  // Logged to the engine's log only, never back into this file.
  if (first) platform::Debug::LogError("Match log not written: " + problem_ + " (tried again later)");
}

void MatchLogWriter::Write(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!file_.is_open()) return;
  if (!problem_.empty() && std::chrono::steady_clock::now() < retryAt_) {
    ++dropped_;
    return;
  }
  errno = 0;
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  file_.flush();
  if (!file_) {
    Failed(errno != 0 ? std::strerror(errno) : "the write failed");
    ++dropped_;
    return;
  }
  if (!problem_.empty()) {
    platform::Debug::LogWarning("The match log is written again; " + std::to_string(dropped_) +
                                " of its texts were lost while it could not be");
    problem_.clear();
    dropped_ = 0;
  }
}

void MatchLogWriter::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!file_.is_open()) return;
  file_.flush();
  if (!file_) Failed(errno != 0 ? std::strerror(errno) : "the write failed");
}

namespace {

std::string StartTimeText(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  const std::string pattern(config::kLogTimePattern);
  const std::size_t n = std::strftime(text, sizeof text, pattern.c_str(), &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char millis[8];
  std::snprintf(millis, sizeof millis, "-%03d", static_cast<int>(ms));
  return std::string(text, n) + millis;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Deletes the oldest files of the folder whose names start with `prefix` and
// end with the log extension, keeping `keep` of them; `current` (the open
// log) is always kept, whatever its time says. Failures to delete are logged
// and skipped: they never stop a match from starting.
void PruneFiles(const fs::path& folder, std::string_view prefix, std::size_t keep, const fs::path& current) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !EndsWith(name, config::kLogExtension)) continue;
    if (it->path() == current) continue;
    std::error_code timeError;
    if (!it->is_regular_file(timeError)) continue;
    const fs::file_time_type written = fs::last_write_time(it->path(), timeError);
    files.emplace_back(written, it->path());
  }
  // The current log takes one of the kept places.
  if (!current.empty() && keep > 0) --keep;
  if (files.size() <= keep) return;
  // Oldest first; names carry the start time, so they break equal times.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.filename() < b.second.filename();
  });
  const std::size_t drop = files.size() - keep;
  for (std::size_t i = 0; i < drop; ++i) {
    std::error_code removeError;
    fs::remove(files[i].second, removeError);
    if (removeError) platform::Debug::LogWarning("old match log not deleted: " + files[i].second.string());
  }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

MatchLogWriter& GameManager::logWriter() {
  // One per device: two devices of an online match in one process (as the
  // tests run them) each write their own match's log.
  return platform::Device::Current().State<MatchLogWriter>();
}

void GameManager::OpenMatchLog() {
  const fs::path folder(platform::DataFolder::path());
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string stem = std::string(config::kLogNamePrefix) + StartTimeText(std::chrono::system_clock::now());
  // Two matches started within the same formatted time get names of their
  // own: a counter is added to a name already taken. The bound only guards
  // against a folder that reports every name as taken.
  fs::path path = folder / (stem + std::string(config::kLogExtension));
  for (int n = 2; fs::exists(path, ec) && n <= 1000; ++n) {
    path = folder / (stem + "-" + std::to_string(n) + std::string(config::kLogExtension));
  }
  if (fs::exists(path, ec)) throw classlib::IoError("no free name for a match log in " + folder.string());
  scene.logFilePath = path.string();
  app::ProtectedPrefs::SetString(std::string(config::kLogPathKey), scene.logFilePath);
  logWriter().Open(scene.logFilePath);
  std::string header;
  header.append(config::kLogHeaderRule).append(config::kLogHeaderTitle).append(config::kLogHeaderRule);
  logWriter().Write(header);
  links.recordedMoves = 0;
  links.recordProbe.reset();
  links.recordMover = -1;
  // The new log counts among the kept ones.
  PruneFiles(folder, config::kLogNamePrefix, config::kKeptLogFiles, path);
  PruneFiles(folder, config::kReportCopyTo, config::kKeptLogFiles, fs::path());
}

void GameManager::AddLogLine(std::string_view text, bool reportCount) {
  platform::Debug::Log(text);
  std::string line(text);
  line.append(config::kLogLineEnd);
  logWriter().Write(line);
  if (!reportCount || !seats.isOnline || !seats.syncLogToNetwork) return;
  const platform::Ref<MatchRelay> relay = FindMatchRelay();
  if (relay == nullptr || links.match == nullptr) return;
  int seat = seats.localPlayer;
  if (cardRules.cardSwapActive || cardRules.handOverSwitch || seat == kNone) seat = seats.localPlayerCopy;
  const rules::GameState* state = links.match->CurrentState();
  relay->CallCmdSyncHistoryCount(seat, state != nullptr ? state->GetPlyCount() : 0);
}

void GameManager::LogException(const std::exception& error) {
  platform::Debug::LogException(error);
  std::string block;
  block.append(config::kExceptionMessageLabel).append(error.what()).append("\n");
  block.append(config::kExceptionKindLabel).append(classlib::ErrorKind(error)).append("\n");
  // No stack trace is kept with an exception here; the kind and message are
  // what the block can say.
  block.append(config::kExceptionTraceLabel).append("not recorded").append("\n");
  logWriter().Write(block);
}

std::string GameManager::MatchSteps::CopyLogForReport(GameManager& gm) {
  logWriter().Flush();
  gm.scene.reportValue += 1;
  // Only the file name is rewritten, so a folder name that holds either
  // text is left alone.
  const fs::path source(gm.scene.logFilePath);
  std::string name = source.filename().string();
  ReplaceAll(name, config::kReportCopyFrom, config::kReportCopyTo);
  ReplaceAll(name, config::kLogExtension, std::to_string(gm.scene.reportValue) + std::string(config::kLogExtension));
  const fs::path copy = source.parent_path() / name;
  if (copy == source) {
    throw classlib::IoError("the report copy of " + source.string() + " would replace the log itself");
  }
  std::error_code ec;
  if (!fs::copy_file(source, copy, fs::copy_options::none, ec)) {
    throw classlib::IoError("the match log could not be copied to " + copy.string() +
                            (ec ? ": " + ec.message() : std::string()));
  }
  return copy.string();
}

}  // namespace game
