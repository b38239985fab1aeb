/*
 * Turns script text into a flat list of commands, checking it whole before a caller gets any of
 * it. LoadScript reads a file and passes its text to ParseScript, which cuts it into lines, has
 * each split into words, picks a branch by the first word and fills one Command. The small helpers
 * check word counts and numbers, and they and the branches report trouble through one function
 * that throws with the line number, so the first bad line ends the parse. Commands share a few
 * general fields, so what `frames`, `x` or `name` holds depends on the command's kind.
 */
#include "tools/game_app/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "classlib/errors.h"

namespace game_app {
namespace {

// Being [[noreturn]], it can stand as the last statement of a function that must return a value,
// as in ConditionOf.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw classlib::FormatError("script line " + std::to_string(line) + ": " + what);
}

// Splits a line into words; a double-quoted word keeps its spaces (inside
// quotes, a backslash before a quote or a backslash stands for that
// character). A hash outside quotes starts a comment.
std::vector<std::string> Words(const std::string& text, int line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // A carriage return counts as a space, so lines ending in CR LF give the same words as lines
    // ending in LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // A hash is looked for only where a word would start: `tap A #b` has a comment, while `tap
      // A#b` names the object "A#b".
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        // Before other characters a backslash is kept as it stands, so \n in quotes stays two
        // characters.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
          word += text[i + 1];
          i += 2;
        } else if (text[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += text[i++];
        }
      }
      if (!closed) Fail(line, "a quoted text has no closing quote");
      // Pushed even when empty: "" is a word of its own, which lets `expect setting a.b ""` ask
      // for an empty value.
      words.push_back(word);
    } else {
      // A bare word runs to the next space, tab or carriage return; a quote or hash inside it is
      // an ordinary character.
      std::string word;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') word += text[i++];
      words.push_back(word);
    }
  }
  return words;
}

// errno is cleared first because strtof sets it on a range error but does not reset it on success.
// The end pointer must reach the word's end, which refuses "12px", and isfinite refuses "nan" and
// "inf", which strtof reads as numbers. `what` names the value in the message.
float Number(const std::string& word, int line, const char* what) {
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(word.c_str(), &end);
  if (word.empty() || end != word.c_str() + word.size() || errno != 0 || !std::isfinite(v))
    Fail(line, std::string(what) + " must be a number, not '" + word + "'");
  return v;
}

// Also reads seeds, option numbers, turn counts, levels and taps, which therefore share the range
// 0 to kMaxWaitFrames and this error text. Passing through float loses nothing, as a float holds
// each whole number up to 16777216 exactly. 2.5 is refused because its floor is 2; "1e3" is taken
// as 1000.
int Frames(const std::string& word, int line) {
  const float v = Number(word, line, "a frame count");
  if (v < 0 || v != std::floor(v) || v > static_cast<float>(kMaxWaitFrames))
    Fail(line, "a frame count must be a whole number from 0 to " + std::to_string(kMaxWaitFrames) + ", not '" +
                   word + "'");
  return static_cast<int>(v);
}

// `least` and `most` count the words after the command, so `w` must hold at least the command
// itself; ParseScript skips lines without words before it gets here.
void Arity(const std::vector<std::string>& w, std::size_t least, std::size_t most, int line, const char* usage) {
  const std::size_t n = w.size() - 1;
  if (n < least || n > most) Fail(line, std::string("'") + w[0] + "' is written: " + usage);
}

Condition ConditionOf(const std::string& word, int line) {
  if (word == "scene") return Condition::Scene;
  if (word == "object") return Condition::Object;
  if (word == "gone") return Condition::Gone;
  if (word == "text") return Condition::Text;
  if (word == "setting") return Condition::Setting;
  if (word == "board") return Condition::Board;
  if (word == "usable") return Condition::Usable;
  Fail(line, "'" + word + "' is not something to wait for or check (scene, object, gone, usable, text, setting or board)");
}

