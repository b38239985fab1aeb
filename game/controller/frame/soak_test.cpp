// The soak: seeded computer-against-computer matches with random cards,
// driven frame by frame through the per-frame update alone. Every match must
// end decided (a win, a loss or a resignation) within a frame limit, with no
// exception and no stall, and after every move the presented board (heights
// and worker cells) must be the rules engine's, the bridge's match must have
// followed the history and the player to move must settle on the rules
// engine's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/records/card_table.h"
#include "game/testing/computer_match_runner.h"
#include "game/model/match_links.h"

namespace game {
namespace {

// Under AddressSanitizer fewer matches, so that the sanitizer run keeps its
// time.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kMatches = 2;
#else
constexpr unsigned kMatches = 4;
#endif

// The cards the soak draws from: every catalogue card that plays with a power.
std::vector<std::string> PowerCards() {
  std::vector<std::string> cards;
  for (const CardRow& row : kCardRows) {
    if (!row.powerRawName.empty() && row.index != 0) cards.emplace_back(row.name);
  }
  return cards;
}

// A whole match through the frame loop (the runner's bounds: frames, real
// time, a held choice, frames without a move).
testing::ComputerMatchOutcome PlaySoakMatch(unsigned seed, const std::string& card0, const std::string& card1) {
  return testing::PlayComputerMatch(seed, card0, card1);
}

// The cards the suite's soak draws its pairs from: those whose roads the
// computer plays through to the end (the survey below runs every card).
// Magpie is left out for its time, not for a fault: while its extra build is
// unused, every build of its holder is followed by a repeat-build step of
// about 43 moves, all the holder's own (blocks anywhere keep the step open),
// so alpha-beta cuts nothing along that chain; past the opening the relaxed
// computer searches to depth 5 with no time limit, as its levels are set, and
// one such decision visits tens of millions of nodes (3 to 14 s). A Magpie
// match takes minutes through the frame loop.
const std::vector<std::string> kSoakCards = {
    "Abacus", "Anvil", "Badger", "Beaver", "Bellows", "Breeze", "Chain", "Chisel", "Cyclone", "Drill",
    "Drizzle", "Drought", "Ferret", "Flock", "Fog", "Frost", "Gale", "Gull", "Hail", "Hare",
    "Heron", "Hourglass", "Ibex", "Kestrel", "Kiln", "Ladder", "Lantern", "Lever", "Lodestone", "Lynx",
    "Magnet", "Mallet", "Mirror", "Mole", "Monsoon", "Otter", "Owl", "Plumb", "Prism", "Quail",
    "Quarry", "Rasp", "Salamander", "Sapling", "Saw", "Scythe", "Sextant", "Stoat", "Termite", "Thaw",
    "Thunder", "Tide", "Tongs", "Trowel", "Updraft", "Vise", "Vole", "Walrus", "Weaver", "Wedge",
    "Winch", "Zebu"};

TEST(Soak, SeededComputerMatchesWithRandomCardsEndDecided) {
  const std::vector<std::string>& cards = kSoakCards;
  std::mt19937 random(20261277);
  int decided = 0;
  for (unsigned m = 0; m < kMatches; ++m) {
    const std::string card0 = cards[random() % cards.size()];
    const std::string card1 = cards[random() % cards.size()];
    const testing::ComputerMatchOutcome r = PlaySoakMatch(m + 1, card0, card1);
    SCOPED_TRACE("match " + std::to_string(m) + " " + r.cards + ": " + std::to_string(r.history.size()) +
                 " plies in " + std::to_string(r.frames) + " frames, last " + r.Last());
    EXPECT_EQ(r.failure, "");
    EXPECT_TRUE(r.decided) << "not decided within the frame limit";
    EXPECT_TRUE(r.rulesOver) << "the controller ended a match the rules engine goes on with";
    decided += r.decided ? 1 : 0;
  }
  std::printf("soak: %d of %u matches decided\n", decided, kMatches);
}

// The turn-end effect that takes opposing workers off the board (and
// raises their cells) in the rules engine: the controller follows, closing
// up its list of pieces where the engine leaves a gap, and the match plays
// on to its end with the same pieces on the same cells.
TEST(Soak, TurnEndEffectTakingWorkersOffPlaysOn) {
  bool gap = false;
  // Seeds in turn until one takes a worker off; each match stops soundly a
  // few plies after that.
  for (unsigned seed = 1; seed <= 8 && !gap; ++seed) {
    testing::ComputerMatchOptions o;
    std::size_t gapAt = 0;
    o.eachFrame = [&gap, &gapAt](GameManager& gm, AIEngineBridge&) {
      // Past the placements (two workers each), every worker stands.
      if (gap || gm.Links().match == nullptr) return;
      const std::size_t plies = gm.Links().match->GetHistoryCopy().size();
      const match::GameSnapshot s = gm.Links().match->GetSnapshot();
      if (plies < 6 || s.Workers == nullptr) return;
      for (const std::vector<match::WorkerView>& views : *s.Workers) {
        for (const match::WorkerView& v : views) gap = gap || v.X < 0;
      }
      if (gap) gapAt = plies;
    };
    o.enough = [&gap, &gapAt](GameManager&, const std::vector<std::string>& history) {
      return gap && history.size() >= gapAt + 4;
    };
    const testing::ComputerMatchOutcome r = testing::PlayComputerMatch(seed, "Salamander", "", o);
    SCOPED_TRACE(r.cards + " seed " + std::to_string(seed) + ": " + std::to_string(r.history.size()) +
                 " plies, last " + r.Last());
    EXPECT_EQ(r.failure, "");
    if (r.decided) {
      EXPECT_TRUE(r.rulesOver);
    }
  }
  EXPECT_TRUE(gap) << "no worker was taken off the board";
}

// The same soak at a larger size, for a person (not part of the suite's
// run): SOAK_MATCHES=<n> (default 60) matches over every soak card, each
// card pair drawn at random (SOAK_DRAW=<n> draws other pairs); prints a line
// per failing match and the total.
TEST(Soak, DISABLED_LargerRun) {
  const char* count = std::getenv("SOAK_MATCHES");
  const unsigned matches = count != nullptr ? static_cast<unsigned>(std::atoi(count)) : 60u;
  const char* draw = std::getenv("SOAK_DRAW");
  const std::vector<std::string>& cards = kSoakCards;
  std::mt19937 random(draw != nullptr ? static_cast<unsigned>(std::atoi(draw)) : 20261228u);
  unsigned decided = 0;
  unsigned failed = 0;
  for (unsigned m = 0; m < matches; ++m) {
    const std::string card0 = cards[random() % cards.size()];
    const std::string card1 = cards[random() % cards.size()];
    const testing::ComputerMatchOutcome r = PlaySoakMatch(m + 1, card0, card1);
    const bool ok = r.failure.empty() && r.decided && r.rulesOver;
    decided += r.decided ? 1 : 0;
    if (!ok) {
      ++failed;
      std::printf("match %u %s: %zu plies, %d frames, decided=%d rules=%d %s | %s\n", m, r.cards.c_str(),
                  r.history.size(), r.frames, r.decided, r.rulesOver, r.failure.c_str(), r.Last().c_str());
    }
    std::fflush(stdout);
    EXPECT_TRUE(ok) << "match " << m << " " << r.cards;
  }
  std::printf("soak: %u matches over %zu cards: %u decided, %u failed\n", matches, cards.size(), decided, failed);
}

// Each card once against the plain rules, one line per card (a survey for
// a person, not part of the suite's run). SOAK_CARD picks one card,
// SOAK_OTHER the opponent's card, SOAK_SEED the seed; SOAK_PRINT prints each match's history (an opening for a seeded row).
TEST(Soak, DISABLED_EachCardOnce) {
  const char* only = std::getenv("SOAK_CARD");
  const char* otherText = std::getenv("SOAK_OTHER");
  const std::string other = otherText != nullptr ? otherText : "";
  const char* seedText = std::getenv("SOAK_SEED");
  const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::atoi(seedText)) : 1u;
  for (const std::string& card : PowerCards()) {
    if (only != nullptr && card != only) continue;
    const auto t0 = std::chrono::steady_clock::now();
    const testing::ComputerMatchOutcome r = PlaySoakMatch(seed, card, other);
    std::printf("%.1fs ", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    const bool ok = r.failure.empty() && r.decided && r.rulesOver;
    std::printf("%-12s %s decided=%d rules=%d plies=%zu frames=%d %s | %s\n", card.c_str(), ok ? "ok  " : "FAIL",
                r.decided, r.rulesOver, r.history.size(), r.frames, r.failure.c_str(), r.Last().c_str());
    if (std::getenv("SOAK_PRINT") != nullptr) {
      for (std::size_t k = 0; k < r.history.size(); ++k) std::printf("%zu:%s ", k, r.history[k].c_str());
      std::printf("\n");
    }
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace game
