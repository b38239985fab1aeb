/*
 * Turns a sequence of calls into JSON text appended to a string the caller owns. A call first
 * passes CheckState, which counts the entry and, with validation on, refuses a call that does not
 * fit the current scope; then PutSeparator adds a comma if one is due, the token is appended, and
 * the scope stack or the expecting_value flag is updated. Names and strings share AppendQuoted,
 * which copies printable ASCII and escapes the rest. The check comes before the first append, so a
 * refused call leaves the text as it was.
 */
#include "game/scores/json/client_json_writer.h"

#include <charconv>
#include <cmath>

#include "classlib/errors.h"
#include "classlib/formats.h"
#include "classlib/text.h"

namespace game::scores::json {

namespace {

// One code point of UTF-8 text at text[i] (advancing i); U+FFFD for a byte
// that does not start a valid sequence (i then moves by one).
char32_t DecodeUtf8At(std::string_view text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  int length = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so these bytes
  // fall through to the replacement character.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return classlib::kReplacementChar;
  }
  // A sequence cut off by the end of the text loses just its lead byte here; E2 82 at the end
  // therefore gives two replacement characters, one per byte.
  if (i + static_cast<size_t>(length) > text.size()) {
    ++i;
    return classlib::kReplacementChar;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return classlib::kReplacementChar;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // The minimum catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800. Surrogate values
  // are refused because UTF-8 does not encode them.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return classlib::kReplacementChar;
  }
  i += static_cast<size_t>(length);
  return code;
}

// Writes the low 16 bits only, so a code point above U+FFFF must be split into two units by the
// caller.
void AppendUnitEscape(std::string& out, uint32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  out.push_back(kHex[(unit >> 12) & 15]);
  out.push_back(kHex[(unit >> 8) & 15]);
  out.push_back(kHex[(unit >> 4) & 15]);
  out.push_back(kHex[unit & 15]);
}

}  // namespace

ClientJsonWriter::ClientJsonWriter(std::string* sink) : sink_(sink) {
  if (sink == nullptr) throw classlib::ArgumentError("The JSON writer needs a text to write to (sink)");
  scopes_.reserve(16);
  // The root scope is neither array nor object. It is never popped, so Current() has an element to
  // return.
  scopes_.emplace_back();
}

void ClientJsonWriter::CheckState(Condition condition) {
  ClientJsonWriterScope& scope = Current();
  // A name counts as the entry and its value does not: {"a":1,"b":2} brings the object's count to
  // 2, not 4.
  if (!scope.expecting_value) ++scope.count;
  if (!validate_) return;
  if (text_complete_) throw ClientJsonError("The JSON text is complete: nothing more can be written");
  switch (condition) {
    case Condition::CloseArray:
      if (!scope.in_array) throw ClientJsonError("No array can be closed here");
      break;
    case Condition::CloseObject:
      if (!scope.in_object || scope.expecting_value) throw ClientJsonError("No object can be closed here");
      break;
    case Condition::OpenContainer:
      if (scope.in_object && !scope.expecting_value) throw ClientJsonError("A property name is expected here");
      break;
    case Condition::Name:
      if (!scope.in_object || scope.expecting_value) throw ClientJsonError("No property name can be written here");
      break;
    case Condition::Value:
      // The root has neither flag set, so a bare value is refused there while OpenContainer lets
      // an array or object start the text.
      if (!scope.in_array && !(scope.in_object && scope.expecting_value)) {
        throw ClientJsonError("No value can be written here");
      }
      break;
  }
}

void ClientJsonWriter::PutSeparator(bool with_comma) {
  const ClientJsonWriterScope& scope = Current();
  // CheckState has already counted the entry being written, so 2 means that one stands before it.
  // A value due after a name gets no comma, since it follows the colon.
  if (with_comma && !scope.expecting_value && scope.count >= 2) sink_->push_back(',');
}

