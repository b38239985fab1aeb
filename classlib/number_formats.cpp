/*
 * Turns numbers and durations into text through three shared NumberFormat objects. Digits are
 * first produced with a full stop by the classlib formatters, and Apply then swaps in the format's
 * own separator. FormatDuration uses format 0, so a changed separator there would show in its
 * seconds too.
 */
#include "classlib/number_formats.h"

#include <array>

#include "classlib/errors.h"
#include "classlib/formats.h"
#include "classlib/text.h"

namespace classlib {
namespace {

std::array<NumberFormat, 3>& Shared() {
  static std::array<NumberFormat, 3> formats{NumberFormat("."), NumberFormat("."), NumberFormat(".")};
  return formats;
}

}  // namespace

std::string NumberFormat::Apply(std::string invariant) const {
  if (decimal_separator_ == ".") return invariant;
  return classlib::ReplaceAll(invariant, ".", decimal_separator_);
}

std::string NumberFormat::General(double value) const { return Apply(classlib::FormatGeneral(value, 15)); }

std::string NumberFormat::General(float value) const { return Apply(classlib::FormatGeneral(value, 7)); }

std::string NumberFormat::Fixed(double value, int decimals) const {
  return Apply(classlib::FormatFixed(value, decimals));
}

const NumberFormat& NumberFormats::Formats(int index) {
  if (index < 0 || index > 2) throw classlib::IndexOutOfRangeError("There are three number formats");
  return Shared()[static_cast<size_t>(index)];
}

void NumberFormats::SetDecimalSeparators() {
  // Writes into the shared objects, so references already handed out by Formats see the change as
  // well.
  for (size_t i = 0; i < 3; ++i) Shared()[i].decimal_separator_ = std::string(kConfiguredSeparators[i]);
}

std::string NumberFormats::FormatDuration(int64_t ms) {
  const NumberFormat& format = Formats(0);
  // Negative durations also end here and keep their sign: -5 gives "-5 ms".
  if (ms < 1000) return std::to_string(ms) + std::string(kMillisecondUnit);
  if (ms < 60000) return format.General(static_cast<double>(ms) / 1000.0) + std::string(kSecondUnit);
  // Minutes come from integer division, seconds from the remainder: 61500 gives 61500 / 60000 = 1
  // and 1500 / 1000.0 = 1.5. The remainder is at most 59999 ms, so the seconds stay below 60.
  if (ms < 3600000) {
    return std::to_string(ms / 60000) + std::string(kMinuteUnit) +
           format.General(static_cast<double>(ms % 60000) / 1000.0) + std::string(kSecondUnit);
  }
  return std::to_string(ms / 3600000) + std::string(kHourUnit) + std::to_string((ms % 3600000) / 60000) +
         std::string(kMinuteUnit) + format.General(static_cast<double>(ms % 60000) / 1000.0) +
         std::string(kSecondUnit);
}

}  // namespace classlib
