// The follow card's road, hot-seat through the board: its holder plays with
// three workers and every move takes one of the other two along into the
// cell left ("b3->a4&d2=>b3"). After the move's taps (the worker, its
// target) the move waits with both followers marked on their cells; a tap on
// one of them (its piece or its cell) plays the move with that follower. A
// tap elsewhere drops the choice, and the next tap on the target marks the
// followers again. The played text, the board, the history and the player
// to move are the rules engine's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/board/board_marks.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/presentation_config.h"
#include "game/scenes/match_hint_panel.h"
#include "game/testing/roads_tap_fixture.h"
#include "platform/ui/ui.h"
#include "game/model/board_geometry_state.h"
#include "game/model/display_texts.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::CellOf;
using testing::RoadCell;
using testing::RoadResult;

struct FollowerRow {
  std::string label;
  unsigned seed;
  std::size_t follower;  // which of the listed followers is picked
  bool byCell;           // the tap on the follower's cell, not on its piece
  bool strayFirst;       // a tap on a far cell drops the first choice
};

void PrintTo(const FollowerRow& r, std::ostream* os) { *os << r.label << " seed " << r.seed; }

class FlockFollowerByTaps : public testing::RoadsTapFixture, public ::testing::WithParamInterface<FollowerRow> {
 protected:
  // The engine's texts of the move `step` with a follower, in its order.
  std::vector<std::string> Follows(const std::string& step) {
    std::vector<std::string> out;
    for (const std::string& t : fx.LegalTexts()) {
      if (FollowedMove(t) && t.starts_with(step + "&")) out.push_back(t);
    }
    return out;
  }

  // The follower hint of the match scene's hint column, while shown.
  platform::Ref<platform::GameObject> FollowerHint() {
    const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
    const platform::Ref<platform::Transform> container =
        root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
    const platform::Ref<platform::Transform> hint =
        container != nullptr ? container->Find(config::roles::kFollowerChoiceHint) : nullptr;
    return hint != nullptr && hint->gameObject()->activeInHierarchy() ? hint->gameObject() : nullptr;
  }

  bool FollowerMarked(RoadCell c) {
    return board_marks::MarkObject(board_marks::kFollowerMarkPrefix, c.x, c.y) != nullptr;
  }

  // A free cell two or more cells away from `from`: no step of the mover.
  RoadCell FarFreeCell(RoadCell from) {
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        if ((std::abs(x - from.x) >= 2 || std::abs(y - from.y) >= 2) && gm.IsCellFree(gm.Board().players, x, y)) {
          return {x, y};
        }
      }
    }
    return {kNoCell, kNoCell};
  }
};

