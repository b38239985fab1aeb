// The match screen's interface keeps off the board: at every screen shape,
// with the players' card panels in and the hint column as full as a turn
// makes it, no panel, picture, hint or label lies over a cell of the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/device.h"
#include "platform/core/testing.h"
#include "platform/render/draw_list.h"
#include "platform/render/layout_audit.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "game/controller/game_manager.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/presentation_config.h"
#include "game/panels/card_info_panel.h"
#include "game/records/card_table.h"
#include "game/scenes/board_taps.h"
#include "game/testing/scene_driver.h"
#include "game/scenes/match_setup_scene.h"
#include "game/model/board_state.h"
#include "game/model/presentation_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

struct Shape {
  int width, height;
  const char* name;
};

class InterfaceBesideTheBoard : public ::testing::TestWithParam<Shape> {};

// Where a shown graphic of the interface lies on the screen; false for one
// that is not shown or covers at least half the screen (a dialog's shade).
bool ShownRect(const platform::Graphic& g, platform::Rect& out) {
  if (!g.enabled() || !g.gameObject()->activeInHierarchy() || g.EffectiveAlpha() <= 0.02f) return false;
  const std::string words = platform::GetGraphicText(Ref<platform::Graphic>(const_cast<platform::Graphic*>(&g)));
  const bool isText = dynamic_cast<const platform::Text*>(&g) != nullptr || dynamic_cast<const platform::TMP_Text*>(&g) != nullptr;
  if (isText && words.find_first_not_of(" \n") == std::string::npos) return false;
  const auto rect = g.GetComponent<platform::RectTransform>();
  if (rect == nullptr) return false;
  platform::Vector3 c[4];
  rect->GetWorldCorners(c);
  out = platform::Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
  const float screen = static_cast<float>(platform::Screen::width()) * static_cast<float>(platform::Screen::height());
  return out.width * out.height < 0.5f * screen;
}

// Expects no shown graphic under `canvas` to lie over a point of a cell's
// top: its middle and eight points most of the way to its edges and corners
// (along the board's two directions on the screen). Returns how many shown
// graphics it checked.
int ExpectClearOfTheBoard(const GameManager& gm, const Ref<GameObject>& canvas, const Shape& shape) {
  platform::Vector2 top[5][5];
  for (int x = -2; x <= 2; ++x)
    for (int y = -2; y <= 2; ++y) top[x + 2][y + 2] = scenes::CellTopScreenPoint(gm, x, y);
  const auto step = [&](int i, int j, bool alongX) {
    const int lo = std::max(0, (alongX ? i : j) - 1), hi = std::min(4, (alongX ? i : j) + 1);
    const platform::Vector2 a = alongX ? top[lo][j] : top[i][lo];
    const platform::Vector2 b = alongX ? top[hi][j] : top[i][hi];
    return (b - a) / static_cast<float>(hi - lo);
  };
  int checked = 0;
  for (const auto& g : canvas->GetComponentsInChildren<platform::Graphic>()) {
    platform::Rect r;
    if (!ShownRect(*g, r)) continue;
    ++checked;
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) {
        const platform::Vector2 u = step(i, j, true), v = step(i, j, false);
        bool over = false;
        for (float a : {-0.4f, 0.0f, 0.4f})
          for (float b : {-0.4f, 0.0f, 0.4f}) over = over || r.Contains(top[i][j] + u * a + v * b);
        EXPECT_FALSE(over) << g->gameObject()->name() << " lies over cell " << i - 2 << "," << j - 2 << " at "
                           << shape.width << "x" << shape.height;
      }
    }
  }
  return checked;
}

// Shows the first `count` hints of the column, each captioned in two lines
// of words, and hides the rest of them.
void ShowHints(std::size_t count) {
  const auto container = GameObject::Find(config::kHintContainerName);
  ASSERT_NE(container, nullptr);
  for (std::size_t k = 0; k < config::kHintPanelOrder.size(); ++k) {
    const auto hint = container->transform()->Find(config::kHintPanelOrder[k]);
    ASSERT_NE(hint, nullptr);
    hint->gameObject()->SetActive(k < count);
    if (auto label = hint->Find(config::kHintLabelChild); label != nullptr && k < count)
      platform::SetGraphicText(label->GetComponent<platform::Graphic>(), "A hint of two lines of words");
  }
  for (std::string_view name : config::roles::kColumnActionHints)
    if (const auto hint = container->transform()->Find(name)) hint->gameObject()->SetActive(false);
}

