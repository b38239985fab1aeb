#include "app/localization/loc_token.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/localization/loc_token_observer.h"
#include "app/localization/localization.h"

namespace app {

LocToken::~LocToken() {
  // A token destroyed without being disabled first still lets its displays go.
  RemoveAllObservers();
}

void LocToken::SetValue(const std::string& value) {
  if (Value && *Value == value) return;
  Value = value;
  Notify();
}

void LocToken::SetValue(float value) { SetValue(FloatText(value)); }
void LocToken::SetValue(std::int32_t value) { SetValue(std::to_string(value)); }
void LocToken::SetValue(std::int64_t value) { SetValue(std::to_string(value)); }

std::string LocToken::FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  std::string text = buffer;
  if (text == "-0") text = "0";
  return text;
}

void LocToken::Notify() {
  if (observers_.empty()) return;
  // Each observer re-tracks its tokens while it redraws, which changes the
  // set: walk a copy, and skip observers that stopped observing meanwhile (a
  // display disabled by an earlier one's redraw may be gone by now).
  const std::vector<LocTokenObserver*> copy = observers_;
  for (LocTokenObserver* observer : copy) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) continue;
    observer->UpdateLocalization();
  }
}

void LocToken::AddObserver(LocTokenObserver* observer) {
  if (observer == nullptr) return;
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void LocToken::RemoveObserver(LocTokenObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void LocToken::RemoveAllObservers() {
  std::vector<LocTokenObserver*> observers;
  observers.swap(observers_);
  for (LocTokenObserver* observer : observers) observer->UntrackToken(this);
}

void LocToken::BuildTranslations(const std::string&, const std::string&) {
  Localization::RegisterToken(name(), this);
}

void LocToken::OnDisable() {
  Detach();
  RemoveAllObservers();
}

}  // namespace app
