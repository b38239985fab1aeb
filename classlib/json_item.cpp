#include "classlib/json_item.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <variant>

namespace classlib {

using u128 = unsigned __int128;

namespace {

constexpr u128 kDecimalLimit = static_cast<u128>(1) << 96;

u128 Pow10(int n) {
  u128 v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

std::string U128ToString(u128 v) {
  if (v == 0) return "0";
  std::string digits;
  while (v > 0) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return std::string(digits.rbegin(), digits.rend());
}

[[noreturn]] void BadCast(JsonKind actual, const char* wanted) {
  throw classlib::InvalidCastError(std::string("Cannot read ") + JsonKindName(actual) + " as " + wanted);
}

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

const char* JsonKindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Null: return "Null";
    case JsonKind::Text: return "String";
    case JsonKind::Bool: return "Boolean";
    case JsonKind::Int32: return "Int32";
    case JsonKind::Float: return "Single";
    case JsonKind::Double: return "Double";
    case JsonKind::Decimal: return "Decimal";
    case JsonKind::List: return "JsonList";
    case JsonKind::TextList: return "TextList";
    case JsonKind::Object: return "JsonObject";
    case JsonKind::AnyMap: return "JsonAnyMap";
  }
  return "?";
}

// ---------------------------------------------------------------------------
// JsonDecimal

namespace {
u128 Magnitude(const JsonDecimal& d) { return (static_cast<u128>(d.High()) << 64) | d.Low(); }
}  // namespace

JsonDecimal JsonDecimal::FromParts(bool negative, uint64_t low, uint32_t high, int scale) {
  if (scale < 0 || scale > kMaxScale) throw classlib::ArgumentOutOfRangeError("Decimal scale out of range");
  JsonDecimal d;
  d.negative_ = negative && (low != 0 || high != 0);
  d.low_ = low;
  d.high_ = high;
  d.scale_ = scale;
  return d;
}

JsonDecimal JsonDecimal::FromInt64(int64_t value) {
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? (~static_cast<uint64_t>(value) + 1) : static_cast<uint64_t>(value);
  return FromParts(negative, magnitude, 0, 0);
}

JsonDecimal JsonDecimal::FromDouble(double value) {
  if (!std::isfinite(value)) throw classlib::OverflowError("Value was either too large or too small for a Decimal.");
  if (value == 0) return JsonDecimal();
  const bool negative = value < 0;
  // 15 significant digits, correctly rounded: d.dddddddddddddde±x.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  uint64_t digits = 0;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits = digits * 10 + static_cast<uint64_t>(*p - '0');
  }
  const int exponent = std::atoi(p + 1);
  if (exponent >= 29) throw classlib::OverflowError("Value was either too large or too small for a Decimal.");
  int scale = 14 - exponent;
  u128 magnitude = digits;
  if (scale > kMaxScale) {
    const int drop = scale - kMaxScale;
    if (drop > 15) return JsonDecimal();
    const uint64_t divisor = static_cast<uint64_t>(Pow10(drop));
    uint64_t q = digits / divisor;
    const uint64_t r = digits % divisor;
    const uint64_t half = divisor / 2;
    if (r > half || (r == half && (q & 1) != 0)) ++q;
    magnitude = q;
    scale = kMaxScale;
  } else if (scale < 0) {
    magnitude *= Pow10(-scale);
    scale = 0;
  }
  if (magnitude >= kDecimalLimit) throw classlib::OverflowError("Value was either too large or too small for a Decimal.");
  while (scale > 0 && magnitude % 10 == 0) {
    magnitude /= 10;
    --scale;
  }
  return FromParts(negative, static_cast<uint64_t>(magnitude), static_cast<uint32_t>(magnitude >> 64), scale);
}

bool JsonDecimal::IsIntegral() const { return scale_ == 0 || Magnitude(*this) % Pow10(scale_) == 0; }

