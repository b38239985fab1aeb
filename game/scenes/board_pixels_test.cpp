// What the match camera shows of the board, probed pixel by pixel on a
// captured frame at points projected through the camera: every cell shows
// its tile, a taller tower reaches higher on the screen, a dome covers its
// tower, a worker shows its player's colour, a tall tower hides what stands
// behind it. Colours are told apart by their hue and mix, not their
// brightness, so that shading leaves them recognisable: the light is made
// white for the probes, and the three block levels, whose stone tones lie
// close to the tiles', wear clear hues of their own here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/render/screen_capture.h"
#include "game/board/camera_controllers.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/scenes/match_scene.h"
#include "game/testing/controller_fixture.h"
#include "game/model/board_geometry_state.h"
#include "game/model/scene_settings.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// The angle between two colours as directions (0 the same mix).
float MixAngle(const Color& a, const Color& b) {
  const float dot = a.r * b.r + a.g * b.g + a.b * b.b;
  const float la = std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b), lb = std::sqrt(b.r * b.r + b.g * b.g + b.b * b.b);
  if (la < 1e-3f || lb < 1e-3f) return la < 1e-3f && lb < 1e-3f ? 0.0f : 3.14f;
  return std::acos(std::clamp(dot / (la * lb), -1.0f, 1.0f));
}

struct Candidate {
  std::string name;
  Color colour;
};

class BoardPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Screen::SetResolution(1280, 720);
    fx.StartMatch();
    fx.BuildBoard();
    fx.UseBuildingPrefabs();
    const Color hues[3] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.6f, 0.2f, 0.8f, 1}};
    const Ref<GameObject> levels[3] = {gm.Scene().blockPrefabLevel1, gm.Scene().blockPrefabLevel2,
                                       gm.Scene().blockPrefabLevel3};
    for (int k = 0; k < 3; ++k) {
      const auto r = levels[k]->GetComponentInChildren<platform::Renderer>();
      auto material = platform::Material::New();
      material->set_color(hues[k]);
      r->set_sharedMaterial(material);
    }
    for (const auto& light : platform::Object::FindObjectsOfType<platform::Light>()) light->set_color(Color::white());
    platform::RenderSettings::set_ambientLight({0.15f, 0.15f, 0.15f, 1});
    platform::Engine::RunFrames(2);
  }

  // A building piece of `level` (1..3, 4 the dome) standing where the build
  // effect puts it on cell (x, y), on `below` levels.
  void Build(int x, int y, int level, int below) {
    const Ref<GameObject> prefabs[4] = {gm.Scene().blockPrefabLevel1, gm.Scene().blockPrefabLevel2,
                                        gm.Scene().blockPrefabLevel3, gm.Scene().domePrefab};
    const Vector3 at{gm.Geometry().cellSize * x, gm.GetBuildingHeight(static_cast<float>(below)),
                     gm.Geometry().cellSize * y};
    platform::Object::Instantiate(prefabs[level - 1], at, platform::Quaternion::identity());
  }
  void Tower(int x, int y, int levels) {
    for (int k = 1; k <= levels; ++k) Build(x, y, k, k - 1);
  }

  // The material colour the first renderer under the object of that name wears.
  static Color Worn(const Ref<GameObject>& object) {
    const auto r = object->GetComponentInChildren<platform::Renderer>();
    return r != nullptr ? r->sharedMaterial()->color() : Color{};
  }

  // The board's colours a probe may land on.
  std::vector<Candidate> Scenery() {
    const Ref<GameObject> board = GameObject::Find(std::string(scenes::kBoardObjectName));
    std::vector<Candidate> all = {
        {"tile", Worn(board->transform()->Find("Tile3_3")->gameObject())},
        {"tile", Worn(board->transform()->Find("Tile3_4")->gameObject())},
        {"base", Worn(board->transform()->Find("Base")->gameObject())},
        {"background", platform::Camera::main()->backgroundColor()},
        {"level1", Worn(gm.Scene().blockPrefabLevel1)},
        {"level2", Worn(gm.Scene().blockPrefabLevel2)},
        {"level3", Worn(gm.Scene().blockPrefabLevel3)},
        {"dome", Worn(gm.Scene().domePrefab)},
    };
    return all;
  }

  void Capture() {
    platform::Engine::RunFrames(1);
    pixels = platform::ScreenCapture::CapturePixels(width, height);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  }
  Color PixelAt(const Vector3& world) const {
    const Vector3 s = platform::Camera::main()->WorldToScreenPoint(world);
    const int x = std::clamp(static_cast<int>(std::lround(s.x)), 0, width - 1);
    const int row = std::clamp(height - 1 - static_cast<int>(std::lround(s.y)), 0, height - 1);
    const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, 1.0f};
  }
  // The name of the candidate whose mix the pixel at the world point is nearest.
  std::string Seen(const Vector3& world, const std::vector<Candidate>& candidates) const {
    const Color p = PixelAt(world);
    std::string best;
    float angle = 10.0f;
    for (const Candidate& c : candidates) {
      const float a = MixAngle(p, c.colour);
      if (a < angle) angle = a, best = c.name;
    }
    return best;
  }
  Vector3 CellTop(int x, int y, float h) const { return {gm.Geometry().cellSize * x, h, gm.Geometry().cellSize * y}; }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};

