#pragma once
// The score-service client's third JSON model: one node class whose
// constructor parses a JSON text into a tree by cutting it at the top-level
// commas and colons. Objects keep their member names in one list and the
// member nodes in a parallel one; numbers are doubles; a string value is the
// raw text between its quotation marks (escapes stay as written). The
// device information record, the offline request queue and the request
// conversions use it to turn a stored or received JSON object into a flat map
// of texts.
//
// It expects compact JSON (no white space around names, string values or
// brackets). Parsing never fails on malformed text: what cannot be read
// becomes a null node with a warning in the log. It raises an error only for
// a number beyond the double range and for nesting deeper than kMaxDepth.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::scores::json {

enum class ClientJsonObjectKind : int32_t {
  Null = 0,
  String = 1,
  Number = 2,
  Object = 3,
  Array = 4,
  Boolean = 5,
};

class ClientJsonObject {
 public:
  // Deepest nesting of objects and arrays that the constructor reads
  // (classlib::FormatError beyond it).
  static constexpr int kMaxDepth = 100;
  // Print stops at this depth (with a log line) instead of going deeper.
  static constexpr int kMaxPrintDepth = 1000;

  // Parses the text (absent or empty: a null node).
  explicit ClientJsonObject(const std::optional<std::string>& text) : ClientJsonObject(text, 0) {}
  explicit ClientJsonObject(const std::string& text) : ClientJsonObject(std::optional<std::string>(text), 0) {}
  explicit ClientJsonObject(std::string_view text) : ClientJsonObject(std::optional<std::string>(std::string(text)), 0) {}
  explicit ClientJsonObject(const char* text)
      : ClientJsonObject(text ? std::optional<std::string>(text) : std::nullopt, 0) {}
  ClientJsonObject(const ClientJsonObject&) = delete;
  ClientJsonObject& operator=(const ClientJsonObject&) = delete;

  ClientJsonObjectKind Kind() const { return kind_; }
  // The members of an object or the elements of an array.
  const std::vector<std::unique_ptr<ClientJsonObject>>& Elements() const { return elements_; }
  // The member names of an object (name i belongs to element i).
  const std::vector<std::string>& Names() const { return names_; }
  const std::string& StringValue() const { return string_; }
  double NumberValue() const { return number_; }
  bool BooleanValue() const { return boolean_; }

  // The member of that name (the first one), or null when this is not an
  // object or has no such member.
  const ClientJsonObject* GetField(std::string_view name) const;

  // The JSON text of the node, children printed at depth + 1.
  std::string Print(int depth = 0) const;
  std::string ToString() const { return Print(0); }

 private:
  ClientJsonObject(const std::optional<std::string>& text, int depth);
  void Parse(const std::string& text, int depth);
  void PrintTo(std::string& out, int depth) const;

  ClientJsonObjectKind kind_ = ClientJsonObjectKind::Null;
  std::vector<std::unique_ptr<ClientJsonObject>> elements_;
  std::vector<std::string> names_;
  std::string string_;
  double number_ = 0.0;
  bool boolean_ = false;
};

}  // namespace game::scores::json
