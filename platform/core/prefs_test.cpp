/*
 * Exercises the preference store through its public calls and the bytes of its file, then the data
 * folder, the device values and atomic file replacement. Most tests share a fixture whose engine
 * supplies the data folder: they put text there, call Reload so the store reads it, and compare
 * values, the load report and the log. Tests of frame-end saving wait for the background writer
 * before they look at the file, since a frame only hands its changes over. Engine::Reset plays the
 * part of a restart, after which the tests name the data folder again.
 */
#include "platform/core/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/core/world.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each one runs with its own engine member.
class PrefsTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
  std::string File() const { return (fs::path(engine.dataFolder()) / "prefs.txt").string(); }
  // Replaces the file behind the store's back; the store notices only at its next Reload. The
  // temporary stream closes at the end of the statement, so the text has left its buffer before
  // the caller goes on.
  void Write(const std::string& text) {
    std::ofstream(File(), std::ios::binary) << text;
  }
};

TEST_F(PrefsTest, TypedValuesDefaultsAndDeletion) {
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  PlayerPrefs::SetInt("coins", 42);
  PlayerPrefs::SetFloat("volume", 0.8f);
  PlayerPrefs::SetString("name", "tab\there\nnew line \\ back");
  EXPECT_TRUE(PlayerPrefs::HasKey("coins"));
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 42);
  EXPECT_EQ(PlayerPrefs::GetFloat("coins", -1), -1);  // stored as an int
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.8f);
  PlayerPrefs::DeleteKey("coins");
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
}

TEST_F(PrefsTest, ValuesSurviveAReload) {
  PlayerPrefs::SetInt("coins", -7);
  PlayerPrefs::SetFloat("volume", 0.1f);
  // Tab and newline are separators in the file and a backslash starts an escape, so this text
  // comes back unchanged only if writing and reading agree on the escaping.
  PlayerPrefs::SetString("name", "tab\there\nnew line \\ back");
  // The empty key is an ordinary key and has to survive the round trip too.
  PlayerPrefs::SetString("", "empty key");
  PlayerPrefs::Save();
  // Set after the Save, so it exists only in memory and Reload has to drop it.
  PlayerPrefs::SetInt("unsaved", 1);
  PlayerPrefs::SetAutoSave(false);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), -7);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);  // exact
  EXPECT_EQ(PlayerPrefs::GetString("name"), "tab\there\nnew line \\ back");
  EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
  // No temporaries are left behind.
  int files = 0;
  // Adds 1 for each name other than the device id, which is not part of the store. Only prefs.txt
  // should count; a leftover temporary would make the sum 2.
  for (const auto& e : fs::directory_iterator(engine.dataFolder())) files += e.path().filename() != "device-id";
  EXPECT_EQ(files, 1);
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, in which no entry
// is found.
std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PrefsTest, ChangesAreSavedAtTheEndOfTheFrameAndOnReset) {
  PlayerPrefs::SetInt("a", 1);
  Engine::Step();  // hands the change to the background writer
  // Without this wait the file could be read before the background writer has replaced it.
  detail::WaitForPrefsWriter();
  // An entry line is type, key and value with tabs between. Matching from the tab before the key
  // to the newline pins the whole value: 1 does not match 10.
  EXPECT_NE(ReadFile(File()).find("\ta\t1\n"), std::string::npos);
  // Frame-end saves come at most about once a second: the next frames keep
  // their change in memory, and a pause writes it at once.
  PlayerPrefs::SetInt("b", 2);
  Engine::RunFrames(5);
  detail::WaitForPrefsWriter();
  EXPECT_EQ(ReadFile(File()).find("\tb\t"), std::string::npos);
  Engine::SetApplicationPause(true);
  EXPECT_NE(ReadFile(File()).find("\tb\t2\n"), std::string::npos);
  PlayerPrefs::SetInt("b", 3);
  Engine::Reset();  // saves, then forgets
  // Points the store at the same folder again, so the values below are read from the file that
  // Reset saved.
  DataFolder::Set(engine.dataFolder());
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 3);
}

