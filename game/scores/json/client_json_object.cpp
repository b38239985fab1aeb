#include "game/scores/json/client_json_object.h"

#include <algorithm>
#include <cmath>

#include "classlib/errors.h"
#include "classlib/formats.h"
#include "classlib/text.h"
#include "platform/core/debug.h"

namespace game::scores::json {

namespace {

constexpr std::string_view kImproperFormat = "improper JSON formatting: ";
constexpr std::string_view kNameCutFailed = "JSON member name cannot be cut out: ";
constexpr std::string_view kLogSeparator = " / ";
constexpr std::string_view kMaxDepthReached = "JSON print depth limit reached";

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && (c < '\t' || c > '\r')) return false;
  }
  return true;
}

// The whole text as a finite number (white space, a sign, group separators,
// a decimal point and an exponent allowed). Not-a-number and infinity texts
// are no numbers here: JSON has none. A finite text beyond the double range
// raises classlib::OverflowError.
bool ReadNumber(std::string_view text, double& out) {
  const std::string_view trimmed = [&] {
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || (t.front() >= '\t' && t.front() <= '\r'))) t.remove_prefix(1);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    return t;
  }();
  if (trimmed.empty() || !((trimmed.front() >= '0' && trimmed.front() <= '9') || trimmed.front() == '.')) return false;
  try {
    out = classlib::ParseDouble(text);
  } catch (const classlib::OverflowError&) {
    throw;
  } catch (const classlib::FormatError&) {
    return false;
  }
  return std::isfinite(out);
}

// A raw string value or name as written, between quotation marks. Escapes
// stay as they are; what would break the printed JSON is escaped: a
// quotation mark without its reverse solidus, a reverse solidus at the end
// and every control character.
void AppendRaw(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x20) {
        out += text[i];
        out += text[++i];
      } else {
        out += "\\\\";
      }
    } else if (c == '"') {
      out += "\\\"";
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

ClientJsonObject::ClientJsonObject(const std::optional<std::string>& text, int depth) {
  if (!text || text->empty()) return;
  Parse(*text, depth);
}

void ClientJsonObject::Parse(const std::string& t, int depth) {
  if (EqualsIgnoreCase(t, "true")) {
    kind_ = ClientJsonObjectKind::Boolean;
    boolean_ = true;
    return;
  }
  if (EqualsIgnoreCase(t, "false")) {
    kind_ = ClientJsonObjectKind::Boolean;
    boolean_ = false;
    return;
  }
  if (t == "null") return;
  if (t[0] == '"') {
    if (t.size() < 2) {  // a lone quotation mark holds no string
      platform::Debug::LogWarning(std::string(kImproperFormat) + classlib::EchoText(t));
      return;
    }
    kind_ = ClientJsonObjectKind::String;
    string_ = t.substr(1, t.size() - 2);
    return;
  }
  if (ReadNumber(t, number_)) {
    kind_ = ClientJsonObjectKind::Number;
    return;
  }
  number_ = 0.0;
  if (t[0] == '[') {
    kind_ = ClientJsonObjectKind::Array;
  } else if (t[0] == '{') {
    kind_ = ClientJsonObjectKind::Object;
    names_.clear();
  } else {
    platform::Debug::LogWarning(std::string(kImproperFormat) + classlib::EchoText(t));
    return;
  }
  if (depth >= kMaxDepth) {
    throw classlib::FormatError("The JSON text is nested deeper than 100 levels");
  }
  elements_.clear();
  if (t.size() < 2) return;

  int nesting = 0;
  bool quoted = false;
  bool in_member = false;
  size_t start = 0;  // the position of the last delimiter
  auto add_element = [&](size_t end) {
    const std::string_view part = std::string_view(t).substr(start + 1, end - start - 1);
    // An empty container holds nothing (not one null element).
    if (elements_.empty() && names_.empty() && IsBlank(part) && t[end] != ',') return;
    elements_.push_back(std::unique_ptr<ClientJsonObject>(new ClientJsonObject(std::string(part), depth + 1)));
  };
  for (size_t i = 1; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '\\') {
      ++i;  // the escaped character is skipped with it
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '[' || c == '{')) {
      ++nesting;
    }
    if (nesting == 0 && !quoted) {
      if (c == ':' && !in_member) {
        if (i >= start + 3) {
          names_.push_back(t.substr(start + 2, i - start - 3));
        } else {
          platform::Debug::Log(std::string(kNameCutFailed) + std::to_string(i) + std::string(kLogSeparator) +
                               std::to_string(t.size()) + std::string(kLogSeparator) + classlib::EchoText(t));
        }
        in_member = true;
        start = i;
      } else if (c == ',') {
        add_element(i);
        in_member = false;
        start = i;
      } else if (c == ']' || c == '}') {
        add_element(i);
        break;  // the container's own closing bracket: what follows is ignored
      }
    }
    if (!quoted && (c == ']' || c == '}')) --nesting;
  }
}

const ClientJsonObject* ClientJsonObject::GetField(std::string_view name) const {
  if (kind_ != ClientJsonObjectKind::Object) return nullptr;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return i < elements_.size() ? elements_[i].get() : nullptr;
  }
  return nullptr;
}

std::string ClientJsonObject::Print(int depth) const {
  std::string out;
  PrintTo(out, depth);
  return out;
}

void ClientJsonObject::PrintTo(std::string& out, int depth) const {
  if (depth > kMaxPrintDepth) {
    platform::Debug::Log(kMaxDepthReached);
    return;
  }
  switch (kind_) {
    case ClientJsonObjectKind::Null:
      out += "null";
      return;
    case ClientJsonObjectKind::String:
      AppendRaw(out, string_);
      return;
    case ClientJsonObjectKind::Number:
      out += classlib::FormatGeneral(number_, 15);
      return;
    case ClientJsonObjectKind::Boolean:
      out += boolean_ ? "true" : "false";
      return;
    case ClientJsonObjectKind::Object: {
      out += '{';
      // Only members with a name are printed; an element without one (left
      // by malformed text) has nothing to print under.
      const size_t count = std::min(elements_.size(), names_.size());
      bool first = true;
      for (size_t i = 0; i < count; ++i) {
        if (!elements_[i]) continue;
        if (!first) out += ',';
        first = false;
        AppendRaw(out, names_[i]);
        out += ':';
        elements_[i]->PrintTo(out, depth + 1);
      }
      out += '}';
      return;
    }
    case ClientJsonObjectKind::Array: {
      out += '[';
      bool first = true;
      for (const auto& element : elements_) {
        if (!element) continue;
        if (!first) out += ',';
        first = false;
        element->PrintTo(out, depth + 1);
      }
      out += ']';
      return;
    }
  }
}

}  // namespace game::scores::json
