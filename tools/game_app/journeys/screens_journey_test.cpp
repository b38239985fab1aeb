// Screens a person reaches from the title by mouse, in a real window on an
// X display of its own: each journey starts the game on a fresh data
// folder, answers the game's asks with clicks sent through X where the
// control is drawn, checks what the screen stored or shows, and takes a
// picture of the screen it reached (kept under TOWERS_CAPTURE_DIR when set).
// Each runs at a laptop's size and upright at a phone's. Skips when Xvfb,
// xdotool or the screen probe is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/services/png.h"
#include "tools/game_app/journeys/window_harness.h"

namespace game_app {
namespace {

#if defined(TOWERS_X_PROBE) && defined(TOWERS_HAVE_WINDOW)

using namespace window_harness;

struct Size {
  int width, height;
  std::string Text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

class ScreensJourney : public ::testing::TestWithParam<Size> {
 protected:
  // Plays `script` in a window of the parameter's size. At each of `marks`
  // (lines the script echoes, the last "journey done") the screen is shot
  // as MARK-WIDTHxHEIGHT.png (kept in `shots`); then the window is closed,
  // or, when the person's last click `quits`, the program ends by itself.
  // The script's waits are frames and game seconds; `seconds` bounds the
  // whole journey in wall time only so that a journey that stands is
  // reported with its output before the test's own time-out. On a loaded
  // machine software rendering makes each frame slow, so the bound is wide.
  static constexpr int kJourneyBound = 480;
  // A helper program's run, the game's end after its window is closed or
  // its last click: seconds when quiet, far more under load.
  static constexpr int kProgramBound = 60;
  void Play(const std::string& script, const std::vector<std::string>& marks, int seconds = kJourneyBound,
            bool quits = false) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian: xvfb, xdotool): the window is not tested";
    const Size size = GetParam();
    const std::filesystem::path root = engine_.dataFolder();
    const std::filesystem::path out = root / "game.out", file = root / "journey.txt";
    std::ofstream(file) << script;
    VirtualDisplay display;
    std::string why;
    ASSERT_TRUE(display.Start(why, size.Text())) << why;
    const pid_t game = Start({TOWERS_GAME_PROGRAM, "--window", "--fast", "--fps", "20", "--data-dir",
                              (root / "player").string(), "--script", file.string(), "--captures",
                              (root / "captures").string(), "--size", size.Text()},
                             out.string(), display.name());
    ProgramReaper reaper{game};
    Person person(display.name(), out, root, game);
    person.width = size.width;
    person.height = size.height;
    ASSERT_TRUE(person.FindWindow(why)) << why;
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    for (const std::string& mark : marks) {
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(until - Clock::now()).count();
      ASSERT_TRUE(person.AnswerUntil(mark, static_cast<int>(std::max<long long>(left, 1)), why))
          << why << "\n" << ReadFile(out);
      std::string name = mark;
      std::replace(name.begin(), name.end(), ' ', '-');
      const std::filesystem::path picture = root / (name + "-" + size.Text() + ".png");
      ASSERT_EQ(RunProgram({TOWERS_X_PROBE, "shot", picture.string()}, display.name(), kProgramBound), 0);
      shots[mark] = LoadPng(picture);
      if (const char* keep = std::getenv("TOWERS_CAPTURE_DIR"); keep != nullptr && *keep != '\0') {
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(picture, std::filesystem::path(keep) / ("journey-" + picture.filename().string()),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
    int status = 0;
    if (quits) {
      // The last ask is answered; the game then ends by itself (and the
      // person saw it end).
      std::string ignored;
      person.AnswerUntil("never printed", kProgramBound, ignored);
      ASSERT_TRUE(person.ended_) << "the game did not end after the last click\n" << ReadFile(out);
      status = person.status_;
    } else {
      ASSERT_EQ(RunProgram({TOWERS_X_PROBE, "close", "Towers"}, display.name(), kProgramBound), 0);
      ASSERT_TRUE(WaitForEnd(game, kProgramBound, status)) << "the program did not end after its window was closed\n" << ReadFile(out);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out);
    output = ReadFile(out);
  }

  static platform::DecodedImage LoadPng(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    platform::DecodedImage image;
    platform::TryDecodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), image);
    return image;
  }

  // The rectangle "where NAME" printed (pixels, y up), as x, y, width, height.
  std::array<float, 4> Where(const std::string& name) const {
    std::array<float, 4> r{};
    const std::size_t at = output.find("where " + name + " ");
    if (at != std::string::npos) std::istringstream(output.substr(at + 7 + name.size())) >> r[0] >> r[1] >> r[2] >> r[3];
    return r;
  }

