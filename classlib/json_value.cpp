/*
 * Turns JSON text into trees of JsonItem values and back, and looks up, changes, merges and
 * describes such trees. Text enters through JsonParser, and the parse entry points that do not
 * raise turn a failure into an absent result after reporting it. The typed getters rest on one
 * deep key search, and the path getters step through one map at a time instead. Two recursive
 * writers, indented and compact, share the number and quoting helpers, which keep numbers within
 * what the parser can read back. Setting and merging work in place: a map or list taken out of an
 * item shares its storage with the tree.
 */
#include "classlib/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "classlib/formats.h"
#include "classlib/log.h"
#include "classlib/json_parser.h"

namespace classlib {
namespace {

constexpr const char* kUnsupportedKindLead = "Cannot merge a value of kind ";
constexpr const char* kUnsupportedKindSeparator = ": ";
constexpr const char* kOtherKindLead = "Writing a value of kind ";
constexpr const char* kOtherKindTail = " as compact text by its own text";
// Member names that DescribeShape writes for each entry of a map of any keys.
constexpr const char* kNameKey = "name";
constexpr const char* kTypeKey = "type";
constexpr const char* kValueKey = "value";
constexpr const char* kTrueWord = "true";
constexpr const char* kFalseWord = "false";

// One mutex serves every call, so failure lines from several threads do not mix. The stream is
// flushed after each line.
void WriteStdout(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  std::cout << line << std::endl;
}

// Tested from the narrow type to the broad one: an exception that also derives from a class
// further down would otherwise be reported under the broader name.
const char* FailureKind(const std::exception& e) {
  if (dynamic_cast<const JsonParseException*>(&e)) return "JsonParseException";
  if (dynamic_cast<const classlib::OverflowError*>(&e)) return "OverflowError";
  if (dynamic_cast<const classlib::Error*>(&e)) return "Error";
  return "Exception";
}

void ReportParseFailure(const std::exception& e, std::string_view text) {
  WriteStdout(std::string(FailureKind(e)) + ": " + e.what());
  classlib::Log::Info(text);
}

// Called only once the node has failed to supply a value in the typed getters, so absent defaults
// raise nothing there while the node answers. GetByPathOr calls it first and is stricter.
const JsonObject RequireDefaults(const JsonItem& defaults, std::string_view key) {
  if (defaults.IsNull()) throw classlib::NullReferenceError("No defaults given for key '" + std::string(key) + "'");
  return defaults.AsObject();
}

// Marked as not returning because ReadOr ends with this call and has no value to return after it.
[[noreturn]] void WrongDefaultKind(std::string_view key, const JsonItem& value, const char* wanted) {
  throw classlib::InvalidCastError("The default for key '" + std::string(key) + "' is " +
                                   JsonKindName(value.Kind()) + ", not " + wanted);
}

// The number the reader finds under the key, else the one it finds in the
// defaults (read directly, not searched): the number getters with defaults.
template <typename T>
T ReadOr(const JsonItem& node, std::string_view key, const JsonItem& defaults,
         std::optional<T> (JsonItem::*read)() const, const char* wanted) {
  // The search settles on one item before its kind is tested. If the reader refuses that item, the
  // defaults are used and no later occurrence of the key is tried: {"n":"x"} with defaults {"n":3}
  // reads as 3.
  if (auto v = (JsonValue::Get(node, key).*read)()) return *v;
  const JsonItem& value = RequireDefaults(defaults, key).At(key);
  if (auto v = (value.*read)()) return *v;
  WrongDefaultKind(key, value, wanted);
}

// Numbers are written so that the parser reads them back. The parser holds
// every number as a decimal: integer tokens exactly within the signed 64-bit
// range, any other token as its double rounded to 15 significant digits, with
// a magnitude below 2^96 and at most 28 decimal places.
constexpr double kDecimalLimit = 0x1p96;

// A float or double with the given significant digits. Its magnitude is
// capped just below the decimal limit (a larger number cannot be read back, and
// the file around it would be lost), and zero has no sign (neither has a
// decimal).
template <typename Number>
std::string FloatingText(Number value, int digits, const char* largest) {
  // JSON has no words for these values.
  if (!std::isfinite(value)) return "null";
  // Negative zero also compares equal to zero, so this line keeps "-0" out of the text.
  if (value == 0) return "0";
  // The limit is tested on the text read back, not on the value itself, because the rounded text
  // is what the parser will see. Rounding can raise a number: the largest double becomes
  // 1.79769313486232E+308 at 15 digits, which no longer fits a double. The read then fails as out
  // of range, and the size of the original value tells huge from tiny.
  const std::string text = classlib::FormatGeneral(value, digits);
  double back = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
  // Out of the double's range the text is huge or tiny; tiny reads as zero.
  const bool huge =
      read.ec == std::errc::result_out_of_range ? std::fabs(value) > 1 : std::fabs(back) >= kDecimalLimit;
  if (!huge) return text;
  // The sign survives the cap: a double of -1e30 is written as -7.92281625142643E+28.
  return std::string(value < 0 ? "-" : "") + largest;
}

// The significant digits of a decimal's text (without leading and trailing
// zeros).
size_t SignificantDigits(std::string_view text) {
  // Counts from the first nonzero digit to the last, zeros between them included and the point
  // left out: "0.0120" gives 2, "100.5" gives 4 and "1200" gives 2. Text without a nonzero digit
  // gives 0.
  const size_t first = text.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  const size_t last = text.find_last_of("123456789");
  size_t count = 0;
  for (size_t i = first; i <= last; ++i) count += text[i] != '.';
  return count;
}

// A decimal as the parser reads it back: whole numbers of the 64-bit range
// as integer tokens (exact), others of up to 15 significant digits exactly
// (the parser makes only these), in the exponent form when they are whole (a
// plain integer token beyond the 64-bit range is refused). A decimal made
// with more digits is written with the 15 that the parser keeps.
std::string DecimalText(const JsonDecimal& value) {
  // The order matters. Whole numbers in range leave here with all their digits, even beyond 15, so
  // 1234567890123456789 stays exact. Only fractions and larger whole numbers reach the digit test
  // below.
  if (const auto whole = value.ToInt64()) return std::to_string(*whole);
  const std::string text = value.ToString();
  // A scale of 0 at this point means a whole number beyond the 64-bit range, whose plain digits
  // the parser would refuse. It therefore goes on to the exponent form however few significant
  // digits it has.
  if (value.Scale() > 0 && SignificantDigits(text) <= 15) return text;
  return classlib::FormatGeneral(value.ToDouble(), 15);
}

// Each cap is the decimal limit, about 7.92281625142643376E+28, cut to the digits of its kind: 7
// for float, 15 for double. Both cuts round down, so the capped text stays below the limit. The
// writers call this for the four number kinds only, so the empty result never reaches their
// output.
std::string NumberText(const JsonItem& item) {
  switch (item.Kind()) {
    case JsonKind::Int32: return std::to_string(item.AsInt32());
    case JsonKind::Float: return FloatingText(item.AsFloat(), 7, "7.922816E+28");
    case JsonKind::Double: return FloatingText(item.AsDouble(), 15, "7.92281625142643E+28");
    case JsonKind::Decimal: return DecimalText(item.AsDecimal());
    default: return std::string();
  }
}

// Escapes first and adds the outer quotation marks afterwards, so those two marks are not escaped
// themselves.
std::string Quoted(std::string_view text) { return "\"" + JsonValue::EscapeText(text) + "\""; }

// JSON keys are texts: a map's other keys are written as their compact text.
const std::string& KeyText(const std::string& key) { return key; }
// A text key is returned bare because the caller quotes it. Sent through ToText it would arrive
// with quotation marks already on, and Quoted would escape them into the key.
std::string KeyText(const JsonItem& key) { return key.IsText() ? key.AsText() : JsonValue::ToText(key); }

// Declared ahead because the member writers below and these two functions call each other for
// nested values.
void WriteValue(std::string& out, const std::string& prefix, const JsonItem& item);
void WriteCompact(std::string& out, const JsonItem& item);

// The members of an object or of a map of any keys, one a line.
template <typename Entries>
void WriteMembers(std::string& out, const std::string& prefix, const Entries& entries) {
  // The line feed comes before the brace, so a nested map opens on the line after its key. A map
  // holding a = 1 gives a line feed, "{", a line feed, a tab, "a":1, a line feed and "}". The two
  // KeyText overloads let the same template serve both kinds of map.
  out += "\n" + prefix + "{";
  bool first = true;
  for (const auto& [key, value] : entries) {
    if (!first) out += ",";
    first = false;
    out += "\n" + prefix + "\t" + Quoted(KeyText(key)) + ":";
    WriteValue(out, prefix + "\t", value);
  }
  out += "\n" + prefix + "}";
}

// Same order and comma rule as WriteMembers, with no prefix to carry because nothing is indented.
template <typename Entries>
void WriteCompactMembers(std::string& out, const Entries& entries) {
  out += "{";
  bool first = true;
  for (const auto& [key, value] : entries) {
    if (!first) out += ",";
    first = false;
    out += Quoted(KeyText(key)) + ":";
    WriteCompact(out, value);
  }
  out += "}";
}

void WriteValue(std::string& out, const std::string& prefix, const JsonItem& item) {
  switch (item.Kind()) {
    case JsonKind::Null: out += "null"; return;
    case JsonKind::Object: WriteMembers(out, prefix, item.AsObject()); return;
    case JsonKind::AnyMap: WriteMembers(out, prefix, item.AsAnyMap().Entries()); return;
    case JsonKind::List: {
      out += "\n" + prefix + "[";
      bool first = true;
      for (const JsonItem& element : item.AsList()) {
        if (!first) out += ",";
        first = false;
        // Elements stand at the list's own indentation, while a container among them is written
        // one tab deeper. Such a container starts with its own line feed, so a line with nothing
        // but the indentation comes before it.
        out += "\n" + prefix;
        WriteValue(out, prefix + "\t", element);
      }
      out += "\n" + prefix + "]";
      return;
    }
    case JsonKind::TextList: {
      out += "\n" + prefix + "[";
      bool first = true;
      for (const std::string& element : item.AsTextList()) {
        if (!first) out += ",";
        first = false;
        out += "\n" + prefix + Quoted(element);
      }
      out += "\n" + prefix + "]";
      return;
    }
    case JsonKind::Text: out += Quoted(item.AsText()); return;
    case JsonKind::Bool: out += item.AsBool() ? "true" : "false"; return;
    case JsonKind::Int32:
    case JsonKind::Float:
    case JsonKind::Double:
    case JsonKind::Decimal: out += NumberText(item); return;
  }
}

void WriteCompact(std::string& out, const JsonItem& item) {
  switch (item.Kind()) {
    case JsonKind::Null: out += "null"; return;
    case JsonKind::Object: WriteCompactMembers(out, item.AsObject()); return;
    case JsonKind::List: {
      out += "[";
      bool first = true;
      for (const JsonItem& element : item.AsList()) {
        if (!first) out += ",";
        first = false;
        WriteCompact(out, element);
      }
      out += "]";
      return;
    }
    case JsonKind::TextList: {
      out += "[";
      bool first = true;
      for (const std::string& element : item.AsTextList()) {
        if (!first) out += ",";
        first = false;
        out += Quoted(element);
      }
      out += "]";
      return;
    }
    case JsonKind::Text: out += Quoted(item.AsText()); return;
    case JsonKind::Bool: out += item.AsBool() ? "true" : "false"; return;
    case JsonKind::Int32:
    case JsonKind::Float:
    case JsonKind::Double:
    case JsonKind::Decimal: out += NumberText(item); return;
    // This kind is written like an object, but with a warning in the log. Serialize writes it
    // without one.
    case JsonKind::AnyMap: {
      classlib::Log::Warning(std::string(kOtherKindLead) + JsonKindName(item.Kind()) + kOtherKindTail);
      WriteCompactMembers(out, item.AsAnyMap().Entries());
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Parsing

JsonItem JsonValue::ParseOrThrow(std::string_view text) {
  JsonParser parser(text);
  return parser.ParseValue();
}

JsonItem JsonValue::Parse(std::string_view text) {
  // Empty text returns quietly, with nothing printed or logged. ParseObject has no such shortcut,
  // so there the empty text is reported as a failure.
  if (text.empty()) return JsonItem();
  try {
    return ParseOrThrow(text);
  } catch (const std::exception& e) {
    ReportParseFailure(e, text);
    return JsonItem();
  }
}

std::optional<JsonObject> JsonValue::ParseObject(std::string_view text) {
  try {
    JsonItem item = ParseOrThrow(text);
    if (!item.IsObject()) {
      // Raised inside the function's own try block, so a text such as [1] is reported in the same
      // way as a syntax error and gives nothing. An empty map is still a result, which lets
      // callers tell it from a failure.
      throw JsonParseException(std::string("The text holds ") + JsonKindName(item.Kind()) + ", not an object");
    }
    return item.AsObject();
  } catch (const std::exception& e) {
    ReportParseFailure(e, text);
    return std::nullopt;
  }
}

// ---------------------------------------------------------------------------
// Lookup and getters

JsonItem JsonValue::Get(const JsonItem& node, std::string_view key) {
  switch (node.Kind()) {
    case JsonKind::Object: {
      const JsonObject object = node.AsObject();
      // A map's own entry ends the search in that map even when it holds null. The loops around it
      // take null as not found and go on: in {"a":{"k":null},"b":{"k":2}} the key k gives 2, but
      // in {"k":null,"b":{"k":2}} it gives null.
      if (const JsonItem* found = object.Find(key)) return *found;
      for (const auto& entry : object) {
        JsonItem result = Get(entry.second, key);
        if (!result.IsNull()) return result;
      }
      return JsonItem();
    }
    case JsonKind::List: {
      for (const JsonItem& element : node.AsList()) {
        JsonItem result = Get(element, key);
        if (!result.IsNull()) return result;
      }
      return JsonItem();
    }
    // Text lists and maps of any keys are not searched, so keys inside them are not found.
    default: return JsonItem();
  }
}

// A key that is present but holds null counts as missing, since Get gives the same answer for
// both.
bool JsonValue::HasKey(const JsonItem& node, std::string_view key) { return !Get(node, key).IsNull(); }

// The first occurrence decides. If it is not a boolean the fallback is returned, even when a
// boolean stands under the same key deeper in the tree.
bool JsonValue::GetBool(const JsonItem& node, std::string_view key, bool fallback) {
  const JsonItem found = Get(node, key);
  return found.IsBool() ? found.AsBool() : fallback;
}

int32_t JsonValue::GetInt(const JsonItem& node, std::string_view key, int32_t fallback) {
  return Get(node, key).ReadInt32().value_or(fallback);
}

int64_t JsonValue::GetLong(const JsonItem& node, std::string_view key, int64_t fallback) {
  return Get(node, key).ReadInt64().value_or(fallback);
}

double JsonValue::GetDouble(const JsonItem& node, std::string_view key, double fallback) {
  return Get(node, key).ReadDouble().value_or(fallback);
}

std::string JsonValue::GetString(const JsonItem& node, std::string_view key, std::string_view fallback) {
  const JsonItem found = Get(node, key);
  return found.IsText() ? found.AsText() : std::string(fallback);
}

bool JsonValue::GetBoolOr(const JsonItem& node, std::string_view key, const JsonItem& defaults) {
  const JsonItem found = Get(node, key);
  if (found.IsBool()) return found.AsBool();
  const JsonItem& value = RequireDefaults(defaults, key).At(key);
  if (!value.IsBool()) WrongDefaultKind(key, value, "Boolean");
  return value.AsBool();
}

int32_t JsonValue::GetIntOr(const JsonItem& node, std::string_view key, const JsonItem& defaults) {
  return ReadOr(node, key, defaults, &JsonItem::ReadInt32, "Int32");
}

int64_t JsonValue::GetLongOr(const JsonItem& node, std::string_view key, const JsonItem& defaults) {
  return ReadOr(node, key, defaults, &JsonItem::ReadInt64, "Int32");
}

double JsonValue::GetDoubleOr(const JsonItem& node, std::string_view key, const JsonItem& defaults) {
  return ReadOr(node, key, defaults, &JsonItem::ReadDouble, "Double");
}

std::string JsonValue::GetStringOr(const JsonItem& node, std::string_view key, const JsonItem& defaults) {
  const JsonItem found = Get(node, key);
  if (found.IsText()) return found.AsText();
  const JsonItem& value = RequireDefaults(defaults, key).At(key);
  // A null stored in the defaults is accepted here. A key missing from the defaults is a different
  // case and has already raised in At.
  if (value.IsNull()) return std::string();
  if (!value.IsText()) WrongDefaultKind(key, value, "String");
  return value.AsText();
}

// Looks only at the node's own entries, with no deep search. Anything but a map gives null, so a
// path cannot pass through a list.
JsonItem JsonValue::StepByKey(const JsonItem& node, std::string_view key) {
  if (!node.IsObject()) return JsonItem();
  return node.AsObject().GetOrNull(key);
}

JsonItem JsonValue::GetByPath(const JsonItem& node, std::string_view path) {
  if (node.IsNull()) return JsonItem();
  JsonItem current = node;
  size_t start = 0;
  while (true) {
    // The path "a.b\c" is taken as a, b and c. Empty pieces are kept and looked up as the empty
    // key: "a..b" has one in the middle, "a." one at the end, and an empty path is a single empty
    // piece. A key that itself contains a separator cannot be reached this way.
    const size_t at = path.find_first_of("\\.", start);
    const std::string_view piece = path.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    current = StepByKey(current, piece);
    // Once null turns up the result is settled, whether the key was missing or held null, and the
    // remaining pieces are not looked at.
    if (current.IsNull()) return current;
    if (at == std::string_view::npos) return current;
    start = at + 1;
  }
}

JsonItem JsonValue::GetByPathOr(const JsonItem& node, std::string_view path, const JsonItem& defaults) {
  const JsonObject map = RequireDefaults(defaults, path);
  // The defaults map is flat: the whole path, separators included, is one key in it. It is checked
  // before the node is searched, so a path without a default raises even when the node has a value
  // for it.
  const JsonItem* fallback = map.Find(path);
  if (fallback == nullptr) throw classlib::NotSupportedError(std::string(path) + std::string(kNoDefaultLiteral));
  JsonItem found = GetByPath(node, path);
  // A null found in the node gives way to the default, just as a missing path does.
  return found.IsNull() ? *fallback : found;
}

// ---------------------------------------------------------------------------
// Writers

std::string JsonValue::Serialize(const JsonItem& item) {
  std::string out;
  WriteValue(out, std::string(), item);
  return out;
}

std::string JsonValue::ToText(const JsonItem& item) {
  std::string out;
  WriteCompact(out, item);
  return out;
}

std::string JsonValue::EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char ch : text) {
    // Made unsigned so that bytes from 0x80 up, which form multi-byte UTF-8 characters, pass
    // through unchanged. Where char is signed they would be negative and fall under the control
    // character test below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04X", c);
          out += buffer;
        } else {
          out.push_back(ch);
        }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Tree operations

bool JsonValue::SetDeep(const JsonItem& node, std::string_view key, const JsonItem& item) {
  if (node.IsObject()) {
    JsonObject object = node.AsObject();
    // Tests for the key, not for its value, so an entry holding null is replaced too. Get passes
    // over a nested null, so the two can settle on different occurrences. If the key is nowhere in
    // the tree nothing is added and the result is false.
    if (object.Contains(key)) {
      object.Set(key, item);
      return true;
    }
    for (const auto& entry : object) {
      if (SetDeep(entry.second, key, item)) return true;
    }
    return false;
  }
  if (node.IsList()) {
    for (const JsonItem& element : node.AsList()) {
      if (SetDeep(element, key, item)) return true;
    }
  }
  return false;
}

JsonItem JsonValue::Merge(const JsonItem& a, const JsonItem& b) {
  // Returns b itself, not a copy, so a map or list in the result is shared with the second tree.
  // Callers that go on changing one of them need DeepCopy first.
  if (a.IsNull()) return b;
  // An explicit null in the second tree wins: merging {"x":null} into {"x":1} leaves x as null.
  // MergeObjects handles an absent second tree before it gets here and keeps the first.
  if (b.IsNull()) return JsonItem();
  switch (b.Kind()) {
    case JsonKind::Text:
    case JsonKind::Int32:
    case JsonKind::Bool:
    // Numbers read from text are decimals; merging a parsed tree must work.
    case JsonKind::Decimal: return b;
    case JsonKind::List: {
      // Tested before the general kind check below, which would otherwise replace the text list
      // with b and raise nothing.
      if (a.IsTextList()) throw classlib::InvalidCastError("Cannot merge a list into a text list");
      if (!a.IsList()) return b;
      JsonList target = a.AsList();
      const JsonList source = b.AsList();
      for (size_t i = 0; i < source.Size(); ++i) {
        // Lists merge by position, and a shorter b leaves the tail of a alone: [1,2,3] with [9]
        // gives [9,2,3], and [1] with [5,6] gives [5,6].
        if (i < target.Size()) {
          target.Set(i, Merge(target[i], source[i]));
        } else {
          target.Add(source[i]);
        }
      }
      // The changes went through target into the storage that a shares, so a already is the merged
      // list.
      return a;
    }
    case JsonKind::Object: {
      if (!a.IsObject()) return b;
      JsonObject target = a.AsObject();
      const JsonObject source = b.AsObject();
      // Snapshot the keys first: merging may not add keys to target, but the
      // entries vector is read while values are replaced.
      std::vector<std::string> keys;
      keys.reserve(target.Size());
      for (const auto& entry : target) keys.push_back(entry.first);
      for (const std::string& key : keys) {
        // A null pointer means that b lacks the key and the entry stays. A stored null is a real
        // item and reaches Merge, which lets it win.
        if (const JsonItem* other = source.Find(key)) target.Set(key, Merge(target.At(key), *other));
      }
      for (const auto& entry : source) {
        // New entries go in as they are, without passing through Merge. A double under a new key
        // is therefore accepted, while one that meets a value already present raises.
        if (!target.Contains(entry.first)) target.Set(entry.first, entry.second);
      }
      return a;
    }
    default:
      throw classlib::NotSupportedError(std::string(kUnsupportedKindLead) + JsonKindName(b.Kind()) +
                                        kUnsupportedKindSeparator + ToText(b));
  }
}

JsonItem JsonValue::MergeObjects(const JsonItem& a, const JsonItem& b) {
  // With one side absent the other is returned as it is, and its kind is not checked.
  if (a.IsNull()) return b;
  if (b.IsNull()) return a;
  JsonItem result = Merge(a, b);
  // The check follows the merge because a b of another kind replaces a: a map merged with a list
  // gives the list, which is refused here.
  if (!result.IsNull() && !result.IsObject()) {
    throw classlib::InvalidCastError(std::string("The merge gave ") + JsonKindName(result.Kind()) +
                                     ", not an object");
  }
  return result;
}

JsonItem JsonValue::DeepCopy(const JsonItem& item) {
  if (item.IsList()) {
    JsonList copy;
    for (const JsonItem& element : item.AsList()) copy.Add(DeepCopy(element));
    return copy;
  }
  if (item.IsObject()) {
    JsonObject copy;
    for (const auto& [key, value] : item.AsObject()) copy.Set(key, DeepCopy(value));
    return copy;
  }
  // Text lists and maps of any keys also end up here and are returned uncopied, even when they sit
  // inside a copied list or map.
  return item;
}

// The kind is checked only after the copy is made, by AsObject on the result.
JsonObject JsonValue::DeepCopyObject(const JsonItem& item) { return DeepCopy(item).AsObject(); }

JsonList JsonValue::DeepCopyList(const JsonItem& item) { return DeepCopy(item).AsList(); }

// ---------------------------------------------------------------------------
// Describers and builders

std::string JsonValue::DescribeShape(const JsonItem& item) {
  switch (item.Kind()) {
    case JsonKind::Null: return "null";
    case JsonKind::AnyMap: {
      std::string out = "{";
      bool first = true;
      for (const auto& [key, value] : item.AsAnyMap().Entries()) {
        // The names are needed as texts here, so other keys raise. The writers turn such keys into
        // text instead.
        if (!key.IsText()) {
          throw classlib::InvalidCastError(std::string("A shape key must be a text, not ") +
                                           JsonKindName(key.Kind()));
        }
        if (!first) out += ",";
        first = false;
        out += "{";
        out += FormatKeyValue(kNameKey, key.AsText());
        out += ",";
        out += FormatKeyValue(kTypeKey, value.IsNull() ? std::string(kNoKindWord) : JsonKindName(value.Kind()));
        // The value is put together by hand because FormatKeyValue would quote it, and a nested
        // shape must stay bare. A map with the text key a and a null value gives
        // {{"name":"a","type":"none","value":null}}.
        out += ",\"";
        out += kValueKey;
        out += "\":";
        out += DescribeShape(value);
        out += "}";
      }
      out += "}";
      return out;
    }
    case JsonKind::List: {
      std::vector<std::string> parts;
      // The shape of each element becomes one part, so a list of the integer 1 and the text x
      // gives [1,"x"], and an empty list gives [].
      for (const JsonItem& element : item.AsList()) parts.push_back(DescribeShape(element));
      return BracketJoin(parts);
    }
    case JsonKind::Text: return "\"" + item.AsText() + "\"";
    case JsonKind::Int32: return std::to_string(item.AsInt32());
    case JsonKind::Bool: return item.AsBool() ? kTrueWord : kFalseWord;
    default: return std::string();
  }
}

std::string JsonValue::FormatKeyValue(std::string_view name, std::string_view value) {
  std::string out;
  // The quotation marks and the colon add five characters, so the text is built in a single
  // allocation.
  out.reserve(name.size() + value.size() + 6);
  out += kQuote;
  out += name;
  out += kPairSeparator;
  out += value;
  out += kQuote;
  return out;
}

std::string JsonValue::FormatBoolPair(std::string_view name, bool value) {
  // The value follows the colon without quotation marks: "on":True. The writers above use the
  // lower-case words of JSON.
  return std::string(kQuote) + std::string(name) + std::string(kBarePairSeparator) + (value ? "True" : "False");
}

std::string JsonValue::FormatIntPair(std::string_view name, int32_t value) {
  // The number stands bare after the colon, sign included: "n":-3.
  return std::string(kQuote) + std::string(name) + std::string(kBarePairSeparator) + std::to_string(value);
}

// Adds only the braces and commas, so each text must already be a complete member. An empty vector
// gives {}.
std::string JsonValue::BraceJoin(const std::vector<std::string>& texts) {
  std::string out = "{";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ",";
    out += texts[i];
  }
  return out + "}";
}

// The bracket counterpart of BraceJoin, which DescribeShape uses for lists. An empty text still
// takes its place between the commas.
std::string JsonValue::BracketJoin(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ",";
    out += texts[i];
  }
  return out + "]";
}

}  // namespace classlib
