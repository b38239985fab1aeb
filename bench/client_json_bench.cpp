// Parsing and writing a large score-service answer (10,000 score entries)
// with each of the score-service client's three JSON models, beside the class
// library's JSON parser and writer, in one run. Each benchmark reports the
// text size in bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "classlib/json_value.h"
#include "game/scores/json/client_json_data.h"
#include "game/scores/json/client_json_mapper.h"
#include "game/scores/json/client_json_node.h"
#include "game/scores/json/client_json_object.h"

namespace {

namespace json = game::scores::json;

constexpr int kEntries = 10000;

// One answer envelope with kEntries entries: texts (some with escapes and
// non-ASCII letters), whole numbers, reals, booleans, a null and a nested
// object per entry. Compact, so the flat object model reads it as well.
const std::string& LargeResult() {
  static const std::string text = [] {
    std::string t;
    t.reserve(static_cast<size_t>(kEntries) * 220);
    t += R"({"root":{"response":{"success":true,"count":)" + std::to_string(kEntries) + R"(,"board":"weekly","entries":[)";
    for (int i = 0; i < kEntries; ++i) {
      if (i > 0) t += ',';
      t += R"({"rank":)" + std::to_string(i + 1);
      t += R"(,"name":"Player )" + std::to_string(i) + (i % 7 == 0 ? R"( \"Ace\" \u00e9")" : R"(")");
      t += R"(,"value":)" + std::to_string(1000000 - i * 37);
      t += R"(,"time":)" + std::to_string(i % 1000) + "." + std::to_string(i % 10) + "25";
      t += R"(,"user":"u-)" + std::to_string(100000 + i) + R"(")";
      t += R"(,"verified":)" + std::string(i % 3 == 0 ? "true" : "false");
      t += R"(,"note":null)";
      t += R"(,"detail":{"country":"NL","level":)" + std::to_string(i % 50) + R"(,"date":"2026-12-27T08:00:00Z"}})";
    }
    t += "]}}}";
    return t;
  }();
  return text;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(LargeResult().size()));
}

// --- parsing -------------------------------------------------------------------

void BM_Parse_ClientJsonNode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(json::ClientJsonNode::Parse(LargeResult()));
  SetBytes(state);
}
BENCHMARK(BM_Parse_ClientJsonNode)->Unit(benchmark::kMillisecond);

void BM_Parse_ClientJsonData(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(json::ClientJsonMapper::ParseData(LargeResult()));
  SetBytes(state);
}
BENCHMARK(BM_Parse_ClientJsonData)->Unit(benchmark::kMillisecond);

void BM_Parse_ClientJsonObject(benchmark::State& state) {
  for (auto _ : state) {
    json::ClientJsonObject object(LargeResult());
    benchmark::DoNotOptimize(object.Kind());
  }
  SetBytes(state);
}
BENCHMARK(BM_Parse_ClientJsonObject)->Unit(benchmark::kMillisecond);

void BM_Parse_ClassLibrary(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(classlib::JsonValue::ParseOrThrow(LargeResult()));
  SetBytes(state);
}
BENCHMARK(BM_Parse_ClassLibrary)->Unit(benchmark::kMillisecond);

// --- writing (each from the tree its own parser made) -------------------------------

void BM_Write_ClientJsonNode(benchmark::State& state) {
  const json::ClientJsonNodePtr tree = json::ClientJsonNode::Parse(LargeResult());
  for (auto _ : state) benchmark::DoNotOptimize(tree->ToString());
  SetBytes(state);
}
BENCHMARK(BM_Write_ClientJsonNode)->Unit(benchmark::kMillisecond);

// ToJson without its kept text: the writer's work on every call.
void BM_Write_ClientJsonData(benchmark::State& state) {
  const json::ClientJsonDataPtr tree = json::ClientJsonMapper::ParseData(LargeResult());
  for (auto _ : state) {
    std::string text;
    json::ClientJsonWriter writer(text);
    writer.Validate(false);
    json::ClientJsonData::WriteJson(tree.get(), writer);
    benchmark::DoNotOptimize(text);
  }
  SetBytes(state);
}
BENCHMARK(BM_Write_ClientJsonData)->Unit(benchmark::kMillisecond);

void BM_Write_ClientJsonObject(benchmark::State& state) {
  const json::ClientJsonObject tree(LargeResult());
  for (auto _ : state) benchmark::DoNotOptimize(tree.Print());
  SetBytes(state);
}
BENCHMARK(BM_Write_ClientJsonObject)->Unit(benchmark::kMillisecond);

void BM_Write_ClassLibrary(benchmark::State& state) {
  const classlib::JsonItem tree = classlib::JsonValue::ParseOrThrow(LargeResult());
  for (auto _ : state) benchmark::DoNotOptimize(classlib::JsonValue::ToText(tree));
  SetBytes(state);
}
BENCHMARK(BM_Write_ClassLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
