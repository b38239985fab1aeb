#pragma once
// What the window journeys share: programs started and waited for (with
// bounds), a virtual X display of its own (Xvfb), files read, PNG frames
// decoded, and the person at the window who answers the game's asks with
// clicks, keys and window sizes sent through X's test extension (xdotool).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/services/png.h"

namespace game_app::window_harness {

using Clock = std::chrono::steady_clock;

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts a program with its output in `out` (and DISPLAY set when given,
// and the other environment variables named).
inline pid_t Start(const std::vector<std::string>& args, const std::string& out, const std::string& display,
            const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Runs a program to its end (at most `seconds`); its exit code, or -1.
inline int RunProgram(const std::vector<std::string>& args, const std::string& display, int seconds = 10) {
  const pid_t pid = Start(args, "/dev/null", display);
  int status = 0;
  for (const auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// Runs a program to its end (at most `seconds`) and gives what it printed.
inline std::string RunForOutput(const std::vector<std::string>& args, const std::string& display, const std::filesystem::path& out,
                         int seconds = 10) {
  const pid_t pid = Start(args, out.string(), display);
  int status = 0;
  for (const auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return ReadFile(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return {};
}

// A display of its own: Xvfb names the free display number it took.
class VirtualDisplay {
 public:
  // The screen is 1280x720 unless given (WIDTHxHEIGHT).
  bool Start(std::string& why, const std::string& screen = "1280x720") {
    const std::string depth = screen + "x24";
    int fds[2];
    if (::pipe(fds) != 0) return why = "no pipe", false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", depth.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      if (::poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (::read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) return why = "Xvfb named no display within 10 s", false;
    display_ = ":" + number;
    return true;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  const std::string& name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Waits (at most `seconds`) for the file to hold `text`; false on time-out or
// when the program ended first.
inline bool WaitForText(const std::filesystem::path& file, const std::string& text, pid_t program, int seconds) {
  for (const auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
    if (ReadFile(file).find(text) != std::string::npos) return true;
    int status = 0;
    if (::waitpid(program, &status, WNOHANG) == program) return ReadFile(file).find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

inline platform::DecodedImage LoadPng(const std::filesystem::path& path) {
  const std::string bytes = ReadFile(path);
  platform::DecodedImage image;
  platform::TryDecodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), image);
  return image;
}

// Ends a program a journey started if it is still running when the journey
// leaves (a failed assertion returns early), and reaps it. A pid not set yet
// (not above 0) is left alone: waitpid and kill read 0 and -1 as many
// processes, not one.
struct ProgramReaper {
  pid_t pid;
  ~ProgramReaper() {
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
  }
};

// The person at the window: answers the game's asks ("ask N click X Y
// WHAT", "ask N key NAME", "ask N size W H", see tools/game_app/script.h)
// through X's test extension (xdotool), the newest one first when several
// wait (a step asked again supersedes the ask before it).
class Person {
 public:
  Person(std::string display, std::filesystem::path out, std::filesystem::path scratch, pid_t game)
      : display_(std::move(display)), out_(std::move(out)), scratch_(std::move(scratch)), game_(game) {}

  // Waits (at most `seconds`) for the game's window to appear.
  bool FindWindow(std::string& why, int seconds = 60) {
    std::istringstream found(RunForOutput({"xdotool", "search", "--sync", "--name", "^Towers$"}, display_,
                                          scratch_ / "search.out", seconds));
    found >> window_;
    if (window_.empty()) why = "no window named Towers appeared";
    return !window_.empty();
  }

  // Answers the asks printed since the last call, the newest one first.
  // False when an answer failed.
  bool Pump(std::string& why) {
    bool seen = false;
    const std::string newest = NewestAsk("", seen);
    return newest.empty() || Answer(newest, why);
  }

  // Answers asks until a line of the game holds `text` (at most `seconds`).
  bool AnswerUntil(const std::string& text, int seconds, std::string& why) {
    for (const auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
      bool seen = false;
      if (const std::string newest = NewestAsk(text, seen); !newest.empty()) {
        if (!Answer(newest, why)) return false;
        continue;
      }
      if (seen) return true;
      int status = 0;
      if (::waitpid(game_, &status, WNOHANG) == game_) {
        why = "the game ended before it printed '" + text + "'";
        ended_ = true;
        status_ = status;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    why = "'" + text + "' was not printed in " + std::to_string(seconds) + " s";
    return false;
  }

  int boardClicks = 0, clicks = 0, keys = 0;
  // What each click was for, in order ("worker b2", "button build first (blok:c3 using b2)").
  std::vector<std::string> clicked;
  // Called after each click with what it was for (a frame taken, say).
  std::function<void(const std::string&)> afterClick;
  // The pointer comes to rest over the point before the button goes down
  // and up, as a person's hand does: a program that sees the pointer arrive
  // and the press in one frame may take the press where the pointer was
  // before. Off, a click is xdotool's own (move and press at once).
  bool restingPress = false;
  int width = 1280, height = 720;
  // The last ask answered (where a stalled journey stood).
  std::string lastAsk;
  bool ended_ = false;
  int status_ = 0;

 private:
  // The newest ask not answered yet, among the game's whole lines up to the
  // first that holds `text` (all of them when `text` is empty; `seen` tells
  // whether that line was printed); it counts as answered from here on.
  // Empty when none waits.
  std::string NewestAsk(const std::string& text, bool& seen) {
    const std::string all = ReadFile(out_);
    const std::size_t end = all.rfind('\n');
    std::istringstream lines(end == std::string::npos ? std::string() : all.substr(0, end + 1));
    std::string newest;
    int newestNumber = 0;
    // The asks before the text, not those after it.
    for (std::string line; !seen && std::getline(lines, line);) {
      if (!text.empty() && line.find(text) != std::string::npos) seen = true;
      int number = 0;
      if (line.rfind("ask ", 0) == 0 && std::sscanf(line.c_str(), "ask %d", &number) == 1 && number > answered_) {
        newest = line;
        newestNumber = number;
      }
    }
    if (!newest.empty()) {
      answered_ = newestNumber;
      lastAsk = newest;
    }
    return newest;
  }

  bool Answer(const std::string& line, std::string& why) {
    std::istringstream in(line);
    std::string ask, kind;
    int number = 0;
    in >> ask >> number >> kind;
    int code = 0;
    if (kind == "click") {
      float x = 0, y = 0;
      std::string what;
      in >> x >> y >> what;
      // Screen pixels (y up) to the window's (y down): under Xvfb the two
      // have the same scale.
      const int wx = std::clamp(static_cast<int>(std::lround(x)), 0, width - 1);
      const int wy = std::clamp(height - static_cast<int>(std::lround(y)), 0, height - 1);
      if (restingPress) {
        code = RunProgram({"xdotool", "mousemove", "--window", window_, std::to_string(wx), std::to_string(wy), "sleep",
                           "0.05", "mousedown", "1", "sleep", "0.05", "mouseup", "1"},
                          display_);
      } else {
        code = RunProgram({"xdotool", "mousemove", "--window", window_, std::to_string(wx), std::to_string(wy), "click",
                           "1"},
                          display_);
      }
      ++clicks;
      if (what == "place" || what == "worker" || what == "move" || what == "build" || what == "direction") ++boardClicks;
      std::string rest;
      std::getline(in, rest);
      clicked.push_back(what + rest);
      if (code == 0 && afterClick) {
        // What the click brought about shows a few frames later.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        afterClick(what + rest);
      }
    } else if (kind == "key") {
      std::string name;
      in >> name;
      if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      code = RunProgram({"xdotool", "key", name}, display_);
      ++keys;
    } else if (kind == "size") {
      in >> width >> height;
      code = RunProgram({"xdotool", "windowsize", window_, std::to_string(width), std::to_string(height)}, display_);
    } else {
      why = "an ask the person does not know: " + line;
      return false;
    }
    if (code != 0) why = "xdotool failed (" + std::to_string(code) + ") on: " + line;
    return code == 0;
  }

  std::string display_;
  std::filesystem::path out_, scratch_;
  pid_t game_;
  std::string window_;
  int answered_ = 0;
};

// Waits (at most `seconds`) for the program to end; its exit status.
inline bool WaitForEnd(pid_t pid, int seconds, int& status) {
  for (const auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace game_app::window_harness
