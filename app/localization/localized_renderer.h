#pragma once
// Keeps one element of a renderer's shared materials in the current language.
#include <cstdint>

#include "app/localization/localized_component.h"
#include "platform/render/render.h"

namespace app {

class LocalizedRenderer : public LocalizedComponent {
 public:
  // The element of the shared materials to set.
  std::int32_t MaterialIndex = 0;
  platform::Ref<platform::Material> FallbackMaterial;

  void Awake() override;
  // An index outside the materials changes nothing and logs an error.
  void ApplyTranslation(const LocTranslationRecord* record) override;
};

}  // namespace app
