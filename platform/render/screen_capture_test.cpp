// Frames drawn by the real renderer (OpenGL off screen) and read back.
#include "platform/render/screen_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/render.h"
#include "platform/render/text_layout.h"
#include "platform/services/png.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

class Snapper : public MonoBehaviour {
 public:
  void Update() override {
    if (Time::frameCount() == 2) ScreenCapture::CaptureScreenshot("shots/frame2.png");
  }
};

struct Frame {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  // The pixel at (x, y), y up.
  Color32 At(int x, int y) const {
    const std::uint8_t* p = &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
    return Color32(p[0], p[1], p[2], p[3]);
  }
};

bool Near(Color32 a, Color32 b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class ScreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ScreenCapture::rendererAvailable()) << "this machine should draw with OpenGL (Mesa)";
    Screen::SetResolution(100, 80);
    auto cam = GameObject::New("Main Camera");
    cam->set_tag("MainCamera");
    camera = cam->AddComponent<Camera>();
    camera->set_clearFlags(CameraClearFlags::SolidColor);
    camera->set_backgroundColor(Color::black());
    cam->transform()->set_position({0, 0, -10});
    RenderSettings::set_ambientLight(Color::black());
  }
  Frame Capture() {
    Frame f;
    f.px = ScreenCapture::CapturePixels(f.w, f.h);
    return f;
  }
  Ref<MeshRenderer> Box(const Vector3& at, const Color& colour, const Vector3& size = Vector3::one()) {
    auto go = GameObject::New("box");
    go->transform()->set_position(at);
    go->AddComponent<MeshFilter>()->set_sharedMesh(Mesh::Box(size));
    auto r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(Material::New());
    r->sharedMaterial()->set_color(colour);
    return r;
  }
  Vector2 OnScreen(const Vector3& world) {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Color32 AtWorld(const Frame& f, const Vector3& world) {
    const Vector2 s = OnScreen(world);
    return f.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  void Sun(const Vector3& direction) {
    auto go = GameObject::New("sun");
    auto light = go->AddComponent<Light>();
    light->set_type(LightType::Directional);
    go->transform()->set_forward(direction);
  }
  // An overlay canvas over the whole screen, and an image on it.
  Ref<GameObject> Canvas() {
    if (canvas_) return canvas_;
    canvas_ = GameObject::NewUI("Canvas");
    canvas_->AddComponent<platform::Canvas>();
    auto rect = canvas_->GetComponent<RectTransform>();
    rect->set_sizeDelta({100, 80});
    rect->set_position({50, 40, 0});
    return canvas_;
  }
  // An element whose lower-left corner is at (x, y) on the screen.
  Ref<GameObject> Element(const Ref<GameObject>& parent, float x, float y, float w, float h) {
    auto go = GameObject::NewUI("element");
    go->transform()->SetParent(parent->transform(), false);
    auto rect = go->GetComponent<RectTransform>();
    rect->set_sizeDelta({w, h});
    Vector3 corners[4];
    parent->GetComponent<RectTransform>()->GetWorldCorners(corners);
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({0, 0});
    rect->set_pivot({0, 0});
    rect->set_anchoredPosition({x - corners[0].x, y - corners[0].y});
    return go;
  }
  Ref<Texture2D> Texture(int w, int h, const std::vector<Color32>& texels) {
    auto t = Texture2D::New(w, h);
    t->SetPixels32(texels);
    t->set_filterMode(FilterMode::Point);
    return t;
  }
  testing::ScopedEngine engine;
  Ref<Camera> camera;
  Ref<GameObject> canvas_;
};

const Color32 kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255);

