/*
 * Turns JSON text into a tree of JsonItem values by recursive descent over decoded code points.
 * The whole parse shares one cursor, position_, which the reading primitives advance and StepBack
 * moves back by one. ParseValueAt consumes the first significant character and uses it to choose a
 * parser, so the parsers for strings, containers and literals start just after their opening
 * character, while ParseNumber needs it given back first. Syntax errors throw JsonParseException
 * with an excerpt around the cursor, and numbers out of range throw OverflowError. Parsing stops
 * right after one complete value, and text behind it is not examined.
 */
#include "classlib/json_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "classlib/errors.h"
#include "classlib/text.h"
#include "classlib/json_value.h"

namespace classlib {
namespace {

// Literals of the parser's messages.
constexpr const char* kStartOfText = "start of text";
constexpr const char* kEndOfText = "end of text";
constexpr const char* kPositionLead = " at position ";
// Number errors are raised once the whole token has been consumed, so the position reported with
// them is where the token ends.
constexpr const char* kNumberPositionLead = " ending at position ";
constexpr const char* kContextLead = ", near: ";
constexpr const char* kOmissionMark = "...";
constexpr const char* kPositionMarker = " >>>";
constexpr const char* kTailEndMark = " [end]";
constexpr const char* kLastCharEndMark = " [last character]";

// The end marker is not a character and must be handled before the cast to a code point.
std::string CharText(int32_t c) {
  if (c == JsonParser::kEnd) return kEndOfText;
  std::string out;
  classlib::AppendUtf8(out, static_cast<char32_t>(c));
  return out;
}

// Decides how far a number token reaches, not whether it is valid. Hexadecimal letters and x are
// included, so 12abc is collected whole and rejected as one bad number instead of being split
// after 12.
bool IsNumberChar(int32_t c) {
  if (c == JsonParser::kEnd) return false;
  const auto u = static_cast<char32_t>(c);
  return classlib::IsDecimalDigit(u) || u == U'+' || u == U'-' || u == U'.' || (u >= U'A' && u <= U'F') ||
         (u >= U'a' && u <= U'f') || u == U'x';
}

// Strict long text: optional sign, ASCII digits only.
bool ParseInt64Token(std::string_view token, int64_t& out, bool& overflow) {
  // Returns false for malformed text and true for well-formed text. On true, overflow must be
  // checked first, because out is left unset when it is raised.
  overflow = false;
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  if (i == token.size()) return false;
  unsigned __int128 magnitude = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    magnitude = magnitude * 10 + static_cast<unsigned>(token[i] - '0');
    // The flag is never cleared again, so it stays right even if a very long token wraps the
    // 128-bit magnitude. The loop goes on after an overflow so that a bad character further along
    // still makes the token malformed. The bound is 2^63 itself, which is valid only with a minus
    // sign.
    if (magnitude > (static_cast<unsigned __int128>(1) << 63)) overflow = true;
  }
  if (overflow) return true;
  if (negative) {
    // Negates in unsigned arithmetic, since 2^63 has no positive int64_t form. For
    // -9223372036854775808 the complement plus one gives 2^63 again, which converts to the
    // smallest int64_t.
    out = static_cast<int64_t>(~static_cast<uint64_t>(magnitude) + 1);
  } else {
    if (magnitude > static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max())) {
      overflow = true;
      return true;
    }
    out = static_cast<int64_t>(magnitude);
  }
  return true;
}

// Strict floating text: [sign] digits [. digits] [(e|E) [sign] digits], at
// least one mantissa digit.
bool ParseDoubleToken(std::string_view token, double& out) {
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so "5." and "-.5" pass while a lone "-."
  // does not.
  size_t digits = 0;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != token.size()) return false;
  std::string_view body = token;
  // std::from_chars accepts a leading minus but not a leading plus.
  if (!body.empty() && body[0] == '+') body.remove_prefix(1);
  auto result = std::from_chars(body.data(), body.data() + body.size(), out);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large gives infinity (the decimal conversion then overflows); too
    // small reads as zero.
    size_t e = body.find_first_of("eE");
    // The sign after the exponent letter tells the two cases apart: 1e-400 becomes 0.0 and 1e400
    // becomes infinity.
    const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
    out = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return true;
  }
  return result.ec == std::errc() && result.ptr == body.data() + body.size();
}

}  // namespace

