#pragma once
// Localized sprites of interface images and sprite renderers, and the
// localized dropdown, whose options each take a text and a sprite.
#include <optional>
#include <string>
#include <vector>

#include "app/localization/localized_component.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace app {

// Shared body of the sprite members: `Target` has sprite() and set_sprite().
template <class Target>
class LocalizedSpriteOf : public LocalizedComponent {
 public:
  platform::Ref<platform::Sprite> FallbackSprite;

  void Awake() override {
    if (FallbackSprite) return;
    if (auto target = GetComponent<Target>()) FallbackSprite = target->sprite();
  }

  void ApplyTranslation(const LocTranslationRecord* record) override {
    platform::Ref<Target> target = GetComponent<Target>();
    if (!target) return;
    platform::Ref<platform::Sprite> sprite = record ? record->Data.As<platform::Sprite>() : nullptr;
    target->set_sprite(sprite ? sprite : FallbackSprite);
  }
};

class LocalizedImage : public LocalizedSpriteOf<platform::Image> {};
class LocalizedSpriteRenderer : public LocalizedSpriteOf<platform::SpriteRenderer> {};

struct LocDropdownOption {
  std::string StringTranslationName;
  std::string SpriteTranslationName;
  std::string FallbackText;
  platform::Ref<platform::Sprite> FallbackSprite;
};

// Keeps the options of the dropdown on its object in the current language.
// Options beyond the list's length are left alone; an empty list leaves the
// dropdown as it is; a list never created empties the dropdown.
class LocalizedDropdown : public platform::MonoBehaviour, public LocTokenObserver {
 public:
  LocalizedDropdown() = default;
  LocalizedDropdown(const LocalizedDropdown& other) : MonoBehaviour(other), options_(other.options_) {}
  ~LocalizedDropdown() override;

  // Created on first access.
  std::vector<LocDropdownOption>& Options();
  bool HasOptions() const { return options_.has_value(); }

  void UpdateLocalization() override;
  void TrackToken(LocToken* token) override { tracked_.Track(token); }
  void UntrackToken(LocToken* token) override { tracked_.Untrack(token); }
  void UntrackAllTokens() override { tracked_.UntrackAll(this); }
  const std::vector<LocToken*>& TrackedTokens() const { return tracked_.Tokens(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<std::vector<LocDropdownOption>> options_;
  LocTokenTracker tracked_;
  int subscription_ = 0;
};

}  // namespace app
