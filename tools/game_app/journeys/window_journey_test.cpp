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
#include <sys/wait.h>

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
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/records/card_table.h"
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
  ProgramReaper reaper{game};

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
  ProgramReaper reaper{game};
  Person person(display.name(), out, root, game);
  person.restingPress = true;
  ASSERT_TRUE(person.FindWindow(why, 20)) << why;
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
  // A safety net, not a figure: under AddressSanitizer on a loaded machine
  // the computer's turns and the frames take minutes.
  ASSERT_TRUE(person.AnswerUntil("the match is decided", 360, why)) << why << "\n" << ReadFile(out);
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
  ProgramReaper reaper2{second};
  ASSERT_TRUE(WaitForText(out2, "the settings are kept", second, 30)) << ReadFile(out2);
  ASSERT_EQ(RunProgram({TOWERS_X_PROBE, "close", "Towers"}, display.name()), 0);
  ASSERT_TRUE(WaitForEnd(second, 15, status)) << ReadFile(out2);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out2);
  std::cout << "clicked journey: " << person.clicks << " clicks (" << person.boardClicks << " on the board), "
            << std::chrono::duration<double>(Clock::now() - started).count() << " s\n";
}

// Each player's card clicked in the set-up's card lists (a card row, not the
// random one), and the match begun with them: the stored choices are cards,
// and the match's card panel names the first player's card in its title.
constexpr const char* kCardsClickedJourney = R"(until scene Title 600
ask click PlayButton
until scene Menu 600
ask click LocalModeButton
until scene MatchSetup 600
ask click SetupItem3
ask click PageSwitchButton
ask click SetupItem5
ask click PlayerTwoTypeNext
ask click ConfirmButton
until scene Match 600
until object Board 120
seconds 3
print setting match.card1
print setting match.card2
print Title
echo the match shows its cards
quit
)";

// The text a line "print WHAT "TEXT"" of the program's output shows.
std::string Printed(const std::string& out, const std::string& what) {
  const std::string lead = "print " + what + " \"";
  const std::size_t at = out.find(lead);
  if (at == std::string::npos) return "(not printed)";
  const std::size_t from = at + lead.size();
  return out.substr(from, out.find('"', from) - from);
}

TEST(WindowJourney, CardsClickedInTheSetupListsAreTheMatchsCards) {
  if (!OnPath("Xvfb") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian: xvfb, xdotool): the window is not tested";
  platform::testing::ScopedEngine engine;
  const std::filesystem::path root = engine.dataFolder();
  const std::filesystem::path out = root / "game.out", script = root / "cards.txt";
  std::ofstream(script) << kCardsClickedJourney;
  VirtualDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(why)) << why;
  const pid_t game = Start({TOWERS_GAME_PROGRAM, "--window", "--fast", "--fps", "20", "--data-dir", (root / "player").string(),
                            "--script", script.string(), "--size", "1280x720"},
                           out.string(), display.name());
  ProgramReaper reaper{game};
  Person person(display.name(), out, root, game);
  person.restingPress = true;
  ASSERT_TRUE(person.FindWindow(why, 20)) << why;
  ASSERT_TRUE(person.AnswerUntil("the match shows its cards", 120, why)) << why << "\n" << ReadFile(out);
  const std::string text = ReadFile(out);
  const std::string first = Printed(text, "setting match.card1"), second = Printed(text, "setting match.card2");
  // A choice is stored as the card's power name.
  const auto isCard = [](const std::string& stored) {
    return !stored.empty() && std::any_of(std::begin(game::kCardRows), std::end(game::kCardRows),
                                          [&](const game::CardRow& row) { return row.powerRawName == stored; });
  };
  EXPECT_TRUE(isCard(first)) << "the first player's stored choice: " << first << "\n" << text;
  EXPECT_TRUE(isCard(second)) << "the second player's stored choice: " << second << "\n" << text;
  // The card panel's title names the card (in any case), on its first line.
  std::string title = Printed(text, "Title");
  title = title.substr(0, title.find('\n'));
  std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  EXPECT_EQ(title, first) << text;
  int status = 0;
  EXPECT_TRUE(WaitForEnd(game, 15, status)) << text;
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
  ProgramReaper reaper{game};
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

