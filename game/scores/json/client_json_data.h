#pragma once
// The data node of the score-service client's second JSON model: one class
// that holds any JSON value tagged with its kind, keeps numbers as numbers
// (32-bit, 64-bit or double), keeps an object's members in insertion order,
// and raises an error on every access that does not fit its kind. A node of
// kind None becomes an object or an array on its first object or list
// access. ClientJsonMapper::ParseData builds trees of it from text;
// ToJson writes them back through ClientJsonWriter.
//
// Children are shared (ClientJsonDataPtr); an absent child (a null pointer)
// stands for a JSON null and is written as null.
//
// ToJson keeps its last text and hands it out again until a change: any
// change to any data node (a descendant's too) makes the kept text stale, so
// it is never handed out after the tree has changed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "classlib/errors.h"
#include "game/scores/json/client_json_writer.h"

namespace game::scores::json {

enum class ClientJsonType : int32_t {
  None = 0,
  Object = 1,
  Array = 2,
  String = 3,
  Int = 4,
  Long = 5,
  Double = 6,
  Boolean = 7,
};

class ClientJsonData;
using ClientJsonDataPtr = std::shared_ptr<ClientJsonData>;

// The contract through which the mapper fills a node and the writer reads it.
class ClientJsonWrapper {
 public:
  virtual ~ClientJsonWrapper() = default;
  virtual bool IsArray() const = 0;
  virtual bool IsBoolean() const = 0;
  virtual bool IsDouble() const = 0;
  virtual bool IsInt() const = 0;
  virtual bool IsLong() const = 0;
  virtual bool IsObject() const = 0;
  virtual bool IsString() const = 0;
  virtual bool GetBoolean() const = 0;
  virtual double GetDouble() const = 0;
  virtual int32_t GetInt() const = 0;
  virtual int64_t GetLong() const = 0;
  virtual const std::optional<std::string>& GetString() const = 0;
  virtual void SetBoolean(bool value) = 0;
  virtual void SetDouble(double value) = 0;
  virtual void SetInt(int32_t value) = 0;
  virtual void SetJsonType(ClientJsonType type) = 0;
  virtual void SetLong(int64_t value) = 0;
  virtual void SetString(std::optional<std::string> value) = 0;
};

// A value handed to a view: absent (nullptr), a node, a boolean, an integer,
// a double or a text. A 32-bit float cannot be wrapped (the wrap raises
// classlib::ArgumentError).
class ClientJsonArg {
 public:
  ClientJsonArg(std::nullptr_t) {}
  ClientJsonArg(ClientJsonDataPtr node) : kind_(Kind::Node), node_(std::move(node)) {
    if (!node_) kind_ = Kind::Absent;
  }
  template <typename T>
    requires std::is_arithmetic_v<T>
  ClientJsonArg(T value) {
    if constexpr (std::is_same_v<T, bool>) {
      kind_ = Kind::Boolean;
      boolean_ = value;
    } else if constexpr (std::is_same_v<T, float>) {
      kind_ = Kind::Float;
    } else if constexpr (std::is_floating_point_v<T>) {
      kind_ = Kind::Double;
      double_ = static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      kind_ = Kind::Int;
      int_ = value;
    } else {
      static_assert(sizeof(T) <= sizeof(int64_t) && (std::is_signed_v<T> || sizeof(T) < sizeof(int64_t)),
                    "a data node holds integers that fit 64 signed bits");
      kind_ = Kind::Long;
      long_ = static_cast<int64_t>(value);
    }
  }
  ClientJsonArg(const char* text) {
    if (text != nullptr) {
      kind_ = Kind::Text;
      text_ = text;
    }
  }
  ClientJsonArg(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  ClientJsonArg(std::string_view text) : kind_(Kind::Text), text_(text) {}

 private:
  friend class ClientJsonData;
  enum class Kind { Absent, Node, Boolean, Float, Double, Int, Long, Text };
  Kind kind_ = Kind::Absent;
  ClientJsonDataPtr node_;
  bool boolean_ = false;
  double double_ = 0.0;
  int32_t int_ = 0;
  int64_t long_ = 0;
  std::string text_;
};

class ClientJsonData : public ClientJsonWrapper {
 public:
  using Member = std::pair<std::string, ClientJsonDataPtr>;

  // Kind None.
  ClientJsonData() = default;
  explicit ClientJsonData(bool value) : boolean_(value), type_(ClientJsonType::Boolean) {}
  explicit ClientJsonData(double value) : double_(value), type_(ClientJsonType::Double) {}
  explicit ClientJsonData(int32_t value) : int_(value), type_(ClientJsonType::Int) {}
  explicit ClientJsonData(int64_t value) : long_(value), type_(ClientJsonType::Long) {}
  explicit ClientJsonData(std::string value) : string_(std::move(value)), type_(ClientJsonType::String) {}
  explicit ClientJsonData(const char* value);
  // A 32-bit float cannot be wrapped: classlib::ArgumentError.
  explicit ClientJsonData(float value);
  ClientJsonData(const ClientJsonData&) = delete;
  ClientJsonData& operator=(const ClientJsonData&) = delete;

  // The node for a value handed to a view: absent stays absent, a node is
  // taken as it is, anything else goes through the value constructors.
  static ClientJsonDataPtr Wrap(const ClientJsonArg& value);

