// The record list file: its layout, reading it back, and the four sequences
// (read, append, remove one, clear) on the data folder's file.
#include "game/panels/record_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "classlib/log.h"
#include "game/records/save_data_sync.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/services/file_util.h"
#include "platform/services/social.h"

namespace game {
namespace {

namespace cfg = record_list_config;

// gtest builds a new fixture for each test, so each one gets an engine of its own. The tests count
// on starting without a records file.
class RecordListTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;

  static RecordEntry Entry(int index, std::string first, std::string second, int score, int rating,
                           std::string a = "", std::string b = "") {
    return RecordEntry{index, std::move(first), std::move(second), score, rating, std::move(a), std::move(b)};
  }
  static std::string FileText() { return platform::ReadFileIfExists(RecordList::FilePath()).value_or("<none>"); }
  // Goes round ToXml, so a test can store text the list itself would never write.
  static void WriteRaw(const std::string& text) { platform::WriteFileAtomic(RecordList::FilePath(), text); }
};

TEST_F(RecordListTest, TheFileHasTheSerializersLayoutAndReadsBackEqual) {
  RecordList list;
  // The texts cover what the layout has to get right: & and < and > need escaping, and an empty
  // text becomes a closed element without content.
  list.entries = {Entry(0, "HARE", "OTTER", 4, 5, "fast & loose", ""), Entry(1, "GULL", "HARE", 2, 1, "<win>", "x")};
  ASSERT_TRUE(list.Write());
  EXPECT_EQ(RecordList::FilePath(), SaveDataSync::RecordListPath());
  // The whole text is compared, so indentation, field order and the absence of a line break at the
  // end are all fixed by this test.
  EXPECT_EQ(FileText(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<CompanionLogRecord xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <Record>\n"
            "    <Data>\n"
            "      <index>0</index>\n"
            "      <firstCard>HARE</firstCard>\n"
            "      <secondCard>OTTER</secondCard>\n"
            "      <score>4</score>\n"
            "      <rating>5</rating>\n"
            "      <firstText>fast &amp; loose</firstText>\n"
            "      <secondText />\n"
            "    </Data>\n"
            "    <Data>\n"
            "      <index>1</index>\n"
            "      <firstCard>GULL</firstCard>\n"
            "      <secondCard>HARE</secondCard>\n"
            "      <score>2</score>\n"
            "      <rating>1</rating>\n"
            "      <firstText>&lt;win&gt;</firstText>\n"
            "      <secondText>x</secondText>\n"
            "    </Data>\n"
            "  </Record>\n"
            "</CompanionLogRecord>");
  const std::optional<RecordList> back = RecordList::Read();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, list);

  // The reader matches fields by name, in any order, and leaves out what is missing.
  const std::optional<RecordList> loose = RecordList::FromXml(
      "<CompanionLogRecord><Record><Data><rating> 3 </rating><firstCard>OWL</firstCard><extra>1</extra></Data>"
      "</Record></CompanionLogRecord>");
  ASSERT_TRUE(loose.has_value());
  ASSERT_EQ(loose->entries.size(), 1u);
  // " 3 " is trimmed to 3 although it stands before the card, <extra> is skipped, and the index,
  // score, second card and texts that are not there keep their defaults.
  EXPECT_EQ(loose->entries[0], Entry(0, "OWL", "", 0, 3));
}

// Shows that an index is not an identity: two records can carry the same one, which is why removal
// goes by position.
TEST_F(RecordListTest, IndexesAreTheCountAtAppendAndRepeatAfterARemoval) {
  // No folder and no file yet: the first append creates both.
  ASSERT_FALSE(std::filesystem::exists(RecordList::FolderPath()));
  bool missing = false;
  EXPECT_FALSE(RecordList::Read(&missing).has_value());
  EXPECT_TRUE(missing);
  // The failed read has already made the folder, though there is still no file in it.
  EXPECT_TRUE(std::filesystem::is_directory(RecordList::FolderPath()));

  RecordList list;
  ASSERT_TRUE(list.AppendAndWrite(Entry(static_cast<int>(list.entries.size()), "A", "B", 1, 1)));
  ASSERT_TRUE(list.AppendAndWrite(Entry(static_cast<int>(list.entries.size()), "C", "D", 2, 2)));
  // The records had the indexes 0 and 1. Removing position 0 leaves "C" with index 1 and a count
  // of 1, so the next append is given index 1 as well.
  ASSERT_TRUE(RecordList::RemoveAt(0));
  RecordList again = RecordList::Read().value();
  ASSERT_EQ(again.entries.size(), 1u);
  EXPECT_EQ(again.entries[0].firstCard, "C");
  ASSERT_TRUE(again.AppendAndWrite(Entry(static_cast<int>(again.entries.size()), "E", "F", 3, 3)));
  const RecordList last = RecordList::Read().value();
  ASSERT_EQ(last.entries.size(), 2u);
  EXPECT_EQ(last.entries[0].index, 1);
  EXPECT_EQ(last.entries[1].index, 1);

  // A position past the end removes nothing, and the file still reads.
  ASSERT_TRUE(RecordList::RemoveAt(2));
  EXPECT_EQ(RecordList::Read().value(), last);
  // A negative position is handled like one past the end: true is returned and the records stay
  // the same.
  ASSERT_TRUE(RecordList::RemoveAt(-1));
  EXPECT_EQ(RecordList::Read().value(), last);
  // Removing the last records leaves a list that reads as empty.
  ASSERT_TRUE(RecordList::RemoveAt(1));
  ASSERT_TRUE(RecordList::RemoveAt(0));
  EXPECT_TRUE(RecordList::Read().value().entries.empty());
}

// Each text fails at a different check: the parser, the root's name, a number field, the document
// type and the size. The last one is well formed, so its size alone is what rejects it.
TEST_F(RecordListTest, ADamagedOrForeignFileIsReportedAndLeftAsItWas) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"cut short", "<?xml version=\"1.0\"?><CompanionLogRecord><Record><Data><index>0</ind"},
      {"another document", "<Other><Record /></Other>"},
      {"a number that is not one", "<CompanionLogRecord><Record><Data><score>high</score></Data></Record>"
                                   "</CompanionLogRecord>"},
      {"a document type", "<!DOCTYPE CompanionLogRecord [<!ENTITY x \"boom\">]>"
                          "<CompanionLogRecord><Record><Data><firstText>&x;</firstText></Data></Record>"
                          "</CompanionLogRecord>"},
      {"far too large", "<CompanionLogRecord>" + std::string(cfg::kMaxFileBytes, ' ') + "</CompanionLogRecord>"},
  };
  for (const Case& c : cases) {
    WriteRaw(c.text);
    // A new capture for each case, so an error logged for an earlier text cannot satisfy this one.
    classlib::LogCapture log;
    // Starts as true, so the check below proves that Read sets it to false for a file that exists.
    bool missing = true;
    std::string error;
    EXPECT_FALSE(RecordList::Read(&missing, &error).has_value()) << c.what;
    EXPECT_FALSE(missing) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, cfg::kDamagedFileText)) << c.what;
    // Removal refuses it too, and keeps the file untouched.
    EXPECT_FALSE(RecordList::RemoveAt(0)) << c.what;
    // Compares the file after both the read and the refused removal, so neither may have rewritten
    // it.
    EXPECT_EQ(FileText(), c.text) << c.what;
  }
}

