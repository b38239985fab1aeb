// The path mesh's vertex and disc rules, the embedded image's decoding and
// the token spawner's layout, flights and end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "classlib/errors.h"
#include "game/menu/map/image_bytes_asset.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/mesh_draw_helper.h"
#include "game/menu/map/noise_effect_spawner.h"
#include "game/panels/reward_effects.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/crypto/base64.h"
#include "platform/render/image_conversion.h"

namespace game {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

std::string S(std::string_view v) { return std::string(v); }
constexpr float kFrame = 1.0f / 100.0f;
// Adding a half rounds to the nearest frame, so a quotient just below a whole number does not lose
// one: 0.51 seconds is 51 frames.
void Wait(float seconds) { Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

class PathMeshTest : public ::testing::Test {
 protected:
  Ref<MeshDrawHelper> Helper() {
    auto o = GameObject::New("Paths");
    o->AddComponent<platform::MeshFilter>();
    return o->AddComponent<MeshDrawHelper>();
  }
  // The radius of the disc whose 36 vertices start at `first`.
  static float DiscRadius(const platform::Mesh& mesh, int first, const Vector3& centre) {
    // Any vertex of the disc would do, as all of them lie on the rim: 36 vertices make 34
    // triangles, with none at the centre.
    return (mesh.vertices()[static_cast<std::size_t>(first)] - centre).magnitude();
  }
  platform::testing::ScopedEngine engine;
};

TEST_F(PathMeshTest, EverySegmentAndPointIsDrawnTwiceShadowFirst) {
  auto helper = Helper();
  // The expected count covers both layers, with 4 vertices for each line and 36 for each disc.
  struct Case {
    std::vector<std::vector<Vector3>> paths;
    int vertices;
  };
  // Two segments over three distinct points give 2 * (8 + 108) = 232 vertices, whether they form
  // one path or two that share an end. Equal points add no line, just their single disc.
  const Case cases[] = {
      {{}, 0},
      {{{{0, 0, 0}}}, 0},                                                     // one point: nothing
      {{{{0, 0, 0}, {0, 0, 0}}}, 2 * 36},                                     // equal points: one small disc
      {{{{0, 0, 0}, {2, 0, 0}, {2, 0, 3}}}, 2 * (4 * 2 + 36 * 3)},            // n distinct points
      {{{{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {2, 0, 3}}}, 2 * (4 * 2 + 36 * 3)},  // a shared end
  };
  for (const Case& c : cases) {
    // One helper serves all cases, so vertices left over from the case before would show up in the
    // count.
    helper->paths = std::vector<MeshDrawHelper::Path>{};
    for (const auto& points : c.paths) helper->paths->push_back({points});
    helper->Rebuild();
    const platform::Mesh& mesh = *helper->mesh;
    EXPECT_EQ(mesh.vertexCount(), c.vertices);
    EXPECT_EQ(mesh.colors().size(), static_cast<std::size_t>(c.vertices));
    EXPECT_EQ(helper->GetComponent<platform::MeshFilter>()->sharedMesh(), helper->mesh);
  }
  // The last case: shadow lines, shadow discs, lines, discs; the shared
  // point gets the small disc, the path ends the large one.
  const platform::Mesh& mesh = *helper->mesh;
  EXPECT_EQ(mesh.colors()[0], platform::Color::black());
  // The first segment runs along x, so its width does not change x and only the offset of 1 shows.
  EXPECT_NEAR(mesh.vertices()[0].x, 1.0f, 1e-5);  // shifted by the shadow offset
  // Two shadow lines of 4 vertices come before the first shadow disc.
  const int discs = 8;
  EXPECT_NEAR(DiscRadius(mesh, discs, {1, 0, 0}), 0.5f, 1e-4);        // the path end (0,0,0)
  // Discs follow the order in which points first appear, and the shadow centre is 2 + 1 = 3.
  EXPECT_NEAR(DiscRadius(mesh, discs + 36, {3, 0, 0}), 0.2f, 1e-4);   // the shared point (2,0,0)
  // 8 + 108 = 116 is the first vertex after the whole shadow layer.
  const int white = discs + 3 * 36;
  EXPECT_EQ(mesh.colors()[static_cast<std::size_t>(white)], platform::Color::white());
  // Each layer has 2 lines of 2 triangles and 3 discs of 34, three indices apiece: 12 + 306,
  // doubled to 636.
  EXPECT_EQ(mesh.triangles().size(), static_cast<std::size_t>(2 * (2 * 2 * 3 + 3 * 34 * 3)));
  // A missing list clears the mesh.
  helper->paths.reset();
  helper->Rebuild();
  EXPECT_EQ(helper->mesh->vertexCount(), 0);
}

TEST_F(PathMeshTest, TheImageDecodesOnceAndBadTextIsReportedEveryTime) {
  auto source = platform::Texture2D::New(3, 2);
  source->SetPixel(1, 1, platform::Color::red());
  const std::vector<std::uint8_t> png = platform::ImageConversion::EncodeToPNG(*source);
  auto asset = platform::Asset::Create<ImageBytesAsset>();
  asset->imageBase64 = platform::Base64Encode(png);
  const Ref<platform::Texture2D> t = asset->GetTexture();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  // The same object comes back, so the second call did not decode again.
  EXPECT_EQ(asset->GetTexture(), t);

  // The two texts fail at different steps: the first is not base64, the second decodes to bytes
  // that are no image.
  for (const std::string& bad : std::vector<std::string>{"not base64 at all!", platform::Base64Encode(std::string_view("no image"))}) {
    auto broken = platform::Asset::Create<ImageBytesAsset>();
    broken->imageBase64 = bad;
    EXPECT_THROW(broken->GetTexture(), classlib::FormatError);
    EXPECT_EQ(broken->texture, nullptr);  // no blank texture kept
    // The failure leaves nothing stored, so a second call must throw again instead of returning an
    // empty result.
    EXPECT_THROW(broken->GetTexture(), classlib::FormatError);
  }
}

class TokenSpawnerTest : public ::testing::Test {
 protected:
  // Sets up what Prepare looks for by name: the icon prefab and the default anchor, which the
  // tests rely on by passing no anchor.
  void SetUp() override {
    platform::Resources::RegisterPrefab(S(map_config::kIconPrefab), [] {
      auto icon = GameObject::NewUI("Icon");
      icon->AddComponent<OptionSwitcher>();
      return icon;
    });
    auto slots = GameObject::NewUI(S(map_config::kDefaultAnchorName));
    // Slots stand 100 apart, so an icon's x tells which slot it took.
    for (int i = 0; i < 8; ++i) {
      auto slot = GameObject::NewUI("Slot" + std::to_string(i));
      slot->transform()->SetParent(slots->transform(), false);
      slot->transform()->set_position({100.0f * static_cast<float>(i), 50.0f, 0.0f});
    }
  }
  Ref<NoiseEffectSpawner> Make() {
    auto o = GameObject::NewUI("Spawner");
    auto s = o->AddComponent<NoiseEffectSpawner>();
    s->group = o->AddComponent<platform::CanvasGroup>();
    // One frame lets Start run and hide the group, which is why the group is assigned before it.
    Engine::RunFrames(1, kFrame);
    return s;
  }
  platform::testing::ScopedEngine engine;
};

TEST_F(TokenSpawnerTest, IconsTakeTheirSlotsAndSpritesFlyToTheTargetAndTheEffectGoes) {
  auto target = GameObject::NewUI("Target");
  target->transform()->set_position({640.0f, 700.0f, 0.0f});
  const Ref<NoiseEffectSpawner> s = Make();
  EXPECT_EQ(s->group->alpha(), 0.0f);
  s->Spawn(target, 3, 2, nullptr);
  ASSERT_EQ(s->items.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const Ref<OptionSwitcher> icon = s->items[static_cast<std::size_t>(k)]->GetComponent<OptionSwitcher>();
    EXPECT_EQ(icon->shownIndex, 3 + k);
    EXPECT_EQ(s->items[static_cast<std::size_t>(k)]->transform()->position().x, 100.0f * static_cast<float>(3 + k));
  }
  // The count of 5 would change the list's size if the call got through.
  s->Spawn(target, 0, 5, nullptr);  // a second call does nothing
  EXPECT_EQ(s->items.size(), 2u);
  Wait(0.51f);
  EXPECT_NEAR(s->group->alpha(), 0.5f, 1e-3);
  // At 0.77 seconds both icons have left, the first at 0.5 and the second at 0.625.
  Wait(0.26f);
  for (const Ref<GameObject>& item : s->items) {
    const Ref<OptionSwitcher> icon = item->GetComponent<OptionSwitcher>();
    // The start, ten noisy points and the end.
    ASSERT_EQ(icon->flightPath.pts().size(), 12u);
    EXPECT_EQ(icon->flightPath.pts().back(), target->transform()->position());
    // The exact ends are skipped. Point k was made at fraction (k - 1) / 10, so point 1 belongs to
    // the start itself and point 10 to nine tenths of the way.
    for (std::size_t k = 1; k + 1 < icon->flightPath.pts().size(); ++k) {
      const float f = static_cast<float>(k - 1) / 10.0f;
      const Vector3 start = icon->flightPath.pts().front();
      const Vector3 line = start + (target->transform()->position() - start) * f;
      // 75 is half the noise amplitude of 150, with a little room for rounding.
      EXPECT_LE(std::fabs(icon->flightPath.pts()[k].x - line.x), 75.0f + 1e-3);
      EXPECT_LE(std::fabs(icon->flightPath.pts()[k].y - line.y), 75.0f + 1e-3);
    }
  }
  const Ref<GameObject> effect = s->gameObject();
  // Brings the clock to 2.47 seconds, just short of the end at 2.5; the next wait passes it.
  Wait(1.25f + 0.45f);
  EXPECT_TRUE(effect);
  Wait(0.2f);
  // A reference to a destroyed object tests false even though it is still held.
  EXPECT_FALSE(effect);
}

TEST_F(TokenSpawnerTest, NoCountLeavesTheEffectHiddenAndNoTargetFliesToTheUpperMiddle) {
  const Ref<NoiseEffectSpawner> empty = Make();
  empty->Spawn(nullptr, 0, 0, nullptr);
  // Longer than a one-icon effect lasts, so an object that still exists shows that no flight ran.
  Wait(3.0f);
  EXPECT_TRUE(empty);
  EXPECT_TRUE(empty->items.empty());
  EXPECT_EQ(empty->group->alpha(), 0.0f);

  const Ref<NoiseEffectSpawner> s = Make();
  s->Spawn(nullptr, 0, 1, nullptr);
  // The only icon leaves at 0.5 seconds, so its path is set by now.
  Wait(0.6f);
  const Ref<OptionSwitcher> icon = s->items[0]->GetComponent<OptionSwitcher>();
  ASSERT_FALSE(icon->flightPath.pts().empty());
  EXPECT_EQ(icon->flightPath.pts().back(), Vector3(static_cast<float>(platform::Screen::width()) * 0.5f,
                                               static_cast<float>(platform::Screen::height()) / 1.6f, 0.0f));
}

}  // namespace
}  // namespace game