// The face that the light falls on is brighter than the one it grazes; the
// nearer box hides the farther one even when drawn first; layers the camera
// culls are left out.
TEST_F(ScreenCaptureTest, MeshesAreLitAndDepthTestedAndCulledByLayer) {
  Sun({0.3f, 0, 1});  // mostly into the screen, a little to the right
  auto turned = Box({-2, 0, 0}, Color::white(), {2, 2, 2});
  turned->owner()->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
  Frame f = Capture();
  const Color32 leftFace = AtWorld(f, {-2.5f, 0, 0}), rightFace = AtWorld(f, {-1.5f, 0, 0});
  EXPECT_GT(leftFace.r, rightFace.r + 40) << Show(leftFace) << " vs " << Show(rightFace);
  EXPECT_GT(rightFace.r, 20) << "still lit a little";

  Box({2, 0, 5}, Color::red(), {3, 3, 1});
  Box({2, 0, 0}, Color::green());
  auto hidden = Box({2, 2.5f, 0}, Color::blue());
  hidden->owner()->set_layer(5);
  camera->set_cullingMask(~(1 << 5));
  f = Capture();
  EXPECT_GT(AtWorld(f, {2, 0, 0}).g, 150);
  EXPECT_EQ(AtWorld(f, {2, 0, 0}).r, 0) << "the near box in front";
  EXPECT_GT(AtWorld(f, {2, 1.2f, 5}).r, 150) << "the far box around it";
  EXPECT_EQ(AtWorld(f, {2, 2.5f, 0}).b, 0) << "culled";
  EXPECT_EQ(f.At(0, 0), kBlack);
}

// Small meshes of one look are drawn together: each still shows where it
// stands after one of them moves, another is mirrored and a third's mesh
// changes shape, and nothing stays behind where the moved one stood.
TEST_F(ScreenCaptureTest, MeshesOfOneLookFollowEachOnesChanges) {
  Sun({0, 0, 1});
  auto a = Box({-3, 0, 0}, Color::green()), b = Box({0, 0, 0}, Color::green()), c = Box({3, 0, 0}, Color::green());
  Frame f = Capture();
  for (float x : {-3.0f, 0.0f, 3.0f}) EXPECT_GT(AtWorld(f, {x, 0, 0}).g, 150) << x;
  EXPECT_EQ(AtWorld(f, {0, 2.5f, 0}), kBlack);

  a->owner()->transform()->set_position({-3, 2.5f, 0});
  b->owner()->transform()->set_localScale({-1, 1, 1});  // mirrored: its winding turns round
  c->owner()->GetComponent<MeshFilter>()->set_sharedMesh(Mesh::Box({1, 3, 1}));
  f = Capture();
  EXPECT_EQ(AtWorld(f, {-3, 0, 0}), kBlack) << "moved away";
  EXPECT_GT(AtWorld(f, {-3, 2.5f, 0}).g, 150) << "moved to";
  EXPECT_GT(AtWorld(f, {0, 0, 0}).g, 150) << "mirrored, its front still shown";
  EXPECT_GT(AtWorld(f, {3, 1.2f, 0}).g, 150) << "taller";
  EXPECT_EQ(AtWorld(f, {0, 2.5f, 0}), kBlack);
}

