/*
 * Computes MD5 digests and HMAC-SHA1 codes through OpenSSL and writes them as hexadecimal text.
 * The Hex variants call the raw ones and pass the bytes to HexText, so errors thrown by the raw
 * functions pass through them unchanged.
 */
#include "platform/crypto/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "classlib/errors.h"

namespace platform {

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest{};
  unsigned int size = 0;
  // The reported size is checked too, so a digest that does not fill the array is never returned.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size()) {
    throw classlib::InvalidOperationError("the MD5 digest could not be computed");
  }
  return digest;
}

std::string Md5Hex(std::string_view bytes) {
  const auto digest = Md5(bytes);
  return HexText(digest.data(), digest.size());
}

std::array<std::uint8_t, 20> HmacSha1(std::string_view key, std::string_view message) {
  std::array<std::uint8_t, 20> mac{};
  unsigned int size = 0;
  // HMAC takes the key length as an int.
  if (key.size() > static_cast<std::size_t>(INT32_MAX)) throw classlib::ArgumentError("the HMAC key is too long");
  // HMAC returns null on failure; otherwise it writes into mac and sets size.
  if (HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(), &size) == nullptr ||
      size != mac.size()) {
    throw classlib::InvalidOperationError("the HMAC-SHA1 could not be computed");
  }
  return mac;
}

std::string HmacSha1Hex(std::string_view key, std::string_view message) {
  const auto mac = HmacSha1(key, message);
  return HexText(mac.data(), mac.size());
}

std::string HexText(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High half first, so the text reads in byte order: 0xD4 gives 'd', then '4'.
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 15]);
  }
  return text;
}

}  // namespace platform
