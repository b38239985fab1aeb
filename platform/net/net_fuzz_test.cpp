// The network fuzz entry points over a fixed corpus and deterministic
// mutations of it, so that every build (not only clang's fuzz build) runs
// them. A failed property aborts the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "classlib/log.h"
#include "platform/core/testing.h"
#include "platform/net/net_fuzz_entry.h"
#include "platform/net/net_fuzz_handlers.h"

namespace platform {
namespace {

std::vector<std::vector<uint8_t>> Corpus() {
  std::vector<std::vector<uint8_t>> inputs;
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::directory_iterator("fuzz/corpus/net")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return inputs;
}

// Each seed, then mutants: flipped bytes, cuts, repeats and splices, from a
// fixed seed so that every run tries the same inputs.
std::vector<std::vector<uint8_t>> Inputs(size_t mutantsPerSeed) {
  auto seeds = Corpus();
  std::vector<std::vector<uint8_t>> out = seeds;
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    for (size_t m = 0; m < mutantsPerSeed; ++m) {
      std::vector<uint8_t> v = seeds[i];
      const int edits = 1 + static_cast<int>(next() % 4);
      for (int e = 0; e < edits; ++e) {
        const uint64_t r = next();
        switch (r % 5) {
          case 0:
            if (!v.empty()) v[r / 8 % v.size()] ^= static_cast<uint8_t>(1u << (r / 64 % 8));
            break;
          case 1:
            if (!v.empty()) v[r / 8 % v.size()] = static_cast<uint8_t>(r >> 40);
            break;
          case 2:
            if (!v.empty()) v.resize(r / 8 % v.size());
            break;
          case 3: {
            const auto& other = seeds[r / 8 % seeds.size()];
            v.insert(v.end(), other.begin(), other.end());
            break;
          }
          case 4:
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(v.empty() ? 0 : r / 8 % v.size()),
                     static_cast<uint8_t>(r >> 32));
            break;
        }
      }
      out.push_back(std::move(v));
    }
  }
  return out;
}

TEST(NetFuzzCorpusTest, TheParsersHoldTheirPropertiesOnEveryInput) {
  const auto inputs = Inputs(2000);
  ASSERT_GT(inputs.size(), 10000u);
  for (const auto& in : inputs) net::FuzzNetworkInput(in.data(), in.size());
}

TEST(NetFuzzCorpusTest, TheHostSurvivesEveryInputFromAPeer) {
  testing::ScopedEngine engine;
  classlib::LogCapture quiet;  // every refusal is logged
  nettest::HandlerFuzzer fuzzer;
  const auto inputs = Inputs(300);
  for (const auto& in : inputs) fuzzer.Run(in.data(), in.size());
  EXPECT_TRUE(NetworkServer::active());
}

}  // namespace
}  // namespace platform
