// The challenge map, the card gallery (the same map, opened from the menu's
// gallery choice) and the records screens at every size people use: each
// screen, panel and dialog brought up by taps, then checked as a person meets
// it.
#include <string>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/protected_prefs.h"
#include "game/menu/map/map_config.h"
#include "game/scenes/map_scene.h"
#include "tools/game_app/journeys/layout_check.h"

namespace game_app::layout_check {
namespace {

// The map once its opening scroll has ended.
constexpr const char* kMapOpen = "until scene Map 60\nuntil object NodeLagoon 60\nwait 240\n";
// The detail of a node of two stages, once it has faded in over the zoomed map.
const std::string kLagoonDetail = std::string(kMapOpen) + "tap NodeLagoon\nuntil object Stage0 240\nwait 120\n";

class MapLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(MapLayout, TheMapWithItsNodesAndTopBar) {
  EXPECT_EQ(CheckLayout("Map", kMapOpen, GetParam(), "map"), "");
}

TEST_P(MapLayout, TheMapDraggedDown) {
  // A drag down the middle of the map (screen pixels, y up) brings the nodes
  // above into view; those it takes out of the view are hidden.
  const ScreenSize size = GetParam();
  const std::string swipe = "swipe " + std::to_string(size.width / 2) + " " + std::to_string(size.height / 2) + " " +
                            std::to_string(size.width / 2) + " " + std::to_string(size.height / 5) + " 20\nwait 60";
  EXPECT_EQ(CheckLayout("Map", kMapOpen + swipe, size, "map_dragged"), "");
}

TEST_P(MapLayout, ANodesDetailWithItsStages) {
  EXPECT_EQ(CheckLayout("Map", kLagoonDetail, GetParam(), "map_detail"), "");
}

TEST_P(MapLayout, TheNoticeOfAStageIcon) {
  EXPECT_EQ(CheckLayout("Map", kLagoonDetail + "tap Icon0\nuntil object OkButton 60\nwait 30", GetParam(),
                        "map_stage_notice"),
            "");
}

// The setting below no longer starts a search, so the frame shows the
// loading cover, as map_loading does: no reference frame of its own.
TEST_P(MapLayout, TheNoticeThatAnOnlineSearchStillRuns) {
  EXPECT_EQ(CheckLayoutOnly("Map", "pref online.backgroundSearch \"True\"\n" + kLagoonDetail + "tap Play0\nwait 30",
                        GetParam(), "map_search_notice"),
            "");
}

TEST_P(MapLayout, TheMapAgainAfterADetailCloses) {
  EXPECT_EQ(CheckLayout("Map", kLagoonDetail + "tap CloseButton\nuntil gone Stage0 240\nwait 60", GetParam(),
                        "map_after_detail"),
            "");
}

TEST_P(MapLayout, TheLoadingCoverOfAStartedStage) {
  EXPECT_EQ(CheckLayout("Map", kLagoonDetail + "tap Play0\nwait 60", GetParam(), "map_loading"), "");
}

TEST_P(MapLayout, TheCardGallery) {
  EXPECT_EQ(CheckLayout("CardGallery", "until scene CardGallery 60\nuntil object NodeLagoon 60\nwait 240", GetParam(),
                        "gallery"),
            "");
}

// Every node open, in both languages: each node's card name fits on its
// node (the map's first view, then dragged on to the nodes below).
TEST_P(MapLayout, EveryNodesNameFitsInBothLanguages) {
  const ScreenSize size = GetParam();
  // A drag up the middle brings the nodes below into view.
  const std::string swipe = "swipe " + std::to_string(size.width / 2) + " " + std::to_string(size.height / 5) + " " +
                            std::to_string(size.width / 2) + " " + std::to_string(size.height * 4 / 5) + " 20\nwait 60";
  for (const char* language : {"English", "German"}) {
    SCOPED_TRACE(language);
    const Prepare open = [language](const std::filesystem::path&) {
      app::Localization::SetCurrentLanguage(language);
      for (std::string_view node : {game::scenes::kNodeMeadow, game::scenes::kNodeGrove, game::scenes::kNodeLagoon,
                                    game::scenes::kNodeSummit, game::scenes::kNodeHarbour})
        app::ProtectedPrefs::SetInt(std::string(node) + std::string(game::map_config::kNodeKeySuffix), 2);
    };
    const std::string name = std::string("map_names_") + language;
    EXPECT_EQ(CheckScreen("Map", kMapOpen, size, name, open, Frame::NotCompared), "");
    EXPECT_EQ(CheckScreen("Map", kMapOpen + swipe, size, name + "_dragged", open, Frame::NotCompared), "");
  }
  // The next screens' checks speak the first language again.
  app::Localization::SetCurrentLanguage(std::string(app::LocalizationConfig::BaseLanguage));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapLayout, ::testing::ValuesIn(kScreenSizes), SizeName);

// The records scene with the last match's cards stored, as after a match.
constexpr const char* kRecordsOpen =
    "pref match.card1 \"Hare\"\npref match.card2 \"Otter\"\nuntil scene Records 60\nwait 30\n";
// One record made through the entry form.
constexpr const char* kOneRecord =
    "tap OpenFormButton\nwait 60\ntap FirstPick\ntap Mark4\ntap PlayerOneNote\ntype \"Close game\"\n"
    "tap SubmitButton\nuntil scene Records 60\nwait 30\n";

std::string Records(int count) {
  std::string script = kRecordsOpen;
  for (int i = 0; i < count; ++i) script += kOneRecord;
  return script;
}

class RecordsLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(RecordsLayout, TheEmptyListWithItsEntryPrompt) {
  EXPECT_EQ(CheckLayout("Records", kRecordsOpen, GetParam(), "records_empty"), "");
}

TEST_P(RecordsLayout, TheEntryForm) {
  EXPECT_EQ(CheckLayout("Records", std::string(kRecordsOpen) + "tap OpenFormButton\nwait 60\ntap SecondPick\ntap Mark2",
                        GetParam(), "records_form"),
            "");
}

TEST_P(RecordsLayout, AFullPageOfRecordsAndTheNextPage) {
  EXPECT_EQ(CheckLayout("Records", Records(5) + "until object DeleteButton 60", GetParam(), "records_pages"), "");
}

TEST_P(RecordsLayout, TheFirstOfTwoPages) {
  EXPECT_EQ(CheckLayout("Records", Records(5) + "tap PreviousPageButton\nwait 10", GetParam(), "records_first_page"),
            "");
}

TEST_P(RecordsLayout, TheDeleteConfirmation) {
  EXPECT_EQ(CheckLayout("Records", Records(1) + "tap DeleteButton\nuntil object CancelButton 60\nwait 40", GetParam(),
                        "records_delete"),
            "");
}

TEST_P(RecordsLayout, TheClearAllConfirmation) {
  EXPECT_EQ(CheckLayout("Records", Records(1) + "tap ClearAllButton\nuntil object CancelButton 60\nwait 40",
                        GetParam(), "records_clear_all"),
            "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecordsLayout, ::testing::ValuesIn(kScreenSizes), SizeName);

}  // namespace
}  // namespace game_app::layout_check
