/*
 * Turns JSON text into a stream of tokens, one for each successful Read call, with a table-driven
 * predictive parser on top of a 28-state lexer. Read pops a grammar symbol from a stack, lets
 * ProcessSymbol record its meaning, then either matches it with the current input token and
 * fetches the next one, or replaces it through the grammar table. Input tokens come from Advance,
 * whose state handlers report through one shared step record. The parser stays one token ahead, so
 * a token's text must be taken from the lexer before the next fetch. Closing the reader ends
 * reading for good and releases an owned source.
 */
#include "game/scores/json/client_json_reader.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "classlib/text.h"

namespace game::scores::json {

namespace {

// The range from 9 to 13 takes in vertical tab and form feed as well. The end value -1 is no
// space, so a loop that skips spaces stops on it.
bool IsSpace(int32_t c) { return c == ' ' || (c >= 9 && c <= 13); }
bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }

// Gives 0 to 15 for either letter case. The end of the text also yields -1, so State22 tests for
// the end first to tell it from a wrong character.
int HexDigit(int32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Keeps control characters and partial UTF-8 out of error messages: a tab is shown as U+0009, and
// a value from 0x80 up as a byte, since the text source hands out single bytes and not whole
// characters.
std::string CharacterText(int32_t c) {
  if (c < 0) return "(the end of the text)";
  char buffer[16];
  if (c >= 0x20 && c < 0x7F) {
    std::snprintf(buffer, sizeof buffer, "'%c'", static_cast<char>(c));
  } else if (c < 0x80) {
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  } else {
    std::snprintf(buffer, sizeof buffer, "byte 0x%02X", static_cast<unsigned>(c));
  }
  return buffer;
}

// Reads a JSON real number whatever the process's locale. False when the
// value lies beyond the double range (a value too small becomes 0).
bool ToDouble(const std::string& text, double& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars ignores the locale, but it reports the same error for values too large and too
  // small and then leaves the output unchanged.
  const auto [end, error] = std::from_chars(first, last, out);
  if (error == std::errc() && end == last) return true;
  if (error != std::errc::result_out_of_range) return false;
  // The second conversion tells the two apart: 1e999 becomes infinity and is refused, 1e-999
  // becomes 0 and is accepted. The C locale object is created once and kept, so a decimal comma in
  // the process's locale has no influence.
  static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  errno = 0;
  const double value = strtod_l(text.c_str(), nullptr, c_locale);
  if (std::isinf(value)) return false;
  out = value;
  return true;
}

// --- the grammar table ---------------------------------------------------------

constexpr int kRowCount = kSymbolString - kSymbolText + 1;
// Must equal the number of columns that LookAheadIndex hands out; a new terminal needs a change in
// both places.
constexpr int kLookAheadCount = 12;

int LookAheadIndex(int32_t symbol) {
  switch (symbol) {
    case kSymbolQuote: return 0;
    case kSymbolComma: return 1;
    case kSymbolColon: return 2;
    case kSymbolLeftBracket: return 3;
    case kSymbolRightBracket: return 4;
    case kSymbolLeftBrace: return 5;
    case kSymbolRightBrace: return 6;
    case kSymbolNumber: return 7;
    case kSymbolTrue: return 8;
    case kSymbolFalse: return 9;
    case kSymbolNull: return 10;
    case kSymbolCharSequence: return 11;
    default: return -1;
  }
}

using Production = std::vector<int32_t>;

// The parse table: a row for each symbol that can be replaced, a column for each possible
// look-ahead. Cells hold indices and not pointers, so they stay right when the productions vector
// grows.
struct GrammarTable {
  std::vector<Production> productions;
  std::array<std::array<int, kLookAheadCount>, kRowCount> entries;  // index into productions, -1 none

  // Stores one replacement and points the cell of each listed look-ahead at it. The row must lie
  // between kSymbolText and kSymbolString and each look-ahead must have a column, because both are
  // used directly as indices.
  void Set(int32_t row, std::initializer_list<int32_t> look_aheads, Production replacement) {
    productions.push_back(std::move(replacement));
    for (int32_t look : look_aheads) {
      entries[static_cast<size_t>(row - kSymbolText)][static_cast<size_t>(LookAheadIndex(look))] =
          static_cast<int>(productions.size() - 1);
    }
  }

  // The replacement of the row symbol at the look-ahead, or null.
  const Production* Find(int32_t row, int32_t look_ahead) const {
    // A popped terminal that does not match the input is looked up here too. It has no rule, and
    // Read reports the null result as an invalid token.
    if (row < kSymbolText || row > kSymbolString) return nullptr;
    const int column = LookAheadIndex(look_ahead);
    if (column < 0) return nullptr;
    const int at = entries[static_cast<size_t>(row - kSymbolText)][static_cast<size_t>(column)];
    return at < 0 ? nullptr : &productions[static_cast<size_t>(at)];
  }
};

const GrammarTable& Grammar() {
  static const GrammarTable table = [] {
    GrammarTable t;
    // Index 0 is a real production, so cells without a rule have to be filled with -1 first.
    for (auto& row : t.entries) row.fill(-1);
    t.productions.reserve(32);
    t.Set(kSymbolText, {kSymbolLeftBracket}, {kSymbolArray});
    t.Set(kSymbolText, {kSymbolLeftBrace}, {kSymbolObject});
    t.Set(kSymbolObject, {kSymbolLeftBrace}, {kSymbolLeftBrace, kSymbolObjectRest});
    // The rest symbols keep the first member apart from later ones. {} takes the short rule, but
    // after a comma a Pair is required, so a comma directly before the closing brace finds no rule
    // and is refused.
    t.Set(kSymbolObjectRest, {kSymbolQuote}, {kSymbolPair, kSymbolPairRest, kSymbolRightBrace});
    t.Set(kSymbolObjectRest, {kSymbolRightBrace}, {kSymbolRightBrace});
    t.Set(kSymbolPair, {kSymbolQuote}, {kSymbolString, kSymbolColon, kSymbolValue});
    t.Set(kSymbolPairRest, {kSymbolComma}, {kSymbolComma, kSymbolPair, kSymbolPairRest});
    // The empty replacement ends the member list and leaves the brace to the RightBrace symbol
    // already waiting on the stack.
    t.Set(kSymbolPairRest, {kSymbolRightBrace}, {kSymbolEmpty});
    t.Set(kSymbolArray, {kSymbolLeftBracket}, {kSymbolLeftBracket, kSymbolArrayRest});
    // Arrays follow the same plan: [] is accepted, while in [1,] the Value after the comma has no
    // rule for the closing bracket.
    t.Set(kSymbolArrayRest,
          {kSymbolQuote, kSymbolLeftBracket, kSymbolLeftBrace, kSymbolNumber, kSymbolTrue, kSymbolFalse, kSymbolNull},
          {kSymbolValue, kSymbolValueRest, kSymbolRightBracket});
    t.Set(kSymbolArrayRest, {kSymbolRightBracket}, {kSymbolRightBracket});
    t.Set(kSymbolValue, {kSymbolQuote}, {kSymbolString});
    t.Set(kSymbolValue, {kSymbolLeftBracket}, {kSymbolArray});
    t.Set(kSymbolValue, {kSymbolLeftBrace}, {kSymbolObject});
    // A scalar replaces Value by its own terminal, which Read pops, converts and matches on the
    // next turn of its loop.
    for (int32_t scalar : {kSymbolNumber, kSymbolTrue, kSymbolFalse, kSymbolNull}) t.Set(kSymbolValue, {scalar}, {scalar});
    t.Set(kSymbolValueRest, {kSymbolComma}, {kSymbolComma, kSymbolValue, kSymbolValueRest});
    t.Set(kSymbolValueRest, {kSymbolRightBracket}, {kSymbolEmpty});
    // A string takes three lexer tokens. The middle one is handed out even for an empty string, so
    // this rule needs no special case for it.
    t.Set(kSymbolString, {kSymbolQuote}, {kSymbolQuote, kSymbolCharSequence, kSymbolQuote});
    return t;
  }();
  return table;
}

}  // namespace

// Names a symbol for error messages. A single-character token has the character itself as its
// symbol, so it drops through to CharacterText and a comma is shown in apostrophes.
std::string ClientJsonSymbolName(int32_t symbol) {
  switch (symbol) {
    case kSymbolNumber: return "number";
    case kSymbolTrue: return "true";
    case kSymbolFalse: return "false";
    case kSymbolNull: return "null";
    case kSymbolCharSequence: return "string contents";
    case kSymbolSingleChar: return "character";
    case kSymbolText: return "text";
    case kSymbolObject: return "object";
    case kSymbolObjectRest: return "object rest";
    case kSymbolPair: return "pair";
    case kSymbolPairRest: return "pair rest";
    case kSymbolArray: return "array";
    case kSymbolArrayRest: return "array rest";
    case kSymbolValue: return "value";
    case kSymbolValueRest: return "value rest";
    case kSymbolString: return "string";
    case kSymbolEnd: return "end";
    case kSymbolEmpty: return "empty";
    default: return CharacterText(symbol);
  }
}

// --- ClientJsonError -----------------------------------------------------------

ClientJsonError ClientJsonError::InvalidCharacter(int32_t character) {
  return ClientJsonError("Invalid character " + CharacterText(character) + " in the JSON text");
}

// The message names the token that was met; the cause keeps the failed rule lookup, which also
// names the grammar symbol being replaced.
ClientJsonError ClientJsonError::InvalidToken(int32_t symbol, std::exception_ptr cause) {
  return ClientJsonError("Invalid token " + ClientJsonSymbolName(symbol) + " in the JSON text", std::move(cause));
}

// Read raises this when the input ends while grammar symbols still wait on the stack, as for [1 or
// a string that is never closed.
ClientJsonError ClientJsonError::IncompleteText() {
  return ClientJsonError("The JSON text ends before its value is complete");
}

// --- ClientJsonLexer -----------------------------------------------------------

ClientJsonLexer::ClientJsonLexer(ClientJsonCharSource* source)
    : source_(source), text_source_(dynamic_cast<ClientJsonTextSource*>(source)) {
  // The handlers are static and reach the lexer through this plain pointer, so the lexer must stay
  // at its address while it is in use.
  step_.lexer = this;
  buffer_.reserve(128);
}

// State n uses slot n - 1 in both tables. A token entry says what Advance hands out when that
// state completes a token: kSymbolSingleChar stands for the character just read, and 0 marks
// states that complete none.
const ClientJsonLexer::Tables& ClientJsonLexer::SharedTables() {
  static const Tables tables = [] {
    Tables t{};
    t.handlers = {State1,  State2,  State3,  State4,  State5,  State6,  State7,  State8,  State9,  State10,
                  State11, State12, State13, State14, State15, State16, State17, State18, State19, State20,
                  State21, State22, State23, State24, State25, State26, State27, State28};
    t.tokens.fill(0);
    t.tokens[0] = kSymbolSingleChar;
    // A number can end in four states: after integer digits, a leading zero, fraction digits or
    // exponent digits.
    for (int state : {3, 4, 6, 8}) t.tokens[static_cast<size_t>(state - 1)] = kSymbolNumber;
    t.tokens[10] = kSymbolTrue;
    t.tokens[14] = kSymbolFalse;
    t.tokens[17] = kSymbolNull;
    t.tokens[18] = kSymbolCharSequence;
    t.tokens[22] = kSymbolCharSequence;
    t.tokens[19] = kSymbolSingleChar;
    t.tokens[23] = kSymbolSingleChar;
    return t;
  }();
  return tables;
}

int32_t ClientJsonLexer::NextChar() {
  if (has_pushed_back_) {
    has_pushed_back_ = false;
    current_ = pushed_back_;
  } else if (text_source_ != nullptr) {
    // The text source is read directly, without a Read call for each byte. The cast to unsigned
    // char keeps byte 0xFF at 255; as a signed char it would look like the end value -1.
    const std::string& text = text_source_->text_;
    current_ = text_source_->at_ < text.size() ? static_cast<unsigned char>(text[text_source_->at_++]) : -1;
  } else {
    current_ = source_->Read();
  }
  // A pushed-back -1 passes here as well and marks the end again, which EndNumber relies on.
  if (current_ == -1) MarkEnd();
  return current_;
}

// A high surrogate with no low one after it has no UTF-8 form, so it becomes the replacement
// character. This must happen before anything else is appended, or the order of the text would
// change.
void ClientJsonLexer::FlushSurrogate() {
  if (pending_high_ != 0) {
    pending_high_ = 0;
    classlib::AppendUtf8(buffer_, classlib::kReplacementChar);
  }
}

void ClientJsonLexer::Append(char c) {
  FlushSurrogate();
  buffer_.push_back(c);
}

void ClientJsonLexer::AppendUnit(int32_t unit) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    FlushSurrogate();
    pending_high_ = unit;
    return;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (pending_high_ != 0) {
      const char32_t code = 0x10000 + ((static_cast<char32_t>(pending_high_) - 0xD800) << 10) +
                            (static_cast<char32_t>(unit) - 0xDC00);
      pending_high_ = 0;
      classlib::AppendUtf8(buffer_, code);
    } else {
      classlib::AppendUtf8(buffer_, classlib::kReplacementChar);
    }
    return;
  }
  FlushSurrogate();
  classlib::AppendUtf8(buffer_, static_cast<char32_t>(unit));
}

