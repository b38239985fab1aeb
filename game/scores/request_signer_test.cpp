// Signing and the argument checks.
#include "game/scores/request_signer.h"

#include <gtest/gtest.h>

#include <regex>

#include "game/scores/protocol.h"
#include "game/scores/service_errors.h"

namespace game::scores {
namespace {

TEST(RequestSignerTest, TheTimestampHasOneInvariantFormToTheMillisecond) {
  EXPECT_EQ(RequestSigner::FormatTimestamp(0), "1970-01-01T00:00:00.000Z");
  // 1798359296789 ms is 20814 whole days, which lead to 2026-12-27, plus 29696 s, or 08:14:56,
  // plus 789 ms.
  EXPECT_EQ(RequestSigner::FormatTimestamp(1798359296789), "2026-12-27T08:14:56.789Z");
  // The current time cannot be compared with a fixed text, so the shape is checked; regex_match
  // has to cover the whole text, so a missing Z or a fourth fraction digit fails.
  EXPECT_TRUE(std::regex_match(RequestSigner::UtcTimestamp(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
}

TEST(RequestSignerTest, TheParameterTextSortsByBytesAndCannotBeConfused) {
  struct Case {
    TextMap parameters;
    std::string text;
  };
  // Byte order puts B (0x42) before _ (0x5F) before b (0x62). Escapes use upper-case hex digits
  // and work on the UTF-8 bytes, so the pair C3 BC becomes %C3%BC.
  const std::vector<Case> cases = {
      {{{"b", "2"}, {"a", "1"}}, "a=1&b=2"},
      {{{"a", std::nullopt}, {"c", ""}}, "a&c="},  // absent differs from empty
      {{{"b", "x"}, {"B", "y"}, {"_", "z"}}, "B=y&_=z&b=x"},  // ordinal, not linguistic
      {{{"a", "1&b=2"}}, "a=1%26b%3D2"},  // a value cannot fake a second parameter
      {{{"n", "gr\xC3\xBC\xC3\x9F"}}, "n=gr%C3%BC%C3%9F"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestSigner::BuildParameterString(c.parameters), c.text);
  // Without separators "ab"+"c" and "a"+"bc" would sign alike.
  EXPECT_NE(RequestSigner::BuildParameterString({{"ab", "c"}}), RequestSigner::BuildParameterString({{"a", "bc"}}));
}

TEST(RequestSignerTest, HmacSha1Base64MatchesTheStandardVectors) {
  // RFC 2202 test case 2.
  EXPECT_EQ(RequestSigner::HmacSha1Base64("what do ya want for nothing?", "Jefe"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
  // An empty text under a key: the hash of zero bytes.
  EXPECT_EQ(RequestSigner::Sign(std::string("key"), {}), "9Cuw7rAY671Fl65yE3EexgdghD8=");
  // SHA-1 yields 20 bytes, which Base64 writes as 7 groups of 4 characters, the last one padded:
  // 28 in all.
  EXPECT_EQ(RequestSigner::HmacSha1Base64("", "key").size(), 28u);
}

// A base signature is compared with others in which a single input differs: the method, path, key,
// body and user must change it.
TEST(RequestSignerTest, TheSignatureCoversMethodPathAndEveryParameter) {
  const TextMap signedParameters = {{protocol::kAppKeyParam, "k"}, {protocol::kBodyParam, "{\"v\":1}"}};
  const TextMap headers = {{protocol::kDeviceIdParam, "dev"}, {protocol::kSessionUserParam, "ann"},
                           {protocol::kClientParam, "c"}, {"Accept", "application/json"}};
  const std::string base = RequestSigner::SignRequest(std::string("s"), "POST", "v1/boards/a?", signedParameters, headers);
  // Equal input has to sign alike, so the signer may not mix in the clock or a random text by
  // itself.
  EXPECT_EQ(base, RequestSigner::SignRequest(std::string("s"), "POST", "v1/boards/a?", signedParameters, headers));
  TextMap otherUser = headers;
  otherUser.Set(protocol::kSessionUserParam, "bob");
  TextMap otherBody = signedParameters;
  otherBody.Set(protocol::kBodyParam, "{\"v\":2}");
  // Accept travels with the headers but is not among the signed ones, so the signature must
  // survive its change.
  TextMap otherUnsigned = headers;
  otherUnsigned.Set("Accept", "text/plain");
  EXPECT_NE(base, RequestSigner::SignRequest(std::string("s"), "PUT", "v1/boards/a?", signedParameters, headers));
  EXPECT_NE(base, RequestSigner::SignRequest(std::string("s"), "POST", "v1/boards/b?", signedParameters, headers));
  EXPECT_NE(base, RequestSigner::SignRequest(std::string("s"), "POST", "v1/boards/a?", signedParameters, otherUser));
  EXPECT_NE(base, RequestSigner::SignRequest(std::string("s"), "POST", "v1/boards/a?", otherBody, headers));
  EXPECT_NE(base, RequestSigner::SignRequest(std::string("t"), "POST", "v1/boards/a?", signedParameters, headers));
  EXPECT_EQ(base, RequestSigner::SignRequest(std::string("s"), "POST", "v1/boards/a?", signedParameters, otherUnsigned));
  // The canonical text has three lines: the method, the path with its question mark, and the
  // parameters. The X-Score headers and parameter b form one sorted list, where X (0x58) comes
  // before b (0x62); Accept is left out.
  EXPECT_EQ(RequestSigner::CanonicalRequest("POST", "v1/x?", {{"b", "1"}}, headers),
            "POST\nv1/x?\nX-Score-Client=c&X-Score-Device=dev&X-Score-User=ann&b=1");
  EXPECT_THROW(RequestSigner::Sign(std::nullopt, {}), classlib::ArgumentError);
}

TEST(RequestSignerTest, MatchesOfThePatternAreUpperCasedAndTheRestKept) {
  EXPECT_EQ(RequestSigner::UppercaseMatches("ab%2fcd%3a"), "ab%2Fcd%3A");
  // Base64 text holds no percent sign, so the default pattern leaves it alone; changing the case
  // of its letters would make it another signature.
  EXPECT_EQ(RequestSigner::UppercaseMatches("7/zfauXrL6LSdBbV8YTfnCWafHk="), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
  EXPECT_EQ(RequestSigner::UppercaseMatches("abcabc", "b."), "aBCaBC");
  // %2F and %3A are lowered, the letters A and B outside the escapes stay, and the cut-off %4 is
  // copied as it is.
  EXPECT_EQ(RequestSigner::LowercaseEscapes("A%2FB%3A%4"), "A%2fB%3a%4");
  EXPECT_EQ(RequestSigner::LowercaseEscapes("%AB"), "%ab");
  EXPECT_EQ(RequestSigner::LowercaseEscapes("ab%A"), "ab%A");  // a percent sign among the last two stays
}

TEST(RequestSignerTest, ArgumentChecks) {
  // Turns the outcome of a check into text: the message of a ServiceException, or "passed". An
  // exception of another type is not caught here and fails the test.
  const auto message = [](auto&& check) -> std::string {
    try {
      check();
    } catch (const ServiceException& e) {
      return e.what();
    }
    return "passed";
  };
  EXPECT_EQ(message([] { RequestSigner::CheckPresent(std::optional<std::string>(), "board"); }), "board must be given.");
  EXPECT_EQ(message([] { RequestSigner::CheckPresent(std::string("   "), "board"); }), "board must not be blank.");
  EXPECT_EQ(message([] { RequestSigner::CheckPresent(12, "count"); }), "passed");
  EXPECT_EQ(message([] { RequestSigner::CheckPresent(std::string("a"), "board"); }), "passed");
  // Limits are tried on both sides: 0 fails and 1 passes, then 1000 passes and 1001 fails.
  EXPECT_EQ(message([] { RequestSigner::CheckPositiveCount(0); }), "The count must be at least 1.");
  EXPECT_EQ(message([] { RequestSigner::CheckPositiveCount(1); }), "passed");
  EXPECT_EQ(message([] { RequestSigner::CheckCountLimit(1000); }), "passed");
  EXPECT_EQ(message([] { RequestSigner::CheckCountLimit(1001); }), "The count must be at most 1000.");
  EXPECT_EQ(message([] { RequestSigner::CheckAtLeastOne(0, "n"); }), "n must be at least 1.");
  EXPECT_EQ(message([] { RequestSigner::CheckAtLeastOne(1, "n"); }), "passed");
  EXPECT_EQ(message([] { RequestSigner::CheckPattern(std::string("Board_1"), "b"); }), "passed");
  EXPECT_EQ(message([] { RequestSigner::CheckPattern(std::string("a/b"), "b"); }), "b holds characters that are not allowed.");
  EXPECT_EQ(message([] { RequestSigner::CheckHasDot(std::string("ab"), "f"); }), "f has no full stop.");
  // The result is the zero-based index of the first full stop: 1 in a.b.c, not 3.
  EXPECT_EQ(RequestSigner::CheckHasDot(std::string("a.b.c"), "f"), 1u);
  EXPECT_EQ(message([] { RequestSigner::CheckExtension(std::string("x.tar.png"), "f"); }), "passed");
  EXPECT_EQ(message([] { RequestSigner::CheckExtension(std::string("png"), "f"); }), "f has no extension.");
  // The part behind the last full stop decides: x.tar.png passed, while exe is refused although
  // png stands before it.
  EXPECT_THROW(RequestSigner::CheckExtension(std::string("x.png.exe"), "f"), classlib::ArgumentOutOfRangeError);
  EXPECT_EQ(message([] { RequestSigner::CheckNotEmpty(std::optional<std::vector<int>>(std::vector<int>{}), "l"); }),
            "l must not be empty.");
  EXPECT_EQ(message([] { RequestSigner::CheckNotEmpty(std::optional<int>(3), "l"); }), "passed");
  EXPECT_EQ(RequestSigner::ExtensionOf("a.b.txt"), "txt");
  // Without a full stop the whole text comes back, so the result alone does not prove that there
  // was an extension.
  EXPECT_EQ(RequestSigner::ExtensionOf("none"), "none");
  EXPECT_TRUE(RequestSigner::LooksLikeJson("{\"a\":1}"));
  EXPECT_TRUE(RequestSigner::LooksLikeJson("[]"));
  EXPECT_FALSE(RequestSigner::LooksLikeJson("{]"));
}

TEST(RequestSignerTest, RandomLettersAreSixteenLowerCaseLetters) {
  // The letters are random, so length and alphabet are checked; the text is printed when the match
  // fails.
  const std::string letters = RequestSigner::RandomLetters();
  EXPECT_TRUE(std::regex_match(letters, std::regex("[a-z]{16}"))) << letters;
}

}  // namespace
}  // namespace game::scores

namespace game::scores {
namespace {

TEST(RequestSignerConversionsTest, ToJsonObjectWritesTypedMembersInOrder) {
  EXPECT_EQ(RequestSigner::ToJsonObject(std::nullopt), "{}");
  EXPECT_EQ(RequestSigner::ToJsonObject(RequestSigner::ValueMap{}), "{}");
  // An any keeps the exact type it is built from, so the string and integer types are spelled out.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold; its last digit shows that the 64-bit
  // value does not pass through one.
  const RequestSigner::ValueMap map = {{"name", std::string("a\"b")},
                                       {"on", true},
                                       {"count", std::int32_t{3}},
                                       {"ratio", 0.5},
                                       {"big", std::int64_t{9007199254740993}}};
  EXPECT_EQ(RequestSigner::ToJsonObject(map),
            "{\"name\":\"a\\\"b\",\"on\":true,\"count\":3,\"ratio\":0.5,\"big\":9007199254740993}");
  // An empty any has no type to write, and it raises instead of giving a null member.
  EXPECT_THROW(RequestSigner::ToJsonObject(RequestSigner::ValueMap{{"x", std::any()}}), ServiceException);
}

TEST(RequestSignerConversionsTest, ParseObjectMapKeepsObjectsAsText) {
  const auto map = RequestSigner::ParseObjectMap("{\"a\":\"x\",\"b\":{\"c\":\"1\"}}");
  // ASSERT_EQ ends the test on a wrong size, before map[0] and map[1] are read.
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(map[0].second), "x");
  EXPECT_EQ(map[1].first, "b");
  EXPECT_EQ(std::any_cast<std::string>(map[1].second), "{\"c\":\"1\"}");
}

}  // namespace
}  // namespace game::scores
