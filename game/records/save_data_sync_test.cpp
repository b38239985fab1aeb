/*
 * Runs the export and import of the saved values against an in-memory store and the record-list
 * file on disk. The fixture points the protected store at its own backend, and tests that need a
 * second device or a fresh store swap in another one halfway. The service's completions are called
 * by hand, since no service calls them here. The state of `SaveDataSync` is static and outlives a
 * test, so the completion test sets or clears what it relies on.
 */
#include "game/records/save_data_sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/prefs_backend.h"
#include "app/protected_prefs.h"
#include "app/refill_service.h"
#include "classlib/log.h"
#include "game/records/save_data_config.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/services/file_util.h"
#include "platform/services/social.h"

namespace game {
namespace {

namespace cfg = save_config;
using app::ProtectedPrefs;

class SaveDataSyncTest : public ::testing::Test {
 protected:
  SaveDataSyncTest() { ProtectedPrefs::SetBackend(&prefs); }
  // The destructor body runs before the members are destroyed, so the protected store lets go of
  // `prefs` while it still exists.
  ~SaveDataSyncTest() override { ProtectedPrefs::SetBackend(nullptr); }

  // Splits at each separator and keeps empty pieces: n separators give n + 1 items, so an empty
  // text gives one empty item and a trailing separator an empty last one.
  static std::vector<std::string> Items(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(cfg::kItemSeparator, start)) != std::string::npos;
         start = at + cfg::kItemSeparator.size()) {
      items.push_back(text.substr(start, at - start));
    }
    items.push_back(text.substr(start));
    return items;
  }
  // An empty last item leaves a trailing separator: A, B and an empty item become A, separator, B,
  // separator.
  static std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out.append(cfg::kItemSeparator);
      out.append(items[i]);
    }
    return out;
  }
  static std::string ReadFile(const std::string& path) { return platform::ReadFileIfExists(path).value_or("<absent>"); }

  platform::testing::ScopedEngine engine;
  app::MemoryPrefs prefs;
};

TEST_F(SaveDataSyncTest, TheKeyTableHas394DistinctKeysWhoseTypingFitsTheirValues) {
  const std::vector<std::string>& keys = SaveDataSync::keyTable();
  ASSERT_EQ(keys.size(), 394u);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 394u);
  EXPECT_EQ(keys[0], cfg::kFirstRunKey);
  EXPECT_EQ(keys[1], cfg::kSecondFirstRunKey);
  std::set<std::string> set(keys.begin(), keys.end());
  // The refill counter and the two typing keys are table keys.
  EXPECT_EQ(set.count(app::RefillService::Settings().counterKey), 1u);
  EXPECT_EQ(std::string(cfg::kIntRefillCounter), app::RefillService::Settings().counterKey);
  EXPECT_EQ(set.count(std::string(cfg::kIntPlain)), 1u);
  EXPECT_EQ(set.count(std::string(cfg::kFloatTyping)), 1u);
  EXPECT_EQ(SaveDataSync::KindOfKey(cfg::kFirstRunKey), SavedValueKind::Int);
  EXPECT_EQ(SaveDataSync::KindOfKey(cfg::kMusicVolumeKey), SavedValueKind::Float);
  EXPECT_EQ(SaveDataSync::KindOfKey(app::RefillService::Settings().startTimestampKey), SavedValueKind::Text);
  int texts = 0;
  for (const std::string& key : keys) {
    // The import cuts the text at separators and an item at its first "=", so a key holding either
    // could not be read back.
    EXPECT_EQ(key.find('='), std::string::npos) << key;
    EXPECT_EQ(key.find(cfg::kItemSeparator), std::string::npos) << key;
    texts += SaveDataSync::KindOfKey(key) == SavedValueKind::Text;
  }
  EXPECT_GT(texts, 66);
}

