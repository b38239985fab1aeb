/*
 * Checks the script parser through its public functions, mostly by parsing short scripts given as
 * text and looking at the fields of the commands that come out. The tests fix which shared field
 * carries which value, such as a seed in `frames`, so moving a value to another field breaks them
 * even if the parser still accepts the same scripts. Refused scripts are checked by the words of
 * the error, and a missing file by its error type. No command is carried out, and the tests share
 * no state.
 */
#include "tools/game_app/script.h"

#include <gtest/gtest.h>

#include "classlib/errors.h"

namespace game_app {
namespace {

// One script with many kinds of command, checked in order, so the indexes below follow the
// script's lines less the comment and the blank one.
TEST(GameScript, ReadsEveryCommand) {
  const Script s = ParseScript(
      "# a match\n"
      "tap 640 360\n"
      "tap PlayButton   # by name\n"
      "swipe 900 300 300 300 6\n"
      "key Escape\n"
      "type \"two words \\\"quoted\\\"\"\n"
      "\n"
      "wait 30\n"
      "seconds 1.5\n"
      "until scene Match\n"
      "until text StatusLabel \"Your turn\" 90\n"
      "expect gone Popup\n"
      "scene Menu\n"
      "capture start.png\n"
      "capture\n"
      "capture-every 60\n"
      "echo all done\n"
      "quit\n");
  // Eighteen lines less two without a command. An ASSERT leaves the test on a wrong count, before
  // the indexing below could run past the end.
  ASSERT_EQ(s.commands.size(), 16u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, CommandKind::TapPoint);
  EXPECT_FLOAT_EQ(c[0].x, 640);
  EXPECT_FLOAT_EQ(c[0].y, 360);
  EXPECT_EQ(c[1].kind, CommandKind::TapObject);
  EXPECT_EQ(c[1].name, "PlayButton");
  EXPECT_EQ(c[2].kind, CommandKind::Swipe);
  EXPECT_EQ(c[2].frames, 6);
  EXPECT_FLOAT_EQ(c[2].x2, 300);
  EXPECT_EQ(c[3].name, "Escape");
  // After C++ unescapes the literal, the script holds \" around the inner word, and the parser
  // turns each pair into a plain quote.
  EXPECT_EQ(c[4].text, "two words \"quoted\"");
  EXPECT_EQ(c[5].frames, 30);
  EXPECT_EQ(c[5].line, 8);
  EXPECT_FLOAT_EQ(c[6].seconds, 1.5f);
  EXPECT_EQ(c[7].condition, Condition::Scene);
  EXPECT_EQ(c[7].frames, kDefaultUntilFrames);
  EXPECT_EQ(c[8].condition, Condition::Text);
  EXPECT_EQ(c[8].name, "StatusLabel");
  EXPECT_EQ(c[8].text, "Your turn");
  EXPECT_EQ(c[8].frames, 90);
  EXPECT_EQ(c[9].kind, CommandKind::Expect);
  EXPECT_EQ(c[9].condition, Condition::Gone);
  EXPECT_EQ(c[10].kind, CommandKind::Scene);
  EXPECT_EQ(c[11].name, "start.png");
  // `capture` without a file is accepted and leaves the name empty.
  EXPECT_EQ(c[12].name, "");
  EXPECT_EQ(c[13].frames, 60);
  EXPECT_EQ(c[14].name, "all done");
  EXPECT_EQ(c[15].kind, CommandKind::Quit);
}

// The crawl keeps its words (controls left out, the way into a panel) for
// the runner.
TEST(GameScript, ACrawlKeepsWhatItLeavesOutAndItsWayIn) {
  const Script s = ParseScript("crawl\ncrawl via=SettingsOpener PlayButton\n");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].kind, CommandKind::Crawl);
  EXPECT_EQ(s.commands[0].text, "");
  // The words come through as one text in the order written; the parser gives via= no meaning of
  // its own.
  EXPECT_EQ(s.commands[1].text, "via=SettingsOpener PlayButton");
}

