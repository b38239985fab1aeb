// The game in a real window on an X display of its own (Xvfb): the program
// starts on a fresh data folder, a mouse click through X (xdotool) takes the
// title into the menu, the window's picture read back from the display is the
// menu the game draws, and closing the window ends the program with exit
// code 0 and its settings saved. A person's whole journey is played by
// clicks and keys sent through X, where the game asks for them (the script's
// `ask` commands): the title, the menu, the set-up, a match against the
// computer to its end on cells projected through the match camera, the
// window resized mid-match, Escape on the screens, back to the menu, and a
// restart that finds the settings kept. F11 on a bare X server keeps the
// picture whole. Skips when Xvfb, xdotool or the screen probe is missing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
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
#include "tools/game_app/journeys/window_harness.h"

namespace game_app {
namespace {

#if defined(TOWERS_X_PROBE) && defined(TOWERS_HAVE_WINDOW)

using namespace window_harness;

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

// From the title through the menu and the set-up into a match against the
// most relaxed computer, the Escape key tried on the set-up on the way.
constexpr const char* kClickedJourney = R"(until scene Title 600
ask click PlayButton
until scene Menu 600
ask click LocalModeButton
until scene MatchSetup 600
ask key escape
until scene Menu 600
ask click LocalModeButton
until scene MatchSetup 600
ask click SetupItem0
ask click PageSwitchButton
ask click SetupItem0
ask click PlayerTwoTypeNext
expect text PlayerTwoType "COMPUTER"
ask click ConfirmButton
# The cards the set-up drew are put aside: a card's own steps are not among
# the clicks the match asks for (placing, a worker, its move, a build).
pref match.card1 ""
pref match.card2 ""
until scene Match 600
until object Board 120
ask play 4 2
echo mid-match at 1280x720
ask key escape
ask click Resume
ask size 1040x480
ask play 4
until usable OptionsButton 600
seconds 3
ask key escape
ask click Leave
until scene Menu 600
echo back in the menu
)";

TEST(WindowJourney, AMatchAgainstTheComputerPlayedByClicksFromTheTitleBackToTheMenu) {
  if (!OnPath("Xvfb") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian: xvfb, xdotool): the window is not tested";
  platform::testing::ScopedEngine engine;
  const std::filesystem::path root = engine.dataFolder();
  const std::filesystem::path data = root / "player", out = root / "game.out", script = root / "journey.txt";
  std::ofstream(script) << kClickedJourney;
  VirtualDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(why)) << why;
  const auto started = Clock::now();
  // As fast as the machine draws, each frame 1/20 s of the game's time.
  const pid_t game = Start({TOWERS_GAME_PROGRAM, "--window", "--fast", "--fps", "20", "--data-dir", data.string(), "--script",
                            script.string(), "--captures", (root / "captures").string(), "--size", "1280x720"},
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
  Person person(display.name(), out, root, game);
  ASSERT_TRUE(person.FindWindow(why)) << why;
  const char* keep = std::getenv("TOWERS_CAPTURE_DIR");
  auto shot = [&](const std::string& name) {
    const std::filesystem::path file = root / name;
    EXPECT_EQ(RunProgram({TOWERS_X_PROBE, "shot", file.string()}, display.name()), 0);
    if (keep != nullptr && *keep != '\0') {
      std::filesystem::create_directories(keep);
      std::filesystem::copy_file(file, std::filesystem::path(keep) / name, std::filesystem::copy_options::overwrite_existing);
    }
  };
  ASSERT_TRUE(person.AnswerUntil("mid-match at 1280x720", 120, why)) << why << "\n" << ReadFile(out);
  shot("window-match-1280x720.png");
  ASSERT_TRUE(person.AnswerUntil("the match is decided", 180, why)) << why << "\n" << ReadFile(out);
  shot("window-match-1040x480.png");
  ASSERT_TRUE(person.AnswerUntil("back in the menu", 60, why)) << why << "\n" << ReadFile(out);
  // Placements, and a worker, a cell and a build a turn, all clicked.
  EXPECT_GE(person.boardClicks, 2 + 3 * 2) << ReadFile(out);
  EXPECT_EQ(person.keys, 3);

  // Closing the window ends the program as its quit does.
  ASSERT_EQ(RunProgram({TOWERS_X_PROBE, "close", "Towers"}, display.name()), 0);
  int status = 0;
  ASSERT_TRUE(WaitForEnd(game, 15, status)) << "the program did not end after its window was closed\n" << ReadFile(out);
  ASSERT_TRUE(WIFEXITED(status)) << ReadFile(out);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(out);
  // Without a sound card the sound library says nothing of its own: one
  // line says there is no sound.
  EXPECT_EQ(ReadFile(out).find("ALSA lib"), std::string::npos) << ReadFile(out);

  // Started again on the same folder, the game still holds what the person
  // chose.
  const std::filesystem::path again = root / "again.txt", out2 = root / "again.out";
  std::ofstream(again) << "until scene Title 600\n"
                          "expect setting Player2.mode \"Relaxed\"\n"
                          "echo the settings are kept\n";
  const pid_t second = Start({TOWERS_GAME_PROGRAM, "--window", "--fast", "--data-dir", data.string(), "--script",
                              again.string(), "--size", "1280x720"},
                             out2.string(), display.name());
  Reaper reaper2{second};
  ASSERT_TRUE(WaitForText(out2, "the settings are kept", second, 30)) << ReadFile(out2);
  ASSERT_EQ(RunProgram({TOWERS_X_PROBE, "close", "Towers"}, display.name()), 0);
  ASSERT_TRUE(WaitForEnd(second, 15, status)) << ReadFile(out2);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out2);
  std::cout << "clicked journey: " << person.clicks << " clicks (" << person.boardClicks << " on the board), "
            << std::chrono::duration<double>(Clock::now() - started).count() << " s\n";
}

