/*
 * Runs the emitter and the plain source inside a scoped engine, where stepping frames moves both
 * the components and the audio runtime. Time is given as frame counts, so each expectation follows
 * from frames times frame length.
 */
#include "platform/audio/emitter.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

class EmitterTest : public ::testing::Test {
 protected:
  // The engine member is constructed before SetUp runs, so the manifest is installed into an
  // engine that already exists.
  void SetUp() override {
    RuntimeManager::UseManifest(AudioManifest::Parse(
        "event event:/Music/Menu loop param=Stage\nevent event:/UI/Click 0.5\n"));
  }
  testing::ScopedEngine engine;
};

TEST_F(EmitterTest, PlayStopAndParametersSetBeforeTheFirstPlay) {
  auto emitter = GameObject::New("music")->AddComponent<StudioEventEmitter>();
  emitter->set_eventPath("event:/Music/Menu");
  emitter->SetParameter("Stage", 2.0f);
  EXPECT_FALSE(emitter->EventInstance().isValid());
  emitter->Play();
  EXPECT_TRUE(emitter->IsPlaying());
  float stage = 0;
  emitter->EventInstance().getParameterByName("Stage", stage);
  EXPECT_FLOAT_EQ(stage, 2.0f);
  Engine::RunFrames(600);
  EXPECT_EQ(emitter->EventInstance().playbackState(), PLAYBACK_STATE::PLAYING);
  emitter->Stop();
  // The emitter's stop allows a fade-out, yet the state reads stopped at once, with no frame in
  // between.
  EXPECT_EQ(static_cast<int>(emitter->EventInstance().playbackState()), 2);
  emitter->EventInstance().setVolume(0.3f);
  emitter->Play();
  EXPECT_FLOAT_EQ(emitter->EventInstance().volume(), 0.3f);  // the same instance again
  // Stopping keeps the instance, so the second Play restarts it and nothing new is created.
  EXPECT_EQ(RuntimeManager::Count("create", "event:/Music/Menu"), 1u);
}

TEST_F(EmitterTest, PlaybackRunsOnUnscaledFrameTime) {
  EventInstance click = RuntimeManager::CreateInstance("event:/UI/Click");
  click.start();
  // With scaled time frozen, only unscaled time can carry the event to its end.
  Time::set_timeScale(0.0f);
  Engine::RunFrames(20, 0.02f);  // 0.4 s
  EXPECT_EQ(click.playbackState(), PLAYBACK_STATE::PLAYING);
  Engine::RunFrames(5, 0.02f);
  EXPECT_EQ(click.playbackState(), PLAYBACK_STATE::STOPPED);
}

TEST_F(EmitterTest, StartEventAndDestroy) {
  auto go = GameObject::New("auto");
  auto emitter = go->AddComponent<StudioEventEmitter>();
  emitter->set_eventPath("event:/Music/Menu");
  emitter->set_playEvent(EmitterGameEvent::ObjectStart);
  Engine::Step();
  ASSERT_TRUE(emitter->IsPlaying());
  // Copied beforehand, so that the instance can still be asked about once the emitter is
  // destroyed.
  fmod::EventInstance instance = emitter->EventInstance();
  Object::Destroy(go);
  Engine::Step();
  EXPECT_FALSE(instance.isValid());
  auto unknown = GameObject::New("bad")->AddComponent<StudioEventEmitter>();
  unknown->set_eventPath("event:/Nope");
  EXPECT_THROW(unknown->Play(), EventNotFoundException);
}

TEST_F(EmitterTest, AudioSourcePlaysItsClipForItsLength) {
  auto source = GameObject::New("piece")->AddComponent<AudioSource>();
  source->set_clip(Asset::Create<AudioClip>("knock", 0.5f));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Engine::RunFrames(4, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  // Six frames make about 0.6 s, past the 0.5 s clip, whereas four made only 0.4 s.
  Engine::RunFrames(2, 0.1f);
  EXPECT_FALSE(source->isPlaying());
  source->set_loop(true);
  source->Play();
  Engine::RunFrames(20, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // Two calls to Play give two entries; the loop's repeats during the 2 s add none.
  EXPECT_EQ(source->playedClips().size(), 2u);
}

}  // namespace
}  // namespace platform
