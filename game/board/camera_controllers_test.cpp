// The board cameras against the numbers they are built to.
#include "game/board/camera_controllers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "classlib/log.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"
#include "game/names/board_config.h"
#include "game/controller/game_manager.h"
#include "game/scenes/match_scene.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::Input;
using platform::Ref;
using platform::Vector2;

// --- drag rotation, on the match scene's board camera ---

class CameraDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Screen::SetResolution(2048, 1536);
    fx.StartMatch();
    fx.BuildBoard();
    mount = GameObject::Find(scenes::kCameraMountName)->transform();
    drag = platform::Camera::main()->GetComponent<CameraTouchController>();
    mount->set_localEulerAngles({10.0f, 0.0f, 0.0f});
    board = fx.ScreenPointOfCell(0, 0);
  }
  float Pitch() const { return mount->localEulerAngles().x; }

  testing::ControllerFixture fx;
  Ref<platform::Transform> mount;
  Ref<CameraTouchController> drag;
  Vector2 board;
};

TEST_F(CameraDragTest, APinchOrTheWheelZoomsTheBoardCameraWithinItsLimits) {
  const Ref<platform::Camera> camera = platform::Camera::main();
  const float start = camera->fieldOfView();
  // Two fingers spread to twice their distance: the view narrows by half.
  Input::InjectTouch(0, platform::TouchPhase::Began, {900, 700});
  Input::InjectTouch(1, platform::TouchPhase::Began, {1100, 700});
  Engine::RunFrames(1);
  Input::InjectTouch(0, platform::TouchPhase::Moved, {800, 700});
  Input::InjectTouch(1, platform::TouchPhase::Moved, {1200, 700});
  Engine::RunFrames(1);
  EXPECT_NEAR(camera->fieldOfView(), start / 2.0f, 1e-3f);
  Input::InjectTouch(0, platform::TouchPhase::Ended, {800, 700});
  Input::InjectTouch(1, platform::TouchPhase::Ended, {1200, 700});
  Engine::RunFrames(2);
  // The wheel: a notch down widens the view as closing fingers do, one up
  // narrows it again.
  const float pinched = camera->fieldOfView();
  Input::InjectScroll({0.0f, -1.0f});
  Engine::RunFrames(1);
  EXPECT_NEAR(camera->fieldOfView(), pinched * Input::kWheelPinch, 1e-3f);
  Input::InjectScroll({0.0f, 1.0f});
  Engine::RunFrames(1);
  EXPECT_NEAR(camera->fieldOfView(), pinched, 1e-3f);
  // However far it turns, the view stays within the limits.
  const Ref<CameraPinchZoom> zoom = camera->GetComponent<CameraPinchZoom>();
  ASSERT_NE(zoom, nullptr);
  Input::InjectScroll({0.0f, 40.0f});
  Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), zoom->minFieldOfView);
  Input::InjectScroll({0.0f, -80.0f});
  Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), zoom->maxFieldOfView);
}

