/*
 * Decides when a person holding the drill card may move an opposing worker, and ends that person's
 * turn after such a move. The questions are answered from the rules match's legal texts and the
 * controller's seat and turn state, without changing either. Waits is the base test, Offered
 * narrows it to the device that plays the seat, and MayChoose narrows it to one cell. RemoteMove
 * wraps a relayed move in AfterMove when the holder on turn is moving somebody else's worker.
 */
#include "game/controller/frame/opposing_move.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/controller/routines/routine_steps.h"
#include "game/model/worker.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/records/card_names.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::opposing_move {

namespace {

constexpr cards::CardId kDrillCard{57};

// Counts from 1; without a match it is 0, which equals no seat's index + 1.
int RulesPlayer(GameManager& gm) { return gm.Links().match != nullptr ? gm.Links().match->GetSnapshot().CurrentPlayer : 0; }

bool BuiltLast(GameManager& gm) {
  if (gm.Links().match == nullptr) return false;
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  if (history.empty()) return false;
  const std::string_view last = history.back();
  return last.starts_with(rules::texts::kBlockPrefix) || last.starts_with(rules::texts::kDomePrefix);
}

}  // namespace

bool Offered(GameManager& gm) {
  return Waits(gm) && (!gm.Seats().isOnline || gm.Turn().currentPlayer == gm.Seats().localPlayer);
}

// A worker move is a text of six characters with the arrow in the middle. For "c3->c4" the start
// c3 is column 2, row 2, which less 2 each is the centre cell (0, 0); the move counts if another
// player's worker stands there.
bool Waits(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size()) return false;
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(cp)];
  if (p.isComputer || !cards::Is(p.cardName, kDrillCard)) return false;
  if (RulesPlayer(gm) != cp + 1) return false;
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (t.size() != 6 || t.compare(2, 2, "->") != 0) continue;
    const Vector2 c = GameManager::NotationToCell(std::string_view(t).substr(0, 2));
    const int owner = GameManager::GetPlayerIndexAt(gm.Board().players, static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2);
    if (owner != kNone && owner != cp) return true;
  }
  return false;
}

bool MayChoose(GameManager& gm, int x, int y) {
  const int owner = GameManager::GetPlayerIndexAt(gm.Board().players, x, y);
  return owner != kNone && owner != gm.Turn().currentPlayer && Offered(gm) && step_chain::OtherWorkerMayMove(gm, x, y);
}

// x and y count from the centre, so 2 is added for the notation: (0, 0) becomes c3. A block or a
// dome on the cell is enough.
bool BuildListedAt(GameManager& gm, int x, int y) {
  if (!IsOnBoard(x, y)) return false;
  const std::string cell = GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  return gm.IsLegalText(std::string(rules::texts::kBlockPrefix) + cell) || gm.IsLegalText(std::string(rules::texts::kDomePrefix) + cell);
}

// player is the holder's index from 0, not the owner of the moved worker, and worker is the
// holder's own. If the rules match still names the holder after the move, the turn goes on and
// nothing is ended.
platform::IEnumerator AfterMove(GameManager& gm, platform::IEnumerator move, int player, int worker) {
  co_yield std::move(move);
  if (gm.Seats().isGameOver || RulesPlayer(gm) == player + 1) co_return;
  // The holder has built beside the moved worker while it was moving: that
  // build is the turn's last and its own road ends the turn.
  if (BuiltLast(gm)) co_return;
  // The rules engine has handed the turn on: the holder's turn ends here.
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
  if (worker < 0 || static_cast<std::size_t>(worker) >= p.workers.size() || p.workers[static_cast<std::size_t>(worker)] == nullptr) {
    co_return;
  }
  const Worker& w = *p.workers[static_cast<std::size_t>(worker)];
  // Set before the call, so that HandleCellSelection already runs with the flag.
  ControllerFields::CardRules(gm).rulesPassedTurn = true;
  gm.HandleCellSelection(player, worker, w.cellX, w.cellY, 0, 0, false);
}

}  // namespace game::opposing_move

namespace game::opposing_move {

// An ordinary function, not a coroutine: the holder and the selected worker are read when it is
// called, before the move runs and can change the turn state.
platform::IEnumerator RemoteMove(GameManager& gm, int player, int worker, int x, int y) {
  const int cp = gm.Turn().currentPlayer;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const bool opposing = cp >= 0 && static_cast<std::size_t>(cp) < gm.Board().players.size() && player != cp &&
                        !gm.Board().players[static_cast<std::size_t>(cp)].isComputer &&
                        cards::Is(gm.Board().players[static_cast<std::size_t>(cp)].cardName, kDrillCard);
  if (!opposing) return game::GameManager::RoutineSteps::WorkerMoveRoutine(gm, player, worker, fx, fy);
  // The holder's selected worker (the step end reads its cell); its first
  // where none is selected.
  const int holderWorker = gm.Turn().selectedWorker >= 0 ? gm.Turn().selectedWorker : 0;
  return AfterMove(gm, game::GameManager::RoutineSteps::WorkerMoveRoutine(gm, player, worker, fx, fy), cp, holderWorker);
}

}  // namespace game::opposing_move
