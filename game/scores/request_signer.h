#pragma once
// Timestamps, signatures, argument checks and small text utilities of the
// score-service client (all static).
//
// The signature is an HMAC-SHA1, keyed with the signing secret, over one
// canonical text of the whole request (SignRequest): the method, the path
// with its query, and every parameter the service relies on (the common
// signed parameters, the operation's own ones such as the body, and the
// device, user, client and request-id headers). The parameter text sorts the
// names by their bytes (ordinal, no culture) and writes each as
// name=value joined by '&', both percent-encoded, so that no two parameter
// sets share a text; timestamps use one invariant form,
// 2026-12-27T08:15:00.123Z. The service recomputes the same text
// (scores/testdata/score_server.py shows how).
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/scores/text_map.h"

namespace game::scores {

class RequestSigner {
 public:
  // --- Signing ---------------------------------------------------------
  static std::string UtcTimestamp();
  // A time point (milliseconds since 1970, UTC) in the timestamp form.
  static std::string FormatTimestamp(std::int64_t unixMilliseconds);
  // The canonical parameter text (see above).
  static std::string BuildParameterString(const TextMap& parameters);
  // Base64 (RFC 4648, padded) of HMAC-SHA1 of the text's UTF-8 bytes.
  static std::string HmacSha1Base64(std::string_view text, std::string_view keyBytes);
  // The signature of a parameter set alone: the keyed hash of its canonical
  // text, with the matches of the signature pattern upper-cased.
  static std::string Sign(const std::optional<std::string>& secret, const TextMap& parameters);
  // The text a request's signature covers: method, path with query, then
  // the parameter text of `signedParameters` together with the header-only
  // parameters found in `headers` (SignedHeaderNames).
  static std::string CanonicalRequest(std::string_view method, std::string_view pathAndQuery,
                                      const TextMap& signedParameters, const TextMap& headers);
  static std::string SignRequest(const std::optional<std::string>& secret, std::string_view method,
                                 std::string_view pathAndQuery, const TextMap& signedParameters,
                                 const TextMap& headers);
  static const std::vector<std::string>& SignedHeaderNames();
  // Upper-cases every match of `pattern` (default: the signature pattern).
  static std::string UppercaseMatches(const std::string& text, const std::string& pattern = kSignaturePattern);
  static std::string LowercaseEscapes(const std::string& text);
  static constexpr char kSignaturePattern[] = "%[0-9a-f]{2}";

  // --- Argument checks: each raises ServiceException on failure. --------
  static void CheckPresent(const std::optional<std::string>& value, const std::string& argumentName);
  static void CheckPresent(const char* value, const std::string& argumentName);
  static void CheckPresent(const std::string& value, const std::string& argumentName);
  template <class T>
  static void CheckPresent(const std::optional<T>& value, const std::string& argumentName) {
    if (!value) Fail(argumentName + kAbsentText);
  }
  template <class T>
  static void CheckPresent(const T&, const std::string&) {}  // a plain value is always present
  static void CheckPositiveCount(std::int32_t count);
  static void CheckCountLimit(std::int32_t count);
  static void CheckPattern(const std::optional<std::string>& value, const std::string& argumentName);
  static std::size_t CheckHasDot(const std::optional<std::string>& text, const std::string& argumentName);
  static void CheckExtension(const std::optional<std::string>& fileName, const std::string& argumentName);
  template <class C>
  static void CheckNotEmpty(const std::optional<C>& value, const std::string& argumentName) {
    if (!value) Fail(argumentName + kAbsentText2);
    if constexpr (requires { value->size(); }) {
      if (value->size() == 0) Fail(argumentName + kEmptyCollectionText);
    }
  }
  static void CheckAtLeastOne(std::int64_t number, const std::string& argumentName);

  // --- Map and JSON conversions ------------------------------------------
  // A map of values (std::string, const char*, bool, double, float, int16_t,
  // int32_t, int64_t) as one JSON object, members in the map's order; the
  // empty object for an absent or empty map. An absent value (an empty
  // std::any) or one of another type raises ServiceException.
  using ValueMap = std::vector<std::pair<std::string, std::any>>;
  static std::string ToJsonObject(const std::optional<ValueMap>& map);
  // The members of a flat JSON object: a member that is an object as its
  // JSON text, any other as its string value (escapes kept as written).
  static ValueMap ParseObjectMap(const std::string& text);
  static TextMap ParseTextMap(const std::string& text);
  static constexpr char kEmptyObject[] = "{}";

  static std::string ExtensionOf(const std::string& text);
  static bool LooksLikeJson(const std::string& text);
  static std::string RandomLetters();

  static constexpr char kAbsentText[] = " must be given.";
  static constexpr char kBlankText[] = " must not be blank.";
  static constexpr char kCountTooSmallText[] = "The count must be at least 1.";
  static constexpr char kCountTooLargeText[] = "The count must be at most 1000.";
  static constexpr char kPatternMismatchText[] = " holds characters that are not allowed.";
  static constexpr char kAbsentText2[] = " is missing.";
  static constexpr char kNoDotText[] = " has no full stop.";
  static constexpr char kAbsentText3[] = " names no file.";
  static constexpr char kMissingExtensionText[] = " has no extension.";
  static constexpr char kExtensionArgument[] = "extension";
  static constexpr char kEmptyCollectionText[] = " must not be empty.";
  static constexpr char kBelowOneText[] = " must be at least 1.";
  static constexpr char kValidationPattern[] = "^[a-z0-9 _.-]+$";
  static constexpr const char* kExtensions[4] = {"png", "jpg", "json", "txt"};

 private:
  [[noreturn]] static void Fail(const std::string& message);
};

}  // namespace game::scores
