/*
 * Plays the menu's short sounds and looks after its music emitters, reading the switch and the
 * volumes from the stored preferences at each call, so a changed setting counts from the next
 * sound on. PlayOneShot only adds the switch test in front of PlayOneShotAlways.
 */
#include "game/menu/menu_sound.h"

#include <string>

#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"

namespace game::menu_sound {

namespace cfg = menu_config;

namespace {
std::string S(std::string_view v) { return std::string(v); }
}  // namespace

bool SoundOn() { return platform::PlayerPrefs::GetString(S(cfg::kSoundSwitchKey)) == cfg::kSoundOn; }

float EffectsVolume() { return app::ProtectedPrefs::GetFloat(S(cfg::kEffectsVolumeKey)); }

// With no stored music volume the music plays at full volume, 1.
float MusicVolume() { return app::ProtectedPrefs::GetFloatOrDefault(S(cfg::kMusicVolumeKey), 1.0f); }

void PlayOneShotAlways(std::string_view event) {
  // A sound the game ships no event for is heard as the neutral click.
  if (!platform::RuntimeManager::HasEvent(S(event))) {
    platform::RuntimeManager::PlayClick(EffectsVolume());
    return;
  }
  try {
    platform::EventInstance instance = platform::RuntimeManager::CreateInstance(S(event));
    instance.setVolume(EffectsVolume());
    instance.start();
    // Releasing right after the start does not cut the sound: FMOD frees the instance once it has
    // stopped.
    instance.release();
  } catch (const std::exception& error) {
    // A sound that fails is logged, so the button press that asked for it still runs on.
    platform::Debug::LogException(error);
  }
}

void PlayOneShot(std::string_view event) {
  if (SoundOn()) PlayOneShotAlways(event);
}

platform::Ref<platform::StudioEventEmitter> Emitter(std::string_view objectName) {
  platform::Ref<platform::GameObject> object = platform::GameObject::Find(objectName);
  return object ? object->GetComponent<platform::StudioEventEmitter>() : platform::Ref<platform::StudioEventEmitter>();
}

void PlayIfNotPlaying(platform::StudioEventEmitter& emitter) {
  // A failed state query counts as not playing, so the emitter is started then too.
  platform::PLAYBACK_STATE state = platform::PLAYBACK_STATE::STOPPED;
  if (emitter.EventInstance().getPlaybackState(state) != platform::fmod::RESULT::OK ||
      state != platform::PLAYBACK_STATE::PLAYING) {
    emitter.Play();
  }
}

void ApplyMusicVolume(platform::StudioEventEmitter& emitter) { emitter.EventInstance().setVolume(MusicVolume()); }

}  // namespace game::menu_sound
