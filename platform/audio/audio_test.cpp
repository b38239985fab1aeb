/*
 * Drives the audio runtime without a sound device: each fixture test installs a small in-memory
 * manifest, creates event handles by path and moves time on by hand with Update. Playback ends,
 * banks finish loading and released instances disappear only as Update runs, so the order of calls
 * around it is what the tests check. Commands are also recorded, and Count and Calls read that
 * record back. The last two tests leave the runtime alone and check the manifest parser and the
 * manifest on disk.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The runtime is static state shared by the process, so it is reset both before and after each
// test. The manifest has to follow the reset, and its paths, the 0.5 s length and the Stage
// parameter are what the tests rely on.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeManager::Reset();
    RuntimeManager::UseManifest(AudioManifest::Parse(
        "bank Master\n"
        "bank Music\n"
        "event event:/UI/Click 0.5\n"
        "event event:/Music/Menu loop param=Stage  # music\n"));
  }
  void TearDown() override { RuntimeManager::Reset(); }
};

TEST_F(AudioTest, StartedEventPlaysForItsLengthThenStops) {
  EventInstance click = RuntimeManager::CreateInstance("event:/UI/Click");
  EXPECT_EQ(click.playbackState(), PLAYBACK_STATE::STOPPED);
  EXPECT_EQ(click.setVolume(0.25f), fmod::RESULT::OK);
  EXPECT_EQ(click.start(), fmod::RESULT::OK);
  PLAYBACK_STATE state;
  EXPECT_EQ(click.getPlaybackState(state), fmod::RESULT::OK);
  // The casts to int pin the numeric values of the enum, which a comparison by name would not
  // notice changing.
  EXPECT_EQ(static_cast<int>(state), 0);  // playing
  RuntimeManager::Update(0.3);
  EXPECT_EQ(click.playbackState(), PLAYBACK_STATE::PLAYING);
  // 0.3 + 0.2 meets the length exactly, so an event counts as finished on reaching its length, not
  // only on passing it.
  RuntimeManager::Update(0.2);  // 0.5 s reached
  EXPECT_EQ(static_cast<int>(click.playbackState()), 2);  // stopped
  // Starting again plays it from the beginning.
  click.start();
  // Had the clock run on from the first play, it would now stand at 0.9 s and the event would be
  // stopped. The volume set before the first start also survives the restart.
  RuntimeManager::Update(0.4);
  EXPECT_EQ(click.playbackState(), PLAYBACK_STATE::PLAYING);
  EXPECT_FLOAT_EQ(click.volume(), 0.25f);
  EXPECT_EQ(RuntimeManager::Count("start", "event:/UI/Click"), 2u);
  EXPECT_EQ(RuntimeManager::Calls().front().op, "create");
}

TEST_F(AudioTest, UnknownPathIsAnError) {
  EXPECT_THROW(RuntimeManager::CreateInstance("event:/UI/Nope"), EventNotFoundException);
  EXPECT_THROW(RuntimeManager::PlayOneShot("event:/UI/Nope"), EventNotFoundException);
  // Both failed calls are recorded under the same name, the one-shot included.
  EXPECT_EQ(RuntimeManager::Count("createFailed", "event:/UI/Nope"), 2u);
  EXPECT_FALSE(RuntimeManager::HasEvent("event:/UI/Nope"));
}

TEST_F(AudioTest, LoopingEventPlaysUntilStopped) {
  EventInstance music = RuntimeManager::CreateInstance("event:/Music/Menu");
  music.start();
  // Far more time than a timed event would need, to show that a loop has no end of its own.
  RuntimeManager::Update(1000.0);
  EXPECT_EQ(music.playbackState(), PLAYBACK_STATE::PLAYING);
  EXPECT_EQ(music.setParameterByName("Stage", 1.0f), fmod::RESULT::OK);
  // The manifest line declares only Stage; setting another name returns an error and does not
  // throw.
  EXPECT_EQ(music.setParameterByName("Other", 1.0f), fmod::RESULT::ERR_EVENT_NOTFOUND);
  float stage = 0;
  EXPECT_EQ(music.getParameterByName("Stage", stage), fmod::RESULT::OK);
  EXPECT_FLOAT_EQ(stage, 1.0f);
  music.stop(fmod::STOP_MODE::IMMEDIATE);
  EXPECT_EQ(music.playbackState(), PLAYBACK_STATE::STOPPED);
}

TEST_F(AudioTest, TheOlderParameterNamesSetAndReadTheSameValues) {
  EventInstance music = RuntimeManager::CreateInstance("event:/Music/Menu");
  EXPECT_EQ(music.setParameterValue("Stage", 3.0f), fmod::RESULT::OK);
  float value = 0, finalValue = 0;
  EXPECT_EQ(music.getParameterValue("Stage", value, finalValue), fmod::RESULT::OK);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(finalValue, 3.0f);
  // Reading through the newer name what the older one wrote shows that both share one stored
  // value.
  EXPECT_EQ(music.getParameterByName("Stage", value), fmod::RESULT::OK);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(music.setParameterValue("Other", 1.0f), fmod::RESULT::ERR_EVENT_NOTFOUND);
  // A handle that was never given an instance reports an error from each call instead of crashing.
  EventInstance none;
  EXPECT_EQ(none.setParameterValue("Stage", 1.0f), fmod::RESULT::ERR_INVALID_HANDLE);
  EXPECT_EQ(none.getParameterValue("Stage", value, finalValue), fmod::RESULT::ERR_INVALID_HANDLE);
}

TEST_F(AudioTest, ReleasedInstancePlaysOutThenItsHandleIsInvalid) {
  EventInstance click = RuntimeManager::CreateInstance("event:/UI/Click");
  click.start();
  // Releasing during playback only marks the instance: the handle stays valid until the sound has
  // run its 0.5 s, and the next Update frees it.
  click.release();
  EXPECT_TRUE(click.isValid());
  EXPECT_EQ(click.playbackState(), PLAYBACK_STATE::PLAYING);
  RuntimeManager::Update(0.5);
  EXPECT_FALSE(click.isValid());
  EXPECT_EQ(click.setVolume(1.0f), fmod::RESULT::ERR_INVALID_HANDLE);
  EXPECT_EQ(click.playbackState(), PLAYBACK_STATE::STOPPED);
  EXPECT_EQ(RuntimeManager::LiveInstanceCount(), 0u);
  EXPECT_EQ(EventInstance().start(), fmod::RESULT::ERR_INVALID_HANDLE);
}

TEST_F(AudioTest, BanksLoadOnceAndReportLoadedAfterAFrame) {
  EXPECT_FALSE(RuntimeManager::HasBanksLoaded());
  fmod::Bank master;
  const std::string path = RuntimeManager::GetBankPath("Master");
  EXPECT_NE(path.find("Master.bank"), std::string::npos);
  EXPECT_EQ(static_cast<int>(RuntimeManager::StudioSystem().loadBankFile(path, fmod::LOAD_BANK_FLAGS::NORMAL, master)), 0);
  fmod::LOADING_STATE state;
  ASSERT_EQ(master.getLoadingState(state), fmod::RESULT::OK);
  // Loading succeeds at once, but the bank stays in the LOADING state until an Update has passed.
  EXPECT_EQ(state, fmod::LOADING_STATE::LOADING);
  RuntimeManager::Update(0.016);
  master.getLoadingState(state);
  EXPECT_EQ(static_cast<int>(state), 3);
  // A second load of the same path is refused with a result other than OK, here checked by its
  // number.
  EXPECT_EQ(static_cast<int>(RuntimeManager::StudioSystem().loadBankFile(path, fmod::LOAD_BANK_FLAGS::NORMAL, master)), 70);
  EXPECT_FALSE(RuntimeManager::HasBanksLoaded());  // Music is still missing
  fmod::Bank music;
  EXPECT_EQ(RuntimeManager::StudioSystem().loadBankFile(RuntimeManager::GetBankPath("Music"), 0, music), fmod::RESULT::OK);
  RuntimeManager::Update(0.016);
  EXPECT_TRUE(RuntimeManager::HasBanksLoaded());
  // This path belongs to neither bank of the manifest, so the load fails.
  fmod::Bank missing;
  EXPECT_EQ(RuntimeManager::StudioSystem().loadBankFile("/x/Other.bank", fmod::LOAD_BANK_FLAGS::NORMAL, missing),
            fmod::RESULT::ERR_FILE_NOTFOUND);
}

TEST(AudioManifestTest, MalformedLinesAreRejectedWithTheirNumber) {
  // One fault each: missing or non-numeric length, a path without the event prefix, an unknown
  // keyword, an unknown option, a bank with no name, then lengths that are negative, infinite, not
  // a number or too large for a double.
  const char* bad[] = {"event event:/A", "event event:/A x", "event nope 1", "sound event:/A 1", "event event:/A 1 vol=2",
                       "bank", "event event:/A -1", "event event:/A inf", "event event:/A nan", "event event:/A 1e400"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    try {
      AudioManifest::Parse(std::string("# header\n") + text);
      // Records a failure without leaving the loop, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const classlib::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

TEST(AudioManifestTest, ShippedManifestHasTheGameEvents) {
  AudioManifest m = AudioManifest::Load(AudioManifest::DefaultPath());
  // An assertion, because at() below would throw if the event were absent.
  ASSERT_TRUE(m.events.count("event:/UI/Click"));
  EXPECT_GT(m.events.at("event:/UI/Click").length, 0.0);
  EXPECT_TRUE(m.events.at("event:/Music/Menu").loops);
  EXPECT_EQ(m.banks.size(), 3u);
  EXPECT_THROW(AudioManifest::Load("/nonexistent/events.manifest"), classlib::IoError);
}

}  // namespace
}  // namespace platform
