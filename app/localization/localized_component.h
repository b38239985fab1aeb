#pragma once
// Localized components sit next to an engine component on the same object
// and keep one property of it (a text, a font, a sprite, a material, an audio
// clip) in the current language. Each names a translation (PhraseName) and
// falls back to a value of its own when the translation is missing or holds a
// value of another kind. They redraw on every rebuild of the translation
// table while enabled; text members also follow the tokens they show.
//
// The fallback is captured in Awake: an empty fallback takes the value the
// target shows when the component is set up.
#include <string>
#include <vector>

#include "app/localization/loc_token_observer.h"
#include "app/localization/loc_translation_record.h"
#include "platform/core/object.h"

namespace app {

// The tokens a display observes (no duplicates, in the order first shown).
class LocTokenTracker {
 public:
  void Track(LocToken* token);
  void Untrack(LocToken* token);
  void UntrackAll(LocTokenObserver* owner);
  const std::vector<LocToken*>& Tokens() const { return tokens_; }

 private:
  std::vector<LocToken*> tokens_;
};

class LocalizedComponent : public platform::MonoBehaviour, public LocTokenObserver {
 public:
  LocalizedComponent() = default;
  ~LocalizedComponent() override;

  // The translation name to show.
  std::string PhraseName;
  // Stores a different name and redraws at once; an equal name does nothing.
  void SetPhraseName(const std::string& name);

  // Shows the record's value, or the fallback (record null: missing).
  virtual void ApplyTranslation(const LocTranslationRecord* record) = 0;

  void UpdateLocalization() override;
  void TrackToken(LocToken* token) override;
  void UntrackToken(LocToken* token) override;
  void UntrackAllTokens() override;
  const std::vector<LocToken*>& TrackedTokens() const { return tracked_.Tokens(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // A copy (Instantiate) has the settings, but neither tokens nor subscription.
  LocalizedComponent(const LocalizedComponent& other) : MonoBehaviour(other), PhraseName(other.PhraseName) {}

 private:
  LocTokenTracker tracked_;
  int subscription_ = 0;
};

}  // namespace app
