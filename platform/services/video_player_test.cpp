#include "platform/services/video_player.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/render_texture.h"

namespace platform {
namespace {

// Samples a strip of every decoded frame the way a light-tinting script
// does: the video's texture as the active render texture, ReadPixels of a
// region, then the mean colour of the copy.
class StripSampler : public MonoBehaviour {
 public:
  Ref<VideoPlayer> player;
  Ref<Texture2D> sample;
  std::vector<long> frames;
  Color32 mean;
  void Start() override {
    player->frameReady.AddListener(this, &StripSampler::Sample);
    player->set_sendFrameReadyEvents(true);
  }
  void Sample(VideoPlayer* source, long frame) {
    const int w = source->texture()->width(), h = source->texture()->height();
    if (!sample) sample = Texture2D::New(20, h / 2);
    RenderTexture::set_active(source->texture());
    ReadPixels(*sample, Rect{0, 0, 20, static_cast<float>(h / 2)}, 0, 0);
    sample->Apply();
    RenderTexture::set_active(nullptr);
    unsigned long r = 0, g = 0, b = 0;
    const auto& px = sample->GetPixels32();
    for (const Color32& c : px) {
      r += c.r;
      g += c.g;
      b += c.b;
    }
    mean = Color32(static_cast<std::uint8_t>(r / px.size()), static_cast<std::uint8_t>(g / px.size()),
                   static_cast<std::uint8_t>(b / px.size()), 255);
    frames.push_back(frame);
    (void)w;
  }
};

class VideoPlayerTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
};

TEST_F(VideoPlayerTest, EachDecodedFrameCanBeReadBackFromItsTexture) {
  auto go = GameObject::New("Video Player");
  auto player = go->AddComponent<VideoPlayer>();
  player->SetClip(192, 108, 10.0, 1.0);
  // Frame n: the bottom-left quarter has red n * 10, the rest is blue.
  player->set_frameSource([](long frame, int w, int h, std::vector<Color32>& px) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[static_cast<std::size_t>(y) * w + x] =
            x < w / 4 && y < h / 2 ? Color32(static_cast<std::uint8_t>(frame * 10), 0, 0, 255) : Color32(0, 0, 255, 255);
  });
  auto sampler = GameObject::New("Light")->AddComponent<StripSampler>();
  sampler->player = player;
  EXPECT_TRUE(player->texture() == nullptr);
  player->Play();
  Engine::Step(0.05f);  // the sampler starts; the first frame is shown
  ASSERT_TRUE(player->texture() != nullptr);
  EXPECT_EQ(player->texture()->width(), 192);
  EXPECT_EQ(sampler->frames, std::vector<long>{0});
  Engine::RunFrames(6, 0.05f);  // 0.3 s at 10 frames a second
  EXPECT_EQ(sampler->frames, (std::vector<long>{0, 1, 2, 3}));
  EXPECT_EQ(sampler->mean, Color32(30, 0, 0, 255));
  EXPECT_EQ(sampler->sample->width(), 20);
  EXPECT_EQ(sampler->sample->height(), 54);
  // No events once they are switched off; the frames still advance.
  player->set_sendFrameReadyEvents(false);
  Engine::RunFrames(4, 0.05f);
  EXPECT_EQ(sampler->frames.size(), 4u);
  EXPECT_EQ(player->frame(), 5);
}

TEST_F(VideoPlayerTest, TheClipEndsOrLoopsAndStopGoesBackToTheStart) {
  auto player = GameObject::New("Video Player")->AddComponent<VideoPlayer>();
  player->SetClip(8, 8, 4.0, 1.0);
  auto target = RenderTexture::New(4, 2, 0);
  player->set_targetTexture(target);
  int ends = 0;
  player->loopPointReached.AddListener([&](VideoPlayer*) { ++ends; });
  player->Play();
  Engine::RunFrames(30, 0.1f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 3);  // the last frame stays up
  EXPECT_TRUE(player->texture() == target);
  EXPECT_EQ(target->pixels().size(), 8u);  // painted at the target's size
  EXPECT_EQ(target->pixels()[0].b, 3);     // the default picture carries the frame number

  player->Stop();
  EXPECT_EQ(player->frame(), -1);
  EXPECT_EQ(player->time(), 0.0);
  player->set_isLooping(true);
  player->Play();
  Engine::RunFrames(25, 0.1f);
  EXPECT_EQ(ends, 3);
  EXPECT_TRUE(player->isPlaying());
  player->Pause();
  const double at = player->time();
  Engine::RunFrames(5, 0.1f);
  EXPECT_EQ(player->time(), at);
  EXPECT_TRUE(player->isPaused());
}

}  // namespace
}  // namespace platform
