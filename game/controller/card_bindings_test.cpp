// The cards the subsystems name by the part they play on the board (a pull,
// a slide, a dome at any level, ...) against the rules engine: for each such
// binding a small position is played on a rules match whose player plays the
// bound card's power (through MapCardName, as in a real match), and the
// legal list must hold the move form the controller's routines read for that
// part. A card bound to a power that does something else makes the board the
// player sees and the rules disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/ai/analysis_search/card_ids.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/actions/handler_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/build_step_config.h"
#include "game/controller/routines/resolve_config.h"
#include "match/agents.h"
#include "match/game_match.h"
#include "rules/game_state.h"

namespace game {
namespace {

using cards::CardId;
namespace ac = ai_cards;
namespace b = routines::build;

struct BindingCase {
  const char* role;
  CardId card;
  int holder;                        // the seat that holds the card
  std::vector<std::string> placing;  // placement texts, in turn order
  std::vector<std::string> played;   // moves played before the check
  // The legal list holds this text, or (when empty) a text the test accepts.
  std::string expected;
  std::function<bool(const std::string&)> accepts = nullptr;
};

std::vector<std::string> LegalAfter(const BindingCase& c) {
  match::GameMatch m;
  const std::optional<std::string> power = GameManager::MapCardName(c.card.name());
  std::optional<std::string> p0, p1;
  (c.holder == 0 ? p0 : p1) = power;
  m.NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, p0, p1, -1.0, -1.0);
  for (const std::string& t : c.placing) m.PlayMove(t);
  for (const std::string& t : c.played) m.PlayMove(t);
  std::vector<std::string> texts;
  for (const match::LegalMoveText& legal : m.GetLegalMoveTexts()) texts.push_back(legal.Text);
  return texts;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t + "  ";
  return out;
}

TEST(CardBindingsTest, EveryBoundCardPlaysAPowerThatOffersTheMoveFormOfItsRole) {
  const std::string dome = rules::texts::kDomePrefix;
  const std::vector<BindingCase> cases = {
      // The resolution moves the pulled worker into the vacated cell.
      {"pull (AI, resolution)", ac::CardPullOpponent, 0, {"b2", "c3", "c2", "e5"}, {}, "b2->a3&c2=>b2"},
      // A worker of the holder's own follows into the vacated cell.
      {"take vacated (AI, resolution)", ac::CardTakeVacated, 0, {"b2", "c3", "a1", "c2", "e5"}, {}, "b2->a3&c3=>b2"},
      // An opponent of the holder slides on to the last free cell.
      {"slide (AI, resolution)", ac::CardSlideOpponents, 1, {"b2", "e5", "a1", "e1"}, {}, "b2->c3,c3=>d4"},
      {"swap (AI, resolution)", ac::CardSwap, 0, {"b2", "c3", "c2", "e5"}, {}, "b2<>c2"},
      {"swap (queries)", cards::SwapCard, 0, {"b2", "c3", "c2", "e5"}, {}, "b2<>c2"},
      // A step onto an opponent that is pushed one cell on.
      {"push (AI, resolution)", ac::CardPushBack, 0, {"b2", "e5", "c2", "a5"}, {}, "",
       [](const std::string& t) { return StartsWith(t, "b2->c2"); }},
      // A step across the board edge.
      {"wrap (AI, resolution)", ac::CardWrapAround, 0, {"a1", "c3", "c2", "e5"}, {}, "a1->e1"},
      // A step straight at an opponent one cell beyond the target.
      {"strike (AI, resolution)", ac::CardStrikeBeyond, 0, {"a1", "e1", "a3", "c3"}, {}, "a1->a2"},
      // A dome on the ground.
      {"dome any level (AI)", ac::CardDomeAnyLevel, 0, {"b2", "d4", "a5", "e1"}, {"b2->b3"}, "",
       [dome](const std::string& t) { return StartsWith(t, dome); }},
      {"dome toggle (player actions)", handler::kDomeToggleCard, 0, {"b2", "d4", "a5", "e1"}, {"b2->b3"}, "",
       [dome](const std::string& t) { return StartsWith(t, dome); }},
      {"dome toggle (build step)", b::kDomeToggleCard, 0, {"b2", "d4", "a5", "e1"}, {"b2->b3"}, "",
       [dome](const std::string& t) { return StartsWith(t, dome); }},
      // The dim-dome mode: a dome added at any level.
      {"dim dome (build step)", b::kDimDomeCard, 0, {"b2", "d4", "a5", "e1"}, {"d4->d3"}, "",
       [dome](const std::string& t) { return StartsWith(t, dome); }},
      // One more build on another cell.
      {"second build elsewhere (AI)", ac::CardSecondBuildElsewhere, 0, {"b2", "d4", "a5", "e1"}, {"b2->b3", "blok:c4"},
       "", [](const std::string& t) { return StartsWith(t, "blok:") && t != "blok:c4"; }},
      // A second step.
      {"second step (AI, resolution)", ac::CardSecondStep, 0, {"b2", "d4", "a5", "e1"}, {}, "",
       [](const std::string& t) { return StartsWith(t, "b2->b3") && t.size() > 6; }},
      // Two cells in a straight line, over a worker.
      {"long jump (AI, resolution)", ac::CardLongJump, 0, {"b2", "d4", "c2", "e1"}, {}, "b2->d2"},
      // Swaps with a neighbouring opponent (the controller's name).
      {"swap into (controller)", cards::SwapIntoCard, 0, {"b2", "c3", "c2", "e5"}, {}, "b2<>c2"},
  };
  for (const BindingCase& c : cases) {
    SCOPED_TRACE(std::string(c.role) + ": card " + std::to_string(c.card.index) + " " + std::string(c.card.name()) +
                 ", power " + GameManager::MapCardName(c.card.name()).value_or("none"));
    std::vector<std::string> legal;
    try {
      legal = LegalAfter(c);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the position cannot be played: " << e.what();
      continue;
    }
    const bool found = c.expected.empty() ? std::any_of(legal.begin(), legal.end(), c.accepts)
                                          : std::find(legal.begin(), legal.end(), c.expected) != legal.end();
    EXPECT_TRUE(found) << "legal: " << Joined(legal);
  }
}

// The tower win: with five complete towers standing, the rules give the game
// to the holder of the card the build step and the computer opponent treat
// as the five-tower winner.
TEST(CardBindingsTest, TheFiveTowerCardsPowerWinsWhenFiveTowersStand) {
  for (const CardId card : {ac::CardFiveTowers, b::kTowerWinCard}) {
    SCOPED_TRACE("card " + std::to_string(card.index) + " " + std::string(card.name()));
    for (int holder : {0, 1}) {
      match::GameMatch m;
      std::optional<std::string> p0, p1;
      (holder == 0 ? p0 : p1) = GameManager::MapCardName(card.name());
      m.NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, p0, p1, -1.0, -1.0);
      for (const char* t : {"b2", "d4", "a5", "e1"}) m.PlayMove(t);
      rules::GameState& state = *m.CurrentState();
      state.CompleteTowers = 5;
      EXPECT_TRUE(state.TowerCountWin()) << "holder " << holder;
      EXPECT_EQ(state.Result, holder + 1);
    }
  }
}

}  // namespace
}  // namespace game
