#include "rules/powers/combinations.h"

#include <gtest/gtest.h>

#include <set>

#include "classlib/text.h"

namespace rules {
namespace {

const std::string& NameOf(int def) { return PowerDefinition::Definition(def).Name(); }

std::string Check(std::initializer_list<int> defs) {
  std::vector<std::string> names;
  for (int def : defs) names.push_back(NameOf(def));
  return CheckCombination(names);
}

// The objection line of rule k.
std::string Line(int rule) {
  return std::string(kObjectionSeparator) +
         CombinationRules()[static_cast<size_t>(rule)].Objection() + std::string(kObjectionEnd);
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(CombinationRulesTest, TwentyEightRulesWithTwentyThreeTexts) {
  const std::vector<CombinationRule>& rules = CombinationRules();
  ASSERT_EQ(rules.size(), 28u);
  std::set<std::string> texts;
  for (const CombinationRule& rule : rules) texts.insert(rule.Objection());
  EXPECT_EQ(texts.size(), 23u);
  // The shared texts.
  EXPECT_EQ(rules[10].Objection(), rules[11].Objection());
  EXPECT_EQ(rules[13].Objection(), rules[15].Objection());
  EXPECT_EQ(rules[25].Objection(), rules[27].Objection());
  // Rule 21 takes its partners from the extra-workers filter.
  std::set<int> partners;
  for (const PowerDefinition* p : rules[21].Partners()) partners.insert(p->DefinitionIndex());
  EXPECT_EQ(partners, (std::set<int>{9, 10, 32, 56, 57, 60, 65, 66, 67, 68, 100}));
  EXPECT_EQ(rules[21].Definition().DefinitionIndex(), 95);
}

TEST(CheckCombinationTest, OnlyListedPowersMayNotAppearTwice) {
  const std::set<int> single = {7, 8, 10, 22, 28, 83, 84, 85, 94, 95, 96, 97, 98};
  for (int d = 0; d < kPowerCount; ++d) {
    EXPECT_EQ(Check({d, d}).empty(), !single.count(d)) << NameOf(d);
  }
}

TEST(CheckCombinationTest, RulesApplyInEitherOrderAndNameTheirPowers) {
  // {power, partner, rule}
  const int cases[][3] = {{64, 12, 0},  {64, 4, 1},   {76, 50, 2}, {80, 24, 3}, {10, 69, 6},
                          {43, 15, 7},  {62, 15, 8},  {37, 15, 9}, {7, 8, 10},  {87, 58, 16},
                          {58, 31, 17}, {11, 89, 18}, {11, 8, 18}, {5, 18, 19}, {95, 12, 22}};
  for (const auto& c : cases) {
    const std::string line = Line(c[2]);
    EXPECT_EQ(Check({c[0], c[1]}), line) << NameOf(c[0]) << " + " << NameOf(c[1]);
    EXPECT_EQ(Check({c[1], c[0]}), line) << NameOf(c[1]) << " + " << NameOf(c[0]);
    EXPECT_NE(line.find(NameOf(c[1])), std::string::npos) << line;
  }
  // Powers without rules meet freely.
  EXPECT_EQ(Check({1, 2}), "");
  EXPECT_EQ(Check({1, 2, 3}), "");
}

TEST(CheckCombinationTest, SharedTextsAreGivenOnce) {
  const std::string text13 = Line(13);
  for (int a : {83, 84, 85}) {
    for (int b : {83, 84, 85}) {
      EXPECT_EQ(Check({a, b}), text13) << a << " " << b;
    }
  }
  EXPECT_EQ(Occurrences(Check({83, 84, 85}), text13), 1u);
  const std::string text23 = Line(25);
  for (int a : {96, 97, 98}) {
    for (int b : {96, 97, 98}) EXPECT_EQ(Check({a, b}), text23) << a << " " << b;
  }
}

TEST(CheckCombinationTest, TheTrialPowerAgainstExtraWorkersAndItsOtherPartners) {
  for (int d : {9, 10, 32, 56, 57, 60, 65, 66, 67, 68, 100}) {
    const std::string objection = Check({95, d});
    EXPECT_NE(objection.find(Line(21)), std::string::npos) << NameOf(d);
  }
  EXPECT_EQ(Check({95, 1}), "");
  EXPECT_EQ(Check({95, 12}), Line(22));
  EXPECT_EQ(Check({95, 96}), Line(23));
  EXPECT_EQ(Check({95, 95}), Line(24));
  // Rule order decides the order of the lines.
  EXPECT_EQ(Check({95, 12, 96}), Line(22) + Line(23));
}

TEST(CheckCombinationTest, TwoPlayerPowersInThreeNameSets) {
  for (int d : {16, 45, 46, 47, 48, 49, 51, 60, 61, 62, 88, 89, 93}) {
    EXPECT_EQ(Check({1, 2, d}), kObjectionThreePlayers) << NameOf(d);
    EXPECT_EQ(Check({1, d}), "") << NameOf(d);
    EXPECT_EQ(Check({1, 2, 3, d}), "") << NameOf(d);
  }
  // Given once, and before the rules' lines.
  EXPECT_EQ(Check({16, 7, 8}), std::string(kObjectionThreePlayers) + Line(10));
  EXPECT_EQ(Check({16, 46, 1}), kObjectionThreePlayers);
}

TEST(CheckCombinationTest, NameFormsAndUnknownNames) {
  const std::string& hare = NameOf(1);
  EXPECT_EQ(CheckCombination({hare, PowerDefinition::Definition(2).RawName()}), "");
  EXPECT_EQ(CheckCombination({classlib::ToLowerInvariant(NameOf(7)), NameOf(8)}), Line(10));
  // An unknown name is an objection, not a crash, and the rest is still checked.
  const std::string objection = CheckCombination({NameOf(7), "No such power", NameOf(8), ""});
  EXPECT_EQ(objection, Line(10) + std::string(kObjectionUnknownLead) + "No such power" +
                           std::string(kObjectionUnknownClose) +
                           std::string(kObjectionUnknownLead) +
                           std::string(kObjectionUnknownClose));
  EXPECT_FALSE(CheckCombination({"?", "?", "?"}).empty());
  EXPECT_EQ(CheckCombination({}), "");
}

TEST(JudgeCombinationTest, ObjectionsCarryTheirCodeAndLine) {
  auto codes = [](const CombinationVerdict& v) {
    std::vector<ObjectionCode> out;
    for (const Objection& o : v.Objections) out.push_back(o.Code);
    return out;
  };
  const std::vector<std::string> three = {NameOf(16), NameOf(7), NameOf(8)};
  const CombinationVerdict verdict = JudgeCombination(three);
  EXPECT_EQ(codes(verdict), (std::vector<ObjectionCode>{ObjectionCode::kThreePlayers, ObjectionCode::kRule}));
  EXPECT_EQ(verdict.Objections[0].Text, kObjectionThreePlayers);
  EXPECT_EQ(verdict.Objections[1].Text, Line(10));
  EXPECT_EQ(verdict.Text(), CheckCombination(three));
  EXPECT_TRUE(verdict.Has(ObjectionCode::kThreePlayers));
  EXPECT_FALSE(verdict.Has(ObjectionCode::kBarredPower));

  // Unknown names come last, one objection each.
  const CombinationVerdict unknown = JudgeCombination({NameOf(7), "No such power", NameOf(8)});
  EXPECT_EQ(codes(unknown), (std::vector<ObjectionCode>{ObjectionCode::kRule, ObjectionCode::kUnknownName}));
  EXPECT_EQ(unknown.Text(), CheckCombination({NameOf(7), "No such power", NameOf(8)}));
  EXPECT_TRUE(JudgeCombination({NameOf(1), NameOf(2)}).Allowed());
}

TEST(JudgeCombinationTest, ResolvedPowersAreJudgedAsTheirNames) {
  const std::vector<std::vector<int>> sets = {{1, 2}, {7, 8}, {16, 7, 8}, {95, 12, 96}, {83, 84, 85}, {64, 12}};
  for (const std::vector<int>& set : sets) {
    std::vector<std::string> names;
    std::vector<const PowerDefinition*> powers;
    for (int def : set) {
      names.push_back(NameOf(def));
      powers.push_back(&PowerDefinition::Definition(def));
    }
    EXPECT_EQ(JudgeCombination(std::span<const PowerDefinition* const>(powers)).Text(), CheckCombination(names))
        << names[0];
  }
  // A missing power counts towards the three-name rule, as an unknown name
  // does, without an objection of its own.
  const std::vector<const PowerDefinition*> gap = {&PowerDefinition::Definition(1), nullptr,
                                                   &PowerDefinition::Definition(16)};
  const CombinationVerdict verdict = JudgeCombination(std::span<const PowerDefinition* const>(gap));
  ASSERT_EQ(verdict.Objections.size(), 1u);
  EXPECT_EQ(verdict.Objections[0].Code, ObjectionCode::kThreePlayers);
}

}  // namespace
}  // namespace rules
