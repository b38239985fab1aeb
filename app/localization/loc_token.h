#pragma once
// A named text value that translated texts show as {name}. The token's name is
// the name of its object; it is found by name after the manager's next
// rebuild. Displays that show the token observe it and redraw when its value
// changes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/localization/loc_translation_source.h"

namespace app {

class LocTokenObserver;

class LocToken : public LocTranslationSource {
 public:
  LocToken() = default;
  // A copy has the value but none of the observers.
  LocToken(const LocToken& other) : LocTranslationSource(other), Value(other.Value) {}
  ~LocToken() override;

  // None until the first SetValue.
  std::optional<std::string> Value;

  // Stores a changed value and redraws every observer; an equal value does
  // nothing.
  void SetValue(const std::string& value);
  void SetValue(const char* value) { SetValue(std::string(value)); }
  // The number's general text form ("0.5", "1E-05"), seven significant digits.
  void SetValue(float value);
  void SetValue(double value) { SetValue(static_cast<float>(value)); }
  void SetValue(std::int32_t value);
  void SetValue(std::int64_t value);

  void AddObserver(LocTokenObserver* observer);
  void RemoveObserver(LocTokenObserver* observer);
  // Each observer untracks this token; then the observers are forgotten.
  void RemoveAllObservers();
  // In the order they started observing.
  const std::vector<LocTokenObserver*>& Observers() const { return observers_; }

  // Registers the token under its object's name (languages are ignored).
  void BuildTranslations(const std::string& primary, const std::string& secondary) override;

  void OnDisable() override;

  // The general single-precision text of a number, as SetValue(float) writes it.
  static std::string FloatText(float value);

 private:
  void Notify();
  std::vector<LocTokenObserver*> observers_;
};

}  // namespace app
