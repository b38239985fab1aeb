#pragma once
// The pull reader of the score-service client's data-node JSON model: a
// table-driven predictive parser (ClientJsonReader) that hands out one token
// at a time, over a 28-state character lexer (ClientJsonLexer).
//
// It reads JSON with these differences: the top-level value is an object or
// an array; line and block comments may stand between tokens; strings may
// also be enclosed in apostrophes; inside strings every character but the
// closing quote and the reverse solidus is literal. Numbers follow the JSON
// grammar exactly; an integer beyond 64 bits or a number beyond the double
// range is an error.
//
// The lexer works on the bytes of UTF-8 text: every structural character is
// ASCII, bytes of other characters are taken literally inside strings and
// refused outside them. A \u escape appends its character in UTF-8; an
// escaped surrogate pair gives one character and a lone surrogate U+FFFD.
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "classlib/errors.h"

namespace game::scores::json {

// The kinds of token that the reader hands out.
enum class ClientJsonToken : int32_t {
  None = 0,
  ObjectStart = 1,
  PropertyName = 2,
  ObjectEnd = 3,
  ArrayStart = 4,
  ArrayEnd = 5,
  Int = 6,
  Long = 7,
  Double = 8,
  String = 9,
  Boolean = 10,
  Null = 11,
};

// The symbols of the grammar and of the lexer's output. A single-character
// symbol is the character's own code.
enum ClientJsonSymbol : int32_t {
  kSymbolQuote = '"',
  kSymbolComma = ',',
  kSymbolColon = ':',
  kSymbolLeftBracket = '[',
  kSymbolRightBracket = ']',
  kSymbolLeftBrace = '{',
  kSymbolRightBrace = '}',
  kSymbolNumber = 65537,
  kSymbolTrue = 65538,
  kSymbolFalse = 65539,
  kSymbolNull = 65540,
  kSymbolCharSequence = 65541,
  kSymbolSingleChar = 65542,
  kSymbolText = 65543,
  kSymbolObject = 65544,
  kSymbolObjectRest = 65545,
  kSymbolPair = 65546,
  kSymbolPairRest = 65547,
  kSymbolArray = 65548,
  kSymbolArrayRest = 65549,
  kSymbolValue = 65550,
  kSymbolValueRest = 65551,
  kSymbolString = 65552,
  kSymbolEnd = 65553,
  kSymbolEmpty = 65554,
};

// How a symbol is shown in messages.
std::string ClientJsonSymbolName(int32_t symbol);

// The one error kind of the data-node model's text handling (the reader and
// the writer raise it). It is a format error, so callers that catch bad input
// in general catch it too.
class ClientJsonError : public classlib::FormatError {
 public:
  explicit ClientJsonError(const std::string& message, std::exception_ptr cause = nullptr)
      : classlib::FormatError(message), cause_(std::move(cause)) {}
  // The invalid-character error for a character of the text (-1: its end).
  static ClientJsonError InvalidCharacter(int32_t character);
  // The invalid-token error for a symbol the grammar does not allow there,
  // with the failed table look-up as its cause.
  static ClientJsonError InvalidToken(int32_t symbol, std::exception_ptr cause);
  static ClientJsonError IncompleteText();

  const std::exception_ptr& Cause() const { return cause_; }

 private:
  std::exception_ptr cause_;
};

// A sequential source of the text's bytes; Read gives -1 at the end.
class ClientJsonCharSource {
 public:
  virtual ~ClientJsonCharSource() = default;
  virtual int32_t Read() = 0;
  virtual void Close() {}
};

// A source over an in-memory text (a copy of it).
class ClientJsonTextSource : public ClientJsonCharSource {
 public:
  explicit ClientJsonTextSource(std::string text) : text_(std::move(text)) {}
  int32_t Read() override {
    return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : -1;
  }
  void Close() override {
    text_.clear();
    at_ = 0;
  }
  const std::string& Text() const { return text_; }

 private:
  friend class ClientJsonLexer;
  std::string text_;
  size_t at_ = 0;
};

class ClientJsonLexer;

// What the lexer hands each state handler.
struct ClientJsonLexStep {
  bool returns = false;  // the handler completed a token
  int next_state = 1;
  ClientJsonLexer* lexer = nullptr;
  int resume_state = 19;  // the string state to go back to after an escape
};

class ClientJsonLexer {
 public:
  explicit ClientJsonLexer(ClientJsonCharSource* source);

  // Reads the next token; false at the end of the input.
  bool Advance();
  int32_t TokenKind() const { return token_kind_; }
  const std::string& TokenText() const { return token_text_; }
  bool AtEnd() const { return end_of_input_; }