// On a tall screen (a phone held upright, a narrow window) the view widens so
// that every corner cell is on the screen; the pinch still zooms from there,
// and a wide screen again gets the scene's own view.
TEST(CameraFitTest, ATallScreenShowsTheWholeBoardAndAWideOneTheSceneView) {
  testing::ControllerFixture fx;
  platform::Screen::SetResolution(750, 1334);
  fx.StartMatch();
  fx.BuildBoard();
  Engine::RunFrames(2);
  const Ref<platform::Camera> camera = platform::Camera::main();
  const Ref<CameraPinchZoom> zoom = camera->GetComponent<CameraPinchZoom>();
  ASSERT_NE(zoom, nullptr);
  auto cornersOnScreen = [&] {
    const float w = static_cast<float>(platform::Screen::width());
    for (int x : {-2, 2}) {
      for (int y : {-2, 2}) {
        const Vector2 at = fx.ScreenPointOfCell(x, y);
        if (at.x < 0.05f * w || at.x > 0.95f * w) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(cornersOnScreen());
  const float tall = camera->fieldOfView();
  EXPECT_GT(tall, zoom->zoomedFieldOfView());
  Input::InjectScroll({0.0f, 1.0f});
  Engine::RunFrames(1);
  EXPECT_LT(camera->fieldOfView(), tall);
  EXPECT_NEAR(zoom->zoomedFieldOfView(), 30.0f / Input::kWheelPinch, 1e-3f);
  platform::Screen::SetResolution(1334, 750);
  Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), zoom->zoomedFieldOfView());
  EXPECT_TRUE(cornersOnScreen());
}

TEST_F(CameraDragTest, SpeedsFollowTheScreenHeight) {
  Engine::RunFrames(1);
  EXPECT_FLOAT_EQ(drag->dragThreshold, 3.125f);
  EXPECT_FLOAT_EQ(drag->yawSpeed, 6.25f);
  EXPECT_NEAR(drag->pitchSpeed, 3.385f, 0.001f);
}

TEST_F(CameraDragTest, DraggingDownRaisesThePitchToFortyAndUpLowersItToMinusTwentyFive) {
  fx.Drag(board, {board.x, board.y - 1200.0f}, 10);
  EXPECT_NEAR(Pitch(), 40.0f, 1e-3f);
  // The camera backs off with the pitch: -37 - 0.05 x 40.
  EXPECT_NEAR(platform::Camera::main()->transform()->localPosition().z, -39.0f, 1e-3f);
  fx.Drag(board, {board.x, board.y + 3000.0f}, 20);
  EXPECT_NEAR(Pitch(), 335.0f, 1e-3f);
  EXPECT_NEAR(platform::Camera::main()->transform()->localPosition().z, -37.0f, 1e-3f);
}

TEST_F(CameraDragTest, SidewaysDragTurnsTheMountAboutTheVerticalAxis) {
  fx.Drag(board, {board.x + 160.0f, board.y}, 4);
  // 6.25 degrees per second per pixel, in frames of 1/60 s, less the first
  // movement that only starts the drag.
  const float yaw = mount->localEulerAngles().y;
  EXPECT_GT(yaw, 10.0f);
  EXPECT_LT(yaw, 6.25f * 160.0f / 60.0f + 1e-3f);
  EXPECT_NEAR(Pitch(), 10.0f, 1e-3f);
}

// A finger drag, as on a phone: press, moves of one frame each, release.
void FingerDrag(Vector2 from, Vector2 to, int frames) {
  Input::InjectTouch(0, platform::TouchPhase::Began, from);
  Engine::RunFrames(1);
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Input::InjectTouch(0, platform::TouchPhase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    Engine::RunFrames(1);
  }
  Input::InjectTouch(0, platform::TouchPhase::Ended, to);
  Engine::RunFrames(2);
}

TEST_F(CameraDragTest, AFingerDragTurnsTheMountWhereverTheMouseRests) {
  // The mouse rests in the corner, off the board; the finger presses on it.
  Input::InjectMousePosition({5.0f, 5.0f});
  Engine::RunFrames(1);
  FingerDrag(board, {board.x, board.y - 1200.0f}, 10);
  EXPECT_NEAR(Pitch(), 40.0f, 1e-3f);
  // And the other way round: a finger off the board with the mouse on it.
  mount->set_localEulerAngles({10.0f, 0.0f, 0.0f});
  Input::InjectMousePosition(board);
  Engine::RunFrames(1);
  FingerDrag({5.0f, 5.0f}, {5.0f, -1200.0f}, 10);
  EXPECT_NEAR(Pitch(), 10.0f, 1e-3f);
}

// Each frame turns the mount by speed x dt x the pointer's movement since the
// last applied frame; the first movement beyond the threshold is applied too.
TEST_F(CameraDragTest, EachFrameTurnsBySpeedTimesFrameTimeTimesMovement) {
  struct Case {
    float dx, dy;  // pointer movement per frame, in pixels (screen y up)
    int frames;
    float yaw, pitch;  // local Euler angles at the end
  };
  const float dt = 1.0f / 60.0f;
  const float pitchSpeed = 32.5f * 160.0f / 1536.0f;
  const Case cases[] = {
      {10.0f, 0.0f, 6, 6.25f * dt * 60.0f, 10.0f},                         // sideways: 6.25 deg/s per pixel
      {-10.0f, 0.0f, 6, 360.0f - 6.25f * dt * 60.0f, 10.0f},               // the other way
      {0.0f, -20.0f, 6, 0.0f, 10.0f + pitchSpeed * dt * 120.0f},           // down tilts up
      {0.0f, 20.0f, 6, 0.0f, 10.0f - pitchSpeed * dt * 120.0f},            // up tilts down
      {2.0f, 1.0f, 1, 0.0f, 10.0f},                                        // 3 px: within 3.125, no drag
      {0.0f, -300.0f, 10, 0.0f, 40.0f},                                    // clamped at the top
  };
  for (const Case& c : cases) {
    mount->set_localEulerAngles({10.0f, 0.0f, 0.0f});
    Input::InjectMousePosition(board);
    Input::InjectMouseButton(0, true);
    Engine::RunFrames(1);
    Vector2 at = board;
    for (int i = 0; i < c.frames; ++i) {
      at = {at.x + c.dx, at.y + c.dy};
      Input::InjectMousePosition(at);
      Engine::RunFrames(1);
    }
    Input::InjectMouseButton(0, false);
    Engine::RunFrames(1);
    const platform::Vector3 e = mount->localEulerAngles();
    float yaw = e.y;
    if (c.yaw < 1e-3f && yaw > 359.0f) yaw -= 360.0f;
    EXPECT_NEAR(yaw, c.yaw, 1e-2f) << c.dx << "," << c.dy;
    EXPECT_NEAR(e.x, c.pitch, 1e-2f) << c.dx << "," << c.dy;
    // The camera backs off with the pitch (set by each frame that turns).
    if (c.frames > 1) {
      EXPECT_NEAR(platform::Camera::main()->transform()->localPosition().z, -37.0f - 0.05f * c.pitch, 1e-3f);
    }
  }
}

TEST_F(CameraDragTest, APressOnTheInterfaceShieldOrOffTheBoardNeverTurns) {
  // A shield panel over the board's centre.
  auto panel = GameObject::NewUI("Shield");
  panel->set_layer(platform::LayerMask::NameToLayer(board_config::kShieldLayerName));
  auto rect = panel->GetComponent<platform::RectTransform>();
  rect->set_position({board.x, board.y, 0.0f});
  rect->set_sizeDelta({200.0f, 200.0f});
  panel->AddComponent<platform::Image>();
  Input::InjectMousePosition(board);
  Engine::RunFrames(1);
  EXPECT_FALSE(CameraTouchController::IsPointerOnBoard());
  fx.Drag(board, {board.x, board.y - 1200.0f}, 10);
  EXPECT_NEAR(Pitch(), 10.0f, 1e-3f);
  platform::Object::DestroyImmediate(panel);
  Input::InjectMousePosition(board);
  Engine::RunFrames(1);
  EXPECT_TRUE(CameraTouchController::IsPointerOnBoard());
  fx.Drag({5.0f, 5.0f}, {5.0f, -1200.0f}, 10);  // the corner of the screen shows no board
  EXPECT_NEAR(Pitch(), 10.0f, 1e-3f);
}

// A drag that starts on a button over the board stays with the button, as
// its tap does; a greyed-out button or a bare label takes no press, so the
// drag from there still turns the camera.
TEST_F(CameraDragTest, ADragFromAButtonOverTheBoardLeavesTheCameraAsItWas) {
  struct Case {
    const char* what;
    bool button;
    bool interactable;
    bool turns;
  };
  for (const Case c : {Case{"button", true, true, false}, Case{"greyed-out button", true, false, true},
                       Case{"label", false, false, true}}) {
    SCOPED_TRACE(c.what);
    mount->set_localEulerAngles({10.0f, 0.0f, 0.0f});
    auto canvas = GameObject::Find(config::kInterfaceRootName);
    ASSERT_NE(canvas, nullptr);
    auto element = GameObject::NewUI("OverBoard");
    element->transform()->SetParent(canvas->transform(), false);
    auto rect = element->GetComponent<platform::RectTransform>();
    rect->set_position({board.x, board.y, 0.0f});
    rect->set_sizeDelta({200.0f, 120.0f});
    element->AddComponent<platform::Image>();
    if (c.button) element->AddComponent<platform::Button>()->set_interactable(c.interactable);
    fx.Drag(board, {board.x + 300.0f, board.y - 1200.0f}, 10);
    if (c.turns) {
      EXPECT_GT(Pitch(), 11.0f);
    } else {
      EXPECT_NEAR(Pitch(), 10.0f, 1e-3f);
      EXPECT_NEAR(mount->localEulerAngles().y, 0.0f, 1e-3f);
    }
    platform::Object::DestroyImmediate(element);
  }
}

TEST_F(CameraDragTest, NothingMovesOnceTheMatchIsOver) {
  ControllerFields::Seats(fx.gm()).isGameOver = true;
  fx.Drag(board, {board.x, board.y - 1200.0f}, 10);
  EXPECT_NEAR(Pitch(), 10.0f, 1e-3f);
}

TEST_F(CameraDragTest, AfterADragTheBoardIsSeenTurnedAndTapsStillLandThroughTheCamera) {
  fx.PlaceAll({testing::ControllerFixture::Cell(-1, -1), testing::ControllerFixture::Cell(1, 1),
               testing::ControllerFixture::Cell(0, -1), testing::ControllerFixture::Cell(1, -1)});
  fx.ReadyForTaps();
  const Vector2 before = fx.ScreenPointOfWorker(0, 0);
  const std::string first = fx.CaptureFrame("board_before_drag.png");
  fx.Drag(board, {board.x + 400.0f, board.y - 150.0f}, 12);
  const Vector2 after = fx.ScreenPointOfWorker(0, 0);
  // The piece is seen elsewhere on the screen, and a tap there still takes it.
  EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.y - before.y), 20.0f);
  fx.TapWorker(0, 0);
  EXPECT_EQ(fx.gm().Turn().selectedWorker, 0);
  const std::string second = fx.CaptureFrame("board_after_drag.png");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(std::filesystem::file_size(first), 0u);
  if (const char* keep = std::getenv("BOARD_PNG_DIR")) {
    for (const std::string& png : {first, second}) {
      std::filesystem::copy_file(png, std::string(keep) + "/" + std::filesystem::path(png).filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
}

TEST_F(CameraDragTest, TheTapLoggerTellsBoardTapsFromOthers) {
  platform::Camera::main()->gameObject()->AddComponent<TapPicker>();
  fx.PlaceAll({testing::ControllerFixture::Cell(-1, -1), testing::ControllerFixture::Cell(1, 1),
               testing::ControllerFixture::Cell(0, -1), testing::ControllerFixture::Cell(1, -1)});
  const std::string onBoard(board_config::kTapPickerBoardText), other(board_config::kTapPickerOtherText);
  struct Case {
    Vector2 at;
    bool board, outside;
  };
  const Case cases[] = {
      {fx.ScreenPointOfCell(2, 2), true, false},      // a free cell
      {fx.ScreenPointOfWorker(0, 0), false, true},    // a piece is not the board
      {{5.0f, 5.0f}, false, false},                   // nothing under the corner
  };
  for (const Case& c : cases) {
    classlib::LogCapture log;
    fx.TapScreen(c.at);
    EXPECT_EQ(log.Contains(onBoard), c.board) << c.at.x << "," << c.at.y;
    EXPECT_EQ(log.Contains(other), c.outside) << c.at.x << "," << c.at.y;
  }
  // A board tap under an interface element is not logged.
  auto panel = GameObject::NewUI("Panel");
  const Vector2 cell = fx.ScreenPointOfCell(2, 2);
  panel->GetComponent<platform::RectTransform>()->set_position({cell.x, cell.y, 0.0f});
  panel->GetComponent<platform::RectTransform>()->set_sizeDelta({100.0f, 100.0f});
  panel->AddComponent<platform::Image>();
  classlib::LogCapture log;
  fx.TapScreen(cell);
  EXPECT_FALSE(log.Contains(onBoard));
}

// --- orbit ---

class CameraOrbitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Screen::SetResolution(2048, 1536);
    auto target = GameObject::New("Centre");
    auto object = GameObject::New("Orbit");
    camera = object->AddComponent<platform::Camera>();
    orbit = object->AddComponent<CameraOrbitZoom>();
    orbit->target = target->transform();
    Engine::RunFrames(1);
  }
  float Yaw() const { return orbit->pivot->transform()->eulerAngles().y; }
  void Mouse(Vector2 at, bool down) {
    Input::InjectMousePosition(at);
    Input::InjectMouseButton(0, down);
    Engine::RunFrames(1);
  }

  platform::testing::ScopedEngine engine;
  Ref<platform::Camera> camera;
  Ref<CameraOrbitZoom> orbit;
};

