#pragma once
// The readers of the answer envelope that every response parser uses, and
// the filling of a record's fields from a JSON object by field name.
//
// A record type lists its fields once (FieldTable); FillFields looks each
// member up by its exact name and converts the member's text to the field's
// type.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "classlib/formats.h"
#include "game/scores/json/client_json_node.h"
#include "game/scores/service_errors.h"

namespace game::scores {

// One public field of a record, for FillFields: its name and where it lives.
using DateTime = classlib::DateTimeValue;
struct FieldRef {
  std::string name;
  std::variant<std::optional<std::string>*, std::string*, DateTime*, bool*, double*, std::int32_t*, std::int64_t*>
      field;
};
using FieldTable = std::vector<FieldRef>;

// A record whose fields FillFields can fill.
class FieldRecord {
 public:
  virtual ~FieldRecord() = default;
  virtual FieldTable Fields() = 0;
};

class ResponseParser {
 public:
  virtual ~ResponseParser() = default;
  // The named member of the answer's response member (a placeholder when
  // missing at any step).
  json::ClientJsonNodePtr GetPayload(std::string_view name, std::string_view text) const;
  // The response member's success text as a boolean ("true"/"false" in any
  // case, white space around ignored); classlib::FormatError otherwise.
  bool IsSuccess(std::string_view text) const;
  // The count member; -1 when missing, 0 when not an integer.
  std::int32_t GetCount(std::string_view text) const;
  // Fills the record's fields from the object's members (see above). A node
  // that is not an object raises classlib::InvalidCastError; conversion
  // errors (classlib::FormatError, OverflowError) are raised, and the fields
  // filled before stay.
  void FillFields(FieldRecord& record, const json::ClientJsonNodePtr& node) const;

  // The boolean reading of IsSuccess.
  static bool ParseBoolean(const std::string& text);
};

}  // namespace game::scores