  ClientJsonType GetJsonType() const { return type_; }

  // --- kind tests, getters, setters ------------------------------------------
  bool IsArray() const override { return type_ == ClientJsonType::Array; }
  bool IsBoolean() const override { return type_ == ClientJsonType::Boolean; }
  bool IsDouble() const override { return type_ == ClientJsonType::Double; }
  bool IsInt() const override { return type_ == ClientJsonType::Int; }
  bool IsLong() const override { return type_ == ClientJsonType::Long; }
  bool IsObject() const override { return type_ == ClientJsonType::Object; }
  bool IsString() const override { return type_ == ClientJsonType::String; }
  // The value when the kind matches, else classlib::InvalidOperationError.
  bool GetBoolean() const override;
  double GetDouble() const override;
  int32_t GetInt() const override;
  int64_t GetLong() const override;
  const std::optional<std::string>& GetString() const override;
  void SetBoolean(bool value) override;
  void SetDouble(double value) override;
  void SetInt(int32_t value) override;
  void SetJsonType(ClientJsonType type) override;
  void SetLong(int64_t value) override;
  void SetString(std::optional<std::string> value) override;

  // The text of a String node; classlib::InvalidCastError for another kind,
  // classlib::NullReferenceError for an absent node (a JSON null) or an
  // absent text.
  static std::string CastToString(const ClientJsonDataPtr& node);

  // --- members and elements ----------------------------------------------------
  // Number of elements or members (not a collection: InvalidOperationError).
  int Count() const;
  // The member (the node becomes an object first); a missing name raises
  // classlib::KeyNotFoundError.
  ClientJsonDataPtr Item(std::string_view name);
  // Sets the member: a present name keeps its place.
  void Item(std::string_view name, const ClientJsonArg& value);
  // Array: replaces the element. Object: the index-th member keeps its name
  // and gets the node. Out of range: classlib::ArgumentOutOfRangeError.
  void Item(int index, const ClientJsonArg& value);
  // Appends to the array (the node becomes an array first); returns the index.
  int Add(const ClientJsonArg& value);

  // List view (each ensures an array).
  ClientJsonDataPtr ListItem(int index);
  void ListItem(int index, const ClientJsonArg& value);
  void Insert(int index, ClientJsonDataPtr node);
  void ListClear();
  void ListRemove(const ClientJsonArg& value);
  void RemoveAt(int index);
  bool ListContains(const ClientJsonArg& value);
  int IndexOf(const ClientJsonArg& value);
  const std::vector<ClientJsonDataPtr>& Elements();

  // Dictionary view (each ensures an object).
  // The member, or absent when missing.
  ClientJsonDataPtr DictionaryItem(std::string_view name);
  // Adds a member; a present name raises classlib::ArgumentError.
  void Add(std::string_view name, const ClientJsonArg& value);
  bool Contains(std::string_view name);
  void Remove(std::string_view name);
  void DictionaryClear();
  std::vector<std::string> Keys();
  std::vector<ClientJsonDataPtr> Values();
  // The members in insertion order.
  const std::vector<Member>& Members();

  // --- equality and text ---------------------------------------------------------
  // Same kind, and: two None nodes; the same node for objects and arrays;
  // equal texts, numbers (NaN equals NaN) or booleans.
  bool Equals(const ClientJsonData* other) const;
  // A diagnostic text, not JSON.
  std::string ToString() const;
  // The JSON text of the node and its subtree.
  const std::string& ToJson();
  // Writes one node (an absent node or a node of kind None inside a container
  // is written as null; None at the top writes nothing).
  static void WriteJson(const ClientJsonData* node, ClientJsonWriter& writer);

  static constexpr std::string_view kObjectLabel = "JsonData object";
  static constexpr std::string_view kArrayLabel = "JsonData array";
  static constexpr std::string_view kUninitializedLabel = "Uninitialized JsonData";

 private:
  friend class ClientJsonMapper;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  // Objects of up to this many members are searched in order; larger ones
  // keep an index from name to place.
  static constexpr size_t kIndexedFrom = 9;

  void Changed();
  // Counts a change made to nodes without going through their setters.
  static void NoteChange();
  std::vector<ClientJsonDataPtr>& EnsureCollectionList();
  void EnsureDictionary();
  // The place of the member in the ordered list, or -1.
  std::ptrdiff_t FindMember(std::string_view name) const;
  void AppendMember(std::string_view name, ClientJsonDataPtr node);
  void RebuildIndex();
  void ClearMembers();
  std::vector<ClientJsonDataPtr>& EnsureList();
  void SetMember(std::string_view name, ClientJsonDataPtr node);
  static void WriteChild(const ClientJsonDataPtr& child, ClientJsonWriter& writer);

  std::vector<ClientJsonDataPtr> elements_;
  bool boolean_ = false;
  double double_ = 0.0;
  int32_t int_ = 0;
  int64_t long_ = 0;
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index_;  // name to place in ordered_
  std::optional<std::string> string_;
  std::optional<std::string> json_;
  uint64_t json_generation_ = 0;  // the change count the kept text belongs to
  ClientJsonType type_ = ClientJsonType::None;
  // The members in insertion order; names are unique.
  std::vector<Member> ordered_;
};

}  // namespace game::scores::json
