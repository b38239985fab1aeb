// The small decorations: the double hop's heights and its stop, particles
// that take their object with them, the play/pause indicator, the video
// light's strip and colour, the sparkle's end and the named constants.
#include "game/panels/small_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"
#include "platform/render/render_texture.h"
#include "platform/services/video.h"
#include "platform/services/video_player.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::Ref;

// Owns a fresh engine and clock for each test. RunTo is what moves elapsed; a test that calls
// Engine::Step itself leaves it behind the engine's time.
class SmallEffectsTest : public ::testing::Test {
 protected:
  // Steps in 10 ms frames up to `seconds` since the start of the test.
  void RunTo(float seconds) {
    // The half-frame margin absorbs the rounding that builds up in elapsed. RunTo(0.1f) from zero
    // takes ten steps: at 0.09 the sum is 0.095 and one more step runs, at 0.10 it is 0.105 and
    // the loop ends. A time already reached takes no step.
    while (elapsed + 0.005f < seconds) {
      Engine::Step(0.01f);
      elapsed += 0.01f;
    }
  }
  platform::testing::ScopedEngine engine;
  float elapsed = 0.0f;
};

TEST_F(SmallEffectsTest, TheDoubleHopBouncesToItsTwoHeightsAndRepeats) {
  auto go = GameObject::New("Hopper");
  go->transform()->set_localPosition({0, 3, 0});
  auto hop = go->AddComponent<DoubleHop>();
  // The highest and lowest heights seen in each window of the cycle (the
  // waits end on frame boundaries, so windows rather than instants).
  const struct { float from, to; bool highest; float y; } table[] = {
      {0.0f, 0.4f, true, 3.1f},   {0.4f, 0.56f, false, 3.0f}, {0.56f, 0.75f, true, 3.05f},
      {0.75f, 1.9f, false, 3.0f}, {1.9f, 2.4f, true, 3.1f}};
  // The windows follow on from one another, so RunTo(row.from) has little or nothing to do after
  // the first row. The last row sees 3.1 again after the long wait at 3.0, which shows that the
  // cycle starts over with its higher hop.
  for (const auto& row : table) {
    RunTo(row.from);
    // Starts beyond any height the object can have, so that the first sample replaces it.
    float seen = row.highest ? -1e9f : 1e9f;
    while (elapsed + 0.005f < row.to) {
      // Advances exactly one frame, so every frame's height in the window is sampled.
      RunTo(elapsed + 0.01f);
      const float y = go->transform()->localPosition().y;
      seen = row.highest ? std::max(seen, y) : std::min(seen, y);
    }
    // A peak can fall between two frames, hence the tolerance; it is still far smaller than the
    // 0.05 between the two hops.
    EXPECT_NEAR(seen, row.y, 2e-3f) << row.from;
  }
  // The base stays the position the object had when the hop was added, whatever height the hop has
  // reached.
  EXPECT_EQ(hop->basePosition, (platform::Vector3{0, 3, 0}));
  EXPECT_NE(go->GetComponent<DoubleHop>(), nullptr);
}

TEST_F(SmallEffectsTest, ADoubleHopStoppedInItsFirstRiseIsBackAtItsBaseWithinATenthAndGone) {
  auto go = GameObject::New("Hopper");
  go->transform()->set_localPosition({1, 3, 0});
  auto hop = go->AddComponent<DoubleHop>();
  RunTo(0.1f);
  // Called in mid-rise. The component does not leave at once: it finishes the rise, settles to its
  // base and only then goes.
  hop->Stop();
  RunTo(0.27f);  // the rise ends at 0.26 s; the settle starts
  RunTo(0.37f);
  // A tenth of a second after the settle began the object is back at height 3, without a second
  // hop.
  EXPECT_NEAR(go->transform()->localPosition().y, 3.0f, 1e-3f);
  RunTo(0.4f);
  // Only the component is removed; the object it sat on has to survive.
  EXPECT_EQ(go->GetComponent<DoubleHop>(), nullptr);
  EXPECT_NE(GameObject::Find("Hopper"), nullptr);
}

TEST_F(SmallEffectsTest, SpentParticlesTakeTheirObjectAndNoParticlesNeverDo) {
  auto bare = GameObject::New("Bare");
  // This object has no particle system at all, which must not be taken for a system that has
  // finished.
  bare->AddComponent<ParticleAutoDestroy>();
  auto burst = GameObject::New("Burst");
  auto ps = burst->AddComponent<platform::ParticleSystem>();
  // Without looping, emission ends after 0.2 s and the last particle lives 0.2 s more, so the
  // burst is spent by about 0.4 s. The run to 2 s leaves ample room for the object to be removed.
  ps->main().set_loop(false);
  ps->main().set_duration(0.2f);
  ps->main().set_startLifetime(platform::MinMaxCurve(0.2f));
  ps->Play();
  burst->AddComponent<ParticleAutoDestroy>();
  RunTo(2.0f);
  EXPECT_EQ(GameObject::Find("Burst"), nullptr);
  EXPECT_NE(GameObject::Find("Bare"), nullptr);
}