TEST_F(CameraOrbitTest, StartsOnAPivotWithLandscapeOnly) {
  ASSERT_TRUE(orbit->pivot);
  EXPECT_EQ(orbit->transform()->parent(), orbit->pivot->transform());
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 50.0f);
  EXPECT_TRUE(platform::Screen::autorotateToLandscapeLeft() && platform::Screen::autorotateToLandscapeRight());
  EXPECT_FALSE(platform::Screen::autorotateToPortrait() || platform::Screen::autorotateToPortraitUpsideDown());
}

TEST_F(CameraOrbitTest, ASwipePastTheDeadZoneTurnsFivePixelsPerDegree) {
  Mouse({500, 500}, true);
  Mouse({600, 500}, true);
  EXPECT_TRUE(orbit->turning);
  EXPECT_NEAR(Yaw(), (100.0f - 2048.0f / 40.0f) / 5.0f, 1e-3f);  // 9.76
}

TEST_F(CameraOrbitTest, ReleaseCoastsWithTheSwipeSpeedClampedToNinety) {
  Mouse({500, 500}, true);
  float x = 500.0f;
  for (int i = 0; i < 6; ++i) Mouse({x += 1000.0f / 60.0f, 500}, true);
  EXPECT_NEAR(orbit->swipeVelocity, 1000.0f, 1.0f);
  const float before = Yaw();
  Mouse({x, 500}, false);
  Engine::RunFrames(60);
  // s = 1000 x 10 / 60 = 166.7, clamped to 90; the eased factor ends at
  // 0.7 x (3 x 0.49 - 2 x 0.343) = 0.5488.
  float turned = Yaw() - before;
  if (turned < 0.0f) turned += 360.0f;
  EXPECT_NEAR(turned, 90.0f * 0.5488f, 0.2f);
}

