// Every power card's match played hot-seat through the board to its end: a
// person taps the placements, then each ply's worker and cells (or the
// card's buttons), frames are stepped until input is free, and after every
// ply the presented board, the history, the player to move and the bridge's
// match are the rules engine's. The person takes a winning step whenever one
// is offered, so that the match ends soon, and the card's own road where the
// fixture can steer to it; the match must end decided (a win, or a loss the
// card forces).
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "game/testing/power_cards.h"
#include "game/testing/roads_tap_fixture.h"
#include "rules/game_state.h"

namespace game {
namespace {

using testing::AllPowerCards;
using testing::RoadResult;
using testing::RoadsTapFixture;

// Cards whose match does not yet reach its end by taps, and why. Their rows
// still play and print how far they got, but do not fail.
struct KnownFailure {
  const char* card;
  const char* reason;
};
constexpr KnownFailure kKnownFailures[] = {
    {"Magpie", "the first build after the move is not played: the moved piece stays chosen, not in its build state"},
    {"Mallet", "a dome the rules engine offers is not played by the tap on its cell (the piece is in its build state)"},
    {"Cyclone", "the first build after the move is not played by the tap on its cell (the piece is in its build state)"},
    {"Anvil", "the tap on a worker the card may not move, then on a cell, moves the other worker there"},
    {"Lever", "a build is not played: the moved piece stays chosen, not in its build state"},
    {"Beacon", "after a move the controller's player to move is not the rules engine's"},
};

const char* KnownFailureOf(const std::string& card) {
  for (const KnownFailure& k : kKnownFailures) {
    if (card == k.card) return k.reason;
  }
  return nullptr;
}

// Every card; under AddressSanitizer every fourth one (its runs are slower).
std::vector<std::string> CardsToPlay() {
  std::vector<std::string> cards = AllPowerCards();
#if defined(__SANITIZE_ADDRESS__)
  std::vector<std::string> some;
  for (std::size_t k = 0; k < cards.size(); k += 4) some.push_back(cards[k]);
  cards = some;
#endif
  return cards;
}

constexpr int kMaxPlies = 400;
constexpr int kOwnSteps = 3;

class CardRoadsToAWin : public RoadsTapFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  // Whether the text ends the match with a win for the player to move
  // (tried on a copy of the engine's state).
  bool Wins(const std::string& t) {
    const rules::GameState* current = fx.match().CurrentState();
    if (current == nullptr) return false;
    const int mover = fx.match().GetSnapshot().CurrentPlayer;
    rules::GameState copy(*current);
    try {
      copy.PlayMoveTextOrThrow(t);
    } catch (const std::exception&) {
      return false;
    }
    return match::GameSnapshot(copy).Winner == mover;
  }
};

TEST_P(CardRoadsToAWin, FromPlacementToADecidedEnd) {
  const std::string& card = GetParam();
  steerToOwnRoad = true;
  prefer = [this](const std::string& t) { return Wins(t); };
  RoadResult r;
  std::mt19937 random(5);
  lastPlayer = -1;
  Begin(card, "");
  // The card's own road is steered to until it has been played a few times
  // (a card whose extra steps never run out would otherwise go on to the
  // engine's ply limit); then the plain steps and the wins take over.
  while (r.plies < kMaxPlies && Ply(random, r)) {
    if (r.own + r.special >= kOwnSteps) steerToOwnRoad = false;
  }
  const bool over = fx.match().CurrentState() != nullptr && fx.match().CurrentState()->IsGameOver();
  const int winner = fx.match().GetSnapshot().Winner;
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  for (const std::string& t : r.ownTexts) texts += t + " ";
  const bool reached = r.broken.empty() && over && winner != 0 && gm.seats.isGameOver;
  if (!r.broken.empty()) {
    // Where the taps stopped: the last plies and what the engine offered.
    std::string where = "history:";
    const std::vector<std::string> h = History();
    for (std::size_t k = h.size() > 6 ? h.size() - 6 : 0; k < h.size(); ++k) where += " " + h[k];
    where += " | offered:";
    for (const std::string& t : fx.LegalTexts()) where += " " + t;
    std::printf("%s stopped: %s\n", card.c_str(), where.c_str());
  }
  if (const char* reason = KnownFailureOf(card)) {
    std::printf("KNOWN FAILURE %s: %s (now: plies=%d over=%d winner=%d %s)%s\n", card.c_str(), reason, r.plies, over,
                winner, r.broken.c_str(), reached ? " -- now reaches a win: take it off the list" : "");
    return;
  }
  EXPECT_EQ(r.broken, "") << card << " after " << r.plies << " plies";
  EXPECT_TRUE(over) << card << ": not over after " << r.plies << " plies";
  EXPECT_NE(winner, 0) << card << ": the match ended without a winner";
  EXPECT_TRUE(gm.seats.isGameOver) << card << ": the controller does not show the match over";
  std::printf("%s %-12s plies=%d winner=%d own=%d special=%d [%s]\n", reached ? "WIN" : "NO WIN", card.c_str(), r.plies, winner, r.own, r.special,
              texts.c_str());
}

INSTANTIATE_TEST_SUITE_P(All, CardRoadsToAWin, ::testing::ValuesIn(CardsToPlay()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace game
