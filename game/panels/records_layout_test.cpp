// The records screens' notices of a damaged records file, checked as a
// person meets them at the screen sizes people use (the program's own layout
// checks reach the other records screens by taps; these need a damaged file
// in place before the scene opens).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/testing/records_scene_fixture.h"
#include "platform/render/layout_audit.h"
#include "platform/services/file_util.h"

namespace game {
namespace {

namespace re = record_entry_config;
using testing::RecordsSceneFixture;

struct Size {
  int width, height;
};

std::string Faults() { return platform::AuditLayoutText(); }

class RecordsNoticeLayout : public ::testing::TestWithParam<Size>, public RecordsSceneFixture {
 protected:
  void OpenWithADamagedFile() {
    platform::WriteFileAtomic(RecordList::FilePath(), "<CompanionLogRecord><Record><Data>");
    platform::Screen::SetResolution(GetParam().width, GetParam().height);
    Open();
  }
  static std::string Shown(std::string_view label) { return Object(label)->GetComponent<platform::Text>()->text(); }
};

TEST_P(RecordsNoticeLayout, TheListSaysTheFileCouldNotBeRead) {
  OpenWithADamagedFile();
  ASSERT_EQ(Shown(scenes::kListNoticeName), record_screens_config::kDamagedNotice);
  EXPECT_EQ(Faults(), "");
}

TEST_P(RecordsNoticeLayout, TheFormSaysTheRecordWasNotStored) {
  OpenWithADamagedFile();
  Tap(re::kOpenFormName);
  Wait(0.8f);  // the form's slide in
  Tap(re::kFirstPickName);
  Tap(re::kMarkNames[2]);
  Tap(std::string(re::kFormContainerName) + "/" + std::string(re::kFormName) + "/" + std::string(re::kSubmitName));
  ASSERT_EQ(Shown(re::kNoticeName), re::kDamagedNotice);
  EXPECT_EQ(Faults(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecordsNoticeLayout,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{2560, 1440}, Size{1334, 750},
                                           Size{2048, 1536}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace game