TEST_F(PrefsTest, KeysKeptInMemoryOnlyAreNeverWrittenAndSaveNothing) {
  PlayerPrefs::KeepInMemoryOnly("live.");
  PlayerPrefs::SetInt("kept", 1);
  PlayerPrefs::Save();
  // Taken after the Save and before the memory-only keys are set, so any write they cause shows up
  // as a difference.
  const std::string before = ReadFile(File());
  PlayerPrefs::SetString("live.status", "ready");
  PlayerPrefs::SetInt("live.count", 4);
  Engine::Step();
  detail::WaitForPrefsWriter();
  EXPECT_EQ(ReadFile(File()), before);  // nothing was written
  EXPECT_EQ(PlayerPrefs::GetString("live.status"), "ready");
  // A save for another change writes a whole store without them.
  PlayerPrefs::SetInt("kept", 2);
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  // The end line carries the number of entries. An undamaged report shows that the memory-only
  // keys were left out of that count as well as out of the lines.
  EXPECT_FALSE(PlayerPrefs::LoadReport().damaged);
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 2);
  EXPECT_FALSE(PlayerPrefs::HasKey("live.status"));
}

TEST_F(PrefsTest, ADamagedFileKeepsTheEntriesThatReadWholeAndIsKeptAside) {
  // One damaged text and what must be left of it. No case stores -1 as a value, so -1 can stand
  // for a missing key.
  struct Case {
    const char* text;
    int coins;  // what "coins" reads afterwards; -1: missing
    int kept, skipped;
  };
  // A whole file has a header, one line per entry and an end line with the entry count. Damage
  // need not cost a line: with one good entry and "end 2", the file is reported as damaged, yet 1
  // entry is kept and 0 lines are skipped. In the bad number case "abc" is skipped and the gems
  // line after it is still kept, giving 1 and 1.
  const Case cases[] = {
      {"", -1, 0, 0},                                              // empty
      {"not a prefs file\n", -1, 0, 1},                           // wrong header
      {"towers-prefs 1\ni\tcoins\t12\n", 12, 1, 0},               // cut short: no end line
      {"towers-prefs 1\ni\tcoins\t12\ns\tname\tAl", 12, 1, 1},    // cut inside the last line
      {"towers-prefs 1\ni\tcoins\tabc\ni\tgems\t4\nend\t2\n", -1, 1, 1},  // bad number
      {"towers-prefs 1\ni\tcoins\t12\nend\t2\n", 12, 1, 0},       // wrong count
      {"towers-prefs 1\nx\tcoins\t12\nend\t1\n", -1, 0, 1},       // unknown type
      {"towers-prefs 1\ns\tname\tbad\\q\ni\tcoins\t5\nend\t2\n", 5, 1, 1},  // bad escape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears the files set aside in the previous round too. If "prefs.txt.damaged" were still
    // there, the next one would get a numbered name and the keptAside check would fail.
    for (const auto& e : fs::directory_iterator(engine.dataFolder()))
      if (e.path().filename().string().rfind("prefs.txt", 0) == 0) fs::remove(e.path());
    Write(c.text);
    // Has to exist before Reload, which is what logs the warning.
    classlib::LogCapture log;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::HasKey("coins") ? PlayerPrefs::GetInt("coins") : -1, c.coins);
    // Two cases hold a "name" line, one cut short and one with a bad escape. Neither may leave a
    // partial value behind.
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "damaged"));
    const PlayerPrefsLoadReport report = PlayerPrefs::LoadReport();
    EXPECT_TRUE(report.damaged);
    EXPECT_EQ(report.keptEntries, c.kept);
    EXPECT_EQ(report.skippedLines, c.skipped);
    EXPECT_EQ(report.keptAside, File() + ".damaged");
    std::ifstream aside(File() + ".damaged", std::ios::binary);
    // The copy set aside must match the damaged text byte for byte, including the parts that could
    // not be read.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.text);
    // The store works on, and the next save replaces the bad file with what was kept.
    PlayerPrefs::SetInt("more", 3);
    PlayerPrefs::Save();
    // Reads back what Save wrote. The report describes the latest read, so it no longer speaks of
    // damage.
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::LoadReport().damaged);
    EXPECT_EQ(PlayerPrefs::GetInt("more"), 3);
    EXPECT_EQ(PlayerPrefs::HasKey("coins") ? PlayerPrefs::GetInt("coins") : -1, c.coins);
  }
  // A second damaged file does not replace the first one kept aside.
  Write("garbage\n");
  // The last round of the loop left its "prefs.txt.damaged" in place, so this file has to take the
  // name ending in "-2".
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::LoadReport().keptAside, File() + ".damaged-2");
  EXPECT_TRUE(fs::exists(File() + ".damaged"));
  // Not an error when the file has already been moved aside; either way the next Reload finds
  // none. A missing file brings a warning of its own, not the one for damage.
  fs::remove(File());
  classlib::LogCapture log;
  PlayerPrefs::Reload();
  EXPECT_FALSE(log.Contains(classlib::LogLevel::Warning, "damaged"));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "No preferences file"));
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(PrefsTest, AFileTooLargeToBeSettingsIsSetAsideUnreadAndReported) {
  // Well formed, but one value makes it larger than any store of settings.
  Write("towers-prefs 1\ni\tcoins\t12\ns\tbig\t" + std::string(PlayerPrefs::kMaxFileBytes, 'x') + "\nend\t2\n");
  // Measured before Reload moves the file, to show below that it was set aside in full.
  const std::uintmax_t size = fs::file_size(File());
  classlib::LogCapture log;
  PlayerPrefs::Reload();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "too large"));
  const PlayerPrefsLoadReport report = PlayerPrefs::LoadReport();
  EXPECT_TRUE(report.damaged);
  // The coins line is well formed and would be kept from a damaged file of normal size. Here the
  // size decides before any line is read.
  EXPECT_EQ(report.keptEntries, 0);
  EXPECT_EQ(report.keptAside, File() + ".damaged");
  EXPECT_EQ(fs::file_size(File() + ".damaged"), size);
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  PlayerPrefs::SetInt("coins", 1);
  PlayerPrefs::Save();
  // With one entry left, the header, the coins line and the end line take 15 + 10 + 6 = 31 bytes.
  EXPECT_LT(fs::file_size(File()), 100u);
}

