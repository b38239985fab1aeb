/*
 * Encodes in two passes: the first counts the spaces and unsafe bytes, the second writes the
 * result into a string reserved at its exact length.
 */
#include "game/scores/json/form_url_encoder.h"

namespace game::scores::json {

bool FormUrlEncoder::IsSafe(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
  switch (byte) {
    case '!':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '_':
      return true;
    default:
      return false;
  }
}

std::string FormUrlEncoder::Encode(std::string_view text) {
  size_t spaces = 0;
  size_t unsafe = 0;
  for (char c : text) {
    // Plain char may be signed; the cast keeps bytes from 0x80 up positive for the shift and the
    // table index.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      ++spaces;
    } else if (!IsSafe(byte)) {
      ++unsafe;
    }
  }
  if (spaces == 0 && unsafe == 0) return std::string(text);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // An unsafe byte grows from one character to three and a space stays one: "a b/" needs 4 + 2 =
  // 6, for a+b%2f.
  out.reserve(text.size() + 2 * unsafe);
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      out.push_back('+');
    } else if (IsSafe(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

}  // namespace game::scores::json
