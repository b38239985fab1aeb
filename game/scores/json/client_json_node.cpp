/*
 * Parses JSON text leniently into a tree of shared nodes and writes such a tree back as compact
 * JSON. Parse keeps scalars as text, which the typed readers interpret on demand, giving zero for
 * what they cannot read; nodes built from numbers or booleans remember their type for writing.
 * Looking up a missing name gives a placeholder that knows its parent, and the first write to it
 * builds the real node and adds it there, up through a chain of placeholders if need be. WriteTo
 * walks the tree recursively into one string and leaves placeholders out, so a lookup that found
 * nothing does not show in the output.
 */
#include "game/scores/json/client_json_node.h"

#include <cmath>
#include <utility>

#include "classlib/formats.h"
#include "classlib/text.h"
#include "platform/crypto/guid.h"

namespace game::scores::json {

namespace {

// Writer punctuation: compact JSON.
constexpr std::string_view kArrayOpen = "[";
constexpr std::string_view kArrayClose = "]";
constexpr std::string_view kSeparator = ",";
constexpr std::string_view kNameClose = "\":";

constexpr std::string_view kTooManyClosing = "JSON parse error: too many closing brackets";
constexpr std::string_view kQuotationMismatch = "JSON parse error: quotation marks do not match";
constexpr std::string_view kNoContainer = "JSON parse error: a member outside any object or array";
constexpr std::string_view kEscapeAtEnd = "JSON parse error: an escape at the end of the text";
constexpr std::string_view kBadUnicodeEscape = "JSON parse error: a \\u escape needs four hexadecimal digits";
constexpr std::string_view kTooDeep = "JSON parse error: nested deeper than 100 levels";

// Gives a member added without a name a fresh one, so that several unnamed members do not replace
// each other.
std::string NewMemberName() { return platform::Guid::NewGuid().ToString(); }

// Shared by the AsDouble and AsFloat setters and by WriteTo, so a finite number has the same
// digits in the node's text and in the JSON output.
std::string NumberText(double value) { return classlib::FormatGeneral(value, 15); }
std::string NumberText(float value) { return classlib::FormatGeneral(value, 7); }

std::string_view TrimSpaces(std::string_view text) {
  // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
  // Bytes of multi-byte UTF-8 characters never match, so the currency sign survives trimming.
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The lenient double reading of a node's text: white space, a leading or
// trailing sign, parentheses around a negative number, the currency sign,
// group separators, a decimal point and an exponent.
double ReadLenientDouble(const ClientJsonText& text) {
  // An absent text and an unreadable one both give 0.0, so a caller cannot tell them from a real
  // zero.
  if (!text) return 0.0;
  constexpr std::string_view kCurrency = "\xC2\xA4";  // the invariant currency sign
  std::string_view rest = TrimSpaces(*text);
  bool negative = false;
  bool signed_already = false;
  // Parentheses mean negative: "(1.5)" gives -1.5. They count as the sign, so "(-1.5)" is refused
  // further down and reads as 0.0.
  if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')') {
    negative = true;
    signed_already = true;
    rest = TrimSpaces(rest.substr(1, rest.size() - 2));
  }
  // Removing a mark can uncover more spaces, hence the trim after each step: "( 5 )" becomes " 5 "
  // and then "5".
  if (rest.starts_with(kCurrency)) rest = TrimSpaces(rest.substr(kCurrency.size()));
  if (rest.ends_with(kCurrency)) rest = TrimSpaces(rest.substr(0, rest.size() - kCurrency.size()));
  const bool leading_sign = !rest.empty() && (rest.front() == '-' || rest.front() == '+');
  // A trailing sign is taken only when no other sign was seen: "5-" gives -5, "-5-" gives 0.0. The
  // size test leaves a lone "-" to the number parser.
  if (rest.size() > 1 && (rest.back() == '-' || rest.back() == '+')) {
    if (leading_sign || signed_already) return 0.0;
    negative = rest.back() == '-';
    signed_already = true;
    rest = TrimSpaces(rest.substr(0, rest.size() - 1));
    // With a trailing sign the currency mark may stand before it, out of reach of the first check,
    // so the end is looked at once more.
    if (rest.ends_with(kCurrency)) rest = TrimSpaces(rest.substr(0, rest.size() - kCurrency.size()));
  }
  // A leading sign is normally left for TryParseDouble. It must not follow parentheses or a
  // trailing sign, or the value would be negated twice.
  if (signed_already && !rest.empty() && (rest.front() == '-' || rest.front() == '+')) return 0.0;
  double value = 0.0;
  if (!classlib::TryParseDouble(rest, value)) return 0.0;
  return negative ? -value : value;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the four hexadecimal digits at text[at..at+4), or -1.
int ReadHex4(std::string_view text, size_t at) {
  // The bounds test comes first, so callers may pass a position near or past the end of the text
  // and get -1.
  if (at + 4 > text.size()) return -1;
  int unit = 0;
  for (size_t k = 0; k < 4; ++k) {
    const int digit = HexValue(text[at + k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

}  // namespace

// --- ClientJsonNode ----------------------------------------------------------

ClientJsonNodeArray* ClientJsonNode::AsArray() { return IsArray() ? static_cast<ClientJsonNodeArray*>(this) : nullptr; }
// The kind test is what makes the static_cast valid: a class whose IsArray returns true must
// derive from ClientJsonNodeArray. The same holds for IsObject and ClientJsonNodeObject.
const ClientJsonNodeArray* ClientJsonNode::AsArray() const {
  return IsArray() ? static_cast<const ClientJsonNodeArray*>(this) : nullptr;
}
ClientJsonNodeObject* ClientJsonNode::AsObject() {
  return IsObject() ? static_cast<ClientJsonNodeObject*>(this) : nullptr;
}
const ClientJsonNodeObject* ClientJsonNode::AsObject() const {
  return IsObject() ? static_cast<const ClientJsonNodeObject*>(this) : nullptr;
}

// These are the defaults for node kinds that do not override them: adding does nothing, and
// removing or looking up gives no node. Code that chains calls must expect a null pointer here,
// unlike the placeholder a container returns for a missing name.
void ClientJsonNode::Add(const ClientJsonText&, ClientJsonNodePtr) {}
// Goes through the virtual named Add with an empty name, so an object ends up giving the node a
// generated name while a kind without children ignores it.
void ClientJsonNode::Add(ClientJsonNodePtr node) { Add(ClientJsonText(std::string()), std::move(node)); }
void ClientJsonNode::AddTyped(const ClientJsonText&, const ClientJsonScalar&) {}
ClientJsonNodePtr ClientJsonNode::Remove(std::string_view) { return nullptr; }
ClientJsonNodePtr ClientJsonNode::Item(int) { return nullptr; }
ClientJsonNodePtr ClientJsonNode::Item(std::string_view) { return nullptr; }

int32_t ClientJsonNode::AsInt() const {
  const ClientJsonText text = Value();
  int32_t value = 0;
  if (!text || !classlib::TryParseInt32(*text, value)) return 0;
  return value;
}
void ClientJsonNode::AsInt(int32_t value) { Value(std::to_string(value)); }
void ClientJsonNode::AsFloat(float value) { Value(NumberText(value)); }
double ClientJsonNode::AsDouble() const { return ReadLenientDouble(Value()); }
void ClientJsonNode::AsDouble(double value) { Value(NumberText(value)); }
void ClientJsonNode::AsBool(bool value) { Value(std::string(value ? "true" : "false")); }

std::string ClientJsonNode::ToString() const {
  std::string out;
  WriteTo(out);
  return out;
}

void ClientJsonNode::WriteTo(std::string& out) const { out += kBaseNodeText; }

// A placeholder counts as null, because nothing has been stored in it yet. This applies when b is
// null; otherwise only the same node is equal, and contents are never compared.
bool ClientJsonNode::NodeEquals(const ClientJsonNode* a, const ClientJsonNode* b) {
  if (b == nullptr) return a == nullptr || a->IsLazy();
  return a == b;
}

bool ClientJsonNode::Equals(const ClientJsonNode* other) const {
  if (other == nullptr) return IsLazy();
  return other == this;
}

ClientJsonText ClientJsonNode::AsString(const ClientJsonNodePtr& node) {
  // Covers both a null pointer and a placeholder, so the result of a lookup can be passed on
  // without a test, and the pointer is dereferenced only after this check.
  if (NodeEquals(node.get(), nullptr)) return std::nullopt;
  return node->Value();
}

std::shared_ptr<ClientJsonNodeValue> ClientJsonNode::FromText(const ClientJsonText& text) {
  return std::make_shared<ClientJsonNodeValue>(text);
}

std::string ClientJsonNode::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

void ClientJsonNode::AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Plain characters are copied in runs, not one by one. At an escaped character the run before it
  // is flushed and the next starts behind it; the append after the loop takes the last run.
  size_t plain = 0;  // start of the run copied unchanged
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F) continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
        break;
    }
  }
  out.append(text, plain, text.size() - plain);
}

// Parse: one pass over the text with a stack of open containers. Scalars are
// cut at the structural characters and kept as text; quoted and unquoted
// parts of one token join.
ClientJsonNodePtr ClientJsonNode::Parse(std::string_view text) {
  std::vector<ClientJsonNodePtr> stack;
  // The container that receives values. It is null until the first bracket and still points to the
  // root after the last one closes, which is how the root gets returned.
  ClientJsonNodePtr current;
  std::string token;
  bool token_quoted = false;  // the token holds a quoted part (so "" is a value)
  std::string name;
  bool has_name = false;  // a colon named the next value (the empty name too)
  bool quoted = false;

  auto token_present = [&] { return !token.empty() || token_quoted; };
  auto clear_token = [&] {
    token.clear();
    token_quoted = false;
  };
  // An array takes the token as its next element, while an object needs a name from a colon and
  // ignores a value without one. With no container at all, a named value is an error at a comma.
  auto add_value = [&](bool at_comma) {
    if (current && current->IsArray()) {
      current->Add(FromText(token));
    } else if (has_name) {
      if (!current) {
        if (at_comma) throw ClientJsonParseError(std::string(kNoContainer));
      } else if (auto* object = current->AsObject()) {
        // Set and not Add, because Add would swap an empty name for a generated one, and {"":1}
        // has to keep its empty name.
        object->Set(name, FromText(token));
      }
    }
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '{':
      case '[': {
        if (quoted) {
          token.push_back(c);
          break;
        }
        // Checked before the new container is pushed, so the stack never grows past kMaxDepth.
        // Nodes are written by recursion, and the limit also bounds that depth for parsed trees.
        if (stack.size() >= static_cast<size_t>(kMaxDepth)) throw ClientJsonParseError(std::string(kTooDeep));
        ClientJsonNodePtr opened;
        if (c == '{') {
          opened = std::make_shared<ClientJsonNodeObject>();
        } else {
          opened = std::make_shared<ClientJsonNodeArray>();
        }
        stack.push_back(opened);
        if (current) {
          if (current->IsArray()) {
            current->Add(opened);
          } else if (has_name) {
            if (auto* object = current->AsObject()) object->Set(name, opened);
          }
        }
        // The name and token belong to the container just linked. Left in place, they would attach
        // to the first value inside it.
        name.clear();
        has_name = false;
        clear_token();
        current = std::move(opened);
        quoted = false;
        break;
      }
      case '}':
      case ']': {
        if (quoted) {
          token.push_back(c);
          break;
        }
        if (stack.empty()) throw ClientJsonParseError(std::string(kTooManyClosing));
        stack.pop_back();
        // The last value has no comma after it, so the bracket adds it. current still points to
        // the container being closed, although the stack has been popped: in {"a":1} the 1 goes
        // into the object here. After a nested container the token is empty and nothing is added
        // twice.
        if (token_present()) add_value(false);
        name.clear();
        has_name = false;
        // When the root itself closes, current is left alone so that it can be returned.
        if (!stack.empty()) current = stack.back();
        quoted = false;
        clear_token();
        break;
      }
      case ':':
        if (quoted) {
          token.push_back(c);
          break;
        }
        name = std::move(token);
        has_name = true;
        // The moved-from token needs a clear before reuse. Resetting the quoted mark also matters:
        // the quotes belonged to the name, so {"a":} adds no value.
        clear_token();
        break;
      case '"':
        quoted = !quoted;
        // Set on either quote, so that [""] yields one empty text while [] yields no element.
        token_quoted = true;
        break;
      case ',':
        if (quoted) {
          token.push_back(c);
          break;
        }
        if (token_present()) add_value(true);
        name.clear();
        has_name = false;
        clear_token();
        quoted = false;
        break;
      // Line breaks are dropped even inside quotes, unlike spaces and tabs, which are kept there.
      case '\r':
      case '\n':
        break;
      case ' ':
      case '\t':
        if (quoted) token.push_back(c);
        break;
      case '\\': {
        if (!quoted) {
          ++i;  // the escape and the code unit after it are dropped
          break;
        }
        if (i + 1 >= text.size()) throw ClientJsonParseError(std::string(kEscapeAtEnd));
        const char e = text[++i];
        switch (e) {
          case 'b': token.push_back('\b'); break;
          case 'f': token.push_back('\f'); break;
          case 'n': token.push_back('\n'); break;
          case 'r': token.push_back('\r'); break;
          case 't': token.push_back('\t'); break;
          case 'u': {
            int unit = ReadHex4(text, i + 1);
            if (unit < 0) throw ClientJsonParseError(std::string(kBadUnicodeEscape));
            // Moves to the last of the four digits; the loop's own increment then steps to the
            // next character.
            i += 4;
            char32_t code = static_cast<char32_t>(unit);
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 < text.size() && text[i + 1] == '\\' &&
                text[i + 2] == 'u') {
              const int low = ReadHex4(text, i + 3);
              if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
                i += 6;
              }
            }
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character stands in for it.
            if (code >= 0xD800 && code <= 0xDFFF) code = classlib::kReplacementChar;
            classlib::AppendUtf8(token, code);
            break;
          }
          default:
            token.push_back(e);
            break;
        }
        break;
      }
      default:
        token.push_back(c);
        break;
    }
  }
  if (quoted) throw ClientJsonParseError(std::string(kQuotationMismatch));
  return current;
}

