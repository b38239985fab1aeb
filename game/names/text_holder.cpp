/*
 * Describes a holder by its demangled runtime type and upper-cased name and orders holders by name
 * in the current culture, with the std::any comparison unwrapping its value and handing it to the
 * pointer comparison, which also rejects a null pointer.
 */
#include "game/names/text_holder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "classlib/errors.h"
#include "platform/system/culture.h"

namespace game {

namespace {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, hence std::free; if it fails, the raw name is returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string TextHolder::ToString() const {
  return TypeName(typeid(*this)) + kSeparator + platform::CultureInfo::CurrentCulture().ToUpper(name_);
}

int TextHolder::CompareTo(const TextHolder* other) const {
  if (other == nullptr) throw classlib::ArgumentError("the other value is not a named value");
  return platform::CultureInfo::CurrentCulture().Compare(name_, other->name_);
}

int TextHolder::CompareTo(const std::any& other) const {
  // any_cast matches the exact type, so const and non-const pointers need separate tries, and a
  // derived holder stored as itself throws.
  if (const auto* holder = std::any_cast<const TextHolder*>(&other)) return CompareTo(*holder);
  if (const auto* holder = std::any_cast<TextHolder*>(&other)) return CompareTo(static_cast<const TextHolder*>(*holder));
  if (const auto* holder = std::any_cast<TextHolder>(&other)) return CompareTo(holder);
  throw classlib::ArgumentError("the other value is not a named value");
}

}  // namespace game