// A scene that stands still is drawn from the layer kept of its meshes after
// two frames, and a frame just like the last one is not drawn again: each
// frame shows what the first did (after a frame of another look or another
// size too), the interface over it still follows its own changes, and a mesh
// recoloured or moved, a light turned down or the camera moved shows at once.
TEST_F(ScreenCaptureTest, AStillSceneShowsTheSameFromItsKeptLayerAndEachChangeAtOnce) {
  Sun({0, 0, 1});
  auto near = Box({-2, 0, 0}, Color::green());
  Box({2, 0, 0}, Color::red());
  auto label = Element(Canvas(), 80, 60, 10, 10)->AddComponent<Image>();
  label->set_color(Color::blue());
  const Frame first = Capture();
  EXPECT_GT(AtWorld(first, {-2, 0, 0}).g, 150);
  EXPECT_EQ(first.At(85, 65), kBlue);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Capture().px, first.px) << frame;
  const std::vector<std::uint8_t> twice = ScreenCapture::Render(200, 160);
  EXPECT_EQ(twice.size(), 200u * 160u * 4u);
  EXPECT_EQ(Capture().px, first.px) << "after a capture of twice the size";

  label->set_color(Color::white());
  Frame f = Capture();
  EXPECT_EQ(f.At(85, 65), kWhite) << "the interface over a kept layer";
  EXPECT_GT(AtWorld(f, {-2, 0, 0}).g, 150);
  label->set_color(Color::blue());
  EXPECT_EQ(Capture().px, first.px);
  // A frame of another look between two of the kept one's.
  near->sharedMaterial()->set_color(Color::blue());
  EXPECT_GT(AtWorld(Capture(), {-2, 0, 0}).b, 150);
  near->sharedMaterial()->set_color(Color::green());
  EXPECT_EQ(Capture().px, first.px) << "the kept layer again";

  near->sharedMaterial()->set_color(Color::blue());
  f = Capture();
  EXPECT_GT(AtWorld(f, {-2, 0, 0}).b, 150) << "recoloured";
  EXPECT_EQ(AtWorld(f, {-2, 0, 0}).g, 0);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Capture().px, f.px) << frame;

  near->owner()->transform()->set_position({-2, 2.5f, 0});
  f = Capture();
  EXPECT_EQ(AtWorld(f, {-2, 0, 0}), kBlack) << "moved away";
  EXPECT_GT(AtWorld(f, {-2, 2.5f, 0}).b, 150) << "moved to";

  const Color32 lit = AtWorld(f, {2, 0, 0});
  Object::FindObjectOfType<Light>()->set_intensity(0.5f);
  f = Capture();
  EXPECT_LT(AtWorld(f, {2, 0, 0}).r, lit.r - 50) << "the light turned down";

  camera->transform()->set_position({2, 0, -10});
  f = Capture();
  EXPECT_GT(AtWorld(f, {2, 0, 0}).r, 50) << "the red box, now in the middle";
  EXPECT_GT(f.At(50, 40).r, 50);
  for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(Capture().px, f.px) << frame;
}

// A frame whose interface changed in part over a still scene is drawn again
// only round what changed; it reads the same as the same frame drawn whole
// (after a capture of another size), whether an element was recoloured,
// moved, grew, was hidden or shown, or changed under a mask, and whatever
// the frame held there before.
TEST_F(ScreenCaptureTest, AFrameDrawnAgainInPartReadsAsOneDrawnWhole) {
  Sun({0.3f, -0.2f, 1});
  Box({-1.5f, 0, 0}, Color::green());
  Box({1.5f, 0.5f, 1}, Color(0.8f, 0.3f, 0.2f));
  auto backing = Element(Canvas(), 5, 5, 60, 40)->AddComponent<Image>();
  backing->set_color(Color(0.2f, 0.4f, 0.9f, 0.5f));
  auto button = Element(Canvas(), 10, 10, 20, 12)->AddComponent<Image>();
  button->set_color(Color::red());
  auto over = Element(Canvas(), 25, 15, 20, 20)->AddComponent<Image>();
  over->set_color(Color(1, 1, 1, 0.4f));
  auto holder = Element(Canvas(), 60, 40, 25, 25);
  holder->AddComponent<Image>()->set_color(Color::blue());
  holder->AddComponent<Mask>();
  auto inner = Element(holder, 10, 10, 60, 10)->AddComponent<Image>();
  inner->set_color(Color::yellow());
  auto label = Element(Canvas(), 40, 60, 50, 15)->AddComponent<Text>();
  label->set_fontSize(11);
  label->set_text("Turn 1");

  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"recoloured", [&] { button->set_color(Color(0.9f, 0.1f, 0.1f)); }},
      {"recoloured under a see-through one", [&] { button->set_color(Color::green()); }},
      {"moved",
       [&] {
         auto rect = button->owner()->GetComponent<RectTransform>();
         rect->set_anchoredPosition(rect->anchoredPosition() + Vector2{7, 3});
       }},
      {"grown", [&] { button->owner()->GetComponent<RectTransform>()->set_sizeDelta({34, 20}); }},
      {"hidden", [&] { over->owner()->SetActive(false); }},
      {"shown again", [&] { over->owner()->SetActive(true); }},
      {"under a mask", [&] { inner->set_color(Color::cyan()); }},
      {"its words", [&] { label->set_text("Turn 12"); }},
      {"two far apart",
       [&] {
         button->set_color(Color::white());
         inner->set_color(Color::magenta());
       }},
  };
  Capture();
  Capture();  // the scene's kept layer made
  for (const auto& c : changes) {
    c.change();
    const Frame part = Capture();
    ScreenCapture::Render(120, 90);
    const Frame whole = Capture();
    ASSERT_EQ(part.px.size(), whole.px.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < part.px.size(); ++i) differ += part.px[i] != whole.px[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << c.what << ": bytes that differ";
  }
}

