#pragma once
// The input script of the game program: one command per line, read as a
// person's actions on the device (taps, swipes, keys, text), waits, checks
// and frame captures. '#' starts a comment; words are separated by spaces and
// a word in double quotes may hold spaces.
//
//   tap 640 360            a tap at a screen point (pixels, y up)
//   tap PlayButton         a tap on the named active object (its centre);
//   tap SetupItem*1        PREFIX*N: the N-th (from 0) active object whose
//                          name begins with PREFIX, in the order made
//   touch 640 360          a finger's tap at a screen point (touched, lifted
//   touch SetupItem3       the next frame), or on the named active object;
//                          for what reads touches rather than the mouse
//   swipe 900 300 300 300 [FRAMES]
//   choose OBJECT OPTION   a tap opens the named drop-down's list and its
//                          option OPTION (from 0) is chosen
//   key Escape             a key pressed and released (key names in any
//                          case, or key codes)
//   type "some text"       text typed into the focused field (which then
//                          ends its edit)
//   wait FRAMES            frames pass
//   seconds S              game seconds pass
//   until scene NAME [FRAMES]          waits (at most FRAMES, default 600)
//   until object NAME [FRAMES]         for an active object
//   until gone NAME [FRAMES]           for no active object of that name
//   until usable NAME [FRAMES]         for the active object to take a tap
//                                      (a button that is not greyed out)
//   until text NAME "TEXT" [FRAMES]    for the object's text to contain TEXT
//   until setting KEY "VALUE" [FRAMES] for a stored setting to hold VALUE
//                                      (numbers compared as numbers: "1"
//                                      matches a stored 1.0; "0.2..0.3"
//                                      a number in that range)
//   until board MOVES [FRAMES]         for the match to hold MOVES moves and
//                                      the board to show its position
//   expect scene|object|gone|text|setting ...  the same, checked at once
//   scene NAME             loads a scene
//   play [SEED] [TURNS] [LEVEL] [careful]
//                          plays the match on the board to its end as a
//                          person: each person's turn taps a legal move and
//                          build (chosen by SEED, or the steps a search of
//                          LEVEL finds), the computer's is waited for; a
//                          careful person never leaves the opponent a
//                          winning move it can see and climbs where it can
//                          (with LEVEL: the search's steps, unless they
//                          leave the opponent such a move);
//                          online only this device's seat is played, a
//                          turn at a time, with frames between
//   turns COUNT [SEED]     COUNT turns of the match as `play` plays them
//                          (people's by taps, the computer's waited for),
//                          the workers placed first when due; the match may
//                          go on after them or end sooner
//   move [SEED]            a person's move on the board by taps (the worker,
//                          then its target; the build is left to what
//                          follows), the workers placed first when due
//   guide [TAPS]           TAPS taps (default 1) of the tutorial's guided
//                          play, each on what its guide shows: the worker
//                          under its marker, the cell under its indicator
//                          or the cell it makes glow
//   pref KEY "VALUE"       stores a setting (a developer's shortcut past the
//                          set-up screens)
//   capture [FILE]         a PNG of this frame (in the capture folder)
//   capture-every FRAMES   a PNG every FRAMES frames (0: stop)
//   layout                 checks the screen as a person meets it: every
//                          shown control wholly on the screen, tappable at
//                          its middle, overlapping no other, every button
//                          with a caption, every text large enough (each
//                          fault is printed; any fault fails the script)
//   size WIDTHxHEIGHT      the screen takes that size (a window resized)
//   echo TEXT...           prints a line
//   where NAME             prints "where NAME X Y WIDTH HEIGHT": the named
//                          active object's rectangle on the screen (pixels,
//                          y up from the bottom-left), as a tap would find it
//   names                  prints "names: NAME ...": the active controls
//                          (buttons, sliders, fields) a tap can reach now
//   print NAME             prints 'print NAME "TEXT"': what the named
//                          active object shows (its text, or its children's)
//   print setting KEY      prints 'print setting KEY "VALUE"': the stored
//                          setting (empty when none is stored)
//   ask click NAME [FRAMES]  asks the person for a click: once the named
//                          object is on the screen, takes taps (a button:
//                          enabled and not greyed out) and has stood
//                          still for three
//                          frames, prints "ask N click X Y NAME" (N counts
//                          the asks; X, Y the point a tap on NAME hits,
//                          pixels, y up), then waits for a left click (press
//                          and release) anywhere; at most FRAMES in all
//                          (default 3600)
//   ask key NAME [FRAMES]  prints "ask N key NAME" and waits for that key
//   ask size WxH [FRAMES]  prints "ask N size W H" and waits for the screen
//                          (a window resized from outside) to take that size
//   ask play [SEED] [TURNS] [powers]
//                          the match on the board played by the person's
//                          clicks: whenever a person's step is due it prints
//                          "ask N click X Y WHAT" (where the camera sees the
//                          cell or worker to click, and what the click is
//                          for: place c3, worker b2, move b2->c3, build
//                          blok:c4; for an opening direction, direction
//                          north: the cell beside the centre that points
//                          at it that way (for a direction named after a
//                          build: the cell beside the worker that built,
//                          that way); button confirm the area token
//                          for the token its card's holder confirms before
//                          the placements; token walk c3 (tokn:d4), one free
//                          cell at a time, then button set the token here
//                          (tokn:d4) for the cell token its card's holder
//                          sets after the placements; choice [ring]:a1 for a
//                          set-up choice (after button Ring ([ring]:a1)
//                          where more than one kind of mark is offered);
//                          follower d2 for the worker that
//                          follows a move several may follow; button end
//                          the walk (b3->c4) where the first step of a
//                          move that may go on over several cells is held
//                          on the board and the planned move ends there;
//                          other worker blok:c3 using b2, then worker and
//                          build blok:c3 using b2 for a build named for
//                          the worker the selection rests on in its move
//                          state after both moves), asked again
//                          with a new N when the step
//                          is still due a second later or the point moved
//                          (a step six asks did not bring about is left
//                          for another, and not drawn again until the
//                          match takes a step);
//                          the computer's turns are waited for; a board
//                          still not showing the match's position a while
//                          after a step is said ("the board differs from
//                          the match after N steps: WHY"); ends when the
//                          match is decided ("the match is decided", then
//                          "moves TEXT..." with the whole match) or
//                          when the person's turn after TURNS of them (the
//                          placing of the workers is one) would begin;
//                          online only this device's seat is asked for;
//                          a wait of 10 s with nothing to ask prints "ask
//                          play waits 10 s for WHAT" (the legal texts and
//                          what holds the board);
//                          with "powers" the person plays the card's own
//                          steps where offered (its buttons clicked where
//                          drawn: "ask N click X Y button build first
//                          (blok:c3 using b2)", then the worker and cells)
//   crawl [SKIP...]        walks the controls of the scene shown: for each
//                          control a tap can reach (but those named), asks
//                          the person for a click on it as `ask click`
//                          does, waits 1.5 s and prints "crawl SCENE NAME:
//                          ..." with what the click did (another scene,
//                          objects come or go, or what they show changed:
//                          texts, places, colours, switches; what moves on
//                          its own before the click does not count) or
//                          "did nothing"; then loads the scene again and
//                          lets it settle before the next; ends with
//                          "crawled SCENE: N controls, M did nothing";
//                          a word via=A,B names the controls that open
//                          what is walked (a panel): they are asked for
//                          again after each load and not walked themselves
//   then FILE [FRAMES]     waits (at most FRAMES, default 600) for the
//                          file and goes on with the commands it holds: the
//                          one who answers the asks writes what the person
//                          does next once they have seen the screen (which
//                          of two roles a screen gave them, say)
//   quit                   ends the program
#include <string>
#include <vector>

