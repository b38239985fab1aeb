// The character lexer of the score-service client's data-node JSON model.
// Properties: no crash; it ends (at most two tokens per byte: "" makes three);
// every token is a punctuation character or one of the lexer's own symbols;
// a number token follows the JSON number grammar and a literal carries no text.
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/scores/json/client_json_reader.h"

using game::scores::json::ClientJsonError;
using game::scores::json::ClientJsonLexer;
using game::scores::json::ClientJsonTextSource;
namespace json = game::scores::json;

namespace {

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(const std::string& text) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (i >= text.size()) return false;
  if (text[i] == '0') {
    ++i;
  } else if (digits() == 0) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClientJsonTextSource source{std::string(fuzz::Text(data, size))};
  ClientJsonLexer lexer(&source);
  size_t tokens = 0;
  try {
    while (lexer.Advance()) {
      fuzz::Check(++tokens <= 2 * size + 2, "the lexer ends");
      const int32_t kind = lexer.TokenKind();
      const std::string& text = lexer.TokenText();
      switch (kind) {
        case '"':
        case ',':
        case ':':
        case '[':
        case ']':
        case '{':
        case '}':
        case json::kSymbolTrue:
        case json::kSymbolFalse:
        case json::kSymbolNull:
          fuzz::Check(text.empty(), "punctuation and literals carry no text", text);
          break;
        case json::kSymbolNumber:
          fuzz::Check(IsJsonNumber(text), "a number token follows the JSON grammar", text);
          break;
        case json::kSymbolCharSequence:
          break;
        default:
          fuzz::Fail("the token is one the lexer makes", std::to_string(kind));
      }
    }
  } catch (const ClientJsonError&) {
    return 0;
  }
  fuzz::Check(lexer.AtEnd(), "a lexer that stops is at the end");
  return 0;
}