// Runs state handlers until a token is complete or the text ends; false means the end. A handler
// returns false for a character it cannot accept, and otherwise sets the next state and, for a
// finished token, the returns flag.
bool ClientJsonLexer::Advance() {
  const Tables& tables = SharedTables();
  step_.returns = false;
  for (;;) {
    // Refusal is tested before the end. The literal tru, cut short, therefore throws an invalid
    // character error, while a text that ends inside a string or comment only reports the end and
    // leaves the judgement to Read.
    if (!tables.handlers[static_cast<size_t>(state_ - 1)](step_)) throw ClientJsonError::InvalidCharacter(current_);
    if (end_of_input_) return false;
    if (step_.returns) {
      // A high surrogate may be the last unit of a string, with no later character to flush it.
      // The swap then replaces the previous token's text and lets both strings reuse their
      // storage.
      FlushSurrogate();
      token_text_.swap(buffer_);
      buffer_.clear();
      // The kind belongs to the state that completed the token, so it is looked up before state_
      // changes.
      const int32_t kind = tables.tokens[static_cast<size_t>(state_ - 1)];
      token_kind_ = kind == kSymbolSingleChar ? current_ : kind;
      state_ = step_.next_state;
      return true;
    }
    state_ = step_.next_state;
  }
}

// Start, or after a completed token.
bool ClientJsonLexer::State1(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    if (IsSpace(c)) continue;
    switch (c) {
      case '"':
        step.returns = true;
        step.next_state = 19;
        return true;
      case '\'':
        // Advance hands out current_ for single-character tokens, so this makes the grammar see
        // one kind of quotation mark for both string styles.
        lx.current_ = '"';
        step.returns = true;
        step.next_state = 23;
        return true;
      case ',':
      case ':':
      case '[':
      case ']':
      case '{':
      case '}':
        step.returns = true;
        step.next_state = 1;
        return true;
      case '-':
        lx.Append('-');
        step.next_state = 2;
        return true;
      case '0':
        lx.Append('0');
        step.next_state = 4;
        return true;
      case 't':
        // The letters of a literal are not buffered, because the token kind alone carries its
        // value.
        step.next_state = 9;
        return true;
      case 'f':
        step.next_state = 12;
        return true;
      case 'n':
        step.next_state = 16;
        return true;
      case '/':
        step.next_state = 25;
        return true;
      case -1:
        return true;  // the end of the text
      default:
        if (c >= '1' && c <= '9') {
          lx.Append(static_cast<char>(c));
          step.next_state = 3;
          return true;
        }
        return false;
    }
  }
}

