#pragma once
// Keeps the clip of the audio source on the same object in the current
// language.
#include "app/localization/localized_component.h"
#include "platform/audio/emitter.h"

namespace app {

class LocalizedAudioSource : public LocalizedComponent {
 public:
  platform::Ref<platform::AudioClip> FallbackClip;

  void Awake() override {
    if (FallbackClip) return;
    if (auto target = GetComponent<platform::AudioSource>()) FallbackClip = target->clip();
  }

  void ApplyTranslation(const LocTranslationRecord* record) override {
    auto target = GetComponent<platform::AudioSource>();
    if (!target) return;
    platform::Ref<platform::AudioClip> clip = record ? record->Data.As<platform::AudioClip>() : nullptr;
    target->set_clip(clip ? clip : FallbackClip);
  }
};

}  // namespace app
