#include "classlib/text.h"

#include <algorithm>
#include <iterator>

namespace classlib {

// ---------------------------------------------------------------------------
// UTF-8 / UTF-16

namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Decodes one sequence at text[i]; advances i. Invalid input gives U+FFFD
// and consumes one byte.
char32_t DecodeOne(std::string_view text, size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    c = b0 & 0x1F;
    minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    c = b0 & 0x0F;
    minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    c = b0 & 0x07;
    minimum = 0x10000;
  } else {
    ++i;
    return kReplacementChar;
  }
  if (i + length > text.size()) {
    ++i;
    return kReplacementChar;
  }
  for (int k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacementChar;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || IsSurrogate(c)) {
    ++i;
    return kReplacementChar;
  }
  i += length;
  return c;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) out.push_back(DecodeOne(text, i));
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when the byte there
// starts none.
size_t ValidSequenceLength(std::string_view text, size_t i) {
  size_t next = i;
  const char32_t c = DecodeOne(text, next);
  if (c == kReplacementChar && text.substr(i, 3) != "\xEF\xBF\xBD") return 0;
  return next - i;
}

}  // namespace

size_t FirstInvalidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = ValidSequenceLength(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::string ToValidUtf8(std::string_view text) {
  if (FirstInvalidUtf8(text) == std::string_view::npos) return std::string(text);
  return EncodeUtf8(DecodeUtf8(text));
}

std::string EchoText(std::string_view text, size_t maxChars) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t i = 0;
  size_t chars = 0;
  while (i < text.size()) {
    if (chars == maxChars) {
      out += "...";
      break;
    }
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t length = ValidSequenceLength(text, i);
    if (length == 0) {
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      switch (b) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          out += "\\u00";
          out.push_back(kHex[b >> 4]);
          out.push_back(kHex[b & 0xF]);
      }
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
    ++chars;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = DecodeOne(text, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsSurrogate(c)) {
      c = kReplacementChar;
    }
    AppendUtf8(out, c);
  }
  return out;
}

size_t CodePointCount(std::string_view text) {
  size_t n = 0;
  size_t i = 0;
  while (i < text.size()) {
    DecodeOne(text, i);
    ++n;
  }
  return n;
}

size_t Utf16Length(std::string_view text) {
  size_t n = 0;
  size_t i = 0;
  while (i < text.size()) n += DecodeOne(text, i) >= 0x10000 ? 2 : 1;
  return n;
}

// ---------------------------------------------------------------------------
// Character classes

bool IsWhiteSpace(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// First code point (the zero) of every run of ten Nd digits.
constexpr char32_t kDigitZeros[] = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

struct Range {
  char32_t first;
  char32_t last;
};

// Letter ranges of the common scripts (approximate outside Latin, Greek and
// Cyrillic: a few non-letters inside these blocks count as letters).
constexpr Range kLetterRanges[] = {
    {0x0041, 0x005A},   {0x0061, 0x007A},   {0x00AA, 0x00AA},   {0x00B5, 0x00B5},
    {0x00BA, 0x00BA},   {0x00C0, 0x00D6},   {0x00D8, 0x00F6},   {0x00F8, 0x02C1},
    {0x02C6, 0x02D1},   {0x02E0, 0x02E4},   {0x0370, 0x0374},   {0x0376, 0x0377},
    {0x037A, 0x037D},   {0x037F, 0x037F},   {0x0386, 0x0386},   {0x0388, 0x038A},
    {0x038C, 0x038C},   {0x038E, 0x03A1},   {0x03A3, 0x03F5},   {0x03F7, 0x0481},
    {0x048A, 0x052F},   {0x0531, 0x0556},   {0x0561, 0x0587},   {0x05D0, 0x05EA},
    {0x0620, 0x064A},   {0x0671, 0x06D3},   {0x0904, 0x0939},   {0x0E01, 0x0E30},
    {0x10A0, 0x10FF},   {0x1E00, 0x1FBC},   {0x3041, 0x3096},   {0x30A1, 0x30FA},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFF21, 0xFF3A},   {0xFF41, 0xFF5A},
};

}  // namespace

int DecimalDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c < 0x0660) return -1;
  for (char32_t zero : kDigitZeros) {
    if (c >= zero && c < zero + 10) return static_cast<int>(c - zero);
  }
  return -1;
}

bool IsDecimalDigit(char32_t c) { return DecimalDigitValue(c) >= 0; }

bool IsLetter(char32_t c) {
  for (const Range& r : kLetterRanges) {
    if (c < r.first) return false;  // ranges are sorted
    if (c <= r.last) return true;
  }
  return false;
}

bool IsLetterOrDigit(char32_t c) { return IsLetter(c) || IsDecimalDigit(c); }

// ---------------------------------------------------------------------------
// Case