TEST_F(BoardPixelsTest, EveryCellShowsItsTileAtItsTop) {
  Capture();
  std::vector<Candidate> scenery;
  for (const Candidate& c : Scenery())
    if (c.name == "tile" || c.name == "base" || c.name == "background") scenery.push_back(c);
  for (int x = -2; x <= 2; ++x) {
    for (int y = -2; y <= 2; ++y) {
      EXPECT_EQ(Seen(CellTop(x, y, 0.0f), scenery), "tile") << "cell " << x << "," << y;
    }
  }
}

TEST_F(BoardPixelsTest, ATallerTowerReachesHigherOnTheScreenAndADomeCoversItsTower) {
  Tower(-1, 0, 1);
  Tower(0, -1, 2);
  Tower(1, 1, 3);
  Build(1, 1, 4, 3);
  Capture();
  const auto scenery = Scenery();
  // The highest screen row above the cell's ground point that still shows
  // one of the tower's own colours, going up its centre column.
  auto topRow = [&](int x, int y, std::vector<std::string> own) {
    const Vector3 ground = platform::Camera::main()->WorldToScreenPoint(CellTop(x, y, 0.0f));
    float top = -1.0f;
    for (float h = 0.05f; h < 6.0f; h += 0.05f) {
      const Vector3 world = CellTop(x, y, h);
      const std::string seen = Seen(world, scenery);
      if (std::find(own.begin(), own.end(), seen) != own.end()) {
        top = platform::Camera::main()->WorldToScreenPoint(world).y - ground.y;
      }
    }
    return top;
  };
  const float one = topRow(-1, 0, {"level1"});
  const float two = topRow(0, -1, {"level1", "level2"});
  EXPECT_GT(one, 0.0f) << "the level-one block shows";
  EXPECT_GT(two, one + 5.0f) << "the level-two top stands higher than the level-one top";
  // The dome over the level-three top, and around its middle.
  const float top3 = gm.GetBuildingHeight(3.0f);
  EXPECT_EQ(Seen(CellTop(1, 1, top3 + 0.05f), scenery), "dome");
  EXPECT_EQ(Seen(CellTop(1, 1, top3 + 0.5f), scenery), "dome");
}

TEST_F(BoardPixelsTest, AWorkerShowsItsPlayersColourAndATallTowerInFrontHidesIt) {
  const Ref<Worker> first = scenes::PlaceWorkerPiece(gm, 0, 0, 0, 0);
  const Ref<Worker> second = scenes::PlaceWorkerPiece(gm, 1, 0, -2, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto candidates = Scenery();
  candidates.push_back({"first", Worn(first->transform()->Find("Model")->gameObject())});
  candidates.push_back({"second", Worn(second->transform()->Find("Model")->gameObject())});
  // The view a drag tilts lowest, where towers stand up against what lies
  // behind them.
  const Ref<platform::Camera> camera = platform::Camera::main();
  const auto drag = camera->GetComponent<CameraTouchController>();
  ASSERT_NE(drag, nullptr);
  const Ref<platform::Transform> rig = camera->transform()->parent();
  const Vector3 turn = rig->localEulerAngles();
  rig->set_localEulerAngles({drag->minPitch, turn.y, turn.z});
  const Vector3 feet = CellTop(0, 0, 0.35f);
  Capture();
  EXPECT_EQ(Seen(CellTop(0, 0, 1.0f), candidates), "first");
  EXPECT_EQ(Seen(feet, candidates), "first");
  EXPECT_EQ(Seen(CellTop(-2, 2, 1.0f), candidates), "second");

  // The neighbour cell nearest the camera along the line of sight to the
  // worker's feet.
  const Vector3 at = camera->WorldToScreenPoint(feet);
  int fx = 0, fy = 0;
  float best = 1e9f;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const Vector3 s = camera->WorldToScreenPoint(CellTop(dx, dy, 0.0f));
      if ((dx == 0 && dy == 0) || s.z >= at.z) continue;
      if (std::fabs(s.x - at.x) < best) best = std::fabs(s.x - at.x), fx = dx, fy = dy;
    }
  }
  ASSERT_FALSE(fx == 0 && fy == 0);
  // One block in front leaves the worker's head in view; the whole tower
  // with its dome hides the worker's feet and body.
  Build(fx, fy, 1, 0);
  Capture();
  EXPECT_EQ(Seen(CellTop(0, 0, 2.1f), candidates), "first") << "its head shows over one block at " << fx << "," << fy;
  for (int level = 2; level <= 3; ++level) Build(fx, fy, level, level - 1);
  Build(fx, fy, 4, 3);
  Capture();
  for (float h : {0.35f, 1.0f}) {
    const std::string hidden = Seen(CellTop(0, 0, h), candidates);
    EXPECT_TRUE(hidden == "level1" || hidden == "level2" || hidden == "level3" || hidden == "dome")
        << "at " << h << " the tower in front at " << fx << "," << fy << " shows, not " << hidden;
  }
}

