#pragma once
// The value a translation holds for one language: nothing, a text, or an
// engine asset (sprite, audio clip, material, font...).
#include <string>
#include <utility>
#include <variant>

#include "platform/core/object.h"

namespace app {

class LocData {
 public:
  LocData() = default;
  LocData(std::string text) : value_(std::move(text)) {}
  LocData(const char* text) : value_(std::string(text)) {}
  template <class T>
  LocData(const platform::Ref<T>& object) {
    if (object) value_ = platform::Ref<platform::Object>(object);
  }

  // True for nothing, and for an asset that has been destroyed since.
  bool IsNone() const {
    if (std::holds_alternative<std::monostate>(value_)) return true;
    if (auto* o = std::get_if<platform::Ref<platform::Object>>(&value_)) return *o == nullptr;
    return false;
  }
  bool IsText() const { return std::holds_alternative<std::string>(value_); }
  // The text, or nullptr when the value is not a text.
  const std::string* Text() const { return std::get_if<std::string>(&value_); }
  // The asset when it is a live T, else null.
  template <class T>
  platform::Ref<T> As() const {
    if (auto* o = std::get_if<platform::Ref<platform::Object>>(&value_)) return o->template As<T>();
    return nullptr;
  }
  platform::Ref<platform::Object> Object() const { return As<platform::Object>(); }

  friend bool operator==(const LocData& a, const LocData& b) {
    if (a.IsNone() || b.IsNone()) return a.IsNone() && b.IsNone();
    if (a.IsText() || b.IsText()) return a.IsText() && b.IsText() && *a.Text() == *b.Text();
    return a.Object() == b.Object();
  }

 private:
  std::variant<std::monostate, std::string, platform::Ref<platform::Object>> value_;
};

}  // namespace app