// Decoding up front makes every position a count of code points, not of UTF-8 bytes.
JsonParser::JsonParser(std::string_view utf8_text) : text_(classlib::DecodeUtf8(utf8_text)) {}

// --- reading primitives -------------------------------------------------------

int32_t JsonParser::NextChar() {
  // Reading at the end does not move the cursor, so a StepBack after kEnd would return to the last
  // real character. Callers therefore test for kEnd before stepping back.
  if (position_ >= Length()) return kEnd;
  return static_cast<int32_t>(text_[static_cast<size_t>(position_++)]);
}

int32_t JsonParser::PeekChar() const {
  if (position_ >= Length()) return kEnd;
  return static_cast<int32_t>(text_[static_cast<size_t>(position_)]);
}

void JsonParser::StepBack() {
  if (position_ > 0) --position_;
}

// Commas are skipped just like white space, so separators carry no meaning to the callers: [1 2]
// and [1,,2,] both give two elements.
int32_t JsonParser::NextNonSpace() {
  while (true) {
    const int32_t c = NextChar();
    if (c == kEnd) return c;
    if (c == U',' || classlib::IsWhiteSpace(static_cast<char32_t>(c))) continue;
    return c;
  }
}

std::string JsonParser::PreviousCharText() const {
  if (position_ == 0) return kStartOfText;
  return CharText(static_cast<int32_t>(text_[static_cast<size_t>(position_ - 1)]));
}

// The character is consumed whether or not it matches.
bool JsonParser::Expect(int32_t c) { return NextNonSpace() == c; }

// Builds the excerpt for error messages, with p as a code point index. With 100 characters and p =
// 50 it gives "...", characters 30 to 49, " >>>", character 50, characters 51 to 69 and "...".
// When p is at the end there is no marker, only the last characters, at most 20.
std::string JsonParser::ErrorContext(const std::u32string& text, int64_t p) {
  const int64_t n = static_cast<int64_t>(text.size());
  auto slice = [&](int64_t from, int64_t to) {
    if (from < 0) from = 0;
    if (to > n) to = n;
    if (to <= from) return std::string();
    return classlib::EncodeUtf8(std::u32string_view(text).substr(static_cast<size_t>(from),
                                                                  static_cast<size_t>(to - from)));
  };
  std::string out;
  int64_t s = 0;
  // The omission mark appears only if at least one character is really cut off, that is from p =
  // 21 on.
  if (p - 20 >= 1) {
    out += kOmissionMark;
    s = p - 20;
  }
  if (p < n) {
    out += slice(s, p);
    out += kPositionMarker;
    out += slice(p, p + 1);
    if (p + 1 < n) {
      if (p + 20 < n) {
        out += slice(p + 1, p + 20);
        out += kOmissionMark;
      } else {
        out += slice(p + 1, n);
        out += kTailEndMark;
      }
    } else {
      out += kLastCharEndMark;
    }
  } else {
    out += slice(s, n);
  }
  return out;
}

std::string JsonParser::PositionText() const {
  return std::string(kPositionLead) + std::to_string(position_) + kContextLead + ErrorContext();
}

// Callers rely on this not returning: ParseValueAt has no return statement after its last call,
// and the container loops would carry on with a bad character.
void JsonParser::Fail(const std::string& lead, const std::string& what) const {
  throw JsonParseException(lead + what + PositionText());
}

// --- values -------------------------------------------------------------------------

JsonItem JsonParser::ParseValue() { return ParseValueAt(0); }