TEST(WindowJourney, FullScreenWhereNoWindowManagerActsKeepsTheWholePictureInTheWindow) {
  if (!OnPath("Xvfb") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian: xvfb, xdotool): the window is not tested";
  platform::testing::ScopedEngine engine;
  const std::filesystem::path root = engine.dataFolder();
  const std::filesystem::path out = root / "game.out", script = root / "f11.txt";
  std::ofstream(script) << "until scene Menu 600\n"
                           "seconds 1\n"
                           "echo press F11\n"
                           "seconds 2\n"
                           "capture after.png\n"
                           "echo captured\n";
  VirtualDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(why)) << why;
  // A window smaller than the display, on a bare X server: F11 asks for full
  // screen, which no window manager carries out.
  const pid_t game = Start({TOWERS_GAME_PROGRAM, "--window", "--scene", "Menu", "--data-dir", (root / "player").string(),
                            "--script", script.string(), "--captures", root.string(), "--size", "960x540"},
                           out.string(), display.name());
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      int status = 0;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
  } reaper{game};
  ASSERT_TRUE(WaitForText(out, "press F11", game, 30)) << ReadFile(out);
  ASSERT_EQ(RunProgram({"xdotool", "search", "--name", "^Towers$", "mousemove", "--window", "%1", "100", "100", "key",
                        "F11"},
                       display.name()),
            0);
  ASSERT_TRUE(WaitForText(out, "captured", game, 30)) << ReadFile(out);
  const std::string geometry =
      RunForOutput({"xdotool", "search", "--name", "^Towers$", "getwindowgeometry", "%1"}, display.name(),
                   root / "geometry.out");
  const std::size_t at = geometry.find("Geometry: ");
  ASSERT_NE(at, std::string::npos) << geometry;
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &w, &h), 2) << geometry;
  // The game draws for the window it has, not for the display.
  const platform::DecodedImage drawn = LoadPng(root / "after.png");
  EXPECT_EQ(drawn.width, w) << ReadFile(out);
  EXPECT_EQ(drawn.height, h) << ReadFile(out);
}

#else

TEST(WindowJourney, AClickThroughTheTitleThenClosingTheWindowSavesAndEnds) {
  GTEST_SKIP() << "this build has no window or no X screen probe (SDL2 or libX11 missing)";
}

TEST(WindowJourney, AMatchAgainstTheComputerPlayedByClicksFromTheTitleBackToTheMenu) {
  GTEST_SKIP() << "this build has no window or no X screen probe (SDL2 or libX11 missing)";
}

TEST(WindowJourney, FullScreenWhereNoWindowManagerActsKeepsTheWholePictureInTheWindow) {
  GTEST_SKIP() << "this build has no window or no X screen probe (SDL2 or libX11 missing)";
}

#endif

}  // namespace
}  // namespace game_app
