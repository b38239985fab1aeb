// The network layer: its parsers (frames, NetworkReader, the match
// directory's requests and answers; properties in
// platform/net/net_fuzz_entry.cpp) and the host's message handlers (a host
// with a joined peer that sends the input; the host must stay up).
#include <cstddef>
#include <cstdint>

#include "fuzz/data_folder.h"
#include "platform/net/net_fuzz_entry.h"
#include "platform/net/net_fuzz_handlers.h"

namespace {
platform::nettest::HandlerFuzzer& Handlers() {
  // Set up once on the engine of fuzz::DataFolder and never torn down.
  static platform::nettest::HandlerFuzzer* fuzzer = [] {
    fuzz::DataFolder();
    return new platform::nettest::HandlerFuzzer();
  }();
  return *fuzzer;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::net::FuzzNetworkInput(data, size);  // quiets the log too
  Handlers().Run(data, size);
  return 0;
}
