/*
 * Reads the envelope of an answer and copies the members of a JSON object into a record's typed
 * fields. The envelope readers parse the text anew on each call and go through Response to the
 * inner node, from which they take one member. FillFields works on a node the caller already has
 * and writes through the pointers in the record's field table. No state is kept between calls.
 */
#include "game/scores/response_parser.h"


#include "classlib/errors.h"
#include "game/scores/protocol.h"

namespace game::scores {

namespace {

using json::ClientJsonNode;
using json::ClientJsonNodePtr;

std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return std::string(s.substr(first, last - first + 1));
}

ClientJsonNodePtr Response(std::string_view text) {
  const ClientJsonNodePtr root = ClientJsonNode::Parse(text);
  // Only the root is checked: Item gives a placeholder for a missing member, so the second step
  // needs no test.
  if (!root) throw classlib::FormatError("The answer holds no JSON object.");
  return root->Item(protocol::kEnvelopeMember)->Item(protocol::kResponseMember);
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

template <class Int>
Int ParseInteger(const std::string& text) {
  // The size of the field picks the parser and so the range: 99999999999 overflows 32 bits but
  // fits 64.
  if constexpr (sizeof(Int) == 4) {
    return classlib::ParseInt32(text);
  } else {
    return classlib::ParseInt64(text);
  }
}

}  // namespace

bool ResponseParser::ParseBoolean(const std::string& text) {
  const std::string t = Lower(Trim(text));
  if (t == "true") return true;
  if (t == "false") return false;
  throw classlib::FormatError("String was not recognized as a valid Boolean.");
}

ClientJsonNodePtr ResponseParser::GetPayload(std::string_view name, std::string_view text) const {
  return Response(text)->Item(name);
}

bool ResponseParser::IsSuccess(std::string_view text) const {
  // A missing member becomes the empty text, which ParseBoolean refuses, so it raises FormatError
  // instead of reading as false.
  return ParseBoolean(ClientJsonNode::AsString(Response(text)->Item(protocol::kSuccessMember)).value_or(""));
}

std::int32_t ResponseParser::GetCount(std::string_view text) const {
  const ClientJsonNodePtr count = Response(text)->Item(protocol::kCountMember);
  // Tested before AsInt so that a missing count stays apart from a count of 0.
  if (ClientJsonNode::NodeEquals(count, nullptr)) return -1;
  return count->AsInt();
}

void ResponseParser::FillFields(FieldRecord& record, const ClientJsonNodePtr& node) const {
  const auto* object = node ? node->AsObject() : nullptr;
  if (!object) throw classlib::InvalidCastError("The record's data is not a JSON object.");
  const FieldTable fields = record.Fields();
  for (const auto& member : *object) {
    const FieldRef* field = nullptr;
    for (const auto& f : fields) {
      if (f.name == member.name) field = &f;
    }
    // Members without a field of that name are skipped, and fields without a member keep their
    // value.
    if (!field) continue;
    const std::string text = ClientJsonNode::AsString(member.node).value_or("");
    std::visit(
        [&](auto* target) {
          using T = std::remove_pointer_t<decltype(target)>;
          if constexpr (std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::string>) {
            *target = member.node && member.node->IsObject() ? member.node->ToString() : text;
          } else if constexpr (std::is_same_v<T, DateTime>) {
            // Empty text and null leave the date as it was. The bool and integer branches have no
            // such exception, so null raises there.
            if (!text.empty() && text != protocol::kNullLiteral) *target = classlib::ParseDateTime(text);
          } else if constexpr (std::is_same_v<T, bool>) {
            *target = ParseBoolean(text);
          } else if constexpr (std::is_same_v<T, double>) {
            if (text != protocol::kNullLiteral && !Trim(text).empty()) *target = classlib::ParseDouble(text);
          } else {
            *target = ParseInteger<T>(text);
          }
        },
        field->field);
  }
}

}  // namespace game::scores
