// The mapper from text to the score-service client's data-node trees, and the
// nodes' JSON writing. Properties: no crash; a parsed tree's JSON text parses
// back to an equal tree (doubles to the writer's fifteen digits) that writes
// the same text; the kept text of an unchanged tree is the same.
#include <string>

#include "classlib/formats.h"
#include "fuzz/fuzz_support.h"
#include "game/scores/json/client_json_mapper.h"

using game::scores::json::ClientJsonData;
using game::scores::json::ClientJsonDataPtr;
using game::scores::json::ClientJsonError;
using game::scores::json::ClientJsonMapper;
using game::scores::json::ClientJsonType;

namespace {

// Equal kinds and values, members in the same order, absent children alike.
bool SameTree(const ClientJsonDataPtr& a, const ClientJsonDataPtr& b) {
  if (!a || !b) return !a && !b;
  if (a->GetJsonType() != b->GetJsonType()) return false;
  switch (a->GetJsonType()) {
    case ClientJsonType::None: return true;
    case ClientJsonType::String: return a->GetString() == b->GetString();
    case ClientJsonType::Int: return a->GetInt() == b->GetInt();
    case ClientJsonType::Long: return a->GetLong() == b->GetLong();
    case ClientJsonType::Boolean: return a->GetBoolean() == b->GetBoolean();
    case ClientJsonType::Double:
      return classlib::FormatGeneral(a->GetDouble(), 15) == classlib::FormatGeneral(b->GetDouble(), 15);
    case ClientJsonType::Array: {
      const auto& x = a->Elements();
      const auto& y = b->Elements();
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i) {
        if (!SameTree(x[i], y[i])) return false;
      }
      return true;
    }
    case ClientJsonType::Object: {
      const auto& x = a->Members();
      const auto& y = b->Members();
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].first != y[i].first || !SameTree(x[i].second, y[i].second)) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClientJsonDataPtr tree;
  try {
    tree = ClientJsonMapper::ParseData(fuzz::Text(data, size));
  } catch (const ClientJsonError&) {
    return 0;
  }
  fuzz::Check(tree != nullptr, "a parse gives a node");
  const std::string written = tree->ToJson();
  fuzz::Check(tree->ToJson() == written, "the kept text of an unchanged tree is the same");
  if (tree->GetJsonType() == ClientJsonType::None) {
    fuzz::Check(written.empty(), "a node of no kind writes nothing");
    return 0;
  }
  ClientJsonDataPtr again;
  try {
    again = ClientJsonMapper::ParseData(written);
  } catch (const ClientJsonError& e) {
    fuzz::Fail("the written text parses", written + "\n" + e.what());
  }
  fuzz::Check(SameTree(tree, again), "the written text parses back to an equal tree", written);
  fuzz::Check(again->ToJson() == written, "the tree read back writes the same text", written);
  return 0;
}