// A person waits for a greyed-out button before tapping it.
TEST(GameScript, AUsableConditionNamesTheObject) {
  const Script s = ParseScript("until usable OptionsButton 300\nexpect usable Leave\n");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].condition, Condition::Usable);
  EXPECT_EQ(s.commands[0].name, "OptionsButton");
  EXPECT_EQ(s.commands[0].frames, 300);
  EXPECT_EQ(s.commands[1].kind, CommandKind::Expect);
  EXPECT_EQ(s.commands[1].condition, Condition::Usable);
}

// The second line shows that "" counts as a value: the setting form needs four words, and without
// the quoted empty one the line would be refused.
TEST(GameScript, ASettingConditionNamesTheKeyAndTheValue) {
  const Script s = ParseScript("until setting online.find \"taken\" 120\nexpect setting a.b \"\"\n");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].condition, Condition::Setting);
  EXPECT_EQ(s.commands[0].name, "online.find");
  EXPECT_EQ(s.commands[0].text, "taken");
  EXPECT_EQ(s.commands[0].frames, 120);
  EXPECT_EQ(s.commands[1].kind, CommandKind::Expect);
  EXPECT_EQ(s.commands[1].text, "");
}

// The seed is held in `frames`, the most turns in `x` and the search level in `y`. Left out, the
// seed is 1 and the level -1, which is outside what a script can write, since a level is read as a
// whole number from 0.
TEST(GameScript, PlayTakesASeedTurnsAndASearchLevel) {
  const Script s = ParseScript("play\nplay 4 50\nplay 4 50 5\n");
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].frames, 1);
  EXPECT_FLOAT_EQ(s.commands[0].y, -1);  // random legal steps
  EXPECT_EQ(s.commands[1].frames, 4);
  EXPECT_FLOAT_EQ(s.commands[1].x, 50);
  EXPECT_FLOAT_EQ(s.commands[1].y, -1);
  EXPECT_FLOAT_EQ(s.commands[2].y, 5);
}

// `name` holds the kind of ask and `text` what is asked for. A size is also split into `x` and
// `y`, while `frames` keeps the wait, 3600 unless given; for `ask play`, `frames` is the seed and
// `x` the most turns.
TEST(GameScript, AsksNameWhatThePersonIsAskedFor) {
  const Script s = ParseScript("ask click PlayButton\nask key escape 90\nask size 1040x480\nask play 4 2\n");
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_EQ(s.commands[0].name, "click");
  EXPECT_EQ(s.commands[0].text, "PlayButton");
  EXPECT_EQ(s.commands[0].frames, 3600);
  EXPECT_EQ(s.commands[1].frames, 90);
  EXPECT_FLOAT_EQ(s.commands[2].x, 1040);
  EXPECT_FLOAT_EQ(s.commands[2].y, 480);
  EXPECT_EQ(s.commands[3].name, "play");
  EXPECT_EQ(s.commands[3].frames, 4);
  EXPECT_FLOAT_EQ(s.commands[3].x, 2);
}

// The number of moves goes to `x`, which leaves `frames` for the wait: `until board 7 120` gives 7
// and 120.
TEST(GameScript, AMoveAndTheBoardCondition) {
  const Script s = ParseScript("move\nmove 9\nuntil board 7 120\nexpect board 6\n");
  ASSERT_EQ(s.commands.size(), 4u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, CommandKind::Move);
  EXPECT_EQ(c[0].frames, 1);
  EXPECT_EQ(c[1].frames, 9);
  EXPECT_EQ(c[2].kind, CommandKind::Until);
  EXPECT_EQ(c[2].condition, Condition::Board);
  EXPECT_FLOAT_EQ(c[2].x, 7);
  EXPECT_EQ(c[2].frames, 120);
  EXPECT_EQ(c[3].kind, CommandKind::Expect);
  EXPECT_FLOAT_EQ(c[3].x, 6);
}

