#pragma once
// Shared pieces of the fuzz targets: the input as text, its lines, a failed
// property that stops the run (libFuzzer then saves the input), and a quiet
// log (the parsers log every rejected input).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/json_item.h"
#include "classlib/log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text cut at line feeds (a carriage return before one is kept).
inline std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A property of the parser that must hold for every input.
[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz property failed: %s\n%.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

inline void Check(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) Fail(what, detail);
}

// Whether the tree holds a whole number of 2^63 or more. The JSON writer
// writes those as plain digits that the parser refuses; that round trip is
// mended separately, so the round-trip properties leave such trees out.
inline bool HasHugeWholeNumber(const classlib::JsonItem& item) {
  using classlib::JsonKind;
  switch (item.Kind()) {
    case JsonKind::Decimal: {
      const auto& d = item.AsDecimal();
      return d.IsIntegral() && !d.ToInt64().has_value();
    }
    case JsonKind::Double:
    case JsonKind::Float: {
      const double v = item.Kind() == JsonKind::Float ? item.AsFloat() : item.AsDouble();
      return v >= 9.2e18 || v <= -9.2e18;
    }
    case JsonKind::List:
      for (const classlib::JsonItem& element : item.AsList())
        if (HasHugeWholeNumber(element)) return true;
      return false;
    case JsonKind::Object:
      for (const auto& entry : item.AsObject())
        if (HasHugeWholeNumber(entry.second)) return true;
      return false;
    default:
      return false;
  }
}

// Drops every log line (call once, from LLVMFuzzerInitialize).
inline void QuietLog() {
  classlib::Log::SetSink([](classlib::LogLevel, const std::string&) {});
}

}  // namespace fuzz
