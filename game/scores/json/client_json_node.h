#pragma once
// The score-service client's node model of JSON: a forgiving parser that cuts
// a text into tokens at brackets, braces, colons and commas and keeps every
// scalar as its text, member and element access that never fails on a
// missing member (it hands out a placeholder), number reads of a node's text,
// and a writer back to JSON text. The response parsers and the request-field
// builders use it.
//
// Texts are UTF-8. A text may be absent (std::nullopt), which is not the
// empty text. Nodes are shared (ClientJsonNodePtr); an absent node is a null
// pointer. Every node must be owned by a shared pointer (make them with
// std::make_shared or the Make helpers): placeholders keep their parent alive.
//
// Where this model deliberately differs from a plain token cutter:
// - an empty quoted string is a value ("a":"" keeps member a with "");
// - member names are kept exactly as written (no trimming) and the empty
//   name is a name like any other;
// - every control character is escaped when written;
// - a typed add of an integer keeps all 64 bits;
// - reading a number through a placeholder inserts nothing;
// - nesting deeper than kMaxDepth containers is a parse error.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "classlib/errors.h"

namespace game::scores::json {

using ClientJsonText = std::optional<std::string>;

class ClientJsonNode;
class ClientJsonNodeArray;
class ClientJsonNodeObject;
class ClientJsonNodeValue;
class ClientJsonNodeLazy;
using ClientJsonNodePtr = std::shared_ptr<ClientJsonNode>;

// A text that ClientJsonNode::Parse cannot read (the message says why).
class ClientJsonParseError : public classlib::FormatError {
 public:
  explicit ClientJsonParseError(const std::string& message) : classlib::FormatError(message) {}
};

// The typed value of a value node: absent, a text, a 32-bit integer, a float,
// a double, a boolean or a 64-bit integer.
using ClientJsonTypedValue = std::variant<std::monostate, std::string, int32_t, float, double, bool, int64_t>;

// A number or boolean handed to the typed add.
using ClientJsonScalar = std::variant<bool, double, int64_t>;

class ClientJsonNode : public std::enable_shared_from_this<ClientJsonNode> {
 public:
  // Deepest nesting of arrays and objects that Parse accepts.
  static constexpr int kMaxDepth = 100;

  virtual ~ClientJsonNode() = default;
  ClientJsonNode(const ClientJsonNode&) = delete;
  ClientJsonNode& operator=(const ClientJsonNode&) = delete;

  // --- kinds ---------------------------------------------------------------
  virtual bool IsArray() const { return false; }
  virtual bool IsObject() const { return false; }
  virtual bool IsValue() const { return false; }
  virtual bool IsLazy() const { return false; }
  // This node as an array or object, or null.
  ClientJsonNodeArray* AsArray();
  const ClientJsonNodeArray* AsArray() const;
  ClientJsonNodeObject* AsObject();
  const ClientJsonNodeObject* AsObject() const;

