#include "platform/render/draw_list.h"

#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/render.h"
#include "platform/render/text_layout.h"
#include "platform/ui/ui.h"

namespace platform::render {
namespace {

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetResolution(200, 100); }
  Ref<Camera> NewCamera(const char* name, float depth) {
    auto go = GameObject::New(name);
    auto cam = go->AddComponent<Camera>();
    cam->set_depth(depth);
    go->transform()->set_position({0, 0, -10});
    return cam;
  }
  Ref<MeshRenderer> Box(const char* name, const Vector3& at, const Color& colour) {
    auto go = GameObject::New(name);
    go->transform()->set_position(at);
    auto r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(Material::New());
    r->sharedMaterial()->set_color(colour);
    return r;
  }
  // An overlay canvas over the whole screen.
  Ref<GameObject> NewCanvas() {
    auto canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto rect = canvas->GetComponent<RectTransform>();
    rect->set_sizeDelta({200, 100});
    rect->set_position({100, 50, 0});
    return canvas;
  }
  Ref<GameObject> Child(const Ref<GameObject>& parent, const char* name, Vector2 size, Vector2 at) {
    auto go = GameObject::NewUI(name);
    go->transform()->SetParent(parent->transform(), false);
    auto rect = go->GetComponent<RectTransform>();
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(at);
    return go;
  }
  testing::ScopedEngine engine;
};

std::vector<std::string> Names(const CameraPass& pass) {
  std::vector<std::string> out;
  for (const MeshDraw& d : pass.meshes) out.push_back(d.name);
  return out;
}

// Cameras come by depth; each leaves out the layers its mask culls; opaque
// meshes run front to back, then the transparent ones back to front.
TEST_F(DrawListTest, CamerasByDepthCullTheirLayersAndSortOpaqueBeforeTransparent) {
  auto late = NewCamera("late", 5);
  auto early = NewCamera("early", -1);
  late->set_cullingMask(1 << 3);
  Box("far", {0, 0, 8}, Color::red());
  Box("near", {0, 0, 1}, Color::green());
  Box("glassFar", {0, 0, 6}, Color(0, 0, 1, 0.5f));
  Box("glassNear", {0, 0, 2}, Color(0, 0, 1, 0.5f));
  Box("onLayer3", {0, 0, 4}, Color::white())->owner()->set_layer(3);
  const DrawList list = CollectDrawList(200, 100);
  ASSERT_EQ(list.cameras.size(), 2u);
  EXPECT_EQ(list.cameras[0].depthOrder, -1);
  EXPECT_EQ(Names(list.cameras[0]), (std::vector<std::string>{"near", "onLayer3", "far", "glassFar", "glassNear"}));
  EXPECT_EQ(Names(list.cameras[1]), std::vector<std::string>{"onLayer3"});
  EXPECT_TRUE(list.cameras[0].meshes[3].transparent);
  // A camera's viewport is its share of the frame.
  early->set_rect(Rect(0.5f, 0, 0.5f, 1));
  const DrawList half = CollectDrawList(400, 200);
  EXPECT_EQ(half.cameras[0].viewport[0], 200);
  EXPECT_EQ(half.cameras[0].viewport[2], 200);
  EXPECT_EQ(half.cameras[0].viewport[3], 200);
  // A scene without lights gets one light; lights of the scene replace it.
  EXPECT_EQ(half.cameras[0].lights.size(), 1u);
  auto sun = GameObject::New("sun")->AddComponent<Light>();
  sun->set_type(LightType::Directional);
  GameObject::New("lamp")->AddComponent<Light>()->set_range(3);
  const DrawList lit = CollectDrawList(200, 100);
  ASSERT_EQ(lit.cameras[0].lights.size(), 2u);
  EXPECT_TRUE(lit.cameras[0].lights[0].directional);
  EXPECT_FALSE(lit.cameras[0].lights[1].directional);
  EXPECT_FLOAT_EQ(lit.cameras[0].lights[1].range, 3);
}