TEST_F(SmallEffectsTest, ThePlayPauseIndicatorFollowsThePlayer) {
  auto video = GameObject::New("Video")->AddComponent<platform::VideoStreamPlayer>();
  auto paused = GameObject::New("PausedMark");
  auto playing = GameObject::New("PlayingMark");
  auto toggle = GameObject::New("Toggle")->AddComponent<FlagObjectToggle>();
  toggle->source = video;
  toggle->shownWhenPaused = paused->transform();
  toggle->shownWhenPlaying = playing->transform();
  video->PlayUrl("https://videos.example/clip.mp4");
  // The marks are compared after a step each time, because the indicator reads the player's state
  // during a frame and not at the moment of PlayUrl or Pause.
  Engine::Step();
  EXPECT_FALSE(paused->activeSelf());
  EXPECT_TRUE(playing->activeSelf());
  video->Pause();
  Engine::Step();
  EXPECT_TRUE(paused->activeSelf());
  EXPECT_FALSE(playing->activeSelf());
}

// Regions 0 and 3 are strips 20 high along the right half of the bottom and top edges; 1 and 2 are
// strips 20 wide along the lower half of the left and right edges. Region 4 is a centred square:
// at 1920 by 1080 its side is 540, so it starts at (1920 - 540) / 2 = 690 and (1080 - 540) / 2 =
// 270. In the 200 by 1000 frame the width limits the side to 200, and in the 10 by 10 frame the
// strip narrows to 10.
TEST(VideoLightSamplerRegionTest, EachRegionIsAnEdgeStripAndTheSquareStaysInsideTheFrame) {
  const struct { int region, w, h; float x, y, width, height; } cases[] = {
      {0, 1920, 1080, 960, 0, 960, 20},  {1, 1920, 1080, 0, 0, 20, 540},   {2, 1920, 1080, 1900, 0, 20, 540},
      {3, 1920, 1080, 960, 1060, 960, 20}, {4, 1920, 1080, 690, 270, 540, 540}, {4, 200, 1000, 0, 400, 200, 200},
      {1, 10, 10, 0, 0, 10, 5}};
  for (const auto& c : cases) {
    const platform::Rect r = VideoLightSampler::ReadRegion(c.region, c.w, c.h);
    // Exact comparison is right here, since all the expected edges are whole numbers.
    EXPECT_EQ(r.x, c.x) << c.region << " " << c.w;
    EXPECT_EQ(r.y, c.y) << c.region << " " << c.w;
    EXPECT_EQ(r.width, c.width) << c.region << " " << c.w;
    EXPECT_EQ(r.height, c.height) << c.region << " " << c.w;
  }
}

TEST_F(SmallEffectsTest, TheVideoLightTakesTheMeanColourOfTheLeftStripFromTheBottomRow) {
  auto player = GameObject::New("Video")->AddComponent<platform::VideoPlayer>();
  player->SetClip(192, 108, 10.0, 1.0);
  // Left 20 columns: the lower 54 rows red 200, the rows above green; the rest blue.
  player->set_frameSource([](long, int w, int h, std::vector<platform::Color32>& px) {
    px.assign(static_cast<std::size_t>(w * h), platform::Color32(0, 0, 255, 255));
    // Row 0 is the bottom row. Reading the strip from the top would give the green, and reading
    // more than 20 columns would mix in blue, so each mistake shows in the mean colour.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < 20; ++x) {
        px[static_cast<std::size_t>(y * w + x)] = y < h / 2 ? platform::Color32(200, 0, 0, 255) : platform::Color32(0, 90, 0, 255);
      }
    }
  });
  auto lightObject = GameObject::New("Lamp");
  auto light = lightObject->AddComponent<platform::Light>();
  auto sampler = lightObject->AddComponent<VideoLightSampler>();
  sampler->videoPlayer = player;
  sampler->lights = {light};
  sampler->region = 1;
  player->Play();
  // A few frames give the player time to deliver a picture and the sampler time to read it.
  Engine::RunFrames(3, 0.05f);
  // An assertion that ends the test, because the next lines dereference the sample texture.
  ASSERT_TRUE(sampler->textureMade);
  // Region 1 of a 192 by 108 frame is 20 wide and 108 / 2 = 54 high, and the texture is made to
  // that size.
  EXPECT_EQ(sampler->sampleTexture->width(), 20);
  EXPECT_EQ(sampler->sampleTexture->height(), 54);
  // Compared as 8-bit colours, so that float rounding in the mean does not matter.
  EXPECT_EQ(platform::Color32(sampler->sampledColour), platform::Color32(200, 0, 0, 255));
  EXPECT_EQ(platform::Color32(light->color()), platform::Color32(200, 0, 0, 255));
}