TEST(GameScript, FingerTapsAndACarefulPlay) {
  const Script s = ParseScript("touch 10 20\ntouch SetupItem3\nplay 4 200 careful\nplay 7\n");
  ASSERT_EQ(s.commands.size(), 4u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, CommandKind::TouchPoint);
  EXPECT_FLOAT_EQ(c[0].y, 20);
  EXPECT_EQ(c[1].kind, CommandKind::TouchObject);
  EXPECT_EQ(c[1].name, "SetupItem3");
  EXPECT_EQ(c[2].kind, CommandKind::Play);
  EXPECT_EQ(c[2].frames, 4);
  EXPECT_FLOAT_EQ(c[2].x, 200);
  EXPECT_EQ(c[2].text, "careful");
  EXPECT_EQ(c[3].frames, 7);
  // "careful" on the line before does not carry over to this one.
  EXPECT_EQ(c[3].text, "");
  EXPECT_THROW(ParseScript("touch\n"), classlib::FormatError);
  // With "careful" taken off, four numbers are left where three at most are allowed.
  EXPECT_THROW(ParseScript("play 1 2 3 4 careful\n"), classlib::FormatError);
  // A search level and care go together.
  EXPECT_EQ(ParseScript("play 1 2 3 careful\n").commands[0].text, "careful");
}

TEST(GameScript, BadLinesAreNamedInTheError) {
  struct Case {
    const char* script;
    const char* says;
  };
  const Case cases[] = {
      {"tapp 1 2", "line 1: unknown command 'tapp'"},
      {"wait 1\ntap 1 2 3", "line 2: 'tap' is written: tap X Y, or tap OBJECT"},
      {"tap one 2", "x must be a number, not 'one'"},
      {"wait -3", "a frame count must be a whole number"},
      {"wait 2.5", "a frame count must be a whole number"},
      {"wait 99999999", "a frame count must be a whole number from 0 to 1000000"},
      {"until nothing X", "'nothing' is not something to wait for"},
      {"until text Label", "needs the object's name and the text"},
      {"until setting online.find", "needs the setting's key and the value"},
      {"expect scene A 30", "too many words after 'expect scene'"},
      {"type \"open", "has no closing quote"},
      {"capture ../outside.png", "a plain name inside the capture folder"},
      {"swipe 1 2 3 4 0", "at least one frame"},
      {"seconds nan", "must be a number"},
      {"quit now", "'quit' is written: quit"},
      {"play 1 10 8", "the search level is 0 to 7"},
      {"play 1 10 5 2", "'play' is written: play [SEED] [TURNS] [LEVEL]"},
      {"move 1 2", "'move' is written: move [SEED]"},
      {"guide 0", "the guide takes at least one tap"},
      {"guide 1 2", "'guide' is written: guide [TAPS]"},
      {"until board seven", "'board' needs the number of moves the match must hold, not 'seven'"},
      {"size 1280", "a screen size is WIDTHxHEIGHT"},
      {"size 12x720", "each from 64 to 8192 pixels, not '12x720'"},
      {"size 1280x720x2", "not '1280x720x2'"},
      {"layout now", "'layout' is written: layout"},
      {"ask", "'ask' asks the person for a click, a key, a window size or the match's steps"},
      {"ask click", "'ask' is written: ask click NAME [FRAMES]"},
      {"ask size 10x10", "a screen size is WIDTHxHEIGHT"},
      {"ask play 1 0", "a match takes at least one turn"},
      {"then", "'then' is written: then FILE [FRAMES]"},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.script);
      // Reached only when nothing was thrown. ADD_FAILURE marks the test failed but lets the
      // remaining cases run, and the script in the message tells which one it was.
      ADD_FAILURE() << c.script << " parsed";
    } catch (const classlib::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.script << " -> " << e.what();
    }
  }
}

// The file is opened before anything is parsed, so the error is an IoError and not the FormatError
// of a bad line.
TEST(GameScript, AMissingFileIsAnIoError) {
  EXPECT_THROW(LoadScript("/nonexistent/folder/script.txt"), classlib::IoError);
}

}  // namespace
}  // namespace game_app
