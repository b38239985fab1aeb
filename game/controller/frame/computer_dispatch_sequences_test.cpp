// The computer's card sequences over several frames, with the computer
// choosing: a computer holding the card (seat one, against the plain rules)
// plays through the per-frame update until the dispatch has shown one of the
// card's own texts in its frames (the first of two moves shown alone, the
// steps of a walk collected one by one). After
// every ply the presented board is the rules engine's, the bridge's match
// has followed the history and the player to move settles on the rules
// engine's (game/testing/computer_match_runner.h).
//
// The rows name the card by its catalogue index, the index the dispatch
// tests: the card at that index must play a power whose texts have the
// shape the card's sequence takes apart.
//
// Sequences of other indexes stay unseen: at 31 and 32 (both workers' move
// in one grouped text, a flagged walk) and at 57 and 58 (a move with a
// second worker noted, "b3->a4&d2=>b3") the powers those cards play never
// write the shape (the grouped text is written by no power; the noted
// worker's shape by the pulling and flocking powers at other indexes).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/frame/dispatch_config.h"
#include "game/records/card_table.h"
#include "game/testing/computer_match_runner.h"
#include "match/agents.h"
#include "match/game_match.h"
#include "game/model/match_links.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace D = config::dispatch;
using testing::ComputerMatchOptions;
using testing::ComputerMatchOutcome;

bool At(const std::string& t, std::size_t p, std::string_view token) { return t.compare(p, token.size(), token) == 0; }

// A move of two steps or more: "a5->a4->a3".
bool WalkOfSteps(const std::string& t) {
  return t.size() >= 10 && At(t, 2, D::kMoveCode) && t.find(D::kMoveCode, 4) != std::string::npos;
}

// An opposing worker's leap over one of the holder's: "c2=>a2".
bool Leap(const std::string& t) { return t.size() == 6 && At(t, 2, "=>"); }

// The raise of a cell by two levels: "twin:c3".
bool RaiseOfTwo(const std::string& t) { return t.size() == 7 && At(t, 0, D::kCard47ActionPrefix); }

// Steers the holder's choice onto the card's road where the rules engine
// offers it: the chosen text (ready, not yet taken) is replaced by the first
// legal text that `wanted` picks for it. The computer would choose the road
// too, but not within a few plies on every machine.
using Steer = std::function<std::string(const std::string& chosen, const std::string& legal)>;

void SteerChoice(GameManager& gm, AIEngineBridge& bridge, const Steer& wanted) {
  if (!wanted || bridge.state.load() != kBridgeAccepted || gm.Turn().currentPlayer != 0 || gm.Links().match == nullptr ||
      gm.Links().match->GetSnapshot().CurrentPlayer != 1) {
    return;
  }
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    if (!wanted(bridge.chosenMove, legal.Text).empty()) {
      bridge.chosenMove = legal.Text;
      return;
    }
  }
}

// A single step chosen becomes a walk of the same worker where one is listed.
std::string StepBecomesWalk(const std::string& chosen, const std::string& legal) {
  const bool step = chosen.size() == 6 && At(chosen, 2, D::kMoveCode);
  return step && WalkOfSteps(legal) && legal.compare(0, 2, chosen, 0, 2) == 0 ? legal : "";
}

struct SequenceCase {
  int card;           // catalogue index
  unsigned seed;
  const char* sequence;
  // The holder's text the sequence shows.
  std::function<bool(const std::string&)> ownText;
  // Seen in a frame while the sequence is under way (before the text is
  // played, or between its parts).
  std::function<bool(GameManager&, AIEngineBridge&)> midway;
  Steer steer = nullptr;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << CatalogCardName(c.card) << " seed " << c.seed; }

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSecondsLimit = 120;
#else
constexpr int kSecondsLimit = 60;
#endif
constexpr std::size_t kMaxPlies = 80;

class ComputerDispatchSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ComputerDispatchSequences, TheCardsTextIsShownOverSeveralFramesAndPlayedOnce) {
  const SequenceCase& c = GetParam();
  const std::string card(CatalogCardName(c.card));
  bool midway = false;
  ComputerMatchOptions o;
  o.maxPlies = kMaxPlies;
  o.secondsLimit = kSecondsLimit;
  o.eachFrame = [&](GameManager& gm, AIEngineBridge& bridge) {
    if (gm.Turn().currentPlayer == 0 && c.midway(gm, bridge)) midway = true;
    SteerChoice(gm, bridge, c.steer);
  };
  auto ownTexts = [&](GameManager& gm, const std::vector<std::string>& history) {
    int n = 0;
    const std::vector<int> movers = testing::MoversOf(gm, history);
    for (std::size_t k = 0; k < history.size() && k < movers.size(); ++k) n += movers[k] == 0 && c.ownText(history[k]);
    return n;
  };
  // Stopped (soundly) once the sequence has run and its text is in the
  // history, after the other player has moved.
  o.enough = [&](GameManager& gm, const std::vector<std::string>& history) {
    if (!midway || ownTexts(gm, history) == 0) return false;
    const std::vector<int> movers = testing::MoversOf(gm, history);
    return !movers.empty() && movers.back() != 0;
  };
  const ComputerMatchOutcome m = testing::PlayComputerMatch(c.seed, card, "", o);
  SCOPED_TRACE(card + ": " + std::to_string(m.history.size()) + " plies in " + std::to_string(m.frames) +
               " frames, last " + m.Last());
  EXPECT_EQ(m.failure, "");
  if (m.decided) {
    EXPECT_TRUE(m.rulesOver) << "the controller ended a match the rules engine goes on with";
  }
  int own = 0;
  for (std::size_t k = 0; k < m.history.size() && k < m.movers.size(); ++k) {
    own += m.movers[k] == 0 && c.ownText(m.history[k]);
  }
  EXPECT_GE(own, 1) << "no text of the card's shape was played: " << c.sequence;
  EXPECT_TRUE(midway) << "the sequence was not seen under way: " << c.sequence;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComputerDispatchSequences,
    ::testing::Values(
        // The first of two moves is shown alone; the whole text is played
        // once the first step is resolved. The single step chosen first
        // becomes a walk of the same worker (on a loaded machine the search
        // chose none before the match was won).
        SequenceCase{3, 1, "the first of two moves shown alone", WalkOfSteps,
                     [](GameManager& gm, AIEngineBridge& b) {
                       return b.state.load() == kBridgeIdle && WalkOfSteps(b.chosenMove) &&
                              gm.CardRules().cardStepCounter == 1 && gm.Links().match != nullptr &&
                              gm.Links().match->IsLegal(b.chosenMove);
                     },
                     StepBecomesWalk},
        // The steps of a walk shown one by one and played as one text; steered
        // as above.
        SequenceCase{28, 1, "the steps collected one by one", WalkOfSteps,
                     [](GameManager& gm, AIEngineBridge& b) {
                       return b.state.load() == kBridgeIdle && WalkOfSteps(gm.CardRules().actionText);
                     },
                     StepBecomesWalk},
        // The walk of two steps across the ground, shown step by step and
        // played as one text; the single step chosen first becomes a walk of
        // the same worker.
        SequenceCase{27, 1, "the ground walk's steps collected one by one", WalkOfSteps,
                     [](GameManager& gm, AIEngineBridge& b) {
                       return b.state.load() == kBridgeIdle && WalkOfSteps(gm.CardRules().actionText);
                     },
                     StepBecomesWalk},
        // The leap: the opposing worker is tapped (nothing is played yet),
        // then its cell beyond the holder's worker once the leap is played;
        // the holder's own move follows.
        SequenceCase{49, 1, "the opposing worker's leap shown as two taps", Leap,
                     [](GameManager& gm, AIEngineBridge& b) {
                       return b.state.load() == kBridgeIdle && Leap(b.chosenMove) &&
                              gm.stepChain.chosenOtherX != kNoCell && gm.Links().match != nullptr &&
                              gm.Links().match->IsLegal(b.chosenMove);
                     },
                     // (Steered: a slow build, under a sanitizer, chose no
                     // leap within the plies.)
                     [](const std::string&, const std::string& legal) { return Leap(legal) ? legal : ""; }},
        // The raise by two levels, shown as two taps on the cell: the first
        // builds a level and plays nothing, the second plays the raise. A
        // build on a cell the raise may take becomes the raise.
        SequenceCase{47, 1, "the raise shown as two builds on one cell", RaiseOfTwo,
                     [](GameManager& gm, AIEngineBridge& b) {
                       return b.state.load() == kBridgeIdle && RaiseOfTwo(b.chosenMove) &&
                              gm.boardInput.card47Mode == 1 && gm.Links().match != nullptr &&
                              gm.Links().match->IsLegal(b.chosenMove);
                     },
                     [](const std::string& chosen, const std::string& legal) {
                       const bool build = chosen.size() == 7 && At(chosen, 0, D::kBlockPrefix);
                       return build && RaiseOfTwo(legal) && legal.compare(5, 2, chosen, 5, 2) == 0 ? legal : "";
                     }}),
    [](const ::testing::TestParamInfo<SequenceCase>& i) {
      return std::string(CatalogCardName(i.param.card)) + "_" + std::to_string(i.param.card);
    });

// The dispatch's sequences take apart texts of fixed shapes: the card at
// each index plays a power whose legal list holds such a text (two moves in
// one text, a walk of several steps) in a small position. A card bound to a
// power that never writes the shape leaves its sequence dead.
TEST(ComputerDispatchCards, TheCardAtEachSequencesIndexOffersTheTextsShape) {
  struct Row {
    int card;
    std::vector<std::string> placing;
    std::function<bool(const std::string&)> shape;
  };
  const std::vector<Row> rows = {
      {3, {"b2", "d4", "a5", "e1"}, WalkOfSteps},
      {28, {"a1", "c3", "a5", "d4"}, WalkOfSteps},
      {27, {"b2", "d2", "b3", "d3"}, WalkOfSteps},
      {47, {"b2", "d2", "b3", "d3", "b2->a1"}, RaiseOfTwo},
      {49, {"b2", "d2", "b3", "d3"}, Leap},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("card " + std::to_string(r.card) + " " + std::string(CatalogCardName(r.card)));
    match::GameMatch m;
    const std::optional<std::string> power = GameManager::MapCardName(CatalogCardName(r.card));
    ASSERT_TRUE(power.has_value());
    m.NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, power, std::nullopt, -1.0, -1.0);
    for (const std::string& t : r.placing) m.PlayMove(t);
    bool found = false;
    std::string all;
    for (const match::LegalMoveText& legal : m.GetLegalMoveTexts()) {
      found = found || r.shape(legal.Text);
      all += legal.Text + " ";
    }
    EXPECT_TRUE(found) << all;
  }
}

}  // namespace
}  // namespace game
