#pragma once
// Winning chances between pairs of powers, from which the random pairing draws
// its matches. The numbers come from a data file that self-play regenerates;
// an entry without a value (NaN) means the pairing is never offered.
#include <array>
#include <string>
#include <string_view>

namespace rules {

class PairingTable {
 public:
  static constexpr int kSize = 92;

  // The display names that index rows and columns.
  static const std::array<std::string, kSize>& Names();
  // Row-major [row * kSize + column]: the chance that the row power's holder
  // beats the column power's holder; NaN when unknown.
  static const std::array<float, kSize * kSize>& WinRates();
  static float WinRate(int row, int column);
  // The row of a display name, or -1.
  static int IndexOf(std::string_view displayName);

  // Parses the data file's text: a header line "name" followed by the 92
  // names, then one line per row: its name and 92 values. A value may be
  // "nan" or empty (no value). FormatError names the line of a malformed text.
  struct Parsed {
    std::array<std::string, kSize> names;
    std::array<float, kSize * kSize> rates;
  };
  static Parsed Parse(std::string_view csv);
  // The data file's text as compiled in.
  static std::string_view EmbeddedText();
};

}  // namespace rules
