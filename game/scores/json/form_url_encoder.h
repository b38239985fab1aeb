#pragma once
// Form encoding of the texts that the score-service client puts into a
// request address (the path and each query name and value): the UTF-8 bytes,
// a space as a plus sign, every byte outside the safe set as %xx with
// lower-case digits. Safe are the ASCII letters and digits and ! ( ) * - . _
// (so the tilde is encoded, and the solidus too).
#include <optional>
#include <string>
#include <string_view>

namespace game::scores::json {

class FormUrlEncoder {
 public:
  FormUrlEncoder() = delete;

  static std::string Encode(std::string_view text);
  // An absent text stays absent.
  static std::optional<std::string> Encode(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return Encode(std::string_view(*text));
  }
  static std::string Encode(const char* text) { return Encode(std::string_view(text ? text : "")); }
  static std::string Encode(const std::string& text) { return Encode(std::string_view(text)); }

  static bool IsSafe(unsigned char byte);
};

}  // namespace game::scores::json