// A triangle facing away from the camera is not drawn; turned round it is.
// Vertex colours tint the material colour.
TEST_F(ScreenCaptureTest, BackFacesAreCulled) {
  Sun({0, 0, 1});
  auto go = GameObject::New("sheet");
  auto mesh = Mesh::New();
  mesh->set_vertices({{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}});
  mesh->set_colors({Color::green(), Color::green(), Color::green()});
  mesh->set_triangles({0, 1, 2});  // anticlockwise as the camera sees it: its back
  go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::New());
  EXPECT_EQ(AtWorld(Capture(), {0, -0.5f, 0}), kBlack);
  mesh->set_triangles({0, 2, 1});
  const Color32 front = AtWorld(Capture(), {0, -0.5f, 0});
  EXPECT_GT(front.g, 200) << Show(front);
  EXPECT_EQ(front.r, 0);
}

// A half-clear box over a red one shows both colours mixed.
TEST_F(ScreenCaptureTest, TransparentMeshesBlendOverWhatLiesBehind) {
  Sun({0, 0, 1});
  Box({0, 0, 5}, Color::red(), {6, 6, 1});
  Box({0, 0, 0}, Color(0, 0, 1, 0.5f));
  const Color32 mixed = AtWorld(Capture(), {0, 0, 0});
  EXPECT_NEAR(mixed.r, 128, 20) << Show(mixed);
  EXPECT_NEAR(mixed.b, 128, 20) << Show(mixed);
}

// A textured quad shows its texels, repeated by the material's tiling.
TEST_F(ScreenCaptureTest, TexturedMeshesShowTheirTexelsWithTiling) {
  Sun({0, 0, 1});
  auto go = GameObject::New("sheet");
  auto mesh = Mesh::New();
  mesh->set_vertices({{-4, -2, 0}, {-4, 2, 0}, {4, 2, 0}, {4, -2, 0}});
  mesh->set_uv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->set_triangles({0, 1, 2, 0, 2, 3});
  go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
  auto material = Material::New();
  material->set_mainTexture(Texture(2, 1, {kRed, kGreen}));
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
  Frame f = Capture();
  EXPECT_TRUE(Near(AtWorld(f, {-3, 0, 0}), kRed, 30)) << Show(AtWorld(f, {-3, 0, 0}));
  EXPECT_TRUE(Near(AtWorld(f, {3, 0, 0}), kGreen, 30)) << Show(AtWorld(f, {3, 0, 0}));
  material->SetTextureScale("_MainTex", {2, 1});
  f = Capture();
  for (float x : {-3.0f, 1.0f}) EXPECT_TRUE(Near(AtWorld(f, {x, 0, 0}), kRed, 30)) << x << Show(AtWorld(f, {x, 0, 0}));
  for (float x : {-1.0f, 3.0f}) EXPECT_TRUE(Near(AtWorld(f, {x, 0, 0}), kGreen, 30)) << x << Show(AtWorld(f, {x, 0, 0}));
  // Changed pixels are drawn at the next frame.
  material->mainTexture().As<Texture2D>()->SetPixels32({kBlue, kBlue});
  EXPECT_TRUE(Near(AtWorld(Capture(), {-3, 0, 0}), kBlue, 30));
}

