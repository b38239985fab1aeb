/*
 * Runs the score server script as a child process for the life of a ScoreServer. The constructor
 * spawns it, then polls the folder for the ports file, whose two numbers running(), http() and
 * https() rely on. The record readers open their files afresh on each call, so a later call can
 * return more, and the destructor stops the child.
 */
#include "game/testing/score_server.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace game::testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<std::string> Lines(const fs::path& file) {
  // A file that does not exist yet gives an empty list.
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

fs::path ServerScript() {
  for (fs::path dir = fs::current_path(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path script = dir / "game/scores/testdata/score_server.py";
    if (fs::exists(script)) return script;
    // The root folder is its own parent, so an absolute path never becomes empty and the walk
    // would not end without this.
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
    // Both numbers must parse; a missing or half-written file is tried again after 20 ms.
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
