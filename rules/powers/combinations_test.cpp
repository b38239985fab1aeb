/*
 * Checks the combination rules by comparing whole objection texts, so an extra, missing or
 * reordered line fails a test. Most cases turn power ids into display names and go through
 * CheckCombination, which covers the name lookup as well. Expected lines are taken from the rule
 * table by index, so the numbers used here must follow the order in which the table is built. The
 * last tests look at objection codes and at the overload that takes resolved powers.
 */
#include "rules/powers/combinations.h"

#include <gtest/gtest.h>

#include <set>

#include "classlib/text.h"

namespace rules {
namespace {

using P = PowerId;

const std::string& NameOf(PowerId power) { return PowerDefinition::ById(power).Name(); }

// Accepts the same id more than once, which is how the tests put two holders of one power into a
// set.
std::string Check(std::initializer_list<PowerId> powers) {
  std::vector<std::string> names;
  for (PowerId power : powers) names.push_back(NameOf(power));
  return CheckCombination(names);
}

// The objection line of rule k.
std::string Line(int rule) {
  // Builds the line from the table's own sentence, so rewording a rule does not break the tests,
  // while moving it does.
  return std::string(kObjectionSeparator) +
         CombinationRules()[static_cast<size_t>(rule)].Objection() + std::string(kObjectionEnd);
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one character after the last hit, so overlapping matches would count too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(CombinationRulesTest, TwentyEightRulesWithTwentyThreeTexts) {
  const std::vector<CombinationRule>& rules = CombinationRules();
  ASSERT_EQ(rules.size(), 28u);
  std::set<std::string> texts;
  for (const CombinationRule& rule : rules) texts.insert(rule.Objection());
  // Five rules repeat a text: one of the two that name COMPASS and PLUMB, two of the three for
  // BREEZE, GALE and SQUALL, and two of the three for HAZE, RIME and GLAZE. That gives 28 - 5 =
  // 23.
  EXPECT_EQ(texts.size(), 23u);
  // The shared texts.
  EXPECT_EQ(rules[10].Objection(), rules[11].Objection());
  EXPECT_EQ(rules[13].Objection(), rules[15].Objection());
  EXPECT_EQ(rules[25].Objection(), rules[27].Objection());
  // Rule 21 takes its partners from the extra-workers filter.
  std::set<PowerId> partners;
  // Collected into a set, so the order in which the filter returns the partners is not tested.
  for (const PowerDefinition* p : rules[21].Partners()) partners.insert(p->Id());
  EXPECT_EQ(partners,
            (std::set<PowerId>{P::ANT, P::TERMITE, P::WEAVER, P::FLOCK, P::SWARM, P::SAPLING,
                               P::CRANE, P::PULLEY, P::WINCH, P::TRESTLE, P::BLIZZARD}));
  EXPECT_EQ(rules[21].Definition().Id(), P::DEW);
}

TEST(CheckCombinationTest, OnlyListedPowersMayNotAppearTwice) {
  // These are the powers whose partner lists include themselves. A new rule of that kind needs its
  // power added here, since the loop below pairs each registered power with itself.
  const std::set<PowerId> single = {P::COMPASS, P::PLUMB, P::TERMITE, P::CHISEL, P::GULL,
                                    P::BREEZE,  P::GALE,  P::SQUALL,  P::MIST,   P::DEW,
                                    P::HAZE,    P::RIME,  P::GLAZE};
  for (int k = 0; k < kPowerCount; ++k) {
    const PowerId d = static_cast<PowerId>(k);
    // A set of two keeps the three-player objection out. A power outside the list that was barred
    // by its flags would fail here too, as its objection makes the text non-empty.
    EXPECT_EQ(Check({d, d}).empty(), !single.count(d)) << NameOf(d);
  }
}

TEST(CheckCombinationTest, RulesApplyInEitherOrderAndNameTheirPowers) {
  struct Case {
    PowerId power;
    PowerId partner;
    int rule;
  };
  // The index is that of the first rule expected to apply. CHAIN appears twice to try both
  // partners of rule 18, and COMPASS with PLUMB expects a single line although rules 10 and 11
  // both match.
  const Case cases[] = {
      {P::HAMMER, P::LANTERN, 0},
      {P::HAMMER, P::BADGER, 1},
      {P::AWL, P::SALAMANDER, 2},
      {P::VISE, P::FOG, 3},
      {P::TERMITE, P::MALLET, 6},
      {P::TORTOISE, P::UPDRAFT, 7},
      {P::PRISM, P::UPDRAFT, 8},
      {P::RAVEN, P::UPDRAFT, 9},
      {P::COMPASS, P::PLUMB, 10},
      {P::DRIZZLE, P::FROST, 16},
      {P::FROST, P::KESTREL, 17},
      {P::CHAIN, P::THAW, 18},
      {P::CHAIN, P::PLUMB, 18},
      {P::HERON, P::LEVER, 19},
      {P::DEW, P::LANTERN, 22},
  };
  for (const auto& c : cases) {
    const std::string line = Line(c.rule);
    EXPECT_EQ(Check({c.power, c.partner}), line) << NameOf(c.power) << " + " << NameOf(c.partner);
    // The reversed order matters because the partner then stands before the rule's power in the
    // set.
    EXPECT_EQ(Check({c.partner, c.power}), line) << NameOf(c.partner) << " + " << NameOf(c.power);
    // A rule's sentence and its partner list are written separately in the table; this catches a
    // partner that the sentence fails to name.
    EXPECT_NE(line.find(NameOf(c.partner)), std::string::npos) << line;
  }
  // Powers without rules meet freely.
  EXPECT_EQ(Check({P::HARE, P::BEAVER}), "");
  // Three names also bring in the two-player check, so this holds only while none of these powers
  // carries that flag.
  EXPECT_EQ(Check({P::HARE, P::BEAVER, P::OTTER}), "");
}

TEST(CheckCombinationTest, SharedTextsAreGivenOnce) {
  const std::string text13 = Line(13);
  // Nine ordered pairs, doubles included. BREEZE with GALE matches rules 13 and 15, two BREEZE
  // match rule 13 alone, and both must give the same single line.
  for (PowerId a : {P::BREEZE, P::GALE, P::SQUALL}) {
    for (PowerId b : {P::BREEZE, P::GALE, P::SQUALL}) {
      EXPECT_EQ(Check({a, b}), text13) << NameOf(a) << " " << NameOf(b);
    }
  }
  EXPECT_EQ(Occurrences(Check({P::BREEZE, P::GALE, P::SQUALL}), text13), 1u);
  // Rules 25, 26 and 27 share this text, so it is also the expected line for GLAZE with RIME,
  // which rule 26 catches.
  const std::string text23 = Line(25);
  for (PowerId a : {P::HAZE, P::RIME, P::GLAZE}) {
    for (PowerId b : {P::HAZE, P::RIME, P::GLAZE})
      EXPECT_EQ(Check({a, b}), text23) << NameOf(a) << " " << NameOf(b);
  }
}

TEST(CheckCombinationTest, TheTrialPowerAgainstExtraWorkersAndItsOtherPartners) {
  for (PowerId d : {P::ANT, P::TERMITE, P::WEAVER, P::FLOCK, P::SWARM, P::SAPLING, P::CRANE,
                    P::PULLEY, P::WINCH, P::TRESTLE, P::BLIZZARD}) {
    const std::string objection = Check({P::DEW, d});
    // Looks for the line inside the text, so further objections to a pair would not fail this
    // check.
    EXPECT_NE(objection.find(Line(21)), std::string::npos) << NameOf(d);
  }
  EXPECT_EQ(Check({P::DEW, P::HARE}), "");
  EXPECT_EQ(Check({P::DEW, P::LANTERN}), Line(22));
  // Rule 23 has a sentence of its own about DEW. The shared HAZE, RIME and GLAZE rules stay
  // silent, as just one of those three is present.
  EXPECT_EQ(Check({P::DEW, P::HAZE}), Line(23));
  EXPECT_EQ(Check({P::DEW, P::DEW}), Line(24));
  // Rule order decides the order of the lines.
  EXPECT_EQ(Check({P::DEW, P::LANTERN, P::HAZE}), Line(22) + Line(23));
}

TEST(CheckCombinationTest, TwoPlayerPowersInThreeNameSets) {
  for (PowerId d : {P::TIDE, P::QUARRY, P::MAGPIE, P::OSPREY, P::PANGOLIN, P::QUAIL, P::TAPIR,
                    P::SAPLING, P::MIRROR, P::PRISM, P::SLEET, P::THAW, P::DROUGHT}) {
    // The same power is tried in sets of three, two and four: the objection depends on the size
    // being exactly three.
    EXPECT_EQ(Check({P::HARE, P::BEAVER, d}), kObjectionThreePlayers) << NameOf(d);
    EXPECT_EQ(Check({P::HARE, d}), "") << NameOf(d);
    EXPECT_EQ(Check({P::HARE, P::BEAVER, P::OTTER, d}), "") << NameOf(d);
  }
  // Given once, and before the rules' lines.
  EXPECT_EQ(Check({P::TIDE, P::COMPASS, P::PLUMB}), std::string(kObjectionThreePlayers) + Line(10));
  // Two flagged powers still give one line, because the check asks whether there is any and does
  // not name them.
  EXPECT_EQ(Check({P::TIDE, P::MAGPIE, P::HARE}), kObjectionThreePlayers);
}

TEST(CheckCombinationTest, NameFormsAndUnknownNames) {
  const std::string& hare = NameOf(P::HARE);
  EXPECT_EQ(CheckCombination({hare, PowerDefinition::ById(PowerId::BEAVER).RawName()}), "");
  // The lookup ignores case, so a lower-case display name must still meet its rule.
  EXPECT_EQ(CheckCombination({classlib::ToLowerInvariant(NameOf(P::COMPASS)), NameOf(P::PLUMB)}),
            Line(10));
  // An unknown name is an objection, not a crash, and the rest is still checked.
  const std::string objection =
      CheckCombination({NameOf(P::COMPASS), "No such power", NameOf(P::PLUMB), ""});
  // Rule 10 is found although an unknown name stands between its two powers. The unknown names
  // follow in the order they were given.
  EXPECT_EQ(objection, Line(10) + std::string(kObjectionUnknownLead) + "No such power" +
                           std::string(kObjectionUnknownClose) +
                           std::string(kObjectionUnknownLead) +
                           std::string(kObjectionUnknownClose));
  EXPECT_FALSE(CheckCombination({"?", "?", "?"}).empty());
  EXPECT_EQ(CheckCombination({}), "");
}

TEST(JudgeCombinationTest, ObjectionsCarryTheirCodeAndLine) {
  // Reduces a verdict to its codes, so that one comparison checks both which objections were made
  // and their order.
  auto codes = [](const CombinationVerdict& v) {
    std::vector<ObjectionCode> out;
    for (const Objection& o : v.Objections) out.push_back(o.Code);
    return out;
  };
  const std::vector<std::string> three = {NameOf(P::TIDE), NameOf(P::COMPASS), NameOf(P::PLUMB)};
  const CombinationVerdict verdict = JudgeCombination(three);
  EXPECT_EQ(codes(verdict), (std::vector<ObjectionCode>{ObjectionCode::kThreePlayers, ObjectionCode::kRule}));
  EXPECT_EQ(verdict.Objections[0].Text, kObjectionThreePlayers);
  EXPECT_EQ(verdict.Objections[1].Text, Line(10));
  EXPECT_EQ(verdict.Text(), CheckCombination(three));
  EXPECT_TRUE(verdict.Has(ObjectionCode::kThreePlayers));
  EXPECT_FALSE(verdict.Has(ObjectionCode::kBarredPower));

  // Unknown names come last, one objection each.
  const CombinationVerdict unknown = JudgeCombination({NameOf(P::COMPASS), "No such power", NameOf(P::PLUMB)});
  // The unknown name brings the set to three, yet no three-player objection appears, since neither
  // COMPASS nor PLUMB carries the two-player flag.
  EXPECT_EQ(codes(unknown), (std::vector<ObjectionCode>{ObjectionCode::kRule, ObjectionCode::kUnknownName}));
  EXPECT_EQ(unknown.Text(), CheckCombination({NameOf(P::COMPASS), "No such power", NameOf(P::PLUMB)}));
  EXPECT_TRUE(JudgeCombination({NameOf(P::HARE), NameOf(P::BEAVER)}).Allowed());
}

TEST(JudgeCombinationTest, ResolvedPowersAreJudgedAsTheirNames) {
  // The sets cover an allowed pair, shared texts, the three-player line ahead of a rule line, and
  // several rules applying at once.
  const std::vector<std::vector<PowerId>> sets = {{P::HARE, P::BEAVER}, {P::COMPASS, P::PLUMB}, {P::TIDE, P::COMPASS, P::PLUMB}, {P::DEW, P::LANTERN, P::HAZE}, {P::BREEZE, P::GALE, P::SQUALL}, {P::HAMMER, P::LANTERN}};
  for (const std::vector<PowerId>& set : sets) {
    std::vector<std::string> names;
    std::vector<const PowerDefinition*> powers;
    for (PowerId power : set) {
      names.push_back(NameOf(power));
      powers.push_back(&PowerDefinition::ById(power));
    }
    EXPECT_EQ(JudgeCombination(std::span<const PowerDefinition* const>(powers)).Text(), CheckCombination(names))
        << names[0];
  }
  // A missing power counts towards the three-name rule, as an unknown name
  // does, without an objection of its own.
  const std::vector<const PowerDefinition*> gap = {&PowerDefinition::ById(P::HARE), nullptr,
                                                   &PowerDefinition::ById(P::TIDE)};
  // The null entry makes the size three, so TIDE draws its objection. Passed as names, the same
  // gap would add an unknown-name objection.
  const CombinationVerdict verdict = JudgeCombination(std::span<const PowerDefinition* const>(gap));
  ASSERT_EQ(verdict.Objections.size(), 1u);
  EXPECT_EQ(verdict.Objections[0].Code, ObjectionCode::kThreePlayers);
}

}  // namespace
}  // namespace rules