// An image shows its sprite's texels scaled to its rectangle and tinted;
// sliced, its corners keep their size; filled, only its share.
TEST_F(ScreenCaptureTest, ImagesShowSpritesSlicedAndFilled) {
  // 6 x 6 texels: a 2-texel red frame with a green middle; bottom-left corner blue.
  std::vector<Color32> texels(36, kRed);
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) texels[static_cast<std::size_t>(y * 6 + x)] = kGreen;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) texels[static_cast<std::size_t>(y * 6 + x)] = kBlue;
  auto sprite = Sprite::Create(Texture(6, 6, texels), Rect(0, 0, 6, 6), {0.5f, 0.5f}, 100, Vector4(2, 2, 2, 2));
  auto image = Element(Canvas(), 10, 10, 60, 60)->AddComponent<Image>();
  image->set_sprite(sprite);
  Frame f = Capture();
  EXPECT_EQ(f.At(12, 12), kBlue) << "simple: each texel a 10 x 10 block";
  EXPECT_EQ(f.At(25, 12), kBlue);
  EXPECT_EQ(f.At(40, 40), kGreen);
  EXPECT_EQ(f.At(9, 40), kBlack);
  image->set_color(Color(0.5f, 1, 1, 1));
  EXPECT_TRUE(Near(Capture().At(40, 40), kGreen));
  EXPECT_TRUE(Near(Capture().At(65, 40), Color32(128, 0, 0, 255))) << "tinted";
  image->set_color(Color::white());

  image->set_type(Image::Type::Sliced);
  f = Capture();
  EXPECT_EQ(f.At(11, 11), kBlue) << "the corner stays 2 px";
  EXPECT_EQ(f.At(13, 13), kGreen) << "the middle stretches";
  EXPECT_EQ(f.At(40, 40), kGreen);
  EXPECT_EQ(f.At(40, 11), kRed) << "bottom edge";

  image->set_sprite(nullptr);
  image->set_color(Color::white());
  image->set_type(Image::Type::Filled);
  image->set_fillMethod(Image::FillMethod::Horizontal);
  image->set_fillAmount(0.25f);
  f = Capture();
  EXPECT_EQ(f.At(20, 40), kWhite);
  EXPECT_EQ(f.At(30, 40), kBlack);
  image->set_fillMethod(Image::FillMethod::Radial360);
  image->set_fillOrigin(2);  // from the top, clockwise: the right half at one half
  image->set_fillAmount(0.5f);
  f = Capture();
  EXPECT_EQ(f.At(55, 55), kWhite);
  EXPECT_EQ(f.At(55, 25), kWhite);
  EXPECT_EQ(f.At(25, 55), kBlack);
  EXPECT_EQ(f.At(25, 25), kBlack);
}

// Where a texture shows one colour under a whole quad the quad is drawn as
// that colour, and a backdrop over the whole frame takes the place of the
// frame's clearing: the pictures stay those of the texels drawn.
TEST_F(ScreenCaptureTest, SolidTexturesAndFullFrameBackdropsShowTheirTexels) {
  // Filtered, the middle of a sliced panel blends with the frame beside it
  // where it meets it, and stays its own colour further in.
  std::vector<Color32> texels(36, kRed);
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) texels[static_cast<std::size_t>(y * 6 + x)] = kGreen;
  auto texture = Texture(6, 6, texels);
  texture->set_filterMode(FilterMode::Bilinear);
  auto panel = Element(Canvas(), 10, 10, 60, 60)->AddComponent<Image>();
  panel->set_sprite(Sprite::Create(texture, Rect(0, 0, 6, 6), {0.5f, 0.5f}, 100, Vector4(2, 2, 2, 2)));
  panel->set_type(Image::Type::Sliced);
  Frame f = Capture();
  EXPECT_EQ(f.At(40, 40), kGreen);
  const Color32 seam = f.At(12, 40);
  EXPECT_GT(seam.r, 40) << "the middle's first column reads the frame's texels too: " << Show(seam);
  EXPECT_GT(seam.g, 40) << Show(seam);

  // Repeated and filtered, a quad's outermost pixels read the texels of the
  // other side.
  auto stripe = Texture(2, 1, {kRed, kGreen});
  stripe->set_filterMode(FilterMode::Bilinear);
  stripe->set_wrapMode(TextureWrapMode::Repeat);
  panel->gameObject()->SetActive(false);
  auto raw = Element(Canvas(), 10, 10, 40, 20)->AddComponent<RawImage>();
  raw->set_texture(stripe);
  f = Capture();
  EXPECT_GT(f.At(10, 15).g, 60) << "wrapped round: " << Show(f.At(10, 15));
  EXPECT_GT(f.At(20, 15).r, 200) << Show(f.At(20, 15));

  // A solid backdrop over the whole frame, after a frame that showed a box:
  // nothing of that frame is left, and the frame stays opaque.
  raw->gameObject()->SetActive(false);
  Box({0, 0, 0}, Color::white(), {20, 20, 1});
  EXPECT_NE(Capture().At(50, 40), kBlack);
  Object::DestroyImmediate(GameObject::Find("box"));
  auto solid = Texture(4, 4, std::vector<Color32>(16, Color32(40, 80, 120, 255)));
  solid->set_filterMode(FilterMode::Bilinear);
  auto backdrop = Element(Canvas(), 0, 0, 100, 80)->AddComponent<Image>();
  backdrop->set_sprite(Sprite::Create(solid, Rect(0, 0, 4, 4), {0.5f, 0.5f}));
  backdrop->transform()->SetAsFirstSibling();
  f = Capture();
  for (std::size_t i = 0; i < f.px.size(); i += 4)
    ASSERT_EQ(Color32(f.px[i], f.px[i + 1], f.px[i + 2], f.px[i + 3]), Color32(40, 80, 120, 255)) << "pixel " << i / 4;
  // One pixel short of the top, the frame's background shows there.
  backdrop->GetComponent<RectTransform>()->set_sizeDelta({100, 79});
  f = Capture();
  EXPECT_EQ(f.At(50, 79), kBlack);
  EXPECT_EQ(f.At(50, 78), Color32(40, 80, 120, 255));
  // Half clear, it is mixed with the background.
  backdrop->GetComponent<RectTransform>()->set_sizeDelta({100, 80});
  backdrop->set_color(Color(1, 1, 1, 0.5f));
  EXPECT_TRUE(Near(Capture().At(50, 40), Color32(20, 40, 60, 255), 2)) << Show(Capture().At(50, 40));
}

