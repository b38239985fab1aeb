/*
 * Holds an exclusive flock on a file in the data folder for as long as its descriptor stays open.
 * Acquire makes the folder, opens the file and locks it without waiting; the destructor closes the
 * descriptor, which frees the lock.
 */
#include "platform/core/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "the data folder " + folder + " cannot be made: " + ec.message();
    return false;
  }
  const std::string file = (std::filesystem::path(folder) / kFileName).string();
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "the data folder " + folder + " cannot be used: " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) {
      error = "the game is already running on the data folder " + folder +
              "; close that copy first, or start this one on another folder with --data-dir FOLDER";
    } else {
      error = "the data folder " + folder + " cannot be locked: " + std::strerror(code);
    }
    return false;
  }
  // The earlier descriptor is closed only once the new lock is held, so a failed Acquire keeps the
  // old lock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
