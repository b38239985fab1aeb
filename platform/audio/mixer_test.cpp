/*
 * Starts, stops and adjusts events through RuntimeManager, then pulls samples from the mixer with
 * Mix and judges them mostly by their peak. Successive pulls continue where the last one ended, so
 * the lengths passed to Mix serve as the clock and the order of calls matters. RuntimeManager and
 * the mixer are reached through static calls and shared by the tests, so the fixture resets them
 * around each test and loads a small manifest after the reset.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/audio.h"

namespace platform {
namespace {

using audio::Mixer;

// The largest absolute sample over both channels; exactly 0 means silence, and an empty buffer
// also gives 0.
float Peak(const std::vector<float>& buffer) {
  float peak = 0.0f;
  for (float s : buffer) peak = std::max(peak, std::abs(s));
  return peak;
}

// Frames of `seconds` at the mixer's rate.
int Frames(double seconds) { return static_cast<int>(seconds * Mixer::kRate); }

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeManager::Reset();
    // Two events that play once and one that loops; the loop names Stage, the parameter the pitch
    // test sets.
    RuntimeManager::UseManifest(AudioManifest::Parse(
        "event event:/UI/Click 0.5\n"
        "event event:/Board/Build 0.5\n"
        "event event:/Music/Menu loop param=Stage\n"));
  }
  void TearDown() override { RuntimeManager::Reset(); }
  Mixer& mixer() { return Mixer::Get(); }
};

TEST_F(MixerTest, StartedEventIsHeardUntilItPlaysOut) {
  EXPECT_EQ(Peak(mixer().Mix(Frames(0.1))), 0.0f);
  RuntimeManager::PlayOneShot("event:/UI/Click");
  // Samples alternate between the two channels, so indexes 200 and 201 below are both frame 100.
  const std::vector<float> first = mixer().Mix(Frames(0.1));
  EXPECT_GT(Peak(first), 0.01f);
  EXPECT_LE(Peak(first), 1.0f);
  // Stereo: both channels carry it.
  EXPECT_EQ(first[200], first[201]);
  // With the first 0.1 s this makes 0.6 s pulled, past the end of the click; its voice must then
  // be gone, not merely silent.
  mixer().Mix(Frames(0.5));
  EXPECT_EQ(Peak(mixer().Mix(Frames(0.1))), 0.0f);
  EXPECT_EQ(mixer().VoiceCount(), 0u);
}

TEST_F(MixerTest, VolumeZeroOnTheEventOrItsBusIsSilence) {
  struct Case {
    const char* what;
    const char* event;
    const char* bus;  // "" for the event's own volume
  };
  for (const Case& c : {Case{"event volume", "event:/UI/Click", ""}, Case{"master bus", "event:/UI/Click", "bus:/"},
                        Case{"master bus, music", "event:/Music/Menu", "bus:/"},
                        Case{"effects bus", "event:/Board/Build", "bus:/SFX"},
                        Case{"music bus", "event:/Music/Menu", "bus:/Music"}}) {
    SCOPED_TRACE(c.what);
    // Clears voices and bus volumes left by the previous case, such as a master bus turned back up
    // only at its end.
    RuntimeManager::Reset();
    RuntimeManager::UseManifest(AudioManifest::Parse(
        "event event:/UI/Click 0.5\nevent event:/Board/Build 0.5\nevent event:/Music/Menu loop\n"));
    EventInstance e = RuntimeManager::CreateInstance(c.event);
    if (*c.bus) {
      RuntimeManager::GetBus(c.bus).setVolume(0.0f);
    } else {
      e.setVolume(0.0f);
    }
    // The zero volume is set before the start and raised during playback, so both orders are
    // covered without a restart.
    e.start();
    EXPECT_EQ(Peak(mixer().Mix(Frames(0.2))), 0.0f);
    // Turned up again, it is heard.
    if (*c.bus) {
      RuntimeManager::GetBus(c.bus).setVolume(1.0f);
    } else {
      e.setVolume(1.0f);
    }
    EXPECT_GT(Peak(mixer().Mix(Frames(0.1))), 0.0f);
  }
}

TEST_F(MixerTest, TheMusicBusLeavesEffectsAndHalfAVolumeHalvesThem) {
  RuntimeManager::GetBus("bus:/Music").setVolume(0.0f);
  EventInstance click = RuntimeManager::CreateInstance("event:/UI/Click");
  click.start();
  const std::vector<float> full = mixer().Mix(Frames(0.05));
  EXPECT_GT(Peak(full), 0.01f);
  // Restarting makes both buffers cover the same first 0.05 s of the click, so their peaks can be
  // compared.
  click.start();  // from the beginning again, at half volume
  click.setVolume(0.5f);
  const std::vector<float> half = mixer().Mix(Frames(0.05));
  EXPECT_NEAR(Peak(half), Peak(full) / 2, 1e-4);
}

TEST_F(MixerTest, MusicLoopsUntilStopped) {
  EventInstance music = RuntimeManager::CreateInstance("event:/Music/Menu");
  music.start();
  // Well past one loop of a few bars: still playing, and still heard.
  std::vector<float> last;
  // Each pass overwrites the buffer, so the peak below is that of the 30th second alone.
  for (int i = 0; i < 30; ++i) last = mixer().Mix(Frames(1.0));
  EXPECT_GT(Peak(last), 0.01f);
  // Looping keeps a single voice instead of adding one per repetition.
  EXPECT_EQ(mixer().VoiceCount(), 1u);
  music.stop();
  EXPECT_EQ(Peak(mixer().Mix(Frames(0.1))), 0.0f);
}

TEST_F(MixerTest, EventsSoundDifferentAndAParameterBendsThePitch) {
  const std::vector<float> click = *Mixer::SoundFor("event:/UI/Click", 0.5, false);
  const std::vector<float> build = *Mixer::SoundFor("event:/Board/Build", 0.5, false);
  EXPECT_NE(click, build);
  // Made once: the same path gives the same sound.
  EXPECT_EQ(Mixer::SoundFor("event:/UI/Click", 0.5, false).get(), Mixer::SoundFor("event:/UI/Click", 0.5, false).get());

  EventInstance music = RuntimeManager::CreateInstance("event:/Music/Menu");
  music.start();
  const std::vector<float> plain = mixer().Mix(Frames(0.5));
  // Without this restart the second buffer would hold a later stretch of the music and could
  // differ even with the pitch unchanged.
  music.start();
  music.setParameterByName("Stage", 2.0f);
  const std::vector<float> bent = mixer().Mix(Frames(0.5));
  EXPECT_NE(plain, bent);
  EXPECT_GT(Peak(bent), 0.01f);
}

TEST_F(MixerTest, AnEventWithoutASoundGivesTheShortClick) {
  RuntimeManager::PlayClick(1.0f);
  EXPECT_EQ(RuntimeManager::Count("click"), 1u);
  EXPECT_GT(Peak(mixer().Mix(Frames(0.02))), 0.01f);
  // The fallback click has to end within the 0.02 s already pulled.
  EXPECT_EQ(Peak(mixer().Mix(Frames(0.05))), 0.0f);
  RuntimeManager::PlayClick(0.0f);
  EXPECT_EQ(Peak(mixer().Mix(Frames(0.05))), 0.0f);
}

TEST_F(MixerTest, ResetAndStopAllSilenceEverything) {
  RuntimeManager::CreateInstance("event:/Music/Menu").start();
  RuntimeManager::PlayOneShot("event:/UI/Click");
  RuntimeManager::GetBus("bus:/").stopAllEvents(fmod::STOP_MODE::IMMEDIATE);
  EXPECT_EQ(Peak(mixer().Mix(Frames(0.1))), 0.0f);
  RuntimeManager::CreateInstance("event:/Music/Menu").start();
  // Gives Reset a muted master bus to restore; if it stayed muted, the click at the end would be
  // silent.
  RuntimeManager::GetBus("bus:/").setVolume(0.0f);
  RuntimeManager::Reset();
  EXPECT_EQ(mixer().VoiceCount(), 0u);
  // Reset also restores the bus volumes.
  RuntimeManager::UseManifest(AudioManifest::Parse("event event:/UI/Click 0.5\n"));
  RuntimeManager::PlayOneShot("event:/UI/Click");
  EXPECT_GT(Peak(mixer().Mix(Frames(0.1))), 0.0f);
}

TEST_F(MixerTest, UnmixedVoicesAreBounded) {
  // Nothing pulls the mixer: clicks pile up only to the cap, the newest kept.
  for (std::size_t i = 0; i < 3 * Mixer::kMaxVoices; ++i) RuntimeManager::PlayClick(0.0f);
  // The only audible click arrives when the voices are already at the cap, so sound in the mix
  // shows that an older one gave way to it.
  RuntimeManager::PlayClick(1.0f);
  EXPECT_EQ(mixer().VoiceCount(), Mixer::kMaxVoices);
  EXPECT_GT(Peak(mixer().Mix(Frames(0.02))), 0.01f);
}

TEST_F(MixerTest, MixingOnAnotherThreadWhileVoicesComeAndGo) {
  std::atomic<bool> done{false};
  std::atomic<int> mixes{0};
  std::thread device([&] {
    // Two channels of 256 frames; Mix is given the frame count, not the number of floats.
    std::vector<float> buffer(2 * 256);
    while (!done) {
      mixer().Mix(buffer.data(), 256);
      // A failed ASSERT returns from this lambda only, which ends the thread's loop while the test
      // body carries on.
      for (float s : buffer) ASSERT_LE(std::abs(s), 1.0f);
      ++mixes;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    EventInstance e = RuntimeManager::CreateInstance(i % 2 ? "event:/UI/Click" : "event:/Music/Menu");
    e.start();
    e.setVolume(0.5f);
    // Each instance is stopped in its own pass, which is why the count at the end must be 0.
    e.stop();
    e.release();
  }
  // Bounded: the device thread has mixed at least once before it is stopped.
  for (int i = 0; i < 1000 && mixes == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  done = true;
  // The thread uses locals of this test by reference, so it must finish before they go out of
  // scope; setting done first lets the join return.
  device.join();
  EXPECT_GT(mixes.load(), 0);
  EXPECT_EQ(mixer().VoiceCount(), 0u);
}

}  // namespace
}  // namespace platform