// --- ClientJsonNodeArray -----------------------------------------------------

void ClientJsonNodeArray::Add(const ClientJsonText&, ClientJsonNodePtr node) { elements_.push_back(std::move(node)); }
void ClientJsonNodeArray::Add(ClientJsonNodePtr node) { elements_.push_back(std::move(node)); }

ClientJsonNodePtr ClientJsonNodeArray::Item(int index) {
  if (index >= 0 && index < Count()) return elements_[static_cast<size_t>(index)];
  // Any index outside the array gives a placeholder without a name, and writing to it appends.
  // With two elements, a write through Item(9) creates element 2, not element 9.
  return std::make_shared<ClientJsonNodeLazy>(Self(), std::nullopt);
}

ClientJsonNodePtr ClientJsonNodeArray::Item(std::string_view) {
  return std::make_shared<ClientJsonNodeLazy>(Self(), std::nullopt);
}

void ClientJsonNodeArray::WriteTo(std::string& out) const {
  out += kArrayOpen;
  // Tracks whether something was written, not the loop position: with a placeholder in front of a
  // 1 the result is [1], without a stray comma.
  bool first = true;
  for (const ClientJsonNodePtr& element : elements_) {
    if (!element) throw classlib::InvalidOperationError("A JSON array holds an absent element");
    if (element->IsLazy()) continue;  // a placeholder stands for nothing
    if (!first) out += kSeparator;
    first = false;
    element->WriteTo(out);
  }
  out += kArrayClose;
}

