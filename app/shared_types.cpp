#include "app/shared_types.h"

namespace app {

bool IsIndexValue(const std::any& value) {
  if (!value.has_value()) return false;
  static const std::type_index kIndexTypes[] = {
      typeid(signed char), typeid(unsigned char), typeid(short),     typeid(unsigned short),
      typeid(int),         typeid(unsigned int),  typeid(long),      typeid(unsigned long),
      typeid(long long),   typeid(unsigned long long)};
  const std::type_index type(value.type());
  for (const auto& t : kIndexTypes) {
    if (t == type) return true;
  }
  return false;
}

}  // namespace app