// Each frame shows the scene as it is now: what was made, set inactive
// (itself or through its parent), destroyed or given a renderer since the
// last frame, with nothing else between the frames.
TEST_F(DrawListTest, EachFrameFollowsWhatWasMadeHiddenOrDestroyedSinceTheLast) {
  NewCamera("camera", 0);
  auto a = Box("a", {0, 0, 1}, Color::red());
  EXPECT_EQ(Names(CollectDrawList(200, 100).cameras[0]), std::vector<std::string>{"a"});
  auto b = Box("b", {0, 0, 2}, Color::red());
  EXPECT_EQ(Names(CollectDrawList(200, 100).cameras[0]), (std::vector<std::string>{"a", "b"}));
  a->owner()->SetActive(false);
  EXPECT_EQ(Names(CollectDrawList(200, 100).cameras[0]), std::vector<std::string>{"b"});
  auto holder = GameObject::New("holder");
  b->owner()->transform()->SetParent(holder->transform(), false);
  holder->SetActive(false);
  EXPECT_TRUE(CollectDrawList(200, 100).cameras[0].meshes.empty());
  holder->SetActive(true);
  a->owner()->SetActive(true);
  EXPECT_EQ(CollectDrawList(200, 100).cameras[0].meshes.size(), 2u);
  Object::DestroyImmediate(Ref<Object>(a->owner()));
  Object::DestroyImmediate(Ref<Object>(b.get()));
  EXPECT_TRUE(CollectDrawList(200, 100).cameras[0].meshes.empty());
  auto c = GameObject::New("c");
  c->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::New());
  EXPECT_EQ(Names(CollectDrawList(200, 100).cameras[0]), std::vector<std::string>{"c"});
}

// Hides its object in Start, destroys it, or leaves it open (as a panel that
// waits closed, one that is not needed, and one that shows); notes the frames
// of its Start, its first Update and of a routine's step after a frame's wait
// begun in Start.
class ClosesAtStart : public MonoBehaviour {
 public:
  enum class Close { Hide, Destroy, No } close = Close::Hide;
  int startFrame = 0, firstUpdateFrame = 0, waitedFrame = 0;
  void Start() override {
    startFrame = Time::frameCount();
    StartCoroutine(WaitAFrame());
    if (close == Close::Destroy) Object::Destroy(Ref<Object>(gameObject()));
    if (close == Close::Hide) gameObject()->SetActive(false);
  }
  IEnumerator WaitAFrame() {
    co_yield nullptr;
    waitedFrame = Time::frameCount();
  }
  void Update() override {
    if (firstUpdateFrame == 0) firstUpdateFrame = Time::frameCount();
  }
};