  // The colour of a shot at a point (pixels, y up).
  static std::array<int, 3> Pixel(const platform::DecodedImage& image, float x, float y) {
    const int px = std::clamp(static_cast<int>(x), 0, image.width - 1);
    const int py = std::clamp(image.height - 1 - static_cast<int>(y), 0, image.height - 1);
    const std::size_t i = (static_cast<std::size_t>(py) * image.width + px) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
  }

  std::map<std::string, platform::DecodedImage> shots;
  std::string output;
  platform::testing::ScopedEngine engine_;
};

// The settings panel opened from the title: a card group switched off there
// is kept; the panel's back button slides the mode menu in, whose settings
// button opens the panel again; closed to the title and opened again, its
// back button and the mode menu's local match lead to the match set-up with
// the groups stored.
TEST_P(ScreensJourney, TheSettingsFromTheTitleKeepTheCardGroupsTheModeMenuStores) {
  Play(R"(until scene Title 600
ask click SettingsOpener
# The panel slides in from above.
seconds 1
ask click RandomFilterFlagged
until setting RandomFilterFlagged "off" 20
ask click SettingsBackButton
ask click SettingsButton
# The panel slides in once the mode menu has slid away.
seconds 1.5
ask click SettingsTitleButton
ask click SettingsOpener
# The panel slides in from above.
seconds 1
ask click SettingsBackButton
seconds 1
ask click ModeButton1
until scene MatchSetup 600
expect setting RandomFilterFlagged "off"
expect setting RandomFilterBase "on"
echo journey done
)",
       {"journey done"});
}

// A match against the computer set up by clicks: the person's move shows
// "Tap to undo" on their panel, and a click there takes the move back (the
// match holds the moves it held before it).
TEST_P(ScreensJourney, TheTurnBubbleTakesBackTheMoveAgainstTheComputer) {
  Play(R"(until scene Title 600
ask click PlayButton
until scene Menu 600
ask click LocalModeButton
until scene MatchSetup 600
ask click SetupItem0
ask click PageSwitchButton
ask click SetupItem0
ask click PlayerTwoTypeNext
expect text PlayerTwoType "COMPUTER"
ask click ConfirmButton
pref match.card1 ""
pref match.card2 ""
until scene Match 600
until object Board 120
turns 2 4
seconds 1
move 4
until text PlayerInfoLabel "build" 60
seconds 0.5
where Bubble0
echo undo offered
ask click Bubble0
until text PlayerInfoLabel "tap one of your workers" 120
echo journey done
)",
       {"undo offered", "journey done"});
  // The bubble showed on the person's panel, in its own colour, and is gone
  // once the move is taken back.
  const auto [x, y, w, h] = Where("Bubble0");
  ASSERT_GT(w, 0) << output;
  const auto teal = [](const std::array<int, 3>& c) {
    return std::abs(c[0] - 31) <= 12 && std::abs(c[1] - 107) <= 12 && std::abs(c[2] - 140) <= 12;
  };
  const auto offered = Pixel(shots["undo offered"], x + 4, y + 4), after = Pixel(shots["journey done"], x + 4, y + 4);
  EXPECT_TRUE(teal(offered)) << offered[0] << " " << offered[1] << " " << offered[2];
  EXPECT_FALSE(teal(after)) << "the bubble stayed after the undo";
}

// Three players set up by clicks from the mode menu: the player count
// clicked to three, the cards left out, the third player the computer
// (its caption says so); the match opens with three panels and is played to
// its end, where the result shows.
TEST_P(ScreensJourney, ThreePlayersSetUpByClicksPlayAWholeMatch) {
  Play(R"(until scene Title 600
ask click PlayButton
until scene Menu 600
ask click PlayersButton
until scene PlayerSetup 600
ask click PlayerCount
until text PlayerCount "3 players" 20
expect text Player3.mode "Computer: Steady"
expect text Player1.mode "Person"
ask click Player1.cardOption
ask click Player2.cardOption
ask click Player3.cardOption
ask click Player1.name
type "Ann"
ask click Player2.name
type "Ben"
ask click Player3.name
type "Cal"
echo set up
ask click PlayButton
until scene Match 600
until object Board 120
until object PanelC 200
play 7
seconds 3
echo journey done
)",
       {"set up", "journey done"});
  EXPECT_NE(output.find("to the end of the match"), std::string::npos) << output;
}

