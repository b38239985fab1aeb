/*
 * Plays one sound and polls it at each resume of the coroutine until it stops, with the caller's
 * flag raised for just that span; the two early exits leave the flag untouched.
 */
#include "game/panels/watched_sound.h"

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"

namespace game {

bool SoundSwitchOn() {
  using C = app::AppManagerConfig;
  return app::ProtectedPrefs::Store().Backend().GetString(std::string(C::SoundSwitchKey)) == C::BoolTrueText;
}

platform::IEnumerator WatchedSoundRoutine(std::string path, bool* playing) {
  if (!SoundSwitchOn()) co_return;
  // A sound the game ships no event for is heard as the neutral click.
  if (!platform::RuntimeManager::HasEvent(path)) {
    platform::RuntimeManager::PlayClick(app::ProtectedPrefs::GetFloat(std::string(app::AppManagerConfig::SoundVolumeKey)));
    co_return;
  }
  *playing = true;
  platform::EventInstance sound = platform::RuntimeManager::CreateInstance(path);
  sound.setVolume(app::ProtectedPrefs::GetFloat(std::string(app::AppManagerConfig::SoundVolumeKey)));
  sound.start();
  const float started = platform::Time::realtimeSinceStartup();
  for (;;) {
    // Starting from STOPPED means that a query that leaves the variable unwritten ends the loop
    // instead of prolonging it.
    platform::PLAYBACK_STATE state = platform::PLAYBACK_STATE::STOPPED;
    sound.getPlaybackState(state);
    if (state == platform::PLAYBACK_STATE::STOPPED) break;
    // With the limit of 30 s, an event started at 100 s is cut at the first resume past 130 s; it
    // then goes through the same release and flag reset as one that ended by itself.
    if (platform::Time::realtimeSinceStartup() - started > watched_sound_config::kLongestSeconds) {
      sound.stop(platform::fmod::STOP_MODE::IMMEDIATE);
      break;
    }
    co_yield nullptr;
  }
  sound.release();
  *playing = false;
}

}  // namespace game
