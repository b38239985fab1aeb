// Small tests on the cell word and the players' powers, shared by the
// generators, the application and the evaluator, and the generators of the
// phases whose actions come from a player's token record.
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
// A -1 entry would become a huge index here, so "none" has to be ruled out before the call.
std::size_t U(int v) { return static_cast<std::size_t>(v); }
}  // namespace

// The power of the token's owner decides, not that of the player asking. A cell without a token
// never blocks.
bool GameState::TokenBlocksFor(int player, int cell, bool stepTest, bool actionTest) const {
  int owner = CellCodec::TokenOwner(Cells[U(cell)]);
  if (owner == 0) return false;
  switch (Powers[U(owner)]->Id()) {
    case PowerId::LANTERN:
      return player != owner;
    case PowerId::BEACON:
      // Blocks the other players in every test, but its owner only outside the step test.
      return player != owner || !stepTest;
    case PowerId::FLARE:
      return actionTest;
    case PowerId::OWL:
    case PowerId::MARTEN:
      return stepTest && player != owner;
    case PowerId::GECKO:
      return true;
    default:
      return false;
  }
}

// A worker of any owner blocks, the player's own included; the token rules are asked only when no
// worker stands there.
bool GameState::CellIsBlocked(int player, int cell) const {
  if ((Cells[U(cell)] & CellCodec::kWorkerOwnerMask) != 0) return true;
  return IsTokenObstacle(player, cell);
}

// Gives the slot, 0 or 1, of the token that is not on the board, or -1 when both lie where the
// record says. Equal entries count as slot 1 missing. With the record {7, 12}, player 1's token on
// 7 and none of theirs on 12, the result is 1.
int GameState::TokenPairState(int player) const {
  const std::vector<int>& r = *PlayerRecords[U(player)];
  if (r.at(0) == r.at(1)) return 1;
  if (CellCodec::TokenOwner(Cells[U(r[0])]) != player) return 0;
  if (CellCodec::TokenOwner(Cells[U(r[1])]) == player) return -1;
  return 1;
}

std::int64_t GameState::SideToggle() const {
  // The next player as NextPlayer finds it when the seat after this one is
  // still in the game (the common case), without the call.
  const int c = CurrentPlayer;
  int next = c >= PlayerCount ? 1 : c + 1;
  if (PlayerCount < 1 || (PlayerFlags[U(next)] & kEliminated) != 0) next = NextPlayer();
  // XOR is its own inverse: the first key takes the current side out of the position key, the
  // second puts the next one in.
  return Keys->SideKeys[U(c)] ^ Keys->SideKeys[U(next)];
}

// Computes the key of the position after the placement without changing the state. Nothing is
// taken out for the worker, as it comes from no cell.
std::int64_t GameState::PlacementKey(int cell, bool passTurn) const {
  std::int64_t k = PositionKey ^ Keys->WorkerKeys[U(CurrentPlayer)][U(cell)];
  if (passTurn) k ^= SideToggle();
  return k;
}

void GameState::AddPhaseAction(bool passTurn, const TurnPhase& next) {
  std::int64_t key = PositionKey;
  if (passTurn) key ^= SideToggle();
  legalActions_.push_back(Pool().Make<SetPhaseAction>(key, &next));
}

// Ending the turn is offered first, so the player has an action even when both tokens already lie
// on the board or no cell is free.
void GameState::AddTokenPlacements(int p) {
  AddEndTurnAction();
  if (TokenPairState(p) == -1) return;
  const KeyTables& keys = *Keys;
  for (int cell = 0; cell < KeyTables::kCells; ++cell) {
    if (CellCodec::HasToken(Cells[U(cell)]) || CellIsBlocked(p, cell)) continue;
    // Only the next player's side key enters this key.
    std::int64_t key = PositionKey ^ keys.SideKeys[U(NextPlayer())] ^
                       keys.TokenKeys[U(CurrentPlayer)][U(cell)];
    legalActions_.push_back(
        Pool().Make<PlaceTokenAction>(key, cell, &PhaseById(PhaseId::END_TURN)));
  }
}

