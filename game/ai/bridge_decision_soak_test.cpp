// A soak, run on request (TOWERS_SOAK=1): every catalogue card against the
// plain rules, the computer's choice (the bridge's choice for a mode) playing
// both seats at each of the five modes, and the worst time one decision took
// per card and mode. TOWERS_SOAK_CARDS=Magpie,Lever picks cards,
// TOWERS_SOAK_MODES=Keen picks modes, TOWERS_SOAK_PLIES caps a match (80),
// TOWERS_SOAK_OTHER names the opponent's card, TOWERS_SOAK_SEED seeds the
// searches (1), TOWERS_SOAK_WHERE prints the history before each worst
// decision, TOWERS_SOAK_MATCH_SECONDS ends a match after its first decision
// past that time (600), TOWERS_SOAK_SHARD=k/n runs every n-th card from the
// k-th (k from 0), so that several processes share the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/ai/bridge_config.h"
#include "game/testing/card_matches.h"
#include "match/game_match.h"
#include "rules/game_state.h"

namespace game {
namespace {

using testing::ListFromEnv;
using testing::Picked;

struct Worst {
  double seconds = 0.0;
  std::string where;  // the history before the slow decision
  int decisions = 0;
  std::string end;    // how the match ended
};

// One match: the card's holder in seat 1, the plain rules in seat 2, each
// decision timed.
Worst PlayMatch(const std::string& card, const std::string& other, const match::AiLevel& level, int maxPlies,
                unsigned seed, double matchSeconds) {
  Worst worst;
  const auto start = std::chrono::steady_clock::now();
  const testing::CardMatchEnd end = testing::PlayCardMatch(
      card, other, &level, static_cast<int>(seed), maxPlies,
      [&](match::GameMatch& m, const match::GameSnapshot&) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::optional<std::string> move = AIEngineBridge::ChooseMoveForLevel(m, level);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++worst.decisions;
        if (seconds > worst.seconds) {
          worst.seconds = seconds;
          std::string history;
          for (const std::string& t : m.GetHistoryCopy()) history += "\"" + t + "\", ";
          worst.where = history;
        }
        return move;
      },
      [&](const match::GameMatch&) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <= matchSeconds;
      });
  switch (end.kind) {
    case testing::CardMatchEnd::Kind::kWon:
      worst.end = "won by " + std::to_string(end.winner);
      break;
    case testing::CardMatchEnd::Kind::kNoMove:
      worst.end = "no move";
      break;
    case testing::CardMatchEnd::Kind::kStopped:
      worst.end = "time cap after " + std::to_string(end.plies) + " plies";
      break;
    case testing::CardMatchEnd::Kind::kPlyCap:
      worst.end = "ply cap";
      break;
  }
  return worst;
}

TEST(BridgeDecisionSoak, WorstDecisionTimePerCardAndMode) {
  if (!testing::FlagFromEnv("TOWERS_SOAK")) GTEST_SKIP() << "a soak: TOWERS_SOAK=1 runs it";
  rules::GameState::SetVerbose(false);
  const std::vector<std::string> cards = ListFromEnv("TOWERS_SOAK_CARDS");
  const std::vector<std::string> modes = ListFromEnv("TOWERS_SOAK_MODES");
  const int maxPlies = testing::IntFromEnv("TOWERS_SOAK_PLIES", 80);
  const bool where = std::getenv("TOWERS_SOAK_WHERE") != nullptr;
  const char* otherText = std::getenv("TOWERS_SOAK_OTHER");
  const std::string other = otherText != nullptr ? otherText : "";
  const char* seedText = std::getenv("TOWERS_SOAK_SEED");
  const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::atoi(seedText)) : 1u;
  const char* secondsText = std::getenv("TOWERS_SOAK_MATCH_SECONDS");
  const double matchSeconds = secondsText != nullptr ? std::atof(secondsText) : 600.0;
  int shard = 0;
  int shards = 1;
  if (const char* shardText = std::getenv("TOWERS_SOAK_SHARD")) {
    if (std::sscanf(shardText, "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards) {
      shard = 0;
      shards = 1;
    }
  }
  int cardIndex = -1;
  double overall = 0.0;
  std::printf("card | %s | worst\n", [] {
    std::string h;
    for (std::string_view mode : bridge::kModes) h += std::string(h.empty() ? "" : " | ") + std::string(mode);
    return h;
  }().c_str());
  testing::ForEachPowerCard(cards, [&](const std::string& card) {
    if (++cardIndex % shards != shard) return;
    std::string line = card;
    double cardWorst = 0.0;
    std::string notes;
    for (std::string_view mode : bridge::kModes) {
      if (!Picked(modes, std::string(mode))) {
        line += " | -";
        continue;
      }
      const match::AiLevel* level = AIEngineBridge::LevelOfMode(mode);
      ASSERT_NE(level, nullptr) << mode;
      const Worst w = PlayMatch(card, other, *level, maxPlies, seed, matchSeconds);
      char figure[32];
      std::snprintf(figure, sizeof figure, "%.2f", w.seconds);
      line += std::string(" | ") + figure;
      cardWorst = std::max(cardWorst, w.seconds);
      if (where) notes += "  " + std::string(mode) + " (" + w.end + "): {" + w.where + "}\n";
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.2f", cardWorst);
    std::printf("%s | %s\n%s", line.c_str(), figure, notes.c_str());
    std::fflush(stdout);
    overall = std::max(overall, cardWorst);
  });
  std::printf("worst decision over every card and mode: %.2f s (goal: under 2 s)\n", overall);
}

}  // namespace
}  // namespace game
