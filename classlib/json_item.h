#pragma once
// Dynamically typed values of the settings trees, saved matches and commands.
//
// JsonItem is a cheap handle: copying it shares the underlying node. Scalars
// never change once made; lists and maps are mutable and shared by every
// handle that refers to them (copy a tree with JsonValue::DeepCopy to get an
// independent one). Reading one tree from several threads is safe as long as
// nobody changes it meanwhile; nothing locks.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classlib/errors.h"

namespace classlib {

enum class JsonKind {
  Null,
  Text,
  Bool,
  Int32,
  Float,
  Double,
  Decimal,
  List,
  TextList,
  Object,
  AnyMap,
};

// Name of a kind as the describers and error messages write it.
const char* JsonKindName(JsonKind kind);

// A decimal number: sign, 96-bit magnitude and a scale of 0..28 (the value is
// magnitude / 10^scale). Made by the parser for every number.
class JsonDecimal {
 public:
  static constexpr int kMaxScale = 28;

  JsonDecimal() = default;
  // Exact value of a 64-bit integer.
  static JsonDecimal FromInt64(int64_t value);
  // The value with 15 significant digits nearest to the double; raises
  // classlib::OverflowError when the magnitude reaches 2^96 or the value is
  // not finite. Magnitudes below 10^-28 round to zero.
  static JsonDecimal FromDouble(double value);
  // Raw parts; magnitude must be below 2^96 and scale in 0..28
  // (classlib::ArgumentOutOfRangeError otherwise).
  static JsonDecimal FromParts(bool negative, uint64_t low, uint32_t high, int scale);

  bool IsNegative() const { return negative_; }
  int Scale() const { return scale_; }
  uint64_t Low() const { return low_; }
  uint32_t High() const { return high_; }
  bool IsZero() const { return low_ == 0 && high_ == 0; }

  // Whether the value is a whole number.
  bool IsIntegral() const;
  // The whole value when it is integral and fits, else nothing.
  std::optional<int64_t> ToInt64() const;
  std::optional<int32_t> ToInt32() const;
  // Nearest double (correctly rounded from the decimal text).
  double ToDouble() const;
  // Plain decimal text with the full stop, e.g. "-12", "0.1", "1.50".
  std::string ToString() const;

  // Numeric equality (1.5 == 1.50).
  friend bool operator==(const JsonDecimal& a, const JsonDecimal& b);

 private:
  bool negative_ = false;
  uint64_t low_ = 0;
  uint32_t high_ = 0;
  int scale_ = 0;
};

class JsonList;
class JsonObject;
class TextList;
class JsonAnyMap;

namespace detail {
struct JsonNode;
}

class JsonItem {
 public:
  // The absent value (JSON null).
  JsonItem() = default;
  JsonItem(std::nullptr_t) {}
  JsonItem(const char* text);
  JsonItem(std::string text);
  JsonItem(std::string_view text);
  JsonItem(bool value);
  JsonItem(int32_t value);
  JsonItem(double value);
  JsonItem(const JsonDecimal& value);
  JsonItem(const JsonList& list);
  JsonItem(const JsonObject& object);
  JsonItem(const TextList& list);
  JsonItem(const JsonAnyMap& map);
  // Other integer and float widths must pick their kind explicitly.
  JsonItem(int64_t) = delete;
  JsonItem(uint32_t) = delete;
  JsonItem(uint64_t) = delete;
  JsonItem(float) = delete;

  static JsonItem Float(float value);
  // A 64-bit integer is held as an exact decimal.
  static JsonItem Long(int64_t value);

  JsonKind Kind() const;
  bool IsNull() const { return node_ == nullptr; }
  bool IsText() const { return Kind() == JsonKind::Text; }
  bool IsBool() const { return Kind() == JsonKind::Bool; }
  bool IsInt32() const { return Kind() == JsonKind::Int32; }
  bool IsDouble() const { return Kind() == JsonKind::Double; }
  bool IsDecimal() const { return Kind() == JsonKind::Decimal; }
  bool IsList() const { return Kind() == JsonKind::List; }
  bool IsObject() const { return Kind() == JsonKind::Object; }
  bool IsTextList() const { return Kind() == JsonKind::TextList; }
  bool IsAnyMap() const { return Kind() == JsonKind::AnyMap; }

  // Exact-kind accessors; classlib::InvalidCastError on another kind.
  const std::string& AsText() const;
  bool AsBool() const;
  int32_t AsInt32() const;
  float AsFloat() const;
  double AsDouble() const;
  const JsonDecimal& AsDecimal() const;
  JsonList AsList() const;
  JsonObject AsObject() const;
  TextList AsTextList() const;
  JsonAnyMap AsAnyMap() const;

