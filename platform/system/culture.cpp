#include "platform/system/culture.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "classlib/errors.h"

namespace platform {

namespace {

struct CollatorClose {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// ICU collators are cheap to use but not to make: one per thread, locale and
// options, kept for the thread's life.
UCollator* Collator(const std::string& locale, CompareOptions options) {
  thread_local std::map<std::pair<std::string, int>, std::unique_ptr<UCollator, CollatorClose>> cache;
  const auto key = std::make_pair(locale, static_cast<int>(options));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, CollatorClose> c(ucol_open(locale.c_str(), &status));
  if (U_FAILURE(status) || !c) {
    throw classlib::InvalidOperationError(std::string("text comparison for the culture '") + locale +
                                          "' is not available: " + u_errorName(status));
  }
  if (options == CompareOptions::IgnoreCase) ucol_setStrength(c.get(), UCOL_SECONDARY);
  UCollator* raw = c.get();
  cache.emplace(key, std::move(c));
  return raw;
}

// Boundaries between UTF-8 characters (0 and size included).
std::vector<std::size_t> Boundaries(std::string_view text) {
  std::vector<std::size_t> out{0};
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto n = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    (void)c;
    out.push_back(static_cast<std::size_t>(i));
  }
  return out;
}

template <class Map>
std::string MapCase(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto n = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < n) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) {
      out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      continue;
    }
    const UChar32 m = map(c);
    std::uint8_t buf[4];
    std::int32_t len = 0;
    U8_APPEND_UNSAFE(buf, len, m);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
  }
  return out;
}

}  // namespace

const CultureInfo& CultureInfo::CurrentCulture() {
  static const CultureInfo culture("en-US", "en_US");
  return culture;
}

const CultureInfo& CultureInfo::InvariantCulture() {
  static const CultureInfo culture("", "root");
  return culture;
}

int CultureInfo::Compare(std::string_view a, std::string_view b, CompareOptions options) const {
  if (a.size() > INT32_MAX || b.size() > INT32_MAX) throw classlib::ArgumentError("text too long to compare");
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      ucol_strcollUTF8(Collator(icuLocale_, options), a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                       static_cast<std::int32_t>(b.size()), &status);
  if (U_FAILURE(status)) throw classlib::InvalidOperationError(std::string("text comparison failed: ") + u_errorName(status));
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool CultureInfo::IsPrefix(std::string_view text, std::string_view part, CompareOptions options) const {
  if (part.empty()) return true;
  for (std::size_t end : Boundaries(text))
    if (Compare(text.substr(0, end), part, options) == 0) return true;
  return false;
}

bool CultureInfo::IsSuffix(std::string_view text, std::string_view part, CompareOptions options) const {
  if (part.empty()) return true;
  for (std::size_t start : Boundaries(text))
    if (Compare(text.substr(start), part, options) == 0) return true;
  return false;
}

std::string CultureInfo::ToUpper(std::string_view text) const {
  return MapCase(text, [](UChar32 c) { return c == 0x0131 ? c : u_toupper(c); });
}

std::string CultureInfo::ToLower(std::string_view text) const {
  return MapCase(text, [](UChar32 c) { return c == 0x0130 ? c : u_tolower(c); });
}

void CultureInfo::Sort(std::vector<std::string>& texts, CompareOptions options) const {
  std::stable_sort(texts.begin(), texts.end(), less(options));
}

}  // namespace platform
