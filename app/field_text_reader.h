#pragma once
// Reads a named public field of an object of one fixed game type and gives
// its value as text. There is no reflection: the fixed type registers a
// reader per field.
#include <functional>
#include <map>
#include <string>

namespace app {

class FieldTextReader {
 public:
  // The game type whose fields are read.
  static constexpr const char* kTypeName = "GameManager";

  using FieldReader = std::function<std::string(const void* target)>;
  // Registers (or replaces) the readable fields of a type.
  static void RegisterType(const std::string& typeName, std::map<std::string, FieldReader> fields);
  static void UnregisterType(const std::string& typeName);

  // The field's value as text, the empty text when the type has no such
  // field. Raises classlib::NullReferenceError when the fixed type is not
  // registered.
  static std::string GetFieldText(const void* target, const std::string& fieldName);
};

}  // namespace app
