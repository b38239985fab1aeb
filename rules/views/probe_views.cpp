#include "rules/views/probe_views.h"

#include <string>

#include "classlib/errors.h"
#include "rules/board/board_tables.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
std::size_t U(int v) { return static_cast<std::size_t>(v); }
}  // namespace

LinkClaimView::LinkClaimView(GameState* state, int player) : PlayerView(state, player) {
  Other = state->LinkClaimant(player);
  if (Other < 1) {
    throw classlib::NullReferenceError("no player claims a link on player " + std::to_string(player));
  }
  const std::vector<int>* record = state->Record(Other);
  if (record == nullptr) {
    throw classlib::NullReferenceError("player " + std::to_string(Other) + " has no link claim record");
  }
  if (record->empty()) {
    throw classlib::IndexOutOfRangeError("the link claim record of player " + std::to_string(Other) +
                                         " is empty");
  }
  const int c = (*record)[0];
  OwnSlot = c & 7;
  OtherSlot = (c >> 3) & 7;
  HighEntry = static_cast<unsigned>(c) > 7u;
}

void LinkClaimView::PrepareCopy(GameState& copy) {
  copy.PlayerFlags[U(Player)] ^= GameState::kProbePending;
}

namespace {
// The worker of the slot; the checked lookup (and its error) only off the row.
int SlotCell(const WorkerRow& row, int slot) { return slot >= 0 && slot < row.size() ? row[slot] : row.At(slot); }
}  // namespace

bool LinkClaimView::GoalReached(const GameState& s) const {
  const int a = SlotCell(s.WorkerCells[U(Other)], OtherSlot);
  const int b = SlotCell(s.WorkerCells[U(Player)], OwnSlot);
  if (a == -1 || b == -1) return false;
  return BoardTables::Adjacent[U(b)][U(a)];
}

int StepUpView::ProbeMode(const PowerDefinition& d) const {
  if (d.Id() == 60 || d.Id() == 86) return 1;
  const int m = PlayerView::ProbeMode(d);
  return m == 7 || m == 6 ? 1 : m;
}

}  // namespace rules
