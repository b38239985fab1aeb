/*
 * Runs whole texts through the reader and compares either the tokens, flattened to one line, or
 * the error message with what is expected. The two helpers stop at different points: Tokens leaves
 * after the first top-level value, while ErrorOf reads on to the end of the input, so that errors
 * after the value show up too. Later tests drive the reader through sources with their own close
 * counter, and the lexer without the reader.
 */
#include "game/scores/json/client_json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::scores::json {
namespace {

// The reader's tokens as one line: "{ n:a i:1 }".
std::string Tokens(std::string_view text) {
  ClientJsonReader reader(text);
  std::string out;
  auto put = [&](const std::string& word) {
    if (!out.empty()) out += ' ';
    out += word;
  };
  // Bounds the loop, so that a reader that never reports the end fails the check below instead of
  // hanging the run.
  int guard = 0;
  while (reader.Read() && ++guard < 10000) {
    // std::get throws when the variant holds another type, so the cases below also check that the
    // value's type fits the token.
    const auto& v = reader.Value();
    switch (reader.Token()) {
      case ClientJsonToken::ObjectStart: put("{"); break;
      case ClientJsonToken::ObjectEnd: put("}"); break;
      case ClientJsonToken::ArrayStart: put("["); break;
      case ClientJsonToken::ArrayEnd: put("]"); break;
      case ClientJsonToken::PropertyName: put("n:" + std::get<std::string>(v)); break;
      case ClientJsonToken::String: put("s:" + std::get<std::string>(v)); break;
      case ClientJsonToken::Int: put("i:" + std::to_string(std::get<int32_t>(v))); break;
      case ClientJsonToken::Long: put("l:" + std::to_string(std::get<int64_t>(v))); break;
      case ClientJsonToken::Double: put("d:" + std::to_string(std::get<double>(v))); break;
      case ClientJsonToken::Boolean: put(std::get<bool>(v) ? "true" : "false"); break;
      case ClientJsonToken::Null: put("null"); break;
      case ClientJsonToken::None: put("none"); break;
    }
    // Tested after the token is put, so the closing bracket is still part of the line. Without the
    // break, "{} {"a":1}" would give the second object's tokens as well.
    if (reader.TextComplete()) break;  // one top-level value
  }
  EXPECT_LT(guard, 10000);
  return out;
}

// The message of the error that reading the whole text raises, or "" when
// it reads without one.
std::string ErrorOf(std::string_view text) {
  try {
    ClientJsonReader reader(text);
    int guard = 0;
    while (reader.Read() && ++guard < 10000) {
    }
    return "";
  } catch (const ClientJsonError& e) {
    return e.what();
  }
}

TEST(ClientJsonReader, TokensOfValidTexts) {
  struct Case {
    std::string_view text;
    std::string_view tokens;
  };
  // The integer row sits on the type boundary: 2147483647 is the largest 32-bit value, so one more
  // comes out as Long. An exponent or fraction makes a Double, which std::to_string prints with
  // six decimals, and -0 is an Int that loses its sign. The pair d83d, de00 joins to U+1F600, four
  // bytes in UTF-8.
  const std::vector<Case> cases = {
      {R"({"a":1,"b":[true,false,null],"c":{}})", "{ n:a i:1 n:b [ true false null ] n:c { } }"},
      {"[]", "[ ]"},
      {" \t\v\f\r\n[ 1 , -2 ]\n", "[ i:1 i:-2 ]"},
      {"['x', \"x\", 'say \"hi\"', \"it's\"]", "[ s:x s:x s:say \"hi\" s:it's ]"},
      {"/* lead */ [1, // between\n 2]", "[ i:1 i:2 ]"},
      {"[1e5, 1E+2, 0.5, -0, 0]", "[ d:100000.000000 d:100.000000 d:0.500000 i:0 i:0 ]"},
      {"[2147483647, 2147483648, -9223372036854775808]", "[ i:2147483647 l:2147483648 l:-9223372036854775808 ]"},
      {"[\"\\u00e9\\n\\t\\/\\'\\\\\"]", "[ s:\xC3\xA9\n\t/'\\ ]"},
      {"[\"\\ud83d\\ude00\", \"\\udc00x\", \"\\ud800\"]", "[ s:\xF0\x9F\x98\x80 s:\xEF\xBF\xBDx s:\xEF\xBF\xBD ]"},
      {"[\"raw\ttab\nline\"]", "[ s:raw\ttab\nline ]"},
      {"[\"\"]", "[ s: ]"},
      // After the top-level value, an acceptable token is lexed and ignored.
      {"[1] ]", "[ i:1 ]"},
      {"{} {\"a\":1}", "{ }"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ClientJsonReader, NothingToRead) {
  for (std::string_view text : {"", "   ", "/* only */ // comments"}) {
    ClientJsonReader reader(text);
    EXPECT_FALSE(reader.Read()) << text;
    EXPECT_EQ(reader.Token(), ClientJsonToken::None);
    // Reading again after the end keeps giving false and raises nothing.
    EXPECT_FALSE(reader.Read());
  }
}

TEST(ClientJsonReader, Errors) {
  struct Case {
    std::string_view text;
    std::string_view fragment;
  };
  // Which layer refuses the text decides the fragment. In {1:2} a number may end only at white
  // space, a comma, a closing bracket or the end of the text, so the lexer stops at ':' before the
  // grammar can refuse a number as a name. A bare 5 is a complete number at the end of the text,
  // so there it is the grammar that refuses it.
  const std::vector<Case> cases = {
      // Top-level scalars, a number at the very end included.
      {"\"x\"", "Invalid token"},
      {"true", "Invalid token"},
      {"null", "Invalid token"},
      {"5 ", "Invalid token"},
      {"5", "Invalid token"},
      {"0", "Invalid token"},
      {"[1,]", "Invalid token"},
      {"{\"a\":1,}", "Invalid token"},
      {"{\"a\" 1}", "Invalid token"},
      {"{true:1}", "Invalid token true"},
      {"{1:2}", "Invalid character ':'"},
      {"[01]", "Invalid character '1'"},
      {"[-]", "Invalid character ']'"},
      {"[1.]", "Invalid character ']'"},
      {"[.5]", "Invalid character '.'"},
      {"[+1]", "Invalid character '+'"},
      {"[1e+]", "Invalid character ']'"},
      {"[1E-,2]", "Invalid character ','"},
      {"[1e]", "Invalid character ']'"},
      {"[True]", "Invalid character 'T'"},
      {"[\"\\x\"]", "Invalid character 'x'"},
      {"[1/* c */]", "Invalid character '/'"},
      {"[1] x", "Invalid character 'x'"},
      {"[\xC3\xA9]", "byte 0xC3"},
      {"[1", "ends before"},
      {"[\"abc", "ends before"},
      {"{\"a\":", "ends before"},
      {"[[[]]", "ends before"},
      // Numbers beyond 64 bits or the double range.
      {"[9223372036854775808]", "beyond"},
      {"[-9223372036854775809]", "beyond"},
      {"[1e999]", "beyond"},
  };
  for (const Case& c : cases) {
    const std::string message = ErrorOf(c.text);
    EXPECT_NE(message.find(c.fragment), std::string::npos) << c.text << " -> " << message;
  }
  // Only overflow counts as out of range: 1e999 raises an error, 1e-999 does not.
  EXPECT_EQ(ErrorOf("[1e-999]"), "");  // too small reads as 0
}

TEST(ClientJsonReader, InvalidTokenCarriesTheLookUp) {
  try {
    ClientJsonReader reader("[1,]");
    while (reader.Read()) {
    }
    FAIL();
  } catch (const ClientJsonError& e) {
    // ASSERT leaves the test here on a null cause, which std::rethrow_exception must not be given.
    ASSERT_TRUE(e.Cause());
    EXPECT_THROW(std::rethrow_exception(e.Cause()), classlib::KeyNotFoundError);
  }
}

TEST(ClientJsonReader, ReadsASecondTopLevelValueOnRequest) {
  // This loop ignores TextComplete and just keeps reading, so the second value is parsed like the
  // first.
  ClientJsonReader reader("[1] {\"a\":2}");
  std::vector<ClientJsonToken> tokens;
  while (reader.Read()) tokens.push_back(reader.Token());
  const std::vector<ClientJsonToken> expected = {
      ClientJsonToken::ArrayStart,  ClientJsonToken::Int,          ClientJsonToken::ArrayEnd,
      ClientJsonToken::ObjectStart, ClientJsonToken::PropertyName, ClientJsonToken::Int,
      ClientJsonToken::ObjectEnd};
  EXPECT_EQ(tokens, expected);
  EXPECT_EQ(reader.Token(), ClientJsonToken::None);
}

// A source that counts how it is used.
class CountingSource : public ClientJsonCharSource {
 public:
  explicit CountingSource(std::string text, int* closed) : text_(std::move(text)), closed_(closed) {}
  // The cast keeps a byte such as 0xFF at 255; as a signed char it would be -1, the end mark.
  int32_t Read() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : -1; }
  void Close() override { ++*closed_; }

 private:
  std::string text_;
  size_t at_ = 0;
  // Points to the test's own counter, which can still be read after the reader has deleted the
  // source.
  int* closed_;
};

TEST(ClientJsonReader, SourcesAndClosing) {
  EXPECT_THROW(ClientJsonReader(nullptr, false), classlib::ArgumentError);
  int closed = 0;
  {
    // The reader takes over the allocated source and deletes it; the test must not.
    ClientJsonReader reader(new CountingSource("[1,2]", &closed), true);
    int count = 0;
    while (reader.Read()) ++count;
    EXPECT_EQ(count, 4);
    EXPECT_EQ(closed, 1);  // the end of the input closes an owned source
    reader.Close();
    EXPECT_EQ(closed, 1);
  }
  // The destructor does not close the source a second time either.
  EXPECT_EQ(closed, 1);
  // Shares the counter, which therefore has to stay at 1, and is declared outside the block so
  // that it outlives the reader.
  CountingSource kept("[true]", &closed);
  {
    ClientJsonReader reader(&kept, false);
    EXPECT_TRUE(reader.Read());
    reader.Close();
    // The rest of the text is still unread, but a closed reader gives no more tokens.
    EXPECT_FALSE(reader.Read());
  }
  EXPECT_EQ(closed, 1);  // a source the reader does not own stays open
}

TEST(ClientJsonLexer, TokenKindsAndTexts) {
  ClientJsonTextSource source("{'k' : -1.5e3, \"\" /*x*/ null}");
  ClientJsonLexer lexer(&source);
  std::vector<std::pair<int32_t, std::string>> tokens;
  while (lexer.Advance()) tokens.emplace_back(lexer.TokenKind(), lexer.TokenText());
  // A string takes three tokens, quote, characters, quote, even when it is empty, and an
  // apostrophe is reported as the '"' symbol. Only numbers and character sequences carry text
  // here, and the comment leaves no token.
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {'{', ""}, {'"', ""}, {kSymbolCharSequence, "k"}, {'"', ""}, {':', ""}, {kSymbolNumber, "-1.5e3"},
      {',', ""}, {'"', ""}, {kSymbolCharSequence, ""},  {'"', ""}, {kSymbolNull, ""}, {'}', ""}};
  EXPECT_EQ(tokens, expected);
  EXPECT_TRUE(lexer.AtEnd());
}

TEST(ClientJsonReader, InvalidUtf8BecomesReplacementCharacters) {
  // The literals are split because a hex escape takes every hex digit that follows, so the b would
  // otherwise become part of it.
  EXPECT_EQ(Tokens("[\"a\xFF" "b\"]"), "[ s:a\xEF\xBF\xBD" "b ]");
}

}  // namespace
}  // namespace game::scores::json