// After a minus sign.
bool ClientJsonLexer::State2(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  const int32_t c = lx.NextChar();
  if (c >= '1' && c <= '9') {
    lx.Append(static_cast<char>(c));
    step.next_state = 3;
    return true;
  }
  if (c == '0') {
    lx.Append('0');
    step.next_state = 4;
    return true;
  }
  return false;
}

// A number ends at white space, before a comma or a closing bracket, or at
// the end of the text (the number is then handed out; the end follows).
bool ClientJsonLexer::EndNumber(ClientJsonLexStep& step, int32_t c) {
  ClientJsonLexer& lx = *step.lexer;
  // White space can be consumed, since State1 would skip it anyway. A comma or bracket is a token
  // of its own and has to be pushed back.
  if (IsSpace(c)) {
    step.returns = true;
    step.next_state = 1;
    return true;
  }
  if (c == ',' || c == ']' || c == '}') {
    lx.PushBack();
    step.returns = true;
    step.next_state = 1;
    return true;
  }
  if (c == -1) {
    // Advance tests the end flag before the returns flag, so the flag must be cleared here or the
    // number would be lost. The pushed-back -1 raises it again on the next call.
    lx.end_of_input_ = false;
    lx.PushBack();
    step.returns = true;
    step.next_state = 1;
    return true;
  }
  // A number running straight into another character, as in 12x, is refused.
  return false;
}

