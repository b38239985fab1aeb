// The pairing table's data file: the reader and, for a text it reads, the
// writer of the self-play tool. Property: the written text reads back to the
// same names and rates.
#include <cmath>
#include <string>

#include "classlib/errors.h"
#include "fuzz/fuzz_support.h"
#include "match/pairing_builder.h"
#include "rules/powers/pairing_table.h"

using rules::PairingTable;

namespace {

bool SameRate(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PairingTable::Parsed parsed;
  try {
    parsed = PairingTable::Parse(fuzz::Text(data, size));
  } catch (const classlib::FormatError&) {
    return 0;
  }
  const std::string written = match::FormatPairingCsv(parsed.names, parsed.rates);
  PairingTable::Parsed again;
  try {
    again = PairingTable::Parse(written);
  } catch (const classlib::FormatError& e) {
    fuzz::Fail("the written table reads back", e.what());
  }
  fuzz::Check(again.names == parsed.names, "the names read back the same", written);
  for (size_t i = 0; i < parsed.rates.size(); ++i) {
    fuzz::Check(SameRate(again.rates[i], parsed.rates[i]), "every rate reads back the same", written);
  }
  try {
    match::FormatPairingInc(written);
  } catch (const classlib::FormatError&) {
    // A name holding the literal's terminator.
  }
  return 0;
}
