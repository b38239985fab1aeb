// The full position evaluation: per player the reach of its workers on cell
// masks, the term of its power, the linked-token option term and its power
// bonus; then, with every player's reach known, the climb and denial terms.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "classlib/errors.h"
#include "match/eval/ai_evaluator.h"
#include "match/eval/eval_tables.h"
#include "rules/cell_masks.h"
#include "rules/flag_words.h"
#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace match {

namespace {

using rules::CellCodec;
using rules::GameState;

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

int WrapAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrapMul(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
int Bit(int cell) { return 1 << cell; }
int PopCount(int mask) { return CountCells(mask); }

// Powers read by the evaluation apart from their cases.
using rules::PowerId;
constexpr PowerId kDefLinkedTokens = PowerId::CHAIN;       // the game option 0x100 power
constexpr PowerId kDefStraightBeacon = PowerId::BEACON;    // its near cells are the straight ones
constexpr PowerId kDefDoubleClimb = PowerId::TIDE;         // the alternative climb table
constexpr PowerId kDefReturnTokens = PowerId::TORTOISE;    // return tokens are extra starts
constexpr PowerId kDefLongMoves = PowerId::THUNDER;        // multi-step moves plus the table scan

constexpr int kPowerUsed = GameState::kPowerFlag;
constexpr int kSlideFlag = rules::player_flags::kSlide;  // player flag: steps slide on
constexpr int kNoValueCell = 0x10000; // cell flag: reachable but worth nothing
constexpr int kNoClimbFlags =
    rules::player_flags::kNoEdgeWin | rules::player_flags::kWinNearHolderOnly;
constexpr int kLinkedTokenOption = rules::game_flags::kLinkedCells;
// The four corners of a 3 by 3 window, from its lowest cell.
constexpr std::array<int, 4> kWindowOffsets = {0, 2, 10, 12};
constexpr int kMaxStarts = rules::WorkerRow::kCapacity + 2;

// Left uninitialised by its owner: ScanPlayer sets every field it and the
// evaluation read (the first startCount entries of the arrays), so a call
// clears no more than it uses.
struct PlayerScratch {
  int reach;
  int startCount;
  std::array<int, kMaxStarts> starts;
  std::array<const rules::CellTargetTable*, kMaxStarts> tables;
  std::array<int, kMaxStarts> startReach;
};

int Level(const GameState& s, int cell) { return CellCodec::Height(s.Cells[U(cell)]); }

bool IsCell(int c) { return c >= 0 && c < 25; }

// Whether the rules' one-step test, for this player under the move options
// just prepared, reduces to the direction ban, a free target and the climb
// limit: none of the options or player flags that add further tests is on.
bool PlainStepTest(const GameState& s, int p, const rules::PowerDefinition& power) {
  const rules::MoveOptionFlags& o = s.GetMoveOptions();
  return !o.StepDownCheck && !o.StepUpCheck && !o.MustStepUp && !o.WorkerBanCheck &&
         (!o.NearBanCheck || (power.ExemptFlags() & rules::exempt_flags::kNearBan) != 0) && (s.PlayerFlags[U(p)] & rules::player_flags::kFlankBan) == 0;
}

// Whether the game word bans a step direction: its field holds one of the
// eight directions (0-7); 8 and above ban none.
bool DirectionBanned(const GameState& s) { return (s.PlayerFlags[0] & rules::game_flags::kSharedTokenField) >> rules::game_flags::kSharedTokenShift <
                                                           rules::game_flags::kNoSharedTokenIndex; }

// CheckStep(p, a, b, kFreeTargetStep) when PlainStepTest holds and
// the target is known to be no dome and not blocked by a token.
int PlainStep(const GameState& s, int a, int b, bool directionBan, bool climbsAny) {
  if (directionBan) {
    int d = rules::BoardTables::DirectionTo[U(a)][U(b)];
    if (d == -1) {
      const int m = rules::BoardTables::CellBetween[U(a)][U(b)];
      if (m != -1) d = rules::BoardTables::DirectionTo[U(a)][U(m)];
    }
    if (d != -1 && (s.PlayerFlags[0] & rules::game_flags::kSharedTokenField) == d << rules::game_flags::kSharedTokenShift) return -1;
  }
  const int t = s.Cells[U(b)];
  if ((t & CellCodec::kWorkerOwnerMask) != 0) return -1;
  if ((t & 7) > (s.Cells[U(a)] & 7) + 1 && !climbsAny) return -1;
  return b;
}

// Per level of a start and set of levels reached from it (bit k: level k),
// the best entry of a climb table over those levels (0 for none; no entry
// is below 0).
using ClimbBestType = std::array<std::array<int, 16>, 4>;
constexpr ClimbBestType BestOfClimbs(const AIEvaluator::ClimbTableType& table) {
  ClimbBestType out{};
  for (std::size_t from = 0; from < 4; ++from) {
    for (std::size_t set = 0; set < 16; ++set) {
      for (std::size_t level = 0; level < 4; ++level) {
        if ((set >> level) & 1) out[from][set] = std::max(out[from][set], table[from][level]);
      }
    }
  }
  return out;
}
constexpr ClimbBestType kClimbBest = BestOfClimbs(AIEvaluator::kClimbValues);
constexpr ClimbBestType kClimbBestAlt = BestOfClimbs(AIEvaluator::kClimbValuesAlt);

struct ScanCounts {
  int options;
  int newCells;
  int cellValueSum;
  int workers;
};

// The board as cell masks, made once per evaluation from the rules' reading
// of the cell words: the plain reach and the climb term read these instead
// of the words.
struct BoardMasks {
  // Undomed cells of each level.
  std::array<int, 4> level;
  // Per level of a start, the cells whose level one step from it may reach.
  std::array<int, 4> climbable;
  int undomed;
  // Neither domed nor holding a worker.
  int free;
  // Not marked as worth nothing.
  int valued;
  int tokens;
  // The rules' reading the masks above come from, which the landing
  // searches read too.
  rules::CellMasks cells;
};

// The value of the given cells, each by its level's value.
inline int LevelValueSum(const BoardMasks& board, int cells, const std::array<int, 4>& levelValues) {
  return CountCells(cells & board.level[0]) * levelValues[0] + CountCells(cells & board.level[1]) * levelValues[1] +
         CountCells(cells & board.level[2]) * levelValues[2] + CountCells(cells & board.level[3]) * levelValues[3];
}

BoardMasks MasksOf(const GameState& s) {
  constexpr int kAll = (1 << 25) - 1;
  static_assert(kNoValueCell == CellCodec::kFlag16);
  BoardMasks m;
  m.cells = rules::CellMasks::Read(s.Cells);
  const int low = m.cells.bit0;
  const int high = m.cells.bit1;
  m.undomed = kAll & ~m.cells.domed;
  m.level = {m.undomed & ~low & ~high, m.undomed & low & ~high, m.undomed & ~low & high, m.undomed & low & high};
  m.climbable = {m.level[0] | m.level[1], m.undomed & ~m.level[3], m.undomed, m.undomed};
  m.free = m.undomed & ~m.cells.workers;
  m.valued = kAll & ~m.cells.flag16;
  m.tokens = m.cells.tokens;
  return m;
}

// The reach of starts that take one plain step on the plain neighbour
// table, by masks: every target but a dome is an option; a free one within
// a level's climb is reached, and counts (its level's value, unless the
// cell is worth nothing) when no earlier start reached it. False (nothing
// changed) when a start takes another table or a token lies next to one.
bool ScanPlainStarts(const GameState& s, const BoardMasks& board, PlayerScratch& ps,
                     const std::array<int, 4>& levelValues, int& options, int& newCells, int& cellValueSum,
                     int& workers) {
  std::array<int, kMaxStarts> startReach{};
  int reach = 0;
  int candidates = 0;
  int starts = 0;
  int near = 0;
  for (int i = 0; i < ps.startCount; ++i) {
    const int c = ps.starts[U(i)];
    if (c < 0) continue;
    if (ps.tables[U(i)] != &rules::BoardTables::Neighbours) return false;
    const int around = EvalTables::NeighbourMask[U(c)];
    near |= around;
    const int h = s.Cells[U(c)] & 7;
    const int mask = around & board.free & (h < 4 ? board.climbable[U(h)] : board.undomed);
    candidates += CountCells(around & board.undomed);
    startReach[U(i)] = mask;
    reach |= mask;
    starts += 1;
  }
  if ((near & board.tokens) != 0) return false;
  // Each reached cell counts once, for the first start that reaches it.
  const int worth = reach & board.valued;
  // The whole array (a fixed copy of a few words; the entries past the
  // starts are read by nobody).
  ps.startReach = startReach;
  ps.reach = reach;
  options += candidates + starts;
  newCells += CountCells(reach);
  cellValueSum += LevelValueSum(board, worth, levelValues);
  workers += starts;
  return true;
}

// The powers whose scan is the plain one unless a flag or the position says
// otherwise: none of them moves several steps, climbs at will, takes the
// wrapped table or counts its return tokens as starts.
const std::array<bool, rules::kPowerCount> kScansLikePlain = [] {
  std::array<bool, rules::kPowerCount> out{};
  out.fill(true);
  for (rules::PowerId id : {rules::PowerId::MONSOON, rules::PowerId::CYCLONE, rules::PowerId::SLEET,
                            rules::PowerId::THAW, rules::PowerId::PLUMB, rules::PowerId::DRIZZLE,
                            rules::PowerId::THUNDER, rules::PowerId::WHIRLWIND, rules::PowerId::WEDGE,
                            rules::PowerId::FERRET, kDefReturnTokens}) {
    out[U(rules::ToInt(id))] = false;
  }
  return out;
}();

// A player's own pass: its starts, their step tables and what they reach.
ScanCounts ScanPlayer(GameState& s, int p, const BoardMasks& board, PlayerScratch& ps,
                      const std::array<int, 4>& levelValues) {
  s.PrepareMoveContext(p);
  const int pf = s.PlayerFlags[U(p)];
  const rules::WorkerRow& row = s.WorkerCells[U(p)];
  const rules::PowerDefinition& power = s.PowerOf(p);
  int options = 0;
  int newCells = 0;
  int cellValueSum = 0;
  int workers = 0;

  // The usual case first: a power that leaves the starts, the tables, the
  // climb and the allowance of one step as they are, no flag that changes
  // them, workers on cells without direction marks: the plain scan, as the
  // general pass below would reach it.
  constexpr int kDirectionMarks = CellCodec::kFlag15 | CellCodec::kMark1 | CellCodec::kMark2;
  if (kScansLikePlain[U(rules::ToInt(s.PowerIdOf(p)))] &&
      (pf & (rules::player_flags::kThornSteps | kSlideFlag)) == 0 && PlainStepTest(s, p, power) &&
      !DirectionBanned(s)) {
    bool plainCells = true;
    ps.startCount = row.size();
    for (int o = 0; o < row.size(); ++o) {
      const int c = row[o];
      ps.starts[U(o)] = c;
      ps.tables[U(o)] = c < 0 ? nullptr : &rules::BoardTables::Neighbours;
      if (c >= 0 && (s.Cells[U(c)] & kDirectionMarks) != 0) plainCells = false;
    }
    if (plainCells && ScanPlainStarts(s, board, ps, levelValues, options, newCells, cellValueSum, workers)) {
      return {options, newCells, cellValueSum, workers};
    }
  }

  // A worker on a cell without direction marks, of a player whose flags
  // change no direction, takes the full neighbour table of its power's
  // board (wrapped for FERRET) without the rules' table choice.
  const bool fullTables = (pf & rules::player_flags::kThornSteps) == 0;
  const rules::CellTargetTable* fullTable =
      rules::StepTables[U(s.PowerIdOf(p) == rules::PowerId::FERRET ? 7 : 3)];
  std::array<const rules::CellTargetTable*, rules::WorkerRow::kCapacity> workerTables{};
  for (int o = 0; o < row.size(); ++o) {
    const int c = row[o];
    if (c < 0) continue;
    workerTables[U(o)] = fullTables && (s.Cells[U(c)] & kDirectionMarks) == 0
                             ? fullTable
                             : &s.SelectStepTable(p, c, false, pf);
  }
  if (s.Holds(p, kDefReturnTokens)) {
    // The cells its return tokens would send each worker back to count as
    // further starts of that worker.
    ps.startCount = 4;
    for (int k = 0; k < 2; ++k) {
      ps.starts[U(k)] = k < row.size() ? row[k] : -1;
      ps.tables[U(k)] = k < row.size() ? workerTables[U(k)] : nullptr;
      ps.starts[U(k + 2)] = -1;
      ps.tables[U(k + 2)] = nullptr;
    }
    const std::vector<int>* record = s.Record(p);
    for (int k = 0; k < 2; ++k) {
      const int c = record != nullptr && static_cast<int>(record->size()) > k ? (*record)[U(k)] : -1;
      if (!IsCell(c) || ps.starts[U(k)] == -1) continue;
      const int word = s.Cells[U(c)];
      if (CellCodec::HasWorker(word) || (CellCodec::TokenField(word) & 0xF) != (p | k << 2)) continue;
      ps.starts[U(k + 2)] = c;
      ps.tables[U(k + 2)] = ps.tables[U(k)];
      workers -= 1;
    }
  } else {
    ps.startCount = row.size();
    for (int o = 0; o < row.size(); ++o) {
      ps.starts[U(o)] = row[o];
      ps.tables[U(o)] = workerTables[U(o)];
    }
  }

  ps.reach = 0;
  std::fill_n(ps.startReach.begin(), ps.startCount, 0);
  const int allowance = rules::PlayerPower::ActionAllowance(power, s, p);
  const bool longMoves = s.Holds(p, kDefLongMoves);
  const bool plainStep = PlainStepTest(s, p, power);
  const bool climbsAny = s.Holds(p, rules::PowerId::WEDGE);
  const bool directionBan = DirectionBanned(s);
  const bool plainMasks = plainStep && !climbsAny && !directionBan && (pf & kSlideFlag) == 0;
  if (allowance < 2 && plainStep && !climbsAny && !directionBan && (pf & kSlideFlag) == 0 &&
      ScanPlainStarts(s, board, ps, levelValues, options, newCells, cellValueSum, workers)) {
    return {options, newCells, cellValueSum, workers};
  }
  auto addReach = [&](int start, int t, int level) {
    ps.startReach[U(start)] |= Bit(t);
    if ((ps.reach & Bit(t)) != 0) return;
    ps.reach |= Bit(t);
    newCells += 1;
    if ((s.Cells[U(t)] & kNoValueCell) == 0 && level <= 3) cellValueSum += levelValues[U(level)];
  };
  // The landing cells of the rules' own multi-step search (no phase: no
  // move is made), for all the starts at once.
  std::array<int, kMaxStarts> landings;
  if (allowance >= 2) {
    s.WorkerLandings(p, std::span<const int>(ps.starts.data(), U(ps.startCount)),
                     std::span<int>(landings.data(), U(ps.startCount)), board.cells);
  }
  for (int i = 0; i < ps.startCount; ++i) {
    const int c = ps.starts[U(i)];
    if (c < 0) continue;
    bool scan = true;
    if (allowance >= 2) {
      // Each landing cell is an option; the cells no earlier start reached
      // count once, by their level's value unless worth nothing.
      const int landed = landings[U(i)];
      const int fresh = landed & ~ps.reach;
      const int worth = fresh & board.valued;
      options += CountCells(landed);
      ps.startReach[U(i)] |= landed;
      ps.reach |= landed;
      newCells += CountCells(fresh);
      cellValueSum += LevelValueSum(board, worth, levelValues);
      scan = longMoves;
    }
    if (scan && plainMasks && ps.tables[U(i)] == &rules::BoardTables::Neighbours &&
        (EvalTables::NeighbourMask[U(c)] & board.tokens) == 0) {
      // The scan below by masks, where its step test is the plain one and
      // no token lies next to the start: every target but a dome is an
      // option, a free one within the climb is reached.
      const int around = EvalTables::NeighbourMask[U(c)];
      const int h = s.Cells[U(c)] & 7;
      const int reached = around & board.free & (h < 4 ? board.climbable[U(h)] : board.undomed);
      const int fresh = reached & ~ps.reach;
      const int worth = fresh & board.valued;
      options += CountCells(around & board.undomed);
      ps.startReach[U(i)] |= reached;
      ps.reach |= reached;
      newCells += CountCells(fresh);
      cellValueSum += LevelValueSum(board, worth, levelValues);
      scan = false;
    }
    if (scan) {
      for (int t : (*ps.tables[U(i)])[U(c)]) {
        const int word = s.Cells[U(t)];
        if (CellCodec::Height(word) > 3 ||
            ((word & CellCodec::kTokenOwnerMask) != 0 && s.TokenBlocksFor(p, t, true, false))) {
          continue;
        }
        options += 1;
        int z = plainStep ? PlainStep(s, c, t, directionBan, climbsAny) : s.CheckStep(p, c, t, rules::kFreeTargetStep);
        if (z == -1) continue;
        int hz = Level(s, z);
        if (hz != 3 && (pf & kSlideFlag) != 0) {
          int prev = c;
          int cur = z;
          int x = EvalTables::Beyond[U(prev)][U(cur)];
          while (x != -1) {
            if (Level(s, x) > hz || s.CellIsBlocked(p, x)) break;
            const int next = EvalTables::Beyond[U(cur)][U(x)];
            prev = cur;
            cur = x;
            hz = Level(s, x);
            x = next;
          }
          z = cur;
        }
        addReach(i, z, hz);
      }
    }
    workers += 1;
    options += 1;
  }
  return {options, newCells, cellValueSum, workers};
}

}  // namespace

std::vector<int> AIEvaluator::Evaluate(rules::GameState& state) const {
  std::vector<int> scores(U(state.PlayerCount + 1), 0);
  Evaluate(state, scores);
  return scores;
}

void AIEvaluator::Evaluate(rules::GameState& s, std::span<int> result) const {
  const int n = s.PlayerCount;
  if (n < 1 || n > GameState::kMaxPlayers || static_cast<int>(result.size()) < n + 1) {
    throw classlib::ArgumentError("evaluation needs a set-up state and one score slot per player");
  }
  if (weights_.UseShortForm) {
    EvaluateShort(s, result);
    return;
  }
  const EvalWeights& W = weights_;
  std::fill_n(result.begin(), n + 1, 0);
  std::array<PlayerScratch, GameState::kMaxPlayers + 1> scratch;
  const BoardMasks board = MasksOf(s);

  for (int p = 1; p <= n; ++p) {
    PlayerScratch& ps = scratch[U(p)];
    const ScanCounts counts = ScanPlayer(s, p, board, ps, levelValues_);
    const int pf = s.PlayerFlags[U(p)];
    const rules::WorkerRow& row = s.WorkerCells[U(p)];
    const rules::PowerId id = s.PowerIdOf(p);
    // --- the power's own term ---
    int term = 0;
    switch (id) {
      case rules::PowerId::HARE:
        if (W.GroundRing >= 1) {
          int count = 0;
          for (int c = 0; c < 25; ++c) {
            if (Level(s, c) != 2) continue;
            for (int m : EvalTables::Neighbours[U(c)]) count += Level(s, m) == 0 ? 1 : 0;
          }
          term = WrapMul(W.GroundRing, count);
        }
        break;
      case rules::PowerId::HERON:
        if (W.StepDown >= 1) {
          int count = 0;
          for (int c = 0; c < 25; ++c) {
            const int h = Level(s, c);
            if (h != 1 && h != 2) continue;
            for (int m : EvalTables::Neighbours[U(c)]) count += Level(s, m) + 1 == h ? 1 : 0;
          }
          term = WrapMul(W.StepDown, count);
        }
        break;
      case rules::PowerId::COMPASS:
        if (W.MarkedCell >= 1) {
          const int other = p == 1 ? 2 : 1;
          const int mask = CellCodec::kMark1 | CellCodec::kMark2;
          int y = 0;
          for (int g = 0; g < 25; ++g) {
            if ((s.Cells[U(g)] & mask) == 0 || Level(s, g) > 2) continue;
            const rules::TargetList& targets = s.StepTargetsFrom(other, g);
            int targetMask = 0;
            for (int t : targets) {
              if ((s.Cells[U(t)] & mask) != 0) y += 2;
              targetMask |= Bit(t);
            }
            for (int m : EvalTables::Neighbours[U(g)]) {
              const int owner = CellCodec::WorkerOwner(s.Cells[U(m)]);
              if (owner != 0 && owner != p) y += 2;
              if (Level(s, m) == Level(s, g) + 1 && (targetMask & Bit(m)) == 0) y += 2;
            }
          }
          term = WrapMul(W.MarkedCell, y);
        }
        break;
      case rules::PowerId::LANTERN: {
        std::array<int, 3> cells{};
        int count = 0;
        for (int c = 0; c < 25 && count < 3; ++c) {
          if (CellCodec::TokenField(s.Cells[U(c)]) == p) cells[U(count++)] = c;
        }
        int g = 0;
        int edges = 0;
        for (int i = 0; i < count; ++i) {
          g += 5 * Level(s, cells[U(i)]);
          edges += EvalTables::CellByte[U(cells[U(i)])];
        }
        if (count >= 2) {
          const rules::CellPairFlags& pairs =
              AnyAltTablePower(s) ? EvalTables::PairTableA : EvalTables::PairTableB;
          for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
              const int a = cells[U(i)];
              const int b = cells[U(j)];
              if (EvalTables::Adjacency[U(a)][U(b)]) g += pairs[U(a)][U(b)] ? 4 : 2;
            }
          }
          if (edges >= 2) g += 2 - 2 * edges;
        }
        term = WrapMul(W.Group, g);
        break;
      }
      case rules::PowerId::BEACON:
      case rules::PowerId::FLARE: {
        const int c = s.Counter(p);
        // The counter holds the marked cell; a value off the board marks none.
        if (!IsCell(c) || CellCodec::WorkerOwner(s.Cells[U(c)]) != p) break;
        const int h = Level(s, c);
        const bool straight = s.Holds(p, kDefStraightBeacon);
        const rules::TargetList& near = straight ? EvalTables::NearCellsB[U(c)] : EvalTables::NearCellsA[U(c)];
        int k = 0;
        for (int m : near) {
          if (Level(s, m) <= h && CellCodec::HasWorker(s.Cells[U(m)])) k += 1;
        }
        term = WrapMul(W.MarkedNeighbour, k) / (straight ? 1 : 2);
        break;
      }
      case rules::PowerId::TIDE:
        if ((pf & kPowerUsed) != 0 && W.ClimbStart >= 1) {
          int count = 0;
          for (int i = 0; i < ps.startCount; ++i) {
            const int c = ps.starts[U(i)];
            if (c < 0 || Level(s, c) != 1) continue;
            for (int t : (*ps.tables[U(i)])[U(c)]) {
              const int h = Level(s, t);
              if (h == 2 || h == 3) count += 1;
            }
          }
          term = WrapMul(W.ClimbStart, count);
        }
        break;
      case rules::PowerId::CHISEL: {
        int count = 0;
        for (int c = 0; c < 25; ++c) count += Level(s, c) == 7 ? 1 : 0;
        term = WrapMul(W.Tower, count);
        break;
      }
      case rules::PowerId::TROWEL: {
        if (row.size() < 2 || row[0] < 0 || row[1] < 0) break;
        std::array<int, 8> byLevel{};
        for (int c : EvalTables::ScanCells) byLevel[U(Level(s, c))] |= Bit(c);
        int x = ps.startReach[0] & ps.startReach[1];
        if (x != 0) {
          x |= Bit(row[0]) | Bit(row[1]);
          term = WrapMul(W.SharedReach, PopCount(byLevel[0] & x) + 2 * PopCount(byLevel[1] & x));
        }
        term = WrapAdd(term, WrapMul(W.LevelOne, PopCount(byLevel[1])));
        break;
      }
      case rules::PowerId::LYNX:
        if (W.Window >= 1) {
          int d = 0;
          for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
              const int anchor = 5 * r + col;
              int sum = 0;
              for (int off : kWindowOffsets) {
                const int c = anchor + off;
                sum += s.CellIsBlocked(p, c) ? 4 : Level(s, c);
              }
              d += sum * sum;
            }
          }
          term = WrapMul(W.Window, d);
        }
        break;
      case rules::PowerId::WEAVER:
        if (W.Flank >= 1) {
          int count = 0;
          for (int q = 1; q <= n; ++q) {
            if (q == p) continue;
            for (int w : s.WorkerCells[U(q)]) {
              if (w >= 0 && s.IsFlankedByMarkers(q, w)) count += 1;
            }
          }
          term = WrapMul(W.Flank, count);
        }
        break;
      case rules::PowerId::HOURGLASS:
        term = WrapMul(W.Counter, s.Counter(p));
        break;
      case rules::PowerId::RAVEN: {
        int a = 0;
        for (int c : EvalTables::ScanCells) {
          if (Level(s, c) != 7) continue;
          a += 2;
          for (int m : EvalTables::Neighbours[U(c)]) a += Level(s, m) == 2 ? 1 : 0;
        }
        term = WrapMul(W.TowerRing, a) / 3;
        break;
      }
      case rules::PowerId::ABACUS:
        if (row.size() >= 2 && row[0] >= 0 && row[1] >= 0) {
          term = WrapMul(W.PairCounter, s.Counter(p)) / 3;
          if (EvalTables::CellDistanceAlt[U(row[0])][U(row[1])] <= 2) term = WrapAdd(term, W.PairClose);
        }
        break;
      case rules::PowerId::TORTOISE: {
        // The recorded block: worth its level while the token on it is the
        // holder's third one.
        const std::vector<int>* record = s.Record(p);
        if (record == nullptr || record->size() < 3) break;
        const int c = (*record)[2];
        if (IsCell(c) && (CellCodec::TokenField(s.Cells[U(c)]) & 0xF) == (p | 8)) {
          term = WrapMul(W.ThirdWorker, Level(s, c));
        }
        break;
      }
      case rules::PowerId::YAK: {
        int count = 0;
        for (int c = 0; c < 25; ++c) count += Level(s, c) > 4 ? 1 : 0;
        term = WrapMul(W.CappedBlock, count);
        break;
      }
      case rules::PowerId::PRISM:
        if ((pf & kPowerUsed) == 0 && W.BlockPair != 0) {
          const rules::CellTargetTable& near = AnyAltTablePower(s) ? EvalTables::NearCellsA : EvalTables::NearCellsB;
          int met = 0;
          int pairs = 0;
          for (int w : row) {
            if (w < 0) continue;
            for (int x : near[U(w)]) {
              if ((met & Bit(x)) != 0) continue;
              met |= Bit(x);
              const int y = BlocksBelow(Level(s, x));
              if (y <= 0) continue;
              int sum = 0;
              for (int k : near[U(x)]) {
                if (k < x) sum += BlocksBelow(Level(s, k));
              }
              pairs += y * sum;
            }
          }
          term = WrapMul(W.BlockPair, pairs);
        }
        break;
      case rules::PowerId::SCYTHE: {
        const int z = s.Counter(p);
        const int w = W.DiminishingCounter;
        term = z <= 2 ? WrapMul(z, w) : WrapAdd(WrapMul(3, w), -(w >> (z - 2)));
        break;
      }
      case rules::PowerId::KESTREL:
        if (W.Push >= 1 && s.TurnCount <= 4 * n &&
            p == (s.TurnCount + n - s.CurrentPlayer) % n + 1 && row.size() >= 2 && row[0] >= 0 &&
            row[1] >= 0) {
          for (int q = 1; q <= n; ++q) {
            if (q == p) continue;
            for (int o : s.WorkerCells[U(q)]) {
              if (o < 0) continue;
              for (int w : row) {
                if (w < 0 || !EvalTables::Adjacency[U(o)][U(w)]) continue;
                const int b = EvalTables::Beyond[U(w)][U(o)];
                if (b != -1 && !s.IsTokenObstacle(p, b)) term = WrapAdd(term, W.Push);
              }
            }
          }
        }
        break;
      default:
        break;
    }
    result[U(p)] = WrapAdd(result[U(p)], term);

    // --- the linked-token game option ---
    if ((s.PlayerFlags[0] & kLinkedTokenOption) != 0) {
      for (int q = 1; q <= n; ++q) {
        if (!s.Holds(q, kDefLinkedTokens)) continue;
        // The pair state reads the two recorded token cells; without them
        // there is no pair to judge.
        const std::vector<int>* record = s.Record(q);
        if (record == nullptr || record->size() < 2 || !IsCell((*record)[0]) || !IsCell((*record)[1])) continue;
        const int k = s.TokenPairState(q);
        if (k == -1) continue;
        const int c = (*record)[U(1 - k)];
        const int word = s.Cells[U(c)];
        if (CellCodec::HasWorker(word) || (CellCodec::TokenField(word) & 3) != q) continue;
        const int h = Level(s, c);
        if (h != 3 && (ps.reach & Bit(c)) != 0) result[U(p)] = WrapAdd(result[U(p)], W.SpecialReach);
        if (h == 3 && p == q && (ps.reach & Bit(c)) == 0) result[U(p)] = WrapAdd(result[U(p)], W.SpecialMiss);
      }
    }

    int sum = WrapMul(W.CellValue, counts.cellValueSum);
    sum = WrapAdd(sum, WrapMul(W.Reach, counts.newCells));
    sum = WrapAdd(sum, WrapMul(W.Worker, counts.workers));
    sum = WrapAdd(sum, WrapMul(W.Option, counts.options));
    result[U(p)] = WrapAdd(result[U(p)], sum);

    if ((pf & kPowerUsed) == 0) result[U(p)] = WrapAdd(result[U(p)], BonusFor(rules::ToInt(id)));
  }

  // --- climb and denial, with every player's reach known ---
  for (int p = 1; p <= n; ++p) {
    const PlayerScratch& ps = scratch[U(p)];
    const int pf = s.PlayerFlags[U(p)];
    const ClimbBestType& table =
        s.Holds(p, kDefDoubleClimb) && (pf & kPowerUsed) != 0 ? kClimbBestAlt : kClimbBest;
    int opp = 0;
    for (int q = 1; q <= n; ++q) {
      if (q != p) opp |= scratch[U(q)].reach;
    }
    int best = 0;
    if ((pf & kNoClimbFlags) == 0) {
      for (int i = 0; i < ps.startCount; ++i) {
        const int c = ps.starts[U(i)];
        if (c < 0) continue;
        const int hc = Level(s, c);
        if (hc > 3) continue;
        // Domed cells are worth no climb (their table entries are 0); a
        // start an opponent reaches climbs to nothing (no branch: which
        // starts those are follows no pattern).
        const int open = -static_cast<int>((EvalTables::CellMasks[U(c)] & opp) == 0);
        const int m = ps.startReach[U(i)] & EvalTables::NeighbourMask[U(c)] & open;
        const int levels = static_cast<int>((m & board.level[0]) != 0) | static_cast<int>((m & board.level[1]) != 0) << 1 |
                           static_cast<int>((m & board.level[2]) != 0) << 2 |
                           static_cast<int>((m & board.level[3]) != 0) << 3;
        best = std::max(best, table[U(hc)][U(levels)]);
      }
    }
    result[U(p)] = WrapAdd(result[U(p)], WrapMul(best, weights_.Climb));
    result[U(p)] = WrapAdd(result[U(p)], WrapMul(weights_.DeniedCell, PopCount(opp & ~ps.reach)));
  }
}

int AIEvaluator::ReachMask(rules::GameState& state, int player) const {
  PlayerScratch ps;  // ScanPlayer sets what it reads
  ScanPlayer(state, player, MasksOf(state), ps, levelValues_);
  return ps.reach;
}

}  // namespace match