TEST_F(SaveDataSyncTest, ExportListsEveryKeyInOrderThenTheRecordListFile) {
  ProtectedPrefs::SetInt("WinCount", 12);
  ProtectedPrefs::SetFloat("MusicVolume", 0.25f);
  ProtectedPrefs::SetString("PlayerName", "Robin");
  prefs.SetInt("LossCount", 7);  // no integrity companions: exported as 0
  std::string text = SaveDataSync::ExportPrefs();
  // `rfind(x, 0)` can match only at position 0, so this is a prefix test; it also shows that the
  // text has no leading separator.
  ASSERT_EQ(text.rfind(std::string(cfg::kFirstRunKey) + "=", 0), 0u);
  std::vector<std::string> items = Items(text);
  ASSERT_EQ(items.size(), 394u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].rfind(SaveDataSync::keyTable()[i] + "=", 0), 0u) << items[i];
  }
  std::set<std::string> set(items.begin(), items.end());
  // Whole items are looked up, so these check the number format too: 0.25f must be written "0.25",
  // and SoundVolume, which was never stored, gives 0.
  EXPECT_EQ(set.count("WinCount=12"), 1u);
  EXPECT_EQ(set.count("MusicVolume=0.25"), 1u);
  EXPECT_EQ(set.count("PlayerName=Robin"), 1u);
  EXPECT_EQ(set.count("LossCount=0"), 1u);
  EXPECT_EQ(set.count("SoundVolume=0"), 1u);

  platform::WriteFileAtomic(SaveDataSync::RecordListPath(), "a=1\nb==2\n");
  items = Items(SaveDataSync::ExportPrefs());
  ASSERT_EQ(items.size(), 395u);
  EXPECT_EQ(items.back().rfind(std::string(cfg::kDataFileKey) + "=", 0), 0u);
  // The file's text holds three "=" of its own, yet the item has just the one after its key: the
  // content is written in a form without "=".
  EXPECT_EQ(std::count(items.back().begin(), items.back().end(), '='), 1);
}

TEST_F(SaveDataSyncTest, ExportThenImportOnAnotherDeviceRestoresValuesAndTheFile) {
  const std::string fileText = "first=entry\nsecond==entry=\n";
  platform::WriteFileAtomic(SaveDataSync::RecordListPath(), fileText);
  // A first-run flag of 1 keeps the import from setting the volumes to their defaults; with 0,
  // MusicVolume would come back as 1 instead of 0.1.
  ProtectedPrefs::SetInt("FirstLaunchCount", 1);
  ProtectedPrefs::SetInt("WinCount", 5);
  ProtectedPrefs::SetFloat("MusicVolume", 0.1f);
  ProtectedPrefs::SetString("PlayerName", "a=b=c");  // kept whole, not cut at "="
  ProtectedPrefs::SetString("Card.Hare.Mark", "done");
  const std::string text = SaveDataSync::ExportPrefs();

  // The second device has an empty store and no list file, so what is read below can only come
  // from the text.
  app::MemoryPrefs other;
  ProtectedPrefs::SetBackend(&other);
  std::filesystem::remove(SaveDataSync::RecordListPath());
  std::string error;
  ASSERT_TRUE(SaveDataSync::ImportPrefs(text, &error)) << error;
  EXPECT_EQ(ProtectedPrefs::GetInt("WinCount"), 5);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat("MusicVolume"), 0.1f);
  EXPECT_EQ(ProtectedPrefs::GetString("PlayerName"), "a=b=c");
  EXPECT_EQ(ProtectedPrefs::GetString("Card.Hare.Mark"), "done");
  EXPECT_EQ(ReadFile(SaveDataSync::RecordListPath()), fileText);
}

TEST_F(SaveDataSyncTest, RecordsAreNeverLoweredOtherIntegersAreReplaced) {
  ProtectedPrefs::SetInt("StreakBest", 9);
  ProtectedPrefs::SetInt("WinCount", 9);
  // StreakBest keeps the larger of the stored and the imported value, max(9, 4) = 9, while
  // WinCount takes the imported 4 although 9 was stored.
  ASSERT_TRUE(SaveDataSync::ImportPrefs(Join({"StreakBest=4", "WinCount=4", "OnlineStreakBest=3"})));
  EXPECT_EQ(ProtectedPrefs::GetInt("StreakBest"), 9);
  EXPECT_EQ(ProtectedPrefs::GetInt("WinCount"), 4);
  EXPECT_EQ(ProtectedPrefs::GetInt("OnlineStreakBest"), 3);  // not stored yet: stored
  ASSERT_TRUE(SaveDataSync::ImportPrefs(Join({"StreakBest=12"})));
  EXPECT_EQ(ProtectedPrefs::GetInt("StreakBest"), 12);
}

