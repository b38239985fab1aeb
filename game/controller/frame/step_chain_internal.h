#pragma once
// Helpers of the per-frame update's target stages and step chain.
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "game/model/worker.h"
#include "game/controller/actions/card_actions_internal.h"
#include "game/controller/game_manager.h"
#include "game/model/turn_state.h"

namespace game::step_chain {

using card_actions::Current;
using card_actions::SelectedWorker;
using card_actions::WorkerCount;
using card_actions::WorkerOf;

inline bool Near(int ax, int ay, int bx, int by, int r) { return std::abs(ax - bx) <= r && std::abs(ay - by) <= r; }
inline bool OnBoard(int x, int y) { return std::abs(x) <= 2 && std::abs(y) <= 2; }
inline std::string N(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}
// The current player holds the card of catalogue index `card`.
inline bool Holds(GameManager& gm, int card) { return card_actions::HoldsCard(gm, cards::CardId{card}); }
inline bool CurrentIsComputer(GameManager& gm) {
  const PlayerState* p = Current(gm);
  return p != nullptr && p->isComputer;
}
inline bool InState(const Worker* w, std::string_view state) { return w != nullptr && w->stateText == state; }
// The current player has no workers and acts on cells (the two cell cards).
inline bool CellCardWithoutWorkers(GameManager& gm) {
  return Current(gm) != nullptr && WorkerCount(gm, gm.Turn().currentPlayer) == 0 && (Holds(gm, 45) || Holds(gm, 40));
}
// The selected index is below the current player's worker count.
inline bool SelectionValid(GameManager& gm) {
  return gm.Turn().selectedWorker >= 0 && gm.Turn().selectedWorker < WorkerCount(gm, gm.Turn().currentPlayer);
}
// The other worker of a two-worker player, -1 none.
inline int OtherWorker(GameManager& gm) {
  if (WorkerCount(gm, gm.Turn().currentPlayer) != 2 || !SelectionValid(gm)) return kNone;
  return card_actions::Other(gm.Turn().selectedWorker);
}
// Wrap-around of a board coordinate c reached with offset d.
inline int Wrap(int c, int d) {
  if (d >= 1 && std::abs(c) >= 3) return c - 5;
  if (d < 0 && std::abs(c) >= 3) return c + 5;
  return c;
}
// Ends a step without effect: no target, the step flags cleared.
void Cancel(GameManager& gm);
// Online: the waiting flag and the relay command; offline the coroutine on
// the controller. Without a local relay the step is not sent (logged) and
// the waiting flag is cleared again.
void FollowUp(GameManager& gm, const std::function<void(MatchRelay&)>& send,
              const std::function<platform::IEnumerator()>& routine);

// The move text of the general move composition and of the card's stored
// start cell.
std::string ComposeMoveText(GameManager& gm, int wx, int wy, int dx, int dy);
// The rules engine lets the player on turn move the worker on (x, y) (a
// move-other holder's move of an opposing worker).
bool OtherWorkerMayMove(GameManager& gm, int x, int y);
// The separator of the holder's move of an opposing worker: a plain step for
// the move-other card, the forced step of the leap card's leap ("d1=>d3").
std::string_view OtherMoveSeparator(GameManager& gm);
// Runs the move of the opposing worker; then, for the leap card, the
// holder's workers are offered for its own move.
platform::IEnumerator OtherWorkerMoved(GameManager& gm, platform::IEnumerator move, int player);
std::string ComposeCard3MoveText(GameManager& gm, int wx, int wy, int dx, int dy);

}  // namespace game::step_chain