// --- ClientJsonNodeObject ----------------------------------------------------

std::ptrdiff_t ClientJsonNodeObject::FindSlot(std::string_view name) const {
  // The threshold counts slots, holes included, and not live members. Set and Remove use the same
  // test, so all three must agree on when the index is in force.
  if (slots_.size() >= kIndexedFrom) {
    auto found = index_.find(name);
    return found == index_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].used && slots_[i].member.name == name) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void ClientJsonNodeObject::Set(std::string_view name, ClientJsonNodePtr node) {
  if (const std::ptrdiff_t found = FindSlot(name); found >= 0) {
    slots_[static_cast<size_t>(found)].member.node = std::move(node);
    return;
  }
  size_t at;
  // A hole left by Remove is filled before a new slot is added, so a new member can appear in the
  // middle: after removing a from a, b, c and adding d, the slots hold d, b, c.
  if (!free_.empty()) {
    at = free_.back();
    free_.pop_back();
  } else {
    at = slots_.size();
    slots_.emplace_back();
  }
  Slot& slot = slots_[at];
  slot.member.name = std::string(name);
  slot.member.node = std::move(node);
  // Must be set before the index is built below, because that loop takes only used slots and would
  // miss the new member.
  slot.used = true;
  ++count_;
  // On reaching the threshold the whole index is built, the new member included. If the index was
  // emptied by removals at this same size, the rebuild gives the same result as a single insert.
  // Past that, only the new name is entered.
  if (slots_.size() == kIndexedFrom && index_.empty()) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].used) index_.emplace(slots_[i].member.name, i);
    }
  } else if (slots_.size() >= kIndexedFrom) {
    index_.emplace(slot.member.name, at);
  }
}

