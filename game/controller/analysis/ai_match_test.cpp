// Whole matches of the heuristic computer opponent against the match layer's
// search engine: every text the opponent plays is legal in the rules
// engine, every match ends, and the results are listed per setting with the
// opponent's score and its margin.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/controller/analysis/ai_controller.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/testing/card_matches.h"
#include "game/testing/controller_fixture.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::Ref;
using testing::ControllerFixture;

// The light table (few seeds, no depth-3 or hard settings) runs with the
// suite; the full table is a soak, run on request with TOWERS_SOAK=1, and
// TOWERS_SOAK_SEEDS sets its matches per setting.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kSeeds = 2;
#else
constexpr unsigned kSeeds = 6;
#endif

bool FullTable() { return testing::FlagFromEnv("TOWERS_SOAK"); }

unsigned Seeds() {
  return FullTable() ? static_cast<unsigned>(testing::IntFromEnv("TOWERS_SOAK_SEEDS", kSeeds)) : kSeeds;
}

struct MatchSetting {
  std::string name;
  std::string card0;
  std::string card1;
  int depth;
  int agentLevel;
};

struct Outcome {
  int heuristicWins = 0;
  int engineWins = 0;
  int unfinished = 0;
  int turns = 0;
};

// One match: the heuristic opponent plays seat `seat`, the engine the other.
// Returns the winner's seat, -1 when the text limit was reached.
int PlayMatch(const MatchSetting& setting, unsigned seed, int seat, int& aiTurns) {
  ControllerFixture fx;
  GameManager& gm = fx.gm();
  fx.StartMatch(setting.card0, setting.card1);
  for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
  // The engine searches to a fixed depth with ample time, so that its moves,
  // and so each seed's match, do not depend on the machine's speed.
  const int engineDepth = setting.agentLevel >= 5 ? 3 : setting.agentLevel >= 3 ? 2 : 1;
  fx.match().SetupAgent(&match::AgentKind::Kind0(), &match::AiLevel::Level(setting.agentLevel), engineDepth, 0, 60.0);
  Ref<AIController> ai = gm.gameObject()->AddComponent<AIController>();
  ControllerFields::Support(gm).aiController = ai;
  ai->Setup();
  std::mt19937 random(seed);
  // Random placements, so that the seeds give different matches.
  for (int k = 0; k < 4; ++k) {
    std::vector<std::string> legal = fx.LegalTexts();
    fx.Play(legal[random() % legal.size()]);
  }
  for (int text = 0; text < 200; ++text) {
    const match::GameSnapshot snap = fx.match().GetSnapshot();
    if (snap.Winner != 0) return snap.Winner - 1;
    if (fx.LegalTexts().empty()) return 1 - gm.Turn().currentPlayer;
    if (gm.Turn().currentPlayer == seat) {
      const std::vector<std::string> texts = ai->ChooseTurnTexts(setting.depth);
      EXPECT_FALSE(texts.empty()) << setting.name << " seed " << seed << ": no turn";
      if (texts.empty()) return -1;
      for (const std::string& t : texts) {
        EXPECT_NO_THROW(fx.Play(t)) << setting.name << " seed " << seed << ": " << t;
        if (fx.match().GetSnapshot().Winner != 0) break;
      }
      // A card may list the end of its turn after the build.
      if (fx.match().GetSnapshot().Winner == 0 && gm.Turn().currentPlayer == seat) {
        for (const std::string& t : fx.LegalTexts()) {
          if (t.find("->") == std::string::npos && t.rfind("blok:", 0) != 0 && t.rfind("dome:", 0) != 0) {
            fx.Play(t);
            break;
          }
        }
      }
      if (fx.match().GetSnapshot().Winner == 0) {
        EXPECT_NE(gm.Turn().currentPlayer, seat) << setting.name << " seed " << seed << ": turn not finished";
        if (gm.Turn().currentPlayer == seat) return -1;
      }
      ++aiTurns;
    } else {
      const std::optional<std::string> move = fx.match().RequestAgentMove();
      if (!move) return seat;
      fx.Play(*move);
    }
  }
  return -1;
}