TEST_F(RecordListTest, AFailedWriteKeepsTheRecordsAlreadyStored) {
  RecordList list;
  ASSERT_TRUE(list.AppendAndWrite(Entry(0, "HARE", "OTTER", 4, 5, "kept")));
  // Taken after the first append succeeded, so the comparison below covers a file that really
  // holds a record.
  const std::string before = FileText();
  // A text XML cannot carry: the write fails, the file and the list stay as they were.
  classlib::LogCapture log;
  // The length 4 counts "bad" and the control character 1 after it. XML 1.0 has no way to write
  // that character, not even escaped.
  EXPECT_FALSE(list.AppendAndWrite(Entry(1, "GULL", "HARE", 2, 1, std::string("bad\x01", 4))));
  // The entry was added before the write was tried, so a size of 1 shows it was taken out again.
  EXPECT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(FileText(), before);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, cfg::kWriteFailedText));
}

TEST_F(RecordListTest, ClearDeletesTheFileOrLogsThatThereIsNone) {
  RecordList list;
  ASSERT_TRUE(list.AppendAndWrite(Entry(0, "A", "B", 1, 1)));
  {
    // The inner block ends this capture before the second Clear, so the two calls are judged
    // apart: the first finds a file and must not log the missing text, the second finds none and
    // must.
    classlib::LogCapture log;
    RecordList::Clear();
    EXPECT_FALSE(RecordList::FileExists());
    EXPECT_FALSE(log.Contains(classlib::LogLevel::Info, cfg::kMissingFileText));
  }
  classlib::LogCapture log;
  RecordList::Clear();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, cfg::kMissingFileText));
}

TEST_F(RecordListTest, ASignedInPlayerGetsASavedGameWriteAfterAChange) {
  // The request count is kept outside the fixture and may already be above 0, so the test compares
  // it with this starting value.
  const int before = SaveDataSync::openRequests();
  SaveDataSync::saving() = false;
  RecordList::RequestSavedGameWrite();
  // Without a signed-in user neither the flag nor the count may change.
  EXPECT_FALSE(SaveDataSync::saving());
  EXPECT_EQ(SaveDataSync::openRequests(), before);
  bool done = false;
  platform::Social::localUser().Authenticate([&](bool) { done = true; });
  // Signing in is given up to ten engine steps to finish. The bound keeps a sign-in that never
  // comes from hanging the test, and the assertion after the loop reports it.
  for (int i = 0; i < 10 && !platform::Social::localUser().authenticated(); ++i) platform::Engine::Step();
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  RecordList::RequestSavedGameWrite();
  EXPECT_TRUE(SaveDataSync::saving());
  EXPECT_EQ(SaveDataSync::openRequests(), before + 1);
  // The flag is not part of the fixture, so it is put back for the tests that follow.
  SaveDataSync::saving() = false;
}

}  // namespace
}  // namespace game
