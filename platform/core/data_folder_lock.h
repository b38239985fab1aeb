#pragma once
// One copy of the game at a time on a data folder: the copy that starts first
// holds a lock on a file inside it until it ends (the system lets go of the
// lock when the process dies, however it dies), so a second copy cannot
// overwrite the first one's settings, records and score queue.
#include <string>

namespace platform {

class DataFolderLock {
 public:
  // The file inside the data folder that carries the lock.
  static constexpr const char* kFileName = ".towers-lock";

  // Takes the lock on `folder` (created when missing). False, with `error`
  // saying why in words, when another process holds it or the folder cannot
  // be used.
  bool Acquire(const std::string& folder, std::string& error);
  ~DataFolderLock();
  DataFolderLock() = default;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace platform
