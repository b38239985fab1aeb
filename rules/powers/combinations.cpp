/*
 * Judges whether a set of powers may meet in one game and words the objections. A fixed table of
 * rules is built on first use from registry definitions, and its order decides the order of the
 * rule lines. Names are upper-cased and resolved to definition pointers, then the pointer overload
 * runs the size and flag checks followed by the table. The names overload adds the unknown names
 * at the end. Matching works on pointer identity, so powers passed in must be the registry's own
 * definitions, not copies.
 */
#include "rules/powers/combinations.h"

#include <algorithm>
#include <initializer_list>

#include "classlib/text.h"
#include "rules/powers/filters.h"
#include "rules/powers/power_tags.h"

namespace rules {
namespace {

const PowerDefinition& Def(PowerId power) { return PowerDefinition::ById(power); }

// Keeps addresses of registry entries, because Applies compares pointers and a copied definition
// would never match.
std::vector<const PowerDefinition*> Defs(std::initializer_list<PowerId> defs) {
  std::vector<const PowerDefinition*> result;
  for (PowerId def : defs) result.push_back(&Def(def));
  return result;
}

// "A, B or C" / "A and B" over display names.
std::string NameList(std::initializer_list<PowerId> defs, std::string_view lastJoin) {
  std::string text;
  size_t k = 0;
  for (PowerId def : defs) {
    // The last name takes lastJoin, the ones between take a comma. With three names, k = 1 gives
    // ", " and k = 2 gives lastJoin, since 2 + 1 == 3. A single name gets no join at all.
    if (k > 0) text += (k + 1 == defs.size()) ? std::string(lastJoin) : std::string(", ");
    text += Def(def).Name();
    ++k;
  }
  return text;
}

// The objection sentences. They are made from the display names so that they
// always name the powers as the game shows them.
std::string CannotMeet(PowerId def, std::initializer_list<PowerId> partners) {
  return Def(def).Name() + " cannot meet " + NameList(partners, " or ") + ".";
}
std::string OnePlayerOnly(PowerId def) {
  return Def(def).Name() + " may be held by one player only.";
}
std::string OnlyOneOf(std::initializer_list<PowerId> defs) {
  return "Only one " + NameList(defs, " or ") + " may take part in a game.";
}

// The position of a rule matters twice: it sets the order of the lines in a verdict, and the tests
// address rules by index. Inserting a rule in the middle shifts the numbers noted beside the later
// ones.
std::vector<CombinationRule> MakeRules() {
  using P = PowerId;
  // These sentences serve several rules each. They must stay equal character for character, as
  // JudgeCombination drops a repeated objection by comparing texts.
  const std::string text11 = OnlyOneOf({P::COMPASS, P::PLUMB});
  const std::string text13 = OnlyOneOf({P::BREEZE, P::GALE, P::SQUALL});
  const std::string text23 = OnlyOneOf({P::HAZE, P::RIME, P::GLAZE});
  std::vector<CombinationRule> rules;
  rules.reserve(28);
  // The text is taken by value, so a shared sentence is copied at the call and the copy is then
  // moved into the rule.
  auto add = [&rules](PowerId def, std::string text, std::initializer_list<PowerId> partners) {
    rules.emplace_back(Def(def), std::move(text), Defs(partners));
  };
  add(P::HAMMER, CannotMeet(P::HAMMER, {P::LANTERN}), {P::LANTERN});  // 0
  add(P::HAMMER, CannotMeet(P::HAMMER, {P::BADGER}), {P::BADGER});  // 1
  add(P::AWL, CannotMeet(P::AWL, {P::SALAMANDER}), {P::SALAMANDER});  // 2
  // Partners are alternatives: HAIL or FOG alone is enough, and a set with both still draws one
  // line from this rule.
  add(P::VISE, CannotMeet(P::VISE, {P::HAIL, P::FOG}), {P::HAIL, P::FOG});  // 3
  // A power listed as its own partner forbids a second holder; a single holder does not match
  // itself.
  add(P::CHISEL, OnePlayerOnly(P::CHISEL), {P::CHISEL});  // 4
  add(P::TERMITE, OnePlayerOnly(P::TERMITE), {P::TERMITE});  // 5
  add(P::TERMITE, CannotMeet(P::TERMITE, {P::BEAVER, P::MALLET}), {P::BEAVER, P::MALLET});  // 6
  add(P::TORTOISE, CannotMeet(P::TORTOISE, {P::UPDRAFT}), {P::UPDRAFT});  // 7
  add(P::PRISM, CannotMeet(P::PRISM, {P::UPDRAFT}), {P::UPDRAFT});  // 8
  add(P::RAVEN, CannotMeet(P::RAVEN, {P::UPDRAFT}), {P::UPDRAFT});  // 9
  // Rules 10 and 11 both apply to COMPASS with PLUMB, but their common text is reported once. Both
  // are needed for doubles: rule 10 catches two COMPASS, rule 11 two PLUMB.
  add(P::COMPASS, text11, {P::COMPASS, P::PLUMB});  // 10
  add(P::PLUMB, text11, {P::COMPASS, P::PLUMB});  // 11
  add(P::GULL, OnePlayerOnly(P::GULL), {P::GULL});  // 12
  add(P::BREEZE, text13, {P::BREEZE, P::GALE, P::SQUALL});  // 13
  add(P::SQUALL, text13, {P::BREEZE, P::GALE, P::SQUALL});  // 14
  add(P::GALE, text13, {P::BREEZE, P::GALE, P::SQUALL});  // 15
  add(P::DRIZZLE, CannotMeet(P::DRIZZLE, {P::FROST}), {P::FROST});  // 16
  add(P::FROST, CannotMeet(P::FROST, {P::KESTREL}), {P::KESTREL});  // 17
  add(P::CHAIN, CannotMeet(P::CHAIN, {P::THAW, P::PLUMB}), {P::THAW, P::PLUMB});  // 18
  add(P::HERON, CannotMeet(P::HERON, {P::LEVER}), {P::LEVER});  // 19
  add(P::MIST, OnePlayerOnly(P::MIST), {P::MIST});  // 20
  // The string_view argument selects the filter constructor, so the partners follow the
  // extra-workers tag and the sentence names none of them.
  rules.emplace_back(Def(P::DEW), Def(P::DEW).Name() + " cannot meet a power with extra workers.",
                     std::string_view(kTagExtraWorkers));  // 21
  add(P::DEW, CannotMeet(P::DEW, {P::LANTERN}), {P::LANTERN});  // 22
  add(P::DEW, CannotMeet(P::DEW, {P::HAZE, P::GLAZE, P::RIME}),
      {P::HAZE, P::GLAZE, P::RIME});  // 23
  add(P::DEW, OnePlayerOnly(P::DEW), {P::DEW});  // 24
  // The partner lists shrink from here because a rule matches in either order. HAZE with GLAZE is
  // caught by this rule, GLAZE with RIME by the next, and two RIME by the last.
  add(P::HAZE, text23, {P::HAZE, P::GLAZE, P::RIME});  // 25
  add(P::GLAZE, text23, {P::GLAZE, P::RIME});  // 26
  add(P::RIME, text23, {P::RIME});  // 27
  return rules;
}

}  // namespace

// Stores the address of the definition, which must therefore outlive the rule.
CombinationRule::CombinationRule(const PowerDefinition& definition, std::string objection,
                                 std::vector<const PowerDefinition*> partners)
    : definition_(&definition), objection_(std::move(objection)), partners_(std::move(partners)) {}

CombinationRule::CombinationRule(const PowerDefinition& definition, std::string objection,
                                 std::string_view partnerFilter)
    : definition_(&definition), objection_(std::move(objection)) {
  for (const std::string& name : NamesMatching(partnerFilter)) {
    // Every matching name is a registry name, so the lookup finds it.
    if (const PowerDefinition* partner =
            PowerDefinition::FromName(classlib::ToUpperInvariant(name))) {
      partners_.push_back(partner);
    }
  }
}

// Only the first position holding the rule's power is skipped, by position and not by value. For
// {DEW, DEW} with partner DEW, index 0 is skipped and index 1 matches. The scan starts at the
// beginning so that a partner standing before the power is found too.
bool CombinationRule::Applies(std::span<const PowerDefinition* const> definitions) const {
  const auto first = std::find(definitions.begin(), definitions.end(), definition_);
  if (first == definitions.end()) return false;
  for (auto it = definitions.begin(); it != definitions.end(); ++it) {
    if (it == first || *it == nullptr) continue;
    if (std::find(partners_.begin(), partners_.end(), *it) != partners_.end()) return true;
  }
  return false;
}

const std::vector<CombinationRule>& CombinationRules() {
  // The table is never changed after this, so references to its rules and their texts stay valid
  // for the rest of the program's run.
  static const std::vector<CombinationRule> rules = MakeRules();
  return rules;
}

bool CombinationVerdict::Has(ObjectionCode code) const {
  return std::any_of(Objections.begin(), Objections.end(),
                     [code](const Objection& o) { return o.Code == code; });
}

std::string CombinationVerdict::Text() const {
  std::string text;
  // Texts bring their own bullet and line break, so no separator is added here.
  for (const Objection& o : Objections) text += o.Text;
  return text;
}

CombinationVerdict JudgeCombination(std::span<const PowerDefinition* const> powers) {
  CombinationVerdict verdict;
  // The size includes null entries. Sets of two or four skip this check even when they hold a
  // flagged power.
  if (powers.size() == 3) {
    const bool twoPlayerPower = std::any_of(
        powers.begin(), powers.end(),
        [](const PowerDefinition* d) { return d != nullptr && (d->Flags() & power_flags::kHasPowerFlag) != 0; });
    if (twoPlayerPower) {
      verdict.Objections.push_back({ObjectionCode::kThreePlayers, std::string(kObjectionThreePlayers)});
    }
  }
  for (const PowerDefinition* d : powers) {
    if (d != nullptr && (d->Flags() & power_flags::kBlocked) != 0) {
      verdict.Objections.push_back({ObjectionCode::kBarredPower, std::string(kObjectionBlockedLead) +
                                                                     d->Name() +
                                                                     std::string(kObjectionBlockedClose)});
      // One barred power is enough: with two in the set, the first in set order is named. The
      // rules below are still tested.
      break;
    }
  }
  // Holds pointers into the static rule table, which outlives this call. The strings are compared
  // by content, as rules with a shared sentence own separate copies. For BREEZE, GALE and SQUALL,
  // rules 13, 14 and 15 all apply and one line results.
  std::vector<const std::string*> seen;
  for (const CombinationRule& rule : CombinationRules()) {
    if (!rule.Applies(powers)) continue;
    const bool given = std::any_of(seen.begin(), seen.end(), [&rule](const std::string* text) {
      return *text == rule.Objection();
    });
    if (given) continue;
    seen.push_back(&rule.Objection());
    verdict.Objections.push_back({ObjectionCode::kRule, std::string(kObjectionSeparator) +
                                                            rule.Objection() +
                                                            std::string(kObjectionEnd)});
  }
  return verdict;
}

CombinationVerdict JudgeCombination(const std::vector<std::string>& names) {
  std::vector<const PowerDefinition*> powers;
  powers.reserve(names.size());
  for (const std::string& name : names) {
    // An unknown name stays as a null entry. This keeps powers[i] matched to names[i] for the loop
    // below and lets the name count towards the size of the set.
    powers.push_back(PowerDefinition::FromName(classlib::ToUpperInvariant(name)));
  }
  CombinationVerdict verdict = JudgeCombination(std::span<const PowerDefinition* const>(powers));
  // Unknown names are reported last, after the objections of the known ones.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (powers[i] != nullptr) continue;
    // Quotes the name as the caller wrote it, not its upper-case form.
    verdict.Objections.push_back({ObjectionCode::kUnknownName, std::string(kObjectionUnknownLead) +
                                                                   names[i] +
                                                                   std::string(kObjectionUnknownClose)});
  }
  return verdict;
}

std::string CheckCombination(const std::vector<std::string>& names) {
  return JudgeCombination(names).Text();
}

}  // namespace rules