// Integer digits.
bool ClientJsonLexer::State3(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    if (IsDigit(c)) {
      lx.Append(static_cast<char>(c));
      continue;
    }
    if (c == '.') {
      lx.Append('.');
      step.next_state = 5;
      return true;
    }
    if (c == 'e' || c == 'E') {
      lx.Append(static_cast<char>(c));
      step.next_state = 7;
      return true;
    }
    return EndNumber(step, c);
  }
}

// A leading zero: no further integer digits.
bool ClientJsonLexer::State4(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  // Just one character is read, so a digit after the zero, as in 01, goes to EndNumber and is
  // refused.
  const int32_t c = lx.NextChar();
  if (c == '.') {
    lx.Append('.');
    step.next_state = 5;
    return true;
  }
  if (c == 'e' || c == 'E') {
    lx.Append(static_cast<char>(c));
    step.next_state = 7;
    return true;
  }
  return EndNumber(step, c);
}

// After the full stop: at least one digit.
bool ClientJsonLexer::State5(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  const int32_t c = lx.NextChar();
  if (!IsDigit(c)) return false;
  lx.Append(static_cast<char>(c));
  step.next_state = 6;
  return true;
}

// Fraction digits.
bool ClientJsonLexer::State6(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    if (IsDigit(c)) {
      lx.Append(static_cast<char>(c));
      continue;
    }
    if (c == 'e' || c == 'E') {
      lx.Append(static_cast<char>(c));
      step.next_state = 7;
      return true;
    }
    return EndNumber(step, c);
  }
}

