// Two copies of the game on one data folder, as two real processes: the
// second says in words that the game is already running there and ends
// without touching the folder; once the first is gone (even killed), the
// folder is free again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/data_folder_lock.h"
#include "platform/core/device.h"

extern char** environ;

namespace game_app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& args, const fs::path& out) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return failed == 0 ? pid : -1;
}

// The exit code, or -1 when the process has not ended within the bound (it
// is then killed).
int WaitFor(pid_t pid, std::chrono::seconds bound) {
  const auto until = Clock::now() + bound;
  int status = 0;
  while (Clock::now() < until) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// Whether the system lists a whole-file lock held by the process (read from
// /proc/locks, so the test never takes the lock itself).
bool HoldsAFileLock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() > 4 && w[1] == "FLOCK" && w[4] == std::to_string(pid)) return true;
  }
  return false;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DataFolderLock, ASecondCopyOnTheSameFolderSaysSoAndEndsAndTheFolderIsFreeOnceTheFirstIsGone) {
  const fs::path root = fs::path(platform::DataFolder::path()) / "lock-journey";
  const fs::path data = root / "data";
  fs::create_directories(data);
  const fs::path quit = root / "quit.txt";
  std::ofstream(quit) << "quit\n";

  const pid_t first = Spawn({TOWERS_GAME_BINARY, "--data-dir", data.string()}, root / "first.txt");
  ASSERT_GT(first, 0);
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (!HoldsAFileLock(first) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(HoldsAFileLock(first)) << Read(root / "first.txt");

  const pid_t second = Spawn({TOWERS_GAME_BINARY, "--data-dir", data.string(), "--script", quit.string()},
                             root / "second.txt");
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitFor(second, std::chrono::seconds(60)), 4);
  EXPECT_NE(Read(root / "second.txt").find("the game is already running on the data folder"), std::string::npos)
      << Read(root / "second.txt");

  // Killed, the first copy leaves no lock behind.
  ::kill(first, SIGKILL);
  EXPECT_EQ(WaitFor(first, std::chrono::seconds(30)), -1);
  const pid_t third = Spawn({TOWERS_GAME_BINARY, "--data-dir", data.string(), "--script", quit.string()},
                            root / "third.txt");
  ASSERT_GT(third, 0);
  EXPECT_EQ(WaitFor(third, std::chrono::seconds(120)), 0) << Read(root / "third.txt");
}

// In one process the lock is the same as between two: a second holder is
// refused while the first lives, and the lock is free once it is destroyed.
TEST(DataFolderLock, TheLockIsHeldUntilItsHolderEnds) {
  const std::string folder = (fs::path(platform::DataFolder::path()) / "lock-unit").string();
  std::string error;
  {
    platform::DataFolderLock first;
    ASSERT_TRUE(first.Acquire(folder, error)) << error;
    platform::DataFolderLock second;
    EXPECT_FALSE(second.Acquire(folder, error));
    EXPECT_NE(error.find("already running"), std::string::npos) << error;
  }
  platform::DataFolderLock again;
  EXPECT_TRUE(again.Acquire(folder, error)) << error;
}

}  // namespace
}  // namespace game_app