void ClientJsonNodeObject::Add(const ClientJsonText& name, ClientJsonNodePtr node) {
  if (!name || name->empty()) {
    Set(NewMemberName(), std::move(node));
  } else {
    Set(*name, std::move(node));
  }
}

void ClientJsonNodeObject::AddTyped(const ClientJsonText& name, const ClientJsonScalar& value) {
  ClientJsonNodePtr node;
  if (const bool* b = std::get_if<bool>(&value)) {
    node = std::make_shared<ClientJsonNodeValue>(*b);
  } else if (const double* d = std::get_if<double>(&value)) {
    node = std::make_shared<ClientJsonNodeValue>(*d);
  } else {
    node = std::make_shared<ClientJsonNodeValue>(std::get<int64_t>(value));
  }
  // The node keeps the scalar's type, so these members are written bare, as true or 5, where a
  // node made from text is written in quotes. Going through Add also gives an unnamed value its
  // generated name.
  Add(name, std::move(node));
}

ClientJsonNodePtr ClientJsonNodeObject::Remove(std::string_view name) {
  const std::ptrdiff_t found = FindSlot(name);
  if (found < 0) return nullptr;
  const size_t at = static_cast<size_t>(found);
  // FindSlot has just found the name through this same index, so find cannot return the end
  // iterator here.
  if (slots_.size() >= kIndexedFrom) index_.erase(index_.find(name));
  --count_;
  Slot& slot = slots_[at];
  ClientJsonNodePtr node = std::move(slot.member.node);
  slot.member.name.clear();
  slot.member.node = nullptr;
  // The slot stays as a hole instead of being erased, since erasing would shift later slots and
  // make the numbers in index_ wrong.
  slot.used = false;
  free_.push_back(at);
  return node;
}

