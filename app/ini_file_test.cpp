/*
 * Exercises IniFile from parsing to the file on disk. Most tests follow one path: open a text or
 * file, write or delete through the instance, flush or close, then compare the resulting text or
 * read it back. Where the stored form matters, a second IniFile parses the result, so the answers
 * come from the text and not from the writer's maps. The parse, flush and round-trip tests work on
 * strings in memory; those built on the fixture get a folder of their own and also check which
 * files are left in it.
 */
#include "app/ini_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "classlib/errors.h"
#include "platform/core/device.h"
#include "platform/core/testing.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Binary mode, so that line ends and byte-order marks are compared as they were written. A missing
// file gives an empty string just as an empty one does, so a test that cares about the difference
// has to check for existence as well.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a folder named after the random seed and the test, so that tests can list the
// folder and count what they left there.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("appcore_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown; its files under the same name would be read as
    // existing configurations and would upset the file counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST(IniParseTest, Grammar) {
  IniFile ini;
  // The line ends are mixed on purpose: \n, \r\n and a lone \r each end a line, which is what
  // makes A and a two separate keys of T.
  ini.OpenFromString(
      "a=1\n"
      "[S]\n"
      "b = 2\n"
      "k = v = w\n"
      "empty=\n"
      "=v\n"
      "; comment=not really\n"
      "x=first\n"
      "x=second\n"
      "[ sp]\n"
      "q=1\r\n"
      "[S]\n"
      "x=third\n"
      "late=1\n"
      "[]\n"
      "[T]\r"
      "A=upper\r"
      "a=lower\n");
  EXPECT_EQ(ini.ReadValue("S", "b", "d"), "2");
  EXPECT_EQ(ini.ReadValue("S", "k", "d"), "v = w");
  EXPECT_TRUE(ini.HasKey("S", "empty"));
  EXPECT_EQ(ini.ReadValue("S", "empty", "d"), "");
  // The line "=v" adds no key at all, not one with an empty name.
  EXPECT_FALSE(ini.HasKey("S", ""));
  EXPECT_EQ(ini.ReadValue("S", "; comment", "d"), "not really");  // no comment syntax
  EXPECT_EQ(ini.ReadValue("S", "x", "d"), "first");
  EXPECT_FALSE(ini.HasKey("S", "late"));  // repeated section contributes nothing
  // The name between the brackets is kept as it stands, leading space included; keys and values
  // are trimmed.
  EXPECT_TRUE(ini.HasSection(" sp"));
  EXPECT_EQ(ini.ReadValue(" sp", "q", "d"), "1");
  EXPECT_FALSE(ini.HasSection(""));
  EXPECT_EQ(ini.ReadValue("T", "A", "d"), "upper");
  EXPECT_EQ(ini.ReadValue("T", "a", "d"), "lower");
  EXPECT_EQ(ini.ReadValue("", "a", "none"), "none");  // before any section
  EXPECT_EQ(ini.ReadValue("missing", "a", "none"), "none");
}

TEST(IniParseTest, NumberReads) {
  IniFile ini;
  ini.OpenFromString("[N]\nthousand=1,000\nneg= -12 \nbig=3000000000\nword=abc\nhalf=1.5\nexp=1e3\n"
                     "paren=(7)\ndbl=2.5e-3\nflag=2\nzero=0\ntrue=True\n");
  EXPECT_EQ(ini.ReadInt32("N", "thousand", 0), 1000);
  // ReadInt is stricter than ReadInt32: the group comma in "1,000" that gave 1000 above is a
  // format error here.
  EXPECT_THROW(ini.ReadInt("N", "thousand", "0"), classlib::FormatError);
  EXPECT_EQ(ini.ReadInt("N", "neg", "0"), -12);
  EXPECT_EQ(ini.ReadInt("N", "missing", " 5 "), 5);
  EXPECT_THROW(ini.ReadInt("N", "big", "0"), classlib::OverflowError);
  // 3000000000 is above the 32-bit maximum of 2147483647. ReadInt raises for it, ReadInt32 falls
  // back to the default, and ReadInt64 below returns it.
  EXPECT_EQ(ini.ReadInt32("N", "big", -1), -1);
  EXPECT_EQ(ini.ReadInt64("N", "big", -1), 3000000000LL);
  EXPECT_EQ(ini.ReadInt32("N", "word", 9), 9);
  // "1.5" has a non-zero digit after the point, so it is no integer and the default comes back;
  // "1e3" below is one and gives 1000.
  EXPECT_EQ(ini.ReadInt32("N", "half", 9), 9);
  EXPECT_EQ(ini.ReadInt32("N", "exp", 9), 1000);
  // Parentheses mean a negative number, so "(7)" reads as -7.
  EXPECT_EQ(ini.ReadInt32("N", "paren", 9), -7);
  EXPECT_EQ(ini.ReadInt32("N", "missing", 9), 9);
  EXPECT_DOUBLE_EQ(ini.ReadDouble("N", "dbl", 0), 0.0025);
  EXPECT_DOUBLE_EQ(ini.ReadDouble("N", "thousand", 0), 1000.0);
  EXPECT_DOUBLE_EQ(ini.ReadDouble("N", "missing", 0.1), 0.1);
  EXPECT_TRUE(ini.ReadBool("N", "flag", false));
  EXPECT_FALSE(ini.ReadBool("N", "zero", true));
  EXPECT_FALSE(ini.ReadBool("N", "true", false));  // the value is not an integer text
  EXPECT_TRUE(ini.ReadBool("N", "missing", true));
}