  // Numeric reads used by the typed getters: a 32-bit integer, or a decimal
  // that is integral and in range. Nothing otherwise.
  std::optional<int32_t> ReadInt32() const;
  std::optional<int64_t> ReadInt64() const;
  // A double, or any decimal (so numbers read back from text keep their
  // value). A 32-bit integer is not a double.
  std::optional<double> ReadDouble() const;

  // Whether both handles refer to the same node (or are both null).
  bool SameAs(const JsonItem& other) const { return node_ == other.node_; }
  // Structural equality: same kind and equal content, recursively.
  friend bool operator==(const JsonItem& a, const JsonItem& b);

 private:
  friend class JsonList;
  friend class JsonObject;
  friend class TextList;
  friend class JsonAnyMap;
  explicit JsonItem(std::shared_ptr<detail::JsonNode> node) : node_(std::move(node)) {}
  std::shared_ptr<detail::JsonNode> node_;
};

// Ordered list of items. A default-constructed JsonList is a new empty list.
// Note: JsonList{other_list} makes a one-element list holding other_list
// (the braces pick the element-list constructor); copy with = or ().
class JsonList {
 public:
  JsonList();
  JsonList(std::initializer_list<JsonItem> items);

  size_t Size() const;
  bool Empty() const { return Size() == 0; }
  // classlib::IndexOutOfRangeError when out of range.
  const JsonItem& At(size_t index) const;
  const JsonItem& operator[](size_t index) const { return At(index); }
  void Set(size_t index, JsonItem item);
  void Add(JsonItem item);
  const std::vector<JsonItem>& Items() const;
  std::vector<JsonItem>::const_iterator begin() const { return Items().begin(); }
  std::vector<JsonItem>::const_iterator end() const { return Items().end(); }
  bool SameAs(const JsonList& other) const { return node_ == other.node_; }

 private:
  friend class JsonItem;
  explicit JsonList(std::shared_ptr<detail::JsonNode> node) : node_(std::move(node)) {}
  std::shared_ptr<detail::JsonNode> node_;
};

// Ordered list of texts (for example move texts).
class TextList {
 public:
  TextList();
  TextList(std::initializer_list<std::string> items);
  explicit TextList(std::vector<std::string> items);

  size_t Size() const;
  const std::string& At(size_t index) const;
  const std::string& operator[](size_t index) const { return At(index); }
  void Add(std::string text);
  const std::vector<std::string>& Items() const;
  std::vector<std::string>::const_iterator begin() const { return Items().begin(); }
  std::vector<std::string>::const_iterator end() const { return Items().end(); }

 private:
  friend class JsonItem;
  explicit TextList(std::shared_ptr<detail::JsonNode> node) : node_(std::move(node)) {}
  std::shared_ptr<detail::JsonNode> node_;
};

// Text-keyed map enumerated in first-insertion order. Storing under an
// existing key replaces the value and keeps the key's place. A
// default-constructed JsonObject is a new empty map.
class JsonObject {
 public:
  using Entry = std::pair<std::string, JsonItem>;

  JsonObject();
  JsonObject(std::initializer_list<Entry> entries);

  size_t Size() const;
  bool Empty() const { return Size() == 0; }
  bool Contains(std::string_view key) const;
  // The stored value, or nullptr when the key is absent.
  const JsonItem* Find(std::string_view key) const;
  // The stored value; classlib::KeyNotFoundError when the key is absent.
  const JsonItem& At(std::string_view key) const;
  // The stored value, or the absent value when the key is absent.
  JsonItem GetOrNull(std::string_view key) const;
  void Set(std::string_view key, JsonItem value);
  const std::vector<Entry>& Entries() const;
  std::vector<Entry>::const_iterator begin() const { return Entries().begin(); }
  std::vector<Entry>::const_iterator end() const { return Entries().end(); }
  bool SameAs(const JsonObject& other) const { return node_ == other.node_; }

 private:
  friend class JsonItem;
  explicit JsonObject(std::shared_ptr<detail::JsonNode> node) : node_(std::move(node)) {}
  std::shared_ptr<detail::JsonNode> node_;
};

// Map whose keys are items of any kind (compared structurally), in insertion
// order.
class JsonAnyMap {
 public:
  using Entry = std::pair<JsonItem, JsonItem>;

  JsonAnyMap();

  size_t Size() const;
  const JsonItem* Find(const JsonItem& key) const;
  void Set(JsonItem key, JsonItem value);
  const std::vector<Entry>& Entries() const;

 private:
  friend class JsonItem;
  explicit JsonAnyMap(std::shared_ptr<detail::JsonNode> node) : node_(std::move(node)) {}
  std::shared_ptr<detail::JsonNode> node_;
};

}  // namespace classlib
