#pragma once
// Message digests and keyed hashes, computed by OpenSSL's libcrypto.
// MD5 serves as a tamper check on stored values, never as a security
// boundary; HMAC-SHA1 signs requests for services that ask for it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);
// 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

std::array<std::uint8_t, 20> HmacSha1(std::string_view key, std::string_view message);
// 40 lower-case hexadecimal digits.
std::string HmacSha1Hex(std::string_view key, std::string_view message);

// Lower-case hexadecimal digits of the bytes.
std::string HexText(const std::uint8_t* data, std::size_t size);

}  // namespace platform
