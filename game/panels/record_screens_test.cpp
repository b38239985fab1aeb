// The records list screen played through taps: paging, deleting one record
// and clearing them all through the confirmation, what a row shows, and the
// missing and damaged file.
#include "game/panels/record_screens.h"

#include <gtest/gtest.h>

#include "game/names/board_config.h"

#include <filesystem>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/panels/title_panels_config.h"
#include "game/testing/records_scene_fixture.h"
#include "game/records/setup_entry.h"
#include "platform/services/file_util.h"

namespace game {
namespace {

namespace tc = title_config;
using testing::RecordsSceneFixture;

class RecordScreensTest : public ::testing::Test, public RecordsSceneFixture {
 protected:
  // n records named R0, R1 ... in the file.
  static void StoreRecords(int n) {
    RecordList list;
    for (int i = 0; i < n; ++i)
      list.entries.push_back(RecordEntry{i, "HARE", "OTTER", 1 + i % 5, 1 + i % 5, "R" + std::to_string(i), "s"});
    ASSERT_TRUE(list.Write());
  }
  static std::vector<std::string> StoredTexts() {
    std::vector<std::string> out;
    const std::optional<RecordList> stored = RecordList::Read();
    if (!stored) return out;
    for (const RecordEntry& e : stored->entries) out.push_back(e.firstText);
    return out;
  }
  // Taps the delete button of a slot's row and answers the confirmation.
  void DeleteInSlot(int slot, bool confirm) {
    Tap(DeleteButtonOfSlot(slot));
    ASSERT_NE(Object("DeleteConfirm(Clone)"), nullptr);
    Wait(0.5f);  // the overlay fades in
    Tap(confirm ? scenes::kOverlayConfirmName : scenes::kOverlayCancelName);
    Wait(0.7f);  // the fade out, then the reload
  }
};

TEST_F(RecordScreensTest, NineRecordsOpenOnTheLastPageAndPageBackAndForth) {
  StoreRecords(9);
  Open();
  EXPECT_EQ(PageLabel(), "3 / 3");
  EXPECT_EQ(VisibleRows(), (std::vector<std::string>{"R8"}));
  EXPECT_FALSE(Interactable(scenes::kNextPageName));
  EXPECT_TRUE(Interactable(scenes::kPreviousPageName));
  // Each slot holds the records 4 p + s in page order.
  EXPECT_EQ(list()->slots[0]->transform()->childCount(), 3);
  EXPECT_EQ(list()->slots[1]->transform()->childCount(), 2);

  Tap(scenes::kPreviousPageName);
  EXPECT_EQ(PageLabel(), "2 / 3");
  EXPECT_EQ(VisibleRows(), (std::vector<std::string>{"R4", "R5", "R6", "R7"}));
  Tap(scenes::kPreviousPageName);
  EXPECT_EQ(PageLabel(), "1 / 3");
  EXPECT_FALSE(Interactable(scenes::kPreviousPageName));
  // A tap on a button that is not usable does nothing.
  Tap(scenes::kPreviousPageName);
  EXPECT_EQ(PageLabel(), "1 / 3");
  Tap(scenes::kNextPageName);
  EXPECT_EQ(VisibleRows(), (std::vector<std::string>{"R4", "R5", "R6", "R7"}));
  EXPECT_FALSE(Capture("records_list.png").empty());
}

TEST_F(RecordScreensTest, ExactlyFourRecordsMakeOnePageWithBothPageButtonsOff) {
  StoreRecords(4);
  Open();
  EXPECT_EQ(PageLabel(), "1 / 1");
  EXPECT_EQ(VisibleRows().size(), 4u);
  EXPECT_FALSE(Interactable(scenes::kNextPageName));
  EXPECT_FALSE(Interactable(scenes::kPreviousPageName));
}

TEST_F(RecordScreensTest, DeletingARecordAsksFirstAndRebuildsTheListAtTheSamePage) {
  StoreRecords(9);
  Open();
  Tap(scenes::kPreviousPageName);
  Tap(scenes::kPreviousPageName);
  ASSERT_EQ(PageLabel(), "1 / 3");

  // Kept: nothing changes, and the overlay goes.
  DeleteInSlot(1, false);
  EXPECT_EQ(Object("DeleteConfirm(Clone)"), nullptr);
  EXPECT_EQ(StoredTexts().size(), 9u);

  // Deleted on page 0 while later pages exist: page 0 again, the later
  // records one place back.
  DeleteInSlot(1, true);
  EXPECT_EQ(Object("DeleteConfirm(Clone)"), nullptr);
  EXPECT_EQ(StoredTexts(), (std::vector<std::string>{"R0", "R2", "R3", "R4", "R5", "R6", "R7", "R8"}));
  EXPECT_EQ(PageLabel(), "1 / 2");
  EXPECT_EQ(VisibleRows(), (std::vector<std::string>{"R0", "R2", "R3", "R4"}));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);