// The frame drawn right after a scene switch (the window draws after each
// step) shows the new scene's objects after their Start: a panel and a box
// that close themselves in Start are never drawn, what stays is, and the
// first Update still comes a frame later. The same for a scene loaded over
// a running one, alone or added.
TEST_F(DrawListTest, AFreshSceneIsFirstDrawnAfterItsObjectsStarted) {
  Ref<ClosesAtStart> panelCloser, keeper;
  SceneManager::RegisterScene("Hud", [&] {
    NewCamera("camera", 0);
    keeper = Box("kept", {0, 0, 1}, Color::green())->owner()->AddComponent<ClosesAtStart>();
    keeper->close = ClosesAtStart::Close::No;
    Box("gone", {0, 0, 2}, Color::red())->owner()->AddComponent<ClosesAtStart>()->close = ClosesAtStart::Close::Destroy;
    auto canvas = NewCanvas();
    Child(canvas, "shown", {40, 20}, {-50, 0})->AddComponent<Image>()->set_color(Color::green());
    auto panel = Child(canvas, "options", {40, 20}, {50, 0});
    panel->AddComponent<Image>()->set_color(Color::red());
    panelCloser = panel->AddComponent<ClosesAtStart>();
  });
  SceneManager::RegisterScene("Extra", [&] {
    auto canvas = NewCanvas();
    auto panel = Child(canvas, "extraPanel", {40, 20}, {0, 0});
    panel->AddComponent<Image>()->set_color(Color::red());
    panelCloser = panel->AddComponent<ClosesAtStart>();
    keeper = GameObject::New("extraKeeper")->AddComponent<ClosesAtStart>();
    keeper->close = ClosesAtStart::Close::No;
  });
  auto redQuads = [](const DrawList& list) {
    int n = 0;
    for (const CanvasPass& c : list.canvases)
      for (const Quad& q : c.quads)
        if (q.color[0] == Color::red()) ++n;
    return n;
  };
  for (const char* load : {"first", "again", "added"}) {
    SCOPED_TRACE(load);
    if (std::string(load) == "added") SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    else SceneManager::LoadScene("Hud");
    Engine::Step();
    const DrawList drawn = CollectDrawList(200, 100);
    ASSERT_FALSE(drawn.cameras.empty());
    EXPECT_EQ(Names(drawn.cameras[0]), std::vector<std::string>{"kept"});
    EXPECT_EQ(redQuads(drawn), 0);
    int canvasQuads = 0;
    for (const CanvasPass& c : drawn.canvases) canvasQuads += static_cast<int>(c.quads.size());
    EXPECT_EQ(canvasQuads, 1) << "the green panel";
    ASSERT_TRUE(panelCloser != nullptr && keeper != nullptr);
    EXPECT_EQ(keeper->startFrame, Time::frameCount());
    EXPECT_EQ(panelCloser->startFrame, Time::frameCount());
    EXPECT_EQ(keeper->firstUpdateFrame, 0);
    Engine::Step();
    EXPECT_EQ(keeper->firstUpdateFrame, Time::frameCount());
    // A wait of a frame begun in Start ends after the first Update's frame,
    // as for a behaviour that started in that frame.
    EXPECT_EQ(keeper->waitedFrame, 0);
    Engine::Step();
    EXPECT_EQ(keeper->waitedFrame, Time::frameCount());
  }
}

// An interface image's quad lands on its rectangle in frame pixels, scaled
// with the frame; a filled image covers only its share, a sliced one keeps
// its corners; a mask clips its children.
TEST_F(DrawListTest, InterfaceQuadsLandOnTheirRectanglesInFramePixels) {
  auto canvas = NewCanvas();
  auto panel = Child(canvas, "panel", {40, 20}, {-50, 0});  // x 30..70, y 40..60
  auto image = panel->AddComponent<Image>();
  DrawList list = CollectDrawList(400, 200);
  ASSERT_EQ(list.canvases.size(), 1u);
  ASSERT_EQ(list.canvases[0].quads.size(), 1u);
  const Quad& q = list.canvases[0].quads[0];
  const Matrix4x4 toClip = list.canvases[0].projection * list.canvases[0].view;
  auto framePixel = [&](const Vector3& p) {
    const Vector3 c = toClip.MultiplyPoint(p);
    return Vector2{(c.x + 1) * 0.5f * 400, (c.y + 1) * 0.5f * 200};
  };
  EXPECT_NEAR(framePixel(q.p[0]).x, 60, 1e-3);
  EXPECT_NEAR(framePixel(q.p[0]).y, 80, 1e-3);
  EXPECT_NEAR(framePixel(q.p[2]).x, 140, 1e-3);
  EXPECT_NEAR(framePixel(q.p[2]).y, 120, 1e-3);

  image->set_type(Image::Type::Filled);
  image->set_fillMethod(Image::FillMethod::Horizontal);
  image->set_fillAmount(0.25f);
  list = CollectDrawList(200, 100);
  ASSERT_EQ(list.canvases[0].quads.size(), 1u);
  EXPECT_NEAR(list.canvases[0].quads[0].p[2].x, 40, 1e-3);

  auto texture = Texture2D::New(6, 6);
  image->set_sprite(Sprite::Create(texture, Rect(0, 0, 6, 6), {0.5f, 0.5f}, 100, Vector4(2, 2, 2, 2)));
  image->set_type(Image::Type::Sliced);
  list = CollectDrawList(200, 100);
  ASSERT_EQ(list.canvases[0].quads.size(), 9u);
  EXPECT_NEAR(list.canvases[0].quads[0].p[2].x - list.canvases[0].quads[0].p[0].x, 2, 1e-3) << "corner keeps 2 px";

  panel->AddComponent<Mask>()->set_showMaskGraphic(false);
  Child(panel, "inner", {100, 100}, {0, 0})->AddComponent<Image>();
  list = CollectDrawList(200, 100);
  ASSERT_EQ(list.canvases[0].quads.size(), 1u) << "the mask's own graphic is hidden";
  const int clip = list.canvases[0].quads[0].clip;
  ASSERT_GE(clip, 0);
  EXPECT_EQ(list.clips[static_cast<std::size_t>(clip)], Rect(30, 40, 40, 20));
}