TEST_F(PrefsTest, AFailedSaveRaisesThePreferenceError) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Save();
  fs::remove(File());
  fs::create_directory(File());  // a folder where the file should be: rename fails
  // A changed value is needed, because Save writes only when the store has changed.
  PlayerPrefs::SetInt("a", 2);
  EXPECT_THROW(PlayerPrefs::Save(), PlayerPrefsException);
  // With the folder gone, a later save can put its file in place again.
  fs::remove(File());
}

TEST(DataFolderTest, OptionEnvironmentAndDefault) {
  DataFolder::Set("");
  const char* old = std::getenv("TOWERS_DATA_DIR");
  // Copied at once, since the pointer from getenv may no longer be valid after setenv changes the
  // variable.
  const std::string saved = old ? old : "";
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  // Per process: other test runs may use the temporary folder at the same time.
  const auto tmp = fs::temp_directory_path() / ("towers-datafolder-test-" + std::to_string(::getpid()));
  ::setenv("TOWERS_DATA_DIR", tmp.c_str(), 1);
  EXPECT_EQ(DataFolder::path(), tmp.string());
  // Nothing in this test has created the folder, so asking for the path must have done it.
  EXPECT_TRUE(fs::is_directory(tmp));
  std::string a0 = "prog", a1 = "--data-dir=" + (tmp / "x").string(), a2 = "--other";
  // Laid out like the arguments of main, with a closing null that argc leaves out. The pointers
  // reach into the three strings, which must outlive the array.
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  int argc = 3;
  EXPECT_TRUE(DataFolder::ParseCommandLine(argc, argv));
  // The parser takes out the option it understood: argc drops from 3 to 2 and "--other" moves up
  // to position 1.
  EXPECT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "--other");
  // The option wins over the environment variable, which is still set here.
  EXPECT_EQ(DataFolder::path(), (tmp / "x").string());
  DataFolder::Set("");
  ::unsetenv("TOWERS_DATA_DIR");
  ::setenv("XDG_DATA_HOME", tmp.c_str(), 1);
  // This variable names a base folder shared by programs, so "towers" is added to it; the folders
  // given by the other two ways are used as they are.
  EXPECT_EQ(DataFolder::path(), (tmp / "towers").string());
  ::unsetenv("XDG_DATA_HOME");
  // The environment belongs to the whole process, so later tests would otherwise see this test's
  // values.
  if (!savedXdg.empty()) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (!saved.empty()) ::setenv("TOWERS_DATA_DIR", saved.c_str(), 1);
  fs::remove_all(tmp);
}

TEST(DataFolderTest, ARelativeFolderIsTakenFromTheWorkingFolderAndPreferencesAreSavedInIt) {
  testing::ScopedEngine engine;
  const fs::path before = fs::current_path();
  fs::current_path(engine.dataFolder());
  DataFolder::Set("relative-data");
  const fs::path expected = fs::path(engine.dataFolder()) / "relative-data";
  // The path comes back absolute, taken from the working folder set above.
  EXPECT_EQ(DataFolder::path(), expected.string());
  PlayerPrefs::Reload();
  PlayerPrefs::SetInt("kept", 7);
  EXPECT_NO_THROW(PlayerPrefs::Save());
  EXPECT_TRUE(fs::exists(expected / "prefs.txt"));
  // The working folder is also shared by the whole process and must be put back before other tests
  // use relative paths.
  fs::current_path(before);
  DataFolder::Set(engine.dataFolder());
  PlayerPrefs::Reload();
}