// A mask clips its children to its rectangle; a canvas group fades what is under it.
TEST_F(ScreenCaptureTest, MasksClipAndCanvasGroupsFade) {
  auto holder = Element(Canvas(), 20, 20, 30, 30);
  holder->AddComponent<Image>()->set_color(Color::blue());
  holder->AddComponent<Mask>();
  auto inner = Element(holder, 10, 10, 80, 20)->AddComponent<Image>();
  inner->set_color(Color::red());
  Frame f = Capture();
  EXPECT_EQ(f.At(30, 25), kRed);
  EXPECT_EQ(f.At(60, 25), kBlack) << "outside the mask";
  EXPECT_EQ(f.At(30, 45), kBlue);

  holder->AddComponent<CanvasGroup>()->set_alpha(0.5f);
  f = Capture();
  EXPECT_TRUE(Near(f.At(30, 45), Color32(0, 0, 128, 255), 3)) << Show(f.At(30, 45));
}

// A label is drawn in its colour inside its box: centred, its ink lies
// around the box's middle; a longer text wraps onto more rows.
TEST_F(ScreenCaptureTest, LabelsAreDrawnInsideTheirBox) {
  Screen::SetResolution(200, 100);
  auto canvas = Canvas();
  canvas->GetComponent<RectTransform>()->set_sizeDelta({200, 100});
  canvas->GetComponent<RectTransform>()->set_position({100, 50, 0});
  auto label = Element(canvas, 40, 30, 120, 40)->AddComponent<Text>();
  label->set_color(Color::white());
  label->set_fontSize(20);
  label->set_alignment(TextAnchor::MiddleCenter);
  label->set_text("Play");
  struct Ink {
    int inside = 0, outside = 0, rows = 0, minX = 1 << 20, maxX = -1;
  };
  auto ink = [this] {
    const Frame f = Capture();
    Ink out;
    for (int y = 0; y < f.h; ++y) {
      bool row = false;
      for (int x = 0; x < f.w; ++x) {
        if (f.At(x, y).r < 100) continue;
        const bool in = x >= 40 && x < 160 && y >= 30 && y < 70;
        (in ? out.inside : out.outside)++;
        out.minX = std::min(out.minX, x);
        out.maxX = std::max(out.maxX, x);
        row = true;
      }
      out.rows += row ? 1 : 0;
    }
    return out;
  };
  const Ink play = ink();
  EXPECT_GT(play.inside, 40);
  EXPECT_EQ(play.outside, 0);
  EXPECT_LT(std::abs((play.minX + play.maxX) / 2 - 100), 4) << "centred";
  label->set_fontSize(12);
  label->set_text("Ready to play the next match");
  const Ink wrapped = ink();
  EXPECT_EQ(wrapped.outside, 0);
  EXPECT_GT(wrapped.rows, play.rows) << "two lines";
}

