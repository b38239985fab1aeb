#pragma once
// Text to a tree of data nodes (the score-service client's second JSON
// model): reads the text with ClientJsonReader and builds one ClientJsonData
// for every object, array and scalar. An object node holds its members in the
// order of the text, an array its elements; a JSON null inside a container is
// an absent child.
#include <functional>
#include <string_view>

#include "game/scores/json/client_json_data.h"
#include "game/scores/json/client_json_reader.h"

namespace game::scores::json {

// Makes a new empty node.
using ClientJsonNodeFactory = std::function<ClientJsonDataPtr()>;

class ClientJsonMapper {
 public:
  ClientJsonMapper() = delete;

  // Deepest nesting of objects and arrays; deeper texts are refused with
  // ClientJsonError.
  static constexpr int kMaxDepth = 100;

  // The root of the tree. Ill-formed text raises ClientJsonError (no partial
  // tree); a text without any token (empty, white space, comments) gives a
  // node of kind None.
  static ClientJsonDataPtr ParseData(std::string_view text);
  // Reads one value from the reader: the node, or absent for a JSON null (and
  // for the end of an array).
  static ClientJsonDataPtr ReadNode(const ClientJsonNodeFactory& factory, ClientJsonReader& reader);

 private:
  static ClientJsonDataPtr ReadNode(const ClientJsonNodeFactory& factory, ClientJsonReader& reader, int depth);
  static const ClientJsonNodeFactory& SharedFactory();
};

}  // namespace game::scores::json