// A worker beside and behind taller pieces (a level-3 block on one side, an
// opposing worker on a level-2 block on the other) shows only a part of its
// figure: a click on any pixel where that part is drawn is a tap on that
// worker, not on the tower's or the other worker's box in front of it, and
// selects it.
TEST_F(BoardPixelsTest, AClickWhereAWorkerShowsBehindTallerPiecesTapsThatWorker) {
  fx.PlaceAll({"a1", "a2", "b2", "e5"});
  auto& heights = ControllerFields::Board(gm).heights;
  const auto raise = [&](int x, int y, int h) {
    heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = h;
    Tower(x, y, h);
    const Ref<GameObject>& marker = gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
    const Vector3 at = marker->transform()->position();
    marker->transform()->set_position({at.x, gm.GetBuildingHeight(static_cast<float>(h)) + 0.1f, at.z});
  };
  raise(-1, -2, 3);  // b1
  raise(-1, -1, 2);  // b2, under the opposing worker
  const Ref<Worker> behind = gm.Board().players[0].workers[1];
  const Ref<Worker> front = gm.Board().players[1].workers[0];
  ASSERT_EQ(std::make_pair(behind->cellX, behind->cellY), std::make_pair(-2, -1));
  ASSERT_EQ(std::make_pair(front->cellX, front->cellY), std::make_pair(-1, -1));
  const Vector3 stand = front->transform()->position();
  front->transform()->set_position({stand.x, gm.GetBuildingHeight(2.0f), stand.z});
  // The worker behind in a colour of its own, to find the pixels it shows on.
  auto own = platform::Material::New();
  own->set_color({0.1f, 0.3f, 1.0f, 1});
  behind->transform()->Find("Model")->gameObject()->GetComponent<platform::Renderer>()->set_sharedMaterial(own);
  Capture();
  auto candidates = Scenery();
  candidates.push_back({"behind", own->color()});
  candidates.push_back({"front", Worn(front->transform()->Find("Model")->gameObject())});
  candidates.push_back({"beside", Worn(gm.Board().players[0].workers[0]->transform()->Find("Model")->gameObject())});
  std::vector<platform::Vector2> shown;
  for (int row = 0; row < height; row += 2) {
    for (int x = 0; x < width; x += 2) {
      const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
      const Color p{pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, 1.0f};
      std::string best;
      float angle = 10.0f;
      for (const Candidate& c : candidates) {
        const float a = MixAngle(p, c.colour);
        if (a < angle) angle = a, best = c.name;
      }
      if (best == "behind" && angle < 0.15f) shown.push_back({static_cast<float>(x) + 0.5f, static_cast<float>(height - 1 - row) + 0.5f});
    }
  }
  ASSERT_GT(shown.size(), 20u) << "a part of the worker behind shows";
  // Clicks on the pixels it shows on: each one a tap on it and on no other.
  const auto taps = [&] {
    std::vector<int> all;
    for (const auto& player : gm.Board().players)
      for (const Ref<Worker>& w : player.workers) all.push_back(w != nullptr ? w->tapCalls : 0);
    return all;
  };
  int missed = 0;
  for (const platform::Vector2& at : shown) {
    const int before = behind->tapCalls;
    const std::vector<int> others = taps();
    fx.TapScreen(at);
    std::vector<int> expected = others;
    expected[1] += 1;
    if (behind->tapCalls != before + 1 || taps() != expected) {
      if (++missed <= 3) ADD_FAILURE() << "a click at " << at.x << "," << at.y << " where the worker behind shows";
    }
  }
  EXPECT_EQ(missed, 0) << "of " << shown.size() << " pixels";
  // On its turn the click selects it.
  fx.ReadyForTaps();
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  fx.TapScreen(shown[shown.size() / 2]);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_TRUE(behind->selected);
}

}  // namespace
}  // namespace game