// The language chosen on the settings panel: every shown caption of the
// title and the panel turns to it at once, the menu opened next speaks it,
// and the next start of the game begins in it; the first language is chosen
// back the same way.
TEST_P(ScreensJourney, TheLanguageChosenInTheSettingsTurnsTheScreensAndIsKept) {
  Play(R"(until scene Title 600
until text PlayButton "Play" 600
# The title's intro ends before its buttons take taps.
seconds 3
ask click SettingsOpener
# The panel slides in from above.
until object LanguageOtherButton 600
seconds 2
ask click LanguageOtherButton
until setting Localization.Language "German" 20
expect text SettingsBackButton "Zurück"
expect text PlayButton "Spielen"
expect text SettingsOpener "Einstellungen"
echo settings in the other language
ask click SettingsTitleButton
ask click PlayButton
until scene Menu 600
expect text LocalModeButton "Partie vor Ort"
expect text PlayersButton "Zwei oder drei Spieler"
echo journey done
)",
       {"settings in the other language", "journey done"});
  Play(R"(until scene Title 600
until text PlayButton "Spielen" 600
seconds 3
ask click SettingsOpener
until object LanguageBaseButton 600
seconds 2
ask click LanguageBaseButton
until setting Localization.Language "English" 20
expect text PlayButton "Play"
echo journey done
)",
       {"journey done"});
}

// Escape on the title asks whether to leave: "Stay" closes the question and
// the title goes on; asked again, "Leave" ends the game with exit code 0.
TEST_P(ScreensJourney, EscapeOnTheTitleAsksBeforeTheGameEnds) {
  Play(R"(until scene Title 600
until object PlayButton 1200
seconds 3
ask key escape
until object QuitPanel 60
seconds 1.5
expect text Message "LEAVE THE GAME?"
echo quit asked
ask click QuitStay
until gone QuitPanel 120
expect scene Title
ask key escape
until object QuitPanel 60
seconds 1.5
echo journey done
ask click QuitLeave
)",
       {"quit asked", "journey done"}, kJourneyBound, true);
}

// The analysis board from the menu's corner: the match scene opens with the
// analysis panel and its board editor; the one analysis switch is on while
// it is shown, and the menu's local match stores it off again.
TEST_P(ScreensJourney, TheAnalysisBoardOpensFromTheMenuWithItsEditor) {
  Play(R"(until scene Title 600
ask click PlayButton
until scene Menu 600
ask click AnalysisButton
until scene Match 600
until object Board 120
until object ExecuteButton 120
expect object CellField1
expect setting mode.analysis "true"
seconds 2
echo journey done
)",
       {"journey done"});
}

// The settings' records button leads to the records; back through the menu
// to the title, the settings open again (the panel's open state went with
// the title it was open on).
TEST_P(ScreensJourney, TheSettingsOpenAgainAfterTheRecordsTheyLedTo) {
  Play(R"(until scene Title 600
until object PlayButton 1200
seconds 4
ask click SettingsOpener
seconds 2
ask click RecordsButton
until scene Records 600
seconds 2
ask click ListBackButton
until scene Menu 900
seconds 3
ask click HomeButton
until scene Title 900
seconds 4
ask click SettingsOpener
seconds 2
ask click RandomFilterFlagged
until setting RandomFilterFlagged "off" 20
echo journey done
)",
       {"journey done"});
}

// The challenge map from the mode menu: its top bar shows the restarts a
// stage may use, as a full bar with its count and the words that they are
// full (the refill service fills them at every start).
TEST_P(ScreensJourney, TheChallengeMapShowsTheRestartsLeft) {
  Play(R"(until scene Title 600
ask click PlayButton
until scene Menu 600
ask click GalleryModeButton
until scene CardGallery 900
until object RefillCounter 120
until text RefillCount "15" 60
expect text RefillTime "Full"
expect text RefillCaption "Restarts"
expect setting RefillCounter "100"
seconds 1
where RefillCounter
echo journey done
)",
       {"journey done"});
  // The bar is drawn filled: its middle shows the fill's green.
  const auto [x, y, w, h] = Where("RefillCounter");
  ASSERT_GT(w, 0) << output;
  const auto c = Pixel(shots["journey done"], x + w * 0.15f, y + h * 0.5f);
  EXPECT_GT(c[1], c[0] + 40) << c[0] << " " << c[1] << " " << c[2];
}

