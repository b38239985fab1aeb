#pragma once
// Helpers shared by the turn outcome, the step continuation and the pass
// steps (turn_outcome.cpp, step_continuation.cpp, pass_steps.cpp).
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/controller/game_manager.h"
#include "game/model/board_state.h"

namespace game::outcome {

inline bool OnPerimeter(int x, int y) { return std::abs(x) == 2 || std::abs(y) == 2; }
inline bool IsCorner(int x, int y) { return std::abs(x) == 2 && std::abs(y) == 2; }

// Worker `worker` of `player`, or null when either index is outside the
// players or the slot is empty.
inline Worker* WorkerOf(const GameManager& gm, int player, int worker) {
  if (player < 0 || worker < 0) return nullptr;
  const auto& players = gm.Board().players;
  if (static_cast<std::size_t>(player) >= players.size()) return nullptr;
  const auto& workers = players[static_cast<std::size_t>(player)].workers;
  if (static_cast<std::size_t>(worker) >= workers.size()) return nullptr;
  return workers[static_cast<std::size_t>(worker)].get();
}

inline int WorkerCount(const GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return 0;
  return static_cast<int>(gm.Board().players[static_cast<std::size_t>(player)].workers.size());
}

inline const std::string& CardOf(const GameManager& gm, int player) {
  static const std::string none;
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return none;
  return gm.Board().players[static_cast<std::size_t>(player)].cardName;
}

inline bool Holds(const GameManager& gm, int player, std::string_view card) { return CardOf(gm, player) == card; }
inline bool InPlay(const GameManager& gm, std::string_view card) { return gm.GetPlayerIndexWithCard(card) != kNone; }

// The other player of a two-player match.
inline int Other(int player) { return player == 0 ? 1 : 0; }

// The cell name of a worker, as the rules engine writes it.
inline std::string CellNameOf(const Worker& w) {
  return GameManager::CellToNotation(static_cast<float>(w.cellX + 2), static_cast<float>(w.cellY + 2));
}

// The winner message of the player information label (the winner's index + 1).
std::string WinMessage(int winner);
void SetInfoLabel(GameManager& gm, const std::string& text);
// Camera focus on every worker of `player`, the focus flag cleared before each.
void FocusOnAllWorkers(GameManager& gm, int player);
// Where the rules engine has decided the match with a winner (a card's win
// on a build, a jump onto a linked token at the top level) and the
// controller has not ended it yet, the match ends here too: the winner is
// marked, told and shown. A match the rules engine ended at its ply limit
// ends undecided (see EndMatchTheRulesLeftUndecided). True when the match
// is over.
bool EndMatchTheRulesWon(GameManager& gm);
// The rules engine ended the match at its ply limit, with no winner: the
// match ends as a draw, nobody marked won, the information label saying it
// ended undecided, and an online match recorded as a draw. True when the
// match is over that way (or was over already).
bool EndMatchTheRulesLeftUndecided(GameManager& gm);
// The match is over and the rules engine ended it at its ply limit.
bool EndedUndecided(const GameManager& gm);

}  // namespace game::outcome

namespace game::outcome {
// The turn outcome's step continuation.
void RunStepContinuation(GameManager& gm, int player, int worker, int fromLevel, int toLevel, int fromX,
                         int fromY);
}  // namespace game::outcome