TEST(IniParseTest, TypedWritesReadBack) {
  IniFile ini;
  ini.OpenFromString("");
  ini.WriteBool("W", "on", true);
  ini.WriteBool("W", "off", false);
  ini.WriteInt32("W", "i", -5);
  ini.WriteInt64("W", "l", -9000000000LL);
  ini.WriteDouble("W", "d", 0.1);
  ini.WriteBytes("W", "b", {10, 255});
  using namespace std::chrono;
  const IniFile::DateTime when = local_days{2026y / December / 21} + 14h + 5min + 9s;
  ini.WriteDateTime("W", "t", when);
  EXPECT_EQ(ini.ReadValue("W", "on", ""), "1");
  EXPECT_EQ(ini.ReadValue("W", "off", ""), "0");
  EXPECT_TRUE(ini.ReadBool("W", "on", false));
  EXPECT_FALSE(ini.ReadBool("W", "off", true));
  EXPECT_EQ(ini.ReadInt32("W", "i", 0), -5);
  EXPECT_EQ(ini.ReadInt64("W", "l", 0), -9000000000LL);
  EXPECT_EQ(ini.ReadValue("W", "d", ""), "0.1");
  EXPECT_DOUBLE_EQ(ini.ReadDouble("W", "d", 0), 0.1);
  // 15 digits, except where they would round past the largest double.
  for (const double big : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1.7976931348623e308}) {
    // Rounded to 15 digits, the largest double 1.7976931348623157e308 becomes
    // 1.79769313486232e308, which is too large for a double, so it needs more digits to read back.
    // 1.7976931348623e308 fits in 15 digits. The comparison below is exact, not approximate.
    ini.WriteDouble("W", "big", big);
    EXPECT_EQ(ini.ReadDouble("W", "big", 0), big) << ini.ReadValue("W", "big", "");
  }
  ini.WriteDouble("W", "big", 1.5e300);
  EXPECT_EQ(ini.ReadValue("W", "big", ""), "1.5E+300");
  EXPECT_EQ(ini.ReadValue("W", "b", ""), "0aff");
  EXPECT_EQ(ini.ReadBytes("W", "b", {}), (std::vector<std::uint8_t>{10, 255}));
  EXPECT_EQ(ini.ReadValue("W", "t", ""), "12/21/2026 14:05:09");
  EXPECT_EQ(ini.ReadDateTime("W", "t", {}), when);
  // The date parser has to accept the spaces inside the date and a 12-hour clock: 2:05:09 PM is
  // the same moment as 14:05:09.
  ini.WriteValue("W", "t2", " 12 / 21 / 2026  2:05:09 PM ");
  EXPECT_EQ(ini.ReadDateTime("W", "t2", {}), when);
  ini.WriteValue("W", "bad", "0g");
  // FromHex raises on a pair such as "0g"; the typed read turns that into the default.
  EXPECT_EQ(ini.ReadBytes("W", "bad", {1}), (std::vector<std::uint8_t>{1}));
  EXPECT_EQ(ini.ReadDateTime("W", "bad", when), when);
}

