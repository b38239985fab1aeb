// Plumb's road: the five marks its holder puts on cells at the set-up (a
// ring, left orthogonally, or a bar, left diagonally), which its walks pass
// over later. By taps, hot-seat: the taps on the cells place the marks;
// with the computer choosing, the set-up choices (the marks and the other
// player's "done") are played on both matches and the turn goes to the
// rules engine's player. The marks are drawn on their cells, and a mark
// taken back goes from the board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/board/board_marks.h"
#include "game/controller/presentation_config.h"
#include "game/scenes/mark_kind_buttons.h"
#include "game/scenes/match_hint_panel.h"
#include "game/testing/computer_match_runner.h"
#include "game/testing/roads_tap_fixture.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

bool IsMark(const std::string& t) { return t.starts_with("[ring]:") || t.starts_with("[bar]:"); }

// A move of more than one step.
bool IsWalk(const std::string& t) { return t.size() > 6 && t.substr(2, 2) == "->" && t.find("->", 4) != std::string::npos; }

class PlumbRoadByTaps : public RoadsTapFixture {};

// The five marks by taps on their cells, then the match goes on by taps.
TEST_F(PlumbRoadByTaps, MarksByTapsThenTheMatchGoesOn) {
  prefer = [](const std::string& t) { return IsMark(t) || IsWalk(t); };
  const RoadResult r = PlayRoad("Plumb", 3, 30);
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  EXPECT_EQ(r.broken, "") << "after " << r.plies << " plies";
  EXPECT_GE(r.plies, 30);
  const std::vector<std::string> h = History();
  int marks = 0;
  for (const std::string& t : h) {
    marks += IsMark(t) ? 1 : 0;
  }
  EXPECT_EQ(marks, 5) << texts;
}

