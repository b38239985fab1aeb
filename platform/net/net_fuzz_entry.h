#pragma once
// The fuzz entry point of the network layer's parsers: the frame decoder,
// NetworkReader driven by the input's own choice of reads, the match
// directory's request and answer decoders (the message handlers have their
// own driver, net_fuzz_handlers.h). Any property that fails aborts
// (libFuzzer then keeps the input). Used by the libFuzzer target
// (net_fuzz.cpp, clang builds with TOWERS_FUZZ) and by a test that runs it
// over a fixed corpus.
#include <cstddef>
#include <cstdint>

namespace platform::net {

int FuzzNetworkInput(const uint8_t* data, size_t size);

}  // namespace platform::net
