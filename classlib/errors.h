#pragma once
// Error kinds that callers catch apart. Each names one kind of failure that
// some caller handles on its own, so a caller can catch a
// missing key without also catching an illegal move.
#include <stdexcept>
#include <string>

namespace classlib {

// Base of every error the project raises itself.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

#define CLASSLIB_ERROR_KIND(Name, Base)                                  \
  class Name : public Base {                                             \
   public:                                                               \
    explicit Name(const std::string& message) : Base(message) {}         \
  }

CLASSLIB_ERROR_KIND(NotSupportedError, Error);
CLASSLIB_ERROR_KIND(NotImplementedError, Error);
CLASSLIB_ERROR_KIND(InvalidCastError, Error);
CLASSLIB_ERROR_KIND(NullReferenceError, Error);
CLASSLIB_ERROR_KIND(IndexOutOfRangeError, Error);
CLASSLIB_ERROR_KIND(KeyNotFoundError, Error);
CLASSLIB_ERROR_KIND(ArgumentError, Error);
CLASSLIB_ERROR_KIND(ArgumentOutOfRangeError, ArgumentError);
CLASSLIB_ERROR_KIND(InvalidOperationError, Error);
CLASSLIB_ERROR_KIND(FormatError, Error);
CLASSLIB_ERROR_KIND(OverflowError, Error);
// Parsing a name into an enumeration constant failed.
CLASSLIB_ERROR_KIND(EnumParseError, ArgumentError);
// Reading or writing a file or stream failed.
CLASSLIB_ERROR_KIND(IoError, Error);

// The error the rules engine raises itself (an illegal move text, a playout
// without legal moves, a result text without a result). It is a not-supported
// error so that the match layer, which catches that kind, catches it too.
CLASSLIB_ERROR_KIND(RulesError, NotSupportedError);

#undef CLASSLIB_ERROR_KIND

}  // namespace classlib
