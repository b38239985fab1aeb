// Preferences survive the ways a program ends: returning from main, exit()
// from inside a frame, SIGTERM or SIGINT during Engine::Run. A child program
// (exit_child.cc) makes the change and ends; a second run reads it back.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/testing.h"

#ifndef TOWERS_EXIT_CHILD
#error "TOWERS_EXIT_CHILD must name the exit_child program"
#endif

namespace platform {
namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;  // the child's standard output
};

// With `withLog` the child's log (its standard error) comes down the same pipe.
Child Spawn(const std::vector<std::string>& args, bool withLog = false) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  std::vector<char*> argv;
  std::string program = TOWERS_EXIT_CHILD;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    if (withLog) ::dup2(pipeFds[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return {};
  }
  return {pid, pipeFds[0]};
}

// Reads until a newline, end of file or the time limit.
std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
    if (::poll(&p, 1, std::max(1, left)) <= 0) continue;
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    if (n <= 0 || c == '\n') break;
    line += c;
  }
  return line;
}

// Reads lines until one holds `text` (true) or the time limit passes.
bool ReadUntil(int fd, const std::string& text, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count());
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, std::max(1, left)) <= 0) continue;
    const std::string line = ReadLine(fd, left);
    if (line.find(text) != std::string::npos) return true;
    if (line.empty() && (p.revents & POLLHUP)) return false;  // the child has ended
  }
  return false;
}

#if defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedThreads = true;
#else
constexpr bool kSanitizedThreads = false;
#endif

// The child's wait status; kills it when it does not end in time (-1).
int Wait(const Child& child, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
      ::close(child.out);
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child.pid, SIGKILL);
  ::waitpid(child.pid, &status, 0);
  ::close(child.out);
  return -1;
}

class ExitTest : public ::testing::Test {
 protected:
  std::string folder = testing::MakeTemporaryFolder();
  ~ExitTest() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Runs the child to its end; returns its wait status and first line.
  int RunChild(const std::vector<std::string>& args, std::string* line = nullptr) {
    std::vector<std::string> all = {"--data-dir", folder};
    all.insert(all.end(), args.begin(), args.end());
    Child c = Spawn(all);
    EXPECT_GT(c.pid, 0);
    if (c.pid <= 0) return -1;
    std::string first = ReadLine(c.out, 20000);
    if (line) *line = first;
    return Wait(c, 20000);
  }

  std::string ReadBack(const std::string& key) {
    std::string line;
    const int status = RunChild({"read", key}, &line);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return line;
  }
};

TEST_F(ExitTest, AValueSetJustBeforeLeavingMainIsThereAfterARestart) {
  const int status = RunChild({"return", "coins", "41"});
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBack("coins"), "41");
  EXPECT_EQ(ReadBack("other"), "none");
}

TEST_F(ExitTest, ExitFromInsideAFrameKeepsTheValue) {
  const int status = RunChild({"exit", "coins", "7"});
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBack("coins"), "7");
}

TEST_F(ExitTest, AStopSignalEndsTheMainLoopNormallyAndSaves) {
  struct Case {
    int signo;
    int value;
  };
  for (const Case& k : {Case{SIGTERM, 12}, Case{SIGINT, 13}}) {
    SCOPED_TRACE(k.signo);
    Child c = Spawn({"--data-dir", folder, "signal", "level", std::to_string(k.value)}, true);
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(ReadUntil(c.out, "ready", 20000));  // the value is set, not yet saved
    ::kill(c.pid, k.signo);
    // The main loop logs the stop. The thread checker now and then drops a
    // signal that reaches its runtime between two calls it watches (never
    // seen without it); there the signal is sent once more.
    if (!ReadUntil(c.out, "Stopping on signal", kSanitizedThreads ? 5000 : 20000) && kSanitizedThreads)
      ::kill(c.pid, k.signo);
    const int status = Wait(c, 20000);
    ASSERT_TRUE(WIFEXITED(status)) << status;  // not killed by the signal
    EXPECT_EQ(WEXITSTATUS(status), 128 + k.signo);
    EXPECT_EQ(ReadBack("level"), std::to_string(k.value));
  }
}

TEST_F(ExitTest, AKillRightAfterASaveOrAPauseLosesNothingOfIt) {
  // The first value was only handed to the background writer at the end of
  // a frame; the save (or the pause) that follows must have it on disk too.
  for (const char* mode : {"save", "pause"}) {
    SCOPED_TRACE(mode);
    const std::string key = std::string(mode) + ".coins";
    Child c = Spawn({"--data-dir", folder, mode, key, "23"});
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(ReadLine(c.out, 20000), "saved");
    ::kill(c.pid, SIGKILL);
    const int status = Wait(c, 20000);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(ReadBack(key), "23");
    EXPECT_EQ(ReadBack(key + ".after"), "23");
  }
}

TEST_F(ExitTest, SavesThatCannotBeWrittenAreLoggedOnceTriedLessOftenAndReported) {
  // A disk where no file may grow, and a folder the program may not write.
  for (const char* mode : {"nospace", "readonly"}) {
    SCOPED_TRACE(mode);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    if (std::string(mode) == "readonly")
      std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    Child c = Spawn({"--data-dir", folder, mode, "coins", "5"});
    ASSERT_GT(c.pid, 0);
    const std::string failures = ReadLine(c.out, 20000);
    const std::string problem = ReadLine(c.out, 20000);
    const int status = Wait(c, 20000);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // 2000 frames changed a setting: the failure is logged once (a retry
    // waits at least a second, and the frames take less).
    EXPECT_EQ(failures, "1");
    EXPECT_NE(problem.find("cannot"), std::string::npos) << problem;
    EXPECT_EQ(ReadBack("coins"), "none");
  }
}

