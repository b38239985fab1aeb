/*
 * Redraws a dropdown's options when the translations change or a followed token does. Enabling
 * subscribes and draws, and each draw edits a copy of the engine's options before handing it back
 * in one call. Disabling or destroying ends the subscription and releases the tokens.
 */
#include "app/localization/localized_sprites.h"

#include "app/localization/localization.h"

namespace app {

LocalizedDropdown::~LocalizedDropdown() {
  // The handler captures this, so it must not outlive the component.
  if (subscription_ != 0) Localization::RemoveLocalizationChanged(subscription_);
  UntrackAllTokens();
}

std::vector<LocDropdownOption>& LocalizedDropdown::Options() {
  if (!options_) options_.emplace();
  return *options_;
}

void LocalizedDropdown::UpdateLocalization() {
  platform::Ref<platform::Dropdown> dropdown = GetComponent<platform::Dropdown>();
  if (!dropdown) return;
  std::vector<platform::Dropdown::OptionData> shown = dropdown->options();
  if (!options_) {
    shown.clear();
  } else if (options_->empty()) {
    return;
  } else {
    for (std::size_t i = 0; i < options_->size(); ++i) {
      const LocDropdownOption& option = (*options_)[i];
      // Entries past the engine's list are appended one at a time, so i never exceeds the size:
      // with one engine option and three entries, i = 1 and i = 2 each add one.
      if (i == shown.size()) shown.emplace_back();
      platform::Dropdown::OptionData& target = shown[i];

      const std::string* text = &option.FallbackText;
      LocTranslationRecordPtr textRecord = Localization::GetTranslation(option.StringTranslationName);
      if (textRecord && textRecord->Data.IsText()) text = textRecord->Data.Text();
      // Each substitution that changes a text re-tracks the dropdown's tokens,
      // so only those of the last changed option stay tracked.
      const std::string current = target.text;
      target.text = LocTranslationRecord::ReplaceTokens(text, &current, this);

      LocTranslationRecordPtr spriteRecord = Localization::GetTranslation(option.SpriteTranslationName);
      platform::Ref<platform::Sprite> sprite = spriteRecord ? spriteRecord->Data.As<platform::Sprite>() : nullptr;
      target.image = sprite ? sprite : option.FallbackSprite;
    }
  }
  dropdown->set_options(std::move(shown));
}

void LocalizedDropdown::OnEnable() {
  // The zero check prevents a second subscription. Drawing straight afterwards catches up with
  // changes missed while disabled.
  if (subscription_ == 0) subscription_ = Localization::AddLocalizationChanged([this] { UpdateLocalization(); });
  UpdateLocalization();
}

void LocalizedDropdown::OnDisable() {
  if (subscription_ != 0) {
    Localization::RemoveLocalizationChanged(subscription_);
    subscription_ = 0;
  }
  UntrackAllTokens();
}

}  // namespace app
