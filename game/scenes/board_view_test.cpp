// What a person sees of the board once a match has begun the way the game
// begins it (the introduction resets the camera and the lighting): the whole
// board, the workers and the built levels inside the screen, through the
// main camera's projection, at the screen shapes of phones and tablets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/start_config.h"
#include "game/effects/effect_animations.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_log.h"
#include "game/scenes/match_scene.h"
#include "game/testing/controller_fixture.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::Camera;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

int CountEffect(std::string_view name) {
  const auto& log = StartedEffectRoutines();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& r) { return r.name == name; }));
}

// A world point is on the screen: in front of the camera and inside the
// screen's rectangle, with a margin of pixels.
::testing::AssertionResult OnScreen(const Vector3& world, const std::string& what, float margin = 1.0f) {
  const Ref<Camera> camera = Camera::main();
  const Vector3 s = camera->WorldToScreenPoint(world);
  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(platform::Screen::height());
  if (s.z > 0.0f && s.x >= margin && s.x <= w - margin && s.y >= margin && s.y <= h - margin)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " projects to (" << s.x << ", " << s.y << ", " << s.z
                                       << ") on a " << w << " x " << h << " screen";
}

::testing::AssertionResult BoundsOnScreen(const platform::Bounds& b, const std::string& what) {
  const Vector3 lo = b.min(), hi = b.max();
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    if (auto r = OnScreen(corner, what + " corner " + std::to_string(i)); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

class BoardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    fx.BuildBoard();
    fx.UseBuildingPrefabs();
    EffectAnimations::EffectFinished = true;
  }

  // The game's match begin: the introduction clears the last match away,
  // resets the camera and the lighting, and the start-up follows. Then the
  // fixture's match is set up again on the same scene (the introduction
  // reset the controller's players).
  void BeginLikeTheGame() {
    // The match scene's sound emitters, which the start-up waits for.
    for (std::string_view name : routines::start::kSoundEmitterNames) GameObject::New(std::string(name));
    StartedEffectRoutines().clear();
    gm.BeginMatch(false);
    platform::Engine::RunFrames(10);
    ASSERT_GE(CountEffect("ResetCameraAndLighting"), 1);
    fx.StartMatch();
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
    fx.ReadyForTaps();
  }

  // One build through the build step, its effect played out frame by frame.
  void Build(int player, int worker, int dx, int dy) {
    ControllerFields::Turn(gm).currentPlayer = player;
    gm.StartCoroutine(gm.CardPowerEffectsRoutine(player, worker, static_cast<float>(dx), static_cast<float>(dy), true));
    for (int frames = 0; gm.Busy()[BusyFlag::cardPowerEffectsBusy] && frames < 1200; ++frames) platform::Engine::Step();
    ASSERT_FALSE(gm.Busy()[BusyFlag::cardPowerEffectsBusy]);
  }

  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }

  // Every cell's four corners at the ground, and the top of a worker standing
  // on a level-three tower on it (the highest a worker stands), on screen.
  void ExpectWholeBoardOnScreen(const std::string& view) {
    const float s = gm.Geometry().cellSize;
    const float top = gm.GetBuildingHeight(3.0f) + 2.4f;
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) {
        const std::string cell = view + ": cell " + std::to_string(x) + "," + std::to_string(y);
        for (float cx : {-0.5f, 0.5f}) {
          for (float cy : {-0.5f, 0.5f}) {
            EXPECT_TRUE(OnScreen({s * (x + cx), 0.0f, s * (y + cy)}, cell));
            EXPECT_TRUE(OnScreen({s * (x + cx), top, s * (y + cy)}, cell + " tower top"));
          }
        }
      }
    }
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(BoardViewTest, TheBuildersViewIsTheStandardViewAndFramesTheWholeBoard) {
  const Ref<Camera> camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const Ref<GameObject> rig = GameObject::Find(effects::kCameraRigName);
  ASSERT_NE(rig, nullptr);
  // The rig is the camera's parent: what the reset and the focus turn is
  // what the drag turns.
  EXPECT_EQ(camera->transform()->parent().get(), rig->transform().get());
  ExpectWholeBoardOnScreen("built");
  // The camera looks at the board's centre.
  const Vector3 centre = camera->WorldToScreenPoint(Vector3::zero());
  EXPECT_NEAR(centre.x, platform::Screen::width() / 2.0f, 1.0f);
  EXPECT_NEAR(centre.y, platform::Screen::height() / 2.0f, 1.0f);

  // The reset puts back the view the builder made: nothing moves.
  const Vector3 eye = camera->transform()->position();
  const Vector3 forward = camera->transform()->forward();
  StartedEffectRoutines().clear();
  gm.BeginMatch(false);
  platform::Engine::RunFrames(10);
  ASSERT_GE(CountEffect("ResetCameraAndLighting"), 1);
  EXPECT_LT((camera->transform()->position() - eye).magnitude(), 1e-3f);
  EXPECT_LT((camera->transform()->forward() - forward).magnitude(), 1e-4f);
  EXPECT_NEAR(camera->transform()->localEulerAngles().x, 46.83f, 1e-2f);
  EXPECT_NEAR(rig->transform()->localEulerAngles().y, 285.0f, 1e-2f);
}

