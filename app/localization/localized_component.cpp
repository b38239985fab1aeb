/*
 * Keeps a component in step with the translation table: while enabled it subscribes to the change
 * announcement and looks its phrase up again each time. Disabling or destroying it ends the
 * subscription and its observation of tokens.
 */
#include "app/localization/localized_component.h"

#include <algorithm>

#include "app/localization/loc_token.h"
#include "app/localization/localization.h"

namespace app {

void LocTokenTracker::Track(LocToken* token) {
  if (token == nullptr) return;
  if (std::find(tokens_.begin(), tokens_.end(), token) == tokens_.end()) tokens_.push_back(token);
}

void LocTokenTracker::Untrack(LocToken* token) {
  tokens_.erase(std::remove(tokens_.begin(), tokens_.end(), token), tokens_.end());
}

void LocTokenTracker::UntrackAll(LocTokenObserver* owner) {
  // The loop runs over a detached list, so a token that calls Untrack from RemoveObserver cannot
  // disturb it.
  std::vector<LocToken*> tokens;
  tokens.swap(tokens_);
  for (LocToken* token : tokens) token->RemoveObserver(owner);
}

LocalizedComponent::~LocalizedComponent() {
  // Also when destroyed without a disable first.
  if (subscription_ != 0) Localization::RemoveLocalizationChanged(subscription_);
  UntrackAllTokens();
}

void LocalizedComponent::SetPhraseName(const std::string& name) {
  if (name == PhraseName) return;
  PhraseName = name;
  UpdateLocalization();
}

void LocalizedComponent::UpdateLocalization() {
  LocTranslationRecordPtr record = Localization::GetTranslation(PhraseName);
  // Also called with null when the phrase has no record, so that the component can show its
  // fallback.
  ApplyTranslation(record.get());
}

void LocalizedComponent::TrackToken(LocToken* token) { tracked_.Track(token); }
void LocalizedComponent::UntrackToken(LocToken* token) { tracked_.Untrack(token); }
void LocalizedComponent::UntrackAllTokens() { tracked_.UntrackAll(this); }

void LocalizedComponent::OnEnable() {
  // Zero means not subscribed; the check prevents a second subscription whose id would overwrite
  // the first.
  if (subscription_ == 0) subscription_ = Localization::AddLocalizationChanged([this] { UpdateLocalization(); });
  UpdateLocalization();
}

void LocalizedComponent::OnDisable() {
  if (subscription_ != 0) {
    Localization::RemoveLocalizationChanged(subscription_);
    subscription_ = 0;
  }
  UntrackAllTokens();
}

}  // namespace app
