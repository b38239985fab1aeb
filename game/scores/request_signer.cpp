/*
 * Turns the parts of a score-service request into one canonical text and signs it, and supplies
 * the argument checks and JSON conversions around that work. CanonicalRequest joins the method,
 * the path and the sorted output of BuildParameterString; SignRequest then hashes that text and
 * passes the Base64 form through UppercaseMatches. Sign does the same for a parameter set alone.
 * The checks return quietly or throw, mostly through Fail. Nothing but constant tables and
 * patterns is kept between calls, so they need no particular order.
 */
#include "game/scores/request_signer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <regex>

#include "game/scores/json/client_json_object.h"
#include "game/scores/json/client_json_writer.h"
#include "game/scores/protocol.h"
#include "game/scores/service_api.h"
#include "game/scores/service_errors.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/system/culture.h"

namespace game::scores {

namespace {

// RFC 3986: unreserved characters stay, every other byte is %XX.
std::string PercentEncode(std::string_view text) {
  // The case of these digits is part of the signed bytes: a service that wrote %c3 for %C3 would
  // compute another signature.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters, because a negative char would give a negative index below. Byte
  // 0xC3 splits into 12 and 3 and becomes %C3.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  // Text of white space alone ends here with an empty result, which CheckPresent takes as blank.
  // Without this test, substr would throw on the npos start.
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string RequestSigner::UtcTimestamp() {
  using namespace std::chrono;
  return FormatTimestamp(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string RequestSigner::FormatTimestamp(std::int64_t ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> t{milliseconds(ms)};
  // floor rounds towards the past, so the time of day is never negative. For -1 ms the day is
  // 1969-12-31 and the time 23:59:59.999.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> time{t - day};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return buffer;
}

std::string RequestSigner::BuildParameterString(const TextMap& parameters) {
  // Pointers spare a copy of the entries. They stay valid because the map isn't changed during
  // this call.
  std::vector<const TextMap::Entry*> sorted;
  for (const auto& e : parameters) sorted.push_back(&e);
  // The comparison goes by byte value, so "B" sorts before "a". Both ends must sort alike, or the
  // hashes differ.
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  std::string text, names;
  for (const auto* e : sorted) {
    if (!text.empty()) text += '&';
    text += PercentEncode(e->first);
    // An absent value leaves the bare name, while an empty one gives "name=", so the two sign
    // differently.
    if (e->second) text += '=' + PercentEncode(*e->second);
    names += ' ' + e->first;
  }
  // The names only: the values hold the session token.
  ServiceLog::Log("signing" + names);
  return text;
}

std::string RequestSigner::HmacSha1Base64(std::string_view text, std::string_view keyBytes) {
  // The key comes first here, though this function takes the text first. The 20 bytes of the hash
  // become 28 Base64 characters.
  const auto mac = platform::HmacSha1(keyBytes, text);
  return platform::Base64Encode(mac.data(), mac.size());
}

std::string RequestSigner::UppercaseMatches(const std::string& text, const std::string& pattern) {
  // The default pattern is compiled once and reused; any other is compiled on every call.
  static const std::regex signaturePattern(kSignaturePattern);
  const std::regex own = pattern == kSignaturePattern ? std::regex() : std::regex(pattern);
  const std::regex& re = pattern == kSignaturePattern ? signaturePattern : own;
  std::string out;
  auto last = text.cbegin();
  // The iterator refers to the regex and the text without copying them, so both must outlive the
  // loop. In "a%2fb", the loop copies "a", appends "%2F" and leaves "b" for the final append.
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
    out.append(last, (*it)[0].first);
    out += platform::CultureInfo::CurrentCulture().ToUpper(it->str());
    last = (*it)[0].second;
  }
  out.append(last, text.cend());
  return out;
}

std::string RequestSigner::Sign(const std::optional<std::string>& secret, const TextMap& parameters) {
  // An absent secret raises ArgumentError, not the ServiceException of the checks, so a handler
  // for the latter alone doesn't catch it.
  if (!secret) throw classlib::ArgumentError("The signing secret is absent.");
  return UppercaseMatches(HmacSha1Base64(BuildParameterString(parameters), *secret));
}

const std::vector<std::string>& RequestSigner::SignedHeaderNames() {
  static const std::vector<std::string> names = {protocol::kClientParam, protocol::kDeviceIdParam,
                                                 protocol::kSessionUserParam, protocol::kRequestIdParam};
  return names;
}

std::string RequestSigner::CanonicalRequest(std::string_view method, std::string_view pathAndQuery,
                                            const TextMap& signedParameters, const TextMap& headers) {
  // Works on a copy, so the caller's parameters stay as they are. A name already among them keeps
  // its value, and headers outside the list have no effect on the signature.
  TextMap all = signedParameters;
  for (const std::string& name : SignedHeaderNames()) {
    if (headers.Contains(name) && !all.Contains(name)) all.Add(name, headers.At(name));
  }
  return std::string(method) + "\n" + std::string(pathAndQuery) + "\n" + BuildParameterString(all);
}

std::string RequestSigner::SignRequest(const std::optional<std::string>& secret, std::string_view method,
                                       std::string_view pathAndQuery, const TextMap& signedParameters,
                                       const TextMap& headers) {
  if (!secret) throw classlib::ArgumentError("The signing secret is absent.");
  return UppercaseMatches(HmacSha1Base64(CanonicalRequest(method, pathAndQuery, signedParameters, headers), *secret));
}

std::string RequestSigner::LowercaseEscapes(const std::string& text) {
  std::string out = text;
  // Adding to i, not subtracting from the size, avoids unsigned wrap-around on texts shorter than
  // two characters. An incomplete escape at the end stays as it is, and so do letters outside
  // escapes: "A%2F" becomes "A%2f".
  for (std::size_t i = 0; i + 2 < out.size(); ++i) {
    if (out[i] == '%') {
      for (std::size_t j = i + 1; j <= i + 2; ++j) {
        if (out[j] >= 'A' && out[j] <= 'Z') out[j] = static_cast<char>(out[j] - 'A' + 'a');
      }
    }
  }
  return out;
}

// --- Checks ----------------------------------------------------------------

void RequestSigner::Fail(const std::string& message) { throw ServiceException(message); }

void RequestSigner::CheckPresent(const std::optional<std::string>& value, const std::string& name) {
  if (!value) Fail(name + kAbsentText);
  CheckPresent(*value, name);
}

void RequestSigner::CheckPresent(const char* value, const std::string& name) {
  if (!value) Fail(name + kAbsentText);
  // The explicit std::string selects the overload that tests for blanks; passing the pointer on
  // would call this function again.
  CheckPresent(std::string(value), name);
}

void RequestSigner::CheckPresent(const std::string& value, const std::string& name) {
  if (Trim(value).empty()) Fail(name + kBlankText);
}

void RequestSigner::CheckPositiveCount(std::int32_t count) {
  if (count <= 0) Fail(kCountTooSmallText);
}

void RequestSigner::CheckCountLimit(std::int32_t count) {
  // 1000 is the largest count that passes. Zero and negative counts pass too, since
  // CheckPositiveCount covers them.
  if (count >= 1001) Fail(kCountTooLargeText);
}

void RequestSigner::CheckPattern(const std::optional<std::string>& value, const std::string& name) {
  if (!value) Fail(name + kAbsentText);
  // Ignoring case admits capitals although the pattern lists only small letters. The pattern asks
  // for at least one character, so an empty value fails.
  static const std::regex pattern(kValidationPattern, std::regex::icase);
  if (!std::regex_search(*value, pattern)) Fail(name + kPatternMismatchText);
}

std::size_t RequestSigner::CheckHasDot(const std::optional<std::string>& text, const std::string& name) {
  if (!text) Fail(name + kAbsentText2);
  // Finds the first full stop, so "a.b.c" gives 1.
  const auto dot = text->find('.');
  if (dot == std::string::npos) Fail(name + kNoDotText);
  return dot;
}

void RequestSigner::CheckExtension(const std::optional<std::string>& fileName, const std::string& name) {
  if (!fileName) Fail(name + kAbsentText3);
  // This test has to come before ExtensionOf, which returns a text without a dot whole: a file
  // named just "png" would otherwise be accepted.
  if (fileName->find('.') == std::string::npos) Fail(name + kMissingExtensionText);
  const std::string extension = ExtensionOf(*fileName);
  // The comparison is exact, so "PNG" is refused, while "a.b.png" passes by its last part.
  for (const char* accepted : kExtensions) {
    if (extension == accepted) return;
  }
  throw classlib::ArgumentOutOfRangeError(std::string("Specified argument was out of the range of valid values. (") +
                                          kExtensionArgument + ")");
}

void RequestSigner::CheckAtLeastOne(std::int64_t number, const std::string& name) {
  if (static_cast<double>(number) < 1.0) Fail(name + kBelowOneText);
}

// --- Map and JSON conversions ---------------------------------------------------

std::string RequestSigner::ToJsonObject(const std::optional<ValueMap>& map) {
  if (!map || map->empty()) return kEmptyObject;
  try {
    std::string out;
    json::ClientJsonWriter writer(out);
    writer.BeginObject();
    for (const auto& [name, value] : *map) {
      writer.WriteName(name);
      // any_cast matches only the exact stored type, so each width needs its own branch. An
      // unsigned integer, for example, ends in the InvalidCastError below.
      if (const auto* t = std::any_cast<std::string>(&value)) {
        writer.WriteString(std::string_view(*t));
      } else if (const auto* c = std::any_cast<const char*>(&value)) {
        // A string_view can't be built from a null pointer, so this case must be caught first.
        if (!*c) throw classlib::NullReferenceError("Object reference not set to an instance of an object.");
        writer.WriteString(std::string_view(*c));
      } else if (const auto* b = std::any_cast<bool>(&value)) {
        writer.WriteBool(*b);
      } else if (const auto* d = std::any_cast<double>(&value)) {
        writer.WriteDouble(*d);
      } else if (const auto* i = std::any_cast<std::int32_t>(&value)) {
        writer.WriteInt(*i);
      } else if (const auto* s = std::any_cast<std::int16_t>(&value)) {
        writer.WriteInt(*s);
      } else if (const auto* l = std::any_cast<std::int64_t>(&value)) {
        writer.WriteLong(*l);
      } else if (const auto* f = std::any_cast<float>(&value)) {
        writer.WriteDouble(static_cast<double>(*f));
      } else if (!value.has_value()) {
        throw classlib::NullReferenceError("Object reference not set to an instance of an object.");
      } else {
        throw classlib::InvalidCastError(std::string("No text form for a value of type ") + value.type().name());
      }
    }
    writer.EndObject();
    return out;
  } catch (const ServiceException&) {
    // Lets a ServiceException through unchanged. The handler below turns the others, including
    // those thrown above, into one with the same message.
    throw;
  } catch (const std::exception& e) {
    throw ServiceException(e.what());
  }
}

RequestSigner::ValueMap RequestSigner::ParseObjectMap(const std::string& text) {
  ValueMap map;
  // An absent value becomes an empty string, and every value is stored as std::string, the type
  // ToJsonObject tests for first.
  for (const auto& [name, value] : ParseTextMap(text)) map.emplace_back(name, value.value_or(""));
  return map;
}

TextMap RequestSigner::ParseTextMap(const std::string& text) {
  const json::ClientJsonObject object(text);
  TextMap map;
  const auto& names = object.Names();
  const auto& elements = object.Elements();
  // Names and elements are matched by position, and the loop stops at the shorter list.
  for (std::size_t i = 0; i < names.size() && i < elements.size(); ++i) {
    const auto& member = *elements[i];
    const std::string form = member.ToString();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // For {"a":{"b":1},"c":"x"}, a keeps its object text and c gives x.
    map.Set(names[i], form.rfind("{", 0) == 0 ? form : member.StringValue());
  }
  return map;
}

std::string RequestSigner::ExtensionOf(const std::string& text) {
  const auto dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(dot + 1);
}

bool RequestSigner::LooksLikeJson(const std::string& text) {
  const auto& culture = platform::CultureInfo::CurrentCulture();
  // Only the outer characters are compared, so "{oops}" passes and "{]" doesn't.
  return (culture.IsPrefix(text, "{") && culture.IsSuffix(text, "}")) ||
         (culture.IsPrefix(text, "[") && culture.IsSuffix(text, "]"));
}

std::string RequestSigner::RandomLetters() {
  std::mt19937 random(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::string letters;
  // The cap at 25 keeps a draw that rounds up to 1.0 from going past 'Z'. A draw of 0.5 gives 13,
  // thus 'N', which is lower-cased at the end.
  for (int i = 0; i < 16; ++i) letters += static_cast<char>(std::min(25, static_cast<int>(26 * unit(random))) + 65);
  return platform::CultureInfo::CurrentCulture().ToLower(letters);
}

}  // namespace game::scores