TEST_F(CameraOrbitTest, LiftingClampsBetweenTheLowAndTheHighView) {
  Mouse({500, 500}, true);
  float y = 500.0f;
  for (int i = 0; i < 40; ++i) Mouse({500, y -= 400.0f}, true);
  EXPECT_NEAR(orbit->pivot->transform()->position().y, 10.0f, 1e-3f);
  EXPECT_NEAR(camera->orthographicSize(), 13.0f, 1e-3f);
  for (int i = 0; i < 80; ++i) Mouse({500, y += 400.0f}, true);
  EXPECT_NEAR(orbit->pivot->transform()->position().y, 0.0f, 1e-3f);
  EXPECT_NEAR(camera->orthographicSize(), 9.0f, 1e-3f);
}

TEST_F(CameraOrbitTest, RotateTogglePoseAndSetPose) {
  orbit->RotateRight();
  Engine::RunFrames(70);
  EXPECT_NEAR(Yaw(), 45.0f, 1e-2f);
  orbit->transform()->set_position({-20, 20, -10});
  orbit->StartCoroutine(orbit->ToggleViewRoutine());
  Engine::RunFrames(70);
  EXPECT_NEAR(orbit->transform()->position().y, 30.0f, 1e-3f);
  EXPECT_NEAR(orbit->transform()->eulerAngles().x, 50.0f, 1e-2f);
  orbit->StartCoroutine(orbit->MoveToPoseRoutine(platform::Quaternion::Euler(0, 90, 0), {1, 2, 3}));
  EXPECT_TRUE(orbit->turning);
  Engine::RunFrames(70);
  EXPECT_FALSE(orbit->turning);
  EXPECT_NEAR(orbit->pivot->transform()->position().z, 3.0f, 1e-3f);
  orbit->SetPose(platform::Quaternion::identity(), {0, 0, 0});
  EXPECT_FALSE(orbit->turning);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
}

