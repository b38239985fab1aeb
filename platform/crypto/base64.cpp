#include "platform/crypto/base64.h"

#include <openssl/evp.h>

#include <limits>

namespace platform {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// OpenSSL's block functions take int lengths; larger inputs go in slices of
// whole groups.
constexpr std::size_t kEncodeSlice = 3u << 24;  // bytes, a multiple of 3
constexpr std::size_t kDecodeSlice = 4u << 24;  // characters, a multiple of 4

}  // namespace

std::string Base64Encode(const std::uint8_t* data, std::size_t size) {
  std::string text((size + 2) / 3 * 4, '\0');
  std::size_t written = 0;
  for (std::size_t done = 0; done < size; done += kEncodeSlice) {
    const std::size_t n = std::min(kEncodeSlice, size - done);
    written += static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()) + written, data + done, static_cast<int>(n)));
  }
  text.resize(written);
  return text;
}

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) { return Base64Encode(bytes.data(), bytes.size()); }

std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) compact.push_back(c);
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  // Padding: at most two '=' and only at the very end; everything before is
  // the alphabet. OpenSSL's decoder is laxer than that, so check first.
  std::size_t padding = 0;
  while (padding < compact.size() && padding < 3 && compact[compact.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) return std::nullopt;
  for (std::size_t i = 0; i + padding < compact.size(); ++i) {
    if (!IsAlphabet(compact[i])) return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(compact.size() / 4 * 3);
  std::size_t written = 0;
  for (std::size_t done = 0; done < compact.size(); done += kDecodeSlice) {
    const std::size_t n = std::min(kDecodeSlice, compact.size() - done);
    const int got = EVP_DecodeBlock(bytes.data() + written,
                                    reinterpret_cast<const unsigned char*>(compact.data()) + done, static_cast<int>(n));
    if (got < 0) return std::nullopt;
    written += static_cast<std::size_t>(got);
  }
  // The block decoder counts the padded group as three bytes.
  bytes.resize(written - padding);
  return bytes;
}

}  // namespace platform
