/*
 * Turns a filter text into a tree of nodes and lists the powers whose tags satisfy it. The parser
 * descends from alternatives separated by "|" to terms side by side, which must all hold, and then
 * to a word, a "-" negation or a parenthesised filter. A word becomes a shared group node if the
 * group map knows it, otherwise a plain tag test. NamesMatching parses once, runs the tree over
 * the tags of each definition and sorts the names it keeps. The default groups are built on first
 * use by the same parser.
 */
#include "rules/powers/filters.h"

#include <algorithm>

#include "classlib/log.h"
#include "classlib/text.h"
#include "rules/powers/power_tags.h"

namespace rules {
namespace {

// "-" is not a word character, so "a-b" reads as the word a followed by a negated b.
bool IsWordChar(char32_t c) { return c == U'_' || classlib::IsLetterOrDigit(c); }

// Counts one level of nesting while a parse step runs.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) {
    if (++depth_ > kFilterMaxDepth) {
      // The destructor does not run for an object whose constructor throws, so the increment has
      // to be undone here.
      --depth_;
      throw FilterParseError(std::string(kFilterTooDeep));
    }
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// Resolves the ids to names once, so the node can compare them with the name that Tags puts in the
// tag list.
template <size_t N>
FilterNodePtr NameSet(const std::array<PowerId, N>& powers) {
  std::vector<std::string> names;
  names.reserve(N);
  for (PowerId power : powers) names.push_back(PowerDefinition::ById(power).Name());
  return std::make_shared<NameSetNode>(std::move(names));
}

}  // namespace

// ---- tags ----

std::vector<std::string> Tags(const PowerDefinition& definition) {
  const int flags = definition.Flags();
  const int second = definition.SecondFlags();
  std::vector<std::string> tags;
  tags.reserve(10);
  // The name itself counts as a tag, which lets a filter pick out a single power.
  tags.push_back(definition.Name());
  if (flags & power_flags::kHasPowerFlag) tags.emplace_back(kTagTwoPlayerOnly);
  if (flags & power_flags::kTactic) tags.emplace_back(kTagTactic);
  if (flags & power_flags::kBlocked) tags.emplace_back(kTagBlocked);
  if (flags & power_flags::kHidden) tags.emplace_back(kTagHidden);
  // Both bits must be clear, so a power tagged two-player-only above can never get this tag as
  // well.
  if ((flags & (power_flags::kHasPowerFlag | power_flags::kNotForThree)) == 0)
    tags.emplace_back(kTagThreePlayerFit);
  // This flag works in reverse: the tag is added when the bit is absent.
  if ((flags & power_flags::kIrregular) == 0) tags.emplace_back(kTagRegular);
  if (second & second_flags::kExperimental) tags.emplace_back(kTagExperimental);
  if (second & second_flags::kDraft) tags.emplace_back(kTagDraft);
  if (definition.WorkerCount() != 2) tags.emplace_back(kTagExtraWorkers);
  return tags;
}

// ---- nodes ----

bool TagNode::Matches(const std::vector<std::string>& tags) const {
  // The comparison is exact, so upper and lower case matter in a filter word.
  return std::find(tags.begin(), tags.end(), word_) != tags.end();
}

bool NameSetNode::Matches(const std::vector<std::string>& tags) const {
  for (const std::string& tag : tags) {
    if (std::find(names_.begin(), names_.end(), tag) != names_.end()) return true;
  }
  return false;
}

// With no children the loop does not run and the answer is true, which is why an empty filter
// selects every power.
bool AllOfNode::Matches(const std::vector<std::string>& tags) const {
  for (const FilterNodePtr& child : children_) {
    if (!child->Matches(tags)) return false;
  }
  return true;
}

bool AnyOfNode::Matches(const std::vector<std::string>& tags) const {
  for (const FilterNodePtr& child : children_) {
    if (child->Matches(tags)) return true;
  }
  return false;
}

bool NotNode::Matches(const std::vector<std::string>& tags) const { return !child_->Matches(tags); }

// ---- parser ----

FilterParser::FilterParser(std::string_view text) : FilterParser(text, FilterGroups()) {}

// Only the address of groups is kept, so the map must outlive the parser.
FilterParser::FilterParser(std::string_view text, const FilterGroupMap& groups)
    : text_(classlib::DecodeUtf8(text)), groups_(&groups) {}

FilterNodePtr FilterParser::Parse(std::string_view text) {
  FilterParser parser(text);
  return parser.ParseWhole();
}

FilterNodePtr FilterParser::Parse(std::string_view text, const FilterGroupMap& groups) {
  FilterParser parser(text, groups);
  return parser.ParseWhole();
}

void FilterParser::SkipBlanks() {
  while (position_ < text_.size() && classlib::IsWhiteSpace(text_[position_])) ++position_;
}

// Skipping blanks after each step keeps position_ on the start of the next token, so callers can
// test Peek() directly.
void FilterParser::Advance() {
  if (position_ < text_.size()) ++position_;
  SkipBlanks();
}

char32_t FilterParser::Peek() const { return position_ < text_.size() ? text_[position_] : U'\0'; }

std::string FilterParser::Rest() const {
  // substr throws when the start is beyond the end, hence the clamp.
  return classlib::EncodeUtf8(std::u32string_view(text_).substr(std::min(position_, text_.size())));
}

FilterNodePtr FilterParser::ParseWhole() {
  position_ = 0;
  depth_ = 0;
  SkipBlanks();
  FilterNodePtr node = ParseAlternatives();
  // A NUL inside the text also ends the parse here, so it must be the end.
  if (Peek() != U'\0' || position_ < text_.size()) {
    throw FilterParseError(std::string(kFilterUnexpectedInput) + Rest());
  }
  return node;
}

// A filter such as "A|" has an empty last alternative, which matches everything.
FilterNodePtr FilterParser::ParseAlternatives() {
  std::vector<FilterNodePtr> nodes;
  while (true) {
    nodes.push_back(ParseConjunction());
    if (Peek() != U'|') break;
    Advance();
  }
  // A single part is returned without a wrapper, so redundant parentheses add no nodes to the
  // tree.
  if (nodes.size() == 1) return nodes.front();
  return std::make_shared<AnyOfNode>(std::move(nodes));
}

FilterNodePtr FilterParser::ParseConjunction() {
  std::vector<FilterNodePtr> nodes;
  while (FilterNodePtr node = ParsePrimary()) nodes.push_back(std::move(node));
  if (nodes.size() == 1) return nodes.front();
  return std::make_shared<AllOfNode>(std::move(nodes));
}

FilterNodePtr FilterParser::ParsePrimary() {
  const char32_t c = Peek();
  if (c == U'(') {
    // Nested parentheses and minus signs recurse, so both count towards the depth limit; otherwise
    // a long run of "(" could exhaust the stack.
    DepthGuard guard(depth_);
    Advance();
    FilterNodePtr node = ParseAlternatives();
    if (Peek() != U')') throw FilterParseError(std::string(kFilterMissingParenthesis));
    Advance();
    return node;
  }
  // The character is left unread for the caller: "|" continues the alternatives, and ")" closes a
  // group or is reported by ParseWhole.
  if (c == U')' || c == U'|') return nullptr;
  if (c == U'-') {
    DepthGuard guard(depth_);
    Advance();
    // Minus takes just the next primary, so "-A B" means not A, and B. The call may itself meet a
    // minus, which makes "--A" a double negation.
    FilterNodePtr operand = ParsePrimary();
    // A minus before nothing would make a test that cannot be answered.
    if (!operand) throw FilterParseError(std::string(kFilterMissingOperand));
    return std::make_shared<NotNode>(std::move(operand));
  }
  const size_t start = position_;
  while (position_ < text_.size() && IsWordChar(text_[position_])) ++position_;
  // No word was read: at the end of the text that simply ends the conjunction, but any other
  // character is an error.
  if (position_ == start) {
    if (position_ >= text_.size()) return nullptr;
    throw FilterParseError(std::string(kFilterUnexpectedInput) + Rest());
  }
  const std::string word =
      classlib::EncodeUtf8(std::u32string_view(text_).substr(start, position_ - start));
  SkipBlanks();
  // Groups are looked up first, so a group hides a tag of the same name. The node is shared, not
  // copied.
  if (const FilterNodePtr* group = groups_->Find(word)) return *group;
  return std::make_shared<TagNode>(word);
}

// ---- groups and matching ----

FilterGroupMap MakeFilterGroups(const std::array<std::string_view, 3>& filterTexts) {
  FilterGroupMap groups;
  try {
    for (size_t k = 0; k < filterTexts.size(); ++k) {
      // Passing the map built so far lets a text use the groups set before it; a later group's
      // name would become a plain tag. It also avoids FilterGroups(), which must not be entered
      // again while its static is being initialised.
      FilterNodePtr node = FilterParser::Parse(filterTexts[k], groups);
      groups.Set(kGroupNames[k], std::move(node));
    }
  } catch (const FilterParseError& error) {
    classlib::Log::Error(std::string("power filter groups: ") + error.what());
    // A bad text stops the building: groups set before it are kept, and the fixed name sets below
    // are left out.
    return groups;
  }
  groups.Set(kGroupNames[3], NameSet(kSpecialSetPowers));
  groups.Set(kGroupNames[4], NameSet(kBasicSetPowers));
  groups.Set(kGroupNames[5], NameSet(kAdvancedSetPowers));
  return groups;
}

const FilterGroupMap& FilterGroups() {
  static const FilterGroupMap groups = MakeFilterGroups(kGroupFilterTexts);
  return groups;
}

std::vector<std::string> NamesMatching(std::string_view filter) {
  FilterNodePtr node;
  try {
    node = FilterParser::Parse(filter);
  } catch (const FilterParseError& error) {
    // The caller gets an empty list, the same as for a filter without matches; only the log tells
    // the two apart.
    classlib::Log::Error(error.what());
    return {};
  }
  std::vector<std::string> names;
  for (const PowerDefinition* definition : PowerDefinition::All()) {
    if (node->Matches(Tags(*definition))) names.push_back(definition->Name());
  }
  // Seeded draws pick by index, so this order decides which power a number stands for and makes it
  // independent of the registry order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace rules
