#pragma once
// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding, no line
// breaks), encoded and decoded by OpenSSL's libcrypto.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string Base64Encode(const std::uint8_t* data, std::size_t size);
std::string Base64Encode(const std::vector<std::uint8_t>& bytes);
std::string Base64Encode(std::string_view bytes);
// The decoded bytes, or nothing when the text is not valid padded Base64.
// White space (space, tab, CR, LF) anywhere in the text is skipped.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace platform
