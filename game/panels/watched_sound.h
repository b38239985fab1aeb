#pragma once
// The sound of a tap responder: a one-shot whose instance is kept and watched
// until it has stopped, so that its owner starts no second sound meanwhile.
#include <string>

#include "platform/core/coroutine.h"

namespace game {

namespace watched_sound_config {
// A sound that reports playing for longer than this is stopped and let go
// (a looping event would otherwise hold its owner for ever).
inline constexpr float kLongestSeconds = 30.0f;
}  // namespace watched_sound_config

// Whether the plain sound switch holds its on text.
bool SoundSwitchOn();
// Nothing when the sound switch is off. Otherwise `*playing` is set, the
// event at `path` starts at the stored sound volume, and `*playing` clears
// once it has stopped. `playing` must outlive the routine (a field of the
// behaviour that runs it). An event the audio project lacks is logged.
platform::IEnumerator WatchedSoundRoutine(std::string path, bool* playing);

}  // namespace game