// After the exponent mark: a digit, or a sign and a digit (an exponent
// needs at least one digit).
bool ClientJsonLexer::State7(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  int32_t c = lx.NextChar();
  if (c == '+' || c == '-') {
    lx.Append(static_cast<char>(c));
    // With a sign, the digit is one character further on: 1e+5 goes on to state 8, while 1e+
    // followed by a comma is refused.
    c = lx.NextChar();
  }
  if (!IsDigit(c)) return false;
  lx.Append(static_cast<char>(c));
  step.next_state = 8;
  return true;
}

// Exponent digits.
bool ClientJsonLexer::State8(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    if (IsDigit(c)) {
      lx.Append(static_cast<char>(c));
      continue;
    }
    return EndNumber(step, c);
  }
}

// Matches one letter of true, false or null and moves on. The state for the last letter passes 1
// as the next state and sets the returns flag itself.
bool ClientJsonLexer::Literal(ClientJsonLexStep& step, char expected, int next) {
  if (step.lexer->NextChar() != expected) return false;
  step.next_state = next;
  return true;
}

bool ClientJsonLexer::State9(ClientJsonLexStep& step) { return Literal(step, 'r', 10); }
bool ClientJsonLexer::State10(ClientJsonLexStep& step) { return Literal(step, 'u', 11); }
bool ClientJsonLexer::State11(ClientJsonLexStep& step) {
  if (!Literal(step, 'e', 1)) return false;
  step.returns = true;
  return true;
}
bool ClientJsonLexer::State12(ClientJsonLexStep& step) { return Literal(step, 'a', 13); }
bool ClientJsonLexer::State13(ClientJsonLexStep& step) { return Literal(step, 'l', 14); }
bool ClientJsonLexer::State14(ClientJsonLexStep& step) { return Literal(step, 's', 15); }
bool ClientJsonLexer::State15(ClientJsonLexStep& step) {
  if (!Literal(step, 'e', 1)) return false;
  step.returns = true;
  return true;
}
bool ClientJsonLexer::State16(ClientJsonLexStep& step) { return Literal(step, 'u', 17); }
bool ClientJsonLexer::State17(ClientJsonLexStep& step) { return Literal(step, 'l', 18); }
bool ClientJsonLexer::State18(ClientJsonLexStep& step) {
  if (!Literal(step, 'l', 1)) return false;
  step.returns = true;
  return true;
}

