#include "rules/powers/combinations.h"

#include <algorithm>
#include <initializer_list>

#include "classlib/text.h"
#include "rules/powers/filters.h"
#include "rules/powers/power_tags.h"

namespace rules {
namespace {

const PowerDefinition& Def(int def) { return PowerDefinition::Definition(def); }

std::vector<const PowerDefinition*> Defs(std::initializer_list<int> defs) {
  std::vector<const PowerDefinition*> result;
  for (int def : defs) result.push_back(&Def(def));
  return result;
}

// "A, B or C" / "A and B" over display names.
std::string NameList(std::initializer_list<int> defs, std::string_view lastJoin) {
  std::string text;
  size_t k = 0;
  for (int def : defs) {
    if (k > 0) text += (k + 1 == defs.size()) ? std::string(lastJoin) : std::string(", ");
    text += Def(def).Name();
    ++k;
  }
  return text;
}

// The objection sentences. They are made from the display names so that they
// always name the powers as the game shows them.
std::string CannotMeet(int def, std::initializer_list<int> partners) {
  return Def(def).Name() + " cannot meet " + NameList(partners, " or ") + ".";
}
std::string OnePlayerOnly(int def) { return Def(def).Name() + " may be held by one player only."; }
std::string OnlyOneOf(std::initializer_list<int> defs) {
  return "Only one " + NameList(defs, " or ") + " may take part in a game.";
}

std::vector<CombinationRule> MakeRules() {
  const std::string text11 = OnlyOneOf({7, 8});
  const std::string text13 = OnlyOneOf({83, 84, 85});
  const std::string text23 = OnlyOneOf({96, 97, 98});
  std::vector<CombinationRule> rules;
  rules.reserve(28);
  auto add = [&rules](int def, std::string text, std::initializer_list<int> partners) {
    rules.emplace_back(Def(def), std::move(text), Defs(partners));
  };
  add(64, CannotMeet(64, {12}), {12});          // 0
  add(64, CannotMeet(64, {4}), {4});            // 1
  add(76, CannotMeet(76, {50}), {50});          // 2
  add(80, CannotMeet(80, {25, 24}), {25, 24});  // 3
  add(22, OnePlayerOnly(22), {22});             // 4
  add(10, OnePlayerOnly(10), {10});             // 5
  add(10, CannotMeet(10, {2, 69}), {2, 69});    // 6
  add(43, CannotMeet(43, {15}), {15});          // 7
  add(62, CannotMeet(62, {15}), {15});          // 8
  add(37, CannotMeet(37, {15}), {15});          // 9
  add(7, text11, {7, 8});                       // 10
  add(8, text11, {7, 8});                       // 11
  add(28, OnePlayerOnly(28), {28});             // 12
  add(83, text13, {83, 84, 85});                // 13
  add(85, text13, {83, 84, 85});                // 14
  add(84, text13, {83, 84, 85});                // 15
  add(87, CannotMeet(87, {58}), {58});          // 16
  add(58, CannotMeet(58, {31}), {31});          // 17
  add(11, CannotMeet(11, {89, 8}), {89, 8});    // 18
  add(5, CannotMeet(5, {18}), {18});            // 19
  add(94, OnePlayerOnly(94), {94});             // 20
  rules.emplace_back(Def(95), Def(95).Name() + " cannot meet a power with extra workers.",
                     std::string_view(kTagExtraWorkers));  // 21
  add(95, CannotMeet(95, {12}), {12});                     // 22
  add(95, CannotMeet(95, {96, 98, 97}), {96, 98, 97});     // 23
  add(95, OnePlayerOnly(95), {95});                        // 24
  add(96, text23, {96, 98, 97});                           // 25
  add(98, text23, {98, 97});                               // 26
  add(97, text23, {97});                                   // 27
  return rules;
}

}  // namespace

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
  static const std::vector<CombinationRule> rules = MakeRules();
  return rules;
}

bool CombinationVerdict::Has(ObjectionCode code) const {
  return std::any_of(Objections.begin(), Objections.end(),
                     [code](const Objection& o) { return o.Code == code; });
}

std::string CombinationVerdict::Text() const {
  std::string text;
  for (const Objection& o : Objections) text += o.Text;
  return text;
}

CombinationVerdict JudgeCombination(std::span<const PowerDefinition* const> powers) {
  CombinationVerdict verdict;
  if (powers.size() == 3) {
    const bool twoPlayerPower = std::any_of(
        powers.begin(), powers.end(),
        [](const PowerDefinition* d) { return d != nullptr && (d->Flags() & 0x2000) != 0; });
    if (twoPlayerPower) {
      verdict.Objections.push_back({ObjectionCode::kThreePlayers, std::string(kObjectionThreePlayers)});
    }
  }
  for (const PowerDefinition* d : powers) {
    if (d != nullptr && (d->Flags() & 0x4) != 0) {
      verdict.Objections.push_back({ObjectionCode::kBarredPower, std::string(kObjectionBlockedLead) +
                                                                     d->Name() +
                                                                     std::string(kObjectionBlockedClose)});
      break;
    }
  }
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
    powers.push_back(PowerDefinition::FromName(classlib::ToUpperInvariant(name)));
  }
  CombinationVerdict verdict = JudgeCombination(std::span<const PowerDefinition* const>(powers));
  // Unknown names are reported last, after the objections of the known ones.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (powers[i] != nullptr) continue;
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