void ClientJsonWriter::PushScope(bool array) {
  ClientJsonWriterScope scope;
  scope.in_array = array;
  scope.in_object = !array;
  scopes_.push_back(scope);
}

void ClientJsonWriter::PopScope() {
  // The size test keeps the root in place when an unvalidated caller closes more than it opened.
  if (scopes_.size() > 1) scopes_.pop_back();
  if (scopes_.size() == 1) {
    text_complete_ = true;
  }
  // This is now the parent's scope: the closed container was the value that its name was waiting
  // for.
  Current().expecting_value = false;
}

void ClientJsonWriter::BeginObject() {
  CheckState(Condition::OpenContainer);
  PutSeparator(true);
  sink_->push_back('{');
  PushScope(false);
}

void ClientJsonWriter::EndObject() {
  CheckState(Condition::CloseObject);
  PutSeparator(false);
  PopScope();
  sink_->push_back('}');
}

void ClientJsonWriter::BeginArray() {
  CheckState(Condition::OpenContainer);
  PutSeparator(true);
  sink_->push_back('[');
  PushScope(true);
}

void ClientJsonWriter::EndArray() {
  CheckState(Condition::CloseArray);
  PutSeparator(false);
  PopScope();
  sink_->push_back(']');
}

void ClientJsonWriter::WriteName(std::string_view name) {
  CheckState(Condition::Name);
  PutSeparator(true);
  AppendQuoted(*sink_, name);
  sink_->push_back(':');
  Current().expecting_value = true;
}

void ClientJsonWriter::WriteString(std::optional<std::string_view> text) {
  CheckState(Condition::Value);
  PutSeparator(true);
  if (text) {
    AppendQuoted(*sink_, *text);
  } else {
    *sink_ += "null";
  }
  Current().expecting_value = false;
}

void ClientJsonWriter::WriteBool(bool value) {
  CheckState(Condition::Value);
  PutSeparator(true);
  *sink_ += value ? "true" : "false";
  Current().expecting_value = false;
}

void ClientJsonWriter::WriteInt(int32_t value) { WriteLong(value); }

void ClientJsonWriter::WriteLong(int64_t value) {
  CheckState(Condition::Value);
  PutSeparator(true);
  // The longest int64_t, the minimum with its sign, takes 20 characters, so the conversion cannot
  // run out of room.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  sink_->append(digits, static_cast<size_t>(end - digits));
  Current().expecting_value = false;
}

void ClientJsonWriter::WriteDouble(double value) {
  CheckState(Condition::Value);
  PutSeparator(true);
  if (!std::isfinite(value)) {
    *sink_ += "null";
  } else {
    const std::string text = classlib::FormatGeneral(value, 15);
    *sink_ += text;
    // 1 becomes 1.0, while 0.5 and 1E+20 already show that they are real numbers.
    if (text.find_first_of(".E") == std::string::npos) *sink_ += kRealSuffix;
  }
  Current().expecting_value = false;
}

void ClientJsonWriter::AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    // A run of characters written as they are, copied at once.
    size_t plain = i;
    while (plain < text.size()) {
      const unsigned char p = static_cast<unsigned char>(text[plain]);
      if (p < 32 || p > 126 || p == '"' || p == '\\') break;
      ++plain;
    }
    if (plain > i) {
      out.append(text, i, plain - i);
      i = plain;
      if (i == text.size()) break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // The decoder moves i itself, so this branch skips the increment below.
      const char32_t code = DecodeUtf8At(text, i);
      if (code >= 0x10000) {
        // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower
        // ten bits 0x200 give DE00.
        const char32_t v = code - 0x10000;
        AppendUnitEscape(out, 0xD800 + (v >> 10));
        AppendUnitEscape(out, 0xDC00 + (v & 0x3FF));
      } else {
        AppendUnitEscape(out, code);
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c >= 32 && c <= 126) {
          out.push_back(static_cast<char>(c));
        } else {
          AppendUnitEscape(out, c);
        }
        break;
    }
  }
  out.push_back('"');
}

}  // namespace game::scores::json
