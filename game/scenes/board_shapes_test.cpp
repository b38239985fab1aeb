// The match scene's board pieces as shapes: the building levels narrow level
// by level and stack by the controller's heights, the dome covers its
// tower's top within its footprint, a worker is a figure taller than wide;
// each player wears a colour of its own; the selected worker shows it; the
// scene is lit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "game/board/cell_marker.h"
#include "game/names/player_colours.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/scenes/match_scene.h"
#include "game/testing/controller_fixture.h"
#include "game/model/board_geometry_state.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"

namespace game {
namespace {

using platform::Bounds;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// The bounds of the mesh a piece's model draws, in the piece's frame.
Bounds ModelMeshBounds(const Ref<GameObject>& piece) {
  const Ref<platform::Transform> model = piece->transform()->Find("Model");
  EXPECT_NE(model, nullptr) << piece->name();
  const auto filter = model != nullptr ? model->GetComponent<platform::MeshFilter>() : nullptr;
  if (filter == nullptr || filter->sharedMesh() == nullptr) return {};
  const Bounds b = filter->sharedMesh()->bounds();
  return Bounds(b.center + model->localPosition(), b.size());
}

// How far two colours are apart (the largest channel difference).
float Apart(const platform::Color& a, const platform::Color& b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

class BoardShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    fx.BuildBoard();
    fx.UseBuildingPrefabs();
  }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(BoardShapesTest, TheLevelsNarrowAsTheyRiseStackByTheLevelHeightsAndTheDomeCoversTheTop) {
  const Ref<GameObject> levels[3] = {gm.Scene().blockPrefabLevel1, gm.Scene().blockPrefabLevel2,
                                     gm.Scene().blockPrefabLevel3};
  float below = gm.Geometry().cellSize;
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(levels[k], nullptr);
    EXPECT_EQ(levels[k]->GetComponentsInChildren<platform::MeshFilter>(true).size(), 1u);
    const Bounds b = ModelMeshBounds(levels[k]);
    const float step = gm.GetBuildingHeight(static_cast<float>(k + 1)) - gm.GetBuildingHeight(static_cast<float>(k));
    EXPECT_NEAR(b.min().y, 0.0f, 1e-4f) << "level " << k + 1 << " stands on its origin";
    // The next level stands on it, sunk a little into its top: no gap, and
    // the top band still shows.
    EXPECT_GE(b.size().y, step - 1e-4f) << "level " << k + 1;
    EXPECT_LE(b.size().y - step, 0.06f * b.size().y) << "level " << k + 1;
    EXPECT_NEAR(b.size().x, b.size().z, 1e-4f);
    EXPECT_LT(b.size().x, below) << "level " << k + 1 << " is narrower than what it stands on";
    EXPECT_GT(b.size().x, 0.6f * below) << "level " << k + 1 << " still covers most of what it stands on";
    below = b.size().x;
  }
  ASSERT_NE(gm.Scene().domePrefab, nullptr);
  const Bounds dome = ModelMeshBounds(gm.Scene().domePrefab);
  EXPECT_NEAR(dome.min().y, 0.0f, 1e-4f);
  EXPECT_LT(dome.size().x, below);
  EXPECT_LT(dome.size().z, below);
  EXPECT_GT(dome.size().x, 0.85f * below) << "the dome covers the top of its tower";
  EXPECT_GT(dome.size().y, 0.3f * dome.size().x) << "a dome, not a disc";
}

TEST_F(BoardShapesTest, AWorkerIsAFigureTallerThanWideStandingOnItsOriginWithItsColliderKept) {
  const Ref<GameObject> prefab = gm.Scene().workerPrefabs.at(0);
  ASSERT_NE(prefab, nullptr);
  const Bounds figure = ModelMeshBounds(prefab);
  EXPECT_NEAR(figure.min().y, 0.0f, 1e-4f);
  EXPECT_NEAR(figure.size().y, 2.4f, 1e-4f);
  EXPECT_GT(figure.size().y, 1.4f * std::max(figure.size().x, figure.size().z));
  // Round: more than the eight corners of a box.
  EXPECT_GT(prefab->transform()->Find("Model")->GetComponent<platform::MeshFilter>()->sharedMesh()->vertexCount(), 100);
  const auto collider = prefab->GetComponent<platform::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_NEAR(collider->size().y, 2.4f, 1e-5f);
  EXPECT_NEAR(collider->center().y, 1.2f, 1e-5f);
}

TEST_F(BoardShapesTest, EachPlayerOfAMatchOfThreeWearsAColourOfItsOwnAndTheMarksKeepTheirs) {
  // The set-up's default colours of three players, as the placement gives
  // them to the pieces.
  std::vector<platform::Color> worn;
  for (const auto& rgb : player_setup_config::kDefaultColours) {
    const Ref<GameObject> piece = platform::Object::Instantiate(gm.Scene().workerPrefabs.at(0));
    const Ref<Worker> w = piece->GetComponent<Worker>();
    w->colour = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
    w->ApplyStateMaterials();
    const Ref<platform::Transform> model = piece->transform()->Find("Model");
    ASSERT_NE(model, nullptr);
    worn.push_back(model->GetComponent<platform::Renderer>()->material()->color());
    // The move marks and the selection ring keep their own colours.
    ASSERT_NE(w->moveIndicators[0], nullptr);
    const auto mark = w->moveIndicators[0]->GetComponentInChildren<IndicatorLook>()->fill;
    EXPECT_GT(Apart(mark->sharedMaterial()->color(), worn.back()), 0.2f);
    const auto ring = piece->GetComponent<SelectionLook>()->ring;
    EXPECT_GT(Apart(ring->sharedMaterial()->color(), worn.back()), 0.2f);
  }
  // The pieces on a board laid out without the set-up, one seat each.
  for (int p = 0; p < 3; ++p) {
    const Ref<Worker> w = scenes::PlaceWorkerPiece(gm, p, 0, p - 1, 2);
    ASSERT_NE(w, nullptr);
    worn.push_back(w->transform()->Find("Model")->GetComponent<platform::Renderer>()->material()->color());
  }
  for (std::size_t a = 0; a < 3; ++a) {
    for (std::size_t b = a + 1; b < 3; ++b) {
      EXPECT_GT(Apart(worn[a], worn[b]), 0.3f) << "set-up players " << a + 1 << " and " << b + 1;
      EXPECT_GT(Apart(worn[3 + a], worn[3 + b]), 0.3f) << "seats " << a << " and " << b;
    }
  }
  // Every swatch of the set-up is a piece colour of its own, worn as shown.
  std::vector<int> pieces;
  for (int k : player_colours::kSwatchPieces) {
    const platform::Color swatch = player_colours::PieceColour(static_cast<std::size_t>(k));
    EXPECT_EQ(player_colours::PieceIndexFor(swatch), k);
    pieces.push_back(k);
  }
  std::sort(pieces.begin(), pieces.end());
  EXPECT_EQ(std::unique(pieces.begin(), pieces.end()), pieces.end());
}

TEST_F(BoardShapesTest, TheSelectedWorkerShowsARingUnderItAndStandsRaised) {
  fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
  fx.ReadyForTaps();
  auto ringShown = [&](int p, int w) { return W(p, w).GetComponent<SelectionLook>()->ring->enabled(); };
  auto figureY = [&](int p, int w) { return W(p, w).transform()->Find("Model")->localPosition().y; };
  const float rest = figureY(0, 0);
  EXPECT_FALSE(ringShown(0, 0));
  EXPECT_FALSE(ringShown(0, 1));
  fx.TapWorker(0, 0);
  fx.StepUntilIdle();
  ASSERT_TRUE(W(0, 0).selected);
  EXPECT_TRUE(ringShown(0, 0));
  EXPECT_FALSE(ringShown(0, 1));
  EXPECT_GT(figureY(0, 0), rest + 0.1f);
  EXPECT_NEAR(figureY(0, 1), rest, 1e-5f);
  // The other worker taken: the mark moves with the selection.
  fx.TapWorker(0, 1);
  fx.StepUntilIdle();
  ASSERT_TRUE(W(0, 1).selected);
  ASSERT_FALSE(W(0, 0).selected);
  EXPECT_FALSE(ringShown(0, 0));
  EXPECT_TRUE(ringShown(0, 1));
  EXPECT_NEAR(figureY(0, 0), rest, 1e-5f);

  // On every level the ring lies over the top the piece stands on (a piece
  // stands a little into it) and within the narrowest top.
  const auto ring = W(0, 1).GetComponent<SelectionLook>()->ring;
  const platform::Bounds r = ring->GetComponent<platform::MeshFilter>()->sharedMesh()->bounds();
  const float ringBottom = ring->transform()->localPosition().y + r.min().y;
  const Ref<GameObject> levels[3] = {gm.Scene().blockPrefabLevel1, gm.Scene().blockPrefabLevel2,
                                     gm.Scene().blockPrefabLevel3};
  for (int k = 1; k <= 3; ++k) {
    const float top = gm.GetBuildingHeight(static_cast<float>(k - 1)) + ModelMeshBounds(levels[k - 1]).max().y;
    EXPECT_GT(gm.GetBuildingHeight(static_cast<float>(k)) + ringBottom, top + 0.01f) << "level " << k;
  }
  EXPECT_LE(r.size().x, ModelMeshBounds(levels[2]).size().x);
}

TEST_F(BoardShapesTest, TheSceneHasOneSunAndAnAmbientLight) {
  auto suns = [] {
    int n = 0;
    for (const auto& light : platform::Object::FindObjectsOfType<platform::Light>())
      n += light->type() == platform::LightType::Directional ? 1 : 0;
    return n;
  };
  EXPECT_EQ(suns(), 1);
  const platform::Color ambient = platform::RenderSettings::ambientLight();
  EXPECT_GT(ambient.r * platform::RenderSettings::ambientIntensity(), 0.2f);
  // A second board on the same scene keeps the one sun.
  fx.BuildBoard();
  EXPECT_EQ(suns(), 1);
}

}  // namespace
}  // namespace game