TEST_P(FlockFollowerByTaps, TheTappedFollowerComesAlong) {
  const FollowerRow& c = GetParam();
  std::mt19937 random(c.seed);
  RoadResult out;
  Begin("Flock", "");
  // The match scene's hint column, as a person has it.
  platform::Ref<platform::GameObject> canvas = platform::GameObject::Find(config::kInterfaceRootName);
  if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
  scenes::BuildHintPanel(canvas, gm);
  // Plies by taps up to a move of the holder that both other workers may
  // follow.
  std::string step;
  std::vector<std::string> follows;
  for (int k = 0; k < 24 && step.empty(); ++k) {
    ASSERT_TRUE(Settle());
    if (gm.Turn().currentPlayer == 0 && gm.Turn().placedWorkers >= gm.Seats().totalWorkers) {
      for (const std::string& t : fx.LegalTexts()) {
        if (!FollowedMove(t) || Follows(t.substr(0, 6)).size() < 2) continue;
        step = t.substr(0, 6);
        follows = Follows(step);
        break;
      }
      if (!step.empty()) break;
    }
    ASSERT_TRUE(Ply(random, out)) << out.broken;
  }
  ASSERT_FALSE(step.empty()) << "no move with two followers";
  ASSERT_LT(c.follower, follows.size());
  const std::string wanted = follows[c.follower];
  const RoadCell from = CellOf(step.substr(0, 2));
  const RoadCell to = CellOf(step.substr(4, 2));
  const std::size_t before = History().size();

  // The move's taps: nothing is played, the followers are marked on their
  // cells.
  auto tapMove = [&] {
    const int w = WorkerOn(0, from);
    ASSERT_NE(w, kNone);
    if (gm.Turn().selectedWorker != w) TapWorkerPiece(0, w);
    ASSERT_TRUE(Settle());
    TapCellTop(to);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(History().size(), before) << "played before the follower was picked";
    ASSERT_TRUE(gm.resolution.followerChoice.open);
    for (const std::string& f : follows) {
      const RoadCell at = CellOf(f.substr(7, 2));
      const platform::Ref<platform::GameObject> mark =
          board_marks::MarkObject(board_marks::kFollowerMarkPrefix, at.x, at.y);
      ASSERT_NE(mark, nullptr) << f;
      EXPECT_FLOAT_EQ(mark->transform()->position().x, gm.Geometry().cellSize * static_cast<float>(at.x));
      EXPECT_FLOAT_EQ(mark->transform()->position().z, gm.Geometry().cellSize * static_cast<float>(at.y));
    }
    // The hint asks the person for the worker, in the column of the hints.
    const platform::Ref<platform::GameObject> hint = FollowerHint();
    ASSERT_NE(hint, nullptr) << "no hint while the followers are marked";
    const platform::Ref<platform::Text> text = hint->GetComponentInChildren<platform::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), gm.Texts().textTable[4]);
    EXPECT_EQ(text->text(), "Choose a worker");
    const platform::Ref<platform::RectTransform> rect = hint->GetComponent<platform::RectTransform>();
    // The hint column's side: placed from a top corner of the screen, near its edge.
    EXPECT_TRUE(rect->anchorMin().x == 0.0f || rect->anchorMin().x == 1.0f) << rect->anchorMin().x;
    EXPECT_NEAR(std::abs(rect->anchoredPosition().x), 160.0f, 100.0f);
  };
  tapMove();
  if (HasFatalFailure()) return;
  if (c.label == "SecondByItsPiece") {
    // The marked followers, for a person to look at.
    const std::string picture = fx.CaptureFrame("flock_followers.png");
    EXPECT_FALSE(picture.empty());
    if (const char* out = std::getenv("ROADS_CAPTURE_OUT"); out != nullptr && !picture.empty()) {
      std::filesystem::copy_file(picture, std::filesystem::path(out) / "flock_followers.png",
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  if (c.strayFirst) {
    const RoadCell far = FarFreeCell(from);
    ASSERT_NE(far.x, kNoCell);
    TapCellTop(far);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(History().size(), before);
    EXPECT_FALSE(gm.resolution.followerChoice.open);
    for (const std::string& f : follows) EXPECT_FALSE(FollowerMarked(CellOf(f.substr(7, 2)))) << f;
    EXPECT_EQ(FollowerHint(), nullptr);
    tapMove();
    if (HasFatalFailure()) return;
  }

  // The pick: the move is played with that follower, whose piece now stands
  // on the cell the mover left.
  const RoadCell follower = CellOf(wanted.substr(7, 2));
  const int followerIndex = WorkerOn(0, follower);
  ASSERT_NE(followerIndex, kNone);
  if (c.byCell) {
    TapCellTop(follower);
  } else {
    TapWorkerPiece(0, followerIndex);
  }
  ASSERT_TRUE(Settle());
  ASSERT_EQ(History().size(), before + 1);
  EXPECT_EQ(History().back(), wanted);
  EXPECT_EQ(Difference(), "");
  EXPECT_EQ(WorkerOn(0, from), followerIndex);
  for (const std::string& f : follows) EXPECT_FALSE(FollowerMarked(CellOf(f.substr(7, 2)))) << f;
  EXPECT_EQ(FollowerHint(), nullptr);

  // The match goes on by taps.
  for (int k = 0; k < 6 && Ply(random, out); ++k) {
  }
  EXPECT_EQ(out.broken, "");
  EXPECT_EQ(Difference(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, FlockFollowerByTaps,
                         ::testing::Values(FollowerRow{"SecondByItsPiece", 3, 1, false, false},
                                           FollowerRow{"SecondByItsCell", 5, 1, true, false},
                                           FollowerRow{"FirstAfterAStrayTap", 7, 0, false, true}),
                         [](const ::testing::TestParamInfo<FollowerRow>& i) { return i.param.label; });

}  // namespace
}  // namespace game
