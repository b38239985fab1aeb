// The record entry form played through taps: open, pick, rate, score, type,
// submit; the first record ever, both players on one card, a damaged file,
// and the way back to the menu.
#include "game/panels/record_entry_screen.h"

#include <gtest/gtest.h>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/shared_texts.h"
#include "game/panels/title_panels_config.h"
#include "game/testing/records_scene_fixture.h"
#include "platform/services/file_util.h"
#include "platform/services/notifications.h"

namespace game {
namespace {

namespace cfg = record_entry_config;
namespace tc = title_config;
using testing::RecordsSceneFixture;

// Each test starts with one stored card per player. The names are stored as "Hare" and "Otter"
// while the form reports "HARE" and "OTTER", so the checks also cover the change to upper case.
class RecordEntryScreenTest : public ::testing::Test, public RecordsSceneFixture {
 protected:
  void SetUp() override {
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), "Hare");
    app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), "Otter");
  }
  // The form is looked up by its path at each call and not kept, because a submit can load the
  // scene again and a kept reference would then belong to the old one.
  static platform::Ref<platform::RectTransform> Form() {
    return Object(std::string(cfg::kFormContainerName) + "/" + std::string(cfg::kFormName))
        ->GetComponent<platform::RectTransform>();
  }
  static void SetSlider(float v) {
    Object(cfg::kScoreSliderName)->GetComponent<platform::Slider>()->set_value(v);
  }
  static std::string SubmitPath() {
    return std::string(cfg::kFormContainerName) + "/" + std::string(cfg::kFormName) + "/" + std::string(cfg::kSubmitName);
  }
  void OpenTheForm() {
    Open();
    Tap(cfg::kOpenFormName);
    // A shorter wait would let position checks and taps meet the form while it is still moving.
    Wait(0.8f);  // the form's slide in
  }
};

// The second player's picture is picked here, so the stored record turns the sides round: card and
// note of the second player go into the first fields, those of the first player into the second
// fields.
TEST_F(RecordEntryScreenTest, TheFirstRecordEverIsStoredWithTheSecondPlayersCardFirst) {
  OpenTheForm();
  EXPECT_NEAR(Form()->anchoredPosition().y, 0.0f, 0.5f);
  EXPECT_EQ(entry()->player1Card, "HARE");
  EXPECT_EQ(entry()->player2Card, "OTTER");
  ASSERT_NE(entry()->firstPickImage->overrideSprite(), nullptr);
  EXPECT_EQ(entry()->firstPickImage->overrideSprite(), entry()->firstCardImage->overrideSprite());
  EXPECT_FALSE(Capture("record_entry_form.png").empty());

  // A rating alone does not make the form ready; the pick does.
  Tap(cfg::kMarkNames[2]);
  EXPECT_FALSE(Interactable(SubmitPath()));
  // Marks count from 0: a tap on index 2 fills that mark and leaves index 3 empty, which is stored
  // as a rating of 3.
  EXPECT_EQ(entry()->markButtons[2]->image()->overrideSprite(), entry()->setMarkSprite);
  EXPECT_EQ(entry()->markButtons[3]->image()->overrideSprite(), entry()->emptyMarkSprite);
  Tap(cfg::kSecondPickName);
  EXPECT_TRUE(Interactable(SubmitPath()));
  // After the second picture is picked the two indicators trade places: position 0 shows the
  // second side, position 1 the first.
  EXPECT_EQ(entry()->indicators[0]->overrideSprite(), entry()->secondSideSprite);
  EXPECT_EQ(entry()->indicators[1]->overrideSprite(), entry()->firstSideSprite);
  SetSlider(2.0f);
  // Sprites count from 0 and slider values from 1, so the value 2 shows sprite 1.
  EXPECT_EQ(entry()->scoreSlider->image()->overrideSprite(), entry()->scoreSprites[1]);
  Type(cfg::kFirstInputName, "one's note");
  Type(cfg::kSecondInputName, "two's note");

  // The capture has to exist before the tap, since the missing-file line is logged while the
  // submit runs. The reset after it makes the event count below cover this submit alone.
  classlib::LogCapture log;
  platform::Analytics::Reset();
  Tap(SubmitPath());
  EXPECT_TRUE(log.Contains(cfg::kMissingFileText));
  const RecordList stored = RecordList::Read().value();
  ASSERT_EQ(stored.entries.size(), 1u);
  // Index 0 is the number of records before this one. With the sides turned round the score is the
  // slider's 2 as it stands; the next test shows the other case.
  EXPECT_EQ(stored.entries[0], (RecordEntry{0, "OTTER", "HARE", 2, 3, "two's note", "one's note"}));

  // The event names the pairing; the typed texts stay on the device.
  ASSERT_EQ(platform::Analytics::Events().size(), 1u);
  const platform::AnalyticsEvent& event = platform::Analytics::Events()[0];
  EXPECT_EQ(event.name, cfg::kEventName);
  ASSERT_EQ(event.values.size(), 4u);
  EXPECT_EQ(event.values[0].second.text(), "OTTER");
  EXPECT_EQ(event.values[2].second.text(), "2");
  EXPECT_EQ(event.values[3].second.text(), "3");

  // The scene comes again and lists the new record, its score seen from the
  // first card: 6 - 2.
  Wait(0.1f);
  EXPECT_EQ(ActiveScene(), scenes::kRecordsSceneName);
  EXPECT_EQ(VisibleRows(), (std::vector<std::string>{"two's note"}));
  const auto row = list()->slots[0]->transform()->GetChild(0)->GetComponent<RecordRow>();
  EXPECT_EQ(row->scoreSlider->value(), 4.0f);
}