std::optional<int64_t> JsonDecimal::ToInt64() const {
  if (!IsIntegral()) return std::nullopt;
  const u128 whole = Magnitude(*this) / Pow10(scale_);
  if (negative_) {
    if (whole > static_cast<u128>(1) << 63) return std::nullopt;
    return static_cast<int64_t>(~static_cast<uint64_t>(whole) + 1);
  }
  if (whole > static_cast<u128>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  return static_cast<int64_t>(whole);
}

std::optional<int32_t> JsonDecimal::ToInt32() const {
  auto v = ToInt64();
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(*v);
}

std::string JsonDecimal::ToString() const {
  std::string digits = U128ToString(Magnitude(*this));
  if (scale_ > 0) {
    if (static_cast<int>(digits.size()) <= scale_) {
      digits.insert(0, static_cast<size_t>(scale_ - static_cast<int>(digits.size()) + 1), '0');
    }
    digits.insert(digits.size() - static_cast<size_t>(scale_), ".");
  }
  if (negative_) digits.insert(0, "-");
  return digits;
}

double JsonDecimal::ToDouble() const {
  const std::string text = ToString();
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

bool operator==(const JsonDecimal& a, const JsonDecimal& b) {
  if (a.IsZero() && b.IsZero()) return true;
  if (a.negative_ != b.negative_) return false;
  const int scale = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
  return Magnitude(a) * Pow10(scale - a.scale_) == Magnitude(b) * Pow10(scale - b.scale_);
}

// ---------------------------------------------------------------------------
// Nodes

namespace detail {

struct ObjectData {
  std::vector<JsonObject::Entry> entries;
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> index;
};

struct JsonNode {
  JsonKind kind;
  std::variant<std::monostate, std::string, bool, int32_t, float, double, JsonDecimal, std::vector<JsonItem>,
               std::vector<std::string>, ObjectData, std::vector<JsonAnyMap::Entry>>
      value;
};

}  // namespace detail

using detail::JsonNode;
using detail::ObjectData;

namespace {

template <typename T>
std::shared_ptr<JsonNode> MakeNode(JsonKind kind, T&& value) {
  auto node = std::make_shared<JsonNode>();
  node->kind = kind;
  node->value = std::forward<T>(value);
  return node;
}

}  // namespace

JsonItem::JsonItem(const char* text) : node_(MakeNode(JsonKind::Text, std::string(text ? text : ""))) {}
JsonItem::JsonItem(std::string text) : node_(MakeNode(JsonKind::Text, std::move(text))) {}
JsonItem::JsonItem(std::string_view text) : node_(MakeNode(JsonKind::Text, std::string(text))) {}
JsonItem::JsonItem(bool value) : node_(MakeNode(JsonKind::Bool, value)) {}
JsonItem::JsonItem(int32_t value) : node_(MakeNode(JsonKind::Int32, value)) {}
JsonItem::JsonItem(double value) : node_(MakeNode(JsonKind::Double, value)) {}
JsonItem::JsonItem(const JsonDecimal& value) : node_(MakeNode(JsonKind::Decimal, value)) {}
JsonItem::JsonItem(const JsonList& list) : node_(list.node_) {}
JsonItem::JsonItem(const JsonObject& object) : node_(object.node_) {}
JsonItem::JsonItem(const TextList& list) : node_(list.node_) {}
JsonItem::JsonItem(const JsonAnyMap& map) : node_(map.node_) {}

JsonItem JsonItem::Float(float value) { return JsonItem(MakeNode(JsonKind::Float, value)); }
JsonItem JsonItem::Long(int64_t value) { return JsonItem(JsonDecimal::FromInt64(value)); }

JsonKind JsonItem::Kind() const { return node_ ? node_->kind : JsonKind::Null; }

const std::string& JsonItem::AsText() const {
  if (Kind() != JsonKind::Text) BadCast(Kind(), "String");
  return std::get<std::string>(node_->value);
}
bool JsonItem::AsBool() const {
  if (Kind() != JsonKind::Bool) BadCast(Kind(), "Boolean");
  return std::get<bool>(node_->value);
}
int32_t JsonItem::AsInt32() const {
  if (Kind() != JsonKind::Int32) BadCast(Kind(), "Int32");
  return std::get<int32_t>(node_->value);
}
float JsonItem::AsFloat() const {
  if (Kind() != JsonKind::Float) BadCast(Kind(), "Single");
  return std::get<float>(node_->value);
}
double JsonItem::AsDouble() const {
  if (Kind() != JsonKind::Double) BadCast(Kind(), "Double");
  return std::get<double>(node_->value);
}
const JsonDecimal& JsonItem::AsDecimal() const {
  if (Kind() != JsonKind::Decimal) BadCast(Kind(), "Decimal");
  return std::get<JsonDecimal>(node_->value);
}
JsonList JsonItem::AsList() const {
  if (Kind() != JsonKind::List) BadCast(Kind(), "JsonList");
  return JsonList(node_);
}
JsonObject JsonItem::AsObject() const {
  if (Kind() != JsonKind::Object) BadCast(Kind(), "JsonObject");
  return JsonObject(node_);
}
TextList JsonItem::AsTextList() const {
  if (Kind() != JsonKind::TextList) BadCast(Kind(), "TextList");
  return TextList(node_);
}
JsonAnyMap JsonItem::AsAnyMap() const {
  if (Kind() != JsonKind::AnyMap) BadCast(Kind(), "JsonAnyMap");
  return JsonAnyMap(node_);
}

std::optional<int32_t> JsonItem::ReadInt32() const {
  switch (Kind()) {
    case JsonKind::Int32: return std::get<int32_t>(node_->value);
    case JsonKind::Decimal: return std::get<JsonDecimal>(node_->value).ToInt32();
    default: return std::nullopt;
  }
}

std::optional<int64_t> JsonItem::ReadInt64() const {
  switch (Kind()) {
    case JsonKind::Int32: return std::get<int32_t>(node_->value);
    case JsonKind::Decimal: return std::get<JsonDecimal>(node_->value).ToInt64();
    default: return std::nullopt;
  }
}

std::optional<double> JsonItem::ReadDouble() const {
  switch (Kind()) {
    case JsonKind::Double: return std::get<double>(node_->value);
    case JsonKind::Decimal: return std::get<JsonDecimal>(node_->value).ToDouble();
    default: return std::nullopt;
  }
}

bool operator==(const JsonItem& a, const JsonItem& b) {
  if (a.node_ == b.node_) return true;
  if (a.Kind() != b.Kind()) return false;
  switch (a.Kind()) {
    case JsonKind::Null: return true;
    case JsonKind::Text: return a.AsText() == b.AsText();
    case JsonKind::Bool: return a.AsBool() == b.AsBool();
    case JsonKind::Int32: return a.AsInt32() == b.AsInt32();
    case JsonKind::Float: return a.AsFloat() == b.AsFloat();
    case JsonKind::Double: return a.AsDouble() == b.AsDouble();
    case JsonKind::Decimal: return a.AsDecimal() == b.AsDecimal();
    case JsonKind::List: return a.AsList().Items() == b.AsList().Items();
    case JsonKind::TextList: return a.AsTextList().Items() == b.AsTextList().Items();
    case JsonKind::Object: return a.AsObject().Entries() == b.AsObject().Entries();
    case JsonKind::AnyMap: return a.AsAnyMap().Entries() == b.AsAnyMap().Entries();
  }
  return false;
}

// ---------------------------------------------------------------------------
// Containers

JsonList::JsonList() : node_(MakeNode(JsonKind::List, std::vector<JsonItem>())) {}
JsonList::JsonList(std::initializer_list<JsonItem> items)
    : node_(MakeNode(JsonKind::List, std::vector<JsonItem>(items))) {}
size_t JsonList::Size() const { return Items().size(); }
const std::vector<JsonItem>& JsonList::Items() const { return std::get<std::vector<JsonItem>>(node_->value); }
const JsonItem& JsonList::At(size_t index) const {
  const auto& items = Items();
  if (index >= items.size()) throw classlib::IndexOutOfRangeError("List index out of range");
  return items[index];
}
void JsonList::Set(size_t index, JsonItem item) {
  auto& items = std::get<std::vector<JsonItem>>(node_->value);
  if (index >= items.size()) throw classlib::IndexOutOfRangeError("List index out of range");
  items[index] = std::move(item);
}
void JsonList::Add(JsonItem item) { std::get<std::vector<JsonItem>>(node_->value).push_back(std::move(item)); }

TextList::TextList() : node_(MakeNode(JsonKind::TextList, std::vector<std::string>())) {}
TextList::TextList(std::initializer_list<std::string> items)
    : node_(MakeNode(JsonKind::TextList, std::vector<std::string>(items))) {}
TextList::TextList(std::vector<std::string> items) : node_(MakeNode(JsonKind::TextList, std::move(items))) {}
size_t TextList::Size() const { return Items().size(); }
const std::vector<std::string>& TextList::Items() const {
  return std::get<std::vector<std::string>>(node_->value);
}
const std::string& TextList::At(size_t index) const {
  const auto& items = Items();
  if (index >= items.size()) throw classlib::IndexOutOfRangeError("List index out of range");
  return items[index];
}
void TextList::Add(std::string text) { std::get<std::vector<std::string>>(node_->value).push_back(std::move(text)); }

JsonObject::JsonObject() : node_(MakeNode(JsonKind::Object, ObjectData())) {}
JsonObject::JsonObject(std::initializer_list<Entry> entries) : JsonObject() {
  for (const Entry& e : entries) Set(e.first, e.second);
}
size_t JsonObject::Size() const { return Entries().size(); }
const std::vector<JsonObject::Entry>& JsonObject::Entries() const {
  return std::get<ObjectData>(node_->value).entries;
}
const JsonItem* JsonObject::Find(std::string_view key) const {
  const ObjectData& data = std::get<ObjectData>(node_->value);
  auto it = data.index.find(key);
  if (it == data.index.end()) return nullptr;
  return &data.entries[it->second].second;
}
bool JsonObject::Contains(std::string_view key) const { return Find(key) != nullptr; }
const JsonItem& JsonObject::At(std::string_view key) const {
  const JsonItem* found = Find(key);
  if (found == nullptr) {
    throw classlib::KeyNotFoundError("The given key '" + std::string(key) + "' was not present in the dictionary.");
  }
  return *found;
}
JsonItem JsonObject::GetOrNull(std::string_view key) const {
  const JsonItem* found = Find(key);
  return found ? *found : JsonItem();
}
void JsonObject::Set(std::string_view key, JsonItem value) {
  ObjectData& data = std::get<ObjectData>(node_->value);
  auto it = data.index.find(key);
  if (it != data.index.end()) {
    data.entries[it->second].second = std::move(value);
    return;
  }
  data.index.emplace(std::string(key), data.entries.size());
  data.entries.emplace_back(std::string(key), std::move(value));
}

JsonAnyMap::JsonAnyMap() : node_(MakeNode(JsonKind::AnyMap, std::vector<Entry>())) {}
size_t JsonAnyMap::Size() const { return Entries().size(); }
const std::vector<JsonAnyMap::Entry>& JsonAnyMap::Entries() const {
  return std::get<std::vector<Entry>>(node_->value);
}
const JsonItem* JsonAnyMap::Find(const JsonItem& key) const {
  for (const Entry& e : Entries()) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}
void JsonAnyMap::Set(JsonItem key, JsonItem value) {
  auto& entries = std::get<std::vector<Entry>>(node_->value);
  for (Entry& e : entries) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries.emplace_back(std::move(key), std::move(value));
}

}  // namespace classlib
