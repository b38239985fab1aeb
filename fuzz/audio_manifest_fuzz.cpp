// The audio manifest (events and banks). Properties: no crash; a manifest
// that parses has named events with a finite length.
#include <cmath>

#include "classlib/errors.h"
#include "fuzz/fuzz_support.h"
#include "platform/audio/audio.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::AudioManifest manifest;
  try {
    manifest = platform::AudioManifest::Parse(fuzz::Text(data, size));
  } catch (const classlib::FormatError&) {
    return 0;
  }
  for (const auto& [path, event] : manifest.events) {
    fuzz::Check(!path.empty() && path == event.path, "an event is stored under its path", path);
    fuzz::Check(std::isfinite(event.length), "an event's length is a number", path);
  }
  for (const std::string& bank : manifest.banks) fuzz::Check(!bank.empty(), "a bank has a name");
  return 0;
}
