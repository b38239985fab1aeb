#pragma once
// The streaming JSON writer of the score-service client's data-node model:
// the caller drives it token by token and it appends compact JSON (no spaces,
// no line breaks) to a text. With validation on (the default) a call that
// would make the text ill-formed raises ClientJsonError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/scores/json/client_json_reader.h"

namespace game::scores::json {

// One open container, or the root.
struct ClientJsonWriterScope {
  int32_t count = 0;  // entries started: values in an array, names in an object
  bool in_array = false;
  bool in_object = false;
  bool expecting_value = false;  // in an object: a name is written, its value is due
};

class ClientJsonWriter {
 public:
  // A writer appending to the text; a null text raises classlib::ArgumentError.
  explicit ClientJsonWriter(std::string* sink);
  explicit ClientJsonWriter(std::string& sink) : ClientJsonWriter(&sink) {}

  void Validate(bool on) { validate_ = on; }

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void WriteName(std::string_view name);
  // An absent text writes the literal null.
  void WriteString(std::optional<std::string_view> text);
  void WriteBool(bool value);
  void WriteInt(int32_t value);
  void WriteLong(int64_t value);
  // Fifteen significant digits, with the real-number suffix when the text
  // would read back as an integer. JSON has no not-a-number or infinity:
  // those are written as null.
  void WriteDouble(double value);

  // Appended to a whole-number double so that the reader takes it as a double.
  static constexpr std::string_view kRealSuffix = ".0";

  // The quoted JSON form of a text, as the writer writes it.
  static void AppendQuoted(std::string& out, std::string_view text);

 private:
  enum class Condition { OpenContainer, CloseArray, CloseObject, Name, Value };
  void CheckState(Condition condition);
  void PutSeparator(bool with_comma);
  void PushScope(bool array);
  void PopScope();
  ClientJsonWriterScope& Current() { return scopes_.back(); }

  std::vector<ClientJsonWriterScope> scopes_;  // the root at the bottom; the last is current
  bool text_complete_ = false;
  bool validate_ = true;
  std::string* sink_;
};

}  // namespace game::scores::json
