// Cost of drawing a frame at 1280 x 720 with the real renderer (OpenGL off
// screen, llvmpipe on a machine without a graphics card): a scene of 100 lit
// meshes with two lights and a canvas of 60 images and 30 texts; the canvas
// alone (a menu); and a whole capture written as a PNG file. The time is the
// wall clock's; the CPU column counts every thread of the process (the
// software rasteriser draws on threads of its own).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl/headless.h"
#include "platform/render/render.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"

namespace {

using namespace platform;

// Fixed scenes are built once and then drawn repeatedly, with each benchmark timing a different
// stretch of the path from collecting the draw list to writing a file. Setup resets the engine,
// builds either the lit meshes or a bare camera, adds the canvas on top and steps one frame; all
// of that happens before the timed loop. The benchmarks that need OpenGL ask for a renderer after
// Setup and skip themselves without one. BM_EmptyFrame makes its own minimal scene as the floor
// for the others.
void BuildMeshes() {
  auto cam = GameObject::New("Main Camera");
  cam->set_tag("MainCamera");
  auto camera = cam->AddComponent<Camera>();
  camera->set_clearFlags(CameraClearFlags::SolidColor);
  cam->transform()->set_position({0, 12, -14});
  // LookAt turns the camera from where it stands, so the position has to be set first.
  cam->transform()->LookAt(Vector3::zero());
  auto sun = GameObject::New("sun");
  sun->AddComponent<Light>()->set_type(LightType::Directional);
  sun->transform()->set_eulerAngles({50, 30, 0});
  auto lamp = GameObject::New("lamp");
  lamp->AddComponent<Light>()->set_range(12);
  lamp->transform()->set_position({0, 4, 0});
  auto box = Mesh::Box({0.8f, 0.8f, 0.8f});
  for (int i = 0; i < 100; ++i) {
    auto go = GameObject::New("piece");
    // A ten by ten grid centred on the origin, with heights cycling through 0, 0.4 and 0.8. Piece
    // 37 lands at x = 7 - 4.5 = 2.5, y = 0.4 and z = 3 - 4.5 = -1.5.
    go->transform()->set_position({static_cast<float>(i % 10) - 4.5f, 0.4f * static_cast<float>(i % 3),
                                   static_cast<float>(i / 10) - 4.5f});
    go->AddComponent<MeshFilter>()->set_sharedMesh(box);
    auto r = go->AddComponent<MeshRenderer>();
    // The box mesh is shared, but each piece gets its own material because the colours differ. At
    // i = 99 red is 0.992 and blue 0.206, so both stay within 0 to 1.
    r->set_sharedMaterial(Material::New());
    r->sharedMaterial()->set_color(Color(0.2f + 0.008f * static_cast<float>(i), 0.5f, 0.8f - 0.006f * static_cast<float>(i), 1));
  }
}

void BuildCanvas() {
  auto canvas = GameObject::NewUI("Canvas");
  canvas->AddComponent<Canvas>();
  auto rect = canvas->GetComponent<RectTransform>();
  rect->set_sizeDelta({1280, 720});
  // Half of 1280 by 720, the middle of the screen.
  rect->set_position({640, 360, 0});
  auto texture = Texture2D::New(64, 64);
  std::vector<Color32> texels(64 * 64);
  // Red rises by 4 per column and reaches 252 in the last one, which still fits a byte.
  for (int i = 0; i < 64 * 64; ++i) texels[static_cast<std::size_t>(i)] = Color32(static_cast<std::uint8_t>(i % 64 * 4), 120, 200, 255);
  texture->SetPixels32(texels);
  auto sprite = Sprite::Create(texture, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100, Vector4(8, 8, 8, 8));
  for (int i = 0; i < 60; ++i) {
    auto go = GameObject::NewUI("image");
    go->transform()->SetParent(canvas->transform(), false);
    auto r = go->GetComponent<RectTransform>();
    r->set_sizeDelta({150, 60});
    // Eight columns 155 apart leave a gap of 5 between images 150 wide. Image 59 is in column 3,
    // row 7, at (-95, 260).
    r->set_anchoredPosition({static_cast<float>(i % 8) * 155.0f - 560.0f, static_cast<float>(i / 8) * 80.0f - 300.0f});
    auto image = go->AddComponent<Image>();
    // Even images use the sliced sprite and odd ones have no sprite, so the canvas holds 30 of
    // each kind.
    if (i % 2 == 0) {
      image->set_sprite(sprite);
      image->set_type(Image::Type::Sliced);
    }
    image->set_color(Color(0.9f, 0.9f, 0.9f, 0.9f));
  }
  for (int i = 0; i < 30; ++i) {
    auto go = GameObject::NewUI("label");
    go->transform()->SetParent(canvas->transform(), false);
    auto r = go->GetComponent<RectTransform>();
    r->set_sizeDelta({300, 40});
    // Three columns and ten rows over the same area as the images; label 29 sits at (320, 240).
    r->set_anchoredPosition({static_cast<float>(i % 3) * 320.0f - 320.0f, static_cast<float>(i / 3) * 60.0f - 300.0f});
    auto text = go->AddComponent<Text>();
    text->set_text("Caption number " + std::to_string(i) + " of the menu");
    // Sizes cycle through 20, 24, 28 and 32, so the text is drawn at four sizes.
    text->set_fontSize(20 + i % 4 * 4);
    text->set_alignment(TextAnchor::MiddleCenter);
    text->set_color(Color::black());
  }
}

void Setup(bool meshes) {
  // Preferences and captures stay in a folder of the benchmark's own.
  static const std::string folder = [] {
    const auto dir = std::filesystem::temp_directory_path() / "towers_render_bench";
    // Does nothing when the folder is left over from an earlier run.
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  DataFolder::Set(folder);
  Engine::Reset();
  // The same size the benchmarks pass when they collect or render.
  Screen::SetResolution(1280, 720, false);
  if (meshes) BuildMeshes();
  else {
    auto cam = GameObject::New("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
  }
  BuildCanvas();
  // The new objects go through their first frame here, outside the timed loop.
  Engine::Step();
}

void BM_CollectDrawList(benchmark::State& state) {
  Setup(true);
  // DoNotOptimize keeps the compiler from dropping a result nobody reads.
  for (auto _ : state) benchmark::DoNotOptimize(render::CollectDrawList(1280, 720));
}
// UseRealTime also makes the wall clock, not CPU time, decide how many iterations run.
BENCHMARK(BM_CollectDrawList)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Collected and drawn, nothing read back (a window's frame).
void BM_DrawMatchFrameOnly(benchmark::State& state) {
  Setup(true);
  // No return is needed: after SkipWithError the loop below runs zero times.
  if (!ScreenCapture::rendererAvailable()) state.SkipWithError("no OpenGL context");
  for (auto _ : state) render::gl::DrawOffscreen(render::CollectDrawList(1280, 720));
}
BENCHMARK(BM_DrawMatchFrameOnly)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DrawMenuFrameOnly(benchmark::State& state) {
  Setup(false);
  if (!ScreenCapture::rendererAvailable()) state.SkipWithError("no OpenGL context");
  for (auto _ : state) render::gl::DrawOffscreen(render::CollectDrawList(1280, 720));
}
BENCHMARK(BM_DrawMenuFrameOnly)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Collected, drawn and read back (what a capture does before its PNG).
void BM_DrawMatchLikeFrame(benchmark::State& state) {
  Setup(true);
  if (!ScreenCapture::rendererAvailable()) state.SkipWithError("no OpenGL context");
  for (auto _ : state) benchmark::DoNotOptimize(ScreenCapture::Render(1280, 720));
}
BENCHMARK(BM_DrawMatchLikeFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DrawMenuLikeFrame(benchmark::State& state) {
  Setup(false);
  if (!ScreenCapture::rendererAvailable()) state.SkipWithError("no OpenGL context");
  for (auto _ : state) benchmark::DoNotOptimize(ScreenCapture::Render(1280, 720));
}
BENCHMARK(BM_DrawMenuLikeFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Drawn, encoded and written to a file.
void BM_CaptureToPng(benchmark::State& state) {
  Setup(true);
  if (!ScreenCapture::rendererAvailable()) state.SkipWithError("no OpenGL context");
  // Every pass uses the same file name, so the name does not grow with the iteration count.
  for (auto _ : state) ScreenCapture::CaptureScreenshot("bench.png");
}
BENCHMARK(BM_CaptureToPng)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Only the clear and the read-back.
void BM_EmptyFrame(benchmark::State& state) {
  Engine::Reset();
  Screen::SetResolution(1280, 720, false);
  auto cam = GameObject::New("Main Camera");
  cam->set_tag("MainCamera");
  cam->AddComponent<Camera>();
  // Subtracting this time from BM_DrawMatchLikeFrame leaves roughly what the meshes, lights and
  // canvas cost.
  for (auto _ : state) benchmark::DoNotOptimize(ScreenCapture::Render(1280, 720));
}
BENCHMARK(BM_EmptyFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