TEST_F(CameraOrbitTest, AFingerSwipeTurnsAndCoastsAsTheMouseDoes) {
  Input::InjectTouch(0, platform::TouchPhase::Began, {500, 500});
  Engine::RunFrames(1);
  Input::InjectTouch(0, platform::TouchPhase::Moved, {600, 500});
  Engine::RunFrames(1);
  EXPECT_TRUE(orbit->turning);
  EXPECT_NEAR(Yaw(), 9.76f, 1e-3f);
  // A second finger is not the swipe.
  Input::InjectTouch(1, platform::TouchPhase::Began, {900, 900});
  Engine::RunFrames(1);
  Input::InjectTouch(1, platform::TouchPhase::Moved, {1500, 900});
  Engine::RunFrames(1);
  EXPECT_NEAR(Yaw(), 9.76f, 1e-3f);
  // The finger held still: no speed is left to coast with.
  Input::InjectTouch(0, platform::TouchPhase::Ended, {600, 500});
  Input::InjectTouch(1, platform::TouchPhase::Ended, {1500, 900});
  Engine::RunFrames(60);
  EXPECT_FALSE(orbit->dragging);
  EXPECT_NEAR(Yaw(), 9.76f, 1e-3f);
}

TEST_F(CameraOrbitTest, APressOnTheExcludedPanelNeitherTurnsNorLiftsNorCoasts) {
  auto panel = GameObject::NewUI(std::string(board_config::kOrbitExcludedPanelName));
  auto rect = panel->GetComponent<platform::RectTransform>();
  rect->set_position({300.0f, 300.0f, 0.0f});
  rect->set_sizeDelta({200.0f, 200.0f});
  // A fast swipe elsewhere leaves its speed behind once its coast is over.
  Mouse({1000, 1000}, true);
  Mouse({1100, 1000}, true);
  Mouse({1100, 1000}, false);
  Engine::RunFrames(60);
  const float yaw = Yaw();
  const float height = orbit->pivot->transform()->position().y;
  for (bool finger : {false, true}) {
    if (finger) {
      Input::InjectTouch(0, platform::TouchPhase::Began, {300, 300});
      Engine::RunFrames(1);
      Input::InjectTouch(0, platform::TouchPhase::Moved, {900, 0});
      Engine::RunFrames(1);
      Input::InjectTouch(0, platform::TouchPhase::Ended, {900, 0});
    } else {
      Mouse({300, 300}, true);
      Mouse({900, 0}, true);
      Input::InjectMouseButton(0, false);
    }
    Engine::RunFrames(60);
    EXPECT_FALSE(orbit->turning || orbit->lifting || orbit->dragging) << finger;
    EXPECT_NEAR(Yaw(), yaw, 1e-3f) << finger;
    EXPECT_NEAR(orbit->pivot->transform()->position().y, height, 1e-4f) << finger;
  }
}

