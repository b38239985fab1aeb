#pragma once
// Culture-aware text comparison, sorting and case, through ICU. The device
// runs one fixed culture, US English ("en-US"), for everything the class
// library does "in the current culture"; the invariant culture ("") is the
// root order. Both order texts linguistically (the Unicode collation order:
// punctuation, then digits, then letters; case and accents count only
// where the letters are otherwise equal, lower case first), which differs
// from the order of code points: "apple" < "Banana" < "banana".
//
// Texts are UTF-8; bytes that are not UTF-8 compare as U+FFFD and are kept
// unchanged by the case mappings. Safe to use from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class CompareOptions {
  None = 0,
  IgnoreCase = 1,  // case differences do not count (accents still do)
};

class CultureInfo {
 public:
  static const CultureInfo& CurrentCulture();    // en-US
  static const CultureInfo& InvariantCulture();  // ""
  const std::string& Name() const { return name_; }

  // Negative, zero or positive (-1, 0, 1). Canonically equivalent texts
  // ("\u00E9" and "e\u0301") compare equal.
  int Compare(std::string_view a, std::string_view b, CompareOptions options = CompareOptions::None) const;
  bool Equals(std::string_view a, std::string_view b, CompareOptions options = CompareOptions::None) const {
    return Compare(a, b, options) == 0;
  }
  // Whether the text starts (ends) with something that compares equal to
  // `part`, ignorable characters (such as a zero-width space) before (after)
  // it allowed; an empty or ignorable part is always found. Searched in
  // linear time, so long texts are fine.
  bool IsPrefix(std::string_view text, std::string_view part, CompareOptions options = CompareOptions::None) const;
  bool IsSuffix(std::string_view text, std::string_view part, CompareOptions options = CompareOptions::None) const;

  // Case mapping one character at a time (the class library's rules: no
  // character becomes two, so "ß" stays "ß"; the dotless i and the dotted
  // capital I keep their form outside Turkish cultures).
  std::string ToUpper(std::string_view text) const;
  std::string ToLower(std::string_view text) const;

  // Sorts in this culture's order; texts that compare equal keep their order.
  void Sort(std::vector<std::string>& texts, CompareOptions options = CompareOptions::None) const;

  // A comparison object for the standard algorithms and ordered containers.
  struct Less {
    const CultureInfo* culture;
    CompareOptions options = CompareOptions::None;
    bool operator()(std::string_view a, std::string_view b) const { return culture->Compare(a, b, options) < 0; }
  };
  Less less(CompareOptions options = CompareOptions::None) const { return Less{this, options}; }

 private:
  CultureInfo(std::string name, std::string icuLocale) : name_(std::move(name)), icuLocale_(std::move(icuLocale)) {}
  std::string name_;
  std::string icuLocale_;
};

}  // namespace platform
