#pragma once
// Which powers may meet in one game. A combination rule names a power and
// the partners it may not play with; CheckCombination gathers the objections
// of all rules (and of two flag rules) to a set of power names into one text,
// empty when the set is allowed.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/powers/power_definition.h"

namespace rules {

// Pieces of the objection text. Every objection is one line: a bullet, a
// sentence, a line break.
inline constexpr std::string_view kObjectionSeparator = "- ";
inline constexpr std::string_view kObjectionEnd = "\n";
// Given once when a three-name set holds a power meant for two players.
inline constexpr std::string_view kObjectionThreePlayers =
    "- A two-player power cannot join a three-player game.\n";
// Around the name of a power whose flags bar it from play.
inline constexpr std::string_view kObjectionBlockedLead = "- ";
inline constexpr std::string_view kObjectionBlockedClose = " may not be played.\n";
// Around a name that is no power at all.
inline constexpr std::string_view kObjectionUnknownLead = "- ";
inline constexpr std::string_view kObjectionUnknownClose = " is not a known power.\n";

class CombinationRule {
 public:
  CombinationRule(const PowerDefinition& definition, std::string objection,
                  std::vector<const PowerDefinition*> partners);
  // Partners are the powers the filter selects, in the filter's result order.
  CombinationRule(const PowerDefinition& definition, std::string objection,
                  std::string_view partnerFilter);
  virtual ~CombinationRule() = default;

  // True when the rule's power is in the set and some other position holds
  // one of its partners (identity). Null entries never match.
  virtual bool Applies(std::span<const PowerDefinition* const> definitions) const;

  const PowerDefinition& Definition() const { return *definition_; }
  const std::string& Objection() const { return objection_; }
  const std::vector<const PowerDefinition*>& Partners() const { return partners_; }

 private:
  const PowerDefinition* definition_;
  std::string objection_;
  std::vector<const PowerDefinition*> partners_;
};

// The 28 rules, in the order they are tested; built once.
const std::vector<CombinationRule>& CombinationRules();

// The objections to a set of power names (display or raw form; looked up by
// their upper-case form), concatenated; empty when the set is allowed. A name
// that is no power draws an objection of its own and is otherwise ignored.
std::string CheckCombination(const std::vector<std::string>& names);

}  // namespace rules