TEST_F(SmallEffectsTest, TheSparkleDriftsAndIsGoneAfterASecond) {
  auto go = GameObject::NewUI("Sparkle");
  auto group = go->AddComponent<platform::CanvasGroup>();
  go->AddComponent<SparkleEffect>();
  RunTo(0.02f);
  // Drawn in [0.125, 0.25], then growing to twice that over 4 s: after a
  // few hundredths of a second it has grown by well under one per cent.
  const float s = go->transform()->localScale().x;
  EXPECT_GE(s, 0.125f);
  // Growing to double over 4 s adds about half a per cent in 0.02 s, which the 1 per cent
  // allowance covers.
  EXPECT_LE(s, 0.25f * 1.01f);
  RunTo(0.98f);
  EXPECT_NE(GameObject::Find("Sparkle"), nullptr);
  // Just before its end the sparkle still exists but is almost transparent; an even fade over one
  // second would stand at 0.02 here.
  EXPECT_LT(group->alpha(), 0.05f);
  RunTo(1.05f);
  EXPECT_EQ(GameObject::Find("Sparkle"), nullptr);
}

TEST_F(SmallEffectsTest, ParticlesAreDimmedAfterASecond) {
  auto go = GameObject::New("Dim");
  auto child = GameObject::New("Child");
  child->transform()->SetParent(go->transform());
  auto ps = child->AddComponent<platform::ParticleSystem>();
  // The dimmer sits on the parent and the particle system on the child, so the test also shows
  // that it reaches systems below its own object.
  go->AddComponent<ParticleDim>();
  RunTo(0.9f);
  // Only the alpha is compared here, to show that the dimming has not happened early.
  EXPECT_NE(ps->main().startColor().colorMin.a, 0.2f);
  RunTo(1.1f);
  EXPECT_EQ(ps->main().startColor().colorMin, (platform::Color{1, 1, 1, 0.2f}));
}

TEST_F(SmallEffectsTest, TheHoverSpinSinksAndRisesOneUnitPerHalfTurn) {
  auto go = GameObject::New("Gem");
  go->transform()->set_position({0, 2, 0});
  go->AddComponent<HoverSpin>();
  // Both start outside the range from 1 to 2 that the gem moves in, so the first frame sets them.
  float lowest = 10, highest = -10;
  // Each half turn takes about 3 s, so 6.5 s covers the sinking, the rising and the start of the
  // next sinking.
  while (elapsed < 6.5f) {
    RunTo(elapsed + 0.01f);
    lowest = std::min(lowest, go->transform()->position().y);
    highest = std::max(highest, go->transform()->position().y);
    // Picks out the one frame nearest 3.02 s; with frames 0.01 s apart no other lies within 0.005.
    if (std::abs(elapsed - 3.02f) < 0.005f) {
      // The first half turn is done; the second has just begun.
      EXPECT_NEAR(go->transform()->position().y, 1.0f, 0.01f);
      EXPECT_NEAR(go->transform()->localEulerAngles().y, 180.0f, 2.0f);
    }
  }
  // The extremes over the whole run show that the gem neither sinks below one unit under its start
  // nor rises above it.
  EXPECT_NEAR(lowest, 1.0f, 1e-3f);
  EXPECT_NEAR(highest, 2.0f, 1e-3f);
  EXPECT_LT(go->transform()->position().y, 2.0f);  // sinking again in its second cycle
}

TEST(NamedConstantTest, ThreeLevelSymbolsValuedOneToThreeAndTwoSpareNumbers) {
  // The order matters as well as the contents: a, b and c are expected at indices 0, 1 and 2 with
  // the values 1, 2 and 3.
  const auto members = NamedConstant::Members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0]->name(), "a");
  EXPECT_EQ(members[1]->name(), "b");
  EXPECT_EQ(members[2]->name(), "c");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(members[static_cast<std::size_t>(i)]->value, i + 1);
  EXPECT_EQ(NamedConstant::SpareA, 4);
  EXPECT_EQ(NamedConstant::SpareB, 9);
  // An instance made outside the three members keeps the name and value it was given.
  const NamedConstant own("x", 7);
  EXPECT_EQ(own.name(), std::string("x"));
  EXPECT_EQ(own.value, 7);
}

}  // namespace
}  // namespace game
