#pragma once
// The heuristic opponent's choice of a turn, searched on a copy of the rules
// engine's position: the engine lists every legal text of every card, so the
// search needs nothing of the match controller. Alpha-beta over whole turns
// (a turn is every text the mover plays until another player is to move or
// the engine counts the turn),
// one reused state a ply filled from its parent and the child played on it
// (the ply's state is the take-back), scored at the horizon by the
// heuristic's height and mobility term. The caller plays the returned texts.
//
// Any thread: a search owns its states and reads nothing shared.
#include <memory>
#include <string>
#include <vector>

#include "rules/game_state.h"

namespace game {

// The decision handed back.
struct TurnChoice {
  // The chosen turn's texts in the order they are played (empty when the
  // position has no legal text or is decided). When the search bound cuts a
  // long turn, the texts end where the search stopped following it.
  std::vector<std::string> texts;
  int score = 0;        // from the mover's side: +1000000 a won line, -1000000 a lost one
  long long nodes = 0;  // positions visited
  bool cut = false;     // the node bound stopped the search before it was whole
};

class HeuristicTurnSearch {
 public:
  static constexpr int kWin = 1000000;
  // Enough for depth 3 on a plain board; a card with many texts a turn
  // (long walks, several builds) is cut there rather than keep the caller
  // waiting: its worst decision stays well under a second on this machine.
  static constexpr long long kDefaultNodeLimit = 1'500'000;
  // Texts one turn may take before its position is scored as the turn's
  // end (a bound for cards that go on and on within a turn).
  static constexpr int kMaxTextsPerTurn = 8;

  explicit HeuristicTurnSearch(long long nodeLimit = kDefaultNodeLimit) : nodeLimit_(nodeLimit) {}

  // Searches `depth` (at least 1) whole turns from the position, the
  // mover's own first, and returns the mover's best turn. The position is
  // copied and not changed.
  TurnChoice Choose(const rules::GameState& position, int depth);

  // The static score of the position from `player`'s side (players counted
  // from 1, as the rules engine counts them): each worker's height and the
  // climbs and level steps around it, an opponent's weighted by its
  // distance from the player's workers.
  static int Evaluate(const rules::GameState& state, int player);

 private:
  int Search(int ply, int turnsLeft, int textsInTurn, int alpha, int beta);
  int Terminal(const rules::GameState& state, int ply) const;

  long long nodeLimit_;
  long long nodes_ = 0;
  bool cut_ = false;
  int player_ = 0;
  std::vector<std::unique_ptr<rules::GameState>> states_;
  // The best line found below each ply, as legal-list indices, and the
  // order each ply tries its children in.
  std::vector<std::vector<int>> lines_;
  std::vector<std::vector<int>> orders_;
};

}  // namespace game