// A label reads the same after the glyphs of other frames have filled the
// renderer's glyph store and it has been emptied: placed off whole pixels, a
// glyph's edge pixels blend in the store's texels beside its bitmap, which
// must stay blank whatever the store held there before.
TEST_F(ScreenCaptureTest, LabelsReadTheSameAfterTheGlyphStoreFillsUp) {
  Screen::SetResolution(200, 100);
  auto canvas = Canvas();
  canvas->GetComponent<RectTransform>()->set_sizeDelta({200, 100});
  canvas->GetComponent<RectTransform>()->set_position({100, 50, 0});
  auto label = Element(canvas, 20.5f, 30.5f, 160, 40)->AddComponent<Text>();
  label->set_color(Color::white());
  label->set_fontSize(24);
  label->set_alignment(TextAnchor::MiddleLeft);
  label->set_text("PLAYER 1");
  const Frame before = Capture();
  // Big glyphs of many kinds, off the screen, more than the store holds at
  // once: the first set fills it; the second empties it again in the frame
  // that shows the label, whose glyphs then take the places of the first.
  auto filler = [&](int size) {
    auto text = Element(canvas, 300, 0, 40000, 600)->AddComponent<Text>();
    text->set_color(Color::white());
    text->set_fontSize(size);
    text->set_alignment(TextAnchor::LowerLeft);
    text->set_text("MWBQ0@#%&ABDEGHKNOPRSUVXZmwbdghkpq8$");
    return text->gameObject();
  };
  const Ref<GameObject> first = filler(480);
  label->gameObject()->SetActive(false);
  Capture();
  first->SetActive(false);
  label->gameObject()->SetActive(true);
  filler(470);
  const Frame after = Capture();
  ASSERT_EQ(before.px.size(), after.px.size());
  int differing = 0, worst = 0;
  for (int y = 0; y < after.h; ++y)
    for (int x = 0; x < after.w; ++x) {
      const int d = std::abs(before.At(x, y).r - after.At(x, y).r);
      differing += d > 8 ? 1 : 0;
      worst = std::max(worst, d);
    }
  EXPECT_EQ(differing, 0) << "the label's pixels changed by up to " << worst;
}

TEST_F(ScreenCaptureTest, ACaptureAskedForDuringAFrameIsWrittenAtItsEnd) {
  GameObject::New("snapper")->AddComponent<Snapper>();
  Box({0, 0, 0}, Color::green());
  Engine::RunFrames(3);
  const std::string expected = (std::filesystem::path(engine.dataFolder()) / "shots" / "frame2.png").string();
  ASSERT_EQ(ScreenCapture::written(), std::vector<std::string>{expected});
  std::ifstream in(expected, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const DecodedImage image = DecodePng(bytes);
  const Frame shown = Capture();
  EXPECT_EQ(image.width, shown.w);
  EXPECT_EQ(image.height, shown.h);
  EXPECT_EQ(image.rgba, shown.px);
  EXPECT_GT(AtWorld(shown, {0, 0, 0}).g, 150);
}

// The threads of this process, by name (what /proc shows).
std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Tests draw on the calling thread: the software renderer starts neither
// its rasteriser threads ("llvmpipe-N") nor a shader cache writer ("...:disk$N"),
// which could still run (or be torn down with the context) when the program
// ends under load.
TEST_F(ScreenCaptureTest, ACaptureLeavesNoRendererThreadsRunning) {
  Box({0, 0, 0}, Color::green());
  EXPECT_GT(AtWorld(Capture(), {0, 0, 0}).g, 150);
  for (const std::string& name : ThreadNames()) {
    EXPECT_NE(name.rfind("llvmpipe", 0), 0u) << name;
    EXPECT_EQ(name.find(":disk$"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace platform