// Works out the key change of each optional effect once, so that AddChoicePairActions can combine
// them by XOR. That method reads a change of 0 as "not available".
GameState::ChoiceKeys GameState::ChoicePairKeys(int p) const {
  const std::vector<int>& r = *PlayerRecords[U(p)];
  const KeyTables& keys = *Keys;
  ChoiceKeys out;
  int c2 = r.at(2);
  if (c2 >= 0) {
    int w = Cells[U(c2)];
    int h = CellCodec::Height(w);
    // The low four bits of the token field are owner + 4 * slot, so p + 8 means player p's token
    // in slot 2. The mask drops the flags above them. Height must be at least 1 because the change
    // looks up the key for h - 1.
    if (h >= 1 && (CellCodec::TokenField(w) & 0xF) == p + 8) {
      out.lower = keys.CellKeys[U(h)][U(c2)] ^ keys.CellKeys[U(h - 1)][U(c2)] ^ keys.TokenKeys[U(p + 8)][U(c2)];
    }
  }
  for (int k = 0; k < 2; ++k) {
    int cell = r.at(U(k));
    int worker = WorkerCells[U(p)][k];
    // The recorded cell may have changed since: the return needs the player's own token of slot k
    // still there, no worker on it, and worker k on the board.
    if (cell >= 0 && worker >= 0 && (Cells[U(cell)] & CellCodec::kWorkerOwnerMask) == 0 &&
        (CellCodec::TokenField(Cells[U(cell)]) & 0xF) == p + 4 * k) {
      // Moves the worker's key from its present cell to the token's cell and removes the token.
      out.returns[U(k)] = keys.WorkerKeys[U(p)][U(cell)] ^ keys.WorkerKeys[U(p)][U(worker)] ^
                          keys.TokenKeys[U(p + 4 * k)][U(cell)];
    }
  }
  return out;
}

// Adds one action per combination of the available effects, from one up to eight. False comes
// first, so the first action added changes nothing.
void GameState::AddChoicePairActions(int p) {
  const ChoiceKeys keys = ChoicePairKeys(p);
  for (bool a : {false, true}) {
    if (a && keys.returns[0] == 0) continue;
    for (bool b : {false, true}) {
      if (b && keys.returns[1] == 0) continue;
      for (bool d : {false, true}) {
        if (d && keys.lower == 0) continue;
        std::int64_t key = PositionKey ^ (a ? keys.returns[0] : 0) ^ (b ? keys.returns[1] : 0) ^
                           (d ? keys.lower : 0);
        legalActions_.push_back(Pool().Make<SwitchChoiceAction>(key, std::array<bool, 2>{a, b}, d));
      }
    }
  }
}

// Entry 3 of the record is the token slot to move and entry 4 its target cell. Going on to the
// build without moving it is offered first, and is the only choice when the target already holds a
// token.
void GameState::AddRecordMoveAction(int p) {
  AddPhaseAction(false, PhaseById(PhaseId::BUILD));
  const std::vector<int>& r = *PlayerRecords[U(p)];
  int k = r.at(3);
  int target = r.at(4);
  if (CellCodec::HasToken(Cells[U(target)])) return;
  int source = r.at(U(k));
  // The token's own four bits: a worker standing on the cell brings its
  // carried flags above them, and the token left there must still go.
  if (source >= 0 && (CellCodec::TokenField(Cells[U(source)]) & 0xF) != p + 4 * k) source = -1;
  std::int64_t key = PositionKey ^ Keys->TokenKeys[U(p + 4 * k)][U(target)];
  // Replaces entry k and drops entries 3 and 4: {7, 12, -1, 1, 18} becomes {7, 18, -1}, with 12 as
  // the source.
  std::vector<int> record = {k == 0 ? target : r[0], k == 1 ? target : r[1], r.at(2)};
  legalActions_.push_back(Pool().Make<MarkerSetupAction>(key, source, target, k, std::move(record),
                                                        &PhaseById(PhaseId::BUILD)));
}

// The counterpart for the token in slot 2, at the end of the turn. Here entry 3 is the target
// cell, not a slot as in AddRecordMoveAction, and entry 2 the present cell.
void GameState::AddRecordReturnAction(int p) {
  AddEndTurnAction();
  const std::vector<int>& r = *PlayerRecords[U(p)];
  int target = r.at(3);
  if (CellCodec::HasToken(Cells[U(target)])) return;
  int source = r.at(2);
  // The token is no longer where the record says, so there is no cell to take it from.
  if (source >= 0 && CellCodec::TokenOwner(Cells[U(source)]) != p) source = -1;
  const KeyTables& keys = *Keys;
  // This action ends the turn, so both side keys enter along with the token's new place.
  std::int64_t key = keys.TokenKeys[U(p + 8)][U(target)] ^ PositionKey ^ keys.SideKeys[U(p)] ^
                     keys.SideKeys[U(NextPlayer())];
  std::vector<int> record = {r.at(0), r.at(1), target};
  legalActions_.push_back(Pool().Make<MarkerSetupAction>(key, source, target, 2, std::move(record),
                                                        &PhaseById(PhaseId::END_TURN)));
}

}  // namespace rules