TEST_F(CameraOrbitTest, ASwipeFromAButtonNeitherTurnsNorLifts) {
  auto element = GameObject::NewUI("SomeButton");
  auto rect = element->GetComponent<platform::RectTransform>();
  rect->set_position({300.0f, 300.0f, 0.0f});
  rect->set_sizeDelta({200.0f, 200.0f});
  element->AddComponent<platform::Image>();
  element->AddComponent<platform::Button>();
  const float yaw = Yaw();
  Mouse({300, 300}, true);
  Mouse({900, 0}, true);
  Mouse({900, 0}, false);
  Engine::RunFrames(60);
  EXPECT_FALSE(orbit->turning || orbit->lifting || orbit->dragging);
  EXPECT_NEAR(Yaw(), yaw, 1e-3f);
}

TEST_F(CameraOrbitTest, ACoastWaitsForAPoseMoveAndTheTurnsFollowTheirEases) {
  // A coast released while a pose move runs starts from where the move ends.
  orbit->StartCoroutine(orbit->MoveToPoseRoutine(platform::Quaternion::Euler(0, 90, 0), {0, 0, 0}));
  orbit->StartCoroutine(orbit->SpinRoutine(60.0f));
  Engine::RunFrames(30);  // half a second: the move is linear
  EXPECT_NEAR(Yaw(), 45.0f, 2.0f);
  Engine::RunFrames(40);
  EXPECT_FALSE(orbit->turning);
  Engine::RunFrames(60);
  EXPECT_NEAR(Yaw(), 90.0f + 60.0f * 0.5488f, 0.2f);

  // The 45-degree turn is eased: half way at half a second, all at one.
  orbit->SetPose(platform::Quaternion::identity(), {0, 0, 0});
  orbit->RotateLeft();
  Engine::RunFrames(30);
  EXPECT_NEAR(Yaw(), 360.0f - 22.5f, 1.5f);  // within a frame of it
  Engine::RunFrames(40);
  EXPECT_NEAR(Yaw(), 315.0f, 1e-2f);

  // Raised, the turn rolls the camera instead of the pivot.
  orbit->SetPose(platform::Quaternion::identity(), {0, 5, 0});
  orbit->transform()->set_rotation(platform::Quaternion::Euler(20, 0, 0));
  orbit->RotateRight();
  Engine::RunFrames(70);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-2f);
  EXPECT_NEAR(orbit->transform()->eulerAngles().z, 45.0f, 1e-2f);
  EXPECT_NEAR(orbit->transform()->eulerAngles().x, 20.0f, 1e-2f);

  // The view toggle goes back from the high view to the low one.
  orbit->transform()->set_position({-20, 30, -10});
  orbit->StartCoroutine(orbit->ToggleViewRoutine());
  Engine::RunFrames(30);
  EXPECT_NEAR(orbit->transform()->position().y, 25.0f, 0.3f);
  Engine::RunFrames(40);
  EXPECT_NEAR(orbit->transform()->position().y, 20.0f, 1e-3f);
  EXPECT_NEAR(orbit->transform()->eulerAngles().x, 30.0f, 1e-2f);
  EXPECT_NEAR(orbit->transform()->eulerAngles().y, 55.0f, 1e-2f);
}