TEST_P(InterfaceBesideTheBoard, NoPanelHintOrLabelLiesOverACell) {
  const Shape shape = GetParam();
  platform::testing::ScopedEngine engine;
  platform::Screen::SetResolution(shape.width, shape.height, false);
  scenes::SetupEntries();
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Bellows", "Beaver");
  testing::MatchSceneDriver driver;
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(3);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(driver.Settle());
  GameManager& gm = driver.gm();
  // Both card panels in, and five hints in the acting player's column, on
  // each side in turn.
  const auto panels = GameObject::Find(config::frame::kCardInfoPanelObject);
  ASSERT_NE(panels, nullptr);
  for (const auto& panel : panels->GetComponentsInChildren<CardInfoPanel>()) panel->SlideIn();
  ShowHints(5);
  if (HasFatalFailure()) return;
  platform::Engine::RunFrames(60);
  const auto canvas = GameObject::Find(config::kInterfaceRootName);
  ASSERT_NE(canvas, nullptr);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "the first player's column" : "the second player's column");
    ControllerFields::Turn(gm).currentPlayer = side;
    gm.LayoutHintPanel();
    platform::Engine::RunFrames(1);
    // TOWERS_CAPTURE_LAYOUT=DIR keeps a picture of each side.
    if (const char* dir = std::getenv("TOWERS_CAPTURE_LAYOUT"))
      platform::ScreenCapture::CaptureScreenshot(std::string(dir) + "/beside-" + shape.name + "-" +
                                                 std::to_string(side) + ".png");
    const int checked = ExpectClearOfTheBoard(gm, canvas, shape);
    // The panels, their pictures, the hints and the options button at least.
    EXPECT_GE(checked, 12);
  }
}

// The layout check as the game's script runs it: also no text hidden under
// a control drawn over it.
std::string LayoutFaults() {
  platform::LayoutAuditOptions options;
  options.hiddenText = true;
  return platform::AuditLayoutText(options);
}

// A match of the stored offline settings on a screen of the shape, its
// workers placed by taps and its frames settled.
void LoadPlacedMatch(const Shape& shape, testing::MatchSceneDriver& driver) {
  platform::Screen::SetResolution(shape.width, shape.height, false);
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(3);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(driver.Settle());
}

// The turn clock of an online match: its seconds under the mover's panel
// and its count in the panel's bubble, readable and clear of the board, and
// the screen as a person meets it passes the layout check.
TEST_P(InterfaceBesideTheBoard, TheTurnClockOfAnOnlineMatchReadsBesideThePanels) {
  const Shape shape = GetParam();
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
  LoadPlacedMatch(shape, driver);
  if (HasFatalFailure()) return;
  GameManager& gm = driver.gm();
  auto now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
  GameManager::SetTurnClockSource([&now] { return now; });
  struct ClockBack {
    ~ClockBack() { GameManager::SetTurnClockSource(nullptr); }
  } clockBack;
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Switches(gm).onlineTapsOpen = true;
  ControllerFields::Seats(gm).localPlayer = gm.Turn().currentPlayer;
  ControllerFields::Timers(gm).turnTimeLimit = ControllerFields::Timers(gm).turnTimeLeftInTurn = ControllerFields::Timers(gm).turnTimeLeftOutOfTurn = ControllerFields::Switches(gm).turnTimer = 45.0f;
  gm.RefreshTurnUi();
  now += std::chrono::milliseconds(2500);
  gm.RefreshTurnUi();
  // The card panels' slides of the turn's change are over.
  platform::Engine::RunFrames(60);
  ASSERT_NE(gm.Presentation().statusLabel, nullptr);
  EXPECT_EQ(gm.Presentation().statusLabel->text(), "43 seconds");
  if (const char* dir = std::getenv("TOWERS_CAPTURE_LAYOUT"))
    platform::ScreenCapture::CaptureScreenshot(std::string(dir) + "/clock-" + shape.name + ".png");
  EXPECT_EQ(LayoutFaults(), "");
  platform::Rect r;
  ASSERT_TRUE(ShownRect(*gm.Presentation().statusLabel, r));
  EXPECT_GE(platform::ShownTextPixelSize(*gm.Presentation().statusLabel), 15.5f * static_cast<float>(shape.height) / 720.0f);
  ExpectClearOfTheBoard(gm, GameObject::Find(config::kInterfaceRootName), shape);
  // However many hints the column shows, on either side, none lies over the
  // clock's seconds, a rule strip or the options button, nor over a cell.
  std::vector<std::pair<std::string, platform::Rect>> kept;
  kept.emplace_back("the turn clock", platform::render::ShownTextBounds(*gm.Presentation().statusLabel));
  for (const auto& text : platform::Object::FindObjectsOfType<platform::Text>()) {
    platform::Rect words;
    if (text->gameObject()->name() == "PowerRule" && ShownRect(*text, words)) kept.emplace_back("a rule strip", words);
  }
  const Ref<GameObject> options = GameObject::Find("OptionsButton");
  platform::Rect button;
  ASSERT_TRUE(options != nullptr && ShownRect(*options->GetComponent<platform::Image>(), button));
  kept.emplace_back("the options button", button);
  ASSERT_EQ(kept.size(), 4u);
  const auto container = GameObject::Find(config::kHintContainerName);
  ASSERT_NE(container, nullptr);
  for (std::size_t count = 1; count <= 5; ++count) {
    ShowHints(count);
    if (HasFatalFailure()) return;
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(std::to_string(count) + " hints in the column of player " + std::to_string(side + 1));
      ControllerFields::Turn(gm).currentPlayer = side;
      gm.LayoutHintPanel();
      platform::Engine::RunFrames(1);
      if (const char* dir = std::getenv("TOWERS_CAPTURE_LAYOUT"); dir != nullptr && count == 5)
        platform::ScreenCapture::CaptureScreenshot(std::string(dir) + "/clock-hints-" + shape.name + "-" +
                                                   std::to_string(side) + ".png");
      for (std::size_t k = 0; k < count; ++k) {
        const auto hint = container->transform()->Find(config::kHintPanelOrder[k]);
        platform::Rect face;
        ASSERT_TRUE(hint != nullptr && ShownRect(*hint->GetComponent<platform::Image>(), face));
        for (const auto& [what, rect] : kept)
          EXPECT_FALSE(face.Overlaps(rect)) << hint->name() << " lies over " << what;
      }
      ExpectClearOfTheBoard(gm, container, shape);
    }
  }
}

