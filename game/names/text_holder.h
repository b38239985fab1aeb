#pragma once
// A named value: one name, described by its runtime type and its name, and
// ordered by name. Named constants of the widgets derive from it.
#include <any>
#include <string>

namespace game {

class TextHolder {
 public:
  explicit TextHolder(std::string name) : name_(std::move(name)) {}
  virtual ~TextHolder() = default;

  const std::string& name() const { return name_; }

  // The runtime type's full name, the separator and the name upper-cased.
  std::string ToString() const;
  // The culture's comparison of the two names; a missing holder raises
  // classlib::ArgumentError.
  int CompareTo(const TextHolder* other) const;
  // The same for any value: a holder (or a pointer to one) is compared,
  // anything else, an empty value included, raises classlib::ArgumentError.
  int CompareTo(const std::any& other) const;

  static constexpr const char* kSeparator = ": ";

 private:
  std::string name_;
};

}  // namespace game