// The sound level set on a match's options is kept: the challenge map's
// first visit leaves it, and the next match's options show it.
TEST_P(ScreensJourney, TheSoundLevelChosenInAMatchIsKeptForTheNext) {
  const std::string toAMatch = R"(ask click LocalModeButton
until scene MatchSetup 600
ask click SetupItem0
ask click PageSwitchButton
ask click SetupItem0
ask click ConfirmButton
pref match.card1 ""
pref match.card2 ""
until scene Match 600
until object Board 120
until usable OptionsButton 600
seconds 2
ask click OptionsButton
# The options pause the match's time: frames pass, not game seconds.
wait 30
)";
  Play("until scene Title 600\nask click PlayButton\nuntil scene Menu 600\n" + toAMatch + R"(ask click SoundVolume
until setting SoundVolume "0.15..0.35" 20
echo sound lowered
ask click Leave
# The question whether to leave a match under way.
ask click Confirm
until scene Menu 1200
expect setting SoundVolume "0.15..0.35"
# The challenge map's first visit keeps it too.
seconds 2
ask click GalleryModeButton
until scene CardGallery 900
until object NodeMeadow 120
seconds 1
expect setting SoundVolume "0.15..0.35"
ask click BackButton
until scene Menu 900
seconds 2
)" + toAMatch + R"(expect setting SoundVolume "0.15..0.35"
echo journey done
)",
       {"sound lowered", "journey done"});
}

// Every control on every screen a person reaches from the title, clicked
// where it is drawn: each must do something a person sees (another screen,
// a panel, a changed caption or switch). The screens are entered by clicks
// from the title; after each click the crawl loads that screen again. The
// language buttons are left to the language journey. Long (some minutes per
// size): run with TOWERS_CRAWLER=1.
TEST_P(ScreensJourney, EveryControlFromTheTitleDoesSomething) {
  if (std::getenv("TOWERS_CRAWLER") == nullptr) GTEST_SKIP() << "the crawler runs with TOWERS_CRAWLER=1";
  // From the title to the menu, the way a person goes.
  const std::string toTheMenu = R"(scene Title
until object PlayButton 1200
seconds 4
ask click PlayButton
until scene Menu 600
seconds 3
)";
  Play(R"(until scene Title 600
until object PlayButton 1200
seconds 4
crawl
# Each walk ends on the screen loaded again; its intro ends first.
seconds 3
ask click SettingsOpener
seconds 3
crawl via=SettingsOpener PlayButton OptionsButton CardSelectionButton SoundButton LanguageBaseButton LanguageOtherButton
seconds 3
ask click SoundButton
# The sound panel stops the game's time: frames pass, not game seconds.
wait 60
crawl via=SoundButton PlayButton OptionsButton CardSelectionButton SettingsOpener
echo title crawled
ask click PlayButton
until scene Menu 600
seconds 3
crawl
seconds 2
ask click OnlineModeButton
seconds 3
crawl via=OnlineModeButton LocalModeButton GalleryModeButton PlayersButton AnalysisButton HomeButton GuidedToggle
seconds 2
ask click LocalModeButton
until scene MatchSetup 600
seconds 3
crawl
)" + toTheMenu + R"(ask click PlayersButton
until scene PlayerSetup 600
seconds 3
crawl
)" + toTheMenu + R"(ask click GalleryModeButton
until scene CardGallery 900
seconds 3
crawl
scene Title
until object PlayButton 1200
seconds 4
ask click OptionsButton
until scene Records 600
seconds 3
crawl
scene Title
until object PlayButton 1200
seconds 4
ask click CardSelectionButton
until scene CardSelection 600
seconds 3
crawl
)" + toTheMenu + R"(ask click LocalModeButton
until scene MatchSetup 600
ask click SetupItem0
ask click PageSwitchButton
ask click SetupItem0
ask click ConfirmButton
until scene Match 600
until object Board 120
until usable OptionsButton 600
seconds 3
crawl
until usable OptionsButton 600
seconds 2
ask click OptionsButton
wait 40
crawl via=OptionsButton
echo journey done
)",
       {"title crawled", "journey done"}, 2400);
  // Every control must do something a person sees.
  std::istringstream lines(output);
  int walks = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("crawled ", 0) == 0) ++walks;
    const std::size_t at = line.find(": did nothing");
    if (line.rfind("crawl ", 0) != 0 || at == std::string::npos) continue;
    const std::string control = line.substr(6, at - 6);
    ADD_FAILURE() << "a control that does nothing: " << control;
  }
  EXPECT_EQ(walks, 12) << output;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensJourney, ::testing::Values(Size{1280, 720}, Size{750, 1334}),
                         [](const auto& info) { return info.param.Text(); });

#else

TEST(ScreensJourney, Skipped) { GTEST_SKIP() << "this build has no window or no X screen probe (SDL2 or libX11 missing)"; }

#endif

}  // namespace
}  // namespace game_app
