#pragma once
// Localized texts and fonts of the interface text, the text mesh and the
// text-mesh-pro text. Text members replace token references and redraw when
// a token they show changes.
#include <string>

#include "app/localization/localized_component.h"
#include "platform/ui/ui.h"

namespace app {

// Shared body of the text members: `Target` has text() and a setter.
template <class Target>
class LocalizedTextOf : public LocalizedComponent {
 public:
  // Shown when the translation is missing or not a text.
  std::string FallbackText;

  void Awake() override {
    if (!FallbackText.empty()) return;
    if (auto target = GetComponent<Target>()) FallbackText = target->text();
  }

  void ApplyTranslation(const LocTranslationRecord* record) override {
    platform::Ref<Target> target = GetComponent<Target>();
    if (!target) return;
    const std::string* value = &FallbackText;
    if (record != nullptr && record->Data.IsText()) value = record->Data.Text();
    const std::string current = target->text();
    std::string shown = LocTranslationRecord::ReplaceTokens(value, &current, this);
    if (shown != current) Set(*target, std::move(shown));
  }

 private:
  static void Set(Target& target, std::string text) {
    if constexpr (requires { target.SetText(std::move(text)); }) {
      target.SetText(std::move(text));
    } else {
      target.set_text(std::move(text));
    }
  }
};

// Shared body of the font members.
template <class Target>
class LocalizedFontOf : public LocalizedComponent {
 public:
  platform::Ref<platform::Font> FallbackFont;

  void Awake() override {
    if (FallbackFont) return;
    if (auto target = GetComponent<Target>()) FallbackFont = target->font();
  }

  void ApplyTranslation(const LocTranslationRecord* record) override {
    platform::Ref<Target> target = GetComponent<Target>();
    if (!target) return;
    platform::Ref<platform::Font> font = record ? record->Data.As<platform::Font>() : nullptr;
    target->set_font(font ? font : FallbackFont);
  }
};

class LocalizedText : public LocalizedTextOf<platform::Text> {};
class LocalizedTextMesh : public LocalizedTextOf<platform::TextMesh> {};
class LocalizedTextMeshProUGUI : public LocalizedTextOf<platform::TextMeshProUGUI> {};
class LocalizedTextFont : public LocalizedFontOf<platform::Text> {};
class LocalizedTextMeshFont : public LocalizedFontOf<platform::TextMesh> {};

}  // namespace app
