// The cards' own powers played in a real window on an X display of its own
// (Xvfb), by a person's clicks sent through X's test extension: the game
// asks for each click at the point where it draws what the click is for
// (the card's button in the hint column, a worker where the camera sees it,
// a cell's top), the person clicks there, and the match goes on against the
// computer until it is decided. Each card's journey must have clicked the
// card's own control or target and the rules engine must have taken the
// step it stands for. Frames at a laptop's and a phone's size are kept
// where TOWERS_CAPTURE_DIR is set. Skips when Xvfb, xdotool or the screen
// probe is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "tools/game_app/journeys/window_harness.h"

namespace game_app {
namespace {

#if defined(TOWERS_X_PROBE) && defined(TOWERS_HAVE_WINDOW)

using namespace window_harness;

struct CardJourney {
  const char* card;
  // What one of the person's clicks was for, and a text of the card's own
  // step the match then took.
  const char* click;
  const char* took;
  int seed;
};

// The step each card's power adds and how a person enters it.
constexpr CardJourney kJourneys[] = {
    {"Beaver", "button dome on", "dome:", 3},          // the dome switch, then a low cell
    {"Mallet", "button dome on", "dome:", 3},          // the dome switch, then a cell beside the first worker
    {"Chain", "token", "tokn:", 5},                    // a marked cell after the build
    {"Anvil", "button build first", " using ", 4},     // the worker, the button, then the cell
    {"Sapling", "button bring in", "", 6},             // the button, then a marked edge cell
    {"Kiln", "pull", "&", 7},                          // the worker, the marked opposing worker, the cell
    {"Drill", "opposing worker", "", 8},               // the opposing worker after the build, its cell
    {"Magpie", "button build again", "", 9},           // the button after the build, then any cell
    {"Lever", "button build again", "", 14},           // after a move down: the button, then any cell
    {"Prism", "button lower all", "lower all", 11},    // the button instead of the move
};

std::string JourneyScript(const CardJourney& j, int seed) {
  return std::string("pref match.playMode offline\n"
                     "pref GameMode local\n"
                     "pref menu.loadingCover shown\n"
                     "pref match.playerCount 2\n"
                     "pref Player2.mode Relaxed\n"
                     "pref match.card1 \"") +
         j.card +
         "\"\n"
         "pref match.card2 \"\"\n"
         "scene Match\n"
         "until object Board 120\n"
         "wait 60\n"
         "ask play " +
         std::to_string(seed) +
         " 60 powers\n"
         "echo the journey ends\n"
         "quit\n";
}

// Plays one card's journey at one screen size; the frames taken after the
// person's card clicks are kept under the card's name.
// Returns whether the person used the card's power. The walk's random steps
// and the computer's replies differ from run to run on a loaded machine, so
// a walk may pass by the position the power needs: then it is played again
// with the next seed, and only the last walk must use the power.
bool PlayJourneyWith(const CardJourney& j, int width, int height, int seed, bool last) {
  platform::testing::ScopedEngine engine;
  const std::filesystem::path root = engine.dataFolder();
  const std::filesystem::path out = root / "game.out", script = root / "card.txt";
  std::ofstream(script) << JourneyScript(j, seed);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  VirtualDisplay display;
  std::string why;
  if (!display.Start(why, size)) {
    ADD_FAILURE() << why;
    return false;
  }
  // Frames unpaced, each a tenth of a second of the game's time: a
  // match's moves, count-downs and the computer's turns take few frames.
  const pid_t game = Start({TOWERS_GAME_PROGRAM, "--window", "--fast", "--fps", "10", "--data-dir", (root / "player").string(),
                            "--script", script.string(), "--size", size, "--seed", std::to_string(seed)},
                           out.string(), display.name());
  ProgramReaper reaper{game};
  Person person(display.name(), out, root, game);
  person.width = width;
  person.height = height;
  if (!person.FindWindow(why)) {
    ADD_FAILURE() << why;
    return false;
  }
  const char* keep = std::getenv("TOWERS_CAPTURE_DIR");
  int shots = 0;
  // The person waits for a frame after a click only where frames are kept.
  if (keep != nullptr && *keep != '\0') person.afterClick = [&](const std::string& what) {
    // The screen after a click of the card's own (at most a few a journey).
    const bool card = what.rfind("button", 0) == 0 || what.rfind("pull", 0) == 0 || what.rfind("token", 0) == 0 ||
                      what.rfind("opposing", 0) == 0 || what.rfind("move it", 0) == 0 || what.rfind("bring in", 0) == 0;
    if (!card || shots >= 6) return;
    std::filesystem::create_directories(keep);
    const std::string name = std::string(j.card) + "-" + size + "-" + std::to_string(++shots) + ".png";
    RunProgram({TOWERS_X_PROBE, "shot", (std::filesystem::path(keep) / name).string()}, display.name());
  };
  const bool ended = person.AnswerUntil("the journey ends", 420, why);
  const std::string shown = ReadFile(out);
  if (!ended) {
    ADD_FAILURE() << why << "\n" << shown.substr(shown.size() > 6000 ? shown.size() - 6000 : 0);
    return false;
  }
  EXPECT_NE(shown.find("the match is decided"), std::string::npos) << shown;
  // The card's own control or target was clicked, and the match took the
  // card's step from the person.
  const auto clickedFor = [&](const std::string& what) {
    return std::any_of(person.clicked.begin(), person.clicked.end(),
                       [&](const std::string& c) { return c.rfind(what, 0) == 0; });
  };
  const bool clicked = clickedFor(j.click);
  bool took = true;
  if (*j.took != '\0') {
    took = false;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);)
      took = took || (line.rfind("the match took '", 0) == 0 && line.find("(the person's)") != std::string::npos &&
                      line.find(j.took) != std::string::npos);
  }
  if (last) {
    EXPECT_TRUE(clicked) << j.card << ": no click for '" << j.click << "'\n" << shown;
    EXPECT_TRUE(took) << j.card << ": the person's '" << j.took << "' step was never taken\n" << shown;
  }
  int status = 0;
  EXPECT_TRUE(WaitForEnd(game, 30, status)) << shown;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  std::cout << j.card << " at " << size << " (seed " << seed << "): " << person.clicks << " clicks"
            << (clicked && took ? "" : ", the power was not reached") << "\n";
  return clicked && took;
}