// After the five taps one mark object stands on each marked cell, on top of
// its cell; taken back on the rules engine, the last mark goes from the
// board the next frame and the others stay; the other kind of mark played
// there instead (a bar) is drawn as a bar.
TEST_F(PlumbRoadByTaps, TheMarksAreDrawnOnTheirCells) {
  prefer = IsMark;
  const RoadResult r = PlayRoad("Plumb", 3, 9);  // four placements, five marks
  ASSERT_EQ(r.broken, "");
  const std::vector<std::string> h = History();
  ASSERT_EQ(h.size(), 9u);
  ASSERT_TRUE(IsMark(h.back())) << h.back();
  platform::Engine::RunFrames(1);
  auto drawn = [this] {
    const match::GameSnapshot s = fx.match().GetSnapshot();
    int marks = 0;
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        const std::string& text = s.CellAt(x + 2, y + 2).Text;
        const bool marked = text.find("mark") != std::string::npos;
        const platform::Ref<platform::GameObject> o = board_marks::MarkObject(board_marks::kCellMarkPrefix, x, y);
        EXPECT_EQ(o != nullptr, marked) << x << "," << y << " '" << text << "'";
        if (o == nullptr || !marked) continue;
        ++marks;
        const platform::Vector3 at = o->transform()->position();
        EXPECT_FLOAT_EQ(at.x, gm.Geometry().cellSize * static_cast<float>(x));
        EXPECT_FLOAT_EQ(at.z, gm.Geometry().cellSize * static_cast<float>(y));
        EXPECT_GT(at.y, gm.GetBuildingHeight(static_cast<float>(gm.Board().HeightAt(x, y))));
        const bool bar = board_marks::EngineMarkAt(gm, x, y) == board_marks::CellMark::kBar;
        EXPECT_EQ(o->transform()->Find("Bar") != nullptr, bar) << x << "," << y;
      }
    }
    return marks;
  };
  EXPECT_EQ(drawn(), 5);
  // Each text's mark kind is the one drawn on its cell.
  for (std::size_t k = 4; k < h.size(); ++k) {
    const testing::RoadCell c = testing::CellOf(h[k].substr(h[k].size() - 2));
    const board_marks::CellMark kind =
        h[k].starts_with("[ring]:") ? board_marks::CellMark::kRing : board_marks::CellMark::kBar;
    EXPECT_EQ(board_marks::EngineMarkAt(gm, c.x, c.y), kind) << h[k];
  }
  fx.match().Undo();
  platform::Engine::RunFrames(1);
  const testing::RoadCell last = testing::CellOf(h.back().substr(h.back().size() - 2));
  EXPECT_EQ(board_marks::MarkObject(board_marks::kCellMarkPrefix, last.x, last.y), nullptr);
  EXPECT_EQ(drawn(), 4);
  // The other kind of mark played on that cell: a bar is drawn there.
  const std::string bar = "[bar]:" + h.back().substr(h.back().size() - 2);
  ASSERT_TRUE(fx.match().IsLegal(bar)) << bar;
  fx.match().PlayMove(bar);
  platform::Engine::RunFrames(1);
  const platform::Ref<platform::GameObject> o = board_marks::MarkObject(board_marks::kCellMarkPrefix, last.x, last.y);
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o->transform()->Find("Bar"), nullptr);
  EXPECT_EQ(drawn(), 5);
  const std::string picture = fx.CaptureFrame("plumb_marks.png");
  ASSERT_FALSE(picture.empty());
  EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
  // A copy for a person to look at, where a folder is named.
  if (const char* out = std::getenv("ROADS_CAPTURE_OUT"); out != nullptr) {
    std::filesystem::copy_file(picture, std::filesystem::path(out) / "plumb_marks.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// The kind of each mark chosen by taps: with the match scene's hint column
// the set-up shows one button per kind ("Ring", "Bar"), the chosen one lit;
// the holder taps the kind, then the cell, and alternates bar and ring. The
// marks played are the kinds tapped, on the cells tapped, and the board,
// the history and the player to move stay the rules engine's (each ply);
// once the marks are made the buttons go.
TEST_F(PlumbRoadByTaps, EachMarkOfTheKindTappedBarOrRing) {
  Begin("Plumb", "");
  platform::Ref<platform::GameObject> canvas = platform::GameObject::Find(config::kInterfaceRootName);
  if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
  scenes::BuildHintPanel(canvas, gm);
  auto marksMade = [this] {
    int n = 0;
    for (const std::string& t : History()) n += IsMark(t) ? 1 : 0;
    return n;
  };
  // Bar first, then ring, and so on.
  prefer = [&](const std::string& t) { return t.starts_with(marksMade() % 2 == 0 ? "[bar]:" : "[ring]:"); };
  auto shownButton = [](std::size_t k) {
    const platform::Ref<platform::GameObject> b =
        platform::GameObject::Find(std::string(scenes::kMarkKindButtonPrefix) + std::to_string(k));
    return b != nullptr && b->activeInHierarchy() ? b : nullptr;
  };
  auto label = [](const platform::Ref<platform::GameObject>& b) {
    const platform::Ref<platform::Text> t = b->GetComponentInChildren<platform::Text>();
    return t != nullptr ? t->text() : std::string();
  };
  std::mt19937 random(3);
  RoadResult r;
  lastPlayer = -1;
  std::vector<std::string> wanted;
  bool buttonsSeen = false;
  while (r.plies < 12 && marksMade() < 5) {
    ASSERT_TRUE(Settle());
    if (gm.Turn().placedWorkers >= gm.Seats().totalWorkers && marksMade() < 5) {
      platform::Engine::RunFrames(1);
      const platform::Ref<platform::GameObject> ring = shownButton(0);
      const platform::Ref<platform::GameObject> bar = shownButton(1);
      ASSERT_NE(ring, nullptr) << "no kind buttons at the set-up choice";
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(label(ring), "Ring");
      EXPECT_EQ(label(bar), "Bar");
      EXPECT_EQ(shownButton(2), nullptr);
      buttonsSeen = true;
    }
    const std::size_t before = History().size();
    ASSERT_TRUE(Ply(random, r)) << r.broken;
    const std::vector<std::string> h = History();
    ASSERT_EQ(h.size(), before + 1);
    if (IsMark(h.back())) wanted.push_back(h.back());
  }
  EXPECT_TRUE(buttonsSeen);
  ASSERT_EQ(wanted.size(), 5u);
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    EXPECT_TRUE(wanted[k].starts_with(k % 2 == 0 ? "[bar]:" : "[ring]:")) << k << ": " << wanted[k];
    const testing::RoadCell c = testing::CellOf(wanted[k].substr(wanted[k].size() - 2));
    EXPECT_EQ(board_marks::EngineMarkAt(gm, c.x, c.y),
              k % 2 == 0 ? board_marks::CellMark::kBar : board_marks::CellMark::kRing)
        << wanted[k];
  }
  EXPECT_GE(markKindTaps, 3);  // bar, ring, bar... each a tap (the first kind lit at first is the ring)
  EXPECT_EQ(Difference(), "");
  // The set-up choice is over: no kind buttons.
  ASSERT_TRUE(Settle());
  platform::Engine::RunFrames(1);
  EXPECT_EQ(shownButton(0), nullptr);
  EXPECT_EQ(shownButton(1), nullptr);
}

// With the computer on both seats the set-up goes through: four placements,
// the holder's five marks, the other player's "done"; every ply keeps the
// board, the history and the player to move the rules engine's.
TEST(PlumbRoadByComputer, TheSetUpChoicesArePlayedAndTheTurnGoesOn) {
  testing::ComputerMatchOptions o;
  o.maxPlies = 10;
  const testing::ComputerMatchOutcome m = testing::PlayComputerMatch(1, "Plumb", "", o);
  SCOPED_TRACE(std::to_string(m.history.size()) + " plies in " + std::to_string(m.frames) + " frames, last " + m.Last());
  EXPECT_EQ(m.failure, "");
  ASSERT_GE(m.history.size(), 10u);
  for (std::size_t k = 4; k < 9; ++k) EXPECT_TRUE(IsMark(m.history[k])) << m.history[k];
  EXPECT_EQ(m.history[9], "done");
}

}  // namespace
}  // namespace game
