/*
 * Takes bytes straight from the stream buffer, which does not touch the stream's state, so the end
 * and fail bits are set by hand.
 */
#include "classlib/line_reader.h"

#include <istream>

namespace classlib {

LineRead ReadBoundedLine(std::istream& in, std::string& line, std::size_t limit) {
  line.clear();
  bool tooLong = false;
  bool any = false;
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr || !in.good()) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return LineRead::kEnd;
  }
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      if (!any) {
        in.setstate(std::ios::failbit);
        return LineRead::kEnd;
      }
      break;
    }
    any = true;
    if (c == '\n') break;
    if (tooLong) continue;
    // Tested before adding, so exactly `limit` bytes still fit: with 3, "abc" is kept and the "d"
    // of "abcd" drops the line.
    if (line.size() >= limit) {
      tooLong = true;
      line.clear();
      line.shrink_to_fit();
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
  return tooLong ? LineRead::kTooLong : LineRead::kLine;
}

}  // namespace classlib