TEST(AiMatches, TheHeuristicOpponentPlaysLegalTurnsAndFinishesItsMatchesAgainstTheEngine) {
  const std::vector<MatchSetting> settings = {
      {"plain, depth 1 vs novice", "", "", 1, 0},
      {"plain, depth 2 vs novice", "", "", 2, 0},
      {"plain, depth 2 vs medium", "", "", 2, 3},
      {"plain, depth 2 vs hard", "", "", 2, 5},
      {"plain, depth 3 vs medium", "", "", 3, 3},
      {"dome card vs plain, depth 2 vs novice", std::string(ai_cards::CardDomeAnyLevel.name()), "", 2, 0},
  };
  std::string table = "setting | heuristic wins | engine wins | unfinished | heuristic turns | score\n";
  for (const MatchSetting& s : settings) {
    if (!FullTable() && (s.depth > 2 || s.agentLevel >= 5)) continue;
    Outcome o;
    const unsigned seeds = Seeds();
    for (unsigned seed = 1; seed <= seeds; ++seed) {
      const int seat = static_cast<int>(seed % 2);
      const int winner = PlayMatch(s, seed, seat, o.turns);
      if (winner == -1) {
        ++o.unfinished;
      } else if (winner == seat) {
        ++o.heuristicWins;
      } else {
        ++o.engineWins;
      }
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(o.unfinished, 0) << s.name;
    // The heuristic's points (an unfinished match counts half) and the 95%
    // margin of that share.
    const int played = o.heuristicWins + o.engineWins + o.unfinished;
    const double p = played > 0 ? (o.heuristicWins + 0.5 * o.unfinished) / played : 0.0;
    const double margin = played > 0 ? 1.96 * std::sqrt(std::max(p * (1.0 - p), 0.25 / played) / played) : 0.0;
    char score[48];
    std::snprintf(score, sizeof score, "%.3f +- %.3f", p, margin);
    table += s.name + " | " + std::to_string(o.heuristicWins) + " | " + std::to_string(o.engineWins) + " | " +
             std::to_string(o.unfinished) + " | " + std::to_string(o.turns) + " | " + score + "\n";
  }
  std::printf("%s", table.c_str());
  ::testing::Test::RecordProperty("results", table);
}

// Every card the opponent handles: from random positions the turn it
// chooses at depth 1 is played through the match; a chosen text the match
// did not list would raise its error. Counted per card: turns played whole,
// turns after which the card still lists texts of the same turn (a card's
// extra step or build that the search's bound cut off), and positions for
// which the search named no text.
TEST(AiMatches, TheChosenTurnOfEveryCardIsLegalOnRandomPositions) {
  std::string table = "card | whole turns | turn goes on | not followed | positions\n";
  int whole = 0;
  for (const ai_cards::CardId card : ai_cards::kAiCards) {
    const std::string name(card.name());
    int played = 0;
    int notFollowed = 0;
    int positions = 0;
    for (unsigned seed = 1; seed <= 3; ++seed) {
      ControllerFixture fx;
      GameManager& gm = fx.gm();
      fx.StartMatch(name, name);
      for (PlayerState& p : ControllerFields::Board(gm).players) p.secondCardName = p.cardName;
      Ref<AIController> ai = gm.gameObject()->AddComponent<AIController>();
      ControllerFields::Support(gm).aiController = ai;
      ai->Setup();
      std::mt19937 random(seed);
      // Random texts to a turn start of a running match.
      bool ready = false;
      for (int text = 0; text < 30 && !ready; ++text) {
        const std::vector<std::string> legal = fx.LegalTexts();
        if (legal.empty() || fx.match().GetSnapshot().Winner != 0) break;
        fx.Play(legal[random() % legal.size()]);
        const std::vector<std::string> next = fx.LegalTexts();
        ready = text >= 6 && !next.empty() && std::any_of(next.begin(), next.end(), [](const std::string& t) {
                  return t.size() == 6 && t.substr(2, 2) == "->";
                });
      }
      if (!ready || fx.match().GetSnapshot().Winner != 0) continue;
      ++positions;
      const int mover = gm.Turn().currentPlayer;
      const std::vector<std::string> texts = ai->ChooseTurnTexts(1);
      if (texts.empty()) {
        ++notFollowed;
        continue;
      }
      for (const std::string& t : texts) EXPECT_NO_THROW(fx.Play(t)) << name << " seed " << seed << ": " << t;
      if (gm.Turn().currentPlayer != mover || fx.match().GetSnapshot().Winner != 0) ++played;
    }
    whole += played;
    table += name + " | " + std::to_string(played) + " | " + std::to_string(positions - played - notFollowed) +
             " | " + std::to_string(notFollowed) + " | " + std::to_string(positions) + "\n";
  }
  std::printf("%s", table.c_str());
  EXPECT_GT(whole, 0);
}

}  // namespace
}  // namespace game
