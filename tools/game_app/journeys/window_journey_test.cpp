// The game in a real window on an X display of its own (Xvfb): the program
// starts on a fresh data folder, a mouse click through X (xdotool) takes the
// title into the menu, the window's picture read back from the display is the
// menu the game draws, and closing the window ends the program with exit
// code 0 and its settings saved. Skips when Xvfb, xdotool or the screen
// probe is missing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/services/png.h"

namespace game_app {
namespace {

#if defined(TOWERS_X_PROBE) && defined(TOWERS_HAVE_WINDOW)

using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts a program with its output in `out` (and DISPLAY set when given,
// and the other environment variables named).
pid_t Start(const std::vector<std::string>& args, const std::string& out, const std::string& display,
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
int RunProgram(const std::vector<std::string>& args, const std::string& display, int seconds = 10) {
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

// A display of its own: Xvfb names the free display number it took.
class VirtualDisplay {
 public:
  bool Start(std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) return why = "no pipe", false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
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
bool WaitForText(const std::filesystem::path& file, const std::string& text, pid_t program, int seconds) {
  for (const auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
    if (ReadFile(file).find(text) != std::string::npos) return true;
    int status = 0;
    if (::waitpid(program, &status, WNOHANG) == program) return ReadFile(file).find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

platform::DecodedImage LoadPng(const std::filesystem::path& path) {
  const std::string bytes = ReadFile(path);
  platform::DecodedImage image;
  platform::TryDecodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), image);
  return image;
}

// The share of 16 x 16 blocks whose mean colours differ by more than 24.
double FarBlocks(const platform::DecodedImage& a, const platform::DecodedImage& b) {
  const int bw = a.width / 16, bh = a.height / 16;
  int far = 0;
  for (int by = 0; by < bh; ++by)
    for (int bx = 0; bx < bw; ++bx) {
      float d = 0;
      for (int c = 0; c < 3; ++c) {
        float sa = 0, sb = 0;
        for (int y = by * 16; y < by * 16 + 16; ++y)
          for (int x = bx * 16; x < bx * 16 + 16; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4 + c;
            sa += a.rgba[i];
            sb += b.rgba[i];
          }
        d = std::max(d, std::abs(sa - sb) / 256.0f);
      }
      if (d > 24.0f) ++far;
    }
  return static_cast<double>(far) / (bw * bh);
}

TEST(WindowJourney, AClickThroughTheTitleThenClosingTheWindowSavesAndEnds) {
  if (!OnPath("Xvfb") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian: xvfb, xdotool): the window is not tested";
  platform::testing::ScopedEngine engine;
  const std::filesystem::path root = engine.dataFolder();
  const std::filesystem::path data = root / "player", captures = root / "captures", out = root / "game.out";
  const std::filesystem::path script = root / "window.txt";
  std::ofstream(script) << "until scene Title 600\n"
                           "until object PlayButton 1200\n"
                           "seconds 2\n"
                           "where PlayButton\n"
                           "until scene Menu 1800\n"
                           "seconds 2\n"
                           "capture menu.png\n"
                           "wait 2\n"
                           "echo the menu is shown\n";
  VirtualDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(why)) << why;
  const auto started = Clock::now();
  const pid_t game = Start({TOWERS_GAME_PROGRAM, "--window", "--data-dir", data.string(), "--script", script.string(),
                            "--captures", captures.string(), "--size", "1280x720"},
                           out.string(), display.name());
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
      }
    }
  } reaper{game};

  // Where the game says its play button is (pixels, y up), in X's window
  // pixels (y down): the window fills the display.
  ASSERT_TRUE(WaitForText(out, "where PlayButton ", game, 30)) << ReadFile(out);
  std::istringstream where(ReadFile(out).substr(ReadFile(out).find("where PlayButton ") + 17));
  float x = 0, y = 0, w = 0, h = 0;
  where >> x >> y >> w >> h;
  const int clickX = static_cast<int>(std::lround(x + w / 2));
  const int clickY = 720 - static_cast<int>(std::lround(std::clamp(y + h / 2, 1.0f, 719.0f)));
  // The button may still be rising: a click that the title did not take is
  // given again, a few times at most.
  bool inMenu = false;
  for (int attempt = 0; attempt < 3 && !inMenu; ++attempt) {
    ASSERT_EQ(RunProgram({"xdotool", "search", "--sync", "--name", "Towers", "mousemove", "--window", "%1",
                          std::to_string(clickX), std::to_string(clickY), "click", "1"},
                         display.name()),
              0);
    inMenu = WaitForText(out, "the menu is shown", game, 8);
  }
  ASSERT_TRUE(inMenu) << ReadFile(out);

  // What the window shows, read from the display, is the menu the game drew.
  const std::filesystem::path shot = root / "window.png";
  ASSERT_EQ(RunProgram({TOWERS_X_PROBE, "shot", shot.string()}, display.name()), 0);
  const platform::DecodedImage seen = LoadPng(shot), drawn = LoadPng(captures / "menu.png");
  ASSERT_EQ(seen.width, 1280);
  ASSERT_EQ(seen.height, 720);
  ASSERT_EQ(drawn.width, 1280);
  ASSERT_EQ(drawn.height, 720);
  EXPECT_LT(FarBlocks(seen, drawn), 0.05) << "the window does not show the menu the game drew";
  if (const char* dir = std::getenv("TOWERS_CAPTURE_DIR"); dir != nullptr && *dir != '\0')
    std::filesystem::copy_file(shot, std::filesystem::path(dir) / "window-menu.png",
                               std::filesystem::copy_options::overwrite_existing);

  // Closing the window as a desktop does ends the program as its quit does.
  ASSERT_EQ(RunProgram({TOWERS_X_PROBE, "close", "Towers"}, display.name()), 0);
  int status = 0;
  bool ended = false;
  for (const auto until = Clock::now() + std::chrono::seconds(15); Clock::now() < until && !ended;) {
    ended = ::waitpid(game, &status, WNOHANG) == game;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(ended) << "the program did not end after its window was closed\n" << ReadFile(out);
  ASSERT_TRUE(WIFEXITED(status)) << "the program ended by signal " << WTERMSIG(status) << "\n" << ReadFile(out);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(out);
  EXPECT_NE(ReadFile(out).find(" frames; frame time"), std::string::npos) << ReadFile(out);
  const std::string prefs = ReadFile(data / "prefs.txt");
  EXPECT_NE(prefs.find("GameMode\tmenu"), std::string::npos) << prefs;
  EXPECT_FALSE(std::filesystem::exists(data / "prefs.txt.damaged"));
  std::cout << "window journey: "
            << std::chrono::duration<double>(Clock::now() - started).count() << " s\n";
}

// Two people on one machine, each in a window of their own on one display:
// both ask for a quick match, the match directory (served here on loopback)
// pairs them, the host sets the cards up, the guest chooses, each plays
// their own seat by taps to the end of the match, then the guest leaves and
// both go back to the menu and quit. Each window is driven by its own
// script; both show the result. A whole match in two windows takes two to
// four minutes on a loaded machine: it runs when TOWERS_WINDOW_ONLINE=1 is
// set, not in the plain suite.
TEST(WindowJourney, TwoWindowsPlayAnOnlineMatchThroughTheMatchDirectory) {
  if (std::getenv("TOWERS_WINDOW_ONLINE") == nullptr)
    GTEST_SKIP() << "a whole online match in two windows: set TOWERS_WINDOW_ONLINE=1 to run it";
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian: xvfb): the windows are not tested";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two windowed programs under AddressSanitizer: too slow for the match's bound";
#endif
  platform::testing::ScopedEngine engine;
  const std::filesystem::path root = engine.dataFolder();
  platform::MatchDirectoryServer directory;
  ASSERT_EQ(directory.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
  // The taps both people make up to the pairing, then each one's own.
  const std::string pairing = R"(
until object OnlineModeButton 1200
wait 60
tap OnlineModeButton
wait 200
tap QuickMatch
until scene PreMatch 600
until setting online.preMatch "on" 100000
wait 10
until object VariantChoiceScreen 1200
)";
  const std::string host = pairing + R"(
seconds 1.5
touch SetupItem*0
seconds 0.6
tap PageSwitchButton
seconds 0.6
touch SetupItem*1
seconds 0.6
tap ConfirmButton
until scene OnlineMatch 100000
until object Board 600
play 1 200
until object EndPanel(Clone) 600
capture end.png
until scene Menu 100000
echo host back in the menu
quit
)";
  const std::string guest = pairing + R"(
until object ChoicePanel 100000
seconds 0.5
tap ChooseSecond
seconds 0.5
tap ConfirmChoice
until scene OnlineMatch 100000
until object Board 600
play 2 200
until object EndPanel(Clone) 600
capture end.png
until usable OptionsButton 600
tap OptionsButton
wait 30
tap Leave
until scene Menu 1200
echo guest back in the menu
quit
)";
  std::ofstream(root / "host.txt") << host;
  std::ofstream(root / "guest.txt") << guest;
  VirtualDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(why)) << why;
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"TOWERS_MATCH_DIRECTORY", "127.0.0.1:" + std::to_string(directory.listenPort())}, {"TOWERS_GAME_PORT", "0"}};
  auto startSeat = [&](const std::string& name, int seed) {
    return Start({TOWERS_GAME_PROGRAM, "--window", "--fast", "--size", "640x360", "--scene", "Menu", "--data-dir", (root / name).string(),
                  "--script", (root / (name + ".txt")).string(), "--seed", std::to_string(seed), "--captures",
                  (root / (name + "-captures")).string()},
                 (root / (name + ".out")).string(), display.name(), environment);
  };
  const auto started = Clock::now();
  // The guest starts once the host's match is listed, so that it joins it.
  const pid_t hostPid = startSeat("host", 1);
  pid_t guestPid = -1;
  int hostStatus = -1, guestStatus = -1;
  bool hostDone = false, guestDone = false;
  while (!(hostDone && guestDone) && Clock::now() - started < std::chrono::seconds(360)) {
    directory.Poll();
    if (guestPid < 0 && directory.directory().matchCount() == 1) guestPid = startSeat("guest", 2);
    if (!hostDone && ::waitpid(hostPid, &hostStatus, WNOHANG) == hostPid) hostDone = true;
    if (guestPid > 0 && !guestDone && ::waitpid(guestPid, &guestStatus, WNOHANG) == guestPid) guestDone = true;
    if (guestPid < 0 && hostDone) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (auto [pid, done, status] : {std::tuple{hostPid, &hostDone, &hostStatus}, std::tuple{guestPid, &guestDone, &guestStatus}})
    if (pid > 0 && !*done) ::kill(pid, SIGKILL), ::waitpid(pid, status, 0);
  const std::string hostOut = ReadFile(root / "host.out"), guestOut = ReadFile(root / "guest.out");
  ASSERT_GT(guestPid, 0) << "the host's match never showed in the directory\n" << hostOut;
  ASSERT_TRUE(hostDone && guestDone) << "a window did not end by itself\nhost:\n" << hostOut << "\nguest:\n" << guestOut;
  EXPECT_TRUE(WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0) << hostOut;
  EXPECT_TRUE(WIFEXITED(guestStatus) && WEXITSTATUS(guestStatus) == 0) << guestOut;
  EXPECT_NE(hostOut.find("of seat 1 to the end of the online match"), std::string::npos) << hostOut;
  EXPECT_NE(guestOut.find("of seat 2 to the end of the online match"), std::string::npos) << guestOut;
  EXPECT_NE(hostOut.find("host back in the menu"), std::string::npos) << hostOut;
  EXPECT_NE(guestOut.find("guest back in the menu"), std::string::npos) << guestOut;
  // Each window's last frame of the match: its result, and no turn clock.
  if (const char* dir = std::getenv("TOWERS_CAPTURE_DIR"); dir != nullptr && *dir != '\0')
    for (const char* name : {"host", "guest"})
      std::filesystem::copy_file(root / (std::string(name) + "-captures") / "end.png",
                                 std::filesystem::path(dir) / ("window-online-end-" + std::string(name) + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
  std::cout << "two windows online: "
            << std::chrono::duration<double>(Clock::now() - started).count() << " s\n";
}

#else

TEST(WindowJourney, AClickThroughTheTitleThenClosingTheWindowSavesAndEnds) {
  GTEST_SKIP() << "this build has no window or no X screen probe (SDL2 or libX11 missing)";
}

#endif

}  // namespace
}  // namespace game_app