// Contents of a string in quotation marks.
bool ClientJsonLexer::State19(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    if (c == '"') {
      // The mark is pushed back so that the contents and the closing mark become two tokens, as
      // the string rule expects.
      lx.PushBack();
      step.returns = true;
      step.next_state = 20;
      return true;
    }
    if (c == '\\') {
      // States 21 and 22 serve both string styles; resume_state tells them which contents state to
      // go back to.
      step.resume_state = 19;
      step.next_state = 21;
      return true;
    }
    if (c == -1) return true;  // the end of the text
    // Bytes are copied as they are, so multi-byte UTF-8 passes through and a raw line break inside
    // a string is accepted.
    lx.Append(static_cast<char>(c));
  }
}

// The closing quotation mark.
bool ClientJsonLexer::State20(ClientJsonLexStep& step) {
  if (step.lexer->NextChar() != '"') return false;
  step.returns = true;
  step.next_state = 1;
  return true;
}

// After a reverse solidus in a string.
bool ClientJsonLexer::State21(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  const int32_t c = lx.NextChar();
  switch (c) {
    case '"':
    case '\'':
    case '/':
    case '\\':
      lx.Append(static_cast<char>(c));
      break;
    case 'b': lx.Append('\b'); break;
    case 'f': lx.Append('\f'); break;
    case 'n': lx.Append('\n'); break;
    case 'r': lx.Append('\r'); break;
    case 't': lx.Append('\t'); break;
    case 'u':
      step.next_state = 22;
      return true;
    // An unknown escape such as \x is refused, and so is a text that ends right after the reverse
    // solidus.
    default:
      return false;
  }
  step.next_state = step.resume_state;
  return true;
}

// The four hexadecimal digits of a \u escape.
bool ClientJsonLexer::State22(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  // The field keeps the value of the previous escape, so it starts again from zero. For 00e9 it
  // runs through 0, 0, 14 and 14 * 16 + 9 = 233.
  lx.escape_value_ = 0;
  for (int k = 0; k < 4; ++k) {
    const int32_t c = lx.NextChar();
    if (c == -1) return true;  // the end of the text
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    lx.escape_value_ = lx.escape_value_ * 16 + digit;
  }
  lx.AppendUnit(lx.escape_value_);
  step.next_state = step.resume_state;
  return true;
}

// Contents of a string in apostrophes.
bool ClientJsonLexer::State23(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    // Just the apostrophe ends this style, so quotation marks inside it are ordinary contents.
    if (c == '\'') {
      lx.PushBack();
      step.returns = true;
      step.next_state = 24;
      return true;
    }
    if (c == '\\') {
      step.resume_state = 23;
      step.next_state = 21;
      return true;
    }
    if (c == -1) return true;  // the end of the text
    lx.Append(static_cast<char>(c));
  }
}

// The closing apostrophe, handed out as a quotation mark.
bool ClientJsonLexer::State24(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  if (lx.NextChar() != '\'') return false;
  // Set after the check, because NextChar has just stored the apostrophe in current_.
  lx.current_ = '"';
  step.returns = true;
  step.next_state = 1;
  return true;
}

// After a solidus: a comment starts.
bool ClientJsonLexer::State25(ClientJsonLexStep& step) {
  // A comment adds nothing to the buffer and completes no token; after it the lexer is back in
  // state 1, so comments act like white space between tokens.
  const int32_t c = step.lexer->NextChar();
  if (c == '*') {
    step.next_state = 27;
    return true;
  }
  if (c == '/') {
    step.next_state = 26;
    return true;
  }
  return false;
}