// Sprites, lines, live particles and scene text become world quads of the
// camera that sees their layer, far ones first; lines and particles face the
// camera.
TEST_F(DrawListTest, SpritesLinesParticlesAndSceneTextBecomeWorldQuads) {
  auto camera = NewCamera("eye", 0);
  auto texture = Texture2D::New(4, 2);
  auto spriteObject = GameObject::New("sprite");
  spriteObject->transform()->set_position({0, 0, 5});
  auto sprite = spriteObject->AddComponent<SpriteRenderer>();
  sprite->set_sprite(Sprite::Create(texture, Rect(0, 0, 4, 2), {0.5f, 0.5f}, 2));
  auto line = GameObject::New("line")->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  line->set_startWidth(0.2f);
  line->set_endWidth(0.2f);
  auto particles = GameObject::New("sparks")->AddComponent<ParticleSystem>();
  particles->Emit(5);
  auto label = GameObject::New("label")->AddComponent<TextMesh>();
  label->set_text(FontAvailable() ? "Hi" : "");
  const DrawList list = CollectDrawList(200, 100);
  ASSERT_EQ(list.cameras.size(), 1u);
  const std::vector<Quad>& quads = list.cameras[0].quads;
  int glyphs = 0;
  for (const Quad& q : quads) glyphs += q.glyph ? 1 : 0;
  EXPECT_EQ(quads.size(), 1u + 2u + 5u + static_cast<std::size_t>(glyphs));
  if (FontAvailable()) {
    EXPECT_EQ(glyphs, 2);
  }
  // The sprite, farthest, first: 4 x 2 texels at 2 a unit, centred.
  EXPECT_TRUE(quads[0].texture);
  EXPECT_EQ(quads[0].p[0], Vector3(-1, -0.5f, 5));
  EXPECT_EQ(quads[0].p[2], Vector3(1, 0.5f, 5));
  // A line segment across the view is as wide as the line, facing the eye.
  bool found = false;
  for (const Quad& q : quads) {
    if (q.texture || q.glyph || std::abs(q.p[0].y - q.p[3].y) > 1e-4f) continue;
    if (std::abs((q.p[1] - q.p[0]).magnitude() - 0.2f) < 1e-3f && std::abs(q.p[0].z - q.p[1].z) < 1e-4f) found = true;
  }
  EXPECT_TRUE(found);
  camera->set_cullingMask(0);
  EXPECT_TRUE(CollectDrawList(200, 100).cameras[0].quads.empty());
}

