// The generators of the phases that are not plain move or build phases. The
// worker placement is the one every game needs.
#include <algorithm>
#include <array>

#include "classlib/errors.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rules {

namespace {
// Fills the list of legal actions for placements, removals, swaps, marker and token moves and
// other special phases. The generators read the board words, worker rows, flags and records, and
// append pooled actions without playing them. An action's position key is derived from PositionKey
// by XOR: terms that cease to hold are XORed out and new ones in, usually with the change of side.
// Methods with a test argument can instead answer whether a choice exists, stopping at the first
// one and adding nothing. The order of appending matters, because moves are also played by their
// index in the list.
std::size_t U(int v) { return static_cast<std::size_t>(v); }

// The cells no worker stands on, one bit per cell.
unsigned FreeOfWorkers(const std::array<int, KeyTables::kCells>& cells) {
  unsigned taken = 0;
  int c = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i workerBits = _mm_set1_epi32(CellCodec::kWorkerOwnerMask);
  for (; c + 4 <= KeyTables::kCells; c += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells.data() + c));
    const __m128i empty = _mm_cmpeq_epi32(_mm_and_si128(v, workerBits), zero);
    // The comparison sets a lane where the cell has no worker, so the four sign bits are inverted
    // to mean taken and shifted to cell c. For c = 8, a worker on cell 10 sets bit 2 of the group
    // and so bit 10 of the mask.
    taken |= static_cast<unsigned>(~_mm_movemask_ps(_mm_castsi128_ps(empty)) & 0xF) << c;
  }
#endif
  // Finishes the cells that do not fill a group of four, or does the whole board where SSE2 is
  // absent. With 25 cells the vector loop ends at 24 and one cell is left.
  for (; c < KeyTables::kCells; ++c) {
    taken |= static_cast<unsigned>(CellCodec::HasWorker(cells[U(c)])) << c;
  }
  // Inverting also sets the bits above the board, so they must be cut off; otherwise callers that
  // walk the mask would place workers on cells that do not exist.
  return ~taken & ((1u << KeyTables::kCells) - 1);
}
}  // namespace

void GameState::AddPlacements(int p) {
  const PowerDefinition& d = PowerOf(p);
  const KeyTables& keys = *Keys;
  // The turn change is the same for all placements, so it goes into the base once and each action
  // adds just its worker term.
  const std::int64_t base = PositionKey ^ SideToggle();
  const std::int64_t* workerKeys = keys.WorkerKeys[U(CurrentPlayer)].data();
  auto place = [&](int c) {
    legalActions_.push_back(Pool().Make<PlaceWorkerAction>(base ^ workerKeys[c], c, nullptr));
  };
  auto free = [&](int c) { return !CellCodec::HasWorker(Cells[U(c)]); };
  const WorkerRow& row = WorkerCells[U(p)];
  int second = d.SecondFlags();
  if ((second & (second_flags::kEdgePlacement | second_flags::kOppositeEdges)) != 0) {
    // For opposite edges the first worker's cell restricts the second. While row[0] is still -1,
    // or with plain edge placement, q is -1 and an edge cell needs only to be free.
    int q = (second & second_flags::kOppositeEdges) != 0 ? row[0] : -1;
    for (int c = 0; c < KeyTables::kCells; ++c) {
      if (!free(c) || !BoardTables::IsEdge[U(c)]) continue;
      if (q != -1 && !BoardTables::OppositeEdge[U(q)][U(c)]) continue;
      place(c);
    }
    return;
  }
  if (d.Id() == PowerId::SWARM) {
    // From the third worker on, each must stand beside a partner: slot 2 gives n & 1 = 0 and looks
    // around row[0], slot 3 looks around row[1]. The first two workers use the general rule below.
    int n = row.FirstFree();
    if (n >= 2) {
      bool placed = false;
      for (int c : BoardTables::Neighbours[U(row[n & 1])]) {
        if (free(c)) {
          place(c);
          placed = true;
        }
      }
      // A partner boxed in leaves the worker free to go anywhere, rather than
      // leaving the player nothing but resigning.
      if (placed) return;
    }
  }
  // The free cells as a mask first: which cells hold a worker varies from
  // set-up to set-up, so a test per cell is hard to predict.
  for (unsigned rest = FreeOfWorkers(Cells); rest != 0; rest &= rest - 1) place(__builtin_ctz(rest));
}