// depth is the number of containers around this value. For [[1]] the outer array runs at depth 1
// and the inner one at 2; scalars add nothing.
JsonItem JsonParser::ParseValueAt(int depth) {
  const int32_t c = NextNonSpace();
  switch (c) {
    case U'"': return JsonItem(ParseString());
    case U'[': return ParseArray(depth + 1);
    case U'{': return ParseObject(depth + 1);
    case U't': ParseTrue(); return JsonItem(true);
    case U'f': ParseFalse(); return JsonItem(false);
    case U'n': ParseNull(); return JsonItem();
    default: break;
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    // The first digit or the minus sign belongs to the token, so ParseNumber has to read it again.
    StepBack();
    return ParseNumber();
  }
  Fail("Unexpected value: ", CharText(c));
}

JsonItem JsonParser::ParseObject(int depth) {
  // Bounds the recursion, since each nested container uses more call stack. Exactly kMaxDepth
  // levels are still accepted.
  if (depth > JsonValue::kMaxDepth) Fail("Nesting deeper than " + std::to_string(JsonValue::kMaxDepth), "");
  JsonObject object;
  int32_t c = NextNonSpace();
  while (true) {
    if (c == U'}') return object;
    // Without this check a text ending inside a map would report a missing
    // key naming the end marker; say plainly what is wrong.
    if (c == kEnd) Fail("Unterminated object: ", "missing closing brace");
    if (c != U'"') Fail("Key expected, found ", CharText(c));
    std::string key = ParseString();
    if (NextNonSpace() != U':') Fail("Colon expected after the key, found ", PreviousCharText());
    JsonItem value = ParseValueAt(depth);
    // A repeated key replaces the earlier value but keeps its place: {"a":1,"b":2,"a":3} yields a
    // = 3, then b = 2.
    object.Set(key, std::move(value));
    c = NextNonSpace();
  }
}

JsonItem JsonParser::ParseArray(int depth) {
  if (depth > JsonValue::kMaxDepth) Fail("Nesting deeper than " + std::to_string(JsonValue::kMaxDepth), "");
  JsonList list;
  int32_t c = NextNonSpace();
  if (c == U']') return list;
  while (true) {
    // At the end of the text the step back would re-read the last element
    // for ever: stop here instead.
    if (c == kEnd) Fail("Unterminated array: ", "missing closing bracket");
    // The character was read only to look for the closing bracket or the end; it starts the next
    // element, so ParseValueAt must see it again.
    StepBack();
    list.Add(ParseValueAt(depth));
    c = NextNonSpace();
    if (c == U']') return list;
  }
}

