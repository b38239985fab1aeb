// The score-service client's node model (ClientJsonNode, which reads every
// service answer) and its flat object model (ClientJsonObject). Properties:
// no crash; a parsed node tree writes JSON that parses back to a tree writing
// the same text; an object tree's printed text, parsed and printed again,
// stays the same once printed twice.
#include <string>

#include "classlib/errors.h"
#include "fuzz/fuzz_support.h"
#include "game/scores/json/client_json_node.h"
#include "game/scores/json/client_json_object.h"

using game::scores::json::ClientJsonNode;
using game::scores::json::ClientJsonNodePtr;
using game::scores::json::ClientJsonObject;
using game::scores::json::ClientJsonParseError;

namespace {

void CheckNodeModel(std::string_view text) {
  ClientJsonNodePtr tree;
  try {
    tree = ClientJsonNode::Parse(text);
  } catch (const ClientJsonParseError&) {
    return;
  }
  if (!tree) return;
  // Reads that the response parsers make never fail or change the tree.
  const std::string written = tree->ToString();
  for (const char* name : {"result", "count", "", "a"}) {
    ClientJsonNode::AsString(tree->Item(name));
    tree->Item(name)->AsInt();
    tree->Item(name)->AsDouble();
  }
  tree->Item(0);
  tree->Item(-1);
  fuzz::Check(tree->ToString() == written, "reading a tree leaves it as it was", written);
  ClientJsonNodePtr again;
  try {
    again = ClientJsonNode::Parse(written);
  } catch (const ClientJsonParseError& e) {
    fuzz::Fail("the node model's text parses", written + "\n" + e.what());
  }
  fuzz::Check(again != nullptr, "the node model's text holds a container", written);
  fuzz::Check(again->ToString() == written, "the node model's text parses back to the same tree", written);
}

void CheckObjectModel(std::string_view text) {
  try {
    const ClientJsonObject tree{text};
    tree.GetField("a");
    const std::string once = tree.ToString();
    const std::string twice = ClientJsonObject(once).ToString();
    const std::string thrice = ClientJsonObject(twice).ToString();
    fuzz::Check(thrice == twice, "the object model's print settles", once + "\n" + twice + "\n" + thrice);
  } catch (const classlib::FormatError&) {
    // Nesting beyond the limit.
  } catch (const classlib::OverflowError&) {
    // A number beyond the double range.
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  CheckNodeModel(text);
  CheckObjectModel(text);
  return 0;
}