// Gives the placement cells as a mask when no special rule applies. False means that AddPlacements
// must be asked, not that there is no cell, and cells is then left unset. The conditions must stay
// in step with that method: a SWARM player with two workers down gets false even if the partner is
// boxed in and the full list would hold all free cells.
bool GameState::FreePlacementCells(int p, unsigned& cells) const {
  // The cases of AddPlacements before its last loop.
  const PowerDefinition& d = PowerOf(p);
  if ((d.SecondFlags() & (second_flags::kEdgePlacement | second_flags::kOppositeEdges)) != 0) return false;
  if (d.Id() == PowerId::SWARM && WorkerCells[U(p)].FirstFree() >= 2) return false;
  cells = FreeOfWorkers(Cells);
  return true;
}

}  // namespace rules

namespace rules {

namespace {
std::size_t V(int v) { return static_cast<std::size_t>(v); }

constexpr const char* kSwapPrefix = "swap ";
constexpr const char* kSwapMiddle = " with ";
constexpr const char* kSwapClose = "";

// Turns an absent record into an error naming the player, so callers can use the reference without
// a null test.
const std::vector<int>& RecordOf(const GameState& s, int player) {
  const std::vector<int>* r = s.Record(player);
  if (r == nullptr) {
    throw classlib::NullReferenceError("player " + std::to_string(player) + " has no record");
  }
  return *r;
}
}  // namespace

// Works from the player's record: entry 0 is the player whose side key comes in, entry 1 the code
// of the phase to go to, entry 2 the cell whose neighbours are offered. A record that is too short
// throws through at().
void GameState::AddReturnPlacements(int p) {
  const std::vector<int>& r = RecordOf(*this, p);
  const TurnPhase& ph = TurnPhase::ByCode(r.at(1));
  const KeyTables& keys = *Keys;
  // If entry 0 is p itself the two side keys cancel and the key keeps the same side to move.
  const std::int64_t b = keys.SideKeys.at(V(p)) ^ keys.SideKeys.at(V(r.at(0)));
  // Going on without placing anything comes first, so the list is not empty even when no neighbour
  // qualifies.
  legalActions_.push_back(Pool().Make<SetPhaseAction>(PositionKey ^ b, &ph));
  for (int v : BoardTables::Neighbours.at(V(r.at(2)))) {
    int w = Cells[V(v)];
    // The low three bits hold the height, domes included, so only bare ground-level cells pass.
    if (CellCodec::HasWorker(w) || (w & 7) != 0 || TokenBlocksFor(p, v, true, false)) continue;
    legalActions_.push_back(Pool().Make<PlaceWorkerAction>(
        PositionKey ^ keys.WorkerKeys[V(CurrentPlayer)][V(v)] ^ b, v, &ph));
  }
}

// Ending the turn is offered in any case; a negative o leaves it as the sole entry. Heights 1 to 3
// can be lowered: 0 has no block, and 4 or more carries a dome.
void GameState::AddLowerNextToOther(int p, int o) {
  AddEndTurnAction();
  if (o < 0) return;
  for (int c : BoardTables::Neighbours[V(o)]) {
    int w = Cells[V(c)];
    int h = w & 7;
    if (h < 1 || h > 3 || CellCodec::HasWorker(w) || TokenBlocks(p, c)) continue;
    legalActions_.push_back(
        Pool().Make<LowerBlockAction>(LowerKey(c, true), c, &PhaseById(PhaseId::END_TURN)));
  }
}

// Looks for occupied, undomed cells of height 1 to 3 beside p's workers, leaving out those with
// p's own token. With test set it returns true at the first hit; when listing it returns false
// even if actions were added, so the result means something only for a test.
bool GameState::AddLowerUnderWorkers(int p, bool test) {
  const KeyTables& keys = *Keys;
  for (int w : WorkerCells[V(p)]) {
    if (w < 0) continue;
    for (int c : BoardTables::Neighbours[V(w)]) {
      int word = Cells[V(c)];
      int h = word & 7;
      if (!CellCodec::HasWorker(word) || h < 1 || h > 3) continue;
      if (CellCodec::TokenOwner(word) == p || TokenBlocks(p, c)) continue;
      if (test) return true;
      std::int64_t key = PositionKey ^ keys.CellKeys[V(h)][V(c)] ^ keys.CellKeys[0][V(c)] ^ SideToggle();
      legalActions_.push_back(Pool().Make<LowerBlockAction>(key, c, &PhaseById(PhaseId::END_TURN)));
    }
  }
  return false;
}

void GameState::AddMarkerPlacements(int p, int a) {
  AddEndTurnAction();
  if (a < 0) return;
  const KeyTables& keys = *Keys;
  int v = Counter(p);
  // A counter of 31 stands for a marker not yet on the board. The action then gets -1 as its
  // origin, and no old token key is XORed out below.
  int o = v == 31 ? -1 : v;
  std::int64_t b = PositionKey ^ SideToggle() ^ (v != 31 ? keys.TokenKeys[V(p)].at(V(v)) : 0);
  for (int n : BoardTables::Neighbours[V(a)]) {
    int w = Cells[V(n)];
    if (CellCodec::IsDomed(w) || CellCodec::HasWorker(w) || CellCodec::HasToken(w)) continue;
    legalActions_.push_back(Pool().Make<PlaceMarkerAction>(b ^ keys.TokenKeys[V(p)][V(n)], o, n,
                                                          &PhaseById(PhaseId::END_TURN)));
  }
}

// Moves p's marker to a neighbouring cell and takes along a worker standing on it, so the key
// moves both terms. Unlike AddMarkerPlacements, it needs the marker to be on the board and throws
// if it is not.
void GameState::AddMarkerShifts(int p) {
  AddEndTurnAction();
  const KeyTables& keys = *Keys;
  int m = Counter(p);
  if (m >= KeyTables::kCells) {
    throw classlib::IndexOutOfRangeError("the marker cell of player " + std::to_string(p) + " is not set");
  }
  int w = CellCodec::WorkerOwner(Cells[V(m)]);
  // The target may be no higher than the marker's own cell, and never above 2: from height 1 it
  // can go to 0 or 1, from height 3 to at most 2. Domed cells have values of 4 or more, so this
  // bound shuts them out too.
  int e = std::min(2, HeightAt(m));
  std::int64_t b = PositionKey ^ SideToggle() ^ keys.TokenKeys[V(p)][V(m)] ^
                   (w != 0 ? keys.WorkerKeys[V(w)][V(m)] : 0);
  const TargetList& list = Holds(p, PowerId::BEACON) ? BoardTables::OrthogonalNeighbours[V(m)]
                                                     : BoardTables::Neighbours[V(m)];
  for (int n : list) {
    int word = Cells[V(n)];
    if ((word & 7) > e || CellCodec::HasWorker(word) || CellCodec::HasToken(word)) continue;
    std::int64_t key = b ^ keys.TokenKeys[V(p)][V(n)] ^ (w != 0 ? keys.WorkerKeys[V(w)][V(n)] : 0);
    legalActions_.push_back(Pool().Make<ShiftMarkerAction>(key, m, n, &PhaseById(PhaseId::END_TURN)));
  }
}

void GameState::AddSharedTokenMoves(int p) {
  const KeyTables& keys = *Keys;
  // The position is kept in a bit field of PlayerFlags[0], the entry for the game rather than for
  // a player. The field could hold more than the nine valid values, hence the check before it is
  // used as an index.
  int t = (PlayerFlags[0] & game_flags::kSharedTokenField) >> game_flags::kSharedTokenShift;
  if (t > 8) throw classlib::IndexOutOfRangeError("shared token position " + std::to_string(t));
  // The token position (a direction, 8 the centre) indexes the key rows as
  // a cell, as the established keys do.
  std::int64_t b = PositionKey ^ SideToggle() ^ keys.TokenKeys[V(CurrentPlayer)][V(t)];
  const TurnPhase* end = &PhaseById(PhaseId::END_TURN);
  auto add = [&](int x) {
    legalActions_.push_back(Pool().Make<MoveSharedTokenAction>(b ^ keys.TokenKeys[V(p)][V(x)], x, end));
  };
  switch (PowerIdOf(p)) {
    case PowerId::SQUALL:
      AddEndTurnAction();
      for (int x : BoardTables::SideDirections[V(t)]) add(x);
      break;
    case PowerId::BREEZE:
      AddEndTurnAction();
      // From the centre the token can go in any direction; from a direction it can only come back
      // to the centre.
      if (t == 8) {
        for (int x = 0; x < 8; ++x) add(x);
      } else {
        add(8);
      }
      break;
    case PowerId::GALE:
      // No end of turn is added for this power, unlike the two cases above.
      for (int x = 0; x < 8; ++x) add(x);
      break;
    default:
      break;
  }
}

// Lists steps for the opponents' workers, with p as the player who moves them. SetMoveOptions
// overwrites shared state, so it has to run for each opponent just before that opponent's steps
// are generated.
void GameState::AddOpposingWorkerMoves(int p) {
  if (PassAllowed(p)) {
    AddPassAction(p);
  } else {
    AddEndTurnAction();
  }
  const TurnPhase* q = &PhaseById(PhaseId::MOVE);
  int first = 1;
  // Under the step-up duty the opponents are probed first. If one has a step up, the checked phase
  // is used and listing starts with that opponent, since those before it had none: with p = 1, if
  // 2 cannot climb and 3 can, first is 3. If nobody can, all opponents are listed under the
  // extra-move phase.
  if ((PlayerFlags[V(p)] & player_flags::kMustStepUp) != 0) {
    int found = -1;
    for (int j = 1; j <= PlayerCount; ++j) {
      if (j == p) continue;
      ClimbTestPlayer = j;
      SetMoveOptions(j, InterruptFlags(p, j), PhaseById(PhaseId::MOVE));
      if (MoveOptions.MustStepUp) {
        found = j;
        break;
      }
    }
    // The probe leaves the last opponent tried in this field, so it is set back to p before any
    // steps are generated.
    ClimbTestPlayer = p;
    if (found > 0) {
      q = &PhaseById(PhaseId::CHECKED_MOVE);
      first = found;
    } else {
      q = &PhaseById(PhaseId::EXTRA_MOVE);
    }
  }
  for (int j = first; j <= PlayerCount; ++j) {
    if (j == p) continue;
    SetMoveOptions(j, InterruptFlags(p, j), *q);
    for (int c : WorkerCells[V(j)]) {
      if (c < 0 || TokenBlocks(p, c)) continue;
      // The holder then builds beside the worker it moved, and that build
      // ends the turn: from the ordinary build phase it would lead here
      // again, and the holder would keep the turn without end.
      GenerateWorkerSteps(p, c, PhaseById(PhaseId::LAST_BUILD));
    }
  }
}

// Collects the swaps of p's first two workers with two workers of one opponent who has none beside
// p's workers, blocked cells aside. With first set it returns 1 at the first such opponent and
// writes nothing to out. Writes are not bounds-checked, so kMaxSwaps must cover both orders of
// every pair: an opponent with three open workers can give six entries.
int GameState::ListSwaps(int p, std::array<SwapChoice, kMaxSwaps>& out, bool first) const {
  const WorkerRow& own = WorkerCells[V(p)];
  if (own.size() < 2 || own[0] < 0 || own[1] < 0) return 0;
  int adjacent = 0;
  for (int w : own) {
    if (w < 0) continue;
    for (int n : BoardTables::Neighbours[V(w)]) {
      // One bit per owner. Empty cells set bit 0, which does no harm because the players are
      // numbered from 1.
      if (!TokenBlocks(p, n)) adjacent |= 1 << CellCodec::WorkerOwner(Cells[V(n)]);
    }
  }
  // Tells whether p's two workers are interchangeable. If the two targets are as well, exchanging
  // them leads to the same position, so one order is enough; otherwise the reversed order is
  // listed too. For targets 3 and 20 that means either 3, 20 alone or also 20, 3.
  bool pair = !CarriedFlagsDiffer(own[0], own[1]) &&
              (PlayerFlags[V(p)] & player_flags::kStepUpByHolder) == 0;
  int s = 0;
  for (int j = 1; j <= PlayerCount; ++j) {
    if (j == p || (adjacent & (1 << j)) != 0) continue;
    int cells[WorkerRow::kCapacity];
    int count = 0;
    for (int o : WorkerCells[V(j)]) {
      if (o >= 0 && !TokenBlocks(p, o)) cells[count++] = o;
    }
    if (count < 2) continue;
    if (first) return 1;
    for (int i = 0; i < count; ++i) {
      for (int k = i + 1; k < count; ++k) {
        out[V(s++)] = {static_cast<std::int8_t>(j), static_cast<std::int8_t>(cells[i]),
                       static_cast<std::int8_t>(cells[k])};
        if (!(pair && !CarriedFlagsDiffer(cells[i], cells[k]))) {
          out[V(s++)] = {static_cast<std::int8_t>(j), static_cast<std::int8_t>(cells[k]),
                         static_cast<std::int8_t>(cells[i])};
        }
      }
    }
  }
  return s;
}

// The index in ListSwaps becomes the action's sequence number, so changing the order there
// renumbers the swaps.
bool GameState::AddSwaps(int p, bool test) {
  std::array<SwapChoice, kMaxSwaps> swaps;
  const int n = ListSwaps(p, swaps, test);
  if (test) return n > 0;
  for (int i = 0; i < n; ++i) {
    const SwapChoice& c = swaps[V(i)];
    AddSwapAction(p, c.partner, i, c.first, c.second);
  }
  return false;
}

// The first worker is paired with firstTarget and the second with secondTarget. The origins are
// read from the current row, so the text has to be made before the swap is played.
std::string GameState::SwapText(int player, int firstTarget, int secondTarget) const {
  const int first = WorkerCells[V(player)][0];
  const int second = WorkerCells[V(player)][1];
  return kSwapPrefix + CellName(first) + texts::kStepSeparator + CellName(second) + kSwapMiddle +
         CellName(firstTarget) + texts::kStepSeparator + CellName(secondTarget) + kSwapClose;
}

// Takes four workers off their cells and puts each pair on the other's. XOR ignores order, so
// exchanging the two targets gives the same key; such swaps differ only in their text, sequence
// and target order.
std::int64_t GameState::SwapKey(int player, int partner, int firstTarget, int secondTarget) const {
  const KeyTables& keys = *Keys;
  const int first = WorkerCells[V(player)][0];
  const int second = WorkerCells[V(player)][1];
  // The arrival terms use the cell-key rows of the player numbers, as the
  // established keys do.
  return PositionKey ^ keys.WorkerKeys[V(player)][V(first)] ^ keys.CellKeys[V(player)][V(firstTarget)] ^
         keys.WorkerKeys[V(player)][V(second)] ^ keys.CellKeys[V(player)][V(secondTarget)] ^
         keys.WorkerKeys[V(partner)][V(firstTarget)] ^ keys.CellKeys[V(partner)][V(first)] ^
         keys.WorkerKeys[V(partner)][V(secondTarget)] ^ keys.CellKeys[V(partner)][V(second)] ^ SideToggle();
}

void GameState::AddSwapAction(int player, int partner, int sequence, int firstTarget, int secondTarget) {
  legalActions_.push_back(Pool().Make<SwapWorkersAction>(SwapKey(player, partner, firstTarget, secondTarget),
                                                         sequence, SwapText(player, firstTarget, secondTarget),
                                                         firstTarget, secondTarget));
}

bool GameState::AddRemoveHighNeighbour(int p, bool test) {
  const KeyTables& keys = *Keys;
  for (int w : WorkerCells[V(p)]) {
    if (w < 0) continue;
    int hw = HeightAt(w);
    // The victim must stand exactly two levels higher: 0 reaches 2 and 1 reaches 3. From 2 the sum
    // would be 4, which is a dome and not a level.
    if (hw > 1) continue;
    for (int e : BoardTables::Neighbours[V(w)]) {
      if (HeightAt(e) != hw + 2) continue;
      int o = WorkerOwnerAt(e);
      if (o == 0 || o == p || TokenBlocks(p, e)) continue;
      if (test) return true;
      std::int64_t key = PositionKey ^ keys.WorkerKeys[V(o)][V(e)] ^ keys.SideKeys[V(p)] ^
                         keys.SideKeys[V(NextPlayer())];
      legalActions_.push_back(
          Pool().Make<RemoveHighWorkerAction>(key, e, &PhaseById(PhaseId::END_TURN)));
    }
  }
  return false;
}

// Owner and slot are read from the cell's word, so c must hold a worker. Pass toggle only when the
// removal gives up the turn; without it the key keeps the same side to move.
void GameState::AddRemoveWorkerAction(int p, int c, bool toggle, const TurnPhase& ph) {
  const KeyTables& keys = *Keys;
  int word = Cells[V(c)];
  int o = CellCodec::WorkerOwner(word);
  int i = CellCodec::WorkerSlot(word);
  // The slot keys stand for the removed worker, as the established keys do.
  std::int64_t key = PositionKey ^ keys.WorkerSlotKeys.at(V(o)).at(V(i)) ^
                     (toggle ? keys.SideKeys[V(p)] ^ keys.SideKeys[V(NextPlayer())] : 0);
  legalActions_.push_back(Pool().Make<RemovalAction>(key, c, &ph));
}

void GameState::AddWorkerRemovals(int p) {
  // A player's own workers can be removed too in a three-player game, or when anyone, p included,
  // holds one of the three powers below.
  bool own = PlayerCount == 3;
  for (int i = 1; i <= PlayerCount; ++i) {
    const PowerId id = PowerIdOf(i);
    if (id == PowerId::UPDRAFT || id == PowerId::DRILL || id == PowerId::LODESTONE) own = true;
  }
  bool endTurn = true;
  if (Holds(p, PowerId::DROUGHT)) {
    const std::vector<int>* r = Record(p);
    // DROUGHT removes in two stages. With no record yet, the player may end the turn or give up an
    // own worker, keeping the turn for the next removal. Once the record has an entry, only
    // opponents' workers are listed, even with three players, and ending the turn is not offered.
    if (r == nullptr || r->empty()) {
      AddEndTurnAction();
      for (int c : WorkerCells[V(p)]) {
        if (c != -1 && !TokenBlocks(p, c)) {
          AddRemoveWorkerAction(p, c, false, PhaseById(PhaseId::REMOVE_ANY_WORKER));
        }
      }
      return;
    }
    own = false;
    endTurn = false;
  }
  if (endTurn) AddEndTurnAction();
  for (int j = 1; j <= PlayerCount; ++j) {
    if (j == p && !own) continue;
    for (int c : WorkerCells[V(j)]) {
      if (c != -1 && !TokenBlocks(p, c)) {
        AddRemoveWorkerAction(p, c, true, PhaseById(PhaseId::END_TURN));
      }
    }
  }
}

// Offers the free cells of the lowest level that has any: cells of height 1 appear only if every
// ground cell has a worker, a token or blocks on it. Domed cells are not reached, and if levels 0
// to 3 are all full nothing is added.
void GameState::AddLowestTokenPlacements() {
  const KeyTables& keys = *Keys;
  for (int level = 0; level < 4; ++level) {
    bool any = false;
    for (int c = 0; c < KeyTables::kCells; ++c) {
      int w = Cells[V(c)];
      if ((w & 7) != level || CellCodec::HasWorker(w) || CellCodec::HasToken(w)) continue;
      any = true;
      legalActions_.push_back(Pool().Make<PlaceTokenAction>(
          PositionKey ^ SideToggle() ^ keys.TokenKeys[V(CurrentPlayer)][V(c)], c,
          &PhaseById(PhaseId::END_TURN)));
    }
    if (any) return;
  }
}

// Moves a dome from a neighbour onto cell c. A dome adds 4 to the height, so a neighbour at 6 and
// a target at 1 become 2 and 5 in the key. A target that already has a dome gives false, and so
// does listing mode.
bool GameState::AddDomeMoves(bool test, int c) {
  if (c < 0 || c >= KeyTables::kCells) {
    throw classlib::IndexOutOfRangeError("dome target cell " + std::to_string(c));
  }
  const KeyTables& keys = *Keys;
  int s = HeightAt(c);
  if (s >= 4) return false;
  for (int n : BoardTables::Neighbours[V(c)]) {
    int u = HeightAt(n);
    // Passes over undomed cells and also the value 4, a dome standing on bare ground.
    if (u < 5) continue;
    if (test) return true;
    std::int64_t key = PositionKey ^ keys.CellKeys[V(s)][V(c)] ^ keys.CellKeys[V(s + 4)][V(c)] ^
                       keys.CellKeys[V(u)][V(n)] ^ keys.CellKeys[V(u - 4)][V(n)];
    legalActions_.push_back(Pool().Make<RemovalAction>(key, n, &PhaseById(PhaseId::BUILD)));
  }
  return false;
}

void GameState::AddNearTokenPlacements(int p) {
  AddEndTurnAction();
  int a = ActiveCell;
  if (a < 0) return;
  // Packs worker slot and player into one key row: slot 0 of player 2 gives 2, slot 2 of player 3
  // gives 11. A fourth worker's slot gives at least 13 and throws.
  int code = 4 * CellCodec::WorkerSlot(Cells[V(a)]) + p;
  if (code >= 12) throw classlib::IndexOutOfRangeError("token code " + std::to_string(code));
  const KeyTables& keys = *Keys;
  for (int g : BoardTables::Neighbours[V(a)]) {
    if (CellIsBlocked(p, g) || CellCodec::HasToken(Cells[V(g)])) continue;
    legalActions_.push_back(Pool().Make<PlaceTokenAction>(
        PositionKey ^ SideToggle() ^ keys.TokenKeys[V(code)][V(g)], g, &PhaseById(PhaseId::END_TURN)));
  }
}

// Moves opposing workers that stand beside p's workers to free special cells. The local array has
// room for four, so the table of special cells must not grow beyond that.
bool GameState::AddSpecialCellMoves(int p, bool test) {
  int free[4];
  int freeCount = 0;
  for (int cell : BoardTables::SpecialCells) {
    int w = Cells[V(cell)];
    if (CellCodec::HasWorker(w) || CellCodec::IsDomed(w) || TokenBlocks(p, cell)) continue;
    free[freeCount++] = cell;
  }
  if (freeCount == 0) return false;
  const std::vector<int>* record = Record(p);
  // The first record entry is a bit set of workers that may not be chosen, five bits per player:
  // slot 1 of player 2 is bit 6. No record means no exclusions.
  int r = record != nullptr && !record->empty() ? (*record)[0] : 0;
  int seen = 0;
  std::vector<int> candidates;
  for (int w : WorkerCells[V(p)]) {
    if (w < 0) continue;
    for (int n : BoardTables::Neighbours[V(w)]) {
      // A cell next to two of p's workers is looked at once, which keeps its moves from being
      // listed twice.
      if ((seen & (1 << n)) != 0) continue;
      seen |= 1 << n;
      int word = Cells[V(n)];
      int owner = CellCodec::WorkerOwner(word);
      if (owner == 0 || owner == p || TokenBlocks(p, n)) continue;
      if ((r & (1 << (5 * (owner - 1) + CellCodec::WorkerSlot(word)))) != 0) continue;
      if (test) return true;
      candidates.push_back(n);
    }
  }
  if (candidates.empty() || test) return false;
  // Candidates are taken last found first, and each is paired with the free cells in table order.
  // Turning this loop round would change the index of the moves.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    for (int i = 0; i < freeCount; ++i) {
      AddMoveAction(*it, free[i], false, true, &PhaseById(PhaseId::LEAD_MOVE));
    }
  }
  return false;
}

}  // namespace rules
