// The title's help, news and card guide buttons: where this installation
// sets a page's address a click opens it; where it sets none the button is
// not there (no click that does nothing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/core/device.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

std::string RunTitle(const platform::testing::ScopedEngine& engine, const std::string& script) {
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 3000;
  o.screenWidth = 1280;
  o.screenHeight = 720;
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript("until scene Title 60\nseconds 9.5\n" + script + "quit\n"), log);
  return run.exitCode == 0 ? std::string() : log.str();
}

TEST(TitlePages, APageWithoutAnAddressHasNoButtonAndOneWithAnAddressOpensIt) {
  ::unsetenv("TOWERS_HELP_URL");
  ::unsetenv("TOWERS_NEWS_URL");
  ::unsetenv("TOWERS_CARD_GUIDE_URL");
  {
    platform::testing::ScopedEngine engine;
    EXPECT_EQ(RunTitle(engine, "expect gone MenuButtonA\nexpect gone MenuButtonB\nexpect gone MenuButtonC\n"), "");
  }

  ::setenv("TOWERS_HELP_URL", "https://help.example.org/towers", 1);
  // Not a web address: never handed to the desktop's opener.
  ::setenv("TOWERS_NEWS_URL", "file:///etc/passwd", 1);
  platform::testing::ScopedEngine engine;
  const std::size_t before = platform::Application::openedUrls().size();
  EXPECT_EQ(RunTitle(engine, "until usable MenuButtonA 300\ntap MenuButtonA\nwait 5\nexpect gone MenuButtonB\n"), "");
  ::unsetenv("TOWERS_HELP_URL");
  ::unsetenv("TOWERS_NEWS_URL");
  ASSERT_EQ(platform::Application::openedUrls().size(), before + 1);
  EXPECT_EQ(platform::Application::openedUrls().back(), "https://help.example.org/towers");
}

}  // namespace
}  // namespace game_app