// A canvas seen through a camera is carried by that camera's matrices into
// its viewport, and drawn before the overlays whatever their sorting order.
TEST_F(DrawListTest, ACanvasSeenThroughACameraUsesThatCamerasProjection) {
  auto camera = NewCamera("eye", 0);
  camera->set_rect(Rect(0, 0, 0.5f, 1));
  auto overlay = NewCanvas();
  overlay->GetComponent<Canvas>()->set_sortingOrder(-5);
  Child(overlay, "flat", {10, 10}, {0, 0})->AddComponent<Image>();
  auto world = GameObject::NewUI("World");
  auto canvas = world->AddComponent<Canvas>();
  canvas->set_renderMode(RenderMode::WorldSpace);
  canvas->set_worldCamera(camera);
  canvas->set_sortingOrder(5);
  world->GetComponent<RectTransform>()->set_sizeDelta({2, 2});
  world->AddComponent<Image>();
  const DrawList list = CollectDrawList(200, 100);
  ASSERT_EQ(list.canvases.size(), 2u);
  EXPECT_FALSE(list.canvases[0].overlay);
  EXPECT_EQ(list.canvases[0].name, "World");
  EXPECT_EQ(list.canvases[0].viewport[2], 100);
  EXPECT_TRUE(list.canvases[1].overlay);
  // The world canvas's centre (the origin) lands in the middle of the camera's half.
  const Quad& q = list.canvases[0].quads[0];
  const Vector3 clip = (list.canvases[0].projection * list.canvases[0].view).MultiplyPoint((q.p[0] + q.p[2]) * 0.5f);
  EXPECT_NEAR(clip.x, 0, 1e-4);
  EXPECT_NEAR(clip.y, 0, 1e-4);
  const Vector3 corner = (list.canvases[0].projection * list.canvases[0].view).MultiplyPoint(q.p[2]);
  const Vector3 expected = camera->WorldToViewportPoint(q.p[2]);
  EXPECT_NEAR((corner.x + 1) / 2, expected.x, 1e-4);
  EXPECT_NEAR((corner.y + 1) / 2, expected.y, 1e-4);
}

TEST(TextLayoutTest, WrapsBestFitsAndAligns) {
  if (!FontAvailable()) GTEST_SKIP() << "no font on this machine";
  TextStyle style;
  style.width = 400;
  style.height = 100;
  style.pixelSize = 20;
  const TextLayout one = LayoutText("Ready to play the next match", style);
  EXPECT_EQ(one.lines, 1);
  style.width = 120;
  const TextLayout wrapped = LayoutText("Ready to play the next match", style);
  EXPECT_GT(wrapped.lines, 1);
  EXPECT_LE(wrapped.ink.xMax(), 120.5f);
  EXPECT_EQ(LayoutText("one\ntwo", style).lines, 2);

  // Best fit: the largest size that fits, whatever the size asked for.
  style.width = 100;
  style.height = 30;
  style.pixelSize = 80;
  style.bestFit = true;
  style.minPixelSize = 6;
  const TextLayout fitted = LayoutText("Settings", style);
  EXPECT_TRUE(fitted.fits);
  EXPECT_LT(fitted.pixelSize, 80);
  TextStyle bigger = style;
  bigger.bestFit = false;
  bigger.pixelSize = static_cast<float>(fitted.pixelSize + 1);
  EXPECT_FALSE(LayoutText("Settings", bigger).fits) << "one size up would not fit";
  style.minPixelSize = 40;
  EXPECT_EQ(LayoutText("Settings", style).pixelSize, 40) << "never below the smallest size";

  // Alignment: the ink sits at the side, the middle or the other side.
  TextStyle a;
  a.width = 300;
  a.height = 60;
  a.pixelSize = 16;
  a.h = HAlign::Left;
  const Rect left = LayoutText("Play", a).ink;
  a.h = HAlign::Centre;
  a.v = VAlign::Middle;
  const Rect centre = LayoutText("Play", a).ink;
  a.h = HAlign::Right;
  a.v = VAlign::Bottom;
  const Rect right = LayoutText("Play", a).ink;
  EXPECT_LT(left.xMin(), 3);
  EXPECT_NEAR(centre.center().x, 150, 3);
  EXPECT_GT(right.xMax(), 296);
  EXPECT_GT(left.yMax(), 50) << "top";
  EXPECT_NEAR(centre.center().y, 30, 4);
  EXPECT_LT(right.yMin(), 8) << "bottom";
  // Lines below the box are cut; the first stays.
  TextStyle tall;
  tall.width = 200;
  tall.height = 30;
  tall.pixelSize = 20;
  EXPECT_EQ(LayoutText("a\nb\nc\nd", tall).lines, 1);
}