TEST(DeviceTest, DeviceIdIsKeptInTheDataFolder) {
  testing::ScopedEngine engine;
  const std::string id = SystemInfo::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 40u);
  // After the Reset the id has to come from the file, so getting the same one shows that it was
  // stored.
  Engine::Reset();
  DataFolder::Set(engine.dataFolder());
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
  // Text that is no valid id must be replaced by a new id of full length, with a warning, and not
  // handed out.
  std::ofstream(fs::path(engine.dataFolder()) / "device-id") << "garbage";
  Engine::Reset();
  DataFolder::Set(engine.dataFolder());
  classlib::LogCapture log;
  const std::string fresh = SystemInfo::deviceUniqueIdentifier();
  EXPECT_EQ(fresh.size(), 40u);
  EXPECT_NE(fresh, id);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "device id"));

  EXPECT_EQ(SystemInfo::operatingSystemFamily(), OperatingSystemFamily::Linux);
  EXPECT_FALSE(SystemInfo::deviceName().empty());
  SystemInfo::set_deviceModel("Tablet 7");
  EXPECT_EQ(SystemInfo::deviceModel(), "Tablet 7");
  Screen::set_orientation(ScreenOrientation::AutoRotation);
  Screen::set_sleepTimeout(SleepTimeout::NeverSleep);
  Screen::SetResolution(800, 600);
  Application::OpenURL("https://example.org/help");
  Application::set_internetReachability(NetworkReachability::NotReachable);
  iOS::Device::set_generation(static_cast<iOS::DeviceGeneration>(39));
  EXPECT_EQ(static_cast<int>(Screen::orientation()), 5);
  EXPECT_EQ(Screen::sleepTimeout(), -1);
  // The reported area follows the resolution set above.
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 800, 600));
  EXPECT_EQ(Application::openedUrls().size(), 1u);
  EXPECT_EQ(static_cast<int>(iOS::Device::generation()), 39);
  EXPECT_EQ(Application::persistentDataPath(), engine.dataFolder());
  // Everything set above must fall back to its default, so one run cannot affect the next.
  Engine::Reset();
  EXPECT_EQ(SystemInfo::deviceModel() == "Tablet 7", false);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_TRUE(Application::openedUrls().empty());
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(PrefsTest, ConcurrentWritersNeverLeaveATornFile) {
  // Two writers replace the same file over and over while a reader checks
  // that it always reads one whole version.
  const std::string file = File();
  // Different letters and lengths make a cut or mixed file unequal to both versions.
  const std::string a(20000, 'a'), b(30000, 'b');
  // Written before the reader starts, which would otherwise find no file, read an empty text and
  // count it as torn.
  DataFolder::WriteFileAtomically(file, a);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop) {
      std::ifstream in(file, std::ios::binary);
      // The extra parentheses keep this from being parsed as a function declaration.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text != a && text != b) ++torn;
    }
  });
  std::thread w1([&] {
    for (int i = 0; i < 40; ++i) DataFolder::WriteFileAtomically(file, a);
  });
  std::thread w2([&] {
    for (int i = 0; i < 40; ++i) DataFolder::WriteFileAtomically(file, b);
  });
  w1.join();
  w2.join();
  // Set only after both writers have finished, so the reader keeps checking for as long as files
  // are being replaced.
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);

  // The store itself may be used from several threads.
  std::vector<std::thread> users;
  for (int t = 0; t < 4; ++t)
    users.emplace_back([t] {
      const std::string mine = std::string(1, 'k').append(std::to_string(t));
      // Each thread reads a key that another one is writing: thread 0 reads k1 and thread 3 wraps
      // round to k0.
      const std::string next = std::string(1, 'k').append(std::to_string((t + 1) % 4));
      for (int i = 0; i < 200; ++i) {
        PlayerPrefs::SetInt(mine, i);
        (void)PlayerPrefs::GetInt(next);
      }
    });
  for (auto& u : users) u.join();
  // Only thread 3 writes k3, and its loop ends with i = 199, so the result does not depend on how
  // the threads interleave.
  EXPECT_EQ(PlayerPrefs::GetInt("k3"), 199);
}

}  // namespace
}  // namespace platform
