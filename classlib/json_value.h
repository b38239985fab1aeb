#pragma once
// Reading, writing and changing trees of JsonItem values.
//
// Reading: Parse turns JSON text into a tree (leniently: commas are optional
// and only the first value of a text is read). The getters run a deep key
// search (a map's own entry first, then its values in order, depth first)
// and take exactly their own kind; numbers read from text (decimals) are
// accepted by the numeric getters, so values written and read back keep
// their meaning.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "classlib/errors.h"
#include "classlib/json_item.h"

namespace classlib {

// Every failure of the JSON parser. It is a format error, so callers that
// catch bad input in general catch it too.
class JsonParseException : public classlib::FormatError {
 public:
  explicit JsonParseException(const std::string& message) : classlib::FormatError(message) {}
};

// Conversion of one list element for JsonValue::GetList<T>.
template <typename T>
struct JsonCast;

class JsonValue {
 public:
  JsonValue() = delete;

  // Deepest nesting of lists and maps the parser accepts.
  static constexpr int kMaxDepth = 256;

  // --- parsing ---------------------------------------------------------
  // The tree, or the absent value when the text is empty or cannot be parsed
  // (the failure goes to standard output, the input text to the log).
  static JsonItem Parse(std::string_view text);
  // As Parse, but raises the failure (JsonParseException, or
  // classlib::OverflowError for a number out of range). The empty text is a
  // failure here.
  static JsonItem ParseOrThrow(std::string_view text);
  // The top-level map, or nothing (a non-map top level is a failure).
  static std::optional<JsonObject> ParseObject(std::string_view text);

  // --- deep lookup and typed getters -------------------------------------
  static JsonItem Get(const JsonItem& node, std::string_view key);
  static bool HasKey(const JsonItem& node, std::string_view key);

  static bool GetBool(const JsonItem& node, std::string_view key, bool fallback);
  static int32_t GetInt(const JsonItem& node, std::string_view key, int32_t fallback);
  static int64_t GetLong(const JsonItem& node, std::string_view key, int64_t fallback);
  static double GetDouble(const JsonItem& node, std::string_view key, double fallback);
  static std::string GetString(const JsonItem& node, std::string_view key, std::string_view fallback);

  // The found item when it has the getter's kind, else the value stored
  // directly under the key in the defaults map. Raise
  // classlib::NullReferenceError when defaults is absent,
  // classlib::KeyNotFoundError when it lacks the key and
  // classlib::InvalidCastError when its value has the wrong kind.
  static bool GetBoolOr(const JsonItem& node, std::string_view key, const JsonItem& defaults);
  static int32_t GetIntOr(const JsonItem& node, std::string_view key, const JsonItem& defaults);
  static int64_t GetLongOr(const JsonItem& node, std::string_view key, const JsonItem& defaults);
  static double GetDoubleOr(const JsonItem& node, std::string_view key, const JsonItem& defaults);
  // The default may also be the absent value, which reads as the empty text.
  static std::string GetStringOr(const JsonItem& node, std::string_view key, const JsonItem& defaults);

  // The found list's elements converted to T (a single found item gives a
  // one-element list). With defaults, a missing key falls back to the
  // defaults map (which must hold it); without, a missing key gives nothing.
  // classlib::InvalidCastError for a TextList or an element of another kind.
  // T is one of JsonItem, std::string, bool, int32_t, int64_t, double.
  template <typename T>
  static std::optional<std::vector<T>> GetList(const JsonItem& node, std::string_view key,
                                               const JsonItem* defaults = nullptr);

  // The same as GetList<T> (the name used elsewhere).
  template <typename T>
  static std::optional<std::vector<T>> Get(const JsonItem& node, std::string_view key,
                                           const JsonItem* defaults = nullptr) {
    return GetList<T>(node, key, defaults);
  }

  // Path lookup: the path is split at every backslash and full stop; each
  // piece must be a key of the current map.
  static JsonItem GetByPath(const JsonItem& node, std::string_view path);
  // As GetByPath, falling back to the defaults map's entry under the whole
  // path; classlib::NotSupportedError when the defaults lack the path.
  static JsonItem GetByPathOr(const JsonItem& node, std::string_view path, const JsonItem& defaults);
  static JsonItem StepByKey(const JsonItem& node, std::string_view key);

  // --- writers -----------------------------------------------------------
  // Both writers write numbers that the parser reads back: doubles with 15
  // and floats with 7 significant digits (capped in magnitude below 2^96, the
  // parser's limit; not-a-number and the infinities as null), decimals as the
  // parser made them (whole numbers beyond the 64-bit range in the exponent
  // form; a decimal with more than 15 significant digits that is not a 64-bit
  // whole number rounded to 15).
  //
  // Indented JSON: line feeds and tabs, every container on a line of its own
  // (the text of a container starts with a line feed).
  static std::string Serialize(const JsonItem& item);
  // Compact JSON without white space.
  static std::string ToText(const JsonItem& item);
  // JSON string escaping (without the surrounding quotation marks).
  static std::string EscapeText(std::string_view text);

