#pragma once
// MD5 message digest (RFC 1321). Used only as a tamper check on stored values,
// never as a security boundary.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);

// 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace app
