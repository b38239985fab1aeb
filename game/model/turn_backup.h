#pragma once
// The turn backup, with the backups of the marker lists, the turn switches,
// the seats and the card state: the state at the start of the current turn, taken by SaveTurnState and put back
// by RestoreTurnState. Each member is the saved part of its live group, so a
// save and a restore are plain struct copies.
#include <vector>

#include "game/model/card_rule_state.h"
#include "game/model/marker_lists.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_switches.h"

namespace game {

struct TurnBackup {
  // One entry per player, whatever the number of players.
  std::vector<bool> computerFlags;
  MarkerLists markers;
  TurnSwitchesSaved turnSwitches;
  SeatsSaved seats = {kNone};  // backupLocalPlayer starts at -1
  bool moveDecisionOpen = false;
  bool buildDecisionOpen = false;
  CardRuleSaved cardRules;
  SecondKindSaved secondKind;
  // Set by the first save of a match; a restore before it changes nothing.
  bool taken = false;

  // The match reset resets each backup with its live field; the backup's
  // local seat and the computer flags are left alone.
  void ResetForMatch() {
    markers.ResetForMatch();
    turnSwitches.ResetForMatch();
    moveDecisionOpen = false;
    buildDecisionOpen = false;
    cardRules.ResetForMatch();
    taken = false;
  }
};

}  // namespace game