// Shared by `until` (`waits` true) and `expect`. `c` comes in with its line and kind set and goes
// back with the condition added, so the caller must set the kind before the call. Word counts are
// checked here rather than by Arity, since they depend on the condition.
Command ParseCondition(const std::vector<std::string>& w, Command c, bool waits) {
  const int line = c.line;
  if (w.size() < 3)
    Fail(line, "'" + w[0] +
                   "' needs what to look for: scene NAME, object NAME, gone NAME, text NAME \"TEXT\" or setting KEY \"VALUE\"");
  c.condition = ConditionOf(w[1], line);
  c.name = w[2];
  // Index of the first word after the condition, where a frame count may stand. `until text
  // StatusLabel "Your turn" 90` has five words and `next` 4, so w[4] is the count; `until scene
  // Match` has three and `next` 3, so the default stays.
  std::size_t next = 3;
  if (c.condition == Condition::Text || c.condition == Condition::Setting) {
    if (w.size() < 4)
      Fail(line, c.condition == Condition::Text ? "'" + w[0] + " text' needs the object's name and the text it must show"
                                                : "'" + w[0] + " setting' needs the setting's key and the value it must hold");
    c.text = w[3];
    next = 4;
  }
  // The number of moves the match must hold.
  if (c.condition == Condition::Board) {
    const std::string& n = w[2];
    // Five digits at most keep stoi from overflowing and let the float hold the number exactly.
    // Asking for digits alone also refuses signs and fractions.
    if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos)
      Fail(line, "'board' needs the number of moves the match must hold, not '" + n + "'");
    c.x = static_cast<float>(std::stoi(n));
  }
  c.frames = waits ? kDefaultUntilFrames : 0;
  // One word past the condition is allowed for `until` and none for `expect`: `expect scene A 30`
  // has four words against a `next` of 3 and fails.
  if (w.size() > next + 1 || (!waits && w.size() > next))
    Fail(line, "too many words after '" + w[0] + " " + w[1] + "'");
  if (w.size() == next + 1) c.frames = Frames(w[next], line);
  return c;
}

}  // namespace