TEST_F(BoardViewTest, AfterTheMatchBeginsTheBoardWorkersAndBuiltLevelsAreOnScreen) {
  BeginLikeTheGame();
  // A dome on level three in one corner, three, two and one levels in the
  // others: a piece at every height, near and far.
  for (int k = 0; k < 4; ++k) Build(0, 0, -1, -1);  // (-2, -2)
  for (int k = 0; k < 3; ++k) Build(1, 0, -1, 1);   // (-2, 2)
  for (int k = 0; k < 2; ++k) Build(0, 1, 1, 1);    // (2, 2)
  Build(1, 1, 1, -1);                               // (2, -2)
  EXPECT_EQ(gm.Board().HeightAt(-2, -2), 4);
  EXPECT_EQ(gm.Board().HeightAt(-2, 2), 3);
  EXPECT_EQ(gm.Board().HeightAt(2, 2), 2);
  EXPECT_EQ(gm.Board().HeightAt(2, -2), 1);

  const std::string png = fx.CaptureFrame("board_view_built.png");
  EXPECT_FALSE(png.empty());
  if (const char* keep = std::getenv("BOARD_PNG_DIR")) {
    std::filesystem::copy_file(png, std::string(keep) + "/board_view_built.png",
                               std::filesystem::copy_options::overwrite_existing);
  }

  struct Shape {
    int width, height;
  };
  // Landscape phone, wide phone and tablet.
  for (const Shape shape : {Shape{1920, 1080}, Shape{2436, 1125}, Shape{2048, 1536}}) {
    platform::Screen::SetResolution(shape.width, shape.height);
    const std::string view = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    ExpectWholeBoardOnScreen(view);
    // Every worker piece's model.
    for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
      for (const Ref<Worker>& w : gm.Board().players[p].workers) {
        ASSERT_NE(w, nullptr);
        const Ref<platform::Transform> model = w->transform()->Find("Model");
        ASSERT_NE(model, nullptr);
        const auto renderer = model->gameObject()->GetComponent<platform::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(BoundsOnScreen(renderer->bounds(), view + ": " + w->gameObject()->name()));
      }
    }
    // Every built piece is drawn, where its level stands, on screen.
    const int levels[4][3] = {{-2, -2, 4}, {-2, 2, 3}, {2, 2, 2}, {2, -2, 1}};
    for (const auto& cell : levels) {
      for (int level = 1; level <= cell[2]; ++level) {
        const Ref<GameObject> piece = GameObject::Find(config::PieceName(level, cell[0], cell[1]));
        ASSERT_NE(piece, nullptr) << config::PieceName(level, cell[0], cell[1]);
        const auto renderers = piece->GetComponentsInChildren<platform::MeshRenderer>();
        ASSERT_EQ(renderers.size(), 1u) << piece->name();
        ASSERT_TRUE(renderers.front()->isVisible()) << piece->name();
        const platform::Bounds b = renderers.front()->bounds();
        EXPECT_NEAR(b.min().y, gm.GetBuildingHeight(static_cast<float>(level - 1)), 1e-3f) << piece->name();
        EXPECT_NEAR(b.center.x, gm.Geometry().cellSize * cell[0], 1e-3f) << piece->name();
        EXPECT_NEAR(b.center.z, gm.Geometry().cellSize * cell[1], 1e-3f) << piece->name();
        EXPECT_TRUE(BoundsOnScreen(b, view + ": " + piece->name()));
      }
    }
  }
}

}  // namespace
}  // namespace game
