/*
 * Replaces reflection with a process-wide table from type name to field readers, guarded by a
 * mutex. A type must be registered before GetFieldText can look up a field and run its reader on
 * the target.
 */
#include "app/field_text_reader.h"

#include <mutex>

#include "classlib/errors.h"

namespace app {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, FieldTextReader::FieldReader>> types;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void FieldTextReader::RegisterType(const std::string& typeName, std::map<std::string, FieldReader> fields) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  r.types[typeName] = std::move(fields);
}

void FieldTextReader::UnregisterType(const std::string& typeName) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  r.types.erase(typeName);
}

std::string FieldTextReader::GetFieldText(const void* target, const std::string& fieldName) {
  // The reader is copied out so that it runs after the lock is released; a reader that registers
  // types would otherwise lock the same mutex twice.
  FieldReader reader;
  {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    const auto type = r.types.find(kTypeName);
    if (type == r.types.end()) {
      throw classlib::NullReferenceError(std::string("the type ") + kTypeName + " is not known");
    }
    const auto field = type->second.find(fieldName);
    if (field == type->second.end()) return {};
    reader = field->second;
  }
  return reader(target);
}

}  // namespace app
