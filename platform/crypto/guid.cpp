/*
 * Makes GUIDs from 16 random bytes with the version and variant bits forced, and formats them as
 * dashed hexadecimal text.
 */
#include "platform/crypto/guid.h"

#include <openssl/rand.h>

#include "classlib/errors.h"
#include "platform/crypto/digest.h"

namespace platform {

Guid Guid::NewGuid() {
  Guid g;
  if (RAND_bytes(g.bytes_.data(), static_cast<int>(g.bytes_.size())) != 1) {
    throw classlib::InvalidOperationError("no random bytes for a new GUID");
  }
  g.bytes_[6] = static_cast<std::uint8_t>((g.bytes_[6] & 0x0F) | 0x40);  // version 4
  // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
  g.bytes_[8] = static_cast<std::uint8_t>((g.bytes_[8] & 0x3F) | 0x80);  // variant 1
  return g;
}

std::string Guid::ToString() const {
  const std::string hex = HexText(bytes_.data(), bytes_.size());
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

}  // namespace platform