// The last step a script echoed ("step NAME"), and the last lines of what
// the program printed: where a journey that stalls stood.
std::string LastStep(const std::string& out) {
  const std::size_t at = out.rfind("\nstep ");
  if (at == std::string::npos) return "(none: the program printed no step)";
  return out.substr(at + 6, out.find('\n', at + 1) - at - 6);
}
// What the program's match last said it waited for ("ask play waits ..."),
// or nothing.
std::string LastWait(const std::string& out) {
  const std::size_t at = out.rfind("\nask play waits ");
  if (at == std::string::npos) return {};
  return "; it waits " + out.substr(at + 16, out.find('\n', at + 1) - at - 16);
}
std::string Tail(const std::string& out, int lines) {
  std::size_t at = out.size();
  for (int i = 0; i <= lines && at != std::string::npos && at > 0; ++i) at = out.rfind('\n', at - 1);
  return at == std::string::npos ? out : out.substr(at + 1);
}

// The lines of a program's output that begin with `prefix`, in order.
std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// What an online program in a window is started with: the match directory
// on loopback, and a game port the system chooses, on loopback too.
std::vector<std::pair<std::string, std::string>> OnlineEnvironment(const platform::MatchDirectoryServer& directory) {
  return {{"TOWERS_MATCH_DIRECTORY", "127.0.0.1:" + std::to_string(directory.listenPort())},
          {"TOWERS_GAME_PORT", "0"},
          {"TOWERS_GAME_ADDRESS", "127.0.0.1"}};
}

// A person in a window from the title to the online menu, by clicks: the
// screens slide and fade in, so the person clicks once they have come to
// rest.
const std::string kToTheOnlineMenu = R"(until scene Title 600
seconds 2
ask click PlayButton
until scene Menu 600
seconds 2
echo step menu
ask click OnlineModeButton
seconds 3
echo step online menu
)";
// Paired on the pre-match screen: its variant screen shows.
const std::string kPaired = R"(until setting online.preMatch "True" 20000
echo step paired
wait 10
until object VariantChoiceScreen 600
seconds 1
)";
// From the online menu's quick match to the variant screen.
const std::string kQuickMatchPairing = kToTheOnlineMenu + R"(ask click QuickMatch
until scene PreMatch 600
echo step pre-match
)" + kPaired;
// The device that sets the cards up (it waits while the other chooses) and
// the one that chooses.
const std::string kSetsTheCardsUp = R"(ask click SetupItem*0
ask click PageSwitchButton
ask click SetupItem*1
ask click ConfirmButton
echo step cards sent
)";
const std::string kChoosesItsCard = R"(until object ChoicePanel 20000
seconds 1
ask click ChooseSecond
ask click ConfirmChoice
echo step card chosen
)";

// A file written whole (through a temporary one renamed into place), so
// that a program waiting for it (`then`) never reads a part of it.
void WriteWhole(const std::filesystem::path& file, const std::string& text) {
  const std::filesystem::path part = file.string() + ".part";
  std::ofstream(part) << text;
  std::filesystem::rename(part, file);
}

