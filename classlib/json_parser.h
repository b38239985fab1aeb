#pragma once
// The JSON reader behind JsonValue::Parse. It reads one text once; positions
// count characters (Unicode code points), not bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "classlib/json_item.h"

namespace classlib {

class JsonParser {
 public:
  // What the reading primitives return at the end of the text.
  static constexpr int32_t kEnd = -1;

  explicit JsonParser(std::string_view utf8_text);

  // Reads one value starting at the current position.
  JsonItem ParseValue();

  int64_t Position() const { return position_; }
  int64_t Length() const { return static_cast<int64_t>(text_.size()); }

  // Excerpt around a position for error messages: up to 20 characters before
  // it, a marker, the character there and up to 19 after it.
  static std::string ErrorContext(const std::u32string& text, int64_t position);
  std::string ErrorContext() const { return ErrorContext(text_, position_); }

 private:
  JsonItem ParseObject(int depth);
  JsonItem ParseArray(int depth);
  JsonItem ParseValueAt(int depth);
  std::string ParseString();
  void ParseEscape(std::u16string& units);
  static int HexDigitValue(int32_t c);
  JsonItem ParseNumber();
  void ParseTrue();
  void ParseFalse();
  void ParseNull();
  bool MatchText(std::u32string_view rest);

  int32_t NextChar();
  int32_t PeekChar() const;
  void StepBack();
  int32_t NextNonSpace();
  std::string PreviousCharText() const;
  bool Expect(int32_t c);

  [[noreturn]] void Fail(const std::string& lead, const std::string& what) const;
  std::string PositionText() const;

  std::u32string text_;
  int64_t position_ = 0;
};

}  // namespace classlib