Script ParseScript(const std::string& source) {
  Script script;
  std::istringstream in(source);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    // Counted before blank and comment lines are skipped, so the number matches the line a person
    // sees in the script.
    ++line;
    std::vector<std::string> w = Words(text, line);
    if (w.empty()) continue;
    // A new Command for each line, so fields a branch leaves alone hold their defaults and nothing
    // carries over from the line before.
    Command c;
    c.line = line;
    const std::string& verb = w[0];
    if (verb == "tap" || verb == "touch") {
      const bool finger = verb == "touch";
      Arity(w, 1, 2, line, finger ? "touch X Y, or touch OBJECT" : "tap X Y, or tap OBJECT");
      // The word count alone tells a point from an object: `tap 640` is a tap on an object named
      // "640", not half a point.
      if (w.size() == 3) {
        c.kind = finger ? CommandKind::TouchPoint : CommandKind::TapPoint;
        c.x = Number(w[1], line, "x");
        c.y = Number(w[2], line, "y");
      } else {
        c.kind = finger ? CommandKind::TouchObject : CommandKind::TapObject;
        c.name = w[1];
      }
    } else if (verb == "swipe") {
      Arity(w, 4, 5, line, "swipe X1 Y1 X2 Y2 [FRAMES]");
      c.kind = CommandKind::Swipe;
      c.x = Number(w[1], line, "x1");
      c.y = Number(w[2], line, "y1");
      c.x2 = Number(w[3], line, "x2");
      c.y2 = Number(w[4], line, "y2");
      c.frames = w.size() == 6 ? Frames(w[5], line) : 10;
      if (c.frames < 1) Fail(line, "a swipe takes at least one frame");
    } else if (verb == "choose") {
      Arity(w, 2, 2, line, "choose OBJECT OPTION");
      c.kind = CommandKind::Choose;
      c.name = w[1];
      c.frames = Frames(w[2], line);  // the option, from 0
    } else if (verb == "key") {
      Arity(w, 1, 1, line, "key NAME");
      c.kind = CommandKind::Key;
      c.name = w[1];
    } else if (verb == "type") {
      Arity(w, 1, 1, line, "type \"TEXT\"");
      c.kind = CommandKind::Type;
      c.text = w[1];
    } else if (verb == "wait") {
      Arity(w, 1, 1, line, "wait FRAMES");
      c.kind = CommandKind::Wait;
      c.frames = Frames(w[1], line);
    } else if (verb == "seconds") {
      Arity(w, 1, 1, line, "seconds S");
      c.kind = CommandKind::Seconds;
      c.seconds = Number(w[1], line, "a number of seconds");
      if (c.seconds < 0 || c.seconds > 86400) Fail(line, "a wait in seconds must be from 0 to 86400");
    } else if (verb == "until") {
      c.kind = CommandKind::Until;
      c = ParseCondition(w, c, true);
    } else if (verb == "expect") {
      c.kind = CommandKind::Expect;
      c = ParseCondition(w, c, false);
    } else if (verb == "scene") {
      Arity(w, 1, 1, line, "scene NAME");
      c.kind = CommandKind::Scene;
      c.name = w[1];
    } else if (verb == "play") {
      // Works on a copy so that a closing "careful" can be taken off before the numbers are
      // counted by place. `play 1 2 3 careful` leaves three: seed 1, 2 turns, level 3. Anywhere
      // but last, "careful" is read as a number and refused.
      std::vector<std::string> args = w;
      if (args.size() >= 2 && args.back() == "careful") {
        c.text = "careful";
        args.pop_back();
      }
      Arity(args, 0, 3, line, "play [SEED] [TURNS] [LEVEL] [careful]");
      c.kind = CommandKind::Play;
      c.frames = args.size() >= 2 ? Frames(args[1], line) : 1;  // the seed
      c.x = args.size() >= 3 ? static_cast<float>(Frames(args[2], line)) : 200;  // most turns
      if (c.x < 1) Fail(line, "a match takes at least one turn");
      // The search level of the people's steps; -1: random legal steps.
      c.y = args.size() >= 4 ? static_cast<float>(Frames(args[3], line)) : -1;
      if (c.y > static_cast<float>(kMaxPlayLevel)) Fail(line, "the search level is 0 to " + std::to_string(kMaxPlayLevel));
    } else if (verb == "turns") {
      Arity(w, 1, 2, line, "turns COUNT [SEED]");
      c.kind = CommandKind::Turns;
      c.x = static_cast<float>(Frames(w[1], line));
      c.frames = w.size() == 3 ? Frames(w[2], line) : 1;  // the seed
    } else if (verb == "move") {
      Arity(w, 0, 1, line, "move [SEED]");
      c.kind = CommandKind::Move;
      c.frames = w.size() == 2 ? Frames(w[1], line) : 1;  // the seed
    } else if (verb == "guide") {
      Arity(w, 0, 1, line, "guide [TAPS]");
      c.kind = CommandKind::Guide;
      c.frames = w.size() == 2 ? Frames(w[1], line) : 1;  // the taps
      if (c.frames < 1) Fail(line, "the guide takes at least one tap");
    } else if (verb == "pref") {
      Arity(w, 2, 2, line, "pref KEY \"VALUE\"");
      c.kind = CommandKind::Pref;
      c.name = w[1];
      c.text = w[2];
    } else if (verb == "capture") {
      Arity(w, 0, 1, line, "capture [FILE]");
      c.kind = CommandKind::Capture;
      if (w.size() == 2) c.name = w[1];
      // With no FILE the name stays empty and passes. A slash anywhere is refused, so
      // "../outside.png" fails, as do the two folder names that hold no slash.
      if (c.name.find('/') != std::string::npos || c.name == "." || c.name == "..")
        Fail(line, "a capture file is a plain name inside the capture folder, not '" + c.name + "'");
    } else if (verb == "capture-every") {
      Arity(w, 1, 1, line, "capture-every FRAMES");
      c.kind = CommandKind::CaptureEvery;
      c.frames = Frames(w[1], line);
    } else if (verb == "layout") {
      Arity(w, 0, 0, line, "layout");
      c.kind = CommandKind::Layout;
    } else if (verb == "size") {
      Arity(w, 1, 1, line, "size WIDTHxHEIGHT");
      c.kind = CommandKind::Size;
      const std::string& v = w[1];
      const std::size_t x = v.find('x');
      int width = 0, height = 0;
      // The shape is checked before stoi sees the text: one x with digits on both sides. Eleven
      // characters leave at most nine digits a side, which fit an int, so stoi cannot throw. A bad
      // shape leaves both sizes 0, and the range check below refuses it with the same message.
      if (x != std::string::npos && x > 0 && x + 1 < v.size() && v.size() <= 11 &&
          v.find_first_not_of("0123456789x") == std::string::npos && v.find('x', x + 1) == std::string::npos) {
        width = std::stoi(v.substr(0, x));
        height = std::stoi(v.substr(x + 1));
      }
      if (width < 64 || height < 64 || width > 8192 || height > 8192)
        Fail(line, "a screen size is WIDTHxHEIGHT with each from 64 to 8192 pixels, not '" + v + "'");
      // The width travels in `frames` and the height in `x`. `ask size` differs: it needs `frames`
      // for its wait and uses `x` and `y`.
      c.frames = width;
      c.x = static_cast<float>(height);
    } else if (verb == "echo") {
      c.kind = CommandKind::Echo;
      // The words are joined by single spaces, so runs of spaces between them shrink to one;
      // spaces inside quotes stay.
      for (std::size_t i = 1; i < w.size(); ++i) c.name += (i > 1 ? " " : "") + w[i];
    } else if (verb == "where") {
      Arity(w, 1, 1, line, "where NAME");
      c.kind = CommandKind::Where;
      c.name = w[1];
    } else if (verb == "print") {
      Arity(w, 1, 2, line, "print NAME, or print setting KEY");
      c.kind = CommandKind::Print;
      if (w.size() == 3 && w[1] != "setting") Fail(line, "print takes NAME, or setting KEY");
      // Text here stands for printing a named object, Setting for printing a stored setting. The
      // last word is the name or key in both forms.
      c.condition = w.size() == 3 ? Condition::Setting : Condition::Text;
      c.name = w.back();
    } else if (verb == "names") {
      Arity(w, 0, 0, line, "names");
      c.kind = CommandKind::Names;
    } else if (verb == "crawl") {
      c.kind = CommandKind::Crawl;
      for (std::size_t i = 1; i < w.size(); ++i) c.text += (i > 1 ? " " : "") + w[i];
    } else if (verb == "ask") {
      c.kind = CommandKind::Ask;
      // A bare `ask` gives an empty word, which matches no branch and ends in the message listing
      // the forms.
      const std::string what = w.size() >= 2 ? w[1] : "";
      c.name = what;
      if (what == "click" || what == "key" || what == "size") {
        Arity(w, 2, 3, line, "ask click NAME [FRAMES], ask key NAME [FRAMES] or ask size WIDTHxHEIGHT [FRAMES]");
        c.text = w[2];
        c.frames = w.size() == 4 ? Frames(w[3], line) : 3600;
        if (what == "size") {
          const std::size_t x = c.text.find('x');
          int width = 0, height = 0;
          if (x != std::string::npos && x > 0 && x + 1 < c.text.size() && c.text.size() <= 11 &&
              c.text.find_first_not_of("0123456789x") == std::string::npos && c.text.find('x', x + 1) == std::string::npos) {
            width = std::stoi(c.text.substr(0, x));
            height = std::stoi(c.text.substr(x + 1));
          }
          if (width < 64 || height < 64 || width > 8192 || height > 8192)
            Fail(line, "a screen size is WIDTHxHEIGHT with each from 64 to 8192 pixels, not '" + c.text + "'");
          c.x = static_cast<float>(width);
          c.y = static_cast<float>(height);
        }
      } else if (what == "play") {
        // The card's own steps are played where offered with "powers" last.
        const bool powers = w.size() >= 3 && w.back() == "powers";
        // Taken off so the numbers keep their places. With `ask play 4 2 powers`, `w` is left with
        // four words: the seed is w[2] and the turns w[3]. The count below includes the word
        // "play", hence 1 to 3.
        if (powers) w.pop_back();
        Arity(w, 1, 3, line, "ask play [SEED] [TURNS] [powers]");
        c.frames = w.size() >= 3 ? Frames(w[2], line) : 1;                         // the seed
        c.x = w.size() >= 4 ? static_cast<float>(Frames(w[3], line)) : 200;         // most turns
        if (powers) c.text = "powers";
        if (c.x < 1) Fail(line, "a match takes at least one turn");
      } else {
        Fail(line, "'ask' asks the person for a click, a key, a window size or the match's steps: ask click NAME, "
                   "ask key NAME, ask size WIDTHxHEIGHT or ask play [SEED] [TURNS] [powers]");
      }
    } else if (verb == "then") {
      Arity(w, 1, 2, line, "then FILE [FRAMES]");
      c.kind = CommandKind::Then;
      c.name = w[1];
      c.frames = w.size() == 3 ? Frames(w[2], line) : kDefaultUntilFrames;
    } else if (verb == "quit") {
      Arity(w, 0, 0, line, "quit");
      c.kind = CommandKind::Quit;
    } else {
      Fail(line, "unknown command '" + verb +
                     "' (the commands: tap, touch, swipe, choose, key, type, wait, seconds, until, expect, scene, play, turns, move, pref, "
                     "capture, capture-every, layout, size, echo, where, names, ask, then, quit)");
    }
    // Reached only when the line passed its checks; a failure throws out of the function, so a
    // caller gets a whole script or none.
    script.commands.push_back(c);
  }
  return script;
}

Script LoadScript(const std::string& path) {
  // Binary mode passes the bytes on unchanged; Words deals with carriage returns.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw classlib::IoError("cannot read the script file '" + path + "'");
  std::ostringstream all;
  // Inserting an empty file's buffer sets the fail bit on `all`, but its text is then simply
  // empty, and the result is a script with no commands.
  all << in.rdbuf();
  return ParseScript(all.str());
}

}  // namespace game_app
