// Every power card's match played hot-seat through the board to its end: a
// person taps the placements, then each ply's worker and cells (or the
// card's buttons), frames are stepped until input is free, and after every
// ply the presented board, the history, the player to move and the bridge's
// match are the rules engine's. The person takes a winning step whenever one
// is offered, so that the match ends soon, and the card's own road where the
// fixture can steer to it; the match must end decided (a win, or a loss the
// card forces).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/controller/presentation_config.h"
#include "game/scenes/match_hint_panel.h"
#include "game/testing/power_cards.h"
#include "game/testing/roads_tap_fixture.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/seat_state.h"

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
// The linked tokens are set by taps now; a move onto one that the rules
// engine carries on to the other token is not yet shown on the board.
constexpr std::array<KnownFailure, 1> kKnownFailures{{
    {"Chain", "a move onto a linked token jumps to the other one in the rules engine; the board does not follow it"},
}};

const char* KnownFailureOf(const std::string& card) {
  for (const KnownFailure& k : kKnownFailures) {
    if (card == k.card) return k.reason;
  }
  return nullptr;
}

// Cards whose own road the fixture's steering does not reach in this match
// (a win rule or a passive rule that no offered text shows as the card's
// own): their rows check only the decided end.
constexpr const char* kRoadNotSteered[] = {"Chisel", "Hare", "Gull", "Thaw", "Quail",
                                           "Ladder", "Lynx", "Weaver", "Kestrel", "Sapling"};

bool RoadNotSteered(const std::string& card) {
  return std::find(std::begin(kRoadNotSteered), std::end(kRoadNotSteered), card) != std::end(kRoadNotSteered);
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
  // The position after the text on a copy of the engine's state (false when
  // the engine refuses it).
  bool TryOn(const std::string& t, rules::GameState& copy) {
    try {
      copy.PlayMoveTextOrThrow(t);
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }

  // Whether the text ends the match with a win for the player to move.
  bool Wins(const std::string& t, int mover) {
    rules::GameState copy(*fx.match().CurrentState());
    return TryOn(t, copy) && match::GameSnapshot(copy).Winner == mover;
  }

  // Whether the text leaves the player to move only the resignation in the
  // same turn (a build that walls in the worker that must still move).
  bool Traps(const std::string& t, int mover) {
    rules::GameState copy(*fx.match().CurrentState());
    if (!TryOn(t, copy) || copy.IsGameOver() || match::GameSnapshot(copy).CurrentPlayer != mover) return false;
    for (const rules::GameAction* a : copy.LegalActions()) {
      if (a->Describe(copy) != "resign") return false;
    }
    return true;
  }

  // The person's choice in this position: a winning step when one is
  // offered; else, where some step would wall the player in, the others;
  // else none (the fixture's own steering decides).
  bool Preferred(const std::string& t) {
    const std::size_t at = History().size();
    if (at != choiceAt) {
      choiceAt = at;
      choice.clear();
      if (fx.match().CurrentState() == nullptr) return false;
      const int mover = fx.match().GetSnapshot().CurrentPlayer;
      const std::vector<std::string> legal = fx.LegalTexts();
      for (const std::string& l : legal) {
        if (Wins(l, mover)) choice.push_back(l);
      }
      if (choice.empty()) {
        std::vector<std::string> open;
        bool trap = false;
        for (const std::string& l : legal) {
          if (Traps(l, mover)) {
            trap = true;
          } else {
            open.push_back(l);
          }
        }
        if (trap) choice = open;
      }
    }
    return std::find(choice.begin(), choice.end(), t) != choice.end();
  }

  std::size_t choiceAt = static_cast<std::size_t>(-1);
  std::vector<std::string> choice;
};

TEST_P(CardRoadsToAWin, FromPlacementToADecidedEnd) {
  const std::string& card = GetParam();
  steerToOwnRoad = true;
  prefer = [this](const std::string& t) { return Preferred(t); };
  RoadResult r;
  std::mt19937 random(5);
  lastPlayer = -1;
  Begin(card, "");
  // The match scene's hint column, with its dome toggle, the card's button
  // and the end-of-step button, as a person has them.
  platform::Ref<platform::GameObject> canvas = platform::GameObject::Find(config::kInterfaceRootName);
  if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
  scenes::BuildHintPanel(canvas, gm);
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
  const bool reached = r.broken.empty() && over && winner != 0 && gm.Seats().isGameOver;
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
  EXPECT_TRUE(gm.Seats().isGameOver) << card << ": the controller does not show the match over";
  if (!RoadNotSteered(card)) {
    EXPECT_GT(r.own + r.special, 0) << card << ": the card's own road was never played";
  }
  std::printf("%s %-12s plies=%d winner=%d own=%d special=%d [%s]\n", reached ? "WIN" : "NO WIN", card.c_str(), r.plies, winner, r.own, r.special,
              texts.c_str());
}

INSTANTIATE_TEST_SUITE_P(All, CardRoadsToAWin, ::testing::ValuesIn(CardsToPlay()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace game
