// The JSON parser, its typed getters and its two writers. Properties: no
// crash, and what either writer writes parses back to an equal tree.
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "classlib/json_item.h"
#include "classlib/json_value.h"
#include "fuzz/fuzz_support.h"

using classlib::JsonItem;
using classlib::JsonKind;
using classlib::JsonValue;

namespace {

// The keys of every map in the tree (a bounded number of them).
void CollectKeys(const JsonItem& item, std::vector<std::string>& keys) {
  if (keys.size() >= 32) return;
  if (item.IsList()) {
    for (const JsonItem& element : item.AsList()) CollectKeys(element, keys);
  } else if (item.IsObject()) {
    for (const auto& [key, value] : item.AsObject()) {
      keys.push_back(key);
      CollectKeys(value, keys);
    }
  }
}

void ReadWithGetters(const JsonItem& tree, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    JsonValue::HasKey(tree, key);
    JsonValue::GetBool(tree, key, false);
    JsonValue::GetInt(tree, key, 0);
    JsonValue::GetLong(tree, key, 0);
    JsonValue::GetDouble(tree, key, 0.0);
    JsonValue::GetString(tree, key, "");
    JsonValue::GetByPath(tree, key);
    try {
      JsonValue::GetList<int32_t>(tree, key, nullptr);
    } catch (const classlib::Error&) {
    }
    try {
      JsonValue::GetList<std::string>(tree, key, nullptr);
    } catch (const classlib::Error&) {
    }
    try {
      JsonValue::GetList<double>(tree, key, nullptr);
    } catch (const classlib::Error&) {
    }
  }
  JsonValue::DescribeShape(tree);
  const JsonItem copy = JsonValue::DeepCopy(tree);
  fuzz::Check(copy == tree, "a deep copy equals its tree");
  JsonValue::Merge(copy, tree);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  JsonItem tree;
  try {
    tree = JsonValue::ParseOrThrow(text);
  } catch (const classlib::Error&) {
    return 0;
  }
  std::vector<std::string> keys;
  CollectKeys(tree, keys);
  // Some paths of the input's own words too.
  for (std::string_view line : fuzz::Lines(text.substr(0, 200))) keys.emplace_back(line);
  try {
    ReadWithGetters(tree, keys);
  } catch (const classlib::Error&) {
    // A typed getter refuses a value of another kind: expected.
  }

  if (fuzz::HasHugeWholeNumber(tree)) return 0;
  for (const std::string& written : {JsonValue::ToText(tree), JsonValue::Serialize(tree)}) {
    JsonItem again;
    try {
      again = JsonValue::ParseOrThrow(written);
    } catch (const classlib::Error& e) {
      fuzz::Fail("the writer's text parses", written + "\n" + e.what());
    }
    fuzz::Check(again == tree, "the written tree parses back equal", written);
  }
  return 0;
}
