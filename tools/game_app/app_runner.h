#pragma once
// The game program's driver: starts the game on the engine layer, headless,
// in a data folder of the caller's choice, and plays a script of person-like
// input through it frame by frame, in real time or as fast as possible,
// capturing PNG frames on request.
#include <chrono>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "tools/game_app/script.h"

namespace game::scenes {
class MatchSceneDriver;
}

namespace game_app {

struct AppOptions {
  std::string dataFolder;  // empty: the usual data folder of the user
  // As fast as possible, each frame 1/framesPerSecond s of game time; else
  // frames are paced at framesPerSecond.
  bool fast = false;
  float framesPerSecond = 60;
  // Where captures go; empty: "captures" inside the data folder.
  std::string captureFolder;
  int maxFrames = -1;      // stop after this many frames; -1: no limit
  std::string firstScene;  // empty: the title scene
  int screenWidth = 1280;
  int screenHeight = 720;
  // Keeps running after the script ends (until quit or a stop signal).
  bool keepRunning = false;
  // In a desktop window (the screen its drawable, the person's mouse, keys
  // and fingers as input, each frame drawn into it) instead of headless;
  // the size above is the window's.
  bool window = false;
  // Seeds the engine's random sequence before the first scene and the
  // computer's searches, so that the screens' draws and the computer's
  // choices repeat (-1: from the clock, as on a device).
  int randomSeed = -1;
};

struct AppRun {
  // 0: the script ran to its end or quit; 1: a check or wait failed; 2: the
  // first scene is unknown; 3: no window could be opened.
  int exitCode = 0;
  int frames = 0;
  std::string error;  // why the script failed
  std::vector<std::string> captures;
  // Main-thread time of the frames (the work of a frame, not the pacing).
  double frameMedianMs = 0;
  double frameWorstMs = 0;
  // From the start of the run to the end of the first scene's first frame.
  double startupMs = 0;
};

// Starts the game on the current device without running a frame: the data
// folder, the screen size, the scenes, the first scene loaded. False (and the
// reason) when the first scene is unknown.
bool StartGame(const AppOptions& options, std::string& error);

// Starts the game on the current device and plays the script. Progress and
// failures are written to `out`. The engine is left as the run ended it
// (shut down).
AppRun RunGameApp(const AppOptions& options, const Script& script, std::ostream& out);

// Steps a script against the running engine: Advance is called between
// frames and injects the input of the next one.
class ScriptRunner {
 public:
  ScriptRunner(Script script, std::string captureFolder, std::ostream& out);
  ~ScriptRunner();
  // Called between frames, first before the first one: runs commands until
  // one needs frames to pass; returns false once the script has ended (or
  // failed, or quit).
  bool Advance();
  bool finished() const { return next_ >= script_.commands.size() || failed_ || quit_; }
  bool failed() const { return failed_; }
  bool quit() const { return quit_; }
  const std::string& error() const { return error_; }
  const std::vector<std::string>& captures() const { return captures_; }
  // Frames that have ended since the runner started.
  int frames() const { return framesSeen_; }
  // The script line of the command in progress; 0 once the script has ended.
  int currentLine() const { return finished() ? 0 : script_.commands[next_].line; }
  // True when the script has ended or only lets time pass from here on (its
  // last command is a plain wait): a frame limit may end it there.
  bool onlyTimeLeft() const {
    if (finished()) return true;
    const CommandKind kind = script_.commands[next_].kind;
    return next_ + 1 == script_.commands.size() && (kind == CommandKind::Wait || kind == CommandKind::Seconds);
  }

 private:
  bool Check(const Command& c, std::string& why) const;
  void Capture(const std::string& file);
  void Fail(const Command& c, const std::string& why);
  void InjectFingerTap(platform::Vector2 at, bool first);
  // `play` in an online match: true once the match is decided.
  bool PlayOnline(const Command& c, bool first);
  // `ask`: true once the person did what was asked.
  bool Ask(const Command& c, bool first);
  // `ask play`: true once the match is decided or the turns are played.
  bool AskPlay(const Command& c, bool first);
  // `crawl`: true once every control of the scene was clicked.
  bool Crawl(const Command& c, bool first);
  // Prints an ask line: "ask N " and the rest.
  void PrintAsk(const std::string& rest);

  Script script_;
  std::string captureFolder_;
  std::ostream& out_;
  std::size_t next_ = 0;
  // The command in progress: frames it has waited, the time it started.
  int waited_ = 0;
  bool started_ = false;
  float startTime_ = 0;
  int captureEvery_ = 0;
  int framesSeen_ = 0;
  bool advanced_ = false;
  platform::Vector2 touchAt_;
  bool failed_ = false;
  bool quit_ = false;
  std::string error_;
  std::vector<std::string> captures_;
  // An online `play` in progress: its driver, its draws, this seat's turns
  // and when it last stepped.
  std::unique_ptr<game::scenes::MatchSceneDriver> online_;
  std::mt19937 onlineRandom_;
  int onlineTurns_ = 0;
  int onlineCardStepTaps_ = 0;
  std::chrono::steady_clock::time_point onlineSince_;
  // When the rules engine first held the match decided (not yet shown).
  std::chrono::steady_clock::time_point onlineDecidedAt_;
  // The match's texts when a step was last seen, by either seat.
  std::size_t onlineTexts_ = 0;
  // The asks printed so far.
  int asks_ = 0;
  // An `ask play` in progress: its driver and draws, the person's turns, the
  // last step asked for (what, where, when, the match's texts then) and the
  // frames since the match last took a text.
  std::unique_ptr<game::scenes::MatchSceneDriver> guided_;
  std::mt19937 guidedRandom_;
  int guidedTurns_ = 0;
  std::string askedWhat_;
  platform::Vector2 askedAt_;
  std::chrono::steady_clock::time_point askedWhen_;
  std::size_t askedTexts_ = 0;
  int guidedIdle_ = 0;
  // How often the guided person drew another step for want of a click.
  int guidedRedraws_ = 0;
  // The last step taken was not the person's.
  bool guidedOtherMoved_ = true;
  // The clicks asked for since the match last took a step.
  int guidedRepeats_ = 0;
  // The walked token steps last seen (MatchSceneDriver::TokenSteps).
  int guidedTokenSteps_ = 0;
  // The history's length whose board `ask play` last found at rest and
  // showing the match (or said differs), and the frames it has differed.
  std::size_t guidedBoardAt_ = 0;
  int guidedBoardFrames_ = 0;
  static constexpr int kBoardAtRestFrames = 120;
  // When the match last took a step, a click was asked or a wait was noted:
  // an `ask play` that stands a while says what it waits for.
  std::chrono::steady_clock::time_point guidedNoted_;
  void WaitingNote(const std::string& what);
  // Frames the object of an `ask click` has stood still, taking taps.
  int stillFrames_ = 0;
  // Why the asked-for object was not clicked yet (for the failure message).
  std::string notYetWhy_;
  platform::Vector2 askedExtent_;
  // A `crawl` in progress: the scene, its controls, the one asked for, the
  // step it is at and when that began, what the screen showed before the
  // click and what changed there by itself, the controls that did nothing.
  struct CrawlState {
    std::string scene;
    std::vector<std::string> controls;
    std::size_t index = 0;
    int step = 0;
    float since = 0;
    int frames = 0;
    std::map<std::string, std::string> before;
    std::set<std::string> restless;
    std::vector<std::string> idle;
    // The controls that open what is walked, clicked again after each load.
    std::vector<std::string> via;
    std::size_t viaAt = 0;
    bool closing = false;
  };
  CrawlState crawl_;
};

}  // namespace game_app
