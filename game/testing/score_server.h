#pragma once
// The score service of the loopback tests: a small server of our own
// (scores/testdata/score_server.py, standard library only) in a process of
// its own, on 127.0.0.1 at a port the system picks, that checks every
// signature the way the service does and records what it accepted.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/child_process_test_support.h"

namespace game::testing {

// The process helpers, shared with the engine layer's tests.
using platform::processtest::OnPath;
using platform::processtest::Spawn;
using platform::processtest::WaitFor;
// The server's script, found above the working folder; empty when missing.
std::filesystem::path ServerScript();

// One server process in a folder of its own, signing with `secret`; HTTPS
// as well when the folder holds server.pem and server.key.
class ScoreServer {
 public:
  ScoreServer(const std::filesystem::path& folder, int port, const std::string& secret);
  ~ScoreServer();
  ScoreServer(const ScoreServer&) = delete;
  ScoreServer& operator=(const ScoreServer&) = delete;

  bool running() const { return httpPort_ > 0; }
  std::string http() const { return "http://127.0.0.1:" + std::to_string(httpPort_) + "/"; }
  std::string https() const { return "https://127.0.0.1:" + std::to_string(httpsPort_) + "/"; }
  // The submissions the service accepted, one JSON line each.
  std::vector<std::string> received() const;
  std::vector<std::string> events() const;
  std::string log() const;

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int httpPort_ = 0, httpsPort_ = 0;
};

}  // namespace game::testing
