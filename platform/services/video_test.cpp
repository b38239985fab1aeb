/*
 * Follows one player from its first address to Stop, using fixed time steps so that progress and
 * text have exact values.
 */
#include "platform/services/video.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

TEST(VideoTest, PlaysStopsAndReportsProgress) {
  testing::ScopedEngine engine;
  auto player = GameObject::New("video")->AddComponent<VideoStreamPlayer>();
  player->set_length(10.0f);
  EXPECT_EQ(player->CurrentText(), "");
  player->PlayUrl("https://example.org/intro.mp4");
  EXPECT_TRUE(player->isPlaying());
  EXPECT_FALSE(player->frameReady());
  Engine::Step(0.5f);
  EXPECT_TRUE(player->frameReady());
  // The 0.5 s step went to making the frame ready and was not counted, so five steps give 5 of 10
  // seconds.
  Engine::RunFrames(5, 1.0f);
  EXPECT_FLOAT_EQ(player->sliderValue(), 0.5f);
  EXPECT_EQ(player->CurrentText(), "0:05 / 0:10");
  player->set_paused(true);
  Engine::RunFrames(3, 1.0f);
  EXPECT_FLOAT_EQ(player->time(), 5.0f);
  player->PlayUrl("https://example.org/other.mp4");  // replaces the first
  EXPECT_FLOAT_EQ(player->time(), 0.0f);
  EXPECT_FALSE(player->paused());
  // One step readies the new video and ten play it; the rest change nothing.
  Engine::RunFrames(20, 1.0f);
  EXPECT_FALSE(player->isPlaying());  // ran to its end
  EXPECT_FLOAT_EQ(player->sliderValue(), 1.0f);
  player->Stop();
  EXPECT_EQ(player->CurrentText(), "");
  EXPECT_EQ(player->playedUrls().size(), 2u);
}

}  // namespace
}  // namespace platform