// A line comment.
bool ClientJsonLexer::State26(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    // Only a line feed ends the comment; a carriage return on its own is skipped as part of it.
    if (c == '\n') {
      step.next_state = 1;
      return true;
    }
    if (c == -1) return true;
  }
}

// A block comment.
bool ClientJsonLexer::State27(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    if (c == '*') {
      step.next_state = 28;
      return true;
    }
    if (c == -1) return true;
  }
}

// An asterisk in a block comment.
bool ClientJsonLexer::State28(ClientJsonLexStep& step) {
  ClientJsonLexer& lx = *step.lexer;
  for (;;) {
    const int32_t c = lx.NextChar();
    if (c == '*') continue;
    if (c == '/') {
      step.next_state = 1;
      return true;
    }
    if (c == -1) return true;
    step.next_state = 27;
    return true;
  }
}

// --- ClientJsonReader ----------------------------------------------------------

ClientJsonReader::ClientJsonReader(std::string_view text)
    : ClientJsonReader(new ClientJsonTextSource(classlib::ToValidUtf8(text)), true) {}

// An owned source is closed and deleted by Close; a source that is not owned is only let go and
// must outlive the reading.
ClientJsonReader::ClientJsonReader(ClientJsonCharSource* source, bool owned) {
  if (source == nullptr) throw classlib::ArgumentError("The JSON reader needs a source (source)");
  source_ = source;
  owns_source_ = owned;
  symbols_.reserve(64);
  ResetStack();
  lexer_ = std::make_unique<ClientJsonLexer>(source_);
}

ClientJsonReader::~ClientJsonReader() { Close(); }

// The end marker lies under the start symbol, so finding it on top means that one whole JSON text
// has been read.
void ClientJsonReader::ResetStack() {
  symbols_.clear();
  symbols_.push_back(kSymbolEnd);
  symbols_.push_back(kSymbolText);
}

// May be called repeatedly, as it is when the text ends and again on destruction. The lexer still
// holds its pointers to the source afterwards, so nothing may advance it once input_ended_ is set;
// NextInput checks that first.
void ClientJsonReader::Close() {
  if (input_ended_ && source_ == nullptr) return;
  input_ended_ = true;
  text_complete_ = true;
  if (source_ != nullptr && owns_source_) {
    source_->Close();
    delete source_;
  }
  source_ = nullptr;
}

// Fetches the next look-ahead token. At the end it closes the reader at once, so an owned source
// is released without waiting for the destructor.
bool ClientJsonReader::NextInput() {
  if (input_ended_) return false;
  lexer_->Advance();
  if (lexer_->AtEnd()) {
    Close();
    return false;
  }
  current_input_ = lexer_->TokenKind();
  return true;
}

bool ClientJsonReader::Read() {
  // After the end each call clears the token and value, so the last result does not linger.
  if (input_ended_) {
    token_ = ClientJsonToken::None;
    value_ = std::monostate();
    return false;
  }
  // A source may hold several JSON texts in a row. The first token of the next one is already in
  // current_input_, so only the stack starts again.
  if (text_complete_) {
    text_complete_ = false;
    ResetStack();
  }
  in_string_ = false;
  value_ready_ = false;
  token_ = ClientJsonToken::None;
  value_ = std::monostate();
  // The first token is fetched here and not in the constructor, so errors in the text come from
  // Read. A text that is empty, blank or only comments returns false without an error.
  if (!started_) {
    started_ = true;
    if (!NextInput()) return false;
  }
  const GrammarTable& grammar = Grammar();
  for (;;) {
    // The test comes after the match step has fetched the following token. An invalid character
    // behind a value therefore throws in the call that would have delivered the value: in [1 x]
    // the 1 is not returned.
    if (value_ready_) {
      if (!symbols_.empty() && symbols_.back() == kSymbolEnd) text_complete_ = true;
      return true;
    }
    if (symbols_.empty()) throw ClientJsonError::IncompleteText();
    current_symbol_ = symbols_.back();
    symbols_.pop_back();
    // Must run before the match below, because NextInput replaces the lexer's token text that
    // numbers and strings are taken from.
    ProcessSymbol();
    if (current_symbol_ == current_input_) {
      if (!NextInput()) {
        // Running out of input is accepted only with the end marker on top. The closing bracket
        // just matched is then still delivered, and the next call returns false.
        if (symbols_.empty() || symbols_.back() != kSymbolEnd) throw ClientJsonError::IncompleteText();
        return value_ready_;
      }
      continue;
    }
    const Production* replacement = grammar.Find(current_symbol_, current_input_);
    if (replacement == nullptr) {
      throw ClientJsonError::InvalidToken(
          current_input_, std::make_exception_ptr(classlib::KeyNotFoundError(
                              "No grammar rule for " + ClientJsonSymbolName(current_symbol_) + " before " +
                              ClientJsonSymbolName(current_input_))));
    }
    if (replacement->front() == kSymbolEmpty) continue;
    // Pushed in reverse so that the first symbol is popped first: for a Pair the stack receives
    // Value, Colon and then String on top.
    for (auto it = replacement->rbegin(); it != replacement->rend(); ++it) symbols_.push_back(*it);
  }
}