char32_t ToUpperInvariant(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
  if (c < 0x100) {
    if (c == 0xB5) return 0x39C;  // micro sign -> capital mu
    if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    return c;
  }
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131) return U'I';  // dotless i
    if (c == 0x17F) return U'S';  // long s
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x138 || c == 0x149) return c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
  if (c == 0x3C2) return 0x3A3;                                 // final sigma
  if (c >= 0x3AC && c <= 0x3AF) {
    static constexpr char32_t kTonos[] = {0x386, 0x388, 0x389, 0x38A};
    return kTonos[c - 0x3AC];
  }
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD) return 0x38E;
  if (c == 0x3CE) return 0x38F;
  if (c >= 0x430 && c <= 0x44F) return c - 32;   // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c >= 0x460 && c <= 0x4FF && c != 0x482 && !(c >= 0x483 && c <= 0x489)) {
    if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x4CF) return 0x4C0;
    return (c % 2 == 1) ? c - 1 : c;
  }
  return c;
}

char32_t ToLowerInvariant(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  if (c < 0x100) {
    if ((c >= 0xC0 && c <= 0xDE) && c != 0xD7) return c + 32;
    return c;
  }
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return U'i';  // capital I with dot
    if (c == 0x178) return 0xFF;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E) return 0x3CD;
  if (c == 0x38F) return 0x3CE;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x460 && c <= 0x4FF && c != 0x482 && !(c >= 0x483 && c <= 0x489)) {
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x4CF) return c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  return c;
}

namespace {

template <char32_t (*Map)(char32_t)>
std::string MapText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(Map(b)));
      ++i;
      continue;
    }
    size_t start = i;
    char32_t c = DecodeOne(text, i);
    if (c == kReplacementChar && i == start + 1) {
      // Keep bytes that are not valid UTF-8 as they were.
      out.push_back(static_cast<char>(b));
      continue;
    }
    AppendUtf8(out, Map(c));
  }
  return out;
}

}  // namespace

std::string ToUpperInvariant(std::string_view text) {
  return MapText<static_cast<char32_t (*)(char32_t)>(&ToUpperInvariant)>(text);
}

std::string ToLowerInvariant(std::string_view text) {
  return MapText<static_cast<char32_t (*)(char32_t)>(&ToLowerInvariant)>(text);
}

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = ToUpperInvariant(DecodeOne(a, i));
    char32_t cb = ToUpperInvariant(DecodeOne(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  return CompareOrdinalIgnoreCase(a, b) == 0;
}

// ---------------------------------------------------------------------------
// Trimming, splitting, joining

namespace {

// Byte offset after the leading white space.
size_t LeadingSpaceEnd(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t next = i;
    if (!IsWhiteSpace(DecodeOne(text, next))) break;
    i = next;
  }
  return i;
}

// Byte offset where the trailing white space starts.
size_t TrailingSpaceStart(std::string_view text) {
  size_t end = 0;
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = DecodeOne(text, i);
    if (!IsWhiteSpace(c)) end = i;
  }
  return end;
}

}  // namespace

std::string TrimStart(std::string_view text) { return std::string(text.substr(LeadingSpaceEnd(text))); }

std::string TrimEnd(std::string_view text) { return std::string(text.substr(0, TrailingSpaceStart(text))); }

std::string Trim(std::string_view text) {
  size_t start = LeadingSpaceEnd(text);
  size_t end = TrailingSpaceStart(text);
  if (end <= start) return std::string();
  return std::string(text.substr(start, end - start));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

std::vector<std::string> SplitAny(std::string_view text, std::string_view separators) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (separators.find(text[i]) != std::string_view::npos) {
      pieces.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

std::string Join(std::string_view separator, const std::vector<std::string>& pieces) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(pieces[i]);
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool EndsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(from, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

// ---------------------------------------------------------------------------
// Stable hash

int32_t StableHashUtf16(std::u16string_view units) {
  // The characters are read two at a time as little-endian
  // 32-bit words, with the terminating zero character filling the last
  // half-word of an odd-length text.
  auto word = [&](size_t k) -> uint32_t {
    uint32_t lo = k < units.size() ? units[k] : 0;
    uint32_t hi = k + 1 < units.size() ? units[k + 1] : 0;
    return lo | (hi << 16);
  };
  auto step = [](uint32_t h, uint32_t w) -> uint32_t {
    // (h << 5) + h + (h >> 27), the last an arithmetic shift of a signed word.
    const uint32_t shifted = static_cast<uint32_t>(static_cast<int32_t>(h) >> 27);
    return ((h << 5) + h + shifted) ^ w;
  };
  uint32_t hash1 = (5381u << 16) + 5381u;
  uint32_t hash2 = hash1;
  int64_t len = static_cast<int64_t>(units.size());
  size_t k = 0;
  while (len > 2) {
    hash1 = step(hash1, word(k));
    hash2 = step(hash2, word(k + 2));
    k += 4;
    len -= 4;
  }
  if (len > 0) hash1 = step(hash1, word(k));
  return static_cast<int32_t>(hash1 + hash2 * 1566083941u);
}

int32_t StableHash(std::string_view text) { return StableHashUtf16(Utf8ToUtf16(text)); }

}  // namespace classlib
