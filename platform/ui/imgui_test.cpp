#include "platform/ui/imgui.h"

#include <gtest/gtest.h>

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"

namespace platform {
namespace {

Ref<Texture2D> Solid(const Color& c) {
  Ref<Texture2D> t = Texture2D::New(600, 1);
  t->SetPixels(std::vector<Color>(600, c));
  t->Apply();
  return t;
}

// A board panel like the score bridge draws: a header row and two rows of
// three cells between empty side columns.
class BoardPanel : public GUIBehaviour {
 public:
  void OnGUI() override {
    GUIStyle cell, side, header;
    cell.normal.background = Solid({0, 1, 0, 0.7f});
    cell.normal.textColor = Color::red();
    side.normal.background = Solid({0, 0, 0, 0});
    side.normal.textColor = Color::white();
    header.normal.background = Solid({0, 1, 0, 0.9f});
    header.normal.textColor = Color::red();
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    const float cw = W / 5.0f;
    GUILayout::BeginArea({0, H / 3, W, H / 3});
    GUILayout::BeginHorizontal(side);
    GUILayout::Label("", side, {GUILayout::Width(cw)});
    for (const char* h : {"#", "Name", "Value"}) GUILayout::Label(h, header, {GUILayout::Width(cw)});
    GUILayout::Label("", side, {GUILayout::Width(cw)});
    GUILayout::EndHorizontal();
    for (int row = 1; row <= 2; ++row) {
      GUILayout::BeginHorizontal(side);
      GUILayout::Label("", side, {GUILayout::Width(cw)});
      for (int c = 0; c < 3; ++c) GUILayout::Label(std::to_string(row * 10 + c), cell, {GUILayout::Width(cw)});
      GUILayout::Label("", side, {GUILayout::Width(cw)});
      GUILayout::EndHorizontal();
    }
    GUILayout::EndArea();
  }
};

TEST(ImguiTest, LayoutPlacesRowsAndColumnsAndCapturesDrawThem) {
  testing::ScopedEngine engine;
  Screen::SetResolution(500, 300);
  GameObject::New("bridge")->AddComponent<BoardPanel>();
  Engine::Step();
  const auto& cmds = GUI::commands();
  ASSERT_EQ(cmds.size(), 15u);
  // Second row, first cell: x = one column in, y = the area's top + one line.
  const GUIDrawCommand& cell = cmds[6];
  EXPECT_EQ(cell.text, "10");
  EXPECT_FLOAT_EQ(cell.rect.x, 100.0f);
  EXPECT_FLOAT_EQ(cell.rect.y, 120.0f);
  EXPECT_FLOAT_EQ(cell.rect.width, 100.0f);
  EXPECT_EQ(cell.textColor, Color::red());
  EXPECT_NEAR(cell.background.a, 0.7f, 1e-2f);

  int w = 0, h = 0;
  const auto px = ScreenCapture::CapturePixels(w, h);
  const std::uint8_t* p = &px[(static_cast<std::size_t>(125) * w + 150) * 4];  // row 125 from the top
  EXPECT_GT(p[1], 150);  // green cell over the background
  EXPECT_EQ(p[0], 0);
  const std::uint8_t* side = &px[(static_cast<std::size_t>(125) * w + 50) * 4];
  EXPECT_EQ(side[1], 0);  // clear side column
}

}  // namespace
}  // namespace platform