TEST_F(RecordEntryScreenTest, BothPlayersOnOneCardKeepThePlayerOrderWhicheverPictureIsTapped) {
  // The lower-case "hare" still counts as the same card as "Hare", because both are stored as
  // "HARE".
  app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), "hare");
  OpenTheForm();
  Tap(cfg::kSecondPickName);
  Tap(cfg::kMarkNames[4]);
  SetSlider(2.0f);
  Type(cfg::kFirstInputName, "a");
  Type(cfg::kSecondInputName, "b");
  Tap(SubmitPath());
  const RecordList stored = RecordList::Read().value();
  ASSERT_EQ(stored.entries.size(), 1u);
  // The second picture was tapped, yet "a" stays in front of "b": with equal cards the sides are
  // not turned round. The score is then taken from the other end of the slider, 6 - 2 = 4, and
  // mark index 4 gives the rating 5.
  EXPECT_EQ(stored.entries[0], (RecordEntry{0, "HARE", "HARE", 4, 5, "a", "b"}));
}

TEST_F(RecordEntryScreenTest, ADamagedFileStopsTheSubmitWithTheFormStillOpen) {
  // Two elements are opened and never closed, so the text does not parse and the list cannot be
  // read.
  const std::string damaged = "<CompanionLogRecord><Record>";
  platform::WriteFileAtomic(RecordList::FilePath(), damaged);
  OpenTheForm();
  Tap(cfg::kFirstPickName);
  // A pick and a rating together make the form ready, so what stops this submit is the file and
  // not a disabled button.
  Tap(cfg::kMarkNames[0]);
  platform::Analytics::Reset();
  Tap(SubmitPath());
  // The wait leaves time for a scene load to happen, so the checks below would notice one.
  Wait(0.1f);
  EXPECT_EQ(platform::ReadFileIfExists(RecordList::FilePath()).value_or(""), damaged);
  EXPECT_TRUE(platform::Analytics::Events().empty());
  EXPECT_NEAR(Form()->anchoredPosition().y, 0.0f, 0.5f);
  EXPECT_EQ(Object(cfg::kNoticeName)->GetComponent<platform::Text>()->text(), cfg::kDamagedNotice);
}

TEST_F(RecordEntryScreenTest, ClosingTheFormSlidesItAwayAndKeepsTheChoices) {
  OpenTheForm();
  Tap(cfg::kFirstPickName);
  Tap(cfg::kCloseFormName);
  Wait(0.8f);
  EXPECT_NEAR(Form()->anchoredPosition().y, cfg::kFormHiddenY, 0.5f);
  // A hidden backdrop that still blocked raycasts would catch the taps meant for the list under
  // it.
  EXPECT_FALSE(Object(cfg::kBackdropName)->GetComponent<platform::CanvasGroup>()->blocksRaycasts());
  Tap(cfg::kOpenFormName);
  Wait(0.8f);
  // The pick outlives the closing, so after reopening a rating is enough to enable the submit.
  EXPECT_TRUE(entry()->picked);
  Tap(cfg::kMarkNames[1]);
  EXPECT_TRUE(Interactable(SubmitPath()));
}

TEST_F(RecordEntryScreenTest, BackToTheMenuSetsTheReturnFlags) {
  struct Case {
    bool fromSettingsScene;
    std::string_view secondSceneAfter, modeMenuAfter;
  };
  // With the second-scene flag on, leaving turns it off and does not touch the mode menu flag.
  // Without it, the mode menu flag is turned on and the second-scene flag stays unset. The
  // settings flag is on either way.
  for (const Case& c : {Case{true, tc::kFlagOffText, ""}, Case{false, "", tc::kFlagOnText}}) {
    // The flags written by the case before would otherwise still be stored and decide this one.
    app::ProtectedPrefs::Store().Backend().DeleteAll();
    if (c.fromSettingsScene)
      app::ProtectedPrefs::SetString(std::string(tc::kSecondSceneKey), std::string(tc::kFlagOnText));
    Open();
    Tap(scenes::kEntryBackName);
    Wait(0.05f);
    EXPECT_EQ(ActiveScene(), scenes::kMenuSceneName);
    EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(tc::kReturnToSettingsKey)), tc::kFlagOnText);
    EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(tc::kSecondSceneKey)), c.secondSceneAfter);
    EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(tc::kReturnToModeMenuKey)), c.modeMenuAfter);
  }
}

}  // namespace
}  // namespace game
