#pragma once
// Which powers may meet in one game. A combination rule names a power and
// the partners it may not play with; JudgeCombination gathers the objections
// of all rules (and of two flag rules) to a set of powers, each with a code
// and its line of text; CheckCombination gives their text, empty when the
// set is allowed.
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

// What an objection is about.
enum class ObjectionCode {
  kThreePlayers,  // a three-name set holds a power meant for two players
  kBarredPower,   // a power whose flags bar it from play
  kRule,          // one of the combination rules
  kUnknownName,   // a name that is no power
};

// One objection: its code and its line of text (bullet, sentence, line break).
struct Objection {
  ObjectionCode Code;
  std::string Text;
};

// The objections to a set of powers, in the order of their text.
struct CombinationVerdict {
  std::vector<Objection> Objections;

  bool Allowed() const { return Objections.empty(); }
  bool Has(ObjectionCode code) const;
  // The lines concatenated: the text of CheckCombination.
  std::string Text() const;
};

// The objections to a set of powers. A null entry counts towards the size
// of the set and matches no rule (as a name that is no power does), but
// draws no objection of its own.
CombinationVerdict JudgeCombination(std::span<const PowerDefinition* const> powers);
// The objections to a set of power names (display or raw form; looked up by
// their upper-case form). A name that is no power draws an objection of its
// own, after all the others, and is otherwise ignored.
CombinationVerdict JudgeCombination(const std::vector<std::string>& names);
// The text of the objections to the names; empty when the set is allowed.
std::string CheckCombination(const std::vector<std::string>& names);

}  // namespace rules
