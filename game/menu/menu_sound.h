#pragma once
// The menu screens' sounds: the one-shot (only while the sound switch is on,
// at the effects volume, the instance not kept) and the music emitters found
// by name.
#include <string_view>

#include "platform/audio/emitter.h"
#include "platform/core/ref.h"

namespace game::menu_sound {

// The plain sound switch holds the on text.
bool SoundOn();
// Creates, sets the effects volume of and starts one instance of `event`
// when the sound switch is on.
void PlayOneShot(std::string_view event);
// The same, whatever the switch holds.
void PlayOneShotAlways(std::string_view event);
float EffectsVolume();
float MusicVolume();
// The emitter on the named object; null when either is missing.
platform::Ref<platform::StudioEventEmitter> Emitter(std::string_view objectName);
// Starts the emitter unless its instance is playing.
void PlayIfNotPlaying(platform::StudioEventEmitter& emitter);
// Sets the instance volume of the emitter to the music volume.
void ApplyMusicVolume(platform::StudioEventEmitter& emitter);

}  // namespace game::menu_sound