  // --- building ------------------------------------------------------------
  // Array: appends (the name is ignored). Object: adds or replaces the member;
  // an absent or empty name gets a fresh random name. Placeholder: attaches a
  // new object holding the member. Others: nothing.
  virtual void Add(const ClientJsonText& name, ClientJsonNodePtr node);
  // Array: appends. Object: inserts under a fresh random name. Placeholder:
  // attaches a new array holding the node. Value node: nothing.
  virtual void Add(ClientJsonNodePtr node);
  // Typed add (objects only; others do nothing): a boolean, a double or an
  // integer (kept as a 64-bit integer) becomes a value node written unquoted,
  // stored as Add(name, node) stores it.
  template <typename T>
    requires std::is_arithmetic_v<T>
  void Add(const ClientJsonText& name, T value) {
    if constexpr (std::is_same_v<T, bool>) {
      AddTyped(name, ClientJsonScalar(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      AddTyped(name, ClientJsonScalar(static_cast<double>(value)));
    } else {
      static_assert(sizeof(T) <= sizeof(int64_t) && (std::is_signed_v<T> || sizeof(T) < sizeof(int64_t)),
                    "the typed add takes integers that fit 64 signed bits");
      AddTyped(name, ClientJsonScalar(static_cast<int64_t>(value)));
    }
  }
  virtual void AddTyped(const ClientJsonText& name, const ClientJsonScalar& value);
  // Object: removes the member and returns its node (absent when missing).
  virtual ClientJsonNodePtr Remove(std::string_view name);

  // --- reading -------------------------------------------------------------
  // Array: the element, or a new placeholder when out of range. Object: the
  // index-th member in member order, or absent. Placeholder: a placeholder
  // below this one. Others: absent.
  virtual ClientJsonNodePtr Item(int index);
  // Array: a placeholder (the name is ignored). Object: the member, or a
  // placeholder that creates it when written. Placeholder: a placeholder below
  // this one. Others: absent.
  virtual ClientJsonNodePtr Item(std::string_view name);
  // Value node: its text. Others: the empty text.
  virtual ClientJsonText Value() const { return std::string(); }
  // Value node: sets the text only (the typed value stays). Others: nothing.
  virtual void Value(const ClientJsonText&) {}
  virtual int Count() const { return 0; }

  // --- number and boolean access -------------------------------------------
  // Value() read as a 32-bit integer (white space, one sign, digits); 0 when
  // it is not one. A placeholder reads 0 and inserts nothing.
  virtual int32_t AsInt() const;
  // Writes the decimal text to Value(); a placeholder attaches a value node.
  virtual void AsInt(int32_t value);
  virtual void AsFloat(float value);
  // Value() read leniently as a double; 0 when it is not a number.
  virtual double AsDouble() const;
  virtual void AsDouble(double value);
  virtual void AsBool(bool value);

  // --- text ----------------------------------------------------------------
  // The JSON text of this node and its subtree (compact). Raises
  // classlib::InvalidOperationError for a value node without a typed value
  // or a container holding an absent child.
  std::string ToString() const;
  virtual void WriteTo(std::string& out) const;

  // The root container of a text, or absent when the text holds no bracket or
  // brace. Raises ClientJsonParseError.
  static ClientJsonNodePtr Parse(std::string_view text);
  // JSON string escapes for the text (without the quotation marks): the short
  // escapes for backspace, tab, line feed, form feed, carriage return, the
  // quotation mark and the reverse solidus; \u00XX for every other control
  // character (0-31, 127). Everything else is copied.
  static std::string Escape(std::string_view text);
  static void AppendEscaped(std::string& out, std::string_view text);

  // Whether the node is there: b absent and a absent or a placeholder, else
  // the same node.
  static bool NodeEquals(const ClientJsonNode* a, const ClientJsonNode* b);
  static bool NodeEquals(const ClientJsonNodePtr& a, const ClientJsonNodePtr& b) {
    return NodeEquals(a.get(), b.get());
  }
  static bool NodeDiffers(const ClientJsonNodePtr& a, const ClientJsonNodePtr& b) { return !NodeEquals(a, b); }
  // Identity, except that a placeholder equals an absent node.
  bool Equals(const ClientJsonNode* other) const;
  // Absent for a missing node or a placeholder, else Value().
  static ClientJsonText AsString(const ClientJsonNodePtr& node);
  // A new value node whose text and typed value are the text (absent stays
  // absent).
  static std::shared_ptr<ClientJsonNodeValue> FromText(const ClientJsonText& text);

  // The text a bare base node writes.
  static constexpr std::string_view kBaseNodeText = "ClientJsonNode";

 protected:
  ClientJsonNode() = default;
  ClientJsonNodePtr Self() { return shared_from_this(); }
};

class ClientJsonNodeArray : public ClientJsonNode {
 public:
  ClientJsonNodeArray() = default;
  static std::shared_ptr<ClientJsonNodeArray> Make() { return std::make_shared<ClientJsonNodeArray>(); }

  bool IsArray() const override { return true; }
  using ClientJsonNode::Add;
  void Add(const ClientJsonText& name, ClientJsonNodePtr node) override;
  void Add(ClientJsonNodePtr node) override;
  ClientJsonNodePtr Item(int index) override;
  ClientJsonNodePtr Item(std::string_view name) override;
  int Count() const override { return static_cast<int>(elements_.size()); }
  void WriteTo(std::string& out) const override;

  const std::vector<ClientJsonNodePtr>& Elements() const { return elements_; }
  std::vector<ClientJsonNodePtr>::const_iterator begin() const { return elements_.begin(); }
  std::vector<ClientJsonNodePtr>::const_iterator end() const { return elements_.end(); }

 private:
  std::vector<ClientJsonNodePtr> elements_;
};

class ClientJsonNodeObject : public ClientJsonNode {
 public:
  struct Member {
    std::string name;
    ClientJsonNodePtr node;
  };

  // One place of the member list; places of removed members are reused by
  // the next insertions.
  struct Slot {
    Member member;
    bool used = false;
  };

  // Walks the members in member order.
  class Iterator {
   public:
    using value_type = Member;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    const Member& operator*() const { return (*slots_)[at_].member; }
    const Member* operator->() const { return &(*slots_)[at_].member; }
    Iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    friend class ClientJsonNodeObject;
    Iterator(const std::vector<Slot>* slots, size_t at) : slots_(slots), at_(at) { Skip(); }
    void Skip() {
      while (at_ < slots_->size() && !(*slots_)[at_].used) ++at_;
    }
    const std::vector<Slot>* slots_ = nullptr;
    size_t at_ = 0;
  };

  ClientJsonNodeObject() = default;
  static std::shared_ptr<ClientJsonNodeObject> Make() { return std::make_shared<ClientJsonNodeObject>(); }

  bool IsObject() const override { return true; }
  using ClientJsonNode::Add;
  void Add(const ClientJsonText& name, ClientJsonNodePtr node) override;
  void AddTyped(const ClientJsonText& name, const ClientJsonScalar& value) override;
  ClientJsonNodePtr Remove(std::string_view name) override;
  ClientJsonNodePtr Item(int index) override;
  ClientJsonNodePtr Item(std::string_view name) override;
  int Count() const override { return count_; }
  void WriteTo(std::string& out) const override;

  // Adds or replaces the member of exactly this name (the empty name too).
  void Set(std::string_view name, ClientJsonNodePtr node);
  // The member's node, or absent (no placeholder).
  ClientJsonNodePtr Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return FindSlot(name) >= 0; }

  Iterator begin() const { return Iterator(&slots_, 0); }
  Iterator end() const { return Iterator(&slots_, slots_.size()); }

 private:
  // Objects of up to this many places are searched in order; larger ones keep
  // an index from name to place.
  static constexpr size_t kIndexedFrom = 9;
  std::ptrdiff_t FindSlot(std::string_view name) const;

  std::vector<Slot> slots_;
  int count_ = 0;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index_;
  // Places of removed members, the most recently removed last.
  std::vector<size_t> free_;
};

class ClientJsonNodeValue : public ClientJsonNode {
 public:
  // A text node: text and typed value are both the text.
  explicit ClientJsonNodeValue(const ClientJsonText& text);
  explicit ClientJsonNodeValue(int32_t value);
  explicit ClientJsonNodeValue(int64_t value);
  explicit ClientJsonNodeValue(float value);
  explicit ClientJsonNodeValue(double value);
  explicit ClientJsonNodeValue(bool value);
  ClientJsonNodeValue(const char*) = delete;