// The 45-degree buttons' routine in quarter-second frames: the factor is
// smoothstep(0, 1, elapsed) = 0.15625, 0.5, 0.84375, 1; low, it turns the
// pivot from (0, yaw, 0); raised, it rolls the camera from its own angles
// and leaves the pivot; it ends with one more frame's yield.
TEST_F(CameraOrbitTest, TheTurnByAnAngleFollowsTheSmoothstepFactorFromItsStart) {
  struct Case {
    float angle;
    float startYaw;   // the pivot's
    float height;     // the pivot's; not 0 is a raised view
    float cameraRoll;  // the camera's at the start
  };
  const Case cases[] = {
      {45.0f, 0.0f, 0.0f, 0.0f},
      {-45.0f, 30.0f, 0.0f, 0.0f},
      {90.0f, 300.0f, 0.0f, 0.0f},  // past 360
      {45.0f, 10.0f, 5.0f, 0.0f},
      {-45.0f, 10.0f, 10.0f, 60.0f},
  };
  const float factors[] = {0.15625f, 0.5f, 0.84375f, 1.0f};
  const auto near = [](float actual, float expected) {
    const float d = std::fmod(std::fabs(actual - expected), 360.0f);
    return std::min(d, 360.0f - d) < 1e-2f;
  };
  constexpr float kQuarter = 0.25f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    SCOPED_TRACE(c.height);
    orbit->SetPose(platform::Quaternion::Euler(0, c.startYaw, 0), {0, c.height, 0});
    orbit->transform()->set_rotation(platform::Quaternion::Euler(20, 0, c.cameraRoll));
    Engine::RunFrames(1, kQuarter);  // the routine's first step reads this frame's time
    const bool raised = c.height != 0.0f;
    platform::Coroutine turn = orbit->StartCoroutine(orbit->RotateByRoutine(c.angle));
    for (int q = 0; q < 4; ++q) {
      SCOPED_TRACE(q);
      const float f = factors[q];
      const platform::Vector3 camera = orbit->transform()->eulerAngles();
      EXPECT_TRUE(near(Yaw(), raised ? c.startYaw : c.startYaw + c.angle * f)) << Yaw();
      EXPECT_TRUE(near(camera.z, raised ? c.cameraRoll + c.angle * f : c.cameraRoll)) << camera.z;
      EXPECT_TRUE(near(camera.x, 20.0f)) << camera.x;
      EXPECT_TRUE(near(orbit->pivot->transform()->eulerAngles().x, 0.0f));
      EXPECT_TRUE(turn.running());
      Engine::RunFrames(1, kQuarter);
    }
    EXPECT_TRUE(turn.running());  // the closing yield
    Engine::RunFrames(1, kQuarter);
    EXPECT_FALSE(turn.running());
  }
}

TEST_F(CameraOrbitTest, LiftingIsTheVerticalMovementSinceTheLastFrame) {
  // 1536 / 40 = 38.4 pixels of dead zone; then each pixel down is 1/1000 of
  // the way from the low view to the high one.
  Mouse({500, 500}, true);
  Mouse({500, 400}, true);  // 100 down: 61.6 beyond the dead zone
  EXPECT_TRUE(orbit->lifting);
  const float t = 61.6f / 1000.0f;
  EXPECT_NEAR(orbit->pivot->transform()->position().y, 10.0f * t, 1e-3f);
  EXPECT_NEAR(camera->orthographicSize(), 4.0f * t + 9.0f, 1e-3f);
  EXPECT_NEAR(orbit->pivot->transform()->eulerAngles().x, 35.0f * t, 1e-2f);
  Mouse({500, 300}, true);  // 100 more
  EXPECT_NEAR(orbit->pivot->transform()->position().y, 10.0f * (t + 0.1f), 1e-3f);
  Mouse({500, 300}, true);  // held still: no further lift
  EXPECT_NEAR(orbit->pivot->transform()->position().y, 10.0f * (t + 0.1f), 1e-3f);
}

// --- shake and fitters ---

TEST(CameraShakeTest, StaysWithinItsMagnitudeAndReturnsToRest) {
  platform::testing::ScopedEngine engine;
  auto object = GameObject::New("Cam");
  object->transform()->set_localPosition({1, 2, 3});
  auto shake = object->AddComponent<CameraShake>();
  shake->Shake(0.25f, 0.1f, 1.0f);
  int frames = 0;
  while (shake != nullptr && frames < 100) {
    Engine::RunFrames(1);
    ++frames;
    EXPECT_LE((object->transform()->localPosition() - platform::Vector3{1, 2, 3}).magnitude(), 0.1f + 1e-5f);
  }
  EXPECT_EQ(shake, nullptr);
  EXPECT_NEAR(frames, 16, 1);  // 0.25 s of 1/60 s frames, then the one that ends it
  EXPECT_EQ(object->transform()->localPosition(), (platform::Vector3{1, 2, 3}));

  auto fast = object->AddComponent<CameraShake>();
  fast->Shake(0.25f, 0.1f, 2.0f);
  frames = 0;
  while (fast != nullptr && frames < 100) {
    Engine::RunFrames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 9, 1);  // half the time
}

