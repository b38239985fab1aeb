/*
 * Compares, searches, sorts and case-maps UTF-8 text through ICU. Compare, IsPrefix and IsSuffix
 * each fetch a collator from a per-thread cache keyed by locale and options, and Sort reaches it
 * through Compare. Compare hands its UTF-8 bytes straight to ICU, while the two searches convert
 * to UTF-16 first, because ICU reports matches as UTF-16 offsets. The case mappings use neither
 * collator nor locale and walk the text one code point at a time. Failures reported by ICU's
 * collation and search calls leave as classlib errors.
 */
#include "platform/system/culture.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/usearch.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "classlib/errors.h"
#include "classlib/text.h"

namespace platform {

namespace {

struct CollatorClose {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// ICU collators are cheap to use but not to make: one per thread, locale and
// options, kept for the thread's life.
UCollator* Collator(const std::string& locale, CompareOptions options) {
  // No lock is needed, as each thread sees its own map. Entries are not erased, so the raw pointer
  // handed out stays valid until the thread ends; it must not be passed to another thread.
  thread_local std::map<std::pair<std::string, int>, std::unique_ptr<UCollator, CollatorClose>> cache;
  const auto key = std::make_pair(locale, static_cast<int>(options));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, CollatorClose> c(ucol_open(locale.c_str(), &status));
  // ICU's fallback warnings do not count as failures, so a locale served by its parent's data
  // still gets a collator.
  if (U_FAILURE(status) || !c) {
    throw classlib::InvalidOperationError(std::string("text comparison for the culture '") + locale +
                                          "' is not available: " + u_errorName(status));
  }
  // Secondary strength drops the level where case is weighed but keeps accents: "ABC" equals
  // "abc", "abc" differs from "ábc". It is set before caching, since later calls take the collator
  // as they find it.
  if (options == CompareOptions::IgnoreCase) ucol_setStrength(c.get(), UCOL_SECONDARY);
  UCollator* raw = c.get();
  cache.emplace(key, std::move(c));
  return raw;
}

struct SearchClose {
  void operator()(UStringSearch* s) const { usearch_close(s); }
};

// Where `part` first (or last) matches in `text` under the collator, as
// UTF-16 offsets [start, end); false when it does not match anywhere.
bool FindMatch(UCollator* collator, const std::u16string& text, const std::u16string& part, bool last,
               std::int32_t& start, std::int32_t& end) {
  if (text.empty()) return false;  // the part is not ignorable: nothing holds it
  UErrorCode status = U_ZERO_ERROR;
  // The search object refers to the two strings and the collator, so all three must outlive it;
  // here it is closed before the function returns.
  std::unique_ptr<UStringSearch, SearchClose> search(
      usearch_openFromCollator(part.data(), static_cast<std::int32_t>(part.size()), text.data(),
                               static_cast<std::int32_t>(text.size()), collator, nullptr, &status));
  if (U_FAILURE(status)) throw classlib::InvalidOperationError(std::string("text search failed: ") + u_errorName(status));
  start = last ? usearch_last(search.get(), &status) : usearch_first(search.get(), &status);
  if (U_FAILURE(status)) throw classlib::InvalidOperationError(std::string("text search failed: ") + u_errorName(status));
  if (start == USEARCH_DONE) return false;
  // The matched length can differ from the part's: "é" as one unit matches "e" plus a combining
  // accent, two units, so the end must not be worked out from part.size().
  end = start + usearch_getMatchedLength(search.get());
  return true;
}

// Whether the UTF-16 text collates as nothing at all (only ignorable
// characters, or empty).
bool Ignorable(UCollator* collator, const char16_t* text, std::int32_t length) {
  return length == 0 || ucol_strcoll(collator, text, length, nullptr, 0) == UCOL_EQUAL;
}

// Maps one code point to one code point. The byte length may still change, so the reserved size is
// only a first estimate.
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
    // U8_NEXT gives a negative value for ill-formed bytes and has already moved i past them; they
    // are copied as they were, so "a\xFFz" becomes "A\xFFZ".
    if (c < 0) {
      out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      continue;
    }
    const UChar32 m = map(c);
    // Four bytes hold the longest UTF-8 sequence; the append macro does not check the bounds
    // itself.
    std::uint8_t buf[4];
    std::int32_t len = 0;
    U8_APPEND_UNSAFE(buf, len, m);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
  }
  return out;
}

}  // namespace

const CultureInfo& CultureInfo::CurrentCulture() {
  // The first text is the name callers see, the second the locale identifier ICU gets.
  static const CultureInfo culture("en-US", "en_US");
  return culture;
}

const CultureInfo& CultureInfo::InvariantCulture() {
  static const CultureInfo culture("", "root");
  return culture;
}

int CultureInfo::Compare(std::string_view a, std::string_view b, CompareOptions options) const {
  // ICU takes 32-bit lengths and reads a negative one as "ends at a NUL", so an oversized length
  // must not reach the casts.
  if (a.size() > INT32_MAX || b.size() > INT32_MAX) throw classlib::ArgumentError("text too long to compare");
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      ucol_strcollUTF8(Collator(icuLocale_, options), a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                       static_cast<std::int32_t>(b.size()), &status);
  if (U_FAILURE(status)) throw classlib::InvalidOperationError(std::string("text comparison failed: ") + u_errorName(status));
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// Looking at the first match is enough: a later match would have this one, which is not ignorable,
// in front of it. For "a{" and "{" the match starts at 1, and the "a" before it makes the answer
// false.
bool CultureInfo::IsPrefix(std::string_view text, std::string_view part, CompareOptions options) const {
  const std::u16string p = classlib::Utf8ToUtf16(part);
  UCollator* collator = Collator(icuLocale_, options);
  // Must come before FindMatch, which takes the part to be not ignorable. It also makes an empty
  // part match an empty text.
  if (Ignorable(collator, p.data(), static_cast<std::int32_t>(p.size()))) return true;
  const std::u16string t = classlib::Utf8ToUtf16(text);
  if (t.size() > INT32_MAX) throw classlib::ArgumentError("text too long to search");
  std::int32_t start = 0, end = 0;
  return FindMatch(collator, t, p, false, start, end) && Ignorable(collator, t.data(), start);
}

// Mirror of IsPrefix: takes the last match and asks whether what follows its end is ignorable.
bool CultureInfo::IsSuffix(std::string_view text, std::string_view part, CompareOptions options) const {
  const std::u16string p = classlib::Utf8ToUtf16(part);
  UCollator* collator = Collator(icuLocale_, options);
  if (Ignorable(collator, p.data(), static_cast<std::int32_t>(p.size()))) return true;
  const std::u16string t = classlib::Utf8ToUtf16(text);
  if (t.size() > INT32_MAX) throw classlib::ArgumentError("text too long to search");
  std::int32_t start = 0, end = 0;
  return FindMatch(collator, t, p, true, start, end) &&
         Ignorable(collator, t.data() + end, static_cast<std::int32_t>(t.size()) - end);
}

std::string CultureInfo::ToUpper(std::string_view text) const {
  // ICU's simple mapping would turn the dotless i into a plain "I", so it is held back here;
  // ToLower does the same for the dotted capital.
  return MapCase(text, [](UChar32 c) { return c == 0x0131 ? c : u_toupper(c); });
}

std::string CultureInfo::ToLower(std::string_view text) const {
  return MapCase(text, [](UChar32 c) { return c == 0x0130 ? c : u_tolower(c); });
}

void CultureInfo::Sort(std::vector<std::string>& texts, CompareOptions options) const {
  std::stable_sort(texts.begin(), texts.end(), less(options));
}

}  // namespace platform