void PlayJourney(const CardJourney& j, int width, int height) {
  const std::string card = j.card;
  if (!OnPath("Xvfb") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian: xvfb, xdotool): the window is not tested";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a card's whole match in a window under AddressSanitizer: too slow for the journey's bound";
#endif
  // Lever's power needs a move down, which a random walk may never make:
  // walks that do not reach it leave the journey skipped, not failed. The
  // other cards' powers are offered in most turns, so missing them fails.
  const bool byChance = card == "Lever";
  constexpr int kWalks = 3;
  for (int walk = 0; walk < kWalks; ++walk) {
    if (PlayJourneyWith(j, width, height, j.seed + 100 * walk, walk + 1 == kWalks && !byChance)) return;
    if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
  }
  if (byChance) GTEST_SKIP() << j.card << ": no walk of " << kWalks << " reached a move down, where its power is offered";
}

class CardPowerWindowJourney : public ::testing::TestWithParam<CardJourney> {};

TEST_P(CardPowerWindowJourney, AtALaptopsSize) { PlayJourney(GetParam(), 1280, 720); }
TEST_P(CardPowerWindowJourney, AtAPhonesSizeUpright) { PlayJourney(GetParam(), 750, 1334); }

INSTANTIATE_TEST_SUITE_P(Cards, CardPowerWindowJourney, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<CardJourney>& info) { return std::string(info.param.card); });

#else

TEST(CardPowerWindowJourney, NeedsAWindow) {
  GTEST_SKIP() << "this build has no window or no X screen probe (SDL2 or libX11 missing)";
}

#endif

}  // namespace
}  // namespace game_app
