#include "game/scores/json/client_json_mapper.h"

namespace game::scores::json {

const ClientJsonNodeFactory& ClientJsonMapper::SharedFactory() {
  static const ClientJsonNodeFactory factory = [] { return std::make_shared<ClientJsonData>(); };
  return factory;
}

namespace {

// Counts the filling as one change when the call ends, however it ends.
struct ChangeNote {
  ~ChangeNote() { note(); }
  void (*note)();
};

}  // namespace

ClientJsonDataPtr ClientJsonMapper::ParseData(std::string_view text) {
  ClientJsonReader reader(text);
  ClientJsonDataPtr root = ReadNode(SharedFactory(), reader);
  // A text whose only value is a JSON null cannot reach here (the reader
  // refuses top-level scalars); an empty text gives a node of no kind.
  return root ? root : SharedFactory()();
}

ClientJsonDataPtr ClientJsonMapper::ReadNode(const ClientJsonNodeFactory& factory, ClientJsonReader& reader) {
  const ChangeNote note{&ClientJsonData::NoteChange};
  return ReadNode(factory, reader, 0);
}

// The nodes are filled directly; the public entry counts the whole filling as
// one change, so no JSON text kept before it is handed out after it.
ClientJsonDataPtr ClientJsonMapper::ReadNode(const ClientJsonNodeFactory& factory, ClientJsonReader& reader,
                                             int depth) {
  reader.Read();
  const ClientJsonToken token = reader.Token();
  if (token == ClientJsonToken::ArrayEnd || token == ClientJsonToken::Null) return nullptr;
  ClientJsonDataPtr node = factory();
  const ClientJsonReader::TokenValue& value = reader.Value();
  switch (token) {
    case ClientJsonToken::ObjectStart: {
      if (depth >= kMaxDepth) throw ClientJsonError("The JSON text is nested deeper than 100 levels");
      node->type_ = ClientJsonType::Object;
      node->ClearMembers();
      for (;;) {
        if (!reader.Read()) throw ClientJsonError::IncompleteText();
        if (reader.Token() == ClientJsonToken::ObjectEnd) break;
        if (reader.Token() != ClientJsonToken::PropertyName) throw ClientJsonError("A property name is expected");
        std::string name = std::get<std::string>(reader.Value());
        node->SetMember(name, ReadNode(factory, reader, depth + 1));
      }
      break;
    }
    case ClientJsonToken::ArrayStart: {
      if (depth >= kMaxDepth) throw ClientJsonError("The JSON text is nested deeper than 100 levels");
      node->type_ = ClientJsonType::Array;
      node->elements_.clear();
      for (;;) {
        ClientJsonDataPtr element = ReadNode(factory, reader, depth + 1);
        // A nested array's end leaves the same token behind: only an absent
        // element at an array end closes this array.
        if (!element && reader.Token() == ClientJsonToken::ArrayEnd) break;
        if (reader.Token() == ClientJsonToken::None) throw ClientJsonError::IncompleteText();
        node->elements_.push_back(std::move(element));
      }
      break;
    }
    case ClientJsonToken::Int:
      node->type_ = ClientJsonType::Int;
      node->int_ = std::get<int32_t>(value);
      break;
    case ClientJsonToken::Long:
      node->type_ = ClientJsonType::Long;
      node->long_ = std::get<int64_t>(value);
      break;
    case ClientJsonToken::Double:
      node->type_ = ClientJsonType::Double;
      node->double_ = std::get<double>(value);
      break;
    case ClientJsonToken::String:
      node->type_ = ClientJsonType::String;
      node->string_ = std::get<std::string>(value);
      break;
    case ClientJsonToken::Boolean:
      node->type_ = ClientJsonType::Boolean;
      node->boolean_ = std::get<bool>(value);
      break;
    default:
      break;  // no token at all: the node stays of no kind
  }
  return node;
}

}  // namespace game::scores::json
