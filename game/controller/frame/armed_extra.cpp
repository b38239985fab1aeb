/*
 * Carries a worker from its build to an optional further one. Wait parks the worker in the chosen
 * state and shows the hint, Arm moves it to the active state, and AcceptsCell then answers for
 * each tapped cell. Whether the extra is on offer is not stored: it is worked out anew from the
 * match's history and legal texts, so an offer that has lapsed stops both arming and tapping.
 */
#include "game/controller/frame/armed_extra.h"

#include <string>

#include "game/model/worker.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/actions/worker_states.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/records/card_names.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::armed_extra {

namespace {

// Gives null when either index is negative or past its list, and the listed entry may be null
// itself, so callers test the result.
Worker* SelectedWorker(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  const int sel = gm.Turn().selectedWorker;
  if (cp < 0 || sel < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size()) return nullptr;
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(cp)];
  return static_cast<std::size_t>(sel) < p.workers.size() ? p.workers[static_cast<std::size_t>(sel)].get() : nullptr;
}

bool IsBuildText(std::string_view t) {
  return t.starts_with(rules::texts::kBlockPrefix) || t.starts_with(rules::texts::kDomePrefix);
}

}  // namespace

bool Offered(GameManager& gm) {
  return OnOffer(gm) && (!gm.Seats().isOnline || gm.Turn().currentPlayer == gm.Seats().localPlayer);
}

// Seats count from 0 here and from 1 in the snapshot: seat 0 matches CurrentPlayer 1. Once the
// rules engine has passed the turn on, nothing is offered.
bool OnOffer(GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size() || gm.Links().match == nullptr) return false;
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(cp)];
  bool holds = false;
  for (cards::CardId c : config::roles::kArmedExtraBuildCards) holds = holds || cards::Is(p.cardName, c);
  if (!holds || p.isComputer) return false;
  if (gm.Links().match->GetSnapshot().CurrentPlayer != cp + 1) return false;
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  // The last step played must be a build, so a build offered after a move alone does not count.
  if (history.empty() || !IsBuildText(history.back())) return false;
  bool end = false;
  bool build = false;
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    end = end || t == rules::texts::kNoCellText;
    build = build || IsBuildText(t);
  }
  // Both are needed: without the end of the step the build would not be optional.
  return end && build;
}

// The player must be an existing seat. A worker index past the list parks no one, yet the hint
// still shows.
void Wait(GameManager& gm, int player, int worker) {
  ControllerFields::Turn(gm).selectedWorker = worker;
  gm.ClearCellHighlights();
  if (gm.Board().players[static_cast<std::size_t>(player)].workers.size() > static_cast<std::size_t>(worker)) {
    if (Worker* w = gm.Board().players[static_cast<std::size_t>(player)].workers[static_cast<std::size_t>(worker)].get()) {
      // Not a listed state: its taps build nothing until the extra is armed.
      w->stateText = std::string(worker_states::kWorkerStateChosen);
      w->selected = true;
    }
  }
  gm.ShowHint(kArmHint, true);
}

void Arm(GameManager& gm) {
  Worker* w = SelectedWorker(gm);
  // Only a parked worker can be armed; a second press finds it active and does nothing.
  if (w == nullptr || w->stateText != worker_states::kWorkerStateChosen || !Offered(gm)) return;
  gm.ShowHint(kArmHint, false);
  w->stateText = std::string(worker_states::kWorkerStateActive);
  w->canAct = true;
  w->SelectWorker(true);
}

bool AcceptsCell(GameManager& gm, int x, int y) {
  const Worker* w = SelectedWorker(gm);
  if (w == nullptr || w->stateText != worker_states::kWorkerStateActive || !IsOnBoard(x, y) || !Offered(gm)) return false;
  // Shifts board cells from -2..2 to 0..4: (-2, 0) is passed as (0, 2).
  const std::string cell = GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  // Either kind of build makes the cell acceptable; which one is played is not settled here.
  return gm.IsLegalText(std::string(rules::texts::kBlockPrefix) + cell) ||
         gm.IsLegalText(std::string(rules::texts::kDomePrefix) + cell);
}

}  // namespace game::armed_extra