// The six digits of a friend code in what the program printed after `print
// NAME`, or empty.
std::string CodeIn(const std::string& out, const std::string& name) {
  const std::size_t at = out.find("print " + name + " \"");
  if (at == std::string::npos) return {};
  const std::string line = out.substr(at, out.find('\n', at) - at);
  for (std::size_t k = 0; k + 6 <= line.size(); ++k)
    if (std::all_of(line.begin() + static_cast<std::ptrdiff_t>(k), line.begin() + static_cast<std::ptrdiff_t>(k + 6),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
      return line.substr(k, 6);
  return {};
}

// What a program printed for `print setting KEY`, or nothing yet.
std::optional<std::string> SettingPrinted(const std::string& out, const std::string& key) {
  const std::string lead = "print setting " + key + " \"";
  const std::size_t at = out.find(lead);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = at + lead.size();
  const std::size_t to = out.find('"', from);
  if (to == std::string::npos) return std::nullopt;
  return out.substr(from, to - from);
}

// The two ways two people meet: a quick match, or a friend match whose code
// the creator's window shows and the joiner types.
struct OnlineWay {
  const char* name;
  bool friendMatch;  // a match joined by a code, which rates nobody
};

void PrintTo(const OnlineWay& way, std::ostream* os) { *os << way.name; }

class TwoWindowsOnline : public ::testing::TestWithParam<OnlineWay> {};

// Two people, each in a window of their own (each on a display of its own,
// as on two machines) and each with a data folder of their own, find each other
// through the match directory (served here on loopback, port 0) by clicks
// alone, sent through X at the points where the game draws what they click:
// the title, the menu, the online menu and its quick match (or its friend
// match: the first creates a code, reads it off its screen, and the second
// clicks the code field, types it and joins), the pre-match screen where one
// sets the cards up and the other chooses its card (in a friend match the
// creator's screen draws which), then the match, each person clicking their
// own seat's steps to the end. Each board at rest after every step shows its
// match, and both matches hold the same moves; both end panels show the same
// result, and each side rates the match once (one wins what the other
// loses). The second leaves from its panel, the first goes back to the menu
// and is told in words that the other left.
// Its bound is wide for a loaded machine (a run takes 40 s alone, about two
// minutes beside five others); a stall names each window's last step and
// ask, what its match last said it waited for, and their threads. Each
// window's steps are timed: the summary line says where the time went.
TEST_P(TwoWindowsOnline, PlayAWholeMatchThroughTheMatchDirectory) {
  const OnlineWay& way = GetParam();
  if (!OnPath("Xvfb") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian: xvfb, xdotool): the windows are not tested";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two windowed programs under AddressSanitizer: too slow for the match's bound";
#endif
  platform::testing::ScopedEngine engine;
  const std::filesystem::path root = engine.dataFolder();
  platform::MatchDirectoryServer directory;
  ASSERT_EQ(directory.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
  const std::string match = R"(until scene OnlineMatch 20000
echo step match
until object Board 600
ask play 1 200
echo step decided
until object EndPanel(Clone) 600
seconds 1
capture end.png
print EndPanel(Clone)/Result
)" + std::string(way.friendMatch ? "seconds 2\n" : "until setting online.ratedCount \"1\" 600\n") +
                            R"(print setting online.ratedCount
print setting online.rating
print setting online.balance
echo step end panel
)";
  // The first stays and is told; the second leaves from its panel.
  const std::string ends[2] = {R"(until scene Menu 20000
echo step back in the menu
until text MessagePopup/Message "opponent" 600
echo step told the other left
ask click MessageClose
quit
)",
                               R"(until usable OptionsButton 600
ask click OptionsButton
wait 20
ask click Leave
until scene Menu 1200
echo step back in the menu
quit
)"};
  const std::filesystem::path folders[2] = {root / "first", root / "second"};
  // A quick match's first window hosts and sets the cards up. A friend
  // match's windows learn their roles on the screen: the joiner's steps
  // follow once the creator's code shows, and each one's steps on the
  // variant screen once the creator's screen has drawn who sets the cards up.
  auto join = [&](int i) { return (folders[i] / "join.txt").string(); };
  auto role = [&](int i) { return (folders[i] / "role.txt").string(); };
  std::string scripts[2];
  if (way.friendMatch) {
    scripts[0] = kToTheOnlineMenu + R"(ask click FriendMatch
seconds 2
ask click Create
until scene PreMatch 600
echo step pre-match
seconds 1
print FinderStatus
echo step code shown
)" + kPaired + "print setting online.variant.own\nthen " + role(0) + " 20000\n";
    scripts[1] = kToTheOnlineMenu + "then " + join(1) + " 20000\n";
  } else {
    scripts[0] = kQuickMatchPairing + "seconds 1\n" + kSetsTheCardsUp + match + ends[0];
    scripts[1] = kQuickMatchPairing + kChoosesItsCard + match + ends[1];
  }
  // Each window on a display of its own, as on two machines: neither lies
  // over the other.
  VirtualDisplay displays[2];
  std::string why;
  for (VirtualDisplay& display : displays) ASSERT_TRUE(display.Start(why)) << why;
  const auto environment = OnlineEnvironment(directory);
  struct Window {
    std::string name;
    pid_t pid = -1;
    std::unique_ptr<Person> person;
    bool done = false;
    int status = -1;
    std::string out() const { return ReadFile(out_); }
    std::filesystem::path out_;
    // When each step was first printed (seconds from the start).
    std::vector<std::pair<std::string, double>> steps;
  };
  Window windows[2];
  const auto started = Clock::now();
  for (int i = 0; i < 2; ++i) {
    Window& w = windows[i];
    w.name = way.friendMatch ? (i == 0 ? "creator" : "joiner") : (i == 0 ? "host" : "guest");
    std::filesystem::create_directories(folders[i]);
    std::ofstream(folders[i] / "script.txt") << scripts[i];
    w.out_ = folders[i] / "game.out";
    w.pid = Start({TOWERS_GAME_PROGRAM, "--window", "--fast", "--fps", "20", "--verbose", "--size", "640x360", "--data-dir", (folders[i] / "data").string(),
                   "--script", (folders[i] / "script.txt").string(), "--seed", std::to_string(i + 1), "--captures",
                   (folders[i] / "captures").string()},
                  w.out_.string(), displays[i].name(), environment);
    w.person = std::make_unique<Person>(displays[i].name(), w.out_, folders[i], w.pid);
    w.person->restingPress = true;
    w.person->width = 640;
    w.person->height = 360;
  }
  ProgramReaper reapers[2] = {{windows[0].pid}, {windows[1].pid}};
  for (Window& w : windows) ASSERT_TRUE(w.person->FindWindow(why, 20)) << why;
  // Where each window stood when the journey failed.
  auto where = [&] {
    std::string text;
    for (const Window& w : windows)
      text += "\n" + w.name + " stood after step '" + LastStep(w.out()) + "' (its last ask: '" + w.person->lastAsk +
              "'" + LastWait(w.out()) + "); its last lines:\n" + Tail(w.out(), 12);
    return text;
  };
  // The second asks for its match once the first's is listed: the first
  // acted first.
  constexpr auto kBound = std::chrono::seconds(300);
  bool listed = false, joinWritten = false, rolesWritten = false;
  while (!(windows[0].done && windows[1].done) && Clock::now() - started < kBound) {
    directory.Poll();
    listed = listed || directory.directory().matchCount() > 0;
    for (int i = 0; i < 2; ++i) {
      Window& w = windows[i];
      if (w.done) continue;
      const std::string out = w.out();
      for (const std::string& line : LinesStartingWith(out, "step ")) {
        if (std::none_of(w.steps.begin(), w.steps.end(), [&](const auto& s) { return s.first == line.substr(5); }))
          w.steps.emplace_back(line.substr(5), std::chrono::duration<double>(Clock::now() - started).count());
      }
      const bool held = i == 1 && !listed && out.find("step online menu") != std::string::npos;
      if (!held) {
        ASSERT_TRUE(w.person->Pump(why)) << w.name << ": " << why << where();
      }
      w.done = ::waitpid(w.pid, &w.status, WNOHANG) == w.pid;
    }
    if (way.friendMatch && !joinWritten && listed) {
      // The joiner reads the code off the creator's screen.
      const std::string code = CodeIn(windows[0].out(), "FinderStatus");
      if (windows[0].out().find("step code shown") != std::string::npos) {
        ASSERT_EQ(code.size(), 6u) << "the creator's screen shows no code" << where();
        std::string typed;
        for (char digit : code) typed += std::string("ask key ") + digit + "\n";
        WriteWhole(join(1), "ask click FriendMatch\nseconds 2\nask click Code\n" + typed +
                                "ask click Join\nuntil scene PreMatch 600\necho step pre-match\n" + kPaired +
                                "then " + role(1) + " 20000\n");
        joinWritten = true;
      }
    }
    if (way.friendMatch && !rolesWritten) {
      if (const std::optional<std::string> own = SettingPrinted(windows[0].out(), "online.variant.own")) {
        // The creator waits (and sets the cards up) or chooses; the joiner
        // is given the other.
        const bool creatorSetsUp = *own == "variant.first";
        const std::string given = creatorSetsUp ? "variant.second" : "variant.first";
        const std::string told = "until setting online.variant.assigned \"" + given + "\" 20000\nseconds 1\n";
        for (int i = 0; i < 2; ++i)
          WriteWhole(role(i), told + ((i == 0) == creatorSetsUp ? kSetsTheCardsUp : kChoosesItsCard) + match + ends[i]);
        rolesWritten = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Where each window stood, read before gdb holds the programs: a program
  // held sends no keep-alive, and the other one, hearing nothing for 15 s,
  // ends the connection ("disconnected from the host"), which is then not
  // what stalled.
  const std::string stood = windows[0].done && windows[1].done ? std::string() : where();
  // A stall: where each program's threads stood (when gdb is at hand), so
  // that the next look finds what held its frames.
  if (!(windows[0].done && windows[1].done) && OnPath("gdb")) {
    std::string stacks;
    for (const Window& w : windows) {
      if (w.done) continue;
      stacks += "\n" + w.name + "'s threads:\n" +
                RunForOutput({"gdb", "-p", std::to_string(w.pid), "-batch", "-ex", "thread apply all bt 16"}, "",
                             root / (w.name + ".stacks"), 60);
    }
    ADD_FAILURE() << "stalled" << stood << stacks;
  }
  ASSERT_TRUE(windows[0].done && windows[1].done)
      << "the journey did not end within " << kBound.count() << " s" << stood;
  std::vector<std::string> moves[2], printed[2];
  for (int i = 0; i < 2; ++i) {
    const Window& w = windows[i];
    const std::string out = w.out();
    EXPECT_TRUE(WIFEXITED(w.status) && WEXITSTATUS(w.status) == 0) << w.name << where();
    EXPECT_NE(out.find("step back in the menu"), std::string::npos) << w.name << where();
    EXPECT_NE(out.find("the match is decided"), std::string::npos) << w.name << where();
    EXPECT_EQ(out.find("the board differs from the match"), std::string::npos) << w.name << where();
    moves[i] = LinesStartingWith(out, "moves ");
    // What the end panel showed and the settings after it (not the code or
    // the variant a friend match's creator printed on the way).
    for (const std::string& line : LinesStartingWith(out, "print "))
      if (line.rfind("print EndPanel", 0) == 0 || line.rfind("print setting online.r", 0) == 0 ||
          line.rfind("print setting online.balance", 0) == 0)
        printed[i].push_back(line);
  }
  // The same moves on both sides, the same result on both end panels.
  ASSERT_EQ(moves[0].size(), 1u) << where();
  EXPECT_EQ(moves[0], moves[1]);
  ASSERT_EQ(printed[0].size(), 4u) << where();
  ASSERT_EQ(printed[1].size(), 4u) << where();
  EXPECT_EQ(printed[0][0], printed[1][0]);
  EXPECT_EQ(printed[0][0].find("print EndPanel(Clone)/Result \"The match is over.\""), std::string::npos);
  if (way.friendMatch) {
    // A match joined by a code rates nobody: the first rating stays.
    for (const std::vector<std::string>& p : printed) {
      EXPECT_EQ(p[1], "print setting online.ratedCount \"\"");
      EXPECT_EQ(p[2], "print setting online.rating \"1500\"");
    }
  } else {
    // Each side rated once, from the first rating: the winner's gain is the
    // loser's loss, and the winner's balance is one won.
    for (const std::vector<std::string>& p : printed) EXPECT_EQ(p[1], "print setting online.ratedCount \"1\"");
    const bool firstWon = printed[0][2] == "print setting online.rating \"1520\"";
    EXPECT_EQ(printed[firstWon ? 0 : 1][2], "print setting online.rating \"1520\"");
    EXPECT_EQ(printed[firstWon ? 1 : 0][2], "print setting online.rating \"1480\"");
    EXPECT_EQ(printed[firstWon ? 0 : 1][3], "print setting online.balance \"1\"");
    EXPECT_EQ(printed[firstWon ? 1 : 0][3], "print setting online.balance \"-1\"");
  }
  if (const char* dir = std::getenv("TOWERS_CAPTURE_DIR"); dir != nullptr && *dir != '\0')
    for (const Window& w : windows)
      std::filesystem::copy_file(folders[&w - windows] / "captures" / "end.png",
                                 std::filesystem::path(dir) / ("window-online-end-" + w.name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
  std::cout << "two windows online (" << way.name << "): " << windows[0].person->boardClicks << " and "
            << windows[1].person->boardClicks << " clicks on the board, "
            << std::chrono::duration<double>(Clock::now() - started).count() << " s; " << moves[0].front() << "\n";
  // Where the time went: when each window reached each step.
  for (const Window& w : windows) {
    std::cout << w.name << ":";
    for (const auto& [step, at] : w.steps) std::cout << " " << step << " " << std::lround(at) << " s;";
    std::cout << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, TwoWindowsOnline,
                         ::testing::Values(OnlineWay{"QuickMatch", false}, OnlineWay{"FriendMatch", true}),
                         [](const ::testing::TestParamInfo<OnlineWay>& i) { return std::string(i.param.name); });

// Two people paired by clicks as above; one of them closes their window as
// a desktop does, on the pre-match screen before any card is set up (the
// host) or while choosing their card (the guest). The other, still on the
// pre-match screens, is told in words within a few seconds of the close.
TEST(WindowJourney, AWindowClosedOnThePreMatchScreensTellsTheOtherInWords) {
  if (!OnPath("Xvfb") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian: xvfb, xdotool): the windows are not tested";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two windowed programs under AddressSanitizer: too slow for the bound";
#endif
  const std::string& pairing = kQuickMatchPairing;
  const std::string told = R"(until text MessagePopup/Message "opponent" 20000
echo step told
quit
)";
  struct Case {
    const char* name;
    int closes;  // 0 the host, 1 the guest
    std::string host, guest;
  };
  const Case cases[] = {
      {"the host on the pre-match screen", 0, pairing + "echo step ready to close\nseconds 600\n", pairing + told},
      {"the guest while choosing its card", 1,
       pairing + "seconds 1\nask click SetupItem*0\nask click PageSwitchButton\nask click SetupItem*1\n"
                 "ask click ConfirmButton\n" + told,
       pairing + "until object ChoicePanel 20000\nseconds 1\necho step ready to close\nseconds 600\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedEngine engine;
    const std::filesystem::path root = engine.dataFolder();
    platform::MatchDirectoryServer directory;
    ASSERT_EQ(directory.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
    VirtualDisplay displays[2];
    std::string why;
    for (VirtualDisplay& display : displays) ASSERT_TRUE(display.Start(why)) << why;
    const auto environment = OnlineEnvironment(directory);
    pid_t pids[2] = {-1, -1};
    bool done[2] = {false, false};
    int status[2] = {-1, -1};
    std::unique_ptr<Person> people[2];
    std::filesystem::path outs[2];
    for (int i = 0; i < 2; ++i) {
      const std::filesystem::path folder = root / (i == 0 ? "host" : "guest");
      std::filesystem::create_directories(folder);
      std::ofstream(folder / "script.txt") << (i == 0 ? c.host : c.guest);
      outs[i] = folder / "game.out";
      pids[i] = Start({TOWERS_GAME_PROGRAM, "--window", "--fast", "--fps", "20", "--verbose", "--size", "640x360",
                       "--data-dir", (folder / "data").string(), "--script", (folder / "script.txt").string(), "--seed",
                       std::to_string(i + 1)},
                      outs[i].string(), displays[i].name(), environment);
      people[i] = std::make_unique<Person>(displays[i].name(), outs[i], folder, pids[i]);
      people[i]->restingPress = true;
      people[i]->width = 640;
      people[i]->height = 360;
    }
    ProgramReaper reapers[2] = {{pids[0]}, {pids[1]}};
    for (auto& person : people) ASSERT_TRUE(person->FindWindow(why, 20)) << why;
    auto where = [&] {
      std::string text;
      for (int i = 0; i < 2; ++i)
        text += std::string("\n") + (i == 0 ? "host" : "guest") + " stood after step '" + LastStep(ReadFile(outs[i])) +
                "' (its last ask: '" + people[i]->lastAsk + "'); its last lines:\n" + Tail(ReadFile(outs[i]), 12);
      return text;
    };
    const int stays = 1 - c.closes;
    Clock::time_point closedAt{};
    const auto started = Clock::now();
    bool listed = false;
    while (!done[stays] && Clock::now() - started < std::chrono::seconds(200)) {
      directory.Poll();
      listed = listed || directory.directory().matchCount() > 0;
      for (int i = 0; i < 2; ++i) {
        if (done[i]) continue;
        const bool held = i == 1 && !listed && ReadFile(outs[i]).find("step online menu") != std::string::npos;
        // Once the window is closed only the one who stays is answered.
        if (!held && (closedAt == Clock::time_point{} || i == stays)) {
          ASSERT_TRUE(people[i]->Pump(why)) << why << where();
        }
        done[i] = ::waitpid(pids[i], &status[i], WNOHANG) == pids[i];
      }
      if (closedAt == Clock::time_point{} && ReadFile(outs[c.closes]).find("step ready to close") != std::string::npos) {
        ASSERT_EQ(RunProgram({TOWERS_X_PROBE, "close", "Towers"}, displays[c.closes].name()), 0) << where();
        closedAt = Clock::now();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(closedAt, Clock::time_point{}) << "the window to close never reached its step" << where();
    ASSERT_TRUE(done[stays]) << "the one who stayed was not told within the bound" << where();
    const double toldAfter = std::chrono::duration<double>(Clock::now() - closedAt).count();
    EXPECT_TRUE(WIFEXITED(status[stays]) && WEXITSTATUS(status[stays]) == 0) << where();
    EXPECT_NE(ReadFile(outs[stays]).find("step told"), std::string::npos) << where();
    EXPECT_LT(toldAfter, 15.0) << where();
    // The closed window's program ended as its quit does.
    for (const auto until = Clock::now() + std::chrono::seconds(15); Clock::now() < until && !done[c.closes];) {
      done[c.closes] = ::waitpid(pids[c.closes], &status[c.closes], WNOHANG) == pids[c.closes];
      if (!done[c.closes]) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(done[c.closes]) << "the program whose window was closed did not end" << where();
    std::cout << "closed " << c.name << ": the other told " << toldAfter << " s after\n";
  }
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
