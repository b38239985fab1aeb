// The pull reader of the score-service client's data-node JSON model.
// Properties: no crash; the tokens of one top-level value nest properly, a
// property name stands only where an object expects one, and each value has
// the type of its token; the token stream written back with the validating
// writer reads back the same (doubles to the writer's fifteen digits).
#include <string>
#include <variant>
#include <vector>

#include "classlib/formats.h"
#include "fuzz/fuzz_support.h"
#include "game/scores/json/client_json_reader.h"
#include "game/scores/json/client_json_writer.h"

using game::scores::json::ClientJsonError;
using game::scores::json::ClientJsonReader;
using game::scores::json::ClientJsonToken;
using game::scores::json::ClientJsonWriter;

namespace {

// Each input is turned into a token list, written out as text, then read and written once more, so
// that two lists and two texts can be compared. ReadTokens checks the grammar as it pulls tokens,
// and since it also reads the writer's output, that text meets the same checks. A text the reader
// refuses simply ends the input, while a broken property aborts the run through fuzz::Check or
// fuzz::Fail.
struct Token {
  ClientJsonToken kind;
  // Write picks the alternative by kind with std::get, which throws on a mismatch, so ReadTokens
  // checks the pairing before it stores a token.
  ClientJsonReader::TokenValue value;
};

// The tokens of the first top-level value; false when the reader refuses the
// text (or it holds none).
bool ReadTokens(std::string_view text, std::vector<Token>& tokens) {
  ClientJsonReader reader(text);
  std::vector<ClientJsonToken> open;  // the open containers
  // For {"a":1} this goes true at the start, false after the name, true again after 1, so the end
  // is accepted; an end right after the name would fail.
  bool name_due = false;               // in an object, the next token is a name or the end
  try {
    while (reader.Read()) {
      const ClientJsonToken kind = reader.Token();
      const auto& value = reader.Value();
      // Taken before the stack changes, so an end token is judged against the container it closes.
      const bool in_object = !open.empty() && open.back() == ClientJsonToken::ObjectStart;
      fuzz::Check(kind != ClientJsonToken::None, "Read hands out a token when it returns true");
      if (kind == ClientJsonToken::PropertyName) {
        fuzz::Check(in_object && name_due, "a property name stands where an object expects one");
        fuzz::Check(std::holds_alternative<std::string>(value), "a property name is a text");
        name_due = false;
      } else if (kind == ClientJsonToken::ObjectEnd) {
        fuzz::Check(in_object && name_due, "an object ends where a name could stand");
      } else if (kind == ClientJsonToken::ArrayEnd) {
        fuzz::Check(!open.empty() && open.back() == ClientJsonToken::ArrayStart, "an array ends inside an array");
      } else {
        fuzz::Check(!in_object || !name_due, "a value in an object follows its name");
        fuzz::Check(!open.empty() || kind == ClientJsonToken::ObjectStart || kind == ClientJsonToken::ArrayStart,
                    "the top-level value is a container");
      }
      // Null and the start and end tokens get no check here. Write ignores their value, but
      // SameTokens still compares it.
      switch (kind) {
        case ClientJsonToken::Int: fuzz::Check(std::holds_alternative<int32_t>(value), "int value"); break;
        case ClientJsonToken::Long: fuzz::Check(std::holds_alternative<int64_t>(value), "long value"); break;
        case ClientJsonToken::Double: fuzz::Check(std::holds_alternative<double>(value), "double value"); break;
        case ClientJsonToken::String: fuzz::Check(std::holds_alternative<std::string>(value), "string value"); break;
        case ClientJsonToken::Boolean: fuzz::Check(std::holds_alternative<bool>(value), "boolean value"); break;
        default: break;
      }
      tokens.push_back({kind, value});
      if (kind == ClientJsonToken::ObjectStart || kind == ClientJsonToken::ArrayStart) {
        open.push_back(kind);
        name_due = kind == ClientJsonToken::ObjectStart;
      } else if (kind == ClientJsonToken::ObjectEnd || kind == ClientJsonToken::ArrayEnd) {
        // The checks above abort on an unmatched end, so the stack cannot be empty here.
        open.pop_back();
        // The closed container was itself a value, so an enclosing object now expects a name or
        // its end.
        name_due = !open.empty() && open.back() == ClientJsonToken::ObjectStart;
      } else if (kind != ClientJsonToken::PropertyName) {
        name_due = !open.empty() && open.back() == ClientJsonToken::ObjectStart;
      }
      // Stops at the first complete value; whatever follows it in the text is not read.
      if (reader.TextComplete()) {
        fuzz::Check(open.empty(), "a complete text closes every container");
        return true;
      }
      fuzz::Check(!open.empty(), "an unfinished text keeps a container open");
    }
  } catch (const ClientJsonError&) {
    // Tokens read before the error stay in the list, so callers may use it only after a true
    // result.
    return false;
  }
  // A cut-off text such as "[1" must raise an error; a quiet end is allowed only before the first
  // token.
  fuzz::Check(tokens.empty(), "a text the reader ends without error is complete or empty");
  return false;
}

std::string Write(const std::vector<Token>& tokens) {
  std::string out;
  ClientJsonWriter writer(out);
  for (const Token& token : tokens) {
    switch (token.kind) {
      case ClientJsonToken::ObjectStart: writer.BeginObject(); break;
      case ClientJsonToken::ObjectEnd: writer.EndObject(); break;
      case ClientJsonToken::ArrayStart: writer.BeginArray(); break;
      case ClientJsonToken::ArrayEnd: writer.EndArray(); break;
      case ClientJsonToken::PropertyName: writer.WriteName(std::get<std::string>(token.value)); break;
      case ClientJsonToken::String: writer.WriteString(std::get<std::string>(token.value)); break;
      case ClientJsonToken::Int: writer.WriteInt(std::get<int32_t>(token.value)); break;
      case ClientJsonToken::Long: writer.WriteLong(std::get<int64_t>(token.value)); break;
      case ClientJsonToken::Double: writer.WriteDouble(std::get<double>(token.value)); break;
      case ClientJsonToken::Boolean: writer.WriteBool(std::get<bool>(token.value)); break;
      // Null has no call of its own here: an absent string must read back as Null, because
      // SameTokens compares kinds.
      case ClientJsonToken::Null: writer.WriteString(std::nullopt); break;
      case ClientJsonToken::None: break;
    }
  }
  return out;
}

bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind) return false;
    // 0.30000000000000004 is written as 0.3 and reads back as a different double, so only the
    // fifteen-digit texts can be compared.
    if (a[i].kind == ClientJsonToken::Double) {
      if (classlib::FormatGeneral(std::get<double>(a[i].value), 15) !=
          classlib::FormatGeneral(std::get<double>(b[i].value), 15)) {
        return false;
      }
    } else if (a[i].value != b[i].value) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Token> tokens;
  if (!ReadTokens(fuzz::Text(data, size), tokens)) return 0;
  std::string written;
  try {
    written = Write(tokens);
  } catch (const ClientJsonError& e) {
    fuzz::Fail("the validating writer takes the reader's tokens", e.what());
  }
  // Must start empty, since ReadTokens appends and its last check relies on that.
  std::vector<Token> again;
  fuzz::Check(ReadTokens(written, again), "the written text reads", written);
  fuzz::Check(SameTokens(tokens, again), "the written text reads back the same tokens", written);
  // The first write has already rounded the doubles, so the second must match byte for byte.
  fuzz::Check(Write(again) == written, "writing the tokens read back gives the same text", written);
  return 0;
}
