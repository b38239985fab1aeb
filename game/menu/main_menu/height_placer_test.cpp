// The height placer lifts its object 3.5 above the match music object and
// keeps its own x and z; without that object it stays where it is.
#include "game/menu/main_menu/height_placer.h"

#include <gtest/gtest.h>

#include "game/menu/menu_config.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"

namespace game {
namespace {

TEST(HeightPlacerTest, LiftsItsObjectAboveTheMusicObjectOrStaysWithoutIt) {
  platform::testing::ScopedEngine engine;
  auto alone = platform::GameObject::New("Alone");
  alone->transform()->set_position({1, 2, 3});
  alone->AddComponent<HeightPlacer>();
  platform::Engine::RunFrames(1);
  EXPECT_EQ(alone->transform()->position(), platform::Vector3(1, 2, 3));

  auto music = platform::GameObject::New(std::string(menu_config::kMatchMusicObjectName));
  music->transform()->set_position({9, 10, 11});
  auto placed = platform::GameObject::New("Placed");
  placed->transform()->set_position({4, 0, -6});
  placed->AddComponent<HeightPlacer>();
  platform::Engine::RunFrames(1);
  EXPECT_EQ(placed->transform()->position(), platform::Vector3(4, 13.5f, -6));
}

}  // namespace
}  // namespace game