  static constexpr int kStateCount = 28;

 private:
  using Handler = bool (*)(ClientJsonLexStep&);
  struct Tables {
    std::array<Handler, kStateCount> handlers;
    std::array<int32_t, kStateCount> tokens;
  };
  static const Tables& SharedTables();

  int32_t NextChar();
  void PushBack() { pushed_back_ = current_; has_pushed_back_ = true; }
  void Append(char c);
  void AppendUnit(int32_t unit);
  void FlushSurrogate();
  void MarkEnd() { end_of_input_ = true; }

  // The state handlers, state N at index N-1.
  static bool State1(ClientJsonLexStep& step);
  static bool State2(ClientJsonLexStep& step);
  static bool State3(ClientJsonLexStep& step);
  static bool State4(ClientJsonLexStep& step);
  static bool State5(ClientJsonLexStep& step);
  static bool State6(ClientJsonLexStep& step);
  static bool State7(ClientJsonLexStep& step);
  static bool State8(ClientJsonLexStep& step);
  static bool State9(ClientJsonLexStep& step);
  static bool State10(ClientJsonLexStep& step);
  static bool State11(ClientJsonLexStep& step);
  static bool State12(ClientJsonLexStep& step);
  static bool State13(ClientJsonLexStep& step);
  static bool State14(ClientJsonLexStep& step);
  static bool State15(ClientJsonLexStep& step);
  static bool State16(ClientJsonLexStep& step);
  static bool State17(ClientJsonLexStep& step);
  static bool State18(ClientJsonLexStep& step);
  static bool State19(ClientJsonLexStep& step);
  static bool State20(ClientJsonLexStep& step);
  static bool State21(ClientJsonLexStep& step);
  static bool State22(ClientJsonLexStep& step);
  static bool State23(ClientJsonLexStep& step);
  static bool State24(ClientJsonLexStep& step);
  static bool State25(ClientJsonLexStep& step);
  static bool State26(ClientJsonLexStep& step);
  static bool State27(ClientJsonLexStep& step);
  static bool State28(ClientJsonLexStep& step);
  // Shared by the number states: a number ends at white space, before a
  // comma or closing bracket, or at the end of the text.
  static bool EndNumber(ClientJsonLexStep& step, int32_t c);
  static bool Literal(ClientJsonLexStep& step, char expected, int next);

  bool end_of_input_ = false;
  ClientJsonLexStep step_;
  int32_t pushed_back_ = 0;
  bool has_pushed_back_ = false;
  int32_t current_ = 0;
  ClientJsonCharSource* source_;
  ClientJsonTextSource* text_source_;  // fast path when the source is a text
  int state_ = 1;
  std::string buffer_;
  std::string token_text_;
  int32_t token_kind_ = 0;
  int32_t escape_value_ = 0;
  int32_t pending_high_ = 0;  // an escaped high surrogate waiting for its pair
};

class ClientJsonReader {
 public:
  using TokenValue = std::variant<std::monostate, int32_t, int64_t, double, bool, std::string>;

  // A reader over a copy of the text (invalid UTF-8 becomes U+FFFD).
  explicit ClientJsonReader(std::string_view text);
  // A reader over a source; a null source raises classlib::ArgumentError.
  // An owned source is closed and deleted with the reader.
  ClientJsonReader(ClientJsonCharSource* source, bool owned);
  ~ClientJsonReader();
  ClientJsonReader(const ClientJsonReader&) = delete;
  ClientJsonReader& operator=(const ClientJsonReader&) = delete;

  // Moves to the next token; false when there is none (then Token() is None).
  bool Read();
  ClientJsonToken Token() const { return token_; }
  const TokenValue& Value() const { return value_; }
  // Marks the input ended and lets the source go (closing an owned one).
  void Close();

  // The grammar's start symbol set again after a whole top-level value.
  bool TextComplete() const { return text_complete_; }

 private:
  bool NextInput();
  void ProcessSymbol();
  void ConvertNumber();
  void ResetStack();

  std::vector<int32_t> symbols_;
  int32_t current_input_ = 0;
  int32_t current_symbol_ = 0;
  bool text_complete_ = false;
  bool input_ended_ = false;
  std::unique_ptr<ClientJsonLexer> lexer_;
  bool in_string_ = false;
  bool value_ready_ = false;
  bool started_ = false;
  ClientJsonCharSource* source_ = nullptr;
  bool owns_source_ = false;
  TokenValue value_;
  ClientJsonToken token_ = ClientJsonToken::None;
};

}  // namespace game::scores::json
