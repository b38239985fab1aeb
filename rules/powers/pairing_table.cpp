/*
 * Turns the compiled-in CSV text into a square matrix of winning chances with one shared list of
 * names for rows and columns. Parsing happens once, on the first call that needs the table, and
 * the accessors then read that single copy. Parse itself keeps no state and accepts any text, so
 * it can be run on other input; it either returns a complete table or throws.
 */
#include "rules/powers/pairing_table.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "classlib/errors.h"

namespace rules {
namespace {

// The included file has to supply just the initializer expression, since the semicolon that ends
// the declaration stands here.
constexpr std::string_view kEmbedded =
#include "rules/powers/data/pairing_table.inc"
    ;

// Returns a view into the same characters, so the result lives only as long as the text passed in.
// Removing '\r' is what lets files with CRLF line ends parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Gives one field more than there are commas: "a,,b" has three, and a trailing comma adds an empty
// last one. Quotes have no special meaning, so a name cannot contain a comma.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(',', start);
    fields.push_back(Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                             : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

bool IsNoValue(std::string_view field) {
  if (field.empty()) return true;
  if (field.size() != 3) return false;
  // Setting bit 0x20 lowercases ASCII letters: 'N' (0x4E) becomes 'n' (0x6E).
  auto lower = [](char c) { return static_cast<char>(c | 0x20); };
  return lower(field[0]) == 'n' && lower(field[1]) == 'a' && lower(field[2]) == 'n';
}

[[noreturn]] void Fail(int line, const std::string& what) {
  throw classlib::FormatError("pairing table line " + std::to_string(line) + ": " + what);
}

// The static local is built on first use, and the references handed out by Names and WinRates stay
// valid from then on. If Parse throws, the static stays unset and the next call parses again.
const PairingTable::Parsed& Loaded() {
  static const PairingTable::Parsed table = PairingTable::Parse(kEmbedded);
  return table;
}

}  // namespace

PairingTable::Parsed PairingTable::Parse(std::string_view csv) {
  Parsed result;
  // Fields without a value are skipped later, so this fill is what they keep.
  result.rates.fill(std::numeric_limits<float>::quiet_NaN());
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < csv.size()) {
    size_t end = csv.find('\n', start);
    if (end == std::string_view::npos) end = csv.size();
    std::string_view line = Trim(csv.substr(start, end - start));
    // Blank lines are dropped before counting, so line numbers in errors count the non-blank
    // lines.
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  if (lines.size() != static_cast<size_t>(kSize) + 1) {
    Fail(static_cast<int>(lines.size()), "expected a header and " + std::to_string(kSize) +
                                             " rows, found " + std::to_string(lines.size()) +
                                             " lines");
  }
  const std::vector<std::string_view> header = SplitFields(lines[0]);
  if (header.size() != static_cast<size_t>(kSize) + 1) Fail(1, "the header needs 93 fields");
  for (int i = 0; i < kSize; ++i) {
    const std::string_view name = header[static_cast<size_t>(i) + 1];
    if (name.empty()) Fail(1, "column " + std::to_string(i) + " has no name");
    result.names[static_cast<size_t>(i)] = std::string(name);
  }
  for (int r = 0; r < kSize; ++r) {
    const int lineNo = r + 2;
    const std::vector<std::string_view> fields = SplitFields(lines[static_cast<size_t>(r) + 1]);
    if (fields.size() != static_cast<size_t>(kSize) + 1) {
      Fail(lineNo, "expected 93 fields, found " + std::to_string(fields.size()));
    }
    // Row r and column r must name the same power, because one name list serves both directions.
    if (fields[0] != result.names[static_cast<size_t>(r)]) {
      Fail(lineNo, "row name '" + std::string(fields[0]) + "' does not match column name '" +
                       result.names[static_cast<size_t>(r)] + "'");
    }
    for (int c = 0; c < kSize; ++c) {
      const std::string_view field = fields[static_cast<size_t>(c) + 1];
      // Has to come before the number parsing, which would refuse an empty field, and whose NaN
      // result would fail the range check.
      if (IsNoValue(field)) continue;
      float value = 0;
      const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      // The end check refuses trailing characters such as "0.5x"; the negated comparisons also
      // refuse NaN, for which every comparison is false.
      if (error != std::errc() || end != field.data() + field.size() || !(value >= 0.0f) ||
          !(value <= 1.0f)) {
        Fail(lineNo, "column " + std::to_string(c) + ": '" + std::string(field) +
                         "' is not a chance between 0 and 1");
      }
      result.rates[static_cast<size_t>(r * kSize + c)] = value;
    }
  }
  return result;
}

std::string_view PairingTable::EmbeddedText() { return kEmbedded; }

const std::array<std::string, PairingTable::kSize>& PairingTable::Names() { return Loaded().names; }

const std::array<float, PairingTable::kSize * PairingTable::kSize>& PairingTable::WinRates() {
  return Loaded().rates;
}

float PairingTable::WinRate(int row, int column) {
  // Each index is checked by itself: row 0, column 92 would otherwise read entry 92, which is row
  // 1, column 0.
  if (row < 0 || row >= kSize || column < 0 || column >= kSize) {
    throw classlib::IndexOutOfRangeError("no pairing table entry [" + std::to_string(row) + ", " +
                                         std::to_string(column) + "]");
  }
  return Loaded().rates[static_cast<size_t>(row * kSize + column)];
}

// An exact, case-sensitive scan; if a name occurred twice, the lower row would be returned.
int PairingTable::IndexOf(std::string_view displayName) {
  const auto& names = Names();
  for (int i = 0; i < kSize; ++i) {
    if (names[static_cast<size_t>(i)] == displayName) return i;
  }
  return -1;
}

}  // namespace rules