ClientJsonNodePtr ClientJsonNodeObject::Item(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  // Without holes the position equals the slot number. With slots a, hole, c the walk below skips
  // the hole, so index 1 gives c.
  if (free_.empty()) return slots_[static_cast<size_t>(index)].member.node;
  int seen = 0;
  for (const Slot& slot : slots_) {
    if (!slot.used) continue;
    if (seen == index) return slot.member.node;
    ++seen;
  }
  return nullptr;
}

ClientJsonNodePtr ClientJsonNodeObject::Item(std::string_view name) {
  if (const std::ptrdiff_t found = FindSlot(name); found >= 0) return slots_[static_cast<size_t>(found)].member.node;
  // The placeholder remembers the name but the object is not changed until something is written to
  // it. Find is the lookup that returns null instead.
  return std::make_shared<ClientJsonNodeLazy>(Self(), std::string(name));
}

ClientJsonNodePtr ClientJsonNodeObject::Find(std::string_view name) const {
  if (const std::ptrdiff_t found = FindSlot(name); found >= 0) return slots_[static_cast<size_t>(found)].member.node;
  return nullptr;
}

void ClientJsonNodeObject::WriteTo(std::string& out) const {
  out += '{';
  bool first = true;
  for (const Member& member : *this) {
    if (!member.node) throw classlib::InvalidOperationError("A JSON object holds an absent member");
    if (member.node->IsLazy()) continue;  // a placeholder stands for nothing
    if (!first) out += kSeparator;
    first = false;
    out += '"';
    AppendEscaped(out, member.name);
    out += kNameClose;
    member.node->WriteTo(out);
  }
  out += '}';
}

// --- ClientJsonNodeValue -----------------------------------------------------

ClientJsonNodeValue::ClientJsonNodeValue(const ClientJsonText& text) : text_(text), typed_is_text_(text.has_value()) {}

// While typed_is_text_ is set, text_ also serves as the typed value and is not stored twice.
// Before the text is replaced, the first one is copied into typed_, so TypedValue and WriteTo go
// on giving the value from construction while readers of the text see the new one.
void ClientJsonNodeValue::Value(const ClientJsonText& text) {
  if (typed_is_text_) {
    typed_ = *text_;
    typed_is_text_ = false;
  }
  text_ = text;
}