std::string JsonParser::ParseString() {
  // Collected as UTF-16 so that \u escapes of surrogate pairs combine.
  std::u16string units;
  while (true) {
    const int32_t c = NextChar();
    if (c == kEnd) Fail("Unterminated string: ", "missing closing quotation mark");
    if (c == U'\\') {
      ParseEscape(units);
    } else if (c == U'"') {
      return classlib::Utf16ToUtf8(units);
    } else if (c >= 0x10000) {
      // Splits a code point above U+FFFF into a surrogate pair. For U+1F600, v is 0xF600, giving
      // 0xD83D and 0xDE00.
      const auto v = static_cast<char32_t>(c) - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
}

// Gives -1 for anything that is not a hexadecimal digit, which callers detect as a negative
// result.
int JsonParser::HexDigitValue(int32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void JsonParser::ParseEscape(std::u16string& units) {
  const int32_t c = NextChar();
  switch (c) {
    case U'"': units.push_back(u'"'); return;
    case U'\\': units.push_back(u'\\'); return;
    case U'/': units.push_back(u'/'); return;
    case U'b': units.push_back(u'\b'); return;
    case U'f': units.push_back(u'\f'); return;
    case U'n': units.push_back(u'\n'); return;
    case U'r': units.push_back(u'\r'); return;
    case U't': units.push_back(u'\t'); return;
    case U'u': {
      uint32_t value = 0;
      for (int i = 0; i < 4; ++i) {
        const int32_t h = NextChar();
        const int digit = HexDigitValue(h);
        // A short or malformed escape is bad input; reading on would swallow
        // the closing quotation mark.
        if (digit < 0) Fail("Bad hexadecimal digit in a \\u escape: ", CharText(h));
        value = (value * 16 + static_cast<uint32_t>(digit)) & 0xFFFF;
      }
      units.push_back(static_cast<char16_t>(value));
      return;
    }
    default: break;
  }
  // Text that stops right after a backslash is reported as an unterminated string, not as a bad
  // escape.
  if (c == kEnd) Fail("Unterminated string: ", "missing closing quotation mark");
  Fail("Bad escape character: ", CharText(c));
}

JsonItem JsonParser::ParseNumber() {
  std::u32string token;
  token.push_back(static_cast<char32_t>(NextChar()));
  while (true) {
    const int32_t c = NextChar();
    if (!IsNumberChar(c)) {
      // Give back the character that ended the token, but not the end of the
      // text (nothing was consumed there).
      if (c != kEnd) StepBack();
      break;
    }
    token.push_back(static_cast<char32_t>(c));
  }
  const std::string text = classlib::EncodeUtf8(token);
  // Always throws; the JsonItem return type only lets callers write "return invalid()".
  auto invalid = [&]() -> JsonItem {
    throw JsonParseException("Invalid number: " + text + kNumberPositionLead + std::to_string(position_) +
                             kContextLead + ErrorContext());
  };
  // Must come before the test for an exponent, because e is also a hexadecimal digit: 0x1e is 30,
  // not a floating number.
  if (text.size() >= 2 && text[0] == '0' && text[1] == 'x') {
    const std::string_view hex = std::string_view(text).substr(2);
    if (hex.empty()) return invalid();
    if (hex.size() > 16) {
      // Checks the digits first, so that a malformed long token is reported as invalid and not as
      // out of range.
      for (char ch : hex) {
        if (HexDigitValue(static_cast<unsigned char>(ch)) < 0) return invalid();
      }
      throw classlib::OverflowError("Value was either too large or too small for an Int64: " + text);
    }
    uint64_t value = 0;
    for (char ch : hex) {
      const int digit = HexDigitValue(static_cast<unsigned char>(ch));
      if (digit < 0) return invalid();
      value = value * 16 + static_cast<uint64_t>(digit);
    }
    // Sixteen digits fill all 64 bits and are read as two's complement: 0xFF is 255, while 0x
    // followed by sixteen F digits is -1.
    return JsonItem(JsonDecimal::FromInt64(static_cast<int64_t>(value)));
  }
  // A point or an exponent sends the number through double, which keeps 15 significant digits:
  // 0.1234567890123456789 becomes 0.123456789012346. Numbers without either take the integer route
  // below and stay exact.
  if (text.find('.') != std::string::npos || text.find('e') != std::string::npos ||
      text.find('E') != std::string::npos) {
    double value = 0;
    if (!ParseDoubleToken(text, value)) return invalid();
    return JsonItem(JsonDecimal::FromDouble(value));
  }
  int64_t value = 0;
  bool overflow = false;
  if (!ParseInt64Token(text, value, overflow)) return invalid();
  if (overflow) throw classlib::OverflowError("Value was either too large or too small for an Int64: " + text);
  return JsonItem(JsonDecimal::FromInt64(value));
}

// The caller has already consumed the first letter, so rest holds only the remaining ones. Stops
// at the first difference, with that character consumed; a text that ends early also fails to
// match.
bool JsonParser::MatchText(std::u32string_view rest) {
  for (char32_t expected : rest) {
    if (NextChar() != static_cast<int32_t>(expected)) return false;
  }
  return true;
}

void JsonParser::ParseTrue() {
  if (!MatchText(U"rue")) throw JsonParseException("Bad literal, true expected" + std::string(kContextLead) + ErrorContext());
}

void JsonParser::ParseFalse() {
  if (!MatchText(U"alse")) {
    throw JsonParseException("Bad literal, false expected" + std::string(kContextLead) + ErrorContext());
  }
}

void JsonParser::ParseNull() {
  if (!MatchText(U"ull")) throw JsonParseException("Bad literal, null expected" + std::string(kContextLead) + ErrorContext());
}

}  // namespace classlib
