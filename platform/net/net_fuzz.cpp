// libFuzzer target for the network layer: its parsers (frames, reader, match
// directory messages) and the host's message handlers (clang, TOWERS_FUZZ).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/net/net_fuzz_entry.h"
#include "platform/net/net_fuzz_handlers.h"

namespace {
std::string g_folder;
void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}
platform::nettest::HandlerFuzzer& Handlers() {
  static platform::nettest::HandlerFuzzer* fuzzer = [] {
    // The engine's files go to a folder of the run's own, removed at exit.
    char pattern[] = "/tmp/towers-net-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_folder = pattern;
    std::atexit(RemoveFolder);
    platform::DataFolder::Set(g_folder);
    classlib::Log::SetSink([](classlib::LogLevel, const std::string&) {});
    return new platform::nettest::HandlerFuzzer();  // lives until the process ends
  }();
  return *fuzzer;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::net::FuzzNetworkInput(data, size);
  Handlers().Run(data, size);
  return 0;
}