  bool IsValue() const override { return true; }
  ClientJsonText Value() const override { return text_; }
  void Value(const ClientJsonText& text) override;
  // The value the writer writes.
  ClientJsonTypedValue TypedValue() const;
  void WriteTo(std::string& out) const override;

 private:
  ClientJsonText text_;
  ClientJsonTypedValue typed_;
  // A node made from a text keeps one copy while its text is unchanged.
  bool typed_is_text_ = false;
};

// The placeholder for a missing member or element: writing through it
// creates the member in its parent.
class ClientJsonNodeLazy : public ClientJsonNode {
 public:
  ClientJsonNodeLazy(ClientJsonNodePtr parent, ClientJsonText name)
      : parent_(std::move(parent)), name_(std::move(name)) {}

  bool IsLazy() const override { return true; }
  using ClientJsonNode::Add;
  void Add(const ClientJsonText& name, ClientJsonNodePtr node) override;
  void Add(ClientJsonNodePtr node) override;
  ClientJsonNodePtr Item(int index) override;
  ClientJsonNodePtr Item(std::string_view name) override;
  int32_t AsInt() const override { return 0; }
  void AsInt(int32_t value) override;
  void AsFloat(float value) override;
  double AsDouble() const override { return 0.0; }
  void AsDouble(double value) override;
  void AsBool(bool value) override;
  void WriteTo(std::string& out) const override;

  // Hands the node to the parent (under the name when there is one) and lets
  // the parent go. A second attach raises classlib::InvalidOperationError.
  void Attach(ClientJsonNodePtr node);
  bool Pending() const { return parent_ != nullptr; }

 private:
  ClientJsonNodePtr parent_;
  ClientJsonText name_;
};

// The second entry point of the parser.
class ClientJson {
 public:
  ClientJson() = delete;
  static ClientJsonNodePtr Parse(std::string_view text) { return ClientJsonNode::Parse(text); }
};

}  // namespace game::scores::json
