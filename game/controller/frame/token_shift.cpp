#include "game/controller/frame/token_shift.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "game/controller/routines/routine_steps.h"
#include "game/model/worker.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/records/card_names.h"
#include "rules/actions/move_text_literals.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "match/snapshot.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::token_shift {

namespace {

int RulesPlayer(GameManager& gm) { return gm.Links().match != nullptr ? gm.Links().match->GetSnapshot().CurrentPlayer : 0; }

std::string CellName(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

// The player holds the beacon card and is on turn in the rules engine,
// played by a person (or by the computer where `computer` is set).
bool HolderOnTurn(GameManager& gm, int player, bool computer = false) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size() || player != gm.Turn().currentPlayer) {
    return false;
  }
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
  return p.isComputer == computer && cards::Is(p.cardName, cards::PlaceNextCard) && RulesPlayer(gm) == player + 1;
}

// A shift text: a cell, the pair separator, a cell.
bool IsShiftText(const std::string& t) {
  const std::string_view sep = rules::texts::kPairSeparator;
  return t.size() == 4 + sep.size() && t.compare(2, sep.size(), sep) == 0;
}

// The player's worker on the cell named at position p of the text, or -1.
int WorkerOnCell(GameManager& gm, int player, const std::string& t, std::size_t p) {
  const Vector2 c = GameManager::NotationToCell(std::string_view(t).substr(p, 2));
  const int x = static_cast<int>(c.x) - 2;
  const int y = static_cast<int>(c.y) - 2;
  if (!IsOnBoard(x, y) || GameManager::GetPlayerIndexAt(gm.Board().players, x, y) != player) return kNone;
  return GameManager::GetWorkerIndexAt(gm.Board().players, x, y);
}

// The presented level of the cell is the rules engine's (the token is a
// level of its own there, with no building piece).
void TakeEngineLevel(GameManager& gm, const match::GameSnapshot& s, int x, int y) {
  const match::CellView& view = s.CellAt(x + 2, y + 2);
  ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] = view.Domed ? 4 : view.Height;
}

}  // namespace

bool Offered(GameManager& gm, int player, int worker) {
  return Waits(gm, player, worker) && (!gm.Seats().isOnline || player == gm.Seats().localPlayer);
}

bool Waits(GameManager& gm, int player, int worker) {
  if (!HolderOnTurn(gm, player)) return false;
  const Worker* w = step_chain::WorkerOf(gm, player, worker);
  if (w == nullptr || !IsOnBoard(w->cellX, w->cellY)) return false;
  const std::string from = CellName(w->cellX, w->cellY) + rules::texts::kPairSeparator;
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (t.size() == from.size() + 2 && t.starts_with(from)) return true;
  }
  return false;
}

namespace {

// The holder's worker on the token of the first shift the rules engine
// lists, whichever of its workers stands there.
int Shifter(GameManager& gm, int player, bool computer) {
  if (!HolderOnTurn(gm, player, computer)) return kNone;
  for (const std::string& t : card_actions::LegalMoveTexts(gm)) {
    if (IsShiftText(t)) return WorkerOnCell(gm, player, t, 0);
  }
  return kNone;
}

}  // namespace

int PersonShifter(GameManager& gm, int player) { return Shifter(gm, player, false); }

int ComputerShifter(GameManager& gm, int player) {
  return gm.Seats().isOnline ? kNone : Shifter(gm, player, true);
}

bool ComputerShift(GameManager& gm, int player, const std::string& text, int& worker, int& x, int& y) {
  if (gm.Seats().isOnline || !IsShiftText(text) || !HolderOnTurn(gm, player, true) || !gm.IsLegalText(text)) {
    return false;
  }
  worker = WorkerOnCell(gm, player, text, 0);
  const Vector2 to = GameManager::NotationToCell(std::string_view(text).substr(text.size() - 2));
  x = static_cast<int>(to.x) - 2;
  y = static_cast<int>(to.y) - 2;
  return worker != kNone && IsOnBoard(x, y);
}

std::string TextFor(GameManager& gm, int wx, int wy, int x, int y) {
  if (!HolderOnTurn(gm, gm.Turn().currentPlayer) || !IsOnBoard(wx, wy) || !IsOnBoard(x, y)) return {};
  const std::string text = CellName(wx, wy) + rules::texts::kPairSeparator + CellName(x, y);
  return gm.IsLegalText(text) ? text : std::string();
}

bool Played(GameManager& gm, int player, int worker, int x, int y) {
  const int cp = gm.Turn().currentPlayer;
  if (player != cp || cp < 0 || static_cast<std::size_t>(cp) >= gm.Board().players.size() || gm.Links().match == nullptr) {
    return false;
  }
  const PlayerState& p = gm.Board().players[static_cast<std::size_t>(cp)];
  const Worker* w = step_chain::WorkerOf(gm, player, worker);
  if (p.isComputer || !cards::Is(p.cardName, cards::PlaceNextCard) || w == nullptr || !IsOnBoard(x, y)) return false;
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  return !history.empty() &&
         history.back() == CellName(w->cellX, w->cellY) + rules::texts::kPairSeparator + CellName(x, y);
}

platform::IEnumerator Shifted(GameManager& gm, int player, int worker, int x, int y) {
  Worker* w = step_chain::WorkerOf(gm, player, worker);
  if (w == nullptr || !IsOnBoard(x, y) || gm.Links().match == nullptr) co_return;
  // Input waits from the shift to the turn end (the worker's move alone
  // frees it a frame before the turn is handed on).
  struct Held {
    GameManager& gm;
    explicit Held(GameManager& g) : gm(g) { ControllerFields::Busy(gm)[BusyFlag::cardActionBusy] = true; }
    ~Held() { ControllerFields::Busy(gm)[BusyFlag::cardActionBusy] = false; }
  } held{gm};
  {
    // The snapshot is kept while its cells are read: the views live in it.
    const match::GameSnapshot s = gm.Links().match->GetSnapshot();
    TakeEngineLevel(gm, s, w->cellX, w->cellY);
    TakeEngineLevel(gm, s, x, y);
  }
  ControllerFields::CardRules(gm).trackedPointSingle = {static_cast<float>(x), static_cast<float>(y)};
  if (const platform::Ref<platform::GameObject>& token = gm.CardRules().cellMarkerObject) {
    const platform::Vector3 at = token->transform()->position();
    token->transform()->set_position(
        {gm.Geometry().cellSize * static_cast<float>(x), at.y, gm.Geometry().cellSize * static_cast<float>(y)});
  }
  co_yield game::GameManager::RoutineSteps::WorkerMoveRoutine(gm, player, worker, static_cast<float>(x), static_cast<float>(y));
  // The rules engine has handed the turn on: the holder's turn ends here.
  if (RulesPlayer(gm) == player + 1) co_return;
  ControllerFields::Busy(gm)[BusyFlag::cardActionBusy] = false;
  ControllerFields::CardRules(gm).rulesPassedTurn = true;
  gm.HandleCellSelection(player, worker, x, y, 0, 0, false);
}

}  // namespace game::token_shift