TEST(AspectFitTest, FitterAndScalerFollowTheCameraAspect) {
  struct Case {
    float aspect;
    float fitterY;
    float scale;
  };
  const Case cases[] = {{4.0f / 3.0f, 7.0f, 1.0f}, {1.5f, 1.5f * 100.0f / 1.77f, 0.90625f}, {16.0f / 9.0f, 100.0f, 0.75f}, {19.5f / 9.0f, 200.0f, 0.0f}};
  for (const Case& c : cases) {
    platform::testing::ScopedEngine engine;
    auto cam = GameObject::New("Main");
    cam->set_tag("MainCamera");
    cam->AddComponent<platform::Camera>()->set_aspect(c.aspect);
    auto ui = GameObject::NewUI("Element");
    ui->GetComponent<platform::RectTransform>()->set_anchoredPosition({3.0f, 7.0f});
    auto fitter = ui->AddComponent<AspectFitter>();
    fitter->positionAtWide = 100.0f;
    fitter->positionAtUltraWide = 200.0f;
    auto scaled = GameObject::New("Scaled");
    scaled->AddComponent<AspectScaler>();
    Engine::RunFrames(1);
    EXPECT_FLOAT_EQ(ui->GetComponent<platform::RectTransform>()->anchoredPosition().y, c.fitterY) << c.aspect;
    EXPECT_FLOAT_EQ(ui->GetComponent<platform::RectTransform>()->anchoredPosition().x, 3.0f);
    if (c.scale > 0.0f) {
      EXPECT_NEAR(scaled->transform()->localScale().x, c.scale, 1e-3f) << c.aspect;
      EXPECT_FLOAT_EQ(scaled->transform()->localPosition().y, 0.0f);
    }
  }
}

TEST(AspectFitTest, TheScalersCurvesAndLiftByAspect) {
  struct Case {
    float aspect;
    bool linearNarrow, wideLogCurve, fitMidRange, keepWideCurve, skipMidRange, proportional;
    float baseScale;
    float scale;
    bool lifted;
  };
  const float ultraWide = 19.5f / 9.0f;
  const Case cases[] = {
      {ultraWide, true, false, false, false, false, false, 1.0f, 1.22038f, true},   // the wide line
      {ultraWide, true, true, false, false, false, false, 1.0f, 0.66256f, true},    // the log curve
      {ultraWide, false, true, false, false, false, false, 1.0f, 0.80167f, true},   // its straight form
      {ultraWide, true, false, true, false, false, false, 1.0f, 0.53125f, true},    // mid-range fit: stays
      {ultraWide, true, false, true, true, false, false, 1.0f, 1.22038f, true},     // unless kept
      {1.5f, true, false, true, false, false, false, 1.0f, 1.20833f, true},         // the mid-range fit
      {1.5f, true, false, true, false, true, false, 1.0f, 0.90625f, false},         // skipped
      {1.5f, false, false, false, false, false, true, 1.0f, 0.84375f, false},       // proportional
      {4.0f / 3.0f, true, false, false, false, false, false, 2.0f, 2.0f, false},    // the base scale
  };
  for (const Case& c : cases) {
    platform::testing::ScopedEngine engine;
    auto cam = GameObject::New("Main");
    cam->set_tag("MainCamera");
    cam->AddComponent<platform::Camera>()->set_aspect(c.aspect);
    auto scaled = GameObject::New("Scaled");
    scaled->transform()->set_localPosition({0.0f, 1.0f, 0.0f});
    auto scaler = scaled->AddComponent<AspectScaler>();
    scaler->linearNarrow = c.linearNarrow;
    scaler->wideLogCurve = c.wideLogCurve;
    scaler->fitMidRange = c.fitMidRange;
    scaler->keepWideCurve = c.keepWideCurve;
    scaler->skipMidRange = c.skipMidRange;
    scaler->proportional = c.proportional;
    scaler->baseScale = c.baseScale;
    scaler->liftY = 0.5f;
    Engine::RunFrames(2);
    const platform::Vector3 scale = scaled->transform()->localScale();
    EXPECT_NEAR(scale.x, c.scale, 1e-4f) << c.aspect << " case " << (&c - cases);
    EXPECT_NEAR(scale.y, c.scale, 1e-4f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);
    // Lifted once only, however many frames pass.
    EXPECT_FLOAT_EQ(scaled->transform()->localPosition().y, c.lifted ? 1.5f : 1.0f) << (&c - cases);
    EXPECT_NEAR(scaler->aspect, c.aspect, 1e-6f);
  }
}

}  // namespace
}  // namespace game
