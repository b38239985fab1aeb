// The first frame the match scene shows, right after the set-up screen
// hands over: nothing on it that waits closed (the options box, the card
// panels and the players' power strips before the set-up is done) and is
// gone on the next frame; the board's own controls are there.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

std::string PathOf(const platform::GameObject* go) {
  std::string path = go->name();
  for (auto t = go->transform()->parent(); t != nullptr; t = t->parent()) path = t->owner()->name() + "/" + path;
  return path;
}

// What a frame shows: the interface graphics drawn (active, enabled, not
// faded out) by their paths, and the texts with ink on the screen.
struct Shown {
  std::set<std::string> graphics;
  std::vector<std::string> texts;
};

Shown WhatIsShown(int width, int height) {
  Shown out;
  for (const auto& graphic : platform::Object::FindObjectsOfType<platform::Graphic>()) {
    if (!graphic->enabled() || graphic->EffectiveAlpha() < 0.01f) continue;
    out.graphics.insert(PathOf(graphic->owner()));
    const platform::Rect ink = platform::render::ShownTextBounds(*graphic);
    if (ink.width <= 0 || ink.xMax() < 0 || ink.yMax() < 0 || ink.xMin() > width || ink.yMin() > height) continue;
    if (auto* text = dynamic_cast<platform::Text*>(graphic.get())) out.texts.push_back(text->text());
    else if (auto* tmp = dynamic_cast<platform::TMP_Text*>(graphic.get())) out.texts.push_back(tmp->text());
  }
  return out;
}

bool Holds(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

TEST(FirstMatchFrame, ShowsNothingThatWaitsClosed) {
  platform::testing::ScopedEngine engine;
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 20000;
  o.randomSeed = 3;
  o.screenWidth = 1280;
  o.screenHeight = 720;
  // What the first two frames of the match scene show, read where the
  // screen capture is taken (after the frame, before it is presented).
  std::vector<Shown> frames;
  const int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (frames.size() < 2 && platform::SceneManager::GetActiveScene().name == "Match")
      frames.push_back(WhatIsShown(o.screenWidth, o.screenHeight));
  });
  struct Unhook {
    int id;
    ~Unhook() { platform::Engine::RemoveHook(id); }
  } unhook{hook};
  // Through the screens as a person goes: both players hold cards.
  const char* script =
      "until scene Title 60\nseconds 9.5\ntap PlayButton\nuntil scene Menu 120\nseconds 1.5\n"
      "tap LocalModeButton\nuntil scene MatchSetup 600\nseconds 1.5\ntouch SetupItem0\nseconds 0.6\n"
      "tap PageSwitchButton\nseconds 0.6\ntouch SetupItem0\nseconds 0.6\ntap PlayerTwoTypeNext\n"
      "tap ConfirmButton\nuntil scene Match 600\nwait 1\nquit\n";
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(script), log);
  ASSERT_EQ(run.exitCode, 0) << log.str();
  ASSERT_EQ(frames.size(), 2u);
  const Shown& first = frames[0];
  std::string texts;
  for (const std::string& t : first.texts) texts += "'" + t + "' ";
  EXPECT_TRUE(Holds(first.texts, "Options")) << texts;
  EXPECT_TRUE(Holds(first.texts, "Player 1")) << texts;
  for (const char* closed : {"Back to the match", "Leave the match", "Report a problem", "Sounds"})
    EXPECT_FALSE(Holds(first.texts, closed)) << closed << " in " << texts;
  for (const std::string& path : first.graphics)
    EXPECT_TRUE(frames[1].graphics.count(path) == 1) << path << " is shown for the first frame only";
}

}  // namespace
}  // namespace game_app
