/*
 * Names a caught error by its runtime type, which typeid finds through the std::exception
 * reference, before its message.
 */
#include "classlib/error_text.h"

#include <typeinfo>

#include "classlib/random_util.h"

namespace classlib {

std::string ErrorKind(const std::exception& error) { return RandomUtil::SimpleClassName(typeid(error)); }

std::string ErrorText(const std::exception& error) { return ErrorKind(error) + ": " + error.what(); }

}  // namespace classlib
