#pragma once
// The kind and message of a caught error, for the log: a caller that keeps
// an empty answer or a default after a failure still says what failed.
#include <exception>
#include <string>

namespace classlib {

// The simple class name of the error's runtime type ("RulesError",
// "invalid_argument").
std::string ErrorKind(const std::exception& error);
// "<kind>: <message>".
std::string ErrorText(const std::exception& error);

}  // namespace classlib
