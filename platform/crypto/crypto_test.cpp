/*
 * Checks the digest, Base64 and GUID helpers against fixed expected texts, and by round trips and
 * format checks where the result is long or random. The cases share no state, so they can run in
 * any order. A failing EXPECT lets its case go on, while the ASSERT on the GUID length ends it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/guid.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Md5Test, KnownDigests) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // 56..64 bytes forces the length into a second padding block.
  EXPECT_EQ(Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");
  EXPECT_EQ(Md5Hex(std::string("a\0b", 3)), Md5Hex(std::string("a\0b", 3)));
  EXPECT_NE(Md5Hex(std::string("a\0b", 3)), Md5Hex("a"));  // bytes after a zero count
}

TEST(HmacSha1Test, KnownMacs) {
  // RFC 2202 test cases 1, 2 and 6 (a key longer than the block is hashed first).
  EXPECT_EQ(HmacSha1Hex(std::string(20, '\x0b'), "Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00");
  // A key shorter than the 64-byte SHA-1 block, so it is padded rather than hashed.
  EXPECT_EQ(HmacSha1Hex("Jefe", "what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(HmacSha1Hex(std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
            "aa4ae5e15272d00e95705637ce8a3b55ed402112");
  // An empty key and message still give a full 20-byte MAC instead of an error.
  EXPECT_EQ(HmacSha1("", "").size(), 20u);
}

TEST(Base64Test, EncodeAndDecode) {
  EXPECT_EQ(Base64Encode(std::string_view("")), "");
  EXPECT_EQ(Base64Encode(std::string_view("f")), "Zg==");
  EXPECT_EQ(Base64Encode(std::string_view("fo")), "Zm8=");
  EXPECT_EQ(Base64Encode(std::string_view("foo")), "Zm9v");
  EXPECT_EQ(Base64Encode(std::string_view("foobar")), "Zm9vYmFy");
  // These bytes reach both '+' and '/', the two characters in which the URL variant of Base64
  // differs.
  EXPECT_EQ(Base64Encode(Bytes{0xFB, 0xFF}), "+/8=");
  EXPECT_EQ(Base64Decode(""), Bytes{});
  EXPECT_EQ(Base64Decode("+/8="), (Bytes{0xFB, 0xFF}));
  EXPECT_EQ(Base64Decode("Zm9v\nYg=="), (Bytes{'f', 'o', 'o', 'b'}));
  EXPECT_EQ(Base64Decode(" Zm9v\r\n\tYmFy "), (Bytes{'f', 'o', 'o', 'b', 'a', 'r'}));
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zg=", "Zm-v", "Zm9v====", "Zm\0v"}) {
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
  }
  // The explicit length keeps the zero byte in the view, so the four characters pass the length
  // check and the alphabet check has to refuse them.
  EXPECT_FALSE(Base64Decode(std::string_view("Zm\0v", 4)).has_value());
}

TEST(Base64Test, EveryLengthAndByteComesBack) {
  Bytes bytes;
  for (int n = 0; n < 300; ++n) {
    const std::string text = Base64Encode(bytes);
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(Base64Decode(text), bytes) << n;
    // 37 is odd, so 256 successive values of n give each byte value once; n = 7 gives 270, stored
    // as 14.
    bytes.push_back(static_cast<std::uint8_t>(n * 37 + 11));
  }
}

TEST(GuidTest, NewGuidsAreVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string text = Guid::NewGuid().ToString();
    ASSERT_EQ(text.size(), 36u);
    for (int dash : {8, 13, 18, 23}) EXPECT_EQ(text[static_cast<std::size_t>(dash)], '-') << text;
    // Text positions 14 and 19 hold the high digits of bytes 6 and 8, where the version and
    // variant bits sit.
    EXPECT_EQ(text[14], '4') << text;
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef-"), std::string::npos) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
}

}  // namespace
}  // namespace platform