  // --- tree operations -----------------------------------------------------
  // Stores the item under the first occurrence of the key (deep search);
  // whether a value was replaced.
  static bool SetDeep(const JsonItem& node, std::string_view key, const JsonItem& item);
  // Merges b into a (in place for lists and maps); the second tree wins where
  // the kinds differ. classlib::NotSupportedError for float, double,
  // decimal, TextList or JsonAnyMap as b; classlib::InvalidCastError when a
  // TextList meets a list.
  static JsonItem Merge(const JsonItem& a, const JsonItem& b);
  // Merge of two maps; either may be absent. classlib::InvalidCastError when
  // the result is not a map.
  static JsonItem MergeObjects(const JsonItem& a, const JsonItem& b);
  // Lists and maps are copied, everything else shared.
  static JsonItem DeepCopy(const JsonItem& item);
  static JsonObject DeepCopyObject(const JsonItem& item);  // InvalidCastError if not a map
  static JsonList DeepCopyList(const JsonItem& item);      // InvalidCastError if not a list

  // --- describers and small text builders ---------------------------------
  // Shape of a value: a JsonAnyMap as entries of name, type and value; a
  // list of shapes; texts quoted; integers and booleans as words; the absent
  // value as "null"; other kinds (a JsonObject included) as the empty text.
  static std::string DescribeShape(const JsonItem& item);
  // One JSON string pair: "\"" + name + "\":\"" + value + "\"" (texts used
  // as they are, not escaped).
  static std::string FormatKeyValue(std::string_view name, std::string_view value);
  // "\"" + name + "\":" + True/False (capital initial).
  static std::string FormatBoolPair(std::string_view name, bool value);
  static std::string FormatIntPair(std::string_view name, int32_t value);
  // "{" + texts joined by "," + "}" (texts used as they are).
  static std::string BraceJoin(const std::vector<std::string>& texts);
  static std::string BracketJoin(const std::vector<std::string>& texts);

  // Literals of the describers, for callers that compare against them.
  static constexpr std::string_view kQuote = "\"";
  static constexpr std::string_view kPairSeparator = "\":\"";
  static constexpr std::string_view kBarePairSeparator = "\":";
  static constexpr std::string_view kNoKindWord = "none";
  static constexpr std::string_view kNoDefaultLiteral = " has no default value";
};

template <>
struct JsonCast<JsonItem> {
  static JsonItem From(const JsonItem& item) { return item; }
};
template <>
struct JsonCast<std::string> {
  static std::string From(const JsonItem& item) {
    if (item.IsNull()) return std::string();
    return item.AsText();
  }
};
template <>
struct JsonCast<bool> {
  static bool From(const JsonItem& item) { return item.AsBool(); }
};
template <>
struct JsonCast<int32_t> {
  static int32_t From(const JsonItem& item) {
    if (auto v = item.ReadInt32()) return *v;
    throw classlib::InvalidCastError(std::string("Cannot read a 32-bit integer from ") +
                                     JsonKindName(item.Kind()));
  }
};
template <>
struct JsonCast<int64_t> {
  static int64_t From(const JsonItem& item) {
    if (auto v = item.ReadInt64()) return *v;
    throw classlib::InvalidCastError(std::string("Cannot read a 64-bit integer from ") +
                                     JsonKindName(item.Kind()));
  }
};
template <>
struct JsonCast<double> {
  static double From(const JsonItem& item) {
    if (auto v = item.ReadDouble()) return *v;
    throw classlib::InvalidCastError(std::string("Cannot read a double from ") +
                                     JsonKindName(item.Kind()));
  }
};

template <typename T>
std::optional<std::vector<T>> JsonValue::GetList(const JsonItem& node, std::string_view key,
                                                 const JsonItem* defaults) {
  JsonItem found = Get(node, key);
  if (found.IsNull()) {
    if (defaults == nullptr) return std::nullopt;
    if (defaults->IsNull()) throw classlib::NullReferenceError("No defaults for key " + std::string(key));
    found = defaults->AsObject().At(key);
  }
  std::vector<T> result;
  if (found.IsList()) {
    for (const JsonItem& element : found.AsList()) result.push_back(JsonCast<T>::From(element));
  } else if (found.IsTextList()) {
    throw classlib::InvalidCastError("A text list cannot be read as a list of items: " + std::string(key));
  } else {
    result.push_back(JsonCast<T>::From(found));
  }
  return result;
}

}  // namespace classlib
