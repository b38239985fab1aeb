#include "game/testing/score_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace game::testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile,
            const std::vector<std::string>& extraEnv) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  for (const auto& e : extraEnv) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitFor(pid_t pid, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (Clock::now() < deadline) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

fs::path ServerScript() {
  for (fs::path dir = fs::current_path(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path script = dir / "game/scores/testdata/score_server.py";
    if (fs::exists(script)) return script;
    if (dir == dir.parent_path()) break;
  }
  return {};
}

ScoreServer::ScoreServer(const fs::path& folder, int port, const std::string& secret) : folder_(folder) {
  fs::create_directories(folder_);
  pid_ = Spawn({"python3", ServerScript().string(), folder_.string(), std::to_string(port)},
               (folder_ / "log.txt").string(), {"SCORE_TEST_SECRET=" + secret});
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (pid_ > 0 && Clock::now() < deadline) {
    std::ifstream ports(folder_ / "ports");
    if (ports >> httpPort_ >> httpsPort_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ScoreServer::~ScoreServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    WaitFor(pid_, 5);
  }
}

std::vector<std::string> ScoreServer::received() const { return Lines(folder_ / "received.jsonl"); }

std::vector<std::string> ScoreServer::events() const { return Lines(folder_ / "events.jsonl"); }

std::string ScoreServer::log() const {
  std::ifstream in(folder_ / "log.txt");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace game::testing