ClientJsonTypedValue ClientJsonNodeValue::TypedValue() const {
  if (typed_is_text_) return *text_;
  return typed_;
}
// typed_ takes the number itself, and the setter then stores its text form through Value. The
// float, double and boolean constructors work the same way.
ClientJsonNodeValue::ClientJsonNodeValue(int32_t value) : typed_(value) { AsInt(value); }
ClientJsonNodeValue::ClientJsonNodeValue(int64_t value) : text_(std::to_string(value)), typed_(value) {}
ClientJsonNodeValue::ClientJsonNodeValue(float value) : typed_(value) { AsFloat(value); }
ClientJsonNodeValue::ClientJsonNodeValue(double value) : typed_(value) { AsDouble(value); }
ClientJsonNodeValue::ClientJsonNodeValue(bool value) : typed_(value) { AsBool(value); }

// The type of the value picks the form: text is quoted and escaped, numbers and booleans are bare.
// A node made from the text 5 writes "5", one made from the integer writes 5, so scalars that came
// through Parse are written in quotes.
void ClientJsonNodeValue::WriteTo(std::string& out) const {
  struct Writer {
    std::string& out;
    void operator()(std::monostate) const {
      throw classlib::InvalidOperationError("A JSON value node holds no value to write");
    }
    void operator()(const std::string& text) const {
      out += '"';
      AppendEscaped(out, text);
      out += '"';
    }
    void operator()(int32_t v) const { out += std::to_string(v); }
    void operator()(int64_t v) const { out += std::to_string(v); }
    // JSON has no not-a-number or infinity: they are written as null.
    void operator()(float v) const { out += std::isfinite(v) ? NumberText(v) : std::string("null"); }
    void operator()(double v) const { out += std::isfinite(v) ? NumberText(v) : std::string("null"); }
    void operator()(bool v) const { out += v ? "true" : "false"; }
  };
  // In this state the text is held in text_ and not in typed_, so it has to be handled before the
  // visit.
  if (typed_is_text_) {
    Writer{out}(*text_);
    return;
  }
  std::visit(Writer{out}, typed_);
}

// --- ClientJsonNodeLazy ------------------------------------------------------

void ClientJsonNodeLazy::Attach(ClientJsonNodePtr node) {
  // A placeholder can be written once. Afterwards the real node stands in the parent, and a second
  // write through the same placeholder raises this error instead of adding another node.
  if (!parent_) throw classlib::InvalidOperationError("This JSON placeholder has already been written");
  ClientJsonNodePtr parent = std::move(parent_);
  parent_ = nullptr;
  // If the parent is itself a placeholder, its Add builds the container and attaches that in turn.
  // On an empty root object, Item("a")->Item("b")->AsInt(1) first makes {"b":1} and then adds it
  // to the root as "a".
  if (name_) {
    parent->Add(name_, std::move(node));
  } else {
    parent->Add(std::move(node));
  }
}

void ClientJsonNodeLazy::Add(const ClientJsonText& name, ClientJsonNodePtr node) {
  // The kind of write decides what the placeholder becomes: a named child makes it an object, an
  // unnamed one makes it an array.
  auto object = std::make_shared<ClientJsonNodeObject>();
  object->Add(name, std::move(node));
  Attach(std::move(object));
}

void ClientJsonNodeLazy::Add(ClientJsonNodePtr node) {
  auto array = std::make_shared<ClientJsonNodeArray>();
  array->Add(std::move(node));
  Attach(std::move(array));
}

// The parent of the new placeholder is this one, not the real container, so a chain of lookups
// remembers the whole path until a write. The index itself is not kept.
ClientJsonNodePtr ClientJsonNodeLazy::Item(int) { return std::make_shared<ClientJsonNodeLazy>(Self(), std::nullopt); }
ClientJsonNodePtr ClientJsonNodeLazy::Item(std::string_view name) {
  return std::make_shared<ClientJsonNodeLazy>(Self(), std::string(name));
}

// Setting a scalar cannot change the placeholder in place, so a value node of that type is
// attached to the parent. A pointer to the placeholder held by the caller does not become the new
// node.
void ClientJsonNodeLazy::AsInt(int32_t value) { Attach(std::make_shared<ClientJsonNodeValue>(value)); }
void ClientJsonNodeLazy::AsFloat(float value) { Attach(std::make_shared<ClientJsonNodeValue>(value)); }
void ClientJsonNodeLazy::AsDouble(double value) { Attach(std::make_shared<ClientJsonNodeValue>(value)); }
void ClientJsonNodeLazy::AsBool(bool value) { Attach(std::make_shared<ClientJsonNodeValue>(value)); }

// Containers skip placeholders before calling this, so it matters for ToString on a placeholder
// itself, which gives an empty text.
void ClientJsonNodeLazy::WriteTo(std::string&) const {}

}  // namespace game::scores::json