TEST(IniParseTest, Hex) {
  EXPECT_EQ(IniFile::ToHex({10, 255}), "0aff");
  EXPECT_EQ(IniFile::ToHex({}), "");
  EXPECT_TRUE(IniFile::FromHex("a").empty());
  // Both letter cases are accepted, and the unpaired fifth character is dropped without an error.
  EXPECT_EQ(IniFile::FromHex("0aFf1"), (std::vector<std::uint8_t>{10, 255}));
  EXPECT_THROW(IniFile::FromHex("zz"), classlib::FormatError);
}

// One rewrite: the text is opened, changed and flushed, and the outcome must equal the expected
// text to the character. The name identifies the case when it fails.
struct FlushCase {
  const char* name;
  const char* text;
  std::function<void(IniFile&)> change;
  const char* expected;
};

TEST(IniFlushTest, RewritesInPlace) {
  // The expected texts also pin down the blank lines. A key added to a last section leaves an
  // extra line end ("[S]\n" becomes "[S]\nk=2\n\n"), while one added ahead of another section
  // leaves a single blank line where the input had two.
  const FlushCase cases[] = {
      {"key outside sections survives", "a=1\n[S]\nb=2\n", [](IniFile& f) { f.WriteValue("S", "b", "3"); },
       "a=1\n[S]\nb=3\n"},
      {"existing key rewritten in place", "[S]\n  x = old  \n; note\n", [](IniFile& f) { f.WriteValue("S", "x", "5"); },
       "[S]\nx=5\n; note\n"},
      {"new key appended at the end of its section", "[S]\nb=2\n\n\n[T]\nc=1\n",
       [](IniFile& f) { f.WriteValue("S", "y", "7"); }, "[S]\nb=2\ny=7\n\n[T]\nc=1\n"},
      {"new section appended", "[S]\nb=2\n", [](IniFile& f) { f.WriteValue("T", "z", "1"); },
       "[S]\nb=2\n\n[T]\nz=1\n"},
      {"empty text starts with an empty line", "", [](IniFile& f) { f.WriteValue("T", "z", "1"); }, "\n[T]\nz=1\n"},
      {"two writes leave one line", "[S]\n", [](IniFile& f) {
         // Both writes come before the flush, so the second has to replace the first while it is
         // still pending.
         f.WriteValue("S", "k", "1");
         f.WriteValue("S", "k", "2");
       },
       "[S]\nk=2\n\n"},
      {"deleted section keeps its ignored lines", "[S]\n; c\nk=1\n\n[T]\nm=2\n",
       [](IniFile& f) { f.DeleteSection("S"); }, "; c\n\n[T]\nm=2\n"},
      {"deleted key vanishes", "[S]\nk=1\nl=2\n", [](IniFile& f) { f.DeleteKey("S", "k"); }, "[S]\nl=2\n"},
      {"later duplicates stay", "[S]\nx=1\nx=2\n", [](IniFile& f) { f.WriteValue("S", "x", "9"); },
       "[S]\nx=9\nx=2\n"},
      {"untouched lines come out trimmed", "  [S]  \r\n  k=1  \r\n", [](IniFile& f) { f.WriteValue("S", "n", "2"); },
       "[S]\nk=1\nn=2\n\n"},
  };
  for (const auto& c : cases) {
    IniFile ini;
    ini.OpenFromString(c.text);
    c.change(ini);
    ini.Flush();
    EXPECT_EQ(ini.Text().value_or("<none>"), c.expected) << c.name;
  }
}

// What a write stores reads back the same after a flush and a fresh parse
// (the value trimmed, as reading trims every value); what could not is refused
// and changes nothing.
TEST(IniRoundTripTest, AcceptedWritesReadBackAfterAFlush) {
  struct Write {
    const char* section;
    const char* key;
    const char* value;
    const char* read;
  };
  // The risky values are those that could be taken for other syntax. "a=b=c" survives because a
  // line is split at its first "=". "list[0]=[x]" ends with "]" but does not start with "[", and
  // "[open=value" and "[both]=" start with "[" but do not end with "]", so none of them reads as a
  // section header.
  const Write writes[] = {
      {"S", "k", "a=b=c", "a=b=c"},
      {"S", "spaced", "  inner  space\t", "inner  space"},
      {"S", "empty", "", ""},
      {"S", "list[0]", "[x]", "[x]"},
      {"S", "[open", "value", "value"},
      {"S", "[both]", "", ""},
      {"S", "; not a comment", "#", "#"},
      {"S", "tab\tinside", "v", "v"},
      {" spaced section ", "k", "1", "1"},
      {"[bracketed]", "k", "2", "2"},
      {"a]b", "k", "3", "3"},
      {"S", "\xC3\xA9", "\xE2\x82\xAC", "\xE2\x82\xAC"},
  };
  // With the empty start the flush has to create section S; with the other it adds to an S that
  // already has a key and a comment line.
  for (const char* start : {"", "[S]\nold=1\n; comment\n"}) {
    IniFile ini;
    ini.OpenFromString(start);
    for (const Write& w : writes) ini.WriteValue(w.section, w.key, w.value);
    ini.Flush();
    IniFile again;
    again.OpenFromString(ini.Text().value());
    for (const Write& w : writes) {
      EXPECT_EQ(again.ReadValue(w.section, w.key, "<missing>"), w.read)
          << "[" << w.section << "] " << w.key << " in:\n" << *ini.Text();
    }
  }
}