namespace game_app {

enum class CommandKind {
  TapPoint,
  TapObject,
  TouchPoint,
  TouchObject,
  Swipe,
  Choose,
  Key,
  Type,
  Wait,
  Seconds,
  Until,
  Expect,
  Scene,
  Play,
  Turns,
  Move,
  Guide,
  Pref,
  Capture,
  CaptureEvery,
  Layout,
  Size,
  Echo,
  Where,
  Names,
  Print,
  Crawl,
  Ask,
  Then,
  Quit,
};

enum class Condition { Scene, Object, Gone, Text, Setting, Board, Usable };

struct Command {
  CommandKind kind = CommandKind::Wait;
  int line = 0;
  float x = 0, y = 0, x2 = 0, y2 = 0;
  float seconds = 0;
  int frames = 0;
  Condition condition = Condition::Scene;
  std::string name;  // object, scene, key, file or echoed text
  std::string text;  // typed text, or the text an object must show
};

struct Script {
  std::vector<Command> commands;
};

// Parses a script. Raises classlib::FormatError naming the line and what is
// wrong with it, in words a person writing the script understands.
Script ParseScript(const std::string& source);
// Reads and parses a script file; a file that cannot be read raises
// classlib::IoError.
Script LoadScript(const std::string& path);

// A match of two people on this device, straight past the set-up screens
// (the settings they would store), with the board up and settled.
inline constexpr const char* kTwoPeopleMatchScript =
    "pref match.playMode offline\n"
    "pref GameMode local\n"
    "pref menu.loadingCover shown\n"
    "pref match.playerCount 2\n"
    "pref Player2.mode Human\n"
    "scene Match\n"
    "until object Board 120\n"
    "wait 240\n";

// The longest a person's step may be waited for in `ask play`, in frames.
inline constexpr int kAskPlayStepFrames = 30000;

// The longest wait a script may ask for, so no script keeps the program
// waiting without a bound.
inline constexpr int kMaxWaitFrames = 1000000;
inline constexpr int kDefaultUntilFrames = 600;
// The highest search level a person's steps in `play` may use.
inline constexpr int kMaxPlayLevel = 7;

}  // namespace game_app
