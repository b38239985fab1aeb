/*
 * Checks the encoder against a table of texts and their encoded forms, then its overload for
 * optional texts.
 */
#include "game/scores/json/form_url_encoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace game::scores::json {
namespace {

TEST(FormUrlEncoder, Encode) {
  struct Case {
    std::string_view text;
    std::string_view encoded;
  };
  // The last case passes its length explicitly, because a view made from a bare literal would stop
  // at the leading zero byte and test nothing.
  const std::vector<Case> cases = {
      {"", ""},
      {"AZaz09!()*-._", "AZaz09!()*-._"},
      {"a b", "a+b"},
      {"+", "%2b"},
      {"/", "%2f"},
      {"~", "%7e"},
      {"%", "%25"},
      {"\xC3\xA9", "%c3%a9"},
      {"board/../x y", "board%2f..%2fx+y"},
      {"?&=#", "%3f%26%3d%23"},
      {std::string_view("\0\n", 2), "%00%0a"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormUrlEncoder::Encode(c.text), c.encoded) << c.text;
  EXPECT_EQ(FormUrlEncoder::Encode(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(FormUrlEncoder::Encode(std::optional<std::string>("a b")), "a+b");
}

}  // namespace
}  // namespace game::scores::json