TEST(IniRoundTripTest, WritesThatWouldNotReadBackAreRefused) {
  // The reason is a part of the expected error text, so a write refused on the wrong grounds fails
  // too.
  struct Write {
    std::string section;
    std::string key;
    std::string value;
    const char* reason;
  };
  // What the refusals prevent: "one\nb=2" would read back as k=one plus a second key b, and key
  // "[k" with value "v]" would be stored as "[k=v]", a section header. The variant with trailing
  // spaces ends the same way once the value is trimmed.
  const Write writes[] = {
      {"S", "k", "one\nb=2", "a value may not hold a line break"},
      {"S", "k", "one\r", "a value may not hold a line break"},
      {"S", "a=b", "v", "a key may not hold \"=\""},
      {"S", "[k", "v]", "may not have a value that ends with \"]\""},
      {"S", "[k", "v]  ", "may not have a value that ends with \"]\""},
      {"S", "", "v", "a key may not be empty"},
      {"S", " k", "v", "white space"},
      {"S", "k\t", "v", "white space"},
      {"S", "k\nl", "v", "a key may not hold a line break"},
      {"", "k", "v", "a section name may not be empty"},
      {"S\n[T]", "k", "v", "a section name may not hold a line break"},
  };
  for (const Write& w : writes) {
    IniFile ini;
    ini.OpenFromString("[S]\nk=old\n");
    try {
      ini.WriteValue(w.section, w.key, w.value);
      ADD_FAILURE() << "accepted: [" << w.section << "] " << w.key << " = " << w.value;
    } catch (const classlib::ArgumentError& e) {
      EXPECT_NE(std::string(e.what()).find(w.reason), std::string::npos) << e.what();
      // Some of the refused names and values hold a line break themselves, and the message must
      // not carry it on.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "line break in the message: " << e.what();
    }
    EXPECT_EQ(ini.ReadValue("S", "k", ""), "old");
    EXPECT_FALSE(ini.HasSection(""));
    // A refused write that had still been recorded as pending would show up in the text here.
    ini.Flush();
    EXPECT_EQ(ini.Text(), "[S]\nk=old\n") << w.key;
  }
  // The typed writes go through the same check.
  IniFile ini;
  ini.OpenFromString("");
  EXPECT_THROW(ini.WriteInt32("", "k", 1), classlib::ArgumentError);
  EXPECT_THROW(ini.WriteBool("S", "a=b", true), classlib::ArgumentError);
}

TEST(IniRoundTripTest, ASectionEmptiedByDeleteKeyIsKeptOnFlush) {
  IniFile ini;
  ini.OpenFromString("[S]\nk=1\n");
  ini.WriteValue("New", "k", "1");
  // New is created and emptied before any flush, so its header has to be written although the text
  // never held the section.
  ini.DeleteKey("New", "k");
  ini.DeleteKey("S", "k");
  ASSERT_TRUE(ini.HasSection("New"));
  ini.Flush();
  EXPECT_EQ(ini.Text(), "[S]\n\n[New]\n");
  IniFile again;
  again.OpenFromString(ini.Text().value());
  EXPECT_TRUE(again.HasSection("S"));
  EXPECT_TRUE(again.HasSection("New"));
  EXPECT_FALSE(again.HasKey("New", "k"));
  // Deleted as a whole, it goes.
  ini.DeleteSection("New");
  ini.Flush();
  // The header of New is gone, but the blank line that was put before it stays.
  EXPECT_EQ(ini.Text(), "[S]\n\n");
}

