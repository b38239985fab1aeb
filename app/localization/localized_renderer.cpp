/*
 * Puts the translated material, or a fallback captured at set-up, into one slot of a renderer's
 * shared materials, with MaterialIndex choosing both the slot read and the slot written.
 */
#include "app/localization/localized_renderer.h"

#include <string>
#include <vector>

#include "classlib/log.h"

namespace app {

void LocalizedRenderer::Awake() {
  if (FallbackMaterial) return;
  auto target = GetComponent<platform::Renderer>();
  if (!target) return;
  const auto& materials = target->sharedMaterials();
  // An index outside the list leaves the fallback empty here without a message; the error is
  // logged when drawing.
  if (MaterialIndex >= 0 && static_cast<std::size_t>(MaterialIndex) < materials.size())
    FallbackMaterial = materials[static_cast<std::size_t>(MaterialIndex)];
}

void LocalizedRenderer::ApplyTranslation(const LocTranslationRecord* record) {
  auto target = GetComponent<platform::Renderer>();
  if (!target) return;
  // A missing record and a value of another kind both end as null, so one test below covers the
  // two cases.
  platform::Ref<platform::Material> material = record ? record->Data.As<platform::Material>() : nullptr;
  if (!material) material = FallbackMaterial;
  std::vector<platform::Ref<platform::Material>> materials = target->sharedMaterials();
  if (MaterialIndex < 0 || static_cast<std::size_t>(MaterialIndex) >= materials.size()) {
    // Reported, not thrown: one misconfigured renderer must not stop the
    // other displays from redrawing after a rebuild.
    classlib::Log::Error("LocalizedRenderer on \"" + name() + "\": material index " +
                         std::to_string(MaterialIndex) + " is outside the " +
                         std::to_string(materials.size()) + " shared materials");
    return;
  }
  // Changes the slot in a copy and hands back the whole list, so the other slots keep their
  // materials.
  materials[static_cast<std::size_t>(MaterialIndex)] = material;
  target->set_sharedMaterials(materials);
}

}  // namespace app