// ---- Engine::Run in this process ----

class Stepper : public MonoBehaviour {
 public:
  int frames = 0;
  int quitAt = -1;
  int raiseAt = -1;
  float lastDelta = 0;
  void Update() override {
    ++frames;
    lastDelta = Time::deltaTime();
    if (frames == quitAt) Application::Quit(5);
    if (frames == raiseAt) std::raise(SIGTERM);
  }
};

// Shutdown resets the clock: a hook notes the last frame's clock.
class RunTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
  int frames = 0;
  float time = 0;
  int hook = Engine::AddHook(FramePhase::FrameEnd, [this] {
    frames = Time::frameCount();
    time = Time::time();
  });
  ~RunTest() override { Engine::RemoveHook(hook); }
};

TEST_F(RunTest, RunsFramesUntilItsStopConditionThenShutsDown) {
  auto s = GameObject::New("S")->AddComponent<Stepper>();
  PlayerPrefs::SetAutoSave(false);
  PlayerPrefs::SetInt("k", 1);
  RunOptions fast;
  fast.framesPerSecond = 0;
  fast.fixedDeltaTime = 0.5f;
  fast.maxFrames = 4;
  EXPECT_EQ(Engine::Run(fast), 0);
  EXPECT_EQ(frames, 4);
  EXPECT_FLOAT_EQ(time, 2.0f);
  EXPECT_EQ(s, nullptr);  // shut down: every object destroyed
  EXPECT_FALSE(Application::isPlaying());
  PlayerPrefs::Reload();  // what the file holds
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);

  Engine::Reset();
  auto t = GameObject::New("T")->AddComponent<Stepper>();
  RunOptions until;
  until.framesPerSecond = 0;
  until.stop = [&] { return t->frames >= 3; };
  EXPECT_EQ(Engine::Run(until), 0);
  EXPECT_EQ(frames, 3);

  Engine::Reset();
  auto q = GameObject::New("Q")->AddComponent<Stepper>();
  q->quitAt = 2;
  RunOptions quit;
  quit.framesPerSecond = 0;
  quit.maxFrames = 100;
  EXPECT_EQ(Engine::Run(quit), 5);
  EXPECT_EQ(frames, 2);
}

TEST_F(RunTest, RealTimeFramesArePacedByTheClock) {
  auto s = GameObject::New("S")->AddComponent<Stepper>();
  Stepper* raw = s.get();
  // The frame times after the first: a frame that ran late is followed by a
  // shorter wait (the schedule keeps its beat), so their sum is what is paced.
  float delta = 0;
  float maxDelta = 0;
  int seen = 0;
  RunOptions paced;
  paced.framesPerSecond = 50;
  paced.maxFrames = 6;
  paced.stop = [&] {
    if (raw->frames > 1 && raw->frames > seen) {
      delta += raw->lastDelta;
      maxDelta = std::max(maxDelta, raw->lastDelta);
    }
    seen = raw->frames;
    return false;
  };
  const auto start = std::chrono::steady_clock::now();
  Engine::Run(paced);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(frames, 6);
  EXPECT_GE(seconds, 0.09);  // five waits of 20 ms, with some slack for the clock
  EXPECT_GT(delta, 0.07f);  // four or five paced frames of 20 ms
  EXPECT_LE(maxDelta, paced.maxDeltaTime);
}

TEST_F(RunTest, ASignalDuringRunStopsItAndThePreviousHandlerComesBack) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  auto s = GameObject::New("S")->AddComponent<Stepper>();
  s->raiseAt = 3;
  PlayerPrefs::SetAutoSave(false);
  PlayerPrefs::SetString("name", "kept");
  RunOptions options;
  options.framesPerSecond = 0;
  options.maxFrames = 1000;
  EXPECT_EQ(Engine::Run(options), 128 + SIGTERM);
  EXPECT_EQ(Engine::stopSignal(), SIGTERM);
  EXPECT_EQ(frames, 3);
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("name"), "kept");
}

TEST_F(RunTest, ASlowFrameRateStillStopsSoonOnASignal) {
  std::atomic<bool> firstFrame{false};
  const int hook = Engine::AddHook(FramePhase::FrameEnd, [&] { firstFrame = true; });
  std::thread sender([&] {
    for (int i = 0; i < 500 && !firstFrame; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (firstFrame) ::kill(::getpid(), SIGTERM);
  });
  RunOptions slow;
  slow.framesPerSecond = 0.1f;  // ten seconds a frame
  slow.maxFrames = 3;
  const auto start = std::chrono::steady_clock::now();
  const int code = Engine::Run(slow);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sender.join();
  Engine::RemoveHook(hook);
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_EQ(frames, 1);
  EXPECT_LT(seconds, 5.0);
}

TEST_F(RunTest, BadOptionsAreRefused) {
  RunOptions negative;
  negative.framesPerSecond = -1;
  EXPECT_THROW(Engine::Run(negative), classlib::ArgumentError);
  RunOptions noStep;
  noStep.maxDeltaTime = 0;
  EXPECT_THROW(Engine::Run(noStep), classlib::ArgumentError);
  RunOptions nan;
  nan.fixedDeltaTime = std::nanf("");
  EXPECT_THROW(Engine::Run(nan), classlib::ArgumentError);
  EXPECT_TRUE(Application::isPlaying());  // nothing ran
}

}  // namespace
}  // namespace platform