TEST_F(IniFileTest, OpenCreatesFileAndCloseWritesIt) {
  const fs::path p = dir / "config.ini";
  IniFile ini;
  ini.Open(p.string());
  // Checked separately because ReadAll further down would give "" for a missing file too.
  EXPECT_TRUE(fs::exists(p));
  ini.WriteInt32("AI", "depth", 4);
  EXPECT_EQ(ReadAll(p), "");  // collected until the flush
  ini.Close();
  EXPECT_EQ(ReadAll(p), "\n[AI]\ndepth=4\n");
  EXPECT_FALSE(ini.Path().has_value());
  EXPECT_FALSE(ini.Text().has_value());

  IniFile again;
  again.Open(p.string());
  EXPECT_EQ(again.ReadInt32("AI", "depth", 0), 4);
  // No temporary files are left behind.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++files;
  }
  // Just config.ini; a temporary file left over from the rewrite would be counted as well.
  EXPECT_EQ(files, 1);
}

TEST_F(IniFileTest, FlushWithoutChangesDoesNotTouchTheFile) {
  const fs::path p = dir / "c.ini";
  { std::ofstream(p) << "[S]\n  k = 1 \n"; }
  IniFile ini;
  ini.Open(p.string());
  ini.Flush();
  // A rewrite would trim the second line to "k=1", so the surviving spaces show that the flush
  // wrote nothing.
  EXPECT_EQ(ReadAll(p), "[S]\n  k = 1 \n");
}