TEST_F(SaveDataSyncTest, EmptyFileMarkerDeletesTheRecordListAndWritesNone) {
  platform::WriteFileAtomic(SaveDataSync::RecordListPath(), "old");
  ASSERT_TRUE(SaveDataSync::ImportPrefs(std::string(cfg::kDataFileKey) + "=" + std::string(cfg::kEmptyFileMarker)));
  EXPECT_FALSE(std::filesystem::exists(SaveDataSync::RecordListPath()));
}

TEST_F(SaveDataSyncTest, ABadItemRefusesTheWholeImportAndWritesNothing) {
  platform::WriteFileAtomic(SaveDataSync::RecordListPath(), "old list");
  ProtectedPrefs::SetInt("WinCount", 3);
  // Each case puts a new WinCount and this file item before the bad one, so an import that wrote
  // while it read would leave 8 or "new list" behind.
  const std::string file = std::string(cfg::kDataFileKey) + "=new list";
  struct Case {
    std::string what;
    std::string text;
  };
  // 4294967296 is 2^32, which cut to 32 bits would pass as 0; "0,5" has a decimal comma where the
  // invariant format has a point.
  const std::vector<Case> cases = {
      {"an item without =", Join({"WinCount=8", file, "LossCount"})},
      {"a key outside the table", Join({"WinCount=8", file, "online.secret=1"})},
      {"a whole number with a fraction", Join({"WinCount=8", file, "LossCount=1.5"})},
      {"a number in another culture's format", Join({"WinCount=8", file, "MusicVolume=0,5"})},
      {"a number beyond 32 bits", Join({"WinCount=8", file, "LossCount=4294967296"})},
      {"a float that is not finite", Join({"WinCount=8", file, "MusicVolume=inf"})},
      {"an empty whole number", Join({"WinCount=8", file, "LossCount="})},
  };
  for (const Case& c : cases) {
    classlib::LogCapture log;
    std::string error;
    EXPECT_FALSE(SaveDataSync::ImportPrefs(c.text, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(ProtectedPrefs::GetInt("WinCount"), 3) << c.what;
    EXPECT_EQ(ReadFile(SaveDataSync::RecordListPath()), "old list") << c.what;
    EXPECT_FALSE(ProtectedPrefs::HasKey(std::string(cfg::kFirstRunKey))) << c.what;  // no defaults either
  }
}

TEST_F(SaveDataSyncTest, TrailingSeparatorIsHarmlessAndEmptyTextChangesNothing) {
  ASSERT_TRUE(SaveDataSync::ImportPrefs(Join({"WinCount=2", "LossCount=1", ""})));
  EXPECT_EQ(ProtectedPrefs::GetInt("WinCount"), 2);
  EXPECT_EQ(ProtectedPrefs::GetInt("LossCount"), 1);

  // The import above may have set the first-run flag in the fixture's store, so a fresh one is
  // needed to show that the empty text writes nothing.
  app::MemoryPrefs other;
  ProtectedPrefs::SetBackend(&other);
  ASSERT_TRUE(SaveDataSync::ImportPrefs(""));
  EXPECT_FALSE(ProtectedPrefs::HasKey(std::string(cfg::kFirstRunKey)));
}

TEST_F(SaveDataSyncTest, FirstLaunchDefaultsFollowAZeroFirstRunFlag) {
  ProtectedPrefs::SetFloat("MusicVolume", 0.3f);
  // The defaults win over both the stored and the imported volume: MusicVolume goes from 0.3 to 1
  // though the text does not name it, and SoundVolume ends at 1, not at the 0.5 given here.
  ASSERT_TRUE(SaveDataSync::ImportPrefs(Join({"FirstLaunchCount=0", "SoundVolume=0.5"})));
  EXPECT_EQ(ProtectedPrefs::GetInt("FirstLaunchCount"), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt("SecondLaunchCount"), 1);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat("MusicVolume"), 1.0f);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat("SoundVolume"), 1.0f);
  // A set flag keeps the volumes.
  ASSERT_TRUE(SaveDataSync::ImportPrefs(Join({"FirstLaunchCount=1", "SoundVolume=0.5"})));
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat("SoundVolume"), 0.5f);
}