// Layouts are kept between frames: one laid out before in another style is
// never given back for a style that differs in a single setting.
TEST(TextLayoutTest, AKeptLayoutIsNotGivenForAnotherStyle) {
  if (!FontAvailable()) GTEST_SKIP() << "no font on this machine";
  const std::string text = "Ready to play\nthe next match";
  TextStyle base;
  base.width = 90;
  base.height = 200;
  base.pixelSize = 18;
  const TextLayout first = LayoutText(text, base);
  ASSERT_GE(first.lines, 3) << "wrapped and broken";
  const float firstBottom = first.ink.yMin();
  struct Case {
    const char* name;
    void (*change)(TextStyle&);
    bool (*differs)(const TextLayout& base, const TextLayout& changed);
  };
  const Case cases[] = {
      {"bold", [](TextStyle& s) { s.bold = true; }, [](const TextLayout&, const TextLayout& c) { return c.bold; }},
      {"no wrapping", [](TextStyle& s) { s.wrap = false; },
       [](const TextLayout& b, const TextLayout& c) { return c.lines < b.lines; }},
      {"line spacing", [](TextStyle& s) { s.lineSpacing = 1.5f; },
       [](const TextLayout& b, const TextLayout& c) { return c.ink.yMin() < b.ink.yMin() - 5; }},
      {"a lower box", [](TextStyle& s) { s.height = 30; },
       [](const TextLayout&, const TextLayout& c) { return c.cutLines > 0; }},
  };
  for (const Case& c : cases) {
    TextStyle changed = base;
    c.change(changed);
    EXPECT_TRUE(c.differs(first, LayoutText(text, changed))) << c.name;
    // And the first style still gets its own layout.
    EXPECT_EQ(LayoutText(text, base).ink.yMin(), firstBottom) << c.name;
  }
}

// The size a text shows on the screen follows the canvas scale and best fit.
TEST_F(DrawListTest, ShownTextSizeFollowsCanvasScaleAndBestFit) {
  if (!FontAvailable()) GTEST_SKIP() << "no font on this machine";
  auto canvas = NewCanvas();
  auto label = Child(canvas, "label", {80, 30}, {0, 0})->AddComponent<Text>();
  EXPECT_EQ(ShownTextPixelHeight(*label), 0.0f) << "no text";
  label->set_text("Go");
  label->set_fontSize(16);
  EXPECT_EQ(ShownTextPixelHeight(*label), 16.0f);
  canvas->transform()->set_localScale({2, 2, 1});
  EXPECT_EQ(ShownTextPixelHeight(*label), 32.0f);
  const Rect ink = ShownTextBounds(*label);
  EXPECT_GT(ink.width, 10);
  EXPECT_GE(ink.xMin(), 100 - 80);
  label->set_text("A much longer caption than fits");
  label->set_resizeTextForBestFit(true);
  label->set_resizeTextMinSize(4);
  label->set_resizeTextMaxSize(40);
  const float fitted = ShownTextPixelHeight(*label);
  EXPECT_LT(fitted, 32.0f);
  EXPECT_GE(fitted, 8.0f);
  const Rect box = ShownTextBounds(*label);
  EXPECT_LE(box.width, 160.5f);
}

}  // namespace
}  // namespace platform::render
