/*
 * Pins the turn phase table to literal expectations, so a changed entry fails here. Most tests
 * walk the ids from 0 to kPhaseCount - 1, fetch each phase with Get and compare one aspect:
 * successor, code, flags, name or text. The lookups by code and by name are checked against the
 * same ids, including the errors they throw for unknown input.
 */
#include "rules/turn_phase.h"

#include <gtest/gtest.h>

#include <set>

#include "classlib/errors.h"

namespace rules {
namespace {

TEST(TurnPhaseTest, SuccessorRuleForEveryPhase) {
  // Expected successor of each phase id, 0..38.
  const int expected[kPhaseCount] = {31, 11, 9,  2,  9,  9,  6,  6,  9,  11, 10, 12, 2,
                                     11, 11, 15, 11, 11, 11, 9,  12, 12, 21, 11, 11, 25,
                                     11, 11, 11, 9,  32, 30, 30, 11, 11, 2,  9,  11, 11};
  for (int id = 0; id < kPhaseCount; ++id) {
    SCOPED_TRACE(id);
    const TurnPhase& phase = TurnPhase::Get(id);
    // Comparing addresses requires Next and Get to hand out the same object for an id; an equal
    // copy would fail.
    EXPECT_EQ(&phase.Next(), &TurnPhase::Get(expected[id]));
  }
}

TEST(TurnPhaseTest, StandardTurnAndSelfRepeatingPhases) {
  EXPECT_EQ(TurnPhase::Get(PhaseId::END_TURN).Next().Id(), PhaseId::START_TURN);
  EXPECT_EQ(TurnPhase::Get(PhaseId::START_TURN).Next().Id(), PhaseId::MOVE);
  EXPECT_EQ(TurnPhase::Get(PhaseId::MOVE).Next().Id(), PhaseId::BUILD);
  EXPECT_EQ(TurnPhase::Get(PhaseId::BUILD).Next().Id(), PhaseId::END_TURN);
  for (int id : {6, 10, 15, 25}) EXPECT_EQ(&TurnPhase::Get(id).Next(), &TurnPhase::Get(id));
}

TEST(TurnPhaseTest, CodesAndCodeTable) {
  for (int id = 0; id < kPhaseCount; ++id) {
    SCOPED_TRACE(id);
    const TurnPhase& phase = TurnPhase::Get(id);
    EXPECT_EQ(phase.IdValue(), id);
    // Codes follow ids up to 6, then run one behind: id 8 has code 7 and id 38 has code 37. Phase
    // 7 stands outside the run with 39.
    const int code = id <= 6 ? id : (id == 7 ? 39 : id - 1);
    EXPECT_EQ(phase.Code(), code);
    // Phase 7 reports 39, but ByCode throws for 39 and finds that phase under 38, so the round
    // trip can't hold for it.
    if (id != 7) {
      EXPECT_EQ(&TurnPhase::ByCode(code), &phase);
    }
  }
  EXPECT_EQ(TurnPhase::ByCode(38).Id(), PhaseId::OPENING_MOVE);
  EXPECT_EQ(TurnPhase::ByCode(7).IdValue(), 8);
  EXPECT_THROW(TurnPhase::ByCode(39), classlib::KeyNotFoundError);
  EXPECT_THROW(TurnPhase::ByCode(-1), classlib::KeyNotFoundError);
  EXPECT_THROW(TurnPhase::Get(39), classlib::IndexOutOfRangeError);
}

TEST(TurnPhaseTest, AllListsCodeTableOrderWithPhaseSevenLast) {
  const auto& all = TurnPhase::All();
  // Stops the test on a wrong size, since the checks below index up to 38.
  ASSERT_EQ(all.size(), 39u);
  std::set<const TurnPhase*> distinct(all.begin(), all.end());
  EXPECT_EQ(distinct.size(), 39u);
  // The list skips id 7: all[6] is phase 6, all[7] is phase 8.
  for (int i = 0; i < 38; ++i) EXPECT_EQ(all[i]->IdValue(), i <= 6 ? i : i + 1);
  EXPECT_EQ(all[38]->Id(), PhaseId::OPENING_MOVE);
}

TEST(TurnPhaseTest, GeneratorFlags) {
  for (int id = 0; id < kPhaseCount; ++id) {
    SCOPED_TRACE(id);
    const TurnPhase& phase = TurnPhase::Get(id);
    EXPECT_EQ(phase.IsPlacement(), id == 0);
    // Id 34 counts as both a move and a build phase.
    const bool move = (id >= 2 && id <= 8) || id == 34;
    const bool build = id == 9 || id == 10 || id == 23 || id == 33 || id == 34;
    EXPECT_EQ(phase.IsMove(), move);
    EXPECT_EQ(phase.IsBuild(), build);
  }
}

TEST(TurnPhaseTest, NamesParseBackAndTextsShareAsDesigned) {
  for (int id = 0; id < kPhaseCount; ++id) {
    const TurnPhase& phase = TurnPhase::Get(id);
    EXPECT_EQ(TurnPhase::ParseId(phase.Name()), id);
    EXPECT_FALSE(phase.Text().empty());
  }
  EXPECT_EQ(TurnPhase::ParseId("start_turn"), 12);
  EXPECT_THROW(TurnPhase::ParseId("NO_SUCH_PHASE"), classlib::EnumParseError);

  // Groups of phases that show one text; every other phase has its own.
  const std::vector<std::vector<int>> groups = {
      {2, 3, 4, 7}, {9, 23}, {11, 12, 13, 20, 21, 31, 32}, {14, 15}, {27, 28}};
  std::vector<int> groupOf(kPhaseCount, -1);
  for (size_t g = 0; g < groups.size(); ++g) {
    for (int id : groups[g]) groupOf[id] = static_cast<int>(g);
  }
  for (int a = 0; a < kPhaseCount; ++a) {
    for (int b = a + 1; b < kPhaseCount; ++b) {
      // Ungrouped phases all hold -1, so without the >= 0 test phases 0 and 1 would be expected to
      // share a text.
      const bool shared = groupOf[a] >= 0 && groupOf[a] == groupOf[b];
      EXPECT_EQ(TurnPhase::Get(a).Text() == TurnPhase::Get(b).Text(), shared)
          << "phases " << a << " and " << b;
    }
  }
}

}  // namespace
}  // namespace rules