TEST_F(SaveDataSyncTest, CompletionsPrepareThePayloadOrImportTheBytes) {
  classlib::LogCapture log;
  SaveDataSync::saving() = true;
  // The counter is static and is not reset here, so only the difference counts.
  const int before = SaveDataSync::openRequests();
  SaveDataSync::OpenSavedGame("towers-save");  // no service: counted only
  EXPECT_EQ(SaveDataSync::openRequests(), before + 1);
  EXPECT_TRUE(SaveDataSync::saving());

  // A payload left by an earlier open would make the check after the failed one meaningless.
  SaveDataSync::preparedPayload().reset();
  SaveDataSync::OnSavedGameOpened(0, std::make_shared<SaveDataSync::SavedGame>());
  EXPECT_FALSE(SaveDataSync::preparedPayload().has_value());
  EXPECT_TRUE(log.Contains(cfg::kOpenFailedMessage));

  ProtectedPrefs::SetInt("WinCount", 6);
  auto game = std::make_shared<SaveDataSync::SavedGame>(SaveDataSync::SavedGame{"towers-save"});
  // Status 1 is the success the completions act on; 0 above prepares no payload and 2 below
  // imports nothing.
  SaveDataSync::OnSavedGameOpened(1, game);
  EXPECT_EQ(SaveDataSync::openedGame(), game);
  ASSERT_TRUE(SaveDataSync::preparedPayload().has_value());
  EXPECT_EQ(SaveDataSync::preparedPayload()->playedTime, std::chrono::hours(12) + std::chrono::minutes(12) +
                                                             std::chrono::seconds(12));
  const std::vector<std::uint8_t> bytes = SaveDataSync::preparedPayload()->bytes;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), SaveDataSync::ExportPrefs());

  SaveDataSync::saving() = false;
  SaveDataSync::OnSavedGameOpened(1, game);
  EXPECT_TRUE(log.Contains(cfg::kLoadingMessage));

  // The stored 6 is overwritten first, so that its return can only come from the imported bytes.
  ProtectedPrefs::SetInt("WinCount", 0);
  SaveDataSync::OnSavedGameRead(2, bytes);
  EXPECT_EQ(ProtectedPrefs::GetInt("WinCount"), 0);
  SaveDataSync::OnSavedGameRead(1, bytes);
  EXPECT_EQ(ProtectedPrefs::GetInt("WinCount"), 6);
  // A refused text is reported, not raised into the service.
  const std::string bad = "WinCount";
  SaveDataSync::OnSavedGameRead(1, std::vector<std::uint8_t>(bad.begin(), bad.end()));
  EXPECT_TRUE(log.Contains(cfg::kImportRefusedMessage));
  SaveDataSync::OnSavedGameWritten(1);
  EXPECT_TRUE(log.Contains(cfg::kWriteOkMessage));
}

TEST_F(SaveDataSyncTest, ScoresAreReportedOnlyWhenSignedIn) {
  classlib::LogCapture log;
  SaveDataSync::ReportScore(42, "board");
  EXPECT_FALSE(log.Contains(cfg::kReportPrefix));
  platform::Social::localUser().Authenticate([](bool) {});
  // Gives the sign-in frames to complete in; the assertion after it stops the test if it did not.
  platform::Engine::RunFrames(3);
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  SaveDataSync::ReportScore(42, "board");
  platform::Engine::RunFrames(3);
  EXPECT_TRUE(log.Contains(std::string(cfg::kReportPrefix) + "42" + std::string(cfg::kReportInfix) + "board"));
}

TEST(SaveDataNumbersTest, InvariantTextsReadBack) {
  // The comparison is exact, not `EXPECT_FLOAT_EQ`: the text must give back the very same float,
  // and an empty result equals no number.
  for (float f : {0.0f, 1.0f, 0.1f, -2.5f, 123456.78f, 1e-7f}) {
    EXPECT_EQ(SaveDataSync::ParseFloat(SaveDataSync::FloatText(f)), f) << f;
  }
  EXPECT_EQ(SaveDataSync::ParseInt("-17"), -17);
  EXPECT_EQ(SaveDataSync::ParseInt("+5"), 5);
  // The whole text must be the number: "+5" and "-17" pass, while a leading blank or a trailing
  // letter gives no value.
  EXPECT_FALSE(SaveDataSync::ParseInt(" 5").has_value());
  EXPECT_FALSE(SaveDataSync::ParseInt("5x").has_value());
  EXPECT_FALSE(SaveDataSync::ParseFloat("nan").has_value());
}

}  // namespace
}  // namespace game
