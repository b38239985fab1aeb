#pragma once
// Reading a line protocol with a bound on the memory a line may take, so that
// a peer or a pipe cannot make the reader hold an endless line.
#include <cstddef>
#include <iosfwd>
#include <string>

namespace classlib {

enum class LineRead {
  kLine,     // a whole line (without its end) is in `line`
  kTooLong,  // the line passed the limit; it was read to its end and dropped
  kEnd,      // no more input
};

// Reads one line ending in '\n' (a '\r' before it stays in the line), or the
// last line without an end. A line longer than `limit` bytes is read on to
// its end without being kept, and `line` is left empty.
LineRead ReadBoundedLine(std::istream& in, std::string& line, std::size_t limit);

}  // namespace classlib