// Sets the token and value for a popped symbol, and value_ready_ once a result is complete.
// Symbols that only steer the grammar, such as Value or Colon, change nothing.
void ClientJsonReader::ProcessSymbol() {
  switch (current_symbol_) {
    case kSymbolLeftBracket:
      token_ = ClientJsonToken::ArrayStart;
      value_ready_ = true;
      break;
    case kSymbolRightBracket:
      token_ = ClientJsonToken::ArrayEnd;
      value_ready_ = true;
      break;
    case kSymbolLeftBrace:
      token_ = ClientJsonToken::ObjectStart;
      value_ready_ = true;
      break;
    case kSymbolRightBrace:
      token_ = ClientJsonToken::ObjectEnd;
      value_ready_ = true;
      break;
    case kSymbolQuote:
      // The same symbol opens and closes a string, and in_string_ tells which. The result is
      // complete only at the closing mark, after the contents have been stored.
      if (in_string_) {
        in_string_ = false;
        value_ready_ = true;
      } else {
        // A member name has already been marked as PropertyName by its Pair symbol, and that must
        // not be overwritten with String.
        if (token_ == ClientJsonToken::None) token_ = ClientJsonToken::String;
        in_string_ = true;
      }
      break;
    case kSymbolNumber:
      ConvertNumber();
      value_ready_ = true;
      break;
    case kSymbolTrue:
      token_ = ClientJsonToken::Boolean;
      value_ = true;
      value_ready_ = true;
      break;
    case kSymbolFalse:
      token_ = ClientJsonToken::Boolean;
      value_ = false;
      value_ready_ = true;
      break;
    case kSymbolNull:
      token_ = ClientJsonToken::Null;
      value_ready_ = true;
      break;
    case kSymbolCharSequence:
      value_ = lexer_->TokenText();
      break;
    case kSymbolPair:
      // Pair is replaced by String, Colon and Value, so this mark is in place before the name's
      // opening quotation mark is popped.
      token_ = ClientJsonToken::PropertyName;
      break;
    default:
      break;
  }
}

// The spelling picks the type: 12 becomes Int, 3000000000 becomes Long, and 1e2 becomes Double
// although its value is whole.
void ClientJsonReader::ConvertNumber() {
  const std::string& text = lexer_->TokenText();
  if (text.find_first_of(".eE") != std::string::npos) {
    double value = 0.0;
    // When the double overflows, the integer attempt below stops at the point or exponent mark,
    // does not reach the end of the text, and leads to the error.
    if (ToDouble(text, value)) {
      token_ = ClientJsonToken::Double;
      value_ = value;
      return;
    }
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both conditions are needed: the first catches integers beyond 64 bits, such as
  // 9223372036854775808, the second a text read only in part. Such large integers are not turned
  // into doubles.
  if (error == std::errc() && end == text.data() + text.size()) {
    if (value >= INT32_MIN && value <= INT32_MAX) {
      token_ = ClientJsonToken::Int;
      value_ = static_cast<int32_t>(value);
    } else {
      token_ = ClientJsonToken::Long;
      value_ = value;
    }
    return;
  }
  throw ClientJsonError("The number " + classlib::EchoText(text, 40) +
                        " lies beyond the range of a 64-bit integer or a double");
}

}  // namespace game::scores::json
