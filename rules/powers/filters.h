#pragma once
// Power filters: short texts that select a set of powers by tag words, group
// names, negation (-), conjunction (side by side) and alternatives (|), with
// parentheses. Every power has a tag list (its display name and words for its
// flag bits); a filter is parsed into a tree of nodes that test a tag list.
//
//   filter      := conjunction ('|' conjunction)*
//   conjunction := primary*            (nothing at all matches every power)
//   primary     := '(' filter ')' | '-' primary | word
//   word        := (letter | digit | '_')+   a group name, else a tag word
//
// Blanks may stand between all elements and are needed only between words.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/errors.h"
#include "rules/board/ordered_map.h"
#include "rules/powers/power_definition.h"

namespace rules {

// A malformed filter text. A format error, so callers may catch either kind.
class FilterParseError : public classlib::FormatError {
 public:
  explicit FilterParseError(const std::string& message) : classlib::FormatError(message) {}
};

// Messages of FilterParseError; the unexpected-input message is followed by
// the rest of the text from the offending character.
inline constexpr std::string_view kFilterUnexpectedInput = "Unexpected input in power filter: ";
inline constexpr std::string_view kFilterMissingParenthesis = "Missing ')' in power filter";
inline constexpr std::string_view kFilterMissingOperand =
    "Missing operand after '-' in power filter";
inline constexpr std::string_view kFilterTooDeep = "Power filter nested too deeply";

// Deepest nesting of parentheses and minus signs a filter may have; deeper
// texts are refused instead of exhausting the stack.
inline constexpr int kFilterMaxDepth = 200;

// The tag list of a definition: its display name, then the tag words of its
// flags in a fixed order (see power_tags.h). A new list on each call.
std::vector<std::string> Tags(const PowerDefinition& definition);

class FilterNode {
 public:
  virtual ~FilterNode() = default;
  virtual bool Matches(const std::vector<std::string>& tags) const = 0;
};

using FilterNodePtr = std::shared_ptr<const FilterNode>;

// Some tag equals the word (exact, case-sensitive).
class TagNode final : public FilterNode {
 public:
  explicit TagNode(std::string word) : word_(std::move(word)) {}
  bool Matches(const std::vector<std::string>& tags) const override;
  const std::string& Word() const { return word_; }

 private:
  std::string word_;
};

// Some tag is one of the names (exact).
class NameSetNode final : public FilterNode {
 public:
  explicit NameSetNode(std::vector<std::string> names) : names_(std::move(names)) {}
  bool Matches(const std::vector<std::string>& tags) const override;
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// Every child matches (true for none), tested in order, stopping early.
class AllOfNode final : public FilterNode {
 public:
  explicit AllOfNode(std::vector<FilterNodePtr> children) : children_(std::move(children)) {}
  bool Matches(const std::vector<std::string>& tags) const override;

 private:
  std::vector<FilterNodePtr> children_;
};

// Some child matches, tested in order, stopping early.
class AnyOfNode final : public FilterNode {
 public:
  explicit AnyOfNode(std::vector<FilterNodePtr> children) : children_(std::move(children)) {}
  bool Matches(const std::vector<std::string>& tags) const override;

 private:
  std::vector<FilterNodePtr> children_;
};

// The child does not match.
class NotNode final : public FilterNode {
 public:
  explicit NotNode(FilterNodePtr child) : child_(std::move(child)) {}
  bool Matches(const std::vector<std::string>& tags) const override;

 private:
  FilterNodePtr child_;
};

using FilterGroupMap = OrderedMap<FilterNodePtr>;

// Recursive-descent parser of one filter text. Groups are looked up in the
// given map (the built-in groups by default); a word that names a group
// stands for that group's node, shared, and any other word is a tag word.
class FilterParser {
 public:
  explicit FilterParser(std::string_view text);
  FilterParser(std::string_view text, const FilterGroupMap& groups);
  virtual ~FilterParser() = default;

  // Parses the whole text; FilterParseError when it is malformed.
  static FilterNodePtr Parse(std::string_view text);
  static FilterNodePtr Parse(std::string_view text, const FilterGroupMap& groups);

  virtual void SkipBlanks();
  // One character on, then blanks.
  virtual void Advance();
  // The character at the position, or U+0000 at the end.
  virtual char32_t Peek() const;
  virtual FilterNodePtr ParseAlternatives();
  virtual FilterNodePtr ParseConjunction();
  // Null when no primary starts here (the end, ')' or '|').
  virtual FilterNodePtr ParsePrimary();
  virtual FilterNodePtr ParseWhole();

 protected:
  // The unconsumed text from the position, as UTF-8.
  std::string Rest() const;

 private:
  std::u32string text_;
  size_t position_ = 0;
  int depth_ = 0;
  const FilterGroupMap* groups_;
};

// The six named groups, built once: three parsed filter texts, then the three
// name sets.
const FilterGroupMap& FilterGroups();

// Builds a group map from three filter texts and the built-in name sets. A
// text that fails to parse is logged as an error and it and every later
// group (the name sets included) are left out.
FilterGroupMap MakeFilterGroups(const std::array<std::string_view, 3>& filterTexts);

// The display names of the powers the filter selects, in ascending ordinal
// (byte) order, which for the registry's ASCII names is plain alphabetical
// order, the same on every machine and locale. A malformed filter is logged
// and selects nothing.
std::vector<std::string> NamesMatching(std::string_view filter);

}  // namespace rules