TEST_F(IniFileTest, AutoFlushAndByteOrderMarks) {
  const fs::path p = dir / "bom.ini";
  { std::ofstream(p, std::ios::binary) << "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n"; }
  IniFile ini;
  ini.Open(p.string());
  EXPECT_EQ(ini.ReadValue("S", "k", ""), "\xC3\xA9");
  // Hands the same text back just to turn auto-flush on. The path stays, so the next write reaches
  // the file without a call to Flush.
  ini.SetText(*ini.Text(), true);
  ini.WriteValue("S", "k", "2");
  EXPECT_EQ(ReadAll(p), "[S]\nk=2\n");  // written without a byte-order mark

  // Little-endian UTF-16: the two-byte mark and seven characters make 16 bytes. The length is
  // passed explicitly because the text holds zero bytes, at which a plain C string would end. The
  // last character, E9 00, must come back as the UTF-8 pair C3 A9.
  const fs::path p16 = dir / "utf16.ini";
  { std::ofstream(p16, std::ios::binary) << std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0", 16); }
  IniFile wide;
  wide.Open(p16.string());
  EXPECT_EQ(wide.ReadValue("S", "k", ""), "\xC3\xA9");
}

TEST_F(IniFileTest, FailedWriteKeepsOldFileAndPendingValues) {
  const fs::path sub = dir / "sub";
  fs::create_directories(sub);
  const fs::path p = sub / "c.ini";
  { std::ofstream(p) << "[S]\nk=1\n"; }
  IniFile ini;
  ini.Open(p.string());
  ini.WriteValue("S", "k", "2");
  // The folder is moved away and a plain file stands in its place: no
  // temporary can be created, as on a full or read-only disk.
  const fs::path moved = dir / "moved";
  fs::rename(sub, moved);
  { std::ofstream(sub) << "blocker"; }
  EXPECT_THROW(ini.Flush(), classlib::IoError);
  // The plain file has to go first, since a folder cannot be renamed onto it.
  fs::remove(sub);
  fs::rename(moved, sub);
  EXPECT_EQ(ReadAll(p), "[S]\nk=1\n");
  ini.Flush();  // still pending: the retry writes it
  EXPECT_EQ(ReadAll(p), "[S]\nk=2\n");
}

TEST_F(IniFileTest, DiskFullDuringTheRewriteKeepsTheOldFile) {
  const fs::path p = dir / "full.ini";
  { std::ofstream(p) << "[S]\nk=1\n"; }
  // In a child process, so that the file size limit (which makes writes fail
  // part-way, as a full disk does) touches nothing else.
  const pid_t pid = ::fork();
  // Both processes go on from here. The child reports through its exit code, as a failed
  // expectation in it would not reach the parent, and it leaves by _exit so that neither TearDown
  // nor the test runner's own ending runs twice.
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    IniFile ini;
    ini.Open(p.string());
    // Far more than the 512 bytes allowed below, so the write breaks off part-way instead of
    // failing at the start.
    ini.WriteValue("S", "k", std::string(4096, 'x'));
    // By default this signal ends the process; when it is ignored, the write returns an error that
    // Flush can turn into an IoError.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{512, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Exit codes: 0 for the expected IoError, 1 when the flush succeeds, 2 for any other
    // exception.
    int code = 1;  // no error: wrong
    try {
      ini.Flush();
    } catch (const classlib::IoError&) {
      code = 0;
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Fails when the child was ended by a signal, in which case there is no exit code to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed rewrite must raise an IoError";
  EXPECT_EQ(ReadAll(p), "[S]\nk=1\n");
  // No half-written temporary is left behind either.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"full.ini"});
}

TEST_F(IniFileTest, TextAssetCopyInDataFolder) {
  // The slash is needed because the asset's name is appended to the folder without a separator.
  const std::string folder = dir.string() + "/";
  const IniFile::TextAsset asset{"shipped.ini", "[S]\nk=shipped\n"};
  IniFile ini;
  ini.OpenTextAsset(&asset, folder);
  EXPECT_EQ(ini.ReadValue("S", "k", ""), "shipped");
  EXPECT_EQ(ini.Path().value_or(""), folder + "shipped.ini");
  ini.WriteValue("S", "k", "local");
  ini.Close();
  IniFile again;
  again.OpenTextAsset(&asset, folder);
  // The copy saved by Close takes precedence over the shipped text, which still says "shipped".
  EXPECT_EQ(again.ReadValue("S", "k", ""), "local");

  IniFile none;
  none.OpenTextAsset(nullptr, folder);
  EXPECT_EQ(none.ErrorCode(), 1);
  // The fallback "x" tells an empty text, which is expected, from no text at all.
  EXPECT_EQ(none.Text().value_or("x"), "");
}

TEST(IniEngineTest, ShippedTextAssetInThePersistentDataFolder) {
  platform::testing::ScopedEngine engine;
  platform::Resources::RegisterText("aiconfig", "[AI]\ndepth=3\n");
  const auto asset = platform::Resources::Load<platform::TextAsset>("aiconfig");
  ASSERT_NE(asset, nullptr);
  // The name is appended to the folder's path with no separator, so the copy
  // lies beside the test's data folder, where the engine's clean-up does not
  // reach. Removed before and after: a copy left by an earlier test process
  // of the same id (ids come round again on a busy machine) would be read in
  // place of the shipped text.
  struct RemovedCopy {
    std::string path;
    explicit RemovedCopy(std::string p) : path(std::move(p)) { Remove(); }
    ~RemovedCopy() { Remove(); }
    void Remove() const {
      std::error_code ec;
      // The error_code form does not throw on a failed removal; an exception leaving the
      // destructor would end the process.
      fs::remove(path, ec);
    }
  } copy(platform::Application::persistentDataPath() + asset->name());
  IniFile ini;
  ini.OpenTextAsset(asset);
  EXPECT_EQ(ini.ReadInt32("AI", "depth", 0), 3);
  EXPECT_EQ(ini.Path().value_or(""), platform::Application::persistentDataPath() + asset->name());
  ini.WriteInt32("AI", "depth", 5);
  ini.Close();
  IniFile again;
  again.OpenTextAsset(asset);
  EXPECT_EQ(again.ReadInt32("AI", "depth", 0), 5);
  IniFile none;
  none.OpenTextAsset(platform::Ref<platform::TextAsset>());
  EXPECT_EQ(none.ErrorCode(), 1);
}

// Four threads write, read and flush one instance at the same time, each with a key of its own, so
// the final values are known whatever the interleaving: the last i, 199.
TEST(IniConcurrencyTest, OperationsFromSeveralThreads) {
  IniFile ini;
  ini.OpenFromString("[S]\n");
  static const std::string keys[] = {"k0", "k1", "k2", "k3"};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&ini, t] {
      for (int i = 0; i < 200; ++i) {
        ini.WriteInt32("S", keys[t], i);
        (void)ini.ReadInt32("S", keys[t], 0);
        if (i % 50 == 0) ini.Flush();
      }
    });
  }
  for (auto& th : threads) th.join();
  // A thread's own last flush comes at i = 150, so without this one the text could lack the later
  // writes that the second instance looks for.
  ini.Flush();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(ini.ReadInt32("S", keys[t], 0), 199);
  IniFile reread;
  reread.OpenFromString(*ini.Text());
  for (int t = 0; t < 4; ++t) EXPECT_EQ(reread.ReadInt32("S", keys[t], 0), 199);
}

}  // namespace
}  // namespace app