  // The only record of the last page: the list shows the new last page.
  StoreRecords(9);
  Open();
  DeleteInSlot(0, true);
  EXPECT_EQ(StoredTexts().size(), 8u);
  EXPECT_EQ(PageLabel(), "2 / 2");
  EXPECT_EQ(VisibleRows(), (std::vector<std::string>{"R4", "R5", "R6", "R7"}));
  EXPECT_FALSE(Interactable(scenes::kNextPageName));
}

TEST_F(RecordScreensTest, TapsOnAClosingOverlayDoNothing) {
  StoreRecords(2);
  Open();
  Tap(DeleteButtonOfSlot(1));
  Wait(0.5f);
  const auto overlay = Object("DeleteConfirm(Clone)")->GetComponent<DeleteConfirmOverlay>();
  overlay->Cancel();
  EXPECT_TRUE(overlay->closing);
  overlay->Confirm();  // ignored: the overlay is on its way out
  Wait(0.7f);
  EXPECT_EQ(StoredTexts().size(), 2u);
}

TEST_F(RecordScreensTest, ClearAllAsksThenDeletesTheFileAndEmptiesTheList) {
  StoreRecords(6);
  Open();
  Tap(scenes::kClearAllName);
  Wait(0.5f);
  Tap(scenes::kOverlayCancelName);
  Wait(0.7f);
  EXPECT_TRUE(RecordList::FileExists());
  EXPECT_EQ(VisibleRows().size(), 2u);

  Tap(scenes::kClearAllName);
  Wait(0.5f);
  Tap(scenes::kOverlayConfirmName);
  Wait(0.7f);
  EXPECT_FALSE(RecordList::FileExists());
  EXPECT_EQ(PageLabel(), "1 / 1");
  EXPECT_FALSE(Interactable(scenes::kNextPageName));
  EXPECT_FALSE(Interactable(scenes::kPreviousPageName));
  // The slots went with their rows.
  for (const auto& slot : list()->slots) EXPECT_EQ(slot, nullptr);
}

TEST_F(RecordScreensTest, ClearAllWithNoFileOnlyLogsThatThereIsNone) {
  Open();
  classlib::LogCapture log;
  Tap(scenes::kClearAllName);
  Wait(0.5f);
  Tap(scenes::kOverlayConfirmName);
  Wait(0.7f);
  EXPECT_TRUE(log.Contains(record_list_config::kMissingFileText));
  EXPECT_EQ(PageLabel(), "1 / 1");
  EXPECT_FALSE(Interactable(scenes::kNextPageName));
  EXPECT_FALSE(Interactable(scenes::kPreviousPageName));
}

// Without a file the list is one empty page: both page buttons are off (a
// tap on either shows no page that is not there).
TEST_F(RecordScreensTest, WithoutAFileTheEmptyListIsOnePageWithBothPageButtonsOff) {
  classlib::LogCapture log;
  Open();
  EXPECT_TRUE(log.Contains(record_list_config::kMissingFileText));
  EXPECT_TRUE(std::filesystem::is_directory(RecordList::FolderPath()));
  EXPECT_TRUE(VisibleRows().empty());
  EXPECT_EQ(PageLabel(), "1 / 1");
  EXPECT_FALSE(Interactable(scenes::kNextPageName));
  EXPECT_FALSE(Interactable(scenes::kPreviousPageName));
  Tap(scenes::kPreviousPageName);
  Tap(scenes::kNextPageName);
  EXPECT_EQ(PageLabel(), "1 / 1");
}

TEST_F(RecordScreensTest, ADamagedFileIsReportedOnScreenAndClearAllStartsAgain) {
  platform::WriteFileAtomic(RecordList::FilePath(), "<CompanionLogRecord><Record><Data>");
  Open();
  EXPECT_TRUE(VisibleRows().empty());
  EXPECT_EQ(Object(scenes::kListNoticeName)->GetComponent<platform::Text>()->text(),
            record_screens_config::kDamagedNotice);
  Tap(scenes::kClearAllName);
  Wait(0.5f);
  Tap(scenes::kOverlayConfirmName);
  Wait(0.7f);
  EXPECT_FALSE(RecordList::FileExists());
  EXPECT_EQ(Object(scenes::kListNoticeName)->GetComponent<platform::Text>()->text(), "");
}

TEST_F(RecordScreensTest, ARowShowsItsCardsScoreMarksAndTexts) {
  RecordList stored;
  stored.entries.push_back(RecordEntry{0, "HARE", "NOSUCHCARD", 2, 3, "left", "right"});
  ASSERT_TRUE(stored.Write());
  Open();
  const auto row = list()->slots[0]->transform()->GetChild(0)->GetComponent<RecordRow>();
  EXPECT_EQ(row->scoreSlider->value(), 4.0f);
  EXPECT_EQ(row->scoreSlider->image()->overrideSprite(), row->scoreSprites[3]);
  for (int m = 0; m < 5; ++m) {
    const auto mark = row->marks->transform()->GetChild(m)->GetComponent<platform::Image>();
    EXPECT_EQ(mark->overrideSprite() != nullptr && mark->overrideSprite()->texture() == row->markTexture, m < 3) << m;
  }
  platform::Ref<platform::Texture2D> hare;
  for (const SetupEntry& e : row->cardList->entries)
    if (e.name == "Hare") hare = e.itemTexture;
  ASSERT_NE(row->firstImage->overrideSprite(), nullptr);
  EXPECT_EQ(row->firstImage->overrideSprite()->texture(), hare);
  EXPECT_EQ(row->secondImage->overrideSprite(), nullptr);  // a card the list does not hold
  EXPECT_EQ(row->firstLabel->text(), "left");
  EXPECT_EQ(row->secondLabel->text(), "right");
}

TEST_F(RecordScreensTest, BackAndPlayStoreTheirFlagsAndLoadTheirScenes) {
  Open();
  // After the tutorial the guided switch is still on; the records' match is
  // not the tutorial's.
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), std::string(board_config::kScriptModeOnText));
  Tap(scenes::kPlayRecordsName);
  Wait(0.05f);
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(tc::kGameModeKey)), tc::kRecordsModeValue);
  EXPECT_TRUE(board_config::ScriptModeOff(app::ProtectedPrefs::GetString(std::string(board_config::kScriptModeKey))));
  EXPECT_EQ(ActiveScene(), scenes::kMatchSetupSceneName);

  Open();
  app::ProtectedPrefs::SetString(std::string(tc::kSecondSceneKey), std::string(tc::kFlagOnText));
  Tap(scenes::kListBackName);
  Wait(0.05f);
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(tc::kReturnToSettingsKey)), tc::kFlagOnText);
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(tc::kSecondSceneKey)), tc::kFlagOffText);
  EXPECT_EQ(ActiveScene(), scenes::kMenuSceneName);
}

}  // namespace
}  // namespace game