// Every card's rule, as the strip under its player's name shows it, fits
// the strip: none is cut off in the middle of its words.
class PowerRuleStrip : public ::testing::TestWithParam<Shape> {};

TEST_P(PowerRuleStrip, EveryCardsRuleFitsTheStripUnderItsPlayersName) {
  const Shape shape = GetParam();
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
  LoadPlacedMatch(shape, driver);
  if (HasFatalFailure()) return;
  GameManager& gm = driver.gm();
  auto& players = ControllerFields::Board(gm).players;
  ASSERT_GE(players.size(), 2u);
  // A step's button of the hint column stands shown beside the strips, as
  // while a card's step may be ended (held upright, it stood over the
  // strip's last line).
  gm.ShowHint(end_step::kEndStepHint, true);
  gm.LayoutHintPanel();
  for (const CardRow& row : kCardRows) {
    if (row.index == 0) continue;
    for (auto& player : players) player.cardName = std::string(row.name);
    platform::Engine::RunFrames(1);
    // TOWERS_CAPTURE_LAYOUT=DIR keeps a picture of the longest rule.
    if (const char* dir = std::getenv("TOWERS_CAPTURE_LAYOUT"); dir != nullptr && row.name == "Beacon")
      platform::ScreenCapture::CaptureScreenshot(std::string(dir) + "/rule-" + shape.name + ".png");
    for (const platform::LayoutFault& fault : platform::AuditLayout())
      if (fault.object.find("PowerRule") != std::string::npos)
        ADD_FAILURE() << row.name << ": " << fault.Describe();
    // The column stands clear of the strips, all three lines of them (they
    // are on two canvases, which the layout check does not weigh against
    // each other): held upright, it stood over the last line; across, its
    // first button did.
    {
      const Ref<GameObject> endStep = GameObject::Find(std::string(end_step::kEndStepHint));
      platform::Rect button;
      ASSERT_TRUE(endStep != nullptr && ShownRect(*endStep->GetComponent<platform::Image>(), button));
      for (const auto& text : platform::Object::FindObjectsOfType<platform::Text>()) {
        platform::Rect words;
        if (text->gameObject()->name() == "PowerRule" && ShownRect(*text, words)) {
          EXPECT_FALSE(button.Overlaps(words)) << row.name << ": the end of step's button lies over the strip's rule";
        }
      }
    }
    // What the opponent may not do stays in the strip, though it comes in
    // the rule's last clause.
    const std::string_view banned = row.name == "Gale"     ? "no worker may step in its direction."
                                    : row.name == "Weaver" ? "cannot move."
                                                           : "";
    if (!banned.empty()) {
      const Ref<GameObject> rule = GameObject::Find("PowerRule");
      ASSERT_NE(rule, nullptr);
      const std::string shown = rule->GetComponent<platform::Text>()->text();
      EXPECT_NE(shown.find(banned), std::string::npos) << row.name << "'s strip reads \"" << shown << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, InterfaceBesideTheBoard,
                         ::testing::Values(Shape{1280, 720, "Laptop"}, Shape{2560, 1440, "LargeDesktop"},
                                           Shape{1334, 750, "Phone"}, Shape{2048, 1536, "Tablet"},
                                           Shape{2436, 1125, "WidePhone"}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Shapes, PowerRuleStrip,
                         ::testing::Values(Shape{1280, 720, "Laptop"}, Shape{1334, 750, "Phone"},
                                           Shape{750, 1334, "PhoneUpright"}, Shape{2048, 1536, "Tablet"},
                                           Shape{2436, 1125, "WidePhone"}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// The notice a turn gets when its prospects change, with its undo: its
// words readable, its button captioned and in reach, and its card clear of
// the match's news line (whose turn it is), at every screen shape and held
// upright. Across it slides down onto the line from above the screen and
// stays clear of the line's words in every frame of its way in (a bounce
// past its place covered their top for half a second); held upright its
// place is under the line, and it fades in as it slides down from just
// under the line, never across its words (it did, at part opacity).
class NoticeBesideTheNews : public ::testing::TestWithParam<Shape> {};

TEST_P(NoticeBesideTheNews, TheNoticeAndItsUndoLeaveTheNewsLineInView) {
  const Shape shape = GetParam();
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
  LoadPlacedMatch(shape, driver);
  if (HasFatalFailure()) return;
  GameManager& gm = driver.gm();
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageSwitch = true;
  ControllerFields::Timers(gm).messageDetail = "the notice's undo";
  ControllerFields::Timers(gm).messageText = "Player 1 can win on the next turn";
  ASSERT_NE(gm.Presentation().playerInfoLabel, nullptr);
  // Its way in, frame by frame: the card never lies over a cell of the
  // board, and across never over the news line's words.
  int seen = 0, covered = 0, firstCovered = -1;
  for (int frame = 0; frame < 90; ++frame) {
    platform::Engine::RunFrames(1);
    const Ref<GameObject> coming = GameObject::Find(config::kMessagePopupName);
    const auto card = coming != nullptr ? coming->transform()->Find("Card") : nullptr;
    platform::Rect face;
    if (card == nullptr || !ShownRect(*card->GetComponent<platform::Image>(), face)) continue;
    const platform::Rect words = platform::render::ShownTextBounds(*gm.Presentation().playerInfoLabel);
    if (words.width <= 0.0f) continue;
    ++seen;
    // TOWERS_CAPTURE_LAYOUT=DIR also keeps a frame from the middle of its way in.
    if (const char* dir = std::getenv("TOWERS_CAPTURE_LAYOUT"); dir != nullptr && frame == 10)
      platform::ScreenCapture::CaptureScreenshot(std::string(dir) + "/notice-coming-" + shape.name + ".png");
    if (face.Overlaps(words)) {
      ++covered;
      if (firstCovered < 0) firstCovered = frame;
    }
    if (frame % 6 == 0) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      ExpectClearOfTheBoard(gm, coming, shape);
    }
  }
  EXPECT_GT(seen, 30) << "the notice's card and the news line were seen together in too few frames";
  EXPECT_EQ(covered, 0) << "the notice's card lies over the news line's words in " << covered
                        << " frames of its way in, the first at frame " << firstCovered;
  const Ref<GameObject> popup = GameObject::Find(config::kMessagePopupName);
  ASSERT_NE(popup, nullptr);
  if (const char* dir = std::getenv("TOWERS_CAPTURE_LAYOUT"))
    platform::ScreenCapture::CaptureScreenshot(std::string(dir) + "/notice-" + shape.name + ".png");
  EXPECT_EQ(LayoutFaults(), "");
  const platform::Rect news = platform::render::ShownTextBounds(*gm.Presentation().playerInfoLabel);
  ASSERT_GT(news.width, 0.0f) << "the news line shows no words";
  const auto card = popup->transform()->Find("Card");
  ASSERT_NE(card, nullptr);
  platform::Rect face;
  ASSERT_TRUE(ShownRect(*card->GetComponent<platform::Image>(), face)) << "the notice's card is not shown";
  EXPECT_FALSE(face.Overlaps(news)) << "the notice's card lies over the news line's words";
  ExpectClearOfTheBoard(gm, popup, shape);
}

INSTANTIATE_TEST_SUITE_P(Shapes, NoticeBesideTheNews,
                         ::testing::Values(Shape{1280, 720, "Laptop"}, Shape{2560, 1440, "LargeDesktop"},
                                           Shape{1334, 750, "Phone"}, Shape{2048, 1536, "Tablet"},
                                           Shape{750, 1334, "PhoneUpright"}, Shape{1080, 1920, "TallPhoneUpright"},
                                           Shape{1536, 2048, "TabletUpright"}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
